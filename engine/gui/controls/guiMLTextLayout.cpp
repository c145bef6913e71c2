// The markup reflow: reads the control's text, applies its tags and lays the runs between
// them out into lines, around placed bitmaps, with clipping, justification, margins and tab
// stops. Every record made here comes from the view chunker, emptied at the next reflow.
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "console/console.h"
#include "core/unicode.h"
#include "gui/controls/guiMLTextCtrl.h"

namespace
{
   /// Height of the sentinel block that closes the block list.
   const S32 kSentinelHeight = 8388607;

   // Only A to Z are lowered; other letters are compared as they stand.
   inline UTF16 lowerUnit(UTF16 c) { return c >= 'A' && c <= 'Z' ? UTF16(c + 32) : c; }

   /// Does the text at pos begin with the tag text (matched without case)? The text is
   /// terminated, so a short text fails at its terminator.
   template <class Ch> bool matchTag(const Ch* text, U32 pos, const char* tag)
   {
      // Only the text side is lowered, so the tag must be given in lower case. The unsigned cast
      // keeps a byte above 127 in the char version from being sign extended into a large 16-bit
      // value.
      for (; *tag; tag++, pos++)
         if (lowerUnit(UTF16(std::make_unsigned_t<Ch>(text[pos]))) != UTF16(U8(*tag)))
            return false;
      return true;
   }

   /// Advances idx to ch, stopping at a terminator, newline, ':' or '>'; true only when it
   /// stopped on ch and moved at least one character.
   template <class Ch> bool scanForChar(const Ch* text, U32& idx, Ch ch)
   {
      // The start is kept so that an empty argument is refused: in "<a:>" the scan stops at once
      // on '>', idx still equals start, and the result is false.
      const U32 start = idx;
      while (text[idx] != ch && text[idx] != 0 && text[idx] != ':' && text[idx] != '>' && text[idx] != '\n')
         idx++;
      return text[idx] == ch && idx != start;
   }

   /// The leading decimal integer of text[start, end) (0 without one), held within S32.
   S32 readInt(const UTF16* text, U32 start, U32 end)
   {
      U32 i = start;
      while (i < end && (text[i] == ' ' || text[i] == '\t'))
         i++;
      bool negative = false;
      if (i < end && (text[i] == '-' || text[i] == '+'))
         negative = text[i++] == '-';
      S64 value = 0;
      // The value is held at 2147483648, one above INT_MAX, so digits of any number cannot
      // overflow S64 and "-2147483648" still comes out exact. Reading stops at the first character
      // that is no digit: "12px" gives 12.
      for (; i < end && text[i] >= '0' && text[i] <= '9'; i++)
         value = std::min<S64>(value * 10 + (text[i] - '0'), S64(INT_MAX) + 1);
      if (negative)
         value = -value;
      return S32(std::clamp<S64>(value, INT_MIN, INT_MAX));
   }

   /// A colour digit: 0-9, then letters on from A (either case) up to Z = 35; anything else -1.
   S32 colorDigit(UTF16 c)
   {
      if (c >= '0' && c <= '9')
         return c - '0';
      if (c >= 'a' && c <= 'z')
         return c - 'a' + 10;
      if (c >= 'A' && c <= 'Z')
         return c - 'A' + 10;
      return -1;
   }

   // The sum is masked to a byte because digits can go beyond 15: "ff" gives 16 * 15 + 15 = 255,
   // while "g0" gives 16 * 16 + 0 = 256, which wraps to 0.
   U8 colorPair(const UTF16* p) { return U8((16 * colorDigit(p[0]) + colorDigit(p[1])) & 0xFF); }

   // Converts one UTF-16 unit at a time. The reserved length is only a first guess, as a unit
   // outside ASCII takes more than one byte.
   std::string utf8Of(const UTF16* text, U32 start, U32 len)
   {
      std::string out;
      out.reserve(len);
      for (U32 i = 0; i < len; i++)
      {
         UTF8 buf[4];
         const U32 n = oneUTF32toUTF8(text[start + i], buf);
         out.append((const char*)buf, n);
      }
      return out;
   }
}

//-----------------------------------------------------------------------------
// Caches
//-----------------------------------------------------------------------------

GuiMLTextCtrl::Font* GuiMLTextCtrl::allocFont(const char* faceName, U32 faceNameLen, U32 size)
{
   // The cache is keyed by the exact bytes of the face name and the size, so names that differ
   // only in case get separate records.
   for (Font* f = mFontList; f; f = f->next)
      if (f->faceNameLen == faceNameLen && f->size == size && !std::memcmp(f->faceName, faceName, faceNameLen))
         return f;

   std::string name(faceName, faceNameLen);
   Resource<GFont> res = GFont::loadOrCreate(name.c_str(), size, Con::getGlobalVariable("$GUI::fontCacheDirectory"), 0);
   // A failed load leaves no record behind, so the same face is tried again when it is next asked
   // for.
   if (res.isNull())
      return nullptr;
   // The record is built in place in chunk memory because it holds a font resource. The chunker
   // only gives back raw memory, so freeResources has to run the destructor itself. The name is
   // copied, since callers such as scanTag pass a temporary string.
   Font* f = new (mResourceChunker.alloc(sizeof(Font))) Font();
   f->faceName = static_cast<char*>(mResourceChunker.alloc(faceNameLen + 1));
   std::memcpy(f->faceName, faceName, faceNameLen);
   f->faceName[faceNameLen] = 0;
   f->faceNameLen = faceNameLen;
   f->size = size;
   f->fontRes = res;
   f->next = mFontList;
   mFontList = f;
   return f;
}

