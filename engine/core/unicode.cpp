// UTF-8 / UTF-16 / UTF-32 conversions, Basic Multilingual Plane only.
#include "core/unicode.h"
#include "platform/profiler.h"
#include <cstring>

namespace
{
   // Sequence length by lead byte / 2.
   const U8 sFirstByteLUT[128] = {
      1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 0x00-0x1F
      1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 0x20-0x3F
      1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 0x40-0x5F
      1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 0x60-0x7F
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x80-0x9F
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0xA0-0xBF
      2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, // 0xC0-0xDF
      3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 6, 0, // 0xE0-0xFF
   };
   // Indexed by sequence length: keeps the payload bits of the lead byte, so a 3-byte lead 0xE2
   // leaves 0x02.
   const U8 sByteMask[7] = { 0, 0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01 };

   // 0 plain, 1 high surrogate, 2 low surrogate.
   inline U32 unitClass(UTF16 u)
   {
      // Each surrogate range spans 1024 values aligned to 1024, so the top six bits alone tell the
      // class: 0xD83D >> 10 is 0x36, a high surrogate.
      U32 k = u >> 10;
      if (k == (0xD800 >> 10)) return 1;
      if (k == (0xDC00 >> 10)) return 2;
      return 0;
   }

   inline bool isSurrogate(UTF32 c) { return c >= 0xD800 && c <= 0xDFFF; }

   // Stores at least 1 in used, so callers' loops advance even on bad input. E2 82 AC gives 0x2,
   // then 0x82, then 0x20AC, with used = 3.
   UTF32 decodeUTF8(const UTF8* text, U32* used)
   {
      const U8* p = (const U8*)text;
      U8 lead = p[0];
      if (lead < 0x80) { *used = 1; return lead; }
      U32 len = sFirstByteLUT[lead >> 1];
      if (len == 0) { *used = 1; return kReplacementChar; }
      UTF32 cp = lead & sByteMask[len];
      for (U32 i = 1; i < len; i++)
      {
         U8 b = p[i];
         // A terminator fails this test too, so a sequence cut off by the end of the string is
         // never read past it. Only the lead byte is consumed; decoding resumes at the next byte.
         if ((b & 0xC0) != 0x80) { *used = 1; return kReplacementChar; }
         cp = (cp << 6) | (b & 0x3F);
      }
      *used = len;
      // Here used already holds the full length, so a well-formed 4-byte character becomes one
      // replacement, not four.
      if (isSurrogate(cp) || cp > 0xFFFF) return kReplacementChar;
      return cp;
   }

   UTF32 decodeUTF16(const UTF16* text, U32* used)
   {
      U32 cls = unitClass(text[0]);
      if (cls == 0) { *used = 1; return text[0]; }
      // text[1] is read only after a high surrogate, which is non-zero, so at worst it is the
      // terminator.
      if (cls == 1 && unitClass(text[1]) == 2)
      {
         *used = 2;
         return kReplacementChar; // a pair always lies above the plane we keep
      }
      *used = 1;
      return kReplacementChar;
   }

   // Writes one to three bytes and no terminator; out must have room for them.
   U32 encodeUTF8(UTF32 cp, UTF8* out)
   {
      if (isSurrogate(cp) || cp > 0xFFFF) cp = kReplacementChar;
      U8* o = (U8*)out;
      if (cp < 0x80) { o[0] = U8(cp); return 1; }
      if (cp < 0x800)
      {
         o[0] = U8(0xC0 | (cp >> 6));
         o[1] = U8(0x80 | (cp & 0x3F));
         return 2;
      }
      o[0] = U8(0xE0 | (cp >> 12));
      o[1] = U8(0x80 | ((cp >> 6) & 0x3F));
      o[2] = U8(0x80 | (cp & 0x3F));
      return 3;
   }

   // Returns the units written without the terminator. Each decoded character gives exactly one
   // unit.
   U32 toUTF16(const UTF8* in, UTF16* out, U32 n)
   {
      if (!out || n == 0) return 0;
      U32 count = 0;
      if (in)
         while (*in && count < n)
         {
            U32 used;
            out[count++] = oneUTF32toUTF16(decodeUTF8(in, &used));
            in += used;
         }
      // The loop may fill all n units; the last one then gives way to the terminator. With n = 4
      // and "abcde", count goes from 4 to 3.
      if (count > n - 1) count = n - 1;
      out[count] = 0;
      return count;
   }

   // Converts while four bytes remain, enough for the longest encoding (three) plus the
   // terminator, so no character is cut in half. Output can therefore stop early: n = 4 takes one
   // ASCII character, and n below 4 gives an empty string.
   U32 toUTF8(const UTF16* in, UTF8* out, U32 n)
   {
      if (!out || n == 0) return 0;
      U32 count = 0;
      if (in)
         while (*in && n - count >= 4)
         {
            U32 used;
            count += encodeUTF8(decodeUTF16(in, &used), out + count);
            in += used;
         }
      if (count > n - 1) count = n - 1;
      out[count] = 0;
      return count;
   }
}

