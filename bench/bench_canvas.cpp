// The canvas's frame cost beside a bare buffer swap, in one run under an X server
// (Xvfb with Mesa's software OpenGL, as the window tests use):
//  - peer: SDL_GL_SwapWindow alone, in a loop, on an 800 x 600 GL window of this process;
//  - the engine (its executable, on a timing script): an empty canvas frame, and a frame
//    of 200 bordered text controls, at 800 x 600.
// Prints the frame times and the ratios; the empty canvas should add well under 1 ms.
//
//    tests/render/xrun -- build/release/bench/bench_canvas [path/to/orvane]
#include "benchUtil.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <climits>
#include <unistd.h>

namespace
{
   const int Frames = 600;

   const char* Script = R"(
$pref::Video::windowedRes = "800 600 32";
$pref::Video::fullScreen = false;
if (!createCanvas("Bench"))
{
   echo("nocanvas");
   quit();
}
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; };
new GuiControlProfile(BoxProfile) { fontType = "DejaVu Sans"; fontSize = 14; opaque = true;
   fillColor = "200 200 220"; border = true; borderColor = "0 0 0"; fontColor = "0 0 0"; };
function timeFrames(%n)
{
   for (%i = 0; %i < 20; %i++)
      Canvas.repaint();
   %start = getRealTime();
   for (%i = 0; %i < %n; %i++)
      Canvas.repaint();
   return (getRealTime() - %start) / %n;
}
Canvas.setContent(new GuiControl(Empty) { Extent = "800 600"; });
echo("empty " @ timeFrames(FRAMES));
%content = new GuiControl(Full) { Extent = "800 600"; };
for (%i = 0; %i < 200; %i++)
   %content.add(new GuiTextCtrl() { Profile = BoxProfile; Position = (%i % 10) * 80 SPC mFloor(%i / 10) * 30;
      Extent = "78 28"; text = "Label " @ %i; });
Canvas.setContent(%content);
echo("controls " @ timeFrames(FRAMES));
quit();
)";

   double bareSwapMs()
   {
      if (SDL_Init(SDL_INIT_VIDEO) != 0)
         return -1;
      SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
      SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
      SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
      SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 800, 600, SDL_WINDOW_OPENGL);
      SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
      if (!c)
         return -1;
      SDL_GL_SetSwapInterval(0);
      for (int i = 0; i < 20; i++)
         SDL_GL_SwapWindow(w);
      auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < Frames; i++)
      {
         SDL_PumpEvents();
         SDL_GL_SwapWindow(w);
      }
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / Frames;
      SDL_GL_DeleteContext(c);
      SDL_DestroyWindow(w);
      SDL_Quit();
      return ms;
   }
}

int main(int argc, char** argv)
{
   const std::string engine = benchEngine(argc, argv);
   std::string script = Script;
   script.replace(script.find("FRAMES"), 6, std::to_string(Frames));
   script.replace(script.find("FRAMES"), 6, std::to_string(Frames));
   std::map<std::string, double> values = runEngineScript(engine, script);
   if (values.empty())
   {
      std::fprintf(stderr, "bench_canvas: the engine (%s) did not run\n", engine.c_str());
      return 1;
   }
   const double empty = values.count("empty") ? values["empty"] : -1;
   const double controls = values.count("controls") ? values["controls"] : -1;
   const double bare = bareSwapMs();
   if (empty < 0 || controls < 0 || bare <= 0)
   {
      std::fprintf(stderr, "bench_canvas: no timings (empty %g, controls %g, swap %g)\n", empty, controls, bare);
      return 1;
   }
   std::printf("bare SDL_GL_SwapWindow  %8.3f ms/frame\n", bare);
   std::printf("empty canvas            %8.3f ms/frame  ratio %.2f  (+%.3f ms)\n", empty, empty / bare, empty - bare);
   std::printf("200 text controls       %8.3f ms/frame  ratio %.2f\n", controls, controls / bare);
   return 0;
}
