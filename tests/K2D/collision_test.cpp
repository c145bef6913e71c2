// Collision detection and response between two bodies: swept circles against a closed form,
// swept polygons against Box2D's time of impact, contact features, degenerate shapes, and
// the response modes.
#include <gtest/gtest.h>

#include "K2D/k2dPhysics.h"
#include "console/console.h"

#include <cmath>
#include <random>

#ifdef ORVANE_HAVE_BOX2D
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_time_of_impact.h>
#endif

namespace
{
// Builds a body ready for detection; initialise() has to come first, since calculateCollision()
// refuses a body that never had it. The size is the full extent, so the default of 2 gives a
// square of half side 1.
k2dPhysics body(Point2F pos, Point2F vel, k2dPhysics::eCollisionDetection mode, F32 size = 2.0f)
{
   k2dPhysics p;
   p.initialise(nullptr);
   p.setSize(Point2F(size, size));
   p.setCollisionDetection(mode);
   p.setPosition(pos);
   p.setLinearVelocity(vel);
   return p;
}

// The source finds its opponent through this pointer, so d must outlive the status.
k2dCollisionStatus statusFor(k2dPhysics &d)
{
   k2dCollisionStatus s{};   // points start at 0, everything else zeroed
   s.mDstPhysics = &d;
   return s;
}

bool finiteStatus(const k2dCollisionStatus &s)
{
   // NaN and infinity both fail here. The loop reads no more than two contact pairs, whatever
   // count the status reports.
   bool ok = std::isfinite(s.mCollisionNormal.x) && std::isfinite(s.mCollisionNormal.y) &&
             std::isfinite(s.mCollisionTimeReal) && std::isfinite(s.mCollisionTimeNorm);
   for (U32 i = 0; i < s.mContactCount && i < 2; i++)
      ok = ok && std::isfinite(s.mSrcContacts[i].x) && std::isfinite(s.mSrcContacts[i].y) &&
           std::isfinite(s.mDstContacts[i].x) && std::isfinite(s.mDstContacts[i].y);
   return ok;
}
} // namespace

// Two moving circles against the closed form |d - v t| = rS + rD, solved in double.
TEST(Collision, MovingCirclesAgreeWithTheClosedForm)
{
   // The fixed seed gives the same pairs on every run with a given standard library, so a pair
   // number in a failure message can be found again.
   std::mt19937 rng(2112);
   std::uniform_real_distribution<float> pos(-8, 8), vel(-12, 12), rad(0.3f, 2.0f);
   const F32 elapsed = 0.5f;
   U32 hits = 0;
   for (U32 i = 0; i < 500; i++)
   {
      k2dPhysics s = body(Point2F(pos(rng), pos(rng)), Point2F(vel(rng), vel(rng)), k2dPhysics::CIRCLE);
      k2dPhysics d = body(Point2F(pos(rng), pos(rng)), Point2F(vel(rng), vel(rng)), k2dPhysics::CIRCLE);
      s.setCircleSuperscribed(false);
      d.setCircleSuperscribed(false);
      // With superscribing off the radius is half the size, so a size of 2r gives a circle of
      // radius r. The sum below is still taken from the bodies' own radii, so the closed form
      // works on what detection sees.
      s.setSize(Point2F(2 * rad(rng), 2 * rad(rng)));
      d.setSize(Point2F(2 * rad(rng), 2 * rad(rng)));
      const double rr = double(s.getCollisionCircleRadius()) + d.getCollisionCircleRadius();
      const double dx = double(d.getPosition().x) - s.getPosition().x, dy = double(d.getPosition().y) - s.getPosition().y;
      if (std::sqrt(dx * dx + dy * dy) < rr + 1e-3)
         continue; // overlapping at the start: not a swept case
      // This is the source's velocity seen from the destination, which reduces two moving circles
      // to one moving point and a resting circle of radius rr.
      const double vx = double(s.getLinearVelocity().x) - d.getLinearVelocity().x;
      const double vy = double(s.getLinearVelocity().y) - d.getLinearVelocity().y;
      // |d - v t|^2 = rr^2
      const double a = vx * vx + vy * vy, b = -2 * (dx * vx + dy * vy), c = dx * dx + dy * dy - rr * rr;
      const double disc = b * b - 4 * a * c;
      bool expectHit = false;
      double t = 0;
      // A zero a means equal velocities: the distance never changes, and dividing by 2a would
      // fail.
      if (a > 0 && disc >= 0)
      {
         // The smaller root is the first touch; the larger is the moment the circles part again.
         // With d = (7, 0), v = (10, 0) and rr = 2: a = 100, b = -140, c = 45, disc = 1600 and t =
         // (140 - 40) / 200 = 0.5.
         t = (-b - std::sqrt(disc)) / (2 * a);
         // A negative t belongs to circles that are moving apart and would have touched in the
         // past.
         expectHit = t >= 0 && t <= elapsed;
      }
      // Grazing and end-of-step cases are left to rounding.
      if (disc >= 0 && a > 0 && (std::fabs(disc) / (b * b + 1e-9) < 1e-4 || std::fabs(t - elapsed) < 1e-4))
         continue;
      k2dCollisionStatus st = statusFor(d);
      const bool hit = s.calculateCollision(elapsed, &st);
      ASSERT_EQ(expectHit, hit) << "pair " << i;
      if (hit)
      {
         hits++;
         EXPECT_FALSE(st.mOverlapped);
         EXPECT_NEAR(t, st.mCollisionTimeReal, 1e-4 * elapsed) << "pair " << i;
         EXPECT_NEAR(1.0f, st.mCollisionNormal.len(), 1e-4);
      }
   }
   // Guards against a run in which hardly any pair meets and the checks inside the loop prove
   // nothing.
   EXPECT_GT(hits, 20u);
}

