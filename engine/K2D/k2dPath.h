#pragma once
// A closed ring of nodes that moves attached scene objects from node to node: straight at
// the next node, along a Bezier or Catmull-Rom curve through the nodes, or by script.
#include "K2D/k2dSceneObject.h"

#include <string>
#include <vector>

class k2dPath;

struct k2dPathNode
{
   Point2F position;
   F32 rotation;
   F32 weight;
   /// Lengths of the segment from this node to the next (the last node's leads to node 0).
   F32 bezierLength;
   F32 catmullLength;
};

/// One object travelling along a path.
class k2dPathObject
{
public:
   k2dPathObject();
   /// Back to the start node: current direction from the initial one, counters cleared and
   /// the object placed on the start node.
   void reset();
   /// Places the object on a node.
   void warpToNode(S32 node);

   k2dPath *mPath;
   k2dSceneObject *mObject;
   SimObjectId mObjectId;
   S32 mSourceNode;
   S32 mDestinationNode;
   S32 mStartNode;
   /// -1 stands for the last node.
   S32 mEndNode;
   F32 mSpeed;
   S32 mInitialDirection;
   S32 mDirection;
   bool mOrient;
   S32 mArrivals;
   /// 0 or less: endless.
   S32 mLoops;
   F32 mTravelled;
   S32 mFollowMode;
   F32 mRotationOffset;
   /// Set once "onPathFinished" was reported for this object; the object then rests until reset.
   bool mFinished;
};

class k2dPath : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   enum ePathType
   {
      PATH_LINEAR = 0,
      PATH_BEZIER,
      PATH_CATMULL,
      PATH_CUSTOM,
   };
   enum eFollowMode
   {
      FOLLOW_WRAP = 0,
      FOLLOW_REVERSE,
      FOLLOW_RESTART,
   };

   k2dPath();
   ~k2dPath() override;
   DECLARE_CONOBJECT(k2dPath);
   static void initPersistFields();

   // ---- overridden operations
   void onRemove() override;
   void onWatchedObjectDeleted(SimObject *object) override;
   void writeFieldAssignments(Stream &stream, U32 indent) override;
   void performPostInit() override;
   void setPosition(const Point2F &position) override;
   void setSize(const Point2F &size) override;
   void preIntegrate(F32 sceneTime, F32 elapsed, k2dDebugStats *stats) override;
   U32 getOwnTickSteps() const override { return TickPreIntegrate; }
   void renderObject(const RectF &viewPort, const RectF &viewIntersection) override;

   // ---- enumeration texts
   static S32 getPathTypeValue(const char *text);
   static const char *getPathTypeText(S32 type);
   static S32 getFollowModeValue(const char *text);
   static const char *getFollowModeText(S32 mode);

   // ---- attachments
   void attachObject(k2dSceneObject *object, F32 speed, S32 direction, bool orient, S32 startNode, S32 endNode,
                     S32 followMode, S32 loops, bool sendToStart);
   void detachObject(k2dSceneObject *object);
   /// Detaches every object and removes every node.
   void detachAll();
   k2dPathObject *findObject(const k2dSceneObject *object) const;
   U32 getAttachedCount() const { return U32(mObjects.size()); }
   k2dPathObject *getAttached(U32 index) const { return index < mObjects.size() ? mObjects[index] : nullptr; }

   // ---- nodes
   /// Inserts a node before the one at the index (appends for an index out of range); the
   /// new node count.
   S32 addNode(const Point2F &position, F32 rotation, F32 weight, S32 index);
   S32 removeNode(S32 index);
   S32 findNode(const Point2F &position, F32 rotation, F32 weight) const;
   U32 getNodeCount() const { return U32(mNodes.size()); }
   const k2dPathNode &getNode(U32 index) const { return mNodes[index]; }
   /// Any index, wrapped into the ring.
   S32 wrapNode(S32 index) const;
   void updateBounds();
   void validateObjectNodes();
   void computeBezierLength(S32 node);
   void computeCatmullLength(S32 node);

   // ---- curves
   /// A point of the Bezier curve from source to destination for an object moving in the
   /// given direction.
   Point2F bezierPoint(S32 source, S32 destination, S32 direction, F32 t) const;
   /// A point of the Catmull-Rom curve from source to destination in the given direction.
   Point2F catmullPoint(S32 source, S32 destination, S32 direction, F32 t) const;
   /// The debug overlay as pairs of line ends, in world units.
   void getDebugLines(std::vector<Point2F> &lines) const;

   S32 getPathType() const { return mPathType; }
   void setPathType(S32 type) { mPathType = type; }

   S32 mPathType;
   S32 mPathModeEnum;
   F32 mNodeMarkerHalfSize;

private:
   void computeAllLengths();
   void removeRecord(U32 index);
   /// One attached object's step for this tick; false when the path went away meanwhile.
   bool stepObject(k2dPathObject &record, F32 elapsed);
   void moveLinear(k2dPathObject &record);
   void moveCurve(k2dPathObject &record, bool bezier, F32 elapsed);
   void moveCustom(k2dPathObject &record);

   std::vector<k2dPathNode> mNodes;
   std::vector<k2dPathObject *> mObjects;
};
