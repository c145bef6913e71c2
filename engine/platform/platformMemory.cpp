// The engine heap behind the global allocation operators, and the C library wrappers.
#include "platform/platformMemory.h"
#include "platform/memoryHeap.h"
#include "platform/profiler.h"
#include "console/console.h"
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <new>
#include <mutex>
#include <pthread.h>
#include <sys/mman.h>

// The engine heap would hide every allocation from AddressSanitizer: it stays off in any
// build the sanitizer instruments, however the build was configured.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_UNDER_ASAN 1
#endif
#endif
#if !defined(ORVANE_SANITIZE) && !defined(__SANITIZE_ADDRESS__) && !defined(ORVANE_UNDER_ASAN)
#define ORVANE_ENGINE_HEAP 1
#endif

#ifdef ORVANE_ENGINE_HEAP
namespace
{
   void memoryMarkers(U32 which, bool enter)
   {
      if (!gProfiler)
         return;
      if (!enter)
      {
         gProfiler->leaveMarker();
         return;
      }
      static ProfilerMarker allocMarker("MemoryAlloc");
      static ProfilerMarker freeMarker("MemoryFree");
      static ProfilerMarker reallocMarker("MemoryRealloc");
      gProfiler->enterMarker(which == 0 ? &allocMarker : which == 1 ? &freeMarker : &reallocMarker);
   }

   // Made by the first allocation (before any other thread exists) and never destroyed, so
   // objects freed late in the process's end still find it.
   alignas(MemoryHeap) unsigned char sHeapStorage[sizeof(MemoryHeap)];
   MemoryHeap *sHeap = nullptr;

   // Heap pages start on a 2 MB boundary and ask the kernel for huge pages, so a walk over
   // many objects spread through the heap (a scene's tick) does not miss the TLB at each one.
   // Where the kernel gives none the advice is ignored and pages behave as before. The first
   // 2 MB of the first page keep small pages: the first touches of a short run (start-up, a
   // tool) then clear a few kilobytes, not a whole huge page each.
   void *allocHeapPage(dsize_t bytes)
   {
      const dsize_t huge = 2u << 20;
      if (bytes < huge)
         return ::malloc(bytes);
      void *page = nullptr;
      if (posix_memalign(&page, huge, bytes) != 0)
         return nullptr;
      static bool first = true;
      const dsize_t small = first ? huge : 0;
      first = false;
      if ((bytes & ~(huge - 1)) > small)
         madvise(static_cast<char *>(page) + small, (bytes & ~(huge - 1)) - small, MADV_HUGEPAGE);
      return page;
   }

   inline MemoryHeap *heap()
   {
      if (!sHeap)
         sHeap = new (sHeapStorage) MemoryHeap(allocHeapPage, nullptr, nullptr, memoryMarkers);
      return sHeap;
   }

   // Small blocks (up to 512 bytes) freed on a thread wait in that thread's cache, one list
   // per block size, and its next requests of that size take them back without the heap's
   // lock. A list that runs dry is refilled from the heap in one locked batch, a list that
   // grows past its limit hands half back in one locked batch (a list holds up to 128 KB of
   // blocks, at least 64, so a script that frees a few thousand objects and makes as many again
   // never reaches the heap's lock). To the heap a cached block is
   // still allocated; the dump returns the calling thread's cache to the heap first, so
   // its blocks count as free there. A thread's cache goes back to the heap when it ends.
   const U32 CachedMaxSize = 512;
   const U32 CacheClasses = CachedMaxSize / 16;
   const U32 CacheMinLimit = 64;       // blocks per size, at least
   const U32 CacheBytes = 128 * 1024;  // bytes per size, at most (above that least)
   const U32 CacheBatch = 64;          // blocks handed back per locked batch
   constexpr U32 cacheLimit(U32 cls)
   {
      const U32 blocks = CacheBytes / ((cls + 1) * 16);
      return blocks > CacheMinLimit ? blocks : CacheMinLimit;
   }
   // The limits by class, so a free compares without dividing.
   struct CacheLimits
   {
      U32 of[CacheClasses];
      constexpr CacheLimits() : of()
      {
         for (U32 cls = 0; cls < CacheClasses; cls++)
            of[cls] = cacheLimit(cls);
      }
   };
   constexpr CacheLimits sCacheLimits;
   const U32 CacheRefill = 16; // blocks taken per refill
   // Larger blocks (up to 32 KB, hash tables among them) wait in a few slots per thread, and a
   // request takes the smallest one that fits it within a quarter of its size.
   const U32 LargeMaxSize = 32 * 1024;
   const U32 LargeSlots = 8;

