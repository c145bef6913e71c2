// The wrapping bin container: a large randomised run against a brute-force filter, the
// edge cases of the grid, and the promise that steady relocations and queries allocate
// nothing.
#include <gtest/gtest.h>

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dUtility.h"
#include "platform/platformMemory.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include <unistd.h>

namespace
{
/// A registered scene graph with a grid of the given layout; objects are plain (never
/// registered) scene objects owned by the fixture.
class ContainerTest : public testing::Test
{
protected:
   void makeScene(F32 binSize, U32 binCount)
   {
      mScene = new k2dSceneGraph;
      ASSERT_TRUE(mScene->registerObject());
      mScene->initialise(binSize, binCount, true, true);
   }

   void TearDown() override
   {
      mObjects.clear();
      if (mScene)
         mScene->deleteObject();
   }

   k2dSceneObject *add(const Point2F &pos, const Point2F &size, F32 rotation = 0.0f, U32 layer = 1)
   {
      mObjects.emplace_back(new k2dSceneObject);
      k2dSceneObject *o = mObjects.back().get();
      o->setLayer(layer);
      o->setPosition(pos);
      o->setSize(size);
      o->setRotation(rotation);
      EXPECT_TRUE(mScene->addToScene(o, false));
      return o;
   }

   static void move(k2dSceneObject *o, const Point2F &pos)
   {
      o->setPosition(pos);
      o->updateSpatialConfig(false);
   }

   k2dSceneContainer &container() { return mScene->getContainer(); }

   static void collect(k2dSceneObject *o, void *out) { static_cast<std::vector<k2dSceneObject *> *>(out)->push_back(o); }

   std::vector<k2dSceneObject *> findRect(const RectF &r, U32 layers = 0xFFFFFFFE)
   {
      std::vector<k2dSceneObject *> found;
      container().findObjects(r, layers, 0xFFFFFFFF, false, false, collect, &found);
      return found;
   }

   k2dSceneGraph *mScene = nullptr;
   std::vector<std::unique_ptr<k2dSceneObject>> mObjects;
};

bool positiveOverlap(RectF a, const RectF &b) { return a.intersectWith(b); }

/// Sorted and checked for repeats: each object is reported once per query.
std::vector<k2dSceneObject *> once(std::vector<k2dSceneObject *> v)
{
   std::sort(v.begin(), v.end());
   EXPECT_TRUE(std::adjacent_find(v.begin(), v.end()) == v.end()) << "an object was reported twice";
   return v;
}
} // namespace

