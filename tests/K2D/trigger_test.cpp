// Triggers: contact sets, the enter/stay/leave comparison over real scene ticks, deletion
// inside a trigger, and the "2DTR" block.
#include <gtest/gtest.h>

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dTrigger.h"
#include "console/console.h"
#include "core/memStream.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Filled by the listener that Scene registers, and shared by the whole file, so each check that
// counts lines has to clear it first.
std::vector<std::string> gLines;
void collect(U32, const char *line) { gLines.push_back(line); }

// One running scene per test: it owns the graph and the objects added to it, and turns trigger
// callbacks into a script-side log that tests compare as text. The log and tick counter are script
// globals, so the constructor resets them; otherwise a second Scene would continue the first one's
// numbering.
struct Scene
{
   k2dSceneGraph *graph = new k2dSceneGraph;
   std::vector<SimObjectPtr<SimObject>> objects;
   Scene()
   {
      EXPECT_TRUE(graph->registerObject());
      // Each callback logs "<tick>:<kind>:<tag or id>".
      Con::evaluateScript(
         "$log = \"\"; $tick = 0;"
         "function k2dTrigger::onEnter(%this, %o) { $log = $log @ $tick @ \":enter:\" @ %o.tag @ \" \"; }"
         "function k2dTrigger::onStay(%this, %o) { $log = $log @ $tick @ \":stay:\" @ %o.tag @ \" \"; }"
         "function k2dTrigger::onLeave(%this, %o) { $log = $log @ $tick @ \":leave:\" @ (isObject(%o) ? %o.tag : %o) @ \" \"; }");
      gLines.clear();
      Con::addOutputListener(collect);
   }
   ~Scene()
   {
      Con::removeOutputListener(collect);
      // A test may delete an object itself, so the list holds SimObjectPtr and skips the entries
      // that no longer point at anything. The remaining objects go before the graph they were
      // added to.
      for (auto &o : objects)
         if (o.isValid())
            o->deleteObject();
      graph->deleteObject();
   }
   template <class T> T *add(T *o, Point2F pos, Point2F size)
   {
      EXPECT_TRUE(o->registerObject());
      o->setPosition(pos);
      o->setSize(size);
      EXPECT_TRUE(graph->addToScene(o, false));
      objects.emplace_back(o);
      return o;
   }
   k2dSceneObject *sprite(const char *tag, Point2F pos)
   {
      k2dSceneObject *o = add(new k2dSceneObject, pos, Point2F(2, 2));
      o->setCollisionActive(false, true);
      // The callbacks print this field, so log entries carry a readable tag instead of an id that
      // changes between runs.
      o->writeField(StringTable->insert("tag"), nullptr, tag);
      return o;
   }
   void tick(U32 n = 1)
   {
      for (U32 i = 0; i < n; i++)
      {
         // Raised before the graph runs, so callbacks fired during the first processTick log tick
         // 1, not 0.
         Con::setIntVariable("$tick", Con::getIntVariable("$tick") + 1);
         graph->processTick();
      }
   }
   std::string log() const { return Con::getGlobalVariable("$log"); }
};

/// Counts the log entries of one kind and the first and last tick they name.
struct Kind
{
   // All three stay 0 when the kind never occurs, so check count before relying on first or last.
   U32 count = 0, first = 0, last = 0;
   Kind(const std::string &log, const std::string &kind)
   {
      size_t at = 0;
      while ((at = log.find(":" + kind + ":", at)) != std::string::npos)
      {
         // The tick number lies between the preceding space and the colon just found. In
         // "1:enter:s 2:stay:s " the search for ":stay:" stops at 11, the space before it is at 9,
         // and characters 10 to 11 give "2". The very first entry has no space before it and
         // starts at 0.
         size_t start = log.rfind(' ', at);
         start = start == std::string::npos ? 0 : start + 1;
         const U32 tick = U32(std::stoul(log.substr(start, at - start)));
         if (count++ == 0)
            first = tick;
         last = tick;
         // Without this step the next find would return the same match and the loop would not end.
         at++;
      }
   }
};
} // namespace

