// Text objects: font sizes, text decoding, fitting the object to its text, the layout of
// lines (word wrap, long-word breaks, alignment), drawing with clipping, selection and the
// blinking cursor, and the property copy.
#include "K2D/k2dTextObject.h"
#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/frameAllocator.h"
#include "core/stringTable.h"
#include "core/unicode.h"
#include "platform/platformGL.h"
#include "platform/platformString.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_CONOBJECT(k2dTextObject);

// mRects holds one record more than the text has characters, so an empty text still has the record
// that the cursor is drawn from.
k2dTextObject::k2dTextObject()
   : mRects(1, CharRect{0, 0, 0, 0}), mLayoutDirty(true), mFontName(StringTable->insert("")), mWordWrap(false),
     mHideOverflow(true), mTextAlign(AlignLeft), mLineHeight(12), mAspectRatio(1), mLineSpacing(0),
     mCharacterSpacing(0), mAutoSize(true), mBilinearFilter(false), mSnapToInteger(false), mNoUnicode(false),
     mCursor(0), mSelectionEnd(-1), mEditing(false), mCursorColour(0, 0, 0, 1), mBlinkTimer(0)
{
   // Points into the buffer of mTextUTF8, so it has to be taken again whenever that string
   // changes.
   mTextField = mTextUTF8.c_str();
}

// The fontSizes field shows this list of floats, not mFonts itself, so each change to mFonts is
// followed by a call here.
void k2dTextObject::syncFontSizeField()
{
   mFontSizeField.clear();
   for (const FontSize &f : mFonts)
      mFontSizeField.push_back(F32(f.size));
}

k2dTextObject::~k2dTextObject() = default;

//-----------------------------------------------------------------------------
// Fields
//-----------------------------------------------------------------------------

static k2dTextObject *textOf(void *obj) { return static_cast<k2dTextObject *>(obj); }

// Like the other setters that return false, this one has stored the value itself; false keeps the
// field system from writing the raw data over the member.
bool k2dTextObject::setTextField(void *obj, const char *data)
{
   textOf(obj)->setText(data);
   return false;
}

bool k2dTextObject::setFontField(void *obj, const char *data)
{
   textOf(obj)->setFont(data);
   return false;
}

bool k2dTextObject::setWordWrapField(void *obj, const char *data)
{
   textOf(obj)->setWordWrap(dAtob(data));
   return false;
}

bool k2dTextObject::setLineHeightField(void *obj, const char *data)
{
   textOf(obj)->setLineHeight(Con::textToF32(data));
   return false;
}

bool k2dTextObject::setAspectRatioField(void *obj, const char *data)
{
   textOf(obj)->setAspectRatio(Con::textToF32(data));
   return false;
}

// True lets the field system store the value as usual. The layout is only marked here and rebuilt
// later, when the new value is in place.
bool k2dTextObject::setLayoutField(void *obj, const char *)
{
   textOf(obj)->mLayoutDirty = true;
   return true;
}

// Replaces the whole list. "12 24 12" gives sizes 12 and 24, because addFontSize refuses the
// second 12. The font name has to be set first, or every size is refused.
bool k2dTextObject::setFontSizesField(void *obj, const char *data)
{
   k2dTextObject *t = textOf(obj);
   // The sizes are read into frame scratch memory before the list is rebuilt.
   const U32 count = countElements(data);
   FrameTempArray<F32> sizes(count);
   for (U32 i = 0; i < count; i++)
      sizes[i] = Con::textToF32(extractElement(data, i).c_str());
   t->removeAllFontSizes();
   for (U32 i = 0; i < count; i++)
      t->addFontSize(S32(sizes[i]));
   return false;
}

static EnumTable::Enums gTextAlignEnums[] = {
   {k2dTextObject::AlignLeft, "Left"},
   {k2dTextObject::AlignCenter, "Center"},
   {k2dTextObject::AlignRight, "Right"},
   {k2dTextObject::AlignJustify, "Justify"},
};
// The count must match the number of rows in gTextAlignEnums.
static EnumTable gTextAlignTable(4, gTextAlignEnums);

void k2dTextObject::initPersistFields()
{
   Parent::initPersistFields();
   addProtectedField("text", TypeString, Offset(mTextField, k2dTextObject), &setTextField);
   addProtectedField("font", TypeString, Offset(mFontName, k2dTextObject), &setFontField);
   addProtectedField("wordWrap", TypeBool, Offset(mWordWrap, k2dTextObject), &setWordWrapField);
   // hideOverflow is read while drawing and does not enter the layout, so it needs no setter; the
   // same holds for textColor, bilinearFilter and snapToInteger.
   addField("hideOverflow", TypeBool, Offset(mHideOverflow, k2dTextObject));
   // Alignment is worked into the stored character records, so a change must mark the layout
   // dirty.
   addProtectedField("textAlign", TypeEnum, Offset(mTextAlign, k2dTextObject), &setLayoutField,
                     &AbstractClassRep::defaultGetDataFn, 1, &gTextAlignTable);
   addProtectedField("lineHeight", TypeF32, Offset(mLineHeight, k2dTextObject), &setLineHeightField);
   addProtectedField("aspectRatio", TypeF32, Offset(mAspectRatio, k2dTextObject), &setAspectRatioField);
   addProtectedField("lineSpacing", TypeF32, Offset(mLineSpacing, k2dTextObject), &setLayoutField);
   addProtectedField("characterSpacing", TypeF32, Offset(mCharacterSpacing, k2dTextObject), &setLayoutField);
   addField("autoSize", TypeBool, Offset(mAutoSize, k2dTextObject));
   addProtectedField("fontSizes", TypeF32Vector, Offset(mFontSizeField, k2dTextObject), &setFontSizesField);
   addField("textColor", TypeColorF, Offset(mBlendColor, k2dTextObject));
   addField("bilinearFilter", TypeBool, Offset(mBilinearFilter, k2dTextObject));
   addField("snapToInteger", TypeBool, Offset(mSnapToInteger, k2dTextObject));
   // Takes effect at the next setText from a byte string; text already decoded stays as it is.
   addField("noUnicode", TypeBool, Offset(mNoUnicode, k2dTextObject));
}

