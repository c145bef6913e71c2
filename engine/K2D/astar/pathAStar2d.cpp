// A* routes over a path grid: the frontier heap, the search, building and optimising the
// route, the queries by distance and the path's script methods.
#include "K2D/astar/pathAStar2d.h"
#include "K2D/astar/pathGrid2d.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "platform/platformString.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Finds a route between two world points over a tile grid and answers questions about points along
// it. The search keeps its costs and parent links in the grid's own nodes and its frontier in a
// binary heap; once the destination is reached, the parent links are walked back into a node list
// that the path owns. That list holds grid-local positions, which the queries turn into world
// points when asked. A query maps a distance to a segment and a fraction of it, then interpolates.
// A failed search empties the list, so the queries must cope with having no route.
IMPLEMENT_CONOBJECT(pathAStar2d);

//-----------------------------------------------------------------------------
// Frontier
//-----------------------------------------------------------------------------

pathAStarHeap::pathAStarHeap()
{
   // Slot 0 is a placeholder, so the heap starts at slot 1 and the children of slot i are 2i and
   // 2i + 1. Every index calculation in push and pop relies on it.
   mEntries.reserve(1026);
   mEntries.resize(1);
}

// Moves larger parents down until the new entry fits. Pushing 3 onto slots 5, 8 opens slot 3,
// whose parent in slot 1 holds 5; the 5 moves down and 3 lands in slot 1. The comparison is
// strict, so an entry equal to its parent stays below it.
void pathAStarHeap::push(U32 tile, F32 f)
{
   mEntries.push_back({f, tile});
   size_t i = mEntries.size() - 1;
   const Entry e = mEntries[i];
   while (i > 1 && mEntries[i / 2].f > e.f)
   {
      mEntries[i] = mEntries[i / 2];
      i /= 2;
   }
   mEntries[i] = e;
}

// The heap must not be empty, since slot 1 is read unchecked. The last entry is taken off and sunk
// from the root: slots 2, 5, 3, 9 give back 2, then 3 rises to slot 1 and 9 settles in slot 3,
// leaving 3, 5, 9.
pathAStarHeap::Entry pathAStarHeap::pop()
{
   const Entry top = mEntries[1];
   const Entry last = mEntries.back();
   mEntries.pop_back();
   const size_t count = mEntries.size();
   // When the entry removed was the only one, just the placeholder is left and there is nothing to
   // sink.
   if (count > 1)
   {
      size_t i = 1;
      for (;;)
      {
         size_t child = i * 2;
         if (child >= count)
            break;
         // The right child only when it is strictly smaller than the left one.
         if (child + 1 < count && mEntries[child + 1].f < mEntries[child].f)
            child++;
         if (!(mEntries[child].f < last.f))
            break;
         mEntries[i] = mEntries[child];
         i = child;
      }
      mEntries[i] = last;
   }
   return top;
}

//-----------------------------------------------------------------------------
// Path object
//-----------------------------------------------------------------------------

pathAStar2d::pathAStar2d() : mSteps(0), mDistance(0), mGrid(nullptr), mNoDiagonal(false) {}

// Undoes the deleteNotify made in setGrid before the path itself goes away.
void pathAStar2d::onRemove()
{
   if (mGrid)
      clearNotify(mGrid);
   mGrid = nullptr;
   Parent::onRemove();
}

// The grid can be deleted before the path. Dropping the pointer makes calculate refuse to run and
// nodeWorld fall back to local positions.
void pathAStar2d::onWatchedObjectDeleted(SimObject *object)
{
   if (object == mGrid)
      mGrid = nullptr;
   Parent::onWatchedObjectDeleted(object);
}

// The old grid's notification is cleared before the new one is registered, so the path watches one
// grid at a time. The diagonal setting is read here rather than during the search, and a null grid
// leaves it as it was.
void pathAStar2d::setGrid(pathGrid2d *grid)
{
   if (mGrid)
      clearNotify(mGrid);
   mGrid = grid;
   if (grid)
   {
      deleteNotify(grid);
      mNoDiagonal = grid->getNoDiagonal();
   }
}

// mSteps keeps its old value, so code that reads nodes must also check the size of mNodes.
void pathAStar2d::emptyRoute()
{
   mNodes.clear();
   mDistance = 0;
}

