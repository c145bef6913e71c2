// Scalar helpers, the routine table's edge cases, MathInit and the random generators.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "core/color.h"
#include "math/mMath.h"

// Holds the math library to fixed results where rounding, overflow or degenerate input decides the
// outcome. Values that must come out exactly are compared with EQ, and those that pass through
// roots or trigonometry with a tolerance. The random tests depend on order, since each draw
// advances a generator and a generator made without a seed takes one from the global sequence.
TEST(MathScalar, PowerOfTwoHelpers)
{
   // Zero has no logarithm and gives -1. Above 2^31 the next power would be 2^32, which does not
   // fit, so rounding up stays at 0x80000000.
   const struct { U32 n; U32 up; S32 log; } cases[] = {
      { 0, 0x80000000u, -1 }, { 1, 1, 0 }, { 2, 2, 1 }, { 3, 4, 1 }, { 16, 16, 4 }, { 17, 32, 4 },
      { 0x80000000u, 0x80000000u, 31 }, { 0x80000001u, 0x80000000u, 31 }, { 0xFFFFFFFFu, 0x80000000u, 31 },
   };
   for (const auto& c : cases)
   {
      EXPECT_EQ(roundUpToPowerOf2(c.n), c.up) << c.n;
      EXPECT_EQ(floorLog2(c.n), c.log) << c.n;
   }
}

TEST(MathScalar, ClampMinMaxAndComparisons)
{
   EXPECT_EQ(mClampF32(5.0f, 0.0f, 1.0f), 1.0f);
   EXPECT_EQ(mClampF32(-5.0f, 0.0f, 1.0f), 0.0f);
   EXPECT_EQ(mClampF32(3.0f, 4.0f, 2.0f), 4.0f); // min wins when min > max
   EXPECT_EQ(mClampS32(3, 4, 2), 4);
   EXPECT_EQ(mClampS32(-7, -5, 5), -5);
   EXPECT_EQ(mMinF32(1.0f, 2.0f), 1.0f);
   EXPECT_EQ(mMaxF32(1.0f, 2.0f), 2.0f);

   // Every ordered comparison with NaN is false, while the test for not being zero must be true.
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const F32 one = 1.0f;
   EXPECT_FALSE(mLessThanF32(nan, one));
   EXPECT_FALSE(mGreaterOrEqualF32(nan, one));
   EXPECT_FALSE(mLessOrEqualF32(one, nan));
   EXPECT_TRUE(mIsNotZeroF32(nan));
   EXPECT_TRUE(mIsZeroF32(0.00009f));
   // The tolerance itself is excluded: 0.0001 is already not zero, 0.00009 still is.
   EXPECT_FALSE(mIsZeroF32(0.0001f));
   EXPECT_TRUE(mIsEqualF32(1.0f, 1.00005f));
   // A power with a fractional exponent would give NaN for a negative base, so the sign needs its
   // own handling.
   EXPECT_NEAR(mCbrt(-27.0), -3.0, 1e-12);
   // The curve runs through the two middle points, at t = 0 through the second and at t = 1
   // through the third.
   EXPECT_NEAR(catmullRom(0.0f, 1, 2, 3, 4), 2.0f, 1e-6);
   EXPECT_NEAR(catmullRom(1.0f, 1, 2, 3, 4), 3.0f, 1e-6);
   EXPECT_NEAR(catmullRom(0.5f, 0, 0, 1, 1), 0.5f, 1e-6);
   // The product, 6000000000, does not fit in 32 bits, so it must be held wider until the
   // division.
   EXPECT_EQ(mMulDivS32(2000000000, 3, 4), 1500000000);
   EXPECT_EQ(mMulDivU32(4000000000u, 3, 4), 3000000000u);
}

