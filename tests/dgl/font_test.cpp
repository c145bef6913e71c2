// Fonts: faces found as fontconfig finds them, cell metrics and advances, measuring, the
// ".uft" cache file (round trip, an independent reader, broken files), dirty fonts written
// when released, the fallback chain and strips.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>
#include <zlib.h>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "core/unicode.h"
#include "dgl/gFont.h"
#include "platformLinux/linuxFont.h"
#include "platform/platformTestUtil.h"

namespace
{
   // Runs the font code and compares it with command-line tools run through a shell, with figures
   // worked out by hand, or with copies taken before an operation. Glyphs are made on first
   // request, so asking for a character or measuring text is what fills the sheets and makes a
   // font dirty; tests do that before they write, count or export. The helpers build a font with
   // no cache file behind it and pass it through memory as bytes. Tests that need files keep them
   // in a scratch folder, and those that change the fontconfig setup or the write path put them
   // back.
   std::string run(const std::string& command)
   {
      std::string out;
      FILE* p = popen(command.c_str(), "r");
      if (!p)
         return out;
      char buf[512];
      size_t n;
      while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
         out.append(buf, n);
      // The exit status is dropped here. A caller that needs it lets the shell print it into the
      // output, as the cache test does with "echo rc=$?".
      pclose(p);
      return out;
   }

   // One unit per input byte plus a terminator is enough, because UTF-8 needs at least as many
   // bytes as UTF-16 needs units: the euro sign is three bytes and one unit. The vector isn't
   // shortened afterwards, so its size is not the text's length and callers pass their own counts.
   std::vector<UTF16> utf16(const char* text)
   {
      std::vector<UTF16> out(std::strlen(text) + 1);
      convertUTF8toUTF16(text, out.data(), U32(out.size()));
      return out;
   }

   // Goes round the cache folder, so each call starts with a font without glyphs. A platform font
   // that can't be created is deleted here and gives null; after success it is handed to the GFont
   // and not touched here again.
   std::unique_ptr<GFont> makeFont(const char* face, U32 size)
   {
      PlatformFont* pf = PlatformFont::makeFont();
      if (!pf->create(face, size, 0))
      {
         delete pf;
         return nullptr;
      }
      return std::unique_ptr<GFont>(GFont::createFromPlatformFont(pf, face, size, 0));
   }

   // Cuts the buffer down to the stream's position, so that two results can be compared as whole
   // vectors, length included. A failed write marks the test as failed but still returns what was
   // written.
   std::vector<U8> writeToBytes(GFont& font)
   {
      std::vector<U8> buf(8 << 20);
      MemStream s(U32(buf.size()), buf.data());
      EXPECT_TRUE(font.write(s));
      buf.resize(s.getPosition());
      return buf;
   }

   // Null means that the reader refused the data. The bytes are taken by value because the stream
   // wants a writable pointer, so a caller's copy can be read again.
   std::unique_ptr<GFont> readFromBytes(std::vector<U8> bytes)
   {
      MemStream s(U32(bytes.size()), bytes.data());
      std::unique_ptr<GFont> font(static_cast<GFont*>(constructNewFont(s)));
      return font;
   }

   // A private scratch folder, removed at the end.
   struct ScratchDir
   {
      std::string path;
      ScratchDir()
      {
         char tmpl[] = "/tmp/orvane-font-XXXXXX";
         // mkdtemp replaces the X characters in place, so the template has to be a writable array
         // and not a string literal.
         path = mkdtemp(tmpl);
      }
      // As a destructor this also runs when a failed ASSERT leaves the test early.
      ~ScratchDir() { std::system(("rm -rf '" + path + "'").c_str()); }
   };

   // The glyph's image as it sits in its sheet.
   std::vector<U8> glyphImage(const GFont& font, const CharInfo& ci, S32 inset = 0)
   {
      std::vector<U8> img;
      const U8* sheet = font.getSheetBits(ci.bitmapIndex);
      // The inset leaves out that many pixels on each side: a 10 x 8 image with inset 2 gives 6 x
      // 4 = 24 bytes.
      for (S32 y = inset; y < ci.height - inset; y++)
         for (S32 x = inset; x < ci.width - inset; x++)
            img.push_back(sheet[(ci.yOffset + y) * GFont::SheetSize + ci.xOffset + x]);
      return img;
   }
}

