// The floor of bench/gui/run's "Media" row: one image uploaded as a single OpenGL texture
// and drawn as one quad stretched over a 1024x768 window (vsync off) each frame, with
// nothing else on the way. The engine's chunked bitmap control draws the same image over
// the same window.
//
//    mediafloor IMAGE.png
//
// It prints "frame-ms <mean> frames <count>" over frames 60-360 (at most 30 s of warm-up
// and 60 s of timing, as the engine's side).
#include <SDL_opengl.h>

#include <cstdio>

#include "glWindow.h"
#include "stb/stb_image.h"

using benchgl::kHeight;
using benchgl::kWidth;

int main(int argc, char** argv)
{
   if (argc < 2)
   {
      std::fprintf(stderr, "usage: mediafloor IMAGE.png\n");
      return 2;
   }
   int w = 0, h = 0, channels = 0;
   unsigned char* pixels = stbi_load(argv[1], &w, &h, &channels, 4);
   if (!pixels)
   {
      std::fprintf(stderr, "cannot read the image %s\n", argv[1]);
      return 1;
   }
   benchgl::Window bench;
   if (!bench.open())
   {
      stbi_image_free(pixels);
      return 1;
   }

   GLuint texture = 0;
   glGenTextures(1, &texture);
   glBindTexture(GL_TEXTURE_2D, texture);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
   glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
   stbi_image_free(pixels);
   glViewport(0, 0, kWidth, kHeight);
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   glOrtho(0, kWidth, kHeight, 0, -1, 1);
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   glEnable(GL_TEXTURE_2D);

   benchgl::FrameTimer timer;
   bool running = true;
   while (running)
   {
      SDL_Event event;
      while (SDL_PollEvent(&event))
         if (event.type == SDL_QUIT)
            running = false;
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glBegin(GL_QUADS);
      glTexCoord2f(0, 0);
      glVertex2f(0, 0);
      glTexCoord2f(1, 0);
      glVertex2f(kWidth, 0);
      glTexCoord2f(1, 1);
      glVertex2f(kWidth, kHeight);
      glTexCoord2f(0, 1);
      glVertex2f(0, kHeight);
      glEnd();
      SDL_GL_SwapWindow(bench.window);

      if (timer.frameDone() == benchgl::FrameTimer::Done)
         running = false;
   }
   glDeleteTextures(1, &texture);
   bench.close();
   return 0;
}
