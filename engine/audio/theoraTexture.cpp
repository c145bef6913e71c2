#include "audio/theoraTexture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "audio/audioStreamSource.h"
#include "console/console.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "platform/platformMutex.h"
#include "platform/platformSemaphore.h"
#include "platform/platformString.h"
#include "platform/platformThread.h"
#include "platform/profiler.h"

#ifdef __SSE2__
#include <emmintrin.h>
#include <immintrin.h>
#endif

using namespace OpenALBinding;

namespace
{
enum { ReadBlockSize = 4096, MaxAudioBytes = 16384, MaxFrameSide = 8192 };

/// The integer YUV to RGB tables; clamp covers sums from -384 to 639. The SSE2 path for
/// 4:2:0 works out the same terms in 16-bit lanes and gives the same bytes.
struct YUVTables
{
   S32 y[256], rv[256], gv[256], gu[256], bu[256];
   U8 clampStore[1024];
   const U8* clamp = clampStore + 384;

   YUVTables()
   {
      for (S32 i = 0; i < 256; ++i)
      {
         // >> on negative values is an arithmetic shift (C++20).
         y[i] = (298 * i - 4768) >> 8;
         rv[i] = (409 * i - 52224) >> 8;
         gv[i] = (208 * i - 26496) >> 8;
         gu[i] = (100 * i - 12672) >> 8;
         bu[i] = (516 * i - 65920) >> 8;
      }
      for (S32 i = -384; i < 640; ++i)
         clampStore[i + 384] = U8(i <= 0 ? 0 : (i > 255 ? 255 : i));
   }
};

const YUVTables& yuvTables()
{
   static const YUVTables tables;
   return tables;
}

#ifdef __SSE2__
/// A multiplier the compiler keeps as one pmullw: without the barrier it spells a constant
/// product as shifts and adds, several instructions where one does.
inline __m128i multiplier(short k)
{
   __m128i m = _mm_set1_epi16(k);
   __asm__("" : "+x"(m));
   return m;
}

/// The chroma terms of 16 pixels, each in two halves of 8 16-bit lanes: R = Y' + rv,
/// G = Y' - guv, B = Y' + bu.
struct ChromaTerms16
{
   __m128i rv[2], guv[2], bu[2];
};

// The tables' terms in 16-bit lanes, each exact in 16 bits, written once for 128-bit (P _mm,
// SSE2) and 256-bit (P _mm256, AVX2) registers; K(k) makes the multiplier register.
// Y' = (298 y - 4768) >> 8 = y + ((42 y - 4768) >> 8)
#define YUV_LUMA(P, K, y) \
   P##_add_epi16(y, P##_srai_epi16(P##_sub_epi16(P##_mullo_epi16(y, K(42)), P##_set1_epi16(4768)), 8))
// rv = (409 v - 52224) >> 8 = v - 204 + (153 v >> 8)   (153 v read unsigned)
#define YUV_RV(P, K, v) \
   P##_add_epi16(P##_sub_epi16(v, P##_set1_epi16(204)), P##_srli_epi16(P##_mullo_epi16(v, K(153)), 8))
// guv = gu + gv: gu = (100 u - 12672) >> 8 and gv = (208 v - 26496) >> 8 (the differences fit)
#define YUV_GUV(P, K, u, v)                                                                            \
   P##_add_epi16(P##_srai_epi16(P##_sub_epi16(P##_mullo_epi16(u, K(100)), P##_set1_epi16(12672)), 8), \
                 P##_srai_epi16(P##_sub_epi16(P##_mullo_epi16(v, K(208)), P##_set1_epi16(26496)), 8))
// bu = (516 u - 65920) >> 8 = 2 u - 257 + ((4 u - 128) >> 8)
#define YUV_BU(P, u)                                                            \
   P##_add_epi16(P##_sub_epi16(P##_add_epi16(u, u), P##_set1_epi16(257)), \
                 P##_srai_epi16(P##_sub_epi16(P##_slli_epi16(u, 2), P##_set1_epi16(128)), 8))

/// The terms of 8 chroma pairs.
inline void chromaTerms8(__m128i uw, __m128i vw, __m128i& rv, __m128i& guv, __m128i& bu)
{
   rv = YUV_RV(_mm, multiplier, vw);
   guv = YUV_GUV(_mm, multiplier, uw, vw);
   bu = YUV_BU(_mm, uw);
}

/// The terms of 16 neighbouring pixels: from 8 chroma pairs each serving two pixels when the
/// chroma is halved across (4:2:0, 4:2:2), else from 16 (4:4:4).
template <bool Halved>
inline ChromaTerms16 chromaTerms16(const U8* u, const U8* v)
{
   const __m128i zero = _mm_setzero_si128();
   ChromaTerms16 t;
   if (Halved)
   {
      __m128i rv, guv, bu;
      chromaTerms8(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u)), zero),
                   _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v)), zero), rv, guv, bu);
      t.rv[0] = _mm_unpacklo_epi16(rv, rv), t.rv[1] = _mm_unpackhi_epi16(rv, rv);
      t.guv[0] = _mm_unpacklo_epi16(guv, guv), t.guv[1] = _mm_unpackhi_epi16(guv, guv);
      t.bu[0] = _mm_unpacklo_epi16(bu, bu), t.bu[1] = _mm_unpackhi_epi16(bu, bu);
      return t;
   }
   const __m128i us = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u));
   const __m128i vs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v));
   chromaTerms8(_mm_unpacklo_epi8(us, zero), _mm_unpacklo_epi8(vs, zero), t.rv[0], t.guv[0], t.bu[0]);
   chromaTerms8(_mm_unpackhi_epi8(us, zero), _mm_unpackhi_epi8(vs, zero), t.rv[1], t.guv[1], t.bu[1]);
   return t;
}

/// One row's 16 pixels as 16 bytes of each of R, G and B.
struct Rgb16
{
   __m128i r, g, b;
};

