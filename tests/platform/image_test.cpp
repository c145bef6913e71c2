// The image routines: portable results on small cases, and the installed (vector) versions
// agree with the portable ones.
#include "platform/platformCPU.h"
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace
{
   // Red sits in the top five bits and alpha in bit 0. Nothing is masked, so r, g and b must stay
   // within 0..31 and a within 0..1.
   U16 w5551(U32 r, U32 g, U32 b, U32 a) { return (U16)((r << 11) | (g << 6) | (b << 1) | a); }
}

TEST(Image, HalvingRgbAveragesBlocksAndPairs)
{
   // 2x2 -> 1x1: (a + b + c + d + 2) >> 2 per channel.
   const U8 square[12] = {0, 10, 255, 1, 20, 255, 2, 30, 254, 3, 41, 254};
   U8 out[3];
   halveRgbMip(square, out, 2, 2);
   // The added 2 rounds to nearest: red is 8 >> 2 = 2 where truncation would give 1, and blue is
   // 1020 >> 2 = 255 instead of 254.
   EXPECT_EQ(out[0], (0 + 1 + 2 + 3 + 2) >> 2);
   EXPECT_EQ(out[1], (10 + 20 + 30 + 41 + 2) >> 2);
   EXPECT_EQ(out[2], (255 + 255 + 254 + 254 + 2) >> 2);
   // One pixel high (4x1 -> 2x1) and one pixel wide (1x4 -> 1x2): (a + b + 1) >> 1.
   const U8 row[12] = {0, 0, 0, 1, 2, 3, 10, 20, 30, 11, 21, 31};
   U8 pair[6];
   // Height comes before width. The same twelve bytes serve as a row and as a column, so both
   // calls must give the same pair.
   halveRgbMip(row, pair, 1, 4);
   EXPECT_EQ(std::vector<U8>(pair, pair + 6), (std::vector<U8>{1, 1, 2, 11, 21, 31}));
   halveRgbMip(row, pair, 4, 1);
   EXPECT_EQ(std::vector<U8>(pair, pair + 6), (std::vector<U8>{1, 1, 2, 11, 21, 31}));
}

TEST(Image, Halving5551TruncatesAndClearsAlpha)
{
   U16 src[4] = {w5551(31, 0, 1, 1), w5551(30, 1, 1, 1), w5551(0, 2, 1, 0), w5551(1, 3, 2, 1)};
   U16 out = 0xFFFF;
   halveRgb5551Mip((const U8 *)src, (U8 *)&out, 2, 2);
   // Red is 62 / 4 = 15; rounding would give 16. Alpha ends as 0 although three of the four source
   // pixels set it.
   EXPECT_EQ(out, w5551((31 + 30 + 0 + 1) / 4, (0 + 1 + 2 + 3) / 4, (1 + 1 + 1 + 2) / 4, 0));
   halveRgb5551Mip((const U8 *)src, (U8 *)&out, 1, 2);
   EXPECT_EQ(out, w5551((31 + 30) / 2, (0 + 1) / 2, 1, 0));
}

TEST(Image, ConversionTo5551InPlaceSetsAlpha)
{
   U8 px[9] = {255, 0, 8, 7, 255, 0, 0x80, 0x40, 0x20};
   // Each channel keeps its top five bits, so 0x80, 0x40, 0x20 become 16, 8, 4 and 7 becomes 0.
   // The words fill the first six of the nine bytes.
   convertRgbToRgb5551(px, 3);
   const U16 *w = (const U16 *)px;
   EXPECT_EQ(w[0], w5551(31, 0, 1, 1));
   EXPECT_EQ(w[1], w5551(0, 31, 0, 1));
   EXPECT_EQ(w[2], w5551(16, 8, 4, 1));
}

TEST(Image, InstalledVersionsMatchThePortableOnes)
{
   installImageRoutines(CPU_PROP_C | CPU_PROP_FPU | CPU_PROP_MMX | CPU_PROP_SSE);
   std::mt19937 rng(7);
   struct Size { U32 h, w; } sizes[] = {{2, 2}, {4, 34}, {6, 64}, {3, 65}, {1, 40}, {40, 1}, {8, 200}};
   for (const Size &s : sizes)
   {
      std::vector<U8> src(s.h * s.w * 3);
      for (U8 &b : src)
         b = (U8)rng();
      // An odd last row or column is dropped: 3x65 gives 1 * 32 pixels.
      U32 outCount = (s.h == 1 || s.w == 1) ? (s.h * s.w) / 2 : (s.h / 2) * (s.w / 2);
      // Different fills make a byte that either version leaves unwritten show up as a mismatch.
      std::vector<U8> a(outCount * 3, 0), b(outCount * 3, 1);
      halveRgbMip(src.data(), a.data(), s.h, s.w);
      bitmapHalveRgbMip(src.data(), b.data(), s.h, s.w);
      EXPECT_EQ(a, b) << s.h << "x" << s.w;

      std::vector<U8> c = src, d = src;
      convertRgbToRgb5551(c.data(), s.h * s.w);
      bitmapConvertRgbToRgb5551(d.data(), s.h * s.w);
      // Two bytes per pixel are output; what remains after them is leftover input and is not
      // compared.
      c.resize(s.h * s.w * 2);
      d.resize(s.h * s.w * 2);
      EXPECT_EQ(c, d) << s.h << "x" << s.w;
   }
   installImageRoutines(CPU_PROP_C);
   EXPECT_EQ(bitmapHalveRgbMip, &halveRgbMip);
}
