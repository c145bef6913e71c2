/*
 * Moves, sizes, turns, mirrors and layers a set of scene objects as one body, and keeps object
 * groups and the scene graph agreeing on who holds what. The body operations share a pattern:
 * collectObjects flattens nested sets, the cached mBounds gives the centre, the objects are
 * changed and given updateSpatialConfig, and updateBounds closes the call. Groups add exclusive
 * ownership through a back pointer kept on the item, so an item leaves its old holder before it
 * joins a new one. The graph's addGroup and removeGroup carry a group's members into or out of the
 * scene with it.
 */
#include "K2D/k2dSceneObjectSet.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dStreamFile.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "platform/platformString.h"

#include <cmath>
#include <cstdio>

IMPLEMENT_CONOBJECT(k2dSceneObjectSet);
IMPLEMENT_CONOBJECT(k2dSceneObjectGroup);

//-----------------------------------------------------------------------------
// Sets
//-----------------------------------------------------------------------------

k2dSceneObjectSet::k2dSceneObjectSet(U8 namespaceLinkMask)
   : Parent(namespaceLinkMask), mBounds(0, 0, 0, 0), mRotation(0), mFlipX(false), mFlipY(false), mGraphGroup(0), mLayer(0)
{
}

// mRotation sums the turns made through rotate(), which mean nothing for a new mix of members, so
// it starts again at 0. The flip flags, layer and graph group are left as they were.
void k2dSceneObjectSet::addObject(SimObject *obj)
{
   Parent::addObject(obj);
   mRotation = 0;
   updateBounds();
}

// The member has to be gone from the SimSet before updateBounds runs, or its rectangle would still
// be counted.
void k2dSceneObjectSet::removeMember(SimObject *obj)
{
   Parent::removeMember(obj);
   mRotation = 0;
   updateBounds();
}

/// Walks nested sets; a set met twice (a set inside itself through another) is walked once.
static void collectInto(SimSet *set, Vector<k2dSceneObject *> &list, Vector<SimSet *> &visited)
{
   // Marking the set before walking its members is what ends a cycle: with A in B and B in A, the
   // second visit to A returns here.
   for (SimSet *seen : visited)
      if (seen == set)
         return;
   visited.push_back(set);
   for (SimObject *member : set->snapshot())
   {
      // Objects are appended where they are met, so a nested set's objects land between its
      // neighbours'. Members that are neither scene objects nor object sets are passed over.
      if (k2dSceneObject *object = dynamic_cast<k2dSceneObject *>(member))
         list.push_back(object);
      else if (k2dSceneObjectSet *nested = dynamic_cast<k2dSceneObjectSet *>(member))
         collectInto(nested, list, visited);
   }
}

void k2dSceneObjectSet::collectObjects(Vector<k2dSceneObject *> &list)
{
   Vector<SimSet *> visited;
   collectInto(this, list, visited);
}

