#pragma once
// Fonts and the font cache.
//
// A GFont is one face at one size: glyph metrics, glyph images packed into 256 × 256 sheets,
// and a table from UTF-16 code unit to glyph. Glyphs are made on demand by the platform
// font, and the whole font is cached in a ".uft" file so that later runs, and machines
// without the face, draw the same glyphs.
//
// ".uft" (version 3, little-endian except the remap table):
//   U32 version 3; face name (U8 length, bytes); U32 size, charset, height, baseline,
//   ascent, descent; U32 glyph count, per glyph U16 sheet (0xFFFF: none) and U32 x, y,
//   width, height, x origin, y origin, advance; U32 sheet count, per sheet a greyscale PNG;
//   U32 current x, y, sheet; U32 first and last mapped unit (0x7FFFFFFF and 0 when none);
//   when last >= first, U32 compressed length and the zlib-compressed big-endian S32 remap
//   entries first..last.
#include <string>

#include "core/resManager.h"
#include "core/tVector.h"
#include "dgl/gTexManager.h"
#include "platform/platformFont.h"
#include "platform/platformMutex.h"

class Stream;
class GBitmap;

class GFont : public ResourceInstance
{
public:
   enum Constants
   {
      SheetSize = 256,
      TabWidthInSpaces = 3,
      FileVersion = 3,
      RemapSize = 65536,
   };

   GFont();
   ~GFont() override;

   /// The font of the face and size: its cache file when there is one, else a new font
   /// made from the platform's face (or a fallback face). Empty when neither works.
   static Resource<GFont> loadOrCreate(const char* faceName, U32 size, const char* cacheDirectory, U32 charset = 0);
   /// The font cache file of that name through the resource manager; empty when it is not
   /// a font.
   static Resource<GFont> loadResource(const char* fileName);
   /// "<dir>/<face> <size> (<charset>).uft".
   static std::string getFontCacheFilename(const char* faceName, U32 size, const char* cacheDirectory, U32 charset);
   /// The platform font of the face, trying the fallback faces when it is missing; null when
   /// even the last fallback fails.
   static PlatformFont* createPlatformFont(const char* faceName, U32 size, U32 charset);

   // --- glyphs ---------------------------------------------------------------------------
   /// The glyph of a code unit, made when missing; an empty record when there is none.
   const CharInfo& getCharInfo(UTF16 ch)
   {
      const S32 index = mRemapTable[ch];
      return index >= 0 ? mCharInfoList[index] : makeCharInfo(ch);
   }
   /// Mapped, or the platform font can make it. Code points past 0xFFFF are never valid.
   bool isValidChar(U32 codePoint)
   {
      return codePoint <= 0xFFFF && (mRemapTable[codePoint] >= 0 || isValidUnmapped(UTF16(codePoint)));
   }
   bool addCharacter(UTF16 ch);

   // --- measuring (pixels) -----------------------------------------------------------------
   U32 textWidth16(const UTF16* str, U32 count);
   U32 textWidthTight16(const UTF16* str, U32 count);
   /// How many leading units fit in width; with breakOnSpace, the position after the last
   /// space when a character does not fit.
   U32 findBreakPosition16(const UTF16* str, U32 count, U32 width, bool breakOnSpace);
   U32 textWidthN(const UTF8* str, U32 byteCount);
   U32 textWidthTightN(const UTF8* str, U32 byteCount);
   U32 textWidth(const UTF8* str);
   U32 textWidthTight(const UTF8* str);

   // --- the cache file ---------------------------------------------------------------------
   bool read(Stream& stream);
   bool write(Stream& stream);
   /// Writes the font to a file through the resource manager; false when it cannot be opened.
   bool writeToFile(const char* fileName);

   /// All glyph images in one strip picture, side by side in glyph order.
   bool exportStrip(const char* fileName, U32 padding, U32 kerning);
   /// Reads glyph images back from a strip made by exportStrip (and perhaps retouched).
   bool importStrip(const char* fileName, U32 padding, U32 kerning);

