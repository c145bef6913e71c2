/*
 * Builds bitmap fonts: glyph images from a platform font are packed onto square texture sheets,
 * text is measured with their advances, and the result is kept in a cache file. loadOrCreate first
 * tries the cache and otherwise makes a font that starts with no glyphs and gains them as
 * characters are asked for. mRemapTable leads from a UTF-16 unit to an index shared by
 * mCharInfoList and mQuads, while mUnitAdvance is a shortcut for measuring; both derived tables
 * must be refreshed when glyph records change. Adding a glyph or importing a strip marks the font
 * dirty, and the destructor then writes it back if it has a cache path.
 */
#include "dgl/gFont.h"

#include <algorithm>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/frameAllocator.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "core/unicode.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "platform/platformFile.h"
#include "platform/platformString.h"
#include "platform/profiler.h"

namespace
{
   // One counter names every sheet, read ("font_%d") or new ("newfont_%d").
   U32 gSheetCounter = 0;

   // Handed out by reference when a unit has no glyph, so callers of makeCharInfo need no null
   // test.
   CharInfo gEmptyCharInfo;

   // The 16-bit form of a bitmapIndex of -1 as write stores it. read skips the sheet and box
   // checks for such a record.
   const U32 kNoSheet = 0xFFFF;
   // Written as the first mapped unit, with 0 as the last, when nothing is mapped. Last is then
   // below first, which tells both write and read that no table follows.
   const U32 kEmptyFirst = 0x7FFFFFFF;
   // One U16 sheet index and seven U32 fields, 30 bytes. read divides the bytes left by this to
   // bound the glyph count before it allocates.
   const U32 kGlyphRecordBytes = 2 + 7 * 4;
   // The largest origin or advance a glyph may have (far past any sheet: 256 pixels).
   const S64 kMaxGlyphMetric = 65535;
   // A PNG is at least as long as its signature, so the bytes left divided by 8 bound the sheet
   // count.
   const U32 kPngSignatureBytes = 8;

   // Swapping twice gives the value back, so write and read share it for the remap table entries.
   inline U32 swapBytes(U32 v) { return __builtin_bswap32(v); }

   // A one-byte-per-pixel bitmap of that size, all 0.
   void allocateCleared(GBitmap& bmp, U32 width, U32 height)
   {
      bmp.allocate(width, height, false, GBitmap::Alpha);
      if (bmp.getBits())
         std::memset(bmp.getBits(), 0, bmp.getByteSize());
   }

   // A glyph that fails this has metrics but no pixels. Strip export and import must both skip the
   // same glyphs, or the cells would no longer line up.
   bool hasImage(const CharInfo& ci)
   {
      return ci.bitmapIndex >= 0 && ci.width > 0 && ci.height > 0;
   }

   // getCharSetName is asked only for 0 to 18. A higher number, a null or an empty name becomes
   // "ansi", so the parentheses in the cache file name are not left empty.
   const char* charSetName(U32 charset)
   {
      const char* name = charset <= 18 ? getCharSetName(charset) : "";
      return name && *name ? name : "ansi";
   }
}

//-----------------------------------------------------------------------------
// Construction
//-----------------------------------------------------------------------------

// A sheet is a texture of the texture manager over an Alpha bitmap that the texture keeps
// (without a texture manager, the sheet keeps the bitmap itself).
struct GFont::Sheet
{
   // Belongs to the texture whenever that is not null. The pointer is kept so that glyphs can be
   // drawn into the pixels and the sheet can be saved.
   GBitmap* bitmap = nullptr;
   TextureRef texture;
   StringTableEntry name = nullptr;

   ~Sheet()
   {
      // Ownership has to be read before the release: afterwards the handle is null in either case,
      // and a bitmap belonging to the texture would be deleted here as well.
      const bool ours = texture.isNull();
      texture.release();
      if (ours)
         delete bitmap;
   }
};

// The index must be below the number of sheets; unlike getSheetTexture, this does not check it.
const U8* GFont::getSheetBits(U32 index) const
{
   return mSheets[index]->bitmap->getBits();
}

const GBitmap* GFont::getSheetBitmap(U32 index) const
{
   return mSheets[index]->bitmap;
}

StringTableEntry GFont::getSheetName(U32 index) const
{
   return mSheets[index]->name;
}

// An index past the last sheet gives a null handle.
TextureRef GFont::getSheetTexture(U32 index) const
{
   return index < mSheets.size() ? mSheets[index]->texture : TextureRef();
}

U32 GFont::getSheetGLName(U32 index) const
{
   if (index >= mSheets.size())
      return 0;
   // A sheet made before there was a GL library (a font built without a window) is sent
   // the first time it is drawn.
   TextureRef& texture = mSheets[index]->texture;
   if (!texture.getGLName() && !texture.isNull())
      texture.reupload();
   return texture.getGLName();
}

// Starts with no unit mapped (-1) and no advance known, so the first use of a unit goes the slow
// way through addCharacter.
GFont::GFont()
{
   mRemapTable = new S32[RemapSize];
   std::fill(mRemapTable, mRemapTable + RemapSize, -1);
   mUnitAdvance = new S16[RemapSize];
   std::fill(mUnitAdvance, mUnitAdvance + RemapSize, NoAdvance);
}

