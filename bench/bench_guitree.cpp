// The tree view's rebuild of its visible rows (what it does every 31 frames), awake on a
// canvas without a window (DejaVu Sans 14) in a scroll control, browsing a group of 2,000
// and of 20,000 script objects opened with open() and expanded: the time of one rebuild
// (the median of 11 rounds that time four trees in turn), with nothing selected and with
// 1,000 objects selected, and the ratios.
// Goals: 20,000 objects cost at most 11 times 2,000 (linear), 1,000 selected add at most
// 20%, and one rebuild of 20,000 takes under 10 ms.
//
//    build/release/bench/bench_guitree [path/to/orvane]
#include "benchUtil.h"

#include <cstdio>
#include <string>

namespace
{
   const char* Script = R"(
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; };
new GuiCanvas(BenchCanvas);
BenchCanvas.setContent(new GuiControl(BenchContent) { Extent = "640 480"; });

function makeGroup(%n)
{
   %group = new SimGroup();
   for (%i = 0; %i < %n; %i++)
      %group.add(new ScriptObject());
   return %group;
}

/// A tree in its own scroll control, showing the group expanded, with %selected of its
/// objects (spread over the group) selected before their items exist.
function makeTree(%group, %selected)
{
   %n = %group.getCount();
   %tree = new GuiTreeViewCtrl() { Position = "1 1"; destroyTreeOnSleep = false; };
   BenchContent.add(new GuiScrollCtrl() { Extent = "400 400"; vScrollBar = "dynamic"; hScrollBar = "dynamic"; });
   BenchContent.getObject(BenchContent.getCount() - 1).add(%tree);
   for (%i = 0; %i < %selected; %i++)
      %tree.addSelection(%group.getObject(mFloor(%i * %n / %selected)).getId());
   %tree.open(%group);
   %tree.expandItem(1);
   %tree.buildVisibleTree();
   return %tree;
}

/// Milliseconds of one rebuild, from %reps in a row.
function timeRebuilds(%tree, %reps)
{
   %start = getRealTime();
   for (%i = 0; %i < %reps; %i++)
      %tree.buildVisibleTree();
   return (getRealTime() - %start) / %reps;
}

/// The median of $round[0 .. %count - 1].
function median(%count)
{
   for (%i = 1; %i < %count; %i++)
      for (%j = %i; %j > 0 && $round[%j - 1] > $round[%j]; %j--)
      {
         %t = $round[%j];
         $round[%j] = $round[%j - 1];
         $round[%j - 1] = %t;
      }
   return $round[mFloor(%count / 2)];
}

// The four trees are timed in turn, round after round (so a change in the machine's speed
// touches them alike), each round about 100 ms a tree or more; the medians of the rounds count.
// Both trees of a size show the same group, so the objects they read lie alike.
%small = makeGroup(2000);
%large = makeGroup(20000);
%trees = makeTree(%small, 0) SPC makeTree(%small, 1000) SPC makeTree(%large, 0) SPC makeTree(%large, 1000);
%names = "plain2000 selected2000 plain20000 selected20000";
%reps = "4000 4000 400 400";
%rounds = 11;
for (%r = 0; %r < %rounds; %r++)
   for (%k = 0; %k < 4; %k++)
      $time[%k, %r] = timeRebuilds(getWord(%trees, %k), getWord(%reps, %k));
for (%k = 0; %k < 4; %k++)
{
   for (%r = 0; %r < %rounds; %r++)
      $round[%r] = $time[%k, %r];
   echo(getWord(%names, %k) SPC median(%rounds));
   echo("count" @ getWord(%names, %k) SPC getWord(%trees, %k).getItemCount());
   echo("selectedCount" @ getWord(%names, %k) SPC getWord(%trees, %k).getSelectedItemsCount());
}
quit();
)";
}

int main(int argc, char** argv)
{
   const std::string engine = benchEngine(argc, argv);
   std::map<std::string, double> v = runEngineScript(engine, Script);
   if (v["countplain2000"] != 2001 || v["countselected20000"] != 20001 || v["selectedCountselected20000"] != 1000 ||
       v["selectedCountplain20000"] != 0)
   {
      std::fprintf(stderr, "bench_guitree: the engine (%s) did not run the script\n", engine.c_str());
      return 1;
   }
   const double small = v["plain2000"], large = v["plain20000"];
   const double smallSel = v["selected2000"], largeSel = v["selected20000"];
   std::printf("rebuild, 2,000 objects               %8.3f ms\n", small);
   std::printf("rebuild, 20,000 objects              %8.3f ms  (goal: under 10 ms)\n", large);
   std::printf("rebuild, 2,000 with 1,000 selected   %8.3f ms\n", smallSel);
   std::printf("rebuild, 20,000 with 1,000 selected  %8.3f ms\n", largeSel);
   std::printf("ratio 20,000 / 2,000: %.2f (goal: at most 11)\n", small > 0 ? large / small : 0.0);
   std::printf("ratio selected / not, 20,000: %.3f (goal: at most 1.2)\n", large > 0 ? largeSel / large : 0.0);
   std::printf("ratio selected / not, 2,000: %.3f\n", small > 0 ? smallSel / small : 0.0);
   return 0;
}
