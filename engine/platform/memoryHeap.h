#pragma once
// The heap behind the engine's allocation operators, usable on its own (tests make private
// instances). Pages come from the system and are carved into blocks; every block has a
// 16-byte header and a user area whose size is a multiple of 16:
//   +0  U32 distance to the next block in the page (0 at the page's end)
//   +4  U32 distance back to the previous block (0 at the page's start)
//   +8  U32 size of the user area
//   +12 U32 flags: 0 free, bit 0 allocated, bit 1 allocated as an array, bit 3 moved by a
//       reallocation
// Links between neighbours are 32-bit distances so the header stays 16 bytes with 64-bit
// pointers; a free block keeps the next and previous free block of its size in its user area
// (+16, +24). Free sizes are the keys of a red-black tree whose nodes each list the free
// blocks of one size, oldest first, so allocation is a best fit.
#include "platform/types.h"

#include <atomic>
#include <thread>

class Mutex;

class MemoryHeap
{
public:
   enum Flags
   {
      FlagAllocated = 1 << 0,
      FlagArray     = 1 << 1,
      FlagMoved     = 1 << 3,
   };
   enum Constants
   {
      BlockHeaderSize = 16,
      PageHeaderSize  = 32,
      MinPageSize     = 8 * 1024 * 1024, ///< data area of a page, first block header included
      NodesPerPage    = 2048,
      SizeClasses     = 20,
   };
   /// Largest request the heap serves (sizes are 32-bit).
   static const dsize_t MaxRequest = 0xFFFF0000u;

   typedef void *(*PageAllocator)(dsize_t bytes);
   typedef void (*PageFree)(void *page);
   typedef void (*OutOfMemoryHandler)();
   typedef void (*MarkerHook)(U32 which, bool enter); // which: 0 alloc, 1 free, 2 realloc

   /// A heap taking its pages from pageAlloc (the C library's malloc by default). When a
   /// page is refused, every page is released and onOutOfMemory runs; it must not return
   /// (the default shows "Orvane Memory Error" and ends the process with exit code -1).
   MemoryHeap(PageAllocator pageAlloc = nullptr, PageFree pageFree = nullptr,
              OutOfMemoryHandler onOutOfMemory = nullptr, MarkerHook markers = nullptr);
   /// Returns every page to the system (private heaps only; the engine's heap lives on).
   ~MemoryHeap();

   void *alloc(dsize_t size, bool array = false);
   void  free(void *ptr);
   void *realloc(void *ptr, dsize_t size);

   /// Fills out[0..count) with blocks of exactly size bytes (a multiple of 16, at least 16)
   /// under one lock, marked allocated; for caches kept in front of the heap.
   void  allocBatch(U32 size, void **out, U32 count);
   /// Frees count blocks under one lock.
   void  freeBatch(void *const *ptrs, U32 count);
   /// Marks a block handed out again by such a cache: allocated, array or single.
   static void markAllocated(void *ptr, bool array);

   // Inspection.
   static U32 blockSize(const void *ptr);
   static U32 blockFlags(const void *ptr);

   struct SizeClassStats
   {
      U32 count = 0;
      U32 maxDepth = 0;
      U32 minDepth = 1000;
      U32 depthSum = 0;
   };
   struct FreeStats
   {
      SizeClassStats cls[SizeClasses];
   };
   /// Free blocks by size class (bounds 16 << i) with their depths in the tree.
   void freeStats(FreeStats &out);
   /// Prints the free-block statistics, one line at a time.
   void freeMemoryDump(void (*print)(const char *line));

   /// Checks every invariant (page chains, sizes, neighbours never both free, the tree's
   /// order and colours, the free lists). Returns null when sound, else what is wrong.
   const char *validate();
   /// Number of pages holding blocks, and free blocks in the tree.
   U32 pageCount();
   U32 freeBlockCount();

private:
   struct Block;
   struct Node;
   struct Page;

   void    lock();
   void    unlock();
   Node   *findFreeNode(U32 size);
   Block  *findFreeBlock(U32 size);
   Node   *findNode(U32 size);
   void    insertFreeBlock(Block *block);
   void    removeFreeBlock(Block *block, Node *node = nullptr);
   Block  *newPageBlock(U32 size);
   void   *newPage(dsize_t dataSize);
   void    splitBlock(Block *block, U32 size);
   void    absorbNext(Block *block);
   Block  *takeBlock(U32 request);
   void    releaseBlock(Block *block);
   void    outOfMemory();
   Node   *allocNode();
   void    freeNode(Node *n);
   void    rotateLeft(Node *x);
   void    rotateRight(Node *x);
   void    insertFixup(Node *z);
   void    transplant(Node *u, Node *v);
   void    deleteNode(Node *z);
   void    deleteFixup(Node *x);
   void    walkStats(Node *n, U32 depth, FreeStats &out);
   const char *validateNode(Node *n, U32 *blackHeight, U32 *blocks, U32 lo, U32 hi);

   struct Node
   {
      U32    key;
      U32    color; // 1 black, 0 red
      Node  *parent;
      Node  *left;
      Node  *right;
      Block *first;
      Block *last;
   };

   Node               mNilNode; // the black sentinel that stands for every missing child
   Node              *mNil;
   Node              *mRoot;
   Node              *mFreeNodes;
   Page              *mPages;
   Mutex             *mMutex;
   /// 0: no mutex yet, 1: one thread is making it, 2: ready. The mutex may itself come from
   /// this heap, so the thread making it allocates without locking; every other thread that
   /// arrives meanwhile waits until it is ready.
   std::atomic<S32>             mMutexState;
   std::atomic<std::thread::id> mMutexCreator;
   PageAllocator      mPageAlloc;
   PageFree           mPageFree;
   OutOfMemoryHandler mOnOutOfMemory;
   MarkerHook         mMarkers;
};