// Works as allocFont does: found by name, else loaded and cached, with null and no record when the
// texture does not load. The records live until freeResources, so a reflow does not load its
// images again.
GuiMLTextCtrl::Bitmap* GuiMLTextCtrl::allocBitmap(const char* bitmapName, U32 bitmapNameLen)
{
   for (Bitmap* b = mBitmapCache; b; b = b->next)
      if (b->bitmapNameLen == bitmapNameLen && !std::memcmp(b->bitmapName, bitmapName, bitmapNameLen))
         return b;

   // Names of any length: the copy is sized to the name.
   std::string name(bitmapName, bitmapNameLen);
   TextureRef texture(name.c_str(), PlainTexture, false);
   if (!texture)
      return nullptr;
   Bitmap* b = new (mResourceChunker.alloc(sizeof(Bitmap))) Bitmap();
   b->bitmapName = static_cast<char*>(mResourceChunker.alloc(bitmapNameLen + 1));
   std::memcpy(b->bitmapName, bitmapName, bitmapNameLen);
   b->bitmapName[bitmapNameLen] = 0;
   b->bitmapNameLen = bitmapNameLen;
   b->bitmapHandle = texture;
   b->next = mBitmapCache;
   mBitmapCache = b;
   return b;
}

// Records the top of the line now being built under the given id. The first tag with an id wins; a
// later one is reported and ignored, and its markup is still consumed by scanTag.
void GuiMLTextCtrl::allocLineTag(S32 id)
{
   for (LineTag* t = mTagList; t; t = t->next)
      if (t->id == id)
      {
         Con::printWarning("GuiMLTextCtrl - can't add duplicate line tags!");
         return;
      }
   LineTag* tag = viewAlloc<LineTag>();
   tag->id = id;
   tag->y = mCurY;
   tag->next = mTagList;
   mTagList = tag;
}

// A copy takes over every field, next included, but starts as not used, so it can be changed until
// the first text is emitted with it.
GuiMLTextCtrl::Style* GuiMLTextCtrl::allocStyle(Style* copyOf)
{
   Style* s = viewAlloc<Style>();
   if (copyOf)
      *s = *copyOf;
   else
      *s = Style{};
   s->used = false;
   return s;
}

// Gives a style that may be changed without altering text already emitted. Atoms keep a pointer to
// their style, so one marked as used is copied first: in "<color:ff0000>a<color:00ff00>b" the
// second tag makes a new style and "a" stays red.
GuiMLTextCtrl::Style* GuiMLTextCtrl::writableStyle()
{
   if (mCurStyle->used)
      mCurStyle = allocStyle(mCurStyle);  // same next: the copy stands in its place
   return mCurStyle;
}

// Everything these pointers lead to lies in the view chunker, so they are cleared together with
// it; one left set would point into freed memory. The fonts and bitmaps are in the other chunker
// and survive.
void GuiMLTextCtrl::freeLineBuffers()
{
   mViewChunker.freeBlocks();
   mLineList = nullptr;
   mBitmapList = nullptr;
   mTagList = nullptr;
   mHitURL = nullptr;
   mCurStyle = nullptr;
   mCurURL = nullptr;
   mLineAtoms = mEmitAtoms = nullptr;
   mTabStops = nullptr;
   mTabStopCount = 0;
   mDirty = true;
}

void GuiMLTextCtrl::freeResources()
{
   // Destructors run before the chunks are given back, because they release the font and texture
   // handles. The line buffers go too, as their styles and bitmap records point at the entries
   // freed here.
   for (Font* f = mFontList; f; f = f->next)
      f->~Font();
   for (Bitmap* b = mBitmapCache; b; b = b->next)
      b->~Bitmap();
   mFontList = nullptr;
   mBitmapCache = nullptr;
   mResourceChunker.freeBlocks();
   freeLineBuffers();
}

//-----------------------------------------------------------------------------
// Emitting
//-----------------------------------------------------------------------------

void GuiMLTextCtrl::emitTextToken(U32 textStart, U32 len)
{
   // With no room between the margins no text could ever be placed, so it is dropped here instead
   // of waiting in the queue.
   if (mCurLMargin >= mCurRMargin)
      return;
   Atom* a = viewAlloc<Atom>();
   GFont* font = mCurStyle->font->fontRes;
   *a = Atom{};
   // The atom refers to the text by position and length and copies nothing. Its width and x are
   // set later by splitAtomListEmit and its y by emitNewLine.
   a->textStart = textStart;
   a->len = len;
   a->style = mCurStyle;
   // From here on writableStyle copies this style before any change.
   mCurStyle->used = true;
   a->baseLine = font->getBaseline();
   a->descent = font->getDescent();
   a->url = mCurURL;
   a->isClipped = false;
   a->next = nullptr;
   *mEmitAtomsTail = a;
   // Atoms queue up until processEmitAtoms lays them out, so several runs with different styles
   // can be fitted into a line together.
   mEmitAtomsTail = &a->next;
}

