// Scrollers without a window: argument rules, offsets in world units, the tick with its
// one-tick unwrapped step and interpolation, field texts, copies and the "2DSC" block.
#include <gtest/gtest.h>

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObjectDatablock.h"
#include "K2D/k2dScroller.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "imageMapFixtures.h"

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace k2dtest;

namespace
{
// Three image maps for the rules of setImageMap: one in FULL mode that fills its page, one in CELL
// mode that is refused, and one whose width is not a power of two. The tests declare this first,
// so local scrollers are destroyed before the maps they use.
struct Maps
{
   k2dImageMapDatablock *full = makeImageMap("ScrollMap", makeBitmap(64, 32, Rgba{9, 9, 9, 255}), {{"imageMode", "FULL"}});
   k2dImageMapDatablock *cells = makeImageMap("ScrollCells", makeBitmap(64, 32, Rgba{9, 9, 9, 255}),
                                              {{"imageMode", "CELL"}, {"cellWidth", "16"}, {"cellHeight", "16"}});
   k2dImageMapDatablock *padded = makeImageMap("ScrollPadded", makeBitmap(48, 32, Rgba{9, 9, 9, 255}), {{"imageMode", "FULL"}});
   ~Maps()
   {
      for (k2dImageMapDatablock *m : {full, cells, padded})
         if (m)
            m->deleteObject();
   }
};

// The expected state after one tick: the stored offset and the two ends of the interpolation.
// Index 0 is x and index 1 is y.
struct TickRow
{
   F32 offset[2], before[2], after[2];
};
// The tick test reads rows 0 to 99, so the included table must have at least 100 of them.
const TickRow kTicks[] = {
#include "scrollerTickTable.inc"
};
} // namespace

