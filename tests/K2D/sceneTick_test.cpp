// Scene ticks with physics: mounts, forces discarded at a contact, world limits, and a box of
// elastic circles.
#include <gtest/gtest.h>

#include "K2D/k2dObjectMarkers.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "console/console.h"
#include "platform/platformMemory.h"

#include <cmath>
#include <random>
#include <vector>

#ifdef ORVANE_HAVE_BOX2D
#include <box2d/box2d.h>

namespace
{
// Counts how often two dynamic bodies start to touch. Box2D calls BeginContact once when a touch
// starts rather than on each step it lasts, so a long contact adds one to the count.
struct BeginCounter : b2ContactListener
{
   U32 circlePairs = 0;
   void BeginContact(b2Contact *c) override
   {
      // The walls hang on a body made from a default b2BodyDef, which is static, so requiring two
      // dynamic bodies leaves wall hits out of the count.
      if (c->GetFixtureA()->GetBody()->GetType() == b2_dynamicBody &&
          c->GetFixtureB()->GetBody()->GetType() == b2_dynamicBody)
         circlePairs++;
   }
};

/// Box2D on the same layout: zero gravity, four static walls, elastic frictionless circles.
U32 box2dCircleContacts(const std::vector<Point2F> &pos, const std::vector<Point2F> &vel, F32 side, U32 steps)
{
   b2World world(b2Vec2(0, 0));
   // Keeps resting bodies simulated, so a slow circle is not taken out of the run by Box2D's sleep
   // rule.
   world.SetAllowSleeping(false);
   BeginCounter counter;
   // The world keeps the address of the listener, so counter has to stay alive for as long as the
   // world is stepped.
   world.SetContactListener(&counter);
   b2BodyDef wallDef;
   b2Body *walls = world.CreateBody(&wallDef);
   const F32 h = side / 2;
   // The corners go round the square in order. Joining corner i to corner (i + 1) % 4 therefore
   // closes the loop: the last edge, i = 3, runs from corner 3 back to corner 0.
   const b2Vec2 corners[4] = {b2Vec2(-h, -h), b2Vec2(h, -h), b2Vec2(h, h), b2Vec2(-h, h)};
   for (U32 i = 0; i < 4; i++)
   {
      b2EdgeShape edge;
      edge.SetTwoSided(corners[i], corners[(i + 1) % 4]);
      // CreateFixture clones the shape it is given, which is why the edge can be a local of the
      // loop body.
      walls->CreateFixture(&edge, 0.0f);
   }
   // pos and vel are parallel arrays, and the loop is bounded by pos alone, so vel must have at
   // least as many entries.
   for (size_t i = 0; i < pos.size(); i++)
   {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(pos[i].x, pos[i].y);
      def.linearVelocity.Set(vel[i].x, vel[i].y);
      b2Body *b = world.CreateBody(&def);
      b2CircleShape circle;
      // Radius 1 equals the scene's circles of size 2, so both simulations start from the same
      // gaps.
      circle.m_radius = 1.0f;
      b2FixtureDef fd;
      fd.shape = &circle;
      fd.density = 1.0f;
      // Box2D mixes friction as the root of the product and restitution as the larger of the two.
      // Friction 0 and restitution 1 on the circle thus make wall hits frictionless and elastic
      // too, although the wall fixtures keep their defaults.
      fd.friction = 0.0f;
      fd.restitution = 1.0f;
      b->CreateFixture(&fd);
   }
   // The step of 0.032 s is the length of one scene tick, so equal counts of steps and ticks cover
   // equal time: 600 of either are 19.2 s. The other arguments are 8 velocity and 3 position
   // iterations.
   for (U32 i = 0; i < steps; i++)
      world.Step(0.032f, 8, 3);
   return counter.circlePairs;
}
} // namespace
#endif

