// The socket layer on BSD sockets. Every socket is non-blocking and close-on-exec; sends
// never raise SIGPIPE. One poll() pass per main-loop iteration turns what the stream
// sockets report into data, accept and state records; host names of connects are looked up
// on one worker thread and the answer is handed back to the main thread.
#include "game/net/net.h"

#include "console/console.h"
#include "console/telnetConsole.h"
#include "platform/gameInterface.h"
#include "platform/platformString.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <ifaddrs.h>
#include <map>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(ORVANE_TEST_SEAMS) || defined(ORVANE_FUZZING)
bool Net::gFailStartUp = false;
bool Net::gLookUpNames = true;
#endif

namespace
{
   struct SocketEntry
   {
      int fd = -1;                  ///< -1 once the system socket is gone
      bool listening = false;
      bool connecting = false;      ///< waiting to learn whether the connect worked
      bool lookingUp = false;       ///< its host name is being looked up
      U16 port = 0;                 ///< port to connect to after the look-up
      NetSocket listener = InvalidSocket;   ///< offered by this listener, not yet adopted
      bool polled = false;          ///< a script's socket: the poll pass posts its records
      U32 since = 0;                ///< when it was offered, or released with output left
      bool peerClosed = false;      ///< an offer whose peer sent data and closed: not polled
      bool closing = false;         ///< released with output left: closes once it is sent
      std::string out;              ///< bytes sendTcp took and the socket did not, in order
      size_t outSent = 0;           ///< bytes at the start of out already sent
      size_t pending() const { return out.size() - outSent; }
   };

   std::map<NetSocket, SocketEntry> gSockets;
   NetSocket gNextSocket = 1;
   int gUdp = -1;
   U16 gUdpPort = 0;
   std::vector<U32> gOwnAddresses;   ///< this host's IPv4 addresses, network order

   struct LookUp
   {
      NetSocket socket;
      std::string host;
      bool ok = false;
      U8 address[4] = {};
   };
   std::mutex gLookUpLock;
   std::condition_variable gLookUpWake;
   std::deque<LookUp> gLookUpQueue;
   std::vector<LookUp> gLookUpDone;
   std::thread gLookUpThread;
   bool gLookUpStop = false;

   // A stream socket is read until it is empty or MaxReceivesPerPass records were taken, so a
   // download is not held to one record per frame and a flood still cannot stall a frame. One
   // read fills up to ReceiveRecords records at once.
   enum { ReceiveChunk = MaxPacketDataSize, ReceiveRecords = 43, MaxReceivesPerPass = 256,
          MaxDatagramsPerPass = 4096, MaxAcceptsPerPass = 16 };
   // Connections offered to listeners and not adopted: at most this many at once, each
   // closed after the wait (or at once when its peer leaves). A socket released with output
   // still queued gets the same wait to send it.
   enum { MaxOffered = 64, OfferWaitMs = 30000 };

   /// The wait (test builds scale it like the remote tools' waits).
   U32 offerWaitMs() { return remoteWaitMs(OfferWaitMs); }

   S32 errorCode(int error)
   {
      switch (error)
      {
         case EAGAIN:
#if EWOULDBLOCK != EAGAIN
         case EWOULDBLOCK:
#endif
         case EINPROGRESS:
         case EALREADY:
            return Net::WouldBlock;
         case EBADF:
            return Net::NotASocket;
         default:
            return Net::UnknownError;
      }
   }

   S32 journalMode() { return gGame ? gGame->getJournalMode() : S32(GameInterface::JournalOff); }
   bool playing() { return journalMode() == GameInterface::JournalPlay; }

   /// While recording, writes a socket result; returns it.
   S32 recordResult(S32 value)
   {
      if (journalMode() == GameInterface::JournalSave)
         GameInterface::journalWriteU32(U32(value));
      return value;
   }

   /// The result recorded for this operation (error when the journal holds none).
   S32 playedResult(S32 fallback)
   {
      U32 value;
      return GameInterface::journalReadU32(&value) ? S32(value) : fallback;
   }

   SocketEntry* findEntry(NetSocket socket)
   {
      auto it = gSockets.find(socket);
      return it == gSockets.end() ? nullptr : &it->second;
   }

