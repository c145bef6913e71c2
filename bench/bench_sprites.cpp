// Image map packing: the compile time of 4,096 16x16 CELL frames (goal: 100 ms), as the
// packing report prints it ("Total Time Taken"), with and without the filter pad and for
// both page-size rules. Headless: the pages are built but not uploaded.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "K2D/k2dImageMapDatablock.h"
#include "console/console.h"
#include "console/simBase.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"

namespace
{
void compileCells(bool pad, bool preferPerf, bool report)
{
   // 1024x1024 pixels: 64 x 64 cells of 16x16.
   GBitmap *bmp = new GBitmap(1024, 1024, false, GBitmap::RGBA);
   for (U32 i = 0; i < bmp->getLevelSize(0); i++)
      bmp->getBits()[i] = U8(i * 7);
   k2dImageMapDatablock *map = new k2dImageMapDatablock;
   map->writeField(StringTable->insert("cellWidth"), nullptr, "16");
   map->writeField(StringTable->insert("cellHeight"), nullptr, "16");
   map->writeField(StringTable->insert("filterPad"), nullptr, pad ? "1" : "0");
   map->writeField(StringTable->insert("preferPerf"), nullptr, preferPerf ? "1" : "0");
   map->setSourceBitmap(bmp);
   const auto start = std::chrono::steady_clock::now();
   map->registerObject();
   const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
   if (report)
      std::printf("4096 16x16 CELL frames, filterPad %d, preferPerf %d: %u pages, %u search iterations\n"
               "Total Time Taken: %0.3f sec(s) (wall %0.3f s including page bitmaps; goal 0.100)\n",
               pad, preferPerf, map->getPageCount(), map->getPackStats().iterations, map->getCompileTime(), seconds);
   map->deleteObject();
}
} // namespace

int main()
{
   StringTable::create();
   Con::startUp();
   Sim::startUp();
   // One unreported warm-up compile first: the first pass pays for fresh heap pages.
   compileCells(true, true, false);
   for (bool pad : {true, false})
      for (bool perf : {true, false})
         compileCells(pad, perf, true);
   Sim::tearDown();
   Con::shutDown();
   return 0;
}
