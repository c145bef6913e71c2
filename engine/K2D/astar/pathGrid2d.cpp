// The path grid: its layer, the tile rule and the node cache, coordinates, the path list,
// the debug markers and the grid's script methods.
#include "K2D/astar/pathGrid2d.h"
#include "K2D/astar/pathAStar2d.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dShapeVector.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "platform/platformString.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

// Keeps a search grid over a tile layer and the list of routes found on it. Laying a layer sizes
// the node and tile arrays, which share one index, x + y * width, and mounts the grid on the
// layer. A new search only raises a stamp; a node is refilled from its tile when first touched.
// Routes and the layer object are watched, so deleting either elsewhere reaches the grid as a
// notification. The script methods at the end check their arguments and pass the work to the
// class.
IMPLEMENT_CONOBJECT(pathGrid2d);

// Diagonal entry 4 + i combines axis moves i and i + 1, wrapping at the end: entry 4 (1, -1) is
// move 0 plus move 1, and entry 7 (-1, -1) is move 3 plus move 0. Reordering one half breaks that
// pairing. The diagonal cost is the square root of 2, the centre distance measured in tiles.
const pathGrid2d::Move pathGrid2d::smMoves[8] = {
   {0, -1, 1.0f},      {1, 0, 1.0f},      {0, 1, 1.0f},       {-1, 0, 1.0f},
   {1, -1, 1.414214f}, {1, 1, 1.414214f}, {-1, 1, 1.414214f}, {-1, -1, 1.414214f},
};

pathGrid2d::pathGrid2d()
   : mLayerObject(nullptr), mWidth(0), mHeight(0), mSearchStamp(1), mDebugDraw(false), mNoDiagonal(false)
{
}

pathGrid2d::~pathGrid2d() = default;

void pathGrid2d::onRemove()
{
   // Paths, markers and the layer watch go while the grid is still registered, before the parent's
   // own removal.
   deleteAllPaths();
   deleteSymbols();
   clearLayer();
   Parent::onRemove();
}

void pathGrid2d::onWatchedObjectDeleted(SimObject *object)
{
   if (object == mLayerObject)
   {
      // The reader must not outlive its layer; the grid keeps its size until a new layer.
      mLayer.reset();
      mLayerObject = nullptr;
   }
   // Catches paths deleted by something other than deletePath(), which drops its watch first. A
   // path is listed once, so the loop can stop after the erase that shifts the later entries.
   for (size_t i = 0; i < mPaths.size(); i++)
      if (mPaths[i] == object)
      {
         mPaths.erase(mPaths.begin() + i);
         break;
      }
   Parent::onWatchedObjectDeleted(object);
}

void pathGrid2d::clearLayer()
{
   // The watch is dropped first, so deleting the old layer later cannot call back into a grid that
   // has moved on. After the layer object's own deletion the pointer is already null and this is
   // skipped.
   if (mLayerObject)
      clearNotify(mLayerObject);
   mLayer.reset();
   mLayerObject = nullptr;
}

//-----------------------------------------------------------------------------
// The layer, the tile rule and the nodes
//-----------------------------------------------------------------------------

bool pathGrid2d::setTileLayer(std::unique_ptr<pathGridLayer> layer)
{
   // An empty reader is refused before anything changes, so the current layer stays in place.
   if (!layer)
      return false;
   clearLayer();
   mLayer = std::move(layer);
   k2dSceneObject *object = mLayer->getObject();
   mLayerObject = object;
   if (object)
      deleteNotify(object);
   mWidth = mLayer->getTileCountX();
   mHeight = mLayer->getTileCountY();
   if (mWidth == 0 || mHeight == 0)
   {
      Con::printError("Tile Layer Size is invalid");
      return false;
   }
   const size_t count = size_t(mWidth) * mHeight;
   mNodes.assign(count, pathGridNode{0, 0, 0, -1, 0, 1, 1, 0});
   // The cache starts as not known, because a tile without custom data may also read as null and
   // would otherwise match the initial null without the rule having run.
   mTiles.assign(count, TileCache{nullptr, 0, 1, 0});
   mSearchStamp = 1;
   for (size_t i = 0; i < count; i++)
      resetNode(U32(i));
   if (object)
   {
      setSize(object->getParentPhysics().getSize());
      // The grid's local frame is the layer's: it joins the layer's scene when it has none,
      // and follows the layer rigidly.
      if (!getSceneGraph() && object->getSceneGraph())
         object->getSceneGraph()->addToScene(this, false);
      // Mounting needs both objects in the same scene. Otherwise position and rotation are copied
      // once, and the grid does not follow later movement of the layer.
      if (getSceneGraph() && getSceneGraph() == object->getSceneGraph())
         mount(object, Point2F(0, 0), 0.0f, true, true, false, true);
      else
      {
         setPosition(object->getParentPhysics().getPosition());
         setRotation(object->getParentPhysics().getRotation());
      }
   }
   return true;
}