void pathAStar2d::clear()
{
   mOpen.clear();
   if (mGrid)
   {
      mGrid->resetNodes();
      mGrid->deleteSymbols();
   }
}

//-----------------------------------------------------------------------------
// Search
//-----------------------------------------------------------------------------

bool pathAStar2d::calculate(const Point2F &start, const Point2F &destination, bool cutCorners, bool optimise)
{
   // Like the other failures below, this drops the earlier route, so a caller who ignores the
   // result does not follow an old one.
   if (!mGrid || !mGrid->getTileLayer())
   {
      Con::printWarning("pathAStar2d::calculate() - the path has no grid with a tile layer!");
      emptyRoute();
      return false;
   }
   pathGrid2d &grid = *mGrid;
   if (grid.getDebugDraw())
      grid.deleteSymbols();
   Point2I s, d;
   if (!grid.pickTile(start, s) || !grid.pickTile(destination, d))
   {
      Con::printWarning("PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are not on the grid");
      emptyRoute();
      return false;
   }
   // Reset first, so the blocked test below sees the tiles' current custom data.
   mOpen.clear();
   grid.resetNodes();
   grid.deleteSymbols();
   const U32 width = grid.getWidth();
   const U32 height = grid.getHeight();
   // Tiles are numbered row by row: on a grid 10 wide, tile (3, 2) is 23. The loop below undoes it
   // with 23 % 10 = 3 and 23 / 10 = 2.
   const U32 startIndex = U32(s.x) + U32(s.y) * width;
   const U32 destIndex = U32(d.x) + U32(d.y) * width;
   if (!grid.touchNode(startIndex).walkable || !grid.touchNode(destIndex).walkable)
   {
      Con::printWarning("PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are blocked");
      emptyRoute();
      return false;
   }

   mOpen.push(startIndex, 0.0f);
   // The straight moves come first in smMoves, so taking only four leaves out the diagonals; the
   // corner test below relies on the same order.
   const U32 moves = mNoDiagonal ? 4 : 8;
   while (!mOpen.empty())
   {
      const pathAStarHeap::Entry entry = mOpen.pop();
      pathGridNode &current = grid.touchNode(entry.tile);
      // Closes the tile. Its g is now final, because closed tiles are skipped below. A tile pushed
      // twice can still be popped again, but it then offers its neighbours the same costs and
      // pushes nothing.
      current.open = 0;
      const F32 g = current.g;
      const S32 cx = S32(entry.tile % width);
      const S32 cy = S32(entry.tile / width);
      for (U32 m = 0; m < moves; m++)
      {
         const pathGrid2d::Move &move = pathGrid2d::smMoves[m];
         const S32 nx = cx + move.dx;
         const S32 ny = cy + move.dy;
         // The casts turn a negative coordinate into a huge one, so a single comparison covers
         // both edges of the grid.
         if (U32(nx) >= width || U32(ny) >= height)
            continue;
         // Without corner cutting a diagonal needs both tiles beside it walkable.
         if (m >= 4 && !cutCorners &&
             (!grid.touchNode(U32(nx) + U32(cy) * width).walkable || !grid.touchNode(U32(cx) + U32(ny) * width).walkable))
            continue;
         const U32 index = U32(nx) + U32(ny) * width;
         pathGridNode &n = grid.touchNode(index);
         // The search stops as soon as an expanded tile touches the destination, not when the
         // destination would be popped. The route therefore comes in through that tile without
         // comparing other ways in, and the destination's weight is not added.
         if (index == destIndex)
         {
            n.g = move.cost + g;
            n.h = 0;
            n.f = n.g;
            n.parent = S32(entry.tile);
            n.open = 1;
            buildPath(destIndex, startIndex, start, optimise);
            return true;
         }
         if (!n.walkable || !n.open)
            continue;
         // The weight belongs to the tile being entered. The estimate is the straight-line
         // distance in tiles: an offset of 3 and 4 gives 5.
         const F32 g2 = move.cost + g + F32(n.weight);
         const F32 hx = F32(nx - d.x), hy = F32(ny - d.y);
         const F32 h2 = std::sqrt(hx * hx + hy * hy);
         const F32 f2 = g2 + h2;
         // A parent of -1 marks a tile not reached yet, whose g means nothing so far. A cheaper
         // way to an open tile pushes a second entry instead of moving the first one in the heap.
         if (n.parent == -1 || g2 < n.g)
         {
            mOpen.push(index, f2);
            n.g = g2;
            n.h = h2;
            n.f = f2;
            n.parent = S32(entry.tile);
            n.open = 1;
         }
      }
   }
   // The frontier ran dry: every tile that could be reached has been expanded without touching the
   // destination.
   emptyRoute();
   return false;
}