TEST_F(ContainerTest, RandomisedRunMatchesBruteForce)
{
   const F32 binSize = 80.0f;
   const U32 binCount = 64; // wraps every 5,120 units: positions of +-20,000 wrap several times
   makeScene(binSize, binCount);
   std::mt19937 rng(20);
   std::uniform_real_distribution<F32> coord(-20000.0f, 20000.0f);
   std::uniform_real_distribution<F32> logSize(std::log(0.1f), std::log(6000.0f));
   std::uniform_real_distribution<F32> angle(0.0f, 360.0f);
   std::uniform_int_distribution<U32> layer(1, 31);
   auto size = [&] { return Point2F(std::exp(logSize(rng)), std::exp(logSize(rng))); };

   for (U32 i = 0; i < 10000; i++)
   {
      k2dSceneObject *o = add(Point2F(coord(rng), coord(rng)), size(), i % 3 == 0 ? angle(rng) : 0.0f, layer(rng));
      if (i % 97 == 0)
      {
         // Always in scope: re-entered into the always-scope list.
         mScene->removeFromScene(o);
         o->setAlwaysInScope(true);
         mScene->addToScene(o, false);
      }
      if (i % 50 == 1)
         o->setVisible(false);
      if (i % 1000 == 2)
         o->setSize(Point2F(5500.0f + F32(i % 500), 6000.0f)); // wider than the grid: one overflow reference
   }

   std::uniform_int_distribution<size_t> pick(0, mObjects.size() - 1);
   for (U32 i = 0; i < 100000; i++)
   {
      k2dSceneObject *o = mObjects[pick(rng)].get();
      // Mostly small moves (often within the same bins), some jumps across the world.
      const Point2F p = o->getParentPhysics().getPosition();
      move(o, i % 4 == 0 ? Point2F(coord(rng), coord(rng)) : p + Point2F(coord(rng), coord(rng)) * 0.0005f);
   }

   // References in use equal the sum of the entered ranges (an overflow object holds one).
   EXPECT_GT(container().getOverflowCount(), 100u);
   U64 expectedRefs = 0;
   for (k2dSceneObject *o = mScene->getFirstSceneObject(); o && !mScene->isSentinel(o); o = o->getNextSceneObject())
   {
      if (o->getIsAlwaysInScope())
         continue;
      const k2dBinRange &r = o->mBinRange;
      const U64 w = U64(r.maxX - r.minX + 1), h = U64(r.maxY - r.minY + 1);
      expectedRefs += container().isOverflowRange(r) ? 1 : w * h;
   }
   EXPECT_EQ(expectedRefs, container().getReferencesInUse());

   // The brute force reads a flat copy of what the rules look at.
   struct Flat
   {
      k2dSceneObject *object;
      RectF bin;
      U32 layerMask;
      bool visible, always;
   };
   std::vector<Flat> flat;
   for (auto &owned : mObjects)
      flat.push_back({owned.get(), owned->getWorldBinRectangle(), owned->getLayerMask(), owned->getVisible(),
                      owned->getIsAlwaysInScope()});

   std::uniform_real_distribution<F32> logQuery(std::log(0.1f), std::log(2000.0f));
   std::vector<k2dSceneObject *> expected, found;
   for (U32 q = 0; q < 10000; q++)
   {
      const RectF rect(Point2F(coord(rng), coord(rng)), Point2F(std::exp(logQuery(rng)), std::exp(logQuery(rng))));
      const U32 layers = q % 5 == 0 ? 0x0000FF00 : 0xFFFFFFFE;
      expected.clear();
      for (const Flat &f : flat)
         if (f.visible && (layers & f.layerMask) && (f.always || positiveOverlap(rect, f.bin)))
            expected.push_back(f.object);
      ASSERT_EQ(once(expected), once(findRect(rect, layers))) << "rectangle query " << q;

      // Lines of every length, some longer than the whole grid.
      const Point2F start(coord(rng), coord(rng));
      const F32 length = std::exp(logSize(rng)), dir = angle(rng) * 3.14159265f / 180.0f;
      const Point2F end = start + Point2F(std::cos(dir), std::sin(dir)) * length;
      expected.clear();
      for (const Flat &f : flat)
      {
         if (!f.visible || f.always)
            continue;
         F32 entry, t;
         Point2F normal;
         if (lineIntersectsBox2D(start, end, f.bin.point, f.bin.point + f.bin.extent, entry) &&
             f.object->getParentPhysics().lineTest(start, end, normal, t))
            expected.push_back(f.object);
      }
      found.clear();
      container().findObjectsOnLine(start, end, 0xFFFFFFFE, 0xFFFFFFFF, false, collect, &found);
      ASSERT_EQ(once(expected), once(found)) << "line query " << q;
   }
}

TEST_F(ContainerTest, GridEdgeCases)
{
   makeScene(20.0f, 256); // the default grid: 5,120 units
   const F32 total = 5120.0f;

   // Bin ranges of single intervals.
   struct RangeCase
   {
      const char *what;
      RectF rect;
      S32 minX, maxX;
   };
   const RangeCase ranges[] = {
      {"just left of zero lies in the last column", RectF(-0.5f, 0, 0, 0), 255, 255},
      {"an interval across zero wraps", RectF(-10, 0, 20, 0), 255, 256},
      {"exactly the grid's width covers every column once", RectF(0, 0, total, 0), 0, 255},
      {"a wider interval covers the same columns", RectF(5, 0, 3 * total, 0), 0, 255},
      {"far away, the same column as its wrapped place", RectF(3 * total + 45, 0, 0, 0), 2, 2},
      {"an interval ending on a bin edge reaches into the next bin", RectF(10, 0, 10, 0), 0, 1},
      {"just short of the grid's end, the last column", RectF(total - 0.001f, 0, 0, 0), 255, 255},
      {"an interval just short of the grid's end", RectF(total - 30, 0, 29.999f, 0), 254, 255},
   };
   for (const RangeCase &c : ranges)
   {
      const k2dBinRange r = container().getBinRange(c.rect);
      EXPECT_EQ(c.minX, r.minX) << c.what;
      EXPECT_EQ(c.maxX, r.maxX) << c.what;
   }

   // Which query rectangles find which objects.
   k2dSceneObject *left = add(Point2F(-3, 0), Point2F(2, 2));
   k2dSceneObject *right = add(Point2F(3, 0), Point2F(2, 2));
   k2dSceneObject *huge = add(Point2F(100, 100), Point2F(2 * total, 2 * total));
   k2dSceneObject *always = add(Point2F(-2000, -2000), Point2F(1, 1));
   mScene->removeFromScene(always);
   always->setAlwaysInScope(true);
   mScene->addToScene(always, false);
   EXPECT_EQ(k2dSceneContainer::getAlwaysScopeMarker(), always->mpFirstBinReference);


   struct QueryCase
   {
      const char *what;
      RectF rect;
      std::vector<k2dSceneObject *> found;
   };
   const QueryCase queries[] = {
      {"a rectangle across zero finds both sides", RectF(-10, -10, 20, 20), {left, right, huge, always}},
      {"a shared edge is no overlap", RectF(-2, -1, 4, 2), {huge, always}},
      {"far from everything: the whole-grid object and the always-in-scope one",
       RectF(1000, 1000, 5, 5), {huge, always}},
   };
   for (const QueryCase &c : queries)
      EXPECT_EQ(once(c.found), once(findRect(c.rect))) << c.what;
}