   int fdOf(NetSocket socket)
   {
      SocketEntry* entry = findEntry(socket);
      return entry ? entry->fd : -1;
   }

   NetSocket addEntry(int fd)
   {
      const NetSocket id = gNextSocket++;
      gSockets[id].fd = fd;
      return id;
   }

   void closeEntry(NetSocket socket)
   {
      auto it = gSockets.find(socket);
      if (it == gSockets.end())
         return;
      if (it->second.fd >= 0)
         close(it->second.fd);
      gSockets.erase(it);
   }

   void post(const Event& event)
   {
      if (gGame)
         gGame->queueEvent(&event);
   }

   void postState(NetSocket socket, U32 state)
   {
      SocketStateEvent event;
      event.state = state;
      event.tag = U32(socket);
      post(event);
   }

   void toRecord(const sockaddr_in& from, NetAddressRecord* address)
   {
      *address = {};
      address->type = 0;
      std::memcpy(address->netNum, &from.sin_addr.s_addr, 4);
      address->port = ntohs(from.sin_port);
   }

   bool endsWithNoCase(const std::string& text, const char* suffix)
   {
      const size_t n = std::strlen(suffix);
      return text.size() >= n && dStricmp(text.c_str() + text.size() - n, suffix) == 0;
   }

   bool resolve(const std::string& host, U8 out[4])
   {
#if defined(ORVANE_TEST_SEAMS) || defined(ORVANE_FUZZING)
      if (!Net::gLookUpNames)
         return false;
#endif
      // Names under ".invalid" never exist and "localhost" is this host: no resolver is
      // asked about them.
      if (host.empty() || endsWithNoCase(host, ".invalid") || endsWithNoCase(host, ".invalid."))
         return false;
      if (dStricmp(host.c_str(), "localhost") == 0 || endsWithNoCase(host, ".localhost"))
      {
         const U8 loopback[4] = {127, 0, 0, 1};
         std::memcpy(out, loopback, 4);
         return true;
      }
      addrinfo hints;
      std::memset(&hints, 0, sizeof(hints));
      hints.ai_family = AF_INET;
      hints.ai_socktype = SOCK_STREAM;
      addrinfo* result = nullptr;
      if (getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || !result)
         return false;
      const sockaddr_in* sin = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
      std::memcpy(out, &sin->sin_addr.s_addr, 4);
      freeaddrinfo(result);
      return true;
   }

   void lookUpLoop()
   {
      std::unique_lock<std::mutex> lock(gLookUpLock);
      for (;;)
      {
         gLookUpWake.wait(lock, [] { return gLookUpStop || !gLookUpQueue.empty(); });
         if (gLookUpStop)
            return;
         LookUp job = gLookUpQueue.front();
         gLookUpQueue.pop_front();
         lock.unlock();
         job.ok = resolve(job.host, job.address);
         lock.lock();
         gLookUpDone.push_back(job);
      }
   }

   void startLookUp(NetSocket socket, const std::string& host)
   {
      std::lock_guard<std::mutex> lock(gLookUpLock);
      if (!gLookUpThread.joinable())
      {
         gLookUpStop = false;
         gLookUpThread = std::thread(lookUpLoop);
      }
      LookUp job;
      job.socket = socket;
      job.host = host;
      gLookUpQueue.push_back(job);
      gLookUpWake.notify_one();
   }

