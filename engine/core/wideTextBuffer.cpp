// Editable UTF-16 text with a lazily rebuilt UTF-8 copy.
#include "core/wideTextBuffer.h"
#include "core/unicode.h"
#include <cstring>

// The units start as a lone 0, so length(), which is the size less one, gives 0 and does not wrap.
// The other constructors delegate here and then fill the buffer.
WideTextBuffer::WideTextBuffer() : mDirty(true)
{
   mUnits.push_back(0);
}

WideTextBuffer::WideTextBuffer(const UTF16* text) : WideTextBuffer() { setUtf16(text); }
WideTextBuffer::WideTextBuffer(const UTF8* text) : WideTextBuffer() { setUtf8(text); }
WideTextBuffer::WideTextBuffer(const WideTextBuffer& other) : WideTextBuffer() { assign(other); }

WideTextBuffer WideTextBuffer::fromBytes(const char* text)
{
   WideTextBuffer b;
   b.setBytes(text);
   return b;
}

// Widens without decoding: byte 0xE9 becomes unit 0x00E9, and a two-byte UTF-8 character becomes
// two units. Reading through U8 keeps bytes from 0x80 up from being sign-extended. Null gives an
// empty text.
void WideTextBuffer::setBytes(const char* text)
{
   mUnits.clear();
   if (text)
      for (const U8* p = (const U8*)text; *p; p++) mUnits.push_back(UTF16(*p));
   mUnits.push_back(0);
   markDirty();
}

// Copies the units only; the UTF-8 copy is made anew by the next getUtf8().
void WideTextBuffer::assign(const WideTextBuffer& other)
{
   if (this == &other) return;
   mUnits = other.mUnits;
   markDirty();
}

// The old units go before text is read, so text must not point into this buffer.
void WideTextBuffer::setUtf16(const UTF16* text)
{
   mUnits.clear();
   mUnits.push_back(0);
   appendUtf16(text);
}

void WideTextBuffer::setUtf8(const UTF8* text)
{
   mUnits.clear();
   mUnits.push_back(0);
   appendUtf8(text);
}

void WideTextBuffer::appendUtf16(const UTF16* text) { appendUtf16(text, strlenUTF16(text)); }

void WideTextBuffer::appendUtf16(const UTF16* text, U32 units)
{
   insertUtf16(length(), text, units);
}

void WideTextBuffer::appendUtf8(const UTF8* text)
{
   insertUtf8(length(), text);
}

void WideTextBuffer::appendBuffer(const WideTextBuffer& other)
{
   if (this == &other) { WideTextBuffer copy(other); appendBuffer(copy); return; }
   appendUtf16(other.getUtf16(), other.length());
}

void WideTextBuffer::insertUtf16(U32 index, const UTF16* text) { insertUtf16(index, text, strlenUTF16(text)); }

// units alone decides the length, so zeros inside text are kept. Inserting 3 units at index 2 of
// "abcd" moves "cd" and the terminator from 2 to 5 and gives 8 units.
void WideTextBuffer::insertUtf16(U32 index, const UTF16* text, U32 units)
{
   markDirty();
   if (!text || units == 0) return;
   U32 len = length();
   if (index > len) index = len;
   U32 oldCount = mUnits.size();
   // Copy first: text may point into our own storage.
   Vector<UTF16> incoming;
   incoming.setSize(units);
   std::memcpy(incoming.address(), text, sizeof(UTF16) * units);
   mUnits.setSize(oldCount + units);
   UTF16* d = mUnits.address();
   // The ranges can overlap, hence memmove. oldCount includes the terminator, which moves along
   // with the tail.
   std::memmove(d + index + units, d + index, sizeof(UTF16) * (oldCount - index));
   std::memcpy(d + index, incoming.address(), sizeof(UTF16) * units);
}

void WideTextBuffer::insertUtf8(U32 index, const UTF8* text)
{
   markDirty();
   if (!text || !*text) return;
   UTF16* wide = convertUTF8toUTF16_create(text);
   insertUtf16(index, wide);
   delete[] wide;
}

void WideTextBuffer::insertBuffer(U32 index, const WideTextBuffer& other)
{
   if (this == &other) { WideTextBuffer copy(other); insertBuffer(index, copy); return; }
   insertUtf16(index, other.getUtf16(), other.length());
}

void WideTextBuffer::cut(U32 start, U32 count)
{
   markDirty();
   U32 len = length();
   if (start >= len || count == 0) return;
   // Comparing with len - start avoids an overflow of start + count: with length 5, start 3 and
   // count 10, 2 units go.
   if (count > len - start) count = len - start;
   mUnits.erase(start, count);
}

// The pointer belongs to the buffer and holds until the next rebuild or until the buffer is
// destroyed.
const UTF8* WideTextBuffer::getUtf8() const
{
   if (mDirty)
   {
      // Two units and the terminator give 7 bytes, so 4 bytes still remain before the second unit,
      // as convertUTF16toUTF8 requires.
      U32 size = 3 * mUnits.size() - 2; // room for every unit as three bytes, and the NUL
      mUtf8.setSize(size);
      U32 n = convertUTF16toUTF8(mUnits.address(), mUtf8.address(), size);
      mUtf8.setSize(n + 1);
      mDirty = false;
   }
   return mUtf8.address();
}

void WideTextBuffer::copyUtf8(UTF8* out, U32 size) const
{
   if (!out || size == 0) return;
   convertUTF16toUTF8(mUnits.address(), out, size);
}

// "abc" into 3 units gives "ab", as the last store overwrites the c. Into 10 units it copies 4 and
// sets unit 9, leaving units 4 to 8 as they were.
void WideTextBuffer::copyUtf16(UTF16* out, U32 size) const
{
   if (!out || size == 0) return;
   U32 n = mUnits.size() < size ? mUnits.size() : size;
   std::memcpy(out, mUnits.address(), sizeof(UTF16) * n);
   out[size - 1] = 0;
}

UTF8* WideTextBuffer::createCopyUtf8() const
{
   const UTF8* s = getUtf8();
   dsize_t n = std::strlen(s) + 1;
   UTF8* r = new UTF8[n];
   std::memcpy(r, s, n);
   return r;
}

// A start at or past the end gives an empty text.
WideTextBuffer WideTextBuffer::substring(U32 start, U32 count) const
{
   WideTextBuffer r;
   U32 len = length();
   if (start < len && count > 0)
   {
      if (count > len - start) count = len - start;
      r.appendUtf16(mUnits.address() + start, count);
   }
   return r;
}

UTF8* WideTextBuffer::createSubstringUtf8(U32 start, U32 count) const
{
   return substring(start, count).createCopyUtf8();
}

bool WideTextBuffer::operator==(const WideTextBuffer& o) const
{
   return mUnits.size() == o.mUnits.size() &&
          std::memcmp(mUnits.address(), o.mUnits.address(), sizeof(UTF16) * mUnits.size()) == 0;
}
