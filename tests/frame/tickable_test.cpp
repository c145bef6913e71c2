// Ticking objects: 32 ms ticks in lock step, interpolation fractions, elapsed seconds.
#include "core/iTickable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   // Shared by all probes, since the order in which different objects tick cannot be seen from
   // counters held in each one.
   std::vector<std::string> gLog;

   class Probe : public ITickable
   {
   public:
      explicit Probe(char name) : mName(name) {}
      char mName;
      U32 ticks = 0;
      std::vector<F32> fractions;
      std::vector<F32> elapsed;
      void processTick() override { ticks++; gLog.push_back(std::string(1, mName)); }
      void interpolateTick(F32 delta) override { fractions.push_back(delta); }
      void elapseTime(F32 dt) override { elapsed.push_back(dt); }
   };

   // The tick clock and the log outlive a single test, so both start afresh here; leftover time
   // would shift every tick boundary.
   class Tickable : public ::testing::Test
   {
   protected:
      void SetUp() override { ITickable::resetClock(); gLog.clear(); }
   };
}

TEST_F(Tickable, StepsGiveTicksAndFractions)
{
   struct Case
   {
      std::vector<U32> steps;
      std::vector<bool> ticked;     // advanceAll's result per step
      U32 ticks;                    // total ticks run
      std::vector<F32> fractions;   // in 32nds
   };
   // A tick runs as soon as time enters a new 32 ms span, and the fraction is what remains of that
   // span. Steps of 10 tick at once with 22 left, then leave 12 and 2; the fourth reaches 40,
   // ticks again and leaves 24 up to 64. Landing exactly on a boundary runs no further tick: 1
   // then 31 leaves 0, and the next 1 ms ticks.
   const Case cases[] = {
      { { 10, 10, 10, 10 }, { true, false, false, true }, 2, { 22, 12, 2, 24 } },
      { { 0 }, { false }, 0, { 0 } },
      { { 100 }, { true }, 4, { 28 } },
      { { 32, 32 }, { true, true }, 2, { 0, 0 } },
      { { 1, 31, 1 }, { true, false, true }, 2, { 31, 0, 31 } },
      { { 5, 0 }, { true, false }, 1, { 27, 27 } },
   };
   for (const Case& c : cases)
   {
      ITickable::resetClock();
      Probe p('a');
      for (size_t i = 0; i < c.steps.size(); i++)
         EXPECT_EQ(ITickable::advanceAll(c.steps[i]), c.ticked[i]) << "step " << i;
      EXPECT_EQ(p.ticks, c.ticks);
      ASSERT_EQ(p.fractions.size(), c.fractions.size());
      for (size_t i = 0; i < c.fractions.size(); i++)
         EXPECT_FLOAT_EQ(p.fractions[i], c.fractions[i] / 32.0f) << "step " << i;
      for (size_t i = 0; i < c.steps.size(); i++)
         EXPECT_FLOAT_EQ(p.elapsed[i], c.steps[i] / 1000.0f);
   }
}

TEST_F(Tickable, ObjectsTickInLockStepInConstructionOrder)
{
   Probe a('a'), b('b');
   {
      // Destroyed before any time passes, so no "x" may appear in the log and the others keep
      // their order.
      Probe gone('x');
   }
   Probe c('c');
   ITickable::advanceAll(70);   // boundary 96: three ticks
   EXPECT_EQ(gLog, (std::vector<std::string>{ "a", "b", "c", "a", "b", "c", "a", "b", "c" }));
}

TEST_F(Tickable, AnObjectWithProcessingOffOnlyGetsElapsedTime)
{
   Probe on('a'), off('b');
   off.setProcessTicks(false);
   EXPECT_FALSE(off.getProcessTicks());
   // 40 ms lies in the second span, up to 64, hence two ticks for the object that is switched on.
   ITickable::advanceAll(40);
   EXPECT_EQ(on.ticks, 2u);
   EXPECT_EQ(on.fractions.size(), 1u);
   EXPECT_EQ(off.ticks, 0u);
   EXPECT_TRUE(off.fractions.empty());
   ASSERT_EQ(off.elapsed.size(), 1u);
   EXPECT_FLOAT_EQ(off.elapsed[0], 0.04f);
}

TEST_F(Tickable, ATickMayCreateOrDestroyTickables)
{
   // A spawner that creates a new tickable on its first tick and a killer that destroys
   // its victim: the pass goes on over the live list without touching freed objects.
   struct Spawner : Probe
   {
      Spawner() : Probe('s') {}
      std::vector<Probe*> made;
      void processTick() override
      {
         Probe::processTick();
         // Limits the spawner to one new object over both ticks. The test owns it and deletes it
         // at the end.
         if (made.empty())
            made.push_back(new Probe('n'));
      }
   };
   struct Killer : Probe
   {
      Killer() : Probe('k') {}
      Probe* victim = nullptr;
      void processTick() override
      {
         Probe::processTick();
         delete victim;
         // The second tick then deletes a null pointer, which does nothing, instead of freeing the
         // victim twice.
         victim = nullptr;
      }
   };
   Spawner s;
   Killer k;
   // Constructed after the killer, so its turn would come later in the same pass. It is gone by
   // then and must never log a tick.
   k.victim = new Probe('v');
   ITickable::advanceAll(64);   // two ticks
   EXPECT_EQ(s.ticks, 2u);
   EXPECT_EQ(k.ticks, 2u);
   ASSERT_EQ(s.made.size(), 1u);
   // The new object may join the running pass or only the next one, so one tick is certain and two
   // are allowed.
   EXPECT_GE(s.made[0]->ticks, 1u);
   for (const std::string& name : gLog)
      EXPECT_NE(name, "v");
   delete s.made[0];
   // Just the spawner and the killer remain, as destroyed objects leave the list.
   EXPECT_EQ(ITickable::getTickableList().size(), 2u);
}
