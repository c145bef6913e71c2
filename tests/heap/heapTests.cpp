// The engine heap as a component: block sizes, splitting, merging, reallocation, reuse order,
// statistics, exhaustion, and a multi-threaded stress run that checks contents and invariants.
#include "platform/memoryHeap.h"
#include <gtest/gtest.h>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
   const U32 MB = 1024 * 1024;

   void expectSound(MemoryHeap &heap)
   {
      const char *err = heap.validate();
      EXPECT_EQ(err, nullptr) << err;
   }
}

TEST(Heap, RequestsRoundUpToSixteenByteBlocks)
{
   struct Case { dsize_t request; U32 block; } cases[] = {
      {1, 16}, {15, 16}, {16, 16}, {17, 32}, {31, 32}, {32, 32}, {100, 112}, {4096, 4096}, {4097, 4112},
   };
   MemoryHeap heap;
   for (const Case &c : cases)
   {
      void *p = heap.alloc(c.request);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ((uintptr_t)p % 16, 0u) << c.request;
      EXPECT_EQ(MemoryHeap::blockSize(p), c.block) << c.request;
      EXPECT_EQ(MemoryHeap::blockFlags(p), (U32)MemoryHeap::FlagAllocated);
   }
   void *a = heap.alloc(10, true);
   EXPECT_EQ(MemoryHeap::blockFlags(a), (U32)(MemoryHeap::FlagAllocated | MemoryHeap::FlagArray));
   EXPECT_EQ(heap.alloc(0), nullptr);
   EXPECT_EQ(heap.pageCount(), 1u);
   expectSound(heap);
}

TEST(Heap, LargeRequestGetsAPageOfExactlyItsSize)
{
   MemoryHeap heap;
   void *small = heap.alloc(16);
   U32 freeBefore = heap.freeBlockCount();
   void *big = heap.alloc(20 * MB);
   EXPECT_EQ(MemoryHeap::blockSize(big), 20 * MB);
   EXPECT_EQ(heap.pageCount(), 2u);
   EXPECT_EQ(heap.freeBlockCount(), freeBefore); // no rest was left over
   memset(big, 0xAB, 20 * MB);
   heap.free(big);
   heap.free(small);
   expectSound(heap);
}

TEST(Heap, FreeMergesNeighbours)
{
   MemoryHeap heap;
   U8 *a = (U8 *)heap.alloc(64);
   U8 *b = (U8 *)heap.alloc(64);
   U8 *guard = (U8 *)heap.alloc(64);
   EXPECT_EQ(b, a + 64 + 16);
   EXPECT_EQ(guard, b + 64 + 16);
   heap.free(a);
   heap.free(b);
   expectSound(heap);
   // One free block of both sizes plus one header: a request of that size fits exactly.
   void *c = heap.alloc(64 + 64 + 16);
   EXPECT_EQ(c, a);
   EXPECT_EQ(MemoryHeap::blockSize(c), 144u);

   // Freeing the middle of three merges with both sides.
   U8 *x = (U8 *)heap.alloc(32);
   U8 *y = (U8 *)heap.alloc(32);
   U8 *z = (U8 *)heap.alloc(32);
   heap.alloc(32);
   heap.free(x);
   heap.free(z);
   heap.free(y);
   expectSound(heap);
   EXPECT_EQ(heap.alloc(3 * 32 + 2 * 16), x);
   expectSound(heap);
}

TEST(Heap, ShrinkKeepsPointerAndFreesARestOfAtLeast32)
{
   MemoryHeap heap;
   U8 *p = (U8 *)heap.alloc(256);
   heap.alloc(16); // an allocated neighbour, so the rest cannot merge
   memset(p, 0x5A, 256);
   EXPECT_EQ(heap.realloc(p, 200), p);
   EXPECT_EQ(MemoryHeap::blockSize(p), 208u);
   // The 32-byte rest sits right behind the shrunk block.
   EXPECT_EQ(heap.alloc(32), p + 208 + 16);
   for (int i = 0; i < 200; i++)
      ASSERT_EQ(p[i], 0x5A);

   U8 *q = (U8 *)heap.alloc(256);
   heap.alloc(16);
   EXPECT_EQ(heap.realloc(q, 240), q);
   EXPECT_EQ(MemoryHeap::blockSize(q), 256u); // a rest of 16 is too small to split off
   EXPECT_EQ(heap.realloc(q, 250), q);        // same rounded size: nothing changes
   expectSound(heap);
}

