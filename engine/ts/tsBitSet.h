#pragma once
// A fixed set of 192 bits in six 32-bit words (bit i is bit i % 32 of word i / 32): which
// nodes, objects, decals or animated textures a sequence animates.
#include "platform/types.h"

class Stream;

class TSBitSet
{
public:
   enum { MaxBits = 192, WordCount = 6 };

   TSBitSet() { clearBits(MaxBits); }

   void clearBits(S32 n = MaxBits) { forBits(n, [](U32& w, U32 m) { w &= ~m; }); }
   void setBits(S32 n = MaxBits) { forBits(n, [](U32& w, U32 m) { w |= m; }); }
   bool anyBits(S32 n = MaxBits) const
   {
      bool any = false;
      const_cast<TSBitSet*>(this)->forBits(n, [&any](U32& w, U32 m) { any = any || (w & m) != 0; });
      return any;
   }
   void unionWith(const TSBitSet& o) { for (S32 i = 0; i < WordCount; i++) mBits[i] |= o.mBits[i]; }
   void subtract(const TSBitSet& o) { for (S32 i = 0; i < WordCount; i++) mBits[i] &= ~o.mBits[i]; }

   void set(S32 i) { mBits[i >> 5] |= 1u << (i & 31); }
   void clear(S32 i) { mBits[i >> 5] &= ~(1u << (i & 31)); }
   bool test(S32 i) const { return (mBits[i >> 5] & (1u << (i & 31))) != 0; }

   /// Lowest set bit; MaxBits when empty.
   S32 firstSet() const;
   /// One past the highest set bit; 0 when empty.
   S32 pastLastSet() const;
   /// Moves index to the next set bit above it; MaxBits or more when none.
   void nextSet(S32& index) const;
   /// The number of set bits.
   S32 count() const;

   /// U32 (ignored), U32 word count, that many words. More than six words is a bad file:
   /// false, and the set stays empty.
   bool readFromStream(Stream& s);

   const U32* words() const { return mBits; }

private:
   template <class F> void forBits(S32 n, F f)
   {
      if (n > MaxBits)
         n = MaxBits;
      for (S32 w = 0; w < WordCount && n > 0; w++, n -= 32)
         f(mBits[w], n >= 32 ? ~0u : (1u << n) - 1);
   }
   U32 mBits[WordCount];
};
