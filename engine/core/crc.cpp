#include "core/crc.h"
#include "core/stream.h"

namespace
{
struct CrcTable
{
   U32 entry[256];
   CrcTable()
   {
      for (U32 i = 0; i < 256; i++)
      {
         U32 c = i;
         for (int k = 0; k < 8; k++)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : (c >> 1);
         entry[i] = c;
      }
   }
};

const U32* crcTable()
{
   static const CrcTable table;
   return table.entry;
}
} // namespace

U32 computeCrc32(const void* data, U32 length, U32 initial)
{
   const U32* table = crcTable();
   const U8* p = static_cast<const U8*>(data);
   U32 crc = initial;
   for (U32 i = 0; i < length; i++)
      crc = (crc >> 8) ^ table[(crc ^ p[i]) & 0xFF];
   return crc;
}

U32 computeCrc32OfStream(Stream* stream, U32 initial)
{
   U32 crc = initial;
   if (!stream)
      return crc;
   stream->setPosition(0);
   U32 size = stream->getStreamSize();
   U8 buffer[4096];
   U32 done = 0;
   while (done < size)
   {
      U32 piece = size - done < sizeof(buffer) ? size - done : U32(sizeof(buffer));
      if (!stream->read(piece, buffer))
         break;
      crc = computeCrc32(buffer, piece, crc);
      done += piece;
   }
   stream->setPosition(0);
   return crc;
}
