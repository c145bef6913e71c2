// Image routines chosen by the processor, and the script command that re-runs MathInit.
#include "platform/platformCPU.h"
#include "platform/platformString.h"
#include "math/mMathFn.h"
#include "console/console.h"
#include <cstring>
#if defined(__x86_64__)
#include <emmintrin.h>
#endif

// Shrinks images to the next mip level and packs 24-bit RGB into 16-bit words, using plain loops
// or SSE2 loops that give the same bytes. Callers that want the processor's choice go through
// three global function pointers, which start at the portable routines and are reset and
// reassigned by installImageRoutines. The vector halving hands one-pixel-wide or one-pixel-high
// levels back to the portable routine, and both vector loops finish leftover pixels one by one.
// The console command at the end is separate: it only gathers a property mask from its arguments
// and passes it to MathInit.
void halveRgbMip(const U8 *src, U8 *dst, U32 srcHeight, U32 srcWidth)
{
   if (srcHeight == 1 || srcWidth == 1)
   {
      // Rows carry no padding, so a single column is as contiguous as a single row and one loop
      // serves both. A 1x1 source gives a count of 0 and nothing is written.
      U32 count = (srcHeight == 1 ? srcWidth : srcHeight) / 2;
      for (U32 i = 0; i < count; i++, src += 6, dst += 3)
         for (U32 c = 0; c < 3; c++)
            dst[c] = (U8)((src[c] + src[3 + c] + 1) >> 1);
      return;
   }
   U32 dw = srcWidth / 2, dh = srcHeight / 2, stride = srcWidth * 3;
   for (U32 y = 0; y < dh; y++)
   {
      // Each row start is computed afresh because an odd width leaves a pixel unread: at width 5
      // the stride is 15 bytes but the inner loop consumes only 12. An odd last row is dropped
      // likewise.
      const U8 *r0 = src + (2 * y) * stride;
      const U8 *r1 = r0 + stride;
      for (U32 x = 0; x < dw; x++, r0 += 6, r1 += 6, dst += 3)
         for (U32 c = 0; c < 3; c++)
            dst[c] = (U8)((r0[c] + r0[3 + c] + r1[c] + r1[3 + c] + 2) >> 2);
   }
}

// Alpha is averaged exactly like the colour channels, without weighting colour by it.
// installImageRoutines has no pointer for this routine, so it is called directly.
void halveRgbaMip(const U8 *src, U8 *dst, U32 srcHeight, U32 srcWidth)
{
   if (srcHeight == 1 || srcWidth == 1)
   {
      U32 count = (srcHeight == 1 ? srcWidth : srcHeight) / 2;
      for (U32 i = 0; i < count; i++, src += 8, dst += 4)
         for (U32 c = 0; c < 4; c++)
            dst[c] = (U8)((src[c] + src[4 + c] + 1) >> 1);
      return;
   }
   U32 dw = srcWidth / 2, dh = srcHeight / 2, stride = srcWidth * 4;
   for (U32 y = 0; y < dh; y++)
   {
      const U8 *r0 = src + (2 * y) * stride;
      const U8 *r1 = r0 + stride;
      for (U32 x = 0; x < dw; x++, r0 += 8, r1 += 8, dst += 4)
         for (U32 c = 0; c < 4; c++)
            dst[c] = (U8)((r0[c] + r0[4 + c] + r1[c] + r1[4 + c] + 2) >> 2);
   }
}

// Going byte by byte fixes the low byte first on any host and puts no alignment demand on the
// pointers.
static inline U16 load16(const U8 *p) { return (U16)(p[0] | (p[1] << 8)); }
static inline void store16(U8 *p, U16 v) { p[0] = (U8)v; p[1] = (U8)(v >> 8); }

// Fields are summed separately so that no carry leaks into a neighbour. The division truncates,
// unlike the rounding byte routines: reds 31 and 30 give 61 / 2 = 30. Bit 0 of the result is 0
// whatever the inputs hold, and n must not be 0.
static inline U16 average5551(const U16 *w, U32 n)
{
   U32 r = 0, g = 0, b = 0;
   for (U32 i = 0; i < n; i++)
   {
      r += (w[i] >> 11) & 31;
      g += (w[i] >> 6) & 31;
      b += (w[i] >> 1) & 31;
   }
   return (U16)(((r / n) << 11) | ((g / n) << 6) | ((b / n) << 1));
}

