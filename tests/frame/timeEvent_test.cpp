// The time event's arithmetic: the 1024 ms cap, time scaling, timeAdvance, frameSkip and
// the server clock.
#include "game/demoGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(TimeEvent, ElapsedTimeIsCappedAt1024)
{
   const U32 cases[][2] = { { 0, 0 }, { 16, 16 }, { 1024, 1024 }, { 1025, 1024 }, { 5000, 1024 }, { U32_MAX, 1024 } };
   for (auto& c : cases)
      EXPECT_EQ(DemoGame::capElapsed(c[0]), c[1]) << c[0];
}

TEST(TimeEvent, StepFromScaleAndAdvance)
{
   struct Case { U32 elapsed; F32 scale; S32 advance; U32 step; };
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const F32 inf = std::numeric_limits<F32>::infinity();
   const Case cases[] = {
      { 16, 1.0f, 0, 16 },
      { 15, 0.5f, 0, 7 },           // truncated toward zero
      { 1024, 2.0f, 0, 2048 },
      { 33, 0.0f, 0, 0 },           // time stands still
      { 100, 1.0f, 16, 16 },        // timeAdvance replaces every step
      { 0, 1.0f, 16, 16 },
      { 100, 0.0f, 16, 16 },
      { 20, -1.0f, 0, 0 },          // a negative scale counts as 0
      { 20, nan, 0, 0 },
      { 20, 1.0f, -5, 20 },         // a negative advance counts as 0: the scaled step
      { 1024, 1e30f, 0, U32_MAX },  // past the U32 range: its largest value
      { 1024, inf, 0, U32_MAX },
   };
   for (const Case& c : cases)
      EXPECT_EQ(DemoGame::computeTimeStep(c.elapsed, c.scale, c.advance), c.step)
         << c.elapsed << " ms, scale " << c.scale << ", advance " << c.advance;
}

TEST(TimeEvent, FrameSkipPreRendersAllButEveryNthFrame)
{
   struct Case { S32 skip; const char* pattern; };   // frames 0..6, F full, p pre-render
   const Case cases[] = {
      { 0, "FFFFFFF" },
      { 1, "FFFFFFF" },
      { 3, "FppFppF" },
      { 2, "FpFpFpF" },
   };
   for (const Case& c : cases)
      for (U32 frame = 0; frame < 7; frame++)
         EXPECT_EQ(DemoGame::isPreRenderOnly(frame, c.skip), c.pattern[frame] == 'p')
            << "skip " << c.skip << " frame " << frame;
}

TEST(TimeEvent, TheServerStepRunsOnceThirtyTwoMillisecondsHaveAccumulated)
{
   gServerClock = ServerClock();
   // 31 ms in small steps: no server step yet; from 32 ms on, every time event gives one.
   const U32 steps[] = { 10, 10, 11, 1, 1, 0, 50 };
   const bool due[] = { false, false, false, true, true, true, true };
   for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); i++)
      EXPECT_EQ(serverProcess(steps[i]), due[i]) << "event " << i;
   EXPECT_EQ(gServerClock.tickMark, 0u);
   gServerClock = ServerClock();
}
