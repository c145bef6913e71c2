// Video: a 10 s 1280x720 30 fps clip with motion everywhere (ffmpeg testsrc2, libtheora at
// quality 5, every frame a picture of its own) decoded and converted to 24-bit RGB in memory
// frame by frame through the engine beside `ffmpeg -benchmark -threads 1 -filter_threads 1
// -i clip.ogv -pix_fmt rgb24 -f null -` on the same file (rgb24: the engine's frames are 24-bit
// RGB bitmaps). ffmpeg is timed by its own "rtime" (its decoding and conversion, without its
// start-up and probing). Both run on one core (this process pins itself, and the ffmpeg it
// starts, to the core it runs on unless it is pinned already), taking turns for 9 rounds; the
// medians count. Prints the peer, the ratio and the conversion time per frame.
//    taskset -c 0 build/release/bench/bench_theora
#include <sched.h>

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

double median(std::vector<double> v)
{
   std::sort(v.begin(), v.end());
   return v[v.size() / 2];
}

/// Keeps this process (and what it starts) on one core: the one it runs on, unless it is held
/// to a single core already. The core, or -1.
int pinToOneCore()
{
   cpu_set_t set;
   CPU_ZERO(&set);
   if (sched_getaffinity(0, sizeof(set), &set) != 0)
      return -1;
   if (CPU_COUNT(&set) > 1)
   {
      const int core = sched_getcpu();
      CPU_ZERO(&set);
      CPU_SET(core, &set);
      if (core < 0 || sched_setaffinity(0, sizeof(set), &set) != 0)
         return -1;
   }
   for (int core = 0; core < CPU_SETSIZE; ++core)
      if (CPU_ISSET(core, &set))
         return core;
   return -1;
}
}

int main()
{
   StringTable::create();
   Con::startUp();
   Con::addOutputListener([](U32, const char*) {});
   const int core = pinToOneCore();

   char tmpl[] = "/tmp/orvane-bench-theora-XXXXXX";
   const std::string dir = mkdtemp(tmpl);
   // Quality mode: at its default bit rate the encoder drops most frames of this picture (empty
   // packets, which repeat the last picture and which neither side converts again).
   if (spawnWait({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30", "-t", "10",
                   "-pix_fmt", "yuv420p", "-c:v", "libtheora", "-q:v", "5", "clip.ogv" }, dir.c_str()) != 0)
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
   // Peer: one decoding and one filter thread, converted to 24-bit RGB, the frames handed to
   // the null muxer; its own "rtime".
   const auto peerRun = [&dir] {
      const std::string out = spawnOutput({ "ffmpeg", "-hide_banner", "-nostats", "-benchmark", "-threads", "1",
                                            "-filter_threads", "1", "-i", "clip.ogv", "-pix_fmt", "rgb24", "-f", "null", "-" },
                                          dir.c_str());
      const size_t at = out.find("rtime=");
      return at == std::string::npos ? -1.0 : std::atof(out.c_str() + at + 6);
   };
   int frames = 0;
   std::vector<double> engineTimes, peerTimes;
   for (int round = 0; round < 9; ++round)
   {
      // Each goes first in every other round.
      for (int turn = 0; turn < 2; ++turn)
      {
         if ((round + turn) % 2 == 0)
            engineTimes.push_back(engineRun(frames));
         else
            peerTimes.push_back(peerRun());
      }
   }
   if (*std::min_element(engineTimes.begin(), engineTimes.end()) < 0 || *std::min_element(peerTimes.begin(), peerTimes.end()) < 0)
   {
      std::fprintf(stderr, "a run failed\n");
      return 1;
   }
   const double engine = median(engineTimes), peer = median(peerTimes);

   // Conversion alone on a 720p 4:2:0 picture.
   std::vector<U8> y(1280 * 720), u(640 * 360), v(640 * 360);
   std::mt19937 rng(7);
   for (auto* plane : { &y, &u, &v })
      for (U8& b : *plane)
         b = U8(rng());
   yuv_buffer yuv = { 1280, 720, 1280, 640, 360, 640, y.data(), u.data(), v.data() };
   GBitmap bmp(1280, 720, false, GBitmap::RGB);
   std::vector<double> convertTimes;
   for (int round = 0; round < 9; ++round)
   {
      const int reps = 20;
      const auto t0 = std::chrono::steady_clock::now();
      for (int i = 0; i < reps; ++i)
         TheoraTexture::convertYUV(yuv, 0, 0, &bmp);
      convertTimes.push_back(seconds(t0) / reps);
   }
   const double convert = median(convertTimes);

   std::printf("peer: %s\n", peerName("ffmpeg", "-version").c_str());
   std::printf("pinned to core %d; medians of 9 interleaved rounds\n", core);
   std::printf("theora 720p testsrc2: %d frames, engine %.3f s (%.2f ms/frame), ffmpeg rtime %.3f s (%.2f ms/frame)\n",
               frames, engine, engine * 1000.0 / (frames ? frames : 1), peer, peer * 1000.0 / (frames ? frames : 1));
   std::printf("ratio engine/ffmpeg: %.2f (goal <= 1.5)\n", engine / peer);
   std::printf("conversion: %.3f ms/frame (goal <= 3)\n", convert * 1000.0);
   std::filesystem::remove_all(dir);
   return 0;
}
