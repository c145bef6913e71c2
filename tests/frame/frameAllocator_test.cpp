// The frame allocator: aligned scratch memory released by restoring the water mark, and a
// heap fallback for requests that do not fit.
#include "core/frameAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
   class FrameAlloc : public ::testing::Test
   {
   protected:
      void SetUp() override { FrameAllocator::init(1024); }
      void TearDown() override { FrameAllocator::destroy(); }
   };
}

TEST_F(FrameAlloc, AllocationsAreAlignedAndReleasedByTheWaterMark)
{
   const U32 mark = FrameAllocator::getWaterMark();
   EXPECT_EQ(mark, 0u);
   U8* a = static_cast<U8*>(FrameAllocator::alloc(3));
   U8* b = static_cast<U8*>(FrameAllocator::alloc(8));
   EXPECT_EQ(b - a, 4);
   EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 4, 0u);
   EXPECT_EQ(FrameAllocator::getWaterMark(), 12u);
   EXPECT_EQ(FrameAllocator::getRemaining(), 1012u);
   FrameAllocator::setWaterMark(mark);
   EXPECT_EQ(FrameAllocator::alloc(1), a);
}

TEST_F(FrameAlloc, ARequestPastTheBlockComesFromTheHeap)
{
   void* inBlock = FrameAllocator::alloc(1000);
   EXPECT_TRUE(FrameAllocator::isInBlock(inBlock));

   const U32 outer = FrameAllocator::getWaterMark();
   U8* big = static_cast<U8*>(FrameAllocator::alloc(100));   // 24 bytes left: heap
   EXPECT_FALSE(FrameAllocator::isInBlock(big));
   std::memset(big, 0xAB, 100);                               // the whole request is usable

   // A nested user that also falls back releases only its own block.
   const U32 inner = FrameAllocator::getWaterMark();
   U8* small = static_cast<U8*>(FrameAllocator::alloc(8));
   EXPECT_FALSE(FrameAllocator::isInBlock(small));
   FrameAllocator::setWaterMark(inner);
   EXPECT_EQ(big[99], 0xAB);   // still ours (ASan would report a use after free)

   FrameAllocator::setWaterMark(outer);
   EXPECT_EQ(FrameAllocator::getWaterMark(), 1000u);
   EXPECT_TRUE(FrameAllocator::isInBlock(FrameAllocator::alloc(24)));
}

TEST_F(FrameAlloc, WithoutABlockEveryRequestFallsBack)
{
   FrameAllocator::destroy();
   {
      FrameScratchBuffer scratch(64);
      ASSERT_NE(scratch.get(), nullptr);
      std::memset(scratch.get(), 0, 64);
      FrameTempArray<U32> words(16);
      words[15] = 7;
      EXPECT_EQ(words.size(), 16u);
   }
   EXPECT_EQ(FrameAllocator::getWaterMark(), 0u);   // and nothing leaks (LeakSanitizer)
}

TEST_F(FrameAlloc, ScopedBuffersRestoreTheMark)
{
   {
      FrameScratchBuffer a(10);
      EXPECT_TRUE(FrameAllocator::isInBlock(a.get()));
      FrameTempArray<U8> b(5000);   // too big for the block
      EXPECT_FALSE(FrameAllocator::isInBlock(b.address()));
   }
   EXPECT_EQ(FrameAllocator::getWaterMark(), 0u);
}
