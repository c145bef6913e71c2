// Paths: the node ring and its segment lengths, attached objects, the per-tick step along
// straight lines, Bezier and Catmull-Rom curves or script, debug drawing, and persistence
// in dynamic fields.
#include "K2D/k2dObjectMarkers.h"
#include "K2D/k2dPath.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dUtility.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "math/mMathFn.h"
#include "platform/platformGL.h"
#include "platform/platformString.h"
#include "platform/profiler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

// Moves scene objects round a closed ring of nodes, with one heap-allocated record per attached
// object holding its source node, destination node and progress. Each tick preIntegrate hands the
// records to stepObject, which handles arrival at the destination node, calls script, then moves
// the object by velocity, by curve position or by a script callback. Curve progress is divided by
// segment lengths stored in the nodes, so a change to the ring's shape must be followed by
// computeAllLengths. Script callbacks can change or delete nearly everything here, so records are
// looked up again by object id after them. Saving turns nodes and records into indexed text
// fields, and performPostInit rebuilds them, nodes first.
IMPLEMENT_CONOBJECT(k2dPath);

static const F32 kDegToRad = F32(M_PI / 180.0);
static const F32 kRadToDeg = F32(180.0 / M_PI);
/// Segments shorter than this are finished at once (no 0/0).
static const F32 kShortSegment = 0.0001f;
/// Bounds of the counts read back from saved fields.
static const S32 kMaxSavedCount = 1 << 20;

//-----------------------------------------------------------------------------
// Enumerations
//-----------------------------------------------------------------------------

static EnumTable::Enums gPathTypeEnums[] = {
   {k2dPath::PATH_LINEAR, "LINEAR"},
   {k2dPath::PATH_BEZIER, "BEZIER"},
   {k2dPath::PATH_CATMULL, "CATMULL"},
   {k2dPath::PATH_CUSTOM, "CUSTOM"},
};
// The count must match the entries in the array above, because the lookups below loop up to it.
// The first entry doubles as the fallback for unknown text, so its place matters.
static EnumTable gPathTypeTable(4, gPathTypeEnums);

static EnumTable::Enums gFollowModeEnums[] = {
   {k2dPath::FOLLOW_WRAP, "WRAP"},
   {k2dPath::FOLLOW_REVERSE, "REVERSE"},
   {k2dPath::FOLLOW_RESTART, "RESTART"},
};
static EnumTable gFollowModeTable(3, gFollowModeEnums);

// Matches labels without regard to case. Null or unknown text gives the first entry's value,
// LINEAR for path types and WRAP for follow modes, so a caller cannot tell a misspelt word from a
// real request for the default.
static S32 enumValue(const EnumTable &table, const char *text)
{
   for (S32 i = 0; i < table.size; i++)
      if (text && dStricmp(text, table.table[i].label) == 0)
         return table.table[i].index;
   return table.table[0].index;
}

// The reverse lookup has no default entry: a value outside the table gives an empty string, not
// the first label.
static const char *enumText(const EnumTable &table, S32 value)
{
   for (S32 i = 0; i < table.size; i++)
      if (table.table[i].index == value)
         return table.table[i].label;
   return "";
}

S32 k2dPath::getPathTypeValue(const char *text) { return enumValue(gPathTypeTable, text); }
const char *k2dPath::getPathTypeText(S32 type) { return enumText(gPathTypeTable, type); }
S32 k2dPath::getFollowModeValue(const char *text) { return enumValue(gFollowModeTable, text); }
const char *k2dPath::getFollowModeText(S32 mode) { return enumText(gFollowModeTable, mode); }

//-----------------------------------------------------------------------------
// Path objects
//-----------------------------------------------------------------------------

k2dPathObject::k2dPathObject()
   : mPath(nullptr), mObject(nullptr), mObjectId(0), mSourceNode(0), mDestinationNode(0), mStartNode(0),
     mEndNode(0), mSpeed(10.0f), mInitialDirection(1), mDirection(1), mOrient(true), mArrivals(0), mLoops(0),
     mTravelled(0.0f), mFollowMode(k2dPath::FOLLOW_WRAP), mRotationOffset(0.0f), mFinished(false)
{
}

// Puts the object on the node at once, with no travel. The index is taken round the ring, so with
// 4 nodes -1 means node 3. Nothing happens without a path, an object or nodes, which lets reset
// run on an empty path.
void k2dPathObject::warpToNode(S32 node)
{
   if (!mPath || !mObject || mPath->getNodeCount() == 0)
      return;
   mObject->setPosition(mPath->getNode(U32(mPath->wrapNode(node))).position);
   mObject->updateSpatialConfig(false);
}

// Starts the run again from the start node with the arrival count cleared, and also wakes a
// finished record.
void k2dPathObject::reset()
{
   mDirection = mInitialDirection;
   // Source and destination are both the start node, and the object is placed there. The next step
   // therefore finds distance 0, counts it as an arrival as soon as speed times elapsed is above
   // 0, and picks the real first destination then.
   mSourceNode = mDestinationNode = mStartNode;
   mArrivals = 0;
   mTravelled = 0.0f;
   mFinished = false;
   warpToNode(mStartNode);
}

//-----------------------------------------------------------------------------
// Construction and fields
//-----------------------------------------------------------------------------

k2dPath::k2dPath() : mPathType(PATH_LINEAR), mPathModeEnum(FOLLOW_WRAP), mNodeMarkerHalfSize(2.0f) {}

// Frees the records only and leaves the attached objects alone. Handing the objects back is done
// in onRemove through detachAll.
k2dPath::~k2dPath()
{
   for (k2dPathObject *record : mObjects)
      delete record;
}

void k2dPath::initPersistFields()
{
   Parent::initPersistFields();
   addField("pathType", TypeEnum, Offset(mPathType, k2dPath), 1, &gPathTypeTable);
   addField("pathModeEnum", TypeEnum, Offset(mPathModeEnum, k2dPath), 1, &gFollowModeTable);
}

// Detaching comes before the parent's removal, while this path is still whole, so that no object
// keeps an mpAttachedPath pointing at it.
void k2dPath::onRemove()
{
   detachAll();
   Parent::onRemove();
}

// Reached through the deleteNotify made in attachObject. The record is matched by id, and the
// object itself is neither stopped nor has its mpAttachedPath cleared, unlike in removeRecord.
void k2dPath::onWatchedObjectDeleted(SimObject *object)
{
   for (U32 i = 0; i < mObjects.size(); i++)
      if (mObjects[i]->mObjectId == object->getId())
      {
         // The object is going away: only the record is dropped.
         delete mObjects[i];
         // The last record fills the gap, so removal needs no shifting but changes the order of
         // the records.
         mObjects[i] = mObjects.back();
         mObjects.pop_back();
         // Stopping here is enough, because an object has at most one record, and the loop must
         // not go on over the changed vector.
         break;
      }
   Parent::onWatchedObjectDeleted(object);
}

