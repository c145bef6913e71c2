// Rectangle clipping and union.
#include "math/mRect.h"

// Clips and merges rectangles in place: both operands are turned into edges, the inner ones are
// kept for a clip and the outer ones for a union, and the result goes back into point and extent.
// A clip without overlap still overwrites the rectangle and may leave a zero or negative extent,
// so callers go by the returned bool. The overlaps() methods clip a copy to keep their own
// rectangle unchanged.
bool RectI::intersectWith(const RectI& other)
{
   // 64-bit edges so that rectangles near the integer limits do not overflow.
   const S64 left = getMax(S64(point.x), S64(other.point.x));
   const S64 top = getMax(S64(point.y), S64(other.point.y));
   const S64 right = getMin(S64(point.x) + extent.x, S64(other.point.x) + other.extent.x);
   const S64 bottom = getMin(S64(point.y) + extent.y, S64(other.point.y) + other.extent.y);
   point.set(S32(left), S32(top));
   extent.set(S32(right - left), S32(bottom - top));
   return right - left >= 1 && bottom - top >= 1;
}

// An empty operand is not skipped: its corner still stretches the result.
void RectI::unionRects(const RectI& other)
{
   const S32 left = getMin(point.x, other.point.x);
   const S32 top = getMin(point.y, other.point.y);
   const S32 right = getMax(point.x + extent.x, other.point.x + other.extent.x);
   const S32 bottom = getMax(point.y + extent.y, other.point.y + other.extent.y);
   point.set(left, top);
   extent.set(right - left, bottom - top);
}

bool RectF::intersectWith(const RectF& other)
{
   const F32 left = getMax(point.x, other.point.x);
   const F32 top = getMax(point.y, other.point.y);
   const F32 right = getMin(point.x + extent.x, other.point.x + other.extent.x);
   const F32 bottom = getMin(point.y + extent.y, other.point.y + other.extent.y);
   point.set(left, top);
   extent.set(right - left, bottom - top);
   // Touching edges do not count: x 0 to 10 against 10 to 15 gives width 0 and false.
   return extent.x > 0.0f && extent.y > 0.0f;
}

void RectF::unionRects(const RectF& other)
{
   const F32 left = getMin(point.x, other.point.x);
   const F32 top = getMin(point.y, other.point.y);
   const F32 right = getMax(point.x + extent.x, other.point.x + other.extent.x);
   const F32 bottom = getMax(point.y + extent.y, other.point.y + other.extent.y);
   point.set(left, top);
   extent.set(right - left, bottom - top);
}
