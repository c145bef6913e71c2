#include "console/stringStack.h"
#include "console/codeBlock.h"
#include "console/console.h"
#include "platform/platformMemory.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

StringStack STR;
U32 gInterpreterDepth = 0;

bool resetStringStackIfIdle(S32 argc, const char** argv)
{
   if (gInterpreterDepth != 0)
      return false;
   // (One unsigned comparison tells whether an argument lies in a buffer.)
   const auto within = [argc, argv](const char* buffer) {
      for (S32 i = 0; i < argc; i++)
         if ((uintptr_t)argv[i] - (uintptr_t)buffer < STR.mBufferSize)
            return true;
      return false;
   };
   if (argv && argc > 0)
   {
      if (within(STR.mBuffer))
         return false;
      for (char* r : STR.mRetired)
         if (within(r))
            return false;
   }
   STR.reset();
   if (!STR.mRetired.empty())
      STR.releaseRetired();
   return true;
}

U32 consoleFormatInt(char* buf, S32 value)
{
   std::to_chars_result r = std::to_chars(buf, buf + 16, value);
   *r.ptr = 0;
   return (U32)(r.ptr - buf);
}

namespace
{
constexpr F64 kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// a (1e-15 <= a < 1e26) scaled by 10^k into [1e5, 1e6): t, one rounding away from the product.
inline F64 scaledToSixDigits(F64 a, int& k)
{
   U64 bits;
   std::memcpy(&bits, &a, sizeof bits);
   const int e2 = (int)(bits >> 52) - 1023;   // 2^e2 <= a < 2^(e2+1) (a is normal here)
   // The decimal exponent, or one less: 10^e10 <= a. (78913 / 2^18 is log10(2) closely
   // enough for the floor to be right far beyond this range.)
   const int e10 = (e2 * 78913) >> 18;
   k = 5 - e10;   // (within 22 of zero in this range, and after the step down below)
   auto scaled = [&](int k) { return k >= 0 ? a * kPowersOfTen[k] : a / kPowersOfTen[-k]; };
   F64 t = scaled(k);
   if (t >= 1e6)
      t = scaled(--k);
   return t;
}

// The six significant digits of a (> 0) as "%g" rounds them: a ~ m / 10^k with m a whole
// number in [100000, 999999]. With t = a * 10^k in [1e5, 1e6) and 10^|k| exact (k in -22..22),
// t is one rounding away from the true product, so m is right unless t lies near a half; then,
// and for every other magnitude (zero, infinity, NaN, below 1e-15 or from 1e26 on), false: the
// caller goes to the library.
bool sixDigits(F64 a, U32& m, int& k)
{
   if (!(a >= 1e-15 && a < 1e26))
      return false;
   const F64 t = scaledToSixDigits(a, k);
   const U32 whole = (U32)t;
   const F64 fraction = t - (F64)whole;
   if (std::fabs(fraction - 0.5) < 1e-6)
      return false;
   m = whole + (fraction > 0.5);
   if (m >= 1000000)   // (999999.5 and up round to the next power of ten)
   {
      m /= 10;
      k--;
   }
   return true;
}
}   // namespace

U32 consoleFormatFloat(char* buf, F64 value)
{
   // Whole numbers below a million print as integers under "%g": the common case.
   if (value > -1e6 && value < 1e6)
   {
      S32 i = (S32)value;
      if ((F64)i == value && (i != 0 || !std::signbit(value)))
         return consoleFormatInt(buf, i);
   }
   // "%g" from the six digits: the exponent x of the rounded value chooses plain notation
   // (-4 <= x < 6, k places after the point) or scientific; trailing zeros go either way.
   U32 m;
   int k;
   if (sixDigits(std::fabs(value), m, k))
   {
      char digits[6];
      for (int i = 5; i >= 0; i--, m /= 10)
         digits[i] = char('0' + m % 10);
      int last = 5;   // the last digit kept
      while (last > 0 && digits[last] == '0')
         last--;
      char* p = buf;
      if (value < 0)
         *p++ = '-';
      const int x = 5 - k;
      if (x >= -4 && x < 6)
      {
         const int intDigits = x + 1;   // digits before the point (none when x < 0)
         if (intDigits <= 0)
         {
            *p++ = '0';
            *p++ = '.';
            for (int i = intDigits; i < 0; i++)
               *p++ = '0';
            for (int i = 0; i <= last; i++)
               *p++ = digits[i];
         }
         else
         {
            for (int i = 0; i < intDigits; i++)
               *p++ = digits[i];
            if (last >= intDigits)
            {
               *p++ = '.';
               for (int i = intDigits; i <= last; i++)
                  *p++ = digits[i];
            }
         }
      }
      else
      {
         *p++ = digits[0];
         if (last > 0)
         {
            *p++ = '.';
            for (int i = 1; i <= last; i++)
               *p++ = digits[i];
         }
         *p++ = 'e';
         *p++ = x < 0 ? '-' : '+';
         const int e = x < 0 ? -x : x;   // (below 100 in this range)
         *p++ = char('0' + e / 10);
         *p++ = char('0' + e % 10);
      }
      *p = 0;
      return (U32)(p - buf);
   }
   // to_chars with the general format and a precision gives exactly what printf's "%.6g"
   // gives in the C locale ("1e+06", "inf", "-nan"), without the locale machinery.
   std::to_chars_result r = std::to_chars(buf, buf + 31, value, std::chars_format::general, 6);
   if (r.ec != std::errc())
      return (U32)snprintf(buf, 32, "%g", value);
   *r.ptr = 0;
   return (U32)(r.ptr - buf);
}

