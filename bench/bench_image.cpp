// Images side by side with their peers, each pair in one run with its ratio:
//   2048x2048 JPEG decode beside `djpeg -outfile /dev/null`, PNG decode beside
//   `pngtopnm >/dev/null` (goal: ratio at most 1.2);
//   a 2048x2048 RGBA mip chain beside memcpy of the same bytes (goal: at least 1 GB/s);
//   flush and resurrect of 500 file-backed textures beside loading them once (goal: at
//   most 1.1; headless, so no GL upload is timed);
//   and the 120-encode PNG size search at 256x256 and 1024x1024 (slow by design).
#include <benchmark/benchmark.h>

#include "benchUtil.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "game/demoGame.h"

namespace
{
std::string gFolder;
// BM_MipChainRgba relies on this being 2048: its level number 11 and its shift by 13 both follow
// from it, so change them together. The PNG search also cuts its squares, up to 1024 wide, out of
// an image of this size.
const U32 kSide = 2048;
const U32 kTextureCount = 500;

std::string path(const std::string &name)
{
   return gFolder + "/" + name;
}

// Needs gResourceManager to exist, since it ends by adding the folder to its search path. Stops at
// the first step that fails and returns false.
bool makeFiles()
{
   // A writable array, because mkdtemp replaces the X characters in place with the name it picked.
   char tmpl[] = "/tmp/orvane-bench-image-XXXXXX";
   if (!mkdtemp(tmpl))
      return false;
   gFolder = tmpl;
   const std::string side = std::to_string(kSide);
   // big.ppm has to come first: the JPEG and the PNG are both made from it, so the two decoders
   // work on the same picture. The fixed seeds keep the images alike from run to run.
   if (spawnWait({"convert", "-size", side + "x" + side, "-seed", "1", "plasma:fractal", "-depth", "8", path("big.ppm")}) != 0 ||
       spawnWait({"cjpeg", "-quality", "90", "-outfile", path("big.jpg"), path("big.ppm")}) != 0 ||
       spawnWait({"convert", path("big.ppm"), path("big.png")}) != 0 ||
       spawnWait({"convert", "-size", "64x64", "-seed", "2", "plasma:fractal", path("tile.png")}) != 0)
      return false;
   std::filesystem::create_directories(path("tex"));
   // Copies of one tile under different names, t0.png to t499.png, so that the texture benchmarks
   // ask for 500 separate files and not for one texture 500 times.
   for (U32 i = 0; i < kTextureCount; i++)
      std::filesystem::copy_file(path("tile.png"), path("tex/t" + std::to_string(i) + ".png"));
   gResourceManager->addPath(gFolder.c_str());
   return true;
}

// The reader is a member pointer, so JPEG and PNG share one timing loop. Stream and bitmap are
// made anew in the loop, which puts opening the file and allocating the pixels into the time, as
// the command-line peers also open and read their file. If the open fails, the reader is not
// called.
void decodeWithEngine(benchmark::State &state, const char *file, bool (GBitmap::*reader)(Stream &))
{
   for (auto _ : state)
   {
      FileStream fs;
      GBitmap bmp;
      if (!fs.open(path(file).c_str(), FileStream::Read) || !(bmp.*reader)(fs))
         state.SkipWithError("decode failed");
      benchmark::DoNotOptimize(bmp.getBits());
   }
}

void BM_EngineJpegDecode(benchmark::State &state) { decodeWithEngine(state, "big.jpg", &GBitmap::readJpeg); }
// The time covers starting the process as well as decoding.
void BM_DjpegDecode(benchmark::State &state)
{
   for (auto _ : state)
      if (spawnWait({"djpeg", "-outfile", "/dev/null", path("big.jpg")}) != 0)
         state.SkipWithError("djpeg failed");
}
void BM_EnginePngDecode(benchmark::State &state) { decodeWithEngine(state, "big.png", &GBitmap::readPng); }
void BM_PngtopnmDecode(benchmark::State &state)
{
   // pngtopnm writes the image to its standard output, so that goes to /dev/null through a
   // descriptor opened once, outside the timed loop.
   const int devNull = open("/dev/null", O_WRONLY);
   for (auto _ : state)
      if (spawnWait({"pngtopnm", path("big.png")}, nullptr, devNull) != 0)
         state.SkipWithError("pngtopnm failed");
   close(devNull);
}

void BM_MipChainRgba(benchmark::State &state)
{
   GBitmap bmp(kSide, kSide, true, GBitmap::RGBA);
   // A row is 2048 * 4 = 8192 bytes, so i >> 13 is the row number. Without it the rows would be
   // identical, as i * 31 repeats every 256 bytes; with it, row 1 starts with 1 where row 0 starts
   // with 0.
   for (U32 i = 0; i < bmp.getLevelSize(0); i++)
      bmp.getBits()[i] = U8(i * 31 + (i >> 13));
   for (auto _ : state)
   {
      bmp.buildMips();
      // Level 11 is the last one, 1x1, since 2048 halved 11 times is 1.
      benchmark::DoNotOptimize(bmp.getBits(11));
   }
   // Counts the bytes of the whole chain, as the memcpy benchmark does, so the two rates compare
   // directly. The reporter's bytes_per_second comes from this call.
   state.SetBytesProcessed(int64_t(state.iterations()) * bmp.getByteSize());
}

void BM_MemcpyOfTheChain(benchmark::State &state)
{
   GBitmap bmp(kSide, kSide, true, GBitmap::RGBA);
   std::vector<U8> copy(bmp.getByteSize());
   for (auto _ : state)
   {
      std::memcpy(copy.data(), bmp.getBits(), copy.size());
      benchmark::DoNotOptimize(copy.data());
   }
   state.SetBytesProcessed(int64_t(state.iterations()) * bmp.getByteSize());
}

void BM_LoadTexturesOnce(benchmark::State &state)
{
   for (auto _ : state)
   {
      std::vector<std::unique_ptr<TextureRef>> refs;
      // The names leave out ".png", so finding the extension is part of the load.
      for (U32 i = 0; i < kTextureCount; i++)
         refs.push_back(std::make_unique<TextureRef>(path("tex/t" + std::to_string(i)).c_str()));
      if (refs.back()->isNull())
         state.SkipWithError("texture not loaded");
   }
}

void BM_FlushAndResurrectTextures(benchmark::State &state)
{
   // Loaded before the timed loop and held through it, so that there are live textures to flush
   // and bring back.
   std::vector<std::unique_ptr<TextureRef>> refs;
   for (U32 i = 0; i < kTextureCount; i++)
      refs.push_back(std::make_unique<TextureRef>(path("tex/t" + std::to_string(i)).c_str()));
   for (auto _ : state)
   {
      TextureManager::flush();
      TextureManager::resurrect();
   }
}

void savePngSearch(benchmark::State &state)
{
   const U32 side = U32(state.range(0));
   FileStream fs;
   GBitmap bmp;
   if (!fs.open(path("big.png").c_str(), FileStream::Read) || !bmp.readPng(fs))
   {
      state.SkipWithError("no source");
      return;
   }
   // The source is decoded and its top left square cut out before the loop, which leaves the
   // encoding and writing of the file to be timed.
   GBitmap part(side, side, false, GBitmap::RGB);
   part.copyRect(&bmp, RectI(0, 0, S32(side), S32(side)), Point2I(0, 0));
   for (auto _ : state)
   {
      FileStream out;
      out.open(path("searched.png").c_str(), FileStream::Write);
      if (!part.savePng(out, true))
         state.SkipWithError("write failed");
   }
}

// Real time matters for the peers: their work happens in child processes, which this process's CPU
// time does not include.
BENCHMARK(BM_EngineJpegDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_DjpegDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_EnginePngDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_PngtopnmDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_MipChainRgba)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyOfTheChain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadTexturesOnce)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FlushAndResurrectTextures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(savePngSearch)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
   std::map<std::string, double> times;
   std::map<std::string, double> bytesPerSecond;
   void ReportRuns(const std::vector<Run> &runs) override
   {
      for (const Run &r : runs)
      {
         // A later run of the same name replaces the earlier one. The times are in the benchmark's
         // own unit, milliseconds for all registered here, so their ratios need no conversion.
         times[r.benchmark_name()] = r.GetAdjustedRealTime();
         auto it = r.counters.find("bytes_per_second");
         if (it != r.counters.end())
            bytesPerSecond[r.benchmark_name()] = it->second;
      }
      ConsoleReporter::ReportRuns(runs);
   }
   // Looks up by prefix because the library appends settings to the name, as in
   // "BM_DjpegDecode/iterations:10/real_time". Returns 0 when nothing matches, for instance when a
   // filter left the benchmark out.
   double time(const char *prefix) const
   {
      for (auto &[name, t] : times)
         if (name.rfind(prefix, 0) == 0)
            return t;
      return 0;
   }
   double rate(const char *prefix) const
   {
      for (auto &[name, r] : bytesPerSecond)
         if (name.rfind(prefix, 0) == 0)
            return r;
      return 0;
   }
};
} // namespace