TEST(Collision, CircleCases)
{
   // The time field holds the time of impact for a swept hit but the penetration depth for an
   // overlap, because the status reports both in mCollisionTimeReal.
   struct Case
   {
      const char *what;
      Point2F sp, sv, dp, dv;
      bool hit, overlapped;
      F32 time;
   };
   // Circles of size 2 inscribed: radius 1.
   const Case cases[] = {
      {"moving apart, close", {0, 0}, {-5, 0}, {2.5f, 0}, {0, 0}, false, false, 0},
      {"head-on at 10 towards a resting one 5 away", {0, 0}, {10, 0}, {7, 0}, {0, 0}, true, false, 0.5f},
      {"both moving: relative motion", {0, 0}, {10, 0}, {12, 0}, {-10, 0}, true, false, 0.5f},
      {"resting overlap: depth", {0, 0}, {0, 0}, {1.5f, 0}, {0, 0}, true, true, 0.5f},
      {"passing beside", {0, 0}, {10, 0}, {5, 3}, {0, 0}, false, false, 0},
   };
   // The gap is the centre distance less both radii: 7 - 2 = 5 closed at 10 takes 0.5, and 12 - 2
   // = 10 closed at 20 takes 0.5 too. The overlapping pair is 2 - 1.5 = 0.5 deep. The one passing
   // beside stays 3 away at its closest, more than the 2 needed to touch.
   for (const Case &c : cases)
   {
      k2dPhysics s = body(c.sp, c.sv, k2dPhysics::CIRCLE), d = body(c.dp, c.dv, k2dPhysics::CIRCLE);
      s.setCircleSuperscribed(false);
      d.setCircleSuperscribed(false);
      k2dCollisionStatus st = statusFor(d);
      EXPECT_EQ(c.hit, s.calculateCollision(1.0f, &st)) << c.what;
      if (!c.hit)
         continue;
      EXPECT_EQ(c.overlapped, bool(st.mOverlapped)) << c.what;
      EXPECT_NEAR(c.time, st.mCollisionTimeReal, 1e-4) << c.what;
      // The source lies to the left in every row that hits, so this sign check holds for all of
      // them.
      EXPECT_LT(st.mCollisionNormal.x, 0.0f) << c.what << ": the normal points from the destination to the source";
   }
}