TEST(PlatformFont, FacesAreTheFilesFontconfigMatches)
{
   for (const char* face : { "Arial", "Helvetica", "Courier" })
   {
      SCOPED_TRACE(face);
      // The format prints the path without a line end, so it can be compared as it is. The result
      // is checked for being empty because that is what a failed command gives.
      const std::string expected = run(std::string("fc-match -f '%{file}' '") + face + "'");
      ASSERT_FALSE(expected.empty());
      FreeTypeFont font;
      ASSERT_TRUE(font.create(face, 14, 0));
      EXPECT_EQ(font.getFilePath(), expected);
   }
   // fontconfig answers even an unknown name with some substitute. create has to report failure
   // instead, since the fallback chain moves on only when a face fails. Size 0 is refused even for
   // a face that exists.
   FreeTypeFont none;
   EXPECT_FALSE(none.create("No Such Face Anywhere", 14, 0));
   EXPECT_FALSE(none.create("DejaVu Sans", 0, 0));
}

TEST(PlatformFont, CellMetricsFollowTheWindowsAscentAndDescent)
{
   // DejaVu Sans: 2048 units per em, usWinAscent 1901, usWinDescent 483.
   FreeTypeFont font;
   ASSERT_TRUE(font.create("DejaVu Sans", 20, 0));
   EXPECT_EQ(font.getFontHeight(), 20u);
   // The ascent and descent together fill the 20 pixels, so the em is 20 * 2048 / 2384 = 17.181
   // pixels. In 26.6 units that is 1099.6, rounded to 1100.
   const double ppem = 20.0 * 2048 / (1901 + 483);
   EXPECT_EQ(font.getCharSize26_6(), S32(ppem * 64 + 0.5));
   // Worked from the rounded size and not from ppem: 1100 / 64 = 17.1875, and 1901 * 17.1875 /
   // 2048 = 15.95, which rounds to 16.
   EXPECT_EQ(font.getFontBaseline(), U32(1901 * (font.getCharSize26_6() / 64.0) / 2048 + 0.5));
}

TEST(PlatformFont, AdvancesAgreeWithHarfBuzzShaping)
{
   FreeTypeFont font;
   ASSERT_TRUE(font.create("DejaVu Sans", 16, 0));
   // hb-shape with FreeType's functions takes the size in 26.6 units and answers in them.
   const std::string out = run("hb-shape --font-funcs=ft --features=-kern,-liga --no-glyph-names --no-clusters "
                               "--font-size=" + std::to_string(font.getCharSize26_6()) + " '" + font.getFilePath() +
                               "' 'Hello, world'");
   std::vector<double> advances;
   // Each glyph is printed as its index, a plus sign and its advance, so the number after each '+'
   // is what counts: "43+640" gives 640 / 64 = 10 pixels. The step past the '+' lets the next
   // search find the following one.
   for (const char* p = out.c_str(); (p = std::strchr(p, '+')); p++)
      advances.push_back(std::atof(p + 1) / 64.0);
   const char* text = "Hello, world";
   // Guards the indexing into the text below, and also catches a tool that didn't run, which gives
   // no advances at all.
   ASSERT_EQ(advances.size(), std::strlen(text)) << out;
   // The font keeps whole pixels while the shaper answers in 64ths, so a difference of up to one
   // pixel is allowed.
   for (size_t i = 0; i < advances.size(); i++)
      EXPECT_NEAR(font.getCharInfo(UTF16(text[i])).xIncrement, advances[i], 1.0) << "character " << text[i];
}

