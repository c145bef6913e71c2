// Laying out the layout containers: restacking a vertical stack of 200 and 2,000 children and
// placing the cells of a dynamic array of 1,000 and 10,000 children. Ten times the children
// must cost at most eleven times as much (the smaller container is the yardstick). After the
// table, prints the time ratios.
//
//    taskset -c 0 build/release/bench/bench_guilayout
#include "console/console.h"
#include "console/simBase.h"
#include "core/stringTable.h"
#include "gui/containers/guiDynamicCtrlArrayCtrl.h"
#include "gui/containers/guiStackCtrl.h"

#include "benchTimes.h"
#include <benchmark/benchmark.h>
#include <cstdio>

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
}

/// A registered container of that class holding count children 20 pixels high.
template <class T> T *filled(S32 count, S32 width)
{
   T *ctrl = new T;
   ctrl->mBounds.set(0, 0, width, 100);
   ctrl->registerObject();
   for (S32 i = 0; i < count; i++)
   {
      GuiControl *child = new GuiControl;
      child->mBounds.set(0, 0, 40, 20);
      child->registerObject();
      ctrl->addObject(child);
   }
   return ctrl;
}

void restack(benchmark::State &state)
{
   GuiStackControl *stack = filled<GuiStackControl>(S32(state.range(0)), 200);
   stack->mPadding = 2;
   for (auto _ : state)
   {
      // Alternate the width so every child really gets new bounds.
      stack->mBounds.extent.x ^= 1;
      stack->restackChildren();
   }
   benchmark::DoNotOptimize(stack->getExtent());
   stack->deleteObject();
}

void layoutCells(benchmark::State &state)
{
   GuiDynamicCtrlArrayControl *array = filled<GuiDynamicCtrlArrayControl>(S32(state.range(0)), 640);
   for (auto _ : state)
   {
      // Alternate the cell size so every child really gets new bounds.
      array->mColSize ^= 1;
      array->layoutCells();
   }
   benchmark::DoNotOptimize(array->getExtent());
   array->deleteObject();
}

} // namespace

BENCHMARK(restack)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(layoutCells)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
   startEngine();
   benchmark::Initialize(&argc, argv);
   TimesByArg reporter(true);
   benchmark::RunSpecifiedBenchmarks(&reporter);
   const struct { const char *name; long long small; } pairs[] = { { "restack", 200 }, { "layoutCells", 1000 } };
   for (const auto &p : pairs)
   {
      auto &t = reporter.times[p.name];
      if (t.count(p.small) && t.count(p.small * 10))
         std::printf("%s time ratio %lld/%lld: %.2f (goal: at most 11)\n", p.name, p.small * 10, p.small,
                     t[p.small * 10] / t[p.small]);
   }
   benchmark::Shutdown();
   return 0;
}
