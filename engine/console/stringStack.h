#pragma once
// The interpreter's value stacks: integers, floats and strings.
//
// The string stack is one character buffer. The current string starts at mStart and
// is mLen bytes long; "advancing" pushes the current start and begins the next string
// behind it, "rewinding" pops back and joins. Call frames mark where their arguments
// begin. Positions are offsets because the buffer grows; when it grows, the old buffer
// is kept alive until the outermost script run ends, so argument and return pointers
// handed to native callbacks stay valid for the whole call.
//
// All three stacks are bounds-checked: an overflow sets the overflow flag, which makes
// every active run unwind to the outermost one (the interpreter prints the message).
#include <cmath>
#include <cstring>
#include <vector>
#include "platform/types.h"

U32 consoleFormatInt(char* buf, S32 value);
/// The number `v`'s text (consoleFormatFloat) reads back as (Con::textToF64), found without
/// writing the text for the usual magnitudes. For a finite v its own text is v's text.
F64 consolePrintedNumber(F64 v);
/// Whether `v` is a whole number below a million and not -0: its "%g" text is its "%d"
/// text, so it may be kept as a number and its text written when first read.
ORV_HOT_FORCE_INLINE bool consoleKeepsAsWholeNumber(F64 v)
{
   return v > -1e6 && v < 1e6 && v == (F64)(S32)v && (v != 0 || !std::signbit(v));
}
/// Whether a text is exactly how a whole number below a million prints ("0", "-12", not "012",
/// "-0" or "+1"), and which: such a text may be kept as that number.
inline bool consoleWholeNumberText(const char* text, S32& value)
{
   const char* p = text + (*text == '-');
   if (*p < '1' || *p > '9')
      return text[0] == '0' && !text[1] && ((value = 0), true);
   S32 v = 0;
   const char* const digits = p;
   while (*p >= '0' && *p <= '9' && p - digits < 7)
      v = v * 10 + (*p++ - '0');
   if (*p || p - digits > 6)
      return false;
   value = *text == '-' ? -v : v;
   return true;
}
/// consoleKeepsAsWholeNumber, and the number (in whole): the same test, in the order that costs
/// least where the number is wanted too.
ORV_HOT_FORCE_INLINE bool consoleWholeNumber(F64 v, S32& whole)
{
   whole = (S32)(v > -1e6 && v < 1e6 ? v : 0.5);
   return (F64)whole == v && (whole != 0 || !std::signbit(v));
}

struct StringStack
{
   enum
   {
      MaxStackDepth = 8192,      // string starts (arguments, joins)
      MaxFrames = 1024,          // call frames: the deepest script recursion
      MaxArgs = 20,
      InitialSize = 8192 + 2048,
      FormatBufferSize = 32,
      PendingArgRoom = 8,        // "-999999" and its NUL
      PendingFloatRoom = 16,     // "-1.23457e-308" and its NUL
   };

   char* mBuffer = nullptr;
   U32 mBufferSize = 0;
   U32 mStart = 0;           // offset of the current string
   U32 mLen = 0;             // its length
   U32 mArgMark = 0;         // bytes of return/argument buffers reserved behind it
   U32 mStartStackSize = 0;  // strings pushed (mStartOffsets)
   U32 mNumFrames = 0;       // call frames (mFrameArgStart)

   // A current string made from a whole number below a million in size (by setIntValue
   // or setFloatValue) keeps that number: its text and its value then say the same in
   // every type, so readers may take the number and skip the text. Valid while mNumStart
   // is mStart; every other write of the current string drops it.
   U32 mNumStart = ~0u;
   S32 mNumValue = 0;
   // The kept number's text is not written yet (mLen is then meaningless): it is written
   // when the text is first read, and never when only the number is taken (an argument of a
   // script function, a value stored in a variable or converted to a number). There is
   // always room for it behind mStart.
   bool mNumTextPending = false;
   enum : S64 { NoNumber = INT64_MIN };
   // The text formatFloat wrote last for a number it does not keep (a fraction, or a whole
   // number from a million up), and the number that text reads as: a current string with the
   // same text reads as that number without being parsed, wherever it came from (a result
   // returned, a copy), since the number depends on nothing but the text.
   char mFloatText[FormatBufferSize];
   U32 mFloatLen = ~0u;
   F64 mFloatValue = 0;