// Runs the script interface through good and bad arguments, checking both the console messages and
// the values kept. State carries over from call to call, so the order of the statements matters.
TEST(Scroller, ArgumentRulesAndWarnings)
{
   Maps maps;
   k2dScroller *s = new k2dScroller;
   ASSERT_TRUE(s->registerObject("Scr"));
   s->setSize(Point2F(10, 4));
   // Counts console lines from here on, over the whole test. Counts of 1 further down therefore
   // also prove that no later call repeated the message.
   Lines lines;

   Con::evaluateScript("Scr.setRepeat(0, 2);");
   EXPECT_EQ(1u, lines.count("k2dScroller::setRepeat() - Repeats must be greater than zero!"));
   // A repeat of zero is replaced by a tiny positive value, and the valid y of the same call is
   // still applied.
   EXPECT_FLOAT_EQ(0.0001f, s->getRepeat().x);
   EXPECT_FLOAT_EQ(2, s->getRepeat().y);
   // Both numbers may come as one string with a space between; the same lower bound holds for each
   // part.
   Con::evaluateScript("Scr.setRepeat(\"3 -1\");");
   EXPECT_FLOAT_EQ(3, s->getRepeat().x);
   EXPECT_FLOAT_EQ(0.0001f, s->getRepeat().y);
   Con::evaluateScript("Scr.setRepeatY(1.5);");
   EXPECT_EQ("3 1.5", eval("Scr.getRepeatX() SPC Scr.getRepeatY()"));

   for (const char *call : {"setRepeat", "setScroll", "setScrollPosition"})
   {
      // Each name is called with no argument and with three, so two messages are expected. The
      // brackets in the message keep setScroll apart from setScrollPosition.
      Con::evaluateScript(("Scr." + std::string(call) + "(); Scr." + call + "(1, 2, 3);").c_str());
      EXPECT_EQ(2u, lines.count("k2dScroller::" + std::string(call) + "() - Invalid number of parameters!")) << call;
   }

   Con::evaluateScript("Scr.setImageMap(NoSuchMap); Scr.setImageMap(ScrollCells);");
   EXPECT_EQ(1u, lines.count("k2dScroller::setImageMap() - Invalid k2dImageMapDatablock datablock (NoSuchMap)"));
   EXPECT_EQ(1u, lines.count("k2dScroller::setImageMap() - k2dImageMapDatablock datablock *must* be in FULL mode! (ScrollCells)"));
   // Neither a missing map nor one in the wrong mode is taken, so the scroller still has none.
   EXPECT_EQ("", eval("Scr.getImageMap()"));
   Con::evaluateScript("Scr.setImageMap(ScrollPadded);");
   // Unlike the CELL map, this one is accepted with just a warning.
   EXPECT_EQ(1u, lines.count("the frame does not fill its texture page")) << "48 pixels wide on a 64-texel page";
   Con::evaluateScript("Scr.setImageMap(ScrollMap);");
   EXPECT_EQ("ScrollMap", eval("Scr.getImageMap()"));
   EXPECT_EQ(1u, lines.count("the frame does not fill its texture page"));

   // Offsets are set in world units and kept in image widths, wrapped keeping their sign.
   struct
   {
      const char *call;
      F32 x, y;
   } offsets[] = {
      {"setRepeat(1, 1); Scr.setScrollPosition(5, 0);", 0.5f, 0},    // half of a 10-unit width
      {"setScrollPositionY(-3);", 0.5f, -0.75f},                    // y alone: x kept; 4 units high
      {"setScrollPositionX(-23);", -0.3f, -0.75f},                  // -2.3 widths keep the sign
      {"setRepeat(2, 1); Scr.setScrollPosition(\"7.5 2\");", 0.5f, 0.5f}, // 1.5 widths at repeat 2
   };
   // The rows run in order on the same scroller and build on one another. Offset = position *
   // repeat / size, less the whole widths: 5 * 1 / 10 = 0.5, -3 * 1 / 4 = -0.75, -23 / 10 = -2.3
   // which wraps to -0.3, and 7.5 * 2 / 10 = 1.5 which wraps to 0.5.
   for (const auto &c : offsets)
   {
      Con::evaluateScript(("Scr." + std::string(c.call)).c_str());
      EXPECT_NEAR(c.x, s->getScrollOffset().x, 1e-5f) << c.call;
      EXPECT_NEAR(c.y, s->getScrollOffset().y, 1e-5f) << c.call;
      // A position set by hand is a jump, so the drawn offset has to follow at once instead of
      // sliding from the old one.
      EXPECT_EQ(s->getScrollOffset(), s->getRenderOffset()) << "the interpolation restarts: " << c.call;
   }
   // The setter takes world units but the field gives image widths, so this reads 0.5 and not 7.5.
   EXPECT_NEAR(0.5f, std::stof(eval("Scr.scrollPositionX")), 1e-5f) << "the field reads the stored offset";

   // 450 degrees are 90 after a full turn and point along +x, while 180 points along +y, so angle
   // 0 points along -y.
   Con::evaluateScript("Scr.setScrollPolar(450, 2);");
   EXPECT_NEAR(2, s->getScroll().x, 1e-5f);
   EXPECT_NEAR(0, s->getScroll().y, 1e-5f);
   Con::evaluateScript("Scr.setScrollPolar(180, 3);");
   EXPECT_NEAR(0, s->getScroll().x, 1e-5f);
   EXPECT_NEAR(3, s->getScroll().y, 1e-5f);

   // Source rectangles: texture coordinates of the 64 x 32 source bitmap, or off.
   Con::evaluateScript("Scr.setSourceRect(16, 8, 32, 16);");
   EXPECT_EQ("16 8 32 16", eval("Scr.sourceRect"));
   // Left, top, right and bottom as fractions of the bitmap: 16 / 64, 8 / 32, (16 + 32) / 64 and
   // (8 + 16) / 32.
   const F32 *uv = s->getSourceTexCoords();
   EXPECT_FLOAT_EQ(0.25f, uv[0]);
   EXPECT_FLOAT_EQ(0.25f, uv[1]);
   EXPECT_FLOAT_EQ(0.75f, uv[2]);
   EXPECT_FLOAT_EQ(0.75f, uv[3]);
   // A width of zero is no usable rectangle, so the whole setting is dropped: the flag goes off
   // and the other numbers are cleared as well.
   Con::evaluateScript("Scr.sourceRect = \"1 1 0 5\";");
   EXPECT_FALSE(s->getUseSourceRect());
   EXPECT_EQ("0 0 0 0", eval("Scr.sourceRect"));
   // Switching the flag on by itself leaves an empty rectangle. Setting the map checks it again,
   // which is where the warning comes from.
   Con::evaluateScript("Scr.useSourceRect = 1; Scr.setImageMap(ScrollMap);");
   EXPECT_EQ(1u, lines.count("k2dScroller :: Invalid Source Rect (ScrollMap) Ignoring (no rendering will happen!)"));
   s->deleteObject();
}