TEST_F(ContainerTest, SpecialObjectsInQueries)
{
   makeScene(20.0f, 256);
   const U32 tileMapRefs = container().getReferencesInUse();
   k2dSceneObject *huge = add(Point2F(0, 0), Point2F(20000, 20000));
   EXPECT_EQ(tileMapRefs + 1, container().getReferencesInUse()) << "the whole-grid object takes one overflow reference";

   k2dSceneObject *always = add(Point2F(0, 0), Point2F(4, 4));
   mScene->removeFromScene(always);
   always->setAlwaysInScope(true);
   mScene->addToScene(always, false);
   always->setCollisionActive(true, true);

   // Never a line hit nor a collision candidate.
   std::vector<k2dSceneObject *> found;
   container().findObjectsOnLine(Point2F(-10, 0), Point2F(10, 0), 0xFFFFFFFE, 0xFFFFFFFF, false,
                                 [](k2dSceneObject *o, void *out) { static_cast<std::vector<k2dSceneObject *> *>(out)->push_back(o); },
                                 &found);
   EXPECT_EQ(std::vector<k2dSceneObject *>{huge}, found);
   k2dSceneObject *mover = add(Point2F(0, 0), Point2F(2, 2));
   mover->setCollisionActive(true, true);
   mover->setLinearVelocity(Point2F(100, 0));
   RectF swept;
   found.clear();
   container().findPotentialCollisions(mover, 0.5f, collect, &found, swept);
   EXPECT_EQ(once({huge}), once(found));
   EXPECT_FLOAT_EQ(2.0f + 50.0f, swept.extent.x);

   // A disabled object stays in its bins when moved, and queries skip it.
   k2dSceneObject *sleeper = add(Point2F(500, 500), Point2F(2, 2));
   const U32 refs = container().getReferencesInUse();
   sleeper->setEnabled(false);
   move(sleeper, Point2F(900, 900));
   EXPECT_EQ(refs, container().getReferencesInUse());
   EXPECT_EQ(once({huge, always}), once(findRect(RectF(499, 499, 2, 2))));

   // Removing an always-in-scope object that is not in the list warns and changes nothing.
   k2dSceneObject stray;
   stray.setAlwaysInScope(true);
   stray.mpFirstBinReference = k2dSceneContainer::getAlwaysScopeMarker();
   container().removeSceneObject(&stray);
   EXPECT_EQ(k2dSceneContainer::getAlwaysScopeMarker(), stray.mpFirstBinReference);
   EXPECT_EQ(1u, container().getAlwaysScopeCount());
   stray.mpFirstBinReference = nullptr;
}

TEST_F(ContainerTest, LargeObjectsTakeOneReferenceEach)
{
   // 40 objects covering all but a few of the default grid's 65,536 bins took 62,500
   // references each (100 MB); past a 64th of the grid an object is kept in the overflow
   // list. Resident size is measured around the adds, and queries still find them exactly.
   makeScene(20.0f, 256);
   const auto residentBytes = [] {
      long pages = 0, resident = 0;
      FILE *f = fopen("/proc/self/statm", "r");
      EXPECT_TRUE(f && fscanf(f, "%ld %ld", &pages, &resident) == 2);
      if (f)
         fclose(f);
      return resident * sysconf(_SC_PAGESIZE);
   };
   const long before = residentBytes();
   for (U32 i = 0; i < 40; i++)
      add(Point2F(F32(i), 0), Point2F(5000, 5000));
   add(Point2F(110, 110), Point2F(10, 10));  // inside one bin
   const long grown = residentBytes() - before;
   EXPECT_LT(grown, 8L << 20) << "resident size grew by " << grown;
   EXPECT_EQ(container().getOverflowCount(), 40u);
   EXPECT_EQ(container().getReferencesInUse(), 40u + 1u);
   EXPECT_EQ(findRect(RectF(106, 106, 8, 8)).size(), 41u);
   EXPECT_EQ(findRect(RectF(2000, 2000, 20, 20)).size(), 40u);
   EXPECT_EQ(findRect(RectF(2600, 2600, 20, 20)).size(), 0u);
   // A move back to a small size leaves the overflow list.
   mObjects[0]->setSize(Point2F(10, 10));
   mObjects[0]->updateSpatialConfig(false);
   EXPECT_EQ(container().getOverflowCount(), 39u);
   EXPECT_EQ(findRect(RectF(-2, -2, 4, 4)).size(), 40u);
}

