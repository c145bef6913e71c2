#pragma once
// The engine heap. The global allocation operators take their memory from pages of at least
// 8 MB carved into 16-byte-aligned blocks; free blocks are found best fit through a tree
// keyed by size. Allocation never fails for a non-zero size: when the system refuses a page
// the engine shows "Orvane Memory Error" and ends. (In sanitizer builds the system allocator
// serves instead, so the sanitizers see every block.)
#include "platform/types.h"
#include <cstddef>
#include <cstring>

namespace Memory
{
   /// A block of at least size bytes (16-byte aligned); null for a size of 0.
   void *alloc(dsize_t size, bool array = false);
   /// Frees a block from alloc or realloc; null does nothing.
   void free(void *ptr);
   /// Resizes a block, in place when it can. A size of 0 frees and gives null; a null pointer
   /// allocates.
   void *realloc(void *ptr, dsize_t size);
   /// Prints the free-block statistics of the engine heap to the console.
   void freeMemoryDump();
   /// Number of allocations made since start-up (engine heap and sanitizer builds alike);
   /// tests compare two readings to prove a path allocates nothing.
   U64 getAllocationCount();
   /// True when the global allocation operators use the engine heap.
   bool engineHeapActive();
}

// Thin wrappers over the C library used engine-wide.
void *dMemcpy(void *dst, const void *src, dsize_t size);
void *dMemmove(void *dst, const void *src, dsize_t size);
/// A copy whose ranges may overlap (a text copied from inside the buffer it goes to). The
/// sanitizer builds' own move is a byte loop, so there a plain copy serves when the ranges do
/// not overlap, which is nearly always.
inline void dCopyMaybeOverlapping(void *dst, const void *src, dsize_t size)
{
#ifdef ORVANE_SANITIZE
   const char *to = (const char *)dst, *from = (const char *)src;
   if (from + size <= to || to + size <= from)
   {
      std::memcpy(dst, src, size);
      return;
   }
#endif
   std::memmove(dst, src, size);
}
void *dMemset(void *dst, S32 c, dsize_t size);
S32   dMemcmp(const void *a, const void *b, dsize_t size);
/// Allocation from the engine heap with C-style names.
void *dMalloc(dsize_t size);
void *dRealloc(void *ptr, dsize_t size);
void  dFree(void *ptr);
/// The C library's free, for memory that the C library allocated.
void  dSystemFree(void *ptr);
