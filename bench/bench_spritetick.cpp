// The scene tick of the sprite benchmark's scene, headless: N static (or animated) sprites of
// 32x32 at seeded places in an 800x600 world, moving at up to 100 px/s and bouncing off its
// limits, built by the same script lines bench/sprites/run gives the engine. 60 warm-up
// ticks, then 300 measured ones through processTick. Prints one line of "key=value" figures;
// the fingerprint of where the sprites ended lets two builds be compared for equal motion.
//
//    bench_spritetick N [--animated] [--seed S] [--ticks T]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "console/console.h"
#include "console/simBase.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "physics/layout.h"
#include "platform/platformMemory.h"

namespace
{
/// An image map made in memory (no file, no GL): a 128x32 sheet of four 32x32 cells.
void makeImageMap(const char *name, bool cells)
{
   GBitmap *bmp = new GBitmap(cells ? 128 : 32, 32, false, GBitmap::RGBA);
   for (U32 i = 0; i < bmp->getLevelSize(0); i++)
      bmp->getBits()[i] = U8(i * 13);
   k2dImageMapDatablock *map = new k2dImageMapDatablock;
   if (cells)
   {
      map->writeField(StringTable->insert("imageMode"), nullptr, "CELL");
      map->writeField(StringTable->insert("cellWidth"), nullptr, "32");
      map->writeField(StringTable->insert("cellHeight"), nullptr, "32");
   }
   map->setSourceBitmap(bmp);
   map->registerObject(name);
}
} // namespace

int main(int argc, char **argv)
{
   if (argc < 2)
   {
      std::fprintf(stderr, "usage: bench_spritetick N [--animated] [--seed S] [--ticks T]\n");
      return 2;
   }
   const int n = std::atoi(argv[1]);
   int seed = 1, ticks = 300;
   bool animated = false;
   for (int i = 2; i < argc; i++)
   {
      if (!std::strcmp(argv[i], "--animated"))
         animated = true;
      else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
         seed = std::atoi(argv[++i]);
      else if (!std::strcmp(argv[i], "--ticks") && i + 1 < argc)
         ticks = std::atoi(argv[++i]);
   }

   StringTable::create();
   Con::startUp();
   Sim::startUp();
   Con::setLogMode(0);
   makeImageMap("SpriteMap", false);
   makeImageMap("SheetMap", true);
   char script[2048];
   std::snprintf(script, sizeof(script),
                 "new k2dSceneGraph(BenchScene);\n"
                 "new k2dAnimationDatablock(SheetAnim) { imageMap = \"SheetMap\"; animationFrames = \"0 1 2 3\";"
                 " animationTime = 0.4; animationCycle = 1; };\n"
                 "setRandomSeed(%d);\n"
                 "for ($i = 0; $i < %d; $i++) {\n"
                 "   if (%d) { $s = new k2dAnimatedSprite() { scenegraph = BenchScene; };"
                 " $s.playAnimation(SheetAnim, false, $i %% 4); }\n"
                 "   else { $s = new k2dStaticSprite() { scenegraph = BenchScene; }; $s.setImageMap(SpriteMap, 0); }\n"
                 "   $s.setSize(32, 32);\n"
                 "   $s.setPosition(getRandom(16, 800 - 16), getRandom(16, 600 - 16));\n"
                 "   $s.setLinearVelocityPolar(getRandom(0, 359), getRandom() * 100);\n"
                 "   $s.setWorldLimit(BOUNCE, \"0 0 800 600\");\n"
                 "}\n",
                 seed, n, animated ? 1 : 0);
   Con::evaluateScript(script);
   k2dSceneGraph *graph = dynamic_cast<k2dSceneGraph *>(Sim::findObject("BenchScene"));
   if (!graph)
   {
      std::fprintf(stderr, "bench_spritetick: the scene was not made\n");
      return 1;
   }

   for (int t = 0; t < 60; t++)
      graph->processTick();
   std::vector<double> ms;
   ms.reserve(ticks);
   double relocations = 0;
   const U64 allocsBefore = Memory::getAllocationCount();
   const double cpuBefore = threadCpuMs();
   for (int t = 0; t < ticks; t++)
   {
      const auto start = std::chrono::steady_clock::now();
      graph->processTick();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      relocations += graph->getLastStats().objectBinRelocations;
   }
   const double cpuMs = (threadCpuMs() - cpuBefore) / ticks;
   const U64 allocs = Memory::getAllocationCount() - allocsBefore;
   U64 fingerprint = 1469598103934665603ull;
   U32 count = 0;
   for (k2dSceneObject *o = graph->getFirstSceneObject(); o && !graph->isSentinel(o); o = o->getNextSceneObject())
   {
      const k2dPhysics &ph = o->getParentPhysics();
      const RectF &clip = o->getWorldClipRectangle();
      const F32 values[6] = {ph.getPosition().x, ph.getPosition().y, ph.getLinearVelocity().x,
                             ph.getLinearVelocity().y, clip.point.x, clip.point.y};
      U32 bits[6];
      std::memcpy(bits, values, sizeof(bits));
      for (U32 b : bits)
         fingerprint = (fingerprint ^ b) * 1099511628211ull;
      count++;
   }
   double mean, p95;
   tickSummary(ms, mean, p95);
   std::printf("sprites=%u animated=%d mean_ms=%.4f p95_ms=%.4f cpu_ms=%.4f relocations_per_tick=%.0f allocations=%llu peak_rss_kib=%ld "
               "fingerprint=%016llx\n",
               count, animated ? 1 : 0, mean, p95, cpuMs, relocations / ticks, (unsigned long long)allocs, peakRssKiB(),
               (unsigned long long)fingerprint);
   std::fflush(stdout);
   std::_Exit(0);
}