/// 16 lumas with their pixels' chroma terms, as the tables sum them (clamped to 0..255).
inline Rgb16 rgbRow16(const U8* luma, const ChromaTerms16& t)
{
   const __m128i zero = _mm_setzero_si128();
   const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma));
   __m128i yw[2] = { _mm_unpacklo_epi8(y, zero), _mm_unpackhi_epi8(y, zero) };
   for (__m128i& w : yw)
      w = YUV_LUMA(_mm, multiplier, w);
   // packus clamps to 0..255 as the table does.
   return { _mm_packus_epi16(_mm_add_epi16(yw[0], t.rv[0]), _mm_add_epi16(yw[1], t.rv[1])),
            _mm_packus_epi16(_mm_sub_epi16(yw[0], t.guv[0]), _mm_sub_epi16(yw[1], t.guv[1])),
            _mm_packus_epi16(_mm_add_epi16(yw[0], t.bu[0]), _mm_add_epi16(yw[1], t.bu[1])) };
}

/// Stores 16 pixels as 48 bytes of RGB with SSE2 alone: RGBX quads, each squeezed to 12
/// bytes. With spare set the two bytes after the 48 may be written too (the row goes on).
struct StoreRgbSse2
{
   void operator()(const Rgb16& p, U8* out, bool spare) const
   {
      const __m128i zero = _mm_setzero_si128();
      const __m128i rgLo = _mm_unpacklo_epi8(p.r, p.g), rgHi = _mm_unpackhi_epi8(p.r, p.g);
      const __m128i bLo = _mm_unpacklo_epi8(p.b, zero), bHi = _mm_unpackhi_epi8(p.b, zero);
      const __m128i quads[4] = { _mm_unpacklo_epi16(rgLo, bLo), _mm_unpackhi_epi16(rgLo, bLo),
                                 _mm_unpacklo_epi16(rgHi, bHi), _mm_unpackhi_epi16(rgHi, bHi) };
      const __m128i evenPixels = _mm_set_epi32(0, -1, 0, -1);
      for (S32 q = 0; q < 4; ++q)
      {
         // Per 64-bit half: pixel 0 in bytes 0-2, pixel 1 moved down to bytes 3-5.
         const __m128i pairs = _mm_or_si128(_mm_and_si128(quads[q], evenPixels),
                                            _mm_srli_epi64(_mm_andnot_si128(evenPixels, quads[q]), 8));
         U8* o = out + q * 12;
         _mm_storel_epi64(reinterpret_cast<__m128i*>(o), pairs);
         const __m128i high = _mm_srli_si128(pairs, 8);
         if (spare || q < 3)
         {
            // 8 bytes at o + 6; the two past the pair are written over next.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 6), high);
         }
         else
         {
            const S32 four = _mm_cvtsi128_si32(high);
            const U16 two = U16(_mm_extract_epi16(high, 2));
            std::memcpy(o + 6, &four, 4);
            std::memcpy(o + 10, &two, 2);
         }
      }
   }
};

/// The byte shuffles that make 48 bytes of RGB from 16 bytes of each channel: byte i of
/// store s is channel (16 s + i) % 3 of pixel (16 s + i) / 3; -1 makes a zero.
alignas(16) const S8 rgbPicks[3][3][16] = {
   { { 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1, 5 },
     { -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1 },
     { -1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1 } },
   { { -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10, -1 },
     { 5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10 },
     { -1, 5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1 } },
   { { -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1, -1 },
     { -1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1 },
     { 10, -1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15 } },
};

/// Stores 16 pixels as 48 bytes of RGB with SSSE3's byte shuffle: each 16-byte store gathers
/// its R, G and B bytes straight from the three channels.
struct StoreRgbSsse3
{
   __attribute__((target("ssse3"))) static __m128i pick(__m128i channel, const S8* order)
   {
      return _mm_shuffle_epi8(channel, _mm_loadu_si128(reinterpret_cast<const __m128i*>(order)));
   }

   __attribute__((target("ssse3"))) void operator()(const Rgb16& p, U8* out, bool) const
   {
      for (S32 s = 0; s < 3; ++s)
         _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + s,
                          _mm_or_si128(_mm_or_si128(pick(p.r, rgbPicks[s][0]), pick(p.g, rgbPicks[s][1])), pick(p.b, rgbPicks[s][2])));
   }
};

/// One or two rows (sharing their chroma row) converted 16 pixels at a time; a null second
/// output row is skipped.
struct Strip
{
   const U8* luma[2];
   U8* out[2];
   const U8* u;
   const U8* v;
   S32 width;    ///< a multiple of 16
   bool goesOn;  ///< the rows go on after the strip (two spare bytes may be written)
};

template <bool Halved, class Store>
inline void convertStrip(const Strip& strip, Store store)
{
   const Strip s = strip;   // a local copy, as the byte stores could alias it
   for (S32 x = 0; x < s.width; x += 16)
   {
      const S32 c = Halved ? x >> 1 : x;
      const ChromaTerms16 t = chromaTerms16<Halved>(s.u + c, s.v + c);
      const bool spare = s.goesOn || x + 16 < s.width;
      for (S32 r = 0; r < 2; ++r)
         if (s.out[r])
            store(rgbRow16(s.luma[r] + x, t), s.out[r] + x * 3, spare);
   }
}

__attribute__((flatten)) void stripSse2Halved(const Strip& s) { convertStrip<true>(s, StoreRgbSse2{}); }
__attribute__((flatten)) void stripSse2Full(const Strip& s) { convertStrip<false>(s, StoreRgbSse2{}); }
__attribute__((target("ssse3"), flatten)) void stripSsse3Halved(const Strip& s) { convertStrip<true>(s, StoreRgbSsse3{}); }
__attribute__((target("ssse3"), flatten)) void stripSsse3Full(const Strip& s) { convertStrip<false>(s, StoreRgbSsse3{}); }