namespace
{
// A registered scene graph together with the objects a test puts into it. It owns both and deletes
// them when it goes out of scope, so the raw pointers that add() returns must not be used beyond
// that.
struct Scene
{
   k2dSceneGraph *graph = new k2dSceneGraph;
   std::vector<SimObjectPtr<k2dSceneObject>> objects;
   // EXPECT and not ASSERT, because a fatal assertion contains a return statement that a
   // constructor does not accept.
   Scene() { EXPECT_TRUE(graph->registerObject()); }
   ~Scene()
   {
      // Objects go before the graph. The guarded pointers read as invalid once their object is
      // gone, so one that a test or a tick already deleted is skipped instead of being deleted
      // twice.
      for (auto &o : objects)
         if (o.isValid())
            o->deleteObject();
      graph->deleteObject();
   }
   // Position and size are set before the object enters the scene, so it is filed there with its
   // final place. The order of add() calls matters to tests that depend on which object is ticked
   // first.
   k2dSceneObject *add(Point2F pos, Point2F size = Point2F(2, 2))
   {
      k2dSceneObject *o = new k2dSceneObject;
      EXPECT_TRUE(o->registerObject());
      o->setPosition(pos);
      o->setSize(size);
      EXPECT_TRUE(graph->addToScene(o, false));
      objects.emplace_back(o);
      return o;
   }
   // Runs whole scene passes back to back; the tests count on 0.032 s of simulated time for each.
   void tick(U32 n = 1)
   {
      for (U32 i = 0; i < n; i++)
         graph->processTick();
   }
};
} // namespace

// Checks that a chain of mounts is solved from the root down within one pass, then that refused
// mounts change nothing and that link points are counted. The objects are added leaf first, the
// reverse of the order needed, so mounting itself has to reorder the scene list.
TEST(SceneTick, MountChainMovesWithItsRootInTheSameTick)
{
   Scene scene;
   k2dSceneObject *leaf = scene.add({5, 5}), *mid = scene.add({3, 3}), *root = scene.add({0, 0});
   // Mounted child first: the leaf on the middle one, then the middle one on the root.
   ASSERT_EQ(1, leaf->mount(mid, Point2F(0, 0), 0, false, true, true, false));
   ASSERT_EQ(1, mid->mount(root, Point2F(0, 0), 0, false, true, true, false));
   // A parent must be ticked before the objects that hang on it. With the order root, mid, leaf
   // each one reads a position already updated in this pass; any other order would leave a child
   // one tick behind.
   EXPECT_EQ(mid, root->getNextSceneObject()) << "the subtree follows its parent in the scene list";
   EXPECT_EQ(leaf, mid->getNextSceneObject());
   // 100 units/s for 0.032 s is 3.2 units, the x expected of all three although the children
   // started at 3 and 5.
   root->setLinearVelocity(Point2F(100, 0));
   scene.tick();
   EXPECT_NEAR(3.2f, root->getParentPhysics().getPosition().x, 1e-4);
   EXPECT_NEAR(3.2f, mid->getParentPhysics().getPosition().x, 1e-4);
   EXPECT_NEAR(3.2f, leaf->getParentPhysics().getPosition().x, 1e-4);

   // Refusals, in order, with the mount left as it was.
   EXPECT_EQ(-1, root->mount(leaf, Point2F(0, 0), 0, false, true, true, false)) << "a cycle";
   EXPECT_EQ(-1, root->mountToNode(mid, 7, 0, false, true, true, false)) << "no such link point";
   EXPECT_EQ(-1, root->mount(root, Point2F(0, 0), 0, false, true, true, false)) << "itself";
   // The failed calls must not leave a half-made mount behind: the root still counts as unmounted.
   EXPECT_FALSE(root->isMounted());

   // Link points are shared by offset and counted.
   k2dSceneObject *other = scene.add({9, 9});
   // Same object and same offset as the leaf's mount, so the call returns 1 again and no second
   // link point appears.
   ASSERT_EQ(1, other->mount(mid, Point2F(0, 0), 0, false, true, true, false));
   EXPECT_EQ(1u, mid->getLinkPoints().size());
   // One count for the link point itself and one for each of its two users, leaf and other, make
   // 3.
   EXPECT_EQ(3, mid->getLinkPoints()[0].mReferenceCount);
   other->dismount();
   leaf->dismount();
   // Both users have left, 3 - 2 = 1, so the link point is kept for later mounts at this offset.
   EXPECT_EQ(1, mid->getLinkPoints()[0].mReferenceCount) << "the created link point stays with count 1";
}