//-----------------------------------------------------------------------------
// Route
//-----------------------------------------------------------------------------

static F32 worldDistance(const Point2F &a, const Point2F &b)
{
   const F32 dx = b.x - a.x, dy = b.y - a.y;
   return std::sqrt(dx * dx + dy * dy);
}

void pathAStar2d::insertFront(const pathAStarNode &node)
{
   // Nodes are gathered from the destination back and turned round at the end.
   mNodes.push_back(node);
   if (mGrid->getDebugDraw())
      mGrid->addSymbol(node.position, node.heading);
}

// Each node stores the heading and world distance to the node after it; the destination has length
// 0 and keeps the heading of arrival. calculate must have set the destination's parent, and the
// grid must be present.
void pathAStar2d::buildPath(U32 destination, U32 start, const Point2F &startPoint, bool optimise)
{
   pathGrid2d &grid = *mGrid;
   const U32 width = grid.getWidth();
   auto tileLocal = [&](U32 index) { return grid.tileToLocal(S32(index % width), S32(index / width)); };
   mDistance = 0;
   mNodes.clear();

   const Point2F destLocal = tileLocal(destination);
   const Point2F destWorld = grid.localToWorld(destLocal);
   S32 tile = grid.touchNode(destination).parent;
   insertFront({destLocal, pathGrid2d::heading(grid.localToWorld(tileLocal(U32(tile))), destWorld), 0.0f});

   Point2F previous = destWorld;
   // Parents always lead back to the start; the count bounds the walk all the same.
   for (U32 guard = 0; tile >= 0 && U32(tile) != start && guard < grid.getWidth() * grid.getHeight(); guard++)
   {
      const Point2F local = tileLocal(U32(tile));
      const Point2F world = grid.localToWorld(local);
      const F32 length = worldDistance(world, previous);
      insertFront({local, pathGrid2d::heading(world, previous), length});
      mDistance += length;
      previous = world;
      tile = grid.touchNode(U32(tile)).parent;
   }

   // The walk stops short of the start tile, so the route begins at the exact start point, while
   // it ends at the destination tile's own position. If the two tiles are neighbours, these are
   // the only two nodes.
   const F32 length = worldDistance(startPoint, previous);
   insertFront({grid.worldToLocal(startPoint), pathGrid2d::heading(startPoint, previous), length});
   mDistance += length;
   std::reverse(mNodes.begin(), mNodes.end());
   mSteps = U32(mNodes.size() - 1);
   if (optimise)
      optimisePath();
}

// Folds a node into the one before it when their rounded headings differ by less than 5. The index
// stays put after a merge, so a straight run shrinks to its first node: headings 90, 90, 90, 90
// with lengths 1, 1, 1, 0 become two nodes of length 3 and 0. The loop bound keeps the
// destination, and adding up the lengths keeps their sum equal to mDistance.
void pathAStar2d::optimisePath()
{
   size_t i = 0;
   while (i + 2 < mNodes.size())
   {
      const F32 a = std::floor(mNodes[i].heading + 0.5f);
      const F32 b = std::floor(mNodes[i + 1].heading + 0.5f);
      if (std::fabs(a - b) < 5.0f)
      {
         mNodes[i].segmentLength += mNodes[i + 1].segmentLength;
         mNodes.erase(mNodes.begin() + i + 1);
      }
      else
         i++;
   }
   mSteps = U32(mNodes.size() - 1);
   if (mGrid && mGrid->getDebugDraw())
   {
      // The symbols drawn while building show the nodes before merging, so they are replaced.
      mGrid->deleteSymbols();
      for (const pathAStarNode &node : mNodes)
         mGrid->addSymbol(node.position, node.heading);
   }
}

//-----------------------------------------------------------------------------
// Queries
//-----------------------------------------------------------------------------