TEST_F(ContainerTest, SteadyRelocationsAndQueriesAllocateNothing)
{
   makeScene(20.0f, 256);
   for (U32 i = 0; i < 200; i++)
      add(Point2F(F32(i * 7 % 300), F32(i * 13 % 300)), Point2F(3, 3));
   std::vector<k2dSceneObject *> found;
   found.reserve(1000);
   auto count = [](k2dSceneObject *, void *n) { ++*static_cast<U32 *>(n); };
   U32 hits = 0;

   const U64 before = Memory::getAllocationCount();
   for (auto &o : mObjects)
      move(o.get(), o->getParentPhysics().getPosition() + Point2F(0.001f, 0.001f)); // same bins
   container().findObjects(RectF(0, 0, 300, 300), 0xFFFFFFFF, 0xFFFFFFFF, false, false, count, &hits);
   container().findObjectsOnLine(Point2F(0, 0), Point2F(300, 300), 0xFFFFFFFF, 0xFFFFFFFF, false, count, &hits);
   RectF swept;
   mObjects[0]->setCollisionActive(true, true);
   container().findPotentialCollisions(mObjects[0].get(), 1.0f, count, &hits, swept);
   EXPECT_EQ(before, Memory::getAllocationCount());
   EXPECT_GT(hits, 200u);
}

TEST_F(ContainerTest, DeferredMovesGiveTheBinsOfImmediateOnes)
{
   // The same crowded run twice: moves made at once, then queued between begin and end.
   // Every query (in the middle of a round too) must report the same objects in the same
   // order, whatever was queued; a removal or an entry in the middle applies the queue.
   struct Run
   {
      std::vector<std::vector<U32>> seen;
      U32 referencesInUse = 0;
   };
   auto run = [](bool deferred) {
      Run out;
      k2dSceneGraph *scene = new k2dSceneGraph;
      EXPECT_TRUE(scene->registerObject());
      scene->initialise(20.0f, 256, true, true);
      k2dSceneContainer &c = scene->getContainer();
      std::vector<std::unique_ptr<k2dSceneObject>> objects;
      std::mt19937 rng(7);
      std::uniform_real_distribution<F32> coord(-40.0f, 160.0f), step(-12.0f, 12.0f);
      for (U32 i = 0; i < 300; i++)
      {
         objects.emplace_back(new k2dSceneObject);
         objects.back()->setPosition(Point2F(coord(rng), coord(rng)));
         objects.back()->setSize(Point2F(32, 32));
         EXPECT_TRUE(scene->addToScene(objects.back().get(), false));
      }
      auto record = [&](const RectF &r) {
         std::vector<k2dSceneObject *> found;
         c.findObjects(r, ~0u, ~0u, false, false, collect, &found);
         std::vector<U32> indices;
         for (k2dSceneObject *o : found)
            for (U32 i = 0; i < objects.size(); i++)
               if (objects[i].get() == o)
                  indices.push_back(i);
         out.seen.push_back(indices);
      };
      U32 queued = 0;
      for (U32 round = 0; round < 6; round++)
      {
         if (deferred)
            c.beginDeferredMoves();
         for (U32 i = 0; i < objects.size(); i++)
         {
            k2dSceneObject *o = objects[i].get();
            move(o, o->getParentPhysics().getPosition() + Point2F(step(rng), step(rng)));
            if (i % 3 == 0) // a second move in the same round
               move(o, o->getParentPhysics().getPosition() + Point2F(step(rng), step(rng)));
            queued = std::max(queued, c.getDeferredMoveCount());
            if (i == 100 && round % 2 == 0)
               record(RectF(0, 0, 60, 60));
            if (i == 200 && round % 2 == 1)
            {
               scene->removeFromScene(objects[5].get());
               scene->addToScene(objects[5].get(), false);
            }
         }
         if (deferred)
            c.endDeferredMoves();
         EXPECT_EQ(0u, c.getDeferredMoveCount());
         for (F32 y = -40; y < 200; y += 20)
            for (F32 x = -40; x < 200; x += 20)
               record(RectF(x + 1, y + 1, 18, 18));
      }
      EXPECT_EQ(deferred, queued > 0) << "moves were queued only while deferring";
      out.referencesInUse = c.getReferencesInUse();
      for (auto &o : objects)
         scene->removeFromScene(o.get());
      scene->deleteObject();
      return out;
   };
   const Run now = run(false), later = run(true);
   ASSERT_EQ(now.seen.size(), later.seen.size());
   for (size_t q = 0; q < now.seen.size(); q++)
      ASSERT_EQ(now.seen[q], later.seen[q]) << "query " << q;
   EXPECT_EQ(now.referencesInUse, later.referencesInUse);
}
