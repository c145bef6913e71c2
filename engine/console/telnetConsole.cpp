/*
 * Sends the console's output to TCP clients. A script call opens the listening port, and poll(),
 * through process(), accepts connections and greets them. Each printed line arrives through the
 * output listener the constructor registers and is queued for every client in a connected state.
 * Output passes through a queue per client because the sockets do not block, so a slow reader
 * cannot stall the program. A socket value of -1 marks a client as finished; process() later
 * unlinks and deletes it, under the same lock that guards the other walks of the list.
 */
#include "console/telnetConsole.h"

#include "console/console.h"
#include "platform/platformString.h"

#include "game/net/net.h"

#include <cstring>
#include <iterator>

TelnetConsole* TelConsole = nullptr;

// ---- sockets ------------------------------------------------------------------------------

namespace TelnetSocket
{
   int openListener(S32 port, bool loopbackByDefault)
   {
      // Checked before the cast to U16 below, which would otherwise wrap: 65537 would become port
      // 1.
      if (port <= 0 || port > 65535)
         return -1;
      const char* bindAddress = Con::getGlobalVariable("$Pref::Net::BindAddress");
      U8 dotted[4];
      if (bindAddress && bindAddress[0] && !Net::parseDotted(bindAddress, dotted))
      {
         // A named address that does not parse binds nowhere rather than everywhere.
         Con::printError("Invalid bind address: %s", bindAddress);
         return -1;
      }

      NetSocket socket = Net::openTcpSocket();
      if (socket == InvalidSocket)
         return -1;
      // The steps stop at the first failure, and the socket is then released here because the
      // caller only sees -1. Non-blocking mode lets acceptOne return at once when nobody is
      // waiting.
      if (Net::bindToPort(socket, U16(port), loopbackByDefault, true) != Net::NoError ||
          Net::startListening(socket, 4) != Net::NoError ||
          Net::setSocketBlocking(socket, false) != Net::NoError)
      {
         Net::releaseSocket(socket);
         return -1;
      }
      return socket;
   }

   int acceptOne(int listener, U8 out[4])
   {
      if (listener < 0)
         return -1;
      NetAddressRecord address;
      const NetSocket socket = Net::acceptConnection(listener, &address);
      if (socket == InvalidSocket)
         return -1;
      Net::setSocketBlocking(socket, false);
      std::memcpy(out, address.netNum, 4);
      return socket;
   }

   // Returns how many bytes went out, which may be fewer than size, or 0, when the socket is full;
   // the caller keeps the rest. An error gives -1 even if earlier rounds of the loop sent
   // something.
   S32 sendSome(int fd, const void* data, U32 size)
   {
      if (fd < 0)
         return -1;
      const U8* p = static_cast<const U8*>(data);
      U32 done = 0;
      while (done < size)
      {
         U32 sent = 0;
         const S32 error = Net::sendBytes(fd, p + done, size - done, &sent);
         if (error == Net::WouldBlock)
            break;
         if (error != Net::NoError)
            return -1;
         // Success with nothing sent would otherwise loop forever.
         if (!sent)
            break;
         done += sent;
      }
      return S32(done);
   }

   // -1 means nothing to read for now, also for a zero size; -2 means the socket is invalid or
   // failed.
   S32 receive(int fd, void* buffer, U32 size)
   {
      if (fd < 0)
         return -2;
      if (!size)
         return -1;
      U32 count = 0;
      const S32 error = Net::receiveBytes(fd, static_cast<U8*>(buffer), size, &count);
      if (error == Net::NoError)
         return S32(count);
      return error == Net::WouldBlock ? -1 : -2;
   }

   // Takes the handle by reference and sets it to -1, so a second close does nothing.
   void closeSocket(int& fd)
   {
      if (fd >= 0)
         Net::releaseSocket(fd);
      fd = -1;
   }
}

// ---- waits, queues and password tries -----------------------------------------------------

U32 remoteWaitMs(U32 ms)
{
#ifdef ORVANE_TEST_SEAMS
   // Only a scale strictly between 0 and 1 counts, so waits can be shortened but not lengthened:
   // 0.5 turns 60000 into 30000.
   const F32 scale = Con::getFloatVariable("$TestSeam::RemoteWaitScale", 1.0f);
   if (scale > 0.0f && scale < 1.0f)
      return U32(F32(ms) * scale);
#endif
   return ms;
}

void OutputQueue::push(const char* data, U32 size)
{
   // Overflow lasts until clear(): later data is dropped and flush() keeps failing, so the client
   // is disconnected rather than sent a stream with a gap.
   if (mOverflowed)
      return;
   if (mSent == mData.size())
   {
      mData.clear();
      mSent = 0;
   }
   mData.append(data, size);
   // Only unsent bytes count; exactly Cap of them still fit.
   if (mData.size() - mSent > Cap)
   {
      mOverflowed = true;
      mData.clear();
      mSent = 0;
   }
}

