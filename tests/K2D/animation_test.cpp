// Animation datablocks and the animation controller over 32 ms ticks: cycle, ping-pong,
// reverse, merge, auto-restore, start frames, jumps and the "2DAC" block.
#include <gtest/gtest.h>

#include "K2D/k2dAnimationController.h"
#include "K2D/k2dAnimationDatablock.h"
#include "core/memStream.h"
#include "imageMapFixtures.h"

using namespace k2dtest;

namespace
{
/// Ten 8x8 frames in one row.
struct Maps
{
   // The 80x8 bitmap divides into 80 / 8 = 10 cells, so the valid frame numbers are 0 to 9.
   // Animations find the map by the name "AnimMap", so a test declares its Maps before it makes
   // one.
   k2dImageMapDatablock *map = makeImageMap("AnimMap", makeBitmap(80, 8, Rgba{9, 9, 9, 255}),
                                            {{"cellWidth", "8"}, {"cellHeight", "8"}});
   ~Maps() { map->deleteObject(); }
};

// Builds a datablock from script-style fields and registers it. Returns null when registration
// refuses the values, which is how the tests check for bad input. A non-null result stays
// registered until the test deletes it.
k2dAnimationDatablock *makeAnimation(const char *name, std::initializer_list<std::pair<const char *, const char *>> fields)
{
   k2dAnimationDatablock *anim = new k2dAnimationDatablock;
   // Written before the caller's fields, so a later "imageMap" entry replaces it; the NoMap case
   // depends on this order.
   anim->writeField(StringTable->insert("imageMap"), nullptr, "AnimMap");
   for (const auto &f : fields)
      anim->writeField(StringTable->insert(f.first), nullptr, f.second);
   if (!anim->registerObject(name))
   {
      // The object never got registered, so it is freed with plain delete and not with
      // deleteObject().
      delete anim;
      return nullptr;
   }
   return anim;
}
} // namespace

TEST(Animation, FrameListsAndRefusedTimes)
{
   Maps maps;
   Lines lines;
   k2dAnimationDatablock *some = makeAnimation("SomeFrames", {{"animationFrames", "0 5 99"}});
   ASSERT_TRUE(some);
   EXPECT_EQ((std::vector<S32>{0, 5}), std::vector<S32>(some->getFrameList().begin(), some->getFrameList().end()));
   EXPECT_EQ(1u, lines.count("Skipping invalid frame #99 for animation (SomeFrames) using imageMap (AnimMap) which "
                             "only has frame(s) #0 to #9!"));
   k2dAnimationDatablock *all = makeAnimation("AllFrames", {});
   // Without an animationFrames list the animation takes all ten frames of the map, and 1 s / 10
   // gives the 0.1 s frame time checked next.
   EXPECT_EQ(10u, all->getFrameList().size());
   EXPECT_FLOAT_EQ(0.1f, all->getFrameTime());
   // Refused: no valid frame, a total time that is not positive, no image map.
   EXPECT_FALSE(makeAnimation("NoValid", {{"animationFrames", "10 -1"}}));
   // Both 10 and -1 fall outside 0 to 9, so the list ends up empty and registration fails.
   EXPECT_EQ(1u, lines.count("Invalid k2dAnimationDatablock datablock (NoValid) - Animation has no valid frames!"));
   EXPECT_FALSE(makeAnimation("ZeroTime", {{"animationTime", "0"}}));
   EXPECT_FALSE(makeAnimation("NoMap", {{"imageMap", "Nothing"}}));
   EXPECT_EQ(1u, lines.count("ImageMap Datablock is invalid, cannot create animation! (UNKNOWN!)"));
   some->deleteObject();
   all->deleteObject();
}

