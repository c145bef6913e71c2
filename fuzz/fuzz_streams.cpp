// Arbitrary bytes read through the stream forms every binary format uses: short and long
// strings, lines, colours and typed values, directly and through a window.
#include <cstdint>
#include <cstring>
#include <vector>
#include "core/memStream.h"
#include "core/resizeStream.h"

static void readAll(Stream& s)
{
   char shortBuf[256];
   char longBuf[1025];
   char line[64];
   for (int i = 0; i < 64 && s.getStatus() == Stream::Ok; i++)
   {
      U8 op = 0;
      if (!s.read(&op)) break;
      switch (op % 6)
      {
         case 0: s.readString(shortBuf); break;
         case 1: s.readLongString(1024, longBuf); break;
         case 2: s.readLine(line, sizeof(line)); break;
         case 3: { ColorF c; s.read(&c); break; }
         case 4: { F64 d; s.read(&d); bool b; s.read(&b); break; }
         case 5: s.readInternedString(op & 8); break;
      }
   }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   std::vector<U8> copy(data, data + size);
   MemStream m(U32(copy.size()), copy.empty() ? nullptr : copy.data(), true, false);
   readAll(m);

   MemStream inner(U32(copy.size()), copy.empty() ? nullptr : copy.data(), true, false);
   ResizeFilterStream w;
   w.attachStream(&inner);
   U32 start = size > 4 ? data[0] : 0, len = size > 4 ? data[1] * 3u : 0;
   if (w.setStreamOffset(start, len)) readAll(w);
   return 0;
}