// Wrapping needs a width that does not follow the text, so it switches auto-sizing off. Turning it
// off refits the box, and autoSize sets mAutoSize again if there is a font to measure with.
void k2dTextObject::setWordWrap(bool wrap)
{
   mWordWrap = wrap;
   mLayoutDirty = true;
   if (wrap)
      mAutoSize = false;
   else
      autoSize();
}

void k2dTextObject::setLineHeight(F32 height)
{
   // Unwrapped text takes its box along: 40 by 10 at line height 10 becomes 80 by 20 at line
   // height 20. mLineHeight must still hold the old value here, and a zero would divide by zero.
   if (!mWordWrap && mHasIntegrated && mLineHeight != 0.0f)
   {
      const Point2F &size = mPhysics.getSize();
      // The parent's setSize is called because this class's own version would change mLineHeight
      // and mAspectRatio as well.
      Parent::setSize(Point2F(size.x * height / mLineHeight, size.y * height / mLineHeight));
      updateSpatialConfig(false);
   }
   mLineHeight = height;
   mLayoutDirty = true;
}

void k2dTextObject::setAspectRatio(F32 ratio)
{
   if (!mWordWrap && mHasIntegrated && mAspectRatio != 0.0f)
   {
      const Point2F &size = mPhysics.getSize();
      // Only the width follows the ratio; the line height, and so the box height, stays.
      Parent::setSize(Point2F(size.x * ratio / mAspectRatio, size.y));
      updateSpatialConfig(false);
   }
   mAspectRatio = ratio;
   mLayoutDirty = true;
}

//-----------------------------------------------------------------------------
// Font sizes
//-----------------------------------------------------------------------------

bool k2dTextObject::addFontSize(S32 size)
{
   if (!mFontName || !*mFontName)
   {
      Con::printWarning("k2dTextObject::addFontSize - Unable to create font at size %d. The font name hasn't been set yet.",
                        size);
      return false;
   }
   for (const FontSize &f : mFonts)
      if (f.size == size)
      {
         Con::printWarning("k2dTextObject::addFontSize - Unable to create font at size %d. The font size already exists.",
                           size);
         return false;
      }
   Resource<GFont> font;
   // A size of zero or less leaves the font null and ends in the failure branch below, so a
   // negative number is never cast to U32.
   if (size > 0)
      font = GFont::loadOrCreate(mFontName, U32(size), Con::getGlobalVariable("$GUI::fontCacheDirectory"), 0);
   if (font.isNull())
   {
      Con::printWarning("k2dTextObject::addFontSize - Unable to create font %s at size %d. Font generation failed.",
                        mFontName, size);
      return false;
   }
   // Looks up the ASCII range now, so that common characters are not first made in the middle of a
   // draw.
   for (U32 ch = 32; ch <= 127; ch++)
      font->getCharInfo(UTF16(ch));
   // Appending to a filled list keeps mFonts.front(), the font used for measuring, so the layout
   // stays valid. With an empty list the layout is still dirty, because layout() returns early
   // without a font.
   mFonts.push_back(FontSize{font, size});
   syncFontSizeField();
   return true;
}

void k2dTextObject::removeFontSize(S32 size)
{
   for (size_t i = 0; i < mFonts.size(); i++)
      if (mFonts[i].size == size)
      {
         // The last entry fills the gap, so the order changes: removing 12 from 12, 24, 36 leaves
         // 36, 24. The measuring font can thus become another one, which is why the layout is
         // marked dirty.
         mFonts[i] = mFonts.back();
         mFonts.pop_back();
         syncFontSizeField();
         mLayoutDirty = true;
         return;
      }
   Con::printWarning("k2dTextObject::removeFontSize - Unable to remove font size %d. This size doesn't exist.", size);
}

void k2dTextObject::removeAllFontSizes()
{
   mFonts.clear();
   syncFontSizeField();
   mLayoutDirty = true;
}

bool k2dTextObject::addAutoFontSize(F32 screenHeight, F32 cameraHeight, F32 characterHeight)
{
   // Written as negated comparisons so that NaN is refused along with zero and negative values.
   if (!(screenHeight > 0.0f) || !(cameraHeight > 0.0f) || !(characterHeight > 0.0f))
   {
      Con::printError("k2dTextObject::addAutoFontSize() - invalid screenHeight, cameraHeight or characterHeight");
      return false;
   }
   // A character 10 high, seen by a camera 80 high on a screen of 600 pixels, gets size 10 / 80 *
   // 600 = 75. Fractions are cut off, and a result of 0 is refused by addFontSize.
   return addFontSize(S32(characterHeight / cameraHeight * screenHeight));
}