TEST(PlatformFont, GlyphImagesAndEmptyGlyphs)
{
   FreeTypeFont font;
   ASSERT_TRUE(font.create("DejaVu Sans", 24, 0));
   CharInfo& a = font.getCharInfo(UTF16('A'));
   EXPECT_EQ(a.bitmapIndex, 0);
   ASSERT_GT(a.width, 0);
   ASSERT_GT(a.height, 0);
   ASSERT_NE(a.bitmapData, nullptr);
   EXPECT_GT(a.yOrigin, 0);
   // Every byte is one of the 65 levels, spread by 4 and capped.
   for (S32 i = 0; i < a.width * a.height; i++)
   {
      const U8 v = a.bitmapData[i];
      ASSERT_TRUE(v == 255 || v % 4 == 0) << int(v);
   }
   // A space has an advance but no pixels. Its sheet index is 0, as for 'A', so code that copies
   // images has to look at the width or the data and not at the index.
   const CharInfo& space = font.getCharInfo(UTF16(' '));
   EXPECT_EQ(space.bitmapIndex, 0);
   EXPECT_EQ(space.width, 0);
   EXPECT_GT(space.xIncrement, 0);
   EXPECT_EQ(space.bitmapData, nullptr);

   // Levels are multiples of 4, and the top one, 64 * 4 = 256, is capped at 255 to fit a byte. 128
   // is a level itself; 250 lies midway between 248 and 252 and goes up.
   EXPECT_EQ(FreeTypeFont::quantiseCoverage(0), 0);
   EXPECT_EQ(FreeTypeFont::quantiseCoverage(255), 255);
   EXPECT_EQ(FreeTypeFont::quantiseCoverage(128), 128);
   EXPECT_EQ(FreeTypeFont::quantiseCoverage(250), 252);
   EXPECT_FALSE(font.isValidChar(UTF16(0)));
   // These three bytes are U+20AC, the euro sign, so the string form has to decode the whole
   // sequence and not just its first byte.
   EXPECT_TRUE(font.isValidChar("\xE2\x82\xAC"));
}

TEST(Font, MeasuringTabsEndsAndOverhang)
{
   auto font = makeFont("DejaVu Sans", 16);
   ASSERT_TRUE(font);
   const S32 space = font->getCharInfo(' ').xIncrement;
   const S32 a = font->getCharInfo('a').xIncrement;
   const std::vector<UTF16> tab = utf16("a\ta");
   // A tab counts as three spaces wherever it stands; it does not move to a tab stop.
   EXPECT_EQ(font->textWidth16(tab.data(), 3), U32(2 * a + 3 * space));

   // The given length is 5, but the zero ends the text after two characters, so both limits apply
   // and the nearer one wins.
   const UTF16 cut[] = { 'a', 'a', 0, 'a', 'a' };
   EXPECT_EQ(font->textWidth16(cut, 5), U32(2 * a));
   EXPECT_EQ(font->textWidthTight16(cut, 5), U32(2 * a));  // ended by its NUL: no overhang
   EXPECT_EQ(font->textWidth("aa"), U32(2 * a));
   EXPECT_EQ(font->textWidthN("aaaa", 2), U32(2 * a));
   EXPECT_EQ(font->textWidth(nullptr), 0u);
   EXPECT_EQ(font->textWidth(""), 0u);
   EXPECT_EQ(font->textWidthTight(nullptr), 0u);

   // An italic-like overhang: a glyph whose image is wider than its advance.
   const UTF16 wide = 0x2014;  // em dash: the image covers the whole advance and more
   const CharInfo& ci = font->getCharInfo(wide);
   const UTF16 one[] = { wide };
   // Tight width adds the part of the last image that sticks out past its advance. With advance 16
   // and width 18 that is 2, giving 18; with width 15 it is 0, giving 16. Without the test, the
   // negative difference would wrap round as a U32.
   const U32 over = ci.width > ci.xIncrement ? U32(ci.width - ci.xIncrement) : 0;
   EXPECT_EQ(font->textWidthTight16(one, 1), U32(ci.xIncrement) + over);

   // Code points past the 16-bit range are never valid.
   EXPECT_FALSE(font->isValidChar(0x1F600));
   EXPECT_TRUE(font->isValidChar('a'));
}