GFont::~GFont()
{
   // Saving comes before any release, because write reads the glyph list, the sheet bitmaps and
   // the remap table.
   if (mDirty && mCachePath)
   {
      if (!writeToFile(mCachePath))
         Con::printError("GFont - could not write the font cache '%s'.", mCachePath);
   }
   releaseGlyphImages();
   clearSheets();
   delete mPlatformFont;
   delete[] mRemapTable;
   delete[] mUnitAdvance;
}

// packGlyph has already freed and cleared the images it placed, so this frees whatever is left.
// The null makes a second call harmless.
void GFont::releaseGlyphImages()
{
   for (CharInfo& ci : mCharInfoList)
   {
      delete[] ci.bitmapData;
      ci.bitmapData = nullptr;
   }
}

// Leaves the glyph records and the packing position as they are. A successful read and importStrip
// both set them anew afterwards.
void GFont::clearSheets()
{
   for (Sheet* s : mSheets)
      delete s;
   mSheets.clear();
}

// Takes over the bitmap. The running counter gives the sheets of different fonts different texture
// names.
void GFont::newSheet(const char* prefix, GBitmap* bitmap)
{
   Sheet* s = new Sheet;
   char name[32];
   dSprintf(name, sizeof(name), "%s_%u", prefix, gSheetCounter++);
   s->name = StringTable->insert(name);
   s->bitmap = bitmap;
   s->texture = TextureRef(s->name, bitmap);
   s->texture.setFilterNearest();
   mSheets.push_back(s);
}

GBitmap* GFont::newSheetBitmap()
{
   GBitmap* bmp = new GBitmap;
   allocateCleared(*bmp, SheetSize, SheetSize);
   return bmp;
}

// Must follow a change to a sheet's pixels: they are drawn into the bitmap in memory, and the
// texture does not show them until it is sent again.
void GFont::sheetChanged(U32 index)
{
   mSheets[index]->texture.reupload();
}

// The new font takes over platformFont and deletes it in its destructor. Without one, the given
// size serves as the height and the baseline is 0.
GFont* GFont::createFromPlatformFont(PlatformFont* platformFont, const char* faceName, U32 size, U32 charset)
{
   GFont* font = new GFont;
   font->mPlatformFont = platformFont;
   // The font's height is not set yet, so addSheet cannot record the right row height. packGlyph
   // makes up for this by stepping down by at least mHeight.
   font->addSheet();
   font->mFaceName = StringTable->insert(faceName ? faceName : "");
   font->mSize = size;
   font->mCharSet = charset;
   font->mHeight = platformFont ? platformFont->getFontHeight() : size;
   font->mBaseline = font->mAscent = platformFont ? platformFont->getFontBaseline() : 0;
   // A height of 20 with a baseline at 16 gives 4; a baseline at or past the height gives 0
   // instead of a wrapped or negative number.
   font->mDescent = font->mHeight > font->mBaseline ? font->mHeight - font->mBaseline : 0;
   return font;
}

// Face, size and character set all go into the name, so each combination gets its own file:
// "Arial", 14 and "fonts" with the ansi set give "fonts/Arial 14 (ansi).uft". The slash is added
// only if the directory lacks one.
std::string GFont::getFontCacheFilename(const char* faceName, U32 size, const char* cacheDirectory, U32 charset)
{
   std::string name;
   if (cacheDirectory && *cacheDirectory)
   {
      name = cacheDirectory;
      if (name.back() != '/')
         name += '/';
   }
   char tail[64];
   dSprintf(tail, sizeof(tail), " %u (%s).uft", size, charSetName(charset));
   name += faceName ? faceName : "";
   name += tail;
   return name;
}

// Tries the face and then its substitutes, comparing names without case. "Lucida Console" goes on
// to Monaco, Courier and Helvetica; other faces go straight to Helvetica. Every chain ends there,
// so the loop ends too, with null if even Helvetica fails. The caller owns the result.
PlatformFont* GFont::createPlatformFont(const char* faceName, U32 size, U32 charset)
{
   const char* face = faceName ? faceName : "";
   for (;;)
   {
      PlatformFont* font = PlatformFont::makeFont();
      if (font->create(face, size, charset))
         return font;
      delete font;

      if (dStricmp(face, "Helvetica") == 0)
      {
         Con::printError("Font fallback utterly failed.");
         return nullptr;
      }
      Con::printError("Loading platform font failed, trying font fallbacks...");
      if (dStricmp(face, "arial") == 0)
         face = "Helvetica";
      else if (dStricmp(face, "lucida console") == 0)
         face = "Monaco";
      else if (dStricmp(face, "monaco") == 0)
         face = "Courier";
      else
         face = "Helvetica";
   }
}

Resource<GFont> GFont::loadResource(const char* fileName)
{
   Resource<GFont> font;
   if (!gResourceManager)
      return font;
   ResourceObject* entry = gResourceManager->load(fileName);
   if (!entry)
      return font;
   // load() locked the entry once; the handle holds its own lock.
   if (dynamic_cast<GFont*>(entry->mInstance))
      font = entry;
   // Released only after the handle has taken its own lock, so the entry is not left unlocked in
   // between. An object of another type is unlocked too, and the caller gets an empty handle.
   gResourceManager->unlock(entry);
   return font;
}