// Picks the smallest size that is not below the target, so glyphs are shrunk rather than enlarged,
// and falls back to the largest. With sizes 12, 24 and 48, a target of 20 gives 24 and a target of
// 60 gives 48. Null is returned only when there are no sizes.
GFont *k2dTextObject::chooseFont(S32 target) const
{
   if (mFonts.empty())
      return nullptr;
   if (target <= 0)
      return (GFont *)mFonts.front().font;
   const FontSize *best = nullptr, *largest = &mFonts.front();
   for (const FontSize &f : mFonts)
   {
      if (f.size >= target && (!best || f.size < best->size))
         best = &f;
      if (f.size > largest->size)
         largest = &f;
   }
   return (GFont *)(best ? best->font : largest->font);
}

std::string k2dTextObject::getFontSizesText() const
{
   std::string text;
   for (const FontSize &f : mFonts)
   {
      if (!text.empty())
         text += ' ';
      text += std::to_string(f.size);
   }
   return text;
}

bool k2dTextObject::setFont(const char *name)
{
   mFontName = StringTable->insert(name ? name : "");
   // With no sizes to rebuild, the name is kept for later addFontSize calls although the result is
   // false.
   if (mFonts.empty())
      return false;
   // The sizes are saved first because the list has to be emptied: addFontSize would refuse each
   // size as a duplicate while the old fonts are still there.
   std::vector<S32> sizes;
   for (const FontSize &f : mFonts)
      sizes.push_back(f.size);
   mFonts.clear();
   syncFontSizeField();
   bool any = false;
   for (S32 size : sizes)
      any |= addFontSize(size);
   mLayoutDirty = true;
   if (mAutoSize)
      autoSize();
   // When no size could be made under the new name, the object ends with neither sizes nor a name,
   // and addFontSize is refused until a name is set again.
   if (!any)
      mFontName = StringTable->insert("");
   return any;
}

//-----------------------------------------------------------------------------
// Text
//-----------------------------------------------------------------------------

void k2dTextObject::setText(const UTF16 *text, U32 count)
{
   // All that depends on mText is rebuilt below: the UTF-8 copy, the field pointer, the records,
   // the cursor and the selection. Changing mText elsewhere would leave these out of step.
   mText.assign(reinterpret_cast<const char16_t *>(text), count);
   mTextUTF8.clear();
   for (char16_t c : mText)
   {
      UTF8 bytes[4];
      mTextUTF8.append(reinterpret_cast<const char *>(bytes), oneUTF32toUTF8(UTF32(c), bytes));
   }
   // Taken after the loop, since appending may have moved the string's buffer.
   mTextField = mTextUTF8.c_str();
   mRects.assign(mText.size() + 1, CharRect{0, 0, 0, 0});
   mLayoutDirty = true;
   if (!mFonts.empty() && !mWordWrap)
      autoSize();
   // The cursor goes to the end and the selection is dropped, so a caller that wants another
   // cursor position must set it afterwards, as insertText does.
   mCursor = S32(mText.size());
   mSelectionEnd = -1;
}

void k2dTextObject::setText(const char *text)
{
   if (!text)
      text = "";
   if (mNoUnicode)
   {
      // Each byte is one unit.
      std::vector<UTF16> units;
      // The cast to U8 comes first so that a byte such as 0xE9 becomes 0x00E9; a signed char would
      // be widened to 0xFFE9.
      for (const char *p = text; *p; p++)
         units.push_back(UTF16(U8(*p)));
      setText(units.data(), U32(units.size()));
      return;
   }
   UTF16 *units = convertUTF8toUTF16_create(text);
   setText(units, strlenUTF16(units));
   // The converted array belongs to this function, and setText has copied it by now.
   delete[] units;
}

void k2dTextObject::insertText(const UTF16 *text, U32 count)
{
   const S32 at = std::clamp(mCursor, 0, S32(mText.size()));
   // The new text is built in a copy, so mText and its dependents change only through setText.
   std::u16string next = mText;
   next.insert(size_t(at), reinterpret_cast<const char16_t *>(text), count);
   setText(reinterpret_cast<const UTF16 *>(next.data()), U32(next.size()));
   // Inserting "xy" at 2 in "abcd" gives "abxycd". setText left the cursor at 6, and this puts it
   // at 4, just behind the inserted characters.
   mCursor = at + S32(count);
   clampCursor();
}

void k2dTextObject::setCursor(S32 cursor, S32 selectionEnd)
{
   mCursor = cursor;
   mSelectionEnd = selectionEnd;
   clampCursor();
}

// Afterwards mCursor lies between 0 and the text length, and mSelectionEnd is either -1 or greater
// than mCursor. For a text of 5 characters, cursor 7 with selection end 2 is swapped to 2 and 7,
// then cut to 2 and 5.
void k2dTextObject::clampCursor()
{
   if (mSelectionEnd >= 0 && mSelectionEnd < mCursor)
      std::swap(mSelectionEnd, mCursor);
   const S32 last = S32(mText.size());
   mCursor = std::clamp(mCursor, 0, last);
   if (mSelectionEnd >= 0)
      mSelectionEnd = std::min(mSelectionEnd, last);
   // An empty range counts as no selection, for instance when both ends were cut back to the text
   // length.
   if (mSelectionEnd == mCursor)
      mSelectionEnd = -1;
}

