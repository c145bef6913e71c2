// Standalone driver for the fuzz targets: runs every file of the given corpus folders,
// then random mutations of them (or of random bytes) until the time or count runs out.
//   fuzz_x [-seconds=N] [-runs=N] [-seed=N] [corpus-dir-or-file ...]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Weak, so a target may leave it out; its address is then null, which main tests before calling.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

// A file that cannot be opened gives an empty input rather than an error.
static std::vector<uint8_t> readFile(const std::filesystem::path& p)
{
   std::ifstream f(p, std::ios::binary);
   return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

int main(int argc, char** argv)
{
   if (LLVMFuzzerInitialize)
      LLVMFuzzerInitialize(&argc, &argv);
   double seconds = 10;
   // A negative count means no count limit, which leaves the time limit in force.
   long runs = -1;
   // The fixed default seed makes runs over the same corpus in the same order draw the same
   // mutations.
   unsigned seed = 12345;
   std::vector<std::vector<uint8_t>> corpus;
   for (int i = 1; i < argc; i++)
   {
      const char* a = argv[i];
      // The offsets 9 and 6 are the prefix lengths, so the number starts right after the equals
      // sign.
      if (!strncmp(a, "-seconds=", 9)) seconds = atof(a + 9);
      else if (!strncmp(a, "-runs=", 6)) runs = atol(a + 6);
      else if (!strncmp(a, "-seed=", 6)) seed = (unsigned)atol(a + 6);
      else if (std::filesystem::is_directory(a))
      {
         for (auto& e : std::filesystem::recursive_directory_iterator(a))
            if (e.is_regular_file())
               corpus.push_back(readFile(e.path()));
      }
      else if (std::filesystem::is_regular_file(a))
         corpus.push_back(readFile(a));
   }
   for (auto& c : corpus)
      LLVMFuzzerTestOneInput(c.data(), c.size());
   // One empty input keeps the modulo by the corpus size below from dividing by zero.
   if (corpus.empty())
      corpus.push_back({});

   std::mt19937 rng(seed);
   auto start = std::chrono::steady_clock::now();
   long n = 0;
   std::vector<uint8_t> buf;
   for (;; n++)
   {
      // A given count overrides the time limit; -runs=0 runs the corpus alone.
      if (runs >= 0 && n >= runs) break;
      // The clock is read only before every 16th input, so up to 15 more may run after time is up.
      if (runs < 0 && (n & 15) == 0 &&
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds)
         break;
      // Each round starts from a fresh copy, so edits do not build up and the corpus stays
      // unchanged.
      buf = corpus[rng() % corpus.size()];
      int edits = 1 + rng() % 8;
      for (int e = 0; e < edits; e++)
      {
         switch (rng() % 6)
         {
            case 0: if (!buf.empty()) buf[rng() % buf.size()] = (uint8_t)rng(); break;
            // The extra 1 allows insertion at the very end as well.
            case 1: buf.insert(buf.begin() + (buf.empty() ? 0 : rng() % (buf.size() + 1)), (uint8_t)rng()); break;
            case 2: if (!buf.empty()) buf.erase(buf.begin() + rng() % buf.size()); break;
            // Only ever shortens: 10 bytes become 0 to 10.
            case 3: if (!buf.empty()) buf.resize(rng() % (buf.size() + 1)); break;
            case 4: { size_t k = rng() % 64; for (size_t j = 0; j < k; j++) buf.push_back((uint8_t)rng()); break; }
            case 5: if (buf.size() > 1) { size_t a = rng() % buf.size(), b = rng() % buf.size(); std::swap(buf[a], buf[b]); } break;
         }
      }
      LLVMFuzzerTestOneInput(buf.data(), buf.size());
   }
   // Reached only when no input ended the process.
   printf("fuzz: %zu corpus inputs, %ld random inputs, no crash\n", corpus.size(), n);
   return 0;
}
