// Fuzz target: a raw packet (header, rate blocks, payload) into a live game connection;
// the first byte's bit 1 picks the client or the server side.
#include "netFuzz.h"

IMPLEMENT_CONOBJECT(FuzzConnection);

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startNetFuzzing();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (!size || size > BitStream::PacketBufferSize)
      return 0;
   deliver(makeFuzzConnection((data[0] & 2) != 0), data, size);
   return 0;
}
