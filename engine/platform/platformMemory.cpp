// The engine heap behind the global allocation operators, and the C library wrappers.
#include "platform/platformMemory.h"
#include "platform/memoryHeap.h"
#include "platform/profiler.h"
#include "console/console.h"
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <new>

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

   inline MemoryHeap *heap()
   {
      if (!sHeap)
         sHeap = new (sHeapStorage) MemoryHeap(nullptr, nullptr, nullptr, memoryMarkers);
      return sHeap;
   }
}
#endif

namespace
{
   std::atomic<U64> sAllocationCount{0};
}

#ifndef ORVANE_ENGINE_HEAP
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
   U64 getAllocationCount() { return sAllocationCount.load(std::memory_order_relaxed); }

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
      sAllocationCount.fetch_add(1, std::memory_order_relaxed);
      return heap()->alloc(size, array);
#else
      return size ? ::malloc(size) : nullptr;
#endif
   }

   void free(void *ptr)
   {
#ifdef ORVANE_ENGINE_HEAP
      heap()->free(ptr);
#else
      ::free(ptr);
#endif
   }

   void *realloc(void *ptr, dsize_t size)
   {
#ifdef ORVANE_ENGINE_HEAP
      sAllocationCount.fetch_add(1, std::memory_order_relaxed);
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