Resource<GFont> GFont::loadOrCreate(const char* faceName, U32 size, const char* cacheDirectory, U32 charset)
{
   Resource<GFont> ret;
   if (!gResourceManager || !faceName)
      return ret;

   // The file is looked for as an entry the resource manager already knows, then as an absolute
   // path, then in the preferences path, and last under the bare name. The path chosen serves both
   // for loading and for saving later.
   const std::string name = getFontCacheFilename(faceName, size, cacheDirectory, charset);
   std::string path;
   if (ResourceObject* known = gResourceManager->find(name.c_str()))
      path = known->getFullPath();
   else if (name[0] == '/')
      path = name;
   else if (const char* prefs = getPrefsPath(name.c_str()))
      path = prefs;
   else
      path = name;

   ret = loadResource(path.c_str());
   if (!ret.isNull())
   {
      // With the path set, glyphs added to a loaded font are written back when it is destroyed.
      ret->mCachePath = StringTable->insert(path.c_str(), true);
      return ret;
   }

   PlatformFont* platformFont = createPlatformFont(faceName, size, charset);
   if (!platformFont)
      return ret;
   // From here the platform font belongs to the new font, so deleting the font below frees both.
   GFont* font = createFromPlatformFont(platformFont, faceName, size, charset);
   font->mCachePath = StringTable->insert(path.c_str(), true);
   if (!gResourceManager->addInstance(path.c_str(), font))
   {
      // The entry holds another kind of object: the font stays unnamed and unwritten.
      font->mCachePath = nullptr;
      delete font;
      return ret;
   }
   return loadResource(path.c_str());
}

//-----------------------------------------------------------------------------
// Glyphs
//-----------------------------------------------------------------------------

const CharInfo& GFont::makeCharInfo(UTF16 ch)
{
   // Only the making of a glyph is worth a profiler zone: a mapped glyph is one lookup.
   PROFILE_SCOPE(NewFontGetCharInfo);
   // The result is not needed: if no glyph could be made, the table still holds -1 and the empty
   // record is returned.
   addCharacter(ch);
   const S32 index = mRemapTable[ch];
   if (index < 0 || U32(index) >= mCharInfoList.size())
      return gEmptyCharInfo;
   // This points into mCharInfoList, which moves when it grows, so the reference must not be kept
   // across the making of another glyph.
   return mCharInfoList[index];
}

// Without a platform font the answer is no, so such a font is limited to the glyphs it already
// has.
bool GFont::isValidUnmapped(UTF16 ch) const
{
   return mPlatformFont && mPlatformFont->isValidChar(ch);
}

// Makes the glyph for a unit unless it is there already, and returns false when the platform font
// cannot supply it. The list entry, quad, table entry and advance are made in that order.
bool GFont::addCharacter(UTF16 ch)
{
   if (mRemapTable[ch] != -1)
      return true;
   if (!mPlatformFont || !mPlatformFont->isValidChar(ch))
      return false;

   MutexHandle lock(mMutex);
   // Asked again under the lock, since another thread may have made the glyph after the first
   // test. Without this the glyph would be added twice.
   if (mRemapTable[ch] != -1)
      return true;
   CharInfo& made = mPlatformFont->getCharInfo(ch);
   CharInfo ci = made;
   made.bitmapData = nullptr;  // the image is ours now
   if (ci.bitmapData)
      packGlyph(ci);
   // Grown by doubling: a font can gain thousands of glyphs in a row.
   if (mCharInfoList.size() == mCharInfoList.capacity())
   {
      mCharInfoList.reserve(getMax(64u, 2 * mCharInfoList.capacity()));
      mQuads.reserve(mCharInfoList.capacity());
   }
   mCharInfoList.push_back(ci);
   updateQuad(mCharInfoList.size() - 1);
   // Set only once the record and its quad exist, because a non-negative entry is taken to mean
   // that both can be used.
   mRemapTable[ch] = S32(mCharInfoList.size() - 1);
   setUnitAdvance(ch);
   mDirty = true;
   return true;
}

// The new sheet becomes the one being filled, starting at its top left corner. Whatever room was
// left on the previous one is given up.
void GFont::addSheet()
{
   newSheet("newfont", newSheetBitmap());
   mCurSheet = S32(mSheets.size() - 1);
   mCurX = 0;
   mCurY = 0;
   mRowHeight = S32(mHeight);
}

// Places the image at the current position, left to right in rows, then turns the record's offsets
// and size into its box on the sheet. Frees the image, so ci.bitmapData must be set on entry and
// is null on return.
void GFont::packGlyph(CharInfo& ci)
{
   // Rows are as tall as the font, or as the tallest glyph in them, so a glyph reaching past
   // the cell never lands on the row below.
   const S32 rowHeight = std::max<S32>(mHeight, 1);
   // Also catches the -1 that read leaves when the stored position was unusable. With 256-pixel
   // sheets and a height of 20, a row at 220 is still accepted, while one at 240 starts a new
   // sheet.
   if (mCurSheet < 0 || U32(mCurSheet) >= mSheets.size() || mCurY + rowHeight >= SheetSize)
      addSheet();
   // At x 245 a glyph 10 wide still fits, ending at 255; at 246 it moves to the next row.
   if (mCurX + ci.width > SheetSize - 1)
   {
      mCurX = 0;
      mCurY += std::max(mRowHeight, rowHeight);
      mRowHeight = rowHeight;
      // The step down may itself have run past the last usable row, so the sheet is tested again.
      if (mCurY + rowHeight >= SheetSize)
         addSheet();
   }
   if (ci.height > mRowHeight)
      mRowHeight = ci.height;

   // What reaches past the sheet is cut off. The copy must still step through the source by the
   // uncut ci.width, which is why the record gets the cut size only afterwards: a 300-wide image
   // keeps 256 columns but its rows lie 300 bytes apart.
   const S32 w = std::min(ci.width, S32(SheetSize) - mCurX);
   const S32 h = std::min(ci.height, S32(SheetSize) - mCurY);
   GBitmap& sheet = *mSheets[mCurSheet]->bitmap;
   for (S32 y = 0; y < h; y++)
      std::memcpy(sheet.getAddress(mCurX, mCurY + y), ci.bitmapData + size_t(y) * ci.width, size_t(w));

   ci.bitmapIndex = S16(mCurSheet);
   ci.xOffset = mCurX;
   ci.yOffset = mCurY;
   ci.width = w;
   ci.height = h;
   mCurX += w;
   delete[] ci.bitmapData;
   ci.bitmapData = nullptr;
   sheetChanged(U32(mCurSheet));
}

