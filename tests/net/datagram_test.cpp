// The UDP port on 127.0.0.1: datagrams become packet records; empty ones and the engine's
// own are dropped.
#include <gtest/gtest.h>

#include "console/console.h"
#include "game/net/net.h"
#include "platform/gameInterface.h"
#include "udpPort.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{
   class PacketGame : public GameInterface
   {
   public:
      std::vector<std::string> data;
      std::vector<NetAddressRecord> from;
      void processPacketReceiveEvent(const PacketEvent* e) override
      {
         data.emplace_back(reinterpret_cast<const char*>(e->data), e->size - PacketEvent::sizeFor(0));
         from.push_back(e->sourceAddress);
      }
   };

   /// The engine's UDP port opened on 127.0.0.1 and the address a peer sends to it at.
   sockaddr_in openLoopbackPort()
   {
      Con::setGlobalVariable("$Pref::Net::BindAddress", "127.0.0.1");
      const U16 port = freeLoopbackUdpPort();
      EXPECT_TRUE(Net::openDatagramPort(port));
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(port);
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      return to;
   }
}

TEST(Datagrams, ArriveAsPacketRecordsExceptEmptyAndOwnOnes)
{
   PacketGame game;
   sockaddr_in to = openLoopbackPort();
   const U16 port = ntohs(to.sin_port);

   const int peer = socket(AF_INET, SOCK_DGRAM, 0);
   sockaddr_in local{};
   local.sin_family = AF_INET;
   local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   ASSERT_EQ(bind(peer, reinterpret_cast<sockaddr*>(&local), sizeof(local)), 0);
   socklen_t len = sizeof(local);
   getsockname(peer, reinterpret_cast<sockaddr*>(&local), &len);
   sendto(peer, "", 0, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
   sendto(peer, "hello", 5, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));

   // The engine's own datagram to itself is dropped; one to the peer arrives there.
   NetAddressRecord self, other;
   ASSERT_TRUE(Net::parseAddress(("IP:127.0.0.1:" + std::to_string(port)).c_str(), &self));
   ASSERT_TRUE(Net::parseAddress(("IP:127.0.0.1:" + std::to_string(ntohs(local.sin_port))).c_str(), &other));
   EXPECT_EQ(Net::sendDatagram(&self, reinterpret_cast<const U8*>("own"), 3), Net::NoError);
   EXPECT_EQ(Net::sendDatagram(&other, reinterpret_cast<const U8*>("back"), 4), Net::NoError);
   NetAddressRecord ipx;
   ASSERT_TRUE(Net::parseAddress("ipx:broadcast", &ipx));
   EXPECT_NE(Net::sendDatagram(&ipx, reinterpret_cast<const U8*>("x"), 1), Net::NoError);

   // Loopback delivery is immediate; a few passes are allowed all the same.
   for (int pass = 0; pass < 50 && game.data.empty(); pass++)
   {
      Net::pollDatagrams();
      game.drainEvents();
      if (game.data.empty())
         usleep(10000);
   }
   Net::pollDatagrams();
   game.drainEvents();
   ASSERT_EQ(game.data, std::vector<std::string>{"hello"});
   EXPECT_EQ(game.from[0].port, ntohs(local.sin_port));
   EXPECT_EQ(game.from[0].netNum[0], 127);

   char buffer[16] = {};
   EXPECT_EQ(recv(peer, buffer, sizeof(buffer), MSG_DONTWAIT), 4);
   EXPECT_STREQ(buffer, "back");
   close(peer);
   Net::shutDown();
   Con::setGlobalVariable("$Pref::Net::BindAddress", "");
}

TEST(Datagrams, AnUnparsableBindAddressBindsEveryAddressAfterAWarning)
{
   Con::setGlobalVariable("$Pref::Net::BindAddress", "not an address");
   Con::clearLogBuffer();
   EXPECT_TRUE(Net::openDatagramPort(freeLoopbackUdpPort()));
   const ConsoleLogEntry* log;
   U32 count;
   bool warned = false;
   Con::lockLogBuffer(log, count);
   for (U32 i = 0; i < count; i++)
      warned |= std::string(log[i].mString) == "inet_addr() failed for not an address while binding!";
   Con::unlockLogBuffer();
   EXPECT_TRUE(warned);
   Net::shutDown();
   Con::setGlobalVariable("$Pref::Net::BindAddress", "");
}

// The windowless main loop's wait: a datagram already waiting ends it at once (a wait of ten
// minutes that did not end would run into the test's time limit), and the datagram is then
// read as usual.
TEST(Datagrams, AWaitingDatagramEndsTheLoopsWait)
{
   PacketGame game;
   sockaddr_in to = openLoopbackPort();
   const int peer = socket(AF_INET, SOCK_DGRAM, 0);
   ASSERT_EQ(sendto(peer, "wake", 4, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 4);
   Net::waitForTraffic(600000);
   Net::pollDatagrams();
   game.drainEvents();
   EXPECT_EQ(game.data, std::vector<std::string>{"wake"});
   close(peer);
   Net::shutDown();
   Con::setGlobalVariable("$Pref::Net::BindAddress", "");
}
