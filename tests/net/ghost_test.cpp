// Ghosting and downloads on a connection pair joined by a test transport: per-aspect loss
// recovery, lost creations and kills, scope changes, hostile ghost parts, and the checks on
// download requests, chunks and names.
#include <gtest/gtest.h>

#include "console/console.h"
#include "core/resManager.h"
#include "core/bitStream.h"
#include "game/gameConnection.h"
#include "sim/netConnection.h"
#include "sim/netObject.h"
#include "wire.h"

#include <deque>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
   typedef std::vector<U8> Packet;

   /// Three aspects (mask bits 1, 2 and 4), each a byte.
   class TestGhost : public NetObject
   {
      // Makes the base class known as Parent, the name the engine's class macros use to link a
      // class to its base.
      typedef NetObject Parent;

   public:
      // Both sides use this array: the sender's object holds the source values and the receiver's
      // ghost holds what arrived, so a test can compare the two.
      U8 value[3] = {0, 0, 0};
      // Shared by all instances, because the ghost is created by the connection and not by the
      // test. Only readUpdate appends to it, so a test that checks it clears it first.
      static std::vector<U32> readMasks;
      TestGhost() { mNetFlags |= Ghostable; }
      U32 writeUpdate(NetConnection*, U32 mask, BitStream* stream) override
      {
         // One flag per aspect, in index order, with the byte following only a set flag. The value
         // is the one held at the moment of writing, not at the moment of marking, so an update
         // sent again carries the newest value. Every requested bit is written here, so 0 is
         // returned and none is left over.
         for (U32 i = 0; i < 3; i++)
            if (stream->writeFlag((mask & (1u << i)) != 0))
               stream->writeUnsigned(value[i], 8);
         return 0;
      }
      void readUpdate(NetConnection*, BitStream* stream) override
      {
         // The mask is not on the wire; it is rebuilt from the flags. An update with only aspect 1
         // set reads false, true plus a byte, false, and records mask 2. The read order must match
         // writeUpdate bit for bit.
         U32 mask = 0;
         for (U32 i = 0; i < 3; i++)
            if (stream->readFlag())
            {
               mask |= 1u << i;
               value[i] = U8(stream->readUnsigned(8));
            }
         readMasks.push_back(mask);
      }
      DECLARE_CONOBJECT(TestGhost);
   };
   std::vector<U32> TestGhost::readMasks;

   // The listener is a plain function with no object to refer to, so the lines live in a function
   // static. Construction empties it, which means two captures alive at once would share and clear
   // the same list.
   struct ConsoleCapture
   {
      static std::vector<std::string>& lines()
      {
         static std::vector<std::string> l;
         return l;
      }
      static void listener(U32, const char* text) { lines().push_back(text); }
      ConsoleCapture() { lines().clear(); Con::addOutputListener(&listener); }
      ~ConsoleCapture() { Con::removeOutputListener(&listener); }
      U32 count(const std::string& s) const
      {
         // Counts lines that contain the text, not occurrences: a line holding it twice still adds
         // one.
         U32 n = 0;
         for (const std::string& l : lines())
            n += l.find(s) != std::string::npos;
         return n;
      }
   };

   /// A server that sends ghosts and a client that receives them, ghosting started.
   struct GhostPair
   {
      Wire* client = new Wire;
      Wire* server = new Wire;
      GhostPair()
      {
         client->registerObject();
         server->registerObject();
         client->setTypeFlag(NetConnection::ConnectionToServer);
         client->setEventSending(true);
         server->setEventSending(true);
         client->enableGhostReceiving(true);
         server->enableGhostSending(true);
         server->activateGhosting();
         // Starting to ghost takes an answer from the client, so packets go back and forth until
         // the server reports it. The limit of ten keeps a failed start from hanging; the first
         // ghosting test asserts that the start succeeded.
         for (int i = 0; i < 10 && !server->isGhosting(); i++)
            exchange();
      }
      ~GhostPair()
      {
         if (Sim::findObject(client->getId()))
            client->deleteObject();
         server->deleteObject();
      }
      /// One packet each way, both delivered.
      void exchange()
      {
         // Dirty marks wait in a global list, and collapsing it hands them to the connections'
         // ghost records. Sending first would leave fresh changes out of this packet. The client
         // answers after the server's packet has arrived, so that one exchange also brings the
         // server the news of what was received.
         NetObject::collapseDirtyList();
         server->trySendPacket(true);
         server->deliverTo(client);
         client->trySendPacket(true);
         client->deliverTo(server);
      }
      /// A raw packet from the server's side: header, no rate blocks, then body.
      template <class F> std::string rawToClient(F body)
      {
         // The server writes the header, so the client sees a valid next packet and goes on to the
         // body. The buffer is zeroed and holds 256 bytes for header and body together. The error
         // is cleared just before receiving, so the returned text belongs to this packet; an empty
         // string means it was accepted.
         U8 buffer[256] = {};
         BitStream s(buffer, sizeof(buffer));
         server->writePacketHeader(&s, ConnectionProtocol::DataPacket);
         s.writeFlag(false);
         s.writeFlag(false);
         body(s);
         Packet p(buffer, buffer + s.getPosition() + 1);
         BitStream in(p.data(), S32(p.size()));
         client->error.clear();
         client->receiveRawPacket(&in);
         return client->error;
      }
   };

   U32 classId(const char* name)
   {
      // The name must belong to a registered class, since the lookup result is used without a
      // check.
      return U32(AbstractClassRep::findClassRep(name)->getClassId(0));
   }
}

