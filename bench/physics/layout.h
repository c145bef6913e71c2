#pragma once
// The layout file both physics harnesses read: a header line "side shape" and one body per
// line "kind x y vx vy" (kind 0 circle, 1 box, 2 hexagon; all of size 2).
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

struct BenchBody
{
   int kind;
   float x, y, vx, vy;
};

inline bool readLayout(const char *path, float &side, std::vector<BenchBody> &bodies)
{
   FILE *f = std::fopen(path, "r");
   if (!f)
      return false;
   char shape[32];
   bool ok = std::fscanf(f, "%f %31s", &side, shape) == 2;
   BenchBody b;
   while (ok && std::fscanf(f, "%d %f %f %f %f", &b.kind, &b.x, &b.y, &b.vx, &b.vy) == 5)
      bodies.push_back(b);
   std::fclose(f);
   return ok && !bodies.empty();
}

/// Mean and 95th percentile of per-tick milliseconds.
inline void tickSummary(std::vector<double> ms, double &mean, double &p95)
{
   double sum = 0;
   for (double v : ms)
      sum += v;
   mean = ms.empty() ? 0 : sum / double(ms.size());
   std::sort(ms.begin(), ms.end());
   p95 = ms.empty() ? 0 : ms[std::min(ms.size() - 1, size_t(0.95 * double(ms.size())))];
}

/// Peak resident set in KiB.
inline long peakRssKiB()
{
   FILE *f = std::fopen("/proc/self/status", "r");
   if (!f)
      return 0;
   char line[256];
   long kib = 0;
   while (std::fgets(line, sizeof(line), f))
      if (std::sscanf(line, "VmHWM: %ld", &kib) == 1)
         break;
   std::fclose(f);
   return kib;
}

/// CPU milliseconds this thread has used (steadier than the wall clock on a busy machine).
inline double threadCpuMs()
{
   timespec ts;
   clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
   return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}