bool OutputQueue::flush(int fd)
{
   if (mOverflowed)
      return false;
   if (mSent < mData.size())
   {
      S32 n = TelnetSocket::sendSome(fd, mData.data() + mSent, U32(mData.size() - mSent));
      if (n < 0)
         return false;
      mSent += size_t(n);
   }
   if (mSent == mData.size())
   {
      mData.clear();
      mSent = 0;
   }
   else if (mSent > Cap)
   {
      // Erasing only once the sent part exceeds Cap avoids moving the remainder after each partial
      // send.
      mData.erase(0, mSent);   // keep the front of the buffer from growing forever
      mSent = 0;
   }
   return true;
}

void OutputQueue::clear()
{
   mData.clear();
   mSent = 0;
   mOverflowed = false;
}

U32 PasswordGuard::remainingWait(U32 address, U32 now) const
{
   auto it = mEntries.find(address);
   if (it == mEntries.end())
      return 0;
   // Unsigned subtraction stays right when the clock wraps: since 0xFFFFFF00 and now 0x100 give
   // 512 ms passed, so a wait of 1000 has 488 left.
   const U32 passed = now - it->second.since;
   return passed < it->second.wait ? it->second.wait - passed : 0;
}

U32 PasswordGuard::recordFailure(U32 address, U32 now)
{
   // Addresses whose last wait ended long ago are forgotten, so the table stays small.
   if (mEntries.size() > 4096)
      for (auto it = mEntries.begin(); it != mEntries.end();)
         it = now - it->second.since > it->second.wait + remoteWaitMs(60000) ? mEntries.erase(it) : std::next(it);
   Entry& e = mEntries[address];
   e.failures++;
   // The wait doubles with each failure: 1000, 2000, 4000, up to 32000 at the sixth; the seventh
   // would reach 64000 and is cut to 60000. The loop stops at the cap, so many failures cannot
   // overflow it.
   U32 wait = remoteWaitMs(1000);
   for (U32 i = 1; i < e.failures && wait < remoteWaitMs(60000); i++)
      wait *= 2;
   e.wait = wait < remoteWaitMs(60000) ? wait : remoteWaitMs(60000);
   e.since = now;
   return e.wait;
}

// ---- the console --------------------------------------------------------------------------

static void telnetConsumer(U32, const char* line)
{
   // The listener is registered inside the constructor, before TelConsole is assigned, so a line
   // printed in between finds null here.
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
   // Removed first, so no new line is delivered while the clients are being freed.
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
   // strncpy writes no NUL when the source has PasswordLength characters or more, so dest needs
   // PasswordLength + 1 bytes and the last is set by hand.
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
   // Ports 0 and -1 just leave the listener closed. Clients already connected stay in the list.
   if (mAcceptPort != 0 && mAcceptPort != -1)
      mAcceptSocket = TelnetSocket::openListener(mAcceptPort);
   copyPassword(mTelnetPassword, telnetPassword);
   copyPassword(mListenPassword, listenPassword);
}

void TelnetConsole::processConsoleLine(const char* line)
{
   if (!line)
      line = "";
   // The mutex is recursive, so a line printed by the thread that already holds it does not
   // deadlock here.
   std::lock_guard<std::recursive_mutex> lock(mClientLock);
   for (TelnetClient* walk = mClientList; walk; walk = walk->nextClient)
   {
      if (walk->state == FullAccessConnected || walk->state == ReadOnlyConnected)
      {
         // The + 1 sends the line's NUL too: "ok" goes out as five bytes, with CR and LF last.
         walk->output.push(line, U32(std::strlen(line) + 1));
         walk->output.push("\r\n", 2);
         if (!walk->output.flush(walk->socket))
            TelnetSocket::closeSocket(walk->socket);   // gone, or too far behind: removed at the next poll
      }
   }
}

void TelnetConsole::adoptClient(int fd)
{
   TelnetClient* client = new TelnetClient;
   client->socket = fd;
   client->curPos = 0;
   client->state = JustConnected;
   static const char greeting[] = "Orvane Telnet Remote Console\r\n\r\nEnter Password:";
   client->output.push(greeting, sizeof(greeting));   // with its NUL
   client->output.flush(fd);
   // Until it is linked, no other code can reach the client, so the lock is needed only from here.
   std::lock_guard<std::recursive_mutex> lock(mClientLock);
   client->nextClient = mClientList;
   mClientList = client;
}

void TelnetConsole::process()
{
   if (mAcceptSocket != -1)
   {
      U8 addr[4];
      // At most one connection is taken per poll; others wait in the listen backlog.
      int fd = TelnetSocket::acceptOne(mAcceptSocket, addr);
      if (fd != -1)
      {
         Con::printMessage("Telnet connection from %i.%i.%i.%i", addr[0], addr[1], addr[2], addr[3]);
         adoptClient(fd);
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

   // link points at the pointer that leads to the current client, so removing the head needs no
   // special case. After a removal it stays put, since it already leads to the next one.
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
   // argc counts the function name, so 5 means the optional echo argument was given.
   if (TelConsole)
      TelConsole->setTelnetParameters(Con::textToS32(argv[1]), argv[2], argv[3],
                                      argc == 5 ? dAtob(argv[4]) : false);
}
