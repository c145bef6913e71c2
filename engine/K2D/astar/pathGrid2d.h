#pragma once
// A search grid over one tile layer: one node per tile, walkable or blocked and with an
// extra entering cost taken from the leading integer of the tile's custom data (0 walkable,
// 1-9 walkable with that weight, 10 blocked, anything else walkable with weight 0). Scripts
// ask it for routes between world points; each route is a pathAStar2d the grid keeps in its
// path list. With debug drawing on, every node of the latest route gets a small triangle.
#include "K2D/astar/pathGridLayer.h"
#include "K2D/k2dSceneObject.h"

#include <memory>
#include <vector>

class pathAStar2d;

/// The search state of one tile.
struct pathGridNode
{
   F32 g, h, f;
   /// Tile index of the tile this one was reached from; -1 while unreached.
   S32 parent;
   U32 weight;
   U8 open;
   U8 walkable;
   /// The search this node was last reset for (nodes are reset when a search first touches them).
   U32 stamp;
};

class pathGrid2d : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   /// The eight moves in the order they are tried: four axis moves, then four diagonals.
   struct Move
   {
      S32 dx, dy;
      F32 cost;
   };
   static const Move smMoves[8];

   pathGrid2d();
   ~pathGrid2d() override;
   DECLARE_CONOBJECT(pathGrid2d);
   static void initPersistFields() { Parent::initPersistFields(); }

   void onRemove() override;
   void onWatchedObjectDeleted(SimObject *object) override;

   // ---- the layer
   /// Takes the layer reader (owned); false with an error when the layer has no tiles.
   bool setTileLayer(std::unique_ptr<pathGridLayer> layer);
   const pathGridLayer *getTileLayer() const { return mLayer.get(); }
   U32 getWidth() const { return mWidth; }
   U32 getHeight() const { return mHeight; }

   // ---- settings
   void setDebugDraw(bool on);
   bool getDebugDraw() const { return mDebugDraw; }
   void setNoDiagonal(bool noDiagonal) { mNoDiagonal = noDiagonal; }
   bool getNoDiagonal() const { return mNoDiagonal; }
   /// The tile rule for one tile; the value lasts until the tile's custom data changes.
   void setWeight(U32 x, U32 y, S32 value);

   // ---- paths
   /// A new path searched from start to destination: its id, 0 when no route was found,
   /// -1 without a layer.
   S32 createPath(const Point2F &start, const Point2F &destination, bool cutCorners, bool optimise);
   U32 getPathCount() const { return U32(mPaths.size()); }
   pathAStar2d *getPath(U32 index) const { return index < mPaths.size() ? mPaths[index] : nullptr; }
   bool deletePath(U32 index);
   bool deletePathId(SimObjectId id);
   void deleteAllPaths();

   // ---- debug markers
   void addSymbol(const Point2F &localPosition, F32 heading);
   void deleteSymbols();
   U32 getSymbolCount() const { return U32(mMarkers.size()); }
   k2dSceneObject *getSymbol(U32 index) const { return index < mMarkers.size() ? mMarkers[index] : nullptr; }

   // ---- nodes and coordinates (used by the search)
   /// Starts a new search: every node counts as reset from its tile from now on.
   void resetNodes();
   /// The node of a tile index, reset from its tile first when the current search has not
   /// touched it yet.
   pathGridNode &touchNode(U32 index)
   {
      pathGridNode &n = mNodes[index];
      if (n.stamp != mSearchStamp)
         resetNode(index);
      return n;
   }
   /// Tile centre in the grid's local frame (-1..+1 on each axis).
   Point2F tileToLocal(S32 x, S32 y) const;
   Point2F localToWorld(const Point2F &local);
   Point2F worldToLocal(const Point2F &world) { return getLocalPoint(world); }
   /// The tile under a world point, inside this grid; false when there is none.
   bool pickTile(const Point2F &world, Point2I &tile) const;

   /// Heading in degrees from a to b: 0 towards -y, 90 towards +x.
   static F32 heading(const Point2F &a, const Point2F &b);

private:
   void resetNode(U32 index);
   /// Reads the tile rule's value from a custom data text (0 for none).
   static S32 tileValue(StringTableEntry data);
   void clearLayer();

   /// The tile values the nodes are reset from, each with the custom data it was read from.
   struct TileCache
   {
      StringTableEntry data;
      U32 weight;
      U8 walkable;
      U8 known;
   };

   std::unique_ptr<pathGridLayer> mLayer;
   SimObject *mLayerObject;
   U32 mWidth, mHeight;
   std::vector<pathGridNode> mNodes;
   std::vector<TileCache> mTiles;
   U32 mSearchStamp;
   std::vector<pathAStar2d *> mPaths;
   std::vector<SimObjectPtr<k2dSceneObject>> mMarkers;
   bool mDebugDraw;
   bool mNoDiagonal;
};
