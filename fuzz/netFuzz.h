#pragma once
// Start-up and helpers shared by the connection fuzz targets. No datagram port is ever
// opened, so nothing a target answers leaves the process.
#include "core/bitStream.h"
#include "game/gameConnection.h"
#include "quietEngine.h"
#include "sim/netInterface.h"
#include "sim/netStringTable.h"

#include <cstdint>
#include <vector>

inline void startNetFuzzing()
{
   startQuietEngine(true);
   NetStringTable::createGlobal();
   const U32 secret[NetInterface::SecretWords] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
   GNet->setSecret(secret);
}

/// Deletes every connection an input left behind.
inline void deleteAllConnections()
{
   while (NetConnection* c = NetConnection::getConnectionList())
      c->deleteObject();
}

/// A live game connection whose packets go nowhere.
class FuzzConnection : public GameConnection
{
   typedef GameConnection Parent;

public:
   void transmitPacket(BitStream*) override {}
   DECLARE_CONOBJECT(FuzzConnection);
};

/// A registered, established connection (to a server when toServer).
inline FuzzConnection* makeFuzzConnection(bool toServer)
{
   FuzzConnection* c = new FuzzConnection;
   c->registerObject();
   c->onHandshakeComplete(toServer);
   return c;
}

/// A data packet header (sequence 1, nothing acknowledged) and no rate blocks.
inline void writeDataHeader(BitStream& stream)
{
   stream.writeFlag(true);
   stream.writeUnsigned(0, 1);
   stream.writeUnsigned(1, 9);
   stream.writeUnsigned(0, 9);
   stream.writeUnsigned(0, 2);
   stream.writeUnsigned(0, 3);
   stream.writeFlag(false);
   stream.writeFlag(false);
}

inline void deliver(NetConnection* c, const uint8_t* data, size_t size)
{
   std::vector<U8> copy(data, data + size);
   if (copy.empty())
      return;
   BitStream stream(copy.data(), S32(copy.size()));
   SimObjectPtr<NetConnection> alive(c);
   c->receiveRawPacket(&stream);
   if (alive.isValid())
      c->deleteObject();
}