// Precomputes the glyph's box relative to the pen and the top of the line, and its texture
// coordinates. With a baseline of 16 and a yOrigin of 12 the top is 4; on a 256-pixel sheet an
// xOffset of 64 and a width of 8 give u from 0.25 to 0.28125.
void GFont::updateQuad(U32 index)
{
   if (mQuads.size() < mCharInfoList.size())
      mQuads.setSize(mCharInfoList.size());
   const CharInfo& ci = mCharInfoList[index];
   const F32 inv = 1.0f / F32(SheetSize);
   GlyphQuad& q = mQuads[index];
   q.left = F32(ci.xOrigin);
   q.top = F32(mBaseline) - F32(ci.yOrigin);
   q.width = F32(ci.width);
   q.height = F32(ci.height);
   q.u0 = F32(ci.xOffset) * inv;
   q.v0 = F32(ci.yOffset) * inv;
   q.u1 = F32(ci.xOffset + ci.width) * inv;
   q.v1 = F32(ci.yOffset + ci.height) * inv;
   q.sheet = ci.bitmapIndex;
   q.advance = ci.bitmapIndex < 0 ? ci.xIncrement + ci.xOrigin : ci.xIncrement;
   q.hasImage = ci.bitmapIndex >= 0 && ci.width > 0 && ci.height > 0;
}

// Needed after glyph records or the remap table are replaced in bulk, as read and importStrip do;
// otherwise drawing and measuring would go on using the old values.
void GFont::rebuildQuads()
{
   mQuads.setSize(mCharInfoList.size());
   for (U32 i = 0; i < mCharInfoList.size(); i++)
      updateQuad(i);
   for (U32 c = 0; c < RemapSize; c++)
      setUnitAdvance(UTF16(c));
}

void GFont::setUnitAdvance(UTF16 ch)
{
   const S32 glyph = mRemapTable[ch];
   // A tab is kept out of the table even if it has a glyph, so that measure reaches its own tab
   // rule. An advance that does not fit 16 bits, such as 40000, is left out too and looked up in
   // the glyph record.
   S32 adv = glyph >= 0 && ch != '\t' ? mCharInfoList[glyph].xIncrement : NoAdvance;
   mUnitAdvance[ch] = S16(adv > NoAdvance && adv <= 32767 ? adv : NoAdvance);
}

U32 GFont::getMappedCount() const
{
   U32 n = 0;
   for (U32 i = 0; i < RemapSize; i++)
      n += mRemapTable[i] != -1;
   return n;
}

// Both ends are inclusive. With nothing mapped the outputs stay untouched, and write relies on
// that to keep its preset empty range.
bool GFont::getMappedRange(U32* first, U32* last) const
{
   S32 lo = -1, hi = -1;
   for (U32 i = 0; i < RemapSize; i++)
      if (mRemapTable[i] != -1)
      {
         if (lo < 0)
            lo = S32(i);
         hi = S32(i);
      }
   if (lo < 0)
      return false;
   *first = U32(lo);
   *last = U32(hi);
   return true;
}

//-----------------------------------------------------------------------------
// Measuring
//-----------------------------------------------------------------------------

U32 GFont::measure(const UTF16* str, U32 count, U32* stoppedAt)
{
   // Stops at count or at a zero unit, and reports that index through stoppedAt. Units without a
   // glyph add nothing.
   U32 width = 0, i = 0;
   if (str)
   {
      const S16* advances = mUnitAdvance;
      for (; i < count && str[i]; i++)
      {
         const UTF16 c = str[i];
         const S32 adv = advances[c];
         // A negative advance still works in unsigned arithmetic: 10 plus U32(-2) wraps to 8.
         if (adv != NoAdvance) [[likely]]
            width += U32(adv);
         else
         {
            // A tab, or a unit not made yet (or too wide for the table).
            if (c == '\t')
               width += TabWidthInSpaces * getCharInfo(' ').xIncrement;
            else if (isValidChar(c))
               width += getCharInfo(c).xIncrement;
            advances = mUnitAdvance;
         }
      }
   }
   if (stoppedAt)
      *stoppedAt = i;
   return width;
}

U32 GFont::textWidth16(const UTF16* str, U32 count)
{
   return measure(str, count, nullptr);
}