TEST(Collision, PolygonCasesAndContactFeatures)
{
   struct Case
   {
      const char *what;
      Point2F sp, sv;
      F32 srot;
      Point2F dp;
      bool hit;
      F32 time;
      U32 contacts;
      Point2F contact; // first source contact (mean of two)
   };
   // Squares have half side 1. Edge to edge closes 4 - 2 = 2 at speed 10 in 0.2. Turned by 45
   // degrees, the source reaches out by the square root of 2, which leaves a gap of about 1.586
   // and a time of 0.1586. In the last row the corner (1, 1) reaches (2, 2) after 0.1. Bodies that
   // merely touch at rest do not count as a hit.
   const Case cases[] = {
      {"resting and apart", {0, 0}, {0, 0}, 0, {3, 0}, false, 0, 0, {0, 0}},
      {"touching edges at rest", {0, 0}, {0, 0}, 0, {2, 0}, false, 0, 0, {0, 0}},
      {"edge to edge", {0, 0}, {10, 0}, 0, {4, 0}, true, 0.2f, 2, {1 + 2, 0}},
      {"vertex to edge", {0, 0}, {10, 0}, 45, {4, 0}, true, (4 - 1 - std::sqrt(2.0f)) / 10, 1, {3, 0}},
      {"vertex to vertex", {0, 0}, {10, 10}, 0, {3, 3}, true, 0.1f, 1, {2, 2}},
   };
   for (const Case &c : cases)
   {
      k2dPhysics s = body(c.sp, c.sv, k2dPhysics::POLYGON), d = body(c.dp, {0, 0}, k2dPhysics::POLYGON);
      s.setRotation(c.srot);
      k2dCollisionStatus st = statusFor(d);
      ASSERT_EQ(c.hit, s.calculateCollision(0.5f, &st)) << c.what;
      if (!c.hit)
         continue;
      EXPECT_NEAR(c.time, st.mCollisionTimeReal, 1e-3) << c.what;
      EXPECT_EQ(c.contacts, st.mContactCount) << c.what;
      Point2F mean = st.mSrcContacts[0];
      // An edge contact reports both ends of the shared edge. Their mean does not depend on which
      // end comes first.
      if (st.mContactCount == 2)
         mean = (st.mSrcContacts[0] + st.mSrcContacts[1]) * 0.5f;
      EXPECT_NEAR(c.contact.x, mean.x, 2e-3) << c.what;
      EXPECT_NEAR(c.contact.y, mean.y, 2e-3) << c.what;
   }

   // Two overlapping squares: the axis of least penetration, from the destination to the source.
   k2dPhysics s = body({0, 0}, {0, 0}, k2dPhysics::POLYGON), d = body({1.5f, 0.2f}, {0, 0}, k2dPhysics::POLYGON);
   k2dCollisionStatus st = statusFor(d);
   ASSERT_TRUE(s.calculateCollision(0.5f, &st));
   EXPECT_TRUE(st.mOverlapped);
   // The squares overlap by 2 - 1.5 = 0.5 along x and by 2 - 0.2 = 1.8 along y, so x is the axis
   // of least penetration. The source lies to the left, hence the minus.
   EXPECT_NEAR(-1.0f, st.mCollisionNormal.x, 1e-5);
   EXPECT_NEAR(0.0f, st.mCollisionNormal.y, 1e-5);
}

