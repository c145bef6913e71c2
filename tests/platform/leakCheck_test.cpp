// The leak check at the end of a sanitizer build's process, when a library loaded at run
// time has its thread-local block 16 bytes past a page start (the place where the sanitizer
// used to take the allocator's chunk header for the block's bounds and crash in its tracer).
#include <gtest/gtest.h>

#ifdef ORVANE_TLS_MODULE
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using BlockSizeFn = unsigned long (*)();
using KeepFn = void* (*)(void*);

constexpr int kMissed = 77;

/// In a forked child: takes blocks of the module's block size until the allocator's next one
/// starts 16 bytes past a page, lets the module's first use allocate its block there, keeps
/// an allocation that only that block points to, and ends the process normally so the leak
/// check runs. Ends with kMissed when the block landed elsewhere.
[[noreturn]] void placeBlockAndExit(KeepFn keep, size_t blockSize)
{
   std::vector<void*> taken;
   taken.reserve(4096);
   taken.push_back(std::malloc(blockSize));
   taken.push_back(std::malloc(blockSize));
   const uintptr_t stride = uintptr_t(taken[1]) - uintptr_t(taken[0]);
   while (taken.size() < taken.capacity() && ((uintptr_t(taken.back()) + stride) & 0xfff) != 16)
      taken.push_back(std::malloc(blockSize));
   void* kept = std::malloc(100);
   const void* block = keep(kept);
   for (void* p : taken)
      std::free(p);
   if ((uintptr_t(block) & 0xfff) != 16)
      _exit(kMissed);
   std::exit(0);
}
}

TEST(LeakCheck, ThreadLocalBlockJustPastAPageStartIsCheckedAtExit)
{
   void* module = dlopen(ORVANE_TLS_MODULE, RTLD_NOW);
   ASSERT_NE(module, nullptr) << dlerror();
   auto blockSize = reinterpret_cast<BlockSizeFn>(dlsym(module, "tlsModuleBlockSize"));
   auto keep = reinterpret_cast<KeepFn>(dlsym(module, "tlsModuleKeep"));
   ASSERT_TRUE(blockSize && keep);

   // The allocator hands out blocks of one size in runs; where a run ends the prediction
   // misses, so each try starts one block further on.
   std::vector<void*> shift;
   bool placed = false;
   for (int attempt = 0; attempt < 64 && !placed; ++attempt)
   {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0)
         placeBlockAndExit(keep, blockSize());
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
      if (WEXITSTATUS(status) == kMissed)
      {
         shift.push_back(std::malloc(blockSize()));
         continue;
      }
      placed = true;
      // 0: the check ran to its end and found nothing (the kept allocation is reachable
      // through the thread-local block); its report, if any, is above.
      EXPECT_EQ(WEXITSTATUS(status), 0) << "the leak check at the child's exit failed";
   }
   EXPECT_TRUE(placed) << "no try put the block 16 bytes past a page start";
   for (void* p : shift)
      std::free(p);
}
#endif
