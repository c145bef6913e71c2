// Tile layers: the grid and its cells, tile creation and release through the owner map,
// resizing, pan, auto pan and the cursor blink, and the layer's script methods.
#include "K2D/k2dTileLayer.h"
#include "K2D/k2dAnimationDatablock.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "math/mMathFn.h"
#include "platform/platformString.h"

#include <cmath>
#include <cstdio>
#include <string>

// Keeps a grid of cells in one vector stored by rows, where null is an empty cell and any other
// entry owns its physics and settings and refers to a node handed out by the owner map. Placing a
// tile checks the position and the map, sets the old cell's settings aside, clears it, acquires a
// node and builds a new cell around it. This needs a grid from createLayer and an owner map first.
// Ticks advance the pan and the cursor blink, and frames blend the pan between two ticks. The
// script methods parse their text and then use these same operations or write to the cell.
IMPLEMENT_CONOBJECT(k2dTileLayer);

// Starts without a grid: with counts of 0 and an empty vector, getTile refuses each position until
// createLayer has run. The file name starts as an interned empty text, so it can be tested without
// meeting a null.
k2dTileLayer::k2dTileLayer()
   : mLayerFile(StringTable->insert("")), mTileCountX(0), mTileCountY(0), mTileSizeX(0), mTileSizeY(0),
     mpOwnerMap(nullptr), mWrapX(false), mWrapY(false), mPanPosition(0, 0), mAutoPan(0, 0), mPanBefore(0, 0),
     mPanAfter(0, 0), mPanRender(0, 0), mGridActive(false), mCustomIconActive(false), mScriptIconActive(false),
     mCursorIconActive(false), mCursorBlinkPeriod(0.25f), mCursorBlinkTimer(0), mCursorVisible(true),
     mCursorPosition(0, 0), mLastSerialiseId(0)
{
}

// After onRemove the slots are already null and this only drops the vector; it matters for a layer
// that holds cells but was not removed through the registry.
k2dTileLayer::~k2dTileLayer() { freeGrid(); }

void k2dTileLayer::initPersistFields()
{
   // Assigning the field goes through the setter, which is what makes a changed file name load its
   // tiles.
   addProtectedField("LayerFile", TypeFilename, Offset(mLayerFile, k2dTileLayer), &setLayerFileField);
   Parent::initPersistFields();
}

bool k2dTileLayer::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The pan may have been set before registration. Making all four values equal keeps the first
   // frames from blending from another position.
   mPanBefore = mPanAfter = mPanRender = mPanPosition;
   // A LayerFile given before the layer existed is loaded now.
   if (mLayerFile && *mLayerFile && !mpOwnerMap)
      setLayerFile(mLayerFile);
   return true;
}

void k2dTileLayer::onRemove()
{
   // Done before the base class takes the object out of the simulation, while the owner map is
   // still there to take the nodes back.
   clearLayer();
   Parent::onRemove();
}

//-----------------------------------------------------------------------------
// Grid
//-----------------------------------------------------------------------------

void k2dTileLayer::releaseCell(cTileObject *&cell)
{
   // A null slot is accepted, so callers can run over the whole grid without testing each cell.
   if (!cell)
      return;
   // The node belongs to the map and other cells may use it, so it is handed back and not deleted
   // here. The cell itself belongs to the layer.
   if (mpOwnerMap)
      mpOwnerMap->releaseNode(cell->mpNode);
   delete cell;
   // The parameter is a reference to the grid slot, so this empties the slot itself and a second
   // release does nothing.
   cell = nullptr;
}

// Leaves the counts and sizes as they were. An empty vector with counts above 0 is therefore a
// valid state, which is why getTile tests the vector before it computes an index.
void k2dTileLayer::freeGrid()
{
   for (cTileObject *&cell : mGrid)
      releaseCell(cell);
   mGrid.clear();
}

// Replaces the grid with an empty one of the given size. All checks come before freeGrid, so a
// refused call leaves the present tiles untouched; the method name only serves the warnings.
bool k2dTileLayer::createLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY, U64 maxCells, const char *method)
{
   // The product is taken in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and slip under the
   // limit.
   if (countX == 0 || countY == 0 || U64(countX) * U64(countY) > maxCells)
   {
      Con::printWarning("k2dTileLayer::%s() - Invalid Tile Count [%u/%u]; between 1 and %llu tiles allowed!", method,
                        countX, countY, (unsigned long long)maxCells);
      return false;
   }
   // Written as a negated comparison because NaN is not greater than 0 and so is refused along
   // with zero and negative sizes; infinity needs the test of its own.
   if (!(sizeX > 0.0f) || !(sizeY > 0.0f) || !std::isfinite(sizeX) || !std::isfinite(sizeY))
   {
      Con::printWarning("k2dTileLayer::%s() - Invalid Tile Size [%f/%f]!", method, sizeX, sizeY);
      return false;
   }
   freeGrid();
   mTileCountX = countX;
   mTileCountY = countY;
   mTileSizeX = sizeX;
   mTileSizeY = sizeY;
   mGrid.assign(size_t(countX) * countY, nullptr);
   return true;
}

// Empties the cells but keeps the grid, so tiles can be placed again at once, unlike after
// freeGrid.
void k2dTileLayer::clearLayer()
{
   for (cTileObject *&cell : mGrid)
      releaseCell(cell);
}

