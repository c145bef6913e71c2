// Fuzz target: what a server can send a client's ghost table. The first input byte picks
// the form: bit 0 clear, the rest is the ghost part of a data packet (after empty event
// lists); bit 0 set, the rest is the payload of a ghost-always object event, after a start
// message so that its object is registered.
#include "netFuzz.h"

#include "sim/netObject.h"

IMPLEMENT_CONOBJECT(FuzzConnection);

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startNetFuzzing();
   return 0;
}

namespace
{
   U32 eventClass(const char* name)
   {
      return U32(AbstractClassRep::findClassRep(name)->getClassId(0));
   }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 1400)
      return 0;
   FuzzConnection* c = makeFuzzConnection(true);
   U8 buffer[BitStream::PacketBufferSize] = {};
   BitStream stream(buffer, sizeof(buffer));
   writeDataHeader(stream);
   const S32 width = S32(AbstractClassRep::getClassIdBitSize(NetClassGroupGame, NetClassTypeEvent));
   if (data[0] & 1)
   {
      stream.writeFlag(false);
      // Message 3 (start, one object), then the object event; message 0 follows in the
      // input when the fuzzer finds it.
      stream.writeFlag(true);
      stream.writeFlag(false);
      stream.writeUnsigned(0, 7);
      stream.writeUnsigned(eventClass("ConnectionMessageEvent"), width);
      stream.write(U32(1));
      stream.writeUnsigned(3, 3);
      stream.writeUnsigned(1, 13);
      stream.writeFlag(true);
      stream.writeFlag(true);
      stream.writeUnsigned(eventClass("GhostAlwaysObjectEvent"), width);
   }
   else
   {
      stream.writeFlag(false);
      stream.writeFlag(false);
   }
   for (size_t i = 1; i < size; i++)
      stream.writeUnsigned(data[i], 8);
   deliver(c, buffer, stream.getPosition());
   return 0;
}
