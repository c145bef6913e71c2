// Timed events, datablock ids and calls from other threads.
#include <gtest/gtest.h>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "simTestClasses.h"

namespace
{
   std::vector<int> gFired;

   class RecordEvent : public SimEvent
   {
   public:
      int tag;
      U32 queueFrom = 0;  // when non-zero, queue another event while firing
      explicit RecordEvent(int t) : tag(t) {}
      void fire(SimObject *obj) override
      {
         gFired.push_back(tag);
         if (queueFrom)
            Sim::queueEvent(obj, new RecordEvent(tag * 10), queueFrom);
      }
   };
}

TEST(SimEvents, OrderByTimeThenPosting)
{
   gFired.clear();
   SimObject *o = new SimObject;
   o->registerObject();
   SimTime now = Sim::currentTime();
   Sim::queueEvent(o, new RecordEvent(1), now + 50);
   Sim::queueEvent(o, new RecordEvent(2), now + 50);
   Sim::queueEvent(o, new RecordEvent(3), now + 50);
   Sim::queueEvent(o, new RecordEvent(4), now + 20);
   RecordEvent *chained = new RecordEvent(5);
   chained->queueFrom = now + 60;
   Sim::queueEvent(o, chained, now + 10);
   U32 late = Sim::queueEvent(o, new RecordEvent(6), now + 100);
   EXPECT_EQ(Sim::getEventTimeLeft(late), 100);
   Sim::advanceTimeBy(70);
   EXPECT_EQ(gFired, (std::vector<int>{5, 4, 1, 2, 3, 50}));
   EXPECT_EQ(Sim::currentTime(), now + 70);
   EXPECT_TRUE(Sim::isEventPending(late));
   EXPECT_EQ(Sim::getEventTimeLeft(late), 30);
   EXPECT_EQ(Sim::getScheduleDuration(late), 100);
   EXPECT_EQ(Sim::getTimeSinceStart(late), 70);

   // Deleting the object cancels what is queued on it.
   o->deleteObject();
   EXPECT_FALSE(Sim::isEventPending(late));
   EXPECT_EQ(Sim::getEventTimeLeft(late), 0);
   Sim::advanceTimeBy(100);
   EXPECT_EQ(gFired.size(), 6u);
}

TEST(SimEvents, EachObjectTakesOnlyItsOwnEventsAlong)
{
   // Events fired, cancelled by id and cancelled with their object each count out of their
   // object: what is left queued on an object always goes with it, and nothing else does,
   // whether the object was registered or not.
   gFired.clear();
   SimObject *kept = new SimObject, *gone = new SimObject, *loose = new SimObject;
   kept->registerObject();
   gone->registerObject();
   const SimTime now = Sim::currentTime();
   Sim::queueEvent(kept, new RecordEvent(1), now + 10);
   Sim::queueEvent(gone, new RecordEvent(2), now + 10);
   const U32 cancelled = Sim::queueEvent(gone, new RecordEvent(3), now + 20);
   Sim::queueEvent(gone, new RecordEvent(4), now + 30);
   Sim::queueEvent(loose, new RecordEvent(5), now + 30);
   Sim::queueEvent(kept, new RecordEvent(6), now + 40);
   Sim::advanceTimeBy(15);
   Sim::cancelQueuedEvent(cancelled);
   gone->deleteObject();
   delete loose;  // never registered: its event goes with it all the same
   Sim::advanceTimeBy(100);
   EXPECT_EQ(gFired, (std::vector<int>{1, 2, 6}));
   // Fired and cancelled events were counted out: a new one is queued and fires as usual.
   Sim::queueEvent(kept, new RecordEvent(7), Sim::currentTime() + 5);
   Sim::advanceTimeBy(10);
   EXPECT_EQ(gFired.back(), 7);
   kept->deleteObject();
}

namespace
{
   /// Records its tag; a chaining one posts another event for its own time as it fires.
   class TaggedEvent : public SimEvent
   {
   public:
      int tag;
      bool chain;
      TaggedEvent(int t, bool c) : tag(t), chain(c) {}
      void fire(SimObject *obj) override
      {
         gFired.push_back(tag);
         if (chain)
            Sim::queueEvent(obj, new TaggedEvent(tag + 1000000, false), Sim::currentTime());
      }
   };
}

