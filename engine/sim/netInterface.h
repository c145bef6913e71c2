#pragma once
// The net interface: dispatches incoming packets to connections and handshakes.
#include "platform/types.h"
#include "platform/event.h"

// stub: replaced when networking is built
class NetInterface
{
public:
   virtual ~NetInterface() {}
   virtual void dispatchPacket(const PacketEvent* event);
   /// Resends or times out pending connections.
   void expireStaleConnections();
};

/// The global net interface.
extern NetInterface* GNet;
