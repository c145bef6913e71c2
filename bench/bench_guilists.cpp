// Adding rows to a text list whose cell width follows its rows (fitParentWidth off), and
// items to a list box likewise (FitParentWidth off), awake
// on a canvas without a window (DejaVu Sans 14) inside a 400-pixel scroll control: the time
// of 1,000 calls from script into an empty list (the mean of 100 lists) and of 100,000, and
// the ratio of their per-call times.
// The widest row is kept as rows come, so the per-call time should not grow with the list
// (ratio near 1; a rescan of every row on each add would make it about 100).
//
//    build/release/bench/bench_guilists [path/to/orvane]
#include "benchUtil.h"

#include <cstdio>
#include <string>

namespace
{
   const char* Script = R"(
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; };
new GuiCanvas(BenchCanvas);
function fill(%n, %lists)
{
   // %lists fresh lists of %n rows each (so the short runs are long enough to time).
   %time = 0;
   for (%j = 0; %j < %lists; %j++)
   {
      %content = new GuiControl() { Extent = "640 480";
         new GuiScrollCtrl(BenchScroll) { Extent = "400 400"; vScrollBar = "dynamic"; hScrollBar = "dynamic";
            new GuiTextListCtrl(BenchList) { Position = "1 1"; fitParentWidth = false; columns = "0 120"; };
            new GuiListBoxCtrl(BenchBox) { Position = "1 1"; FitParentWidth = false; }; }; };
      BenchCanvas.setContent(%content);
      %start = getRealTime();
      for (%i = 0; %i < %n; %i++)
         BenchList.addRow(%i, "row number " @ %i @ "\tsecond column");
      %time += getRealTime() - %start;
      %start = getRealTime();
      for (%i = 0; %i < %n; %i++)
         BenchBox.addItem("item number " @ %i);
      %boxTime += getRealTime() - %start;
      %count = BenchList.rowCount() + BenchBox.getItemCount();
      %content.delete();
   }
   // The same loop building the same texts without adding them: the interpreter's share.
   %start = getRealTime();
   for (%j = 0; %j < %lists; %j++)
      for (%i = 0; %i < %n; %i++)
         %text = "row number " @ %i @ "\tsecond column";
   %loop = getRealTime() - %start;
   echo("rows" @ %n SPC %time / %lists);
   echo("items" @ %n SPC %boxTime / %lists);
   echo("loop" @ %n SPC %loop / %lists);
   echo("count" @ %n SPC %count);
}
fill(1000, 100);
fill(100000, 1);
quit();
)";
}

int main(int argc, char** argv)
{
   const std::string engine = benchEngine(argc, argv);
   std::map<std::string, double> v = runEngineScript(engine, Script);
   if (v["count1000"] != 2000 || v["count100000"] != 200000)
   {
      std::fprintf(stderr, "bench_guilists: the engine (%s) did not run the script\n", engine.c_str());
      return 1;
   }
   printPerCallScaling("addRow", "rows", v);
   printPerCallScaling("addItem", "items", v, false);
   return 0;
}
