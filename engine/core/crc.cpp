#include "core/crc.h"
#include "core/stream.h"

#include <vector>

#include <zlib.h>

U32 computeCrc32(const void* data, U32 length, U32 initial)
{
   // zlib's CRC-32 is the same polynomial, inverted before and after: inverting around it
   // gives the plain running value. It works several bytes a step (shape files are
   // checksummed whole when they load).
   if (length == 0)
      return initial;
   return ~U32(crc32(~initial, static_cast<const Bytef*>(data), length));
}

U32 computeCrc32OfStream(Stream* stream, U32 initial)
{
   U32 crc = initial;
   if (!stream)
      return crc;
   stream->setPosition(0);
   U32 size = stream->getStreamSize();
   // Large pieces: a file stream reads them straight from the file.
   std::vector<U8> buffer(size < 65536 ? size : 65536);
   U32 done = 0;
   while (done < size)
   {
      U32 piece = size - done < buffer.size() ? size - done : U32(buffer.size());
      if (!stream->read(piece, buffer.data()))
         break;
      crc = computeCrc32(buffer.data(), piece, crc);
      done += piece;
   }
   stream->setPosition(0);
   return crc;
}