   // --- state ------------------------------------------------------------------------------
   StringTableEntry getFaceName() const { return mFaceName; }
   U32 getSize() const { return mSize; }
   U32 getCharSet() const { return mCharSet; }
   U32 getHeight() const { return mHeight; }
   U32 getBaseline() const { return mBaseline; }
   U32 getAscent() const { return mAscent; }
   U32 getDescent() const { return mDescent; }
   PlatformFont* getPlatformFont() const { return mPlatformFont; }
   bool isDirty() const { return mDirty; }
   StringTableEntry getCachePath() const { return mCachePath; }
   void setCachePath(StringTableEntry path) { mCachePath = path; }

   /// A glyph as the text drawing uses it, in floats: the image's offset from the pen and
   /// the top of the line, its size and sheet rectangle (0..1), the sheet (-1: no image,
   /// the pen moves by advance + x origin) and the advance.
   struct GlyphQuad
   {
      F32 left, top, width, height;
      F32 u0, v0, u1, v1;
      S32 sheet;
      S32 advance;
      bool hasImage;
   };
   const GlyphQuad& getGlyphQuad(U32 index) const { return mQuads[index]; }
   /// The quads and the remap table as arrays (valid until a glyph is added).
   const GlyphQuad* getGlyphQuads() const { return mQuads.address(); }
   const S32* getRemapTable() const { return mRemapTable; }

   U32 getGlyphCount() const { return mCharInfoList.size(); }
   const CharInfo& getGlyph(U32 index) const { return mCharInfoList[index]; }
   /// Glyph index of a code unit, -1 when it is not mapped.
   S32 getRemap(UTF16 ch) const { return mRemapTable[ch]; }
   /// The advance of a mapped unit other than tab, else NoAdvance.
   S32 getMappedAdvance(UTF16 ch) const { return mUnitAdvance[ch]; }
   static constexpr S16 NoAdvance = -32768;
   U32 getMappedCount() const;
   /// First and last mapped code units; false when nothing is mapped.
   bool getMappedRange(U32* first, U32* last) const;

   U32 getSheetCount() const { return mSheets.size(); }
   /// Coverage bytes of a sheet, SheetSize × SheetSize, rows top to bottom.
   const U8* getSheetBits(U32 index) const;
   const GBitmap* getSheetBitmap(U32 index) const;
   StringTableEntry getSheetName(U32 index) const;
   /// A referenced copy of a sheet's texture (empty for a sheet that does not exist).
   TextureRef getSheetTexture(U32 index) const;
   /// The GL name of a sheet's texture (0 for none).
   U32 getSheetGLName(U32 index) const;
   S32 getCurrentX() const { return mCurX; }
   S32 getCurrentY() const { return mCurY; }
   S32 getCurrentSheet() const { return mCurSheet; }

   /// A new font of an already created platform font (taken over), with one empty sheet.
   static GFont* createFromPlatformFont(PlatformFont* platformFont, const char* faceName, U32 size, U32 charset);

private:
   struct Sheet;

   const CharInfo& makeCharInfo(UTF16 ch);
   bool isValidUnmapped(UTF16 ch) const;
   void packGlyph(CharInfo& info);
   void addSheet();
   void clearSheets();
   /// Appends a sheet over the bitmap, as a texture named "<prefix>_<n>".
   void newSheet(const char* prefix, GBitmap* bitmap);
   static GBitmap* newSheetBitmap();
   void sheetChanged(U32 index);
   U32 measure(const UTF16* str, U32 count, U32* stoppedAt);
   void releaseGlyphImages();
   void updateQuad(U32 index);
   void rebuildQuads();
   void setUnitAdvance(UTF16 ch);

   PlatformFont* mPlatformFont = nullptr;
   Vector<Sheet*> mSheets;
   S32 mCurX = -1;
   S32 mCurY = -1;
   S32 mCurSheet = -1;
   S32 mRowHeight = 0;  ///< tallest glyph of the current row (at least the font height)
   bool mDirty = false;
   StringTableEntry mCachePath = nullptr;
   StringTableEntry mFaceName = nullptr;
   U32 mSize = 0;
   U32 mCharSet = 0;
   U32 mHeight = 0;
   U32 mBaseline = 0;
   U32 mAscent = 0;
   U32 mDescent = 0;
   Vector<CharInfo> mCharInfoList;
   Vector<GlyphQuad> mQuads;
   S32* mRemapTable;
   S16* mUnitAdvance;  ///< advances by code unit, the measuring's one lookup
   Mutex mMutex;
};

/// The ".uft" create function.
ResourceInstance* constructNewFont(Stream& stream);
