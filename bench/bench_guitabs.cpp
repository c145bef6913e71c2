// Marking a tab book dirty, which lays its tabs out again (a mouse moving over the tabs
// marks the book dirty on every move): 10,000 markDirty calls on an awake book of 10 pages
// and on one of 100, on a canvas without a window (DejaVu Sans 14). Each title's width is
// kept until its text, the profile or the font changes, so a call costs the walk over the
// tabs and nothing more. Prints both times (the best of five runs), the per-call times and
// their ratio (goal: the 100-page book at most 11 times the 10-page one, under 20 us a call).
//
//    taskset -c 0 build/release/bench/bench_guitabs
#include "console/console.h"
#include "console/simBase.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "game/demoGame.h"
#include "gui/containers/guiTabBookCtrl.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace
{
void quiet(U32, const char*) {}

void startEngine()
{
   if (!StringTable)
      StringTable::create();
   TextureManager::create();
   ResourceManager::create();
   registerBitmapReaders(gResourceManager);
   gResourceManager->registerExtension(".uft", constructNewFont);
   gRenderEnabled = false;
   Con::startUp();
   Sim::startUp();
   Con::setLogMode(0);
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   Con::addOutputListener(quiet);
}

/// The best of five runs of 10,000 markDirty calls on an awake book of that many pages,
/// in milliseconds.
double timeBook(S32 pages)
{
   std::string script = "new GuiControl(BenchContent) { Extent = \"800 600\"; new GuiTabBookCtrl(BenchBook) { "
                        "Extent = \"800 600\"; MinTabWidth = 20; }; }; BenchCanvas.setContent(BenchContent);";
   for (S32 i = 0; i < pages; i++)
      script += "BenchBook.add(new GuiTabPageCtrl() { text = \"Page " + std::to_string(i) + "\"; });";
   Con::evaluateScript(script.c_str());
   GuiTabBookCtrl* book = nullptr;
   if (!Sim::findObject("BenchBook", book) || !book->isAwake() || book->getTabs().size() != size_t(pages))
   {
      std::fprintf(stderr, "bench_guitabs: the book of %d pages was not made\n", pages);
      return -1;
   }
   double best = 1e30;
   for (S32 run = 0; run < 5; run++)
   {
      const auto start = std::chrono::steady_clock::now();
      for (S32 i = 0; i < 10000; i++)
         book->markDirty();
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
      best = std::min(best, took.count());
   }
   Con::evaluateScript("BenchContent.delete();");
   return best;
}
} // namespace

int main()
{
   startEngine();
   Con::evaluateScript("new GuiControlProfile(GuiDefaultProfile) { fontType = \"DejaVu Sans\"; fontSize = 14; };"
                       "new GuiControlProfile(GuiTabPageProfile : GuiDefaultProfile) {};"
                       "new GuiCanvas(BenchCanvas);");
   const double small = timeBook(10), large = timeBook(100);
   if (small <= 0 || large <= 0)
      return 1;
   std::printf("10 pages    10,000 markDirty %8.2f ms  %6.3f us/call\n", small, small * 1000 / 10000);
   std::printf("100 pages   10,000 markDirty %8.2f ms  %6.3f us/call\n", large, large * 1000 / 10000);
   std::printf("time ratio 100/10 pages: %.2f (goal: at most 11; under 20 us a call)\n", large / small);
   return 0;
}