//-----------------------------------------------------------------------------
// Size
//-----------------------------------------------------------------------------

static U32 lineCount(const std::u16string &text) { return 1 + U32(std::count(text.begin(), text.end(), u'\n')); }

// Gives the factor from font pixels to world units. A line height of 12 with a font 24 pixels high
// gives 0.5 for y, and the aspect ratio stretches x only. Fonts of different sizes therefore come
// out equally high.
Point2F k2dTextObject::getCharacterScale(GFont *font) const
{
   F32 lineHeight = mLineHeight;
   // Without a usable line height, the height of the box is shared evenly among the lines of the
   // text; lineCount is at least 1.
   if (lineHeight <= 0.0f)
      lineHeight = mPhysics.getSize().y / F32(lineCount(mText));
   const F32 s = font && font->getHeight() ? lineHeight / F32(font->getHeight()) : 0.0f;
   return Point2F(mAspectRatio * s, s);
}

// The result is in font pixels, so callers multiply by the x scale to get world units.
F32 k2dTextObject::advanceOf(GFont *font, UTF16 ch) const
{
   if (ch == '\t')
      return F32(GFont::TabWidthInSpaces * font->getCharInfo(' ').xIncrement);
   return F32(font->getCharInfo(ch).xIncrement);
}

// Fits the box to the widest line and the number of lines. Wrapped text is left alone, because
// there the box decides where lines end.
void k2dTextObject::autoSize()
{
   if (mFonts.empty() || mWordWrap)
      return;
   // The same font that layout() measures with, so the box and the character records agree.
   GFont *font = (GFont *)mFonts.front().font;
   const Point2F scale = getCharacterScale(font);
   // Widths are summed in font pixels and scaled once, when the size is built.
   F32 widest = 0, line = 0;
   for (char16_t c : mText)
   {
      if (c == u'\n')
      {
         widest = std::max(widest, line);
         line = 0;
         continue;
      }
      line += advanceOf(font, UTF16(c));
   }
   widest = std::max(widest, line);
   // The height is the advance the layout gives each line.
   const F32 lineHeight = mLineHeight > 0.0f ? mLineHeight : scale.y * F32(font->getHeight());
   const Point2F size(scale.x * widest, F32(lineCount(mText)) * (mLineSpacing * scale.y + lineHeight));

   // The position is the centre of the box, so it moves by the change in half size to keep an edge
   // still. For left alignment, a width going from 10 to 30 moves the centre right by 10 and the
   // left edge stays; right alignment holds the right edge and centre alignment the middle.
   const Point2F oldHalf = mPhysics.getHalfSize(), newHalf = size * 0.5f;
   Point2F pos = mPhysics.getPosition();
   pos.y += newHalf.y - oldHalf.y;
   if (mTextAlign == AlignRight)
      pos.x += oldHalf.x - newHalf.x;
   else if (mTextAlign != AlignCenter)
      pos.x += newHalf.x - oldHalf.x;
   // Calling this class's own setSize here would turn the new size into a different aspect ratio
   // and line height.
   Parent::setSize(size);
   setPosition(pos);
   updateSpatialConfig(false);
   mAutoSize = true;
   mLayoutDirty = true;
}

// Stretches the text with its box. Going from 40 by 10 to 80 by 30 makes the line height three
// times as large and multiplies the ratio by 2 / 3, so characters become twice as wide and three
// times as high.
void k2dTextObject::setSize(const Point2F &size)
{
   const Point2F old = mPhysics.getSize();
   Parent::setSize(size);
   const Point2F now = mPhysics.getSize();
   // A zero in the old size gives no ratio to scale by, so the text measures stay as they are.
   if (old.x != 0.0f && old.y != 0.0f && now.y != 0.0f)
   {
      const F32 e = now.y / old.y;
      mAspectRatio = mAspectRatio * (now.x / old.x) / e;
      mLineHeight *= e;
   }
   mLayoutDirty = true;
}

//-----------------------------------------------------------------------------
// Layout
//-----------------------------------------------------------------------------

static bool isSeparator(char16_t c) { return c == 0 || c == u'\t' || c == u'\n' || c == u' '; }

// Returns font pixels, without scale or character spacing.
F32 k2dTextObject::nextWordWidth(GFont *font, S32 blank) const
{
   const S32 n = S32(mText.size());
   // A line feed or another separator right after the blank: nothing to keep on this line.
   if (blank + 1 >= n || isSeparator(mText[size_t(blank + 1)]))
      return 0.0f;
   S32 end = blank + 1;
   while (end < n && !isSeparator(mText[size_t(end)]))
      end++;
   // The word's last character may overhang the edge.
   F32 width = 0;
   // For "a bcd" with the blank at 1, this adds the advances of b and c and leaves out d.
   for (S32 j = blank + 1; j < end - 1; j++)
      width += advanceOf(font, mText[size_t(j)]);
   return width;
}

const std::vector<k2dTextObject::CharRect> &k2dTextObject::getCharRects()
{
   // Setters only mark the layout, so several changes in a row cost one rebuild, done when the
   // records are next asked for.
   if (mLayoutDirty)
      layout();
   return mRects;
}

