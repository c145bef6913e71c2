// Interning, wildcard matching and small buffered file reads: the hot core paths.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>
#include "core/stringTable.h"
#include "core/findMatch.h"
#include "core/fileStream.h"

// Times three calls on inputs prepared before the timed loops: inserting 5,000 names in turn,
// matching one fixed pattern, and reading single U32 values from a temporary file. The names are
// interned beforehand, so the timed inserts meet existing entries instead of growing the table.
static void BM_InternExisting(benchmark::State& state)
{
   std::vector<std::string> names;
   for (int i = 0; i < 5000; i++) names.push_back("SceneObject_" + std::to_string(i));
   for (const std::string& n : names) internString(n.c_str());
   size_t i = 0;
   for (auto _ : state)
   {
      benchmark::DoNotOptimize(StringTable->insert(names[i].c_str()));
      i = (i + 1) % names.size();
   }
}
BENCHMARK(BM_InternExisting);

static void BM_WildcardMatch(benchmark::State& state)
{
   for (auto _ : state)
      benchmark::DoNotOptimize(FindMatch::wildcardMatch("*/DATA/*.PNG", "GAME/COMMON/DATA/IMAGES/LOGO.PNG"));
}
BENCHMARK(BM_WildcardMatch);

static void BM_FileStreamSmallReads(benchmark::State& state)
{
   char path[] = "/tmp/orvane_bench_XXXXXX";
   int fd = mkstemp(path);
   std::vector<char> data(1 << 20, 'x');
   if (fd < 0 || write(fd, data.data(), data.size()) != ssize_t(data.size())) { state.SkipWithError("temp file"); return; }
   close(fd);
   FileStream s;
   s.open(path, FileStream::Read);
   U32 v = 0;
   for (auto _ : state)
   {
      // At the end of the file a read fails and the position goes back to the start. The 1,048,576
      // bytes hold 262,144 four-byte values, so the rewind is a tiny share of the time.
      if (!s.read(&v)) s.setPosition(0);
      benchmark::DoNotOptimize(v);
   }
   s.close();
   unlink(path);
}
BENCHMARK(BM_FileStreamSmallReads);

BENCHMARK_MAIN();