   U32 mStartOffsets[MaxStackDepth];
   S64 mStartNumbers[MaxStackDepth + 1];   // [i + 1]: number of pushed string i, or NoNumber
   // [i + 1]: the number of the piece string i begins behind, when advance() pushed it.
   S64 mPieceNumbers[MaxStackDepth + 1];
   // [i + 1]: pushed string i is an argument whose number's text is not written yet (its
   // slot holds "" and has room for the text): PendingWhole for the whole number in
   // mStartNumbers, PendingFraction for the number in mStartFractions (mStartNumbers then
   // holds NoNumber).
   enum : U8 { PendingWhole = 1, PendingFraction = 2 };
   U8 mArgTextPending[MaxStackDepth + 1];
   F64 mStartFractions[MaxStackDepth + 1];
   // [n]: the index in mStartOffsets of frame n's first argument ([0]: 0, no frame); the
   // frame's own start is pushed just below it.
   U32 mFrameArgStart[MaxFrames + 1] = {};
   // [n]: frame n (0: no frame) has such arguments (the kinds or-ed together).
   U8 mFrameArgTextsPending[MaxFrames + 1] = {};

   const char* mArgV[MaxArgs + 1];

   std::vector<char*> mRetired;   // buffers replaced by growth, freed at the outermost exit
   bool mOverflow = false;

   StringStack();
   ~StringStack();
   StringStack(const StringStack&) = delete;
   StringStack& operator=(const StringStack&) = delete;

   // Makes room for size bytes from the buffer's start; false (overflow flag set) only
   // when the request cannot be represented.
   inline bool validateBufferSize(U64 size)
   {
      if (size <= mBufferSize)
         return true;
      return grow(size);
   }
   bool grow(U64 size);
   // The most bytes the buffer may hold; a longer text overflows the stack.
   static U64 sizeLimit();

   // Puts len bytes (not in the buffer) in front of the current string.
   void prependText(const char* text, U32 len);

   // Frees retired buffers (only when nothing can point into them).
   void releaseRetired();

   inline char* getStringValue()
   {
      settle();
      return mBuffer + mStart;
   }
   inline U32 getStringLength()
   {
      settle();
      return mLen;
   }
   // Writes a pending number's text (see mNumTextPending).
   inline void settle()
   {
      if (mNumTextPending)
         writeNumberText();
   }
   inline bool numberTextPending() const { return mNumTextPending && mNumStart == mStart; }
   void writeNumberText()
   {
      if (mNumStart == mStart)
         mLen = consoleFormatInt(mBuffer + mStart, mNumValue);
      mNumTextPending = false;
   }

   void setStringValue(const char* s);
   void setStringValue(const char* s, U32 len);
   // "%d" of the low 32 bits; a kept number's text is written when it is first read.
   void setIntValue(S64 i)
   {
      const S32 v = (S32)i;
      if (v > -1000000 && v < 1000000 && validateBufferSize((U64)mStart + FormatBufferSize))
         setPendingNumber(v);
      else
         formatInt(v);
   }
   // "%g"; a whole number below a million the same as setIntValue.
   void setFloatValue(F64 v)
   {
      if (consoleKeepsAsWholeNumber(v) && validateBufferSize((U64)mStart + FormatBufferSize))
         setPendingNumber((S32)v);
      else
         formatFloat(v);
   }
   void setPendingNumber(S32 v)
   {
      mArgMark = 0;
      mNumStart = mStart;
      mNumValue = v;
      mNumTextPending = true;
   }
   void formatInt(S32 v);
   void formatFloat(F64 v);
   // Copies text that spells the whole number value (one kept by currentNumber).
   void setNumberText(const char* text, S32 value)
   {
      setStringValue(text);
      if (mLen)
      {
         mNumStart = mStart;
         mNumValue = value;
         mNumTextPending = false;
      }
   }
   // What the current string reads as, when its text is the one formatFloat wrote last (see
   // mFloatText).
   bool currentFloatText(F64& value)
   {
      const char* text = getStringValue();
      if (mLen != mFloatLen || text[mLen] || std::memcmp(text, mFloatText, mLen) != 0)
         return false;
      value = mFloatValue;
      return true;
   }
   // The number the current string holds (see mNumStart).
   bool currentNumber(S32& value) const
   {
      if (mNumStart != mStart)
         return false;
      value = mNumValue;
      return true;
   }
   void dropNumber()
   {
      settle();
      mNumStart = ~0u;
   }

