// Video: a 10 s 1280x720 30 fps clip with motion everywhere (ffmpeg testsrc2, libtheora)
// decoded and converted to RGB frame by frame through the engine beside `ffmpeg -benchmark
// -threads 1 -i clip.ogv -pix_fmt rgb24 -f null -` on the same file. ffmpeg is timed by its own
// "rtime" (its processing, without its start-up and probing); the two take turns three times
// and the best of each counts. Prints the peer, the ratio and the conversion time per frame.
#include <algorithm>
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
   if (spawnWait({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30", "-t", "10",
                   "-pix_fmt", "yuv420p", "-c:v", "libtheora", "clip.ogv" }, dir.c_str()) != 0)
   {
      std::fprintf(stderr, "ffmpeg could not make the clip\n");
      return 1;
   }
   std::ifstream f(dir + "/clip.ogv", std::ios::binary);
   std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});

   // Engine: headers, then every frame decoded and converted.
   const auto engineRun = [&bytes](int& frames) {
      const auto t0 = std::chrono::steady_clock::now();
      frames = 0;
      MemStream s(U32(bytes.size()), bytes.data(), true, false);
      TheoraTexture video;
      if (!video.openForDecoding(&s))
         return -1.0;
      while (video.decodeNextFrame())
         ++frames;
      return seconds(t0);
   };
   // Peer: one thread, decoded and converted to RGB, output discarded; its own "rtime".
   const auto peerRun = [&dir] {
      const std::string out = spawnOutput({ "ffmpeg", "-hide_banner", "-nostats", "-benchmark", "-threads", "1", "-i", "clip.ogv",
                                            "-pix_fmt", "rgb24", "-f", "null", "-" }, dir.c_str());
      const size_t at = out.find("rtime=");
      return at == std::string::npos ? -1.0 : std::atof(out.c_str() + at + 6);
   };
   int frames = 0;
   double engine = 1e9, peer = 1e9;
   for (int round = 0; round < 3; ++round)
   {
      engine = std::min(engine, engineRun(frames));
      peer = std::min(peer, peerRun());
   }
   if (engine < 0 || peer < 0)
   {
      std::fprintf(stderr, "a run failed (engine %.3f, ffmpeg %.3f)\n", engine, peer);
      return 1;
   }

   // Conversion alone on a 720p 4:2:0 picture.
   std::vector<U8> y(1280 * 720), u(640 * 360), v(640 * 360);
   std::mt19937 rng(7);
   for (auto* plane : { &y, &u, &v })
      for (U8& b : *plane)
         b = U8(rng());
   yuv_buffer yuv = { 1280, 720, 1280, 640, 360, 640, y.data(), u.data(), v.data() };
   GBitmap bmp(1280, 720, false, GBitmap::RGB);
   const int reps = 200;
   const auto t0 = std::chrono::steady_clock::now();
   for (int i = 0; i < reps; ++i)
      TheoraTexture::convertYUV(yuv, 0, 0, &bmp);
   const double convert = seconds(t0) / reps;

   std::printf("peer: %s\n", peerName("ffmpeg", "-version").c_str());
   std::printf("theora 720p testsrc2: %d frames, engine %.3f s (%.2f ms/frame), ffmpeg -threads 1 rtime %.3f s\n",
               frames, engine, engine * 1000.0 / (frames ? frames : 1), peer);
   std::printf("ratio engine/ffmpeg: %.2f (goal <= 1.5)\n", engine / peer);
   std::printf("conversion: %.3f ms/frame (goal <= 3)\n", convert * 1000.0);
   std::filesystem::remove_all(dir);
   return 0;
}
