// Drawing of tile layers.
#include "K2D/k2dTileLayer.h"

// stub: replaced by the axis-aligned and rotated tile renderers.
void k2dTileLayer::renderObject(const RectF &viewPort, const RectF &viewIntersection)
{
   Parent::renderObject(viewPort, viewIntersection);
}
