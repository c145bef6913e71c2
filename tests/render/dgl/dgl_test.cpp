// The 2D drawing helpers on a real GL context (Mesa under Xvfb): each case draws through
// dgl, shows the frame, takes its screenshot and probes pixels with ImageMagick.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "console/console.h"
#include "core/resManager.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "platform/platformFont.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"
#include "render/shotUtil.h"

namespace
{
   // Checks where drawn pixels land and which colours they have, for rectangles, clipping, text,
   // texture flips and colour codes. The fixture opens a fresh window and scratch folder for each
   // case and tears both down afterwards. A case issues its draw calls first and calls
   // screenShot() once, since that shows the frame; the probes then read the saved PNG, not the
   // live context. Text cases get their font through font(), which loads it on first use, while
   // cases without text never load one.
   const S32 kWidth = 640, kHeight = 480;

   // Collects the command's standard output in 256-byte chunks and strips newlines and spaces from
   // its end only, so results compare directly with literals. A pipe that can't be opened gives an
   // empty string, and the command's exit status is not reported.
   std::string run(const std::string& command)
   {
      std::string out;
      if (FILE* p = popen(command.c_str(), "r"))
      {
         char buf[256];
         size_t n;
         while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
            out.append(buf, n);
         pclose(p);
      }
      while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
         out.pop_back();
      return out;
   }

   class DglWindow : public testing::Test
   {
   protected:
      void SetUp() override
      {
         TextureManager::create();
         gResourceManager->registerExtension(".uft", constructNewFont);
         // mkdtemp replaces the X's in place, so the template has to be a writable array rather
         // than a string literal.
         char tmpl[] = "/tmp/orvane-dgl-XXXXXX";
         mDir = mkdtemp(tmpl);
         Con::setGlobalVariable("$pref::Video::windowedRes", "640 480 32");
         Con::setBoolVariable("$pref::Video::fullScreen", false);
         Platform::DesktopInfo desktop;
         Platform::getDesktopInfo(&desktop);
         Platform::initWindow(desktop, "dgl");
         // A fatal failure here makes gtest skip the case's body, but TearDown still runs.
         ASSERT_EQ(Video::getResolution().w, U32(kWidth));
         dgl::setClipRect(RectI(0, 0, kWidth, kHeight));
         glClearColor(0, 0, 0, 1);
         glClear(GL_COLOR_BUFFER_BIT);
         dgl::resetModulationColor();
      }

      void TearDown() override
      {
         // The fixture's members outlive TearDown, so the font reference is dropped by hand before
         // the resources, the video device and the texture manager go away.
         mFont = nullptr;
         gResourceManager->purge();
         Video::destroy();
         TextureManager::destroy();
         Platform::closeFontLibrary();
         std::system(("rm -rf '" + mDir + "'").c_str());
      }

      // Shows the finished frame; the path of its screenshot.
      std::string screenShot() { return showAndShoot(mDir + "/shot.png"); }

      static std::string pixel(const std::string& png, S32 x, S32 y) { return shotPixel(png, x, y); }

      GFont* font()
      {
         if (mFont.isNull())
            mFont = GFont::loadOrCreate("DejaVu Sans", 16, (mDir + "/cache").c_str(), 0);
         return mFont;
      }

      std::string mDir;
      Resource<GFont> mFont;
   };
}

TEST_F(DglWindow, OutlineLiesOnTheFillsLastRowAndColumn)
{
   // Origin 10 with extent 20 covers pixels 10 to 29, so 29 is the last row and column and 30 is
   // the first pixel outside.
   const RectI r(10, 10, 20, 20);
   dgl::fillRectOf(r, ColorI(255, 0, 0));
   dgl::drawRectOutlineOf(r, ColorI(0, 255, 0));
   const std::string shot = screenShot();
   // Every corner and a point of every side are green.
   for (const Point2I& p : { Point2I(10, 10), Point2I(29, 10), Point2I(29, 29), Point2I(10, 29), Point2I(20, 10),
                             Point2I(29, 20), Point2I(20, 29), Point2I(10, 20) })
      EXPECT_EQ(pixel(shot, p.x, p.y), "srgb(0,255,0)") << p.x << "," << p.y;
   EXPECT_EQ(pixel(shot, 20, 20), "srgb(255,0,0)");
   EXPECT_EQ(pixel(shot, 30, 30), "srgb(0,0,0)");
   EXPECT_EQ(pixel(shot, 30, 20), "srgb(0,0,0)");
}

TEST_F(DglWindow, ClipRectMovesTheOrigin)
{
   dgl::setClipRect(RectI(100, 50, 200, 100));
   // The position is still given in window coordinates: the block shows at 100,50, not at 200,100.
   // Its 4x4 pixels end at 103,53, which makes 104,54 the first background pixel on the diagonal.
   dgl::fillRectOf(RectI(100, 50, 4, 4), ColorI(0, 0, 255));
   // Drawing outside the clip rectangle's viewport is cut off.
   dgl::fillRectOf(RectI(0, 0, 50, 50), ColorI(255, 255, 0));
   const std::string shot = screenShot();
   EXPECT_EQ(pixel(shot, 100, 50), "srgb(0,0,255)");
   EXPECT_EQ(pixel(shot, 103, 53), "srgb(0,0,255)");
   EXPECT_EQ(pixel(shot, 104, 54), "srgb(0,0,0)");
   EXPECT_EQ(pixel(shot, 10, 10), "srgb(0,0,0)");
   EXPECT_EQ(dgl::getClipRect().point, Point2I(100, 50));
}

