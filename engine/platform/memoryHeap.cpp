// The engine heap: pages carved into blocks, best fit through a red-black tree of free sizes.
#include "platform/memoryHeap.h"
#include "platform/platformMutex.h"
#include "platform/platformMessageBox.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

// Header in front of every block, free or allocated. Blocks fill a page without gaps, and the two
// deltas let a block reach both neighbours in constant time, which is what makes merging on
// release cheap. For a block with a neighbour behind it, nextDelta equals size plus the 16-byte
// header.
struct MemoryHeap::Block
{
   U32 nextDelta; // bytes from this header to the next one; 0 at the page's end
   U32 prevDelta; // bytes from the previous header to this one; 0 at the page's start
   U32 size;      // user area, a multiple of 16
   // Zero means free, and the merging code relies on that alone; an allocated block has at least
   // FlagAllocated set.
   U32 flags;

   Block *next() { return nextDelta ? (Block *)((U8 *)this + nextDelta) : nullptr; }
   Block *prev() { return prevDelta ? (Block *)((U8 *)this - prevDelta) : nullptr; }
   void *user() { return (U8 *)this + BlockHeaderSize; }
   /// Shortens the block to `bytes`, the bytes behind it becoming a free block of their own
   /// (in no list yet); that block, or null when they are too few for one (a free block holds
   /// its two links: at least 32 bytes with the header).
   Block *cut(U32 bytes)
   {
      // The sum is formed in the wider type so that a large request cannot wrap around. The 32
      // bytes are a 16-byte header plus two 8-byte links, so the remainder has a user area of at
      // least 16 bytes.
      if ((dsize_t)size < (dsize_t)bytes + 32)
         return nullptr;
      Block *rest = (Block *)((U8 *)user() + bytes);
      // Cutting 96 bytes from a block of 256 gives an offset of 112 and a rest of 144. If the old
      // nextDelta was 272, the rest gets 160, which is again its size plus header.
      const U32 offset = BlockHeaderSize + bytes;
      rest->size = size - bytes - BlockHeaderSize;
      rest->flags = 0;
      rest->prevDelta = offset;
      rest->nextDelta = nextDelta ? nextDelta - offset : 0;
      // The block behind still measures its distance from the old header, so its back link must be
      // shortened to the new one.
      if (Block *after = rest->next())
         after->prevDelta = rest->nextDelta;
      nextDelta = offset;
      size = bytes;
      return rest;
   }
   // Free-list links, kept in the user area of a free block.
   Block *&nextFree() { return *(Block **)((U8 *)this + 16); }
   // Both links lie in memory that belongs to the user once the block is handed out, so they may
   // be read or written only while the block is free.
   Block *&prevFree() { return *(Block **)((U8 *)this + 24); }
   static Block *of(const void *p) { return (Block *)((U8 *)p - BlockHeaderSize); }
};

// Header of each piece of memory obtained from the page allocator. Pages go back only when the
// heap is destroyed or runs out of memory; a page whose blocks have all been released stays as one
// free block for later requests.
struct MemoryHeap::Page
{
   U32    totalSize; // including this header
   U32    pad;
   Page  *next;      // every page, newest first
   Block *firstBlock; // null for a page of tree nodes
   U8    *dataStart;
};

// Rounds up to the next multiple of 16: 100 becomes 112 and 112 stays 112. The result is narrowed
// to 32 bits, so alloc and realloc compare the size with MaxRequest first.
static inline U32 roundUp16(dsize_t size)
{
   return (U32)((size + 15) & ~(dsize_t)15);
}

// Fallback handler. The output streams are flushed by hand because _exit skips the usual cleanup
// at program end.
static void defaultOutOfMemory()
{
   Platform::showInfoBox("Orvane Memory Error", "Error allocating memory. Shutting down.\n");
   fflush(stdout);
   fflush(stderr);
   _exit(-1);
}

