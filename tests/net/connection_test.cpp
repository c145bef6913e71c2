// The connection layers against a fake transport and the game clock: packet headers and
// reports, rate control, events and their ordering, command arguments, the challenge digest
// and the ban list.
#include <gtest/gtest.h>

#include "console/console.h"
#include "core/bitStream.h"
#include "game/gameConnection.h"
#include "game/net/net.h"
#include "platform/platformString.h"
#include "sim/netConnection.h"
#include "sim/netInterface.h"
#include "wire.h"

#include <deque>
#include <string>
#include <vector>

namespace
{
   typedef std::vector<U8> Packet;

   // ---- protocol ----------------------------------------------------------------------------

   struct Proto : ConnectionProtocol
   {
      std::vector<Packet> sent;
      std::vector<int> notes;     ///< 1 delivered, 0 lost, 2 payload
      // Counted apart from the payload notes, because a repeated packet is accepted without its
      // payload being passed on.
      int accepted = 0;

      // The bytes are copied, since the stream's buffer may be a local of the caller, as in
      // sendData(). getPosition() counts a partly filled last byte as a whole one.
      void transmitPacket(BitStream* s) override { sent.emplace_back(s->getBuffer(), s->getBuffer() + s->getPosition()); }
      void onPacketAccepted() override { accepted++; }
      void onProtocolEstablished() override {}
      void onPacketNotify(bool delivered) override { notes.push_back(delivered ? 1 : 0); }
      void readPacketPayload(BitStream*) override { notes.push_back(2); }

      void sendData()
      {
         U8 buffer[64];
         BitStream s(buffer, sizeof(buffer));
         writePacketHeader(&s, DataPacket);
         transmitPacket(&s);
      }
      // Takes its own copy of the packet, because the stream needs writable bytes.
      void receive(Packet p)
      {
         BitStream s(p.data(), S32(p.size()));
         receiveRawPacket(&s);
      }
      // Moves both counters together, so a test can begin just below the 9-bit wrap without first
      // receiving hundreds of packets.
      void setHighestReceived(U32 v) { mLastSeqRecvd = v; mLastRecvAckAck = v; }
   };

   // Builds a header field by field, so that tests can also send values the real writer would not
   // produce. The fixed part is 1 + 1 + 9 + 9 + 2 + 3 = 25 bits, which makes a packet of 4 bytes
   // when there is no ack mask.
   Packet header(U32 parity, U32 seq, U32 ack, U32 type, U32 ackBytes, U32 mask = 0)
   {
      U8 buffer[16] = {};
      BitStream s(buffer, sizeof(buffer));
      s.writeFlag(true);
      s.writeUnsigned(parity, 1);
      s.writeUnsigned(seq, 9);
      s.writeUnsigned(ack, 9);
      s.writeUnsigned(type, 2);
      s.writeUnsigned(ackBytes, 3);
      // One ack byte means 8 mask bits and four mean 32. The bad counts 5 and 7 are held at 32,
      // the most a U32 can supply.
      if (ackBytes)
         s.writeUnsigned(mask, S32(ackBytes > 4 ? 32 : ackBytes * 8));
      return Packet(buffer, buffer + s.getPosition());
   }
}

TEST(ConnectionProtocol, BadHeadersAreDroppedSilently)
{
   struct Case { const char* what; Packet p; };
   const Case cases[] = {
      {"ack byte count 5", header(0, 1, 0, 0, 5)},
      {"ack byte count 7", header(0, 1, 0, 0, 7)},
      {"type 3", header(0, 1, 0, 3, 0)},
      {"other parity", header(1, 1, 0, 0, 0)},
      {"ack beyond the last send", header(0, 1, 1, 0, 0)},
      {"too far ahead", header(0, 40, 0, 0, 0)},
      {"truncated", Packet{0x01}},
   };
   for (const Case& c : cases)
   {
      // Each row gets a fresh protocol that has sent and received nothing. That is why an ack of 1
      // refers to a packet that was not sent, and why sequence 40 is too far ahead.
      Proto p;
      p.receive(c.p);
      EXPECT_EQ(p.accepted, 0) << c.what;
      EXPECT_TRUE(p.notes.empty()) << c.what;
      EXPECT_EQ(p.getHighestReceived(), 0u) << c.what;
   }
}

