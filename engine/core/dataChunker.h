#pragma once
// Block allocator for many small records that are freed all at once.
#include "platform/types.h"

class DataChunker
{
public:
   static constexpr U32 DefaultBlockSize = 16376;

   explicit DataChunker(U32 blockSize = DefaultBlockSize);
   ~DataChunker();
   DataChunker(const DataChunker&) = delete;
   DataChunker& operator=(const DataChunker&) = delete;

   /// Memory from the current block (a new block when it does not fit). Sizes are padded to
   /// a multiple of 8 (pointer alignment). A request larger than the block size gets a block of its own.
   void* alloc(U32 size);
   /// Releases every block.
   void  freeBlocks();
   U32   getBlockSize() const { return mBlockSize; }

private:
   struct DataBlock
   {
      DataBlock* next;
      U8*        data;
      U32        curIndex;
      U32        size;
   };
   DataBlock* mCurBlock;
   U32        mBlockSize;
};

/// A chunker of fixed-size records of T with a free list.
template <class T>
class FreeListChunker
{
   union Slot { Slot* next; alignas(T) U8 storage[sizeof(T)]; };
   DataChunker mChunker;
   Slot*       mFree = nullptr;
public:
   FreeListChunker() : mChunker(sizeof(Slot) * 64 > DataChunker::DefaultBlockSize ? sizeof(Slot) * 64 : DataChunker::DefaultBlockSize) {}
   T* alloc()
   {
      if (mFree) { Slot* s = mFree; mFree = s->next; return reinterpret_cast<T*>(s); }
      return reinterpret_cast<T*>(mChunker.alloc(sizeof(Slot)));
   }
   void free(T* p) { Slot* s = reinterpret_cast<Slot*>(p); s->next = mFree; mFree = s; }
   void freeBlocks() { mChunker.freeBlocks(); mFree = nullptr; }
};