TEST(Font, BreakPositions)
{
   auto font = makeFont("DejaVu Sans Mono", 16);  // one advance for every character
   ASSERT_TRUE(font);
   const U32 adv = U32(font->getCharInfo('a').xIncrement);
   const std::vector<UTF16> text = utf16("ab cd");
   // The expected value is how many characters stay on the line, which is also the index where the
   // next line starts. A width of 4 * adv holds "ab c", so the break is at 3 after the space, or
   // at 4 when words may be cut.
   struct Case
   {
      U32 width;
      bool breakOnSpace;
      U32 expected;
   } cases[] = {
      { 4 * adv, true, 3 },   // d does not fit: back to after the space
      { 4 * adv, false, 4 },  // ... or just before d
      { 5 * adv, true, 5 },   // everything fits
      { 2 * adv, true, 3 },   // the space itself may hang past the edge
      { 2 * adv, false, 2 },
      { adv + 1, true, 1 },   // no space seen yet
      { 0, true, 0 },         // not even one
   };
   for (const Case& c : cases)
      EXPECT_EQ(font->findBreakPosition16(text.data(), 5, c.width, c.breakOnSpace), c.expected)
         << c.width << " " << c.breakOnSpace;
   // A tab is a break position like a space. "ab" takes two advances and the tab three more, so it
   // passes the limit of four, yet it stays on the line and the break is at 3.
   const std::vector<UTF16> tabbed = utf16("ab\tcd");
   EXPECT_EQ(font->findBreakPosition16(tabbed.data(), 5, 4 * adv, true), 3u);
}

TEST(Font, GlyphsArePackedInRowsAndSheets)
{
   auto font = makeFont("DejaVu Sans", 64);
   ASSERT_TRUE(font);
   EXPECT_EQ(font->getSheetCount(), 1u);
   EXPECT_FALSE(font->isDirty());
   // From 'A' to 'z' is 58 characters, the six signs between the capitals and the small letters
   // included, which at this size is more than one sheet holds.
   for (UTF16 c = 'A'; c <= 'z'; c++)
      font->getCharInfo(c);
   EXPECT_TRUE(font->isDirty());
   EXPECT_GT(font->getSheetCount(), 1u);
   // No two images overlap and every one lies inside its sheet.
   for (U32 i = 0; i < font->getGlyphCount(); i++)
   {
      const CharInfo& a = font->getGlyph(i);
      ASSERT_LE(a.xOffset + a.width, GFont::SheetSize);
      ASSERT_LE(a.yOffset + a.height, GFont::SheetSize);
      for (U32 j = i + 1; j < font->getGlyphCount(); j++)
      {
         const CharInfo& b = font->getGlyph(j);
         // Glyphs on different sheets can't collide, and one without an image takes no room. The
         // rest must be separated along at least one axis; edges may touch.
         if (a.bitmapIndex != b.bitmapIndex || !a.width || !b.width)
            continue;
         const bool apart = a.xOffset + a.width <= b.xOffset || b.xOffset + b.width <= a.xOffset ||
                            a.yOffset + a.height <= b.yOffset || b.yOffset + b.height <= a.yOffset;
         ASSERT_TRUE(apart) << i << " and " << j;
      }
   }
}

TEST(FontCache, RewriteIsByteIdenticalAndAnIndependentReaderAgrees)
{
   auto font = makeFont("DejaVu Sans", 18);
   ASSERT_TRUE(font);
   // The last two characters are U+00E9 and U+20AC. They stretch the mapped range far past ASCII,
   // so the remap also has to keep long gaps of codes without a glyph.
   font->textWidth("Hello, world! \xC3\xA9\xE2\x82\xAC");
   const std::vector<U8> first = writeToBytes(*font);

   auto again = readFromBytes(first);
   ASSERT_TRUE(again);
   EXPECT_FALSE(again->isDirty());
   EXPECT_EQ(again->getGlyphCount(), font->getGlyphCount());
   EXPECT_EQ(again->getSheetCount(), font->getSheetCount());
   // The packing position has to survive the file, or glyphs added after a read would be drawn
   // over ones already in the sheet.
   EXPECT_EQ(again->getCurrentX(), font->getCurrentX());
   EXPECT_EQ(again->getRemap(0x20AC), font->getRemap(0x20AC));
   EXPECT_EQ(std::memcmp(again->getSheetBits(0), font->getSheetBits(0), GFont::SheetSize * GFont::SheetSize), 0);
   // Compares the whole file, and so also covers fields and sheets that the checks above leave
   // out.
   EXPECT_EQ(writeToBytes(*again), first);

   ScratchDir dir;
   const std::string file = dir.path + "/font.uft";
   FILE* f = std::fopen(file.c_str(), "wb");
   ASSERT_TRUE(f);
   std::fwrite(first.data(), 1, first.size(), f);
   std::fclose(f);
   // Error output and the exit code are joined to the text, so a failing reader shows its reason
   // in the test's message.
   const std::string out = run("python3 '" ORVANE_SOURCE_DIR "/tests/dgl/uft_read.py' '" + file + "' 2>&1; echo rc=$?");
   const std::string counts = "glyphs " + std::to_string(font->getGlyphCount()) + ", sheets " +
                              std::to_string(font->getSheetCount()) + ", mapped " + std::to_string(font->getGlyphCount());
   EXPECT_NE(out.find(counts), std::string::npos) << out;
   EXPECT_NE(out.find("rc=0"), std::string::npos) << out;
}