MemoryHeap::MemoryHeap(PageAllocator pageAlloc, PageFree pageFree, OutOfMemoryHandler onOutOfMemory,
                       MarkerHook markers)
{
   static_assert(sizeof(Block) == BlockHeaderSize);
   static_assert(sizeof(Page) <= PageHeaderSize);
   // One black sentinel stands for every missing child and for the root's parent. The tree code
   // can therefore read the colour or links of a missing node without testing for null.
   mNilNode = Node{0, 1, nullptr, nullptr, nullptr, nullptr, nullptr};
   mNil = &mNilNode;
   mNil->parent = mNil->left = mNil->right = mNil;
   mRoot = mNil;
   mFreeNodes = nullptr;
   mPages = nullptr;
   mMutex = nullptr;
   mMutexState = 0;
   // Each of the two page functions falls back on its own, so a caller who supplies one should
   // supply the matching other: pages from the first are handed to the second. The marker hook has
   // no fallback and is tested for null before each call.
   mPageAlloc = pageAlloc ? pageAlloc : (PageAllocator)::malloc;
   mPageFree = pageFree ? pageFree : (PageFree)::free;
   mOnOutOfMemory = onOutOfMemory ? onOutOfMemory : defaultOutOfMemory;
   mMarkers = markers;
}

MemoryHeap::~MemoryHeap()
{
   delete mMutex;
   while (mPages)
   {
      // The link lies inside the page being freed, so it is read first.
      Page *next = mPages->next;
      mPageFree(mPages);
      mPages = next;
   }
}

// Creates the mutex on first use. State 0 means no mutex, 1 that one thread is making it, and 2
// that it is ready; the exchange from 0 to 1 picks the one thread that makes it.
void MemoryHeap::lock()
{
   if (mMutexState.load(std::memory_order_acquire) != 2)
   {
      S32 expected = 0;
      if (mMutexState.compare_exchange_strong(expected, 1, std::memory_order_acq_rel))
      {
         // The mutex may itself come from this heap: this thread allocates unlocked while
         // it is made, and the others wait below.
         mMutexCreator.store(std::this_thread::get_id(), std::memory_order_release);
         Mutex *m = new Mutex;
         mMutex = m;
         // Stored last and with release order, so a thread that reads state 2 also sees the mutex
         // pointer.
         mMutexState.store(2, std::memory_order_release);
      }
      else if (mMutexCreator.load(std::memory_order_acquire) == std::this_thread::get_id())
         return;
      else
         while (mMutexState.load(std::memory_order_acquire) != 2)
            std::this_thread::yield();
   }
   // Blocks are held for a short tree walk: a thread that finds the lock taken tries again
   // for a while before sleeping on it, so threads sharing the heap rarely pay for a wake-up.
   for (U32 spin = 0; spin < 256; spin++)
   {
      if (mMutex->lock(false))
         return;
      __builtin_ia32_pause();
   }
   // After 256 failed tries the thread blocks until the mutex is free.
   mMutex->lock(true);
}

void MemoryHeap::unlock()
{
   // Allocations made while the mutex was being made did not lock it.
   if (mMutexState.load(std::memory_order_acquire) == 2)
      mMutex->unlock();
}

// --- pages -----------------------------------------------------------------------------------

void *MemoryHeap::newPage(dsize_t dataSize)
{
   dsize_t total = dataSize + PageHeaderSize;
   Page *page = (Page *)mPageAlloc(total);
   if (!page)
      outOfMemory();
   page->totalSize = (U32)total;
   page->pad = 0;
   page->next = mPages;
   page->firstBlock = nullptr;
   page->dataStart = (U8 *)page + PageHeaderSize;
   // New pages go to the front of the list. A null firstBlock marks a page of tree nodes until
   // newPageBlock fills it in, and the page walks use that to pass over node pages.
   mPages = page;
   return page;
}

// Does not return. Every page is released, so all pointers handed out by this heap are dead by the
// time the handler runs.
void MemoryHeap::outOfMemory()
{
   // The message itself may need memory; when even that fails, end without it.
   static bool reporting = false;
   if (reporting)
      _exit(-1);
   reporting = true;
   // Give the system back everything so that the message can be shown.
   while (mPages)
   {
      Page *next = mPages->next;
      mPageFree(mPages);
      mPages = next;
   }
   // The tree and the spare nodes lay in the released pages. With both reset, an allocation made
   // by the handler starts from a fresh page.
   mRoot = mNil;
   mFreeNodes = nullptr;
   mOnOutOfMemory();
   _exit(-1);
}