// Closes the line under construction, adds it to the line list and sets up the next one. The atoms
// placed since the last call become its contents. An empty line is kept too, with the height of
// the current font.
void GuiMLTextCtrl::emitNewLine(U32 textStart)
{
   // Clipping ends with its line, so text after a new line wraps again.
   mCurClipX = 0;
   Line* line = viewAlloc<Line>();
   line->y = mCurY;
   line->height = S32(mCurStyle->font->fontRes->getHeight());
   line->divStyle = mCurDiv;
   line->textStart = mLineStart;
   // This length serves a line without atoms; one with atoms is measured again below, up to the
   // end of its last atom.
   line->len = textStart > mLineStart ? textStart - mLineStart : 0;
   line->atomList = mLineAtoms;
   line->next = nullptr;
   *mLineInsert = line;
   mLineInsert = &line->next;
   mLineStart = textStart;
   mCurX = mCurLMargin;
   mCurTabStop = 0;

   if (mLineAtoms)
   {
      U32 maxBase = 0, maxDescent = 0;
      Atom* last = nullptr;
      for (Atom* a = mLineAtoms; a; a = a->next)
      {
         maxBase = std::max(maxBase, a->baseLine);
         maxDescent = std::max(maxDescent, a->descent);
         last = a;
      }
      // Atoms of different fonts share one baseline. With baselines 12 and 20 and descents 3 and 5
      // the line is 20 + 5 = 25 high, and the atom with baseline 12 starts 8 below the line's top.
      line->height = S32(maxBase + maxDescent);
      // On a wrap the caller's textStart can lie beyond text that is still to be placed, so the
      // line ends at its last atom and the next begins there.
      const U32 end = last->textStart + last->len;
      line->len = end > line->textStart ? end - line->textStart : 0;
      mLineStart = end;
      for (Atom* a = mLineAtoms; a; a = a->next)
         a->yStart = mCurY + S32(maxBase) - S32(a->baseLine);
   }
   // This must follow the loop that sets yStart, which measures from the top of the closed line.
   mCurY += line->height;
   mLineAtoms = nullptr;
   mLineAtomsTail = &mLineAtoms;

   // Blocks that end at or above the new y are passed.
   for (BitmapRef** b = &mBlockList; *b;)
      if (*b != &mSentinelBlock && (*b)->point.y + (*b)->extent.y <= mCurY)
         *b = (*b)->nextBlocker;
      else
         b = &(*b)->nextBlocker;
   mMaxY = std::max(mMaxY, mCurY);
}

// Moves down until no bitmap stands beside the text. The loop ends because emitNewLine unlinks
// each block it has passed, until only the sentinel is left.
void GuiMLTextCtrl::newLinesPastBlocks(U32 textStart)
{
   while (mBlockList != &mSentinelBlock)
   {
      const S32 y = mCurY;
      emitNewLine(textStart);
      if (mCurY == y)
      {
         // A line of no height never passes a block: the blocks are dropped instead.
         mBlockList = &mSentinelBlock;
         break;
      }
   }
}