TEST(ConnectionProtocol, SequencesWrapAndRepeatsAreNotPassedOn)
{
   Proto p;
   p.setHighestReceived(510);
   // The header carries just the low 9 bits. After 510, the next number whose low bits are 3 is
   // 512 + 3 = 515.
   p.receive(header(0, 3, 0, 0, 0));
   EXPECT_EQ(p.getHighestReceived(), 515u);
   EXPECT_EQ(p.notes, std::vector<int>({2}));

   // The same packet again: accepted as a header, no payload; an older one is dropped.
   p.receive(header(0, 3, 0, 0, 0));
   EXPECT_EQ(p.accepted, 2);
   EXPECT_EQ(p.notes, std::vector<int>({2}));
   // Sequence 2 now stands for 514, which is behind 515, so not even the header is accepted.
   p.receive(header(0, 2, 0, 0, 0));
   EXPECT_EQ(p.accepted, 2);
}

TEST(ConnectionProtocol, ReportsComeInOrderBeforeThePayloadAndAPingTellsOfALoss)
{
   Proto a, b;
   for (int i = 0; i < 3; i++)
      a.sendData();
   // b gets 1 and 3; 2 is lost.
   b.receive(a.sent[0]);
   // Getting 3 straight after 1 is how b learns that 2 is missing. Its next header carries that
   // back as a mask.
   b.receive(a.sent[2]);
   b.sendData();
   a.receive(b.sent.back());
   // Packets 1, 2 and 3 are reported as delivered, lost and delivered, and then comes the payload
   // of b's own packet.
   EXPECT_EQ(a.notes, std::vector<int>({1, 0, 1, 2}));

   // Lost data packet 4, then a ping repeating 4: the ping is answered at once with an ack
   // repeating b's last data sequence, and b's next header reports 4 lost.
   a.notes.clear();
   a.sendData();
   // A ping takes no new sequence number. It repeats 4, so b sees that a packet numbered 4 was
   // sent whose data did not arrive.
   a.sendPingPacket();
   const size_t before = b.sent.size();
   b.receive(a.sent.back());
   ASSERT_EQ(b.sent.size(), before + 1);
   a.receive(b.sent.back());
   // The ack repeats a sequence a has already handled, so it brings no report. The loss is told by
   // b's next data packet.
   EXPECT_TRUE(a.notes.empty());
   b.sendData();
   a.receive(b.sent.back());
   EXPECT_EQ(a.notes, std::vector<int>({0, 2}));
}

namespace
{
   /// Leaves junk in the stack below the caller's frame, where the next call's locals go.
   __attribute__((noinline)) void dirtyStack()
   {
      // volatile keeps the compiler from dropping writes that nothing reads, and noinline above
      // keeps the array in a frame of its own.
      volatile U8 junk[4096];
      for (size_t i = 0; i < sizeof(junk); i++)
         junk[i] = 0xFF;
   }
}

TEST(ConnectionProtocol, PingAndAckCarryNoBitsPastTheirHeader)
{
   // Flag, parity, two 9-bit sequences, type and ack byte count: 25 bits, no ack mask yet.
   const U32 headerBits = 25;
   for (bool ping : {true, false})
   {
      Proto p;
      // Fills the stack with ones first, so a header buffer left uninitialised would show up in
      // the unused bits.
      dirtyStack();
      if (ping)
         p.sendPingPacket();
      else
         p.sendAckPacket();
      ASSERT_EQ(p.sent.size(), 1u);
      const Packet &packet = p.sent[0];
      ASSERT_EQ(packet.size(), (headerBits + 7) / 8) << ping;
      // Bits are counted from the low end of each byte. Bit 25 is bit 1 of byte 3, and bits 25 to
      // 31 must be zero.
      for (U32 bit = headerBits; bit < 8 * packet.size(); bit++)
         EXPECT_EQ((packet[bit / 8] >> (bit % 8)) & 1, 0) << (ping ? "ping" : "ack") << " bit " << bit;
   }
}

