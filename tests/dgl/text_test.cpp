// Text as vertices, without a window: colour codes against the table and its highest
// index, the saved and base colours, tabs, runs per sheet and the room the caller gives.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "dgl/gFont.h"

namespace
{
   std::unique_ptr<GFont> font()
   {
      PlatformFont* pf = PlatformFont::makeFont();
      if (!pf->create("DejaVu Sans", 14, 0))
      {
         delete pf;
         return nullptr;
      }
      return std::unique_ptr<GFont>(GFont::createFromPlatformFont(pf, "DejaVu Sans", 14, 0));
   }

   struct Run
   {
      S32 sheet;
      U32 first, count;
   };

   // Builds the vertices of a text into an array with a guard past its room.
   struct Built
   {
      std::vector<dgl::TextVertex> vertices;
      std::vector<Run> runs;
      U32 advance = 0;
   };

   Built build(GFont& f, const std::vector<UTF16>& text, const ColorI* table = nullptr, U32 maxIndex = 9,
               F32 angle = 0.0f)
   {
      Built b;
      const U32 room = 4 * U32(text.size());
      b.vertices.resize(room + 4);
      for (U32 i = room; i < room + 4; i++)
         b.vertices[i].x = -12345.0f;
      b.advance = dgl::buildTextVertices(f, Point2I(100, 50), text.data(), U32(text.size()), table, maxIndex, angle,
                                         b.vertices.data(),
                                         [&](S32 sheet, U32 first, U32 n) { b.runs.push_back({ sheet, first, n }); });
      for (U32 i = room; i < room + 4; i++)
         EXPECT_EQ(b.vertices[i].x, -12345.0f) << "written past the room";
      return b;
   }

   ColorI colorOf(const dgl::TextVertex& v)
   {
      return ColorI(v.color[0], v.color[1], v.color[2], v.color[3]);
   }
}

TEST(TextVertices, ColourCodesFollowTheTableAndItsHighestIndex)
{
   auto f = font();
   ASSERT_TRUE(f);
   ColorI table[10];
   for (U32 i = 0; i < 10; i++)
      table[i] = ColorI(U8(i * 20), 0, 0);
   struct Case
   {
      UTF16 code;
      U32 maxIndex;
      bool withTable;
      ColorI expected;
   } cases[] = {
      { 1, 9, true, table[0] },   { 7, 9, true, table[6] },  { 11, 9, true, table[7] },
      { 12, 9, true, table[8] },  { 14, 9, true, table[9] }, { 14, 8, true, ColorI(255, 255, 255) },
      { 3, 1, true, ColorI(255, 255, 255) },                  { 1, 9, false, ColorI(255, 255, 255) },
   };
   for (const Case& c : cases)
   {
      dgl::resetModulationColor();
      Built b = build(*f, { c.code, 'A' }, c.withTable ? table : nullptr, c.maxIndex);
      ASSERT_EQ(b.runs.size(), 1u);
      EXPECT_EQ(colorOf(b.vertices[0]), c.expected) << int(c.code) << " " << c.maxIndex;
      ColorI now;
      dgl::getModulationColor(&now);
      EXPECT_EQ(now, c.expected);  // the text's colour stays current after it
   }
}

TEST(TextVertices, SavedAndBaseColours)
{
   auto f = font();
   ASSERT_TRUE(f);
   const ColorI table[10] = { ColorI(255, 0, 0), ColorI(0, 255, 0) };
   dgl::setModulationColor(ColorF(0, 0, 1));  // current and base: blue
   // 16 saves blue, 1 turns red, 17 brings blue back, 2 green, 15 the base (blue).
   Built b = build(*f, { 16, 1, 'a', 17, 'b', 2, 'c', 15, 'd' }, table, 9);
   ASSERT_EQ(b.vertices.size() / 4, 10u);
   EXPECT_EQ(colorOf(b.vertices[0]), ColorI(255, 0, 0));
   EXPECT_EQ(colorOf(b.vertices[4]), ColorI(0, 0, 255));
   EXPECT_EQ(colorOf(b.vertices[8]), ColorI(0, 255, 0));
   EXPECT_EQ(colorOf(b.vertices[12]), ColorI(0, 0, 255));
   dgl::setTextBaseColor(ColorF(1, 1, 0));
   build(*f, { 15, 'x' });
   ColorI now;
   dgl::getModulationColor(&now);
   EXPECT_EQ(now, ColorI(255, 255, 0));
   dgl::resetModulationColor();
}

TEST(TextVertices, AdvanceTabsAndQuads)
{
   auto f = font();
   ASSERT_TRUE(f);
   const CharInfo a = f->getCharInfo('a');
   const S32 space = f->getCharInfo(' ').xIncrement;
   Built b = build(*f, { 'a', '\t', 'a', ' ', 0, 'a' });
   EXPECT_EQ(b.advance, U32(2 * a.xIncrement + 3 * space + space));  // the NUL ends the text
   ASSERT_EQ(b.runs.size(), 1u);
   EXPECT_EQ(b.runs[0].count, 8u);  // two quads: the tab and the space draw nothing
   const dgl::TextVertex& v = b.vertices[0];
   EXPECT_FLOAT_EQ(v.x, F32(100 + a.xOrigin));
   EXPECT_FLOAT_EQ(v.y, F32(50 + S32(f->getBaseline()) - a.yOrigin));
   EXPECT_FLOAT_EQ(v.u, F32(a.xOffset) / 256.0f);
   EXPECT_FLOAT_EQ(b.vertices[2].x - v.x, F32(a.width));
   EXPECT_FLOAT_EQ(b.vertices[2].y - v.y, F32(a.height));
   EXPECT_FLOAT_EQ(b.vertices[4].x - v.x, F32(a.xIncrement + 3 * space));

   // A quarter turn: the quad's top edge runs down the screen from the start point.
   Built r = build(*f, { 'a' }, nullptr, 9, 90.0f);
   EXPECT_NEAR(r.vertices[1].x - r.vertices[0].x, 0.0f, 1e-3f);
   EXPECT_NEAR(r.vertices[1].y - r.vertices[0].y, F32(a.width), 1e-3f);

   // An empty text and an unknown code draw nothing.
   EXPECT_TRUE(build(*f, { 0 }).runs.empty());
}

TEST(TextVertices, OneRunPerSheet)
{
   auto f = font();
   ASSERT_TRUE(f);
   // Enough glyphs to fill the first sheet, then text that goes back and forth.
   for (UTF16 c = 0x400; f->getSheetCount() < 2; c++)
      f->getCharInfo(c);
   const UTF16 first = 0x400;                       // on sheet 0
   const UTF16 second = UTF16(0x400 + f->getGlyphCount() - 1);  // on the last sheet
   ASSERT_EQ(f->getCharInfo(first).bitmapIndex, 0);
   ASSERT_EQ(f->getCharInfo(second).bitmapIndex, 1);
   Built b = build(*f, { first, first, ' ', second, second, first });
   ASSERT_EQ(b.runs.size(), 3u);
   EXPECT_EQ(b.runs[0].sheet, 0);
   EXPECT_EQ(b.runs[0].count, 8u);
   EXPECT_EQ(b.runs[1].sheet, 1);
   EXPECT_EQ(b.runs[1].first, 8u);
   EXPECT_EQ(b.runs[2].sheet, 0);
}