F64 consolePrintedNumber(F64 v)
{
   // The text's value is m / 10^k, one correctly rounded operation on exact operands: the
   // double the parser gives for the text. Where the digits need the library, the text is
   // made and read. (sixDigits' steps, kept in floating point: a chain of integer
   // conversions would lie on the path of every field store of a fraction.)
   const F64 a = std::fabs(v);
   if (a >= 1e-15 && a < 1e26)
   {
      int k;
      const F64 t = scaledToSixDigits(a, k);
      // The nearest whole number to t (in [1e5, 1e6): adding and taking away 2^52 rounds it,
      // exactly); t - m is exact too. A half, or near one, is left to the library, as
      // sixDigits leaves it. (m = 10^6 gives the same quotient as 10^5 / 10^(k-1).)
      const F64 m = (t + 4503599627370496.0) - 4503599627370496.0;
      if (std::fabs(std::fabs(t - m) - 0.5) >= 1e-6)
      {
         const F64 r = k >= 0 ? m / kPowersOfTen[k] : m * kPowersOfTen[-k];
         return v < 0 ? -r : r;
      }
   }
   char buf[32];
   consoleFormatFloat(buf, v);
   return Con::textToF64(buf);
}

StringStack::StringStack()
{
   mBufferSize = InitialSize;
   mBuffer = (char*)malloc(mBufferSize);
   mBuffer[0] = 0;
   mArgV[0] = "";
}

StringStack::~StringStack()
{
   releaseRetired();
   free(mBuffer);
}

U64 StringStack::sizeLimit()
{
   // Beyond 1 GB of script text something has run away (1 MB in the fuzz build, where
   // every run must stay small and quick).
#ifdef ORVANE_FUZZING
   return U64(1) << 20;
#else
   return U64(1) << 30;
#endif
}

bool StringStack::grow(U64 size)
{
   if (size > sizeLimit())
   {
      mOverflow = true;
      return false;
   }
   U64 newSize = size + 2048;
   if (newSize < (U64)mBufferSize * 2)
      newSize = (U64)mBufferSize * 2;
   char* nb = (char*)malloc(newSize);
   memcpy(nb, mBuffer, mBufferSize);
   // Native callbacks may hold argument or result pointers into the old buffer.
   mRetired.push_back(mBuffer);
   mBuffer = nb;
   mBufferSize = (U32)newSize;
   return true;
}

void StringStack::releaseRetired()
{
   for (char* b : mRetired)
      free(b);
   mRetired.clear();
}

void StringStack::setStringValue(const char* s)
{
   if (!s)
   {
      setEmpty();
      return;
   }
   const U32 len = (U32)strlen(s);
   if ((U64)mStart + len + 1 > mBufferSize)
   {
      setStringValue(s, len);   // grows the buffer first
      return;
   }
   mNumTextPending = false;
   mNumStart = ~0u;
   mLen = len;
   mArgMark = 0;
   // The text's own terminator ends the copy (which comes last: a call and nothing after it).
   dCopyMaybeOverlapping(mBuffer + mStart, s, len + 1);
}

namespace
{
   // Grows the buffer for a text of len bytes at the current string; gives where the text is
   // then (it may point into the buffer, even into the part the growth copies), or null when
   // the stack overflows. (Out of line: the usual copy keeps its registers.)
   [[gnu::noinline, gnu::cold]] const char* growForText(StringStack& stack, const char* s, U32 len)
   {
      const char* old = stack.mBuffer;
      const U32 oldSize = stack.mBufferSize;
      if (!stack.validateBufferSize((U64)stack.mStart + len + 1))
         return nullptr;
      return s >= old && s < old + oldSize ? stack.mBuffer + (s - old) : s;
   }
}