// The managers and bitmap readers come first, because makeFiles() and the texture benchmarks use
// them. Rendering is switched off before a texture is loaded.
int main(int argc, char **argv)
{
   StringTable::create();
   TextureManager::create();
   ResourceManager::create();
   registerBitmapReaders(gResourceManager);
   Con::startUp();
   gRenderEnabled = false;
   if (!makeFiles())
   {
      fprintf(stderr, "could not make the test images (convert, cjpeg)\n");
      return 1;
   }
   benchmark::Initialize(&argc, argv);
   RatioReporter r;
   benchmark::RunSpecifiedBenchmarks(&r);
   // Prints nothing unless both times are known, which also avoids dividing by zero. For example,
   // 30 ms against 25 ms prints 1.20.
   auto ratio = [&](const char *what, const char *a, const char *b) {
      if (r.time(a) > 0 && r.time(b) > 0)
         printf("%s: %.2f\n", what, r.time(a) / r.time(b));
   };
   ratio("JPEG decode, engine / djpeg time ratio", "BM_EngineJpegDecode", "BM_DjpegDecode");
   ratio("PNG decode, engine / pngtopnm time ratio", "BM_EnginePngDecode", "BM_PngtopnmDecode");
   ratio("Mip chain / memcpy time ratio", "BM_MipChainRgba", "BM_MemcpyOfTheChain");
   if (r.rate("BM_MipChainRgba") > 0)
      printf("Mip chain: %.2f GB/s\n", r.rate("BM_MipChainRgba") / 1e9);
   ratio("Flush and resurrect / load once time ratio", "BM_FlushAndResurrectTextures", "BM_LoadTexturesOnce");
   std::filesystem::remove_all(gFolder);
   return 0;
}