TEST(Heap, GrowInPlaceIntoAFreeNeighbourOrMove)
{
   MemoryHeap heap;
   // The neighbour is the page's free rest: grows in place.
   U8 *p = (U8 *)heap.alloc(64);
   memset(p, 7, 64);
   EXPECT_EQ(heap.realloc(p, 1000), p);
   EXPECT_EQ(MemoryHeap::blockSize(p), 1008u);
   EXPECT_EQ(MemoryHeap::blockFlags(p) & MemoryHeap::FlagMoved, 0u);

   // The neighbour is allocated: the block moves, keeps its bytes and is marked as moved.
   U8 *q = (U8 *)heap.alloc(48);
   heap.alloc(16);
   for (int i = 0; i < 48; i++)
      q[i] = (U8)i;
   U8 *r = (U8 *)heap.realloc(q, 96);
   EXPECT_NE(r, q);
   EXPECT_EQ(MemoryHeap::blockSize(r), 96u);
   EXPECT_NE(MemoryHeap::blockFlags(r) & MemoryHeap::FlagMoved, 0u);
   for (int i = 0; i < 48; i++)
      ASSERT_EQ(r[i], (U8)i);
   expectSound(heap);

   // Zero size frees; a null pointer allocates.
   EXPECT_EQ(heap.realloc(r, 0), nullptr);
   void *n = heap.realloc(nullptr, 40);
   ASSERT_NE(n, nullptr);
   EXPECT_EQ(MemoryHeap::blockSize(n), 48u);
   expectSound(heap);
}

TEST(Heap, EqualSizesAreReusedInTheOrderFreed)
{
   MemoryHeap heap;
   void *x = heap.alloc(80);
   heap.alloc(16);
   void *y = heap.alloc(80);
   heap.alloc(16);
   void *z = heap.alloc(80);
   heap.alloc(16);
   heap.free(y);
   heap.free(x);
   heap.free(z);
   EXPECT_EQ(heap.alloc(80), y);
   EXPECT_EQ(heap.alloc(80), x);
   EXPECT_EQ(heap.alloc(80), z);
   expectSound(heap);
}

TEST(Heap, BestFitTakesTheSmallestFreeSizeThatFits)
{
   MemoryHeap heap;
   void *sizes[] = {heap.alloc(160), heap.alloc(16), heap.alloc(64), heap.alloc(16), heap.alloc(96), heap.alloc(16)};
   heap.free(sizes[0]);
   heap.free(sizes[2]);
   heap.free(sizes[4]);
   EXPECT_EQ(heap.alloc(70), sizes[4]); // 96 beats 160 and the page's rest
   EXPECT_EQ(heap.alloc(64), sizes[2]); // exact
   expectSound(heap);
}

TEST(Heap, BatchTakesBestFitsAndCutsAsManyAsEachHolds)
{
   // Free holes of 48 bytes (one block), 96 (one, its 32-byte rest left free) and 112 (two,
   // the second its rest), then the page's rest: a batch of six takes them best fit first,
   // its last two cut one after the other from the page.
   MemoryHeap heap;
   void *holes[] = {heap.alloc(96), heap.alloc(16), heap.alloc(112), heap.alloc(16), heap.alloc(48), heap.alloc(16)};
   heap.free(holes[0]);
   heap.free(holes[2]);
   heap.free(holes[4]);
   void *batch[6];
   heap.allocBatch(48, batch, 6);
   void *const expected[] = {holes[4], holes[0], holes[2], (U8 *)holes[2] + 64, (U8 *)holes[5] + 32,
                             (U8 *)holes[5] + 96};
   for (U32 i = 0; i < 6; i++)
   {
      EXPECT_EQ(batch[i], expected[i]) << i;
      EXPECT_EQ(MemoryHeap::blockSize(batch[i]), 48u) << i;
      EXPECT_EQ(MemoryHeap::blockFlags(batch[i]), (U32)MemoryHeap::FlagAllocated) << i;
   }
   EXPECT_EQ(heap.freeBlockCount(), 2u);   // the 32-byte rest and the page's
   expectSound(heap);
   heap.freeBatch(batch, 6);
   EXPECT_EQ(heap.freeBlockCount(), 4u);   // the three holes whole again, and the page's rest
   expectSound(heap);
}

