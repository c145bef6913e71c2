// Particle update and drawing for bench/particles/run: one emitter of an 8x8 white frame,
// lifetime 2 s, its rate set for the asked number of live particles, 8 keys on sizex_life
// and on each colour graph, spin and a fixed force.
//
//    bench_particles update N   headless: ns per particle per tick, ms per tick, allocations
//    bench_particles frame N    with a window: ms per frame (drawn and swapped), normal and additive
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dParticleEffect.h"
#include "K2D/k2dParticleEmitter.h"
#include "K2D/k2dQuadBatch.h"
#include "K2D/k2dSceneGraph.h"
#include "console/console.h"
#include "console/simBase.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "game/demoGame.h"
#include "platform/platformGL.h"
#include "platform/platformMemory.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"

namespace
{
typedef std::chrono::steady_clock Clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

k2dParticleEffect *makeEffect(k2dSceneGraph *scene, U32 live)
{
   GBitmap *bmp = new GBitmap(8, 8, false, GBitmap::RGBA);
   std::memset(bmp->getBits(), 255, bmp->getLevelSize(0));
   k2dImageMapDatablock *map = new k2dImageMapDatablock;
   map->writeField(StringTable->insert("imageMode"), nullptr, "FULL");
   map->setSourceBitmap(bmp);
   map->registerObject("BenchMap");

   k2dParticleEffect *fx = new k2dParticleEffect;
   fx->registerObject();
   scene->addToScene(fx, false);
   fx->setPosition(Point2F(320, 240));
   k2dParticleEmitter *e = fx->addEmitter(nullptr);
   e->setImageMap("BenchMap", 0);
   // live / lifetime particles a second, beyond the graph's usual range.
   e->graph(k2dParticleEmitter::QuantityBase).setBounds(1000, 0, 1e6f, F32(live) / 2.0f);
   e->graph(k2dParticleEmitter::ParticleLifeBase).setDataKeyValue(0, 2);
   e->graph(k2dParticleEmitter::SizeXBase).setDataKeyValue(0, 8);
   e->graph(k2dParticleEmitter::SpinBase).setDataKeyValue(0, 90);
   e->graph(k2dParticleEmitter::FixedForceBase).setDataKeyValue(0, 10);
   e->setFixedForceAngle(180);
   for (U32 k = 0; k < 8; k++)
   {
      const F32 t = F32(k) / 7.0f;
      e->graph(k2dParticleEmitter::SizeXLife).addDataKey(t, 1.0f - 0.7f * t);
      e->graph(k2dParticleEmitter::RedLife).addDataKey(t, 1.0f - 0.5f * t);
      e->graph(k2dParticleEmitter::GreenLife).addDataKey(t, 0.5f + 0.5f * t);
      e->graph(k2dParticleEmitter::BlueLife).addDataKey(t, (k % 2) ? 1.0f : 0.5f);
      e->graph(k2dParticleEmitter::VisibilityLife).addDataKey(t, 1.0f - 0.9f * t);
   }
   fx->playEffect(true);
   return fx;
}
} // namespace

int main(int argc, char **argv)
{
   if (argc < 3)
   {
      std::fprintf(stderr, "usage: bench_particles update|frame N\n");
      return 2;
   }
   const bool frame = !std::strcmp(argv[1], "frame");
   const U32 live = U32(std::atoi(argv[2]));
   StringTable::create();
   Con::startUp();
   Sim::startUp();
   ResourceManager::create();
   if (frame)
   {
      TextureManager::create();
      Con::setGlobalVariable("$pref::Video::windowedRes", "640 480 32");
      Con::setBoolVariable("$pref::Video::fullScreen", false);
      Platform::DesktopInfo desktop;
      Platform::getDesktopInfo(&desktop);
      Platform::initWindow(desktop, "particles");
      gRenderEnabled = true;
      dgl::setClipRect(RectI(0, 0, 640, 480));
   }
   k2dSceneGraph *scene = new k2dSceneGraph;
   scene->registerObject();
   k2dParticleEffect *fx = makeEffect(scene, live);
   k2dParticleEmitter *e = fx->getEmitter(0);

   // 2.5 s to reach the steady state.
   for (U32 i = 0; i < 78; i++)
      fx->integrateObject(0, 0.032f, nullptr);
   if (!frame)
   {
      const U32 ticks = 100;
      double ms = 0, particles = 0;
      const U64 allocs = Memory::getAllocationCount();
      for (U32 i = 0; i < ticks; i++)
      {
         const Clock::time_point t = Clock::now();
         fx->integrateObject(0, 0.032f, nullptr);
         ms += msSince(t);
         particles += e->getParticleCount();
      }
      std::printf("update live=%.0f tick_ms=%.4f ns_per_particle=%.2f allocations=%llu\n", particles / ticks,
                  ms / ticks, ms * 1e6 / particles, (unsigned long long)(Memory::getAllocationCount() - allocs));
      return 0;
   }
   const RectF view(0, 0, 640, 480);
   for (bool additive : {false, true})
   {
      e->setIntenseParticles(additive);
      const U32 frames = 60;
      double ms = 0;
      for (U32 i = 0; i < frames + 5; i++)
      {
         const Clock::time_point t = Clock::now();
         glClearColor(0, 0, 0, 1);
         glClear(GL_COLOR_BUFFER_BIT);
         fx->renderObject(view, view);
         k2dQuadBatch::flushAll(true);
         Video::swapBuffers();   // a frame ends with its swap, as LOVE's ends with present
         if (i >= 5)
            ms += msSince(t);
      }
      std::printf("frame live=%u %s frame_ms=%.3f\n", e->getParticleCount(), additive ? "additive" : "normal",
                  ms / frames);
   }
   std::fflush(stdout);
   std::_Exit(0);
}
