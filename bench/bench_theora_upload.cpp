// Video textures: a 1280x720 RGB frame sent again to its texture the way the video player's
// front frame is (TextureRef::reupload), beside the bare glTexSubImage2D of the same bytes
// into a texture of the same size, in one run on the same context. Needs a display: run it
// under `xvfb-run -a -s '-screen 0 1024x768x24'` (Mesa's software GL there). Prints ms per
// upload and the ratio.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "console/console.h"
#include "console/simBase.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "game/demoGame.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"

namespace
{
double msSince(std::chrono::steady_clock::time_point from)
{
   return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}
}

int main()
{
   if (!std::getenv("DISPLAY"))
   {
      std::fprintf(stderr, "bench_theora_upload needs a display: run it under xvfb-run -a -s '-screen 0 1024x768x24'\n");
      return 1;
   }
   StringTable::create();
   Con::startUp();
   Sim::startUp();
   ResourceManager::create();
   Con::addOutputListener([](U32, const char*) {});
   TextureManager::create();
   Con::setGlobalVariable("$pref::Video::windowedRes", "640 480 32");
   Con::setGlobalVariable("$pref::Video::fullScreen", "0");
   Platform::initWindow(Platform::DesktopInfo{1024, 768, 24}, "Orvane");
   gRenderEnabled = true;
   if (Video::getResolution().w <= 0)
   {
      std::fprintf(stderr, "no display device\n");
      return 1;
   }

   const U32 w = 1280, h = 720, reps = 100;
   GBitmap* bitmap = new GBitmap(w, h, false, GBitmap::RGB);
   std::mt19937 rng(3);
   U8* bits = bitmap->getBits();
   for (U32 i = 0; i < w * h * 3; i++)
      bits[i] = U8(rng());
   TextureRef texture(nullptr, bitmap, true);   // the texture keeps the bitmap
   glFinish();

   // Engine: what getFrameTexture does when the front frame changed.
   auto t0 = std::chrono::steady_clock::now();
   for (U32 i = 0; i < reps; i++)
   {
      bits[i] ^= 0xff;
      texture.reupload();
   }
   glFinish();
   const double engine = msSince(t0) / reps;

   // Peer: the same bytes straight into a texture of the same size.
   GLuint name = 0;
   glGenTextures(1, &name);
   glBindTexture(GL_TEXTURE_2D, name);
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
   glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, GLsizei(w), GLsizei(h), 0, GL_RGB, GL_UNSIGNED_BYTE, bits);
   glFinish();
   t0 = std::chrono::steady_clock::now();
   for (U32 i = 0; i < reps; i++)
   {
      bits[i] ^= 0xff;
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(w), GLsizei(h), GL_RGB, GL_UNSIGNED_BYTE, bits);
   }
   glFinish();
   const double peer = msSince(t0) / reps;
   glDeleteTextures(1, &name);

   std::printf("720p frame re-upload: engine %.2f ms, glTexSubImage2D %.2f ms, ratio %.2f\n", engine, peer,
               peer > 0 ? engine / peer : 0.0);
   std::fflush(stdout);
   std::_Exit(0);
}
