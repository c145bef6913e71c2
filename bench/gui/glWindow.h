#pragma once
// What the GUI bench's OpenGL peers share: a 1024x768 SDL2 window with an OpenGL context and
// vsync off, and the frame timer that measures frames 60-360 as the engine's side does (at
// most 30 s of warm-up and 60 s of timing).
#include <SDL.h>

#include <chrono>
#include <cstdio>

namespace benchgl
{
   constexpr int kWidth = 1024, kHeight = 768;

   struct Window
   {
      SDL_Window* window = nullptr;
      SDL_GLContext gl = nullptr;

      /// Opens the window; false (with a message) when there is no OpenGL window.
      bool open()
      {
         if (SDL_Init(SDL_INIT_VIDEO) != 0)
         {
            std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
            return false;
         }
         SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
         window = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                                   SDL_WINDOW_OPENGL);
         gl = window ? SDL_GL_CreateContext(window) : nullptr;
         if (!gl)
         {
            std::fprintf(stderr, "no OpenGL window: %s\n", SDL_GetError());
            return false;
         }
         SDL_GL_MakeCurrent(window, gl);
         SDL_GL_SetSwapInterval(0);
         return true;
      }

      void close()
      {
         if (gl)
            SDL_GL_DeleteContext(gl);
         if (window)
            SDL_DestroyWindow(window);
         SDL_Quit();
      }
   };

   /// Counts frames; once the timed frames are done it prints "frame-ms <mean> frames <count>".
   struct FrameTimer
   {
      static constexpr int kFirstFrame = 60, kLastFrame = 360;
      static constexpr double kWarmupMs = 30000, kMeasureMs = 60000;
      int frame = 0, counted = 0;
      double first = -1, start = -1;

      static double nowMs()
      {
         using namespace std::chrono;
         return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
      }

      enum Step { Warming, Started, Timed, Done };

      /// Called after each frame: Started on the first timed frame's start, Done after the last.
      Step frameDone()
      {
         frame++;
         const double now = nowMs();
         if (first < 0)
            first = now;
         if (start < 0)
         {
            if (frame >= kFirstFrame || now - first > kWarmupMs)
            {
               start = now;
               counted = 0;
               return Started;
            }
            return Warming;
         }
         counted++;
         if (counted >= kLastFrame - kFirstFrame || now - start > kMeasureMs)
         {
            std::printf("frame-ms %.4f frames %d\n", (now - start) / counted, counted);
            return Done;
         }
         return Timed;
      }
   };
}