   void setEmpty()
   {
      mNumTextPending = false;
      mNumStart = ~0u;
      mLen = 0;
      mArgMark = 0;
      mBuffer[mStart] = 0;
   }

   // Space behind the current string (and behind earlier reservations) for a native
   // callback's result or argument texts. It stays intact while the callback runs, also
   // across script runs it starts (they begin behind it); the next write of the current
   // string gives it back.
   char* reserve(U32 size);
   // Arguments that lie at or above the current string (earlier results passed on by
   // native code) are kept: the next string begins behind them.
   void protectArgs(U32 argc, const char** argv)
   {
      settle();
      for (U32 i = 0; argv && i < argc; i++)
      {
         const char* a = argv[i];
         if (a >= mBuffer + mStart && a < mBuffer + mBufferSize)
         {
            U32 end = (U32)(a - mBuffer) + (U32)strlen(a) + 1;
            if (end > mStart + mLen + 1 + mArgMark)
            {
               mArgMark = end - (mStart + mLen + 1);
            }
         }
      }
   }

   // At the start of a run: begins a fresh string behind the current one and the
   // reservations, so what the caller holds stays intact.
   void skipReservations()
   {
      settle();
      mNumStart = ~0u;
      mStart += mLen + 1 + mArgMark;
      mLen = 0;
      mArgMark = 0;
      if (validateBufferSize((U64)mStart + 1))
         mBuffer[mStart] = 0;
   }

   inline bool pushStart()
   {
      if (mStartStackSize >= MaxStackDepth)
      {
         mOverflow = true;
         return false;
      }
      mStartOffsets[mStartStackSize++] = mStart;
      mPieceNumbers[mStartStackSize] = NoNumber;
      mArgTextPending[mStartStackSize] = 0;
      return true;
   }

