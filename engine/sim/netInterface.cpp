#include "sim/netInterface.h"

// stub: replaced when networking is built
static NetInterface gNetInterface;
NetInterface* GNet = &gNetInterface;
void NetInterface::dispatchPacket(const PacketEvent*) {}
void NetInterface::expireStaleConnections() {}
