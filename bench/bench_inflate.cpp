// Inflating a 100 MB archive entry through the engine's zip reader (which checks the entry's
// CRC-32 as its last byte is read) beside zlib's own inflate in this process (the entry's
// deflated bytes read from the file in 64 KB pieces, raw inflate into a 64 KB buffer, as a
// program using zlib directly does), once alone and once with the CRC-32 of the output
// (crc32 of the same zlib) compared with the entry's; and, for reference, beside `unzip -p`
// (Info-ZIP, which carries an inflate of its own). Repetitions run interleaved; prints the
// zlib in use, the peer unzip's path and version, and the ratios of the median times:
//    taskset -c 2 build/release/bench/bench_inflate
#include <benchmark/benchmark.h>

#include "benchUtil.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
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
U32 gDataOffset = 0, gCompressedSize = 0, gCrc = 0;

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
   if (spawnWait({"zip", "-q", "big.zip", "big.dat"}, gFolder.c_str(), -1) != 0)
      return false;
   // Where the entry's deflated bytes are, for zlib alone.
   Zip::ZipArchive zip;
   const Zip::CentralDir *entry = zip.openArchive(gArchive.c_str()) ? zip.findFileInfo("big.dat") : nullptr;
   if (!entry)
      return false;
   gCompressedSize = entry->mCompressedSize;
   gCrc = entry->mCRC32;
   U8 local[30];
   std::ifstream f(gArchive, std::ios::binary);
   f.seekg(entry->mLocalHeadOffset);
   if (!f.read(reinterpret_cast<char *>(local), sizeof local))
      return false;
   gDataOffset = entry->mLocalHeadOffset + 30 + (local[26] | local[27] << 8) + (local[28] | local[29] << 8);
   return true;
}

/// zlib's raw inflate of the entry, reading the archive in 64 KB pieces; with checkCrc the
/// output's CRC-32 is compared with the entry's.
void zlibInflate(benchmark::State &state, bool checkCrc)
{
   std::vector<U8> in(65536), out(65536);
   for (auto _ : state)
   {
      const int fd = open(gArchive.c_str(), O_RDONLY);
      z_stream z{};
      if (fd < 0 || lseek(fd, gDataOffset, SEEK_SET) < 0 || inflateInit2(&z, -MAX_WBITS) != Z_OK)
      {
         state.SkipWithError("cannot start");
         return;
      }
      U32 left = gCompressedSize;
      uLong crc = crc32(0, nullptr, 0);
      U64 total = 0;
      int r = Z_OK;
      while (r == Z_OK)
      {
         if (z.avail_in == 0 && left > 0)
         {
            const ssize_t n = read(fd, in.data(), std::min<size_t>(in.size(), left));
            if (n <= 0)
               break;
            left -= U32(n);
            z.next_in = in.data();
            z.avail_in = uInt(n);
         }
         z.next_out = out.data();
         z.avail_out = uInt(out.size());
         r = inflate(&z, Z_NO_FLUSH);
         const uInt produced = uInt(out.size()) - z.avail_out;
         if (checkCrc)
            crc = crc32(crc, out.data(), produced);
         total += produced;
      }
      inflateEnd(&z);
      close(fd);
      if (r != Z_STREAM_END || total != kEntrySize || (checkCrc && crc != gCrc))
         state.SkipWithError("zlib inflate failed");
      benchmark::DoNotOptimize(out.data());
   }
   state.SetBytesProcessed(int64_t(state.iterations() * kEntrySize));
}

void BM_ZlibInflate(benchmark::State &state) { zlibInflate(state, false); }
void BM_ZlibInflateCrc(benchmark::State &state) { zlibInflate(state, true); }

/// The entry read through the engine's zip reader in pieces of state.range(0) bytes.
void BM_EngineInflate(benchmark::State &state)
{
   std::vector<U8> buffer(size_t(state.range(0)));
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

BENCHMARK(BM_EngineInflate)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)->Repetitions(7);
// Small pieces, as parsers read: the cost of a read apart from the inflating.
BENCHMARK(BM_EngineInflate)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)->Repetitions(7);
BENCHMARK(BM_ZlibInflateCrc)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)->Repetitions(7);
BENCHMARK(BM_UnzipInflate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)->Repetitions(3);

/// Prints as usual and keeps each benchmark's median real and CPU times for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
   std::map<std::string, double> times, cpuTimes;
   void ReportRuns(const std::vector<Run> &runs) override
   {
      for (const Run &r : runs)
         if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
         {
            // The name and its argument, if any ("BM_EngineInflate/64").
            std::string name = r.benchmark_name();
            const size_t slash = name.find('/');
            name = slash != std::string::npos && std::isdigit(U8(name[slash + 1])) ? name.substr(0, name.find('/', slash + 1))
                                                                                   : name.substr(0, slash);
            times[name] = r.GetAdjustedRealTime();
            cpuTimes[name] = r.GetAdjustedCPUTime();
         }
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
   // The repetitions of the engine and its peers take turns, so that the machine's load
   // falls alike on each.
   std::vector<char *> args(argv, argv + argc);
   char interleave[] = "--benchmark_enable_random_interleaving=true";
   args.insert(args.begin() + 1, interleave);
   int count = int(args.size());
   benchmark::Initialize(&count, args.data());
   RatioReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   const double engine = reporter.times["BM_EngineInflate/65536"];
   std::printf("zlib: %s in this process; peer unzip: %s\n", zlibVersion(), peerName("unzip", "-v").c_str());
   const char *label[] = {"zlib inflate", "zlib inflate + crc32", "unzip -p"};
   const char *peers[] = {"BM_ZlibInflate", "BM_ZlibInflateCrc", "BM_UnzipInflate"};
   // The in-process peers' CPU times too: on a busy machine they move less than wall times.
   for (int i = 0; i < 3; i++)
      if (engine > 0 && reporter.times[peers[i]] > 0)
      {
         std::printf("engine (CRC checked) / %-21s median time ratio: %.2f", label[i], engine / reporter.times[peers[i]]);
         if (i < 2)
            std::printf(", CPU time ratio: %.2f", reporter.cpuTimes["BM_EngineInflate/65536"] / reporter.cpuTimes[peers[i]]);
         std::printf("%s\n", i == 0 ? " (goal <= 1.1)" : "");
      }
   if (engine > 0 && reporter.times["BM_EngineInflate/64"] > 0)
      std::printf("engine, 64-byte reads / 64 KB reads: %.2f\n", reporter.times["BM_EngineInflate/64"] / engine);
   std::filesystem::remove_all(gFolder);
   Con::shutDown();
   return 0;
}