// Text after the number is ignored: "3 mud" gives 3, "mud" gives 0 and "5000" gives -1, which
// resetNode() treats as walkable with weight 0.
S32 pathGrid2d::tileValue(StringTableEntry data)
{
   if (!data)
      return 0;
   // The leading decimal integer; values that do not fit are outside the rule's range.
   errno = 0;
   char *end = nullptr;
   const long v = std::strtol(data, &end, 10);
   if (end == data)
      return 0;
   if (errno == ERANGE || v < -1000 || v > 1000)
      return -1;
   return S32(v);
}

// Refills a node for the current search. The rule runs again only when the custom data pointer
// differs from the cached one, so an unchanged tile costs no parsing and a value from setWeight()
// survives. Without a layer the cached data is compared with itself and the cached values stay in
// use.
void pathGrid2d::resetNode(U32 index)
{
   TileCache &tile = mTiles[index];
   const StringTableEntry data =
      mLayer ? mLayer->getTileCustomData(index % mWidth, index / mWidth) : tile.data;
   if (!tile.known || data != tile.data)
   {
      const S32 v = tileValue(data);
      tile.data = data;
      tile.known = 1;
      tile.walkable = v != 10;
      tile.weight = v >= 1 && v <= 9 ? U32(v) : 0;
   }
   pathGridNode &n = mNodes[index];
   n.open = 1;
   n.g = n.h = n.f = 0;
   n.parent = -1;
   n.walkable = tile.walkable;
   n.weight = tile.weight;
   // Marks the node as fresh, so touchNode() leaves its costs and parent alone for the rest of
   // this search.
   n.stamp = mSearchStamp;
}

void pathGrid2d::resetNodes()
{
   // Raising the stamp makes every node stale at once, without a pass over the grid.
   if (++mSearchStamp == 0)
   {
      // After 2^32 searches every node is reset at once so no old stamp can match.
      mSearchStamp = 1;
      for (U32 i = 0; i < mNodes.size(); i++)
         resetNode(i);
   }
}

void pathGrid2d::setWeight(U32 x, U32 y, S32 value)
{
   // Negative script coordinates arrive as huge unsigned values and are turned away here too.
   if (x >= mWidth || y >= mHeight)
      return;
   const U32 index = x + y * mWidth;
   // The node is touched before the cache is written. This brings the cached data pointer up to
   // date; otherwise the next reset could see changed data and overwrite the new value.
   pathGridNode &n = touchNode(index);
   TileCache &tile = mTiles[index];
   // A value outside 0 to 10 leaves walkability as it was and only clears the weight.
   if (value == 10)
      tile.walkable = 0;
   else if (value >= 0 && value <= 9)
      tile.walkable = 1;
   tile.weight = value >= 1 && value <= 9 ? U32(value) : 0;
   n.walkable = tile.walkable;
   n.weight = tile.weight;
}

//-----------------------------------------------------------------------------
// Coordinates
//-----------------------------------------------------------------------------

Point2F pathGrid2d::tileToLocal(S32 x, S32 y) const
{
   // The local frame is 2 units wide, so with 4 columns a tile spans 0.5: column 0 has its centre
   // at -0.75 and column 3 at 0.75. The size must not be zero.
   const F32 sx = 2.0f / F32(mWidth);
   const F32 sy = 2.0f / F32(mHeight);
   return Point2F(F32(x) * sx + sx / 2.0f - 1.0f, F32(y) * sy + sy / 2.0f - 1.0f);
}

Point2F pathGrid2d::localToWorld(const Point2F &local)
{
   return getWorldPoint(local);
}

bool pathGrid2d::pickTile(const Point2F &world, Point2I &tile) const
{
   if (!mLayer || !std::isfinite(world.x) || !std::isfinite(world.y) || !mLayer->pickTile(world, tile))
      return false;
   // The unsigned casts let one comparison per axis reject negative indices as well as those past
   // the edge.
   return U32(tile.x) < mWidth && U32(tile.y) < mHeight;
}