/// The same steps in AVX2's 256-bit registers, 32 pixels of a row at a time: each 128-bit half
/// works as one 16-pixel step does (the in-half unpacks and packs keep pixels 0-15 in the low
/// half and 16-31 in the high one).
#define TARGET_AVX2 __attribute__((target("avx2")))

TARGET_AVX2 inline __m256i multiplier32(short k)
{
   __m256i m = _mm256_set1_epi16(k);
   __asm__("" : "+x"(m));
   return m;
}

struct ChromaTerms32
{
   __m256i rv[2], guv[2], bu[2];
};

/// chromaTerms8 on 16 chroma pairs.
TARGET_AVX2 inline void chromaTerms16(__m256i uw, __m256i vw, __m256i& rv, __m256i& guv, __m256i& bu)
{
   rv = YUV_RV(_mm256, multiplier32, vw);
   guv = YUV_GUV(_mm256, multiplier32, uw, vw);
   bu = YUV_BU(_mm256, uw);
}

/// The terms of 32 neighbouring pixels, lined up with the lumas' in-half unpacks: [0] serves
/// pixels 0-7 and 16-23, [1] pixels 8-15 and 24-31.
template <bool Halved>
TARGET_AVX2 inline ChromaTerms32 chromaTerms32(const U8* u, const U8* v)
{
   ChromaTerms32 t;
   if (Halved)
   {
      __m256i rv, guv, bu;
      chromaTerms16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u))),
                    _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v))), rv, guv, bu);
      t.rv[0] = _mm256_unpacklo_epi16(rv, rv), t.rv[1] = _mm256_unpackhi_epi16(rv, rv);
      t.guv[0] = _mm256_unpacklo_epi16(guv, guv), t.guv[1] = _mm256_unpackhi_epi16(guv, guv);
      t.bu[0] = _mm256_unpacklo_epi16(bu, bu), t.bu[1] = _mm256_unpackhi_epi16(bu, bu);
      return t;
   }
   const __m256i zero = _mm256_setzero_si256();
   const __m256i us = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u));
   const __m256i vs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v));
   chromaTerms16(_mm256_unpacklo_epi8(us, zero), _mm256_unpacklo_epi8(vs, zero), t.rv[0], t.guv[0], t.bu[0]);
   chromaTerms16(_mm256_unpackhi_epi8(us, zero), _mm256_unpackhi_epi8(vs, zero), t.rv[1], t.guv[1], t.bu[1]);
   return t;
}

/// rgbRow16 and StoreRgbSsse3 on 32 pixels: 96 bytes of RGB; picks holds rgbPicks in both
/// halves.
TARGET_AVX2 inline void storeRow32(const U8* luma, const ChromaTerms32& t, const __m256i (&picks)[3][3], U8* out)
{
   const __m256i zero = _mm256_setzero_si256();
   const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(luma));
   __m256i yw[2] = { _mm256_unpacklo_epi8(y, zero), _mm256_unpackhi_epi8(y, zero) };
   for (__m256i& w : yw)
      w = YUV_LUMA(_mm256, multiplier32, w);
   const __m256i channels[3] = {
      _mm256_packus_epi16(_mm256_add_epi16(yw[0], t.rv[0]), _mm256_add_epi16(yw[1], t.rv[1])),
      _mm256_packus_epi16(_mm256_sub_epi16(yw[0], t.guv[0]), _mm256_sub_epi16(yw[1], t.guv[1])),
      _mm256_packus_epi16(_mm256_add_epi16(yw[0], t.bu[0]), _mm256_add_epi16(yw[1], t.bu[1])) };
   // Per half, store s of its 16 pixels' 48 bytes.
   __m256i stores[3];
   for (S32 s = 0; s < 3; ++s)
   {
      __m256i bytes = _mm256_setzero_si256();
      for (S32 c = 0; c < 3; ++c)
         bytes = _mm256_or_si256(bytes, _mm256_shuffle_epi8(channels[c], picks[s][c]));
      stores[s] = bytes;
   }
   // Low halves (pixels 0-15) first, then the high ones.
   __m256i* o = reinterpret_cast<__m256i*>(out);
   _mm256_storeu_si256(o, _mm256_permute2x128_si256(stores[0], stores[1], 0x20));
   _mm256_storeu_si256(o + 1, _mm256_blend_epi32(stores[2], stores[0], 0xF0));
   _mm256_storeu_si256(o + 2, _mm256_permute2x128_si256(stores[1], stores[2], 0x31));
}

template <bool Halved>
TARGET_AVX2 inline void convertStrip32(const Strip& strip)
{
   // Local copies: the byte stores could otherwise alias the strip and the table, and have
   // them read again at every step.
   const Strip s = strip;
   __m256i picks[3][3];
   for (S32 i = 0; i < 3; ++i)
      for (S32 c = 0; c < 3; ++c)
         picks[i][c] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(rgbPicks[i][c])));
   S32 x = 0;
   for (; x + 32 <= s.width; x += 32)
   {
      const S32 c = Halved ? x >> 1 : x;
      const ChromaTerms32 t = chromaTerms32<Halved>(s.u + c, s.v + c);
      for (S32 r = 0; r < 2; ++r)
         if (s.out[r])
            storeRow32(s.luma[r] + x, t, picks, s.out[r] + x * 3);
   }
   if (x == s.width)
      return;
   // One 16-pixel step left.
   const S32 c = Halved ? x >> 1 : x;
   Strip rest = { { s.luma[0] + x, s.luma[1] ? s.luma[1] + x : nullptr },
                  { s.out[0] + x * 3, s.out[1] ? s.out[1] + x * 3 : nullptr },
                  s.u + c, s.v + c, 16, s.goesOn };
   convertStrip<Halved>(rest, StoreRgbSsse3{});
}

__attribute__((target("avx2"), flatten)) void stripAvx2Halved(const Strip& s) { convertStrip32<true>(s); }
__attribute__((target("avx2"), flatten)) void stripAvx2Full(const Strip& s) { convertStrip32<false>(s); }
#undef TARGET_AVX2
#undef YUV_LUMA
#undef YUV_RV
#undef YUV_GUV
#undef YUV_BU