TEST(Collision, CircleAgainstPolygonBothWays)
{
   // A circle of radius 1 falling on a resting square of half side 1.
   k2dPhysics c = body({0, -5}, {0, 10}, k2dPhysics::CIRCLE), box = body({0, 0}, {0, 0}, k2dPhysics::POLYGON);
   c.setCircleSuperscribed(false);
   k2dCollisionStatus st = statusFor(box);
   ASSERT_TRUE(c.calculateCollision(1.0f, &st));
   // The centres start 5 apart and touch at 2, so 3 units at speed 10 take 0.3.
   EXPECT_NEAR(0.3f, st.mCollisionTimeReal, 1e-4);
   EXPECT_NEAR(-1.0f, st.mCollisionNormal.y, 1e-5) << "from the square towards the circle";
   // At impact the circle's centre is at y = -2, and its lowest point meets the square's face at y
   // = -1.
   EXPECT_NEAR(-1.0f, st.mSrcContacts[0].y, 1e-4);

   // The square as the source moving into a resting circle: normal from circle to square.
   k2dPhysics mover = body({0, 5}, {0, -10}, k2dPhysics::POLYGON), ball = body({0, 0}, {0, 0}, k2dPhysics::CIRCLE);
   ball.setCircleSuperscribed(false);
   st = statusFor(ball);
   ASSERT_TRUE(mover.calculateCollision(1.0f, &st));
   EXPECT_NEAR(0.3f, st.mCollisionTimeReal, 1e-4);
   // The roles are swapped but the rule is the same: the normal runs from the destination to the
   // source, which now lies on the positive y side.
   EXPECT_NEAR(1.0f, st.mCollisionNormal.y, 1e-5);

   // Overlapping at the start: negative depth, contact count one.
   k2dPhysics near = body({0, -1.5f}, {0, 0}, k2dPhysics::CIRCLE);
   near.setCircleSuperscribed(false);
   st = statusFor(box);
   ASSERT_TRUE(near.calculateCollision(1.0f, &st));
   EXPECT_TRUE(st.mOverlapped);
   // The centre is 0.5 outside the face and the radius is 1, so the circle is 0.5 deep. The sign
   // is negative here, whereas two overlapping circles in CircleCases report a positive depth.
   EXPECT_NEAR(-0.5f, st.mCollisionTimeReal, 1e-4);
}

TEST(Collision, DispatchAndRefusals)
{
   // The bodies are 2 units apart and close at 10, so they would meet after 0.2. The first refusal
   // thus comes from the mode alone, as the same pair collides once both are FULL.
   k2dPhysics s = body({0, 0}, {10, 0}, k2dPhysics::FULL), d = body({4, 0}, {0, 0}, k2dPhysics::CUSTOM_DETECTION);
   k2dCollisionStatus st = statusFor(d);
   EXPECT_FALSE(s.calculateCollision(1.0f, &st)) << "FULL against CUSTOM never collides";
   d.setCollisionDetection(k2dPhysics::FULL);
   EXPECT_TRUE(s.calculateCollision(1.0f, &st));
   EXPECT_FALSE(s.calculateCollision(-1.0f, &st)) << "negative elapsed time is refused";
   // Only the constructor has run on this body, without initialise().
   k2dPhysics raw;
   st = statusFor(raw);
   EXPECT_FALSE(s.calculateCollision(1.0f, &st)) << "an uninitialised body is refused";
}

// Degenerate shapes in every mode pair: no NaN, never a crash.
TEST(Collision, DegenerateShapesStayFinite)
{
   const k2dPhysics::eCollisionDetection modes[] = {k2dPhysics::FULL, k2dPhysics::CIRCLE, k2dPhysics::POLYGON};
   std::mt19937 rng(7);
   std::uniform_real_distribution<float> u(-3, 3);
   std::uniform_int_distribution<int> pick(0, 4);
   for (U32 i = 0; i < 3000; i++)
   {
      k2dPhysics b[2];
      for (k2dPhysics &p : b)
      {
         p.initialise(nullptr);
         // Both bodies get the same mode here, but the second one's is replaced further down. As i
         // % 3 and (i / 3) % 3 run independently, nine successive cases cover all nine mode pairs.
         p.setCollisionDetection(modes[i % 3]);
         // The shapes are a tiny square, polygons of one and two sides, a box without width, and a
         // box whose requested width runs from about -8 to 10, so it may be near zero or negative.
         switch (pick(rng))
         {
         case 0: p.setSize(Point2F(0.0002f, 0.0002f)); break;
         case 1: p.setCollisionPolyPrimitive(1); break;
         case 2: p.setCollisionPolyPrimitive(2); break;
         case 3: p.setSize(Point2F(0, 5)); break;
         default: p.setSize(Point2F(1 + u(rng) * u(rng), 2)); break;
         }
         p.setRotation(u(rng) * 60);
         p.setPosition(Point2F(u(rng), u(rng)));
         p.setLinearVelocity(Point2F(u(rng) * 5, u(rng) * 5));
      }
      if (i % 7 == 0)
         b[1].setPosition(b[0].getPosition()); // coincident centres
      if (i % 11 == 0)
         b[1].setLinearVelocity(b[0].getLinearVelocity()); // no relative motion
      b[1].setCollisionDetection(modes[(i / 3) % 3]);
      k2dCollisionStatus st = statusFor(b[1]);
      // Only a reported hit has its status checked; on a miss it is enough that the call returns.
      if (b[0].calculateCollision(0.032f, &st))
      {
         ASSERT_TRUE(finiteStatus(st)) << "case " << i;
      }
   }
}