TEST(FontCache, BrokenFilesFailTheirRead)
{
   auto font = makeFont("DejaVu Sans", 12);
   ASSERT_TRUE(font);
   // Two glyphs; the "truncated sheet" case below counts on that number.
   font->textWidth("ab");
   const std::vector<U8> good = writeToBytes(*font);
   ASSERT_TRUE(readFromBytes(good));

   // Offsets: version 0, name at 4 (1 + 11 bytes "DejaVu Sans"), six header words, glyph count.
   const size_t glyphCount = 4 + 1 + 11 + 24;
   // A glyph record takes 30 bytes: a 16-bit sheet index and seven 32-bit words. The cases below
   // change the index at 0, an offset at 2, the width at 10, an origin at 18 and the advance at
   // 26.
   const size_t glyph0 = glyphCount + 4;
   const size_t tail = good.size();
   // Each patch starts from a fresh copy of the good file, so a case differs from it in one value
   // only. memcpy is used because the offsets need not be aligned.
   auto patch32 = [&](size_t at, U32 v) {
      std::vector<U8> b = good;
      std::memcpy(&b[at], &v, 4);
      return b;
   };
   auto patch16 = [&](size_t at, U16 v) {
      std::vector<U8> b = good;
      std::memcpy(&b[at], &v, 2);
      return b;
   };
   // The remap section's first and last words are found from the end: its compressed bytes
   // follow a length word.
   size_t remapAt = 0;
   // The section is three words and then its data up to the end of the file, so it starts where
   // the third word equals the bytes left after it. In a file of 500 bytes, a start at 460 needs a
   // length of 28.
   for (size_t at = tail - 12; at > glyph0; at--)
   {
      U32 len;
      std::memcpy(&len, &good[at + 8], 4);
      if (at + 12 + len == tail)
      {
         remapAt = at;
         break;
      }
   }
   ASSERT_NE(remapAt, 0u);

   // The large values also test the arithmetic: 0x40000000 records of 30 bytes don't fit a 32-bit
   // size, and 0xFFFFFFF0 is -16 when read as signed. Setting the remap's first code to 0 widens
   // the range without adding entries to the data.
   struct Case
   {
      const char* what;
      std::vector<U8> bytes;
   } cases[] = {
      { "version 2", patch32(0, 2) },
      { "empty", {} },
      { "truncated header", std::vector<U8>(good.begin(), good.begin() + 20) },
      { "huge glyph count", patch32(glyphCount, 0x40000000) },
      { "glyph on a missing sheet", patch16(glyph0, 5) },
      { "glyph past the sheet's edge", patch32(glyph0 + 2, 300) },
      { "negative glyph width", patch32(glyph0 + 10, 0xFFFFFFF0) },
      { "advance past any sheet", patch32(glyph0 + 26, 1112747369) },
      { "origin past any sheet", patch32(glyph0 + 18, 0x80000000) },
      { "truncated sheet", std::vector<U8>(good.begin(), good.begin() + glyph0 + 2 * 30 + 100) },
      { "last past 0xFFFF", patch32(remapAt + 4, 0x10000) },
      { "range longer than the data", patch32(remapAt, 0) },
      { "compressed length past the end", patch32(remapAt + 8, 0x7FFFFFFF) },
      { "truncated remap", std::vector<U8>(good.begin(), good.end() - 3) },
   };
   for (Case& c : cases)
      EXPECT_FALSE(readFromBytes(c.bytes)) << c.what;

   // A remap entry naming a glyph that does not exist: rebuild the section by hand.
   std::vector<U8> bad(good.begin(), good.begin() + remapAt);
   const U32 first = 'a', last = 'a';
   // Remap entries are stored with the high byte first, unlike the words around them. Index 7 is
   // out of range, as the font has only glyphs 0 and 1.
   const U32 entryBE = __builtin_bswap32(7u);
   U8 packed[64];
   uLongf packedLen = sizeof(packed);
   // One code needs one entry of 4 bytes, so the range, the length and the compression are all
   // valid and only the glyph index can make the read fail.
   ASSERT_EQ(compress(packed, &packedLen, reinterpret_cast<const U8*>(&entryBE), 4), 0);
   for (U32 v : { first, last, U32(packedLen) })
      bad.insert(bad.end(), reinterpret_cast<const U8*>(&v), reinterpret_cast<const U8*>(&v) + 4);
   bad.insert(bad.end(), packed, packed + packedLen);
   EXPECT_FALSE(readFromBytes(bad));
}