   struct CachedBlock
   {
      CachedBlock *next;
   };

   struct ThreadCache
   {
      enum State : U8 { Unused, Active, Ended };
      State            state;
      U32              count[CacheClasses];
      CachedBlock     *head[CacheClasses];
      U32              largeCount;
      void            *large[LargeSlots]; // oldest first
      // Allocations made by this thread: written by its thread only, so counting needs no
      // shared cache line; readers add up every thread's count (through atomic views, so the
      // cache stays trivially constructed: no per-access guard of its thread-local).
      U64              allocations;
      ThreadCache     *nextLive;
   };

   // Trivially constructed and destroyed, so every access is a plain thread-local address;
   // the end of a thread is seen through a key's destructor.
   thread_local ThreadCache tCache;
   pthread_key_t sCacheKey;
   pthread_once_t sCacheKeyOnce = PTHREAD_ONCE_INIT;

   // Keeps the newest `keep` blocks of a list (the ones likeliest still in the processor's
   // cache) and returns the rest to the heap.
   void releaseClass(ThreadCache &cache, U32 cls, U32 keep)
   {
      if (cache.count[cls] <= keep)
         return;
      CachedBlock **cut = &cache.head[cls];
      for (U32 i = 0; i < keep; i++)
         cut = &(*cut)->next;
      CachedBlock *b = *cut;
      *cut = nullptr;
      cache.count[cls] = keep;
      void *batch[CacheBatch];
      U32 n = 0;
      while (b)
      {
         CachedBlock *next = b->next; // read before the heap reuses the block's bytes
         batch[n++] = b;
         b = next;
         if (n == CacheBatch)
         {
            heap()->freeBatch(batch, n);
            n = 0;
         }
      }
      if (n)
         heap()->freeBatch(batch, n);
   }

   void releaseCache(ThreadCache &cache)
   {
      for (U32 cls = 0; cls < CacheClasses; cls++)
         releaseClass(cache, cls, 0);
      if (cache.largeCount)
         heap()->freeBatch(cache.large, cache.largeCount);
      cache.largeCount = 0;
   }

   // Threads with a cache, and the allocations of threads that ended.
   std::mutex sLiveMutex;
   ThreadCache *sLive = nullptr;
   std::atomic<U64> sAllocationCount{0};

   void threadEnded(void *)
   {
      releaseCache(tCache);
      tCache.state = ThreadCache::Ended; // later requests of this thread go to the heap
      std::lock_guard<std::mutex> guard(sLiveMutex);
      sAllocationCount.fetch_add(std::atomic_ref<U64>(tCache.allocations).load(std::memory_order_relaxed),
                                 std::memory_order_relaxed);
      for (ThreadCache **at = &sLive; *at; at = &(*at)->nextLive)
         if (*at == &tCache)
         {
            *at = tCache.nextLive;
            break;
         }
   }

   U64 countedAllocations()
   {
      std::lock_guard<std::mutex> guard(sLiveMutex);
      U64 total = sAllocationCount.load(std::memory_order_relaxed);
      for (ThreadCache *c = sLive; c; c = c->nextLive)
         total += std::atomic_ref<U64>(c->allocations).load(std::memory_order_relaxed);
      return total;
   }

