// Video: a 10 s 1280x720 30 fps clip (ffmpeg testsrc, libtheora) decoded and converted to RGB
// frame by frame through the engine beside `ffmpeg -threads 1 -i clip.ogv -pix_fmt rgb24
// -f null -` on the same file, in one run; prints the ratio and the conversion time per frame.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "audio/theoraTexture.h"
#include "benchUtil.h"
#include "console/console.h"
#include "core/memStream.h"
#include "core/stringTable.h"

namespace
{
double seconds(std::chrono::steady_clock::time_point from)
{
   return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}
}

int main()
{
   StringTable::create();
   Con::startUp();
   Con::addOutputListener([](U32, const char*) {});

   char tmpl[] = "/tmp/orvane-bench-theora-XXXXXX";
   const std::string dir = mkdtemp(tmpl);
   if (spawnWait({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=1280x720:rate=30", "-t", "10",
                   "-pix_fmt", "yuv420p", "-c:v", "libtheora", "clip.ogv" }, dir.c_str()) != 0)
   {
      std::fprintf(stderr, "ffmpeg could not make the clip\n");
      return 1;
   }
   std::ifstream f(dir + "/clip.ogv", std::ios::binary);
   std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});

   // Engine: headers, then every frame decoded and converted.
   auto t0 = std::chrono::steady_clock::now();
   int frames = 0;
   {
      MemStream s(U32(bytes.size()), bytes.data(), true, false);
      TheoraTexture video;
      if (!video.openForDecoding(&s))
         return 1;
      while (video.decodeNextFrame())
         ++frames;
   }
   const double engine = seconds(t0);

   // Peer: one thread, decoded and converted to RGB, output discarded.
   t0 = std::chrono::steady_clock::now();
   const int rc = spawnWait({ "ffmpeg", "-v", "error", "-threads", "1", "-i", "clip.ogv", "-pix_fmt", "rgb24", "-f",
                              "null", "-" }, dir.c_str());
   const double peer = seconds(t0);

   // Conversion alone on a 720p 4:2:0 picture.
   std::vector<U8> y(1280 * 720), u(640 * 360), v(640 * 360);
   std::mt19937 rng(7);
   for (auto* plane : { &y, &u, &v })
      for (U8& b : *plane)
         b = U8(rng());
   yuv_buffer yuv = { 1280, 720, 1280, 640, 360, 640, y.data(), u.data(), v.data() };
   GBitmap bmp(1280, 720, false, GBitmap::RGB);
   const int reps = 200;
   t0 = std::chrono::steady_clock::now();
   for (int i = 0; i < reps; ++i)
      TheoraTexture::convertYUV(yuv, 0, 0, &bmp);
   const double convert = seconds(t0) / reps;

   std::printf("theora 720p: %d frames, engine %.3f s (%.2f ms/frame), ffmpeg -threads 1 %.3f s%s\n", frames, engine,
               engine * 1000.0 / (frames ? frames : 1), peer, rc == 0 ? "" : " (failed)");
   std::printf("ratio engine/ffmpeg: %.2f (goal <= 1.5)\n", engine / peer);
   std::printf("conversion: %.3f ms/frame (goal <= 3)\n", convert * 1000.0);
   std::filesystem::remove_all(dir);
   return 0;
}
