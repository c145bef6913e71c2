#pragma once
// The shape reader's stream state: the three streams of a shape file's split block (32-,
// 16- and 8-bit values), their running guard numbers, and the shape's memory block, which
// is measured in a first pass (no destination) and filled in a second.
//
// Every read checks what is left in its stream; running out, or a guard that does not
// match, marks the read failed, after which reads return zeros and nothing more is copied.
#include <bit>
#include <cstring>
#include <vector>

#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"
#include "platform/types.h"

static_assert(std::endian::native == std::endian::little, "shape arrays are copied as little-endian words");

/// A 64-bit sum of file values kept within S32 (counts and indices that overflow are
/// refused or meaningless anyway; they must not wrap).
inline S32 clampS32(S64 v)
{
   return v > 0x7fffffff ? S32(0x7fffffff) : v < -S64(0x80000000) ? S32(-S64(0x80000000)) : S32(v);
}

/// An array inside the shape's block (or shared with another mesh): address and count.
template <class T> struct TSArray
{
   T* mAddr = nullptr;
   S32 mCount = 0;

   S32 size() const { return mCount; }
   bool empty() const { return mCount == 0; }
   T* address() const { return mAddr; }
   T& operator[](S32 i) const { return mAddr[i]; }
   T* begin() const { return mAddr; }
   T* end() const { return mAddr + mCount; }
   void set(T* addr, S32 count) { mAddr = addr; mCount = count; }
};

/// The vertex arrays a mesh may share with a later mesh that names it as its parent.
struct TSMeshArrays
{
   bool present = false;  ///< a mesh (not a decal mesh, not a null entry) was read here
   TSArray<Point3F> verts, norms, initialVerts, initialNorms;
   TSArray<Point2F> tverts;
   TSArray<MatrixF> initialTransforms;
   TSArray<S32> vertexIndex, boneIndex, nodeIndex;
   TSArray<F32> weight;
};

class TSShapeAlloc
{
public:
   /// The split block: N words, the 16-bit stream from word start16, the 8-bit from start8.
   void setData(const U8* block, U32 words, U32 start16, U32 start8);
   /// Back to the stream starts with guard numbers 0. The first call (no block allocated)
   /// starts the sizing pass.
   void setStreams();
   bool sizing() const { return mBlock == nullptr; }
   bool failed() const { return mFailed; }
   /// Marks the read failed (a bad count or index); always false.
   bool fail() { mFailed = true; return false; }

   // --- values ----------------------------------------------------------------------
   U32 readU32();
   S32 readS32() { return S32(readU32()); }
   F32 readF32() { return std::bit_cast<F32>(readU32()); }
   U16 readU16();
   U8 readU8();
   /// A count (S32) that must be >= 0 and leave room for count x each32 words, each16
   /// 16-bit values and each8 bytes in the streams (and stay below limit); else failed and 0.
   S32 readCount(U32 each32, U32 each16 = 0, U32 each8 = 0, S32 limit = 0x7fffffff);
   bool room32(U64 n) { return n <= U64(mEnd32 - mPos32) || fail(); }
   bool room16(U64 n) { return n <= U64(mEnd16 - mPos16) || fail(); }
   bool room8(U64 n) { return n <= U64(mEnd8 - mPos8) || fail(); }

   // --- the block -------------------------------------------------------------------
   /// Copies n values of T (a whole number of 32-bit words) from the 32-bit stream into the
   /// block; null in the sizing pass or on failure.
   template <class T> T* copyToBlock32(S32 n)
   {
      static_assert(sizeof(T) % 4 == 0 && alignof(T) <= 4);
      const U64 words = U64(n) * (sizeof(T) / 4);
      if (n < 0 || !room32(words))
         return nullptr;
      T* dst = reserve<T>(n);
      if (dst)
         std::memcpy(dst, mData + U64(mPos32) * 4, words * 4);
      mPos32 += U32(words);
      return dst;
   }
   /// n 16-bit values into the block, then the block is padded to 4 bytes.
   U16* copyToBlock16(S32 n);
   /// n bytes into the block, then padded.
   U8* copyToBlock8(S32 n);
   /// Room for n values of T in the block (aligned to T), null in the sizing pass.
   template <class T> T* reserve(S64 n)
   {
      mSize = (mSize + alignof(T) - 1) & ~U64(alignof(T) - 1);
      T* dst = mBlock && !mFailed ? reinterpret_cast<T*>(mBlock + mSize) : nullptr;
      mSize += U64(n) * sizeof(T);
      return dst;
   }
   /// The stream position of n values, which are skipped (data used while assembling).
   const U8* skip32(S32 n) { return skip(mPos32, mEnd32, n, 4); }
   const U8* skip16(S32 n) { return skip(mPos16, mEnd16, n, 2); }
   const U8* skip8(S32 n) { return skip(mPos8, mEnd8, n, 1); }
   /// The next NUL-terminated string of the 8-bit stream (the NUL skipped); null and
   /// failed when no NUL is left.
   const char* readString8();
   void padBlock() { mSize = (mSize + 3) & ~U64(3); }
   /// Reads one guard from each stream and compares it with the running numbers; the first
   /// mismatch fails the read.
   bool checkGuards();
   /// Allocates the measured block (16-byte aligned, not zeroed); false when it is too large.
   bool allocateBlock();
   /// Hands the block to its owner (freed with freeBlock).
   U8* takeBlock() { U8* b = mBlock; mBlock = nullptr; return b; }
   static void freeBlock(U8* block);
   U64 blockSize() const { return mSize; }
   U32 guardCount() const { return mGuards; }

   // --- shared mesh arrays ----------------------------------------------------------
   /// The index the next mesh record gets in the shape's mesh list.
   S32 mMeshIndex = 0;
   std::vector<TSMeshArrays> mMeshArrays;
   /// Limits the meshes check their indices against.
   S32 mNumNodes = 0;
   S32 mNumMaterials = 0;

   ~TSShapeAlloc() { freeBlock(mBlock); }

private:
   const U8* skip(U32& pos, U32 end, S32 n, U32 unit);

   const U8* mData = nullptr;
   U32 mPos32 = 0, mEnd32 = 0, mStart32 = 0;
   U32 mPos16 = 0, mEnd16 = 0, mStart16 = 0;  ///< in 16-bit values from mData
   U32 mPos8 = 0, mEnd8 = 0, mStart8 = 0;     ///< in bytes from mData
   U32 mGuard32 = 0, mGuard16 = 0, mGuard8 = 0;
   U32 mGuards = 0;
   bool mFailed = false;
   U8* mBlock = nullptr;
   U64 mSize = 0;
};