IMPLEMENT_CO_NETOBJECT_V1(TestGhost);

TEST(Ghosting, OnlyTheBitsALostPacketCarriedAloneAreSentAgain)
{
   GhostPair pair;
   ASSERT_TRUE(pair.server->isGhosting());
   TestGhost* object = new TestGhost;
   object->registerObject();
   pair.server->pinToScope(object);
   // Creates the ghost and brings back the confirmation, without which findGhostIndex below would
   // give -1.
   pair.exchange();
   ASSERT_EQ(pair.client->getGhostsActive(), 1);
   TestGhost* ghost = static_cast<TestGhost*>(pair.client->getLocalGhost(pair.server->findGhostIndex(object)));
   ASSERT_NE(ghost, nullptr);

   // Packet A carries bits 1 and 2 and is lost; packet B carries bit 2 again and arrives.
   TestGhost::readMasks.clear();
   object->value[0] = 11;
   object->value[1] = 22;
   object->markDirty(1 | 2);
   NetObject::collapseDirtyList();
   pair.server->trySendPacket(true);
   // The false argument loses the packet: it counts as sent on the server but never reaches the
   // client.
   pair.server->deliverTo(pair.client, false);
   object->value[1] = 23;
   object->markDirty(2);
   NetObject::collapseDirtyList();
   pair.server->trySendPacket(true);
   pair.server->deliverTo(pair.client);
   // The client's answer shows that A is missing and B arrived. A carried bits 1 and 2, but B
   // carried bit 2 later, so only bit 1 is due again.
   pair.client->trySendPacket(true);
   pair.client->deliverTo(pair.server);
   pair.exchange();
   // The order is B's mask 2, then the repeat with mask 1. The masks have to be checked as well as
   // the values: a needless repeat of bit 2 would write the current 23 and leave the ghost looking
   // right.
   EXPECT_EQ(TestGhost::readMasks, (std::vector<U32>{2, 1}));
   EXPECT_EQ(ghost->value[0], 11);
   EXPECT_EQ(ghost->value[1], 23);
   object->deleteObject();
}