void halveRgb5551Mip(const U8 *src, U8 *dst, U32 srcHeight, U32 srcWidth)
{
   if (srcHeight == 1 || srcWidth == 1)
   {
      U32 count = (srcHeight == 1 ? srcWidth : srcHeight) / 2;
      for (U32 i = 0; i < count; i++, src += 4, dst += 2)
      {
         U16 w[2] = {load16(src), load16(src + 2)};
         store16(dst, average5551(w, 2));
      }
      return;
   }
   U32 dw = srcWidth / 2, dh = srcHeight / 2, stride = srcWidth * 2;
   for (U32 y = 0; y < dh; y++)
   {
      const U8 *r0 = src + (2 * y) * stride;
      const U8 *r1 = r0 + stride;
      for (U32 x = 0; x < dw; x++, r0 += 4, r1 += 4, dst += 2)
      {
         U16 w[4] = {load16(r0), load16(r0 + 2), load16(r1), load16(r1 + 2)};
         store16(dst, average5551(w, 4));
      }
   }
}

void convertRgbToRgb5551(U8 *pixels, U32 count)
{
   // Each 3-byte pixel becomes a 2-byte word at or before its own position.
   const U8 *in = pixels;
   U8 *out = pixels;
   for (U32 i = 0; i < count; i++, in += 3, out += 2)
   {
      // The whole word is built before the store because in and out coincide on the first pixel.
      // For example (255, 128, 8) gives 31, 16 and 1, packed as 0xFC03.
      U16 w = (U16)(((in[0] >> 3) << 11) | ((in[1] >> 3) << 6) | ((in[2] >> 3) << 1) | 1);
      store16(out, w);
   }
}

#if defined(__x86_64__)
// Vector versions: eight destination pixels (RGB halving) or eight pixels (conversion) at a
// time, with the same results as the portable routines.
static void halveRgbMipVector(const U8 *src, U8 *dst, U32 srcHeight, U32 srcWidth)
{
   if (srcHeight == 1 || srcWidth == 1)
   {
      halveRgbMip(src, dst, srcHeight, srcWidth);
      return;
   }
   // The two rows are summed 16 bytes at a time; each destination channel then adds the
   // two column sums of its pixel pair.
   U32 dw = srcWidth / 2, dh = srcHeight / 2, stride = srcWidth * 3;
   const __m128i zero = _mm_setzero_si128();
   // Holds 16 pixel pairs of 3 channels each; the aligned stores below require the 16-byte
   // alignment.
   alignas(16) U16 sums[96];
   for (U32 y = 0; y < dh; y++)
   {
      const U8 *r0 = src + (2 * y) * stride;
      const U8 *r1 = r0 + stride;
      U8 *d = dst + y * dw * 3;
      U32 x = 0;
      for (; x + 16 <= dw; x += 16) // 16 destination pixels: 96 source bytes per row
      {
         for (U32 k = 0; k < 96; k += 16)
         {
            __m128i a = _mm_loadu_si128((const __m128i *)(r0 + x * 6 + k));
            __m128i b = _mm_loadu_si128((const __m128i *)(r1 + x * 6 + k));
            // Widening to 16 bits first keeps the sum of two bytes, at most 510, from wrapping.
            _mm_store_si128((__m128i *)(sums + k), _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)));
            _mm_store_si128((__m128i *)(sums + k + 8), _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)));
         }
         // The low and high unpacks keep byte order, so sums[i] is the column sum of byte i. Pixel
         // 1, channel 2 therefore adds sums[8] and sums[11].
         for (U32 p = 0; p < 16; p++)
            for (U32 c = 0; c < 3; c++)
               d[(x + p) * 3 + c] = (U8)((sums[6 * p + c] + sums[6 * p + 3 + c] + 2) >> 2);
      }
      // Takes the pixels that do not fill a block of 16: with dw = 20 the last 4, with dw below 16
      // the entire row.
      for (; x < dw; x++)
         for (U32 c = 0; c < 3; c++)
            d[x * 3 + c] = (U8)((r0[x * 6 + c] + r0[x * 6 + 3 + c] + r1[x * 6 + c] + r1[x * 6 + 3 + c] + 2) >> 2);
   }
}

