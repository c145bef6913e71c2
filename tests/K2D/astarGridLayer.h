#pragma once
// A plain grid of custom data texts standing for a tile layer under a path grid: a scene
// object of countX x countY tiles, unrotated and unpanned, with the texts kept interned as a
// layer keeps them. Shared by the path grid tests and the A* benchmark.
#include "K2D/astar/pathGridLayer.h"
#include "K2D/k2dSceneObject.h"

#include <cmath>
#include <string>
#include <vector>

namespace k2dtest
{
class GridLayer : public pathGridLayer
{
public:
   GridLayer(k2dSceneObject *object, U32 countX, U32 countY, Point2F tileSize)
      : mObject(object), mCountX(countX), mCountY(countY), mTileSize(tileSize), mData(size_t(countX) * countY)
   {
      object->setSize(Point2F(tileSize.x * countX, tileSize.y * countY));
   }
   k2dSceneObject *getObject() const override { return mObject; }
   U32 getTileCountX() const override { return mCountX; }
   U32 getTileCountY() const override { return mCountY; }
   Point2F getTileSize() const override { return mTileSize; }
   StringTableEntry getTileCustomData(U32 x, U32 y) const override
   {
      return x < mCountX && y < mCountY ? mData[x + y * mCountX] : nullptr;
   }
   bool pickTile(const Point2F &world, Point2I &tile) const override
   {
      const Point2F &pos = mObject->getParentPhysics().getPosition();
      const Point2F &half = mObject->getParentPhysics().getHalfSize();
      const F32 u = world.x - (pos.x - half.x), v = world.y - (pos.y - half.y);
      if (!(u >= 0 && v >= 0 && u < half.x * 2 && v < half.y * 2))
         return false;
      tile = Point2I(S32(u / mTileSize.x), S32(v / mTileSize.y));
      return U32(tile.x) < mCountX && U32(tile.y) < mCountY;
   }
   void setData(U32 x, U32 y, const char *text)
   {
      mData[x + y * mCountX] = text && *text ? StringTable->insert(text, true) : nullptr;
   }
   /// Rows of characters: '#' custom data "10" (blocked), '1'-'9' that weight, others none.
   void setRows(const std::vector<std::string> &rows)
   {
      for (U32 y = 0; y < rows.size() && y < mCountY; y++)
         for (U32 x = 0; x < rows[y].size() && x < mCountX; x++)
         {
            const char c = rows[y][x];
            const char text[2] = {c, 0};
            setData(x, y, c == '#' ? "10" : (c >= '1' && c <= '9') ? text : nullptr);
         }
   }
   /// World centre of a tile.
   Point2F centre(S32 x, S32 y) const
   {
      const Point2F &pos = mObject->getParentPhysics().getPosition();
      const Point2F &half = mObject->getParentPhysics().getHalfSize();
      return Point2F(pos.x - half.x + (x + 0.5f) * mTileSize.x, pos.y - half.y + (y + 0.5f) * mTileSize.y);
   }
   /// The tile under a world point (no bounds check).
   Point2I tileAt(const Point2F &world) const
   {
      const Point2F &pos = mObject->getParentPhysics().getPosition();
      const Point2F &half = mObject->getParentPhysics().getHalfSize();
      return Point2I(S32(std::floor((world.x - (pos.x - half.x)) / mTileSize.x)),
                     S32(std::floor((world.y - (pos.y - half.y)) / mTileSize.y)));
   }

private:
   k2dSceneObject *mObject;
   U32 mCountX, mCountY;
   Point2F mTileSize;
   std::vector<StringTableEntry> mData;
};
} // namespace k2dtest