   ORV_HOT_INLINE void advance()
   {
      settle();
      mArgMark = 0;
      if (!pushStart())
         return;
      // The piece keeps its number for a rewindTerminate, which gives back just this piece.
      mStartNumbers[mStartStackSize] = NoNumber;
      mPieceNumbers[mStartStackSize] = mNumStart == mStart ? (S64)mNumValue : (S64)NoNumber;
      mNumStart = ~0u;
      mStart += mLen;
      mLen = 0;
   }
   ORV_HOT_INLINE void advanceChar(char c)
   {
      settle();
      mArgMark = 0;
      if (!validateBufferSize((U64)mStart + mLen + 2))
         return;
      if (!pushStart())
         return;
      // An argument (a NUL-ended piece) keeps its number for the callee.
      mStartNumbers[mStartStackSize] = c == 0 && mNumStart == mStart ? (S64)mNumValue : (S64)NoNumber;
      mNumStart = ~0u;
      mBuffer[mStart + mLen] = c;
      mStart += mLen + 1;
      mLen = 0;
      mBuffer[mStart] = 0;
   }
   void advanceNul() { advanceChar(0); }
   // Pushes the current string as an argument (as advanceNul); a number whose text is not
   // written yet stays so (see mArgTextPending).
   ORV_HOT_FORCE_INLINE void pushArgument()
   {
      if (!numberTextPending())
         return advanceChar(0);
      if (!pushStart())
         return;
      mStartNumbers[mStartStackSize] = mNumValue;
      mArgTextPending[mStartStackSize] = PendingWhole;
      mFrameArgTextsPending[mNumFrames] |= PendingWhole;
      mBuffer[mStart] = 0;
      mStart += PendingArgRoom;   // within the FormatBufferSize made room for by the number
      mNumTextPending = false;
      mNumStart = ~0u;
      mLen = 0;
      mArgMark = 0;
      mBuffer[mStart] = 0;
   }
   // setIntValue(v) and then pushArgument(), as one step.
   ORV_HOT_INLINE void pushIntArgument(S32 v)
   {
      if (v <= -1000000 || v >= 1000000 || mStartStackSize >= MaxStackDepth ||
          !validateBufferSize((U64)mStart + FormatBufferSize))
         return pushIntArgumentAsText(v);
      pushPendingArgument(v);
   }
   void pushIntArgumentAsText(S32 v);
   // setFloatValue(v) and then pushArgument(), as one step.
   ORV_HOT_FORCE_INLINE void pushFloatArgument(F64 v)
   {
      S32 whole;
      if (mStartStackSize >= MaxStackDepth || !validateBufferSize((U64)mStart + FormatBufferSize))
         return pushFloatArgumentAsText(v);
      if (consoleWholeNumber(v, whole))
         pushPendingArgument(whole);
      else
         pushFractionArgument(v);
   }
   void pushFloatArgumentAsText(F64 v);
   // pushFloatArgument(v) of a number that is not whole (there is room).
   void pushFractionArgument(F64 v);
   // setStringValue(text) and then pushArgument(), as one step (len: the text's length);
   // false, with nothing done, when the stack or the buffer lacks room for it.
   ORV_HOT_INLINE bool pushTextArgument(const char* text, U32 len)
   {
      if (mStartStackSize >= MaxStackDepth || (U64)mStart + len + 2 > mBufferSize)
         return false;
      // (its terminator ends the argument; a short text, a number mostly, copied here)
      char* to = mBuffer + mStart;
      if (len < 16)
         for (U32 i = 0; i <= len; i++)
            to[i] = text[i];
      else
         memcpy(to, text, len + 1);
      mStartOffsets[mStartStackSize++] = mStart;
      mPieceNumbers[mStartStackSize] = NoNumber;
      mArgTextPending[mStartStackSize] = 0;
      mStartNumbers[mStartStackSize] = NoNumber;
      mNumTextPending = false;
      mNumStart = ~0u;
      mStart += len + 1;
      mLen = 0;
      mArgMark = 0;
      mBuffer[mStart] = 0;
      return true;
   }
   // Pushes the number v (no whole number below a million, 1e-15 <= |v| < 1e26) as an argument
   // whose text is not written yet (there is room).
   void pushPendingFraction(F64 v)
   {
      mStartFractions[mStartStackSize + 1] = v;
      pushPendingSlot(NoNumber, PendingFraction, PendingFloatRoom);
   }
   // Pushes the number v as an argument whose text is not written yet (there is room).
   ORV_HOT_FORCE_INLINE void pushPendingArgument(S32 v)
   {
      mNumValue = v;
      pushPendingSlot(v, PendingWhole, PendingArgRoom);
   }
   // An argument slot of room bytes, its text "" until written (kind: mArgTextPending's).
   ORV_HOT_FORCE_INLINE void pushPendingSlot(S64 number, U8 kind, U32 room)
   {
      mStartOffsets[mStartStackSize++] = mStart;
      mPieceNumbers[mStartStackSize] = NoNumber;
      mStartNumbers[mStartStackSize] = number;
      mArgTextPending[mStartStackSize] = kind;
      mFrameArgTextsPending[mNumFrames] |= kind;
      mBuffer[mStart] = 0;
      mStart += room;
      mNumTextPending = false;
      mNumStart = ~0u;
      mLen = 0;
      mArgMark = 0;
      mBuffer[mStart] = 0;
   }
   void rewind();
   void rewindTerminate();
   // What advance() and then rewindTerminate() leave: the current string pushed as a piece
   // and given back at once (ended at its first NUL, its number kept).
   ORV_HOT_INLINE void advanceRewindTerminate()
   {
      // A whole number whose text is not written yet stays so: the piece pushed and given back
      // leaves it the current string, written when it is read.
      if (numberTextPending() && mStartStackSize < MaxStackDepth)
      {
         mArgMark = 0;
         mStartNumbers[mStartStackSize + 1] = NoNumber;
         return;
      }
      settle();
      mArgMark = 0;
      if (mStartStackSize >= MaxStackDepth)
      {
         advance();
         rewindTerminate();
         return;
      }
      // (The piece's other slots are written again by every push before they are read.)
      mStartNumbers[mStartStackSize + 1] = NoNumber;
      if (mNumStart != mStart)
         mNumStart = ~0u;
      mBuffer[mStart + mLen] = 0;
      // A kept number's text holds no NUL: it already ends at its first one. A short text is
      // looked at here.
      if (mNumStart == mStart)
         return;
      if (mLen > 8)
      {
         mLen = (U32)strnlen(mBuffer + mStart, mLen);
         return;
      }
      const char* text = mBuffer + mStart;
      U32 n = 0;
      while (n < mLen && text[n])
         n++;
      mLen = n;
   }
   // Pops and compares the popped string with the current one without case.
   U32 compare();
   // compare() of the current string with a text not on the stack (as if pushed behind it).
   U32 compareWith(const char* text);
   // compareWith of a number whose text is pending.
   [[gnu::noinline]] U32 compareNumberWith(const char* text);