#ifdef ORVANE_TEST_SEAMS
std::atomic<S32> sWidestPath{ 2 };
#endif

using StripConverter = void (*)(const Strip&);

/// The strip converter for chroma halved across or not: AVX2's or SSSE3's where the processor
/// has them, else the SSE2 baseline's (the same bytes every way).
StripConverter stripConverter(bool halved)
{
   static const S32 processor = __builtin_cpu_supports("avx2") ? 2 : __builtin_cpu_supports("ssse3") ? 1 : 0;
   S32 path = processor;
#ifdef ORVANE_TEST_SEAMS
   path = std::min(path, sWidestPath.load());
#endif
   if (path == 2)
      return halved ? stripAvx2Halved : stripAvx2Full;
   if (path == 1)
      return halved ? stripSsse3Halved : stripSsse3Full;
   return halved ? stripSse2Halved : stripSse2Full;
}
#endif

/// Left and right weights of each Vorbis channel when more than two are mixed to stereo
/// (centre channels go to both sides, the low-frequency channel is dropped).
void downmixWeights(S32 channels, S32 index, F32& left, F32& right)
{
   static const char* const layouts[] = {
      "LCR", "LRlr", "LCRlr", "LCRlrF", "LCRlrcF", "LCRlrlrF",
   };
   const char kind = (channels >= 3 && channels <= 8 && index < channels) ? layouts[channels - 3][index] : 'C';
   switch (kind)
   {
   case 'L': case 'l': left = 1.0f; right = 0.0f; break;
   case 'R': case 'r': left = 0.0f; right = 1.0f; break;
   case 'F': left = right = 0.0f; break;
   default: left = right = 0.7071f; break;
   }
}

S16 toPcm16(F32 sample)
{
   const S32 v = S32(std::lrintf(sample * 32768.0f));
   return S16(std::clamp(v, -32768, 32767));
}
}

TheoraFrameTexture::TheoraFrameTexture(U32 width, U32 height, bool withTexture)
{
   bitmap = new GBitmap(std::max(width, 1u), std::max(height, 1u), false, GBitmap::RGB);
   std::memset(bitmap->getBits(), 0, bitmap->getLevelSize(0));
   if (withTexture)
      texture = TextureRef(nullptr, bitmap, true);   // the texture keeps the bitmap
   // Without a texture manager (no display yet) the bitmap stays ours.
   ownsBitmap = texture.isNull();
}

TheoraFrameTexture::~TheoraFrameTexture()
{
   texture.release();
   if (ownsBitmap)
      delete bitmap;
}

TheoraTexture::TheoraTexture()
{
   std::memset(&mOggSync, 0, sizeof(mOggSync));
   std::memset(&mOggPage, 0, sizeof(mOggPage));
   std::memset(&mTheoraStream, 0, sizeof(mTheoraStream));
   std::memset(&mVorbisStream, 0, sizeof(mVorbisStream));
   std::memset(&mTheoraInfo, 0, sizeof(mTheoraInfo));
   std::memset(&mTheoraComment, 0, sizeof(mTheoraComment));
   std::memset(&mTheoraState, 0, sizeof(mTheoraState));
   std::memset(&mVorbisInfo, 0, sizeof(mVorbisInfo));
   std::memset(&mVorbisComment, 0, sizeof(mVorbisComment));
   std::memset(&mVorbisDsp, 0, sizeof(mVorbisDsp));
   std::memset(&mVorbisBlock, 0, sizeof(mVorbisBlock));
   mAudioDescription.mIsStreaming = true;
   mAudioDescription.mType = 1;
}

TheoraTexture::~TheoraTexture()
{
   if (mPlaying)
      stop();
   release(false);
}

S32 TheoraTexture::readBlock()
{
   if (!mFile)
      return 0;
   const U32 size = mFile->getStreamSize();
   const U32 pos = mFile->getPosition();
   const U32 count = pos < size ? std::min<U32>(ReadBlockSize, size - pos) : 0;
   if (!count)
      return 0;
   char* buffer = ogg_sync_buffer(&mOggSync, ReadBlockSize);
   if (!buffer || !mFile->read(count, buffer))
      return 0;
   ogg_sync_wrote(&mOggSync, long(count));
   return S32(count);
}

void TheoraTexture::queuePage(ogg_page* page)
{
   if (mTheoraStreamInit)
      ogg_stream_pagein(&mTheoraStream, page);
   if (mHasAudio && mVorbisStreamInit)
      ogg_stream_pagein(&mVorbisStream, page);
}

bool TheoraTexture::readPage()
{
   while (ogg_sync_pageout(&mOggSync, &mOggPage) <= 0)
      if (readBlock() <= 0)
         return false;
   queuePage(&mOggPage);
   return true;
}

/// Takes header packets of one stream until it has three or the pages run out; false (with
/// the error printed) for a broken packet or one that is not a header.
template <class Decode>
static bool takeHeaders(ogg_stream_state* stream, S32& done, const Decode& decode, const char* brokenError,
                        const char* badError)
{
   ogg_packet packet;
   while (done < 3)
   {
      const int r = ogg_stream_packetout(stream, &packet);
      if (r == 0)
         break;
      if (r < 0 || !decode(&packet))
      {
         Con::printError("%s", r < 0 ? brokenError : badError);
         return false;
      }
      ++done;
   }
   return true;
}