TEST(FontCache, NewFontsAreCachedAndDirtyOnesWrittenWhenReleased)
{
   ScratchDir dir;
   // This folder is not created by the test, so the font code has to make it.
   const std::string cache = dir.path + "/cache";
   const std::string file = cache + "/DejaVu Sans 15 (ansi).uft";
   {
      Resource<GFont> font = GFont::loadOrCreate("DejaVu Sans", 15, cache.c_str(), 0);
      ASSERT_FALSE(font.isNull());
      EXPECT_EQ(std::string(font->getCachePath()), file);
      font->textWidth("xyz");
      EXPECT_TRUE(font->isDirty());
   }
   // Leaving the block dropped the only reference. The purge deletes the unused font, which must
   // have written its file by then; otherwise the load below could be answered from memory and not
   // from the file.
   gResourceManager->purge();
   ASSERT_EQ(access(file.c_str(), R_OK), 0);

   Resource<GFont> cached = GFont::loadOrCreate("DejaVu Sans", 15, cache.c_str(), 0);
   ASSERT_FALSE(cached.isNull());
   EXPECT_FALSE(cached->isDirty());
   // 'y' was measured before the save and 'q' was not, which shows that the font came from the
   // file: a new one would have neither. The platform font is attached again so that further
   // glyphs can be made.
   EXPECT_NE(cached->getRemap('y'), -1);
   EXPECT_EQ(cached->getRemap('q'), -1);
   EXPECT_TRUE(cached->getPlatformFont());
}

TEST(Font, FallbackChainEndsOnARealFace)
{
   // Only the URW faces: "lucida console" and "Monaco" are missing, "Courier" is there.
   ScratchDir dir;
   const std::string conf = dir.path + "/fonts.conf";
   FILE* f = std::fopen(conf.c_str(), "w");
   ASSERT_TRUE(f);
   std::fprintf(f, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                   "<fontconfig><dir>/usr/share/fonts/opentype/urw-base35</dir><cachedir>%s/fc</cachedir>"
                   "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include></fontconfig>\n",
                dir.path.c_str());
   std::fclose(f);

   // fontconfig reads the variable when it starts up, so a library already open would go on using
   // the system's fonts.
   Platform::closeFontLibrary();
   setenv("FONTCONFIG_FILE", conf.c_str(), 1);
   ConsoleLines console;
   std::unique_ptr<PlatformFont> pf(GFont::createPlatformFont("lucida console", 14, 0));
   // Cleared before the first check that can leave the test, so that later tests don't inherit it.
   unsetenv("FONTCONFIG_FILE");
   ASSERT_TRUE(pf);
   const std::string path = static_cast<FreeTypeFont*>(pf.get())->getFilePath();
   // The face is freed before the library it came from is closed. Closing makes the next font
   // start again with the normal configuration.
   pf.reset();
   Platform::closeFontLibrary();

   EXPECT_NE(path.find("NimbusMonoPS"), std::string::npos) << path;
   size_t failures = 0;
   for (const std::string& l : console.lines())
      failures += l == "Loading platform font failed, trying font fallbacks...";
   EXPECT_EQ(failures, 2u);  // lucida console, then Monaco
   EXPECT_FALSE(console.contains("Font fallback utterly failed."));
}