// Gets a page holding one block that spans its whole data area. A small request gets a page of at
// least MinPageSize, whose surplus the caller cuts off; a larger one gets a page made to its size.
// The block is in no free list yet.
MemoryHeap::Block *MemoryHeap::newPageBlock(U32 size)
{
   dsize_t dataSize = (dsize_t)size + BlockHeaderSize;
   if (dataSize < (dsize_t)MinPageSize)
      dataSize = MinPageSize;
   Page *page = (Page *)newPage(dataSize);
   Block *block = (Block *)page->dataStart;
   block->nextDelta = 0;
   block->prevDelta = 0;
   block->size = (U32)(dataSize - BlockHeaderSize);
   block->flags = 0;
   page->firstBlock = block;
   return block;
}

// --- tree nodes --------------------------------------------------------------------------------

MemoryHeap::Node *MemoryHeap::allocNode()
{
   // Spare nodes are chained through their parent field. When none are left, a whole page of them
   // is added to the chain; nodes have their own pages, so getting one never touches the tree or
   // the blocks.
   if (!mFreeNodes)
   {
      Page *page = (Page *)newPage(sizeof(Node) * NodesPerPage);
      Node *nodes = (Node *)page->dataStart;
      for (U32 i = 0; i < NodesPerPage; i++)
      {
         nodes[i].parent = mFreeNodes;
         mFreeNodes = &nodes[i];
      }
   }
   Node *n = mFreeNodes;
   mFreeNodes = n->parent;
   return n;
}

void MemoryHeap::freeNode(Node *n)
{
   n->parent = mFreeNodes;
   mFreeNodes = n;
}

// Exact match only, used to find the node of a block known to be in the tree.
MemoryHeap::Node *MemoryHeap::findNode(U32 size)
{
   Node *n = mRoot;
   while (n != mNil && n->key != size)
      n = size < n->key ? n->left : n->right;
   return n == mNil ? nullptr : n;
}

MemoryHeap::Block *MemoryHeap::findFreeBlock(U32 size)
{
   Node *n = findFreeNode(size);
   return n ? n->first : nullptr;
}

// Best fit: each node large enough is remembered before the search goes left for a smaller one.
// With keys 32, 64 and 128, a request for 48 gives 64. Null means that no free block is large
// enough.
MemoryHeap::Node *MemoryHeap::findFreeNode(U32 size)
{
   Node *n = mRoot;
   Node *best = nullptr;
   while (n != mNil)
   {
      if (n->key == size)
      {
         best = n;
         break;
      }
      if (size > n->key)
         n = n->right;
      else
      {
         best = n;
         n = n->left;
      }
   }
   return best;
}

// Lifts the right child into the place of x, keeping the key order; the right child must not be
// the sentinel. The sentinel's parent is left alone because deleteFixup may be using it to climb.
void MemoryHeap::rotateLeft(Node *x)
{
   Node *y = x->right;
   x->right = y->left;
   if (y->left != mNil)
      y->left->parent = x;
   y->parent = x->parent;
   if (x->parent == mNil)
      mRoot = y;
   else if (x == x->parent->left)
      x->parent->left = y;
   else
      x->parent->right = y;
   y->left = x;
   x->parent = y;
}

void MemoryHeap::rotateRight(Node *x)
{
   Node *y = x->left;
   x->left = y->right;
   if (y->right != mNil)
      y->right->parent = x;
   y->parent = x->parent;
   if (x->parent == mNil)
      mRoot = y;
   else if (x == x->parent->right)
      x->parent->right = y;
   else
      x->parent->left = y;
   y->right = x;
   x->parent = y;
}