TEST(MathPoints, NormalizeZeroAndLength)
{
   // A zero vector has no direction. It becomes the z axis instead of a division by zero.
   Point3F z(0, 0, 0);
   z.normalize();
   EXPECT_EQ(z, Point3F(0, 0, 1));
   Point3F v(3, 0, 4);
   v.normalize();
   EXPECT_NEAR(v.x, 0.6f, 1e-6);
   EXPECT_NEAR(v.z, 0.8f, 1e-6);
   v.set(3, 0, 4);
   v.normalize(10.0f);
   EXPECT_NEAR(v.len(), 10.0f, 1e-5);
   Point2F p(3, 4);
   p.normalize();
   EXPECT_NEAR(p.len(), 1.0f, 1e-6);
   EXPECT_FLOAT_EQ(Point2I(3, 4).len(), 5.0f);
   EXPECT_EQ(Point3F(1, 0, 0).cross(Point3F(0, 1, 0)), Point3F(0, 0, 1));
   Point3F mid;
   mid.interpolate(Point3F(0, 0, 0), Point3F(2, 4, 6), 0.25f);
   EXPECT_EQ(mid, Point3F(0.5f, 1, 1.5f));

   // The stride of 16 bytes steps over a fourth float. The 99s would show up in a sum if the
   // stride were ignored, where the right results are 1 + 2 + 3 = 6 and 7 + 8 + 9 = 24.
   const F32 pts[] = { 1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99 };
   const Point3F ref(1, 1, 1);
   F32 out[3];
   mPoint3FBulkDot(&ref.x, pts, 3, 16, out);
   EXPECT_EQ(out[0], 6.0f);
   EXPECT_EQ(out[2], 24.0f);
   const U32 idx[] = { 2, 0 };
   // The results are packed in the order of the index list, so point 2 lands in out[0].
   mPoint3FBulkDotIndexed(&ref.x, pts, 2, 16, idx, out);
   EXPECT_EQ(out[0], 24.0f);
   EXPECT_EQ(out[1], 6.0f);
}

TEST(MathRects, IntersectWith)
{
   // The result runs from the larger start to the smaller end, and it is stored even on failure:
   // for the last pair 10 - 20 gives a size of -10. True needs a positive width and height.
   const struct { RectI a, b, want; bool ok; } cases[] = {
      { RectI(0, 0, 10, 10), RectI(5, 5, 10, 10), RectI(5, 5, 5, 5), true },
      { RectI(0, 0, 10, 10), RectI(2, 3, 4, 5), RectI(2, 3, 4, 5), true },
      { RectI(0, 0, 10, 10), RectI(9, 9, 5, 5), RectI(9, 9, 1, 1), true },
      { RectI(0, 0, 10, 10), RectI(10, 0, 5, 5), RectI(10, 0, 0, 5), false }, // touching edge
      { RectI(0, 0, 10, 10), RectI(20, 20, 5, 5), RectI(20, 20, -10, -10), false },
   };
   for (const auto& c : cases)
   {
      RectI r = c.a;
      EXPECT_EQ(r.intersectWith(c.b), c.ok);
      EXPECT_EQ(r, c.want);
   }
   // The far edges are outside, so a width of 10 covers 0 to 9.
   EXPECT_TRUE(RectI(0, 0, 10, 10).pointInRect(Point2I(9, 9)));
   EXPECT_FALSE(RectI(0, 0, 10, 10).pointInRect(Point2I(10, 5)));
}

