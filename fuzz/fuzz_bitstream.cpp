// Reads random packets with every bit-stream reader. The first byte gives the number of
// operation bytes that follow; the rest is the packet. Each operation byte picks a reader
// and its width. Strings that read back cleanly are written again and must round-trip.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "core/bitStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 1)
      return 0;
   size_t opCount = data[0] % 64;
   if (opCount > size - 1)
      opCount = size - 1;
   const uint8_t* ops = data + 1;
   const size_t packetSize = size - 1 - opCount;
   if (packetSize > BitStream::PacketBufferSize)
      return 0;

   // The packet in a buffer of exactly its size, so any over-read is caught.
   U8* packet = static_cast<U8*>(malloc(packetSize ? packetSize : 1));
   if (packetSize)
      memcpy(packet, ops + opCount, packetSize);
   BitStream stream(packet, S32(packetSize));

   char prefix[256];
   memset(prefix, 0x55, sizeof(prefix));
   prefix[255] = 0;
   char text[256];
   U8 bytes[64];
   Point3F dir;
   volatile F32 sink = 0;

   for (size_t i = 0; i < opCount; i++)
   {
      const U8 op = ops[i];
      const S32 n = S32(op >> 3); // 0..31
      switch (op & 7)
      {
         case 0: sink = sink + F32(stream.readFlag()); break;
         case 1: sink = sink + F32(stream.readUnsigned(n + 1)); break;
         case 2: sink = sink + F32(stream.readRangedInt(-n * 1000, n * 77777)); break;
         case 3: sink = sink + stream.readUnitFloat(n + 1) + stream.readSignedUnitFloat(n + 1); break;
         case 4: stream.readDirection(&dir, n); sink = sink + dir.x; break;
         case 5:
            stream.attachPrefixBuffer((n & 1) ? prefix : nullptr);
            stream.readString(text);
            if (strlen(text) > 255)
               abort();
            if (!stream.getError())
            {
               // What was read must survive a write and a read.
               InfiniteBitStream out;
               out.writeString(text);
               BitStream back(out.getBuffer(), S32(out.getPosition()));
               char again[256];
               back.readString(again);
               if (back.getError() || strcmp(again, text) != 0)
                  abort();
            }
            break;
         case 6: stream.readBytes(U32(n), bytes); break;
         case 7:
            if (n & 1)
               stream.setPosition(U32(n * 3));
            else
               sink = sink + F32(stream.readSignedInt(n + 1)) + F32(stream.readClassIndex(U32(n) % 4, U32(n) % 5));
            break;
      }
   }
   stream.attachPrefixBuffer(nullptr);
   free(packet);
   return 0;
}