// Restores the red-black rules after a red leaf was added, where colour 0 is red and 1 is black. A
// red uncle is solved by recolouring and moving two levels up; a black uncle is solved by one or
// two rotations, which end the loop.
void MemoryHeap::insertFixup(Node *z)
{
   while (z->parent->color == 0)
   {
      Node *gp = z->parent->parent;
      if (z->parent == gp->left)
      {
         Node *y = gp->right;
         if (y->color == 0)
         {
            z->parent->color = 1;
            y->color = 1;
            gp->color = 0;
            z = gp;
         }
         else
         {
            // An inner grandchild is first turned into an outer one, so that the single rotation
            // below can balance both shapes.
            if (z == z->parent->right)
            {
               z = z->parent;
               rotateLeft(z);
            }
            z->parent->color = 1;
            z->parent->parent->color = 0;
            rotateRight(z->parent->parent);
         }
      }
      else
      {
         Node *y = gp->left;
         if (y->color == 0)
         {
            z->parent->color = 1;
            y->color = 1;
            gp->color = 0;
            z = gp;
         }
         else
         {
            if (z == z->parent->left)
            {
               z = z->parent;
               rotateRight(z);
            }
            z->parent->color = 1;
            z->parent->parent->color = 0;
            rotateLeft(z->parent->parent);
         }
      }
   }
   // Recolouring may have turned the root red; making it black adds one to every path alike.
   mRoot->color = 1;
}

void MemoryHeap::transplant(Node *u, Node *v)
{
   if (u->parent == mNil)
      mRoot = v;
   else if (u == u->parent->left)
      u->parent->left = v;
   else
      u->parent->right = v;
   // Set even when v is the sentinel, because deleteFixup may start there and needs a parent to
   // climb to.
   v->parent = u->parent;
}

// Unlinks a node by moving links, not contents, so pointers to other nodes stay valid. The
// variable x marks the place where a node went missing, and yColor is the colour lost there.
void MemoryHeap::deleteNode(Node *z)
{
   Node *y = z;
   Node *x;
   U32 yColor = y->color;
   if (z->left == mNil)
   {
      x = z->right;
      transplant(z, z->right);
   }
   else if (z->right == mNil)
   {
      x = z->left;
      transplant(z, z->left);
   }
   else
   {
      // The in-order successor takes the node's place.
      y = z->right;
      while (y->left != mNil)
         y = y->left;
      yColor = y->color;
      x = y->right;
      // Looks redundant, but x may be the sentinel, whose parent has not been set on this path.
      if (y->parent == z)
         x->parent = y;
      else
      {
         transplant(y, y->right);
         y->right = z->right;
         y->right->parent = y;
      }
      transplant(z, y);
      y->left = z->left;
      y->left->parent = y;
      // The successor takes over the colour of the removed node, so the only colour missing is the
      // one at the successor's old place.
      y->color = z->color;
   }
   // Losing a red node changes no black height; losing a black one leaves the paths through x one
   // short.
   if (yColor == 1)
      deleteFixup(x);
   // The sentinel's links are scratch space during a deletion.
   mNil->parent = mNil->left = mNil->right = mNil;
   mNil->color = 1;
}

// The paths through x lack one black node. The loop either pushes the shortage up to the parent or
// settles it with rotations, after which x is set to the root to end it.
void MemoryHeap::deleteFixup(Node *x)
{
   while (x != mRoot && x->color == 1)
   {
      if (x == x->parent->left)
      {
         Node *w = x->parent->right;
         // A red sibling is rotated up first, which gives x a black sibling for the cases below.
         if (w->color == 0)
         {
            w->color = 1;
            x->parent->color = 0;
            rotateLeft(x->parent);
            w = x->parent->right;
         }
         if (w->left->color == 1 && w->right->color == 1)
         {
            w->color = 0;
            x = x->parent;
         }
         else
         {
            // The sibling's red child is on the inner side; this rotation moves it to the outer
            // side, where the last rotation needs it.
            if (w->right->color == 1)
            {
               w->left->color = 1;
               w->color = 0;
               rotateRight(w);
               w = x->parent->right;
            }
            w->color = x->parent->color;
            x->parent->color = 1;
            w->right->color = 1;
            rotateLeft(x->parent);
            x = mRoot;
         }
      }
      else
      {
         Node *w = x->parent->left;
         if (w->color == 0)
         {
            w->color = 1;
            x->parent->color = 0;
            rotateRight(x->parent);
            w = x->parent->left;
         }
         if (w->right->color == 1 && w->left->color == 1)
         {
            w->color = 0;
            x = x->parent;
         }
         else
         {
            if (w->left->color == 1)
            {
               w->right->color = 1;
               w->color = 0;
               rotateLeft(w);
               w = x->parent->left;
            }
            w->color = x->parent->color;
            x->parent->color = 1;
            w->left->color = 1;
            rotateRight(x->parent);
            x = mRoot;
         }
      }
   }
   x->color = 1;
}