void k2dTileLayer::resizeLayer(U32 countX, U32 countY)
{
   if (countX == 0 || countY == 0)
   {
      Con::printWarning("k2dTileLayer::resizeLayer() - There must be at least a single tile in each axis!");
      return;
   }
   if (U64(countX) * U64(countY) > k2dTileMap::MaxScriptCells)
   {
      Con::printWarning("k2dTileLayer::resizeLayer() - Too many tiles [%u/%u]; at most %u allowed!", countX, countY,
                        U32(k2dTileMap::MaxScriptCells));
      return;
   }
   // Without a grid there is nothing to resize, so this cannot stand in for createLayer: the
   // counts stay as they are.
   if ((countX == mTileCountX && countY == mTileCountY) || mGrid.empty())
      return;
   // Cells are moved, not rebuilt, so nodes, polygons and scripts survive. Going from 3 by 2 to 2
   // by 2, the cell at (1, 1) moves from index 4 to index 3, while those at x = 2 are released.
   std::vector<cTileObject *> grid(size_t(countX) * countY, nullptr);
   for (U32 y = 0; y < mTileCountY; y++)
      for (U32 x = 0; x < mTileCountX; x++)
      {
         cTileObject *&cell = mGrid[x + size_t(y) * mTileCountX];
         if (x < countX && y < countY)
         {
            grid[x + size_t(y) * countX] = cell;
            // Each cell must have one owner: the old slot is emptied as soon as the new grid has
            // the pointer.
            cell = nullptr;
         }
         else
            releaseCell(cell);
      }
   // The vector that leaves with the local now holds nothing but nulls, so its destruction loses
   // no cell.
   mGrid.swap(grid);
   mTileCountX = countX;
   mTileCountY = countY;
}

// Puts the running state of the tiles back to the start without changing which tiles are placed.
// Both load functions call it after reading.
void k2dTileLayer::resetLayer()
{
   for (cTileObject *cell : mGrid)
   {
      if (!cell)
         continue;
      cell->mScriptActioned = false;
      if (cell->mpNode->mType == k2dTileMap::ANIMATED_TILE)
      {
         k2dAnimationController &c = static_cast<k2dTileMap::cAnimationTileNode *>(cell->mpNode)->mController;
         // The current animation is started again by name, or by id when it has no name. Cells
         // that share a node restart the same controller, once for each such cell.
         if (k2dAnimationDatablock *anim = c.getCurrentAnimation())
            c.playAnimation(anim->getName() ? anim->getName() : anim->getIdString(), false, -1, false);
      }
      else if (cell->mpNode->mType == k2dTileMap::ACTIVE_TILE)
      {
         if (k2dActiveTile *tile = static_cast<k2dTileMap::cActiveTileNode *>(cell->mpNode)->mActiveTile)
            tile->reset();
      }
   }
}

// Returns whether the position is inside the grid, not whether a tile is there: an empty cell
// gives true and a null tile. The unsigned parameters make one comparison enough, since a script's
// -1 arrives as 4294967295 and is refused. On false the output is not written.
bool k2dTileLayer::getTile(U32 x, U32 y, cTileObject **tile) const
{
   if (mGrid.empty() || x >= mTileCountX || y >= mTileCountY)
      return false;
   *tile = mGrid[x + size_t(y) * mTileCountX];
   return true;
}

// Gives null for an invalid position, an empty cell and an empty text alike, so a caller needs one
// test to know that there is data.
StringTableEntry k2dTileLayer::getTileCustomData(U32 x, U32 y) const
{
   cTileObject *tile = nullptr;
   if (!getTile(x, y, &tile) || !tile || !tile->mCustomData || !*tile->mCustomData)
      return nullptr;
   return tile->mCustomData;
}

//-----------------------------------------------------------------------------
// Tiles
//-----------------------------------------------------------------------------

struct k2dTileLayer::Kept
{
   // Tells an occupied cell from an empty one. While it is false, placeNode ignores the other
   // fields, whose texts are then null.
   bool present = false;
   bool flipX = false, flipY = false, collision = false;
   StringTableEntry script = nullptr, customData = nullptr;
   // Filled only when collision was active, since the copy is of use only then.
   Vector<Point2F> polygon;
};

// Builds a cell around a node but does not put it in the grid; the caller must do so, because the
// new cell has no other owner.
k2dTileLayer::cTileObject *k2dTileLayer::makeTile(U32 x, U32 y, k2dTileMap::cRootTileNode *node)
{
   cTileObject *tile = new cTileObject;
   tile->mpNode = node;
   // Two 32 bit numbers take at most 11 characters each, so with the space and the terminator 24
   // are enough.
   char name[32];
   std::snprintf(name, sizeof name, "%d %d", S32(x), S32(y));
   tile->mPhysics.initialise(this, name);
   tile->mPhysics.setAutoMassInertia(false);
   // A tile takes part in collisions but is not moved by them. It starts with the tile size and a
   // four sided polygon, which later calls may replace.
   tile->mPhysics.setImmovable(true);
   tile->mPhysics.setSize(Point2F(mTileSizeX, mTileSizeY));
   tile->mPhysics.setCollisionPolyPrimitive(4);
   tile->mPhysics.setCollisionDetection(k2dPhysics::POLYGON);
   const StringTableEntry empty = StringTable->insert("");
   // Both texts point to an interned empty string, so writing or testing them needs no null check
   // on a fresh cell.
   tile->mScript = tile->mCustomData = empty;
   return tile;
}

/// Checks the position and the owner map, keeps the cell's settings aside and clears it.
static bool prepareCell(k2dTileLayer &layer, const char *method, U32 x, U32 y, k2dTileLayer::cTileObject *cell,
                        bool inside)
{
   // Only the checks happen here, and the cell argument is not used. Setting the old settings
   // aside and clearing the cell is the work of K2D_TILE_PREPARE, after this returned true.
   if (!inside)
   {
      Con::printWarning("k2dTileLayer::%s() - Invalid Tile Position! (%d, %d)", method, S32(x), S32(y));
      return false;
   }
   if (!layer.getOwnerMap())
   {
      Con::printWarning("k2dTileLayer::%s() - Layer is not in a tile map!", method);
      return false;
   }
   return true;
}

// Puts a new cell into its slot and restores the settings of the one it replaces. It overwrites
// the slot without releasing it, so the position must be valid and already cleared.
bool k2dTileLayer::placeNode(U32 x, U32 y, k2dTileMap::cRootTileNode *node, const Kept &kept)
{
   cTileObject *tile = makeTile(x, y, node);
   mGrid[x + size_t(y) * mTileCountX] = tile;
   if (kept.present)
   {
      tile->mFlipX = kept.flipX;
      tile->mFlipY = kept.flipY;
      tile->mCollisionActive = kept.collision;
      tile->mScript = kept.script;
      // The script text carries over but counts as not yet run, so the new tile can fire it once
      // more.
      tile->mScriptActioned = false;
      tile->mCustomData = kept.customData;
      // A polygon carries over only from a tile whose collision was active; otherwise the four
      // sided one from makeTile remains.
      if (kept.collision && !kept.polygon.empty())
         tile->mPhysics.setCollisionPolyCustom(kept.polygon.size(), kept.polygon.address());
   }
   return true;
}

