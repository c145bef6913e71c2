// Instructions per canvas frame (valgrind's callgrind, collecting only inside the canvas's
// frame) of a text list in a 400-pixel scroll control holding 100 and 100,000 rows, and of
// the console pane after 100 and after 100,000 log lines. A list draws only the rows in
// view and the console measures only the lines that arrived since the last frame, so each
// ratio should be near 1 (a walk of every row or line per frame would make it about 1,000).
// Needs a display with GL (Mesa's software renderer under Xvfb) and valgrind:
//
//    tests/render/xrun -- build/release/bench/bench_guilistframes [path/to/orvane]
#include "benchUtil.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
   // $Game::argv[2]: "list" or "console"; $Game::argv[3]: the row or line count; $Game::argv[4]:
   // the frames measured ($Game::argv[1] is the script's name). The frames before them draw
   // the content once, so glyphs, textures and the GL driver's shaders are made; a run
   // without measured frames counts only those, and is taken from a run with them.
   const char* Script = R"(
$pref::Video::windowedRes = "640 480 32";
if (!createCanvas("Frames"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; opaque = true; fillColor = "200 200 210"; fontColor = "0 0 0"; };
%kind = $Game::argv[2];
%n = $Game::argv[3];
%content = new GuiControl() { Extent = "640 480";
   new GuiScrollCtrl(Scroll) { Extent = "400 400"; vScrollBar = "dynamic"; hScrollBar = "dynamic"; }; };
echo("rows " @ %n);
if (%kind $= "list")
{
   Scroll.add(new GuiTextListCtrl(List) { Position = "1 1"; columns = "0 160"; });
   for (%i = 0; %i < %n; %i++)
      List.addRow(%i, "row number " @ %i TAB %i * 7);
}
else
{
   Scroll.add(new GuiConsole(Log) { Position = "1 1"; });
   for (%i = 0; %i < %n; %i++)
      echo("log line number " @ %i);
}
Canvas.setContent(%content);
for (%i = 0; %i < 3; %i++)
   Canvas.repaint();
Scroll.setScrollPosition(0, 1000);
for (%i = 0; %i < 3; %i++)
   Canvas.repaint();
for (%i = 0; %i < $Game::argv[4]; %i++)
   Canvas.repaint();
quit();
)";

   /// Instructions executed inside the canvas's frames, or -1 when the run failed.
   double frameInstructions(const std::string& engine, const std::string& dir, const char* kind, int count, int frames)
   {
      const std::string out = dir + "/callgrind." + kind + std::to_string(count) + "." + std::to_string(frames);
      const std::string log = spawnOutput({ "valgrind", "--tool=callgrind", "--collect-atstart=no",
                                            "--toggle-collect=GuiCanvas::renderFrame*", "--callgrind-out-file=" + out,
                                            engine, "main.cs", kind, std::to_string(count), std::to_string(frames) },
                                          dir.c_str());
      std::ifstream in(out);
      for (std::string line; std::getline(in, line);)
         if (line.rfind("totals:", 0) == 0)
            return std::atof(line.c_str() + 7);
      std::fprintf(stderr, "bench_guilistframes: no callgrind totals for %s %d:\n%s\n", kind, count, log.c_str());
      return -1;
   }
}

int main(int argc, char** argv)
{
   const std::string engine = benchEngine(argc, argv);
   // Every run compiles the GL driver's shaders itself, in the frames before the measured
   // ones (a shader cache on disk would favour the runs after the first), and draws on one
   // thread.
   setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
   setenv("LP_NUM_THREADS", "0", 1);
   char dir[] = "/tmp/bench-frames-XXXXXX";
   if (!mkdtemp(dir))
      return 1;
   std::ofstream(std::string(dir) + "/main.cs") << Script;
   const int frames = 10;
   bool ok = true;
   for (const char* kind : { "list", "console" })
   {
      double perFrame[2] = {};
      for (int i = 0; i < 2; i++)
      {
         const int count = i == 0 ? 100 : 100000;
         const double before = frameInstructions(engine, dir, kind, count, 0);
         const double with = frameInstructions(engine, dir, kind, count, frames);
         ok = ok && before > 0 && with > before;
         perFrame[i] = (with - before) / frames;
         std::printf("%-8s %7d rows  %12.0f instructions per frame\n", kind, count, perFrame[i]);
      }
      if (perFrame[0] > 0)
         std::printf("%-8s ratio 100,000 / 100: %.3f\n", kind, perFrame[1] / perFrame[0]);
   }
   spawnWait({ "rm", "-rf", dir });
   return ok ? 0 : 1;
}
