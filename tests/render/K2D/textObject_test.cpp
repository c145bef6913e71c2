// Text objects drawn in a real rendering context (Mesa under Xvfb) with DejaVu Sans: lines
// end at the right edge or sit centred as laid out, overflow is clipped to the object,
// selections draw black boxes and the cursor blinks. The world here is 64 x 48 units,
// ten pixels a unit.
#include "K2D/k2dDebugStats.h"
#include "K2D/k2dTextObject.h"
#include "platform/platformFont.h"
#include "spriteWindow.h"

#include <filesystem>

using namespace k2drender;

namespace
{
const F32 kPixelsPerUnit = 10;

class TextWindow : public SpriteWindow
{
protected:
   void SetUp() override
   {
      SpriteWindow::SetUp();
      const std::string dir = (std::filesystem::temp_directory_path() / "orvane_text_fonts").string();
      std::filesystem::create_directories(dir);
      Con::setGlobalVariable("$GUI::fontCacheDirectory", dir.c_str());
   }

   void TearDown() override
   {
      SpriteWindow::TearDown();
      Platform::closeFontLibrary();
   }

   /// A registered text object in the scene, white text, centred at (32, 24), w x h units.
   k2dTextObject *makeText(const char *text, F32 w, F32 h, k2dTextObject::TextAlign align)
   {
      k2dTextObject *t = new k2dTextObject;
      EXPECT_TRUE(t->registerObject());
      EXPECT_TRUE(mScene->addToScene(t, false));
      t->setFont("DejaVu Sans");
      EXPECT_TRUE(t->addFontSize(30));
      t->setWordWrap(true);  // the box stays as given
      t->setTextAlign(align);
      t->setText(text);
      t->setPosition(Point2F(32, 24));
      t->setSize(Point2F(w, h));
      t->setLineHeight(3);
      t->setAspectRatio(1);
      t->setBlendColor(ColorF(1, 1, 1, 1));
      t->updateSpatialConfig(true);
      return t;
   }

