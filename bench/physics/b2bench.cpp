// Box2D on the layout file bench/physics/run writes: zero gravity, no sleeping, four static
// two-sided edges around the square, bodies of density 1, friction 0, restitution 1, a contact
// listener counting BeginContact. 60 warm-up steps, 600 measured Step(0.032, V, P).
//
//    b2bench LAYOUT VELOCITY_ITERATIONS POSITION_ITERATIONS [--arena SIDE]
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "layout.h"

namespace
{
// Fills a Box2D world from a layout, steps it and prints one line of wall time, CPU time, contact
// and memory figures. Walls and bodies come first, then the untimed warm-up, then the measured
// steps. The counter runs from the first step, so main subtracts its value after the warm-up. The
// world keeps only a pointer to it, so it must outlive the stepping.
struct BeginCounter : b2ContactListener
{
   long count = 0;
   void BeginContact(b2Contact *) override { count++; }
};
} // namespace

int main(int argc, char **argv)
{
   if (argc < 4)
   {
      std::fprintf(stderr, "usage: b2bench LAYOUT VELOCITY_ITERATIONS POSITION_ITERATIONS [--arena SIDE]\n");
      return 2;
   }
   float side = 0, arena = 0;
   // The i + 1 bound ignores a flag that comes last with no value behind it.
   for (int i = 4; i + 1 < argc; i++)
      if (!std::strcmp(argv[i], "--arena"))
         arena = std::strtof(argv[i + 1], nullptr);
   std::vector<BenchBody> bodies;
   if (!readLayout(argv[1], side, bodies))
   {
      std::fprintf(stderr, "b2bench: cannot read layout %s\n", argv[1]);
      return 1;
   }
   // A positive arena moves only the walls; the bodies keep their layout positions. A side of 40
   // puts the walls at -20 and 20.
   const float h = (arena > 0 ? arena : side) / 2;
   const int velocityIterations = std::atoi(argv[2]), positionIterations = std::atoi(argv[3]);

   b2World world(b2Vec2(0, 0));
   world.SetAllowSleeping(false);
   BeginCounter counter;
   world.SetContactListener(&counter);
   b2BodyDef wallDef;
   b2Body *walls = world.CreateBody(&wallDef);
   const b2Vec2 corners[4] = {b2Vec2(-h, -h), b2Vec2(h, -h), b2Vec2(h, h), b2Vec2(-h, h)};
   for (int i = 0; i < 4; i++)
   {
      b2EdgeShape edge;
      // The modulo closes the square: edge 3 runs from corner 3 back to corner 0.
      edge.SetTwoSided(corners[i], corners[(i + 1) % 4]);
      walls->CreateFixture(&edge, 0.0f);
   }
   b2Vec2 hexagon[6];
   for (int i = 0; i < 6; i++)
   {
      // Corners lie on a circle of radius 1 from (0, -1) on; i = 1 gives about (0.87, -0.5).
      const float a = float(i) * 2.0f * float(M_PI) / 6.0f;
      hexagon[i].Set(std::sin(a), -std::cos(a));
   }
   for (const BenchBody &b : bodies)
   {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(b.x, b.y);
      def.linearVelocity.Set(b.vx, b.vy);
      b2Body *body = world.CreateBody(&def);
      b2CircleShape circle;
      circle.m_radius = 1.0f;
      b2PolygonShape polygon;
      if (b.kind == 1)
         polygon.SetAsBox(1, 1);
      else if (b.kind == 2)
         polygon.Set(hexagon, 6);
      b2FixtureDef fd;
      // CreateFixture clones the shape, so these locals may end with the loop body.
      fd.shape = b.kind == 0 ? static_cast<b2Shape *>(&circle) : static_cast<b2Shape *>(&polygon);
      fd.density = 1.0f;
      fd.friction = 0.0f;
      fd.restitution = 1.0f;
      body->CreateFixture(&fd);
   }
   for (int t = 0; t < 60; t++)
      world.Step(0.032f, velocityIterations, positionIterations);
   const long before = counter.count;
   std::vector<double> ms;
   // Taken around the whole loop, so it includes the clock reads and push_back calls that the
   // per-step wall times leave out.
   const double cpuBefore = threadCpuMs();
   for (int t = 0; t < 600; t++)
   {
      const auto start = std::chrono::steady_clock::now();
      world.Step(0.032f, velocityIterations, positionIterations);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
   }
   const double cpuMs = (threadCpuMs() - cpuBefore) / 600;
   double mean, p95;
   tickSummary(ms, mean, p95);
   std::printf("mean_ms=%.4f p95_ms=%.4f cpu_ms=%.4f begin_contacts_per_step=%.2f peak_rss_kib=%ld\n", mean, p95, cpuMs,
               double(counter.count - before) / 600, peakRssKiB());
   return 0;
}
