// The lookup2 byte hash and the prime table.
#include "core/hashFunction.h"

// Each step uses the values just changed, so the order and shift counts define the hash. Arguments
// are assigned and evaluated repeatedly: pass plain U32 variables, whose wraparound the
// subtractions rely on.
#define LOOKUP2_MIX(a, b, c)              \
   do {                                   \
      a -= b; a -= c; a ^= (c >> 13);     \
      b -= c; b -= a; b ^= (a << 8);      \
      c -= a; c -= b; c ^= (b >> 13);     \
      a -= b; a -= c; a ^= (c >> 12);     \
      b -= c; b -= a; b ^= (a << 16);     \
      c -= a; c -= b; c ^= (b >> 5);      \
      a -= b; a -= c; a ^= (c >> 3);      \
      b -= c; b -= a; b ^= (a << 10);     \
      c -= a; c -= b; c ^= (b >> 15);     \
   } while (0)

U32 hashBytes(const U8* k, U32 length, U32 initialValue)
{
   U32 a = 0x9E3779B9u, b = 0x9E3779B9u, c = initialValue;
   U32 len = length;
   // Null bytes hash as an empty input, whatever length was given.
   if (!k) len = length = 0;
   while (len >= 12)
   {
      // Words are built byte by byte, lowest first, so the result does not depend on the machine's
      // byte order or on alignment.
      a += U32(k[0]) + (U32(k[1]) << 8) + (U32(k[2]) << 16) + (U32(k[3]) << 24);
      b += U32(k[4]) + (U32(k[5]) << 8) + (U32(k[6]) << 16) + (U32(k[7]) << 24);
      c += U32(k[8]) + (U32(k[9]) << 8) + (U32(k[10]) << 16) + (U32(k[11]) << 24);
      LOOKUP2_MIX(a, b, c);
      k += 12;
      len -= 12;
   }
   // Adds the full length, not the remainder. For 14 bytes, one round takes 12, c gains 14, and
   // cases 2 and 1 add the last two bytes to a.
   c += length;
   switch (len) // the low byte of c holds the length
   {
      case 11: c += U32(k[10]) << 24; [[fallthrough]];
      case 10: c += U32(k[9]) << 16; [[fallthrough]];
      case 9:  c += U32(k[8]) << 8; [[fallthrough]];
      case 8:  b += U32(k[7]) << 24; [[fallthrough]];
      case 7:  b += U32(k[6]) << 16; [[fallthrough]];
      case 6:  b += U32(k[5]) << 8; [[fallthrough]];
      case 5:  b += U32(k[4]); [[fallthrough]];
      case 4:  a += U32(k[3]) << 24; [[fallthrough]];
      case 3:  a += U32(k[2]) << 16; [[fallthrough]];
      case 2:  a += U32(k[1]) << 8; [[fallthrough]];
      case 1:  a += U32(k[0]); [[fallthrough]];
      default: break;
   }
   LOOKUP2_MIX(a, b, c);
   return c;
}

// Must stay in ascending order, since the lookup below returns the first match.
const U32 gPrimeTable[28] = {
   53u, 97u, 193u, 389u, 769u, 1543u, 3079u, 6151u, 12289u, 24593u, 49157u, 98317u,
   196613u, 393241u, 786433u, 1572869u, 3145739u, 6291469u, 12582917u, 25165843u,
   50331653u, 100663319u, 201326611u, 402653189u, 805306457u, 1610612741u,
   3221225473u, 4294967291u };

U32 getNextPrimeTableSize(U32 n)
{
   // Strictly greater: 52 gives 53, but 53 gives 97.
   for (U32 p : gPrimeTable)
      if (p > n) return p;
   // Reached when n is at least the last entry, so here the result is not greater than n.
   return gPrimeTable[27];
}