TEST(SimEvents, ManyEventsRunAsASortedListWouldInFewSteps)
{
   // The same posts, cancels, deletions and advances on the queue and on a plain sorted
   // list (a multimap keeps equal keys in insertion order): the same events run in the same
   // order, and the queue's work grows as n log n, not n squared.
   struct Ref { int tag; bool chain; int owner; };
   std::multimap<SimTime, Ref> ref;
   std::map<U32, std::multimap<SimTime, Ref>::iterator> refById;
   std::vector<int> expected;
   gFired.clear();
   const int objects = 4;
   SimObject *objs[objects];
   for (SimObject *&o : objs)
   {
      o = new SimObject;
      ASSERT_TRUE(o->registerObject());
   }
   auto refAdvance = [&](SimTime t) {
      while (!ref.empty() && ref.begin()->first <= t)
      {
         auto it = ref.begin();
         const SimTime at = it->first;
         const Ref r = it->second;
         for (auto idIt = refById.begin(); idIt != refById.end(); ++idIt)
            if (idIt->second == it)
            {
               refById.erase(idIt);
               break;
            }
         ref.erase(it);
         expected.push_back(r.tag);
         if (r.chain)
            ref.emplace(at, Ref{r.tag + 1000000, false, r.owner});
      }
   };

   U32 seed = 12345;
   auto next = [&](U32 n) { seed = seed * 1103515245u + 12345u; return (seed >> 8) % n; };
   const U64 stepsBefore = Sim::eventQueueSteps();
   const int rounds = 40, perRound = 300;
   int tag = 0, operations = 0;
   std::vector<U32> live;
   for (int round = 0; round < rounds; round++)
   {
      const SimTime now = Sim::currentTime();
      for (int i = 0; i < perRound; i++, operations++)
      {
         const int owner = (int)next(objects);
         const SimTime at = now + 1 + next(i % 2 ? 8 : 400);  // many share a time
         const bool chain = next(16) == 0;
         tag++;
         const U32 id = Sim::queueEvent(objs[owner], new TaggedEvent(tag, chain), at);
         ASSERT_NE(id, 0u);
         refById[id] = ref.emplace(at, Ref{tag, chain, owner});
         live.push_back(id);
         if (next(5) == 0)
         {
            // Cancel one posted earlier (perhaps already run, or cancelled).
            const U32 victim = live[next((U32)live.size())];
            Sim::cancelQueuedEvent(victim);
            EXPECT_FALSE(Sim::isEventPending(victim));
            auto found = refById.find(victim);
            if (found != refById.end())
            {
               ref.erase(found->second);
               refById.erase(found);
            }
         }
      }
      if (round % 10 == 9)
      {
         // An object goes with events pending; a new one takes its place.
         const int owner = (int)next(objects);
         objs[owner]->deleteObject();
         for (auto it = ref.begin(); it != ref.end();)
         {
            if (it->second.owner == owner)
            {
               for (auto idIt = refById.begin(); idIt != refById.end(); ++idIt)
                  if (idIt->second == it)
                  {
                     refById.erase(idIt);
                     break;
                  }
               it = ref.erase(it);
            }
            else
               ++it;
         }
         objs[owner] = new SimObject;
         ASSERT_TRUE(objs[owner]->registerObject());
      }
      const SimTime step = 1 + next(120);
      Sim::advanceTimeBy(step);
      refAdvance(now + step);
      for (const auto &[id, it] : refById)
         ASSERT_TRUE(Sim::isEventPending(id));
   }
   Sim::advanceTimeBy(1000);
   refAdvance(Sim::currentTime());
   EXPECT_TRUE(ref.empty());
   EXPECT_EQ(gFired, expected);
   EXPECT_GT(gFired.size(), 5000u);
   // A few heap levels per operation (posting, cancelling, running): about log2(12000) = 14.
   const U64 steps = Sim::eventQueueSteps() - stepsBefore;
   EXPECT_LT(steps, (U64)operations * 3 * 40);
   for (SimObject *o : objs)
      o->deleteObject();
}

TEST(SimEvents, NowCancelAndNullDestination)
{
   gFired.clear();
   SimObject *o = new SimObject;
   o->registerObject();
   Sim::queueEvent(o, new RecordEvent(1), -1);
   U32 id = Sim::queueEvent(o, new RecordEvent(2), Sim::currentTime() + 5);
   EXPECT_EQ(Sim::queueEvent(nullptr, new RecordEvent(3), -1), 0u);
   Sim::cancelQueuedEvent(id);
   Sim::cancelQueuedEvent(id);
   Sim::advanceTimeBy(0);
   EXPECT_EQ(gFired, (std::vector<int>{1}));
   Sim::advanceTimeBy(10);
   Sim::cancelQueuedEvent(id);  // fired or cancelled long ago
   EXPECT_EQ(gFired, (std::vector<int>{1}));
   o->deleteObject();
}