// With a force, a mounted child closes a fixed share of its distance in each tick: force * 0.032,
// at most all of it. The second half checks that a rotation-tracking child keeps the angle it had
// relative to its parent.
TEST(SceneTick, FollowMountsAndTrackedRotation)
{
   struct Case
   {
      F32 force, ratioPerTick;
   };
   // The ratio is what remains after a tick. Force 10 closes 0.32 and leaves 0.68; force 5 closes
   // 0.16 and leaves 0.84; force 40 would give 1.28, more than the whole way, and is held at
   // arrival, leaving 0.
   const Case cases[] = {{10, 0.68f}, {5, 0.84f}, {40, 0.0f}};
   for (const Case &c : cases)
   {
      Scene scene;
      k2dSceneObject *parent = scene.add({0, 0}), *child = scene.add({100, 0});
      ASSERT_EQ(1, child->mount(parent, Point2F(0, 0), c.force, false, false, true, false));
      F32 distance = 100;
      for (U32 i = 0; i < 5; i++)
      {
         scene.tick();
         const F32 x = child->getParentPhysics().getPosition().x;
         EXPECT_GE(x, -1e-4f) << "no overshoot, force " << c.force;
         // Each tick is compared with the position measured after the one before, so errors do not
         // add up: for force 10 the child goes from 100 to 68 and then to about 46.2. The
         // tolerance is 1% of the distance at the start of the tick.
         EXPECT_NEAR(distance * c.ratioPerTick, x, 1e-2f * distance) << "force " << c.force << " tick " << i;
         distance = x;
      }
   }

   Scene scene;
   k2dSceneObject *parent = scene.add({0, 0}), *child = scene.add({0, 0});
   // Turned before mounting, so the mount records 30 degrees relative to a parent at 0. When the
   // parent then turns to 45, the child has to end at 45 + 30 = 75.
   child->setRotation(30);
   ASSERT_EQ(1, child->mount(parent, Point2F(0, 0), 0, true, true, true, false));
   parent->setRotation(45);
   scene.tick();
   EXPECT_NEAR(75.0f, child->getParentPhysics().getRotation(), 1e-3);
}

// Taking a parent out of the scene treats its children by the sixth argument of mount: the child
// mounted with true is deleted along with it, the one mounted with false is dismounted and stays.
TEST(SceneTick, OwnedChildrenLeaveWithTheirParent)
{
   Scene scene;
   k2dSceneObject *parent = scene.add({0, 0}), *owned = scene.add({0, 0}), *kept = scene.add({0, 0});
   ASSERT_NE(-1, owned->mount(parent, Point2F(0, 0), 0, false, true, true, false));
   ASSERT_NE(-1, kept->mount(parent, Point2F(1, 0), 0, false, true, false, false));
   // The raw pointer dangles once the object is deleted, while the guarded one turns null, so it
   // can be asked both before and after the tick.
   SimObjectPtr<k2dSceneObject> ownedRef(owned);
   scene.graph->removeFromScene(parent);
   EXPECT_FALSE(kept->isMounted());
   // The deletion is only marked here. The object must stay valid until the next tick, as the
   // removal may come from code that is still using it.
   EXPECT_TRUE(ownedRef.isValid() && ownedRef->getIsDeletePending());
   scene.tick();
   EXPECT_TRUE(ownedRef.isNull()) << "deleted safely at the next tick";
   EXPECT_TRUE(kept->getSceneGraph() == scene.graph);
}

// A constant force that presses a body against a contact must not build up speed over the ticks,
// and it must act again as soon as the contact is gone.
TEST(SceneTick, ForcesAreDiscardedAgainstARestingContact)
{
   Scene scene;
   // The floor is 2 high and centred at 2.001, so its upper face is at y = 1.001. The box reaches
   // down to y = 1, which leaves a gap of 0.001; y grows downwards here.
   k2dSceneObject *floor = scene.add({0, 2.001f}, Point2F(20, 2));
   floor->setCollisionActive(false, true);
   floor->getParentPhysics().setImmovable(true);
   k2dSceneObject *box = scene.add({0, 0});
   // The box has the first flag and the floor the second: the box searches for collisions and the
   // floor is what it can find.
   box->setCollisionActive(true, false);
   box->setConstantForce(Point2F(0, 50), false);
   scene.tick(3);
   EXPECT_NEAR(0.0f, box->getParentPhysics().getLinearVelocity().y, 1e-4) << "the step's force is dropped";
   // The box may close the 0.001 gap but not sink in, hence the bound just above it.
   EXPECT_LT(box->getParentPhysics().getPosition().y, 0.0011f);

   // Without the floor the force accelerates the body.
   floor->setCollisionActive(false, false);
   scene.tick();
   EXPECT_GT(box->getParentPhysics().getLinearVelocity().y, 0.0f);
}