// --- free blocks ------------------------------------------------------------------------------

void MemoryHeap::insertFreeBlock(Block *block)
{
   block->nextFree() = nullptr;
   Node *parent = mNil;
   Node *n = mRoot;
   while (n != mNil)
   {
      if (n->key == block->size)
      {
         // Equal sizes are reused oldest first.
         block->prevFree() = n->last;
         n->last->nextFree() = block;
         n->last = block;
         return;
      }
      parent = n;
      n = block->size < n->key ? n->left : n->right;
   }
   Node *z = allocNode();
   z->key = block->size;
   z->first = z->last = block;
   block->prevFree() = nullptr;
   z->parent = parent;
   z->left = z->right = mNil;
   z->color = 0;
   if (parent == mNil)
      mRoot = z;
   else if (z->key < parent->key)
      parent->left = z;
   else
      parent->right = z;
   insertFixup(z);
}

// Takes a block out of its list, and removes the node when the list becomes empty. The node is
// looked up by the block's size when none is passed, so the size must not change before this call.
void MemoryHeap::removeFreeBlock(Block *block, Node *node)
{
   Block *next = block->nextFree();
   Block *prev = block->prevFree();
   // A block in the middle of its list is unlinked without any search of the tree.
   if (prev && next)
   {
      prev->nextFree() = next;
      next->prevFree() = prev;
      return;
   }
   // The block is at an end of its list, which its node records.
   Node *n = node ? node : findNode(block->size);
   if (prev)
      prev->nextFree() = next;
   else
      n->first = next;
   if (next)
      next->prevFree() = prev;
   else
      n->last = prev;
   if (!n->first)
   {
      deleteNode(n);
      freeNode(n);
   }
}

void MemoryHeap::splitBlock(Block *block, U32 size)
{
   if (Block *rest = block->cut(size))
      insertFreeBlock(rest);
}

// Joins the block behind onto this one, whose header becomes part of the user area. A block of 64
// absorbing one of 32 grows to 112, and its delta from 80 to 128. The absorbed block must already
// be out of the free lists.
void MemoryHeap::absorbNext(Block *block)
{
   Block *next = block->next();
   block->size += next->size + BlockHeaderSize;
   block->nextDelta = next->nextDelta ? block->nextDelta + next->nextDelta : 0;
   if (Block *after = block->next())
      after->prevDelta = block->nextDelta;
}

// --- the interface ------------------------------------------------------------------------------

// A block of the rounded request, best fit from the tree or from a new page, split to size.
MemoryHeap::Block *MemoryHeap::takeBlock(U32 request)
{
   Block *block = nullptr;
   // Passing the node found by the search saves a second lookup when the block is removed.
   if (Node *n = findFreeNode(request))
   {
      block = n->first;
      removeFreeBlock(block, n);
   }
   else
      block = newPageBlock(request);
   splitBlock(block, request);
   return block;
}

// Frees a block: merged with free neighbours, then into the tree.
void MemoryHeap::releaseBlock(Block *block)
{
   block->flags = 0;
   Block *next = block->next();
   if (next && next->flags == 0)
   {
      // The neighbour leaves the tree while its size is still the one it is filed under; only then
      // is it merged.
      removeFreeBlock(next);
      absorbNext(block);
   }
   Block *prev = block->prev();
   if (prev && prev->flags == 0)
   {
      // The previous block changes size as well, so it is taken out and filed again under the new
      // one. Merging on both sides keeps two free blocks from ever lying next to each other, which
      // validate checks.
      removeFreeBlock(prev);
      absorbNext(prev);
      block = prev;
   }
   insertFreeBlock(block);
}