U32 pathAStar2d::lastNode() const
{
   // Needs a route with nodes, since size() - 1 wraps round on an empty list; the callers here go
   // through getCurrentNode first, which rejects that case.
   return std::min<U32>(mSteps, U32(mNodes.size() - 1));
}

Point2F pathAStar2d::nodeWorld(U32 index)
{
   return mGrid ? mGrid->localToWorld(mNodes[index].position) : mNodes[index].position;
}

// Walks the segments, adding lengths until the distance falls inside one. With lengths 2 and 3, a
// distance of 3.5 gives index 1 and fraction 0.5, while exactly 2 still belongs to segment 0 with
// fraction 1.
bool pathAStar2d::getCurrentNode(F32 distance, U32 &index, F32 &fraction) const
{
   if (mNodes.empty())
   {
      Con::printWarning("pathAStar2d::getCurrentNode( distance ) - the path has no route");
      return false;
   }
   if (distance > mDistance)
   {
      Con::printWarning("pathAStar2d::getCurrentNode( distance ) - greater than path distance");
      return false;
   }
   // Written as a negation so that NaN, which passes the test above, is refused here too.
   if (!(distance >= 0))
   {
      Con::printWarning("pathAStar2d::getCurrentNode( distance ) - less than zero");
      return false;
   }
   const U32 last = lastNode();
   F32 sum = 0;
   for (U32 i = 0; i < last; i++)
   {
      const F32 length = mNodes[i].segmentLength;
      if (distance <= sum + length)
      {
         index = i;
         // A zero-length segment would divide by zero, and rounding could push the quotient just
         // above 1.
         fraction = length > 0 ? std::min((distance - sum) / length, 1.0f) : 0.0f;
         return true;
      }
      sum += length;
   }
   // Past the forward sum by rounding: the end of the route.
   index = last;
   fraction = 0;
   return true;
}

bool pathAStar2d::getWorldAt(F32 distance, bool spline, Point2F &out)
{
   U32 i;
   F32 t;
   if (!getCurrentNode(distance, i, t))
      return false;
   const U32 last = lastNode();
   // The last node has no segment after it, so there is nothing to interpolate.
   if (i >= last)
   {
      out = nodeWorld(i);
      return true;
   }
   const Point2F p1 = nodeWorld(i), p2 = nodeWorld(i + 1);
   if (!spline)
   {
      out = Point2F(p1.x + (p2.x - p1.x) * t, p1.y + (p2.y - p1.y) * t);
      return true;
   }
   // The curve needs a point on either side of the segment. At the ends of the route the outer
   // point is missing, so the segment's own end point is used twice.
   const Point2F p0 = nodeWorld(i > 0 ? i - 1 : 0);
   const Point2F p3 = nodeWorld(i + 1 == last ? i + 1 : i + 2);
   const F32 t2 = t * t, t3 = t2 * t;
   // Catmull-Rom: the curve passes through b at t = 0 and c at t = 1. For points 0, 1, 2, 3 and t
   // = 0.5 it gives 1.5.
   auto catmull = [&](F32 a, F32 b, F32 c, F32 e) {
      return 0.5f * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - e) * t2 + (3 * b - a - 3 * c + e) * t3);
   };
   out = Point2F(catmull(p0.x, p1.x, p2.x, p3.x), catmull(p0.y, p1.y, p2.y, p3.y));
   return true;
}

bool pathAStar2d::getHeadingAt(F32 distance, bool spline, F32 &out)
{
   U32 i;
   F32 t;
   // Only checks the range here; the index and fraction are not used afterwards.
   if (!getCurrentNode(distance, i, t))
      return false;
   // The heading runs from this point to one 10 units ahead, or from 10 units behind when that
   // would pass the end. On a route of 25, distance 12 compares 12 with 22, and distance 20
   // compares 10 with 20.
   F32 a = distance, b = distance + 10.0f;
   if (b > mDistance)
   {
      // Routes shorter than 10 take their heading from the start.
      a = std::max(distance - 10.0f, 0.0f);
      b = distance;
   }
   Point2F pa, pb;
   if (!getWorldAt(a, spline, pa) || !getWorldAt(b, spline, pb))
      return false;
   out = pathGrid2d::heading(pa, pb);
   return true;
}

