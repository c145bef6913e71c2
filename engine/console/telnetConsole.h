#pragma once
// The telnet console: a TCP listener for remote console clients. A script opens it with
// telnetSetParameters; every main-loop iteration polls it. Each client that connects gets
// the greeting and is closed in the same poll.
#include "platform/types.h"

#include <mutex>
#include <string>
#include <unordered_map>

// Socket helpers shared by the telnet console and the telnet debugger, over the engine's
// socket layer (sockets are its ids). Every socket is non-blocking; sends never wait.
namespace TelnetSocket
{
   /// A listening TCP socket on the port (backlog 4, SO_REUSEADDR, non-blocking), bound to
   /// $Pref::Net::BindAddress when that is set, else to every address (or, with
   /// loopbackByDefault, to 127.0.0.1 only); -1 on failure.
   int openListener(S32 port, bool loopbackByDefault = false);
   /// Accepts one pending connection (non-blocking); -1 when none. addr receives the four
   /// bytes of the peer's IPv4 address.
   int acceptOne(int listener, U8 addr[4]);
   /// Sends what the peer's window takes now, without waiting: the count sent (possibly 0),
   /// or -1 when the peer is gone.
   S32 sendSome(int fd, const void* data, U32 size);
   /// Receives up to size bytes: the count (0 when the peer closed), -1 when nothing is
   /// waiting, -2 on an error.
   S32 receive(int fd, void* buffer, U32 size);
   void closeSocket(int& fd);
}

/// The remote tools' waits in milliseconds. Test builds scale them by
/// $TestSeam::RemoteWaitScale (when set above 0) so tests need not wait for real.
U32 remoteWaitMs(U32 ms);

/// What waits for a peer that reads slowly. Sends never block the game: the bytes the socket
/// does not take at once stay queued, and a peer whose queue passes the cap is dropped by
/// its owner.
class OutputQueue
{
public:
   enum { Cap = 1 << 20 };
   /// Queues the bytes (nothing once the queue has overflowed).
   void push(const char* data, U32 size);
   /// Sends as much as the socket takes; false when the peer is gone or the queue overflowed.
   bool flush(int fd);
   bool overflowed() const { return mOverflowed; }
   void clear();

private:
   std::string mData;
   size_t mSent = 0;
   bool mOverflowed = false;
};

/// Failed password tries by peer address: after a failure the address waits 1 s before it
/// may try again, twice as long after each further failure, up to a minute. A success
/// forgets the address.
class PasswordGuard
{
public:
   /// Milliseconds the address must still wait (0: it may try).
   U32 remainingWait(U32 address, U32 now) const;
   /// Records a failure and returns the wait it imposes.
   U32 recordFailure(U32 address, U32 now);
   void recordSuccess(U32 address) { mEntries.erase(address); }

private:
   struct Entry
   {
      U32 failures = 0;
      U32 since = 0;   ///< when the wait began
      U32 wait = 0;
   };
   std::unordered_map<U32, Entry> mEntries;
};

class TelnetConsole
{
public:
   enum
   {
      PasswordLength = 32,
      LineBufferSize = 512,
      ReceiveChunk = 256,
   };
   enum ClientState
   {
      JustConnected = 0,
      FullAccessConnected = 4,
      ReadOnlyConnected = 5,
   };

   struct TelnetClient
   {
      int socket = -1;
      char curLine[LineBufferSize];
      S32 curPos = 0;
      S32 state = JustConnected;
      OutputQueue output;
      TelnetClient* nextClient = nullptr;
   };

   static void createGlobal();
   static void destroyGlobal();
   /// Accepts connections and serves clients; once per main-loop iteration.
   static void poll();

   TelnetConsole();
   ~TelnetConsole();

   /// telnetSetParameters: nothing changes when the port is the current one.
   void setTelnetParameters(S32 port, const char* telnetPassword, const char* listenPassword,
                            bool remoteEcho);
   void process();
   /// Takes a connected socket as a new client, as if it had just been accepted (greeted,
   /// then served by the next poll; the fuzz target feeds the console through it).
   void adoptClient(int fd);
   /// Output listener: sends the line (with its NUL) and "\r\n" to connected clients.
   void processConsoleLine(const char* line);

   bool isListening() const { return mAcceptSocket != -1; }
   S32 getPort() const { return mAcceptPort; }
   const char* getTelnetPassword() const { return mTelnetPassword; }
   const char* getListenPassword() const { return mListenPassword; }

private:
   int mAcceptSocket = -1;
   S32 mAcceptPort = -1;
   bool mRemoteEchoEnabled = false;
   char mTelnetPassword[PasswordLength + 1] = {};
   char mListenPassword[PasswordLength + 1] = {};
   TelnetClient* mClientList = nullptr;
   /// Console lines may be printed on other threads: the client list is walked under it.
   std::recursive_mutex mClientLock;
};

extern TelnetConsole* TelConsole;