#ifdef ORVANE_HAVE_BOX2D
// Translating boxes and hexagons against Box2D's time of impact.
TEST(Collision, TranslatingPolygonsAgreeWithBox2D)
{
   std::mt19937 rng(99);
   std::uniform_real_distribution<float> pos(-6, 6), vel(-10, 10), ang(0, 360);
   U32 compared = 0, agree = 0, bothHit = 0;
   // Pairs that overlap at the start are drawn again without being counted. The second bound ends
   // the loop if too many are rejected, and the count of 1000 after the loop then fails.
   for (U32 i = 0; compared < 1000 && i < 5000; i++)
   {
      k2dPhysics b[2];
      b2PolygonShape shapes[2];
      for (U32 k = 0; k < 2; k++)
      {
         b[k].initialise(nullptr);
         b[k].setSize(Point2F(2, 2));
         // One body is always a square and the other a hexagon; the parity of i decides which of
         // them is the source.
         b[k].setCollisionPolyPrimitive((i + k) % 2 ? 6 : 4);
         b[k].setRotation(ang(rng));
         b[k].setPosition(Point2F(pos(rng), pos(rng)));
         b[k].setLinearVelocity(Point2F(vel(rng), vel(rng)));
         // The points are used as the body's local shape. Position and rotation reach Box2D
         // separately, through the transform and the sweep, and must not be applied twice. Six
         // points at most fit the eight slots.
         const Vector<Point2F> &poly = b[k].getScaledPolygon();
         b2Vec2 pts[8];
         for (U32 j = 0; j < poly.size(); j++)
            pts[j].Set(poly[j].x, poly[j].y);
         shapes[k].Set(pts, poly.size());
      }
      b2Transform xf[2];
      for (U32 k = 0; k < 2; k++)
         xf[k].Set(b2Vec2(b[k].getPosition().x, b[k].getPosition().y), b[k].getRotation() * b2_pi / 180.0f);
      if (b2TestOverlap(&shapes[0], 0, &shapes[1], 0, xf[0], xf[1]))
         continue;
      compared++;
      b2TOIInput in;
      in.proxyA.Set(&shapes[0], 0);
      in.proxyB.Set(&shapes[1], 0);
      for (U32 k = 0; k < 2; k++)
      {
         b2Sweep &sw = k ? in.sweepB : in.sweepA;
         sw.localCenter.SetZero();
         sw.c0.Set(b[k].getPosition().x, b[k].getPosition().y);
         // The sweep ends where one second of travel takes the body, with equal start and end
         // angles because nothing turns. Box2D's time is a fraction of the sweep, so it equals
         // seconds here and compares directly with an elapsed time of 1.
         sw.c = sw.c0 + b2Vec2(b[k].getLinearVelocity().x, b[k].getLinearVelocity().y);
         sw.a0 = sw.a = b[k].getRotation() * b2_pi / 180.0f;
         sw.alpha0 = 0;
      }
      in.tMax = 1.0f;
      b2TOIOutput out;
      b2TimeOfImpact(&out, &in);
      const bool theirs = out.state == b2TOIOutput::e_touching;
      k2dCollisionStatus st = statusFor(b[1]);
      const bool ours = b[0].calculateCollision(1.0f, &st);
      // Two misses count as agreement just as two hits do, which is why the number of common hits
      // is checked separately.
      if (ours == theirs)
         agree++;
      if (ours && theirs)
      {
         bothHit++;
         // Box2D stops its cores a linear slop apart (within a quarter slop): in time, that
         // distance over the closing speed along the normal.
         const F32 closing = std::fabs((b[0].getLinearVelocity() - b[1].getLinearVelocity()).dot(st.mCollisionNormal));
         // A slow approach stretches the same distance over a longer time, so the tolerance grows
         // as the closing speed falls; the lower bound of 1e-3 avoids a division by zero. With a
         // slop of 0.005 and a closing speed of 10 it is 0.000625.
         const F32 gap = 1.25f * b2_linearSlop / getMax(closing, 1e-3f);
         EXPECT_NEAR(out.t, st.mCollisionTimeReal, gap + 1e-4f) << "pair " << i;
      }
   }
   EXPECT_EQ(1000u, compared);
   // Up to ten pairs may differ, which leaves room for grazing passes that rounding and the slop
   // decide either way.
   EXPECT_GE(agree, 990u) << "hit or miss agrees in at least 99% of the pairs";
   EXPECT_GT(bothHit, 50u);
}
#endif

