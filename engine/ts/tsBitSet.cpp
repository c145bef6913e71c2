// The sequences' fixed bit sets.
#include "ts/tsBitSet.h"

#include <bit>

#include "core/stream.h"

S32 TSBitSet::firstSet() const
{
   for (S32 w = 0; w < WordCount; w++)
      if (mBits[w])
         return w * 32 + std::countr_zero(mBits[w]);
   return MaxBits;
}

S32 TSBitSet::pastLastSet() const
{
   // Scans from the top word down. With bit 40 highest, word 1 has 23 leading zeros, giving 32 +
   // 32 - 23 = 41.
   for (S32 w = WordCount - 1; w >= 0; w--)
      if (mBits[w])
         return w * 32 + 32 - std::countl_zero(mBits[w]);
   return 0;
}

void TSBitSet::nextSet(S32& index) const
{
   // Starting from -1 finds the first bit. From 5 with 40 next, word 0 has nothing left, i jumps
   // to 31 and then 32, and word 1 gives 32 + 8.
   for (S32 i = index + 1; i < MaxBits; i++)
   {
      const U32 rest = mBits[i >> 5] >> (i & 31);
      if (rest)
      {
         index = i + std::countr_zero(rest);
         return;
      }
      i |= 31;
   }
   index = MaxBits;
}

S32 TSBitSet::count() const
{
   S32 n = 0;
   for (U32 w : mBits)
      n += std::popcount(w);
   return n;
}

bool TSBitSet::readFromStream(Stream& s)
{
   clearBits();
   U32 unused = 0, words = 0;
   // The count is checked before any word is stored, since a larger one would write past mBits.
   // Fewer words leave the rest clear.
   bool ok = s.read(&unused) && s.read(&words) && words <= WordCount;
   for (U32 i = 0; ok && i < words; i++)
      ok = s.read(&mBits[i]);
   if (!ok)
      clearBits();
   return ok;
}
