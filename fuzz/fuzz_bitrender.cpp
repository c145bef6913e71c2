// Random strips and triangle lists through the bit renderer into a 64 x 64 mask: points
// anywhere (also far outside), indices past the points, records past the indices. Every
// write must stay inside the mask (it is allocated exactly).
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/bitRender.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   if (size < 4)
      return 0;
   const bool strips = data[0] & 1;
   const S32 numPoints = 1 + data[1] % 32;
   const S32 numPrims = data[2] % 4;
   size_t at = 3;
   std::vector<Point2I> points(static_cast<size_t>(numPoints));
   for (Point2I &p : points)
   {
      S16 x = 0, y = 0;
      if (at + 4 <= size)
      {
         std::memcpy(&x, data + at, 2);
         std::memcpy(&y, data + at + 2, 2);
         at += 4;
      }
      // Mostly near the mask, now and then far away.
      p.set(x % 160 - 48, y % 160 - 48);
   }
   std::vector<U8> prims(size_t(numPrims) * 8, 0);
   for (S32 i = 0; i < numPrims && at + 4 <= size; i++, at += 4)
      std::memcpy(prims.data() + size_t(i) * 8, data + at, 4);
   std::vector<U16> indices;
   for (; at < size; at++)
      indices.push_back(U16(data[at] % (numPoints + 2)));
   std::vector<U32> mask(64 * 64 / 32, 0);
   if (strips)
      BitRender::renderStrips(prims.data(), numPrims, 8, indices.data(), S32(indices.size()), points.data(), numPoints, 64,
                              mask.data());
   else
      BitRender::renderTriangleLists(prims.data(), numPrims, 8, indices.data(), S32(indices.size()), points.data(),
                                     numPoints, 64, mask.data());
   return 0;
}
