// Physics state: setters, collision shapes, mass properties and the single-body tests.
#include <gtest/gtest.h>

#include "K2D/k2dPhysics.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dUtility.h"

#include <cmath>

namespace
{
// Each test starts from its own state, returned by value. It is initialised with null in place of
// an owning object, so the flip test takes its physics from a k2dSceneObject instead.
k2dPhysics fresh()
{
   k2dPhysics p;
   p.initialise(nullptr);
   return p;
}
} // namespace

TEST(Physics, SetterSideEffects)
{
   k2dPhysics p = fresh();
   EXPECT_TRUE(p.isInitialised());
   EXPECT_EQ(4u, p.getLocalPolygon().size());

   // Neither a zero nor a negative size is stored: both components are raised to the same small
   // positive minimum.
   p.setSize(Point2F(0, -3));
   EXPECT_FLOAT_EQ(0.0002f, p.getSize().x);
   EXPECT_FLOAT_EQ(0.0002f, p.getSize().y);

   p.setRotation(-30.0f);
   EXPECT_FLOAT_EQ(-30.0f, p.getRotation()) << "the float modulo keeps a negative angle";
   // Whole turns are dropped: 725 - 2 * 360 = 5.
   p.setRotation(725.0f);
   EXPECT_FLOAT_EQ(5.0f, p.getRotation());

   // The limit has to be set before the velocity, which is clamped as it is stored. (30, 40) has
   // length 50, so it is scaled by 10 / 50 to (6, 8) and keeps its direction.
   p.setMaxLinearVelocity(10.0f);
   p.setLinearVelocity(Point2F(30, 40));
   EXPECT_FLOAT_EQ(6.0f, p.getLinearVelocity().x);
   EXPECT_FLOAT_EQ(8.0f, p.getLinearVelocity().y);
   p.setMinLinearVelocity(20.0f);
   EXPECT_FLOAT_EQ(10.0f, p.getMinLinearVelocity()) << "the minimum never exceeds the maximum";
   // Length 5 is below the minimum of 10 left by the step above, and a velocity that slow is
   // stored as zero instead of being raised to the minimum.
   p.setLinearVelocity(Point2F(3, 4));
   EXPECT_TRUE(p.getLinearVelocity().isZero());
   p.setMaxAngularVelocity(-5.0f);
   EXPECT_FLOAT_EQ(0.0f, p.getMaxAngularVelocity());

   // The limit is 0 after the negative value above, so it must be raised again or the next
   // velocity would be clamped to 0.
   p.setMaxAngularVelocity(90.0f);
   p.setAngularVelocity(-200.0f);
   EXPECT_FLOAT_EQ(-90.0f, p.getAngularVelocity()) << "clamped keeping the sign";

   p.setNetForce(Point2F(1, 0));
   // Making the body immovable clears the force just set and also the -90 of angular velocity left
   // from the previous step.
   p.setImmovable(true);
   EXPECT_TRUE(p.getNetForce().isZero());
   EXPECT_FLOAT_EQ(0.0f, p.getAngularVelocity());

   // A zero mass has no reciprocal; its inverse is stored as 0. A non-zero inertia of 4 gives 1 /
   // 4.
   p.setMass(0.0f);
   EXPECT_FLOAT_EQ(0.0f, p.getInverseMass());
   p.setInertia(4.0f);
   EXPECT_FLOAT_EQ(0.25f, p.getInverseInertia());

   const k2dPhysics::eCollisionDetection before = p.getCollisionDetection();
   p.setCollisionDetection(k2dPhysics::getCollisionDetectionEnum("circle"));
   EXPECT_EQ(k2dPhysics::CIRCLE, p.getCollisionDetection());
   // A lower-case name is found, while an unknown one leaves the mode as it was, here CIRCLE.
   p.setCollisionDetection(k2dPhysics::getCollisionDetectionEnum("bogus"));
   EXPECT_EQ(k2dPhysics::CIRCLE, p.getCollisionDetection());
   EXPECT_NE(before, k2dPhysics::INVALID_DETECTION);
   EXPECT_EQ(k2dPhysics::INVALID_RESPONSE, k2dPhysics::getCollisionResponseEnum("BOUNCY"));
   EXPECT_STREQ("", k2dPhysics::getCollisionResponseDescription(0));
   EXPECT_STREQ("KILL", k2dPhysics::getCollisionResponseDescription(5));
}