/// The kept settings of the cell, then the cell is cleared.
#define K2D_TILE_PREPARE(method)                                                                                       \
   cTileObject *cell = nullptr;                                                                                        \
   const bool inside = getTile(x, y, &cell);                                                                           \
   if (!prepareCell(*this, method, x, y, cell, inside))                                                                \
      return 0;                                                                                                        \
   Kept kept;                                                                                                          \
   if (cell)                                                                                                           \
   {                                                                                                                   \
      kept.present = true;                                                                                             \
      kept.flipX = cell->mFlipX, kept.flipY = cell->mFlipY, kept.collision = cell->mCollisionActive;                   \
      kept.script = cell->mScript, kept.customData = cell->mCustomData;                                                \
      if (kept.collision)                                                                                              \
         kept.polygon = cell->mPhysics.getLocalPolygon();                                                              \
      clearTile(x, y);                                                                                                 \
   }

bool k2dTileLayer::setStaticTile(U32 x, U32 y, const char *imageMapName, U32 frame)
{
   // Declares kept for the call to placeNode and leaves the function when a check fails. The old
   // tile is cleared here, before the name is looked up, so a name refused below leaves an empty
   // cell.
   K2D_TILE_PREPARE("setStaticTile");
   // The cast gives null both for an unknown name and for an object of another class, and the test
   // below handles the two alike.
   k2dImageMapDatablock *map = dynamic_cast<k2dImageMapDatablock *>(Sim::findObject(imageMapName));
   if (!k2dBaseDatablock::isValidDatablock(map))
   {
      Con::printWarning("k2dTileLayer::setStaticTile() - k2dImageMapDatablock Datablock is invalid! (%s)", imageMapName);
      return false;
   }
   // An image map with 8 frames accepts 0 to 7. A negative frame from a script has become a huge
   // unsigned number and fails here too.
   if (frame >= map->getFrameCount())
   {
      Con::printWarning("k2dTileLayer::setStaticTile() - Invalid Frame selected for k2dImageMapDatablock Datablock! (%s, %d)",
                        imageMapName, S32(frame));
      return false;
   }
   // The node is acquired after the last check, so no earlier return has to give one back.
   return placeNode(x, y, mpOwnerMap->acquireStaticNode(map, frame), kept);
}

bool k2dTileLayer::setAnimatedTile(U32 x, U32 y, const char *animationName, bool forceUnique)
{
   K2D_TILE_PREPARE("setAnimatedTile");
   k2dAnimationDatablock *anim = dynamic_cast<k2dAnimationDatablock *>(Sim::findObject(animationName));
   // Folds two failures into one null: a datablock that is not valid, and a map that supplies no
   // node. Either ends in the same warning.
   k2dTileMap::cAnimationTileNode *node =
      k2dBaseDatablock::isValidDatablock(anim) ? mpOwnerMap->acquireAnimationNode(anim, forceUnique) : nullptr;
   if (!node)
   {
      Con::printWarning("k2dTileLayer::setAnimatedTile() - Invalid k2dAnimationDatablock datablock (%s)", animationName);
      return false;
   }
   return placeNode(x, y, node, kept);
}

S32 k2dTileLayer::setActiveTile(U32 x, U32 y, const char *className, const char *datablockName)
{
   K2D_TILE_PREPARE("setActiveTile");
   // Creating the object is left to the map, which gets the class and datablock names as they came
   // from the script or file.
   k2dTileMap::cActiveTileNode *node = mpOwnerMap->acquireActiveNode(className, datablockName);
   if (!node)
   {
      Con::printWarning("k2dTileLayer::setActiveTile() - Couldn't find create ActiveTile!");
      return 0;
   }
   placeNode(x, y, node, kept);
   // The id lets the loader find the new object and lets scripts address it; 0 is kept for
   // failure.
   return S32(node->mActiveTile->getId());
}

// True for any position inside the grid, even if the cell was already empty. The release gets the
// grid slot rather than the local copy, so that the slot is set to null.
bool k2dTileLayer::clearTile(U32 x, U32 y)
{
   cTileObject *tile = nullptr;
   if (!getTile(x, y, &tile))
      return false;
   releaseCell(mGrid[x + size_t(y) * mTileCountX]);
   return true;
}

//-----------------------------------------------------------------------------
// Settings and tick
//-----------------------------------------------------------------------------

void k2dTileLayer::setPanPosition(const Point2F &pan)
{
   // A set pan is a jump: with the values before and after the tick equal, the next frames show it
   // at once instead of sliding towards it.
   mPanPosition = pan;
   mPanBefore = mPanAfter = mPanRender = pan;
}

bool k2dTileLayer::setTileSize(const Point2F &size)
{
   if (!(size.x > 0.0f) || !(size.y > 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y))
   {
      Con::printWarning("k2dTileLayer::setTileSize() - Tile sizes must be greater than zero! '%f,%f'.", size.x, size.y);
      return false;
   }
   mTileSizeX = size.x;
   mTileSizeY = size.y;
   // Each cell's physics holds a size of its own, so the new one has to be handed to all occupied
   // cells to keep collision and layer in step.
   for (cTileObject *cell : mGrid)
      if (cell)
         cell->mPhysics.setSize(size);
   return true;
}

void k2dTileLayer::setCursorIconActive(bool on, F32 blinkPeriod)
{
   mCursorIconActive = on;
   mCursorBlinkPeriod = blinkPeriod;
   mCursorVisible = true;
   // The blink starts visible with a full period, so switching the cursor on shows it at once.
   mCursorBlinkTimer = blinkPeriod;
}

void k2dTileLayer::setCursorPosition(const Point2I &cell)
{
   // The position is stored as given, without a check against the grid. The blink restarts, so a
   // moved cursor is visible in its new cell straight away.
   mCursorPosition = cell;
   mCursorVisible = true;
   mCursorBlinkTimer = mCursorBlinkPeriod;
}