TEST(Ghosting, LostCreationsAndKillsAreSentAgainAndScopeDecides)
{
   GhostPair pair;
   TestGhost* object = new TestGhost;
   object->registerObject();
   pair.server->pinToScope(object);
   NetObject::collapseDirtyList();
   pair.server->trySendPacket(true);
   pair.server->deliverTo(pair.client, false); // the creation is lost
   pair.exchange(); // the next packet tells the server of the loss
   EXPECT_EQ(pair.client->getGhostsActive(), 0);
   EXPECT_EQ(pair.server->findGhostIndex(object), -1); // not yet confirmed
   // The server now knows of the loss, so this packet carries the creation again, and the client's
   // answer confirms it. As the first ghost on the connection it has index 0.
   pair.exchange();
   EXPECT_EQ(pair.client->getGhostsActive(), 1);
   const S32 index = pair.server->findGhostIndex(object);
   EXPECT_EQ(index, 0);
   EXPECT_EQ(pair.server->getGhostedObject(index), object);

   // Out of scope once unpinned and changed: the kill is lost once, then arrives.
   pair.server->unpinFromScope(object);
   object->markDirty(4);
   NetObject::collapseDirtyList();
   pair.server->trySendPacket(true);
   pair.server->deliverTo(pair.client, false);
   // The client still has its ghost after this exchange: the server learns that the kill was lost
   // only from the answer, after its own packet has gone out.
   pair.exchange();
   EXPECT_EQ(pair.client->getGhostsActive(), 1);
   // The repeated kill removes the ghost on the client, and the answer in the same exchange lets
   // the server free the record, so both lookups by index give null.
   pair.exchange();
   EXPECT_EQ(pair.client->getGhostsActive(), 0);
   EXPECT_EQ(pair.client->getLocalGhost(index), nullptr);
   EXPECT_EQ(pair.server->getGhostedObject(index), nullptr);

   // An object that leaves scope before its creation went out costs no traffic.
   TestGhost* brief = new TestGhost;
   brief->registerObject();
   pair.server->pinToScope(brief);
   brief->deleteObject();
   pair.exchange();
   EXPECT_EQ(pair.client->getGhostsActive(), 0);
   object->deleteObject();
}

