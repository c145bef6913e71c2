// The one-bit triangle rasteriser of mesh shadow masks.
#include "core/bitRender.h"

#include <algorithm>
#include <cstring>

namespace
{
/// Sets pixels x0..x1 of row y (both clipped to the mask).
void fillSpan(S32 y, S32 x0, S32 x1, S32 dim, U32* bits)
{
   if (y < 0 || y >= dim)
      return;
   x0 = std::max(x0, 0);
   x1 = std::min(x1, dim - 1);
   if (x0 > x1)
      return;
   U32* row = bits + size_t(y) * size_t(dim / 32);
   const S32 w0 = x0 / 32, w1 = x1 / 32;
   const U32 start = ~0u << (x0 % 32), end = ~0u >> (31 - x1 % 32);
   if (w0 == w1)
   {
      row[w0] |= start & end;
      return;
   }
   row[w0] |= start;
   for (S32 w = w0 + 1; w < w1; w++)
      row[w] = ~0u;
   row[w1] |= end;
}

/// The x of the edge from p to q at row y (p.y <= y <= q.y, p.y < q.y): p.x plus the
/// truncated share of the edge's run, as stepping by quotient and carried remainder gives.
S32 edgeX(const Point2I& p, const Point2I& q, S32 y)
{
   return S32(p.x + (S64(q.x) - p.x) * (S64(y) - p.y) / (S64(q.y) - p.y));
}

bool facesUs(const Point2I& a, const Point2I& b, const Point2I& c)
{
   return (S64(c.y) - b.y) * (S64(a.x) - b.x) <= (S64(a.y) - b.y) * (S64(c.x) - b.x);
}

bool validMask(S32 dim, U32* bits) { return bits && dim > 0 && dim % 32 == 0; }

/// Calls f(first index, count) for every primitive record whose range (start and element
/// count as S16 at the record's start) lies within the indices; nothing for a bad mask.
template <class F>
void forEachPrimitive(const U8* primitives, S32 numPrimitives, S32 primSize, S32 numIndices, S32 dim, U32* bits, F f)
{
   if (!validMask(dim, bits) || primSize < 4)
      return;
   for (S32 i = 0; i < numPrimitives; i++)
   {
      S16 start, count;
      std::memcpy(&start, primitives + size_t(i) * size_t(primSize), 2);
      std::memcpy(&count, primitives + size_t(i) * size_t(primSize) + 2, 2);
      if (start >= 0 && count >= 0 && start + count <= numIndices)
         f(S32(start), S32(count));
   }
}
}

void BitRender::renderTriangle(const Point2I& a, const Point2I& b, const Point2I& c, S32 dim, U32* bits)
{
   // Coordinates beyond 2^28 (no mask is that large) are refused: the edge arithmetic stays
   // within 64 bits.
   const auto far = [](const Point2I& q) { return q.x > (1 << 28) || q.x < -(1 << 28) || q.y > (1 << 28) || q.y < -(1 << 28); };
   if (!validMask(dim, bits) || far(a) || far(b) || far(c))
      return;
   Point2I p[3] = {a, b, c};
   std::sort(p, p + 3, [](const Point2I& l, const Point2I& r) { return l.y < r.y; });
   const Point2I &top = p[0], &mid = p[1], &bottom = p[2];
   if (top.y == bottom.y)
   {
      fillSpan(top.y, std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}), dim, bits);
      return;
   }
   // Rows outside the mask are skipped, not walked.
   const S32 first = std::max(top.y, 0), last = std::min(bottom.y, dim - 1);
   for (S32 y = first; y <= last; y++)
   {
      const S32 xl = edgeX(top, bottom, y);
      S32 xs;
      if (y < mid.y || (y == mid.y && top.y < mid.y))
         xs = edgeX(top, mid, y);
      else if (mid.y < bottom.y)
         xs = edgeX(mid, bottom, y);
      else
         xs = mid.x;
      fillSpan(y, std::min(xl, xs), std::max(xl, xs), dim, bits);
   }
}

void BitRender::renderStrips(const U8* primitives, S32 numPrimitives, S32 primSize, const U16* indices, S32 numIndices,
                             const Point2I* points, S32 numPoints, S32 dim, U32* bits)
{
   forEachPrimitive(primitives, numPrimitives, primSize, numIndices, dim, bits, [&](S32 start, S32 count) {
      if (count < 3)
         return;
      const U16* idx = indices + start;
      for (S32 k = 0; k < count; k++)
         if (idx[k] >= numPoints)
            return;
      // Two slots, the new point replacing each in turn, so each triangle keeps the winding.
      U16 slot[2] = {idx[0], idx[1]};
      for (S32 k = 2; k < count; k++)
      {
         const U16 n = idx[k];
         const Point2I &A = points[slot[0]], &B = points[slot[1]], &C = points[n];
         if (slot[0] != slot[1] && slot[0] != n && slot[1] != n && facesUs(A, B, C))
            renderTriangle(A, B, C, dim, bits);
         slot[k % 2] = n;
      }
   });
}

void BitRender::renderTriangleLists(const U8* primitives, S32 numPrimitives, S32 primSize, const U16* indices,
                                    S32 numIndices, const Point2I* points, S32 numPoints, S32 dim, U32* bits)
{
   forEachPrimitive(primitives, numPrimitives, primSize, numIndices, dim, bits, [&](S32 start, S32 count) {
      for (S32 k = start; k + 2 < start + count; k += 3)
      {
         if (indices[k] >= numPoints || indices[k + 1] >= numPoints || indices[k + 2] >= numPoints)
            continue;
         const Point2I &A = points[indices[k]], &B = points[indices[k + 1]], &C = points[indices[k + 2]];
         if (facesUs(A, B, C))
            renderTriangle(A, B, C, dim, bits);
      }
   });
}
