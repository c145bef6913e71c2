// The allocation operators and Memory:: entry points, whichever allocator serves them
// (the engine heap, or the system allocator in sanitizer builds).
#include "platform/platformMemory.h"
#include "platform/memoryHeap.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace
{
   struct alignas(64) Wide
   {
      U8 bytes[100];
   };
}

TEST(Memory, OperatorsGiveDistinctAlignedBlocks)
{
   // A zero-byte request still gets a distinct, usable pointer.
   char *a = new char[0];
   char *b = new char[0];
   ASSERT_NE(a, nullptr);
   EXPECT_NE(a, b);
   delete[] a;
   delete[] b;

   Wide *w = new Wide[3];
   EXPECT_EQ((uintptr_t)w % 64, 0u);
   memset(w, 1, sizeof(Wide) * 3);
   delete[] w;
   Wide *one = new (std::nothrow) Wide;
   EXPECT_EQ((uintptr_t)one % 64, 0u);
   delete one;

   if (Memory::engineHeapActive())
   {
      // Requests round up to 16 bytes; a free block is split only when at least 32 bytes
      // remain, so a reused block may be up to 16 bytes larger (what earlier allocations
      // left free differs from build to build).
      char *c = new char;
      EXPECT_TRUE(MemoryHeap::blockSize(c) == 16u || MemoryHeap::blockSize(c) == 32u) << MemoryHeap::blockSize(c);
      EXPECT_EQ(MemoryHeap::blockFlags(c), (U32)MemoryHeap::FlagAllocated);
      char *d = new char[17];
      EXPECT_TRUE(MemoryHeap::blockSize(d) == 32u || MemoryHeap::blockSize(d) == 48u) << MemoryHeap::blockSize(d);
      EXPECT_EQ(MemoryHeap::blockFlags(d), (U32)(MemoryHeap::FlagAllocated | MemoryHeap::FlagArray));
      delete c;
      delete[] d;
   }
}

TEST(Memory, AllocReallocFree)
{
   EXPECT_EQ(Memory::alloc(0), nullptr);
   U8 *p = (U8 *)Memory::alloc(40);
   ASSERT_NE(p, nullptr);
   EXPECT_EQ((uintptr_t)p % 16, 0u);
   for (int i = 0; i < 40; i++)
      p[i] = (U8)i;
   p = (U8 *)Memory::realloc(p, 4000);
   for (int i = 0; i < 40; i++)
      ASSERT_EQ(p[i], (U8)i);
   p = (U8 *)Memory::realloc(p, 8);
   EXPECT_EQ(p[7], 7);
   EXPECT_EQ(Memory::realloc(p, 0), nullptr);
   void *fresh = dRealloc(nullptr, 24);
   ASSERT_NE(fresh, nullptr);
   dFree(fresh);
   Memory::free(nullptr);
}

TEST(Memory, ReusedSmallBlocksTakeTheirNewKind)
{
   if (!Memory::engineHeapActive())
      GTEST_SKIP() << "the system allocator serves this build";
   // A freed small block is handed out again for the next request of its size, marked as
   // the new request asks.
   void *single = Memory::alloc(48, false);
   Memory::free(single);
   void *array = Memory::alloc(48, true);
   EXPECT_EQ(array, single);
   EXPECT_EQ(MemoryHeap::blockFlags(array), (U32)(MemoryHeap::FlagAllocated | MemoryHeap::FlagArray));
   Memory::free(array);
   void *again = Memory::alloc(40, false);
   EXPECT_EQ(again, single);
   EXPECT_EQ(MemoryHeap::blockFlags(again), (U32)MemoryHeap::FlagAllocated);
   Memory::free(again);
}

