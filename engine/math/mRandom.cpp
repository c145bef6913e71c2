// The random generators and the global seed sequence.
#include "math/mRandom.h"

namespace
{
// Constant-initialised, so generators built by static constructors see it already set.
U32 sGlobalSeed = 1376312589u;
}

U32 mRandomNextGlobalSeed()
{
   sGlobalSeed = ((sGlobalSeed * 22695477u + 1u) >> 16) & 0x7FFFu;
   return sGlobalSeed;
}

void mRandomSetGlobalSeed(U32 s)
{
   sGlobalSeed = s;
}

F32 MRandomGenerator::nextFloat()
{
   // Values within 2^-25 of 1 would round up to 1.0 in single precision: keep them below.
   const F32 f = F32(F64(U32(next())) * (1.0 / 2147483648.0));
   return f < 1.0f ? f : 0.99999994f;
}

S32 MRandomGenerator::randI(S32 low, S32 high)
{
   if (low == high)
      return low;
   if (high < low)
   {
      S32 t = low;
      low = high;
      high = t;
   }
   // The width may not fit 32 bits (for example the full S32 range): count in 64 bits.
   const U64 width = U64(S64(high) - S64(low)) + 1u;
   const U64 r = U64(U32(next())) % width;
   return S32(S64(low) + S64(r));
}

MRandomLCG::MRandomLCG()
{
   mSeed = S32(mRandomNextGlobalSeed());
}

MRandomLCG::MRandomLCG(S32 s)
{
   mSeed = s;
}

S32 MRandomLCG::next()
{
   // Park-Miller by Schrage's method: no 32-bit overflow.
   const S32 a = 16807, m = 2147483647, q = 127773, r = 2836;
   S32 s = mSeed;
   if (s > q)
   {
      s = (s % q) * a - (s / q) * r;
      if (s <= 0)
         s += m;
   }
   else
      s = S32((S64(s) * a) % m);
   mSeed = s;
   return s;
}

MRandomR250::MRandomR250()
{
   setSeed(S32(mRandomNextGlobalSeed()));
}

MRandomR250::MRandomR250(S32 s)
{
   setSeed(s);
}

void MRandomR250::setSeed(S32 s)
{
   mSeed = s;
   MRandomLCG lcg(s);
   for (U32 i = 0; i < 250; i++)
      mBuffer[i] = U32(lcg.next());
   for (U32 i = 0; i < 250; i++)
      if (lcg.next() > 0x40000000)
         mBuffer[i] |= 0x80000000u;
   U32 msb = 0x80000000u;
   U32 mask = 0xFFFFFFFFu;
   for (U32 k = 0; k < 32; k++)
   {
      const U32 j = 3 + 7 * k;
      mBuffer[j] = (mBuffer[j] & mask) | msb;
      mask >>= 1;
      msb >>= 1;
   }
   mIndex = 0;
}

S32 MRandomR250::next()
{
   U32 j = (mIndex + 103) % 250;
   mBuffer[mIndex] ^= mBuffer[j];
   const S32 result = S32(mBuffer[mIndex] >> 1);
   mIndex = (mIndex + 1) % 250;
   return result;
}

MRandomLCG gRandGen;
MRandomLCG gPlatformRandGen;