// Places as much of the list as fits into one gap of the given width, starting at mCurX, and
// returns the atoms still to be placed, or null. Without clipping, text is broken at the gap's end
// and the rest is returned. With clipping, text past the edge is cut off instead of wrapped.
GuiMLTextCtrl::Atom* GuiMLTextCtrl::splitAtomListEmit(Atom* list, S32 width, bool* placed)
{
   const UTF16* text = mTextBuffer.getUtf16();
   const bool clipping = mCurClipX != 0;
   S32 total = 0;
   Atom* emitted = nullptr;
   Atom** emittedTail = &emitted;
   Atom* lastWhole = nullptr;   // the last atom placed whole (clipping)
   bool clipLastWhole = false;
   bool full = false;           // clipping: no room for anything after this

   while (list)
   {
      Atom* atom = list;
      GFont* font = fontOfAtom(atom);
      const UTF16* str = text + atom->textStart;
      const U32 room = U32(std::max(width - total, 0));
      Atom* rest = atom->next;
      bool cut = false;

      if (!clipping)
      {
         const U32 brk = font->findBreakPosition16(str, atom->len, room, true);
         // Nothing fits, or the break would fall inside a word while the gap already holds text:
         // the atom is left for the next gap. Only the first atom of a gap may be broken inside a
         // word; without that, a word wider than the gap could not be placed.
         if (brk == 0 || (brk < atom->len && str[brk - 1] != ' ' && emitted))
            break;
         atom->width = font->textWidthTight16(str, brk);
         if (brk < atom->len)
         {
            // The tail is a copy, so it keeps the style and link of the atom. An atom at 40 with
            // length 30 and a break at 18 becomes 40 with length 18 and a tail at 58 with length
            // 12.
            Atom* tail = viewAlloc<Atom>();
            *tail = *atom;
            tail->textStart = atom->textStart + brk;
            tail->len = atom->len - brk;
            tail->next = atom->next;
            atom->len = brk;
            rest = tail;
            cut = true;
         }
      }
      else
      {
         const U32 brk = full ? 0 : font->findBreakPosition16(str, atom->len, room, false);
         if (brk == 0)
         {
            // An atom without room is emptied but still goes into the line. That uses it up, so
            // clipped text does not reappear on the next line.
            atom->len = 0;
            atom->width = 0;
            if (!full && lastWhole)
               clipLastWhole = true;
            full = true;
         }
         else if (brk >= atom->len)
         {
            atom->width = font->textWidthTight16(str, brk);
            lastWhole = atom;
         }
         else
         {
            // Room for the three dots is taken off before the text is measured: with 100 left and
            // dots 12 wide, the text must fit into 88.
            const S32 dots = S32(font->textWidth16((const UTF16*)u"...", 3));
            const U32 fit = font->findBreakPosition16(str, atom->len, U32(std::max(S32(room) - dots, 0)), false);
            if (fit)
            {
               atom->len = fit;
               // The width covers the text and the dots, so the atom fills the gap exactly.
               atom->width = room;
               atom->isClipped = true;
               lastWhole = nullptr;
            }
            else
            {
               atom->len = 0;
               atom->width = 0;
               // The dots do not fit after even one character of this atom, so the last atom
               // placed whole has to give up characters for them.
               if (lastWhole)
                  clipLastWhole = true;
            }
            full = true;
         }
      }

      total += S32(atom->width);
      atom->next = nullptr;
      *emittedTail = atom;
      emittedTail = &atom->next;
      list = rest;
      // After a cut the gap is full, and the tail belongs to the next gap or line.
      if (cut || total > width)
         break;
   }

   if (clipLastWhole && lastWhole)
   {
      // The dots must fit into the width the atom already has. That width is left as it is, so the
      // total and the positions after it do not move.
      GFont* font = fontOfAtom(lastWhole);
      const S32 dots = S32(font->textWidth16((const UTF16*)u"...", 3));
      const U32 fit = font->findBreakPosition16(text + lastWhole->textStart, lastWhole->len,
                                                U32(std::max(S32(lastWhole->width) - dots, 0)), false);
      if (fit)
      {
         lastWhole->len = fit;
         lastWhole->isClipped = true;
      }
   }

   // Justification acts on each gap separately. In a gap of 300 with 100 of text, centring moves
   // mCurX by 100 and right justification by 200.
   if (total < width)
   {
      if (mCurJustify == 2)
         mCurX += (width - total) / 2;
      else if (mCurJustify == 1)
         mCurX += width - total;
   }

   *placed = emitted != nullptr;
   // Positions are set only now, because the shift for justification depends on the total width of
   // the placed atoms.
   for (Atom* a = emitted; a;)
   {
      Atom* next = a->next;
      a->xStart = mCurX;
      mCurX += S32(a->width);
      a->next = nullptr;
      *mLineAtomsTail = a;
      mLineAtomsTail = &a->next;
      a = next;
   }
   return list;
}

// Lays the queued atoms out over as many lines as they need, filling the gaps between the blocks
// from left to right. When the last atom is placed the line stays open, and later text goes on
// from mCurX.
void GuiMLTextCtrl::processEmitAtoms()
{
   // The queue is taken over and reset first, so text emitted after this call starts a new one.
   Atom* list = mEmitAtoms;
   mEmitAtoms = nullptr;
   mEmitAtomsTail = &mEmitAtoms;
   bool tryAgain = true;  // one extra new line when nothing fits

   while (list)
   {
      bool placedAny = false;
      for (BitmapRef* blk = mBlockList; blk && list; blk = blk->nextBlocker)
      {
         // The block lies wholly to the left of the current position and leaves no gap.
         if (mCurX >= blk->point.x + blk->extent.x)
            continue;
         if (mCurX < blk->point.x)
         {
            // A gap ends at the next block, the right margin or the clip edge, whichever comes
            // first. The sentinel stands at the control's width, so the last gap has an end too.
            S32 end = std::min(blk->point.x, mCurRMargin);
            if (mCurClipX && mCurClipX < end)
               end = mCurClipX;
            // The margin or clip edge is reached, so blocks further right are of no use and the
            // rest goes to a new line.
            if (end <= mCurX)
               break;
            bool placed = false;
            list = splitAtomListEmit(list, end - mCurX, &placed);
            placedAny |= placed;
            if (!list)
               break;
         }
         // Whatever did not fit before the block is tried again beyond it.
         mCurX = blk->point.x + blk->extent.x;
      }
      if (!list)
         break;
      const S32 y = mCurY;
      // Nothing was placed though no bitmap was in the way. The line may just have been full
      // already, so one fresh line is allowed in each call before the rest is given up; without
      // the limit this loop would not end.
      if (!placedAny && mBlockList == &mSentinelBlock)
      {
         if (!tryAgain)
            break;  // nothing fits even on a fresh line: the rest is dropped
         tryAgain = false;
      }
      // This also takes mCurX back to the left margin and ends clipping.
      emitNewLine(mScanPos);
      // Lines of no height past a bitmap block would never pass it.
      if (!placedAny && mCurY == y && mBlockList != &mSentinelBlock)
         mBlockList = &mSentinelBlock;
   }
}