TEST(SceneTick, ACollisionSearchSeesObjectsMovedEarlierInThePass)
{
   // The mover is ticked first and crosses into the next bin (default bins of 20 units)
   // onto the searcher, which looks for candidates later in the same pass.
   Scene scene;
   // Added before the searcher and therefore ticked before it. It covers x from 14 to 16, in bin
   // 0, while the searcher covers 26 to 28, in bin 1.
   k2dSceneObject *mover = scene.add({15, 0});
   k2dSceneObject *searcher = scene.add({27, 0});
   searcher->setCollisionActive(true, false);
   scene.tick();
   // With both at rest in different bins there is no candidate, which proves that the later count
   // of 1 comes from the move.
   EXPECT_EQ(0u, scene.graph->getLastStats().objectPotentialCollisions);
   mover->setLinearVelocity(Point2F(375, 0)); // 12 units in one tick
   scene.tick();
   EXPECT_FLOAT_EQ(27.0f, mover->getParentPhysics().getPosition().x);
   // At x = 27 the mover's left side is at 26, and 26 / 20 lies in bin 1.
   EXPECT_EQ(1, mover->mBinRange.minX);
   EXPECT_EQ(1u, scene.graph->getLastStats().objectPotentialCollisions) << "the mover is found in its new bin";
   // No bin change may still be waiting after the tick, or the next pass would search with stale
   // bins.
   EXPECT_EQ(0u, scene.graph->getContainer().getDeferredMoveCount());
}

