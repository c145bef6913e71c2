// A frame with a 400 x 200 graph control of six filled plots of 200 samples each, beside a
// frame with an empty control of the same size, under an X server (Xvfb with Mesa's
// software OpenGL, as the window tests use), 800 x 600: the mean of 600 frames each and the
// ratio graph / empty (goal <= 2). A frame whose control of that size is filled with one
// opaque quad shows what touching each of its pixels once costs on this rasteriser.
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
new GuiControlProfile(BenchFillProfile) { opaque = true; fillColor = "128 128 128"; };
Canvas.setContent(new GuiControl() { Extent = "800 600";
   new GuiControl() { Profile = BenchFillProfile; Position = "100 100"; Extent = "400 200"; }; });
echo("fill " @ timeFrames(600));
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
   std::printf("one opaque quad of the control's size %8.3f ms/frame   quad / empty %.2f\n", v["fill"],
               v["fill"] / v["empty"]);
   return 0;
}