TEST(Trigger, ContactSetsAreHashedByIdInPrimeBuckets)
{
   k2dTriggerContactSet set;
   EXPECT_EQ(53u, set.getBucketCount());
   // Buckets in index order, newest first within a bucket; duplicates ignored.
   for (SimObjectId id : {5u, 58u, 3u, 111u, 5u})
      set.insert(id);
   std::vector<SimObjectId> order;
   set.forEach([&](SimObjectId id) { order.push_back(id); });
   // With 53 buckets, 5, 58 and 111 all leave remainder 5 and share a bucket, while 3 sits in an
   // earlier one. The bucket lists 111, 58, 5 because the newest comes first, and the second 5
   // adds nothing.
   EXPECT_EQ((std::vector<SimObjectId>{3, 111, 58, 5}), order);
   EXPECT_TRUE(set.contains(111) && !set.contains(4));

   // The set already holds 4 ids, so 196 more are added, 1000 to 1195. That is why 1195 is found
   // below and 1196 is not.
   for (SimObjectId id = 1000; set.size() < 200; id++)
      set.insert(id);
   EXPECT_EQ(389u, set.getBucketCount()) << "grown through 97 and 193";
   U32 seen = 0;
   set.forEach([&](SimObjectId) { seen++; });
   EXPECT_EQ(200u, seen);
   EXPECT_TRUE(set.contains(5) && set.contains(1195) && !set.contains(1196));
   set.clear();
   EXPECT_TRUE(set.empty());
   EXPECT_FALSE(set.contains(5));
}

TEST(Trigger, ACrossingSpriteEntersStaysEveryTickAndLeavesOnce)
{
   for (bool stay : {false, true})
   {
      Scene scene;
      k2dTrigger *trigger = scene.add(new k2dTrigger, Point2F(0, 0), Point2F(10, 10));
      trigger->setStayCallback(stay);
      EXPECT_TRUE(trigger->getIsNoResolve());
      EXPECT_TRUE(trigger->getCollisionActiveSend() && trigger->getCollisionActiveReceive());
      k2dSceneObject *sprite = scene.sprite("s", Point2F(-20, 0));
      sprite->setLinearVelocity(Point2F(20, 0));
      // 70 ticks at 0.64 units carry the sprite from -20 to about 24.8, well beyond the trigger's
      // far side.
      scene.tick(70);
      const std::string log = scene.log();
      const Kind enter(log, "enter"), staying(log, "stay"), leave(log, "leave");
      EXPECT_EQ(1u, enter.count) << log;
      // The widths 10 and 2 overlap while the centres are less than 6 apart, so from -6 to 6, and
      // 12 / 0.64 is 18.75 ticks. Whole ticks can land either side of that, hence the tolerance of
      // 1.
      EXPECT_EQ(1u, leave.count) << log;
      // The overlap lasts 12 units at 0.64 per tick.
      EXPECT_NEAR(18.75, double(leave.first - enter.first), 1.0) << log;
      if (stay)
      {
         // Stays fill exactly the ticks between the two events: an enter on 22 and a leave on 41
         // would give 18 stays, 23 to 40.
         EXPECT_EQ(leave.first - enter.first - 1, staying.count) << log;
         EXPECT_EQ(enter.first + 1, staying.first);
         EXPECT_EQ(leave.first - 1, staying.last);
      }
      else
         EXPECT_EQ(0u, staying.count) << log;
      EXPECT_NEAR(20.0f, sprite->getParentPhysics().getLinearVelocity().x, 1e-4) << "never pushed";
   }
}

TEST(Trigger, AnObjectDeletedInsideIsReportedByItsIdOnTheNextTick)
{
   Scene scene;
   k2dTrigger *trigger = scene.add(new k2dTrigger, Point2F(0, 0), Point2F(10, 10));
   trigger->setStayCallback(true);
   scene.sprite("a", Point2F(1, 1));
   k2dSceneObject *doomed = scene.sprite("d", Point2F(-1, -1));
   scene.tick(3);
   // Read before the deletion, since the pointer is dead afterwards and the leave entry can only
   // be matched by id.
   const SimObjectId id = doomed->getId();
   doomed->deleteObject();
   Con::evaluateScript("$log = \"\";");
   scene.tick(1);
   EXPECT_EQ("4:stay:a 4:leave:" + std::to_string(id) + " ", scene.log());
   // A second tick shows that the leave is not repeated.
   scene.tick(1);
   EXPECT_EQ("4:stay:a 4:leave:" + std::to_string(id) + " 5:stay:a ", scene.log());
}

