// Fuzz target: the event part of a data packet (commands, string mappings, control
// messages) behind a valid header without rate blocks. The first input byte picks the
// side (bit 0) and is not part of the events.
#include "netFuzz.h"

IMPLEMENT_CONOBJECT(FuzzConnection);

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startNetFuzzing();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 1400)
      return 0;
   FuzzConnection* c = makeFuzzConnection((data[0] & 1) != 0);
   U8 buffer[BitStream::PacketBufferSize] = {};
   BitStream stream(buffer, sizeof(buffer));
   writeDataHeader(stream);
   for (size_t i = 1; i < size; i++)
      stream.writeUnsigned(data[i], 8);
   deliver(c, buffer, stream.getPosition());
   return 0;
}