// Constructing a scroller fills the default datablock, if one is set, with the starting value of
// each scroller field. No instance has to be registered for that.
TEST(Scroller, ConstructionWritesTheDefaultDatablockValues)
{
   k2dSceneObjectDatablock *defaults = new k2dSceneObjectDatablock;
   ASSERT_TRUE(defaults->registerObject("ScrollDefaults"));
   k2dSceneObjectDatablock::setDefaultDatablock(defaults);
   k2dScroller s;
   for (const auto &f : {std::pair{"repeatX", "1"}, {"repeatY", "1"}, {"scrollX", "0"}, {"scrollY", "0"},
                         {"scrollPositionX", "0"}, {"scrollPositionY", "0"}})
      EXPECT_STREQ(f.second, defaults->readField(StringTable->insert(f.first))) << f.first;
   // The default is a static pointer, so it has to be cleared before the datablock is deleted, or
   // the next object constructed would write to freed memory.
   k2dSceneObjectDatablock::setDefaultDatablock(nullptr);
   defaults->deleteObject();
}

// Compares 100 ticks with the table. An offset that passes 1 is kept unwrapped for one tick, so
// that both ends of the interpolation lie on the same side of the wrap, and is wrapped in the next
// tick.
TEST(Scroller, TickKeepsOneUnwrappedStepAndInterpolates)
{
   Maps maps;
   k2dScroller s;
   s.setSize(Point2F(10, 4));
   // With a size of 10 x 4, a tick moves x by 5 * 0.032 * 2 / 10 = 0.032 widths and y by -7 *
   // 0.032 * 1.5 / 4 = -0.084. Over 100 ticks that is 3.2 and -8.4 widths, so both axes wrap
   // several times.
   s.setScroll(5, -7);
   s.setRepeat(2, 1.5f);
   s.integrateObject(0, 0.032f, nullptr);
   EXPECT_EQ(Point2F(0, 0), s.getScrollOffset()) << "nothing moves without an image map";
   ASSERT_TRUE(s.setImageMap("ScrollMap"));
   U32 unwrapped = 0;
   for (U32 i = 0; i < 100; i++)
   {
      s.integrateObject(0, 0.032f, nullptr);
      const TickRow &t = kTicks[i];
      for (U32 a = 0; a < 2; a++)
      {
         const F32 got[3] = {a ? s.getScrollOffset().y : s.getScrollOffset().x,
                             a ? s.getOffsetBefore().y : s.getOffsetBefore().x,
                             a ? s.getOffsetAfter().y : s.getOffsetAfter().x};
         EXPECT_NEAR(t.offset[a], got[0], 1e-5f) << "tick " << i << " axis " << a;
         EXPECT_NEAR(t.before[a], got[1], 1e-5f) << "tick " << i << " axis " << a;
         EXPECT_NEAR(t.after[a], got[2], 1e-5f) << "tick " << i << " axis " << a;
         // Adds 1 for each axis whose stored offset is past a full width in this tick.
         unwrapped += std::fabs(got[0]) > 1.0f;
      }
      // Until the interpolation runs, the position drawn is the last one (unwrapped).
      EXPECT_NEAR(i ? kTicks[i - 1].after[0] : 0.0f, s.getRenderOffset().x, 1e-5f) << "tick " << i;
      EXPECT_NEAR(i ? kTicks[i - 1].after[1] : 0.0f, s.getRenderOffset().y, 1e-5f) << "tick " << i;
      // The argument is the share of the tick still to go: 0.25 weighs the earlier position by a
      // quarter and the later one by three quarters.
      s.interpolateObject(0.25f);
      EXPECT_NEAR(0.25f * t.before[0] + 0.75f * t.after[0], s.getRenderOffset().x, 1e-5f) << "tick " << i;
      EXPECT_NEAR(0.25f * t.before[1] + 0.75f * t.after[1], s.getRenderOffset().y, 1e-5f) << "tick " << i;
      // Interpolation stays within one step of the two ends: no jump across a wrap.
      EXPECT_LT(std::fabs(s.getOffsetAfter().x - s.getOffsetBefore().x), 0.1f) << "tick " << i;
      // Both steps are below 0.1 widths, whereas a wrap falling between the two ends would show up
      // as nearly 1.
      EXPECT_LT(std::fabs(s.getOffsetAfter().y - s.getOffsetBefore().y), 0.1f) << "tick " << i;
   }
   EXPECT_GT(unwrapped, 4u) << "wraps keep their unwrapped step for a tick";
   EXPECT_LE(s.getScrollOffset().y, 0.0f) << "a negative speed keeps the offset between -1 and 0";

   // A 10-unit-wide scroller at repeat 2 and speed 5 moves one image width a second.
   k2dScroller one;
   one.setSize(Point2F(10, 4));
   ASSERT_TRUE(one.setImageMap("ScrollMap"));
   one.setRepeat(2, 1);
   one.setScroll(5, 0);
   for (U32 i = 0; i < 4; i++)
      one.integrateObject(0, 0.25f, nullptr);
   // Four quarter seconds add up to one width. The offset may still be stored as 1 or already
   // wrapped to 0, and fmod accepts either.
   EXPECT_NEAR(0, std::fmod(one.getScrollOffset().x, 1.0f), 1e-5f);
}

