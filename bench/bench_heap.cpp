// The engine heap against the system allocator on 1 and 4 threads, on two workloads: a mixed
// one of 16-512-byte blocks, and one with the sizes the script benchmarks (bench/script)
// request from the engine, as counted on them: 89% 64-byte blocks (dictionary entries), 4%
// 17-32, 3% 65-128, 1.5% 129-256, 0.7% 257-512, 0.3% up to 16, 0.3% 513-4096 and 0.3% of
// 16,376 bytes (hash tables). After the usual table, prints engine time / system time per
// workload and thread count (below 1: the engine heap is faster).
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

   U32 mixedSize(std::mt19937 &rng) { return 16 + rng() % 497; }

   U32 scriptSize(std::mt19937 &rng)
   {
      U32 p = rng() % 1000; // per mille
      if (p < 890)
         return 64;
      if (p < 930)
         return 17 + rng() % 16;
      if (p < 960)
         return 65 + rng() % 64;
      if (p < 975)
         return 129 + rng() % 128;
      if (p < 982)
         return 257 + rng() % 256;
      if (p < 985)
         return 1 + rng() % 16;
      if (p < 988)
         return 513 + rng() % 3584;
      return 16376;
   }

   struct Workload
   {
      std::vector<U32> sizes;
      std::vector<U32> slots;
      Workload(U32 seed, U32 (*pick)(std::mt19937 &))
      {
         std::mt19937 rng(seed);
         for (U32 i = 0; i < SizeCount; i++)
         {
            sizes.push_back(pick(rng));
            slots.push_back(rng() % Slots);
         }
      }
   };

   template <void *(*Alloc)(size_t), void (*Free)(void *), U32 (*Pick)(std::mt19937 &)>
   void replace(benchmark::State &state)
   {
      Workload w(1234 + state.thread_index(), Pick);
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

   void BM_EngineHeap(benchmark::State &state) { replace<engineAlloc, engineFree, mixedSize>(state); }
   void BM_SystemAllocator(benchmark::State &state) { replace<systemAlloc, systemFree, mixedSize>(state); }
   void BM_EngineHeapScriptSizes(benchmark::State &state) { replace<engineAlloc, engineFree, scriptSize>(state); }
   void BM_SystemAllocatorScriptSizes(benchmark::State &state) { replace<systemAlloc, systemFree, scriptSize>(state); }
}

BENCHMARK(BM_EngineHeap)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_SystemAllocator)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_EngineHeapScriptSizes)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_SystemAllocatorScriptSizes)->Threads(1)->Threads(4)->UseRealTime();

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
   for (const char *workload : {"", "ScriptSizes"})
      for (const char *threads : {"1", "4"})
      {
         std::string suffix = std::string(workload) + "/real_time/threads:" + threads;
         auto e = reporter.nsPerItem.find("BM_EngineHeap" + suffix);
         auto s = reporter.nsPerItem.find("BM_SystemAllocator" + suffix);
         if (e != reporter.nsPerItem.end() && s != reporter.nsPerItem.end() && s->second > 0)
            printf("%-12s threads %s: engine %.1f ns, system %.1f ns per operation, ratio engine/system %.2f\n",
                   *workload ? "script sizes" : "mixed", threads, e->second, s->second, e->second / s->second);
      }
   benchmark::Shutdown();
   return 0;
}