void *MemoryHeap::alloc(dsize_t size, bool array)
{
   lock();
   // A request for zero bytes gives null and calls no marker.
   if (size == 0)
   {
      unlock();
      return nullptr;
   }
   // The markers bracket an operation: 0 for allocating, 1 for freeing and 2 for resizing, with
   // true on entry and false on exit. They run with the lock held.
   if (mMarkers)
      mMarkers(0, true);
   if (size > MaxRequest)
      outOfMemory();
   Block *block = takeBlock(roundUp16(size));
   block->flags = array ? (FlagAllocated | FlagArray) : FlagAllocated;
   if (mMarkers)
      mMarkers(0, false);
   unlock();
   return block->user();
}

void MemoryHeap::free(void *ptr)
{
   if (!ptr)
      return;
   lock();
   if (mMarkers)
      mMarkers(1, true);
   releaseBlock(Block::of(ptr));
   if (mMarkers)
      mMarkers(1, false);
   unlock();
}

// Fills the array with blocks of one size. Unlike alloc, it uses the size as given, so the caller
// must pass a multiple of 16 that is not zero. A count of zero changes nothing.
void MemoryHeap::allocBatch(U32 size, void **out, U32 count)
{
   lock();
   if (mMarkers)
      mMarkers(0, true);
   // Each free block taken (the best fit for one request) gives as many of the blocks as it
   // holds, cut one after another from its front, and its rest goes back to the tree once:
   // a batch costs a tree update or two, not one per block.
   U32 i = 0;
   while (i < count)
   {
      Block *block;
      if (Node *n = findFreeNode(size))
      {
         block = n->first;
         removeFreeBlock(block, n);
      }
      else
         block = newPageBlock(size);
      for (;;)
      {
         // Three blocks of 48 from a free block of 256 leave rests of 192, 128 and 64, and only
         // the last of 64 enters the tree. Without a rest, the block keeps its few surplus bytes.
         Block *rest = block->cut(size);
         block->flags = FlagAllocated;
         out[i++] = block->user();
         if (!rest)
            break;
         if (i == count || rest->size < size)
         {
            insertFreeBlock(rest);
            break;
         }
         block = rest;
      }
   }
   if (mMarkers)
      mMarkers(0, false);
   unlock();
}

// Each pointer must be a live block of this heap; null is not accepted here, unlike in free.
void MemoryHeap::freeBatch(void *const *ptrs, U32 count)
{
   lock();
   if (mMarkers)
      mMarkers(1, true);
   // Blocks freed together often lie side by side (cut from one free block by a batch): in
   // address order, each run of neighbours is joined first and enters the tree once.
   const U32 Chunk = 64;
   for (U32 at = 0; at < count; at += Chunk)
   {
      Block *blocks[Chunk];
      const U32 n = count - at < Chunk ? count - at : Chunk;
      for (U32 i = 0; i < n; i++)
         blocks[i] = Block::of(ptrs[at + i]);
      std::sort(blocks, blocks + n);
      for (U32 i = 0; i < n;)
      {
         Block *run = blocks[i++];
         while (i < n && run->next() == blocks[i])
         {
            // No removal from a list is needed, since the blocks of a batch are still allocated.
            // Neighbours that fall into different chunks are joined later by releaseBlock.
            absorbNext(run);
            i++;
         }
         releaseBlock(run);
      }
   }
   if (mMarkers)
      mMarkers(1, false);
   unlock();
}

// Replaces all flags, so a FlagMoved left by realloc is cleared too. The lock is not taken.
void MemoryHeap::markAllocated(void *ptr, bool array)
{
   Block::of(ptr)->flags = array ? (FlagAllocated | FlagArray) : FlagAllocated;
}