// Pins the saved block byte by byte, loads it back, and checks that input cut off at any of
// several places is refused.
TEST(Scroller, BlockRoundTripsAndRefusesShortInput)
{
   Maps maps;
   U8 buf[64] = {};
   k2dScroller empty;
   MemStream out0(sizeof buf, buf);
   ASSERT_TRUE(empty.saveBlock(out0, 2));
   // The tag, the version 4 as a little-endian word, then four floats: repeat 1 and 1, where 1.0
   // is the bytes 0, 0, 0x80, 0x3f, and scroll 0 and 0. The last byte says that no image map
   // follows. That makes 25 bytes.
   const U8 wantEmpty[] = {'2', 'D', 'S', 'C', 4, 0, 0, 0, 0, 0, 0x80, 0x3f, 0, 0, 0x80, 0x3f, 0, 0, 0, 0, 0, 0, 0, 0, 0};
   ASSERT_EQ(sizeof wantEmpty, out0.getPosition());
   EXPECT_EQ(0, std::memcmp(buf, wantEmpty, sizeof wantEmpty));
   keepSeed("scroller_empty", buf, sizeof wantEmpty);

   k2dScroller s;
   ASSERT_TRUE(s.setImageMap("ScrollMap"));
   s.setRepeat(2, 3);
   s.setScroll(-4, 0.5f);
   MemStream out(sizeof buf, buf);
   ASSERT_TRUE(s.saveBlock(out, 2));
   ASSERT_TRUE(s.saveBlock(out, 2));
   // Tag and version, four floats, the image map flag, the length of the name and its 9 letters:
   // 35 bytes.
   const U32 size = 8 + 16 + 1 + 1 + 9;
   ASSERT_EQ(size, out.getPosition()) << "the second save of the same pass writes nothing";
   // The flag is at 8 + 16 = 24, followed by the length 9 and the name without a closing zero. S
   // is no hex digit, so the \x09 escape ends before it.
   EXPECT_EQ(0, std::memcmp(buf + 24, "\x01\x09ScrollMap", 11));
   keepSeed("scroller_map", buf, size);

   k2dScroller back;
   MemStream in(size, buf, true, false);
   ASSERT_TRUE(back.loadBlock(in));
   EXPECT_EQ(maps.full, back.getImageMap());
   EXPECT_EQ(Point2F(2, 3), back.getRepeat());
   EXPECT_EQ(Point2F(-4, 0.5f), back.getScroll());

   // The cuts fall after the tag, after the version, after three of the four floats, before the
   // image map flag and in the middle of the name, so each reading step meets the end of the
   // stream once.
   for (U32 cut : {4u, 8u, 20u, 24u, 30u})
   {
      k2dScroller shortBack;
      MemStream part(cut, buf, true, false);
      EXPECT_FALSE(shortBack.loadBlock(part)) << cut << " bytes";
   }
}

