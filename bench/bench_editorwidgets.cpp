// The debugger's source view opening a 20,000-line script, beside the same file read and
// split into lines by hand in script (a FileObject reading line after line into an array),
// on a canvas without a window (DejaVu Sans 14): the median of 9 runs of each, interleaved,
// and the ratio view / by hand (goal <= 3).
//
//    build/release/bench/bench_editorwidgets [path/to/orvane]
// (the script is written to a scratch folder and opened by its absolute path)
#include "benchUtil.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
   const char* Script = R"(
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; };
new GuiCanvas(BenchCanvas);
function byHand(%path)
{
   %f = new FileObject();
   %f.openForRead(%path);
   %n = 0;
   while (!%f.isEOF())
      $line[%n++] = %f.readLine();
   %f.close();
   %f.delete();
   return %n;
}
function median(%list, %n)
{
   // Insertion sort of the %n words, then the middle one.
   for (%i = 1; %i < %n; %i++)
      for (%j = %i; %j > 0 && getWord(%list, %j - 1) > getWord(%list, %j); %j--)
         %list = setWord(setWord(%list, %j, getWord(%list, %j - 1)), %j - 1, getWord(%list, %j));
   return getWord(%list, mFloor(%n / 2));
}
%view = "";
%hand = "";
for (%r = 0; %r < 9; %r++)
{
   %content = new GuiControl() { Extent = "640 480";
      new GuiScrollCtrl() { Extent = "600 400";
         new DbgFileView(BenchView) { Position = "1 1"; }; }; };
   BenchCanvas.setContent(%content);
   %start = getRealTime();
   %ok = BenchView.open("BIGFILE");
   %view = %view SPC getRealTime() - %start;
   %content.delete();
   %start = getRealTime();
   %lines = byHand("BIGFILE");
   %hand = %hand SPC getRealTime() - %start;
}
echo("view" SPC median(trim(%view), 9));
echo("hand" SPC median(trim(%hand), 9));
echo("lines" SPC %lines);
echo("opened" SPC %ok);
quit();
)";
}

int main(int argc, char** argv)
{
   const std::string engine = benchEngine(argc, argv);
   char dir[] = "/tmp/bench-dbgview-XXXXXX";
   if (!mkdtemp(dir))
      return 1;
   const std::string big = std::string(dir) + "/big.cs";
   {
      std::ofstream out(big);
      for (int i = 0; i < 20000; i++)
         out << "\tfunction step" << i << "(%this, %value) { return %value * " << i << " + $Bench::offset; }\n";
   }
   std::string script = Script;
   for (size_t at; (at = script.find("BIGFILE")) != std::string::npos;)
      script.replace(at, 7, big);
   std::map<std::string, double> v = runEngineScript(engine, script);
   std::remove(big.c_str());
   rmdir(dir);
   if (v["lines"] != 20000 || v["opened"] != 1)
   {
      std::fprintf(stderr, "bench_editorwidgets: the engine (%s) did not run the script\n", engine.c_str());
      return 1;
   }
   std::printf("DbgFileView.open of 20,000 lines %8.1f ms   by hand %8.1f ms   view / by hand %.2f (goal <= 3)\n",
               v["view"], v["hand"], v["hand"] > 0 ? v["view"] / v["hand"] : 0.0);
   return 0;
}