bool k2dTileLayer::setTileIcons(const char *imageMapName)
{
   k2dImageMapDatablock *map = dynamic_cast<k2dImageMapDatablock *>(Sim::findObject(imageMapName));
   if (!k2dBaseDatablock::isValidDatablock(map))
   {
      Con::printWarning("k2dTileLayer::setTileIcons() - k2dImageMapDatablock Datablock is invalid! (%s)", imageMapName);
      return false;
   }
   // The icons come from separate frames of one image map, so a map with fewer than 2 is refused
   // and the icons in use stay.
   if (map->getFrameCount() < 2)
   {
      Con::printWarning("k2dTileLayer::setTileIcons() - Invalid Number of Frames available %d; require at least %d! (%s)",
                        S32(map->getFrameCount()), 2, imageMapName);
      return false;
   }
   mTileIcons.assign(map);
   return true;
}

void k2dTileLayer::integrateObject(F32 sceneTime, F32 elapsed, k2dDebugStats *stats)
{
   if (mAutoPan.x != 0.0f)
      mPanPosition.x += elapsed * mAutoPan.x;
   if (mAutoPan.y != 0.0f)
      mPanPosition.y += elapsed * mAutoPan.y;
   if (mCursorIconActive)
   {
      // At most one change of visibility per tick, and the overshoot is dropped: with a period of
      // 0.25 and a tick of 0.6 the cursor toggles once and the timer starts again at 0.25.
      mCursorBlinkTimer -= elapsed;
      if (mCursorBlinkTimer <= 0.0f)
      {
         mCursorBlinkTimer = mCursorBlinkPeriod;
         mCursorVisible = !mCursorVisible;
      }
   }
   // Shifts the pan history by one tick. With a pan of 5, an auto pan of 10 and a tick of 0.1,
   // before becomes 5, after becomes 6 and drawing starts from 5, where the previous tick ended.
   const Point2F oldAfter = mPanAfter;
   mPanBefore = oldAfter;
   mPanAfter = mPanPosition;
   mPanRender = oldAfter;
   Parent::integrateObject(sceneTime, elapsed, stats);
}

void k2dTileLayer::interpolateObject(F32 fraction)
{
   // The fraction is the part of the tick still to come: 1 gives the pan before the tick and 0 the
   // pan after it. Between 5 and 6, a fraction of 0.25 gives 5.75.
   mPanRender = mPanBefore * fraction + mPanAfter * (1.0f - fraction);
   Parent::interpolateObject(fraction);
}