//-----------------------------------------------------------------------------
// Attachments
//-----------------------------------------------------------------------------

k2dPathObject *k2dPath::findObject(const k2dSceneObject *object) const
{
   for (k2dPathObject *record : mObjects)
      if (record->mObject == object)
         return record;
   return nullptr;
}

// Creates the record for an object and takes over its motion. The start and end nodes are stored
// as given: stepObject wraps the source and destination later, and an end node of -1 stands for
// the last node. Without sendToStart the object stays where it is until the next step.
void k2dPath::attachObject(k2dSceneObject *object, F32 speed, S32 direction, bool orient, S32 startNode,
                           S32 endNode, S32 followMode, S32 loops, bool sendToStart)
{
   if (!object)
      return;
   if (object == this)
   {
      Con::printWarning("k2dPath::attachObject - Can't attach to self!");
      return;
   }
   // An object can follow one path at a time. One that already has a path, even this one, is left
   // as it is, so a second call does not update its speed or nodes.
   if (object->mpAttachedPath)
      return;
   if (sendToStart && startNode >= 0 && startNode < S32(mNodes.size()))
   {
      object->setPosition(mNodes[startNode].position);
      object->updateSpatialConfig(false);
   }
   // With start equal to end, the first arrival at the start node already counts as the end and
   // makes REVERSE flip the direction. Flipping it here first cancels that out. For example
   // direction 1 with start and end 0 is stored as -1, becomes 1 on that arrival, and the object
   // sets out for node 1.
   if (startNode == endNode && followMode == FOLLOW_REVERSE)
      direction = -direction;

   object->mpAttachedPath = this;
   // Left-over force and velocity would go on pushing the object alongside the path's own
   // movement, so both are zeroed.
   object->setConstantForce(Point2F(0, 0), false);
   object->setLinearVelocity(Point2F(0, 0));
   // Asks to be told when the object is deleted, so that onWatchedObjectDeleted can drop the
   // record before its pointer goes stale. removeRecord undoes this with clearNotify.
   deleteNotify(object);

   k2dPathObject *record = new k2dPathObject;
   record->mPath = this;
   record->mObject = object;
   record->mObjectId = object->getId();
   record->mSourceNode = record->mDestinationNode = startNode;
   record->mStartNode = startNode;
   record->mEndNode = endNode;
   record->mSpeed = speed;
   // The initial direction is kept apart from the current one because REVERSE changes the current
   // one on the way, and reset needs the first value back.
   record->mInitialDirection = record->mDirection = direction;
   record->mOrient = orient;
   record->mLoops = loops;
   record->mFollowMode = followMode;
   mObjects.push_back(record);
}

// Releases the object in full: it is stopped, its link to the path is cleared and the delete
// notice is withdrawn. The index must be valid. The last record then moves into the freed place,
// so indices held by a caller may name another record afterwards.
void k2dPath::removeRecord(U32 index)
{
   k2dPathObject *record = mObjects[index];
   if (k2dSceneObject *object = record->mObject)
   {
      object->setLinearVelocity(Point2F(0, 0));
      object->mpAttachedPath = nullptr;
      clearNotify(object);
   }
   delete record;
   mObjects[index] = mObjects.back();
   mObjects.pop_back();
}

void k2dPath::detachObject(k2dSceneObject *object)
{
   for (U32 i = 0; i < mObjects.size(); i++)
      if (mObjects[i]->mObject == object)
      {
         removeRecord(i);
         return;
      }
}

// Empties the whole path: the nodes go as well as the attachments. Records are taken from the
// back, so no record has to be moved into a gap.
void k2dPath::detachAll()
{
   while (!mObjects.empty())
      removeRecord(U32(mObjects.size() - 1));
   mNodes.clear();
}

//-----------------------------------------------------------------------------
// Nodes
//-----------------------------------------------------------------------------

S32 k2dPath::wrapNode(S32 index) const
{
   const S32 count = S32(mNodes.size());
   if (count == 0)
      return 0;
   index %= count;
   // In C++ the remainder keeps the sign of the dividend, so -1 % 4 is -1 and needs the count
   // added to become 3.
   return index < 0 ? index + count : index;
}

// Measures both curve kinds whatever the present path type. The cost is about two thousand curve
// points per node, so it belongs in edits of the ring, not in the per-tick step.
void k2dPath::computeAllLengths()
{
   // Every segment is measured again: a node inserted or removed changes the handle sides
   // (by index parity) and the Catmull neighbours of segments further round the ring.
   for (S32 i = 0; i < S32(mNodes.size()); i++)
   {
      computeBezierLength(i);
      computeCatmullLength(i);
   }
}

// Inserts before the given index. A negative index, or one at or past the end, appends. The result
// is the new node count, not the index of the node.
S32 k2dPath::addNode(const Point2F &position, F32 rotation, F32 weight, S32 index)
{
   k2dPathNode node{position, rotation, weight, 0.0f, 0.0f};
   if (index < 0 || index >= S32(mNodes.size()))
      mNodes.push_back(node);
   else
      mNodes.insert(mNodes.begin() + index, node);
   computeAllLengths();
   updateBounds();
   return S32(mNodes.size());
}

// An index out of range removes nothing but still runs the checks below and returns the count.
S32 k2dPath::removeNode(S32 index)
{
   if (index >= 0 && index < S32(mNodes.size()))
      mNodes.erase(mNodes.begin() + index);
   // Has to come right after the erase, since records may still name the index that has gone. If
   // the last node went, this also detaches every object.
   validateObjectNodes();
   // With no nodes there is nothing to measure or enclose, so the path keeps its former size and
   // position.
   if (mNodes.empty())
      return 0;
   computeAllLengths();
   updateBounds();
   return S32(mNodes.size());
}

// Compares the floats exactly, with no tolerance. performPostInit uses it to pass over a node that
// is already on the path.
S32 k2dPath::findNode(const Point2F &position, F32 rotation, F32 weight) const
{
   for (U32 i = 0; i < mNodes.size(); i++)
   {
      const k2dPathNode &n = mNodes[i];
      if (n.position.x == position.x && n.position.y == position.y && n.rotation == rotation && n.weight == weight)
         return S32(i);
   }
   return -1;
}