//-----------------------------------------------------------------------------
// Response
//-----------------------------------------------------------------------------

namespace
{
// Fills in by hand what the response functions read, so they can be tested without running
// detection. The normal must point from d to s. Both solve flags are set, so either body may be
// changed, and both contacts sit midway between the two positions.
k2dCollisionStatus contactStatus(k2dPhysics &s, k2dPhysics &d, Point2F normal)
{
   k2dCollisionStatus st = statusFor(d);
   st.mSrcPhysics = &s;
   st.mContact = true;
   st.mSrcSolve = true;
   st.mDstSolve = true;
   st.mCollisionNormal = normal;
   st.mContactCount = 1;
   st.mSrcContacts[0] = st.mDstContacts[0] = (s.getPosition() + d.getPosition()) * 0.5f;
   return st;
}
} // namespace

TEST(Response, ModeTable)
{
   struct Case
   {
      const char *what;
      k2dPhysics::eCollisionResponse srcMode, dstMode;
      F32 restitution;
      bool dstImmovable;
      Point2F srcAfter, dstAfter;
   };
   // The source moves right at (10, 3) into a destination on its right: the normal is (-1, 0).
   const Case cases[] = {
      {"clamp keeps the tangential part", k2dPhysics::CLAMP, k2dPhysics::CLAMP, 1, true, {0, 3}, {0, 0}},
      {"bounce with restitution 0.5", k2dPhysics::BOUNCE, k2dPhysics::BOUNCE, 0.5f, true, {-5, 1.5f}, {0, 0}},
      {"sticky stops", k2dPhysics::STICKY, k2dPhysics::STICKY, 1, true, {0, 0}, {0, 0}},
      {"rigid against an immovable body", k2dPhysics::RIGID, k2dPhysics::RIGID, 1, true, {-10, 3}, {0, 0}},
      {"rigid, equal masses, elastic: exchange", k2dPhysics::RIGID, k2dPhysics::RIGID, 1, false, {0, 3}, {10, 0}},
      {"different modes: each side its own", k2dPhysics::CLAMP, k2dPhysics::BOUNCE, 1, false, {0, 3}, {0, 0}},
   };
   // The normal part of (10, 3) is the 10 along x. Clamping removes it; bouncing mirrors it and
   // scales the whole velocity, so 0.5 * (-10, 3) = (-5, 1.5). Two equal rigid masses exchange it.
   // In the mixed row the destination was at rest, so its own bounce leaves it at zero.
   for (const Case &c : cases)
   {
      k2dPhysics s = body({0, 0}, {10, 3}, k2dPhysics::POLYGON), d = body({2, 0}, {0, 0}, k2dPhysics::POLYGON);
      // Without friction the rigid rows keep the tangential speed of 3 unchanged.
      s.setFriction(0);
      s.setRestitution(c.restitution);
      s.setCollisionResponse(c.srcMode);
      d.setCollisionResponse(c.dstMode);
      d.setImmovable(c.dstImmovable);
      k2dCollisionStatus st = contactStatus(s, d, Point2F(-1, 0));
      // The call is static: both bodies are reached through the pointers in the status, and their
      // velocities are changed in place.
      k2dPhysics::resolveForwardCollision(&st);
      EXPECT_TRUE(st.mHandled) << c.what;
      EXPECT_NEAR(c.srcAfter.x, s.getLinearVelocity().x, 1e-4) << c.what;
      EXPECT_NEAR(c.srcAfter.y, s.getLinearVelocity().y, 1e-4) << c.what;
      EXPECT_NEAR(c.dstAfter.x, d.getLinearVelocity().x, 1e-4) << c.what;
      EXPECT_NEAR(c.dstAfter.y, d.getLinearVelocity().y, 1e-4) << c.what;
   }
}

