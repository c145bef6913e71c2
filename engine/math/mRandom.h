#pragma once
// Random generators: the minimal-standard linear congruential generator and R250.
// A generator made without a seed takes the next value of the global seed sequence.
#include "platform/types.h"

class MRandomGenerator
{
protected:
   S32 mSeed;

public:
   MRandomGenerator() : mSeed(0) {}
   virtual ~MRandomGenerator() {}

   virtual void setSeed(S32 s) = 0;
   /// Next 31-bit value.
   virtual S32 next() = 0;
   /// next() taken as unsigned times 2^-31: in [0, 1).
   virtual F32 nextFloat();

   S32 getSeed() const { return mSeed; }
   /// An integer in [low, high] (swapped when high < low): low + next() mod (high - low + 1).
   /// Returns low without drawing when both are equal.
   S32 randI(S32 low, S32 high);
   /// A float in [low, high).
   F32 randF(F32 low, F32 high) { return low + (high - low) * nextFloat(); }
   F32 randF() { return nextFloat(); }
};

/// Park-Miller minimal-standard generator; the state is the seed.
class MRandomLCG : public MRandomGenerator
{
public:
   MRandomLCG();
   explicit MRandomLCG(S32 s);
   void setSeed(S32 s) override { mSeed = s; }
   S32 next() override;
};

/// R250 shift-register generator.
class MRandomR250 : public MRandomGenerator
{
   U32 mBuffer[250];
   U32 mIndex;

public:
   MRandomR250();
   explicit MRandomR250(S32 s);
   void setSeed(S32 s) override;
   S32 next() override;
};

/// Advances the global seed sequence (s = ((s * 22695477 + 1) >> 16) & 0x7FFF) and returns it.
U32 mRandomNextGlobalSeed();
/// Sets the global seed sequence (1376312589 at start).
void mRandomSetGlobalSeed(U32 s);

/// The engine's generator for scene code (animations, particles, graph spreads).
extern MRandomLCG gRandGen;
/// The platform layer's generator.
extern MRandomLCG gPlatformRandGen;

/// Uniform float in [min, max) from gRandGen.
inline F32 mRandomRangeF32(F32 min, F32 max) { return gRandGen.randF(min, max); }
inline F32 mRandF(F32 min, F32 max) { return gRandGen.randF(min, max); }
inline F32 mRandF() { return gRandGen.randF(); }
inline S32 mRandI(S32 min, S32 max) { return gRandGen.randI(min, max); }
