// One scene tick with a trigger overlapped by 500, 1,000 and 2,000 objects: the trigger's
// contact sets and per-tick comparison must keep the tick linear in the number of contacts.
// The trigger's own share (contact sets, comparison, callbacks) is measured on its own too.
// After the usual table, prints the time ratios 1,000 / 500 and 2,000 / 1,000 of each (goal:
// at most 2.2).
#include "K2D/k2dPhysics.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dTrigger.h"
#include "console/console.h"
#include "console/simBase.h"
#include "core/stringTable.h"

#include "benchTimes.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
void quiet(U32, const char *) {}

void startEngine()
{
   if (!StringTable)
      StringTable::create();
   Con::startUp();
   Sim::startUp();
   Con::setLogMode(0);
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   Con::addOutputListener(quiet);
   // Every callback has a script body, as in a game.
   Con::evaluateScript("function k2dTrigger::onEnter(%this, %o) {} function k2dTrigger::onStay(%this, %o) {}"
                       "function k2dTrigger::onLeave(%this, %o) {}");
}

void tickWithContacts(benchmark::State &state)
{
   const S64 count = state.range(0);
   k2dSceneGraph *graph = new k2dSceneGraph;
   graph->registerObject();
   k2dTrigger *trigger = new k2dTrigger;
   trigger->registerObject();
   trigger->setSize(Point2F(400, 400));
   trigger->setStayCallback(true);
   graph->addToScene(trigger, false);
   std::mt19937 rng(7);
   std::uniform_real_distribution<F32> at(-190.0f, 190.0f);
   for (S64 i = 0; i < count; i++)
   {
      k2dSceneObject *o = new k2dSceneObject;
      o->registerObject();
      o->setPosition(Point2F(at(rng), at(rng)));
      o->setSize(Point2F(2, 2));
      o->setCollisionActive(false, true);
      graph->addToScene(o, false);
   }
   graph->processTick();
   graph->processTick();
   for (auto _ : state)
      graph->processTick();
   state.counters["contacts"] = double(trigger->getPreviousContacts().size());
   graph->deleteObject(); // deletes its members with it
}

/// The trigger's own share of a tick: emptying the current set, one contact per object
/// (reported twice, as the scene does for a sender), and the comparison with its callbacks.
void triggerBookkeeping(benchmark::State &state)
{
   const S64 count = state.range(0);
   k2dTrigger *trigger = new k2dTrigger;
   trigger->registerObject();
   trigger->setStayCallback(true);
   std::vector<k2dSceneObject *> others;
   for (S64 i = 0; i < count; i++)
   {
      others.push_back(new k2dSceneObject);
      others.back()->registerObject();
   }
   k2dCollisionStatus status;
   status.mSrcObject = trigger;
   for (auto _ : state)
   {
      trigger->preIntegrate(0.0f, 0.032f, nullptr);
      for (U32 pass = 0; pass < 2; pass++)
         for (k2dSceneObject *o : others)
         {
            status.mDstObject = o;
            trigger->onCollision(&status);
         }
      trigger->checkCollisions();
   }
   for (k2dSceneObject *o : others)
      o->deleteObject();
   trigger->deleteObject();
}

} // namespace

BENCHMARK(tickWithContacts)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(triggerBookkeeping)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
   startEngine();
   benchmark::Initialize(&argc, argv);
   TimesByArg reporter(false);
   benchmark::RunSpecifiedBenchmarks(&reporter);
   for (auto &[name, t] : reporter.times)
      if (t.count(500) && t.count(1000) && t.count(2000))
         std::printf("%s time ratio 1000/500: %.2f, 2000/1000: %.2f (goal: at most 2.2)\n", name.c_str(),
                     t[1000] / t[500], t[2000] / t[1000]);
   benchmark::Shutdown();
   return 0;
}