// Tries to resize in place before copying. A size of zero frees the block and gives null, and a
// null pointer makes it a plain allocation.
void *MemoryHeap::realloc(void *ptr, dsize_t size)
{
   if (size == 0)
   {
      free(ptr);
      return nullptr;
   }
   if (!ptr)
      return alloc(size, false);
   lock();
   if (size > MaxRequest)
      outOfMemory();
   Block *block = Block::of(ptr);
   U32 newSize = roundUp16(size);
   U32 oldSize = block->size;
   if (newSize == oldSize)
   {
      unlock();
      return ptr;
   }
   if (mMarkers)
      mMarkers(2, true);
   void *result = ptr;
   Block *next = block->next();
   // Also taken when shrinking: the free neighbour is absorbed first, so the part cut off forms
   // one free block with it. Growing 64 to 96 beside a free 32 gives 112, which is too small to
   // cut, so the block keeps all 112.
   if (next && next->flags == 0 && (dsize_t)oldSize + next->size + BlockHeaderSize >= newSize)
   {
      removeFreeBlock(next);
      absorbNext(block);
      splitBlock(block, newSize);
   }
   else if (newSize < oldSize)
      splitBlock(block, newSize);
   else
   {
      // Both calls take the lock again while this thread holds it, which relies on the mutex
      // letting its holder lock it more than once. Only the old size is copied, as the new block
      // is larger here.
      result = alloc(newSize, false);
      memcpy(result, ptr, oldSize);
      free(ptr);
      Block::of(result)->flags |= FlagMoved;
   }
   if (mMarkers)
      mMarkers(2, false);
   unlock();
   return result;
}

U32 MemoryHeap::blockSize(const void *ptr)
{
   return Block::of(ptr)->size;
}

U32 MemoryHeap::blockFlags(const void *ptr)
{
   return Block::of(ptr)->flags;
}

// --- statistics and checks ----------------------------------------------------------------------

void MemoryHeap::walkStats(Node *n, U32 depth, FreeStats &out)
{
   if (n == mNil)
      return;
   U32 count = 0;
   for (Block *b = n->first; b; b = b->nextFree())
      count++;
   for (U32 i = 0; i < SizeClasses; i++)
   {
      // Each node counts in the first class that holds its size: 48 goes to the class of 64. Sizes
      // above the largest class are left out of the figures.
      if (n->key <= (16u << i))
      {
         SizeClassStats &c = out.cls[i];
         c.count += count;
         // Weighted by blocks, not nodes: a node at depth 3 with four blocks adds 12.
         c.depthSum += depth * count;
         if (depth > c.maxDepth)
            c.maxDepth = depth;
         if (depth < c.minDepth)
            c.minDepth = depth;
         break;
      }
   }
   walkStats(n->left, depth + 1, out);
   walkStats(n->right, depth + 1, out);
}

void MemoryHeap::freeStats(FreeStats &out)
{
   out = FreeStats();
   lock();
   walkStats(mRoot, 1, out);
   unlock();
}

void MemoryHeap::freeMemoryDump(void (*print)(const char *line))
{
   FreeStats stats;
   // The figures are collected under the lock, but the lines are printed after it is released.
   freeStats(stats);
   char line[256];
   U32 total = 0, maxDepth = 0, minDepth = 1000, depthSum = 0;
   for (U32 i = 0; i < SizeClasses; i++)
   {
      const SizeClassStats &c = stats.cls[i];
      if (!c.count)
         continue;
      snprintf(line, sizeof(line), "Size: %d - Free blocks: %d  Max Depth: %d  Min Depth: %d  Average Depth: %g",
               (S32)(16u << i), (S32)c.count, (S32)c.maxDepth, (S32)c.minDepth, (F64)c.depthSum / c.count);
      print(line);
      total += c.count;
      depthSum += c.depthSum;
      if (c.maxDepth > maxDepth)
         maxDepth = c.maxDepth;
      if (c.minDepth < minDepth)
         minDepth = c.minDepth;
   }
   // With no free block the average is 0 rather than a division by zero.
   snprintf(line, sizeof(line), "Total free blocks: %d  Max Depth: %d  Min Depth: %d  Average Depth: %g",
            (S32)total, (S32)maxDepth, (S32)minDepth, total ? (F64)depthSum / total : 0.0);
   print(line);
}