// Elastic circles in a closed box: nobody leaves, kinetic energy is kept within 5%.
TEST(SceneTick, CirclesInAClosedBoxKeepTheirEnergy)
{
   Scene scene;
   // A fixed seed repeats the run on one standard library. The generator's sequence is
   // standardised but the distributions' results are not, so another library can give another
   // layout; the checks must hold for those as well.
   std::mt19937 rng(300);
   std::uniform_real_distribution<float> jitter(-0.4f, 0.4f), angle(0.0f, 6.2831853f);
   const F32 side = 70.0f; // 300 circles of diameter 2 on a grid of spacing 4: 25% fill
   const U32 perRow = 18;
   std::vector<k2dSceneObject *> circles;
   std::vector<Point2F> startPos, startVel;
   for (U32 i = 0; i < 300; i++)
   {
      // The remainder picks the column and the integer division the row. Neighbours are 3.8 apart
      // and jitter takes away at most 0.8, so centres start at least 3 apart and circles of
      // diameter 2 do not overlap. The outermost columns stay inside the walls at -35 and 35.
      const Point2F p(-side / 2 + 3 + 3.8f * F32(i % perRow) + jitter(rng), -side / 2 + 3 + 3.8f * F32(i / perRow) + jitter(rng));
      k2dSceneObject *o = scene.add(p);
      k2dPhysics &ph = o->getParentPhysics();
      // The circle has to have radius 1, fitted inside its 2 x 2 box, to match the radius used for
      // Box2D; one drawn around the corners would have radius 1.41.
      ph.setCircleSuperscribed(false);
      ph.setCollisionDetection(k2dPhysics::CIRCLE);
      ph.setCollisionResponse(k2dPhysics::RIGID);
      ph.setRestitution(1);
      ph.setFriction(0);
      o->setCollisionActive(true, true);
      const F32 a = angle(rng);
      // The direction is random but the speed is 10 for each circle, since cos and sin of one
      // angle form a unit vector.
      o->setLinearVelocity(Point2F(10 * std::cos(a), 10 * std::sin(a)));
      startPos.push_back(p);
      // Read back from the physics rather than from the computed value, so that the Box2D run
      // starts with what the scene really uses.
      startVel.push_back(o->getParentPhysics().getLinearVelocity());
      o->setWorldLimit(k2dSceneObject::WORLD_LIMIT_RIGID, Point2F(-side / 2, -side / 2), Point2F(side / 2, side / 2),
                       false);
      circles.push_back(o);
   }
   auto energy = [&] {
      F64 e = 0;
      // Linear and rotational: off-centre contacts of moving destinations make circles spin.
      for (k2dSceneObject *o : circles)
      {
         const k2dPhysics &ph = o->getParentPhysics();
         // Angular velocity is kept in degrees per second, but the energy formula needs radians:
         // 180 degrees/s becomes 3.14.
         const F64 w = ph.getAngularVelocity() * M_PI / 180.0;
         e += 0.5 * ph.getMass() * ph.getLinearVelocity().lenSquared() + 0.5 * ph.getInertia() * w * w;
      }
      return e;
   };
   const F64 start = energy();
   U32 collisions = 0;
   for (U32 t = 0; t < 600; t++)
   {
      scene.tick();
      // The statistics describe the last tick alone, so they are added up after every one of the
      // 600 ticks.
      collisions += scene.graph->getLastStats().objectActualCollisions;
   }
   U32 outside = 0;
   for (k2dSceneObject *o : circles)
   {
      const Point2F p = o->getParentPhysics().getPosition();
      // Tests the centre, not the rim, with half a unit to spare: beyond 35.5 on either axis
      // counts as escaped.
      if (std::fabs(p.x) > side / 2 + 0.5f || std::fabs(p.y) > side / 2 + 0.5f)
         outside++;
   }
   EXPECT_EQ(0u, outside);
   EXPECT_NEAR(1.0, energy() / start, 0.05);
   EXPECT_GT(collisions, 0u);
#ifdef ORVANE_HAVE_BOX2D
   const U32 theirs = box2dCircleContacts(startPos, startVel, side, 600);
   std::printf("circle collisions in 600 ticks: %u, Box2D begin contacts: %u\n", collisions, theirs);
   // The two engines solve contacts differently and their paths soon diverge, so the totals need
   // only agree within a factor of two: if Box2D reports 1000, anything from 500 to 2000 passes.
   EXPECT_LE(collisions, 2 * theirs);
   EXPECT_GE(2 * collisions, theirs);
#endif
}

// Picking must go on from the coarse bin rectangle to the real shape. Two cases lie inside the
// rectangle but outside the diamond and find nothing; the other two reach the shape.
TEST(SceneTick, RectangleAndRadiusPicksTestTheShapes)
{
   Scene scene;
   // A diamond (a square turned 45 degrees) of half diagonal sqrt(2): its bin rectangle
   // reaches (1.41, 1.41), its shape does not.
   k2dSceneObject *diamond = scene.add({0, 0});
   diamond->setRotation(45);
   // No tick runs in this test, so the turned shape and its bins have to be brought up to date by
   // hand before picking.
   diamond->updateSpatialConfig(true);
   struct Case
   {
      const char *what;
      bool rect;
      Point2F a, b;
      F32 radius;
      U32 count;
   };
   // A point is in the diamond when |x| + |y| is at most 1.41. The corner (1, 1) gives 2 and
   // misses, while (0.5, 0) gives 0.5 and hits. From (1.6, 0) the tip at 1.41 is 0.19 away, within
   // the radius of 0.3.
   const Case cases[] = {
      {"rectangle over the bin corner only", true, {1.0f, 1.0f}, {1.4f, 1.4f}, 0, 0},
      {"rectangle over the shape", true, {0.5f, -0.2f}, {1.2f, 0.2f}, 0, 1},
      {"radius near the bin corner only", false, {1.3f, 1.3f}, {}, 0.2f, 0},
      {"radius touching the tip", false, {1.6f, 0.0f}, {}, 0.3f, 1},
   };
   for (const Case &c : cases)
   {
      // ~0u has all 32 bits set in both masks, so neither of them filters anything out.
      const U32 n = c.rect ? scene.graph->pickRectObjects(c.a, c.b, ~0u, ~0u, true, nullptr)
                           : scene.graph->pickRadiusObjects(c.a, c.radius, ~0u, ~0u, true, nullptr);
      EXPECT_EQ(c.count, n) << c.what;
      // Each case has to start with an empty list, because the results are kept in the graph.
      scene.graph->getPickList().clear();
   }
}

