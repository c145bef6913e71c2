#pragma once
// The telnet console: a TCP listener for remote console clients. A script opens it with
// telnetSetParameters; every main-loop iteration polls it. Each client that connects gets
// the greeting and is closed in the same poll.
#include "platform/types.h"

#include <mutex>

// Small POSIX socket helpers shared by the telnet console and the telnet debugger. Every
// socket is non-blocking and close-on-exec; sends never raise SIGPIPE.
namespace TelnetSocket
{
   /// A listening TCP socket on the port (backlog 4, SO_REUSEADDR, non-blocking), bound to
   /// $Pref::Net::BindAddress when that is set, else to every address; -1 on failure.
   int openListener(S32 port);
   /// Accepts one pending connection (non-blocking); -1 when none. addr receives the four
   /// bytes of the peer's IPv4 address.
   int acceptOne(int listener, U8 addr[4]);
   /// Sends every byte, waiting a bounded time while the peer's window is full; false when
   /// the peer is gone or does not read.
   bool sendAll(int fd, const void* data, U32 size);
   /// Receives up to size bytes: the count (0 when the peer closed), -1 when nothing is
   /// waiting, -2 on an error.
   S32 receive(int fd, void* buffer, U32 size);
   void closeSocket(int& fd);
}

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