TEST(Trigger, SwitchedOffFlagsForgetTheContacts)
{
   Scene scene;
   k2dTrigger *trigger = scene.add(new k2dTrigger, Point2F(0, 0), Point2F(10, 10));
   scene.sprite("a", Point2F(1, 1));
   scene.tick(3);
   EXPECT_EQ(1u, Kind(scene.log(), "enter").count);
   trigger->setEnterCallback(false);
   trigger->setLeaveCallback(false);
   scene.tick(3);
   EXPECT_TRUE(trigger->getPreviousContacts().empty() && trigger->getCurrentContacts().empty());
   trigger->setEnterCallback(true);
   scene.tick(2);
   // The sprite never moved, so the second enter comes purely from the contact sets having been
   // emptied.
   EXPECT_EQ(2u, Kind(scene.log(), "enter").count) << "entering again after the flags were off";
}

TEST(Trigger, StreamBlockHoldsTheThreeFlags)
{
   // Loaded flags 0, 1, 0 report only stays.
   Scene scene;
   k2dTrigger *trigger = scene.add(new k2dTrigger, Point2F(0, 0), Point2F(10, 10));
   // Four id characters, the version 3 as a little-endian 32-bit number, then one byte each for
   // enter, stay and leave: 11 bytes.
   U8 bytes[] = {'2', 'D', 'T', 'R', 3, 0, 0, 0, 0, 1, 0};
   MemStream in(sizeof bytes, bytes);
   ASSERT_TRUE(trigger->loadTriggerBlock(in));
   EXPECT_FALSE(trigger->getEnterCallback());
   EXPECT_TRUE(trigger->getStayCallback());
   EXPECT_FALSE(trigger->getLeaveCallback());
   k2dSceneObject *sprite = scene.sprite("a", Point2F(1, 1));
   scene.tick(3);
   sprite->setPosition(Point2F(50, 50));
   scene.tick(2);
   // The sprite is already inside on tick 1, but that enter is muted, so the log begins with the
   // stay on tick 2. The leave after the move is muted as well.
   EXPECT_EQ("2:stay:a 3:stay:a ", scene.log()) << "no enter, no leave";

   U8 out[16] = {};
   MemStream save(sizeof out, out);
   ASSERT_TRUE(trigger->saveTriggerBlock(save, 9));
   EXPECT_EQ(11u, save.getPosition());
   EXPECT_EQ(0, std::memcmp(out, bytes, sizeof bytes));
   ASSERT_TRUE(trigger->saveTriggerBlock(save, 9));
   EXPECT_EQ(11u, save.getPosition()) << "written once per serialise key";

   struct Case
   {
      U8 bytes[11];
      U32 size;
      const char *warning;
   } cases[] = {
      {{'2', 'D', 'S', 'O', 3, 0, 0, 0, 1, 1, 1}, 11, "k2dTrigger::loadStream() - Invalid Stream Header ID!"},
      {{'2', 'D', 'T', 'R', 2, 0, 0, 0, 1, 1, 1}, 11, "k2dTrigger::loadStream() - Could not find handler for Version 2!"},
      {{'2', 'D', 'T', 'R', 3, 0, 0, 0, 1}, 9, ""},
   };
   for (Case &c : cases)
   {
      // The listener keeps appending, so lines from the previous case would spoil the count.
      gLines.clear();
      MemStream bad(c.size, c.bytes);
      EXPECT_FALSE(trigger->loadTriggerBlock(bad));
      if (*c.warning)
      {
         // An assertion rather than an expectation, because the next line indexes the first entry.
         ASSERT_EQ(1u, gLines.size());
         EXPECT_EQ(c.warning, gLines[0]);
      }
      else
         EXPECT_TRUE(gLines.empty());
   }
}