TEST(ConnectionProtocol, TheWindowClosesAtThirtyUnacknowledgedPackets)
{
   Proto a, b;
   for (int i = 0; i < 29; i++)
      a.sendData();
   EXPECT_FALSE(a.isWindowFull());
   a.sendData();
   EXPECT_TRUE(a.isWindowFull());
   // One acknowledged packet out of thirty leaves 29 outstanding, which opens the window again.
   b.receive(a.sent[0]);
   b.sendAckPacket();
   a.receive(b.sent.back());
   EXPECT_FALSE(a.isWindowFull());
}

// ---- connections over a fake transport ------------------------------------------------------------

namespace
{
   // An event that carries one number and records it when executed, so the order and count of
   // arrivals can be read from a list.
   struct TestEvent : NetEvent
   {
      typedef NetEvent Parent;
      U32 value = 0;
      // Shared by every test in the process, so a test that reads it clears it first.
      static std::vector<U32> executed;
      TestEvent() {}
      explicit TestEvent(U32 v) : value(v) {}
      // Sixteen bits hold 0 to 65535. readPayload must use the same width, or whatever follows in
      // the packet is misread.
      void writePayload(NetConnection*, BitStream* s) override { s->writeUnsigned(value, 16); }
      void readPayload(NetConnection*, BitStream* s) override { value = s->readUnsigned(16); }
      void execute(NetConnection*) override { executed.push_back(value); }
      DECLARE_CONOBJECT(TestEvent);
   };
   std::vector<U32> TestEvent::executed;

   /// A registered client and server pair, established as after a handshake.
   struct Pair
   {
      Wire* client = new Wire;
      Wire* server = new Wire;
      Pair()
      {
         client->registerObject();
         server->registerObject();
         client->setEventSending(true);
         server->setEventSending(true);
         // Only the client end is marked as leading to a server. The other keeps its default role.
         client->setTypeFlag(NetConnection::ConnectionToServer);
      }
      // Both ends were registered, so they are ended with deleteObject() rather than a plain
      // delete.
      ~Pair()
      {
         client->deleteObject();
         server->deleteObject();
      }
      // The clock moves before the sends because an unforced trySendPacket needs enough elapsed
      // time. A step shorter than the sending period may therefore send nothing.
      void step(U32 ms = 40)
      {
         Platform::advanceGameMilliseconds(ms);
         client->trySendPacket(false);
         server->trySendPacket(false);
      }
   };
}

IMPLEMENT_CO_NETEVENT_V1(TestEvent);
IMPLEMENT_CONOBJECT(Wire);

TEST(NetConnection, RatePreferencesAreClamped)
{
   struct Case { S32 toServer, toClient, size; S32 wantServer, wantClient, wantSize; };
   // The rows reach both ends of each range: 8 to 32 packets a second to the server, 1 to 32 to
   // the client, and 100 to 450 bytes. The last row is already in range and must come through
   // unchanged.
   const Case cases[] = {{5, 0, 1000, 8, 1, 450}, {40, 40, 50, 32, 32, 100}, {32, 10, 200, 32, 10, 200}};
   for (const Case& c : cases)
   {
      Con::setIntVariable("pref::Net::PacketRateToServer", c.toServer);
      Con::setIntVariable("pref::Net::PacketRateToClient", c.toClient);
      Con::setIntVariable("pref::Net::PacketSize", c.size);
      // Constructing a connection is what reads the preferences, clamps them and writes them back.
      Wire w;
      EXPECT_EQ(Con::getIntVariable("pref::Net::PacketRateToServer"), c.wantServer);
      EXPECT_EQ(Con::getIntVariable("pref::Net::PacketRateToClient"), c.wantClient);
      EXPECT_EQ(Con::getIntVariable("pref::Net::PacketSize"), c.wantSize);
      // Periods come from whole-number division of 1024: a rate of 10 gives 102 ms and a rate of
      // 32 gives 32 ms.
      EXPECT_EQ(w.getMaxRate().period, U32(1024 / c.wantClient));
      EXPECT_EQ(NetConnection::getToServerPeriod(), U32(1024 / c.wantServer));
   }
}

