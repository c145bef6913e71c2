// Script functions of the font cache: filling caches ahead of time, reports, writing them
// out, strips and duplicates.
#include <string>
#include <vector>

#include "console/console.h"
#include "dgl/gFont.h"
#include "platform/platformFile.h"
#include "platform/platformString.h"

namespace
{
   // Upper bound on the list findFontCaches builds; names past it are left out, so the functions
   // that work on every cached font see at most this many.
   const U32 kMaxFontCaches = 4096;

   const char* cacheDirectory()
   {
      // Read again on each call, so a script that changes the variable changes where the next font
      // is looked for.
      return Con::getGlobalVariable("$GUI::fontCacheDirectory");
   }

   // Every ".uft" the resource manager knows, by full path; messages name them relative to
   // the game's folder.
   std::vector<std::string> findFontCaches()
   {
      // The names are copied out before a font is loaded, so the callers load and write fonts only
      // after the walk through the resource manager has ended.
      std::vector<std::string> names;
      if (!gResourceManager)
         return names;
      const char* name = nullptr;
      // The object returned last is handed back in to get the match after it; null ends the walk.
      for (ResourceObject* e = gResourceManager->findNextMatch("*.uft", &name); e && names.size() < kMaxFontCaches;
           e = gResourceManager->findNextMatch("*.uft", &name, e))
         names.push_back(name);
      return names;
   }

   // For messages only. Loading and writing take the full path.
   const char* shown(const std::string& name)
   {
      return Platform::stripBasePath(name.c_str());
   }

   // Goes by file name, not by face and size as loadOrCreate does, so the list entry itself is
   // opened and no new font is made in its place.
   Resource<GFont> loadFontCache(const std::string& name)
   {
      return GFont::loadResource(name.c_str());
   }

   void printDashLine()
   {
      Con::printMessage("--------------------------------------------------------------------------");
   }

   // Adds every valid code from start up to (not including) end; warns about the others.
   void populateRange(GFont* font, U32 start, U32 end, const char* who)
   {
      // The end is exclusive: 0x20 to 0x7F adds 0x20 to 0x7E, and equal bounds add nothing.
      for (U32 c = start; c < end; c++)
      {
         // The returned glyph is ignored; the call is made because getCharInfo creates a missing
         // glyph. isValidChar refuses codes above 0xFFFF, so the cast to UTF16 never cuts a code
         // short.
         if (font->isValidChar(c))
            font->getCharInfo(UTF16(c));
         else
            Con::printWarning("%s - skipping invalid char 0x%x", who, c);
      }
   }

   U32 argToCode(const char* text)
   {
      const S32 v = dAtoi(text);
      // A negative number becomes 0. Cast directly, -1 would turn into 4294967295 and make a huge
      // range.
      return v < 0 ? 0 : U32(v);
   }
}

ConsoleFunction(populateFontCacheString, void, 4, 4, "(faceName, size, string) Adds the glyphs of a string to a font's cache.")
{
   const U32 size = U32(dAtoi(argv[2]));
   Resource<GFont> font = GFont::loadOrCreate(argv[1], size, cacheDirectory(), 0);
   if (font.isNull())
   {
      Con::printError("populateFontCacheString - could not load font '%s %d'!", argv[1], dAtoi(argv[2]));
      return;
   }
   // A font read from its cache file can lack a platform font. It still draws the glyphs it has
   // but cannot make new ones, so there is nothing to do here.
   if (!font->getPlatformFont())
   {
      Con::printError("populateFontCacheString - font '%s %d' has no platform font! Cannot generate more characters.",
                      argv[1], dAtoi(argv[2]));
      return;
   }
   // The width is thrown away. Measuring looks up the glyphs of the string, and glyphs are made on
   // demand. No write follows here; writeFontCache does that.
   font->textWidthTight(argv[3]);
}

// The end code itself is not added: 32 and 127 fill 32 to 126. Codes the font cannot make are
// skipped with one warning each.
ConsoleFunction(populateFontCacheRange, void, 5, 5, "(faceName, size, rangeStart, rangeEnd) Adds the glyphs of a range of codes to a font's cache.")
{
   const U32 size = U32(dAtoi(argv[2]));
   const U32 start = argToCode(argv[3]), end = argToCode(argv[4]);
   Resource<GFont> font = GFont::loadOrCreate(argv[1], size, cacheDirectory(), 0);
   if (font.isNull())
   {
      Con::printError("populateFontCacheRange - could not load font '%s %d'!", argv[1], dAtoi(argv[2]));
      return;
   }
   // Equal bounds pass this check and simply add nothing.
   if (start > end)
   {
      Con::printError("populateFontCacheRange - range start is after end!");
      return;
   }
   if (!font->getPlatformFont())
   {
      Con::printError("populateFontCacheRange - font '%s %d' has no platform font! Cannot generate more characters.",
                      argv[1], dAtoi(argv[2]));
      return;
   }
   populateRange(font, start, end, "populateFontCacheRange");
}

namespace
{
   // Each cached font that can still make glyphs; the others are reported.
   template <class Fn> void forEachGrowableFont(const std::vector<std::string>& fonts, const char* who, Fn fn)
   {
      for (const std::string& name : fonts)
      {
         // The handle lives for one turn of the loop, so fn must not keep the font pointer after
         // it returns.
         Resource<GFont> font = loadFontCache(name);
         if (font.isNull())
            Con::printError(" o Couldn't load font : %s", shown(name));
         else if (!font->getPlatformFont())
            Con::printError("%s - font '%s' has no platform font! Cannot generate more characters.", who, shown(name));
         else
            fn(font, name);
      }
   }
}

