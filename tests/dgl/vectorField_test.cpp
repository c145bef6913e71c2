// The vector field's grid: positions and texture coordinates, the field function, flips
// and the strip indices.
#include <gtest/gtest.h>

#include "dgl/dgl.h"

namespace
{
   // Moves every texture coordinate right by one unit.
   void shift(S32, S32, VectorField*, F32, F32, Point2F* texCoord)
   {
      texCoord->x += 1.0f;
   }
}

TEST(VectorField, GridFlipsAndStrips)
{
   VectorField plain(Point2I(3, 2), 100.0f, 50.0f);
   EXPECT_EQ(plain.getPositions()[1].x, 50.0f);
   EXPECT_EQ(plain.getPositions()[5].x, 100.0f);
   EXPECT_EQ(plain.getPositions()[5].y, 50.0f);
   EXPECT_EQ(plain.getTexCoords()[4].x, 50.0f);
   const U16 strip[6] = { 0, 3, 1, 4, 2, 5 };
   for (U32 i = 0; i < 6; i++)
      EXPECT_EQ(plain.getStripIndices()[i], strip[i]);

   VectorField moved(Point2I(3, 2), 100.0f, 50.0f, 0, shift);
   EXPECT_EQ(moved.getTexCoords()[0].x, 1.0f);
   EXPECT_EQ(moved.getPositions()[0].x, 0.0f);

   // Flip bit 1 takes x from the point at the mirrored index, bit 2 the y.
   VectorField both(Point2I(3, 2), 100.0f, 50.0f, 3);
   EXPECT_EQ(both.getTexCoords()[0].x, 100.0f);
   EXPECT_EQ(both.getTexCoords()[0].y, 50.0f);
   EXPECT_EQ(both.getTexCoords()[5].x, 0.0f);
   VectorField onlyX(Point2I(3, 2), 100.0f, 50.0f, 1);
   EXPECT_EQ(onlyX.getTexCoords()[0].x, 100.0f);
   EXPECT_EQ(onlyX.getTexCoords()[0].y, 0.0f);
}