TEST(NetConnection, RatesSettleOnTheSlowerSideAndALostRateBlockGoesAgain)
{
   // Each connection takes its limits from the preferences when it is constructed, so they are
   // changed between the two: 1024 / 20 = 51 ms for the client, 1024 / 10 = 102 ms for the server.
   Con::setIntVariable("pref::Net::PacketRateToClient", 20);
   Wire* fastClient = new Wire;
   Con::setIntVariable("pref::Net::PacketRateToClient", 10);
   Con::setIntVariable("pref::Net::PacketSize", 150);
   Wire* slowServer = new Wire;
   // Puts the size back for later tests. The rate stays at 10, which gives the 102 ms period that
   // CreditIsCappedAfterAStall counts on.
   Con::setIntVariable("pref::Net::PacketSize", 200);
   fastClient->setTypeFlag(NetConnection::ConnectionToServer);

   fastClient->trySendPacket(true); // carries the client's maximum (51 ms)
   fastClient->deliverTo(slowServer);
   // The longer period and the smaller size win: 102 ms over 51, and the server's 150 bytes.
   EXPECT_EQ(slowServer->getCurrentRate().period, 102u);
   EXPECT_EQ(slowServer->getCurrentRate().size, 150u);
   // The server's next packet is lost: it carried the rate blocks, so they go again.
   slowServer->trySendPacket(true);
   slowServer->deliverTo(fastClient, false);
   slowServer->trySendPacket(true);
   slowServer->deliverTo(fastClient);
   // This packet tells the server which of its two packets was lost. The server's next one then
   // repeats the rate blocks.
   fastClient->trySendPacket(true);
   fastClient->deliverTo(slowServer);
   slowServer->trySendPacket(true);
   slowServer->deliverTo(fastClient);
   EXPECT_EQ(fastClient->getCurrentRate().period, 102u);
   EXPECT_EQ(fastClient->getCurrentRate().size, 150u);
   delete fastClient;
   delete slowServer;
}

TEST(NetConnection, CreditIsCappedAfterAStall)
{
   Wire w;
   // A new connection counts from game time 0, which other cases of this process may have
   // moved far on: a forced send (which takes no credit) starts its clock now.
   w.trySendPacket(true);
   w.out.clear();
   Platform::advanceGameMilliseconds(200);
   // 200 ms of credit pays for one packet of 102 ms and leaves 98, too little for the second
   // check.
   w.trySendPacket(false);
   ASSERT_EQ(w.out.size(), 1u);
   w.trySendPacket(false);
   EXPECT_EQ(w.out.size(), 1u);
   Platform::advanceGameMilliseconds(5000);
   // 1000 ms of credit at a 102 ms period: one packet per check until it is used up.
   int sent = 0;
   for (int i = 0; i < 40; i++)
   {
      const size_t before = w.out.size();
      w.trySendPacket(false);
      if (w.out.size() == before)
         break;
      sent++;
      // Stops before the 30-packet window closes. If credit were not capped, the count would run
      // up to this limit and fail the upper bound below.
      if (w.out.size() >= 29)
         break;
   }
   // 1000 / 102 gives 9 whole packets. Uncapped, the 5000 ms would pay for about 49.
   EXPECT_GE(sent, 9);
   EXPECT_LE(sent, 11);
}

