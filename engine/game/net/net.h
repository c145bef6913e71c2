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
   /// The server and client network steps of the time event.
   void sendPacketsToClients();
   void sendPacketsToServer();
   void declareScriptVariables();
}
