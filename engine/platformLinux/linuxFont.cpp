/*
 * Turns a font family name and a cell height into glyph bitmaps: fontconfig finds the file and
 * FreeType rasterises it. create gets the file from findFaceFile, opens it as a face and scales it
 * to the requested height; getCharInfo then renders one character at a time into a single result
 * that the next call replaces. The fonts share one library, one configuration and a count of open
 * faces, guarded by one recursive lock. closeFontLibrary frees the shared parts only at a count of
 * zero, so fonts have to be destroyed before it.
 */
#include "platformLinux/linuxFont.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "core/unicode.h"
#include "platform/platformString.h"
#include "platformLinux/linuxLibrary.h"

// Font configuration and the rasteriser are loaded with the first font (fontconfig brings
// FreeType along; one handle finds the functions of both).
#define ORVANE_FONT_FUNCTIONS(X)                                                                \
   X(FT_Done_Face) X(FT_Done_FreeType) X(FT_Get_Sfnt_Table) X(FT_Init_FreeType) X(FT_Load_Char) \
   X(FT_New_Face) X(FT_Set_Char_Size) X(FcConfigDestroy) X(FcConfigSubstitute)                  \
   X(FcDefaultSubstitute) X(FcFini) X(FcFontMatch) X(FcInitLoadConfigAndFonts)                  \
   X(FcPatternAddString) X(FcPatternCreate) X(FcPatternDestroy) X(FcPatternGetInteger)          \
   X(FcPatternGetString)

namespace FontBinding
{
   ORVANE_DECLARE_BINDING(ORVANE_FONT_FUNCTIONS)
}
// A function added to the list above also needs a define below, which sends plain calls through
// the loaded pointer.
ORVANE_DEFINE_BINDING(FontBinding, "libfontconfig.so.1", ORVANE_FONT_FUNCTIONS)

#define FT_Done_Face (FontBinding::gFunctions.FT_Done_Face)
#define FT_Done_FreeType (FontBinding::gFunctions.FT_Done_FreeType)
#define FT_Get_Sfnt_Table (FontBinding::gFunctions.FT_Get_Sfnt_Table)
#define FT_Init_FreeType (FontBinding::gFunctions.FT_Init_FreeType)
#define FT_Load_Char (FontBinding::gFunctions.FT_Load_Char)
#define FT_New_Face (FontBinding::gFunctions.FT_New_Face)
#define FT_Set_Char_Size (FontBinding::gFunctions.FT_Set_Char_Size)
#define FcConfigDestroy (FontBinding::gFunctions.FcConfigDestroy)
#define FcConfigSubstitute (FontBinding::gFunctions.FcConfigSubstitute)
#define FcDefaultSubstitute (FontBinding::gFunctions.FcDefaultSubstitute)
#define FcFini (FontBinding::gFunctions.FcFini)
#define FcFontMatch (FontBinding::gFunctions.FcFontMatch)
#define FcInitLoadConfigAndFonts (FontBinding::gFunctions.FcInitLoadConfigAndFonts)
#define FcPatternAddString (FontBinding::gFunctions.FcPatternAddString)
#define FcPatternCreate (FontBinding::gFunctions.FcPatternCreate)
#define FcPatternDestroy (FontBinding::gFunctions.FcPatternDestroy)
#define FcPatternGetInteger (FontBinding::gFunctions.FcPatternGetInteger)
#define FcPatternGetString (FontBinding::gFunctions.FcPatternGetString)

namespace
{
   // One rasteriser and one font configuration for every font; faces are used under the
   // lock because FreeType objects of one library are not safe to use from two threads.
   std::recursive_mutex gFontLock;
   // Null until openLocked succeeds in creating it, and again after closeFontLibrary.
   FT_Library gLibrary = nullptr;
   FcConfig* gConfig = nullptr;
   // Faces held by FreeTypeFont objects; changed only under gFontLock.
   U32 gLiveFaces = 0;

   // Faces that stand in for a requested family with the same metrics.
   struct MetricAlias
   {
      const char* request;
      const char* family;
   };
   // One request may have several rows, and any of them is accepted.
   const MetricAlias kMetricAliases[] = {
      { "arial", "Liberation Sans" },        { "arial", "Arimo" },
      { "helvetica", "Nimbus Sans" },        { "helvetica", "Nimbus Sans L" },
      { "courier", "Nimbus Mono PS" },       { "courier", "Nimbus Mono L" },
      { "courier new", "Liberation Mono" },  { "courier new", "Cousine" },
      { "times new roman", "Liberation Serif" }, { "times new roman", "Tinos" },
   };

