#pragma once
// A one-bit triangle rasteriser: fills triangles of integer 2D points into a square mask of
// dim x dim pixels (dim a multiple of 32), stored as dim rows of dim / 32 U32 words; pixel
// (x, y) is bit x mod 32 (the least significant bit is the leftmost pixel) of word
// y x (dim / 32) + x / 32. Bits are ORed in; the mask is never cleared here. Pixels outside
// the mask are not written.
#include "math/mPoint.h"
#include "platform/types.h"

namespace BitRender
{
/// Each primitive record (primSize bytes, start and element count as S16 in its first four
/// bytes) names a triangle strip in indices; every triangle keeps the first one's winding.
/// A triangle is filled when its three indices differ and, with A, B, C its points,
/// (C.y - B.y)(A.x - B.x) <= (A.y - B.y)(C.x - B.x).
void renderStrips(const U8* primitives, S32 numPrimitives, S32 primSize, const U16* indices, S32 numIndices,
                  const Point2I* points, S32 numPoints, S32 dim, U32* bits);
/// As renderStrips, the indices taken three at a time as separate triangles (the same
/// winding test, no test for repeated indices).
void renderTriangleLists(const U8* primitives, S32 numPrimitives, S32 primSize, const U16* indices, S32 numIndices,
                         const Point2I* points, S32 numPoints, S32 dim, U32* bits);
/// Fills one triangle: every row from the top point to the bottom one, from the left edge
/// to the right edge inclusive (edges stepped in whole pixels, quotients truncated). A
/// triangle with a coordinate beyond +-2^28 is not filled.
void renderTriangle(const Point2I& a, const Point2I& b, const Point2I& c, S32 dim, U32* bits);
}
