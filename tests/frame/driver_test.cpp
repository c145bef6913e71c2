// The driver's handlers: what one time event advances, console lines, quitting.
#include "console/console.h"
#include "console/simBase.h"
#include "core/iTickable.h"
#include "game/demoGame.h"
#include "platform/platformString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
   // Ticks are the only callback the driver test measures, so the other two overrides are left
   // empty.
   struct TickCounter : ITickable
   {
      U32 ticks = 0;
      void processTick() override { ticks++; }
      void interpolateTick(F32) override {}
      void elapseTime(F32) override {}
   };

   // The handlers under test work on globals, so the fixture copies both time settings when it is
   // constructed, before SetUp, and puts them back in TearDown. The running flag is set on both
   // sides because the quit test clears it on the shared gDemoGame, and nothing is dispatched
   // while it is clear.
   class Driver : public ::testing::Test
   {
   protected:
      F32 savedScale = gTimeScale;
      S32 savedAdvance = gTimeAdvance;
      void SetUp() override { ITickable::resetClock(); gDemoGame.setRunning(true); }
      void TearDown() override
      {
         gTimeScale = savedScale;
         gTimeAdvance = savedAdvance;
         gDemoGame.setRunning(true);
      }
      // Posts and drains in one go, so the time handler has already run when this returns.
      static void postTime(U32 ms)
      {
         TimeEvent e;
         e.elapsedTime = ms;
         gDemoGame.queueEvent(&e);
         gDemoGame.drainEvents();
      }
   };
}

TEST_F(Driver, ATimeEventAdvancesSimulationTicksAndTheGameClock)
{
   struct Case
   {
      F32 scale;
      S32 advance;
      U32 elapsed;
      U32 simStep;    // simulation time advanced
      U32 ticks;      // 32 ms ticks run from a fresh tick clock
      U32 clockStep;  // game clock advanced
   };
   // Elapsed time is capped at 1024 ms for both clocks, but scale and advance touch simulation
   // time only. 15 ms at scale 0.5 gives 7.5, cut to 7; an advance of 16 replaces the 5000 ms; a
   // negative scale moves nothing. Ticks run up to the next multiple of 32, so 100 ms reaches 128
   // and gives 4.
   const Case cases[] = {
      { 1.0f, 0, 100, 100, 4, 100 },
      { 1.0f, 0, 5000, 1024, 32, 1024 },
      { 0.5f, 0, 15, 7, 1, 15 },
      { 0.0f, 0, 50, 0, 0, 50 },      // time stands still, the clock goes on
      { 1.0f, 16, 5000, 16, 1, 1024 },
      { -2.0f, 0, 40, 0, 0, 40 },
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "scale " << c.scale << " advance " << c.advance << " elapsed " << c.elapsed);
      // Without this a row would inherit the ticks already run ahead: after 100 ms they reach 128,
      // and a further 7 ms would run none.
      ITickable::resetClock();
      TickCounter counter;
      gTimeScale = c.scale;
      gTimeAdvance = c.advance;
      // Both clocks carry on from earlier rows and tests, so only differences can be compared.
      const SimTime simBefore = Sim::getCurrentTime();
      const U32 clockBefore = Platform::getGameMilliseconds();

      postTime(c.elapsed);

      EXPECT_EQ(Sim::getCurrentTime() - simBefore, c.simStep);
      EXPECT_EQ(counter.ticks, c.ticks);
      EXPECT_EQ(Platform::getGameMilliseconds() - clockBefore, c.clockStep);
      char expected[32];
      // The variable holds the total game clock in seconds, not the step. The text is built with
      // the same %g, since the comparison is between strings.
      dSprintf(expected, sizeof(expected), "%g", F32(Platform::getGameMilliseconds()) / 1000.0f);
      EXPECT_STREQ(Con::getGlobalVariable("Sim::Time"), expected);
   }
}

TEST_F(Driver, AConsoleLineRunsAtTheNextSimulationAdvance)
{
   Con::setGlobalVariable("$frameTestValue", "");
   ConsoleLineEvent line;
   const char* text = "$frameTestValue = 40 + 2;";
   std::strcpy(line.data, text);
   line.size = ConsoleLineEvent::sizeFor(U32(std::strlen(text)));
   gDemoGame.queueEvent(&line);
   gDemoGame.drainEvents();
   // Draining only hands the line over; the value stays empty until simulation time moves.
   EXPECT_STREQ(Con::getGlobalVariable("$frameTestValue"), "");

   postTime(1);
   EXPECT_STREQ(Con::getGlobalVariable("$frameTestValue"), "42");
}

TEST_F(Driver, AConsoleLineWithoutItsNulIsCutAtTheRecordsEnd)
{
   Con::setGlobalVariable("$frameTestValue", "");
   ConsoleLineEvent line;
   std::memset(line.data, '9', sizeof(line.data));
   const char* text = "$frameTestValue = 7;";
   std::memcpy(line.data, text, std::strlen(text));   // no NUL inside the record
   // One byte short of the proper size, so the record ends on the semicolon and the nines lie just
   // behind it. Reading past the end would add them to the script.
   line.size = ConsoleLineEvent::sizeFor(U32(std::strlen(text))) - 1;
   gDemoGame.queueEvent(&line);
   gDemoGame.drainEvents();
   postTime(1);
   EXPECT_STREQ(Con::getGlobalVariable("$frameTestValue"), "7");
}

TEST_F(Driver, AQuitEventClearsTheRunningFlag)
{
   QuitEvent quit;
   TimeEvent later;
   later.elapsedTime = 10;
   const SimTime before = Sim::getCurrentTime();
   gDemoGame.queueEvent(&quit);
   gDemoGame.queueEvent(&later);
   // Both records are taken by the same drain, so the flag has to be looked at between records,
   // not just once before the first.
   gDemoGame.drainEvents();
   EXPECT_FALSE(gDemoGame.isRunning());
   EXPECT_EQ(Sim::getCurrentTime(), before);   // records after the quit are not dispatched
}
