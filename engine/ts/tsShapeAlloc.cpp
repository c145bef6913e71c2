// The shape reader's stream state and block.
#include "ts/tsShapeAlloc.h"

#include <new>

namespace
{
/// The largest shape block accepted: 1 GB.
const U64 MaxBlockSize = U64(1) << 30;
}

// Each stream's limits are kept in that stream's own units, counted from mData, so word offsets
// are doubled for 16-bit values and multiplied by four for bytes. With words 10, start16 4 and
// start8 7, the streams cover words 0-3, 16-bit values 8-13 and bytes 28-39. Read positions are
// not touched here; setStreams must follow.
void TSShapeAlloc::setData(const U8* block, U32 words, U32 start16, U32 start8)
{
   mData = block;
   mStart32 = 0;
   mEnd32 = start16;
   mStart16 = start16 * 2;
   mEnd16 = start8 * 2;
   mStart8 = start8 * 4;
   mEnd8 = words * 4;
}

void TSShapeAlloc::setStreams()
{
   mPos32 = mStart32;
   mPos16 = mStart16;
   mPos8 = mStart8;
   mGuard32 = mGuard16 = mGuard8 = 0;
   mGuards = 0;
   mMeshIndex = 0;
   mMeshArrays.clear();
   // Once a block exists, allocateBlock has already set the size back to 0 for the filling pass.
   if (!mBlock)
      mSize = 0;
}

U32 TSShapeAlloc::readU32()
{
   if (mFailed || !room32(1))
      return 0;
   const U8* p = mData + U64(mPos32++) * 4;
   return U32(p[0]) | U32(p[1]) << 8 | U32(p[2]) << 16 | U32(p[3]) << 24;
}

U16 TSShapeAlloc::readU16()
{
   if (mFailed || !room16(1))
      return 0;
   const U8* p = mData + U64(mPos16++) * 2;
   return U16(p[0] | p[1] << 8);
}

U8 TSShapeAlloc::readU8()
{
   if (mFailed || !room8(1))
      return 0;
   return mData[mPos8++];
}

S32 TSShapeAlloc::readCount(U32 each32, U32 each16, U32 each8, S32 limit)
{
   const S32 n = readS32();
   if (mFailed)
      return 0;
   // The products are taken in 64 bits, so a huge count from the file cannot wrap round and pass
   // the room checks.
   if (n < 0 || n > limit || !room32(U64(n) * each32) || !room16(U64(n) * each16) || !room8(U64(n) * each8))
   {
      fail();
      return 0;
   }
   return n;
}

U16* TSShapeAlloc::copyToBlock16(S32 n)
{
   const U8* src = skip16(n);
   // In the sizing pass reserve returns null but still adds to mSize, and skip16 has moved the
   // stream on, so both passes step through stream and block alike.
   U16* dst = src ? reserve<U16>(n) : nullptr;
   if (dst)
      std::memcpy(dst, src, U64(n) * 2);
   padBlock();
   return dst;
}

U8* TSShapeAlloc::copyToBlock8(S32 n)
{
   const U8* src = skip8(n);
   U8* dst = src ? reserve<U8>(n) : nullptr;
   if (dst)
      std::memcpy(dst, src, U64(n));
   padBlock();
   return dst;
}

const U8* TSShapeAlloc::skip(U32& pos, U32 end, S32 n, U32 unit)
{
   if (mFailed || n < 0 || U64(n) > U64(end - pos))
   {
      fail();
      return nullptr;
   }
   const U8* p = mData + U64(pos) * unit;
   pos += U32(n);
   return p;
}

const char* TSShapeAlloc::readString8()
{
   if (mFailed)
      return nullptr;
   const U8* start = mData + mPos8;
   // The search stops at the end of the 8-bit stream, so an unterminated string is not read past
   // it.
   const void* nul = std::memchr(start, 0, mEnd8 - mPos8);
   if (!nul)
   {
      fail();
      return nullptr;
   }
   mPos8 += U32(static_cast<const U8*>(nul) - start) + 1;
   return reinterpret_cast<const char*>(start);
}

bool TSShapeAlloc::checkGuards()
{
   const U32 g32 = readU32();
   const U16 g16 = readU16();
   const U8 g8 = readU8();
   // The counters are 32 bits wide but are compared at each stream's width: after 256 guards the
   // byte stream expects 0 again while the 16-bit one expects 256.
   if (mFailed || g32 != mGuard32 || g16 != U16(mGuard16) || g8 != U8(mGuard8))
      return fail();
   mGuard32++;
   mGuard16++;
   mGuard8++;
   mGuards++;
   return true;
}

bool TSShapeAlloc::allocateBlock()
{
   if (mFailed || mSize > MaxBlockSize)
      return fail();
   // An empty shape still gets 16 bytes, because sizing() takes a null block to mean the first
   // pass.
   const U64 size = mSize ? mSize : 16;
   mBlock = static_cast<U8*>(::operator new(size, std::align_val_t(16)));
   // From here mSize is the fill offset into the block.
   mSize = 0;
   return true;
}

void TSShapeAlloc::freeBlock(U8* block)
{
   if (block)
      ::operator delete(block, std::align_val_t(16));
}
