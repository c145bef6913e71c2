#pragma once
// What a path grid reads of the tile layer it covers: the grid's size, the tile size, each
// tile's custom data and the tile under a world point. The grid owns one of these for its
// layer; the layer itself is a scene object the grid mounts on and watches for deletion.
#include "core/stringTable.h"
#include "math/mPoint.h"

class k2dSceneObject;
class SimObject;

class pathGridLayer
{
public:
   virtual ~pathGridLayer() = default;
   /// The layer as a scene object (the grid mounts on it and takes its size).
   virtual k2dSceneObject *getObject() const = 0;
   virtual U32 getTileCountX() const = 0;
   virtual U32 getTileCountY() const = 0;
   /// World size of one tile.
   virtual Point2F getTileSize() const = 0;
   /// The cell's custom data as an interned text (one pointer per distinct text, so an
   /// unchanged pointer means unchanged text), or nullptr for an empty cell or text.
   virtual StringTableEntry getTileCustomData(U32 x, U32 y) const = 0;
   /// The cell under a world point; false when the point is on no cell.
   virtual bool pickTile(const Point2F &worldPoint, Point2I &tile) const = 0;

   /// The reader for an object scripts name as a layer, or nullptr when it is not a tile layer.
   static pathGridLayer *fromObject(SimObject *object);
};