TEST(SimEvents, ScheduleNeverInThePast)
{
   SimObject *root = Sim::getRootGroup();
   SimTime now = Sim::currentTime();
   struct Case { const char *delay; S32 left; };
   const Case cases[] = {{"-5", 0}, {"-100000", 0}, {"0", 0}, {"12.9", 12}, {"abc", 0}};
   for (const Case &c : cases)
   {
      const char *argv[] = {"schedule", c.delay, "0", "noSuchFunctionForSchedule"};
      U32 id = (U32)atoi(Con::executeFunction(4, argv));
      ASSERT_NE(id, 0u) << c.delay;
      EXPECT_EQ(Sim::getEventTimeLeft(id), c.left) << c.delay;
      Sim::cancelQueuedEvent(id);
   }
   // A reference that names nothing and does not start with '0' queues nothing.
   const char *argv[] = {"schedule", "10", "NoObjectOfThisName", "echo"};
   EXPECT_STREQ(Con::executeFunction(4, argv), "0");
   EXPECT_EQ(Sim::currentTime(), now);
   (void)root;
}

TEST(SimEvents, ThreadEventDestroyedUnrunReleasesCaller)
{
   SimConsoleThreadExecCallback cb;
   const char *argv[] = {"echo", "never"};
   SimConsoleThreadExecEvent *evt = new SimConsoleThreadExecEvent(2, argv, false, &cb);
   U32 id = Sim::queueEvent(Sim::getRootGroup(), evt, Sim::currentTime() + 1000);
   std::string got = "unset";
   std::thread waiter([&] { got = cb.waitForResult(); });
   Sim::cancelQueuedEvent(id);
   waiter.join();
   EXPECT_EQ(got, "");
}

TEST(SimEvents, ScriptCallsFromManyThreads)
{
   Con::evaluateScript("function simScriptAdd(%a, %b) { return %a + %b; }");
   const int threads = 8, calls = 1000;
   std::atomic<int> done{0}, wrong{0};
   std::vector<std::thread> pool;
   for (int t = 0; t < threads; t++)
      pool.emplace_back([&, t] {
         for (int i = 0; i < calls; i++)
         {
            std::string a = std::to_string(t * 100000), b = std::to_string(i);
            const char *argv[] = {"simScriptAdd", a.c_str(), b.c_str()};
            std::string r = Con::executeFunction(3, argv);
            if (r != std::to_string(t * 100000 + i))
               wrong++;
         }
         done++;
      });
   // The main loop: advance time until every caller has its answers.
   while (done.load() < threads)
   {
      Sim::advanceTimeBy(1);
      std::this_thread::yield();
   }
   for (std::thread &th : pool)
      th.join();
   EXPECT_EQ(wrong.load(), 0);
}

TEST(SimDataBlocks, IdsRangeAndExhaustion)
{
   std::vector<SimDataBlock *> made;
   SimDataBlock *first = new SimDataBlock;
   ASSERT_TRUE(first->assignId());
   ASSERT_TRUE(first->registerObject());
   EXPECT_GE(first->getId(), (U32)DataBlockObjectIdFirst);
   EXPECT_EQ(first->getGroup(), Sim::getDataBlockGroup());
   made.push_back(first);
   for (;;)
   {
      SimDataBlock *db = new SimDataBlock;
      if (!db->assignId())
      {
         delete db;
         break;
      }
      ASSERT_TRUE(db->registerObject());
      made.push_back(db);
   }
   EXPECT_EQ(made.back()->getId(), (U32)DataBlockObjectIdLast);
   EXPECT_EQ(Sim::getDataBlockGroup()->size(), 1024);

   Con::executeFunctionArgs(1, "deleteDataBlocks");
   EXPECT_EQ(Sim::getDataBlockGroup()->size(), 0);
   SimDataBlock *again = new SimDataBlock;
   ASSERT_TRUE(again->assignId());
   EXPECT_EQ(again->getId(), (U32)DataBlockObjectIdFirst);
   delete again;
}