bool k2dTileLayer::copy(k2dSceneObject *source, bool copyFields)
{
   const bool ok = Parent::copy(source, copyFields);
   // This step gives the copy its tiles by loading the source's file again. A source of another
   // class or without a file is skipped, and the result remains that of the base copy.
   if (k2dTileLayer *from = dynamic_cast<k2dTileLayer *>(source))
      if (from->mLayerFile && *from->mLayerFile)
         setLayerFile(from->mLayerFile);
   return ok;
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

namespace
{
/// A tile position, given as "x y" or as x and y, and where the other arguments start.
struct TileArgs
{
   S32 x = 0, y = 0;
   // Index in argv of the first argument behind the position, or -1 when no position was found;
   // rest counts the arguments from there on.
   S32 next = 0;
   S32 rest = 0;
};

bool tileArgs(const char *method, S32 argc, const char **argv, S32 minRest, S32 maxRest, TileArgs &t)
{
   // Script arguments start at argv[2]. With "3 4" and a name, argc is 4, next is 3 and rest is 1;
   // with 3, 4 and a name, argc is 5, next is 4 and rest is again 1. The single text form is tried
   // first.
   if (argc >= 3 && countElements(argv[2]) >= 2)
   {
      t.x = dAtoi(extractElement(argv[2], 0).c_str());
      t.y = dAtoi(extractElement(argv[2], 1).c_str());
      t.next = 3;
   }
   else if (argc >= 4)
   {
      t.x = dAtoi(argv[2]);
      t.y = dAtoi(argv[3]);
      t.next = 4;
   }
   else
      t.next = -1;
   t.rest = argc - t.next;
   // next is tested before rest, because with next at -1 the subtraction has produced a number
   // without meaning.
   if (t.next < 0 || t.rest < minRest || t.rest > maxRest)
   {
      Con::printWarning("k2dTileLayer::%s() - Invalid number of parameters!", method);
      return false;
   }
   return true;
}

/// The occupied cell at the position, or null with the method's warning.
k2dTileLayer::cTileObject *tileAt(k2dTileLayer *layer, const char *method, const TileArgs &t)
{
   k2dTileLayer::cTileObject *tile = nullptr;
   if (!layer->getTile(U32(t.x), U32(t.y), &tile))
   {
      Con::printWarning("k2dTileLayer::%s() - Invalid Tile Position! (%d, %d)", method, t.x, t.y);
      return nullptr;
   }
   // Two different warnings let a script author tell a position outside the grid from a cell that
   // has no tile.
   if (!tile)
      Con::printWarning("k2dTileLayer::%s() - Empty Tile Position! (%d, %d)", method, t.x, t.y);
   return tile;
}

/// A read of an occupied cell (no warnings): null for an invalid or empty cell.
k2dTileLayer::cTileObject *readTile(k2dTileLayer *layer, const char *method, S32 argc, const char **argv)
{
   TileArgs t;
   k2dTileLayer::cTileObject *tile = nullptr;
   // A wrong number of arguments still warns, through tileArgs; a position outside the grid and an
   // empty cell are silent.
   if (!tileArgs(method, argc, argv, 0, 0, t) || !layer->getTile(U32(t.x), U32(t.y), &tile))
      return nullptr;
   return tile;
}

const char *returnText(const std::string &text)
{
   // The text must outlive this call and the caller's string, so it is copied with its terminator
   // into a buffer from the console.
   char *buf = Con::allocReturnBuffer(U32(text.size() + 1));
   std::memcpy(buf, text.c_str(), text.size() + 1);
   return buf;
}

/// A script count: negative, fractional below 1 or huge counts become 0 (refused).
U32 scriptCount(const char *text)
{
   const F64 v = std::atof(text);
   // The range is tested before the conversion because converting a value that does not fit is
   // undefined. "2.9" gives 2, while "-1", "0.5" and NaN give 0, which createLayer and resizeLayer
   // refuse.
   return v >= 1.0 && v < 4294967296.0 ? U32(v) : 0u;
}

/// Every element of the arguments from `first` on, in order.
std::vector<F32> flatNumbers(S32 argc, const char **argv, S32 first)
{
   std::vector<F32> out;
   // Arguments and the numbers within them are treated alike: "0.5 1" followed by "2" gives 0.5,
   // 1, 2. Callers can thus accept points in several spellings and need only check the total.
   for (S32 i = first; i < argc; i++)
      for (U32 e = 0, n = countElements(argv[i]); e < n; e++)
         out.push_back(F32(std::atof(extractElement(argv[i], e).c_str())));
   return out;
}

/// A point from argv[2]: "x y" alone, or x and y; false otherwise.
bool twoValues(S32 argc, const char **argv, Point2F &p)
{
   if (argc == 3 && countElements(argv[2]) == 2)
      p = parsePoint2F(argv[2]);
   else if (argc == 4)
      p = Point2F(F32(std::atof(argv[2])), F32(std::atof(argv[3])));
   else
      return false;
   return true;
}
} // namespace

ConsoleMethod(k2dTileLayer, createLayer, void, 6, 6, "(countX, countY, sizeX, sizeY) Sets up an empty grid.")
{
   // The limit on the number of cells and the method name for warnings are left at their defaults.
   object->createLayer(scriptCount(argv[2]), scriptCount(argv[3]), dAtof(argv[4]), dAtof(argv[5]));
}

ConsoleMethod(k2dTileLayer, clearLayer, void, 2, 2, "() Clears every cell.")
{
   object->clearLayer();
}

ConsoleMethod(k2dTileLayer, setTileCountX, void, 3, 3, "(countX) Resizes the grid.")
{
   // The other axis keeps its count. A count that scriptCount turned into 0 is refused by
   // resizeLayer with a warning.
   object->resizeLayer(scriptCount(argv[2]), object->getTileCountY());
}

ConsoleMethod(k2dTileLayer, setTileCountY, void, 3, 3, "(countY) Resizes the grid.")
{
   object->resizeLayer(object->getTileCountX(), scriptCount(argv[2]));
}

ConsoleMethod(k2dTileLayer, getTileCountX, S32, 2, 2, "() Columns.") { return S32(object->getTileCountX()); }
ConsoleMethod(k2dTileLayer, getTileCountY, S32, 2, 2, "() Rows.") { return S32(object->getTileCountY()); }

ConsoleMethod(k2dTileLayer, resizeLayer, void, 3, 4, "(countX, countY) Resizes the grid, keeping the overlap.")
{
   U32 cx = 0, cy = 0;
   // One text with two numbers or two separate arguments are accepted; a single number is not
   // taken for both axes, unlike in setTileSize.
   if (argc == 3 && countElements(argv[2]) == 2)
      cx = scriptCount(extractElement(argv[2], 0).c_str()), cy = scriptCount(extractElement(argv[2], 1).c_str());
   else if (argc == 4)
      cx = scriptCount(argv[2]), cy = scriptCount(argv[3]);
   else
   {
      Con::printWarning("k2dTileLayer::resizeLayer() - Invalid number of parameters!");
      return;
   }
   object->resizeLayer(cx, cy);
}

ConsoleMethod(k2dTileLayer, clearTile, bool, 3, 4, "(position) Empties a cell.")
{
   TileArgs t;
   if (!tileArgs("clearTile", argc, argv, 0, 0, t))
      return false;
   // A negative coordinate becomes a huge unsigned one here, and getTile turns it down.
   return object->clearTile(U32(t.x), U32(t.y));
}

ConsoleMethod(k2dTileLayer, setStaticTile, bool, 4, 6, "(position, imageMapName, [frame]) A static tile.")
{
   TileArgs t;
   if (!tileArgs("setStaticTile", argc, argv, 1, 2, t))
      return false;
   // Without a frame argument the first frame, 0, is used.
   return object->setStaticTile(U32(t.x), U32(t.y), argv[t.next], t.rest > 1 ? U32(dAtoi(argv[t.next + 1])) : 0);
}

ConsoleMethod(k2dTileLayer, setAnimatedTile, bool, 4, 6, "(position, animationName, [forceUnique]) An animated tile.")
{
   TileArgs t;
   if (!tileArgs("setAnimatedTile", argc, argv, 1, 2, t))
      return false;
   return object->setAnimatedTile(U32(t.x), U32(t.y), argv[t.next], t.rest > 1 && dAtob(argv[t.next + 1]));
}

ConsoleMethod(k2dTileLayer, setActiveTile, S32, 4, 6, "(position, class, [datablock]) An active tile; its id or 0.")
{
   TileArgs t;
   if (!tileArgs("setActiveTile", argc, argv, 1, 2, t))
      return 0;
   return object->setActiveTile(U32(t.x), U32(t.y), argv[t.next], t.rest > 1 ? argv[t.next + 1] : "");
}

ConsoleMethod(k2dTileLayer, setTileScript, bool, 4, 6, "(position, script) The text handed to onTileScript.")
{
   TileArgs t;
   // The argument limits in the declaration are wide enough for both position forms; the exact
   // count is checked here.
   if (!tileArgs("setTileScript", argc, argv, 1, 1, t))
      return false;
   k2dTileLayer::cTileObject *tile = tileAt(object, "setTileScript", t);
   if (!tile)
      return false;
   tile->mScript = StringTable->insert(argv[t.next], true);
   // A changed script counts as not yet fired, even if the former one had run on this tile.
   tile->mScriptActioned = false;
   return true;
}

ConsoleMethod(k2dTileLayer, setTileCustomData, bool, 4, 5, "(position, data) Free text for scripts.")
{
   TileArgs t;
   if (!tileArgs("setTileCustomData", argc, argv, 1, 1, t))
      return false;
   k2dTileLayer::cTileObject *tile = tileAt(object, "setTileCustomData", t);
   if (!tile)
      return false;
   // The cell keeps just a pointer, so the text is interned instead of pointing into the call's
   // arguments.
   tile->mCustomData = StringTable->insert(argv[t.next], true);
   return true;
}

ConsoleMethod(k2dTileLayer, setTileCollisionActive, bool, 4, 5, "(position, active) The tile takes part in collisions.")
{
   TileArgs t;
   if (!tileArgs("setTileCollisionActive", argc, argv, 1, 1, t))
      return false;
   k2dTileLayer::cTileObject *tile = tileAt(object, "setTileCollisionActive", t);
   if (!tile)
      return false;
   // The polygon stays as it is. The flag also decides whether the polygon is carried over when
   // another tile is placed in this cell.
   tile->mCollisionActive = dAtob(argv[t.next]);
   return true;
}

ConsoleMethod(k2dTileLayer, setTileCollisionPolyPrimitive, bool, 4, 5, "(position, edges) A regular collision polygon.")
{
   TileArgs t;
   if (!tileArgs("setTileCollisionPolyPrimitive", argc, argv, 1, 1, t))
      return false;
   k2dTileLayer::cTileObject *tile = tileAt(object, "setTileCollisionPolyPrimitive", t);
   if (!tile)
      return false;
   const S32 edges = dAtoi(argv[t.next]);
   // Both limits are checked while the number is still signed; a negative count would turn into a
   // huge one in the conversion below.
   if (edges <= 0)
   {
      Con::printWarning("k2dTileLayer::setTileCollisionPolyPrimitive() - Invalid edge count %d!", edges);
      return false;
   }
   if (edges > S32(k2dPhysics::MaxPolygonPoints))
   {
      Con::printWarning("k2dTileLayer::setTileCollisionPolyPrimitive() - Cannot generate a %d edged collision polygon.  Maximum is %d!",
                        edges, S32(k2dPhysics::MaxPolygonPoints));
      return false;
   }
   tile->mPhysics.setCollisionPolyPrimitive(U32(edges));
   return true;
}

ConsoleMethod(k2dTileLayer, setTileCollisionPolyCustom, bool, 5, 69,
              "(position, count, points...) A custom collision polygon (-1 to +1).")
{
   TileArgs t;
   if (!tileArgs("setTileCollisionPolyCustom", argc, argv, 2, 1 + 2 * k2dPhysics::MaxPolygonPoints, t))
      return false;
   k2dTileLayer::cTileObject *tile = tileAt(object, "setTileCollisionPolyCustom", t);
   if (!tile)
      return false;
   const S32 count = dAtoi(argv[t.next]);
   if (count <= 0 || count > S32(k2dPhysics::MaxPolygonPoints))
   {
      Con::printWarning("k2dTileLayer::setTileCollisionPolyCustom() - Invalid point count %d (1 to %d)!", count,
                        S32(k2dPhysics::MaxPolygonPoints));
      return false;
   }
   const S32 given = argc - t.next - 1;
   const U32 first = countElements(argv[t.next + 1]);
   // Three spellings are accepted. For 3 points these are 6 single numbers, 3 texts of "x y", or
   // one text holding all 6 numbers.
   const bool form = (first == 1 && given == 2 * count) || (first == 2 && given == count) ||
                     (given == 1 && first == U32(2 * count));
   const std::vector<F32> values = flatNumbers(argc, argv, t.next + 1);
   // The form looks only at the first point argument, so the total is needed as well: "0 0", "1 0"
   // and "1" have the right form for 3 points but give 5 values and are refused.
   if (!form || values.size() != size_t(2 * count))
   {
      Con::printWarning("k2dTileLayer::setTileCollisionPolyCustom() - Invalid polygon points for %d points!", count);
      return false;
   }
   Vector<Point2F> points;
   for (S32 i = 0; i < count; i++)
   {
      const Point2F p(values[2 * i], values[2 * i + 1]);
      // Stated as what must hold and then negated, so a NaN coordinate fails too. The tile's
      // polygon is not touched until each point has passed.
      if (!(p.x >= -1.0f && p.x <= 1.0f && p.y >= -1.0f && p.y <= 1.0f))
      {
         Con::printWarning("k2dTileLayer::setTileCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! '(%f,%f)'",
                           p.x, p.y);
         return false;
      }
      points.push_back(p);
   }
   tile->mPhysics.setCollisionPolyCustom(points.size(), points.address());
   return true;
}

ConsoleMethod(k2dTileLayer, setTileCollisionScale, bool, 3, 6, "(position, widthScale, [heightScale]) Polygon scale.")
{
   // The position is flattened together with the scales, so 3 or 4 numbers are expected in any
   // grouping: "3 4" and 0.5 give x 3, y 4 and a scale of 0.5.
   const std::vector<F32> v = flatNumbers(argc, argv, 2);
   if (v.size() < 3 || v.size() > 4)
   {
      Con::printWarning("k2dTileLayer::setTileCollisionScale() - Invalid number of parameters!");
      return false;
   }
   TileArgs t;
   t.x = S32(v[0]), t.y = S32(v[1]);
   k2dTileLayer::cTileObject *tile = tileAt(object, "setTileCollisionScale", t);
   if (!tile)
      return false;
   // Without a height scale the width scale serves for both axes. Together the two checks below
   // accept values above 0 and up to 1.
   const Point2F scale(v[2], v.size() > 3 ? v[3] : v[2]);
   if (!(scale.x > 0.0f) || !(scale.y > 0.0f))
   {
      Con::printWarning("k2dTileLayer::setTileCollisionScale() - Collision Scales must be greater than zero! '%f,%f'.",
                        scale.x, scale.y);
      return false;
   }
   if (scale.x > 1.0f || scale.y > 1.0f)
   {
      Con::printWarning("k2dTileLayer::setTileCollisionScale() - Collision Scales cannot be greater than one! '%f,%f'.",
                        scale.x, scale.y);
      return false;
   }
   tile->mPhysics.setCollisionPolyScale(scale);
   return true;
}

ConsoleMethod(k2dTileLayer, setTileFlip, bool, 5, 6, "(position, flipX, flipY) Mirrors the tile's texture.")
{
   TileArgs t;
   if (!tileArgs("setTileFlip", argc, argv, 2, 2, t))
      return false;
   k2dTileLayer::cTileObject *tile = tileAt(object, "setTileFlip", t);
   if (!tile)
      return false;
   tile->mFlipX = dAtob(argv[t.next]);
   tile->mFlipY = dAtob(argv[t.next + 1]);
   return true;
}

ConsoleMethod(k2dTileLayer, getTileType, const char *, 3, 4, "(position) \"static map frame\", \"animated anim\", \"active class\" or \"\".")
{
   k2dTileLayer::cTileObject *tile = readTile(object, "getTileType", argc, argv);
   if (!tile)
      return "";
   char buf[600];
   switch (tile->mpNode->mType)
   {
   case k2dTileMap::STATIC_TILE: {
      auto *n = static_cast<k2dTileMap::cStaticTileNode *>(tile->mpNode);
      k2dImageMapDatablock *map = n->mImageMap.get();
      std::snprintf(buf, sizeof buf, "static %s %d", map && map->getName() ? map->getName() : "", S32(n->mFrame));
      break;
   }
   case k2dTileMap::ANIMATED_TILE: {
      k2dAnimationDatablock *a = static_cast<k2dTileMap::cAnimationTileNode *>(tile->mpNode)->mController.getCurrentAnimation();
      std::snprintf(buf, sizeof buf, "animated %s", a && a->getName() ? a->getName() : "");
      break;
   }
   // Static and animated tiles are handled above, so the remaining node is taken to be an active
   // one.
   default: {
      k2dActiveTile *a = static_cast<k2dTileMap::cActiveTileNode *>(tile->mpNode)->mActiveTile;
      std::snprintf(buf, sizeof buf, "active %s", a ? a->getClassName() : "");
      break;
   }
   }
   // buf lives on the stack, so the text is copied before the function returns.
   return returnText(buf);
}

ConsoleMethod(k2dTileLayer, getTileFlip, const char *, 3, 4, "(position) \"flipX flipY\" or \"\".")
{
   k2dTileLayer::cTileObject *tile = readTile(object, "getTileFlip", argc, argv);
   if (!tile)
      return "";
   return returnText(std::to_string(int(tile->mFlipX)) + " " + std::to_string(int(tile->mFlipY)));
}

ConsoleMethod(k2dTileLayer, getTileScript, const char *, 3, 4, "(position) The tile's script, or \"\".")
{
   k2dTileLayer::cTileObject *tile = readTile(object, "getTileScript", argc, argv);
   // The interned text outlives the call and is returned without a copy.
   return tile && tile->mScript ? tile->mScript : "";
}

ConsoleMethod(k2dTileLayer, getTileScriptActioned, bool, 3, 4, "(position) Whether the tile's script has fired.")
{
   k2dTileLayer::cTileObject *tile = readTile(object, "getTileScriptActioned", argc, argv);
   // A tile without a script reports false even if its flag is set.
   return tile && tile->mScript && *tile->mScript && tile->mScriptActioned;
}

ConsoleMethod(k2dTileLayer, getTileCustomData, const char *, 3, 4, "(position) The tile's custom data, or \"\".")
{
   k2dTileLayer::cTileObject *tile = readTile(object, "getTileCustomData", argc, argv);
   return tile && tile->mCustomData ? tile->mCustomData : "";
}

ConsoleMethod(k2dTileLayer, getTileCollision, const char *, 3, 4, "(position) \"active scaleX scaleY count x y ...\".")
{
   k2dTileLayer::cTileObject *tile = readTile(object, "getTileCollision", argc, argv);
   if (!tile)
      return "";
   const Point2F &scale = tile->mPhysics.getCollisionPolyScale();
   const Vector<Point2F> &poly = tile->mPhysics.getLocalPolygon();
   char part[128];
   std::snprintf(part, sizeof part, "%d %f %f %d ", int(tile->mCollisionActive), scale.x, scale.y, S32(poly.size()));
   std::string text = part;
   for (const Point2F &p : poly)
   {
      std::snprintf(part, sizeof part, "%f %f ", p.x, p.y);
      // The limit leaves room for the terminator in 4096 bytes. The test comes before the append,
      // so the text ends after a complete point.
      if (text.size() + std::strlen(part) > 4095)
      {
         Con::printWarning("k2dTileLayer::getTileCollision() - Too many collision-points to return to scripts!");
         break;
      }
      text += part;
   }
   return returnText(text);
}

ConsoleMethod(k2dTileLayer, pickTile, const char *, 3, 4, "(worldX, worldY) \"x y\" of the cell there, or \"\".")
{
   Point2F p;
   if (!twoValues(argc, argv, p))
   {
      Con::printWarning("k2dTileLayer::pickTile() - Invalid number of parameters!");
      return "";
   }
   Point2I cell;
   // A point that hits no cell is an ordinary answer and gives an empty text without a warning;
   // only bad arguments warn.
   if (!object->pickTile(p, cell))
      return "";
   return returnText(std::to_string(cell.x) + " " + std::to_string(cell.y));
}

// The layer sets both axes in one call, so the single axis methods pass the present value of the
// other.
ConsoleMethod(k2dTileLayer, setWrapX, void, 3, 3, "(wrap)") { object->setWrap(dAtob(argv[2]), object->getWrapY()); }
ConsoleMethod(k2dTileLayer, setWrapY, void, 3, 3, "(wrap)") { object->setWrap(object->getWrapX(), dAtob(argv[2])); }
ConsoleMethod(k2dTileLayer, setWrap, void, 4, 4, "(wrapX, wrapY)") { object->setWrap(dAtob(argv[2]), dAtob(argv[3])); }
ConsoleMethod(k2dTileLayer, getWrapX, bool, 2, 2, "()") { return object->getWrapX(); }
ConsoleMethod(k2dTileLayer, getWrapY, bool, 2, 2, "()") { return object->getWrapY(); }

ConsoleMethod(k2dTileLayer, setPanPositionX, void, 3, 3, "(x)")
{
   // Goes through the common setter, so changing one axis also ends any blending on the other.
   object->setPanPosition(Point2F(dAtof(argv[2]), object->getPanPosition().y));
}
ConsoleMethod(k2dTileLayer, setPanPositionY, void, 3, 3, "(y)")
{
   object->setPanPosition(Point2F(object->getPanPosition().x, dAtof(argv[2])));
}
ConsoleMethod(k2dTileLayer, setPanPosition, void, 3, 4, "(x, y) The content offset in world units.")
{
   Point2F p;
   if (!twoValues(argc, argv, p))
   {
      Con::printWarning("k2dTileLayer::setPanPosition() - Invalid number of parameters!");
      return;
   }
   object->setPanPosition(p);
}
ConsoleMethod(k2dTileLayer, getPanPositionX, F32, 2, 2, "()") { return object->getPanPosition().x; }
ConsoleMethod(k2dTileLayer, getPanPositionY, F32, 2, 2, "()") { return object->getPanPosition().y; }

ConsoleMethod(k2dTileLayer, setAutoPanX, void, 3, 3, "(x)")
{
   object->setAutoPan(Point2F(dAtof(argv[2]), object->getAutoPan().y));
}
ConsoleMethod(k2dTileLayer, setAutoPanY, void, 3, 3, "(y)")
{
   object->setAutoPan(Point2F(object->getAutoPan().x, dAtof(argv[2])));
}
ConsoleMethod(k2dTileLayer, setAutoPan, void, 3, 4, "(x, y) The pan velocity in world units per second.")
{
   Point2F p;
   if (!twoValues(argc, argv, p))
   {
      Con::printWarning("k2dTileLayer::setAutoPan() - Invalid number of parameters!");
      return;
   }
   object->setAutoPan(p);
}
ConsoleMethod(k2dTileLayer, setAutoPanPolar, void, 4, 4, "(angle, speed) Auto pan towards an angle in degrees.")
{
   // The remainder keeps large angles precise, so 450 degrees acts as 90. An angle of 0 gives (0,
   // -speed) and 90 gives (speed, 0), which means angles start at negative y and turn towards
   // positive x.
   const F32 angle = mDegToRad(std::fmod(F32(dAtof(argv[2])), 360.0f));
   const F32 speed = dAtof(argv[3]);
   object->setAutoPan(Point2F(std::sin(angle) * speed, -std::cos(angle) * speed));
}
ConsoleMethod(k2dTileLayer, getAutoPanX, F32, 2, 2, "()") { return object->getAutoPan().x; }
ConsoleMethod(k2dTileLayer, getAutoPanY, F32, 2, 2, "()") { return object->getAutoPan().y; }

ConsoleMethod(k2dTileLayer, setTileSizeX, void, 3, 3, "(sizeX)")
{
   object->setTileSize(Point2F(dAtof(argv[2]), object->getTileSizeY()));
}
ConsoleMethod(k2dTileLayer, setTileSizeY, void, 3, 3, "(sizeY)")
{
   object->setTileSize(Point2F(object->getTileSizeX(), dAtof(argv[2])));
}
ConsoleMethod(k2dTileLayer, setTileSize, void, 3, 4, "(sizeX, sizeY) or one size for both.")
{
   Point2F s;
   // One number is used for both axes, so "32" gives 32 by 32. This has to be tested first because
   // twoValues rejects a single number.
   if (argc == 3 && countElements(argv[2]) == 1)
      s.set(dAtof(argv[2]), dAtof(argv[2]));
   else if (!twoValues(argc, argv, s))
   {
      Con::printWarning("k2dTileLayer::setTileSize() - Invalid number of parameters!");
      return;
   }
   object->setTileSize(s);
}
ConsoleMethod(k2dTileLayer, getTileSizeX, F32, 2, 2, "()") { return object->getTileSizeX(); }
ConsoleMethod(k2dTileLayer, getTileSizeY, F32, 2, 2, "()") { return object->getTileSizeY(); }
ConsoleMethod(k2dTileLayer, getTileSize, const char *, 2, 2, "() \"sizeX sizeY\".")
{
   return k2dReturnPoint(Point2F(object->getTileSizeX(), object->getTileSizeY()));
}
ConsoleMethod(k2dTileLayer, getTileCount, const char *, 2, 2, "() \"countX countY\".")
{
   return returnText(std::to_string(object->getTileCountX()) + " " + std::to_string(object->getTileCountY()));
}

ConsoleMethod(k2dTileLayer, setGridActive, void, 3, 3, "(on)") { object->setGridActive(dAtob(argv[2])); }
ConsoleMethod(k2dTileLayer, setCustomIconActive, void, 3, 3, "(on)") { object->setCustomIconActive(dAtob(argv[2])); }
ConsoleMethod(k2dTileLayer, setScriptIconActive, void, 3, 3, "(on)") { object->setScriptIconActive(dAtob(argv[2])); }
ConsoleMethod(k2dTileLayer, setCursorIconActive, void, 3, 4, "(on, [blinkPeriod])")
{
   // Without a period the cursor uses the same 0.25 that the constructor sets.
   object->setCursorIconActive(dAtob(argv[2]), argc > 3 ? F32(dAtof(argv[3])) : 0.25f);
}
ConsoleMethod(k2dTileLayer, setCursorPosition, void, 3, 4, "(position) The cell of the cursor icon.")
{
   TileArgs t;
   if (!tileArgs("setCursorPosition", argc, argv, 0, 0, t))
      return;
   // Any pair of numbers is accepted here, including a cell outside the grid.
   object->setCursorPosition(Point2I(t.x, t.y));
}
ConsoleMethod(k2dTileLayer, setTileIcons, void, 3, 3, "(imageMapName) The overlay icons.")
{
   object->setTileIcons(argv[2]);
}
ConsoleMethod(k2dTileLayer, resetLayer, void, 2, 2, "() Scripts fire again, animations restart, active tiles reset.")
{
   object->resetLayer();
}
ConsoleMethod(k2dTileLayer, loadTileLayer, bool, 3, 3, "(file) Replaces the layer with a tile layer file.")
{
   return object->loadTileLayer(argv[2]);
}
ConsoleMethod(k2dTileLayer, saveTileLayer, bool, 3, 3, "(file) Saves the layer.")
{
   return object->saveTileLayer(argv[2]);
}