// Finds a place for a bitmap on the current line or further down and makes it a block that later
// text flows around. The caller must have laid out the waiting text first, as mCurX is taken as
// the end of it.
void GuiMLTextCtrl::emitBitmapToken(Bitmap* bmp, U32 textStart, bool bitmapBreak)
{
   if (mCurRMargin <= mCurLMargin)
      return;
   const S32 w = S32(bmp->bitmapHandle.getBitmapWidth()), h = S32(bmp->bitmapHandle.getBitmapHeight());
   // Wider than the space between the margins, it could fit on no line.
   if (w > mCurRMargin - mCurLMargin)
      return;

   // A record stands in two lists: nextBlocker links the blocks still beside the current line, and
   // next links all bitmaps placed. Passing or dropping a block takes it out of the first list
   // only.
   BitmapRef* ref = viewAlloc<BitmapRef>();
   ref->extent = Point2I(w, h);
   ref->point = Point2I(0, 0);
   ref->bitmap = bmp;
   ref->nextBlocker = nullptr;

   if (bitmapBreak)
      newLinesPastBlocks(textStart);

   for (;;)
   {
      // Walks the gaps without moving mCurX, so text that follows can still use the space to the
      // left of the bitmap.
      S32 pos = mCurX;
      for (BitmapRef** link = &mBlockList; *link; link = &(*link)->nextBlocker)
      {
         BitmapRef* blk = *link;
         if (blk->point.x > pos)
         {
            const S32 end = std::min(blk->point.x, mCurRMargin);
            const S32 gap = end - pos;
            // The first gap wide enough is taken. In a gap from 40 to 240, a centred bitmap 50
            // wide gets x = 40 + (200 - 50) / 2 = 115.
            if (gap >= w)
            {
               S32 x = pos;
               if (mCurJustify == 2)
                  x = pos + (gap - w) / 2;
               else if (mCurJustify == 1)
                  x = end - w;
               ref->point = Point2I(x, mCurY);
               // Inserting it before the block that closes the gap keeps the list ordered from
               // left to right, as processEmitAtoms needs.
               ref->nextBlocker = blk;
               *link = ref;
               ref->next = mBitmapList;
               mBitmapList = ref;
               // A bitmap can reach below the last line of text, and the control must be high
               // enough for it.
               mMaxY = std::max(mMaxY, mCurY + h);
               return;
            }
         }
         pos = std::max(pos, blk->point.x + blk->extent.x);
      }
      // A fresh line with nothing in the way that still has no room (a right margin beyond
      // the control's width) never will: the bitmap is skipped.
      if (mBlockList == &mSentinelBlock && mCurX == mCurLMargin)
         return;
      const S32 y = mCurY;
      emitNewLine(textStart);
      if (mCurY == y && mBlockList != &mSentinelBlock)
         mBlockList = &mSentinelBlock;
   }
}

//-----------------------------------------------------------------------------
// Tags
//-----------------------------------------------------------------------------

