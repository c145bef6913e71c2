// The reader a path grid uses for the tile layer scripts name.
#include "K2D/astar/pathGridLayer.h"
#include "K2D/k2dTileLayer.h"

namespace
{
/// Reads a k2dTileLayer. The grid drops its reader when the layer is deleted.
class TileLayerReader : public pathGridLayer
{
public:
   explicit TileLayerReader(k2dTileLayer *layer) : mLayer(layer) {}
   k2dSceneObject *getObject() const override { return mLayer; }
   U32 getTileCountX() const override { return mLayer->getTileCountX(); }
   U32 getTileCountY() const override { return mLayer->getTileCountY(); }
   Point2F getTileSize() const override { return Point2F(mLayer->getTileSizeX(), mLayer->getTileSizeY()); }
   StringTableEntry getTileCustomData(U32 x, U32 y) const override { return mLayer->getTileCustomData(x, y); }
   bool pickTile(const Point2F &worldPoint, Point2I &tile) const override
   {
      return mLayer->pickTile(worldPoint, tile);
   }

private:
   k2dTileLayer *mLayer;
};
} // namespace

pathGridLayer *pathGridLayer::fromObject(SimObject *object)
{
   k2dTileLayer *layer = dynamic_cast<k2dTileLayer *>(object);
   return layer ? new TileLayerReader(layer) : nullptr;
}