bool TheoraTexture::parseHeaders()
{
   mHasAudio = false;
   mTheoraHeaders = mVorbisHeaders = 0;
   mFile->setPosition(0);
   const char* const noTheora = "TheoraTexture::parseHeaders - No theora stream headers found.";
   if (readBlock() <= 0)
   {
      Con::printError("%s", noTheora);
      return false;
   }

   // Beginning-of-stream pages name the logical streams.
   bool scanning = true;
   while (scanning)
   {
      if (ogg_sync_pageout(&mOggSync, &mOggPage) <= 0)
      {
         if (readBlock() > 0)
            continue;
         if (mTheoraHeaders)
            break;
         Con::printError("%s", noTheora);
         return false;
      }
      if (!ogg_page_bos(&mOggPage))
      {
         queuePage(&mOggPage);
         break;
      }
      ogg_stream_state test;
      ogg_stream_init(&test, ogg_page_serialno(&mOggPage));
      ogg_stream_pagein(&test, &mOggPage);
      ogg_packet packet;
      const bool got = ogg_stream_packetout(&test, &packet) == 1;
      if (got && !mTheoraHeaders && theora_decode_header(&mTheoraInfo, &mTheoraComment, &packet) >= 0)
      {
         mTheoraStream = test;
         mTheoraStreamInit = true;
         mTheoraHeaders = 1;
      }
      else if (got && !mVorbisHeaders && vorbis_synthesis_headerin(&mVorbisInfo, &mVorbisComment, &packet) >= 0)
      {
         mVorbisStream = test;
         mVorbisStreamInit = true;
         mVorbisHeaders = 1;
         mHasAudio = true;
      }
      else
         ogg_stream_clear(&test);
      if (mTheoraHeaders && mVorbisHeaders)
         break;
   }
   if (!mTheoraHeaders)
   {
      Con::printError("%s", noTheora);
      return false;
   }

   // The remaining two headers of each stream.
   const auto theoraHeader = [this](ogg_packet* p) { return theora_decode_header(&mTheoraInfo, &mTheoraComment, p) >= 0; };
   const auto vorbisHeader = [this](ogg_packet* p) { return vorbis_synthesis_headerin(&mVorbisInfo, &mVorbisComment, p) >= 0; };
   for (;;)
   {
      if (!takeHeaders(&mTheoraStream, mTheoraHeaders, theoraHeader,
                       "TheoraPlayer::parseHeaders - Error parsing Theora stream headers; corrupt stream? (nothing read?)",
                       "TheoraPlayer::parseHeaders - Error parsing Theora stream headers; corrupt stream?  (failed to decode)"))
         return false;
      if (mTheoraHeaders >= 3 && (!mHasAudio || mVorbisHeaders >= 3))
         return true;
      if (mHasAudio && mVorbisHeaders > 0 &&
          !takeHeaders(&mVorbisStream, mVorbisHeaders, vorbisHeader,
                       "Error parsing vorbis stream headers; corrupt stream? (nothing read?)",
                       "Error parsing Vorbis stream headers; corrupt stream? (bad synthesis_headerin)"))
         return false;
      if (mTheoraHeaders >= 3 && (!mHasAudio || mVorbisHeaders >= 3))
         return true;
      if (ogg_sync_pageout(&mOggSync, &mOggPage) > 0)
         queuePage(&mOggPage);
      else if (readBlock() <= 0)
      {
         Con::printError("TheoraTexture::parseHeaders - End of file while searching for codec headers.");
         return false;
      }
   }
}

/// Clears the Vorbis stream, decoder and headers; no sound from then on.
void TheoraTexture::clearAudioStates()
{
   if (mVorbisSynthInit)
   {
      vorbis_block_clear(&mVorbisBlock);
      vorbis_dsp_clear(&mVorbisDsp);
      mVorbisSynthInit = false;
   }
   if (mVorbisStreamInit)
   {
      ogg_stream_clear(&mVorbisStream);
      mVorbisStreamInit = false;
   }
   if (mVorbisHeadersInit)
   {
      vorbis_comment_clear(&mVorbisComment);
      vorbis_info_clear(&mVorbisInfo);
      mVorbisHeadersInit = false;
   }
   mHasAudio = false;
}

/// Clears whatever libogg, libtheora and libvorbis state is set up.
void TheoraTexture::clearStates()
{
   clearAudioStates();
   if (mTheoraDecoderInit)
   {
      theora_clear(&mTheoraState);
      mTheoraDecoderInit = false;
   }
   if (mTheoraStreamInit)
   {
      ogg_stream_clear(&mTheoraStream);
      mTheoraStreamInit = false;
   }
   if (mTheoraHeadersInit)
   {
      theora_comment_clear(&mTheoraComment);
      theora_info_clear(&mTheoraInfo);
      mTheoraHeadersInit = false;
   }
   if (mSyncInit)
   {
      ogg_sync_clear(&mOggSync);
      mSyncInit = false;
   }
   mFrameDecoded = false;
}

bool TheoraTexture::setFile(const char* path, bool doPlay, bool keepTextures, const SoundDescription* desc)
{
   if (mPlaying)
      stop();
   if (mReady || mFile)
      release(keepTextures);
   const bool haveFrames = mFront && mBack;

   delete[] mPathCopy;
   mPathCopy = nullptr;
   if (path)
   {
      mPathCopy = new char[std::strlen(path) + 1];
      std::strcpy(mPathCopy, path);
   }
   if (!TheoraBinding::loadOrReport("the Theora decoder"))
      return false;
   mFile = (path && gResourceManager) ? gResourceManager->openStream(path) : nullptr;
   if (!mFile)
   {
      Con::printError("TheoraTexture::setFile - Theora file '%s' not found.", path ? path : "");
      return false;
   }
   mOwnsFile = true;
   Con::printMessage("TheoraTexture - Loading file '%s'", path);
   if (!openForDecodingHeaders())
      return false;

   if (mHasAudio)
   {
      vorbis_synthesis_init(&mVorbisDsp, &mVorbisInfo);
      vorbis_block_init(&mVorbisDsp, &mVorbisBlock);
      mVorbisSynthInit = true;
      Con::printMessage("   Ogg logical stream %x is Vorbis %d channel %d Hz audio.",
                        U32(mVorbisStream.serialno), mVorbisInfo.channels, S32(mVorbisInfo.rate));
      if (!setupAudio(desc))
         clearAudioStates();
   }
   if (!mHasAudio)
      clearAudioStates();

   // Kept frames of another picture size still work: conversion stays inside both.
   if (!haveFrames && !createTextures(true))
   {
      release(false);
      return false;
   }
   mReady = true;
   if (doPlay)
      play();
   return true;
}

