// Shape loading beside its floor and Assimp.
//   bench_shapes LARGE.dts LARGE.glb [ROUNDS [OLD.dts]]
// Loads dtsgen's large shape (200,000 vertices in 64 meshes) ROUNDS times (default 50),
// uncached, through the resource manager; each load is interleaved with the floor (read()
// of the whole file plus one memcpy of its size, page cache warm) and, when built with it,
// Assimp importing the same meshes from the ".glb" (aiImportFile(path, 0)). Prints the
// median ms per load of each and the ratios engine / floor and engine / Assimp. With OLD.dts
// (the same shape written at version 13) its loads are interleaved too, against LARGE.dts.
// bench/shapes/run installs Assimp when missing, builds, pins to one core and runs this.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "ts/tsShape.h"

#ifdef ORVANE_BENCH_ASSIMP
#include <assimp/cimport.h>
#include <assimp/scene.h>
#endif

namespace
{
using Clock = std::chrono::steady_clock;

double median(std::vector<double> v)
{
   std::sort(v.begin(), v.end());
   return v.empty() ? 0 : v[v.size() / 2];
}

template <class F> double timeMs(F f)
{
   const auto t0 = Clock::now();
   f();
   return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

/// read() of the whole file and one memcpy of its size.
bool floorLoad(const char* path, std::vector<char>& buffer, std::vector<char>& copy)
{
   const int fd = open(path, O_RDONLY);
   if (fd < 0)
      return false;
   size_t got = 0;
   for (ssize_t n; got < buffer.size() && (n = read(fd, buffer.data() + got, buffer.size() - got)) > 0;)
      got += size_t(n);
   close(fd);
   std::memcpy(copy.data(), buffer.data(), got);
   return got == buffer.size();
}
}

int main(int argc, char** argv)
{
   if (argc < 3)
   {
      std::fprintf(stderr, "usage: bench_shapes LARGE.dts LARGE.glb [ROUNDS]\n");
      return 2;
   }
   const char* dts = argv[1];
   const char* glb = argv[2];
   const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 50;
   const char* old = argc > 4 ? argv[4] : nullptr;

   StringTable::create();
   Con::startUp();
   ResourceManager::create();
   gResourceManager->registerExtension(".dts", constructTSShape);

   const U32 size = gResourceManager->getFileSize(dts);
   std::vector<char> buffer(size), copy(size);
   std::vector<double> engine, floor, assimp, oldVersion;
   S64 polygons = 0;
   auto load = [&](const char* path) {
      TSShape* shape = static_cast<TSShape*>(gResourceManager->loadUncached(path));
      if (!shape)
         std::exit(1);
      polygons = shape->details[0].polyCount;
      delete shape;
   };
   for (int r = 0; r < rounds; r++)
   {
      if (old)
         oldVersion.push_back(timeMs([&] { load(old); }));
      floor.push_back(timeMs([&] {
         if (!floorLoad(dts, buffer, copy))
            std::exit(1);
      }));
      engine.push_back(timeMs([&] { load(dts); }));
#ifdef ORVANE_BENCH_ASSIMP
      assimp.push_back(timeMs([&] {
         const aiScene* scene = aiImportFile(glb, 0);
         if (!scene || scene->mNumMeshes != 64)
            std::exit(1);
         aiReleaseImport(scene);
      }));
#endif
   }
   (void)glb;
   const double e = median(engine), f = median(floor), a = median(assimp);
   std::printf("shape file: %u bytes, %lld polygons in detail 0, %d rounds (median ms per load)\n", size,
               (long long)polygons, rounds);
   std::printf("engine %.3f ms   floor %.3f ms   engine/floor %.2f (goal <= 5)\n", e, f, e / f);
   if (assimp.empty())
      std::printf("assimp: not built in (libassimp-dev missing when configured)\n");
   else
      std::printf("assimp %.3f ms   engine/assimp %.2f (goal <= 1)\n", a, e / a);
   if (old)
      std::printf("version 13 %.3f ms   version 13/24 %.2f (goal <= 1.5)\n", median(oldVersion),
                  median(oldVersion) / e);
   ResourceManager::destroy();
   Con::shutDown();
   return 0;
}