namespace
{
/// The measuring layout: N circles of size 2 on a jittered grid in a square of side
/// sqrt(16 N) (25% fill), random directions at 10 units/s, rigid and elastic, inside rigid
/// world limits, no callbacks.
F32 buildCircleLayout(Scene &scene, U32 n, U32 seed)
{
   // Gives each circle 16 square units whatever n is, so density stays the same as the scene
   // grows. n must be at least 1, or the spacing below divides by zero rows.
   const F32 side = std::sqrt(16.0f * F32(n));
   const U32 perRow = U32(std::ceil(std::sqrt(F32(n))));
   const F32 spacing = side / F32(perRow);
   std::mt19937 rng(seed);
   // The jitter depends on the free space. For 500 circles the side is 89.4 with 23 per row, the
   // spacing 3.89 and the jitter 0.57, so centres stay at least 2.75 apart and no pair overlaps at
   // the start.
   std::uniform_real_distribution<float> jitter(-0.3f * (spacing - 2), 0.3f * (spacing - 2)), angle(0.0f, 6.2831853f);
   for (U32 i = 0; i < n; i++)
   {
      // The half puts each circle in the middle of its cell, which also keeps the outer ones clear
      // of the limits: 1.94 - 0.57 = 1.37 from the wall with a radius of 1.
      const Point2F p(-side / 2 + spacing * (F32(i % perRow) + 0.5f) + jitter(rng),
                      -side / 2 + spacing * (F32(i / perRow) + 0.5f) + jitter(rng));
      k2dSceneObject *o = scene.add(p);
      k2dPhysics &ph = o->getParentPhysics();
      ph.setCircleSuperscribed(false);
      ph.setCollisionDetection(k2dPhysics::CIRCLE);
      ph.setCollisionResponse(k2dPhysics::RIGID);
      ph.setRestitution(1);
      ph.setFriction(0);
      o->setCollisionActive(true, true);
      const F32 a = angle(rng);
      o->setLinearVelocity(Point2F(10 * std::cos(a), 10 * std::sin(a)));
      o->setWorldLimit(k2dSceneObject::WORLD_LIMIT_RIGID, Point2F(-side / 2, -side / 2), Point2F(side / 2, side / 2),
                       false);
   }
   return side;
}
} // namespace

// A tick must reuse its buffers. The first 60 ticks let them grow to the size this scene needs;
// after that even a single heap allocation in 100 ticks fails the test.
TEST(SceneTick, NoAllocationPerTickAfterWarmUp)
{
   Scene scene;
   buildCircleLayout(scene, 500, 1);
   scene.tick(60);
   // The counter keeps running for the whole process, so what counts is the difference, and
   // nothing else may allocate between the two readings.
   const U64 before = Memory::getAllocationCount();
   scene.tick(100);
   EXPECT_EQ(0u, Memory::getAllocationCount() - before) << "heap allocations in 100 ticks after warm-up";
}

// Compares the search work per object at 500 and 2000 circles of equal density. An object has
// about as many neighbours in both, so the work should not change; testing each object against all
// others would make the ratio about 4.
TEST(SceneTick, BroadPhaseWorkPerObjectStaysFlatWithSize)
{
   F64 searches[2], potentials[2];
   const U32 sizes[2] = {500, 2000};
   for (U32 k = 0; k < 2; k++)
   {
      Scene scene;
      buildCircleLayout(scene, sizes[k], 5);
      scene.tick(60);
      F64 s = 0, p = 0;
      for (U32 t = 0; t < 60; t++)
      {
         scene.tick();
         s += scene.graph->getLastStats().objectBinCollisionSearches;
         p += scene.graph->getLastStats().objectPotentialCollisions;
      }
      // Averages over ticks and objects; for 500 circles the sum of 60 ticks is divided by 30000.
      searches[k] = s / (60.0 * sizes[k]);
      potentials[k] = p / (60.0 * sizes[k]);
   }
   std::printf("per object per tick: bin searches %.3f / %.3f, potential collisions %.3f / %.3f\n", searches[0],
               searches[1], potentials[0], potentials[1]);
   EXPECT_NEAR(1.0, searches[1] / searches[0], 0.2);
   EXPECT_NEAR(1.0, potentials[1] / potentials[0], 0.2);
}