U32 GFont::textWidthTight16(const UTF16* str, U32 count)
{
   U32 stopped = 0;
   U32 width = measure(str, count, &stopped);
   // The last character's image may reach past its advance; a text cut short by its end
   // gets no overhang.
   if (count > 0 && stopped == count)
   {
      // With a last image 9 wide and an advance of 7, 2 pixels are added.
      const UTF16 c = str[count - 1];
      if (isValidChar(c))
      {
         const CharInfo& ci = getCharInfo(c);
         if (ci.width > ci.xIncrement)
            width += ci.width - ci.xIncrement;
      }
   }
   return width;
}

// Returns how many units fit in width. With "ab cd", 10 pixels for each unit and a width of 45,
// the d no longer fits: the result is 4, or 3 with breakOnSpace, just after the space. If no space
// came before, the break falls inside the word.
U32 GFont::findBreakPosition16(const UTF16* str, U32 count, U32 width, bool breakOnSpace)
{
   // Signed and 64 bits wide, so it holds any U32 width and compares properly with signed glyph
   // sizes.
   S64 room = width;
   U32 afterSpace = 0;
   U32 i = 0;
   for (; str && i < count && str[i]; i++)
   {
      UTF16 c = str[i];
      if (c == '\t')
         c = ' ';
      if (!isValidChar(c))
         continue;
      if (c == ' ')
         afterSpace = i + 1;
      const CharInfo& ci = getCharInfo(c);
      // Both the image and the advance must fit, though only the advance is then taken from the
      // room.
      if (ci.width > room || ci.xIncrement > room)
         return (afterSpace && breakOnSpace) ? afterSpace : i;
      room -= ci.xIncrement;
   }
   return i;
}

namespace
{
   // Measures UTF-8 text of a byte count through a UTF-16 scratch copy.
   template <class Measure> U32 measureUtf8(const UTF8* str, U32 byteCount, Measure measure)
   {
      if (!str || !byteCount)
         return 0;
      // The text may end before byteCount, and it need not have a zero at byteCount. The copy
      // below adds one for the converter.
      const U32 bytes = U32(strnlen(str, byteCount));
      FrameTempArray<UTF8> text(bytes + 1);
      std::memcpy(text.address(), str, bytes);
      text[bytes] = 0;
      // UTF-8 never needs more UTF-16 units than it has bytes (four bytes make at most two units),
      // so this size is enough with the terminator.
      FrameTempArray<UTF16> buf(bytes + 1);
      return measure(buf.address(), convertUTF8toUTF16(text, buf, bytes + 1));
   }
}

U32 GFont::textWidthN(const UTF8* str, U32 byteCount)
{
   return measureUtf8(str, byteCount, [this](const UTF16* t, U32 n) { return textWidth16(t, n); });
}

U32 GFont::textWidthTightN(const UTF8* str, U32 byteCount)
{
   return measureUtf8(str, byteCount, [this](const UTF16* t, U32 n) { return textWidthTight16(t, n); });
}

U32 GFont::textWidth(const UTF8* str)
{
   return str && *str ? textWidthN(str, U32(std::strlen(str))) : 0;
}

U32 GFont::textWidthTight(const UTF8* str)
{
   return str ? textWidthTightN(str, U32(std::strlen(str))) : 0;
}

//-----------------------------------------------------------------------------
// The cache file
//-----------------------------------------------------------------------------

bool GFont::write(Stream& stream)
{
   // The order of fields here is the file format and must match read step by step. Once ok turns
   // false, the guarded writes that follow are skipped.
   bool ok = stream.write(U32(FileVersion));
   stream.writeString(mFaceName ? mFaceName : "");
   ok = ok && stream.write(U32(mSize)) && stream.write(U32(mCharSet)) && stream.write(U32(mHeight)) &&
        stream.write(U32(mBaseline)) && stream.write(U32(mAscent)) && stream.write(U32(mDescent));

   ok = ok && stream.write(U32(mCharInfoList.size()));
   // Signed fields are stored by their bit pattern, and read casts them back, so a negative origin
   // survives.
   for (const CharInfo& ci : mCharInfoList)
   {
      ok = ok && stream.write(U16(ci.bitmapIndex)) && stream.write(U32(ci.xOffset)) &&
           stream.write(U32(ci.yOffset)) && stream.write(U32(ci.width)) && stream.write(U32(ci.height)) &&
           stream.write(U32(ci.xOrigin)) && stream.write(U32(ci.yOrigin)) && stream.write(U32(ci.xIncrement));
   }

   ok = ok && stream.write(U32(mSheets.size()));
   for (Sheet* s : mSheets)
      ok = ok && s->bitmap->savePng(stream);

   // Saving the packing position lets a loaded font go on filling its current sheet.
   ok = ok && stream.write(U32(mCurX)) && stream.write(U32(mCurY)) && stream.write(U32(mCurSheet));

   // Only the span from the first to the last mapped unit is stored, with -1 in its gaps. If units
   // 65 to 122 are mapped, that is 58 entries or 232 bytes before compression.
   U32 first = kEmptyFirst, last = 0;
   getMappedRange(&first, &last);
   ok = ok && stream.write(first) && stream.write(last);
   if (ok && last >= first)
   {
      const U32 count = last - first + 1;
      std::vector<U32> be(count);
      for (U32 i = 0; i < count; i++)
         be[i] = swapBytes(U32(mRemapTable[first + i]));
      // Room for the worst case; compress2 then replaces destLen with the size really used, which
      // is what gets written.
      uLongf destLen = compressBound(uLong(count * 4));
      std::vector<U8> packed(destLen);
      if (compress2(packed.data(), &destLen, reinterpret_cast<const Bytef*>(be.data()), uLong(count * 4), 9) != Z_OK)
         return false;
      ok = stream.write(U32(destLen)) && stream.writeBytes(U32(destLen), packed.data());
   }
   return ok;
}