TEST(MathMatrix, IdentityTransposeScaleAndRoundTrips)
{
   MatrixF m(EulerF(0, 0, 0));
   EXPECT_TRUE(m.isIdentity());

   MatrixF t;
   // Each element holds its own index, 4 * row + column, so after the transpose (r, c) must read 4
   // * c + r.
   for (int i = 0; i < 16; i++)
      t.m[i] = F32(i);
   t.transpose();
   for (int r = 0; r < 4; r++)
      for (int c = 0; c < 4; c++)
         EXPECT_EQ(t(r, c), F32(4 * c + r));

   MatrixF s(true);
   s.setPosition(Point3F(1, 2, 3));
   s.scale(Point3F(2, 3, 4));
   EXPECT_EQ(s(0, 0), 2.0f);
   EXPECT_EQ(s(1, 1), 3.0f);
   EXPECT_EQ(s(2, 2), 4.0f);
   EXPECT_EQ(s.getPosition(), Point3F(1, 2, 3)); // column 3 is not scaled
   EXPECT_NEAR(s.determinant(), 24.0f, 1e-5);

   MatrixF rot(EulerF(0.3f, -1.2f, 2.0f), Point3F(5, -6, 7));
   MatrixF inv = rot;
   inv.inverse();
   MatrixF prod = rot * inv;
   // Every fifth element, 0, 5, 10 and 15, lies on the diagonal.
   for (int i = 0; i < 16; i++)
      EXPECT_NEAR(prod.m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5) << i;

   Point3F p(1, 2, 3);
   // mulPoint overwrites its argument, so p goes through the transform and back to where it began.
   rot.mulPoint(p);
   inv.mulPoint(p);
   EXPECT_NEAR(p.x, 1.0f, 1e-5);
   EXPECT_NEAR(p.y, 2.0f, 1e-5);
   EXPECT_NEAR(p.z, 3.0f, 1e-5);

   // Orthonormalising a skewed rotation gives orthonormal columns.
   MatrixF skew(EulerF(0.5f, 0.2f, 0.1f));
   // Elements 0 and 4 both belong to column 0, so that column loses its unit length and its right
   // angles to the others.
   skew.m[0] += 0.1f;
   skew.m[4] -= 0.05f;
   skew.normalize();
   Point3F a, b, c;
   skew.getColumn(0, &a);
   skew.getColumn(1, &b);
   skew.getColumn(2, &c);
   EXPECT_NEAR(a.len(), 1.0f, 1e-5);
   EXPECT_NEAR(mDot(a, b), 0.0f, 1e-5);
   EXPECT_NEAR(mDot(a, c), 0.0f, 1e-5);
   EXPECT_NEAR(mDot(b, c), 0.0f, 1e-5);
}

TEST(MathQuat, ZeroAndIdentityCases)
{
   QuatF q(0, 0, 0, 0);
   q.normalize();
   EXPECT_EQ(q, QuatF(0, 0, 0, 1));

   MatrixF m;
   // An x part this small counts as no rotation.
   QuatF(1e-11f, 0, 0, 1).setMatrix(&m);
   EXPECT_TRUE(m.isIdentity());

   // Without a rotation no axis can be derived, so x is given, which is still a unit vector.
   AngAxisF aa(QuatF(0, 0, 0, 1));
   EXPECT_EQ(aa.angle, 0.0f);
   EXPECT_EQ(aa.axis, Point3F(1, 0, 0));

   // Slightly past unit length still gives a number.
   AngAxisF over(QuatF(0, 0, 0, 1.0000001f));
   // The arc cosine of a number above 1 is NaN, so w has to be held to the range first.
   EXPECT_FALSE(std::isnan(over.angle));

   // Multiplying two quarter turns about z gives a half turn.
   QuatF quarter(AngAxisF(Point3F(0, 0, 1), M_HALFPI_F));
   QuatF half;
   half.mul(quarter, quarter);
   AngAxisF h(half);
   EXPECT_NEAR(h.angle, M_PI_F, 1e-5);
   EXPECT_NEAR(h.axis.z, 1.0f, 1e-5);
}

