// The engine heap against the system allocator on a mixed workload of 16-512-byte blocks,
// on 1 and 4 threads. After the usual table, prints engine time / system time per thread
// count (below 1: the engine heap is faster).
#include "platform/platformMemory.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
   const U32 Slots = 1024;
   const U32 SizeCount = 4096;

   struct Workload
   {
      std::vector<U32> sizes;
      std::vector<U32> slots;
      explicit Workload(U32 seed)
      {
         std::mt19937 rng(seed);
         for (U32 i = 0; i < SizeCount; i++)
         {
            sizes.push_back(16 + rng() % 497);
            slots.push_back(rng() % Slots);
         }
      }
   };

   template <void *(*Alloc)(size_t), void (*Free)(void *)> void mixed(benchmark::State &state)
   {
      Workload w(1234 + state.thread_index());
      std::vector<void *> live(Slots, nullptr);
      U32 i = 0;
      for (auto _ : state)
      {
         U32 k = i % SizeCount;
         void *&slot = live[w.slots[k]];
         if (slot)
            Free(slot);
         slot = Alloc(w.sizes[k]);
         *(volatile U8 *)slot = (U8)i;
         i++;
      }
      for (void *p : live)
         if (p)
            Free(p);
      state.SetItemsProcessed(state.iterations());
   }

   void *engineAlloc(size_t n) { return Memory::alloc(n); }
   void engineFree(void *p) { Memory::free(p); }
   void *systemAlloc(size_t n) { return malloc(n); }
   void systemFree(void *p) { free(p); }

   void BM_EngineHeap(benchmark::State &state) { mixed<engineAlloc, engineFree>(state); }
   void BM_SystemAllocator(benchmark::State &state) { mixed<systemAlloc, systemFree>(state); }
}

BENCHMARK(BM_EngineHeap)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_SystemAllocator)->Threads(1)->Threads(4)->UseRealTime();

namespace
{
   // Keeps the time per operation of each run to print the ratios at the end.
   class RatioReporter : public benchmark::ConsoleReporter
   {
   public:
      std::map<std::string, double> nsPerItem; // wall time per operation, all threads together
      void ReportRuns(const std::vector<Run> &runs) override
      {
         for (const Run &r : runs)
         {
            auto rate = r.counters.find("items_per_second");
            if (r.run_type == Run::RT_Iteration && rate != r.counters.end() && rate->second.value > 0)
               nsPerItem[r.benchmark_name()] = 1e9 / rate->second.value;
         }
         ConsoleReporter::ReportRuns(runs);
      }
   };
}

int main(int argc, char **argv)
{
   benchmark::Initialize(&argc, argv);
   RatioReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   printf("\nengine heap %s\n", Memory::engineHeapActive() ? "on" : "off (system allocator serves both)");
   for (const char *threads : {"1", "4"})
   {
      std::string suffix = std::string("/real_time/threads:") + threads;
      auto e = reporter.nsPerItem.find("BM_EngineHeap" + suffix);
      auto s = reporter.nsPerItem.find("BM_SystemAllocator" + suffix);
      if (e != reporter.nsPerItem.end() && s != reporter.nsPerItem.end() && s->second > 0)
         printf("threads %s: engine %.1f ns, system %.1f ns per operation, ratio engine/system %.2f\n", threads,
                e->second, s->second, e->second / s->second);
   }
   benchmark::Shutdown();
   return 0;
}
