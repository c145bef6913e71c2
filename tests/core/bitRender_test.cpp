// The one-bit triangle rasteriser: spans per row, the winding test, repeated strip indices,
// word-boundary masks and clipping at the mask's edges.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/bitRender.h"

namespace
{
const S32 kDim = 64;

struct Mask
{
   std::vector<U32> bits = std::vector<U32>(kDim * kDim / 32, 0);
   bool at(S32 x, S32 y) const { return bits[size_t(y) * (kDim / 32) + x / 32] >> (x % 32) & 1; }
   S32 count() const
   {
      S32 n = 0;
      for (S32 y = 0; y < kDim; y++)
         for (S32 x = 0; x < kDim; x++)
            n += at(x, y);
      return n;
   }
};

/// One primitive record {start, count} as S16s, padded to 8 bytes like a mesh primitive.
std::vector<U8> record(S16 start, S16 count)
{
   std::vector<U8> r(8, 0);
   std::memcpy(r.data(), &start, 2);
   std::memcpy(r.data() + 2, &count, 2);
   return r;
}
}

TEST(BitRender, TriangleRowsAndWinding)
{
   // Rows 0..10, row y from x = 0 to 10 - y.
   const Point2I pts[3] = {{0, 0}, {10, 0}, {0, 10}};
   const U16 indices[3] = {0, 1, 2};
   const std::vector<U8> prim = record(0, 3);
   Mask m;
   BitRender::renderTriangleLists(prim.data(), 1, 8, indices, 3, pts, 3, kDim, m.bits.data());
   EXPECT_EQ(m.count(), 66);
   for (S32 y = 0; y <= 10; y++)
   {
      EXPECT_TRUE(m.at(10 - y, y)) << y;
      EXPECT_FALSE(m.at(11 - y, y)) << y;
   }
   // The other winding fills nothing.
   const U16 reversed[3] = {0, 2, 1};
   Mask r;
   BitRender::renderTriangleLists(prim.data(), 1, 8, reversed, 3, pts, 3, kDim, r.bits.data());
   EXPECT_EQ(r.count(), 0);
}

TEST(BitRender, Strips)
{
   // A square as a strip of two triangles, both of the first one's winding; a strip whose
   // third index repeats the first fills nothing.
   const Point2I pts[4] = {{0, 0}, {8, 0}, {0, 8}, {8, 8}};
   const U16 indices[7] = {0, 1, 2, 3, 0, 1, 0};
   const std::vector<U8> square = record(0, 4), repeat = record(4, 3);
   Mask m;
   BitRender::renderStrips(square.data(), 1, 8, indices, 7, pts, 4, kDim, m.bits.data());
   EXPECT_EQ(m.count(), 81);
   Mask none;
   BitRender::renderStrips(repeat.data(), 1, 8, indices, 7, pts, 4, kDim, none.bits.data());
   EXPECT_EQ(none.count(), 0);
}

TEST(BitRender, SpansAcrossWordsAndClipping)
{
   // Three points on one row: one span from the smallest x to the largest, over a word edge.
   Mask m;
   BitRender::renderTriangle({20, 5}, {40, 5}, {30, 5}, kDim, m.bits.data());
   EXPECT_EQ(m.count(), 21);
   EXPECT_TRUE(m.at(20, 5) && m.at(31, 5) && m.at(32, 5) && m.at(40, 5));
   EXPECT_FALSE(m.at(19, 5) || m.at(41, 5));
   // A triangle mostly outside writes only inside the mask: the rows and columns within.
   Mask c;
   BitRender::renderTriangle({-100, -100}, {1000, -100}, {-100, 1000}, kDim, c.bits.data());
   EXPECT_EQ(c.count(), kDim * kDim);
   // Indices past the points and records past the indices are skipped.
   const Point2I pts[3] = {{0, 0}, {10, 0}, {0, 10}};
   const U16 bad[3] = {0, 1, 7};
   const std::vector<U8> prim = record(0, 3), past = record(2, 3);
   Mask s;
   BitRender::renderTriangleLists(prim.data(), 1, 8, bad, 3, pts, 3, kDim, s.bits.data());
   BitRender::renderStrips(past.data(), 1, 8, bad, 3, pts, 3, kDim, s.bits.data());
   EXPECT_EQ(s.count(), 0);
}

TEST(BitRender, MatchesTheReference)
{
   // tests/core/data/bitrender_reference.py: seeded strips and lists with the masks an
   // independent reference fills for them.
   std::ifstream in(ORVANE_SOURCE_DIR "/tests/core/data/bitrender_cases.txt");
   ASSERT_TRUE(in.good());
   std::string line;
   S32 cases = 0;
   while (std::getline(in, line))
   {
      std::istringstream fields(line);
      std::string kind;
      S32 numPoints = 0, numIndices = 0;
      fields >> kind >> numPoints;
      std::vector<Point2I> points(static_cast<size_t>(numPoints));
      for (Point2I &p : points)
         fields >> p.x >> p.y;
      fields >> numIndices;
      std::vector<U16> indices(static_cast<size_t>(numIndices));
      for (U16 &i : indices)
         fields >> i;
      std::vector<U32> expected(kDim * kDim / 32);
      for (U32 &w : expected)
         fields >> std::hex >> w >> std::dec;
      ASSERT_FALSE(fields.fail()) << line;
      const std::vector<U8> prim = record(0, S16(numIndices));
      Mask m;
      if (kind == "S")
         BitRender::renderStrips(prim.data(), 1, 8, indices.data(), numIndices, points.data(), numPoints, kDim,
                                 m.bits.data());
      else
         BitRender::renderTriangleLists(prim.data(), 1, 8, indices.data(), numIndices, points.data(), numPoints, kDim,
                                        m.bits.data());
      EXPECT_EQ(m.bits, expected) << "case " << cases << ": " << line.substr(0, 80);
      cases++;
   }
   EXPECT_EQ(cases, 60);
}