TEST_F(DglWindow, TextInkLiesInsideItsTightBox)
{
   ASSERT_NE(font(), nullptr);
   dgl::drawTextUtf8(font(), Point2I(10, 10), "Hello");
   const std::string shot = screenShot();
   // The ink's bounding box: WxH+X+Y of the trimmed picture.
   const std::string box = run("convert '" + shot + "' -trim -format '%w %h %X %Y' info:");
   S32 w = 0, h = 0, x = 0, y = 0;
   // The trimmed picture keeps its offset within the window, so x and y are window positions; %d
   // also accepts the plus sign ImageMagick puts before them.
   ASSERT_EQ(std::sscanf(box.c_str(), "%d %d %d %d", &w, &h, &x, &y), 4) << box;
   const S32 tight = S32(font()->textWidthTight("Hello"));
   EXPECT_GE(x, 10);
   EXPECT_GE(y, 10);
   EXPECT_LE(x + w, 10 + tight) << box;
   EXPECT_LE(y + h, 10 + S32(font()->getHeight())) << box;
   // A lower bound as well, so that a mostly missing word can't pass by fitting in the box.
   EXPECT_GT(w, tight / 2);
   // Drawn from the glyph sheets: the edges carry grey levels, not only full white.
   const std::string levels = run("convert '" + shot + "' -trim -format '%k' info:");
   // %k counts distinct colours; plain white on black would give just 2.
   EXPECT_GT(std::atoi(levels.c_str()), 4) << levels;
}

TEST_F(DglWindow, FlipThreeMirrorsBothAxes)
{
   // 2x2: red green / blue white, drawn 20x20 with nearest filtering.
   GBitmap* bmp = new GBitmap(2, 2, false, GBitmap::RGB);
   // Two rows of six bytes, copied in one go, so the bitmap's rows must lie next to each other
   // without padding.
   const U8 pixels[12] = { 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255 };
   std::memcpy(bmp->getBits(), pixels, sizeof(pixels));
   TextureRef tex("dgl-flip", bmp);
   ASSERT_FALSE(tex.isNull());
   // Each texel becomes a 10x10 block, probed at its middle (5 or 15 from the edge). Linear
   // filtering would blend neighbouring texels and spoil the exact colours.
   tex.setFilterNearest();
   dgl::drawTextureStretched(tex, RectI(0, 0, 20, 20), 0);
   dgl::drawTextureStretched(tex, RectI(40, 0, 20, 20), dgl::FlipX | dgl::FlipY);
   dgl::drawTextureStretched(tex, RectI(80, 0, 20, 20), dgl::FlipX);
   // A zero-height destination draws nothing.
   dgl::drawTextureStretched(tex, RectI(120, 0, 20, 0), 0);
   const std::string shot = screenShot();
   const char* red = "srgb(255,0,0)";
   const char* green = "srgb(0,255,0)";
   const char* blue = "srgb(0,0,255)";
   const char* white = "srgb(255,255,255)";
   const struct
   {
      S32 x, y;
      const char* color;
   } expected[] = {
      { 5, 5, red },    { 15, 5, green }, { 5, 15, blue },  { 15, 15, white },  // as stored
      { 45, 5, white }, { 55, 5, blue },  { 45, 15, green }, { 55, 15, red },   // flip 3
      { 85, 5, green }, { 95, 5, red },   { 85, 15, white }, { 95, 15, blue },  // flip 1
      { 125, 0, "srgb(0,0,0)" },
   };
   for (const auto& e : expected)
      EXPECT_EQ(pixel(shot, e.x, e.y), e.color) << e.x << "," << e.y;
}

TEST_F(DglWindow, ColourCodesAndTheSavedColour)
{
   ASSERT_NE(font(), nullptr);
   // Code 1 in the text picks entry 0, the red one.
   const ColorI table[10] = { ColorI(255, 0, 0), ColorI(0, 255, 0), ColorI(0, 0, 255) };
   // Save white, draw a block in red, bring white back: the last glyph is white and the
   // current colour stays white after the text.
   const UTF16 text[] = { 16, 1, 0x2588, 17, 0x2588, 0 };
   // The length 5 counts the three control codes and the two blocks, but not the closing zero.
   const U32 advance = DrawText(font(), Point2I(20, 20), text, 5, table, 9);
   ColorI now;
   dgl::getModulationColor(&now);
   EXPECT_EQ(now, ColorI(255, 255, 255));
   const S32 full = font()->getCharInfo(0x2588).xIncrement;
   // Control codes add no width, so five units advance by two glyphs.
   EXPECT_EQ(advance, U32(2 * full));
   const std::string shot = screenShot();
   // Four pixels above the baseline, a row the full block covers; the probes below take the middle
   // of each glyph's cell.
   const S32 mid = 20 + S32(font()->getBaseline()) - 4;
   EXPECT_EQ(pixel(shot, 20 + full / 2, mid), "srgb(255,0,0)");
   EXPECT_EQ(pixel(shot, 20 + full + full / 2, mid), "srgb(255,255,255)");
}

TEST_F(DglWindow, LongTextDrawsFromTheHeapPastTheFrameBlock)
{
   ASSERT_NE(font(), nullptr);
   std::vector<UTF16> text(40000, 'x');
   text.push_back(0);
   const U32 advance = DrawText(font(), Point2I(0, 100), text.data(), 40000);
   // The advance counts all 40000 glyphs, though the 640-pixel window shows only the first of
   // them.
   EXPECT_EQ(advance, U32(40000 * font()->getCharInfo('x').xIncrement));
   const std::string shot = screenShot();
   // The brightest value in the 20 rows from y 100 is above zero only if some glyph was really
   // drawn.
   EXPECT_NE(run("convert '" + shot + "' -crop 640x20+0+100 -format '%[fx:maxima]' info:"), "0");
}