TEST(NetConnection, OrderedEventsArriveOnceInOrderThroughLossAndStayInTheWindow)
{
   TestEvent::executed.clear();
   Pair pair;
   for (U32 i = 0; i < 200; i++)
      pair.client->postEvent(new TestEvent(i));
   U32 counter = 0;
   // The round limit ends the test if events stop getting through, and the size check after the
   // loop then fails.
   for (int round = 0; round < 400 && TestEvent::executed.size() < 200; round++)
   {
      pair.step();
      // The 200 events are numbered 0 to 199, so with nothing acknowledged the difference is at
      // most 199 - (-1) = 200.
      EXPECT_LE(pair.client->getNextSendEventSeq() - 1 - pair.client->getLastAckedEventSeq(), 200);
      // Both directions draw on one counter, so the pattern of losses shifts from round to round
      // but is the same on every run.
      while (!pair.client->out.empty())
         pair.client->deliverTo(pair.server, (++counter % 3) != 0);
      while (!pair.server->out.empty())
         pair.server->deliverTo(pair.client, (++counter % 4) != 0);
   }
   ASSERT_EQ(TestEvent::executed.size(), 200u);
   for (U32 i = 0; i < 200; i++)
      EXPECT_EQ(TestEvent::executed[i], i);
}

TEST(NetConnection, AtMost126OrderedEventsAreInFlight)
{
   TestEvent::executed.clear();
   Pair pair;
   for (U32 i = 0; i < 200; i++)
      pair.client->postEvent(new TestEvent(i));
   // Nothing is acknowledged: the window stops the writer at sequence 125.
   for (int i = 0; i < 29; i++)
      pair.client->trySendPacket(true);
   // Delivery waits until the sending is over, and the server's packets are not delivered back, so
   // no ack can move the window. Sequences 0 to 125 make 126 events.
   while (!pair.client->out.empty())
      pair.client->deliverTo(pair.server);
   EXPECT_EQ(TestEvent::executed.size(), 126u);
}

TEST(NetConnection, LossAndRemovalReportEveryPacket)
{
   Wire* w = new Wire;
   w->registerObject();
   // A loss rate of 1 drops every packet before it reaches the transport. The connection still
   // counts them as sent and waits for their reports, hence five notifies with an empty out list.
   w->setSimulatedNetParams(1.0f, 0);
   for (int i = 0; i < 5; i++)
      w->trySendPacket(true);
   EXPECT_TRUE(w->out.empty());
   EXPECT_EQ(w->getNotifyCount(), 5u);
   w->deleteObject(); // reports all five lost; ASan checks nothing leaks
}

TEST(NetConnection, BadEventClassIdsAndCountsEndThePacket)
{
   const U32 width = AbstractClassRep::getClassIdBitSize(NetClassGroupGame, NetClassTypeEvent);
   const U32 count = AbstractClassRep::getClassCount(NetClassGroupGame, NetClassTypeEvent);
   // The first bad id tried is count itself, one past the last valid one. It must fit in the id's
   // bit width, or it could not be written at all.
   ASSERT_LT(count, 1u << width);
   Pair pair;

   // Sends a packet whose header comes from the client's own writer, so it passes the sequence
   // checks, and whose event section is written by hand. Returns the error the server raised for
   // it.
   auto sendRaw = [&](auto writeEvents) {
      U8 buffer[64] = {};
      BitStream s(buffer, sizeof(buffer));
      pair.client->writePacketHeader(&s, ConnectionProtocol::DataPacket);
      s.writeFlag(false);
      s.writeFlag(false);
      writeEvents(s);
      // One extra zero byte from the cleared buffer goes along, so a reader that runs slightly
      // past the written bits finds clear flags.
      Packet p(buffer, buffer + s.getPosition() + 1);
      BitStream in(p.data(), S32(p.size()));
      pair.server->error.clear();
      pair.server->receiveRawPacket(&in);
      return pair.server->error;
   };
   EXPECT_EQ(sendRaw([&](BitStream& s) { s.writeFlag(true); s.writeUnsigned(count, S32(width)); }),
             "Invalid packet.");
   // A remote command claiming 31 arguments.
   const S32 commandId = AbstractClassRep::findClassRep("RemoteCommandEvent")->getClassId(0);
   // The first false flag ends the first event list. The second list then has one entry, with its
   // sequence 0 written out in 7 bits, the command's class id and 31, the largest count 5 bits can
   // hold.
   EXPECT_EQ(sendRaw([&](BitStream& s) {
                s.writeFlag(false);
                s.writeFlag(true);
                s.writeFlag(false);
                s.writeUnsigned(0, 7);
                s.writeUnsigned(U32(commandId), S32(width));
                s.writeUnsigned(31, 5);
             }), "Invalid packet.");
}