// Fills one record per character and one for the end of the text. Positions are relative to the
// centre of the box: x starts at -hw, y starts at -hh and grows line by line. Each line is first
// laid out from the left edge and then moved by alignLine.
void k2dTextObject::layout()
{
   mRects.resize(mText.size() + 1);
   GFont *font = mFonts.empty() ? nullptr : (GFont *)mFonts.front().font;
   // Returns with the layout still dirty, so it is tried again once a font is there.
   if (!font)
      return;
   const Point2F scale = getCharacterScale(font);
   const F32 cx = scale.x, cy = scale.y;
   const F32 hw = mPhysics.getHalfSize().x, hh = mPhysics.getHalfSize().y;
   const F32 space = advanceOf(font, ' ');
   const S32 n = S32(mText.size());
   F32 x = -hw, y = -hh;
   S32 lineStart = 0;
   // singleWord holds from the start of the text or a line feed until the first separator; only
   // then may a word be broken between its characters.
   bool singleWord = true, justWrapped = false;
   // The line ends at record i; alignEnd is the record after its last glyph.
   auto newLine = [&](S32 i, S32 alignEnd) {
      // Aligns the finished line before lineStart moves on. For a blank or line feed at i the
      // glyphs end before i, while a broken word keeps its glyph i, so alignEnd is then i + 1.
      alignLine(lineStart, alignEnd, hw);
      lineStart = i + 1;
      y += mLineSpacing * cy + mLineHeight;
      x = -hw;
   };
   for (S32 i = 0; i < n; i++)
   {
      const char16_t c = mText[size_t(i)];
      CharRect &r = mRects[size_t(i)];
      // The record is set before the character is handled, so a character that ends the line keeps
      // its place on that line. A line feed keeps width 0.
      r = CharRect{x, y, 0, mLineHeight};
      if (isSeparator(c))
         singleWord = false;
      if (c == u'\t')
      {
         r.width = advanceOf(font, '\t') * cx;
         x += r.width;
      }
      else if (c == u'\n')
      {
         newLine(i, i);
         singleWord = true;
      }
      else
      {
         const F32 a = advanceOf(font, UTF16(c));
         r.width = a * cx;
         if (mWordWrap && c == u' ')
         {
            // With scale 1, hw 50, x at 20, a blank of 5 and a next word of four characters of 10,
            // the test is 20 + 30 + 5 = 55, which is over 50. The line ends at this blank and the
            // word starts the next one. At x 10 the sum is 45 and the word stays.
            if (x + (nextWordWidth(font, i) + space) * cx > hw)
            {
               newLine(i, i);
               justWrapped = true;
            }
            else
               x += (mCharacterSpacing + a) * cx;
         }
         else if (!(justWrapped && c == u' '))
         {
            const bool nextInWord = i + 1 < n && !isSeparator(mText[size_t(i + 1)]);
            // Looks one character ahead. With hw 50 and advances of 10, a character at x 30 ends
            // the sum at exactly 50 and the line goes on; at x 40 the sum is 60, so the line
            // breaks behind it.
            if (mWordWrap && singleWord && nextInWord &&
                x + a * cx + advanceOf(font, mText[size_t(i + 1)]) * cx > hw)
               newLine(i, i + 1);  // a word longer than the line breaks after c, which it keeps
            else
            {
               x += (mCharacterSpacing + a) * cx;
               justWrapped = false;
            }
         }
      }
   }
   // The end record gives the cursor a place behind the last character, or on the new line after a
   // closing line feed.
   mRects[size_t(n)] = CharRect{x, y, 0, mLineHeight};
   alignLine(lineStart, n, hw);
   mLayoutDirty = false;
}

// Moves the records of one line, where s is the first and e is one past the last glyph.
void k2dTextObject::alignLine(S32 s, S32 e, F32 hw)
{
   if (s > e)
      return;
   const F32 b = mRects[size_t(s)].x;
   const F32 d = e > s ? mRects[size_t(e - 1)].x + mRects[size_t(e - 1)].width : b;
   // The free room on the line. With hw 50 and glyphs from -50 to 10, f is 40: centring shifts by
   // 20, to -30 and 30, and right alignment shifts by 40, to -10 and 50.
   const F32 f = 2.0f * hw - (d - b);
   F32 shift = 0;
   switch (mTextAlign)
   {
   case AlignLeft:
      shift = -b - hw;
      break;
   case AlignCenter:
      shift = f / 2.0f - hw - b;
      break;
   case AlignRight:
      shift = hw - d;
      break;
   case AlignJustify:
   {
      const S32 n = S32(mText.size());
      // The last line, a line closed by a line feed and a line wider than the box keep their
      // left-aligned places. The check on e comes first, since mText has no character at n.
      if (e >= n || mText[size_t(e)] == u'\n' || f < 0.0f)
         return;
      S32 blanks = 0;
      for (S32 j = s; j < e; j++)
         blanks += mText[size_t(j)] == u' ';
      if (blanks > 0)
      {
         // Two blanks and 40 free units give 20 each: characters behind the first blank move by
         // 20, those behind the second by 40.
         const F32 g = f / F32(blanks);
         F32 extra = 0;
         for (S32 j = s + 1; j < e; j++)
         {
            // Shifted before extra grows, so a blank moves only by the gaps before it.
            mRects[size_t(j)].x += extra;
            if (mText[size_t(j)] == u' ')
            {
               extra += g;
               // The blank's box takes the gap it opens, so selection boxes stay contiguous.
               mRects[size_t(j)].width += g;
            }
         }
      }
      else
      {
         const S32 count = e - s - 1;
         // A single glyph has no gap to widen, and dividing by 0 is avoided.
         if (count <= 0)
            return;
         // A line without blanks spreads its glyphs. Five glyphs with 8 free units have four gaps
         // of 2, so the last glyph moves by 8 and ends at the right edge.
         const F32 g = f / F32(count);
         for (S32 j = 1; j <= count; j++)
         {
            mRects[size_t(s + j)].x += F32(j) * g;
            mRects[size_t(s + j - 1)].width += g;
         }
      }
      return;
   }
   }
   // Record e moves too, so a cursor on the closing blank, the line feed or the end of the text
   // follows its line. After a broken word, record e is not laid out yet, and layout() overwrites
   // it in its next step.
   for (S32 j = s; j <= e; j++)
      mRects[size_t(j)].x += shift;
}