// Checks a subtree and returns the first error found, or null. The bounds narrow on the way down,
// so a key is tested against all its ancestors and not just its parent; a size present twice also
// fails.
const char *MemoryHeap::validateNode(Node *n, U32 *blackHeight, U32 *blocks, U32 lo, U32 hi)
{
   if (n == mNil)
   {
      *blackHeight = 1;
      return nullptr;
   }
   if (n->key < lo || n->key > hi)
      return "tree order broken";
   if (n->color == 0 && (n->left->color == 0 || n->right->color == 0))
      return "red node with a red child";
   if ((n->left != mNil && n->left->parent != n) || (n->right != mNil && n->right->parent != n))
      return "parent link broken";
   if (!n->first || !n->last || n->first->prevFree() || n->last->nextFree())
      return "node list ends broken";
   Block *prev = nullptr;
   for (Block *b = n->first; b; b = b->nextFree())
   {
      if (b->size != n->key || b->flags != 0)
         return "listed block not free or of another size";
      if (b->prevFree() != prev)
         return "free list back link broken";
      prev = b;
      (*blocks)++;
   }
   if (prev != n->last)
      return "node last block wrong";
   U32 lh, rh;
   if (const char *e = validateNode(n->left, &lh, blocks, lo, n->key ? n->key - 1 : 0))
      return e;
   if (const char *e = validateNode(n->right, &rh, blocks, n->key + 1, hi))
      return e;
   // Every path down from a node must pass the same number of black nodes; this is what keeps the
   // tree's depth bounded.
   if (lh != rh)
      return "black heights differ";
   *blackHeight = lh + (n->color == 1 ? 1 : 0);
   return nullptr;
}

// Checks the pages first and then the tree, under one lock so that the two can be compared.
// Returns a description of the first error, or null when all is consistent.
const char *MemoryHeap::validate()
{
   lock();
   const char *err = nullptr;
   U32 freeInPages = 0;
   for (Page *p = mPages; p && !err; p = p->next)
   {
      if (!p->firstBlock)
         continue;
      dsize_t covered = 0;
      Block *prev = nullptr;
      for (Block *b = p->firstBlock; b; b = b->next())
      {
         if (b->size % 16)
            err = "block size not a multiple of 16";
         else if (b->prev() != prev)
            err = "neighbour back link broken";
         else if (b->flags == 0 && prev && prev->flags == 0)
            err = "two neighbouring free blocks";
         else if (b->flags != 0 && !(b->flags & FlagAllocated))
            err = "bad block flags";
         if (err)
            break;
         if (b->flags == 0)
            freeInPages++;
         covered += BlockHeaderSize + b->size;
         prev = b;
      }
      // The block sizes and headers must add up to the page's data area exactly, so a broken delta
      // that ends the walk early is noticed.
      if (!err && covered != p->totalSize - PageHeaderSize)
         err = "blocks do not cover their page";
   }
   if (!err)
   {
      if (mRoot->color != 1 || mRoot->parent != mNil)
         err = "root not black";
      U32 bh, blocks = 0;
      if (!err)
         err = validateNode(mRoot, &bh, &blocks, 0, 0xFFFFFFFFu);
      // Catches a block that is marked free but missing from the tree, which the two separate
      // walks would each accept.
      if (!err && blocks != freeInPages)
         err = "free blocks in the pages and in the tree differ";
   }
   unlock();
   return err;
}

// Counts the pages that hold blocks; pages of tree nodes are not included.
U32 MemoryHeap::pageCount()
{
   lock();
   U32 n = 0;
   for (Page *p = mPages; p; p = p->next)
      if (p->firstBlock)
         n++;
   unlock();
   return n;
}

// Counts by walking the pages rather than the tree, so the result does not depend on the free
// lists.
U32 MemoryHeap::freeBlockCount()
{
   lock();
   U32 n = 0;
   for (Page *p = mPages; p; p = p->next)
      for (Block *b = p->firstBlock; b; b = b->next())
         if (b->flags == 0)
            n++;
   unlock();
   return n;
}