// Checks the header and glyph records in local variables first, so a failure there leaves the font
// as it was. Later failures leave it without sheets. The remaining fields are set only after the
// last check.
bool GFont::read(Stream& stream)
{
   const U32 size = stream.getStreamSize();
   auto remaining = [&]() -> U32 {
      const U32 pos = stream.getPosition();
      // A position at or past the end counts as nothing left, where a plain subtraction could wrap
      // to a huge number.
      return pos < size ? size - pos : 0;
   };
   auto fail = [](const char* what) {
      Con::printError("GFont::read - %s", what);
      return false;
   };

   U32 version = 0;
   if (!stream.read(&version) || version != FileVersion)
      return fail("unsupported font cache version!");

   char face[256];
   stream.readString(face);
   U32 fsize = 0, charset = 0, height = 0, baseline = 0, ascent = 0, descent = 0;
   if (!stream.read(&fsize) || !stream.read(&charset) || !stream.read(&height) || !stream.read(&baseline) ||
       !stream.read(&ascent) || !stream.read(&descent))
      return fail("truncated font header!");
   // Rows of glyphs are packed as tall as the font: one taller than a sheet cannot be made.
   if (height > U32(SheetSize) || baseline > U32(SheetSize))
      return fail("invalid font height!");

   U32 glyphCount = 0;
   // With 3000 bytes left, at most 100 records are accepted, so a bad count cannot cause a huge
   // allocation.
   if (!stream.read(&glyphCount) || glyphCount > remaining() / kGlyphRecordBytes)
      return fail("invalid glyph count!");
   Vector<CharInfo> glyphs;
   glyphs.setSize(glyphCount);
   for (CharInfo& ci : glyphs)
   {
      U16 sheet = 0;
      U32 v[7];
      stream.read(&sheet);
      for (U32& x : v)
         stream.read(&x);
      ci.bitmapIndex = S16(sheet);
      ci.xOffset = S32(v[0]);
      ci.yOffset = S32(v[1]);
      ci.width = S32(v[2]);
      ci.height = S32(v[3]);
      ci.xOrigin = S32(v[4]);
      ci.yOrigin = S32(v[5]);
      ci.xIncrement = S32(v[6]);
   }
   // The reads in the loop are not tested one by one; this single status check covers them.
   if (stream.getStatus() != Stream::Ok)
      return fail("truncated glyph records!");

   U32 sheetCount = 0;
   if (!stream.read(&sheetCount) || sheetCount > remaining() / kPngSignatureBytes)
      return fail("invalid sheet count!");
   for (const CharInfo& ci : glyphs)
   {
      // Origins and advances beyond any sheet are no glyph's: measuring text sums them.
      if (std::abs(S64(ci.xOrigin)) > kMaxGlyphMetric || std::abs(S64(ci.yOrigin)) > kMaxGlyphMetric ||
          std::abs(S64(ci.xIncrement)) > kMaxGlyphMetric)
         return fail("invalid glyph record!");
      if (U16(ci.bitmapIndex) == kNoSheet)
         continue;
      // Written as a subtraction because offset plus width could overflow. At an offset of 250 on
      // a 256-pixel sheet, a width of 6 is the most allowed.
      if (ci.bitmapIndex < 0 || U32(ci.bitmapIndex) >= sheetCount || ci.xOffset < 0 || ci.yOffset < 0 ||
          ci.width < 0 || ci.height < 0 || ci.width > SheetSize - ci.xOffset || ci.height > SheetSize - ci.yOffset)
         return fail("invalid glyph record!");
   }

   clearSheets();
   for (U32 i = 0; i < sheetCount; i++)
   {
      GBitmap* bmp = new GBitmap;
      // The box checks above and the copying in packGlyph assume one byte per pixel and sheets of
      // exactly this size, so other images are refused.
      if (!bmp->readPng(stream) || bmp->getFormat() != GBitmap::Alpha || bmp->getWidth() != SheetSize ||
          bmp->getHeight() != SheetSize)
      {
         delete bmp;
         clearSheets();
         return fail("invalid sheet image!");
      }
      newSheet("font", bmp);
   }

   U32 curX = 0, curY = 0, curSheet = 0, first = 0, last = 0;
   if (!stream.read(&curX) || !stream.read(&curY) || !stream.read(&curSheet) || !stream.read(&first) ||
       !stream.read(&last))
   {
      clearSheets();
      return fail("truncated font data!");
   }

   std::fill(mRemapTable, mRemapTable + RemapSize, -1);
   if (last >= first)
   {
      U32 packedLen = 0;
      // The limit on last keeps the index first + i within 16 bits and the table below at no more
      // than 65536 entries.
      if (last > 0xFFFF || !stream.read(&packedLen) || packedLen > remaining())
      {
         clearSheets();
         return fail("invalid remap table data!");
      }
      std::vector<U8> packed(packedLen);
      const U32 count = last - first + 1;
      std::vector<U32> be(count);
      // Goes in as the room available and comes out as the size unpacked. It must match exactly: a
      // short result would leave zeros at the end, mapping those units to glyph 0.
      uLongf outLen = uLongf(count) * 4;
      bool ok = stream.readBytes(packedLen, packed.data()) &&
                uncompress(reinterpret_cast<Bytef*>(be.data()), &outLen, packed.data(), packedLen) == Z_OK &&
                outLen == uLongf(count) * 4;
      for (U32 i = 0; ok && i < count; i++)
      {
         const S32 glyph = S32(swapBytes(be[i]));
         if (glyph < -1 || glyph >= S32(glyphCount))
            ok = false;
         else
            mRemapTable[first + i] = glyph;
      }
      if (!ok)
      {
         // Entries before the bad one have already been stored, so the whole table is emptied
         // again.
         std::fill(mRemapTable, mRemapTable + RemapSize, -1);
         clearSheets();
         return fail("invalid remap table data!");
      }
   }

   mFaceName = StringTable->insert(face);
   mSize = fsize;
   mCharSet = charset;
   mHeight = height;
   mBaseline = baseline;
   mAscent = ascent;
   mDescent = descent;
   // Frees the old records' images before the list that points to them is replaced.
   releaseGlyphImages();
   mCharInfoList = glyphs;
   // A position outside the sheets starts a fresh sheet at the next glyph.
   const bool posOk = curSheet < sheetCount && curX <= U32(SheetSize) && curY <= U32(SheetSize);
   mCurSheet = posOk ? S32(curSheet) : -1;
   mCurX = posOk ? S32(curX) : -1;
   mCurY = posOk ? S32(curY) : -1;
   mRowHeight = S32(mHeight);
   // The row height is not in the file, so it is recovered from the glyphs on the current row. If
   // one is 24 tall in a font of height 20, the next row must start 24 lower to clear it.
   for (const CharInfo& ci : mCharInfoList)
      if (posOk && ci.bitmapIndex == mCurSheet && ci.yOffset == mCurY && ci.height > mRowHeight)
         mRowHeight = ci.height;
   mDirty = false;
   rebuildQuads();

   delete mPlatformFont;
   // Recreated from the stored face, size and character set so that missing glyphs can still be
   // made. It may be null, which leaves the font with its stored glyphs.
   mPlatformFont = createPlatformFont(mFaceName, mSize, mCharSet);
   return true;
}

