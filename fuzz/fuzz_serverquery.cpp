// Fuzz target: query datagrams into the server browser and the server answers. The first
// input byte picks what runs before the datagram: bit 0 starts a master query, bit 1 adds a
// single-server refresh (a ping in flight), bit 2 writes the key of the last request into
// the datagram's key so that list packets and ping answers are taken. The rest is the
// datagram, type byte first. No datagram port is open: nothing is sent.
#include "netFuzz.h"

#include "game/net/serverQuery.h"

#include <cstring>

IMPLEMENT_CONOBJECT(FuzzConnection);

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startNetFuzzing();
   Con::setGlobalVariable("Pref::Master0", "1:127.0.0.1:9");
   Con::setGlobalVariable("Server::GuidList", "1\t2\t3");
   Con::setIntVariable("$Server::PlayerCount", 300);
   Con::evaluateScript("function onServerInfoQuery() { return \"state\"; }");
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 2 || size > 1500)
      return 0;
   if (data[0] & 1)
      Con::evaluateScript("queryMasterServer(0, \"Any\", \"Any\", 0, 255, 16, 0, 0, 0, 128);");
   if (data[0] & 2)
      Con::evaluateScript("querySingleServer(\"127.0.0.1:7\", 0);");
   std::vector<U8> copy(data + 1, data + size);
   if ((data[0] & 4) && copy.size() >= 6)
   {
      const U32 key = ServerQuery::lastSentKey();
      std::memcpy(&copy[2], &key, 4);
   }
   BitStream stream(copy.data(), S32(copy.size()));
   U8 type = 0;
   stream.read(&type);
   // From the configured master's address, which may ask for the server's details.
   NetAddressRecord from = {};
   from.netNum[0] = 127;
   from.netNum[3] = 1;
   from.port = 9;
   if (type <= 22)
      ServerQuery::handleInfoPacket(&from, type, &stream);
   if (data[0] & 8)
      Con::evaluateScript("cancelServerQuery();");
   return 0;
}