void StringStack::setStringValue(const char* s, U32 len)
{
   if ((U64)mStart + len + 1 > mBufferSize && !(s = growForText(*this, s, len)))
   {
      setEmpty();
      return;
   }
   dCopyMaybeOverlapping(mBuffer + mStart, s, len);
   mNumTextPending = false;
   mNumStart = ~0u;
   mLen = len;
   mArgMark = 0;
   mBuffer[mStart + len] = 0;
}

void StringStack::prependText(const char* text, U32 len)
{
   settle();
   if (!validateBufferSize((U64)mStart + mLen + len + 1))
      return;
   memmove(mBuffer + mStart + len, mBuffer + mStart, mLen);
   memcpy(mBuffer + mStart, text, len);
   mNumStart = ~0u;
   mArgMark = 0;
   mLen += len;
   mBuffer[mStart + mLen] = 0;
}

void StringStack::formatInt(S32 v)
{
   mNumTextPending = false;
   if (!validateBufferSize((U64)mStart + 16))
      return;
   mArgMark = 0;
   mLen = consoleFormatInt(mBuffer + mStart, v);
   if (v > -1000000 && v < 1000000)
   {
      mNumStart = mStart;
      mNumValue = v;
   }
   else
      mNumStart = ~0u;
}

void StringStack::formatFloat(F64 v)
{
   mNumTextPending = false;
   if (!validateBufferSize((U64)mStart + FormatBufferSize))
      return;
   mArgMark = 0;
   mLen = consoleFormatFloat(mBuffer + mStart, v);
   // Whole numbers below a million print as integers and are kept as numbers.
   const S32 i = (S32)(v > -1e6 && v < 1e6 ? v : 0.5);
   if ((F64)i == v && (i != 0 || !std::signbit(v)))
   {
      mNumStart = mStart;
      mNumValue = i;
   }
   else
   {
      mNumStart = ~0u;
      if (std::isfinite(v))
      {
         mFloatLen = mLen;
         std::memcpy(mFloatText, mBuffer + mStart, mLen);
         mFloatValue = consolePrintedNumber(v);
      }
   }
}

void StringStack::rewind()
{
   settle();
   mArgMark = 0;
   mNumStart = ~0u;
   if (mStartStackSize == 0)
      return;
   U32 s = mStartOffsets[--mStartStackSize];
   mLen = mStart + mLen - s;
   mStart = s;
}

void StringStack::rewindTerminate()
{
   mNumTextPending = false;   // the current string is given up
   mArgMark = 0;
   mNumStart = ~0u;
   if (mStartStackSize == 0)
      return;
   mBuffer[mStart] = 0;
   // (Only advance() records a piece's number; a piece pushed otherwise ends in a
   // separator and is not given back alone.)
   const S64 number = mPieceNumbers[mStartStackSize];
   mPieceNumbers[mStartStackSize] = NoNumber;
   U32 s = mStartOffsets[--mStartStackSize];
   mLen = mStart - s;
   mStart = s;
   // The first piece is back as it was pushed (later pieces lie behind the NUL just written
   // at its end): the number it spelled still holds, and its text is all of it.
   if (number != NoNumber)
   {
      mNumStart = mStart;
      mNumValue = (S32)number;
      return;
   }
   // The joined text may hold a separator NUL (advanceNul); the string ends there.
   mLen = (U32)strnlen(mBuffer + mStart, mLen);
}

static inline bool equalNoCase(const char* a, const char* b)
{
   for (;; a++, b++)
   {
      unsigned char ca = (unsigned char)*a, cb = (unsigned char)*b;
      if (ca != cb)
      {
         if (ca >= 'A' && ca <= 'Z')
            ca += 32;
         if (cb >= 'A' && cb <= 'Z')
            cb += 32;
         if (ca != cb)
            return false;
      }
      if (!ca)
         return true;
   }
}

U32 StringStack::compare()
{
   settle();
   mArgMark = 0;
   mNumStart = ~0u;
   if (mStartStackSize == 0)
      return 0;
   U32 s = mStartOffsets[--mStartStackSize];
   U32 ret = equalNoCase(mBuffer + s, mBuffer + mStart) ? 1 : 0;
   mStart = s;
   mLen = 0;
   mBuffer[mStart] = 0;
   return ret;
}

U32 StringStack::compareNumberWith(const char* text)
{
   S32 value;
   const bool same = consoleWholeNumberText(text, value) && value == mNumValue;
   setEmpty();
   return same ? 1 : 0;
}

