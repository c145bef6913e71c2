// Inflating a 100 MB archive entry through the engine's zip reader and through
// `unzip -p`, side by side; prints the ratio of the two times.
#include <benchmark/benchmark.h>

#include "benchUtil.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"
#include "core/zip/zipArchive.h"

namespace
{
std::string gFolder, gArchive;
const U64 kEntrySize = 100ull * 1024 * 1024;

/// 100 MB of text-like data (words from a small vocabulary), deflated by Info-ZIP.
bool makeArchive()
{
   char tmpl[] = "/tmp/orvane-bench-inflate-XXXXXX";
   if (!mkdtemp(tmpl))
      return false;
   gFolder = tmpl;
   gArchive = gFolder + "/big.zip";
   {
      std::ofstream f(gFolder + "/big.dat", std::ios::binary);
      const char *words[] = {"sprite ", "scene ", "layer ", "tile ", "42 ", "0.5 ", "\n", "physics ", "x"};
      std::mt19937 rng(1);
      std::string chunk;
      U64 written = 0;
      while (written < kEntrySize)
      {
         chunk.clear();
         while (chunk.size() < 65536)
            chunk += words[rng() % 9];
         size_t n = std::min<U64>(chunk.size(), kEntrySize - written);
         f.write(chunk.data(), (std::streamsize)n);
         written += n;
      }
   }
   return spawnWait({"zip", "-q", "big.zip", "big.dat"}, gFolder.c_str(), -1) == 0;
}

void BM_EngineInflate(benchmark::State &state)
{
   std::vector<U8> buffer(65536);
   for (auto _ : state)
   {
      Zip::ZipArchive zip;
      if (!zip.openArchive(gArchive.c_str()))
      {
         state.SkipWithError("cannot open the archive");
         return;
      }
      Stream *s = zip.openFile("big.dat");
      U64 total = 0;
      while (s && total < s->getStreamSize())
      {
         U32 piece = (U32)std::min<U64>(buffer.size(), s->getStreamSize() - total);
         if (!s->read(piece, buffer.data()))
            break;
         total += piece;
      }
      zip.closeFile(s);
      if (total != kEntrySize)
         state.SkipWithError("short read");
      benchmark::DoNotOptimize(buffer.data());
   }
   state.SetBytesProcessed(int64_t(state.iterations() * kEntrySize));
}

void BM_UnzipInflate(benchmark::State &state)
{
   int devNull = open("/dev/null", O_WRONLY);
   for (auto _ : state)
      if (spawnWait({"unzip", "-p", gArchive, "big.dat"}, nullptr, devNull) != 0)
         state.SkipWithError("unzip failed");
   close(devNull);
   state.SetBytesProcessed(int64_t(state.iterations() * kEntrySize));
}

BENCHMARK(BM_EngineInflate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_UnzipInflate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// Prints as usual and keeps each benchmark's real time for the ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
   std::map<std::string, double> times;
   void ReportRuns(const std::vector<Run> &runs) override
   {
      for (const Run &r : runs)
         times[r.benchmark_name()] = r.GetAdjustedRealTime();
      ConsoleReporter::ReportRuns(runs);
   }
};
} // namespace

int main(int argc, char **argv)
{
   StringTable::create();
   Con::startUp();
   if (!makeArchive())
   {
      fprintf(stderr, "could not build the test archive with zip\n");
      return 1;
   }
   benchmark::Initialize(&argc, argv);
   RatioReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   double engine = 0, unzip = 0;
   for (auto &[name, t] : reporter.times)
   {
      if (name.find("BM_EngineInflate") == 0)
         engine = t;
      if (name.find("BM_UnzipInflate") == 0)
         unzip = t;
   }
   if (engine > 0 && unzip > 0)
      printf("engine / unzip -p time ratio: %.2f\n", engine / unzip);
   std::filesystem::remove_all(gFolder);
   Con::shutDown();
   return 0;
}
