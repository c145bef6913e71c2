// The scene's physics on a layout file written by bench/physics/run: 60 warm-up ticks, then
// 600 measured ones through processTick, headless. Prints one line of "key=value" figures.
//
//    bench_physics LAYOUT [--bins SIZE] [--walls] [--arena SIDE] [--callback]
//
// --walls puts four immovable walls around the square in place of each body's world limit;
// --arena keeps the layout but limits the bodies to a square of that side; --callback gives
// every body an empty "onCollision".
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "console/console.h"
#include "console/simBase.h"
#include "core/stringTable.h"
#include "platform/platformMemory.h"
#include "physics/layout.h"

// Runs one simulated scene from parsed options to a single printed result line. The layout is read
// before the engine starts, so a bad path exits with 1 at little cost. Each body is then
// configured, confined and added to the graph, and processTick drives the rest. Warm-up ticks come
// first and stay out of the figures. The measured ticks feed three kinds of result: wall times,
// totals summed from the graph's per-tick statistics, and a hash of the final motion.
int main(int argc, char **argv)
{
   if (argc < 2)
   {
      std::fprintf(stderr, "usage: bench_physics LAYOUT [--bins SIZE] [--walls] [--arena SIDE] [--callback]\n");
      return 2;
   }
   float side = 0, bins = 0, arena = 0;
   bool walls = false, callback = false;
   for (int i = 2; i < argc; i++)
   {
      // An option that needs a value but comes last matches no branch and is skipped, as is an
      // unknown word.
      if (!std::strcmp(argv[i], "--bins") && i + 1 < argc)
         bins = std::strtof(argv[++i], nullptr);
      else if (!std::strcmp(argv[i], "--arena") && i + 1 < argc)
         arena = std::strtof(argv[++i], nullptr);
      else if (!std::strcmp(argv[i], "--walls"))
         walls = true;
      else if (!std::strcmp(argv[i], "--callback"))
         callback = true;
   }
   std::vector<BenchBody> bodies;
   if (!readLayout(argv[1], side, bodies))
   {
      std::fprintf(stderr, "bench_physics: cannot read layout %s\n", argv[1]);
      return 1;
   }
   // Only the boundary shrinks or grows with the arena; the bodies keep the positions read from
   // the layout.
   const float limit = arena > 0 ? arena : side;

   StringTable::create();
   Con::startUp();
   Sim::startUp();
   Con::setLogMode(0);
   if (callback)
      Con::evaluateScript("function BenchBody::onCollision(%this, %a, %b, %c, %d, %e, %f, %g) {}");

   k2dSceneGraph *graph = new k2dSceneGraph;
   graph->registerObject();
   // Without a positive bin size the graph keeps the setup it was constructed with.
   if (bins > 0)
      graph->initialise(bins, 256, false, false);
   // Kind 0 collides as a circle, kind 2 as a six-sided polygon, and other kinds as the object's
   // default polygon. Full restitution and no friction keep bounces from draining the motion, so
   // late ticks stay as busy as early ones.
   auto configure = [&](k2dSceneObject *o, int kind) {
      k2dPhysics &ph = o->getParentPhysics();
      ph.setCircleSuperscribed(false);
      ph.setCollisionDetection(kind == 0 ? k2dPhysics::CIRCLE : k2dPhysics::POLYGON);
      if (kind == 2)
         o->setCollisionPolyPrimitive(6);
      ph.setCollisionResponse(k2dPhysics::RIGID);
      ph.setRestitution(1);
      ph.setFriction(0);
      o->setCollisionActive(true, true);
   };
   for (const BenchBody &b : bodies)
   {
      k2dSceneObject *o = new k2dSceneObject;
      if (callback)
         o->setClassNamespace("BenchBody");
      o->registerObject();
      o->setPosition(Point2F(b.x, b.y));
      o->setSize(Point2F(2, 2));
      configure(o, b.kind);
      o->setLinearVelocity(Point2F(b.vx, b.vy));
      if (callback)
         o->setCollisionCallback(true);
      // The square is centred on the origin: a limit of 100 spans -50 to 50 on both axes.
      if (!walls)
         o->setWorldLimit(k2dSceneObject::WORLD_LIMIT_RIGID, Point2F(-limit / 2, -limit / 2),
                          Point2F(limit / 2, limit / 2), false);
      graph->addToScene(o, false);
   }
   if (walls)
      for (int w = 0; w < 4; w++)
      {
         // Walls one unit thick just outside the square.
         k2dSceneObject *o = new k2dSceneObject;
         o->registerObject();
         // Walls 0 and 1 stand left and right, 2 and 3 lie at negative and positive y. With a
         // limit of 100 the centres sit at 50.5, so the inner faces touch 50, and the length of
         // 102 closes the corners.
         const bool vertical = w < 2;
         const float sgn = (w % 2) ? 1.0f : -1.0f;
         o->setPosition(vertical ? Point2F(sgn * (limit / 2 + 0.5f), 0) : Point2F(0, sgn * (limit / 2 + 0.5f)));
         o->setSize(vertical ? Point2F(1, limit + 2) : Point2F(limit + 2, 1));
         configure(o, 1);
         o->getParentPhysics().setImmovable(true);
         graph->addToScene(o, false);
      }

   for (int t = 0; t < 60; t++)
      graph->processTick();
   std::vector<double> ms;
   // Reserved before the allocation count is taken, so push_back adds nothing to it.
   ms.reserve(600);
   double collisions = 0, contacts = 0, potentials = 0, searches = 0;
   const U64 allocsBefore = Memory::getAllocationCount();
   const double cpuBefore = threadCpuMs();
   for (int t = 0; t < 600; t++)
   {
      const auto start = std::chrono::steady_clock::now();
      graph->processTick();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      const k2dDebugStats &s = graph->getLastStats();
      collisions += s.objectActualCollisions;
      contacts += s.objectContacts;
      potentials += s.objectPotentialCollisions;
      searches += s.objectBinCollisionSearches;
   }
   const double cpuMs = (threadCpuMs() - cpuBefore) / 600;
   const U64 allocs = Memory::getAllocationCount() - allocsBefore;
   // A fingerprint of where the bodies ended: equal runs of two builds moved them alike.
   U64 fingerprint = 1469598103934665603ull;
   // Each value's raw bits are folded in by xor and multiply, so list order matters and even a
   // last-bit difference changes the result. Walls are hashed too.
   for (k2dSceneObject *o = graph->getFirstSceneObject(); o && !graph->isSentinel(o); o = o->getNextSceneObject())
   {
      const k2dPhysics &ph = o->getParentPhysics();
      const F32 values[4] = {ph.getPosition().x, ph.getPosition().y, ph.getLinearVelocity().x, ph.getLinearVelocity().y};
      U32 bits[4];
      std::memcpy(bits, values, sizeof(bits));
      for (U32 b : bits)
         fingerprint = (fingerprint ^ b) * 1099511628211ull;
   }
   double mean, p95;
   tickSummary(ms, mean, p95);
   const double n = double(bodies.size());
   std::printf("mean_ms=%.4f p95_ms=%.4f cpu_ms=%.4f collisions_per_tick=%.2f contacts_per_tick=%.2f "
               "potential_per_object=%.3f bin_searches_per_object=%.3f allocations=%llu peak_rss_kib=%ld "
               "fingerprint=%016llx\n",
               mean, p95, cpuMs, collisions / 600, contacts / 600, potentials / (600 * n), searches / (600 * n),
               (unsigned long long)allocs, peakRssKiB(), (unsigned long long)fingerprint);
   // _Exit does not flush stdio, so the result line would be lost in a pipe without this.
   std::fflush(stdout);
   // The process ends here: the scene dies with it.
   std::_Exit(0);
}