// Null yields 0 with one byte reported as used.
UTF32 oneUTF8toUTF32(const UTF8* text, U32* bytesUsed)
{
   PROFILE_SCOPE(oneUTF8toUTF32);
   U32 used = 1;
   UTF32 c = text ? decodeUTF8(text, &used) : 0;
   if (bytesUsed) *bytesUsed = used;
   return c;
}

UTF32 oneUTF16toUTF32(const UTF16* text, U32* unitsUsed)
{
   PROFILE_SCOPE(oneUTF16toUTF32);
   U32 used = 1;
   UTF32 c = text ? decodeUTF16(text, &used) : 0;
   if (unitsUsed) *unitsUsed = used;
   return c;
}

U32 oneUTF32toUTF8(UTF32 codePoint, UTF8* out)
{
   PROFILE_SCOPE(oneUTF32toUTF8);
   return encodeUTF8(codePoint, out);
}

// Surrogates and values above 0xFFFF become the replacement character, so the result always fits
// one unit.
UTF16 oneUTF32toUTF16(UTF32 codePoint)
{
   if (codePoint > 0x10FFFE || isSurrogate(codePoint) || codePoint > 0xFFFF) return UTF16(kReplacementChar);
   return UTF16(codePoint);
}

U32 convertUTF8toUTF16(const UTF8* in, UTF16* out, U32 outLength)
{
   PROFILE_SCOPE(convertUTF8toUTF16);
   return toUTF16(in, out, outLength);
}

U32 convertUTF16toUTF8(const UTF16* in, UTF8* out, U32 outLength)
{
   PROFILE_SCOPE(convertUTF16toUTF8);
   return toUTF8(in, out, outLength);
}

// The caller owns the result and frees it with delete[]. Null gives an empty string.
UTF16* convertUTF8toUTF16_create(const UTF8* in)
{
   PROFILE_SCOPE(convertUTF8toUTF16_create);
   if (!in) in = "";
   dsize_t bytes = std::strlen(in);
   // Keeps the + 1 below from wrapping to 0.
   if (bytes >= 0xFFFFFFFFu) bytes = 0xFFFFFFFEu;
   U32 n = U32(bytes) + 1; // never more units than bytes
   UTF16* scratch = new UTF16[n];
   U32 count = toUTF16(in, scratch, n);
   UTF16* result = new UTF16[count + 1];
   std::memcpy(result, scratch, sizeof(UTF16) * (count + 1));
   delete[] scratch;
   return result;
}

UTF8* convertUTF16toUTF8_create(const UTF16* in)
{
   PROFILE_SCOPE(convertUTF16toUTF8_create);
   static const UTF16 empty[1] = { 0 };
   if (!in) in = empty;
   U64 units = strlenUTF16(in);
   // Three bytes per unit is the worst case; the extra 4 keeps toUTF8's room check true up to the
   // last unit. The sum is 64-bit so that it can't wrap before the cap.
   U64 n64 = units * 3 + 4;
   U32 n = n64 > 0xFFFFFFF0u ? 0xFFFFFFF0u : U32(n64);
   UTF8* scratch = new UTF8[n];
   U32 count = toUTF8(in, scratch, n);
   UTF8* result = new UTF8[count + 1];
   std::memcpy(result, scratch, count + 1);
   delete[] scratch;
   return result;
}

// Counts units, so a surrogate pair counts as two.
U32 strlenUTF16(const UTF16* s)
{
   if (!s) return 0;
   U32 n = 0;
   while (s[n]) n++;
   return n;
}

const UTF16* strchrUTF16(const UTF16* s, UTF16 c)
{
   if (!s) return nullptr;
   for (;; s++)
   {
      // Tested before the terminator, so searching for 0 returns the terminator's position.
      if (*s == c) return s;
      if (!*s) return nullptr;
   }
}

const UTF16* strrchrUTF16(const UTF16* s, UTF16 c)
{
   if (!s) return nullptr;
   const UTF16* found = nullptr;
   for (;; s++)
   {
      if (*s == c) found = s;
      if (!*s) return found;
   }
}

// Steps by decoded characters, a malformed byte counting as one, and stops at the terminator if n
// is too large.
const UTF8* skipUTF8Chars(const UTF8* s, U32 n)
{
   if (!s) return s;
   while (n && *s)
   {
      U32 used;
      decodeUTF8(s, &used);
      s += used;
      n--;
   }
   return s;
}

// Counts decoding steps, which equals the units toUTF16 writes when given enough room.
U32 strlenUTF8(const UTF8* s)
{
   if (!s) return 0;
   U32 n = 0;
   while (*s)
   {
      U32 used;
      decodeUTF8(s, &used);
      s += used;
      n++;
   }
   return n;
}