/// Headers of the open file and the video decoder; false (states cleared) when unparsable.
bool TheoraTexture::openForDecodingHeaders()
{
   ogg_sync_init(&mOggSync);
   mSyncInit = true;
   theora_info_init(&mTheoraInfo);
   theora_comment_init(&mTheoraComment);
   mTheoraHeadersInit = true;
   vorbis_info_init(&mVorbisInfo);
   vorbis_comment_init(&mVorbisComment);
   mVorbisHeadersInit = true;
   if (!parseHeaders())
   {
      clearStates();
      Con::printError("TheoraTexture::setFile - Failed to parse Ogg headers");
      return false;
   }
   // Pictures are bounded so a damaged header cannot ask for gigabytes of frames.
   const bool sizeOk = mTheoraInfo.frame_width > 0 && mTheoraInfo.frame_height > 0 &&
                       mTheoraInfo.width <= MaxFrameSide && mTheoraInfo.height <= MaxFrameSide &&
                       mTheoraInfo.frame_width <= mTheoraInfo.width && mTheoraInfo.frame_height <= mTheoraInfo.height;
   if (!sizeOk)
      Con::printError("TheoraTexture::parseHeaders - Unsupported frame size %ux%u.", U32(mTheoraInfo.width),
                      U32(mTheoraInfo.height));
   if (!sizeOk || theora_decode_init(&mTheoraState, &mTheoraInfo) != 0)
   {
      clearStates();
      Con::printError("TheoraTexture::setFile - Failed to parse Ogg headers");
      return false;
   }
   mTheoraDecoderInit = true;
   mFrameRate = mTheoraInfo.fps_denominator ? F32(mTheoraInfo.fps_numerator) / F32(mTheoraInfo.fps_denominator) : 0.0f;
   Con::printMessage("   Ogg logical stream %x is Theora %dx%d %.02f fps video", U32(mTheoraStream.serialno),
                     S32(mTheoraInfo.width), S32(mTheoraInfo.height), mFrameRate);
   Con::printMessage("      - Frame content is %dx%d with offset (%d,%d).", S32(mTheoraInfo.frame_width),
                     S32(mTheoraInfo.frame_height), S32(mTheoraInfo.offset_x), S32(mTheoraInfo.offset_y));
   return true;
}

bool TheoraTexture::openForDecoding(Stream* stream)
{
   if (mPlaying)
      stop();
   release(false);
   if (!stream)
      return false;
   mFile = stream;
   mOwnsFile = false;
   if (!openForDecodingHeaders())
   {
      mFile = nullptr;
      return false;
   }
   // Sound is not decoded here.
   clearAudioStates();
   if (!createTextures(false))
   {
      release(false);
      return false;
   }
   mReady = true;
   return true;
}

bool TheoraTexture::decodeNextFrame()
{
   if (!mReady || mPlaying)
      return false;
   ogg_packet packet;
   for (;;)
   {
      if (ogg_stream_packetout(&mTheoraStream, &packet) > 0)
      {
         if (theora_decode_packetin(&mTheoraState, &packet) == 0)
         {
            noteFrame(packet);
            convertFrame();
            return true;
         }
         continue;
      }
      if (!readPage())
         return false;
   }
}

bool TheoraTexture::setupAudio(const SoundDescription* desc)
{
   SoundDescription fallback;
   fallback.mIsStreaming = true;
   fallback.mType = 1;
   const SoundDescription& use = desc ? *desc : fallback;
   mAudioHandle = alxCreateSource(&use, "oggMixedStream");
   if (mAudioHandle == NULL_AUDIOHANDLE)
   {
      Con::printError("Could not alxCreateSource for oggMixedStream.\n");
      return false;
   }
   mAudioStream = dynamic_cast<OggMixedStreamSource*>(alxFindStream(mAudioHandle));
   if (!mAudioStream)
   {
      alxStop(mAudioHandle);
      mAudioHandle = NULL_AUDIOHANDLE;
      Con::printError("Could not find oggMixedStreamSource ptr.");
      return false;
   }
   mAudioDescription = use;
   return true;
}

bool TheoraTexture::createTextures(bool withTextures)
{
   const U32 w = mTheoraInfo.frame_width, h = mTheoraInfo.frame_height;
   if (!w || !h)
      return false;
   mFront = new TheoraFrameTexture(w, h, withTextures);
   mBack = new TheoraFrameTexture(w, h, withTextures);
   yuvTables();
   return true;
}

bool TheoraTexture::play()
{
   if (!mReady || mPlaying)
      return mPlayThread != nullptr;
   if (mPlayThread)
   {
      // A thread that ran out on its own is joined before a new one starts.
      mPlayThread->join();
      delete mPlayThread;
      mPlayThread = nullptr;
      delete mSemaphore;
      delete mMutex;
      mSemaphore = nullptr;
      mMutex = nullptr;
   }
   if (mHasAudio && mAudioStream)
   {
      mAudioStream->setHeld(true);
      feedAudio();
      alxPlayHandle(mAudioHandle);
   }
   mMutex = new Mutex();
   mSemaphore = new Semaphore(0);
   // The clock starts now, not when the new thread first runs: until then a reader would
   // measure from an old start (or from the tick counter's zero).
   mStartTick = Platform::getTickCount();
   mPlaying = true;
   mPlayThread = new Thread(playThreadEntry, this, false);
   mPlayThread->start();
   return mPlayThread != nullptr;
}

#ifdef ORVANE_TEST_SEAMS
namespace
{
std::atomic<U32> sHoldPlayThreadMs{0};
std::atomic<U32> sFramesConverted{0};
}