// Brings the node indices of the records back into range after a removal. For example, when 4
// nodes become 3, an end, source or destination node of 3 becomes 2, while a start node of 3
// becomes 0.
void k2dPath::validateObjectNodes()
{
   if (mNodes.empty())
   {
      Con::printWarning("k2dPath has no nodes. Detaching all objects.");
      detachAll();
      return;
   }
   const S32 count = S32(mNodes.size());
   auto bad = [count](S32 node) { return node < 0 || node >= count; };
   for (k2dPathObject *record : mObjects)
   {
      if (bad(record->mStartNode))
         record->mStartNode = 0;
      // -1 is kept because it means the last node, whatever the count is at the time.
      if (record->mEndNode != -1 && bad(record->mEndNode))
         record->mEndNode = count - 1;
      if (bad(record->mSourceNode))
         record->mSourceNode = count - 1;
      if (bad(record->mDestinationNode))
         record->mDestinationNode = count - 1;
   }
}

// Fits the path's own rectangle round the nodes, not round the curves, which can bulge outside it.
// A single node gets a 10 by 10 box and otherwise each side is at least 4, so nodes at (0,0) and
// (20,0) give 20 by 4 centred on (10,0).
void k2dPath::updateBounds()
{
   if (mNodes.empty())
      return;
   Point2F mn = mNodes[0].position, mx = mNodes[0].position;
   for (const k2dPathNode &n : mNodes)
   {
      mn.x = getMin(mn.x, n.position.x);
      mn.y = getMin(mn.y, n.position.y);
      mx.x = getMax(mx.x, n.position.x);
      mx.y = getMax(mx.y, n.position.y);
   }
   Point2F size(10.0f, 10.0f);
   if (mNodes.size() > 1)
      size = Point2F(getMax(mx.x - mn.x, 4.0f), getMax(mx.y - mn.y, 4.0f));
   // The scene object's own setters: the nodes stay where they are.
   Parent::setSize(size);
   // The override in this class would shift every node by the change of centre, so calling it here
   // would move the path each time its bounds were refreshed.
   Parent::setPosition((mn + mx) * 0.5f);
   updateSpatialConfig(true);
}

// Moves the whole path: the nodes shift by the same amount as the centre. Distances between nodes
// stay the same, so the stored lengths remain valid and are not measured again.
void k2dPath::setPosition(const Point2F &position)
{
   // A NaN or infinity would spread through the delta into every node and could not be undone, so
   // the nodes are left out and only the parent sees the value.
   if (!std::isfinite(position.x) || !std::isfinite(position.y))
   {
      Parent::setPosition(position); // warns
      return;
   }
   // Must be taken before the parent call below, which changes the position it is measured from.
   const Point2F delta = position - mPhysics.getPosition();
   for (k2dPathNode &n : mNodes)
      n.position += delta;
   Parent::setPosition(position);
}

// Scales the nodes about the centre along with the size. Going from 20 by 4 to 40 by 4 with the
// centre at x 10 gives a factor of 2 in x, so nodes at x 0 and 20 move to -10 and 30. Rotations
// and weights keep their values, so Bezier handles do not grow with the path.
void k2dPath::setSize(const Point2F &size)
{
   const Point2F old = mPhysics.getSize();
   Parent::setSize(size);
   // The size is read back because the factors must follow what the parent really stored, which
   // may differ from the request.
   const Point2F now = mPhysics.getSize();
   if (now.x == old.x && now.y == old.y)
      return;
   // An axis that had no extent cannot be scaled from.
   const F32 sx = old.x != 0.0f ? now.x / old.x : 1.0f, sy = old.y != 0.0f ? now.y / old.y : 1.0f;
   const Point2F centre = mPhysics.getPosition();
   for (k2dPathNode &n : mNodes)
      n.position = Point2F(centre.x + (n.position.x - centre.x) * sx, centre.y + (n.position.y - centre.y) * sy);
   // Unlike a move, scaling changes the distances between nodes, so the old lengths no longer fit.
   computeAllLengths();
}

//-----------------------------------------------------------------------------
// Curves
//-----------------------------------------------------------------------------

Point2F k2dPath::bezierPoint(S32 source, S32 destination, S32 direction, F32 t) const
{
   const k2dPathNode &s = mNodes[wrapNode(source)], &d = mNodes[wrapNode(destination)];
   // The side alternates with the parity of the source, so that a curve leaves a node opposite to
   // where the last one came in. Going forward, 0 to 1 uses +90 at both ends and 1 to 2 uses -90
   // at both, which puts node 1's two handles on opposite sides and keeps the bend smooth.
   S32 k = (wrapNode(source) % 2 == 0) ? direction : -direction;
   const F32 alpha = (F32(k) * 90.0f + s.rotation) * kDegToRad;
   const Point2F c1 = s.position + Point2F(std::cos(alpha), std::sin(alpha)) * s.weight;
   // With an odd count the alternation does not close. In a ring of 3, the segment from 2 to 0
   // would come in at +90, the same side on which node 0 sends out its next curve, so the incoming
   // side is flipped to -90.
   if (wrapNode(destination) == 0 && mNodes.size() % 2 == 1)
      k = -k;
   const F32 beta = (F32(k) * 90.0f + d.rotation) * kDegToRad;
   const Point2F c2 = d.position + Point2F(std::cos(beta), std::sin(beta)) * d.weight;
   const F32 u = 1.0f - t;
   // The four weights add up to 1 for any t, so the curve starts exactly on s and ends exactly on
   // d, pulled towards c1 and c2 between them.
   return s.position * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) + d.position * (t * t * t);
}

