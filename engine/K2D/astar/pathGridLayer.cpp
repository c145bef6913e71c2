// The reader a path grid uses for the tile layer scripts name.
#include "K2D/astar/pathGridLayer.h"
#include "console/console.h"

pathGridLayer *pathGridLayer::fromObject(SimObject *object)
{
   // stub: replaced by the reader over k2dTileLayer once tile layers are built; until then
   // no object is a tile layer and setTileLayer refuses every object.
   (void)object;
   return nullptr;
}