   // fontconfig offers its nearest font even when the family isn't installed, so the answer has to
   // be checked. "Arial" accepts Arial, Liberation Sans or Arimo, but not some other sans face.
   bool familyAnswers(const char* request, const char* family)
   {
      if (dStricmp(request, family) == 0)
         return true;
      for (const MetricAlias& a : kMetricAliases)
         if (dStricmp(request, a.request) == 0 && dStricmp(family, a.family) == 0)
            return true;
      return false;
   }

   // The caller must hold gFontLock. Parts already open are kept, so a call after a partial
   // failure tries only what is still lacking.
   bool openLocked()
   {
      if (!FontBinding::loadOrReport("the font libraries"))
         return false;
      if (!gLibrary && FT_Init_FreeType(&gLibrary) != 0)
      {
         gLibrary = nullptr;
         return false;
      }
      if (!gConfig)
         gConfig = FcInitLoadConfigAndFonts();
      return gConfig != nullptr;
   }
}

bool Platform::openFontLibrary()
{
   std::lock_guard<std::recursive_mutex> lock(gFontLock);
   return openLocked();
}

void Platform::closeFontLibrary()
{
   std::lock_guard<std::recursive_mutex> lock(gFontLock);
   // A face still open keeps the library: freeing it under the face would be worse. Nothing
   // was opened while the libraries were never loaded.
   if (gLiveFaces || !FontBinding::isLoaded())
      return;
   if (gLibrary)
      FT_Done_FreeType(gLibrary);
   // Reset so that a later openLocked builds the library anew.
   gLibrary = nullptr;
   if (gConfig)
      FcConfigDestroy(gConfig);
   gConfig = nullptr;
   // Has to follow FcConfigDestroy, as it tears down fontconfig's remaining data.
   FcFini();
}

// The caller owns the font, which draws nothing until create succeeds.
PlatformFont* PlatformFont::makeFont()
{
   return new FreeTypeFont;
}

U8 FreeTypeFont::quantiseCoverage(U8 value)
{
   // Rounds 0..255 to 65 levels and spreads them in steps of 4, with the top capped at 255. So 1
   // gives 0, 2 gives level 1 and 4, 128 gives level 32 and 128, and 255 gives level 64 and 255.
   const U32 level = (U32(value) * 64 + 127) / 255;
   return U8(level >= 64 ? 255 : level * 4);
}