TEST(RemoteCommand, ArgumentsRoundTrip)
{
   struct Case { const char* text; U32 kind; };
   // Text goes as a number (kind 3) just when printing that number gives the same text back, so
   // "+5", "012" and "-0" stay strings. "-2147483648" stays one as well, although "2147483647"
   // does not. The last literal is split because "\x017" would be read as a single escape.
   const Case cases[] = {{"", 0}, {"127", 3}, {"128", 3}, {"32767", 3}, {"32768", 3}, {"-40000", 3},
                         {"-0", 1}, {"+5", 1}, {"012", 1}, {"1e3", 1}, {"2147483647", 3},
                         {"-2147483648", 1}, {"hello there", 1}, {"\x01" "7", 2}};
   for (const Case& c : cases)
   {
      U8 buffer[300] = {};
      BitStream s(buffer, sizeof(buffer));
      writeRemoteArgument(&s, c.text);
      const S32 bits = s.getBitPosition();
      s.setCurPos(0);
      // Looks at the two kind bits, then rewinds so that readRemoteArgument reads them itself.
      EXPECT_EQ(s.readUnsigned(2), c.kind) << c.text;
      s.setCurPos(0);
      char out[256];
      readRemoteArgument(&s, out);
      EXPECT_STREQ(out, c.text);
      // The reader must stop exactly where the writer did, or the next argument in a real command
      // would be misread.
      EXPECT_EQ(s.getBitPosition(), bits) << c.text;
   }
   // 12 is kind 3 in 7 bits: 2 + 1 + 1 + 7.
   U8 buffer[8] = {};
   BitStream s(buffer, sizeof(buffer));
   writeRemoteArgument(&s, "12");
   EXPECT_EQ(s.getBitPosition(), 11);
}

TEST(RemoteCommand, TheThirtyThirdStringReusesTheLeastRecentIndex)
{
   Pair pair;
   pair.server->enableStringTranslation(true);
   ConnectionStringTable* table = pair.server->getStringTable();
   std::vector<NetStringRef> refs;
   for (int i = 0; i < 33; i++)
      refs.emplace_back(("text " + std::to_string(i)).c_str());
   // The first 32 strings fill indices 0 to 31 in order, which leaves index 0 the least recently
   // used.
   for (int i = 0; i < 32; i++)
      EXPECT_EQ(table->mapString(refs[i]), U32(i));
   table->mapString(refs[0]); // 0 is now the most recent; 1 the least
   EXPECT_EQ(table->mapString(refs[32]), 1u);
   // The string that gave up index 1 is no longer in the table.
   EXPECT_EQ(table->indexOf(refs[1]), -1);
   // 34 calls were made, but mapping text 0 a second time found it in the table and posted
   // nothing.
   EXPECT_EQ(pair.server->getNextSendEventSeq(), 33); // one mapping event per new string
}

