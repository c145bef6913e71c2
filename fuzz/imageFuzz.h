#pragma once
// Shared body of the image reader fuzz targets: random bytes through one reader. A bad file
// must give a failed read (and no bitmap), never a crash, a write outside the bitmap or a
// hang; a good one must hold every level inside its bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "console/console.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   StringTable::create();
   Con::startUp();
   return 0;
}

inline int fuzzImageReader(const uint8_t *data, size_t size, bool (GBitmap::*reader)(Stream &))
{
   std::vector<uint8_t> copy(data, data + size);
   MemStream stream((U32)copy.size(), copy.data(), true, false);
   GBitmap bmp;
   if ((bmp.*reader)(stream))
   {
      for (U32 m = 0; m < bmp.getNumMipLevels(); m++)
         if (U64(bmp.getMipLevelOffset(m)) + bmp.getLevelSize(m) > bmp.getByteSize())
            abort();
      ColorI c;
      bmp.readPixel(S32(bmp.getWidth() - 1), S32(bmp.getHeight() - 1), c);
   }
   else if (bmp.getBits())
      abort();
   Con::clearLogBuffer();
   return 0;
}
