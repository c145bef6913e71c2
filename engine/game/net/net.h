#pragma once
// The socket layer: the engine's one UDP port, the scripts' TCP sockets and the address
// records and texts every networking piece shares. Socket notifications become event
// records (data, accept, state); while a journal is recorded the results of socket
// operations are written to it, and while one plays they are read back and nothing is sent.
//
// Sockets are named by engine ids, never reused in a run (the system reuses its own
// descriptors at once, and records and scripts may still carry an old id).
#include "platform/types.h"
#include "platform/event.h"

typedef S32 NetSocket;
static const NetSocket InvalidSocket = -1;

namespace Net
{
   enum Error
   {
      NoError = 0,
      WouldBlock = 3,
      NotASocket = 4,
      UnknownError = 5,
      QueueFull = 6,   ///< a stream socket's queued output would pass its limit
   };

   enum { DefaultPort = 28000, MaxAddressText = 256 };

   bool startUp();
   void shutDown();

   // ---- datagrams
   /// Opens (again) the UDP port; true when a datagram socket is open.
   bool openDatagramPort(U16 port);
   /// Posts every waiting datagram as a packet event, then runs one pass over the stream
   /// sockets posting their data, accept and state records. Once per main-loop iteration.
   void pollDatagrams();
   /// Waits up to ms, less when a datagram, a script socket's data or connection, or a
   /// connect's result is waiting: the main loop's wait while nothing else is due.
   void waitForTraffic(U32 ms);
   /// Sends one datagram; an error code (0 during journal playback).
   S32 sendDatagram(const NetAddressRecord* address, const U8* data, U32 size);

   // ---- stream sockets
   NetSocket listenOnPort(U16 port);
   /// Connects to "[ip:]host[:port]"; a host name is looked up in the background.
   NetSocket connectTcp(const char* addressText);
   NetSocket acceptConnection(NetSocket listener, NetAddressRecord* address);
   /// Sends the bytes in order after any still queued: what the socket does not take now is
   /// queued and sent as it becomes writable (also after closeTcpSocket, for up to 30 s).
   /// QueueFull (nothing taken) when the queue would pass limit bytes.
   S32 sendTcp(NetSocket socket, const U8* data, U32 size, U32 limit);
   /// Sends what the socket takes now; sent (when given) receives the count taken.
   S32 sendBytes(NetSocket socket, const U8* data, U32 size, U32* sent = nullptr);
   /// Receives up to size bytes; 0 with the count (0 when the peer closed), else an error.
   S32 receiveBytes(NetSocket socket, U8* buffer, U32 size, U32* bytesRead);
   /// Closes a socket (cancelling its look-up; its offered connections go with a listener).
   void closeTcpSocket(NetSocket socket);
   S32 releaseSocket(NetSocket socket);
   NetSocket openTcpSocket();
   /// Binds to $Pref::Net::BindAddress when set (the wildcard address when it does not
   /// parse), else to every address, or to 127.0.0.1 only with loopbackByDefault; quiet
   /// leaves the console out (the remote tools' clients read it). Stream sockets
   /// (listeners) may reuse the address.
   S32 bindToPort(NetSocket socket, U16 port, bool loopbackByDefault = false, bool quiet = false);
   S32 startListening(NetSocket socket, U16 backlog);
   S32 setSocketBlocking(NetSocket socket, bool blocking);
   /// An accepted socket a script took over: it no longer closes with its listener.
   void markAdopted(NetSocket socket);
   /// A connected system socket (a socket pair end made by a test) under an engine id.
   NetSocket adoptSystemSocket(int fd);

   // ---- addresses
   bool parseAddress(const char* text, NetAddressRecord* address);
   void formatAddress(const NetAddressRecord* address, char text[MaxAddressText]);
   bool sameAddress(const NetAddressRecord* a, const NetAddressRecord* b);
   /// Four decimal octets "a.b.c.d" and nothing else.
   bool parseDotted(const char* text, U8 address[4]);
   /// 0-15 for a hex digit, else -1.
   S32 hexDigitValue(char c);
   /// The IPv4 address of a host name, looked up now (false when unknown). Names under
   /// ".invalid" never resolve and "localhost" is 127.0.0.1; neither is asked for.
   bool lookUpHost(const char* host, U8 address[4]);

   /// One send check on every live connection to a client, or to the server.
   void sendPacketsToClients();
   void sendPacketsToServer();
   /// Binds the server query's script variables.
   void declareScriptVariables();

#if defined(ORVANE_TEST_SEAMS) || defined(ORVANE_FUZZING)
   /// Test seams: make start-up fail; stop host names from being looked up at all (fuzz
   /// builds too, so that no input ever reaches a resolver).
   extern bool gFailStartUp;
   extern bool gLookUpNames;
#endif
}