ConsoleFunction(populateAllFontCacheString, void, 2, 2, "(string) Adds the glyphs of a string to every cached font.")
{
   const std::vector<std::string> fonts = findFontCaches();
   Con::printMessage("Populating font cache with string '%s' (%d fonts found)", argv[1], S32(fonts.size()));
   // The lambda captures argv by reference, which holds because it runs before this call returns.
   forEachGrowableFont(fonts, "populateAllFontCacheString",
                       [&](GFont* font, const std::string&) { font->textWidthTight(argv[1]); });
}

ConsoleFunction(populateAllFontCacheRange, void, 3, 3, "(rangeStart, rangeEnd) Adds the glyphs of a range of codes to every cached font.")
{
   const U32 start = argToCode(argv[1]), end = argToCode(argv[2]);
   // Checked before the search, so a bad range loads no font.
   if (start > end)
   {
      Con::printError("populateAllFontCacheRange - range start is after end!");
      return;
   }
   const std::vector<std::string> fonts = findFontCaches();
   Con::printMessage("Populating font cache with range 0x%x to 0x%x (%d fonts found)", start, end, S32(fonts.size()));
   forEachGrowableFont(fonts, "populateAllFontCacheRange", [&](GFont* font, const std::string& name) {
      Con::printMessage("   o Populating font '%s'", shown(name));
      populateRange(font, start, end, "populateAllFontCacheRange");
   });
}

ConsoleFunction(dumpFontCacheStatus, void, 1, 1, "() Reports every cached font.")
{
   const std::vector<std::string> fonts = findFontCaches();
   printDashLine();
   Con::printMessage("   Font Cache Usage Report (%d fonts found)", S32(fonts.size()));
   for (const std::string& name : fonts)
   {
      // The report needs each font in memory, so a file that does not load gets an error line and
      // the rest still follow.
      Resource<GFont> font = loadFontCache(name);
      if (font.isNull())
      {
         Con::printError(" o Couldn't load font : %s", shown(name));
         continue;
      }
      Con::printMessage("   '%s' %dpt", font->getFaceName(), S32(font->getSize()));
      Con::printMessage("      - %d texture sheets, %d mapped characters.", S32(font->getSheetCount()),
                        S32(font->getMappedCount()));
      // Printed only when getMappedRange returns true; a font without mapped codes has no first or
      // last.
      U32 first = 0, last = 0;
      if (font->getMappedRange(&first, &last))
         Con::printMessage("      - Codepoints range from 0x%x to 0x%x.", first, last);
      else
         Con::printMessage("      - No mapped codepoints.");
      Con::printMessage("      - Platform font is %s.", font->getPlatformFont() ? "present" : "not present");
   }
}

ConsoleFunction(writeFontCache, void, 1, 1, "() Writes every cached font to disk.")
{
   const std::vector<std::string> fonts = findFontCaches();
   printDashLine();
   Con::printMessage("   Writing font cache to disk (%d fonts found)", S32(fonts.size()));
   for (const std::string& name : fonts)
   {
      Resource<GFont> font = loadFontCache(name);
      if (font.isNull())
      {
         Con::printError(" o Couldn't find font : %s", shown(name));
         continue;
      }
      Con::printMessage("      o Writing '%s' to disk...", shown(name));
      // Each font goes back to the path it was found under. isDirty is not asked, so unchanged
      // fonts are written too.
      if (!font->writeToFile(name.c_str()))
         Con::printError("      o Could not open '%s' for write!", shown(name));
   }
}

ConsoleFunction(exportCachedFont, void, 6, 6, "(fontName, size, fileName, padding, kerning) Writes a font's glyphs to a strip picture.")
{
   Resource<GFont> font = GFont::loadOrCreate(argv[1], U32(dAtoi(argv[2])), cacheDirectory(), 0);
   if (font.isNull())
   {
      Con::printError("exportCachedFont - could not load font '%s %d'!", argv[1], dAtoi(argv[2]));
      return;
   }
   // Padding and kerning are raised to 0 before the cast; otherwise -1 would become a huge
   // unsigned distance.
   font->exportStrip(argv[3], U32(getMax(dAtoi(argv[4]), 0)), U32(getMax(dAtoi(argv[5]), 0)));
}

ConsoleFunction(importCachedFont, void, 6, 6, "(fontName, size, fileName, padding, kerning) Reads a font's glyphs back from a strip picture.")
{
   Resource<GFont> font = GFont::loadOrCreate(argv[1], U32(dAtoi(argv[2])), cacheDirectory(), 0);
   if (font.isNull())
   {
      Con::printError("importCachedFont - could not load font '%s %d'!", argv[1], dAtoi(argv[2]));
      return;
   }
   // Changes the loaded font. The cache file is not written here, so a writeFontCache is needed to
   // keep the result on disk.
   font->importStrip(argv[3], U32(getMax(dAtoi(argv[4]), 0)), U32(getMax(dAtoi(argv[5]), 0)));
}

ConsoleFunction(duplicateCachedFont, void, 4, 4, "(oldFontName, oldFontSize, newFontName) Writes a font's cache under another face's name.")
{
   const U32 size = U32(dAtoi(argv[2]));
   Resource<GFont> font = GFont::loadOrCreate(argv[1], size, cacheDirectory(), 0);
   // Only the face part of the name differs; size and charset 0 are the same as for the font that
   // was loaded.
   const std::string newName = GFont::getFontCacheFilename(argv[3], size, cacheDirectory(), 0);
   if (font.isNull())
   {
      Con::printError(" o Couldn't find font : %s", newName.c_str());
      return;
   }
   Con::printMessage("      o Writing duplicate font '%s' to disk...", newName.c_str());
   // The loaded font is written as it stands, not renamed first, and stays in use under its own
   // name.
   if (!font->writeToFile(newName.c_str()))
      Con::printError("      o Could not open '%s' for write!", newName.c_str());
}