U32 StringStack::compareWith(const char* text)
{
   // A number whose text is not written yet (a field or a call's id, mostly, compared with ""
   // or a constant) is that text exactly when the text spells it as it prints.
   if (numberTextPending() && gScriptFastPaths) [[unlikely]]
      return compareNumberWith(text);
   settle();
   if (!validateBufferSize((U64)mStart + mLen + 2))
      return 0;
   mBuffer[mStart + mLen] = 0;
   const U32 ret = equalNoCase(mBuffer + mStart, text) ? 1 : 0;
   setEmpty();
   return ret;
}

namespace
{
   // "00" to "99", for writing small numbers two digits at a time.
   struct DigitPairs
   {
      char text[200];
      constexpr DigitPairs() : text()
      {
         for (int i = 0; i < 100; i++)
         {
            text[2 * i] = char('0' + i / 10);
            text[2 * i + 1] = char('0' + i % 10);
         }
      }
   };
   constexpr DigitPairs kDigitPairs;

   // "%d" of a number; the usual argument (an index, a count, an object id) has at most four
   // digits and takes a few stores.
   inline void writeArgNumber(char* p, S32 value)
   {
      const U32 u = (U32)value;
      const char* pairs = kDigitPairs.text;
      if (u < 10)
      {
         p[0] = char('0' + u);
         p[1] = 0;
      }
      else if (u < 100)
      {
         memcpy(p, pairs + 2 * u, 2);
         p[2] = 0;
      }
      else if (u < 1000)
      {
         p[0] = char('0' + u / 100);
         memcpy(p + 1, pairs + 2 * (u % 100), 2);
         p[3] = 0;
      }
      else if (u < 10000)
      {
         memcpy(p, pairs + 2 * (u / 100), 2);
         memcpy(p + 2, pairs + 2 * (u % 100), 2);
         p[4] = 0;
      }
      else
         consoleFormatInt(p, value);
   }
}

void StringStack::writeFrameArgTexts()
{
   for (U32 i = mFrameArgStart[mNumFrames]; i < mStartStackSize; i++)
      if (mArgTextPending[i + 1] == PendingWhole)
      {
         writeArgNumber(mBuffer + mStartOffsets[i], (S32)mStartNumbers[i + 1]);
         mArgTextPending[i + 1] = 0;
      }
      else if (mArgTextPending[i + 1] == PendingFraction)
      {
         consoleFormatFloat(mBuffer + mStartOffsets[i], mStartFractions[i + 1]);
         mArgTextPending[i + 1] = 0;
      }
   mFrameArgTextsPending[mNumFrames] = 0;
}

void StringStack::writeFrameFractionTexts()
{
   for (U32 i = mFrameArgStart[mNumFrames]; i < mStartStackSize; i++)
      if (mArgTextPending[i + 1] == PendingFraction)
      {
         consoleFormatFloat(mBuffer + mStartOffsets[i], mStartFractions[i + 1]);
         mArgTextPending[i + 1] = 0;
      }
   mFrameArgTextsPending[mNumFrames] &= (U8)~PendingFraction;
}

void StringStack::getArgcArgv(const char* name, U32* argc, const char*** argv, bool popStackFrame)
{
   writeArgTexts();
   const U32 startStack = mFrameArgStart[mNumFrames];
   U32 argCount = mStartStackSize > startStack ? mStartStackSize - startStack : 0;
   if (argCount > MaxArgs)
      argCount = MaxArgs;
   mArgV[0] = name;
   for (U32 i = 0; i < argCount; i++)
      mArgV[i + 1] = mBuffer + mStartOffsets[startStack + i];
   *argc = argCount + 1;
   *argv = mArgV;
   if (popStackFrame)
      popFrame();
}

void StringStack::reset()
{
   mFrameArgTextsPending[0] = 0;
   mNumTextPending = false;
   mNumStart = ~0u;
   mStart = 0;
   mLen = 0;
   mArgMark = 0;
   mStartStackSize = 0;
   mNumFrames = 0;
   mBuffer[0] = 0;
   mOverflow = false;
}

void StringStack::pushIntArgumentAsText(S32 v)
{
   setIntValue(v);
   pushArgument();
}

void StringStack::pushFloatArgumentAsText(F64 v)
{
   setFloatValue(v);
   pushArgument();
}

void StringStack::pushFractionArgument(F64 v)
{
   // (pending only where its text reads the same to every reader)
   if (std::fabs(v) >= 1e-15 && std::fabs(v) < 1e26)
      pushPendingFraction(v);
   else
      pushFloatArgumentAsText(v);
}