   ThreadCache *threadCache()
   {
      ThreadCache &cache = tCache;
      if (cache.state == ThreadCache::Active) [[likely]]
         return &cache;
      if (cache.state == ThreadCache::Ended)
         return nullptr;
      pthread_once(&sCacheKeyOnce, [] { pthread_key_create(&sCacheKey, threadEnded); });
      pthread_setspecific(sCacheKey, &cache);
      {
         std::lock_guard<std::mutex> guard(sLiveMutex);
         cache.nextLive = sLive;
         sLive = &cache;
      }
      cache.state = ThreadCache::Active;
      return &cache;
   }

   inline void *cachedAlloc(ThreadCache *cache, dsize_t size, bool array)
   {
      U32 request = (U32)((size + 15) & ~(dsize_t)15);
      U32 cls = request / 16 - 1;
      CachedBlock *b = cache->head[cls];
      if (!b)
      {
         // The first block serves this request; the others (some may be 16 bytes larger
         // when the rest was too small to split off) wait in their own lists.
         void *batch[CacheRefill];
         heap()->allocBatch(request, batch, CacheRefill);
         for (U32 i = 1; i < CacheRefill; i++)
         {
            U32 c = MemoryHeap::blockSize(batch[i]) / 16 - 1;
            if (c >= CacheClasses)
            {
               heap()->free(batch[i]);
               continue;
            }
            CachedBlock *cb = (CachedBlock *)batch[i];
            cb->next = cache->head[c];
            cache->head[c] = cb;
            cache->count[c]++;
         }
         if (array)
            MemoryHeap::markAllocated(batch[0], true);
         return batch[0];
      }
      cache->head[cls] = b->next;
      cache->count[cls]--;
      MemoryHeap::markAllocated(b, array);
      return b;
   }

   inline void *largeAlloc(ThreadCache *cache, dsize_t size, bool array)
   {
      U32 request = (U32)((size + 15) & ~(dsize_t)15);
      U32 best = LargeSlots, bestSize = 0;
      for (U32 i = 0; i < cache->largeCount; i++)
      {
         U32 have = MemoryHeap::blockSize(cache->large[i]);
         if (have >= request && have - request <= request / 4 && (best == LargeSlots || have < bestSize))
         {
            best = i;
            bestSize = have;
         }
      }
      if (best == LargeSlots)
         return heap()->alloc(size, array);
      void *b = cache->large[best];
      for (U32 i = best + 1; i < cache->largeCount; i++)
         cache->large[i - 1] = cache->large[i];
      cache->largeCount--;
      MemoryHeap::markAllocated(b, array);
      return b;
   }

   /// Counts an allocation of the calling thread, whose cache is active.
   inline void countCached(ThreadCache &cache)
   {
      std::atomic_ref<U64>(cache.allocations).store(cache.allocations + 1, std::memory_order_relaxed);
   }

   inline ThreadCache *countAllocation()
   {
      ThreadCache *cache = threadCache();
      if (cache)
         countCached(*cache);
      else
         sAllocationCount.fetch_add(1, std::memory_order_relaxed);
      return cache;
   }

   /// A list grown past its limit hands half of it back.
   [[gnu::noinline]] void trimClass(ThreadCache &cache, U32 cls)
   {
      releaseClass(cache, cls, sCacheLimits.of[cls] / 2);
   }

   /// A freed small block (size: its block size) joins its list; a list grown past its limit
   /// hands half of it back.
   inline void pushCached(ThreadCache &cache, void *ptr, U32 size)
   {
      const U32 cls = size / 16 - 1;
      CachedBlock *b = (CachedBlock *)ptr;
      b->next = cache.head[cls];
      cache.head[cls] = b;
      if (++cache.count[cls] > sCacheLimits.of[cls]) [[unlikely]]
         trimClass(cache, cls);
   }