TEST(Animation, ControllerOverThirtyTwoMillisecondTicks)
{
   Maps maps;
   // Four frames over one second: 0.25 s a frame.
   struct Case
   {
      const char *label;
      bool cycle, pingPong, reverse;
      std::vector<std::pair<U32, S32>> frames; // (ticks so far, frame index; -1 = finished showing index 3)
   } cases[] = {
      {"cycle", true, false, false, {{0, 0}, {5, 0}, {10, 1}, {31, 3}, {40, 1}, {70, 0}}},
      {"once", false, false, false, {{0, 0}, {10, 1}, {31, 3}, {32, -1}, {60, -1}}},
      {"reverse once", false, false, true, {{1, 3}, {5, 3}, {20, 1}, {31, 0}, {32, -1}}},
      {"ping-pong cycling", true, true, false, {{31, 3}, {32, 3}, {40, 2}, {63, 0}, {64, 0}, {72, 1}, {96, 3}, {104, 2}}},
      {"ping-pong once", false, true, false, {{31, 3}, {32, 3}, {40, 2}, {63, 0}, {64, -1}, {90, -1}}},
      {"reverse ping-pong once", false, true, true, {{8, 2}, {31, 0}, {33, 0}, {40, 1}, {64, -1}}},
   };
   // A pass lasts 32 whole ticks, since 32 x 0.032 = 1.024 s is the first time past 1 s. The table
   // expects the next pass to begin from zero there: a single ping-pong still runs at tick 63,
   // though 2.016 s have gone by, and ends at 64.
   for (const Case &c : cases)
   {
      k2dAnimationDatablock *anim = makeAnimation("Table", {{"animationFrames", "2 4 6 8"},
                                                            {"animationCycle", c.cycle ? "1" : "0"},
                                                            {"animationPingPong", c.pingPong ? "1" : "0"},
                                                            {"animationReverse", c.reverse ? "1" : "0"}});
      ASSERT_TRUE(anim) << c.label;
      k2dAnimationController ctl;
      // The arguments after the name are auto-restore, start frame and merge. A start frame of -1
      // leaves the choice to the datablock.
      ASSERT_TRUE(ctl.playAnimation("Table", false, -1, false)) << c.label;
      U32 ticks = 0;
      for (const auto &want : c.frames)
      {
         // The tick count carries over from row to row, so the rows of a case must be in ascending
         // order. Tick 10 is 0.32 s, and 0.32 / 0.25 gives index 1.
         for (; ticks < want.first; ticks++)
            ctl.updateAnimation(0.032f);
         const bool finished = want.second == -1;
         EXPECT_EQ(finished, ctl.isAnimationFinished()) << c.label << " after " << ticks;
         EXPECT_EQ(finished ? 3 : want.second, ctl.getCurrentFrame()) << c.label << " after " << ticks;
         // The controller counts positions in the frame list, not image frames: index 1 of "2 4 6
         // 8" is image frame 4.
         EXPECT_EQ(maps.map->getFrameArea(anim->getFrameList()[ctl.getCurrentFrame()]), ctl.getFrameArea());
      }
      if (!c.cycle)
      {
         // A finished animation rests in the middle of its last frame: 1 - 0.25 / 2 = 0.875 s.
         // That is why index 3 shows even after a reverse or ping-pong run that ended on index 0.
         EXPECT_FLOAT_EQ(0.875f, ctl.getAnimationTime()) << c.label;
      }
      // Each case registers under the name "Table", so this one has to go before the next is made.
      anim->deleteObject();
   }
}

