// Keyed graphs: evaluation with repeat and scale, key editing, bounds checks, random spread
// and the "2DGF" block.
#include <gtest/gtest.h>

#include "K2D/k2dGraphField.h"
#include "console/console.h"
#include "consoleLines.h"
#include "core/memStream.h"
#include "math/mRandom.h"

#include <cstring>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

namespace
{
using Capture = k2dtest::Lines;
using DataKeyPair = std::pair<F32, F32>;
// The vector is static and shared by every Capture; constructing one empties it, so read it before
// the next capture starts.
const std::vector<std::string> &lines() { return k2dtest::Lines::all(); }
} // namespace

TEST(GraphField, EvaluatesKeysWithRepeatAndScale)
{
   k2dGraphField flat;
   // The default value fills the key at time 0, so with no other keys the graph is 5 everywhere,
   // and the scale of 2 makes it 10, even at time 7, past the maximum of 1.
   flat.setBounds(1, 0, 10, 5);
   ASSERT_TRUE(flat.setValueScale(2));
   for (F32 t : {0.0f, 0.3f, 1.0f, 7.0f})
      EXPECT_FLOAT_EQ(10.0f, flat.getGraphValue(t)) << t;

   k2dGraphField ramp;
   ramp.setBounds(1, 0, 10, 0);
   // The returned number is the key's index: setBounds has already made key 0, so the first added
   // key gets 1.
   EXPECT_EQ(1, ramp.addDataKey(1, 10));
   EXPECT_NEAR(5.0f, ramp.getGraphValue(0.5f), 1e-3);
   EXPECT_FLOAT_EQ(10.0f, ramp.getGraphValue(3.0f)) << "times past the end are clamped";
   ASSERT_TRUE(ramp.setTimeRepeat(1));
   EXPECT_FLOAT_EQ(1.0f, ramp.getTimeRepeat());
   // One repeat runs the ramp twice in the same span: 0.25 reads it at 0.5, giving 5, and 0.6
   // reads it at 1.2, which wraps to 0.2 and gives 2. Time 0.5 still gives the end value 10, not
   // the start of the next pass.
   EXPECT_NEAR(5.0f, ramp.getGraphValue(0.25f), 1e-3);
   EXPECT_NEAR(10.0f, ramp.getGraphValue(0.5f), 1e-3);
   EXPECT_NEAR(2.0f, ramp.getGraphValue(0.6f), 1e-2);
}

TEST(GraphField, OnePlacingServesGraphsKeyedAtTheSameTimes)
{
   // Graphs keyed at the same times share where a time falls; their values from that shared
   // placing equal their own evaluation exactly. A different repeat, maximum time or key time
   // places times differently.
   auto keyed = [](F32 maxTime, F32 repeat, std::initializer_list<DataKeyPair> keys) {
      k2dGraphField g;
      // Bounds must come before the keys, because setting them resets the graph to its single key
      // at time 0.
      g.setBounds(maxTime, -10, 10, 0);
      for (const DataKeyPair &k : keys)
         g.addDataKey(k.first, k.second);
      g.setTimeRepeat(repeat);
      g.setValueScale(1.5f);
      return g;
   };
   const k2dGraphField a = keyed(1, 0, {{0.25f, 3}, {0.5f, -2}, {1, 7}});
   const k2dGraphField b = keyed(1, 0, {{0.25f, -1}, {0.5f, 9}, {1, 0.5f}});
   ASSERT_TRUE(a.sameTimes(b));
   // The sweep starts below 0 and runs past the maximum time of 1, so clamped times are compared
   // too. Equality is exact, with no tolerance.
   for (F32 t = -0.1f; t <= 1.2f; t += 0.0137f)
   {
      const k2dGraphField::Segment s = a.locate(t);
      EXPECT_EQ(a.getGraphValue(t), a.valueAt(s)) << t;
      EXPECT_EQ(b.getGraphValue(t), b.valueAt(s)) << t;
   }
   EXPECT_FALSE(a.sameTimes(keyed(1, 1, {{0.25f, 3}, {0.5f, -2}, {1, 7}})));
   EXPECT_FALSE(a.sameTimes(keyed(2, 0, {{0.25f, 3}, {0.5f, -2}, {1, 7}})));
   EXPECT_FALSE(a.sameTimes(keyed(1, 0, {{0.25f, 3}, {0.6f, -2}, {1, 7}})));
   EXPECT_FALSE(a.sameTimes(keyed(1, 0, {{0.25f, 3}, {0.5f, -2}})));
   EXPECT_TRUE(keyed(1, 0, {}).isConstant());
}