bool pathAStar2d::getNodeWorld(U32 index, Point2F &out)
{
   if (index > mSteps || index >= mNodes.size())
      return false;
   out = nodeWorld(index);
   return true;
}

std::string pathAStar2d::getPathCoordsList()
{
   std::string text;
   // mSteps is one less than the node count, so a route of four nodes gives three pairs; an
   // emptied route gives an empty string.
   const U32 count = std::min<U32>(mSteps, U32(mNodes.size()));
   char pair[96];
   for (U32 i = 0; i < count; i++)
   {
      const Point2F p = nodeWorld(i);
      std::snprintf(pair, sizeof(pair), "%f %f ", p.x, p.y);
      text += pair;
   }
   if (!text.empty())
      text.pop_back();
   return text;
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

static const char *returnText(const std::string &text)
{
   // The text is copied into a console buffer because the caller's string ends with the call; the
   // extra byte holds the terminator.
   char *buffer = Con::allocReturnBuffer(U32(text.size() + 1));
   std::memcpy(buffer, text.c_str(), text.size() + 1);
   return buffer;
}

static const char *returnPoint(const Point2F &p)
{
   char text[96];
   std::snprintf(text, sizeof(text), "%f %f", p.x, p.y);
   return returnText(text);
}

ConsoleMethod(pathAStar2d, calculate, bool, 4, 6, "(start, destination, [cutCorners], [optimise]) Searches a route.")
{
   // Each point arrives as one argument holding two numbers, so both are checked before parsing.
   if (countElements(argv[2]) < 2 || countElements(argv[3]) < 2)
   {
      Con::printWarning("pathGrid2d::calculate( sX / sy , dX dY ) - Invalid number of parameters!");
      return false;
   }
   const bool cut = argc > 4 && dAtob(argv[4]);
   const bool optimise = argc > 5 && dAtob(argv[5]);
   return object->calculate(parsePoint2F(argv[2]), parsePoint2F(argv[3]), cut, optimise);
}

ConsoleMethod(pathAStar2d, clear, bool, 2, 2, "() Resets the search state; the route is kept.")
{
   object->clear();
   return true;
}

ConsoleMethod(pathAStar2d, getSteps, S32, 2, 2, "() Node count - 1 of the last route built.")
{
   return S32(object->getSteps());
}

ConsoleMethod(pathAStar2d, getDistance, F32, 2, 2, "() Length of the route in world units.")
{
   return object->getDistance();
}

// On failure the script gets the text "false" instead of a point, so it must test for that before
// reading coordinates.
#define PATH_WORLD_METHOD(name, spline)                                                        \
   ConsoleMethod(pathAStar2d, name, const char *, 3, 3, "(distance) World point at a distance.") \
   {                                                                                           \
      Point2F p;                                                                               \
      if (!object->getWorldAt(F32(dAtof(argv[2])), spline, p))                                 \
         return "false";                                                                       \
      return returnPoint(p);                                                                   \
   }
PATH_WORLD_METHOD(getSplineWorld, true)
PATH_WORLD_METHOD(getLinearWorld, false)

#define PATH_ANGLE_METHOD(name, spline)                                                 \
   ConsoleMethod(pathAStar2d, name, S32, 3, 3, "(distance) Heading at a distance.")      \
   {                                                                                    \
      F32 heading;                                                                      \
      if (!object->getHeadingAt(F32(dAtof(argv[2])), spline, heading))                  \
         return -1;                                                                     \
      return S32(heading);                                                              \
   }
PATH_ANGLE_METHOD(getSplineAngle, true)
PATH_ANGLE_METHOD(getLinearAngle, false)

ConsoleMethod(pathAStar2d, getNodeWorldCoords, const char *, 3, 3, "(index) World position of a node.")
{
   const S32 index = dAtoi(argv[2]);
   Point2F p;
   if (index < 0 || !object->getNodeWorld(U32(index), p))
   {
      Con::printError("pathAStart2d::getNodeWorldCoords() -- node (%i) does not exist!", index);
      return "InvalidNode";
   }
   return returnPoint(p);
}

ConsoleMethod(pathAStar2d, getPathCoordsList, const char *, 2, 2, "() World positions of the route's nodes.")
{
   return returnText(object->getPathCoordsList());
}