// Contrasts two ways of copying: the file copy passes through the saved block, while copyStateTo
// goes straight from object to object and also takes the scroll offset along.
TEST(Scroller, CopyFileAndPropertyCopy)
{
   Maps maps;
   CopyScene copies;
   const std::string &dir = copies.dir;
   k2dSceneGraph *scene = copies.scene;

   k2dScroller *from = new k2dScroller;
   ASSERT_TRUE(from->registerObject());
   scene->addToScene(from, false);
   from->setSize(Point2F(10, 4));
   ASSERT_TRUE(from->setImageMap("ScrollMap"));
   from->setRepeat(2, 0.5f);
   from->setScroll(3, -1);
   // 2.5 units at repeat 2 on a width of 10 are 0.5 image widths, the offset expected in the
   // clone. It is set after size and repeat because the conversion uses both.
   from->setScrollPosition(2.5f, 0);
   const std::string file = dir + "/scroller.copy";
   EXPECT_TRUE(from->saveCopy(file.c_str()));
   k2dScroller *into = new k2dScroller;
   ASSERT_TRUE(into->registerObject());
   scene->addToScene(into, false);
   ASSERT_TRUE(into->loadCopy(file.c_str()));
   EXPECT_EQ(maps.full, into->getImageMap());
   EXPECT_EQ(Point2F(2, 0.5f), into->getRepeat());
   EXPECT_EQ(Point2F(3, -1), into->getScroll());
   EXPECT_EQ(Point2F(0, 0), into->getScrollOffset()) << "offsets are no part of the block";

   // The property copy carries the offsets too; a scroller without an image map gives none.
   k2dScroller *clone = new k2dScroller;
   ASSERT_TRUE(clone->registerObject());
   from->copyStateTo(clone);
   EXPECT_EQ(maps.full, clone->getImageMap());
   EXPECT_NEAR(0.5f, clone->getScrollOffset().x, 1e-6f);
   k2dScroller *bare = new k2dScroller, *bareClone = new k2dScroller;
   ASSERT_TRUE(bare->registerObject() && bareClone->registerObject());
   // Copying from a scroller that has no image map must work as well and leave the target without
   // one.
   bare->copyStateTo(bareClone);
   EXPECT_EQ(nullptr, bareClone->getImageMap());

   // These three were not added to the scene, so the test deletes them itself, while the image
   // maps still exist.
   for (k2dScroller *o : {clone, bare, bareClone})
      o->deleteObject();
}