   /// A free that the fast path of Memory::free leaves (a block above the list sizes, or a
   /// thread whose cache is not active yet or any more).
   [[gnu::noinline]] void uncachedFree(void *ptr, U32 size)
   {
      ThreadCache *cache = size <= LargeMaxSize ? threadCache() : nullptr;
      if (!cache)
      {
         heap()->free(ptr);
         return;
      }
      if (size > CachedMaxSize)
      {
         if (cache->largeCount == LargeSlots)
         {
            heap()->free(cache->large[0]);
            for (U32 i = 1; i < LargeSlots; i++)
               cache->large[i - 1] = cache->large[i];
            cache->largeCount--;
         }
         cache->large[cache->largeCount++] = ptr;
         return;
      }
      pushCached(*cache, ptr, size);
   }

   /// An allocation that the fast path of Memory::alloc leaves (an empty list, a size above
   /// the lists', a thread whose cache is not active).
   [[gnu::noinline]] void *uncachedAlloc(dsize_t size, bool array)
   {
      ThreadCache *cache = countAllocation();
      if (cache && size - 1 < CachedMaxSize) // 0 wraps past the limit and goes to the heap
         return cachedAlloc(cache, size, array);
      if (cache && size <= LargeMaxSize && size)
         return largeAlloc(cache, size, array);
      return heap()->alloc(size, array);
   }
}
#endif

#ifndef ORVANE_ENGINE_HEAP
namespace
{
   std::atomic<U64> sAllocationCount{0};
}

// The sanitizer's allocator serves every request; its hook counts them.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, size_t),
                                                        void (*)(const volatile void *));
namespace
{
   void countAllocation(const volatile void *, size_t) { sAllocationCount.fetch_add(1, std::memory_order_relaxed); }
   [[maybe_unused]] const int sHookInstalled = __sanitizer_install_malloc_and_free_hooks(countAllocation, nullptr);
}
#endif

namespace Memory
{
   U64 getAllocationCount()
   {
#ifdef ORVANE_ENGINE_HEAP
      return countedAllocations();
#else
      return sAllocationCount.load(std::memory_order_relaxed);
#endif
   }

   bool engineHeapActive()
   {
#ifdef ORVANE_ENGINE_HEAP
      return true;
#else
      return false;
#endif
   }

   void *alloc(dsize_t size, bool array)
   {
#ifdef ORVANE_ENGINE_HEAP
      // The usual request, a small block whose list has one, is served here; the rest (and
      // the list's refill) by uncachedAlloc.
      ThreadCache &cache = tCache;
      if (size - 1 < CachedMaxSize && cache.state == ThreadCache::Active) [[likely]] // (0 wraps)
      {
         const U32 cls = (U32)((size - 1) >> 4);
         if (CachedBlock *b = cache.head[cls]) [[likely]]
         {
            countCached(cache);
            cache.head[cls] = b->next;
            cache.count[cls]--;
            MemoryHeap::markAllocated(b, array);
            return b;
         }
      }
      return uncachedAlloc(size, array);
#else
      return size ? ::malloc(size) : nullptr;
#endif
   }

   void free(void *ptr)
   {
#ifdef ORVANE_ENGINE_HEAP
      if (!ptr)
         return;
      // A small block of a thread with an active cache joins its list here; the rest (and a
      // list grown past its limit) go by uncachedFree.
      const U32 size = MemoryHeap::blockSize(ptr);
      ThreadCache &cache = tCache;
      if (size <= CachedMaxSize && cache.state == ThreadCache::Active) [[likely]]
      {
         pushCached(cache, ptr, size);
         return;
      }
      uncachedFree(ptr, size);
#else
      ::free(ptr);
#endif
   }

   void *realloc(void *ptr, dsize_t size)
   {
#ifdef ORVANE_ENGINE_HEAP
      countAllocation();
      return heap()->realloc(ptr, size);
#else
      if (size == 0)
      {
         ::free(ptr);
         return nullptr;
      }
      return ::realloc(ptr, size);
#endif
   }

   void freeMemoryDump()
   {
#ifdef ORVANE_ENGINE_HEAP
      if (ThreadCache *cache = threadCache())
         releaseCache(*cache);
      heap()->freeMemoryDump([](const char *line) { Con::printMessage("%s", line); });
#else
      Con::printMessage("Total free blocks: 0  Max Depth: 0  Min Depth: 1000  Average Depth: 0");
#endif
   }
}