bool GFont::writeToFile(const char* fileName)
{
   if (!gResourceManager || !fileName)
      return false;
   FileStream stream;
   if (!gResourceManager->openForWriting(&stream, fileName))
      return false;
   const bool ok = write(stream);
   stream.close();
   // Only the font's own cache file counts as saving it.
   if (ok && mCachePath && dStricmp(fileName, mCachePath) == 0)
      mDirty = false;
   return ok;
}

// Hands the finished font to the caller, or null if the stream could not be read.
ResourceInstance* constructNewFont(Stream& stream)
{
   GFont* font = new GFont;
   if (!font->read(stream))
   {
      delete font;
      return nullptr;
   }
   return font;
}

//-----------------------------------------------------------------------------
// Strips
//-----------------------------------------------------------------------------

namespace
{
   // Rows above the cell top that the tallest glyph reaches (the strip's top margin).
   S32 stripTopMargin(const Vector<CharInfo>& glyphs, S32 baseline)
   {
      // With a baseline of 16 and glyphs of yOrigin 12 and 19, the values are 4 and -3, so the
      // margin is 3. It is 0 when no glyph rises above the cell.
      S32 top = 0;
      for (const CharInfo& ci : glyphs)
         top = std::min(top, baseline - ci.yOrigin);
      return -top;
   }
}

// Draws the glyph images side by side in list order into one greyscale PNG. Nothing in the image
// marks where a cell begins, so importStrip must be given the same padding and kerning and work
// from the same glyph records.
bool GFont::exportStrip(const char* fileName, U32 padding, U32 kerning)
{
   const S32 pad = S32(padding), kern = S32(kerning), base = S32(mBaseline);
   S64 width = 0;
   S32 bottom = 0;
   for (const CharInfo& ci : mCharInfoList)
   {
      width += ci.width + 2 * pad + kern;
      bottom = std::max(bottom, ci.height + base - ci.yOrigin);
   }
   const S32 top = stripTopMargin(mCharInfoList, base);
   const S64 height = S64(bottom) + 2 * pad + top;
   if (width <= 0 || height <= 0 || width > 65536 || height > 2048)
   {
      Con::printError("GFont::exportStrip - the strip would be %lldx%lld pixels.", (long long)width, (long long)height);
      return false;
   }

   GBitmap strip;
   allocateCleared(strip, U32(width), U32(height));
   // A cell is kerning, padding, image, padding. With padding 1 and kerning 2, an 8-wide image
   // lands at x 3 and, its cell being 12 wide, the next image at 15.
   S32 x = pad + kern;
   // Only glyphs with images take a cell, as the import reads them back.
   for (const CharInfo& ci : mCharInfoList)
   {
      if (!hasImage(ci) || U32(ci.bitmapIndex) >= mSheets.size())
         continue;
      strip.copyRect(mSheets[ci.bitmapIndex]->bitmap, RectI(ci.xOffset, ci.yOffset, ci.width, ci.height),
                     Point2I(x, top + base + pad - ci.yOrigin));
      x += ci.width + 2 * pad + kern;
   }

   FileStream stream;
   if (!gResourceManager || !gResourceManager->openForWriting(&stream, fileName))
   {
      Con::printError("GFont::exportStrip - failed to open '%s' for writing.", fileName);
      return false;
   }
   const bool ok = strip.savePng(stream);
   stream.close();
   return ok;
}