TEST(Animation, MergeAutoRestoreStartFramesAndJumps)
{
   Maps maps;
   Lines lines;
   k2dAnimationDatablock *walk = makeAnimation("Walk", {{"animationTime", "2"}});
   k2dAnimationDatablock *wave = makeAnimation("Wave", {{"animationTime", "0.5"}, {"animationCycle", "0"},
                                                        {"startFrame", "12"}});
   k2dAnimationController ctl;
   EXPECT_FALSE(ctl.playAnimation("", false, -1, false));
   EXPECT_FALSE(ctl.playAnimation("Nothing", false, -1, false));
   // A new controller already counts as finished, and neither refused name changes that.
   EXPECT_TRUE(ctl.isAnimationFinished()) << "a failed start leaves the controller as it was";
   ASSERT_TRUE(ctl.playAnimation("Walk", false, -1, false));
   for (U32 i = 0; i < 25; i++)
      ctl.updateAnimation(0.04f);
   // Walk is at 1 s of 2: Wave merges in at half of its 0.5 s.
   ASSERT_TRUE(ctl.playAnimation("Wave", true, -1, true));
   // Merging carries over the fraction played, 1 / 2, and not the seconds. It also bypasses the
   // start frame: the bad value 12 gives no warning until the unmerged start further down.
   EXPECT_NEAR(0.25f, ctl.getAnimationTime(), 1e-5f);
   // Ten frames in 0.5 s are 0.05 s each, so 0.25 s is index 5.
   EXPECT_EQ(5, ctl.getCurrentFrame());
   EXPECT_STREQ("Walk", ctl.getLastAnimationName());
   // Eight ticks are 0.256 s, just over the 0.25 s that Wave has left.
   for (U32 i = 0; i < 8; i++)
      ctl.updateAnimation(0.032f);
   EXPECT_STREQ("Walk", ctl.getCurrentAnimationName()) << "Wave ended and Walk came back";
   EXPECT_FALSE(ctl.isAnimationFinished());

   // A start frame out of range warns once and is reset to 0 in the datablock.
   ASSERT_TRUE(ctl.playAnimation("Wave", false, -1, false));
   // The 9 in the message is the highest valid index, not the number of frames.
   EXPECT_EQ(1u, lines.count("Animation Start-Frame Invalid; Starting at frame#0! (frame#12 of 9 in Wave)"));
   EXPECT_EQ(0, wave->getStartFrame());
   ASSERT_TRUE(ctl.playAnimation("Wave", false, 7, false));
   EXPECT_EQ(7, ctl.getCurrentFrame());
   ctl.setAnimationFrame(10);
   EXPECT_EQ(1u, lines.count("Animation Frame-Index Invalid (frame#10 of 9 in Wave)"));
   ctl.setAnimationFrame(2);
   EXPECT_EQ(2, ctl.getCurrentFrame());
   // 20 ticks are 0.64 s, longer than the whole 0.5 s animation, so it ends wherever frame 2
   // began.
   for (U32 i = 0; i < 20; i++)
      ctl.updateAnimation(0.032f);
   EXPECT_TRUE(ctl.isAnimationFinished()) << "a non-cycling animation without auto-restore stays finished";
   ctl.setAnimationFrame(1);
   EXPECT_EQ(1u, lines.count("Cannot set frame; animation is finished or is invalid!"));
   walk->deleteObject();
   wave->deleteObject();
}

TEST(Animation, ControllerBlockRoundTrips)
{
   Maps maps;
   k2dAnimationDatablock *walk = makeAnimation("Walk2", {});
   k2dAnimationDatablock *run = makeAnimation("Run2", {});
   U8 buf[128] = {};
   {
      k2dAnimationController finished;
      MemStream out(sizeof buf, buf);
      ASSERT_TRUE(finished.saveStream(out, 5));
      // Four bytes of tag, four of version and one finished flag make nine.
      EXPECT_EQ(9u, out.getPosition()) << "a finished controller writes one byte after the header";
      EXPECT_EQ(0, std::memcmp(buf, "2DAC\x01\0\0\0\x01", 9));
      // The second argument identifies the save pass. Repeating 5 leaves the stream position at 9,
      // so a controller reached twice in one pass is stored once.
      ASSERT_TRUE(finished.saveStream(out, 5));
      EXPECT_EQ(9u, out.getPosition()) << "the same pass writes nothing again";
   }
   k2dAnimationController ctl;
   ASSERT_TRUE(ctl.playAnimation("Walk2", false, -1, false));
   ASSERT_TRUE(ctl.playAnimation("Run2", true, 3, false));
   MemStream out(sizeof buf, buf);
   ASSERT_TRUE(ctl.saveStream(out, 6));
   // After the eight header bytes come finished = 0 and auto-restore = 1, then the previous and
   // the current animation name, each behind a length byte. The start frame 3 passed above has no
   // place in the block.
   const U8 body[] = {'2', 'D', 'A', 'C', 1, 0, 0, 0, 0, 1, 5, 'W', 'a', 'l', 'k', '2', 4, 'R', 'u', 'n', '2'};
   ASSERT_EQ(sizeof body, out.getPosition());
   EXPECT_EQ(0, std::memcmp(buf, body, sizeof body));
   // The stream ends exactly where the block does, so a load that wanted more bytes would fail.
   MemStream in(sizeof body, buf);
   k2dAnimationController back;
   ASSERT_TRUE(back.loadStream(in));
   EXPECT_STREQ("Run2", back.getCurrentAnimationName());
   EXPECT_STREQ("Walk2", back.getLastAnimationName());
   EXPECT_TRUE(back.getAutoRestore());
   EXPECT_EQ(0, back.getCurrentFrame()) << "playback restarts by the animation's start rule";
   walk->deleteObject();
   run->deleteObject();
}