TEST(MathSolvers, PartCases)
{
   // Room for four roots, the most a quartic has.
   F32 x[4];
   // This is (x - 1)(x - 2). The roots come back in ascending order.
   ASSERT_EQ(mSolveQuadratic(1, -3, 2, x), 2u);
   EXPECT_NEAR(x[0], 1.0f, 1e-6);
   EXPECT_NEAR(x[1], 2.0f, 1e-6);
   EXPECT_EQ(mSolveQuadratic(0, 0, 5, x), 0u);
   // With a leading 0 the equation is solved as 2x - 4 = 0. The all-constant case above has no
   // root to report.
   ASSERT_EQ(mSolveQuadratic(0, 2, -4, x), 1u);
   EXPECT_NEAR(x[0], 2.0f, 1e-6);
   // A double root is counted once.
   ASSERT_EQ(mSolveQuadratic(1, -4, 4, x), 1u);
   EXPECT_NEAR(x[0], 2.0f, 1e-6);
   EXPECT_EQ(mSolveQuadratic(1, 0, 1, x), 0u);

   ASSERT_EQ(mSolveCubic(1, -6, 11, -6, x), 3u);
   EXPECT_NEAR(x[0], 1.0f, 1e-5);
   EXPECT_NEAR(x[1], 2.0f, 1e-5);
   EXPECT_NEAR(x[2], 3.0f, 1e-5);
   ASSERT_EQ(mSolveCubic(1, 0, 0, 0, x), 1u); // triple root
   EXPECT_NEAR(x[0], 0.0f, 1e-6);
   ASSERT_EQ(mSolveCubic(1, -4, 5, -2, x), 2u); // (x-1)^2 (x-2)
   // The tolerance is wider here because small rounding errors move a double root much further
   // than a simple one.
   EXPECT_NEAR(x[0], 1.0f, 1e-4);
   EXPECT_NEAR(x[1], 2.0f, 1e-4);

   // The leading 0 passes the rest on as a cubic.
   ASSERT_EQ(mSolveQuartic(0, 1, -6, 11, -6, x), 3u);
   EXPECT_NEAR(x[2], 3.0f, 1e-5);
   // The product of (x - 1) to (x - 4), so the loop expects i + 1.
   ASSERT_EQ(mSolveQuartic(1, -10, 35, -50, 24, x), 4u);
   for (int i = 0; i < 4; i++)
      EXPECT_NEAR(x[i], F32(i + 1), 1e-4);
   EXPECT_EQ(mSolveQuartic(1, 0, 0, 0, 1, x), 0u);
}

TEST(MathRandom, LcgAndSeedSequences)
{
   MRandomLCG lcg(1);
   // Each draw is the seed times 16807 modulo 2^31 - 1. The second, 16807 * 16807 = 282475249, is
   // still below the modulus.
   EXPECT_EQ(lcg.next(), 16807);
   EXPECT_EQ(lcg.next(), 282475249);
   MRandomLCG zero(0);
   // Zero times anything is zero, so this seed stays at 0.
   EXPECT_EQ(zero.next(), 0);

   // Fixes the seeds handed to a, b and c below. Adding or reordering a generator without a seed
   // would change the expected numbers.
   mRandomSetGlobalSeed(1376312589u);
   MRandomLCG a;
   EXPECT_EQ(a.getSeed(), 29377);
   EXPECT_EQ(a.next(), 493739239);
   EXPECT_EQ(a.next(), 398577865);
   MRandomLCG b;
   EXPECT_EQ(b.getSeed(), 15336);
   MRandomR250 c;
   EXPECT_EQ(c.getSeed(), 2525);
}

TEST(MathRandom, R250Sequence)
{
   // Two generators drawn in turn must give the same sequence, which fails if they share state.
   MRandomR250 r(12345), same(12345);
   const S32 want[] = { 1527253377, 1584689825, 2041530239, 1862052381, 60887847 };
   for (S32 w : want)
   {
      EXPECT_EQ(r.next(), w);
      EXPECT_EQ(same.next(), w);
   }
   // Five numbers are already drawn, and these 244 bring the count to 249.
   for (int i = 5; i < 249; i++)
      r.next();
   // Past the wrap of the 250-word buffer.
   EXPECT_EQ(r.next(), 942329684);
   EXPECT_EQ(r.next(), 103741205);
   EXPECT_EQ(r.next(), 434809827);
}

