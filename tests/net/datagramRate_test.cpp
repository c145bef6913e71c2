// The UDP port under a steady stream: a python sender on 127.0.0.1 paces 50,000 datagrams at
// 10,000 a second (5 s) while the engine does nothing but its main-loop passes; every datagram
// is posted once, in order, with its bytes intact, except those the kernel dropped because the
// socket's buffer filled while the process was not running (a loaded machine): the socket's own
// drop count tells those apart from any the engine lost.
#include <gtest/gtest.h>

#include "console/console.h"
#include "game/net/net.h"
#include "platform/gameInterface.h"
#include "udpPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

extern char **environ;

namespace
{
// Datagram i: 4 bytes of i, then 16 + i % 200 bytes of (i * 7 + k) & 255, then the CRC-32 of
// everything before it. At most 20 go out per wake-up, so a sender that was held catches up
// slowly instead of in one burst.
const char *const Sender = R"(
import socket, struct, sys, time, zlib
port, count, rate = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
start = time.monotonic()
i = 0
while i < count and time.monotonic() - start < 4 * count / rate:
    due = min(count, int((time.monotonic() - start) * rate) + 1)
    burst = 0
    while i < due and burst < 20:
        body = struct.pack("<I", i) + bytes((i * 7 + k) & 255 for k in range(16 + i % 200))
        s.sendto(body + struct.pack("<I", zlib.crc32(body)), ("127.0.0.1", port))
        i += 1
        burst += 1
    time.sleep(0.0005)
print(i, time.monotonic() - start)
)";

// The drop count the kernel keeps for the UDP socket bound to 127.0.0.1:port (the last field
// of its line in /proc/net/udp).
U32 kernelDrops(U16 port)
{
   FILE *f = std::fopen("/proc/net/udp", "r");
   if (!f)
      return 0;
   char wanted[32];
   std::snprintf(wanted, sizeof(wanted), " 0100007F:%04X ", port);
   char line[512];
   unsigned long drops = 0;
   while (std::fgets(line, sizeof(line), f))
   {
      if (!std::strstr(line, wanted))
         continue;
      char *end = line + std::strlen(line);
      while (end > line && (end[-1] == '\n' || end[-1] == ' '))
         *--end = 0;
      const char *last = std::strrchr(line, ' ');
      if (last)
         std::sscanf(last, "%lu", &drops);
   }
   std::fclose(f);
   return U32(drops);
}

struct Checker : GameInterface
{
   U32 next = 0, lost = 0, outOfOrder = 0, garbled = 0;
   void processPacketReceiveEvent(const PacketEvent *e) override
   {
      const U32 size = e->size - PacketEvent::sizeFor(0);
      U32 seq = ~0u, crc = 0;
      if (size >= 8)
      {
         std::memcpy(&seq, e->data, 4);
         std::memcpy(&crc, e->data + size - 4, 4);
      }
      bool ok = size == 8 + 16 + seq % 200 && crc == U32(crc32(0, e->data, size - 4));
      for (U32 k = 0; ok && k < 16 + seq % 200; k++)
         ok = e->data[4 + k] == U8((seq * 7 + k) & 255);
      if (!ok)
         garbled++;
      else if (seq < next)
         outOfOrder++;
      else
      {
         lost += seq - next;
         next = seq + 1;
      }
   }
};
} // namespace

TEST(Datagrams, TenThousandASecondAreAllPostedWhileScriptsIdle)
{
   const U32 count = 50000, rate = 10000;
   Checker game;
   Con::setGlobalVariable("$Pref::Net::BindAddress", "127.0.0.1");
   const U16 port = freeLoopbackUdpPort();
   ASSERT_TRUE(Net::openDatagramPort(port));

   std::vector<std::string> args = {"python3", "-c", Sender, std::to_string(port), std::to_string(count),
                                    std::to_string(rate)};
   std::vector<char *> argv;
   for (std::string &a : args)
      argv.push_back(a.data());
   argv.push_back(nullptr);
   pid_t sender = -1;
   ASSERT_EQ(posix_spawnp(&sender, "python3", nullptr, nullptr, argv.data(), environ), 0);

   // Main-loop passes, as an engine whose scripts do nothing runs them, until every datagram
   // is in or the sender is done and the port stays quiet for a second (bounded: 30 s).
   const auto start = std::chrono::steady_clock::now();
   auto lastArrival = start;
   bool senderDone = false;
   int status = 0;
   for (U64 pass = 0; pass < 100000000ull && game.next < count; pass++)
   {
      const U32 before = game.next + game.garbled;
      Net::pollDatagrams();
      game.drainEvents();
      const auto now = std::chrono::steady_clock::now();
      if (game.next + game.garbled != before)
         lastArrival = now;
      if (!senderDone && waitpid(sender, &status, WNOHANG) == sender)
         senderDone = true;
      if ((senderDone && now - lastArrival > std::chrono::seconds(1)) || now - start > std::chrono::seconds(30))
         break;
   }
   if (!senderDone)
   {
      kill(sender, SIGTERM);
      waitpid(sender, &status, 0);
   }
   const U32 dropped = kernelDrops(port);
   Net::shutDown();
   Con::setGlobalVariable("$Pref::Net::BindAddress", "");
   EXPECT_EQ(0u, game.garbled);
   EXPECT_EQ(0u, game.outOfOrder);
   // Every datagram sent was either posted or dropped by the kernel before the engine could
   // read it; none went missing between the socket and the game.
   EXPECT_EQ(count, game.next - game.lost + dropped)
      << "posted up to " << game.next << ", gaps " << game.lost << ", dropped by the kernel " << dropped;
   EXPECT_LT(dropped, count / 2) << "the engine hardly read the port at all";
}
