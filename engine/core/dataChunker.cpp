// Block allocator: records are carved from large blocks and freed all at once.
#include "core/dataChunker.h"
#include <new>

DataChunker::DataChunker(U32 blockSize) : mCurBlock(nullptr), mBlockSize(blockSize ? blockSize : DefaultBlockSize) {}

DataChunker::~DataChunker() { freeBlocks(); }

void* DataChunker::alloc(U32 size)
{
   // Padded to 8 bytes (not 4) so records holding pointers stay aligned on 64-bit.
   U32 padded = (size + 7u) & ~7u;
   if (padded < size) return nullptr; // overflow
   if (padded > mBlockSize)
   {
      // A request bigger than a block gets a block of its own, kept behind the current one
      // so the current block's free space stays usable.
      DataBlock* b = static_cast<DataBlock*>(::operator new(sizeof(DataBlock)));
      b->data = static_cast<U8*>(::operator new(padded));
      b->size = padded;
      b->curIndex = padded;
      if (mCurBlock) { b->next = mCurBlock->next; mCurBlock->next = b; }
      else { b->next = nullptr; mCurBlock = b; }
      return b->data;
   }
   if (!mCurBlock || mCurBlock->curIndex + padded > mCurBlock->size)
   {
      DataBlock* b = static_cast<DataBlock*>(::operator new(sizeof(DataBlock)));
      b->data = static_cast<U8*>(::operator new(mBlockSize));
      b->size = mBlockSize;
      b->curIndex = 0;
      b->next = mCurBlock;
      mCurBlock = b;
   }
   void* r = mCurBlock->data + mCurBlock->curIndex;
   mCurBlock->curIndex += padded;
   return r;
}

void DataChunker::freeBlocks()
{
   while (mCurBlock)
   {
      DataBlock* next = mCurBlock->next;
      ::operator delete(mCurBlock->data);
      ::operator delete(mCurBlock);
      mCurBlock = next;
   }
}
