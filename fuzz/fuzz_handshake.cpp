// Fuzz target: one datagram into the net interface's dispatch, from a fixed loopback
// address. A connect request gets the right digest patched in, so the class check and
// the request data are reached.
#include "netFuzz.h"

#include <cstring>

IMPLEMENT_CONOBJECT(FuzzConnection);

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startNetFuzzing();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (!size || size > MaxPacketDataSize)
      return 0;
   NetAddressRecord from = {};
   from.netNum[0] = 127;
   from.netNum[3] = 1;
   from.port = 40000;
   std::vector<U8> packet(data, data + size);
   if (packet[0] == NetInterface::ConnectRequest && size >= 21)
   {
      U32 sequence;
      std::memcpy(&sequence, &packet[1], 4);
      U32 digest[4];
      GNet->computeChallengeDigest(from, sequence, digest);
      std::memcpy(&packet[5], digest, sizeof(digest));
   }
   GNet->processPacket(from, packet.data(), U32(packet.size()));
   deleteAllConnections();
   return 0;
}