bool GuiMLTextCtrl::scanTag(U32 at)
{
   // Reads one tag, where at is the position just after '<'. True means the tag was consumed and
   // mScanPos stands behind its '>'. Each false comes before anything is changed, so reflow can
   // show the '<' as plain text. Tags that alter the layout call processEmitAtoms first, so
   // waiting text is placed under the old settings; style and link tags need not, since each atom
   // carries its own.
   const UTF16* text = mTextBuffer.getUtf16();
   const S32 width = mBounds.extent.x;

   // One argument from start up to the wanted character; idx ends on that character.
   auto arg = [&](U32 start, U32& idx, UTF16 ch) {
      idx = start;
      return scanForChar(text, idx, ch);
   };
   // Shared by the four colour tags, with the member pointer choosing the field. "ff8000" gives
   // 255, 128, 0 and full alpha; two more digits set the alpha.
   auto colorArg = [&](const char* tag, ColorI Style::*member) {
      const U32 start = at + U32(std::strlen(tag));
      U32 idx;
      if (!arg(start, idx, '>'))
         return false;
      const U32 len = idx - start;
      if (len != 6 && len != 8)
         return false;
      const UTF16* p = text + start;
      const ColorI c(colorPair(p), colorPair(p + 2), colorPair(p + 4), len == 8 ? colorPair(p + 6) : U8(255));
      writableStyle()->*member = c;
      mScanPos = idx + 1;
      return true;
   };
   // A percentage is taken of the control's width, in 64 bits so that a large number cannot
   // overflow: 25 at a width of 640 gives 160.
   auto marginValue = [&](S32 n, bool percent) {
      return percent ? S32(std::clamp<S64>(S64(n) * width / 100, INT_MIN, INT_MAX)) : n;
   };
   auto simple = [&](const char* tag) {
      if (!matchTag(text, at, tag))
         return false;
      mScanPos = at + U32(std::strlen(tag));
      return true;
   };

   if (simple("br>"))
   {
      // Waiting text has to be placed before the line is closed, or it would land below the break.
      processEmitAtoms();
      emitNewLine(mScanPos);
      mCurDiv = 0;
      return true;
   }
   if (matchTag(text, at, "font:"))
   {
      U32 nameEnd, sizeEnd;
      const U32 nameStart = at + 5;
      if (!arg(nameStart, nameEnd, ':') || !arg(nameEnd + 1, sizeEnd, '>'))
         return false;
      const S32 size = readInt(text, nameEnd + 1, sizeEnd);
      // A size outside 1 to 64 makes the tag invalid, and it is shown as text.
      if (size < 1 || size > 64)
         return false;
      mScanPos = sizeEnd + 1;
      const std::string name = utf8Of(text, nameStart, nameEnd - nameStart);
      // A font that cannot be loaded leaves the style as it was, but the tag is still consumed.
      if (Font* f = allocFont(name.c_str(), U32(name.size()), U32(size)))
         writableStyle()->font = f;
      return true;
   }
   if (matchTag(text, at, "tag:"))
   {
      U32 idx;
      if (!arg(at + 4, idx, '>'))
         return false;
      allocLineTag(readInt(text, at + 4, idx));
      mScanPos = idx + 1;
      return true;
   }
   if (matchTag(text, at, "color:"))
      return colorArg("color:", &Style::color);
   if (matchTag(text, at, "shadowcolor:"))
      return colorArg("shadowcolor:", &Style::shadowColor);
   if (matchTag(text, at, "linkcolor:"))
      return colorArg("linkcolor:", &Style::linkColor);
   if (matchTag(text, at, "linkcolorhl:"))
      return colorArg("linkcolorhl:", &Style::linkColorHL);
   if (matchTag(text, at, "shadow:"))
   {
      U32 xEnd, yEnd;
      if (!arg(at + 7, xEnd, ':') || !arg(xEnd + 1, yEnd, '>'))
         return false;
      writableStyle()->shadowOffset = Point2I(readInt(text, at + 7, xEnd), readInt(text, xEnd + 1, yEnd));
      mScanPos = yEnd + 1;
      return true;
   }
   if (matchTag(text, at, "bitmap"))
   {
      U32 start = at + 6;
      bool bitmapBreak = false;
      // "bitmapk:" is the form that first moves below the bitmaps already placed.
      if (lowerUnit(text[start]) == 'k')
      {
         bitmapBreak = true;
         start++;
      }
      if (text[start] != ':')
         return false;
      start++;
      U32 idx;
      if (!arg(start, idx, '>'))
         return false;
      // The position moves before the waiting text is laid out, because processEmitAtoms hands
      // mScanPos to emitNewLine when it wraps.
      mScanPos = idx + 1;
      processEmitAtoms();
      const std::string name = utf8Of(text, start, idx - start);
      if (Bitmap* bmp = allocBitmap(name.c_str(), U32(name.size())))
         emitBitmapToken(bmp, start, bitmapBreak);
      return true;
   }
   if (simple("spush>"))
   {
      // The new top is a copy linked to the style below it. Changes after the push go to the copy,
      // so "spop" brings the old style back.
      Style* s = allocStyle(mCurStyle);
      s->next = mCurStyle;
      mCurStyle = s;
      return true;
   }
   if (simple("spop>"))
   {
      // The base style has no next, so surplus pops do nothing and mCurStyle stays set.
      if (mCurStyle->next)
         mCurStyle = mCurStyle->next;
      return true;
   }
   if (simple("sbreak>"))
   {
      processEmitAtoms();
      newLinesPastBlocks(mScanPos);
      return true;
   }
   static const char* const kJustify[] = { "just:left>", "just:right>", "just:center>" };
   // The index in the table is the justification value that splitAtomListEmit and emitBitmapToken
   // test, so the order left, right, center must stay.
   for (S32 j = 0; j < 3; j++)
      if (simple(kJustify[j]))
      {
         processEmitAtoms();
         mCurJustify = j;
         return true;
      }
   if (matchTag(text, at, "a:"))
   {
      U32 idx;
      if (!arg(at + 2, idx, '>'))
         return false;
      // The target is kept as a range of the text. Atoms emitted until "/a>" point to this record,
      // and a second "a:" simply takes its place, as links do not nest.
      URL* url = viewAlloc<URL>();
      url->mouseDown = false;
      url->textStart = at + 2;
      url->len = idx - (at + 2);
      url->noUnderline = matchTag(text, at + 2, "gamelink");
      mCurURL = url;
      mScanPos = idx + 1;
      return true;
   }
   if (simple("/a>"))
   {
      mCurURL = nullptr;
      return true;
   }
   const bool lPercent = matchTag(text, at, "lmargin%:");
   if (lPercent || matchTag(text, at, "lmargin:"))
   {
      const U32 start = at + (lPercent ? 9 : 8);
      U32 idx;
      if (!arg(start, idx, '>'))
         return false;
      mScanPos = idx + 1;
      processEmitAtoms();
      S32 margin = marginValue(readInt(text, start, idx), lPercent);
      // Compared unsigned: a negative margin, or one at or beyond the width, is the last column.
      if (U32(margin) >= U32(width))
         margin = width - 1;
      // At the start of a line the position follows the margin in either direction. Further along
      // it is only pushed right, so it does not move back over text already placed.
      if (mCurX == mCurLMargin)
         mCurX = margin;
      mCurLMargin = margin;
      mCurX = std::max(mCurX, mCurLMargin);
      return true;
   }
   const bool rPercent = matchTag(text, at, "rmargin%:");
   if (rPercent || matchTag(text, at, "rmargin:"))
   {
      const U32 start = at + (rPercent ? 9 : 8);
      U32 idx;
      if (!arg(start, idx, '>'))
         return false;
      mScanPos = idx + 1;
      processEmitAtoms();
      mCurRMargin = marginValue(readInt(text, start, idx), rPercent);
      // A clip edge set earlier must not lie outside the new margin.
      if (mCurClipX > mCurRMargin)
         mCurClipX = mCurRMargin;
      return true;
   }
   if (matchTag(text, at, "clip:"))
   {
      U32 idx;
      if (!arg(at + 5, idx, '>'))
         return false;
      mScanPos = idx + 1;
      processEmitAtoms();
      const S32 w = readInt(text, at + 5, idx);
      // The edge is an absolute x: a clip of 100 at mCurX 50 ends at 150, or at the right margin
      // if that comes first. A width of 0 turns clipping off.
      mCurClipX = w ? S32(std::clamp<S64>(S64(mCurX) + w, INT_MIN, INT_MAX)) : 0;
      if (mCurClipX > mCurRMargin)
         mCurClipX = mCurRMargin;
      return true;
   }
   if (simple("/clip>"))
   {
      processEmitAtoms();
      mCurClipX = 0;
      return true;
   }
   if (matchTag(text, at, "div:"))
   {
      U32 idx;
      if (!arg(at + 4, idx, '>'))
         return false;
      // The value goes into each line closed from now on, wrapped ones included, until "br" or a
      // newline character resets it to 0.
      mCurDiv = readInt(text, at + 4, idx);
      mScanPos = idx + 1;
      return true;
   }
   if (matchTag(text, at, "tab:"))
   {
      const U32 start = at + 4;
      U32 idx;
      if (!arg(start, idx, '>'))
         return false;
      // The stops are counted first because the chunk array cannot grow. "40,120" has one comma
      // and so two stops; an empty entry reads as 0.
      U32 count = 1;
      for (U32 i = start; i < idx; i++)
         if (text[i] == ',')
            count++;
      mTabStops = static_cast<S32*>(mViewChunker.alloc(count * sizeof(S32)));
      mTabStopCount = count;
      U32 n = 0, from = start;
      // The loop runs onto the '>' itself, so the last number, which has no comma after it, is
      // stored as well.
      for (U32 i = start; i <= idx; i++)
         if (i == idx || text[i] == ',')
         {
            mTabStops[n++] = readInt(text, from, i);
            from = i + 1;
         }
      mScanPos = idx + 1;
      return true;
   }
   return false;
}

