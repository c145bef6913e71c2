// A frame with a 400 x 200 graph control of six filled plots of 200 samples each, beside a
// frame with an empty control of the same size, under an X server (Xvfb with Mesa's
// software OpenGL, as the window tests use), 800 x 600: the mean of 600 frames each and the
// ratio graph / empty (goal <= 2).
//
//    tests/render/xrun -- build/release/bench/bench_graphframe [path/to/orvane]
#include "benchUtil.h"

#include <cstdio>
#include <string>

namespace
{
   const char* Script = R"(
$pref::Video::windowedRes = "800 600 32";
$pref::Video::fullScreen = false;
if (!createCanvas("Bench"))
{
   echo("nocanvas");
   quit();
}
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; };
function timeFrames(%n)
{
   for (%i = 0; %i < 20; %i++)
      Canvas.repaint();
   %start = getRealTime();
   for (%i = 0; %i < %n; %i++)
      Canvas.repaint();
   return (getRealTime() - %start) / %n;
}
Canvas.setContent(new GuiControl() { Extent = "800 600"; new GuiControl() { Position = "100 100"; Extent = "400 200"; }; });
echo("empty " @ timeFrames(600));
Canvas.setContent(new GuiControl() { Extent = "800 600";
   new GuiGraphCtrl(Graph) { Position = "100 100"; Extent = "400 200"; }; });
for (%p = 0; %p < 6; %p++)
{
   Graph.setGraphType(%p, "Filled");
   for (%i = 0; %i < 200; %i++)
      Graph.addDatum(%p, mSin(%i / 10 + %p) + 1.5);
}
echo("graph " @ timeFrames(600));
quit();
)";
}

int main(int argc, char** argv)
{
   const std::string engine = benchEngine(argc, argv);
   std::map<std::string, double> v = runEngineScript(engine, Script);
   if (!v.count("empty") || !v.count("graph") || v["empty"] <= 0)
   {
      std::fprintf(stderr, "bench_graphframe: the engine (%s) did not run the script\n", engine.c_str());
      return 1;
   }
   std::printf("empty control %8.3f ms/frame   6 filled plots %8.3f ms/frame   graph / empty %.2f (goal <= 2)\n",
               v["empty"], v["graph"], v["graph"] / v["empty"]);
   return 0;
}