F32 pathGrid2d::heading(const Point2F &a, const Point2F &b)
{
   // The y difference is reversed so that -y is heading 0. From (0, 0), the point (1, 0) gives 90,
   // (0, 1) gives 180, and (-1, 0) gives -90, which becomes 270 below.
   F32 degrees = std::fmod(F32(std::atan2(b.x - a.x, a.y - b.y) * (180.0 / M_PI)), 360.0f);
   if (degrees < 0)
      degrees += 360.0f;
   return degrees;
}

//-----------------------------------------------------------------------------
// Paths
//-----------------------------------------------------------------------------

S32 pathGrid2d::createPath(const Point2F &start, const Point2F &destination, bool cutCorners, bool optimise)
{
   if (!mLayer)
   {
      Con::printWarning("pathGrid2d::createPath( sX / sy , dX dY ) - No tileLayer set!");
      return -1;
   }
   // Old markers go before the search, so they disappear even when no new route is found.
   if (mDebugDraw)
      deleteSymbols();
   pathAStar2d *path = new pathAStar2d;
   path->setGrid(this);
   // Marked before it is registered, so it never joins a default scene: a route is no scene
   // content and stays out of the scene's saves.
   path->setIsChild(true);
   if (!path->registerObject())
   {
      // An unregistered object is deleted directly; once registered it must go through
      // deleteObject(), as below.
      delete path;
      return 0;
   }
   if (!path->calculate(start, destination, cutCorners, optimise))
   {
      path->deleteObject();
      return 0;
   }
   // Only a successful path is listed and watched, so the failure exits above have nothing to undo
   // in the grid.
   mPaths.push_back(path);
   deleteNotify(path);
   return S32(path->getId());
}

bool pathGrid2d::deletePath(U32 index)
{
   if (index >= mPaths.size())
   {
      Con::printWarning("pathGrid2d::getPath( index ) - Invalid Path '%d'! Currently '%d' Paths available.",
                        S32(index), S32(mPaths.size()));
      return false;
   }
   pathAStar2d *path = mPaths[index];
   // The entry and the watch are removed before the object is deleted, so the deletion does not
   // come back through onWatchedObjectDeleted() to a list already changed.
   mPaths.erase(mPaths.begin() + index);
   clearNotify(path);
   path->deleteObject();
   return true;
}

bool pathGrid2d::deletePathId(SimObjectId id)
{
   for (U32 i = 0; i < mPaths.size(); i++)
      if (mPaths[i]->getId() == id)
         return deletePath(i);
   Con::printWarning("pathGrid2d::deletePathId() - Invalid Path ID! (%d)", S32(id));
   return false;
}

void pathGrid2d::deleteAllPaths()
{
   // Working from the back means no entries have to shift, and each call shortens the list, which
   // ends the loop.
   while (!mPaths.empty())
      deletePath(U32(mPaths.size() - 1));
}

//-----------------------------------------------------------------------------
// Debug markers
//-----------------------------------------------------------------------------

void pathGrid2d::setDebugDraw(bool on)
{
   // Switching off removes the markers; switching on draws nothing for routes already found.
   if (mDebugDraw && !on)
      deleteSymbols();
   mDebugDraw = on;
}

void pathGrid2d::addSymbol(const Point2F &localPosition, F32 heading)
{
   // A grid outside any scene has nowhere to show markers.
   if (!getSceneGraph() || !mLayer)
      return;
   k2dShapeVector *marker = new k2dShapeVector;
   marker->setIsChild(true);
   if (!marker->registerObject())
   {
      delete marker;
      return;
   }
   getSceneGraph()->addToScene(marker, false);
   // The triangle's tip is at (0, -1), pointing to -y, which matches heading 0, so the heading can
   // be used directly as the rotation. On a 32 by 32 tile the marker is 8 wide and 16 high.
   marker->setPolyCustom(3, "0 -1 1 1 -1 1");
   const Point2F tile = mLayer->getTileSize();
   marker->setSize(Point2F(tile.x * 0.25f, tile.y * 0.5f));
   marker->setLineColour(ColorF(0, 0, 255, 1));
   marker->setFillColour(ColorF(0, 0, 255, 1));
   marker->setRotation(heading);
   marker->mount(this, localPosition, 0.0f, false, true, true, false);
   marker->setFillMode(true);
   marker->setLineAlpha(0.5f);
   marker->setFillAlpha(0.25f);
   mMarkers.emplace_back(marker);
}