//-----------------------------------------------------------------------------
// Reflow
//-----------------------------------------------------------------------------

void GuiMLTextCtrl::reflow()
{
   // This must come before mDirty is cleared, since freeLineBuffers sets it. Each tail pointer
   // below must start at the head of its emptied list.
   freeLineBuffers();
   mDirty = false;
   mScanPos = 0;
   mLineInsert = &mLineList;
   mEmitAtomsTail = &mEmitAtoms;
   mLineAtomsTail = &mLineAtoms;

   // Without a font there is no style to lay text out with, so the lists stay empty and the
   // control keeps its size.
   if (!mProfile || !mProfile->mFontType)
      return;
   Font* font = allocFont(mProfile->mFontType, U32(std::strlen(mProfile->mFontType)),
                          U32(std::max(mProfile->mFontSize, 0)));
   if (!font)
      return;
   mCurStyle = allocStyle(nullptr);
   mCurStyle->font = font;
   mCurStyle->color = mProfile->mFontColor;
   mCurStyle->shadowColor = mProfile->mFontColor;
   mCurStyle->linkColor = mProfile->mFontColors[4];
   mCurStyle->linkColorHL = mProfile->mFontColors[5];
   mCurStyle->shadowOffset = Point2I(0, 0);
   mCurStyle->next = nullptr;

   const S32 width = mBounds.extent.x;
   mCurLMargin = 0;
   mCurRMargin = width;
   mCurJustify = 0;
   mCurDiv = 0;
   mCurY = 0;
   mCurX = 0;
   mCurClipX = 0;
   mLineStart = 0;
   mTabStops = nullptr;
   mTabStopCount = 0;
   mCurTabStop = 0;
   mCurURL = nullptr;
   // The sentinel is a block of no width at the control's right edge. It ends the last gap of each
   // line, and emitNewLine does not unlink it, so the block list is not empty during the layout.
   mSentinelBlock.point = Point2I(width, 0);
   mSentinelBlock.extent = Point2I(0, kSentinelHeight);
   mSentinelBlock.nextBlocker = nullptr;
   mSentinelBlock.next = nullptr;
   mSentinelBlock.bitmap = nullptr;
   mBlockList = &mSentinelBlock;
   mMaxY = 0;

   const UTF16* text = mTextBuffer.getUtf16();
   const U32 len = mTextBuffer.length();
   while (mScanPos < len && text[mScanPos])
   {
      const UTF16 c = text[mScanPos];
      if (c == '\n')
      {
         // The line is closed at the newline's own position, while mScanPos already stands behind
         // it.
         const U32 at = mScanPos++;
         processEmitAtoms();
         emitNewLine(at);
         mCurDiv = 0;
      }
      else if (c == '\t')
      {
         mScanPos++;
         processEmitAtoms();
         if (mTabStopCount)
         {
            // A stop only moves the position to the right. Each tab uses up one stop even when the
            // text is already past it, so columns keep their number; emitNewLine starts the count
            // again.
            if (mCurTabStop < mTabStopCount && mCurX < mTabStops[mCurTabStop])
               mCurX = mTabStops[mCurTabStop];
            mCurTabStop++;
         }
      }
      else if (c == '<' && scanTag(mScanPos + 1))
         continue;
      else
      {
         // The first character is taken without a test. It may be a '<' that began no valid tag,
         // and the scan would otherwise stop on it forever.
         const U32 start = mScanPos++;
         while (mScanPos < len && text[mScanPos] && text[mScanPos] != '\t' && text[mScanPos] != '<' &&
                text[mScanPos] != '\n')
            mScanPos++;
         emitTextToken(start, mScanPos - start);
      }
   }
   // The last line has no newline to close it. Because of this, even an empty text gets one line.
   processEmitAtoms();
   emitNewLine(mScanPos);

   // The flag stays set over both the resize and the script call, and is cleared only if the
   // control still exists.
   mIsResizing = true;
   resizeTo(Point2I(width, mMaxY));
   if (hasScriptMethod("onResize"))
   {
      char w[16], h[16];
      std::snprintf(w, sizeof(w), "%d", width);
      std::snprintf(h, sizeof(h), "%d", mMaxY);
      SimObjectPtr<GuiMLTextCtrl> self(this);
      Con::executeMethodArgs(this, 3, "onResize", w, h);
      if (!self.getObject())
         return;  // the script deleted the control
   }
   mIsResizing = false;
   scrollToCursor();
}