TEST(Heap, FreeMemoryDumpLines)
{
   MemoryHeap heap;
   std::vector<std::string> lines;
   static std::vector<std::string> *sink;
   sink = &lines;
   auto print = [](const char *line) { sink->push_back(line); };

   heap.freeMemoryDump(print);
   ASSERT_EQ(lines.size(), 1u);
   EXPECT_EQ(lines[0], "Total free blocks: 0  Max Depth: 0  Min Depth: 1000  Average Depth: 0");

   // Free blocks of 32, 48 and the page's rest (just under 8 MB).
   void *a = heap.alloc(32);
   heap.alloc(16);
   void *b = heap.alloc(48);
   heap.alloc(16);
   heap.free(a);
   heap.free(b);
   lines.clear();
   heap.freeMemoryDump(print);
   MemoryHeap::FreeStats stats;
   heap.freeStats(stats);
   EXPECT_EQ(stats.cls[1].count, 1u); // 32
   EXPECT_EQ(stats.cls[2].count, 1u); // 48 counts under 64
   EXPECT_EQ(stats.cls[19].count, 1u);
   ASSERT_EQ(lines.size(), 4u);
   // Three nodes: the middle size is the root (depth 1), the others its children (depth 2).
   EXPECT_EQ(lines[0], "Size: 32 - Free blocks: 1  Max Depth: 2  Min Depth: 2  Average Depth: 2");
   EXPECT_EQ(lines[1], "Size: 64 - Free blocks: 1  Max Depth: 1  Min Depth: 1  Average Depth: 1");
   EXPECT_EQ(lines[2], "Size: 8388608 - Free blocks: 1  Max Depth: 2  Min Depth: 2  Average Depth: 2");
   EXPECT_EQ(lines[3], "Total free blocks: 3  Max Depth: 2  Min Depth: 1  Average Depth: 1.66667");
}

namespace
{
   void *refusePages(dsize_t) { return nullptr; }
   U32 sPagesGiven = 0;
   void *onePageOnly(dsize_t n) { return sPagesGiven++ < 1 ? malloc(n) : nullptr; }
}

TEST(HeapDeathTest, ExhaustionShowsTheMemoryErrorAndEnds)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
      {
         MemoryHeap heap(refusePages);
         heap.alloc(16);
      },
      testing::ExitedWithCode(255), "Orvane Memory Error\nError allocating memory. Shutting down.");
   EXPECT_EXIT(
      {
         MemoryHeap heap(onePageOnly);
         heap.alloc(16);
         heap.alloc(9 * MB);
      },
      testing::ExitedWithCode(255), "Orvane Memory Error");
   // A request beyond the 32-bit block size is exhaustion too, never a short block.
   EXPECT_EXIT(
      {
         MemoryHeap heap;
         heap.alloc((dsize_t)0x100000000ull + 16);
      },
      testing::ExitedWithCode(255), "Orvane Memory Error");
}

namespace
{
   struct Live
   {
      U8 *ptr;
      U32 size;
      U8 seed;
   };

   void fill(const Live &l)
   {
      for (U32 i = 0; i < l.size; i++)
         l.ptr[i] = (U8)(l.seed + i * 31);
   }

   bool intact(const Live &l, U32 upTo)
   {
      for (U32 i = 0; i < upTo; i++)
         if (l.ptr[i] != (U8)(l.seed + i * 31))
            return false;
      return true;
   }