U32 TheoraTexture::framesConverted()
{
   return sFramesConverted;
}

void TheoraTexture::holdPlayThreadOnce(U32 ms)
{
   sHoldPlayThreadMs = ms;
}

void TheoraTexture::limitConversionPath(S32 widest)
{
#ifdef __SSE2__
   sWidestPath = widest;
#else
   (void)widest;
#endif
}
#endif

void TheoraTexture::playThreadEntry(void* arg)
{
   static_cast<TheoraTexture*>(arg)->playThread();
}

void TheoraTexture::playThread()
{
   char line[64];
   dSprintf(line, sizeof(line), "Theora play thread #%i starts", S32(Thread::getCurrentThreadId()));
   Platform::debugPrintLine(line);
   bool videoGoing = true;
   bool audioGoing = mHasAudio;
#ifdef ORVANE_TEST_SEAMS
   if (const U32 hold = sHoldPlayThreadMs.exchange(0))
      Platform::sleep(hold);
#endif
   F32 frameTime = 0.0f;
   while (mPlaying && !mPlayThread->shouldStop)
   {
#ifdef ORVANE_TEST_SEAMS
      if (const U32 hold = sHoldPlayThreadMs.exchange(0))
         Platform::sleep(hold);
#endif
      if (audioGoing)
      {
         audioGoing = feedAudio();
         // A source that starved while the sweep left it alone is started again, also when
         // this feed reached the end of the sound.
         mAudioStream->restartIfStopped();
      }
      if (videoGoing)
         videoGoing = decodeVideoFrame(frameTime);
      if (!videoGoing && !audioGoing)
         break;
      // Only a new picture is converted and swapped in (so sent to its texture): once the
      // video is over the last one stays while the sound plays on.
      const bool newFrame = convertFrame();

      S32 wait = S32((frameTime - getPlaybackTime()) * 1000.0f);
      if (!videoGoing)
      {
         // Only sound is left: sleep until about one more buffer has played.
         const S32 rate = mVorbisInfo.rate > 0 ? S32(mVorbisInfo.rate) : 44100;
         const S32 channels = std::min(mVorbisInfo.channels > 0 ? mVorbisInfo.channels : 2, 2);
         wait = std::max(10, S32(MaxAudioBytes * 1000LL / (rate * channels * 2)) / 2);
      }
      if (wait > 0)
         mSemaphore->acquire(true, wait);
      if (newFrame)
      {
         MutexHandle lock(mMutex);
         std::swap(mFront, mBack);
      }
   }
   mPlaying = false;
   if (mAudioStream)
      mAudioStream->setHeld(false);
   dSprintf(line, sizeof(line), "Theora play thread #%i exits", S32(Thread::getCurrentThreadId()));
   Platform::debugPrintLine(line);
}

bool TheoraTexture::decodeVideoFrame(F32& frameTime)
{
   PROFILE_SCOPE(TheoraTexture_readyVideo);
   ogg_packet packet;
   for (;;)
   {
      if (ogg_stream_packetout(&mTheoraStream, &packet) <= 0)
      {
         if (!readPage())
            return false;
         continue;
      }
      if (theora_decode_packetin(&mTheoraState, &packet) != 0)
         continue;
      noteFrame(packet);
      // The time the frame's showing ends: its index from 0, plus one, over the frame rate
      // (the library's own granule time already is an end time).
      const ogg_int64_t index = theora_granule_frame(&mTheoraState, mTheoraState.granulepos);
      frameTime = mFrameRate > 0 && index >= 0
                     ? F32(F64(index + 1) * mTheoraInfo.fps_denominator / mTheoraInfo.fps_numerator)
                     : F32(theora_granule_time(&mTheoraState, mTheoraState.granulepos));
      if (getPlaybackTime() < frameTime)
         return true;
   }
}

bool TheoraTexture::feedAudio()
{
   PROFILE_SCOPE(TheoraTexture_readyAudio);
   if (!mAudioStream || !mVorbisSynthInit)
      return false;
   const S32 channels = mVorbisInfo.channels;
   const S32 outChannels = channels == 1 ? 1 : 2;
   S16 data[MaxAudioBytes / 2];
   for (;;)
   {
      const ALuint buffer = mAudioStream->getFreeBuffer();
      if (!buffer)
         return true;
      float** pcm = nullptr;
      S32 available;
      while ((available = vorbis_synthesis_pcmout(&mVorbisDsp, &pcm)) <= 0)
      {
         ogg_packet packet;
         if (ogg_stream_packetout(&mVorbisStream, &packet) > 0)
         {
            if (vorbis_synthesis(&mVorbisBlock, &packet) == 0)
               vorbis_synthesis_blockin(&mVorbisDsp, &mVorbisBlock);
         }
         else if (!readPage())
         {
            mAudioStream->giveBack(buffer);
            Platform::debugPrintLine("[Theora] Audio stream at end");
            return false;
         }
      }
      const S32 samples = std::min(available, S32(MaxAudioBytes / (outChannels * 2)));
      S16* out = data;
      if (channels <= 2)
      {
         for (S32 i = 0; i < samples; ++i)
            for (S32 c = 0; c < channels; ++c)
               *out++ = toPcm16(pcm[c][i]);
      }
      else
      {
         F32 wl[8], wr[8], sumL = 0, sumR = 0;
         const S32 used = std::min(channels, 8);
         for (S32 c = 0; c < used; ++c)
         {
            downmixWeights(channels, c, wl[c], wr[c]);
            sumL += wl[c];
            sumR += wr[c];
         }
         for (S32 i = 0; i < samples; ++i)
         {
            F32 l = 0, r = 0;
            for (S32 c = 0; c < used; ++c)
            {
               l += pcm[c][i] * wl[c];
               r += pcm[c][i] * wr[c];
            }
            *out++ = toPcm16(sumL > 0 ? l / sumL : 0.0f);
            *out++ = toPcm16(sumR > 0 ? r / sumR : 0.0f);
         }
      }
      vorbis_synthesis_read(&mVorbisDsp, samples);
      alBufferData(buffer, outChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, data,
                   ALsizei(outChannels * samples * 2), ALsizei(mVorbisInfo.rate));
      mAudioStream->queueBuffer(buffer);
   }
}