//-----------------------------------------------------------------------------
// Stripping tags
//-----------------------------------------------------------------------------

std::string stripMLControlChars(const char* in)
{
   const U32 kMaxBytes = 63;
   std::string out;
   const char* text = in;
   U32 i = 0;

   // The argument up to c at idx must pass the scan; idx then moves past it.
   auto scanArg = [&](U32& idx, char c) { return scanForChar(text, idx, c); };
   // Gives the length of the tag after the '<', including its '>', or 0 when it is not one listed
   // here. For "<font:Arial:14>" that is 14.
   auto tagLength = [&](U32 at) -> U32 {
      static const char* const kPlain[] = { "spush>", "spop>", "sbreak>", "just:left>", "just:right>",
                                            "just:center>", "/a>", "/clip>" };
      for (const char* t : kPlain)
         if (matchTag(text, at, t))
            return U32(std::strlen(t));
      if (matchTag(text, at, "font:"))
      {
         U32 idx = at + 5;
         if (!scanArg(idx, ':'))
            return 0;
         idx++;
         return scanArg(idx, '>') ? idx + 1 - at : 0;
      }
      if (matchTag(text, at, "color:"))
      {
         U32 idx = at + 6;
         return scanArg(idx, '>') && idx - (at + 6) == 6 ? idx + 1 - at : 0;
      }
      static const char* const kArg[] = { "tag:", "bitmap:", "a:", "lmargin%:", "lmargin:", "rmargin%:",
                                          "rmargin:", "clip:", "div:", "tab:" };
      for (const char* t : kArg)
         if (matchTag(text, at, t))
         {
            U32 idx = at + U32(std::strlen(t));
            return scanArg(idx, '>') ? idx + 1 - at : 0;
         }
      return 0;
   };

   while (text[i] && out.size() < kMaxBytes)
   {
      const U8 c = U8(text[i]);
      // Control characters are dropped, newlines and tabs among them, so the result is a single
      // line.
      if (c < 32)
      {
         i++;
         continue;
      }
      if (c == '<')
         if (const U32 n = tagLength(i + 1))
         {
            // One more than the tag's length, for the '<' itself.
            i += n + 1;
            continue;
         }
      // A run up to the next '<' (after this character) or control character.
      const U32 start = i++;
      while (text[i] && text[i] != '<' && U8(text[i]) >= 32)
         i++;
      out.append(text + start, i - start);
   }
   if (out.size() > kMaxBytes)
   {
      // Cut on a character boundary.
      size_t n = kMaxBytes;
      // out[n] is the first byte to be dropped. If it continues a character, the cut moves back to
      // that character's first byte: with a three-byte character at 62 to 64, n goes from 63 to 62
      // and the whole character goes.
      while (n > 0 && (U8(out[n]) & 0xC0) == 0x80)
         n--;
      out.resize(n);
   }
   return out;
}

ConsoleFunction(StripMLControlChars, const char*, 2, 2, "(text) The text without markup tags, at most 63 bytes.")
{
   const std::string out = stripMLControlChars(argv[1]);
   // The string dies on return, so it is copied into a console buffer, terminator included.
   char* ret = Con::allocReturnBuffer(U32(out.size() + 1));
   std::memcpy(ret, out.c_str(), out.size() + 1);
   return ret;
}
