#pragma once
// The frame allocator: one scratch block (3 MB in the running engine) for temporary
// buffers on the main thread. A user notes the water mark, allocates, and sets the mark
// back when done, which releases everything allocated in between.
//
// A request that does not fit in the rest of the block is served from the heap instead of
// running past the block's end; such blocks are freed when the water mark is set back to
// (or below) the mark that was current when they were taken. Each heap fallback moves the
// mark one step past the block's size, so nested users still restore in stack order.
// Before init (or after destroy) every request falls back to the heap the same way.
#include "platform/types.h"

class FrameAllocator
{
public:
   /// Allocates the block and sets the water mark to 0.
   static void init(U32 size);
   /// Frees the block and every outstanding heap fallback; zeroes base, mark and size.
   static void destroy();

   /// Aligns the water mark up to a multiple of 4 and returns that much room.
   static void* alloc(U32 size);

   static U32  getWaterMark() { return smWaterMark; }
   /// Sets the mark back; frees the heap fallbacks taken at or after this mark.
   static void setWaterMark(U32 waterMark);

   /// Bytes left in the block (0 once the mark has passed its end).
   static U32  getRemaining();
   static U32  getSize() { return smSize; }
   /// True when the pointer lies inside the block.
   static bool isInBlock(const void* ptr);

private:
   static U8*  smBuffer;
   static U32  smWaterMark;
   static U32  smSize;
};

/// Scratch memory for the lifetime of a scope: saves the mark, allocates, restores.
class FrameScratchBuffer
{
public:
   explicit FrameScratchBuffer(U32 size)
      : mMark(FrameAllocator::getWaterMark()), mPtr(FrameAllocator::alloc(size)) {}
   ~FrameScratchBuffer() { FrameAllocator::setWaterMark(mMark); }
   void* get() const { return mPtr; }
   template <class T> T* as() const { return static_cast<T*>(mPtr); }

private:
   U32   mMark;
   void* mPtr;
   FrameScratchBuffer(const FrameScratchBuffer&) = delete;
   FrameScratchBuffer& operator=(const FrameScratchBuffer&) = delete;
};

/// A scoped array of count elements of a trivially constructible type.
template <class T>
class FrameTempArray
{
public:
   explicit FrameTempArray(U32 count)
      : mBuffer(U32(getMin<U64>(U64(count) * sizeof(T), U32_MAX))), mCount(count) {}
   T* address() const { return mBuffer.as<T>(); }
   operator T*() const { return address(); }
   U32 size() const { return mCount; }

private:
   FrameScratchBuffer mBuffer;
   U32 mCount;
};
