// Chat lines pushed into a message vector attached to a chat control in a 400 x 400 scroll
// control, awake on a canvas without a window (DejaVu Sans 14): the time of 1,000
// pushBackLine calls from script into an empty vector (the mean of 100 vectors) and of
// 100,000, and the ratio of their per-call times. Each line is wrapped, its rows are
// summed onto the ones before it and the view is kept at the bottom, so the per-call time
// should not grow with the chat (ratio near 1; summing every line's rows again on each
// insert would make it about 100).
//
//    build/release/bench/bench_chat [path/to/orvane]
#include "benchUtil.h"

#include <cstdio>
#include <string>

namespace
{
   const char* Script = R"(
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; };
new GuiCanvas(BenchCanvas);
function fill(%n, %chats)
{
   %time = 0;
   for (%j = 0; %j < %chats; %j++)
   {
      %content = new GuiControl() { Extent = "640 480";
         new GuiScrollCtrl(BenchScroll) { Extent = "400 400"; vScrollBar = "dynamic"; hScrollBar = "alwaysOff";
            new GuiMessageVectorCtrl(BenchChat) { Position = "1 1"; Extent = "380 10"; allowedMatches[0] = "http"; }; }; };
      BenchCanvas.setContent(%content);
      %vector = new MessageVector();
      BenchChat.attach(%vector);
      %start = getRealTime();
      for (%i = 0; %i < %n; %i++)
         %vector.pushBackLine("player" @ %i @ ": see http://example.org/" @ %i @ " for the map we talked about", %i);
      %time += getRealTime() - %start;
      %count = %vector.getNumLines();
      %content.delete();
      %vector.delete();
   }
   // The same loop building the same texts without pushing them: the interpreter's share.
   %start = getRealTime();
   for (%j = 0; %j < %chats; %j++)
      for (%i = 0; %i < %n; %i++)
         %text = "player" @ %i @ ": see http://example.org/" @ %i @ " for the map we talked about";
   %loop = getRealTime() - %start;
   echo("lines" @ %n SPC %time / %chats);
   echo("loop" @ %n SPC %loop / %chats);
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
   if (v["count1000"] != 1000 || v["count100000"] != 100000)
   {
      std::fprintf(stderr, "bench_chat: the engine (%s) did not run the script\n", engine.c_str());
      return 1;
   }
   printPerCallScaling("pushBackLine", "lines", v);
   return 0;
}