   // Random allocations, frees and reallocations of 1-2048 bytes (some up to 64 KB); every
   // block's bytes are checked before it is freed or after it is moved.
   void churn(MemoryHeap &heap, U32 seed, U32 ops, bool validateOften, bool *ok)
   {
      std::mt19937 rng(seed);
      std::vector<Live> live;
      for (U32 op = 0; op < ops && *ok; op++)
      {
         U32 r = rng() % 100;
         if (r < 45 || live.empty())
         {
            U32 size = (rng() % 50 == 0) ? 1 + rng() % 65536 : 1 + rng() % 2048;
            Live l{(U8 *)heap.alloc(size, rng() & 1), size, (U8)rng()};
            if (!l.ptr || (uintptr_t)l.ptr % 16 || MemoryHeap::blockSize(l.ptr) < size)
               *ok = false;
            fill(l);
            live.push_back(l);
         }
         else if (r < 85)
         {
            size_t i = rng() % live.size();
            if (!intact(live[i], live[i].size))
               *ok = false;
            heap.free(live[i].ptr);
            live[i] = live.back();
            live.pop_back();
         }
         else
         {
            size_t i = rng() % live.size();
            U32 size = 1 + rng() % 4096;
            U8 *p = (U8 *)heap.realloc(live[i].ptr, size);
            Live moved{p, size, live[i].seed};
            if (!p || !intact(moved, size < live[i].size ? size : live[i].size))
               *ok = false;
            live[i] = moved;
            fill(live[i]);
         }
         if (validateOften && op % 64 == 0 && heap.validate())
            *ok = false;
      }
      for (const Live &l : live)
      {
         if (!intact(l, l.size))
            *ok = false;
         heap.free(l.ptr);
      }
   }
}

TEST(HeapStress, SingleThreadKeepsEveryInvariant)
{
   MemoryHeap heap;
   bool ok = true;
   churn(heap, 12345, 200000, true, &ok);
   EXPECT_TRUE(ok);
   expectSound(heap);
   // Everything freed: each page is one free block again.
   EXPECT_EQ(heap.freeBlockCount(), heap.pageCount());
}

TEST(HeapStress, FourThreadsMoreThanAMillionOperations)
{
   MemoryHeap heap;
   const U32 threads = 4, ops = 300000;
   bool ok[threads];
   std::vector<std::thread> pool;
   for (U32 t = 0; t < threads; t++)
   {
      ok[t] = true;
      pool.emplace_back(churn, std::ref(heap), 1000 + t, ops, false, &ok[t]);
   }
   // Check the invariants now and then while the workers run.
   bool checksOk = true;
   for (int i = 0; i < 20; i++)
   {
      if (const char *err = heap.validate())
      {
         ADD_FAILURE() << err;
         checksOk = false;
         break;
      }
      std::this_thread::yield();
   }
   for (auto &th : pool)
      th.join();
   for (U32 t = 0; t < threads; t++)
      EXPECT_TRUE(ok[t]) << "thread " << t;
   EXPECT_TRUE(checksOk);
   expectSound(heap);
   EXPECT_EQ(heap.freeBlockCount(), heap.pageCount());
}

// Threads that reach a fresh heap at the same moment: only one makes the heap's mutex, the
// others wait for it instead of working on the heap unlocked.
TEST(HeapStress, ThreadsArrivingTogetherAtAFreshHeap)
{
   for (int round = 0; round < 100; round++)
   {
      MemoryHeap heap;
      std::atomic<bool> go{false};
      std::atomic<int> bad{0};
      std::vector<std::thread> pool;
      for (int t = 0; t < 8; t++)
         pool.emplace_back([&, t] {
            while (!go.load())
               std::this_thread::yield();
            std::vector<U8 *> mine;
            for (int i = 0; i < 64; i++)
            {
               U8 *p = (U8 *)heap.alloc(16 + (i * 37 + t * 11) % 400);
               memset(p, t, 16);
               mine.push_back(p);
            }
            for (U8 *p : mine)
            {
               for (int k = 0; k < 16; k++)
                  if (p[k] != (U8)t)
                     bad++;
               heap.free(p);
            }
         });
      go = true;
      for (auto &th : pool)
         th.join();
      ASSERT_EQ(bad.load(), 0) << "round " << round;
      ASSERT_EQ(heap.validate(), nullptr) << "round " << round;
   }
}