//-----------------------------------------------------------------------------
// Tick and drawing
//-----------------------------------------------------------------------------

void k2dTextObject::integrateObject(F32 sceneTime, F32 elapsed, k2dDebugStats *stats)
{
   Parent::integrateObject(sceneTime, elapsed, stats);
   mBlinkTimer += elapsed;
   // Alpha flips between 1 and 0, at most once a call. The timer restarts from zero, so time
   // beyond the period is dropped.
   if (mBlinkTimer > BlinkPeriod)
   {
      mCursorColour.alpha = 1.0f - mCursorColour.alpha;
      mBlinkTimer = 0;
   }
}

void k2dTextObject::renderObject(const RectF &viewPort, const RectF &viewIntersection)
{
   if (!mFonts.empty() && GLBinding::isLoaded())
   {
      S32 target;
      // Turns the line height into screen pixels, rounded to the nearest: 12 at a camera scale of
      // 0.25 asks for a font of 48.
      if (k2dSceneWindow *window = k2dSceneWindow::getRenderingWindow())
         target = S32(mLineHeight / window->getCurrentView().mCameraScale.y + 0.5f);
      else
         target = S32(viewPort.extent.x);
      // This may be another size than the one the layout measured with. getCharacterScale divides
      // by the height of the font it is given, which brings both to the same line height.
      GFont *font = chooseFont(target);
      applyBlending();
      glMatrixMode(GL_MODELVIEW);
      glPushMatrix();
      const Point2F &pos = mPhysics.getRenderPosition();
      // The quads are in world coordinates, so the rotation is wrapped in two translations to turn
      // the text about its own centre.
      glTranslatef(pos.x, pos.y, 0.0f);
      glRotatef(mPhysics.getRenderRotation(), 0.0f, 0.0f, 1.0f);
      glTranslatef(-pos.x, -pos.y, 0.0f);
      if (!mText.empty())
         renderText(font);
      if (mEditing)
         renderCursor(font);
      glPopMatrix();
      glColor4f(1, 1, 1, 1);
   }
   // Runs after the matrix is restored, and also when there is no font to draw with.
   Parent::renderObject(viewPort, viewIntersection);
}

namespace
{
/// A quad in world units with its texture rectangle.
struct TexturedQuad
{
   F32 x0, y0, x1, y1;
   F32 u0, v0, u1, v1;
};

/// Cuts the quad to the rectangle, the texture rectangle in the same proportions; false
/// when nothing is left.
bool clipQuad(TexturedQuad &q, const RectF &clip)
{
   const F32 cx0 = clip.point.x, cy0 = clip.point.y;
   const F32 cx1 = cx0 + clip.extent.x, cy1 = cy0 + clip.extent.y;
   const F32 nx0 = std::max(q.x0, cx0), nx1 = std::min(q.x1, cx1);
   const F32 ny0 = std::max(q.y0, cy0), ny1 = std::min(q.y1, cy1);
   // Passing this test also means the quad has a width and height above zero, so the divisions
   // below are defined.
   if (!(nx1 > nx0) || !(ny1 > ny0))
      return false;
   // A quad from x 0 to 10 with u from 0 to 0.5 has du 0.05; cut at x 4, its u0 becomes 0.2.
   const F32 du = (q.u1 - q.u0) / (q.x1 - q.x0), dv = (q.v1 - q.v0) / (q.y1 - q.y0);
   // The far edge is computed first because it needs the old u0 and x0; the positions are replaced
   // last for the same reason.
   q.u1 = q.u0 + (nx1 - q.x0) * du;
   q.u0 = q.u0 + (nx0 - q.x0) * du;
   q.v1 = q.v0 + (ny1 - q.y0) * dv;
   q.v0 = q.v0 + (ny0 - q.y0) * dv;
   q.x0 = nx0, q.x1 = nx1, q.y0 = ny0, q.y1 = ny1;
   return true;
}

// Halves go up for negative values too: 2.5 becomes 3 and -2.5 becomes -2.
F32 snap(F32 v) { return std::floor(v + 0.5f); }

/// The quad's corners, snapped to whole units when asked: x0, y0, x1, y1.
void corners(const TexturedQuad &q, bool snapToInteger, F32 (&c)[4])
{
   c[0] = snapToInteger ? snap(q.x0) : q.x0;
   c[1] = snapToInteger ? snap(q.y0) : q.y0;
   c[2] = snapToInteger ? snap(q.x1) : q.x1;
   c[3] = snapToInteger ? snap(q.y1) : q.y1;
}

void emitQuad(const TexturedQuad &q, bool snapToInteger)
{
   F32 c[4];
   corners(q, snapToInteger, c);
   // The corners go around the quad, as GL_QUADS expects; a crosswise order would twist it.
   glVertex2f(c[0], c[1]);
   glVertex2f(c[2], c[1]);
   glVertex2f(c[2], c[3]);
   glVertex2f(c[0], c[3]);
}

/// Appends the quad's four corners (x, y, u, v each) in the order emitQuad draws them.
void appendQuad(std::vector<F32> &out, const TexturedQuad &q, bool snapToInteger)
{
   F32 c[4];
   corners(q, snapToInteger, c);
   out.insert(out.end(), {c[0], c[1], q.u0, q.v0, c[2], c[1], q.u1, q.v0,
                          c[2], c[3], q.u1, q.v1, c[0], c[3], q.u0, q.v1});
}
} // namespace