   ORV_HOT_INLINE void pushFrame()
   {
      if (mNumFrames >= MaxFrames || mStartStackSize >= MaxStackDepth)
      {
         mOverflow = true;
         return;
      }
      // A number whose text was never written was never read as text: nothing can point at
      // it, and the frame's end gives it up, so it is dropped (left as "").
      if (numberTextPending())
      {
         mBuffer[mStart] = 0;
         mLen = 0;
      }
      mNumTextPending = false;
      mNumStart = ~0u;
      mStartOffsets[mStartStackSize++] = mStart;
      mFrameArgStart[++mNumFrames] = mStartStackSize;
      mFrameArgTextsPending[mNumFrames] = 0;
      mPieceNumbers[mStartStackSize] = NoNumber;
      mArgTextPending[mStartStackSize] = 0;
      // The first argument begins behind the current string, which stays intact.
      if (!validateBufferSize((U64)mStart + mLen + mArgMark + 2))
         return;
      mStart += mLen + 1 + mArgMark;
      mArgMark = 0;
      mLen = 0;
      mBuffer[mStart] = 0;
   }
   // pushFrame() and then pushFloatArgument(v), as one step (see pushFrameWithNumbers).
   ORV_HOT_INLINE bool pushFrameWithNumber(F64 v)
   {
      S32 whole;
      return consoleWholeNumber(v, whole) && pushFrameWithNumbers<1>(&whole);
   }
   // pushFrame() and then pushIntArgument() of each of the N values (whole numbers below a
   // million), as one step, when the stacks and the buffer have room for all as they stand;
   // false, with nothing done, otherwise (the steps then run one by one and report what fails).
   template <U32 N>
   ORV_HOT_FORCE_INLINE bool pushFrameWithNumbers(const S32* values)
   {
      const U32 size = mStartStackSize;
      const bool pending = numberTextPending();
      // (pushFrame drops a pending number's text: the frame's first argument begins right behind)
      const U32 first = mStart + (pending ? 0 : mLen) + 1 + mArgMark;
      if (mNumFrames >= MaxFrames || size + 1 + N > MaxStackDepth ||
          (U64)first + (N - 1) * PendingArgRoom + FormatBufferSize > mBufferSize)
         return false;
      if (pending)
         mBuffer[mStart] = 0;
      mStartOffsets[size] = mStart;
      mFrameArgStart[++mNumFrames] = size + 1;
      mFrameArgTextsPending[mNumFrames] = PendingWhole;
      mPieceNumbers[size + 1] = NoNumber;
      mArgTextPending[size + 1] = 0;
      for (U32 i = 0; i < N; i++)
      {
         const U32 at = first + i * PendingArgRoom;
         mStartOffsets[size + 1 + i] = at;
         mPieceNumbers[size + 2 + i] = NoNumber;
         mStartNumbers[size + 2 + i] = values[i];
         mArgTextPending[size + 2 + i] = PendingWhole;
         mBuffer[at] = 0;
      }
      mStartStackSize = size + 1 + N;
      mNumValue = values[N - 1];
      mStart = first + N * PendingArgRoom;
      mBuffer[mStart] = 0;
      mNumTextPending = false;
      mNumStart = ~0u;
      mLen = 0;
      mArgMark = 0;
      return true;
   }
   ORV_HOT_INLINE void popFrame()
   {
      if (mNumFrames == 0)
         return;
      mNumTextPending = false;
      mNumStart = ~0u;
      mStartStackSize = mFrameArgStart[mNumFrames--] - 1;
      mStart = mStartOffsets[mStartStackSize];
      mLen = 0;
      mArgMark = 0;
   }

