#pragma once
// Byte hashing and the prime sizes of the engine's hash maps.
#include "platform/types.h"

/// The lookup2 hash of length bytes, starting from initialValue.
U32 hashBytes(const U8* bytes, U32 length, U32 initialValue);
inline U32 hashBytes(const char* text, U32 length, U32 initialValue)
{
   return hashBytes(reinterpret_cast<const U8*>(text), length, initialValue);
}

/// The 28 prime sizes: 53, 97, 193, ..., 4294967291.
extern const U32 gPrimeTable[28];
/// The first prime size greater than n; the last one when none is.
U32 getNextPrimeTableSize(U32 n);