// Returns an empty string when no installed face answers to the name; faceIndex is written only on
// success.
std::string FreeTypeFont::findFaceFile(const char* name, S32* faceIndex)
{
   std::lock_guard<std::recursive_mutex> lock(gFontLock);
   if (!name || !name[0] || !openLocked())
      return std::string();

   FcPattern* pattern = FcPatternCreate();
   if (!pattern)
      return std::string();
   FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
   // Both substitutions must run before FcFontMatch, which expects a completed pattern.
   FcConfigSubstitute(gConfig, pattern, FcMatchPattern);
   FcDefaultSubstitute(pattern);
   FcResult result = FcResultNoMatch;
   FcPattern* match = FcFontMatch(gConfig, pattern, &result);
   FcPatternDestroy(pattern);
   if (!match)
      return std::string();

   // For Helvetica whatever fontconfig matched is taken, without the family check.
   bool answers = dStricmp(name, "Helvetica") == 0;
   FcChar8* family = nullptr;
   // A face can carry several family names, for instance in different languages; one that answers
   // is enough.
   for (int i = 0; !answers && FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; i++)
      answers = familyAnswers(name, reinterpret_cast<const char*>(family));

   std::string file;
   FcChar8* path = nullptr;
   if (answers && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
   {
      // The path belongs to match, so it is copied before the pattern is destroyed.
      file = reinterpret_cast<const char*>(path);
      // A collection file holds several faces; 0 picks the first when the pattern names none.
      int index = 0;
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      if (faceIndex)
         *faceIndex = index;
   }
   FcPatternDestroy(match);
   return file;
}

FreeTypeFont::~FreeTypeFont()
{
   // The last glyph's pixels belong to the font, not to whoever called getCharInfo.
   delete[] mResult.bitmapData;
   if (mFace)
   {
      std::lock_guard<std::recursive_mutex> lock(gFontLock);
      FT_Done_Face(mFace);
      gLiveFaces--;
   }
}

bool FreeTypeFont::create(const char* name, U32 size, U32 /*charset: the face covers them all*/)
{
   if (!name || !name[0] || size == 0 || size > 4096)
      return false;

   // findFaceFile takes this lock again, which is why the mutex is recursive.
   std::lock_guard<std::recursive_mutex> lock(gFontLock);
   S32 index = 0;
   const std::string file = findFaceFile(name, &index);
   if (file.empty())
      return false;

   FT_Face face = nullptr;
   if (FT_New_Face(gLibrary, file.c_str(), index, &face) != 0)
      return false;
   // Bitmap-only faces can't be scaled freely, and units_per_EM is a divisor below.
   if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
   {
      FT_Done_Face(face);
      return false;
   }

   // The cell is the face's Windows ascent plus descent; faces without them use the
   // horizontal header's.
   F64 ascent = face->ascender, descent = -face->descender;
   const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
   if (os2 && os2->version != 0xFFFF && U32(os2->usWinAscent) + os2->usWinDescent > 0)
   {
      ascent = os2->usWinAscent;
      descent = os2->usWinDescent;
   }
   if (ascent + descent <= 0)
   {
      FT_Done_Face(face);
      return false;
   }

   const F64 upem = face->units_per_EM;
   // Makes ascent plus descent, not the em, fill size pixels. With size 20, 2048 units per em,
   // ascent 1854 and descent 434, the em is 20 * 2048 / 2288 = 17.9 pixels, or 1146 in FreeType's
   // 1/64 units. At 72 dpi a point is one pixel.
   const S32 charSize = S32(std::lround(F64(size) * upem / (ascent + descent) * 64.0));
   if (charSize <= 0 || FT_Set_Char_Size(face, 0, charSize, 72, 72) != 0)
   {
      FT_Done_Face(face);
      return false;
   }

   // The old face goes only now, so a failed create leaves a working font as it was.
   if (mFace)
   {
      FT_Done_Face(mFace);
      gLiveFaces--;
   }
   mFace = face;
   gLiveFaces++;
   mFilePath = file;
   mCharSize = charSize;
   mHeight = size;
   // Pixels from the top of the cell to the baseline, from the rounded size; the example above
   // gives 1854 * 17.906 / 2048, rounded to 16.
   mBaseline = U32(std::lround(ascent * (F64(charSize) / 64.0) / upem));
   return true;
}

bool FreeTypeFont::isValidChar(UTF16 ch) const
{
   // Characters the face lacks count as valid too; FreeType renders its missing-glyph shape for
   // them.
   return ch != 0;
}

bool FreeTypeFont::isValidChar(const UTF8* str) const
{
   return str && isValidChar(oneUTF32toUTF16(oneUTF8toUTF32(str)));
}

CharInfo& FreeTypeFont::getCharInfo(const UTF8* str) const
{
   return getCharInfo(str ? oneUTF32toUTF16(oneUTF8toUTF32(str)) : UTF16(0));
}

// The reference and its bitmapData last only until the next call on this font, so copy what must
// be kept. Without a face, or when loading fails, the result is a default CharInfo.
CharInfo& FreeTypeFont::getCharInfo(UTF16 ch) const
{
   delete[] mResult.bitmapData;
   mResult = CharInfo();
   if (!mFace)
      return mResult;

   std::lock_guard<std::recursive_mutex> lock(gFontLock);
   if (FT_Load_Char(mFace, ch, FT_LOAD_RENDER) != 0)
      return mResult;

   const FT_GlyphSlot slot = mFace->glyph;
   const FT_Bitmap& bm = slot->bitmap;
   // The advance is in 1/64 pixels and is rounded to the nearest: 608 (9.5 pixels) gives 10. It is
   // set before the bitmap checks, so glyphs without usable pixels still move the pen.
   mResult.xIncrement = S32((slot->advance.x + 32) >> 6);
   if (bm.width == 0 || bm.rows == 0 || !bm.buffer)
   {
      // Nothing to draw (a space): a glyph all the same, so the pen only advances.
      mResult.bitmapIndex = 0;
      return mResult;
   }
   if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO)
      return mResult;

   // Built once, at the first glyph with pixels, and then shared by the fonts.
   static const struct Levels
   {
      U8 of[256];
      Levels()
      {
         for (U32 v = 0; v < 256; v++)
            of[v] = quantiseCoverage(U8(v));
      }
   } levels;
   const U32 w = bm.width, h = bm.rows;
   U8* data = new U8[w * h];
   for (U32 y = 0; y < h; y++)
   {
      // Rows may be padded, and pitch is negative when they are stored bottom up, so the offset is
      // computed in signed 64 bits.
      const U8* row = bm.buffer + S64(y) * bm.pitch;
      // One-bit rows hold the leftmost pixel in the highest bit: pixel 10 is bit 5 of byte 1.
      U8* out = data + y * w;
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
         for (U32 x = 0; x < w; x++)
            out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
      else
         for (U32 x = 0; x < w; x++)
            out[x] = levels.of[row[x]];
   }
   mResult.bitmapIndex = 0;
   mResult.width = S32(w);
   mResult.height = S32(h);
   mResult.xOrigin = slot->bitmap_left;
   // Counted upwards from the baseline to the bitmap's top row.
   mResult.yOrigin = slot->bitmap_top;
   mResult.bitmapData = data;
   return mResult;
}