TEST(Ghosting, HostileGhostPartsEndThePacket)
{
   const U32 count = AbstractClassRep::getClassCount(NetClassGroupGame, NetClassTypeObject);
   const U32 width = AbstractClassRep::getClassIdBitSize(NetClassGroupGame, NetClassTypeObject);
   const U32 testId = classId("TestGhost");
   // Builds a writer for a body with a single ghost entry. Passing -1 as the class leaves out both
   // class id and update, which is the form a kill takes.
   auto ghostPart = [](U32 indexWidth, U32 index, bool kill, S32 cls, U32 clsWidth) {
      return [=](BitStream& s) {
         s.writeFlag(false); // no unordered events
         s.writeFlag(false); // no ordered events
         s.writeFlag(true);  // ghosting
         // The index width travels as width minus 3 in four bits: width 15 is sent as 12 and width
         // 3 as 0. The flag after it announces an entry, and the false flag at the end closes the
         // list.
         s.writeUnsigned(indexWidth - 3, 4);
         s.writeFlag(true);
         s.writeUnsigned(index, S32(indexWidth));
         s.writeFlag(kill);
         if (cls >= 0)
         {
            s.writeUnsigned(U32(cls), S32(clsWidth));
            // Three zero bits are the three false flags TestGhost::readUpdate expects. Adding an
            // aspect to TestGhost means widening this too.
            s.writeUnsigned(0, 3); // an update naming no aspect
         }
         s.writeFlag(false);
      };
   };
   struct Case { const char* what; U32 indexWidth, index; bool kill; S32 cls; const char* error; S32 ghosts; };
   // Index 5000 fits in 15 bits but lies above the last index, 4095, so a wide field must not
   // widen the range. Class ids run from 0 to count - 1, which makes count the first bad one. The
   // last case shows that the highest index is still accepted, so the refusals above it are not
   // due to the packet's layout.
   const Case cases[] = {
      {"width 15 with index 5000", 15, 5000, false, S32(testId), "Invalid packet.", 0},
      {"kill of a free index", 3, 5, true, -1, "Invalid packet.", 0},
      {"class id equal to the count", 3, 1, false, S32(count), "Invalid packet.", 0},
      {"a class that is not a net object", 3, 1, false, S32((1u << width) - 1), "Invalid packet.", 0},
      {"a good ghost at index 4095", 12, 4095, false, S32(testId), "", 1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // Each case gets a new pair, so neither the ghosts nor the failed state of one case can
      // affect the next.
      GhostPair pair;
      EXPECT_EQ(pair.rawToClient(ghostPart(c.indexWidth, c.index, c.kill, c.cls, width)), c.error);
      EXPECT_EQ(pair.client->getGhostsActive(), c.ghosts);
   }
   // Truncated inside the ghost list.
   GhostPair pair;
   EXPECT_EQ(pair.rawToClient([](BitStream& s) {
                s.writeFlag(false);
                s.writeFlag(false);
                s.writeFlag(true);
                s.writeUnsigned(0, 4);
                for (int i = 0; i < 300; i++)
                   s.writeFlag(true);
             }), "Invalid packet.");
}

TEST(Ghosting, TheScopeQueryFillsAllRecordsAndAFreedIndexIsUsedAgain)
{
   GhostPair pair;
   NetObject* scope = new NetObject; // the default query scopes every ghostable object
   scope->registerObject();
   pair.server->setScopeObject(scope);
   std::vector<TestGhost*> objects;
   // The bound is inclusive, so one object more than the connection has records for is created:
   // 4097 for 4096.
   for (U32 i = 0; i <= NetConnection::MaxGhostCount; i++)
   {
      objects.push_back(new TestGhost);
      objects.back()->registerObject();
      Sim::getRootGroup()->addObject(objects.back());
   }
   // A packet has room for only some of the creations, so filling the table takes many rounds. The
   // limit turns a stall into a failed assertion instead of an endless loop.
   for (int round = 0; round < 3000 && pair.client->getGhostsActive() < NetConnection::MaxGhostCount; round++)
      pair.exchange();
   ASSERT_EQ(pair.client->getGhostsActive(), S32(NetConnection::MaxGhostCount));
   TestGhost* last = objects.back();
   EXPECT_EQ(pair.server->findGhostIndex(last), -1); // no record left for the 4097th
   const S32 freed = pair.server->findGhostIndex(objects[7]);
   ASSERT_GE(freed, 0);
   objects[7]->deleteObject();
   // The index becomes free only after the kill has been sent and confirmed, and the waiting
   // object is picked up by a later scope query. That takes several packets, hence the loop.
   for (int round = 0; round < 50 && pair.server->findGhostIndex(last) < 0; round++)
      pair.exchange();
   // With all other records in use, the freed index is the only one the waiting object can get.
   // One ghost went and one came, so the client's total is again the maximum.
   EXPECT_EQ(pair.server->findGhostIndex(last), freed);
   EXPECT_EQ(pair.client->getGhostsActive(), S32(NetConnection::MaxGhostCount));
   for (TestGhost* o : objects)
      if (o != objects[7])
         o->deleteObject();
   scope->deleteObject();
}

TEST(Ghosting, ScriptLookupsStayInRange)
{
   GhostPair pair;
   // 4096 is one past the last index and -1 is below the first; both must give null without
   // touching the table. Index 0 on the server is in range but holds no object yet.
   EXPECT_EQ(pair.client->getLocalGhost(4096), nullptr);
   EXPECT_EQ(pair.client->getLocalGhost(-1), nullptr);
   EXPECT_EQ(pair.server->getGhostedObject(4096), nullptr);
   EXPECT_EQ(pair.server->getGhostedObject(0), nullptr);
}

namespace
{
   /// An ordered event written raw into a packet body, after no unordered events.
   void orderedEvent(BitStream& s, NetConnection* receiver, const char* cls, const std::function<void(BitStream&)>& payload)
   {
      // The third flag below is false to say that a sequence number follows in full. It is the
      // receiver's next expected one, cut to 7 bits (130 would go out as 2), so the event is
      // handled at once and not held back for earlier ones. The payload must match what the named
      // event class reads, or the closing flags are misread.
      const U32 width = AbstractClassRep::getClassIdBitSize(NetClassGroupGame, NetClassTypeEvent);
      s.writeFlag(false);
      s.writeFlag(true);
      s.writeFlag(false);
      s.writeUnsigned(U32(receiver->getNextRecvEventSeq()) & 127, 7);
      s.writeUnsigned(classId(cls), S32(width));
      payload(s);
      s.writeFlag(false);
      s.writeFlag(false); // no ghosting
   }
}

TEST(Downloads, ChunksAndSizesWithoutARequestAreRefused)
{
   struct Case { const char* what; const char* cls; std::function<void(BitStream&)> payload; };
   // The client has asked for no file in any of these cases, so even the modest size of 100 is
   // refused. The size 0xFFFFFFFF is the largest the 32-bit field can carry.
   const Case cases[] = {
      {"a chunk with no request", "FileChunkEvent", [](BitStream& s) { s.writeUnsigned(5, 6); s.writeUnsigned(0, 32); s.writeUnsigned(0, 8); }},
      {"message 5 with no request", "ConnectionMessageEvent", [](BitStream& s) { s.write(U32(100)); s.writeUnsigned(5, 3); s.writeUnsigned(0, 13); }},
      {"message 5 of 4 GiB", "ConnectionMessageEvent", [](BitStream& s) { s.write(U32(0xFFFFFFFF)); s.writeUnsigned(5, 3); s.writeUnsigned(0, 13); }},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      GhostPair pair;
      EXPECT_EQ(pair.rawToClient([&](BitStream& s) { orderedEvent(s, pair.client, c.cls, c.payload); }),
                "Invalid file chunk from server.");
   }
}

TEST(Downloads, ScriptsLogsAndMissingFilesAreNeverServed)
{
   ConsoleCapture capture;
   GhostPair pair;
   const char* names[] = {"main.cs", "prefs.cs", "console.log", "../outside.png", "nothing/here.png"};
   // Packed by hand because this request goes from client to server, while rawToClient works only
   // the other way.
   U8 buffer[2048] = {};
   BitStream s(buffer, sizeof(buffer));
   char prefix[256] = ""; // game connections write strings against a prefix
   s.attachPrefixBuffer(prefix);
   pair.client->writePacketHeader(&s, ConnectionProtocol::DataPacket);
   s.writeFlag(false);
   s.writeFlag(false);
   orderedEvent(s, pair.server, "FileDownloadRequestEvent", [&](BitStream& b) {
      // The number of names, in five bits. It must equal the length of the names array, since the
      // reader takes that many strings.
      b.writeUnsigned(5, 5);
      for (const char* n : names)
         b.writeString(n);
   });
   Packet p(buffer, buffer + s.getPosition() + 1);
   BitStream in(p.data(), S32(p.size()));
   pair.server->receiveRawPacket(&in);
   // Refused names do not end the connection; each is answered on its own. Forbidden names and a
   // plain missing file give the same message.
   EXPECT_EQ(pair.server->error, "");
   for (const char* n : names)
      EXPECT_EQ(capture.count(std::string("No such file '") + n + "'."), 1u) << n;
   EXPECT_EQ(capture.count("Sending file"), 0u);
}

TEST(Downloads, OnlyPlainResourceNamesInsideTheGameTravel)
{
   if (!gResourceManager)
      ResourceManager::create();
   char cwd[1024];
   ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
   gResourceManager->setWriteablePath(cwd);
   // An existing .png creator is kept. The one added here returns null, which is enough because
   // only names are checked and no resource is loaded.
   if (!gResourceManager->getCreateFunction("x.png"))
      gResourceManager->registerExtension(".png", [](Stream&) -> ResourceInstance* { return nullptr; });
   // Covers steps upward with either slash, absolute and drive paths, script and log types, a
   // control byte and the empty name. The last one has two dots inside a file name, not as a
   // directory step, and is refused too.
   const char* refused[] = {"../../x.png", "a\\..\\..\\x.png", "/tmp/x.png", "x.cs", "data/x.gui", "data/x.dso",
                            "console.log", "data/x.txt", "c:x.png", "data/\x01.png", "", "data/..png"};
   for (const char* n : refused)
      EXPECT_FALSE(NetDownload::isTransferableName(n)) << n;
   // Without one accepted name, a check that refused everything would pass.
   EXPECT_TRUE(NetDownload::isTransferableName("data/x.png"));
}
