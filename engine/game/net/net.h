#pragma once
// The socket layer.
#include "platform/types.h"
#include "platform/event.h"

// stub: replaced when networking is built
namespace Net
{
   bool startUp();
   void shutDown();
   bool openDatagramPort(U16 port);
   /// Posts every waiting datagram as a packet event.
   void pollDatagrams();
   /// Sends one datagram to the address; false when it could not be sent.
   bool sendDatagram(const NetAddressRecord* address, const U8* data, U32 size);
   /// The server and client network steps of the time event.
   void sendPacketsToClients();
   void sendPacketsToServer();
   void declareScriptVariables();
}
