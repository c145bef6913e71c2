#include "core/crc.h"
#include "core/stream.h"

#include <vector>

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{
#if defined(__x86_64__)
#define ORVANE_FOLD_TARGET __attribute__((target("pclmul,sse4.1")))

ORVANE_FOLD_TARGET inline __m128i load(const U8* p)
{
   return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

/// One lane moved ahead by the distance its constants stand for, plus the data there.
ORVANE_FOLD_TARGET inline __m128i fold(__m128i x, __m128i k, __m128i next)
{
   return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00)), next);
}

/// The running CRC (never inverted) of len bytes, len a multiple of 16 and at least 64,
/// by folding with carry-less multiplication: four 128-bit lanes folded 64 bytes a step,
/// merged into one, folded down to 64 bits and reduced to 32 (Barrett). The constants are
/// powers of x modulo the polynomial, bit-reflected: x^(4*128+32) and x^(4*128-32) mod P
/// (four lanes ahead), x^(128+32) and x^(128-32) (one lane ahead), x^64 mod P, then P and
/// floor(x^64 / P) for the reduction.
ORVANE_FOLD_TARGET U32 foldCrc(const U8* buf, size_t len, U32 crc)
{
   alignas(16) static const U64 k1k2[2] = {0x0154442bd4, 0x01c6e41596};
   alignas(16) static const U64 k3k4[2] = {0x01751997d0, 0x00ccaa009e};
   alignas(16) static const U64 k5k0[2] = {0x0163cd6124, 0x0000000000};
   alignas(16) static const U64 poly[2] = {0x01db710641, 0x01f7011641};

   __m128i x1 = _mm_xor_si128(load(buf), _mm_cvtsi32_si128(S32(crc)));
   __m128i x2 = load(buf + 16), x3 = load(buf + 32), x4 = load(buf + 48);
   buf += 64;
   len -= 64;
   __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
   for (; len >= 64; buf += 64, len -= 64)
   {
      x1 = fold(x1, k, load(buf));
      x2 = fold(x2, k, load(buf + 16));
      x3 = fold(x3, k, load(buf + 32));
      x4 = fold(x4, k, load(buf + 48));
   }
   k = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
   x1 = fold(x1, k, x2);
   x1 = fold(x1, k, x3);
   x1 = fold(x1, k, x4);
   for (; len >= 16; buf += 16, len -= 16)
      x1 = fold(x1, k, load(buf));

   // 128 bits to 64.
   const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
   x2 = _mm_clmulepi64_si128(x1, k, 0x10);
   x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
   k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
   x2 = _mm_srli_si128(x1, 4);
   x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x00), x2);

   // Barrett reduction to 32 bits.
   k = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
   x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x10);
   x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, low32), k, 0x00);
   return U32(_mm_extract_epi32(_mm_xor_si128(x1, x2), 1));
}

bool canFold()
{
   static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
   return can;
}
#endif
} // namespace

U32 computeCrc32(const void* data, U32 length, U32 initial)
{
   if (length == 0)
      return initial;
   const U8* bytes = static_cast<const U8*>(data);
   U32 crc = initial;
#if defined(__x86_64__)
   // Long runs (zip entries, resources checksummed whole) fold 64 bytes a step.
   if (length >= 64 && canFold())
   {
      const U32 folded = length & ~U32(15);
      crc = foldCrc(bytes, folded, crc);
      bytes += folded;
      length -= folded;
      if (length == 0)
         return crc;
   }
#endif
   // zlib's CRC-32 is the same polynomial, inverted before and after: inverting around it
   // gives the plain running value. It works several bytes a step.
   return ~U32(crc32(~crc, bytes, length));
}

U32 computeCrc32OfStream(Stream* stream, U32 initial)
{
   U32 crc = initial;
   if (!stream)
      return crc;
   stream->setPosition(0);
   U32 size = stream->getStreamSize();
   // Large pieces: a file stream reads them straight from the file.
   std::vector<U8> buffer(size < 65536 ? size : 65536);
   U32 done = 0;
   while (done < size)
   {
      U32 piece = size - done < buffer.size() ? size - done : U32(buffer.size());
      if (!stream->read(piece, buffer.data()))
         break;
      crc = computeCrc32(buffer.data(), piece, crc);
      done += piece;
   }
   stream->setPosition(0);
   return crc;
}