TEST(Memory, FreedLargeBlocksServeRequestsOfAboutTheirSize)
{
   if (!Memory::engineHeapActive())
      GTEST_SKIP() << "the system allocator serves this build";
   // A freed block of a few kilobytes serves the next request it fits within a quarter of
   // its size, marked as that request asks; a much smaller request leaves it waiting.
   void *table = Memory::alloc(16376, false);
   Memory::free(table);
   void *small = Memory::alloc(1024, false);
   EXPECT_NE(small, table);
   void *array = Memory::alloc(14000, true);
   EXPECT_EQ(array, table);
   EXPECT_EQ(MemoryHeap::blockFlags(array), (U32)(MemoryHeap::FlagAllocated | MemoryHeap::FlagArray));
   memset(array, 0x5a, 14000);
   Memory::free(array);
   Memory::free(small);
   // More freed blocks than the thread keeps: the oldest go back, every one stays usable.
   std::vector<void *> blocks;
   for (U32 i = 0; i < 20; i++)
      blocks.push_back(Memory::alloc(600 + i * 1000, false));
   for (void *b : blocks)
      Memory::free(b);
   for (U32 i = 0; i < 20; i++)
   {
      void *b = Memory::alloc(600 + i * 1000, i % 2 == 0);
      ASSERT_GE(MemoryHeap::blockSize(b), 600 + i * 1000);
      memset(b, (int)i, 600 + i * 1000);
      blocks[i] = b;
   }
   for (void *b : blocks)
      Memory::free(b);
}

TEST(Memory, BlocksCrossThreadsAndEveryThreadIsCounted)
{
   const U32 count = 5000;
   std::vector<void *> blocks(count);
   const U64 before = Memory::getAllocationCount();
   // Blocks made on one thread, written and freed on another, after which both threads end
   // and their caches go back to the heap.
   std::thread maker([&] {
      for (U32 i = 0; i < count; i++)
         blocks[i] = Memory::alloc(16 + i % 600);
   });
   maker.join();
   std::thread freer([&] {
      for (U32 i = 0; i < count; i++)
      {
         memset(blocks[i], 0xA5, 16 + i % 600);
         Memory::free(blocks[i]);
      }
   });
   freer.join();
   if (Memory::engineHeapActive()) // the engine heap counts per thread and adds them up
   {
      EXPECT_GE(Memory::getAllocationCount() - before, (U64)count);
   }
   // The heap still serves this thread.
   void *p = Memory::alloc(100);
   ASSERT_NE(p, nullptr);
   memset(p, 1, 100);
   Memory::free(p);
}

TEST(Memory, BlocksReusedFromAThreadsListsKeepTheirKindAndContents)
{
   // More blocks of each size than a thread keeps on its lists: freeing them all hands some
   // back to the heap, and taking as many again refills the lists. Every block stays whole,
   // distinct from the others, and marked as the kind its latest request asked for.
   const U32 sizes[] = {16, 48, 200, 512};
   const U32 count = 3000;
   for (U32 size : sizes)
   {
      for (bool array : {false, true})
      {
         std::vector<U8 *> blocks(count);
         const U64 before = Memory::getAllocationCount();
         for (U32 i = 0; i < count; i++)
         {
            blocks[i] = (U8 *)Memory::alloc(size, array);
            ASSERT_NE(blocks[i], nullptr);
            memset(blocks[i], (int)(i & 0xFF), size);
         }
         if (Memory::engineHeapActive())   // (the system allocator counts nothing)
         {
            EXPECT_GE(Memory::getAllocationCount() - before, (U64)count);
         }
         for (U32 i = 0; i < count; i++)
         {
            ASSERT_EQ(blocks[i][0], (U8)(i & 0xFF)) << size;
            ASSERT_EQ(blocks[i][size - 1], (U8)(i & 0xFF)) << size;
            if (Memory::engineHeapActive())
            {
               ASSERT_GE(MemoryHeap::blockSize(blocks[i]), size);
               ASSERT_EQ(MemoryHeap::blockFlags(blocks[i]),
                         (U32)(array ? MemoryHeap::FlagAllocated | MemoryHeap::FlagArray : MemoryHeap::FlagAllocated));
            }
         }
         for (U8 *b : blocks)
            Memory::free(b);
         // Taken again with the other kind: the reused blocks carry the new one.
         for (U32 i = 0; i < count; i++)
            blocks[i] = (U8 *)Memory::alloc(size, !array);
         std::vector<U8 *> sorted(blocks);
         std::sort(sorted.begin(), sorted.end());
         EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << size;
         if (Memory::engineHeapActive())
         {
            for (U8 *b : blocks)
               ASSERT_EQ(MemoryHeap::blockFlags(b),
                         (U32)(!array ? MemoryHeap::FlagAllocated | MemoryHeap::FlagArray : MemoryHeap::FlagAllocated));
         }
         for (U8 *b : blocks)
            Memory::free(b);
      }
   }
}