TEST(MathRandom, RangedDrawsAndFloats)
{
   MRandomLCG g(7);
   EXPECT_EQ(g.randI(5, 5), 5);
   EXPECT_EQ(g.getSeed(), 7); // no draw for an empty range
   for (int i = 0; i < 200; i++)
   {
      // Reversed bounds are accepted and mean 1 to 5.
      const S32 v = g.randI(5, 1);
      EXPECT_GE(v, 1);
      EXPECT_LE(v, 5);
      const F32 f = g.nextFloat();
      EXPECT_GE(f, 0.0f);
      EXPECT_LT(f, 1.0f);
   }
   // The full range neither divides by zero nor leaves it.
   MRandomLCG h(99);
   // The full range has 2^32 values, a size that wraps to 0 in 32 bits. The draw is then added to
   // the lower bound: seed 99 draws 1663893, which gives -2145819755.
   const S32 before = MRandomLCG(99).next();
   EXPECT_EQ(h.randI(S32_MIN, S32_MAX), S32(S64(S32_MIN) + before));
   // The largest value the generator makes still maps below 1.
   struct Top : MRandomGenerator
   {
      void setSeed(S32) override {}
      // As an F32 this number rounds up to 2^31, so a plain division by 2^31 would give exactly 1.
      S32 next() override { return 2147483646; }
   } top;
   EXPECT_LT(top.nextFloat(), 1.0f);
}

TEST(MathColor, InterpolateAndClamp)
{
   ColorF f;
   f.interpolate(ColorF(0, 0, 0, 0), ColorF(1, 0.5f, 0.25f, 1), 0.5f);
   EXPECT_EQ(f, ColorF(0.5f, 0.25f, 0.125f, 0.5f));
   // Arithmetic includes alpha and does not clamp, so blue may reach 2.
   EXPECT_EQ((ColorF(1, 1, 1, 1) - ColorF(0.5f, 0.25f, 0, 1)) * 2.0f, ColorF(1, 1.5f, 2, 0));
   ColorF c(-1, 0.5f, 2, 1);
   c.clamp();
   EXPECT_EQ(c, ColorF(0, 0.5f, 1, 1));

   // Channels are rounded: halfway from 0 to 255 is 127.5 and gives 128. A t outside 0 to 1 is
   // held to the nearer end.
   const struct { F32 t; ColorI want; } cases[] = {
      { 0.0f, ColorI(0, 100, 200, 255) }, { 1.0f, ColorI(255, 0, 100, 55) },
      { 0.5f, ColorI(128, 50, 150, 155) }, { -3.0f, ColorI(0, 100, 200, 255) }, { 9.0f, ColorI(255, 0, 100, 55) },
   };
   for (const auto& k : cases)
   {
      ColorI i;
      i.interpolate(ColorI(0, 100, 200, 255), ColorI(255, 0, 100, 55), k.t);
      EXPECT_EQ(i, k.want) << k.t;
   }
}

TEST(MathBox, UnionIntersectContain)
{
   Box3F a(0, 0, 0, 2, 2, 2), b(1, 1, 1, 3, 3, 3);
   Box3F u = a, i = a;
   u.unionWith(b);
   i.intersect(b);
   EXPECT_EQ(u, Box3F(0, 0, 0, 3, 3, 3));
   EXPECT_EQ(i, Box3F(1, 1, 1, 2, 2, 2));
   EXPECT_TRUE(a.isOverlapped(b));
   EXPECT_FALSE(a.isOverlapped(Box3F(2.5f, 0, 0, 3, 1, 1)));
   Box3F apart = a;
   apart.intersect(Box3F(5, 5, 5, 6, 6, 6));
   // The minimum becomes 5 and the maximum stays 2. An empty intersection is thus left as an
   // inverted box, which the caller has to test for.
   EXPECT_FALSE(apart.isValidBox());
   // Points on the faces count as inside, here x = 2 and y = 0.
   EXPECT_TRUE(a.isContained(Point3F(2, 0, 1)));
   EXPECT_EQ(b.getCenter(), Point3F(2, 2, 2));
}