TEST(GraphField, KeyEditingAndBoundsWarn)
{
   Capture capture;
   k2dGraphField g;
   // An empty range is widened by 0.001 rather than refused. The keys added below hold 4, 7 and 8,
   // so key values are not limited to that range.
   g.setBounds(2, 3, 3, 3);
   EXPECT_FLOAT_EQ(3.001f, g.getMaxValue());
   EXPECT_EQ(1, g.addDataKey(1.5f, 4));
   EXPECT_EQ(1, g.addDataKey(0.5f, 7)) << "inserted before the later key";
   EXPECT_EQ(1, g.addDataKey(0.5f, 8)) << "an equal time replaces the value";
   EXPECT_EQ(3u, g.getDataKeyCount());
   EXPECT_FLOAT_EQ(8.0f, g.getDataKeyValue(1));
   EXPECT_EQ(-1, g.addDataKey(2.5f, 1));
   EXPECT_FALSE(g.removeDataKey(0));
   EXPECT_FALSE(g.removeDataKey(3));
   // Removing the key at 0.5 shifts the one at 1.5 down to index 1, leaving two keys.
   EXPECT_TRUE(g.removeDataKey(1));
   EXPECT_FLOAT_EQ(1.5f, g.getDataKeyTime(1));
   EXPECT_FLOAT_EQ(0.0f, g.getDataKeyTime(9));
   EXPECT_FALSE(g.setTimeRepeat(-1));
   EXPECT_FALSE(g.setValueScale(-1));
   // All three arguments are repaired: a maximum time of 0 becomes 1, the limits 10 and 2 are
   // swapped, and the default of 50 falls back to the minimum, 2.
   g.setBounds(0, 10, 2, 50);
   EXPECT_FLOAT_EQ(1.0f, g.getMaxTime());
   EXPECT_FLOAT_EQ(2.0f, g.getMinValue());
   EXPECT_FLOAT_EQ(2.0f, g.getDefaultValue());
   EXPECT_EQ(1u, g.getDataKeyCount()) << "new bounds reset the keys";
   const std::vector<std::string> want = {
      "k2dGraphField::setBounds() - Value Range has no scale! (minValue:3.000000 / maxValue:3.000000)",
      "k2dGraphField::addDataKey() - Time is out of bounds! (time:2.500000)",
      "removeDataKey() - Cannot remove first Data-Key!",
      "removeDataKey() - Index out of range! (3 of 2)",
      "getDataKeyTime() - Index out of range! (9 of 1)",
      "k2dGraphField::setTimeRepeat() - Invalid Time Repeat! (-1.000000)",
      "k2dGraphField::setValueScale() - Invalid Value Scale! (-1.000000)",
      "k2dGraphField::setBounds() - Max Time is not valid! (maxTime:0.000000",
      "k2dGraphField::setBounds() - Value Range is not normalised! (minValue:10.000000 / maxValue:2.000000)",
      "k2dGraphField::setBounds() - Default Value is out of range! (minValue:2.000000 / maxValue:10.000000 / "
      "defaultValue:50.000000)",
   };
   // Whole lists are compared, so the order of the warnings matters and an extra console line
   // fails the test.
   EXPECT_EQ(want, lines());
}

TEST(GraphField, RandomSpreadStaysInsideTheBaseRangeOrWraps)
{
   k2dGraphField base, variation, life;
   base.setBounds(1, 0, 10, 9);
   variation.setBounds(1, 0, 100, 8);
   life.setBounds(1, 0, 10, 2);
   // A fixed seed repeats the same draws on each run, so whether the clamp is reached does not
   // vary.
   gRandGen.setSeed(11);
   bool sawClamp = false;
   for (int i = 0; i < 200; i++)
   {
      const F32 v = k2dGraphField::getRandomValue(base, variation, 0.5f, false, 0);
      // The variation of 8 is spread half to each side of 9, giving 5 to 13, and the top is cut to
      // the base maximum of 10.
      EXPECT_GE(v, 5.0f);
      EXPECT_LE(v, 10.0f);
      sawClamp |= v == 10.0f;
      const F32 w = k2dGraphField::getRandomScaledValue(base, variation, life, 0.5f, true, 7.0f);
      EXPECT_GT(w, -7.0f);
      EXPECT_LT(w, 7.0f);
   }
   EXPECT_TRUE(sawClamp);
}

TEST(GraphField, BlockRoundTripsAndReadsTheFirstVersion)
{
   k2dGraphField g;
   g.setBounds(4, -1, 1, 0.5f);
   g.addDataKey(2, -1);
   g.setTimeRepeat(3);
   g.setValueScale(0.25f);
   U8 buf[128] = {};
   MemStream out(sizeof buf, buf);
   ASSERT_TRUE(g.saveStream(out, 5));
   const U32 size = out.getPosition();
   // That is 52 bytes: tag and version, seven four-byte fields, then two keys of eight bytes each.
   EXPECT_EQ(8u + 7 * 4 + 2 * 8, size);
   EXPECT_EQ(0, std::memcmp(buf, "2DGF\x02\0\0\0", 8));
   // Saving again with the same second argument leaves the position at 52 instead of moving it to
   // 104.
   ASSERT_TRUE(g.saveStream(out, 5));
   EXPECT_EQ(size, out.getPosition());

   MemStream in(size, buf);
   k2dGraphField back;
   ASSERT_TRUE(back.loadStream(in));
   EXPECT_FLOAT_EQ(3.0f, back.getTimeRepeat());
   EXPECT_FLOAT_EQ(0.25f, back.getValueScale());
   ASSERT_EQ(2u, back.getDataKeyCount());
   EXPECT_FLOAT_EQ(-1.0f, back.getDataKeyValue(1));
   EXPECT_FLOAT_EQ(g.getGraphValue(1.3f), back.getGraphValue(1.3f));

   // Version 1 has no scale: drop it from the bytes and the scale reads as 1.
   U8 old[128] = {};
   std::memcpy(old, buf, 12);
   old[4] = 1;
   // Bytes 12 to 15 hold the scale, so copying resumes at 16 and the older block is 48 bytes long.
   std::memcpy(old + 12, buf + 16, size - 16);
   MemStream oldIn(size - 4, old);
   k2dGraphField first;
   ASSERT_TRUE(first.loadStream(oldIn));
   EXPECT_FLOAT_EQ(1.0f, first.getValueScale());
   EXPECT_EQ(2u, first.getDataKeyCount());

   // Three bytes short, the block ends inside its last key, and loading must report failure.
   MemStream cut(size - 3, buf);
   k2dGraphField shortRead;
   EXPECT_FALSE(shortRead.loadStream(cut));
}