   S32 connectFd(int fd, const U8 address[4], U16 port)
   {
      sockaddr_in to;
      std::memset(&to, 0, sizeof(to));
      to.sin_family = AF_INET;
      to.sin_port = htons(port);
      std::memcpy(&to.sin_addr.s_addr, address, 4);
      int rc;
      do
         rc = connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to));
      while (rc != 0 && errno == EINTR);
      return rc == 0 || errno == EINPROGRESS ? 0 : errno;
   }

   /// Finished look-ups: connect, or report the failure. A closed socket hears nothing.
   void finishLookUps()
   {
      std::vector<LookUp> done;
      {
         std::lock_guard<std::mutex> lock(gLookUpLock);
         done.swap(gLookUpDone);
      }
      for (const LookUp& job : done)
      {
         SocketEntry* entry = findEntry(job.socket);
         if (!entry || !entry->lookingUp)
            continue;
         entry->lookingUp = false;
         if (!job.ok)
         {
            close(entry->fd);
            entry->fd = -1;
            postState(job.socket, SocketStateEvent::DNSFailed);
            continue;
         }
         const int error = connectFd(entry->fd, job.address, entry->port);
         if (error)
         {
            Con::printError("Connect error: %d", error);
            close(entry->fd);
            entry->fd = -1;
            postState(job.socket, SocketStateEvent::ConnectFailed);
            continue;
         }
         entry->connecting = true;
         postState(job.socket, SocketStateEvent::DNSResolved);
      }
   }

   void acceptPending(NetSocket listenerId)
   {
      U32 offered = 0;
      for (auto& [id, entry] : gSockets)
         offered += entry.listener != InvalidSocket;
      for (int i = 0; i < MaxAcceptsPerPass; i++)
      {
         NetAddressRecord address;
         const NetSocket id = Net::acceptConnection(listenerId, &address);
         if (id == InvalidSocket)
            return;
         if (offered >= MaxOffered)
         {
            // Taken from the backlog and closed: the listener is not woken again by it.
            closeEntry(id);
            continue;
         }
         offered++;
         gSockets[id].listener = listenerId;
         gSockets[id].polled = true;
         gSockets[id].since = Platform::getRealMilliseconds();
         SocketAcceptEvent event;
         event.portTag = U32(listenerId);
         event.connectionTag = U32(id);
         event.address = address;
         post(event);
      }
   }

   /// One read of up to `records` data records' worth, straight into the records (no copy
   /// between); what arrived is posted, a closed or failed peer ends the socket (state 4).
   /// The count of records posted; `more` is set when every record was filled, so more may
   /// be waiting.
   int receiveOnce(NetSocket id, SocketEntry& entry, int records, bool& more)
   {
      static SocketDataEvent received[ReceiveRecords];
      iovec parts[ReceiveRecords];
      if (records > ReceiveRecords)
         records = ReceiveRecords;
      for (int i = 0; i < records; i++)
      {
         parts[i].iov_base = received[i].data;
         parts[i].iov_len = ReceiveChunk;
      }
      msghdr message = {};
      message.msg_iov = parts;
      message.msg_iovlen = size_t(records);
      ssize_t n;
      do
         n = recvmsg(entry.fd, &message, 0);
      while (n < 0 && errno == EINTR);
      more = false;
      if (n > 0)
      {
         int posted = 0;
         for (size_t left = size_t(n); left; posted++)
         {
            const U32 size = left < ReceiveChunk ? U32(left) : U32(ReceiveChunk);
            SocketDataEvent& event = received[posted];
            event.tag = U32(id);
            event.size = SocketDataEvent::sizeFor(size);
            post(event);
            left -= size;
         }
         more = size_t(n) == size_t(records) * ReceiveChunk;
         return posted;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
         return 0;
      close(entry.fd);
      entry.fd = -1;
      postState(id, SocketStateEvent::Disconnected);
      return 0;
   }

   /// Sends what the socket takes of the queued output; false when the socket failed (the
   /// output is dropped then: the peer is gone).
   bool flushOutput(SocketEntry& entry)
   {
      while (entry.pending())
      {
         ssize_t n;
         do
            n = send(entry.fd, entry.out.data() + entry.outSent, entry.pending(), MSG_NOSIGNAL | MSG_DONTWAIT);
         while (n < 0 && errno == EINTR);
         if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
         if (n <= 0)
         {
            entry.out.clear();
            entry.outSent = 0;
            return false;
         }
         entry.outSent += size_t(n);
      }
      if (!entry.pending())
      {
         entry.out.clear();
         entry.outSent = 0;
      }
      else if (entry.outSent > entry.out.size() / 2)
      {
         entry.out.erase(0, entry.outSent);
         entry.outSent = 0;
      }
      return true;
   }

   /// An offer that waited too long, or whose peer left without a word, is closed; the
   /// state record lets the script layer forget it.
   void closeOffer(NetSocket id)
   {
      closeEntry(id);
      postState(id, SocketStateEvent::Disconnected);
   }

   /// The script sockets a pass looks at, and what for. Offers and released sockets whose
   /// wait is over go to `expired`. The result is how long a wait for traffic may last before
   /// something falls due on its own (a look-up ending on its thread, an offer's wait ending).
   U32 watchedStreams(std::vector<pollfd>& fds, std::vector<NetSocket>& ids, std::vector<NetSocket>& expired,
                      U32 longest)
   {
      fds.clear();
      ids.clear();
      expired.clear();
      const U32 now = Platform::getRealMilliseconds();
      U32 wait = 0;
      U32 due = longest;
      for (auto& [id, entry] : gSockets)
      {
         if (entry.lookingUp)
            due = std::min<U32>(due, 5);
         if (entry.fd < 0 || entry.lookingUp)
            continue;
         pollfd p;
         p.fd = entry.fd;
         p.revents = 0;
         if (entry.listener != InvalidSocket || entry.closing)
         {
            // An offered connection waits unread until a script takes it over; only its
            // peer's leaving is watched. A released socket only sends what it has left.
            if (!wait)
               wait = offerWaitMs();
            if (now - entry.since >= wait)
            {
               expired.push_back(id);
               due = 0;
               continue;
            }
            due = std::min<U32>(due, wait - (now - entry.since));
            if (entry.closing)
               p.events = POLLOUT;
            else if (!entry.peerClosed)
               p.events = POLLRDHUP;
            else
               continue;
         }
         else if (entry.polled)
            p.events = entry.connecting ? POLLOUT : short(POLLIN | (entry.pending() ? POLLOUT : 0));
         else if (entry.pending())
            p.events = POLLOUT;
         else
            continue;
         fds.push_back(p);
         ids.push_back(id);
      }
      return due;
   }

   void pollStreams()
   {
      // Kept between passes: a pass per main-loop iteration allocates nothing.
      static std::vector<pollfd> fds;
      static std::vector<NetSocket> ids;
      static std::vector<NetSocket> expired;
      watchedStreams(fds, ids, expired, 0);
      for (NetSocket id : expired)
      {
         if (findEntry(id)->closing)
            closeEntry(id);
         else
            closeOffer(id);
      }
      if (fds.empty() || poll(fds.data(), fds.size(), 0) <= 0)
         return;
      for (size_t i = 0; i < fds.size(); i++)
      {
         if (!fds[i].revents)
            continue;
         SocketEntry* entry = findEntry(ids[i]);
         if (!entry || entry->fd != fds[i].fd)
            continue;
         if (entry->closing)
         {
            if (!flushOutput(*entry) || !entry->pending() || (fds[i].revents & (POLLERR | POLLHUP)))
               closeEntry(ids[i]);
            continue;
         }
         if (entry->listener != InvalidSocket)
         {
            // The peer closed: with nothing unread the offer goes now, else it keeps what the
            // peer said for the script (unpolled) until its wait ends.
            int unread = 0;
            if ((fds[i].revents & (POLLERR | POLLHUP)) || ioctl(entry->fd, FIONREAD, &unread) != 0 || unread == 0)
               closeOffer(ids[i]);
            else
               entry->peerClosed = true;
            continue;
         }
         if (!entry->connecting && entry->pending() && (fds[i].revents & (POLLOUT | POLLERR | POLLHUP)))
            flushOutput(*entry);   // a failed socket is reported by the read below
         if (!entry->polled)
            continue;
         if (entry->listening)
            acceptPending(ids[i]);
         else if (entry->connecting)
         {
            int error = 0;
            socklen_t len = sizeof(error);
            if (getsockopt(entry->fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
               error = errno;
            entry->connecting = false;
            if (!error && (fds[i].revents & POLLOUT))
            {
               postState(ids[i], SocketStateEvent::Connected);
               flushOutput(*entry);
            }
            else
            {
               close(entry->fd);
               entry->fd = -1;
               postState(ids[i], SocketStateEvent::ConnectFailed);
            }
         }
         else if (fds[i].revents & (POLLIN | POLLERR | POLLHUP))
         {
            bool more = true;
            for (int records = 0; more && records < MaxReceivesPerPass;)
               records += receiveOnce(ids[i], *entry, MaxReceivesPerPass - records, more);
         }
      }
   }

   void refreshOwnAddresses()
   {
      gOwnAddresses.clear();
      gOwnAddresses.push_back(htonl(INADDR_LOOPBACK));
      ifaddrs* list = nullptr;
      if (getifaddrs(&list) != 0)
         return;
      for (ifaddrs* a = list; a; a = a->ifa_next)
         if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET)
            gOwnAddresses.push_back(reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr);
      freeifaddrs(list);
   }

   bool isOwnDatagram(const sockaddr_in& from)
   {
      if (ntohs(from.sin_port) != gUdpPort)
         return false;
      for (U32 a : gOwnAddresses)
         if (a == from.sin_addr.s_addr)
            return true;
      return false;
   }

   S32 bindFd(int fd, U16 port, bool loopbackByDefault = false, bool quiet = false)
   {
      sockaddr_in addr;
      std::memset(&addr, 0, sizeof(addr));
      addr.sin_family = AF_INET;
      addr.sin_port = htons(port);
      addr.sin_addr.s_addr = htonl(loopbackByDefault ? INADDR_LOOPBACK : INADDR_ANY);
      const char* bindAddress = Con::getGlobalVariable("$Pref::Net::BindAddress");
      if (bindAddress && bindAddress[0])
      {
         if (inet_pton(AF_INET, bindAddress, &addr.sin_addr) == 1)
         {
            if (!quiet)
               Con::printMessage("Binding server port to %s", bindAddress);
         }
         else
         {
            Con::printWarning("inet_addr() failed for %s while binding!", bindAddress);
            addr.sin_addr.s_addr = htonl(INADDR_ANY);
         }
      }
      else if (!quiet)
         Con::printMessage(loopbackByDefault ? "Binding server port to 127.0.0.1"
                                             : "Binding server port to default IP");
      int type = 0;
      socklen_t typeLen = sizeof(type);
      if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLen) == 0 && type == SOCK_STREAM)
      {
         const int on = 1;
         setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
      }
      return bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 ? Net::NoError
                                                                              : errorCode(errno);
   }

   void closeUdp()
   {
      if (gUdp >= 0)
         close(gUdp);
      gUdp = -1;
   }

   bool startsWithNoCase(const char* text, const char* prefix)
   {
      return dStrnicmp(text, prefix, dStrlen(prefix)) == 0;
   }
}