   // The strings pushed since the last pushFrame (at most MaxArgs), behind argv[0] = name.
   void getArgcArgv(const char* name, U32* argc, const char*** argv, bool popStackFrame = false);
   // The same into the caller's array of MaxArgs + 1 entries. Which texts are written first:
   // all (AllTexts); all but those of whole numbers, which still read "" (their numbers are in
   // argNumbers()), for script callees and natives that read them with frameArgNumber
   // (WholesPending); none, for natives that read every argument with frameArgFloat
   // (NumbersPending). writeArgTexts() writes the rest in place: the pointers stay the same.
   enum ArgTexts : U8 { AllTexts, WholesPending, NumbersPending };
   U32 getArgs(const char* name, const char** argv, ArgTexts texts = AllTexts)
   {
      if (texts == AllTexts)
         writeArgTexts();
      else if (texts == WholesPending)
         writeFractionTexts();
      const U32 startStack = mFrameArgStart[mNumFrames];
      U32 argCount = mStartStackSize > startStack ? mStartStackSize - startStack : 0;
      if (argCount > MaxArgs)
         argCount = MaxArgs;
      argv[0] = name;
      const U32* offsets = mStartOffsets + startStack;
      for (U32 i = 0; i < argCount; i++)
         argv[i + 1] = mBuffer + offsets[i];
      return argCount + 1;
   }
   void writeArgTexts()
   {
      if (mFrameArgTextsPending[mNumFrames])
         writeFrameArgTexts();
   }
   void writeFrameArgTexts();
   // Writes the texts of the current frame's arguments pushed as fractions (pushFloatArgument)
   // that are not written yet: wherever argNumbers() says NoNumber, the text is there.
   void writeFractionTexts()
   {
      if (mFrameArgTextsPending[mNumFrames] & PendingFraction)
         writeFrameFractionTexts();
   }
   void writeFrameFractionTexts();
   // The number argv[i] (i >= 1) was pushed as, whole or not (for a fraction the number its
   // text reads as), when argv is what getArgs gave for the current frame; false otherwise,
   // also for an argument pushed as text only.
   bool frameArgFloat(const char* const* argv, U32 i, F64& value) const
   {
      const U32 slot = frameArgSlot(argv, i);
      if (slot && mArgTextPending[slot] == PendingFraction)
      {
         value = consolePrintedNumber(mStartFractions[slot]);
         return true;
      }
      if (!slot || mStartNumbers[slot] == NoNumber)
         return false;
      value = (F64)mStartNumbers[slot];
      return true;
   }
   // The whole number argv[i] (i >= 1) was pushed as, when argv is what getArgs gave for the
   // current frame (a native called from a script, while it runs); false otherwise, also
   // for an argument pushed as text only.
   bool frameArgNumber(const char* const* argv, U32 i, S32& value) const
   {
      const U32 slot = frameArgSlot(argv, i);
      if (!slot || mStartNumbers[slot] == NoNumber)
         return false;
      value = (S32)mStartNumbers[slot];
      return true;
   }
   // Where argv[i] (i >= 1) keeps its number (its index in mStartNumbers), when argv is what
   // getArgs gave for the current frame; 0 otherwise.
   U32 frameArgSlot(const char* const* argv, U32 i) const
   {
      const U32 at = mFrameArgStart[mNumFrames] + i - 1;
      return mNumFrames == 0 || at >= mStartStackSize || argv[i] != mBuffer + mStartOffsets[at] ? 0 : at + 1;
   }
   // The numbers of the same arguments (NoNumber for a plain text) at [1..]; valid until
   // the next push.
   const S64* argNumbers() const
   {
      return mStartNumbers + mFrameArgStart[mNumFrames];
   }

   // Empties the stack (start of the outermost run).
   void reset();

   // Positions to restore after an unwinding overflow.
   struct Mark
   {
      U32 start, len, argMark, startStackSize, numFrames;
   };
   Mark mark()
   {
      settle();
      return Mark{mStart, mLen, mArgMark, mStartStackSize, mNumFrames};
   }
   void restore(const Mark& m)
   {
      mNumTextPending = false;
      mNumStart = ~0u;
      mStart = m.start;
      mLen = 0;
      mArgMark = m.argMark;
      mStartStackSize = m.startStackSize;
      mNumFrames = m.numFrames;
      mBuffer[mStart] = 0;
   }
};

extern StringStack STR;

// Number of script runs active (CodeBlock::exec nesting); 0 when no script is running.
extern U32 gInterpreterDepth;
// When no script runs, empties the string stack so a call from native code starts clean,
// unless one of the arguments points into it (a previous result passed on); whether it did.
bool resetStringStackIfIdle(S32 argc, const char** argv);

// Number to text as the console writes it: "%d" and "%g" (C locale). Return the length.
U32 consoleFormatInt(char* buf, S32 value);
U32 consoleFormatFloat(char* buf, F64 value);   // buf needs 32 bytes