void TheoraTexture::convertYUV(const yuv_buffer& yuv, S32 offsetX, S32 offsetY, GBitmap* bitmap)
{
   if (!bitmap || !yuv.y || !yuv.u || !yuv.v || offsetX < 0 || offsetY < 0 || yuv.uv_width <= 0 || yuv.uv_height <= 0)
      return;
   const YUVTables& t = yuvTables();
   // Chroma is halved in a direction when its plane is smaller (4:2:0, 4:2:2) or full (4:4:4).
   const S32 hs = yuv.uv_width < yuv.y_width ? 1 : 0;
   const S32 vs = yuv.uv_height < yuv.y_height ? 1 : 0;
   // Stay inside both the bitmap and the decoded planes.
   S32 w = std::min(S32(bitmap->getWidth()), yuv.y_width - offsetX);
   S32 h = std::min(S32(bitmap->getHeight()), yuv.y_height - offsetY);
   w = std::min(w, (yuv.uv_width - (offsetX >> hs)) << hs);
   h = std::min(h, (yuv.uv_height - (offsetY >> vs)) << vs);
   if (w <= 0 || h <= 0)
      return;
   const ptrdiff_t bitmapPitch = ptrdiff_t(bitmap->getWidth()) * 3;
   U8* const bits = bitmap->getBits();
#ifdef __SSE2__
   const StripConverter strip = stripConverter(hs != 0);
#endif
   // Rows go in pairs sharing one chroma row when it is halved downwards (4:2:0), else alone.
   const S32 step = vs ? 2 : 1;
   for (S32 y = 0; y < h; y += step)
   {
      const S32 rows = std::min(step, h - y);
      const ptrdiff_t chromaRow = ptrdiff_t((offsetY >> vs) + (y >> vs)) * yuv.uv_stride;
      const U8* uRow = yuv.u + chromaRow + (offsetX >> hs);
      const U8* vRow = yuv.v + chromaRow + (offsetX >> hs);
      const U8* luma[2] = { yuv.y + ptrdiff_t(offsetY + y) * yuv.y_stride + offsetX, nullptr };
      U8* out[2] = { bits + ptrdiff_t(y) * bitmapPitch, nullptr };
      if (rows == 2)
      {
         luma[1] = luma[0] + yuv.y_stride;
         out[1] = out[0] + bitmapPitch;
      }
      S32 x = 0;
#ifdef __SSE2__
      x = w & ~15;
      if (x > 0)
         strip({ { luma[0], luma[1] }, { out[0], out[1] }, uRow, vRow, x, x < w });
#endif
      // The pixels left over at the right edge (all of them without SSE2).
      for (; x < w; ++x)
      {
         const S32 c = x >> hs;
         const S32 rv = t.rv[vRow[c]], guv = t.gu[uRow[c]] + t.gv[vRow[c]], bu = t.bu[uRow[c]];
         for (S32 r = 0; r < rows; ++r)
         {
            const S32 l = t.y[luma[r][x]];
            U8* o = out[r] + x * 3;
            o[0] = t.clamp[l + rv];
            o[1] = t.clamp[l - guv];
            o[2] = t.clamp[l + bu];
         }
      }
   }
}

void TheoraTexture::noteFrame(const ogg_packet& packet)
{
   // An empty packet repeats the picture before it: nothing new to convert or show.
   if (packet.bytes > 0)
      mFrameDecoded = true;
}

bool TheoraTexture::convertFrame()
{
   if (!mFrameDecoded || !mBack)
      return false;
   yuv_buffer yuv;
   if (theora_decode_YUVout(&mTheoraState, &yuv) != 0)
      return false;
   mFrameDecoded = false;
   convertYUV(yuv, S32(mTheoraInfo.offset_x), S32(mTheoraInfo.offset_y), mBack->bitmap);
   mBack->changed = true;
#ifdef ORVANE_TEST_SEAMS
   ++sFramesConverted;
#endif
   return true;
}

F32 TheoraTexture::getPlaybackTime()
{
   if (mHasAudio && mAudioStream && mAudioStream->isPlaying())
      return mAudioStream->GetElapsedTime();
   return F32(Platform::getTickCount() - mStartTick) * 0.001f;
}

TextureRef& TheoraTexture::getFrameTexture()
{
   static TextureRef none;
   MutexHandle lock(mMutex);
   if (!mFront)
      return none;
   if (mFront->changed)
   {
      mFront->texture.reupload();
      mFront->changed = false;
   }
   return mFront->texture;
}

void TheoraTexture::stop()
{
   mPlaying = false;
   if (!mPlayThread)
      return;
   mPlayThread->shouldStop = true;
   mSemaphore->release();
   mPlayThread->join();
   delete mPlayThread;
   mPlayThread = nullptr;
   delete mSemaphore;
   mSemaphore = nullptr;
   delete mMutex;
   mMutex = nullptr;
   if (mAudioStream)
      mAudioStream->setHeld(false);
}

void TheoraTexture::release(bool keep)
{
   stop();
   if (mAudioHandle != NULL_AUDIOHANDLE)
   {
      alxStop(mAudioHandle);
      mAudioHandle = NULL_AUDIOHANDLE;
      mAudioStream = nullptr;
   }
   clearStates();
   if (mFile && mOwnsFile && gResourceManager)
      gResourceManager->closeStream(mFile);
   mFile = nullptr;
   mOwnsFile = false;
   mReady = false;
   if (!keep)
   {
      delete mFront;
      delete mBack;
      mFront = mBack = nullptr;
      delete[] mPathCopy;
      mPathCopy = nullptr;
   }
}
