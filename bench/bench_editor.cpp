// The editor tools: opening a menu bar's 40-item drop-down (building its list, frame and
// background layer and pushing it on the canvas), then closing it without a choice, on a
// canvas without a window (DejaVu Sans 14, texture uploads off). Prints the mean time of one
// open and close against the goal of 2 ms.
//
//    taskset -c 0 build/release/bench/bench_editor
#include "console/console.h"
#include "console/simBase.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "game/demoGame.h"
#include "gui/core/guiCanvas.h"
#include "gui/editor/guiMenuBar.h"

#include "benchTimes.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace
{
void quiet(U32, const char *) {}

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

void openDropDown(benchmark::State &state)
{
   std::string script = "new GuiControlProfile(BenchBarProfile) { fontType = \"DejaVu Sans\"; fontSize = 14;"
                        " modal = true; canKeyFocus = true; };"
                        "new GuiCanvas(BenchCanvas);"
                        "BenchCanvas.setContent(new GuiControl(BenchContent) { Extent = \"640 480\";"
                        " new GuiMenuBar(BenchBar) { profile = BenchBarProfile; Extent = \"640 20\"; }; });"
                        "BenchBar.addMenu(\"File\", 1);"
                        "function benchItems(%n) { for (%i = 0; %i < %n; %i++)"
                        " BenchBar.addMenuItem(1, \"Item number \" @ %i, %i, \"ctrl \" @ %i % 10); }"
                        "benchItems(" + std::to_string(state.range(0)) + ");";
   Con::evaluateScript(script.c_str());
   GuiMenuBar *bar = nullptr;
   Sim::findObject("BenchBar", bar);
   bar->beforeRender();
   GuiEvent press;
   press.mouseClickCount = 1;
   press.mousePoint = bar->localToScreen(Point2I(8, 8));
   for (auto _ : state)
   {
      bar->onMouseDown(press);
      if (!bar->isMenuOpen())
      {
         state.SkipWithError("the drop-down did not open");
         break;
      }
      bar->closeMenu();
   }
   Con::evaluateScript("BenchCanvas.delete(); BenchBarProfile.delete();");
}

} // namespace

BENCHMARK(openDropDown)->Arg(40)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
   startEngine();
   benchmark::Initialize(&argc, argv);
   TimesByArg reporter(false);
   benchmark::RunSpecifiedBenchmarks(&reporter);
   auto &t = reporter.times["openDropDown"];
   if (t.count(40))
      std::printf("opening a 40-item drop-down: %.3f ms (goal: under 2 ms)\n", t[40]);
   benchmark::Shutdown();
   return 0;
}