// RIGID raises the iteration limit of the collision loop to three: a fast body between two
// close walls meets both in one tick; another mode stops at its one iteration.
TEST(SceneTick, RigidRunsUpToThreeContactIterations)
{
   struct Case
   {
      k2dPhysics::eCollisionResponse mode;
      U32 minCollisions, maxCollisions;
   };
   const Case cases[] = {{k2dPhysics::RIGID, 2, 3}, {k2dPhysics::BOUNCE, 1, 1}};
   for (const Case &c : cases)
   {
      Scene scene;
      // Walls 1 wide centred at -2 and 2 have their inner faces at -1.5 and 1.5. The body reaches
      // from -0.5 to 0.5, so it has 1 unit of room on each side.
      for (F32 x : {-2.0f, 2.0f})
      {
         k2dSceneObject *wall = scene.add({x, 0}, Point2F(1, 10));
         wall->setCollisionActive(false, true);
         wall->getParentPhysics().setImmovable(true);
      }
      k2dSceneObject *body = scene.add({0, 0}, Point2F(1, 1));
      body->setCollisionActive(true, false);
      k2dPhysics &ph = body->getParentPhysics();
      ph.setCollisionResponse(c.mode);
      // Both modes ask for one iteration, and it is set after the mode. RIGID must still reach a
      // second contact, so its raised limit has to win over this value.
      ph.setCollisionMaxIterations(1);
      ph.setFriction(0);
      // 3.2 units of travel in the tick: 1 to the right wall and, at full rebound speed, 2 more to
      // the left one, which leaves 0.2. One iteration sees just the first hit.
      body->setLinearVelocity(Point2F(100, 0));
      scene.tick();
      const U32 n = scene.graph->getLastStats().objectActualCollisions;
      EXPECT_GE(n, c.minCollisions) << k2dPhysics::getCollisionResponseDescription(c.mode);
      EXPECT_LE(n, c.maxCollisions) << k2dPhysics::getCollisionResponseDescription(c.mode);
   }
}

TEST(SceneTick, ObjectStepMarkersAreRecordedWhileProfiling)
{
   // While the profiler records, each object's step markers appear under the pass (two
   // spatial updates per object and tick); while it does not, the pass leaves them out and
   // the depth still balances.
   Scene scene;
   for (int i = 0; i < 3; i++)
      scene.add(Point2F(F32(i * 10), 0))->setLinearVelocity(Point2F(1, 0));
   scene.tick();
   // Three objects with two updates each make 6, the count expected from one recorded tick.
   const U32 perTick = 2 * scene.graph->getSceneObjectCount();
   gProfiler->reset();
   gProfiler->enable(true);
   scene.tick(); // the switch takes effect when the outermost marker is left
   ASSERT_TRUE(gProfiler->isEnabled());
   scene.tick();
   const ProfilerMarker *spatial = Profiler::findMarker("K2D_k2dSceneObject_updateSpatialConfig");
   ASSERT_NE(nullptr, spatial);
   // Exactly one tick's worth: the tick that ran while the switch was still pending has added
   // nothing.
   EXPECT_EQ(perTick, spatial->mInvokeCount);
   gProfiler->enable(false);
   scene.tick(); // still recorded
   ASSERT_FALSE(gProfiler->isEnabled());
   // Switching off is delayed in the same way, so this tick brings the count to 12, and the next
   // one must leave it there.
   EXPECT_EQ(2 * perTick, spatial->mInvokeCount);
   scene.tick();
   EXPECT_EQ(2 * perTick, spatial->mInvokeCount);
   // A pass that leaves markers out must skip both the push and the matching pop, or the depth
   // would drift away from zero.
   EXPECT_EQ(0, gProfiler->getStackDepth());
   EXPECT_TRUE(k2dObjectMarkers::sOn) << "markers are on again outside a pass";
}