   std::vector<Rgb> draw(k2dTextObject *t, F32 grey = 0)
   {
      glClearColor(grey, grey, grey, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glMatrixMode(GL_PROJECTION);
      glPushMatrix();
      glLoadIdentity();
      glOrtho(0, kWidth / kPixelsPerUnit, kHeight / kPixelsPerUnit, 0, -1, 1);
      glMatrixMode(GL_MODELVIEW);
      glPushMatrix();
      glLoadIdentity();
      const RectF view(0, 0, kWidth / kPixelsPerUnit, kHeight / kPixelsPerUnit);
      t->renderObject(view, view);
      k2dQuadBatch::flushAll(true);
      glPopMatrix();
      glMatrixMode(GL_PROJECTION);
      glPopMatrix();
      glMatrixMode(GL_MODELVIEW);
      return readFrame();
   }

   static bool ink(const Rgb &c) { return c.r > 128; }
   static Rgb at(const std::vector<Rgb> &f, S32 x, S32 y) { return f[size_t(y) * kWidth + x]; }

   /// First and last columns with ink in the rows [y0, y1); -1 when none.
   static std::pair<S32, S32> inkColumns(const std::vector<Rgb> &f, S32 y0, S32 y1)
   {
      S32 lo = -1, hi = -1;
      for (S32 y = std::max(0, y0); y < std::min(kHeight, y1); y++)
         for (S32 x = 0; x < kWidth; x++)
            if (ink(at(f, x, y)))
            {
               if (lo < 0 || x < lo)
                  lo = x;
               hi = std::max(hi, x);
            }
      return {lo, hi};
   }
};
} // namespace

TEST_F(TextWindow, RightAndCenterLinesSitWhereLaidOut)
{
   // 40 x 12 units: pixels 120..519 across, 180..299 down; three lines of 30 pixels.
   const S32 left = 120, right = 520, top = 180;
   for (auto align : {k2dTextObject::AlignRight, k2dTextObject::AlignCenter, k2dTextObject::AlignLeft})
   {
      k2dTextObject *t = makeText("Wide line here\nab\nmiddle", 40, 12, align);
      const std::vector<Rgb> f = draw(t);
      for (S32 line = 0; line < 3; line++)
      {
         const auto [lo, hi] = inkColumns(f, top + 30 * line, top + 30 * (line + 1));
         ASSERT_GE(lo, 0) << "line " << line << " align " << align;
         // Right: the ink ends at the right edge; Center: equal margins; Left: it starts at the left edge.
         const S32 miss = align == k2dTextObject::AlignRight    ? right - 1 - hi
                          : align == k2dTextObject::AlignCenter ? (lo - left) - (right - 1 - hi)
                                                                : lo - left;
         EXPECT_LE(std::abs(miss), 3) << "line " << line << ", align " << align;
      }
      t->deleteObject();
   }
}

TEST_F(TextWindow, OverflowIsClippedToTheObject)
{
   // 2 x 4 units (pixels 310..329, 220..259): narrower than one glyph, so every character
   // takes a line of its own and runs past the right and bottom edges.
   for (bool hide : {true, false})
   {
      k2dTextObject *t = makeText("WWWW", 2, 4, k2dTextObject::AlignLeft);
      t->setHideOverflow(hide);
      const std::vector<Rgb> f = draw(t);
      S32 inside = 0, outside = 0;
      for (S32 y = 0; y < kHeight; y++)
         for (S32 x = 0; x < kWidth; x++)
            if (ink(at(f, x, y)))
               (x >= 310 && x < 330 && y >= 220 && y < 260 ? inside : outside)++;
      EXPECT_GT(inside, 0) << "hide " << hide;
      EXPECT_EQ(hide, outside == 0) << "hide " << hide << ": " << outside << " ink pixels outside the object";
      t->deleteObject();
   }
}

TEST_F(TextWindow, SelectionBoxesAndBlinkingCursor)
{
   k2dTextObject *t = makeText("select this", 40, 4, k2dTextObject::AlignLeft);
   const auto &r = t->getCharRects();
   auto darkShare = [&](const std::vector<Rgb> &f, S32 from, S32 to) {
      // The share of black pixels over characters [from, to), their boxes inset by a pixel.
      S32 dark = 0, all = 0;
      const S32 x0 = S32((32 + r[size_t(from)].x) * kPixelsPerUnit) + 1;
      const S32 x1 = S32((32 + r[size_t(to)].x) * kPixelsPerUnit) - 1;
      const S32 y0 = S32((24 + r[size_t(from)].y) * kPixelsPerUnit) + 1, y1 = y0 + 28;
      for (S32 y = y0; y < y1; y++)
         for (S32 x = x0; x < x1; x++, all++)
            dark += at(f, x, y) == Rgb{0, 0, 0};
      return F32(dark) / F32(all);
   };
   t->setCursor(0, 6);
   std::vector<Rgb> f = draw(t, 0.5f);
   EXPECT_GT(darkShare(f, 0, 6), 0.5f) << "selected characters sit on black boxes";
   EXPECT_EQ(0.0f, darkShare(f, 7, 11)) << "the rest has none";

   // The cursor: a half-unit bar before character 7, black, then hidden after a blink.
   t->setCursor(7, -1);
   t->setEditing(true);
   const S32 cx = S32((32 + r[7].x) * kPixelsPerUnit);
   const S32 cy = S32((24 + r[7].y) * kPixelsPerUnit) + 15;
   f = draw(t, 0.5f);
   EXPECT_TRUE((at(f, cx, cy) == Rgb{0, 0, 0})) << "the cursor is drawn";
   k2dDebugStats stats;
   t->integrateObject(0, 0.8f, &stats);
   f = draw(t, 0.5f);
   EXPECT_FALSE((at(f, cx, cy) == Rgb{0, 0, 0})) << "blinked out";
   t->deleteObject();
}
