#pragma once
// An editable UTF-16 text with a lazily rebuilt UTF-8 copy (text controls and fonts).
#include "platform/types.h"
#include "core/tVector.h"

class WideTextBuffer
{
public:
   WideTextBuffer();
   explicit WideTextBuffer(const UTF16* text);
   explicit WideTextBuffer(const UTF8* text);
   WideTextBuffer(const WideTextBuffer& other);
   WideTextBuffer& operator=(const WideTextBuffer& other) { assign(other); return *this; }

   /// A buffer holding each byte of an 8-bit text widened to one unit.
   static WideTextBuffer fromBytes(const char* text);
   void setBytes(const char* text);

   void assign(const WideTextBuffer& other);
   void setUtf16(const UTF16* text);
   void setUtf8(const UTF8* text);
   void constructFromUtf8(const UTF8* text) { setUtf8(text); }

   void appendUtf16(const UTF16* text);
   void appendUtf16(const UTF16* text, U32 units);
   void appendUtf8(const UTF8* text);
   void appendBuffer(const WideTextBuffer& other);
   /// An index at or past the end appends.
   void insertUtf16(U32 index, const UTF16* text);
   void insertUtf16(U32 index, const UTF16* text, U32 units);
   void insertUtf8(U32 index, const UTF8* text);
   void insertBuffer(U32 index, const WideTextBuffer& other);
   /// Removes count units from start (cut at the end of the text).
   void cut(U32 start, U32 count);

   /// Length in units, without the terminator.
   U32   length() const { return mUnits.size() - 1; }
   /// Units including the terminator.
   U32   getUnitCount() const { return mUnits.size(); }
   /// The unit at index; 0 outside the text.
   UTF16 getChar(U32 index) const { return index < mUnits.size() ? mUnits[index] : UTF16(0); }
   const UTF16* getUtf16() const { return mUnits.address(); }
   /// The UTF-8 copy, rebuilt when the text changed.
   const UTF8* getUtf8() const;

   /// Copies into out (size bytes), always terminated when size > 0.
   void  copyUtf8(UTF8* out, U32 size) const;
   /// Copies at most size units and stores 0 in unit size - 1.
   void  copyUtf16(UTF16* out, U32 size) const;
   /// New heap copies (new[]; free with delete[]).
   UTF8* createCopyUtf8() const;
   WideTextBuffer substring(U32 start, U32 count) const;
   UTF8* createSubstringUtf8(U32 start, U32 count) const;

   bool operator==(const WideTextBuffer& o) const;
   bool operator!=(const WideTextBuffer& o) const { return !(*this == o); }

private:
   void markDirty() { mDirty = true; }

   Vector<UTF16>        mUnits;   ///< always ends with a 0 unit
   mutable Vector<UTF8> mUtf8;
   mutable bool         mDirty;
};