namespace Net
{
   bool startUp()
   {
#ifdef ORVANE_TEST_SEAMS
      if (gFailStartUp || getenv("ORVANE_TEST_NET_FAIL"))
         return false;
#endif
      return true;
   }

   void shutDown()
   {
      {
         std::lock_guard<std::mutex> lock(gLookUpLock);
         gLookUpStop = true;
         gLookUpQueue.clear();
         gLookUpWake.notify_all();
      }
      if (gLookUpThread.joinable())
         gLookUpThread.join();
      gLookUpDone.clear();
      while (!gSockets.empty())
         closeEntry(gSockets.begin()->first);
      closeUdp();
   }

   bool openDatagramPort(U16 port)
   {
      closeUdp();
      gUdpPort = port;
      int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      S32 error = fd < 0 ? errorCode(errno) : bindFd(fd, port);
      // 32 KB holds only a few milliseconds of small datagrams at 10,000 a second (the kernel
      // counts each with its overhead): a main loop held that long lost some. The receive side
      // gets 256 KB (the system's cap applies), the send side keeps 32 KB.
      const int receiveSize = 256 * 1024, sendSize = 32768, on = 1;
      if (!error && (setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveSize, sizeof(receiveSize)) != 0 ||
                     setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendSize, sizeof(sendSize)) != 0 ||
                     setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) != 0))
         error = errorCode(errno);
      if (error)
      {
         if (fd >= 0)
            close(fd);
         Con::printError("Unable to initialize UDP - error %d", error);
         return false;
      }
      sockaddr_in bound;
      socklen_t len = sizeof(bound);
      if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len) == 0)
         gUdpPort = ntohs(bound.sin_port);
      gUdp = fd;
      refreshOwnAddresses();
      Con::printMessage("UDP initialized on port %d", port);
      return true;
   }

   void pollDatagrams()
   {
      for (int i = 0; gUdp >= 0 && i < MaxDatagramsPerPass; i++)
      {
         PacketEvent event;
         sockaddr_in from;
         socklen_t len = sizeof(from);
         const ssize_t n = recvfrom(gUdp, event.data, MaxPacketDataSize, 0,
                                    reinterpret_cast<sockaddr*>(&from), &len);
         if (n < 0)
         {
            if (errno == EINTR)
               continue;
            break;
         }
         if (n == 0 || len < sizeof(from) || from.sin_family != AF_INET || isOwnDatagram(from))
            continue;
         toRecord(from, &event.sourceAddress);
         event.size = PacketEvent::sizeFor(U32(n));
         post(event);
      }
      pollStreams();
      finishLookUps();
   }

   void waitForTraffic(U32 ms)
   {
      static std::vector<pollfd> fds;
      static std::vector<NetSocket> ids;
      static std::vector<NetSocket> expired;
      const U32 wait = watchedStreams(fds, ids, expired, ms);
      if (gUdp >= 0)
         fds.push_back(pollfd{ gUdp, POLLIN, 0 });
      while (poll(fds.data(), fds.size(), int(wait)) < 0 && errno == EINTR)
         ;
   }

   S32 sendDatagram(const NetAddressRecord* address, const U8* data, U32 size)
   {
      if (playing())
         return NoError;
      if (!address || address->type != 0 || gUdp < 0)
         return address && address->type != 0 ? NotASocket : UnknownError;
      sockaddr_in to;
      std::memset(&to, 0, sizeof(to));
      to.sin_family = AF_INET;
      to.sin_port = htons(address->port);
      std::memcpy(&to.sin_addr.s_addr, address->netNum, 4);
      const ssize_t n = sendto(gUdp, data, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof(to));
      return n < 0 ? errorCode(errno) : NoError;
   }

   NetSocket openTcpSocket()
   {
      const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      return fd < 0 ? InvalidSocket : addEntry(fd);
   }

   S32 bindToPort(NetSocket socket, U16 port, bool loopbackByDefault, bool quiet)
   {
      const int fd = fdOf(socket);
      return fd < 0 ? NotASocket : bindFd(fd, port, loopbackByDefault, quiet);
   }

   S32 startListening(NetSocket socket, U16 backlog)
   {
      SocketEntry* entry = findEntry(socket);
      if (!entry || entry->fd < 0)
         return NotASocket;
      if (listen(entry->fd, backlog) != 0)
         return errorCode(errno);
      entry->listening = true;
      return NoError;
   }

   S32 setSocketBlocking(NetSocket socket, bool blocking)
   {
      const int fd = fdOf(socket);
      if (fd < 0)
         return NotASocket;
      const int flags = fcntl(fd, F_GETFL);
      if (flags < 0 || fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) != 0)
         return errorCode(errno);
      return NoError;
   }

   NetSocket listenOnPort(U16 port)
   {
      if (playing())
         return playedResult(InvalidSocket);
      NetSocket socket = openTcpSocket();
      if (socket != InvalidSocket)
      {
         S32 error = bindToPort(socket, port);
         if (!error)
            error = startListening(socket, 4);
         if (error)
         {
            Con::printError("Connect error: %d", error);
            closeEntry(socket);
            socket = InvalidSocket;
         }
         else
            gSockets[socket].polled = true;
      }
      return recordResult(socket);
   }

   NetSocket connectTcp(const char* addressText)
   {
      if (!addressText || startsWithNoCase(addressText, "ipx:"))
         return InvalidSocket;
      if (startsWithNoCase(addressText, "ip:"))
         addressText += 3;
      std::string host = addressText;
      U16 port = DefaultPort;
      const size_t colon = host.find(':');
      if (colon != std::string::npos)
      {
         port = U16(dAtoi(host.c_str() + colon + 1));
         host.resize(colon);
      }
      if (dStricmp(host.c_str(), "broadcast") == 0)
         return InvalidSocket;
      if (playing())
         return playedResult(InvalidSocket);

      NetSocket socket = openTcpSocket();
      if (socket != InvalidSocket)
      {
         SocketEntry& entry = gSockets[socket];
         entry.polled = true;
         in_addr dotted;
         if (inet_pton(AF_INET, host.c_str(), &dotted) == 1)
         {
            const int error = connectFd(entry.fd, reinterpret_cast<const U8*>(&dotted.s_addr), port);
            if (error)
            {
               Con::printError("Connect error: %d", error);
               closeEntry(socket);
               socket = InvalidSocket;
            }
            else
               entry.connecting = true;
         }
         else
         {
            entry.lookingUp = true;
            entry.port = port;
            startLookUp(socket, host);
         }
      }
      return recordResult(socket);
   }

   NetSocket acceptConnection(NetSocket listener, NetAddressRecord* address)
   {
      const int fd = fdOf(listener);
      if (fd < 0)
         return InvalidSocket;
      sockaddr_in from;
      socklen_t len = sizeof(from);
      int conn;
      do
         conn = accept4(fd, reinterpret_cast<sockaddr*>(&from), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
      while (conn < 0 && errno == EINTR);
      if (conn < 0)
         return InvalidSocket;
      if (address)
         toRecord(from, address);
      return addEntry(conn);
   }

   S32 sendBytes(NetSocket socket, const U8* data, U32 size, U32* sent)
   {
      if (sent)
         *sent = 0;
      const int fd = fdOf(socket);
      if (fd < 0)
         return NotASocket;
      ssize_t n;
      do
         n = send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
      while (n < 0 && errno == EINTR);
      if (n < 0)
         return errorCode(errno);
      if (sent)
         *sent = U32(n);
      return NoError;
   }

   static S32 queueBytes(NetSocket socket, const U8* data, U32 size, U32 limit)
   {
      SocketEntry* entry = findEntry(socket);
      if (!entry || entry->fd < 0 || entry->closing)
         return NotASocket;
      if (U64(entry->pending()) + size > limit)
         return QueueFull;
      if (!entry->pending() && !entry->connecting && !entry->lookingUp)
      {
         U32 sent = 0;
         const S32 error = sendBytes(socket, data, size, &sent);
         if (error && error != WouldBlock)
            return error;
         data += sent;
         size -= sent;
      }
      entry->out.append(reinterpret_cast<const char*>(data), size);
      return NoError;
   }

   S32 sendTcp(NetSocket socket, const U8* data, U32 size, U32 limit)
   {
      if (playing())
         return playedResult(UnknownError);
      return recordResult(queueBytes(socket, data, size, limit));
   }

   S32 receiveBytes(NetSocket socket, U8* buffer, U32 size, U32* bytesRead)
   {
      *bytesRead = 0;
      const int fd = fdOf(socket);
      if (fd < 0)
         return NotASocket;
      ssize_t n;
      do
         n = recv(fd, buffer, size, 0);
      while (n < 0 && errno == EINTR);
      if (n < 0)
         return errorCode(errno);
      *bytesRead = U32(n);
      return NoError;
   }

   void closeTcpSocket(NetSocket socket)
   {
      if (playing())
         return;
      releaseSocket(socket);
   }

   S32 releaseSocket(NetSocket socket)
   {
      if (socket == InvalidSocket)
         return NotASocket;
      // Connections offered by a listener and never taken over close with it.
      std::vector<NetSocket> offered;
      for (auto& [id, entry] : gSockets)
         if (entry.listener == socket)
            offered.push_back(id);
      for (NetSocket id : offered)
         closeEntry(id);
      SocketEntry* entry = findEntry(socket);
      if (entry && entry->fd >= 0 && entry->pending() && !entry->connecting && !entry->closing)
      {
         // What the script sent still goes out, in the background, before the socket closes.
         entry->closing = true;
         entry->polled = false;
         entry->listener = InvalidSocket;
         entry->since = Platform::getRealMilliseconds();
         return NoError;
      }
      closeEntry(socket);
      return entry ? NoError : NotASocket;
   }

   NetSocket adoptSystemSocket(int fd)
   {
      return fd < 0 ? InvalidSocket : addEntry(fd);
   }

   void markAdopted(NetSocket socket)
   {
      if (SocketEntry* entry = findEntry(socket))
         entry->listener = InvalidSocket;
   }

   bool lookUpHost(const char* host, U8 address[4])
   {
      return resolve(host ? host : "", address);
   }
}