TEST(Response, OverlapImpactMergeAndHistory)
{
   k2dPhysics s = body({0, 0}, {10, 0}, k2dPhysics::POLYGON), d = body({2, 0}, {0, 0}, k2dPhysics::POLYGON);
   // Two contacts resolve as one at their middle.
   k2dCollisionStatus st = contactStatus(s, d, Point2F(-1, 0));
   st.mContactCount = 2;
   st.mSrcContacts[0] = st.mDstContacts[0] = Point2F(0, 0);
   st.mSrcContacts[1] = st.mDstContacts[1] = Point2F(2, 0);
   k2dPhysics::resolveForwardCollision(&st);
   EXPECT_EQ(1u, st.mContactCount);
   // The middle of x = 0 and x = 2 is 1, and it replaces the first contact while the count drops
   // to one.
   EXPECT_EQ(Point2F(1, 0), st.mSrcContacts[0]);

   // Overlap: the source moves onto the destination's contact and 0.01 beyond.
   st = contactStatus(s, d, Point2F(-1, 0));
   st.mOverlapped = true;
   st.mSrcContacts[0] = Point2F(1.5f, 0);
   st.mDstContacts[0] = Point2F(1.0f, 0);
   k2dPhysics::resolveOverlap(&st);
   // Going from 1.5 to 1.0 is a shift of -0.5, and the extra 0.01 along the normal (-1, 0) makes
   // it -0.51.
   EXPECT_NEAR(-0.51f, s.getPosition().x, 1e-5);

   // Impact: the source stops 0.002 short of the contact.
   s.setPosition(Point2F(0, 0));
   // The earlier calls changed both position and velocity, so both are set again. The status is
   // rebuilt afterwards, because its contact point is worked out from the positions.
   s.setLinearVelocity(Point2F(10, 0));
   st = contactStatus(s, d, Point2F(-1, 0));
   st.mCollisionTimeReal = 0.1f;
   k2dPhysics::moveToImpact(&st);
   // A speed of 10 for 0.1 covers 1.0, and 0.002 of that is held back.
   EXPECT_NEAR(0.998f, s.getPosition().x, 1e-5);

   // The contact history keeps the newest $pref::K2D::contactHistoryMax records.
   Con::setIntVariable("$pref::K2D::contactHistoryMax", 3);
   s.setContactHistoryEnabled(true);
   // The time serves as a label for each record: 0 to 3 go in, and with room for three the labels
   // 1, 2 and 3 remain, oldest first.
   for (U32 i = 0; i < 4; i++)
   {
      st.mCollisionTimeReal = F32(i);
      s.recordContact(st);
   }
   ASSERT_EQ(3u, s.getContactHistory().size());
   EXPECT_EQ(1.0f, s.getContactHistory()[0].mCollisionTimeReal) << "the fourth drops the first";
   // The console variable outlives these bodies, so the 3 must not carry over into tests that run
   // later.
   Con::setIntVariable("$pref::K2D::contactHistoryMax", 1);
   s.setContactHistoryEnabled(false);
   // Switching the history off also drops the records it held.
   EXPECT_TRUE(s.getContactHistory().empty());
}
