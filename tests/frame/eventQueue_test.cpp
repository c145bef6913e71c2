// The event queue: posting from many threads, draining on the main thread, routing by type.
#include "platform/gameInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
   // Records every dispatched socket-state record as (state, tag) and counts the others.
   class RecordingGame : public GameInterface
   {
   public:
      // There is no lock here: handlers run inside drainEvents, which the tests call from one
      // thread, so the posting threads never touch these vectors.
      std::vector<std::pair<U32, U32>> seen;
      std::vector<U32> types;
      U32 repostOnce = 0;   // a handler posts this many records while handling the first

      void processConnectedNotifyEvent(const SocketStateEvent* e) override
      {
         seen.emplace_back(e->state, e->tag);
         types.push_back(e->type);
         // The count drops before each post, so three reposts carry the tags 2, 1 and 0. It is
         // zero when they are dispatched themselves, so they post nothing more.
         while (repostOnce)
         {
            repostOnce--;
            SocketStateEvent again;
            again.state = 99;
            again.tag = repostOnce;
            queueEvent(&again);
         }
      }
      void processInputEvent(const InputEvent* e) override { types.push_back(e->type); }
      void processMouseMoveEvent(const MouseMoveEvent* e) override { types.push_back(e->type); }
      void processPacketReceiveEvent(const PacketEvent* e) override { types.push_back(e->type); }
      void processTimeEvent(const TimeEvent* e) override { types.push_back(e->type); }
      // This handler is given no record to read a type from, so the constant stands in. The
      // running flag is left alone, unlike in a real quit.
      void processQuitEvent() override { types.push_back(QuitEventType); }
      void processConsoleEvent(const ConsoleLineEvent* e) override { types.push_back(e->type); }
      void processConnectedReceiveEvent(const SocketDataEvent* e) override { types.push_back(e->type); }
      void processConnectedAcceptEvent(const SocketAcceptEvent* e) override { types.push_back(e->type); }
   };
}

TEST(EventQueue, FourThreadsPostWhileTheMainThreadDrains)
{
   RecordingGame game;
   const U32 threads = 4, perThread = 5000;

   // Raised by a poster only after its last queueEvent, so a count of four means that every record
   // is in the queue.
   std::atomic<U32> finished{ 0 };
   std::vector<std::thread> posters;
   // The loop changes t while the threads start, so each one takes its own copy. The game and the
   // counter are shared by reference and outlive the threads, which are joined below.
   for (U32 t = 0; t < threads; t++)
      posters.emplace_back([&game, &finished, t] {
         for (U32 i = 0; i < perThread; i++)
         {
            // This record is gone from the poster's stack long before most drains, so the test
            // also depends on queueEvent keeping its own copy.
            SocketStateEvent e;
            e.state = t;
            e.tag = i;
            game.queueEvent(&e);
         }
         finished++;
      });

   // Drain while the posters run, then once more for what they posted last.
   while (finished.load() < threads)
   {
      game.drainEvents();
      std::this_thread::yield();
   }
   // A std::thread that is destroyed while still joinable ends the program, so the joins come
   // before any ASSERT that could leave the test early.
   for (auto& p : posters)
      p.join();
   game.drainEvents();

   ASSERT_EQ(game.seen.size(), threads * perThread);
   // Holds the tag expected next from each thread. Threads may interleave freely, but the records
   // of one thread must keep their order. After a mismatch the count goes on from the tag seen, so
   // a single gap is not reported for every later record.
   std::vector<U32> next(threads, 0);
   for (auto& [state, tag] : game.seen)
   {
      ASSERT_LT(state, threads);
      EXPECT_EQ(tag, next[state]) << "thread " << state << " out of order";
      next[state] = tag + 1;
   }
   for (U32 t = 0; t < threads; t++)
      EXPECT_EQ(next[t], perThread);
}

TEST(EventQueue, RecordsPostedByAHandlerWaitForTheNextDrain)
{
   RecordingGame game;
   game.repostOnce = 3;
   SocketStateEvent e;
   e.state = 1;
   game.queueEvent(&e);

   game.drainEvents();
   ASSERT_EQ(game.seen.size(), 1u);

   game.drainEvents();
   ASSERT_EQ(game.seen.size(), 4u);
   // The original sits at index 0 and the reposts follow at 1 to 3 in the order they were posted,
   // with tags counting down.
   EXPECT_EQ(game.seen[1], std::make_pair(99u, 2u));
   EXPECT_EQ(game.seen[3], std::make_pair(99u, 0u));

   game.drainEvents();
   EXPECT_EQ(game.seen.size(), 4u);
}

TEST(EventQueue, DispatchRoutesEachTypeAndIgnoresUnknownOnes)
{
   RecordingGame game;
   InputEvent input;        game.queueEvent(&input);
   MouseMoveEvent move;     game.queueEvent(&move);
   PacketEvent packet;      game.queueEvent(&packet);
   TimeEvent time;          game.queueEvent(&time);
   ConsoleLineEvent line;   game.queueEvent(&line);
   SocketDataEvent data;    game.queueEvent(&data);
   SocketAcceptEvent accept; game.queueEvent(&accept);
   SocketStateEvent state;  game.queueEvent(&state);
   // Type 9 has no handler, and its size of 4 is just the header. It must leave no entry and must
   // not stop the records behind it.
   Event unknown{ 9, 4 };   game.queueEvent(&unknown);
   Event tooShort{ 3, 2 };  game.queueEvent(&tooShort);   // not even a header: dropped
   QuitEvent quit;          game.queueEvent(&quit);
   game.drainEvents();

   // The list follows posting order, not type order: quit (4) was posted last and so comes last.
   // Neither the 9 nor the short record of type 3 appears.
   EXPECT_EQ(game.types, (std::vector<U32>{ 0, 1, 2, 3, 5, 6, 7, 8, 4 }));
}