void k2dTextObject::renderText(GFont *font)
{
   // Every glyph is made before the quads are built, so each has its place on a sheet and
   // no sheet changes under them.
   for (char16_t c : mText)
      font->getCharInfo(UTF16(c));
   const std::vector<CharRect> &rects = getCharRects();
   const Point2F scale = getCharacterScale(font);
   const Point2F &pos = mPhysics.getRenderPosition();
   const RectF &clip = getWorldClipRectangle();
   // Without a selection both ends are 0, so no index counts as selected.
   const S32 selStart = mSelectionEnd >= 0 ? mCursor : 0, selEnd = mSelectionEnd >= 0 ? mSelectionEnd : 0;
   auto selected = [&](S32 i) { return i >= selStart && i < selEnd && mText[size_t(i)] != u'\n'; };

   glDisable(GL_LIGHTING);
   if (selEnd > selStart)
   {
      // Selection boxes, black and untextured, behind their glyphs.
      glDisable(GL_TEXTURE_2D);
      glColor4f(0, 0, 0, 1);
      glBegin(GL_QUADS);
      for (S32 i = selStart; i < selEnd && i < S32(mText.size()); i++)
      {
         if (!selected(i))
            continue;
         const CharRect &r = rects[size_t(i)];
         // The box also covers the character spacing behind the glyph, so neighbouring boxes leave
         // no stripes between them.
         TexturedQuad q{pos.x + r.x, pos.y + r.y, pos.x + r.x + r.width + mCharacterSpacing * scale.x,
                        pos.y + r.y + r.height, 0, 0, 1, 1};
         if (mHideOverflow && !clipQuad(q, clip))
            continue;
         emitQuad(q, mSnapToInteger);
      }
      glEnd();
   }

   // The glyph quads go into one vertex array (x, y, u, v a corner), in runs that share a
   // sheet and a colour; each run is one draw.
   const ColorF textColour = mBlendingEnabled ? mBlendColor : ColorF(1, 1, 1, 1);
   const F32 sheet = F32(GFont::SheetSize);
   mGlyphVertices.clear();
   mGlyphRuns.clear();
   for (S32 i = 0; i < S32(mText.size()); i++)
   {
      const UTF16 c = UTF16(mText[size_t(i)]);
      if (c == '\t' || c == '\n' || font->getRemap(c) < 0)
         continue;
      const CharInfo &g = font->getCharInfo(c);
      if (g.width == 0 || g.height == 0 || g.bitmapIndex < 0)
         continue;
      const CharRect &r = rects[size_t(i)];
      TexturedQuad q;
      q.x0 = pos.x + r.x + F32(g.xOrigin) * scale.x;
      // The glyph's top lies yOrigin above the baseline. With a baseline of 20, a yOrigin of 15
      // and a scale of 0.5, it starts 2.5 units below the top of the line.
      q.y0 = pos.y + r.y + (F32(font->getBaseline()) - F32(g.yOrigin)) * scale.y;
      q.x1 = q.x0 + F32(g.width) * scale.x;
      q.y1 = q.y0 + F32(g.height) * scale.y;
      q.u0 = F32(g.xOffset) / sheet;
      q.v0 = F32(g.yOffset) / sheet;
      q.u1 = F32(g.xOffset + g.width) / sheet;
      q.v1 = F32(g.yOffset + g.height) / sheet;
      if (mHideOverflow && !clipQuad(q, clip))
         continue;
      const bool inSelection = selected(i);
      // A run's first value counts corners, four floats each: after three quads the array holds 48
      // floats and the next run starts at 12. It has to be taken before the quad is appended.
      if (mGlyphRuns.empty() || mGlyphRuns.back().sheet != g.bitmapIndex || mGlyphRuns.back().selected != inSelection)
         mGlyphRuns.push_back(GlyphRun{g.bitmapIndex, inSelection, U32(mGlyphVertices.size() / 4), 0});
      // Clipped or empty glyphs were skipped above, so runs lie end to end in the array and each
      // has at least one quad.
      mGlyphRuns.back().count += 4;
      appendQuad(mGlyphVertices, q, mSnapToInteger);
   }
   if (!mGlyphRuns.empty())
   {
      glEnable(GL_TEXTURE_2D);
      // Modulating multiplies the sheet by the current colour, which is how the text colour
      // reaches the glyphs.
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      const GLint filter = mBilinearFilter ? GL_LINEAR : GL_NEAREST;
      glEnableClientState(GL_VERTEX_ARRAY);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      // A corner is four floats, hence the stride of 16 bytes, with the texture coordinates two
      // floats in. OpenGL reads this memory at each draw, so the array must not grow before the
      // loop ends.
      glVertexPointer(2, GL_FLOAT, 16, mGlyphVertices.data());
      glTexCoordPointer(2, GL_FLOAT, 16, mGlyphVertices.data() + 2);
      S32 bound = -1;
      for (const GlyphRun &run : mGlyphRuns)
      {
         if (run.sheet != bound)
         {
            bound = run.sheet;
            glBindTexture(GL_TEXTURE_2D, font->getSheetGLName(U32(bound)));
            // Filters belong to the texture, not to the draw, so they are set at each bind in case
            // the sheet was last used with the other filter.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
         }
         // Selected glyphs are white over their black boxes.
         if (run.selected)
            glColor4f(1, 1, 1, 1);
         else
            glColor4f(textColour.red, textColour.green, textColour.blue, textColour.alpha);
         glDrawArrays(GL_QUADS, GLint(run.first), GLsizei(run.count));
      }
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glDisableClientState(GL_VERTEX_ARRAY);
   }
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
}