TEST(NetInterface, TheDigestIsTheMd5BlockTransform)
{
   // The block of the empty message (its padding) gives the empty message's digest.
   U32 block[16] = {0x80};
   U32 out[4];
   NetInterface::md5Block(block, out);
   // The words are little-endian too: 0xd98c1dd4 is the bytes d4 1d 8c d9, the start of the
   // familiar d41d8cd9 digest.
   EXPECT_EQ(out[0], 0xd98c1dd4u);
   EXPECT_EQ(out[1], 0x04b2008fu);
   EXPECT_EQ(out[2], 0x980980e9u);
   EXPECT_EQ(out[3], 0x7e42f8ecu);

   NetInterface ni;
   // A fixed secret makes the digests repeatable. Changing either the port or the number passed
   // beside the address must change the result.
   const U32 secret[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
   ni.setSecret(secret);
   NetAddressRecord a = {}, b = {};
   Net::parseAddress("127.0.0.1:5000", &a);
   Net::parseAddress("127.0.0.1:5001", &b);
   U32 d1[4], d2[4], d3[4], d4[4];
   ni.computeChallengeDigest(a, 7, d1);
   ni.computeChallengeDigest(a, 7, d2);
   ni.computeChallengeDigest(b, 7, d3);
   ni.computeChallengeDigest(a, 8, d4);
   EXPECT_EQ(std::vector<U32>(d1, d1 + 4), std::vector<U32>(d2, d2 + 4));
   EXPECT_NE(std::vector<U32>(d1, d1 + 4), std::vector<U32>(d3, d3 + 4));
   EXPECT_NE(std::vector<U32>(d1, d1 + 4), std::vector<U32>(d4, d4 + 4));
}

TEST(BanList, WildcardPortsIdsAndExpiry)
{
   // The ban list is static and outlives a test, so this one starts by emptying it.
   BanList::clear();
   // A time of -1 is stored as 0, a ban without an end. The port is replaced by "*", so the host
   // stays banned whichever port it uses.
   BanList::add(9, "ip:10.0.0.5:28000", -1);
   ASSERT_EQ(BanList::entries().size(), 1u);
   EXPECT_EQ(BanList::entries()[0].address, "ip:10.0.0.5:*");
   EXPECT_EQ(BanList::entries()[0].banTime, 0);
   EXPECT_TRUE(BanList::isBanned(77, "IP:10.0.0.5:4000"));
   // The id alone is enough, even from another address. The line above matched on the address
   // alone, and the line below matches neither.
   EXPECT_TRUE(BanList::isBanned(9, "IP:1.1.1.1:1"));
   EXPECT_FALSE(BanList::isBanned(77, "IP:10.0.0.6:4000"));

   // A ban past 2038 stays in the future; one already past is not added.
   BanList::addAbsolute(10, "ip:1.2.3.4:1", 4102444800LL);
   BanList::addAbsolute(11, "ip:1.2.3.4:1", 1000);
   // The empty address can match no entry, which leaves the id to decide.
   EXPECT_TRUE(BanList::isBanned(10, ""));
   EXPECT_FALSE(BanList::isBanned(11, ""));
   // Same id again: only the time changes.
   BanList::addAbsolute(9, "ip:9.9.9.9:1", 0);
   EXPECT_EQ(BanList::entries()[0].address, "ip:10.0.0.5:*");
   BanList::removeBan(9);
   BanList::removeBan(10);
   EXPECT_TRUE(BanList::entries().empty());
}

TEST(GameConnection, RequestChecksComeInOrder)
{
   struct Case { U32 group, check; const char* game; U32 current, minimum; const char* password; U32 argc; const char* want; };
   // A row may have several faults, and the earliest check must win. The first five rows also lack
   // the password yet report something else, and "pW" with 17 arguments reports the password. A
   // protocol of 13 passes when its minimum is 12, but not when it is 13.
   const Case cases[] = {
      {1, 0xFFFFFFFF, "Orvane Game Engine Demo", 12, 12, "", 0, "CHR_INVALID"},
      {0, 0, "Orvane Game Engine Demo", 12, 12, "", 0, "CHR_INVALID"},
      {0, 0xFFFFFFFF, "orvane game engine demo", 12, 12, "", 0, "CHR_GAME"},
      {0, 0xFFFFFFFF, "Orvane Game Engine Demo", 11, 11, "", 0, "CHR_PROTOCOL_LESS"},
      {0, 0xFFFFFFFF, "Orvane Game Engine Demo", 13, 13, "", 0, "CHR_PROTOCOL_GREATER"},
      {0, 0xFFFFFFFF, "Orvane Game Engine Demo", 12, 12, "pw", 0, "CHR_PASSWORD"},
      {0, 0xFFFFFFFF, "Orvane Game Engine Demo", 12, 12, "pW", 17, "CHR_PASSWORD"},
      {0, 0xFFFFFFFF, "Orvane Game Engine Demo", 12, 12, "PW", 17, "CR_INVALID_ARGS"},
      {0, 0xFFFFFFFF, "Orvane Game Engine Demo", 13, 12, "PW", 2, ""},
   };
   Con::setGlobalVariable("Pref::Server::Password", "PW");
   for (U32 i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
   {
      const Case& c = cases[i];
      U8 buffer[512] = {};
      BitStream s(buffer, sizeof(buffer));
      // The fields go in exactly the order readRequestData takes them, since the stream carries no
      // names or tags.
      s.write(c.group);
      s.write(c.check);
      s.writeString(c.game);
      s.write(c.current);
      s.write(c.minimum);
      s.writeString(c.password);
      s.write(c.argc);
      for (U32 a = 0; a < c.argc; a++)
         s.writeString("arg");
      s.setPosition(0);
      GameConnection g;
      const char* error = "";
      const bool ok = g.readRequestData(&s, &error);
      EXPECT_EQ(ok, c.want[0] == 0) << i;
      EXPECT_STREQ(error, c.want) << i;
   }
   // The password is a global console variable, so it is emptied again for later tests.
   Con::setGlobalVariable("Pref::Server::Password", "");
}

TEST(GameConnection, AcceptDataMustCarryTwelve)
{
   for (U32 version : {11u, 12u, 13u})
   {
      U8 buffer[8] = {};
      BitStream s(buffer, sizeof(buffer));
      s.write(version);
      s.setPosition(0);
      GameConnection g;
      const char* error = "";
      EXPECT_EQ(g.readAcceptData(&s, &error), version == 12);
      // An accepted version leaves the error text as the caller set it.
      EXPECT_STREQ(error, version == 12 ? "" : "CHR_PROTOCOL");
   }
}

TEST(NetConnection, DemoBlocksRecordPacketsAndSendTicks)
{
   InfiniteBitStream record;
   Wire w;
   w.attachDemoStreams(&record, nullptr);
   // Gives the unforced send below enough credit to go out.
   Platform::advanceGameMilliseconds(500);
   w.trySendPacket(false);
   // Type 1 is a ping. Without an ack mask it is 25 bits, or 4 bytes.
   const Packet p = header(0, 1, 0, 1, 0);
   BitStream in(const_cast<U8*>(p.data()), S32(p.size()));
   w.receiveRawPacket(&in);
   const U8* b = record.getBuffer();
   // Two blocks: a bare 2-byte block header for the send tick, then a block header followed by the
   // packet's 4 bytes, 8 in all.
   ASSERT_EQ(record.getPosition(), 2u + 2u + p.size());
   // A block header is 16 bits, low byte first, with the type in the top 4 bits and the size in
   // the lower 12. Type 1 with size 0 is 1 << 12.
   EXPECT_EQ(b[0] | b[1] << 8, 1 << 12);                 // send tick, no data
   EXPECT_EQ(b[2] | b[3] << 8, S32(p.size()));            // received packet
   EXPECT_EQ(Packet(b + 4, b + 4 + p.size()), p);

   // Played back: the ping is received again (and answered), the tick forces a data packet.
   Wire replay;
   replay.replayDemoBlock(NetConnection::DemoPacketBlock, U32(p.size()), p.data());
   EXPECT_EQ(replay.getHighestReceived(), 1u);
   EXPECT_EQ(replay.out.size(), 1u);
   replay.replayDemoBlock(NetConnection::DemoSendTickBlock, 0, nullptr);
   ASSERT_EQ(replay.out.size(), 2u);
   // Flag, parity and two 9-bit sequences take bits 0 to 19, so the type starts at bit 20, which
   // is bit 4 of byte 2.
   EXPECT_EQ((replay.out.back()[2] >> 4) & 3, 0); // type bits 20-21: a data packet
}