ConsoleFunction(FreeMemoryDump, void, 1, 1, "() Prints the free blocks of the engine heap by size.")
{
   Memory::freeMemoryDump();
}

void *dMemcpy(void *dst, const void *src, dsize_t size) { return size ? memcpy(dst, src, size) : dst; }
void *dMemmove(void *dst, const void *src, dsize_t size) { return size ? memmove(dst, src, size) : dst; }
void *dMemset(void *dst, S32 c, dsize_t size) { return size ? memset(dst, c, size) : dst; }
S32 dMemcmp(const void *a, const void *b, dsize_t size) { return size ? memcmp(a, b, size) : 0; }
void *dMalloc(dsize_t size) { return Memory::alloc(size, false); }
void *dRealloc(void *ptr, dsize_t size) { return Memory::realloc(ptr, size); }
void dFree(void *ptr) { Memory::free(ptr); }
void dSystemFree(void *ptr) { ::free(ptr); }

#ifdef ORVANE_ENGINE_HEAP
// The global operators. A zero-byte request still gets its own block, since the language
// promises a distinct non-null pointer.
namespace
{
   inline void *alignedAlloc(std::size_t size, std::size_t align, bool array)
   {
      if (align <= 16)
         return Memory::alloc(size ? size : 1, array);
      // Room for the alignment and for the block's own address just before the result.
      U8 *raw = (U8 *)Memory::alloc(size + align, array);
      U8 *aligned = (U8 *)(((uintptr_t)raw + align) & ~(uintptr_t)(align - 1));
      ((void **)aligned)[-1] = raw;
      return aligned;
   }

   inline void alignedFree(void *ptr, std::size_t align)
   {
      if (!ptr)
         return;
      Memory::free(align <= 16 ? ptr : ((void **)ptr)[-1]);
   }
}

void *operator new(std::size_t size) { return Memory::alloc(size ? size : 1, false); }
void *operator new[](std::size_t size) { return Memory::alloc(size ? size : 1, true); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return Memory::alloc(size ? size : 1, false); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return Memory::alloc(size ? size : 1, true); }
void *operator new(std::size_t size, std::align_val_t al) { return alignedAlloc(size, (std::size_t)al, false); }
void *operator new[](std::size_t size, std::align_val_t al) { return alignedAlloc(size, (std::size_t)al, true); }
void *operator new(std::size_t size, std::align_val_t al, const std::nothrow_t &) noexcept { return alignedAlloc(size, (std::size_t)al, false); }
void *operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t &) noexcept { return alignedAlloc(size, (std::size_t)al, true); }

void operator delete(void *ptr) noexcept { Memory::free(ptr); }
void operator delete[](void *ptr) noexcept { Memory::free(ptr); }
void operator delete(void *ptr, std::size_t) noexcept { Memory::free(ptr); }
void operator delete[](void *ptr, std::size_t) noexcept { Memory::free(ptr); }
void operator delete(void *ptr, const std::nothrow_t &) noexcept { Memory::free(ptr); }
void operator delete[](void *ptr, const std::nothrow_t &) noexcept { Memory::free(ptr); }
void operator delete(void *ptr, std::align_val_t al) noexcept { alignedFree(ptr, (std::size_t)al); }
void operator delete[](void *ptr, std::align_val_t al) noexcept { alignedFree(ptr, (std::size_t)al); }
void operator delete(void *ptr, std::size_t, std::align_val_t al) noexcept { alignedFree(ptr, (std::size_t)al); }
void operator delete[](void *ptr, std::size_t, std::align_val_t al) noexcept { alignedFree(ptr, (std::size_t)al); }
void operator delete(void *ptr, std::align_val_t al, const std::nothrow_t &) noexcept { alignedFree(ptr, (std::size_t)al); }
void operator delete[](void *ptr, std::align_val_t al, const std::nothrow_t &) noexcept { alignedFree(ptr, (std::size_t)al); }
#endif