void pathGrid2d::deleteSymbols()
{
   // The smart pointers become null when a marker is deleted elsewhere, for example with its
   // scene, so those entries are skipped.
   for (SimObjectPtr<k2dSceneObject> &marker : mMarkers)
      if (!marker.isNull())
         marker->deleteObject();
   mMarkers.clear();
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(pathGrid2d, getTileLayer, S32, 2, 2, "() Id of the tile layer the grid covers (0: none).")
{
   const pathGridLayer *layer = object->getTileLayer();
   return layer && layer->getObject() ? S32(layer->getObject()->getId()) : 0;
}

ConsoleMethod(pathGrid2d, setTileLayer, bool, 3, 3, "(layer) Lays the grid over a tile layer.")
{
   SimObject *found = Sim::resolveObject(argv[2]);
   if (!found)
   {
      Con::printWarning("pathGrid2d::setTileLayer - Couldn't find object '%s'.", argv[2]);
      return false;
   }
   pathGridLayer *layer = pathGridLayer::fromObject(found);
   if (!layer)
   {
      Con::printWarning("pathGrid2d::setTileLayer - Object '%s' is not a tile layer.", argv[2]);
      return false;
   }
   // fromObject() allocates the reader, and the unique pointer hands its ownership to the grid.
   return object->setTileLayer(std::unique_ptr<pathGridLayer>(layer));
}

ConsoleMethod(pathGrid2d, setDebugDraw, void, 3, 3, "(on) Marks the nodes of each route found.")
{
   object->setDebugDraw(dAtob(argv[2]));
}

ConsoleMethod(pathGrid2d, clearSymbols, void, 2, 2, "() Deletes the route markers.")
{
   // With debug drawing off there is nothing to do, since setDebugDraw() deleted the markers when
   // it was switched off.
   if (object->getDebugDraw())
      object->deleteSymbols();
}

ConsoleMethod(pathGrid2d, setDiagonalMovement, void, 3, 3, "(allowed) Diagonal moves for paths created from now on.")
{
   object->setNoDiagonal(!dAtob(argv[2]));
}

/// Both points of a route request as "x y"; false (with the warning) when either is short.
static bool routePoints(const char *start, const char *destination, Point2F &s, Point2F &d)
{
   if (countElements(start) < 2 || countElements(destination) < 2)
   {
      Con::printWarning("pathGrid2d::calculate( sX / sy , dX dY ) - Invalid number of parameters!");
      return false;
   }
   s = parsePoint2F(start);
   d = parsePoint2F(destination);
   return true;
}

ConsoleMethod(pathGrid2d, createPath, S32, 6, 8,
              "(start, destination, cutCorners, optimise) Id of a new path between two world points, 0 when "
              "there is no route, -1 without a layer.")
{
   // Checked before the points are parsed, so a missing layer gives -1 even when the points are
   // malformed, which alone would give 0.
   if (!object->getTileLayer())
   {
      Con::printWarning("pathGrid2d::createPath( sX / sy , dX dY ) - No tileLayer set!");
      return -1;
   }
   Point2F s, d;
   if (!routePoints(argv[2], argv[3], s, d))
      return 0;
   return object->createPath(s, d, dAtob(argv[4]), dAtob(argv[5]));
}

ConsoleMethod(pathGrid2d, deletePath, bool, 3, 3, "(index) Deletes a path of the list.")
{
   return object->deletePath(U32(dAtoi(argv[2])));
}

ConsoleMethod(pathGrid2d, deletePathId, bool, 3, 3, "(id) Deletes the listed path with that id.")
{
   return object->deletePathId(SimObjectId(dAtoi(argv[2])));
}

ConsoleMethod(pathGrid2d, deleteAllPaths, void, 2, 2, "() Deletes every path of the list.")
{
   object->deleteAllPaths();
}

ConsoleMethod(pathGrid2d, getPathCount, S32, 2, 2, "() Number of paths in the list.")
{
   return S32(object->getPathCount());
}

ConsoleMethod(pathGrid2d, getPath, S32, 3, 3, "(index) Id of a path of the list.")
{
   const U32 index = U32(dAtoi(argv[2]));
   if (pathAStar2d *path = object->getPath(index))
      return S32(path->getId());
   Con::printWarning("pathGrid2d::getPath( index ) - Invalid Path '%d'! Currently '%d' Paths available.", S32(index),
                     S32(object->getPathCount()));
   return -1;
}

ConsoleMethod(pathGrid2d, setWeight, void, 2, 0, "(x, y, weight) Sets one tile's walkability and weight.")
{
   // The maximum of 0 in the declaration leaves the argument count open, so it is checked here:
   // method name, object and three parameters make 5.
   if (argc != 5)
   {
      Con::printWarning("pathGrid2d::setWeight -- requires 3 parameters");
      return;
   }
   object->setWeight(U32(dAtoi(argv[2])), U32(dAtoi(argv[3])), dAtoi(argv[4]));
}
