// Shape vectors without a window: the drawn polygon under size, polygon scale and flips, and
// the "2DSV" block (colours kept to 8 bits a channel, counts bounded by the bytes left).
#include <gtest/gtest.h>

#include "K2D/k2dShapeVector.h"
#include "core/memStream.h"
#include "imageMapFixtures.h"

#include <cstring>
#include <fstream>

using namespace k2dtest;

namespace
{
// The size check comes first because an ASSERT leaves this helper at once, so got is never indexed
// past its end. It leaves the helper alone, and the calling test carries on.
void expectPoly(const Vector<Point2F> &got, std::initializer_list<Point2F> want, const char *what)
{
   ASSERT_EQ(want.size(), got.size()) << what;
   U32 i = 0;
   for (const Point2F &p : want)
   {
      EXPECT_NEAR(p.x, got[i].x, 1e-5f) << what << " vertex " << i;
      EXPECT_NEAR(p.y, got[i].y, 1e-5f) << what << " vertex " << i;
      i++;
   }
}
} // namespace

TEST(ShapeVector, DrawnPolygonFollowsSizeScaleAndFlips)
{
   k2dShapeVector s;
   // A drawn vertex is the local point times the polygon scale times half the size, negated on a
   // flipped axis. With size 4 x 2 the half size is 2 x 1, so the local point 0.5 -1 is drawn at 1
   // -1.
   s.setSize(Point2F(4, 2));
   s.setPolyCustom(3, "-1 -1 0.5 -1 0 1");
   expectPoly(s.getObjectPoly(), {{-2, -1}, {1, -1}, {0, 1}}, "size 4 x 2");
   s.setPolyScale(Point2F(0.5f, 1));
   expectPoly(s.getObjectPoly(), {{-1, -1}, {0.5f, -1}, {0, 1}}, "polygon scale 0.5 x 1");
   s.setFlipX(true);
   expectPoly(s.getObjectPoly(), {{1, -1}, {-0.5f, -1}, {0, 1}}, "flipped in x");
   s.setFlipY(true);
   expectPoly(s.getObjectPoly(), {{1, 1}, {-0.5f, 1}, {0, -1}}, "flipped in x and y");
   // The first vertex is now -1 x 0.5 x 4 = -2 in x, and the flip makes it 2. A resize has to
   // apply scale and flips again from the local points.
   s.setSize(Point2F(8, 2));
   expectPoly(s.getObjectPoly(), {{2, 1}, {-1, 1}, {0, -1}}, "resized while flipped");
   EXPECT_EQ("-1.00000 -1.00000 0.50000 -1.00000 0.00000 1.00000 ", s.getPoly()) << "the local points stay unflipped";

   // The three-vertex primitive points left: its vertices lie at 180, 300 and 60 degrees.
   s.setFlip(false, false);
   s.setPolyScale(Point2F(1, 1));
   s.setSize(Point2F(2, 2));
   s.setPolyPrimitive(3);
   expectPoly(s.getObjectPoly(), {{-1, 0}, {0.5f, -0.8660254f}, {0.5f, 0.8660254f}}, "triangle");
   s.setFlipX(true);
   expectPoly(s.getObjectPoly(), {{1, 0}, {-0.5f, -0.8660254f}, {-0.5f, 0.8660254f}}, "triangle flipped");
}

TEST(ShapeVector, BlockRoundTripsColoursToEightBits)
{
   k2dShapeVector s;
   s.setPolyPrimitive(4);
   s.setPolyScale(Point2F(0.5f, 0.25f));
   s.setFillMode(true);
   s.setFillColour(ColorF(0.25f, 0.6f, 0.8f, 0.2f));
   s.setLineColour(ColorF(1, 0, 0.5f, 1));
   U8 buf[128] = {};
   MemStream out(sizeof buf, buf);
   ASSERT_TRUE(s.saveBlock(out, 2));
   ASSERT_TRUE(s.saveBlock(out, 2));
   // In order: id, version, vertex count, polygon scale, fill flag, two colours of four bytes,
   // then four vertices of 8 bytes. That is 29 bytes before the vertices and 61 in all.
   const U32 size = 4 + 4 + 4 + 8 + 1 + 4 + 4 + 4 * 8;
   ASSERT_EQ(size, out.getPosition()) << "the second save of the same pass writes nothing";
   EXPECT_EQ(0, std::memcmp(buf, "2DSV\x01\0\0\0\x04\0\0\0", 12));
   // Channels are c x 255 + 0.5, truncated.
   const U8 colours[] = {1, 64, 153, 204, 51, 255, 0, 128, 255};
   EXPECT_EQ(0, std::memcmp(buf + 20, colours, sizeof colours));
   keepSeed("shape_square", buf, size);

   k2dShapeVector back;
   // The receiving shape has another size than the saved one, to show that the polygon is rebuilt
   // from the receiver's size: half of 2 x 4 times the loaded scale 0.5 x 0.25 gives 0.5 in both
   // axes.
   back.setSize(Point2F(2, 4));
   MemStream in(size, buf);
   ASSERT_TRUE(back.loadBlock(in));
   EXPECT_EQ(s.getPoly(), back.getPoly());
   EXPECT_EQ(Point2F(0.5f, 0.25f), back.getPolyScale());
   EXPECT_TRUE(back.getFillMode());
   EXPECT_EQ(ColorI(64, 153, 204, 51).toColorF(), back.getFillColour());
   EXPECT_EQ(ColorI(255, 0, 128, 255).toColorF(), back.getLineColour());
   expectPoly(back.getObjectPoly(), {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}},
              "rebuilt after loading");

   // The cuts start behind the complete 8-byte header, so the body reader has to notice the
   // missing bytes. A failed load must leave no half-read vertices in the shape.
   for (U32 cut = 8; cut < size; cut++)
   {
      MemStream shortIn(cut, buf);
      k2dShapeVector partial;
      EXPECT_FALSE(partial.loadBlock(shortIn)) << cut;
      EXPECT_TRUE(partial.getLocalPoly().empty()) << cut;
   }

   // A count of 2^30 vertices with 20 bytes left fails before anything is allocated or read.
   U8 huge[29 + 20] = {};
   // The first 29 bytes are all that precedes the vertices, and the count sits at offset 8. At 8
   // bytes a vertex the claim needs 2^33 bytes, which is 0 in 32 bits, so a byte total worked out
   // in a U32 would let it through.
   std::memcpy(huge, buf, 29);
   const U32 claim = 1u << 30;
   std::memcpy(huge + 8, &claim, 4);
   MemStream hugeIn(sizeof huge, huge);
   k2dShapeVector refused;
   EXPECT_FALSE(refused.loadBlock(hugeIn));
   keepSeed("shape_huge", huge, sizeof huge);

   Lines lines;
   std::memcpy(buf, "2DSX", 4);
   MemStream wrongId(size, buf);
   EXPECT_FALSE(refused.loadBlock(wrongId));
   EXPECT_EQ(1u, lines.count("k2dShapeVector::loadStream() - Invalid Stream Header ID!"));
}