TEST(Physics, CollisionCircle)
{
   k2dPhysics p = fresh();
   // The corner is at distance sqrt(1 * 1 + 2 * 2) = sqrt(5) from the centre.
   p.setSize(Point2F(2, 4)); // half size 1 x 2
   EXPECT_NEAR(std::sqrt(5.0f), p.getCollisionCircleRadius(), 1e-5) << "superscribed: through the corners";
   p.setCircleSuperscribed(false);
   EXPECT_FLOAT_EQ(2.0f, p.getCollisionCircleRadius()) << "inscribed: the larger half side";
   // The scale multiplies the radius of the current mode: 2 * 1.5 = 3.
   p.setCollisionCircleScale(1.5f);
   EXPECT_FLOAT_EQ(3.0f, p.getCollisionCircleRadius());
}

TEST(Physics, PolygonPrimitivesAndCustomPolygons)
{
   k2dPhysics p = fresh();
   p.setCollisionPolyPrimitive(3);
   ASSERT_EQ(3u, p.getLocalPolygon().size());
   // The angle adds up to pi, so the first of the three points is (-1, 0) apart from rounding.
   const F32 a = M_PI_F / 3 + 2 * M_PI_F / 3; // the first point
   EXPECT_NEAR(std::cos(a), p.getLocalPolygon()[0].x, 1e-6);
   EXPECT_NEAR(std::sin(a), p.getLocalPolygon()[0].y, 1e-6);
   // 65 is one more than the largest polygon accepted, so the triangle stays.
   p.setCollisionPolyPrimitive(65);
   EXPECT_EQ(3u, p.getLocalPolygon().size()) << "too many edges change nothing";

   // Clockwise input is reversed; a crossed quad falls back to the square.
   const Point2F clockwise[3] = {Point2F(0, 1), Point2F(1, -1), Point2F(-1, -1)};
   // The cross product of the first two edges is 1 * 0 - (-2) * (-2) = -4. The order is therefore
   // turned round, and the last point given, (-1, -1), comes first.
   p.setCollisionPolyCustom(3, clockwise);
   ASSERT_EQ(3u, p.getLocalPolygon().size());
   EXPECT_EQ(Point2F(-1, -1), p.getLocalPolygon()[0]);
   EXPECT_TRUE(isConvexPolygon(3, p.getLocalPolygon().address()));
   // The turns along this outline change sign, so it is not convex. Its point 1 is (1, 1) but the
   // square's is (1, -1); the check on that point tells the fallback from the input, since both
   // have four points.
   const Point2F crossed[4] = {Point2F(-1, -1), Point2F(1, 1), Point2F(1, -1), Point2F(-1, 1)};
   p.setCollisionPolyCustom(4, crossed);
   ASSERT_EQ(4u, p.getLocalPolygon().size());
   EXPECT_EQ(Point2F(1, -1), p.getLocalPolygon()[1]);

   // Refused: a point outside -1..+1, none at all, too many.
   const Point2F outside[3] = {Point2F(0, 0), Point2F(1.5f, 0), Point2F(0, 1)};
   // The square left by the crossed quad must survive all three refused calls, so one check of its
   // four points at the end covers them.
   p.setCollisionPolyCustom(3, outside);
   p.setCollisionPolyCustom(0, outside);
   Point2F many[65];
   p.setCollisionPolyCustom(65, many);
   EXPECT_EQ(4u, p.getLocalPolygon().size());
}

TEST(Physics, ScaledPolygonFollowsFlipsAndKeepsItsWinding)
{
   k2dSceneObject owner;
   // A reference, not a copy: the flips set on the owner have to reach this same polygon.
   k2dPhysics &p = owner.getParentPhysics();
   // The half size is 2 x 1 and the polygon scale halves x, so the square's corners land on -1..+1
   // in both axes.
   p.setSize(Point2F(4, 2));
   p.setCollisionPolyScale(Point2F(0.5f, 1.0f));
   EXPECT_EQ(Point2F(-1, -1), p.getScaledPolygon()[0]);
   EXPECT_EQ(Point2F(1, -1), p.getScaledPolygon()[1]);

   owner.setFlip(true, false);
   // Mirrored in x and stored in reverse order: still turning the same way.
   EXPECT_EQ(Point2F(1, 1), p.getScaledPolygon()[0]);
   EXPECT_TRUE(isConvexPolygon(4, p.getScaledPolygon().address()));
   const Point2F *s = p.getScaledPolygon().address();
   // The z part of e1 x e2 gives the turning direction. Here e1 = (-2, 0) and e2 = (0, -2), which
   // gives 4; without the reversed order a single flip would make it negative.
   const Point2F e1 = s[1] - s[0], e2 = s[2] - s[1];
   EXPECT_GT(-e1.y * e2.x + e1.x * e2.y, 0.0f);

   owner.setFlip(true, true);
   EXPECT_EQ(Point2F(1, 1), p.getScaledPolygon()[0]) << "both flips: a half turn, original order";
}