// Cuts the strip back into cells by the glyph sizes now in the font, then packs them on new
// sheets, padding and kerning included. Each early return comes before the font is touched, so a
// refused strip changes nothing.
bool GFont::importStrip(const char* fileName, U32 padding, U32 kerning)
{
   std::unique_ptr<GBitmap> strip(GBitmap::loadWithParentSearch(fileName));
   if (!strip)
   {
      Con::printError("GFont::importStrip - could not load file '%s'!", fileName);
      return false;
   }
   if (strip->getFormat() != GBitmap::Alpha)
   {
      Con::printError("GFont::importStrip - '%s' is not a greyscale image!", fileName);
      return false;
   }

   const S32 pad = S32(padding), kern = S32(kerning), base = S32(mBaseline);
   const S32 top = stripTopMargin(mCharInfoList, base);
   struct Cell
   {
      U32 glyph;
      S32 w, h;
      std::unique_ptr<GBitmap> bitmap;
      S32 sheet = 0, x = 0, y = 0;
   };
   std::vector<Cell> cells;
   // Advances by the same cell width as in exportStrip, which is how each cell is found again.
   S32 runX = 0;
   for (U32 i = 0; i < mCharInfoList.size(); i++)
   {
      const CharInfo& ci = mCharInfoList[i];
      if (!hasImage(ci))
         continue;
      Cell c;
      c.glyph = i;
      c.w = ci.width + 2 * pad + kern;
      c.h = ci.height + 2 * pad;
      if (c.w > SheetSize || c.h > SheetSize)
      {
         Con::printError("GFont::importStrip - glyph %u's cell of %dx%d does not fit a sheet.", i, c.w, c.h);
         return false;
      }
      c.bitmap.reset(new GBitmap);
      allocateCleared(*c.bitmap, U32(c.w), U32(c.h));
      // The export put the image one padding lower than this, so the cut starts at the top of the
      // cell.
      c.bitmap->copyRect(strip.get(), RectI(runX, top + base - ci.yOrigin, c.w, c.h), Point2I(0, 0));
      runX += c.w;
      cells.push_back(std::move(c));
   }

   // Tallest first, on shelves.
   std::vector<Cell*> order;
   for (Cell& c : cells)
      order.push_back(&c);
   // Going by height, a shelf is as tall as its first cell, which wastes little room below the
   // others. The stable sort keeps cells of equal height in glyph order.
   std::stable_sort(order.begin(), order.end(), [](const Cell* a, const Cell* b) { return a->h > b->h; });
   S32 sheet = 0, x = 0, y = 0, shelf = 0;
   for (Cell* c : order)
   {
      // On a 256-pixel sheet, cells 100 wide go two to a shelf, as the third would end at 300. If
      // the new shelf then does not fit below, the cell opens the next sheet.
      if (x + c->w > SheetSize)
      {
         x = 0;
         y += shelf;
         shelf = 0;
      }
      if (y + c->h > SheetSize)
      {
         sheet++;
         x = y = shelf = 0;
      }
      c->sheet = sheet;
      c->x = x;
      c->y = y;
      x += c->w;
      shelf = std::max(shelf, c->h);
   }

   clearSheets();
   // Even with no cells one empty sheet is made, since mCurSheet is set to 0 below.
   const U32 sheetsUsed = cells.empty() ? 1 : U32(sheet + 1);
   for (U32 i = 0; i < sheetsUsed; i++)
      newSheet("newfont", newSheetBitmap());
   for (Cell& c : cells)
   {
      mSheets[c.sheet]->bitmap->copyRect(c.bitmap.get(), RectI(0, 0, c.w, c.h), Point2I(c.x, c.y));
      CharInfo& ci = mCharInfoList[c.glyph];
      ci.bitmapIndex = S16(c.sheet);
      ci.xOffset = c.x;
      ci.yOffset = c.y;
      // The cell carries the padding and kerning around the image: the origin moves so the
      // ink stays where it was drawn, and the advance makes room for the kerning.
      ci.xOrigin -= pad + kern;
      ci.yOrigin += pad;
      ci.width = c.w;
      ci.height = c.h;
      ci.xIncrement += kern;
   }
   // Glyphs made later go on a fresh row below the last shelf.
   mCurSheet = sheet;
   // At this x no glyph fits, so packGlyph steps down first: with the last shelf at 100 and 30
   // tall, in a font no taller than that, the next glyph goes to y 130.
   mCurX = SheetSize;
   mCurY = y;
   mRowHeight = std::max(shelf, S32(mHeight));
   // The textures were made from blank bitmaps, so they are sent again now that the cells are
   // drawn.
   for (U32 i = 0; i < mSheets.size(); i++)
      sheetChanged(i);
   rebuildQuads();
   mDirty = true;
   return true;
}
