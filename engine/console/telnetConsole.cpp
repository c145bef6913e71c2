#include "console/telnetConsole.h"

#include "console/console.h"
#include "platform/platformString.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

TelnetConsole* TelConsole = nullptr;

// ---- sockets ------------------------------------------------------------------------------

namespace TelnetSocket
{
   // How long a send waits for a peer that does not read before giving up on it.
   static const int SendWaitMs = 5000;

   int openListener(S32 port)
   {
      if (port <= 0 || port > 65535)
         return -1;
      sockaddr_in addr;
      std::memset(&addr, 0, sizeof(addr));
      addr.sin_family = AF_INET;
      addr.sin_port = htons(U16(port));
      addr.sin_addr.s_addr = htonl(INADDR_ANY);
      const char* bindAddress = Con::getGlobalVariable("$Pref::Net::BindAddress");
      if (bindAddress && bindAddress[0])
      {
         // A named address that does not parse binds nowhere rather than everywhere.
         if (inet_pton(AF_INET, bindAddress, &addr.sin_addr) != 1)
         {
            Con::printError("Invalid bind address: %s", bindAddress);
            return -1;
         }
      }

      int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd < 0)
         return -1;
      int on = 1;
      setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
      if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd, 4) != 0)
      {
         close(fd);
         return -1;
      }
      return fd;
   }

   int acceptOne(int listener, U8 out[4])
   {
      if (listener < 0)
         return -1;
      sockaddr_in addr;
      socklen_t len = sizeof(addr);
      int fd;
      do
         fd = accept4(listener, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
      while (fd < 0 && errno == EINTR);
      if (fd < 0)
         return -1;
      U32 a = ntohl(addr.sin_addr.s_addr);
      out[0] = U8(a >> 24);
      out[1] = U8(a >> 16);
      out[2] = U8(a >> 8);
      out[3] = U8(a);
      return fd;
   }

   bool sendAll(int fd, const void* data, U32 size)
   {
      if (fd < 0)
         return false;
      const char* p = static_cast<const char*>(data);
      while (size)
      {
         ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
         if (n > 0)
         {
            p += n;
            size -= U32(n);
            continue;
         }
         if (n < 0 && errno == EINTR)
            continue;
         if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
         {
            pollfd pfd = { fd, POLLOUT, 0 };
            if (::poll(&pfd, 1, SendWaitMs) <= 0)
               return false;
            continue;
         }
         return false;
      }
      return true;
   }

   S32 receive(int fd, void* buffer, U32 size)
   {
      if (fd < 0)
         return -2;
      if (!size)
         return -1;
      ssize_t n;
      do
         n = recv(fd, buffer, size, 0);
      while (n < 0 && errno == EINTR);
      if (n >= 0)
         return S32(n);
      return (errno == EAGAIN || errno == EWOULDBLOCK) ? -1 : -2;
   }

   void closeSocket(int& fd)
   {
      if (fd >= 0)
         close(fd);
      fd = -1;
   }
}

// ---- the console --------------------------------------------------------------------------

static void telnetConsumer(U32, const char* line)
{
   if (TelConsole)
      TelConsole->processConsoleLine(line);
}

void TelnetConsole::createGlobal()
{
   if (!TelConsole)
      TelConsole = new TelnetConsole;
}

void TelnetConsole::destroyGlobal()
{
   delete TelConsole;
   TelConsole = nullptr;
}

void TelnetConsole::poll()
{
   if (TelConsole)
      TelConsole->process();
}

TelnetConsole::TelnetConsole()
{
   Con::addOutputListener(telnetConsumer);
}

TelnetConsole::~TelnetConsole()
{
   Con::removeOutputListener(telnetConsumer);
   TelnetSocket::closeSocket(mAcceptSocket);
   while (mClientList)
   {
      TelnetClient* next = mClientList->nextClient;
      TelnetSocket::closeSocket(mClientList->socket);
      delete mClientList;
      mClientList = next;
   }
}

static void copyPassword(char* dest, const char* src)
{
   std::strncpy(dest, src ? src : "", TelnetConsole::PasswordLength);
   dest[TelnetConsole::PasswordLength] = 0;
}

void TelnetConsole::setTelnetParameters(S32 port, const char* telnetPassword,
                                        const char* listenPassword, bool remoteEcho)
{
   if (port == mAcceptPort)
      return;

   mRemoteEchoEnabled = remoteEcho;
   TelnetSocket::closeSocket(mAcceptSocket);
   mAcceptPort = port;
   if (mAcceptPort != 0 && mAcceptPort != -1)
      mAcceptSocket = TelnetSocket::openListener(mAcceptPort);
   copyPassword(mTelnetPassword, telnetPassword);
   copyPassword(mListenPassword, listenPassword);
}

void TelnetConsole::processConsoleLine(const char* line)
{
   if (!line)
      line = "";
   std::lock_guard<std::recursive_mutex> lock(mClientLock);
   for (TelnetClient* walk = mClientList; walk; walk = walk->nextClient)
   {
      if (walk->state == FullAccessConnected || walk->state == ReadOnlyConnected)
      {
         TelnetSocket::sendAll(walk->socket, line, U32(std::strlen(line) + 1));
         TelnetSocket::sendAll(walk->socket, "\r\n", 2);
      }
   }
}

void TelnetConsole::process()
{
   if (mAcceptSocket != -1)
   {
      U8 addr[4];
      int fd = TelnetSocket::acceptOne(mAcceptSocket, addr);
      if (fd != -1)
      {
         Con::printMessage("Telnet connection from %i.%i.%i.%i", addr[0], addr[1], addr[2], addr[3]);
         TelnetClient* client = new TelnetClient;
         client->socket = fd;
         client->curPos = 0;
         client->state = JustConnected;
         static const char greeting[] = "Orvane Telnet Remote Console\r\n\r\nEnter Password:";
         TelnetSocket::sendAll(fd, greeting, sizeof(greeting));   // with its NUL
         std::lock_guard<std::recursive_mutex> lock(mClientLock);
         client->nextClient = mClientList;
         mClientList = client;
      }
   }

   std::lock_guard<std::recursive_mutex> lock(mClientLock);
   for (TelnetClient* walk = mClientList; walk; walk = walk->nextClient)
   {
      if (walk->socket == -1)
         continue;
      char scratch[ReceiveChunk];
      TelnetSocket::receive(walk->socket, scratch, sizeof(scratch));
      TelnetSocket::closeSocket(walk->socket);
   }

   TelnetClient** link = &mClientList;
   while (*link)
   {
      TelnetClient* c = *link;
      if (c->socket == -1)
      {
         *link = c->nextClient;
         delete c;
      }
      else
         link = &c->nextClient;
   }
}

ConsoleFunction(telnetSetParameters, void, 4, 5,
                "(int port, string consolePass, string listenPass, bool remoteEcho)"
                "Open a telnet port on the given port, with the given passwords.")
{
   if (TelConsole)
      TelConsole->setTelnetParameters(Con::textToS32(argv[1]), argv[2], argv[3],
                                      argc == 5 ? dAtob(argv[4]) : false);
}