// Recomputes mBounds as the smallest axis-aligned rectangle around the objects' world clip
// rectangles. The result is a cached copy, so code that changes members has to call this before
// centre() or getBounds() reflects the change.
void k2dSceneObjectSet::updateBounds()
{
   Vector<k2dSceneObject *> objects;
   collectObjects(objects);
   if (objects.empty())
   {
      mBounds = RectF(0, 0, 0, 0);
      return;
   }
   // Starting from the opposite extremes lets the first rectangle set all four edges. Rectangles
   // at (0,0) sized 2x2 and at (3,1) sized 4x1 give lo (0,0) and hi (7,2), so the bounds are 7
   // wide and 2 high.
   Point2F lo(F32_MAX, F32_MAX), hi(-F32_MAX, -F32_MAX);
   for (k2dSceneObject *o : objects)
   {
      const RectF &r = o->getWorldClipRectangle();
      lo.x = getMin(lo.x, r.point.x);
      lo.y = getMin(lo.y, r.point.y);
      hi.x = getMax(hi.x, r.point.x + r.extent.x);
      hi.y = getMax(hi.y, r.point.y + r.extent.y);
   }
   mBounds = RectF(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

// Derived from the cached bounds, not from the average of object positions: bounds at (2,4) sized
// 6x2 have their centre at (5,5).
Point2F k2dSceneObjectSet::centre() const
{
   return Point2F(mBounds.point.x + mBounds.extent.x * 0.5f, mBounds.point.y + mBounds.extent.y * 0.5f);
}

// Shifts the objects by one common offset, so their arrangement is kept. With the centre at (5,5)
// and a target of (10,10), an object at (3,1) goes to (8,6). The centre is read once, before the
// first object moves.
void k2dSceneObjectSet::setPosition(const Point2F &position)
{
   Vector<k2dSceneObject *> objects;
   collectObjects(objects);
   const Point2F c = centre();
   for (k2dSceneObject *o : objects)
   {
      o->setPosition(o->getParentPhysics().getPosition() - c + position);
      o->updateSpatialConfig(true);
   }
   updateBounds();
}

// Tells whether an object's own width and height lie along the other world axis. The small
// tolerance absorbs rounding; angles such as 45 count as not turned.
static bool isQuarterTurn(F32 rotation)
{
   return std::fabs(rotation - 90.0f) < 0.0001f || std::fabs(rotation - 270.0f) < 0.0001f;
}

// Works in two passes: the first records where each object sits as a fraction of the old bounds
// and scales it at the old centre, the second spreads the objects out again over the new size.
void k2dSceneObjectSet::setSize(const Point2F &size)
{
   // Width and height are copied now because updateBounds overwrites mBounds between the passes,
   // and they are the divisors for both the scale and the offsets.
   const F32 w = mBounds.extent.x, h = mBounds.extent.y;
   if (mIsZeroF32(w) || mIsZeroF32(h))
      return; // no scale can be taken from a flat set
   Vector<k2dSceneObject *> objects;
   collectObjects(objects);
   const Point2F c = centre();
   const Point2F scale(size.x / w, size.y / h);
   // Runs parallel to objects: offsets[i] belongs to objects[i], which the second pass relies on.
   Vector<Point2F> offsets;
   for (k2dSceneObject *o : objects)
   {
      const Point2F relative = o->getParentPhysics().getPosition() - c;
      // An object 5 to the right of the centre of a set 10 wide is stored as 0.5; if the set
      // becomes 20 wide, it is placed 10 from the centre.
      offsets.push_back(Point2F(relative.x / w, relative.y / h));
      const Point2F &s = o->getParentPhysics().getSize();
      const bool turned = isQuarterTurn(o->getParentPhysics().getRotation());
      o->setPosition(c);
      // For a quarter turn the scale factors swap, since the object's local x runs along world y.
      // Widening a set from 10x4 to 20x4 gives scale (2,1); a turned object of size 3x1 becomes
      // 3x2, which on screen is twice as wide and equally high.
      o->setSize(turned ? Point2F(s.x * scale.y, s.y * scale.x) : Point2F(s.x * scale.x, s.y * scale.y));
      o->updateSpatialConfig(true);
   }
   updateBounds();
   // The centre is taken afresh from the scaled objects, which at this point are all stacked on
   // the old one.
   const Point2F nc = centre();
   for (U32 i = 0; i < objects.size(); i++)
   {
      objects[i]->setPosition(nc + Point2F(offsets[i].x * size.x, offsets[i].y * size.y));
      objects[i]->updateSpatialConfig(true);
   }
   updateBounds();
}

// Turns the objects about the set's centre and adds the same angle to each object's own rotation,
// so the set turns as a rigid body. The angle is relative and in degrees.
void k2dSceneObjectSet::rotate(F32 degrees)
{
   Vector<k2dSceneObject *> objects;
   collectObjects(objects);
   const Point2F c = centre();
   const F32 r = mDegToRad(degrees);
   for (k2dSceneObject *o : objects)
   {
      const Point2F offset = o->getParentPhysics().getPosition() - c;
      const F32 d = offset.len();
      // The angle is measured from the +y axis, hence atan2(x, y) here and sine for x, cosine for
      // y below; the three must change together. An offset of (1,0) has t = 90 degrees, and
      // turning by 90 leaves 0, which gives (0,1). An object on the centre has d = 0 and stays
      // there.
      const F32 t = std::atan2(offset.x, offset.y);
      o->setPosition(c + Point2F(d * std::sin(t - r), d * std::cos(t - r)));
      o->setRotation(o->getParentPhysics().getRotation() + degrees);
      o->updateSpatialConfig(true);
   }
   // The sum is not wrapped, so two turns of 270 leave 540.
   mRotation += degrees;
   updateBounds();
}

// Toggles the objects' flip flag on the chosen axis and reflects their positions in the centre
// line; the other axis keeps its flag and coordinate.
void k2dSceneObjectSet::flip(bool horizontal)
{
   Vector<k2dSceneObject *> objects;
   collectObjects(objects);
   const Point2F c = centre();
   for (k2dSceneObject *o : objects)
   {
      o->setFlip(horizontal ? !o->getFlipX() : o->getFlipX(), horizontal ? o->getFlipY() : !o->getFlipY());
      const Point2F &p = o->getParentPhysics().getPosition();
      // Reflection is twice the centre minus the position: with the centre at 5, an object at 3
      // goes to 7.
      o->setPosition(horizontal ? Point2F(2.0f * c.x - p.x, p.y) : Point2F(p.x, 2.0f * c.y - p.y));
      o->updateSpatialConfig(true);
   }
   if (horizontal)
      mFlipX = !mFlipX;
   else
      mFlipY = !mFlipY;
   updateBounds();
}

// Hands the group to the objects of nested sets too. A value equal to the stored one returns
// before any object is touched.
void k2dSceneObjectSet::setGraphGroup(S32 group)
{
   if (group == mGraphGroup)
      return;
   mGraphGroup = group;
   Vector<k2dSceneObject *> objects;
   collectObjects(objects);
   for (k2dSceneObject *o : objects)
   {
      o->setGroup(U32(group));
      o->updateSpatialConfig(true);
   }
   updateBounds();
}

// Works as setGraphGroup does, with mLayer as the stored value that decides whether there is
// anything to do.
void k2dSceneObjectSet::setLayer(S32 layer)
{
   if (layer == mLayer)
      return;
   mLayer = layer;
   Vector<k2dSceneObject *> objects;
   collectObjects(objects);
   for (k2dSceneObject *o : objects)
   {
      o->setLayer(U32(layer));
      o->updateSpatialConfig(true);
   }
   updateBounds();
}

/// The value every object shares, 0 as soon as one differs; the stored value with no objects.
static S32 commonValue(k2dSceneObjectSet *set, S32 stored, S32 (*value)(k2dSceneObject *))
{
   // The callback picks the property to compare. Values 3, 3, 3 give 3 and 3, 5 give 0, so a
   // result of 0 can mean a shared 0 or a mix.
   Vector<k2dSceneObject *> objects;
   set->collectObjects(objects);
   if (objects.empty())
      return stored;
   const S32 first = value(objects[0]);
   for (k2dSceneObject *o : objects)
      if (value(o) != first)
         return 0;
   return first;
}

// The answer is also written to mGraphGroup, so this getter changes the value that setGraphGroup
// compares against.
S32 k2dSceneObjectSet::getGraphGroup()
{
   mGraphGroup = commonValue(this, mGraphGroup, [](k2dSceneObject *o) { return S32(o->getGraphGroup()); });
   return mGraphGroup;
}

S32 k2dSceneObjectSet::getLayer()
{
   mLayer = commonValue(this, mLayer, [](k2dSceneObject *o) { return S32(o->getLayer()); });
   return mLayer;
}

// A single direct member that is a scene object answers with its live rotation, which also covers
// turns made on the object itself. A lone nested set does not qualify and the accumulated
// mRotation is returned.
F32 k2dSceneObjectSet::getRotation()
{
   if (size() == 1)
      if (k2dSceneObject *only = dynamic_cast<k2dSceneObject *>(at(0)))
         return only->getParentPhysics().getRotation();
   return mRotation;
}

// Searches depth first with an explicit stack and compares by pointer. Only object groups are
// descended into; a plain nested set can match as a member, but its contents are not searched. The
// starting set itself is not compared, so callers test for self separately.
bool k2dSceneObjectSet::containsRecursive(SimSet *set, SimObject *item)
{
   Vector<SimSet *> pending;
   pending.push_back(set);
   // Groups nest without cycles (a group cannot take its parent), but a bound keeps a
   // damaged tree from looping.
   for (U32 walked = 0; !pending.empty() && walked < 100000; walked++)
   {
      SimSet *current = pending.last();
      pending.pop_back();
      for (SimObject *member : current->snapshot())
      {
         if (member == item)
            return true;
         if (k2dSceneObjectGroup *group = dynamic_cast<k2dSceneObjectGroup *>(member))
            pending.push_back(group);
      }
   }
   // Also reached when the bound runs out, so a search cut short reads as not found.
   return false;
}

//-----------------------------------------------------------------------------
// Groups
//-----------------------------------------------------------------------------

k2dSceneObjectGroup::k2dSceneObjectGroup() : Parent(LinkClassName | LinkSuperClassName) {}

k2dSceneGraph *k2dSceneObjectGroup::getSceneGraph() const { return mSceneGraph; }
k2dSceneObjectGroup *k2dSceneObjectGroup::getParentGroup() const { return mParentGroup; }

// Reads the back pointer stored on the item, which plain sets do not set: an object can be in many
// sets but has at most one owning group. A null item gives null, as both casts fail.
k2dSceneObjectGroup *k2dSceneObjectGroup::groupOf(SimObject *item)
{
   if (k2dSceneObject *object = dynamic_cast<k2dSceneObject *>(item))
      return dynamic_cast<k2dSceneObjectGroup *>(object->mpOwningGroup);
   if (k2dSceneObjectGroup *group = dynamic_cast<k2dSceneObjectGroup *>(item))
      return group->mParentGroup;
   return nullptr;
}

// Changes just the back pointer. The member list is a separate record, so addObject and
// removeMember pair this call with the matching Parent call.
void k2dSceneObjectGroup::setGroupOf(SimObject *item, k2dSceneObjectGroup *owner)
{
   if (k2dSceneObject *object = dynamic_cast<k2dSceneObject *>(item))
      object->mpOwningGroup = owner;
   else if (k2dSceneObjectGroup *group = dynamic_cast<k2dSceneObjectGroup *>(item))
      group->mParentGroup = owner;
}

k2dSceneGraph *k2dSceneObjectGroup::graphOf(SimObject *item)
{
   if (k2dSceneObject *object = dynamic_cast<k2dSceneObject *>(item))
      return object->getSceneGraph();
   if (k2dSceneObjectGroup *group = dynamic_cast<k2dSceneObjectGroup *>(item))
      return group->mSceneGraph;
   return nullptr;
}

// The script callback runs once the parent has accepted the object; if the parent refuses, no
// script is called.
bool k2dSceneObjectGroup::onAdd()
{
   if (!Parent::onAdd())
      return false;
   Con::executeMethodArgs(this, 1, "onAdd");
   return true;
}

// The script callback comes first, while members still name this group as their owner. The back
// pointers are then cleared so that no member keeps pointing at a group that is going away.
void k2dSceneObjectGroup::onRemove()
{
   Con::executeMethodArgs(this, 1, "onRemove");
   for (SimObject *member : snapshot())
      if (groupOf(member) == this)
         setGroupOf(member, nullptr);
   Parent::onRemove();
}

// Takes the item from its current holder and makes this group its owner, then brings it into this
// group's scene graph if it has one. Refused items are left where they were.
void k2dSceneObjectGroup::addObject(SimObject *item)
{
   if (!item)
      return;
   if (item == this)
   {
      Con::printError("k2dSceneObjectGroup::addObject - (%d) can't add self!", (S32)getId());
      return;
   }
   k2dSceneObjectGroup *itemGroup = dynamic_cast<k2dSceneObjectGroup *>(item);
   // Keeps the nesting free of cycles: if A holds B, adding A to B finds B beneath A and is
   // refused.
   if (itemGroup && containsRecursive(itemGroup, this))
   {
      Con::printError("k2dSceneObjectGroup::addObject - (%d) can't add parent!", (S32)item->getId());
      return;
   }
   k2dSceneObjectGroup *owner = groupOf(item);
   if (owner == this)
      return;
   // An owned item leaves through its group; an item without an owner can be a direct member of
   // its graph and leaves that list instead, so it does not end up listed in both places.
   if (owner)
      owner->removeObject(item);
   else if (k2dSceneGraph *graph = graphOf(item))
      graph->removeMember(item);
   setGroupOf(item, this);
   Parent::addObject(item);
   // This must follow Parent::addObject: addGroup searches for the item with containsRecursive
   // and, on finding it beneath this group, does not list it directly in the graph. An item
   // already in the same graph needs no second entry.
   k2dSceneGraph *graph = mSceneGraph;
   if (graph && graphOf(item) != graph)
   {
      if (k2dSceneObject *object = dynamic_cast<k2dSceneObject *>(item))
         graph->addToScene(object, true);
      else if (itemGroup)
         graph->addGroup(itemGroup);
   }
}

// The owner test makes removing a foreign item do nothing. The item's own scene graph is not
// changed here.
void k2dSceneObjectGroup::removeMember(SimObject *item)
{
   if (groupOf(item) != this)
      return;
   setGroupOf(item, nullptr);
   Parent::removeMember(item);
}

// Gives objects without a mountID their 1-based place in collection order, so the third object
// gets "3"; existing values are kept. This happens before the parent writes, so that the new
// fields exist by then.
void k2dSceneObjectGroup::writeScript(Stream &stream, U32 indent, U32 flags)
{
   Vector<k2dSceneObject *> objects;
   collectObjects(objects);
   for (U32 i = 0; i < objects.size(); i++)
      if (!k2dStream::getDynamicField(objects[i], "mountID")[0])
      {
         // The largest U32 has ten digits, so 16 bytes hold the number and its terminator.
         char text[16];
         std::snprintf(text, sizeof text, "%u", i + 1);
         k2dStream::setDynamicField(objects[i], "mountID", text);
      }
   Parent::writeScript(stream, indent, flags);
}

//-----------------------------------------------------------------------------
// The scene graph's group paths
//-----------------------------------------------------------------------------

void k2dSceneGraph::addGroup(k2dSceneObjectGroup *group)
{
   if (!group)
      return;
   // A group belongs to one graph at a time, so it leaves the other graph with its members before
   // its pointer is changed.
   k2dSceneGraph *other = group->mSceneGraph;
   if (other && other != this)
      other->removeGroup(group);
   // Set before the members are added, so heldByGroup already answers true for them during the
   // loop.
   group->mSceneGraph = this;
   // A group nested under one already in the graph is reached through its parent, so only an
   // outermost group becomes a direct member.
   if (!k2dSceneObjectSet::containsRecursive(this, group))
      SimSet::addObject(group);
   for (SimObject *member : group->snapshot())
   {
      if (k2dSceneObject *object = dynamic_cast<k2dSceneObject *>(member))
         addToScene(object, true);
      else if (k2dSceneObjectGroup *nested = dynamic_cast<k2dSceneObjectGroup *>(member))
         addGroup(nested);
   }
}

// Takes the group and its contents out of the scene, while members stay in the group and can be
// added to a scene again together.
void k2dSceneGraph::removeGroup(k2dSceneObjectGroup *group)
{
   if (!group)
      return;
   if (group->mSceneGraph.isNull())
   {
      Con::printWarning("k2dSceneGraph::removeFromScene() - Object '%s' is not in a SceneGraph!.", group->getIdString());
      return;
   }
   // Cleared before the members leave: leaveOwningGroup acts only on groups whose graph is this
   // one, so the objects keep their group.
   group->mSceneGraph = nullptr;
   for (SimObject *member : group->snapshot())
   {
      if (k2dSceneObject *object = dynamic_cast<k2dSceneObject *>(member))
      {
         if (object->getSceneGraph())
            removeFromScene(object);
      }
      else if (k2dSceneObjectGroup *nested = dynamic_cast<k2dSceneObjectGroup *>(member))
         removeGroup(nested);
   }
   // In the recursive calls the parent's graph is already null, so nested groups keep their
   // parent. A group removed on its own from a parent still in the scene is taken out of that
   // parent.
   if (isMember(group))
      SimSet::removeMember(group);
   else if (k2dSceneObjectGroup *parent = group->mParentGroup)
      if (parent->getSceneGraph() == this)
         parent->removeObject(group);
}

/// The graph's own set-style add: an object or a group joins the scene.
void k2dSceneGraph::addObject(SimObject *obj)
{
   k2dSceneObject *object = dynamic_cast<k2dSceneObject *>(obj);
   k2dSceneObjectGroup *group = dynamic_cast<k2dSceneObjectGroup *>(obj);
   if (!object && !group)
      return;
   k2dSceneObjectGroup *owner = k2dSceneObjectGroup::groupOf(obj);
   k2dSceneGraph *graph = k2dSceneObjectGroup::graphOf(obj);
   // Already in this scene: the item is moved from its group to the graph's direct members.
   // mGraphMember, or isMember for a group, prevents a second entry.
   if (graph == this)
   {
      if (owner)
         owner->removeObject(obj);
      if (object && !object->mGraphMember)
      {
         listAppend(object);
         object->mGraphMember = true;
      }
      else if (group && !isMember(group))
         SimSet::addObject(group);
      return;
   }
   // The item leaves its other graph, or failing that its group, before it joins here.
   if (graph)
   {
      if (object)
         graph->removeFromScene(object);
      else
         graph->removeGroup(group);
   }
   else if (owner)
      owner->removeObject(obj);
   if (object)
      addToScene(object, true);
   else
      addGroup(group);
}

/// Leaves the scene's groups when an object of one of them leaves the scene.
void k2dSceneGraph::leaveOwningGroup(k2dSceneObject *object)
{
   if (k2dSceneObjectGroup *owner = k2dSceneObjectGroup::groupOf(object))
      if (owner->getSceneGraph() == this)
         owner->removeObject(object);
}

/// True when one of the scene's groups (at any depth) holds the object.
bool k2dSceneGraph::heldByGroup(k2dSceneObject *object)
{
   // Checking the direct owner covers any depth, because addGroup gives nested groups the same
   // graph as their outer one.
   k2dSceneObjectGroup *owner = k2dSceneObjectGroup::groupOf(object);
   return owner && owner->getSceneGraph() == this;
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(k2dSceneObjectSet, getPosition, const char *, 2, 2, "() The centre of the set's bounds.")
{
   const Point2F c = object->centre();
   return k2dReturnPoint(c);
}
ConsoleMethod(k2dSceneObjectSet, getPositionX, F32, 2, 2, "() The x of the set's centre.") { return object->centre().x; }
ConsoleMethod(k2dSceneObjectSet, getPositionY, F32, 2, 2, "() The y of the set's centre.") { return object->centre().y; }
ConsoleMethod(k2dSceneObjectSet, setPositionX, void, 3, 3, "(x) Moves the set's centre to x.")
{
   // Passing the current y back makes the vertical shift zero, so only x changes.
   object->setPosition(Point2F(dAtof(argv[2]), object->centre().y));
}
ConsoleMethod(k2dSceneObjectSet, setPositionY, void, 3, 3, "(y) Moves the set's centre to y.")
{
   object->setPosition(Point2F(object->centre().x, dAtof(argv[2])));
}
ConsoleMethod(k2dSceneObjectSet, getSize, const char *, 2, 2, "() The width and height of the set's bounds.")
{
   return k2dReturnPoint(object->getBounds().extent);
}
ConsoleMethod(k2dSceneObjectSet, getWidth, F32, 2, 2, "() The width of the set's bounds.") { return object->getBounds().extent.x; }
ConsoleMethod(k2dSceneObjectSet, getHeight, F32, 2, 2, "() The height of the set's bounds.") { return object->getBounds().extent.y; }
ConsoleMethod(k2dSceneObjectSet, setWidth, void, 3, 3, "(width) Scales the set to a width.")
{
   // Keeping the current height makes the vertical scale 1. A set with no width or height is left
   // unchanged by setSize.
   object->setSize(Point2F(dAtof(argv[2]), object->getBounds().extent.y));
}
ConsoleMethod(k2dSceneObjectSet, setHeight, void, 3, 3, "(height) Scales the set to a height.")
{
   object->setSize(Point2F(object->getBounds().extent.x, dAtof(argv[2])));
}
ConsoleMethod(k2dSceneObjectSet, getRotation, F32, 2, 2, "() The set's rotation (its only object's when it has one).")
{
   return object->getRotation();
}
ConsoleMethod(k2dSceneObjectSet, setRotation, void, 3, 3, "(angle) Turns the set about its centre to an angle.")
{
   // rotate() takes a relative angle, so the difference is passed: a set at 30 asked for 90 turns
   // by 60.
   object->rotate(dAtof(argv[2]) - object->getRotation());
}
ConsoleMethod(k2dSceneObjectSet, setFlipX, void, 3, 3, "(flipX) Mirrors the set horizontally.") { object->flip(true); }
ConsoleMethod(k2dSceneObjectSet, setFlipY, void, 3, 3, "(flipY) Mirrors the set vertically.") { object->flip(false); }
ConsoleMethod(k2dSceneObjectSet, getFlipX, bool, 2, 2, "() Whether the set is mirrored horizontally.") { return object->getFlipX(); }
ConsoleMethod(k2dSceneObjectSet, getFlipY, bool, 2, 2, "() Whether the set is mirrored vertically.") { return object->getFlipY(); }
ConsoleMethod(k2dSceneObjectSet, setGraphGroup, void, 3, 3, "(group) Puts every object of the set in a graph group.")
{
   object->setGraphGroup(dAtoi(argv[2]));
}
ConsoleMethod(k2dSceneObjectSet, setLayer, void, 3, 3, "(layer) Puts every object of the set on a layer.")
{
   object->setLayer(dAtoi(argv[2]));
}
ConsoleMethod(k2dSceneObjectSet, getGraphGroup, S32, 2, 2, "() The graph group all objects share (0 when they differ).")
{
   return object->getGraphGroup();
}
ConsoleMethod(k2dSceneObjectSet, getLayer, S32, 2, 2, "() The layer all objects share (0 when they differ).")
{
   return object->getLayer();
}