void k2dTextObject::renderCursor(GFont *font)
{
   const std::vector<CharRect> &rects = getCharRects();
   // The position may equal the text length, which the extra end record covers.
   const S32 at = std::clamp(mCursor, 0, S32(mText.size()));
   const Point2F scale = getCharacterScale(font);
   const Point2F &pos = mPhysics.getRenderPosition();
   const F32 x = pos.x + rects[size_t(at)].x;
   const F32 top = pos.y + rects[size_t(at)].y + scale.y * F32(font->getDescent()) * 0.5f;
   const F32 bottom = top + scale.y * F32(font->getBaseline());
   glDisable(GL_TEXTURE_2D);
   // The blink lives in the colour's alpha, so blending is needed here, and renderText leaves it
   // switched off.
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glColor4f(mCursorColour.red, mCursorColour.green, mCursorColour.blue, mCursorColour.alpha);
   glBegin(GL_QUADS);
   glVertex2f(x - 0.25f, top);
   glVertex2f(x + 0.25f, top);
   glVertex2f(x + 0.25f, bottom);
   glVertex2f(x - 0.25f, bottom);
   glEnd();
   glDisable(GL_BLEND);
}

//-----------------------------------------------------------------------------
// Copies
//-----------------------------------------------------------------------------

void k2dTextObject::copyStateTo(SimObject *otherObject)
{
   Parent::copyStateTo(otherObject);
   k2dTextObject *other = dynamic_cast<k2dTextObject *>(otherObject);
   // A target of another class receives only what the parent copies.
   if (!other || other == this)
      return;
   other->mAutoSize = false;
   other->setText(reinterpret_cast<const UTF16 *>(mText.data()), U32(mText.size()));
   // Has to come before the addFontSize calls below, which are refused without a font name.
   other->setFont(mFontName);
   other->mWordWrap = mWordWrap;
   other->mHideOverflow = mHideOverflow;
   other->mTextAlign = mTextAlign;
   // Stored directly, because setLineHeight and setAspectRatio could resize the copy.
   other->mLineHeight = mLineHeight;
   other->mAspectRatio = mAspectRatio;
   other->mLineSpacing = mLineSpacing;
   other->mCharacterSpacing = mCharacterSpacing;
   other->mAutoSize = mAutoSize;
   other->mBilinearFilter = mBilinearFilter;
   other->mSnapToInteger = mSnapToInteger;
   other->mNoUnicode = mNoUnicode;
   // Sizes the target already has are refused as duplicates, with a warning, and kept.
   for (const FontSize &f : mFonts)
      other->addFontSize(f.size);
   other->mLayoutDirty = true;
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(k2dTextObject, addFontSize, bool, 3, 3, "(size) Adds a pixel size of the font.")
{
   // argv[0] and argv[1] hold the method name and the object, so the script's own argument starts
   // at argv[2] and the count of 3 means one argument.
   return object->addFontSize(dAtoi(argv[2]));
}

ConsoleMethod(k2dTextObject, removeFontSize, void, 3, 3, "(size) Removes a pixel size.")
{
   object->removeFontSize(dAtoi(argv[2]));
}

ConsoleMethod(k2dTextObject, removeAllFontSizes, void, 2, 2, "() Removes every size; nothing draws until one is added.")
{
   object->removeAllFontSizes();
}

ConsoleMethod(k2dTextObject, addAutoFontSize, bool, 5, 5,
              "(screenHeight, cameraHeight, characterHeight) Adds the pixel size a character of that height has on screen.")
{
   return object->addAutoFontSize(Con::textToF32(argv[2]), Con::textToF32(argv[3]), Con::textToF32(argv[4]));
}
