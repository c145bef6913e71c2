// The editor tools.
// 1. Opening a menu bar's 40-item drop-down (building its list, frame and background layer and
//    pushing it on the canvas), then closing it without a choice, on a canvas without a window
//    (DejaVu Sans 14, texture uploads off): the mean time of one open and close (goal: 2 ms).
// 2. 200 addDynamicField calls on an inspected object (each rebuilding the dynamic rows, which
//    are reused) against writing the same 200 fields and inspecting the object once: the
//    ratio of the two (goal: at most 3).
// 3. With a display: the release engine draws frames of a 400-control dialog with a GUI editor
//    over it and all 400 controls selected, and the same frames with the editor hidden, in
//    alternating runs of 20; prints both mean frame times and their ratio (goal: at most 1.5)
//    with /proc/loadavg.
//
//    xvfb-run -a -s "-screen 0 1024x768x24 +extension GLX" taskset -c 0 build/release/bench/bench_editor [orvane]
#include "console/console.h"
#include "console/simBase.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "game/demoGame.h"
#include "gui/core/guiCanvas.h"
#include "gui/editor/guiFieldPanel.h"
#include "gui/editor/guiMenuBar.h"

#include "benchTimes.h"
#include "benchUtil.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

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

/// An inspector on a windowless canvas, and a fresh target object for each run.
GuiInspector *makeInspector()
{
   Con::evaluateScript("new GuiControlProfile(BenchInspProfile) { fontType = \"DejaVu Sans\"; fontSize = 14; };"
                       "new GuiCanvas(BenchInspCanvas) { profile = BenchInspProfile; };"
                       "BenchInspCanvas.setContent(new GuiControl() { profile = BenchInspProfile;"
                       " new GuiInspector(BenchInsp) { profile = BenchInspProfile; Extent = \"300 20\"; }; });");
   GuiInspector *inspector = nullptr;
   Sim::findObject("BenchInsp", inspector);
   return inspector;
}

SimObject *freshTarget()
{
   if (SimObject *old = Sim::findObject("BenchTarget"))
      old->deleteObject();
   SimObject *target = new SimObject;
   target->registerObject("BenchTarget");
   return target;
}

void addDynamicFields(benchmark::State &state)
{
   GuiInspector *inspector = makeInspector();
   for (auto _ : state)
   {
      state.PauseTiming();
      inspector->inspectObject(freshTarget());
      auto *group = dynamic_cast<GuiInspectorDynamicGroup *>(inspector->groupAt(inspector->groupCount() - 1));
      state.ResumeTiming();
      for (S32 i = 0; i < state.range(0); i++)
         group->addDynamicField();
   }
   Con::evaluateScript("BenchInspCanvas.delete(); BenchTarget.delete(); BenchInspProfile.delete();");
}

void writeFieldsThenInspect(benchmark::State &state)
{
   GuiInspector *inspector = makeInspector();
   // The names addDynamicField gives: "dynamicField", then numbered up to 099 (the last reused).
   std::vector<StringTableEntry> names;
   for (S32 i = 0; i < state.range(0); i++)
   {
      char name[32];
      std::snprintf(name, sizeof(name), i == 0 ? "dynamicField" : "dynamicField%03d", i < 100 ? i : 99);
      names.push_back(StringTable->insert(name));
   }
   for (auto _ : state)
   {
      state.PauseTiming();
      inspector->clearGroups();
      SimObject *target = freshTarget();
      state.ResumeTiming();
      for (StringTableEntry name : names)
         target->writeField(name, nullptr, "defaultValue");
      inspector->inspectObject(target);
   }
   Con::evaluateScript("BenchInspCanvas.delete(); BenchTarget.delete(); BenchInspProfile.delete();");
}

const char *FrameScript = R"(
$pref::Video::windowedRes = "800 600 32";
if (!createCanvas("Editor bench"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { modal = true; canKeyFocus = true; };
new GuiControlProfile(BenchCellProfile) { modal = true; opaque = true; fillColor = "200 100 0"; border = 1; };
function build()
{
   %root = new GuiControl(BenchRoot) { Extent = "800 600"; };
   for (%i = 0; %i < 400; %i++)
      %root.add(new GuiControl() { profile = BenchCellProfile; Extent = "30 20";
                                   Position = (%i % 20) * 40 + 5 SPC mFloor(%i / 20) * 29 + 5; });
   Canvas.setContent(new GuiControl(BenchScreen) { Extent = "800 600"; });
   BenchScreen.add(%root);
   BenchScreen.add(new GuiEditCtrl(BenchEditor) { Extent = "800 600"; });
   BenchEditor.setRoot(BenchRoot);
   for (%i = 0; %i < %root.getCount(); %i++)
      BenchEditor.addSelection(%root.getObject(%i));
}
function frames(%n)
{
   %start = getRealTime();
   for (%i = 0; %i < %n; %i++)
      Canvas.repaint();
   return getRealTime() - %start;
}
function run()
{
   build();
   frames(20);
   for (%round = 0; %round < 10; %round++)
   {
      BenchEditor.setVisible(1);
      %on += frames(20);
      BenchEditor.setVisible(0);
      %off += frames(20);
   }
   echo("editorOn " @ %on / 200);
   echo("editorOff " @ %off / 200);
   echo("selected " @ BenchEditor.getSelected().getCount());
}
run();
quit();
)";

} // namespace

BENCHMARK(openDropDown)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(addDynamicFields)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(writeFieldsThenInspect)->Arg(200)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
   startEngine();
   benchmark::Initialize(&argc, argv);
   TimesByArg reporter(false);
   benchmark::RunSpecifiedBenchmarks(&reporter);
   auto &t = reporter.times["openDropDown"];
   if (t.count(40))
      std::printf("opening a 40-item drop-down: %.3f ms (goal: under 2 ms)\n", t[40]);
   auto &add = reporter.times["addDynamicFields"], &floor = reporter.times["writeFieldsThenInspect"];
   if (add.count(200) && floor.count(200) && floor[200] > 0)
      std::printf("200 addDynamicField: %.3f ms, 200 writes and one inspect: %.3f ms, ratio %.2f (goal: at most 3)\n",
                  add[200], floor[200], add[200] / floor[200]);
   benchmark::Shutdown();

   if (!std::getenv("DISPLAY"))
   {
      std::printf("no DISPLAY: the frame comparison needs one (run under xvfb-run)\n");
      return 0;
   }
   std::map<std::string, double> v = runEngineScript(benchEngine(argc, argv), FrameScript);
   if (v["selected"] != 400)
   {
      std::fprintf(stderr, "bench_editor: the engine did not run the frame script\n");
      return 1;
   }
   std::ifstream load("/proc/loadavg");
   std::string loadavg;
   std::getline(load, loadavg);
   std::printf("frame, 400 controls, editor on, all selected: %7.3f ms\n", v["editorOn"]);
   std::printf("frame, 400 controls, editor hidden:            %7.3f ms\n", v["editorOff"]);
   std::printf("ratio on / hidden: %.2f (goal: at most 1.5)   loadavg %s\n",
               v["editorOff"] > 0 ? v["editorOn"] / v["editorOff"] : 0.0, loadavg.c_str());
   return 0;
}