// Gives a point on a uniform Catmull-Rom curve, which passes through the nodes themselves: p1 at t
// 0 and p2 at t 1. Rotation and weight play no part.
Point2F k2dPath::catmullPoint(S32 source, S32 destination, S32 direction, F32 t) const
{
   // The outer two points are the neighbours in the direction of travel. In a ring of 4, going
   // from 0 to 1 uses nodes 3, 0, 1, 2, and going from 1 to 0 uses 2, 1, 0, 3, the same curve run
   // backwards.
   const Point2F &p0 = mNodes[wrapNode(source - direction)].position, &p1 = mNodes[wrapNode(source)].position,
                 &p2 = mNodes[wrapNode(destination)].position,
                 &p3 = mNodes[wrapNode(destination + direction)].position;
   const F32 t2 = t * t, t3 = t2 * t;
   return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
           (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
          0.5f;
}

// Approximates a curve's length by adding up 1000 short chords, so the result comes out slightly
// under the true length on a bend. The first pass, at t 0, adds nothing when the curve begins at
// start.
template <class Curve> static F32 sampledLength(const Point2F &start, Curve curve)
{
   F32 length = 0.0f;
   Point2F previous = start;
   for (S32 j = 0; j <= 1000; j++)
   {
      const Point2F p = curve(F32(j) / 1000.0f);
      length += (p - previous).len();
      previous = p;
   }
   return length;
}

// Stores in node i the length of the segment from i to i + 1, measured forwards. moveCurve depends
// on this when it picks a node for travel in either direction.
void k2dPath::computeBezierLength(S32 node)
{
   // wrapNode returns 0 for an empty ring, which would then index a node that does not exist.
   if (mNodes.empty())
      return;
   const S32 i = wrapNode(node);
   mNodes[i].bezierLength = sampledLength(mNodes[i].position, [&](F32 t) { return bezierPoint(i, i + 1, 1, t); });
}

// Keeps the same rule as the Bezier length: the value belongs to the segment that leaves this node
// going forwards.
void k2dPath::computeCatmullLength(S32 node)
{
   if (mNodes.empty())
      return;
   const S32 i = wrapNode(node);
   mNodes[i].catmullLength = sampledLength(mNodes[i].position, [&](F32 t) { return catmullPoint(i, i + 1, 1, t); });
}

//-----------------------------------------------------------------------------
// The per-tick step
//-----------------------------------------------------------------------------

static const char *formatPoint(char *buffer, U32 size, const Point2F &p)
{
   dSprintf(buffer, size, "%f %f", p.x, p.y);
   return buffer;
}

// Runs one step for each object attached when the tick began. One attached by a callback during
// the loop is not in the id list and waits for the next tick.
void k2dPath::preIntegrate(F32 sceneTime, F32 elapsed, k2dDebugStats *stats)
{
   Parent::preIntegrate(sceneTime, elapsed, stats);
   if (mObjects.empty() || mNodes.empty())
      return;
   K2D_OBJECT_PROFILE_SCOPE(K2D_k2dPath_preIntegrate);
   // Callbacks may detach, attach or delete objects (or the path): the step walks a copy of
   // the ids and finds each record again.
   std::vector<SimObjectId> ids;
   ids.reserve(mObjects.size());
   for (const k2dPathObject *record : mObjects)
      ids.push_back(record->mObjectId);
   // Lets the loop notice that a callback deleted this path. After that no member may be touched,
   // not even mObjects.
   const k2dLiveObject self(this);
   for (SimObjectId id : ids)
   {
      k2dPathObject *record = nullptr;
      for (k2dPathObject *r : mObjects)
         if (r->mObjectId == id)
            record = r;
      // Tested again for each id because an earlier callback may have detached the object,
      // finished it or cleared the nodes.
      if (!record || record->mFinished || !record->mObject || mNodes.empty())
         continue;
      if (!stepObject(*record, elapsed) || self.isDeleted())
         return;
   }
}

// Advances one record: first the arrival at the destination node, then the movement for the path
// type. Returns false only when the path itself has been deleted, which tells preIntegrate to
// leave at once. A record that has gone still returns true, so the other objects get their step.
bool k2dPath::stepObject(k2dPathObject &record, F32 elapsed)
{
   const k2dLiveObject self(this);
   const SimObjectId id = record.mObjectId;
   // Finds the record again by id, not by address, because a callback may have freed it. Null
   // means that the path or the record is gone.
   auto stillHere = [&]() -> k2dPathObject * {
      if (self.isDeleted())
         return nullptr;
      for (k2dPathObject *r : mObjects)
         if (r->mObjectId == id)
            return r;
      return nullptr;
   };
   char idText[16], nodeText[16];
   dSprintf(idText, sizeof(idText), "%u", id);

   const S32 count = S32(mNodes.size());
   // A start node given out of range is taken round the ring.
   record.mSourceNode = wrapNode(record.mSourceNode);
   record.mDestinationNode = wrapNode(record.mDestinationNode);
   const Point2F position = record.mObject->getParentPhysics().getPosition();
   // The straight distance to the node is used on curves too, not the distance left along the
   // curve.
   const F32 distance = (mNodes[record.mDestinationNode].position - position).len();
   k2dPathObject *r = &record;
   // The node counts as reached when this tick's travel would pass it: at speed 10 and 0.1
   // seconds, anything closer than 1 unit. The test is strict, so an object with speed 0 does not
   // arrive even when it stands on the node.
   if (record.mSpeed * elapsed > distance)
   {
      // Progress along a curve is counted per segment, so it starts at zero again and any travel
      // left over is dropped.
      record.mTravelled = 0.0f;
      const S32 end = record.mEndNode == -1 ? count - 1 : record.mEndNode;
      const char *endFlag = "0";
      if (record.mDestinationNode == end)
      {
         record.mArrivals++;
         // Loops of 0 or less run without end. With loops 2, the second arrival at the end node
         // finishes the run. Where start and end are the same node, the first arrival there counts
         // too.
         if (record.mLoops > 0 && record.mArrivals >= record.mLoops)
         {
            // The record is put in its final state before the callback, which may free it. After
            // the call only the liveness check is made.
            record.mFinished = true;
            record.mDestinationNode = wrapNode(record.mDestinationNode);
            record.mObject->setLinearVelocity(Point2F(0, 0));
            dSprintf(nodeText, sizeof(nodeText), "%d", record.mDestinationNode);
            Con::executeMethodArgs(this, 3, "onPathFinished", idText, nodeText);
            return !self.isDeleted();
         }
         switch (record.mFollowMode)
         {
         // Turns back and swaps the ends. With start 0, end 3 and direction 1, reaching 3 gives
         // direction -1, destination 2, end 0 and start 3, and reaching 0 swaps them again. The
         // resolved end is stored, so -1 becomes a real index here.
         case FOLLOW_REVERSE:
            record.mDirection = -record.mDirection;
            record.mSourceNode = record.mDestinationNode;
            record.mDestinationNode = record.mSourceNode + record.mDirection;
            record.mEndNode = record.mStartNode;
            record.mStartNode = end;
            break;
         // Jumps from the end node straight to the start node and heads on from there, so with
         // start 0 and end 3 the segment from 3 to 0 is not travelled in direction 1.
         case FOLLOW_RESTART:
            record.warpToNode(record.mStartNode);
            record.mSourceNode = record.mStartNode;
            record.mDestinationNode = record.mStartNode + record.mDirection;
            break;
         // WRAP goes on round the ring past the end node, which serves only for counting arrivals
         // and for the flag given to script.
         default:
            record.mSourceNode = record.mDestinationNode;
            record.mDestinationNode += record.mDirection;
            break;
         }
         endFlag = "1";
      }
      else
      {
         record.mSourceNode = record.mDestinationNode;
         record.mDestinationNode += record.mDirection;
      }
      // The additions above may give -1 or count, so the index is wrapped before it is used or
      // stored for the next tick.
      record.mDestinationNode = wrapNode(record.mDestinationNode);
      // Script gets the new source node: the one just reached, or the start node after RESTART has
      // jumped.
      dSprintf(nodeText, sizeof(nodeText), "%d", record.mSourceNode);
      Con::executeMethodArgs(this, 4, "onReachNode", idText, nodeText, endFlag);
      // From here on only r may be used. The reference passed in may point to a record that the
      // callback freed.
      r = stillHere();
      if (!r)
         return !self.isDeleted();
      if (mNodes.empty() || !r->mObject || r->mFinished)
         return true;
      // The callback may have removed nodes or reset the record, so both indices are brought into
      // the present ring before the move functions index with them.
      r->mSourceNode = wrapNode(r->mSourceNode);
      r->mDestinationNode = wrapNode(r->mDestinationNode);
   }

   switch (mPathType)
   {
   case PATH_BEZIER:
      moveCurve(*r, true, elapsed);
      break;
   case PATH_CATMULL:
      moveCurve(*r, false, elapsed);
      break;
   case PATH_CUSTOM:
      moveCustom(*r);
      break;
   default:
      moveLinear(*r);
      break;
   }
   return !self.isDeleted();
}

// Sets only the velocity, aimed at the destination node, and leaves the change of position to the
// object's physics. The aim is worked out anew each tick, so an object pushed off the line steers
// back to the node.
void k2dPath::moveLinear(k2dPathObject &record)
{
   k2dSceneObject *object = record.mObject;
   const Point2F o = object->getParentPhysics().getPosition();
   const Point2F n = mNodes[record.mDestinationNode].position;
   Point2F v = n - o;
   const F32 length = v.len();
   // An object exactly on the node has no direction. Skipping the division leaves a zero velocity
   // instead of NaN.
   if (length > 0.0f)
      v /= length;
   object->setLinearVelocity(v * record.mSpeed);
   // Heading towards negative y gives rotation 0 and towards positive x gives 90: from (0,0) to
   // (10,0), atan2(-10, 0) is -90 degrees, negated to 90. The offset is then subtracted.
   if (record.mOrient)
      object->getParentPhysics().setRotation(-std::atan2(o.x - n.x, o.y - n.y) * kRadToDeg - record.mRotationOffset);
}

// Places the object on the curve directly instead of giving it a velocity, so an object away from
// the curve jumps onto it. The share of the segment covered is used as t, which is not true arc
// length, so the speed seen varies somewhat within a segment.
void k2dPath::moveCurve(k2dPathObject &record, bool bezier, F32 elapsed)
{
   record.mTravelled += record.mSpeed * elapsed;
   // Lengths are stored in the node where a segment begins going forwards. Going from 2 back to 1,
   // the segment is the one measured at node 1, the destination.
   const k2dPathNode &measured = mNodes[record.mDirection == 1 ? record.mSourceNode : record.mDestinationNode];
   const F32 length = bezier ? measured.bezierLength : measured.catmullLength;
   // With length 50, speed 10 and 0.1 seconds a tick, t grows by 0.02 each tick. The limit of 1
   // stops the object exactly on the destination node, where the next step sees the arrival.
   const F32 t = length < kShortSegment ? 1.0f : getMin(1.0f, record.mTravelled / length);
   const Point2F p = bezier ? bezierPoint(record.mSourceNode, record.mDestinationNode, record.mDirection, t)
                            : catmullPoint(record.mSourceNode, record.mDestinationNode, record.mDirection, t);
   // A bad point is dropped before it reaches the physics, so the object keeps its last position.
   if (!std::isfinite(p.x) || !std::isfinite(p.y))
      return;
   k2dSceneObject *object = record.mObject;
   k2dPhysics &physics = object->getParentPhysics();
   const Point2F m = p - physics.getPosition();
   physics.setPosition(p);
   if (record.mOrient)
      physics.setRotation(-std::atan2(m.x, m.y) * kRadToDeg + 180.0f - record.mRotationOffset);
   object->updateSpatialConfig(false);
}

// Leaves the movement to script, passing the two node positions as text. The record may be gone
// after the call, so this has to stay its last use.
void k2dPath::moveCustom(k2dPathObject &record)
{
   char idText[16], from[64], to[64];
   dSprintf(idText, sizeof(idText), "%u", record.mObjectId);
   formatPoint(from, sizeof(from), mNodes[record.mSourceNode].position);
   formatPoint(to, sizeof(to), mNodes[record.mDestinationNode].position);
   Con::executeMethodArgs(this, 4, "onUpdatePath", idText, from, to);
}

//-----------------------------------------------------------------------------
// Debug drawing
//-----------------------------------------------------------------------------

void k2dPath::getDebugLines(std::vector<Point2F> &lines) const
{
   lines.clear();
   const S32 count = S32(mNodes.size());
   if (count == 0)
      return;
   for (S32 i = 0; i < count; i++)
   {
      if (mPathType == PATH_BEZIER || mPathType == PATH_CATMULL)
      {
         Point2F previous = mNodes[i].position;
         for (S32 j = 1; j <= 100; j++)
         {
            const F32 t = F32(j) / 100.0f;
            // Drawn forwards with the same functions that move the objects, so the lines show the
            // track that a forward-moving object follows.
            const Point2F p = mPathType == PATH_BEZIER ? bezierPoint(i, i + 1, 1, t) : catmullPoint(i, i + 1, 1, t);
            lines.push_back(previous);
            lines.push_back(p);
            previous = p;
         }
      }
      else
      {
         lines.push_back(mNodes[i].position);
         lines.push_back(mNodes[wrapNode(i + 1)].position);
      }
   }
   const F32 h = mNodeMarkerHalfSize;
   const Point2F corners[4] = {Point2F(-h, -h), Point2F(h, -h), Point2F(h, h), Point2F(-h, h)};
   for (const k2dPathNode &n : mNodes)
   {
      // Only Bezier curves use the node's rotation, so only there does the marker square turn with
      // it.
      const F32 a = mPathType == PATH_BEZIER ? n.rotation * kDegToRad : 0.0f;
      const F32 c = std::cos(a), s = std::sin(a);
      Point2F world[4];
      for (U32 k = 0; k < 4; k++)
         world[k] = n.position + Point2F(corners[k].x * c - corners[k].y * s, corners[k].x * s + corners[k].y * c);
      for (U32 k = 0; k < 4; k++)
      {
         lines.push_back(world[k]);
         lines.push_back(world[(k + 1) % 4]);
      }
   }
}

// Draws the lines when bit 0x2 is set in the object's own debug mask or in that of its scene
// graph. Texturing is switched off first because the lines have no texture coordinates.
void k2dPath::renderObject(const RectF &viewPort, const RectF &viewIntersection)
{
   const bool debug = (mDebugMask & 0x2) || (mpSceneGraph && (mpSceneGraph->getDebugMask() & 0x2));
   if (debug && !mNodes.empty())
   {
      std::vector<Point2F> lines;
      getDebugLines(lines);
      glDisable(GL_TEXTURE_2D);
      glColor4f(0.0f, 1.0f, 1.0f, 1.0f);
      glBegin(GL_LINES);
      for (const Point2F &p : lines)
         glVertex2f(p.x, p.y);
      glEnd();
   }
   Parent::renderObject(viewPort, viewIntersection);
}

//-----------------------------------------------------------------------------
// Persistence in dynamic fields
//-----------------------------------------------------------------------------

static void setIndexedField(SimObject *object, const char *name, S32 index, const char *value)
{
   char idx[16];
   dSprintf(idx, sizeof(idx), "%d", index);
   object->writeField(StringTable->insert(name), idx, value);
}

static const char *getIndexedField(SimObject *object, const char *name, S32 index)
{
   char idx[16];
   dSprintf(idx, sizeof(idx), "%d", index);
   return object->readField(StringTable->insert(name), idx);
}

// Nodes and attachments are not registered fields, so they are first put into dynamic fields,
// which the parent call then writes out with the rest.
void k2dPath::writeFieldAssignments(Stream &stream, U32 indent)
{
   static const char *nodeCount = StringTable->insert("nodeCount");
   static const char *objectCount = StringTable->insert("objectCount");
   char text[512];
   dSprintf(text, sizeof(text), "%d", S32(mNodes.size()));
   writeField(nodeCount, nullptr, text);
   for (U32 i = 0; i < mNodes.size(); i++)
   {
      const k2dPathNode &n = mNodes[i];
      dSprintf(text, sizeof(text), "%f %f %f %f", n.position.x, n.position.y, n.rotation, n.weight);
      setIndexedField(this, "node", S32(i), text);
   }
   dSprintf(text, sizeof(text), "%d", S32(mObjects.size()));
   writeField(objectCount, nullptr, text);
   static const char *mountId = StringTable->insert("mountID");
   for (U32 i = 0; i < mObjects.size(); i++)
   {
      const k2dPathObject *r = mObjects[i];
      // Skipped records leave a gap in the numbering, since i is still the record's index. Loading
      // copes with this by passing over empty entries.
      if (!r->mObject)
         continue;
      // Objects are found again by their mount id; one without it cannot be restored.
      const std::string mount = r->mObject->readField(mountId);
      // The line is split at spaces when it is read, so a space inside the mount id would shift
      // every word after it.
      if (mount.empty() || mount.find(' ') != std::string::npos)
         continue;
      std::ostringstream line;
      char numbers[256];
      dSprintf(numbers, sizeof(numbers), " %d %d %f %d %d %f %d ", r->mStartNode, r->mEndNode, r->mSpeed,
               r->mDirection, r->mOrient ? 1 : 0, r->mRotationOffset, r->mLoops);
      // Gives nine words, for example "7 0 3 10.000000 1 1 0.000000 0 WRAP": mount id, start, end,
      // speed, direction, orient, rotation offset, loops and mode. The order must stay in step
      // with performPostInit.
      line << mount << numbers << getFollowModeText(r->mFollowMode);
      setIndexedField(this, "object", S32(i), line.str().c_str());
   }

   Parent::writeFieldAssignments(stream, indent);

   // The node fields were needed only for the parent's write. Left in place, they would be a
   // second, ageing copy of the nodes on the live object.
   writeField(nodeCount, nullptr, "");
   for (U32 i = 0; i < mNodes.size(); i++)
      setIndexedField(this, "node", S32(i), "");
}

/// Splits a text at spaces and tabs.
static std::vector<std::string> words(const char *text)
{
   std::vector<std::string> out;
   // Null is read as empty text and gives no words, so callers need only check the word count.
   std::istringstream in(text ? text : "");
   std::string w;
   while (in >> w)
      out.push_back(w);
   return out;
}

/// One whole number or one finite float from a word; false for anything else.
static bool wordInt(const std::string &w, S32 &value)
{
   char *end = nullptr;
   // strtol sets errno on overflow but does not clear it on success, so an old error would make a
   // good number fail.
   errno = 0;
   const long v = std::strtol(w.c_str(), &end, 10);
   // The tests cover no digits, trailing text such as 12x, overflow, and values outside the 32-bit
   // range where long is wider.
   if (end == w.c_str() || *end || errno || v < -2147483647L || v > 2147483647L)
      return false;
   value = S32(v);
   return true;
}

static bool wordFloat(const std::string &w, F32 &value)
{
   char *end = nullptr;
   const F32 v = std::strtof(w.c_str(), &end);
   // strtof accepts the words inf and nan and returns infinity on overflow, so the finite test is
   // needed as well as the test for trailing text.
   if (end == w.c_str() || *end || !std::isfinite(v))
      return false;
   value = v;
   return true;
}

/// Reads and clears a count field; -1 (with a warning) when it is not a sane count.
static S32 takeCount(k2dPath *path, const char *name)
{
   const char *interned = StringTable->insert(name);
   // Copied into a string before the field is cleared, since the text is still needed for parsing
   // and for the warning.
   const std::string text = path->readField(interned);
   path->writeField(interned, nullptr, "");
   if (text.empty())
      return 0;
   S32 count = 0;
   const std::vector<std::string> w = words(text.c_str());
   if (w.size() != 1 || !wordInt(w[0], count) || count < 0 || count > kMaxSavedCount)
   {
      Con::printWarning("k2dPath::performPostInit() - Invalid %s '%s'; skipped.", name, text.c_str());
      // -1 stays the smaller value in the caller's std::min, so the loading loop does not run at
      // all.
      return -1;
   }
   return count;
}

/// One past the highest index of the fields named prefix<index>: a saved count beyond it would
/// only look up fields that do not exist.
static S32 savedIndexLimit(SimObject *object, const char *prefix)
{
   S32 limit = 0;
   const size_t length = std::strlen(prefix);
   if (const SimFieldDictionary *fields = object->getFieldDictionary())
      for (SimFieldDictionaryIterator it(fields); !it.atEnd(); ++it)
      {
         const char *name = it->slotName;
         if (dStrnicmp(name, prefix, length) != 0 || !name[length])
            continue;
         S32 index = 0;
         // The upper bound also keeps index + 1 from overflowing.
         if (wordInt(name + length, index) && index >= 0 && index < kMaxSavedCount)
            limit = std::max(limit, index + 1);
      }
   return limit;
}

// Rebuilds the path from the fields written by writeFieldAssignments, clearing them as they are
// read. Nodes come before objects because attaching and resetting place an object on its start
// node. A bad entry is reported and skipped without stopping the rest.
void k2dPath::performPostInit()
{
   Parent::performPostInit();
   if (!mpSceneGraph)
      return;
   // A saved count of 5 with node2 as the highest field gives 3 passes.
   const S32 nodes = std::min(takeCount(this, "nodeCount"), savedIndexLimit(this, "node"));
   const S32 objects = std::min(takeCount(this, "objectCount"), savedIndexLimit(this, "object"));

   for (S32 i = 0; i < nodes; i++)
   {
      const std::string text = getIndexedField(this, "node", i);
      setIndexedField(this, "node", i, "");
      const std::vector<std::string> w = words(text.c_str());
      F32 v[4];
      if (w.size() != 4 || !wordFloat(w[0], v[0]) || !wordFloat(w[1], v[1]) || !wordFloat(w[2], v[2]) ||
          !wordFloat(w[3], v[3]))
      {
         Con::printWarning("k2dPath::performPostInit() - Invalid node%d '%s'; skipped.", i, text.c_str());
         continue;
      }
      const Point2F position(v[0], v[1]);
      if (findNode(position, v[2], v[3]) < 0)
         addNode(position, v[2], v[3], -1);
   }

   static const char *mountIdName = StringTable->insert("mountID");
   for (S32 i = 0; i < objects; i++)
   {
      const std::string text = getIndexedField(this, "object", i);
      if (text.empty())
         continue;
      setIndexedField(this, "object", i, "");
      const std::vector<std::string> w = words(text.c_str());
      // Eight words: mount id, start, end, speed, direction, orient, loops, mode; nine: the
      // rotation offset before the loops.
      S32 mountId = 0, start = 0, end = 0, direction = 1, orient = 1, loops = 0;
      F32 speed = 0.0f, offset = 0.0f;
      const bool withOffset = w.size() == 9;
      // The word count is tested first, so the indexing after it cannot run past the end of the
      // vector.
      bool ok = (w.size() == 8 || withOffset) && wordInt(w[0], mountId) && wordInt(w[1], start) &&
                wordInt(w[2], end) && wordFloat(w[3], speed) && wordInt(w[4], direction) && wordInt(w[5], orient);
      if (ok)
         ok = withOffset ? wordFloat(w[6], offset) && wordInt(w[7], loops) : wordInt(w[6], loops);
      if (!ok)
      {
         Con::printWarning("k2dPath::performPostInit() - Invalid object%d '%s'; skipped.", i, text.c_str());
         continue;
      }
      // The mode is the last word in both layouts. A word that is not in the table becomes WRAP.
      const std::string &mode = w.back();
      // Goes through the scene's objects for the first one with this mount id. The sentinel marks
      // the end of the list and is not an object to read from.
      for (k2dSceneObject *o = mpSceneGraph->getFirstSceneObject(); o && !mpSceneGraph->isSentinel(o);
           o = o->getNextSceneObject())
      {
         const char *field = o->readField(mountIdName);
         S32 found = 0;
         if (!field || !field[0] || !wordInt(field, found) || found != mountId)
            continue;
         attachObject(o, speed, direction, orient != 0, start, end, getFollowModeValue(mode.c_str()), loops, true);
         // The attach is refused for an object that already follows another path, and for this
         // path itself, so the record may not exist.
         if (k2dPathObject *record = findObject(o))
         {
            record->mRotationOffset = offset;
            // Places the object through the wrapped start node, which also covers a saved start
            // outside the ring that the range check in attachObject passes over.
            record->reset();
         }
         break;
      }
   }
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

static k2dSceneObject *sceneObjectArg(const char *text)
{
   k2dSceneObject *object = nullptr;
   Sim::findObject(text, object);
   return object;
}

/// The record of the named object on this path, or null.
static k2dPathObject *recordArg(k2dPath *path, const char *text)
{
   k2dSceneObject *object = sceneObjectArg(text);
   return object ? path->findObject(object) : nullptr;
}

ConsoleMethod(k2dPath, setPathType, void, 3, 3, "(type) LINEAR, BEZIER, CATMULL or CUSTOM.")
{
   object->setPathType(k2dPath::getPathTypeValue(argv[2]));
}

ConsoleMethod(k2dPath, getPathType, const char *, 2, 2, "() The path type's text.")
{
   return k2dPath::getPathTypeText(object->getPathType());
}

// Script arguments begin at argv[2]. Those left out mean forward, start and end at node 0, WRAP,
// endless loops and no jump to the start. Orientation to the path is switched on here and can be
// changed with setOrient.
ConsoleMethod(k2dPath, attachObject, void, 4, 10,
              "(object, speed, [dir], [start], [end], [pathMode], [loops], [sendToStart]) Attaches an object.")
{
   k2dSceneObject *target = sceneObjectArg(argv[2]);
   if (!target)
   {
      Con::printWarning("Invalid k2dSceneObject passed to Path::attachObject.");
      return;
   }
   F32 speed = dAtof(argv[3]);
   // An infinite or NaN speed would spoil the velocity and the curve progress, so the object is
   // attached standing still instead.
   if (!std::isfinite(speed))
      speed = 0.0f;
   // Any given number of 0 or less means backwards, so the stored direction is exactly 1 or -1,
   // the step from one node index to the next.
   const S32 direction = argc > 4 && dAtoi(argv[4]) <= 0 ? -1 : 1;
   const S32 start = argc > 5 ? dAtoi(argv[5]) : 0;
   const S32 end = argc > 6 ? dAtoi(argv[6]) : 0;
   const S32 mode = argc > 7 ? k2dPath::getFollowModeValue(argv[7]) : k2dPath::FOLLOW_WRAP;
   const S32 loops = argc > 8 ? dAtoi(argv[8]) : 0;
   const bool sendToStart = argc > 9 && dAtob(argv[9]);
   object->attachObject(target, speed, direction, true, start, end, mode, loops, sendToStart);
}

ConsoleMethod(k2dPath, getAttachedObjectCount, S32, 2, 2, "() Number of attached objects.")
{
   return S32(object->getAttachedCount());
}

ConsoleMethod(k2dPath, getAttachedObject, S32, 3, 3, "(index) Id of the attached object, 0 out of range.")
{
   const S32 index = dAtoi(argv[2]);
   // The sign is tested before the cast, which would turn -1 into a very large index. Detaching
   // can reorder the records, so an index is not a lasting name for an object.
   k2dPathObject *record = index >= 0 ? object->getAttached(U32(index)) : nullptr;
   return record ? S32(record->mObjectId) : 0;
}

ConsoleMethod(k2dPath, detachObject, void, 3, 3, "(object) Detaches an object.")
{
   k2dSceneObject *target = sceneObjectArg(argv[2]);
   if (!target)
   {
      Con::printWarning("Invalid object passed to k2dPath::detachObject.");
      return;
   }
   object->detachObject(target);
}

// The script order is index, weight, rotation, while the C++ method takes rotation, weight, index.
// Left out, they mean append, weight 10 and rotation 0, and a missing coordinate counts as 0.
ConsoleMethod(k2dPath, addNode, S32, 3, 6, "(\"x y\", [index], [weight], [rotation]) Adds a node; the node count.")
{
   const std::vector<std::string> w = words(argv[2]);
   const Point2F position(w.size() > 0 ? dAtof(w[0].c_str()) : 0.0f, w.size() > 1 ? dAtof(w[1].c_str()) : 0.0f);
   const S32 index = argc > 3 ? dAtoi(argv[3]) : -1;
   const F32 weight = argc > 4 ? dAtof(argv[4]) : 10.0f;
   const F32 rotation = argc > 5 ? dAtof(argv[5]) : 0.0f;
   // A non-finite value would make the lengths and bounds of the path useless, so the node is
   // refused and the count comes back unchanged.
   if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(weight) || !std::isfinite(rotation))
   {
      Con::printWarning("k2dPath::addNode() - Invalid (non-finite) value!");
      return S32(object->getNodeCount());
   }
   return object->addNode(position, rotation, weight, index);
}

ConsoleMethod(k2dPath, removeNode, S32, 3, 3, "(index) Removes a node; the node count.")
{
   return object->removeNode(dAtoi(argv[2]));
}

ConsoleMethod(k2dPath, clear, void, 2, 2, "() Detaches every object and removes every node.")
{
   object->detachAll();
}

ConsoleMethod(k2dPath, getNodeCount, S32, 2, 2, "() Number of nodes.")
{
   return S32(object->getNodeCount());
}

ConsoleMethod(k2dPath, getNode, const char *, 3, 3, "(index) \"x y rotation weight\" of a node.")
{
   if (object->getNodeCount() == 0)
      return "";
   S32 index = dAtoi(argv[2]);
   // An index out of range gives node 0 instead of an error. Only a path without nodes gives an
   // empty string.
   if (index < 0 || index >= S32(object->getNodeCount()))
      index = 0;
   const k2dPathNode &n = object->getNode(U32(index));
   // The text has to outlive this call, so it goes into the console's return buffer and not into a
   // local array.
   char *buf = Con::allocReturnBuffer(256);
   dSprintf(buf, 256, "%f %f %f %f", n.position.x, n.position.y, n.rotation, n.weight);
   return buf;
}

/// Setters: stored on the object's record, then the object goes back to its start node.
#define K2D_PATH_SETTER(name, stmt)                                              \
   ConsoleMethod(k2dPath, name, void, 4, 4, "(object, value) Sets and resets.") \
   {                                                                             \
      k2dPathObject *record = recordArg(object, argv[2]);                        \
      if (!record)                                                               \
         return;                                                                 \
      const char *value = argv[3];                                               \
      stmt;                                                                      \
      record->reset();                                                           \
   }

/// Valid node indices only; anything else changes nothing.
#define K2D_PATH_NODE_SETTER(name, member)                                       \
   ConsoleMethod(k2dPath, name, void, 4, 4, "(object, node) Sets and resets.")  \
   {                                                                             \
      k2dPathObject *record = recordArg(object, argv[2]);                        \
      const S32 node = dAtoi(argv[3]);                                           \
      if (!record || node < 0 || node >= S32(object->getNodeCount()))            \
         return;                                                                 \
      record->member = node;                                                     \
      record->reset();                                                           \
   }

// The node setters refuse -1, so an end node meaning the last node can be given only when
// attaching. setSpeed ignores a non-finite value but still resets the object. setMoveForward
// changes the initial direction, which reset copies into the current one, while getMoveForward
// reads the current one and so follows the turns of REVERSE.
K2D_PATH_NODE_SETTER(setStartNode, mStartNode)
K2D_PATH_NODE_SETTER(setEndNode, mEndNode)
K2D_PATH_SETTER(setSpeed, if (std::isfinite(dAtof(value))) record->mSpeed = dAtof(value))
K2D_PATH_SETTER(setMoveForward, record->mInitialDirection = dAtob(value) ? 1 : -1)
K2D_PATH_SETTER(setOrient, record->mOrient = dAtob(value))
K2D_PATH_SETTER(setRotationOffset, record->mRotationOffset = dAtof(value))
K2D_PATH_SETTER(setLoops, record->mLoops = dAtoi(value))
K2D_PATH_SETTER(setFollowMode, record->mFollowMode = k2dPath::getFollowModeValue(value))

#define K2D_PATH_GETTER(name, type, expr, missing)                                \
   ConsoleMethod(k2dPath, name, type, 3, 3, "(object) The attached object's value.") \
   {                                                                              \
      k2dPathObject *record = recordArg(object, argv[2]);                         \
      if (!record)                                                                \
         return missing;                                                          \
      return expr;                                                                \
   }

K2D_PATH_GETTER(getStartNode, S32, record->mStartNode, -1)
K2D_PATH_GETTER(getEndNode, S32, record->mEndNode, -1)
K2D_PATH_GETTER(getSpeed, F32, record->mSpeed, 0.0f)
K2D_PATH_GETTER(getMoveForward, bool, record->mDirection == 1, false)
K2D_PATH_GETTER(getOrient, bool, record->mOrient, false)
K2D_PATH_GETTER(getRotationOffset, F32, record->mRotationOffset, 0.0f)
K2D_PATH_GETTER(getLoops, S32, record->mLoops, -1)
K2D_PATH_GETTER(getFollowMode, const char *, k2dPath::getFollowModeText(record->mFollowMode), "WRAP")