static void convertRgbToRgb5551Vector(U8 *pixels, U32 count)
{
   const U8 *in = pixels;
   U8 *out = pixels;
   U32 i = 0;
   const __m128i maskTop5 = _mm_set1_epi16(0xF8);
   for (; i + 8 <= count; i += 8, in += 24, out += 16)
   {
      alignas(16) U16 r[8], g[8], b[8];
      for (U32 k = 0; k < 8; k++)
      {
         r[k] = in[3 * k];
         g[k] = in[3 * k + 1];
         b[k] = in[3 * k + 2];
      }
      __m128i vr = _mm_and_si128(_mm_load_si128((const __m128i *)r), maskTop5);
      __m128i vg = _mm_and_si128(_mm_load_si128((const __m128i *)g), maskTop5);
      __m128i vb = _mm_and_si128(_mm_load_si128((const __m128i *)b), maskTop5);
      // The masked value occupies bits 3-7, so one shift per channel reaches its field: red up 8
      // to bits 11-15, green up 3 to 6-10, blue down 2 to 1-5.
      __m128i w = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(vr, 8), _mm_slli_epi16(vg, 3)),
                               _mm_or_si128(_mm_srli_epi16(vb, 2), _mm_set1_epi16(1)));
      // Words are stored little-endian; the source bytes were read first, so the output
      // (16 bytes) never overwrites input not yet read (24 bytes).
      _mm_storeu_si128((__m128i *)out, w);
   }
   for (; i < count; i++, in += 3, out += 2)
   {
      U16 v = (U16)(((in[0] >> 3) << 11) | ((in[1] >> 3) << 6) | ((in[2] >> 3) << 1) | 1);
      store16(out, v);
   }
}
#endif

// These are constant initialisers, so a call made before installImageRoutines already reaches a
// working routine.
void (*bitmapHalveRgbMip)(const U8 *, U8 *, U32, U32) = halveRgbMip;
void (*bitmapHalveRgb5551Mip)(const U8 *, U8 *, U32, U32) = halveRgb5551Mip;
void (*bitmapConvertRgbToRgb5551)(U8 *, U32) = convertRgbToRgb5551;

void installImageRoutines(U32 properties)
{
   // Resetting first lets a later call without the MMX bit return to the portable routines.
   bitmapHalveRgbMip = halveRgbMip;
   bitmapHalveRgb5551Mip = halveRgb5551Mip;
   bitmapConvertRgbToRgb5551 = convertRgbToRgb5551;
#if defined(__x86_64__)
   // The MMX bit is the switch, although the routines use SSE2, which every x86-64 processor has.
   // The 5-5-5-1 halving stays portable either way.
   if (properties & CPU_PROP_MMX)
   {
      bitmapHalveRgbMip = halveRgbMipVector;
      bitmapConvertRgbToRgb5551 = convertRgbToRgb5551Vector;
   }
#endif
}

ConsoleFunction(mathInit, void, 1, 20, "(DETECT|C|FPU|MMX|3DNOW|SSE|...)")
{
   U32 properties = CPU_PROP_C;
   if (argc == 1)
   {
      MathInit(0);
      return;
   }
   for (S32 i = 1; i < argc; i++)
   {
      const char *name = argv[i];
      // DETECT wins wherever it stands: flags gathered before it are dropped and names after it
      // are not looked at.
      if (!dStricmp(name, "DETECT"))
      {
         MathInit(0);
         return;
      }
      if (!dStricmp(name, "C"))
         properties |= CPU_PROP_C;
      else if (!dStricmp(name, "FPU"))
         properties |= CPU_PROP_FPU;
      else if (!dStricmp(name, "MMX"))
         properties |= CPU_PROP_MMX;
      else if (!dStricmp(name, "3DNOW"))
         properties |= CPU_PROP_3DNOW;
      else if (!dStricmp(name, "SSE"))
         properties |= CPU_PROP_SSE;
      else
         Con::printError("Error: MathInit(): ignoring unknown math extension '%s'", name);
   }
   // The C bit is always in this mask, so MMX with SSE passes 1 | 4 | 16 = 21, and a call with
   // only unknown names passes 1.
   MathInit(properties);
}