TEST(FontStrip, ImportKeepsEveryImageAndAddsTheKerning)
{
   ScratchDir dir;
   gResourceManager->setWriteablePath(dir.path.c_str());
   auto font = makeFont("DejaVu Serif", 22);
   ASSERT_TRUE(font);
   font->textWidth("Hjgy, \xC3\x89t\xC3\xA9!");  // accents above the cell, descenders below
   const U32 padding = 2, kerning = 1;
   // Copies and not references, because the import replaces the sheets and rewrites the glyph
   // records.
   std::vector<std::vector<U8>> before;
   std::vector<CharInfo> glyphs;
   for (U32 i = 0; i < font->getGlyphCount(); i++)
   {
      glyphs.push_back(font->getGlyph(i));
      before.push_back(font->getGlyph(i).width ? glyphImage(*font, font->getGlyph(i)) : std::vector<U8>());
   }

   const std::string strip = dir.path + "/strip.png";
   ASSERT_TRUE(font->exportStrip(strip.c_str(), padding, kerning));
   EXPECT_NE(run("pngcheck '" + strip + "'").find("OK"), std::string::npos);
   ASSERT_TRUE(font->importStrip(strip.c_str(), padding, kerning));

   for (U32 i = 0; i < font->getGlyphCount(); i++)
   {
      SCOPED_TRACE(i);
      const CharInfo& now = font->getGlyph(i);
      const CharInfo& was = glyphs[i];
      // A glyph without an image, here the space, has no cell in the strip, so it gets no kerning
      // either.
      if (!was.width)
      {
         EXPECT_EQ(now.xIncrement, was.xIncrement);
         continue;
      }
      // With padding 2 and kerning 1, a 10 x 12 image with advance 11 becomes a 15 x 16 cell with
      // advance 12. The image starts 3 columns in and 2 rows down, since the kerning is added on
      // the left.
      EXPECT_EQ(now.xIncrement, was.xIncrement + S32(kerning));
      EXPECT_EQ(now.width, was.width + S32(2 * padding + kerning));
      EXPECT_EQ(now.height, was.height + S32(2 * padding));
      // The ink lands where it was: the origin moved by the cell's margin.
      EXPECT_EQ(now.xOrigin + S32(padding + kerning), was.xOrigin);
      EXPECT_EQ(now.yOrigin - S32(padding), was.yOrigin);
      // Cut the margin off the cell: the same image.
      std::vector<U8> img;
      const U8* sheet = font->getSheetBits(now.bitmapIndex);
      for (S32 y = 0; y < was.height; y++)
         for (S32 x = 0; x < was.width; x++)
            img.push_back(sheet[(now.yOffset + padding + y) * GFont::SheetSize + now.xOffset + padding + kerning + x]);
      EXPECT_EQ(img, before[i]);
   }

   // A glyph made after the import does not land on the imported cells.
   const CharInfo& later = font->getCharInfo('W');
   for (U32 i = 0; i + 1 < font->getGlyphCount(); i++)
   {
      const CharInfo& o = font->getGlyph(i);
      if (o.bitmapIndex == later.bitmapIndex && o.width)
      {
         EXPECT_TRUE(later.yOffset >= o.yOffset + o.height || later.xOffset >= o.xOffset + o.width ||
                     o.xOffset >= later.xOffset + later.width) << i;
      }
   }

   ConsoleLines console;
   EXPECT_FALSE(font->importStrip((dir.path + "/missing.png").c_str(), 0, 0));
   EXPECT_TRUE(console.contains("GFont::importStrip - could not load file"));
   EXPECT_GT(font->getSheetCount(), 0u);  // a failed import keeps the sheets
   gResourceManager->setWriteablePath("");
}
