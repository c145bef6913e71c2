#pragma once
// One route over a path grid, found by an A* search from a world point to the centre of a
// destination tile, and queries along it by travelled distance: on straight segments or on
// a Catmull-Rom spline through the nodes.
#include "K2D/k2dSceneObject.h"

#include <string>
#include <vector>

class pathGrid2d;

/// One node of a route, in the grid's local frame; heading and segment length describe the
/// way to the next node (the last node keeps its arrival heading and length 0).
struct pathAStarNode
{
   Point2F position;
   F32 heading;
   F32 segmentLength;
};

/// The search frontier: a binary min-heap on f, 1-based (slot 0 unused). Entries are never
/// updated in place; a tile whose cost improves is pushed again.
class pathAStarHeap
{
public:
   struct Entry
   {
      F32 f;
      U32 tile;
   };
   pathAStarHeap();
   void clear() { mEntries.resize(1); }
   bool empty() const { return mEntries.size() <= 1; }
   U32 size() const { return U32(mEntries.size() - 1); }
   void push(U32 tile, F32 f);
   Entry pop();

private:
   std::vector<Entry> mEntries;
};

class pathAStar2d : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   pathAStar2d();
   DECLARE_CONOBJECT(pathAStar2d);
   static void initPersistFields() { Parent::initPersistFields(); }

   void onRemove() override;
   void onWatchedObjectDeleted(SimObject *object) override;

   /// Binds the path to its grid and takes the grid's no-diagonal setting.
   void setGrid(pathGrid2d *grid);
   pathGrid2d *getGrid() const { return mGrid; }

   /// Searches a route between two world points; true when one was found. On failure the
   /// route is empty and the distance 0.
   bool calculate(const Point2F &start, const Point2F &destination, bool cutCorners, bool optimise);
   /// Empties the frontier, resets the grid's nodes and deletes its markers.
   void clear();

   U32 getSteps() const { return mSteps; }
   F32 getDistance() const { return mDistance; }
   const std::vector<pathAStarNode> &getNodes() const { return mNodes; }
   bool getNoDiagonal() const { return mNoDiagonal; }
   void setNoDiagonal(bool noDiagonal) { mNoDiagonal = noDiagonal; }

   /// The segment at a distance and the fraction along it; false (with a warning) for a
   /// distance outside the route or a route without nodes.
   bool getCurrentNode(F32 distance, U32 &index, F32 &fraction) const;
   bool getWorldAt(F32 distance, bool spline, Point2F &out);
   bool getHeadingAt(F32 distance, bool spline, F32 &out);
   /// The world position of a node; false when there is no such node.
   bool getNodeWorld(U32 index, Point2F &out);
   /// "%f %f" of every node but the last, separated by a blank.
   std::string getPathCoordsList();

private:
   void emptyRoute();
   void buildPath(U32 destination, U32 start, const Point2F &startPoint, bool optimise);
   void optimisePath();
   void insertFront(const pathAStarNode &node);
   Point2F nodeWorld(U32 index);
   /// The last node a query may use (steps, bounded by the node list).
   U32 lastNode() const;

   U32 mSteps;
   F32 mDistance;
   pathGrid2d *mGrid;
   std::vector<pathAStarNode> mNodes;
   pathAStarHeap mOpen;
   bool mNoDiagonal;
};