TEST(Physics, MassAndInertia)
{
   k2dPhysics p = fresh();
   p.setSize(Point2F(2, 2)); // the unit square scaled to -1..+1
   p.setDensity(0.5f);
   // Twice the area over edges |p_i x p_i-1| = 8; mass = 8 * 0.5 / 2.
   EXPECT_FLOAT_EQ(2.0f, p.getMass());
   EXPECT_NEAR(2.0f / 6.0f * 4.0f, p.getInertia(), 1e-5); // square about its centre: m(w^2+h^2)/12
   // A single point encloses no area, so the mass has its own rule, 5 * 0.5 = 2.5, and the inertia
   // is 0.
   p.setCollisionPolyPrimitive(1);
   EXPECT_FLOAT_EQ(2.5f, p.getMass()) << "one point: 5 * density";
   EXPECT_FLOAT_EQ(0.0f, p.getInertia());
   p.setDensity(0.0f);
   EXPECT_FLOAT_EQ(0.0f, p.getMass());
   EXPECT_FLOAT_EQ(0.0f, p.getInverseMass());
   // This must be off before setMass, or the setDensity call below would replace the 7 with a
   // computed mass.
   p.setAutoMassInertia(false);
   p.setMass(7.0f);
   p.setDensity(1.0f);
   EXPECT_FLOAT_EQ(7.0f, p.getMass()) << "no recomputation without AutoMassInertia";
}

TEST(Physics, PointAndLineTests)
{
   k2dPhysics p = fresh();
   // With half size 2 the box covers 8..12 on both axes; the cases below are chosen around those
   // edges.
   p.setPosition(Point2F(10, 10));
   p.setSize(Point2F(4, 4));
   struct Case
   {
      // A point is tested as a segment whose start equals its end. The time is the fraction of the
      // segment at first contact, and is compared only for hits.
      const char *what;
      Point2F start, end;
      bool hit;
      F32 time;
   };
   // The entering segment meets x = 8 after 8 of its 20 units, so its time is 0.4. A start inside
   // the box reports 0.
   const Case polygonCases[] = {
      {"a point inside", Point2F(11, 11), Point2F(11, 11), true, 0.0f},
      {"a point on an edge's line outside", Point2F(13, 8), Point2F(13, 8), false, 0.0f},
      {"a segment entering from the left", Point2F(0, 10), Point2F(20, 10), true, 0.4f},
      {"a segment passing above", Point2F(0, 5), Point2F(20, 5), false, 0.0f},
      {"a segment ending short", Point2F(0, 10), Point2F(7, 10), false, 0.0f},
      {"a segment from inside", Point2F(10, 10), Point2F(30, 10), true, 0.0f},
   };
   for (const Case &c : polygonCases)
   {
      Point2F normal;
      F32 t = -1.0f;
      EXPECT_EQ(c.hit, p.lineTest(c.start, c.end, normal, t)) << c.what;
      if (c.hit)
      {
         EXPECT_NEAR(c.time, t, 1e-5) << c.what;
      }
   }
   Point2F normal;
   F32 t;
   ASSERT_TRUE(p.lineTest(Point2F(0, 10), Point2F(20, 10), normal, t));
   EXPECT_NEAR(-1.0f, normal.x, 1e-5) << "the normal of the edge entered";

   // A rotated body: the corner region of its unrotated box is outside.
   p.setRotation(45.0f);
   // The turned box reaches 2 along the diagonals and 2.83 along the axes. This point is 2.69 out
   // on a diagonal, so it is outside; the next is 2.5 out on the x axis, so it is inside.
   EXPECT_FALSE(p.pointTest(Point2F(11.9f, 11.9f)));
   EXPECT_TRUE(p.pointTest(Point2F(12.5f, 10.0f)));

   // Circle mode.
   p.setCollisionDetection(k2dPhysics::CIRCLE);
   // The radius is sqrt(8) = 2.83 and the point is sqrt(7.25) = 2.69 from the centre. The turned
   // box would not contain it, so this hit comes from the circle.
   EXPECT_TRUE(p.pointTest(Point2F(12.5f, 11.0f)));
   ASSERT_TRUE(p.lineTest(Point2F(0, 10), Point2F(20, 10), normal, t));
   // The centre is passed at x = 10, half way along. The segment would already cross the circle's
   // edge at about 0.36, so this time is not an entry time as in polygon mode.
   EXPECT_NEAR(0.5f, t, 1e-5) << "the closest approach along the segment";
   EXPECT_FALSE(p.lineTest(Point2F(0, 20), Point2F(20, 20), normal, t));
   // In this mode even the body's centre is no hit.
   p.setCollisionDetection(k2dPhysics::CUSTOM_DETECTION);
   EXPECT_FALSE(p.pointTest(Point2F(10, 10)));
}