TEST(EventQueue, NothingIsDispatchedOnceTheRunningFlagIsClear)
{
   RecordingGame game;
   QuitEvent quit;
   TimeEvent time;
   // Cleared before anything is posted, so even the quit record must not reach its handler.
   game.setRunning(false);
   game.queueEvent(&time);
   game.queueEvent(&quit);
   game.drainEvents();
   EXPECT_TRUE(game.types.empty());
}

TEST(EventQueue, RecordSizesMustFitTheirTypes)
{
   struct Case { U16 type; U16 size; bool valid; };
   // Fixed-size types accept exactly one size. Packets range from 20 to 1520 bytes and socket data
   // from 8 to 1508, which is 1500 bytes of data at most in both. Types without a handler pass at
   // any size that covers the 4-byte header, so 200 with 3000 is valid and 9 with 3 is not.
   const Case cases[] = {
      { InputEventType, 24, true },      { InputEventType, 20, false },
      { MouseMoveEventType, 16, true },  { MouseMoveEventType, 17, false },
      { PacketReceiveEventType, 20, true }, { PacketReceiveEventType, 1520, true },
      { PacketReceiveEventType, 19, false }, { PacketReceiveEventType, 1521, false },
      { TimeEventType, 8, true },        { TimeEventType, 4, false },
      { QuitEventType, 4, true },        { QuitEventType, 8, false },
      { ConnectedReceiveEventType, 8, true }, { ConnectedReceiveEventType, 1508, true },
      { ConnectedReceiveEventType, 1509, false },
      { ConnectedAcceptEventType, 28, true }, { ConnectedAcceptEventType, 27, false },
      { ConnectedNotifyEventType, 12, true }, { ConnectedNotifyEventType, 8, false },
      { 9, 4, true }, { 200, 3000, true }, { 9, 3, false },
   };
   // One aligned, zeroed buffer serves all rows; only the two header fields change between them.
   alignas(8) U8 buffer[JournalRecordBufferSize] = {};
   Event* e = reinterpret_cast<Event*>(buffer);
   for (const Case& c : cases)
   {
      e->type = c.type;
      e->size = c.size;
      EXPECT_EQ(GameInterface::isValidRecord(e), c.valid) << "type " << c.type << " size " << c.size;
   }

   // A console line must carry its NUL inside the record.
   ConsoleLineEvent line;
   // Four bytes bring the NUL along, and sizeFor(3) counts it. Overwriting data[3] below leaves
   // the size right but the text without an end inside the record.
   std::memcpy(line.data, "abc", 4);
   line.size = ConsoleLineEvent::sizeFor(3);
   EXPECT_TRUE(GameInterface::isValidRecord(&line));
   line.data[3] = 'd';
   EXPECT_FALSE(GameInterface::isValidRecord(&line));
   // A bare header has no room even for the NUL of an empty line.
   line.size = 4;
   EXPECT_FALSE(GameInterface::isValidRecord(&line));
   line.size = ConsoleLineEvent::sizeFor(512);
   EXPECT_FALSE(GameInterface::isValidRecord(&line));
}

TEST(EventQueue, DataRecordsStayIntactOverManyDrainsOfEverySize)
{
   // Rounds larger and smaller than what the queue keeps between drains.
   struct DataGame : GameInterface
   {
      std::vector<std::string> got;
      void processConnectedReceiveEvent(const SocketDataEvent* e) override
      {
         // The size counts the header too, so sizeFor(0) is taken off to get the data length. The
         // explicit length matters because some records are filled with zero bytes, which would
         // end a C string early.
         got.emplace_back(reinterpret_cast<const char*>(e->data), e->size - SocketDataEvent::sizeFor(0));
      }
   } game;
   U32 seed = 0;
   // The seed runs on across the rounds, so a later round does not simply repeat the sizes and
   // fill bytes of an earlier one.
   for (U32 count : {3000u, 7u, 3000u, 400u})
   {
      std::vector<std::string> sent;
      for (U32 i = 0; i < count; i++, seed++)
      {
         SocketDataEvent e;
         // The remainder covers 0 up to and including MaxPacketDataSize. Seed 0 gives an empty
         // record, seed 1 gives 37 bytes and seed 2 gives 74, so neighbouring records differ in
         // length as well as in content.
         const U32 size = (seed * 37) % (MaxPacketDataSize + 1);
         std::memset(e.data, int(seed & 255), size);
         e.size = SocketDataEvent::sizeFor(size);
         game.queueEvent(&e);
         sent.emplace_back(reinterpret_cast<const char*>(e.data), size);
      }
      game.got.clear();
      game.drainEvents();
      // Stops the test on a wrong count, as the loop below indexes both vectors by it.
      ASSERT_EQ(game.got.size(), sent.size());
      for (U32 i = 0; i < count; i++)
         ASSERT_EQ(game.got[i], sent[i]) << "record " << i << " of " << count;
   }
}
