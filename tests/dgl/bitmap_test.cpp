// Bitmaps: levels and mip chains, pixels and rectangles, and every image reader and writer
// checked against the peer tools that made or read the same files.
#include "imageTestUtil.h"

#include <cstring>

namespace
{
// Writes the test pattern as src.ppm, converts it to a PNG under the given name and returns that
// path. The options go between input and output because convert applies operators to the image
// already read. Every call overwrites src.ppm, and the path comes back even when the conversion
// failed; EXPECT is used because ASSERT cannot stand in a function that returns a value.
std::string pngFrom(const ScratchDir &dir, const std::string &name, U32 w, U32 h, std::vector<std::string> options = {})
{
   writeFile(dir / "src.ppm", ppm(w, h, pattern(w, h)));
   std::vector<std::string> args = {"convert", dir / "src.ppm"};
   args.insert(args.end(), options.begin(), options.end());
   args.push_back(dir / name);
   EXPECT_EQ(runTool(args).status, 0);
   return dir / name;
}

/// RGB bytes of level 0, whatever the three-or-more channel format.
std::string rgbOf(const GBitmap &bmp)
{
   // Goes through the four-byte RGBA form and drops every fourth byte, so bitmaps with and without
   // alpha can be compared by colour alone.
   std::string rgba = pixelsRgba(bmp), rgb;
   for (size_t i = 0; i < rgba.size(); i += 4)
      rgb.append(rgba, i, 3);
   return rgb;
}

// Copies the value's bytes as they lie in memory, so the fields come out in little-endian file
// order on a little-endian machine. le16 works the same way.
std::string le32(U32 v)
{
   return std::string(reinterpret_cast<const char *>(&v), 4);
}

std::string le16(U16 v)
{
   return std::string(reinterpret_cast<const char *>(&v), 2);
}
} // namespace

TEST(Bitmap, AllocateLaysLevelsOutInOneBlock)
{
   // Each level halves both sides, rounding down but not below 1: 5x3 takes 45 bytes, 2x1 takes 6
   // and 1x1 takes 3. The offsets are therefore 0, 45 and 51 and the block is 54 bytes; a level
   // past the chain reports 0xFFFFFFFF as its offset.
   GBitmap bmp(5, 3, true, GBitmap::RGB);
   ASSERT_EQ(bmp.getNumMipLevels(), 3u);
   EXPECT_EQ(bmp.getMipLevelOffset(0), 0u);
   EXPECT_EQ(bmp.getMipLevelOffset(1), 45u);
   EXPECT_EQ(bmp.getMipLevelOffset(2), 51u);
   EXPECT_EQ(bmp.getMipLevelOffset(3), 0xFFFFFFFFu);
   EXPECT_EQ(bmp.getByteSize(), 54u);
   EXPECT_EQ(bmp.getWidth(1), 2u);
   EXPECT_EQ(bmp.getHeight(1), 1u);
   // New storage is filled with 0xFF. The JPEG and GIF tests below depend on this when they look
   // at pixels that no file data reached.
   for (U32 i = 0; i < bmp.getByteSize(); i++)
      ASSERT_EQ(bmp.bits[i], 0xFF);

   // Reallocating keeps the old bytes up to the smaller size.
   bmp.getBits()[0] = 7;
   ASSERT_TRUE(bmp.allocate(5, 3, false, GBitmap::RGB));
   EXPECT_EQ(bmp.getByteSize(), 45u);
   EXPECT_EQ(bmp.getBits()[0], 7);

   // A chain stops at 12 levels; sides and sizes past the limits are refused.
   GBitmap tall(1, 8192, true, GBitmap::Alpha);
   // Halving 8192 down to 1 would take 14 levels. The last one kept is level 11, whose height is
   // 8192 >> 11 = 4.
   EXPECT_EQ(tall.getNumMipLevels(), 12u);
   EXPECT_EQ(tall.getHeight(11), 4u);
   GBitmap big;
   // One case per limit: a side one too long, two permitted sides whose product with four bytes a
   // pixel is too large, and an unknown format number. A refused allocation on an empty bitmap
   // must leave bits null.
   EXPECT_FALSE(big.allocate(GBitmap::MaxSide + 1, 1, false, GBitmap::Alpha));
   EXPECT_FALSE(big.allocate(GBitmap::MaxSide, GBitmap::MaxSide, false, GBitmap::RGBA));
   EXPECT_FALSE(big.allocate(1, 1, false, GBitmap::BitmapFormat(8)));
   EXPECT_EQ(big.bits, nullptr);
}

TEST(Bitmap, BuildMipsAveragesAndClearsBorders)
{
   // With a width of 1 only vertical pairs are averaged, and halves round up: (10 + 11 + 1) >> 1 =
   // 11 and (100 + 200 + 1) >> 1 = 150. Level 2 is made from level 1 and not from the original
   // rows, so its red is (11 + 150 + 1) >> 1 = 81, where the mean of the four source values would
   // be 80.25.
   GBitmap column(1, 4, false, GBitmap::RGB);
   const U8 rows[4][3] = {{10, 20, 30}, {11, 21, 31}, {100, 0, 255}, {200, 255, 0}};
   std::memcpy(column.getBits(), rows, sizeof(rows));
   column.buildMips();
   ASSERT_EQ(column.getNumMipLevels(), 3u);
   const U8 *l1 = column.getBits(1);
   EXPECT_EQ(std::vector<U8>(l1, l1 + 6), (std::vector<U8>{11, 21, 31, 150, 128, 128}));
   const U8 *l2 = column.getBits(2);
   EXPECT_EQ(std::vector<U8>(l2, l2 + 3), (std::vector<U8>{81, 75, 80}));

   GBitmap square(2, 2, false, GBitmap::RGBA);
   const U8 px[16] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 255, 255, 255, 255};
   std::memcpy(square.getBits(), px, sizeof(px));
   square.buildMips();
   // Four pixels are summed and 2 is added before the shift, which rounds to nearest: 260 >> 2 =
   // 65, where plain truncation would give 64.
   EXPECT_EQ(square.getBits(1)[0], (0 + 1 + 2 + 255 + 2) >> 2);

   // Palettized levels are index 0; borders of levels 1 on are cleared (small ones wholly).
   GBitmap pal(4, 4, false, GBitmap::Palettized);
   pal.buildMips();
   EXPECT_EQ(pal.getBits(1)[3], 0);
   GBitmap bordered(16, 16, false, GBitmap::Alpha);
   // Level 1 is 8x8, so columns 0 and 7 and row 7 belong to its border and become 0, while (3, 3)
   // lies inside and keeps 0xFF. Level 0 is left alone. Level 3 is 2x2 and consists of nothing but
   // border, so even (1, 1) is cleared.
   bordered.buildMips(true);
   EXPECT_EQ(*bordered.getAddress(0, 3, 1), 0);
   EXPECT_EQ(*bordered.getAddress(7, 3, 1), 0);
   EXPECT_EQ(*bordered.getAddress(3, 7, 1), 0);
   EXPECT_EQ(*bordered.getAddress(3, 3, 1), 0xFF);
   EXPECT_EQ(*bordered.getAddress(0, 0, 0), 0xFF);
   EXPECT_EQ(*bordered.getAddress(1, 1, 3), 0);
}

TEST(Bitmap, ReadPixelPerFormat)
{
   struct Case
   {
      GBitmap::BitmapFormat format;
      std::vector<U8> bytes;
      bool ok;
      ColorI expected;
   };
   // The bytes are one pixel as stored in memory, with 16-bit formats low byte first. In the
   // RGB5551 row a 5-bit field scales as value * 255 / 31, cut to a whole number: 16 gives 131 and
   // 1 gives 8. RGB565, and a palettized bitmap without a palette, must report failure instead of
   // a colour.
   const Case cases[] = {
      {GBitmap::RGB, {1, 2, 3}, true, ColorI(1, 2, 3, 255)},
      {GBitmap::RGBA, {1, 2, 3, 4}, true, ColorI(1, 2, 3, 4)},
      {GBitmap::Alpha, {9}, true, ColorI(9, 9, 9, 9)},
      {GBitmap::Intensity, {8}, true, ColorI(8, 8, 8, 8)},
      {GBitmap::Luminance, {7}, true, ColorI(7, 7, 7, 7)},
      // red 31, green 16, blue 1, alpha set: each field scaled to 8 bits.
      {GBitmap::RGB5551, {U8((16 << 6 | 1 << 1 | 1) & 0xFF), U8((31 << 11 | 16 << 6) >> 8)}, true, ColorI(255, 131, 8, 255)},
      {GBitmap::RGB565, {0, 0}, false, ColorI()},
      {GBitmap::Palettized, {0}, false, ColorI()},  // no palette
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE(int(c.format));
      GBitmap bmp(1, 1, false, c.format);
      std::memcpy(bmp.getBits(), c.bytes.data(), c.bytes.size());
      ColorI got(0, 0, 0, 0);
      ASSERT_EQ(bmp.readPixel(0, 0, got), c.ok);
      if (c.ok)
      {
         EXPECT_TRUE(got.red == c.expected.red && got.green == c.expected.green && got.blue == c.expected.blue &&
                     got.alpha == c.expected.alpha)
            << int(got.red) << " " << int(got.green) << " " << int(got.blue) << " " << int(got.alpha);
      }
      // Coordinates one past the right edge and one above the top are refused in every format,
      // including those whose valid pixel was readable.
      EXPECT_FALSE(bmp.readPixel(1, 0, got));
      EXPECT_FALSE(bmp.readPixel(0, -1, got));
   }
}

TEST(Bitmap, CopyRectOnlyWhenItFits)
{
   // The source holds its own indices, so the result shows where each byte came from: the 2x2
   // rectangle at (1, 1) covers 5, 6, 9 and 10, which land from column 1 of row 0 in the 3x3
   // destination. The destination is zeroed first because new bitmaps start at 0xFF.
   GBitmap src(4, 4, false, GBitmap::Alpha), dst(3, 3, false, GBitmap::Alpha);
   for (U32 i = 0; i < 16; i++)
      src.getBits()[i] = U8(i);
   std::memset(dst.getBits(), 0, 9);
   dst.copyRect(&src, RectI(1, 1, 2, 2), Point2I(1, 0));
   EXPECT_EQ(std::vector<U8>(dst.getBits(), dst.getBits() + 9), (std::vector<U8>{0, 5, 6, 0, 9, 10, 0, 0, 0}));

   // A rectangle that does not fit is dropped whole, not clipped. The snapshot would reveal even a
   // partial copy, such as the one pixel of the first case that does lie inside the source.
   const std::vector<U8> before(dst.getBits(), dst.getBits() + 9);
   dst.copyRect(&src, RectI(3, 3, 2, 2), Point2I(0, 0));   // past the source
   dst.copyRect(&src, RectI(0, 0, 2, 2), Point2I(2, 2));   // past the destination
   dst.copyRect(&src, RectI(0, 0, 2, 0), Point2I(0, 0));   // no height
   GBitmap rgb(4, 4, false, GBitmap::RGB);
   dst.copyRect(&rgb, RectI(0, 0, 1, 1), Point2I(0, 0));  // other format
   EXPECT_EQ(std::vector<U8>(dst.getBits(), dst.getBits() + 9), before);
}

TEST(Bitmap, PackLevelTo16Bit)
{
   // RGBA keeps the top four bits of each channel, red highest and alpha lowest: F0, 80, 1F and FF
   // become F, 8, 1 and F, so 0xF81F. The call also fills in the format and type that describe the
   // packed data.
   GBitmap rgba(1, 1, false, GBitmap::RGBA);
   const U8 p[4] = {0xF0, 0x80, 0x1F, 0xFF};
   std::memcpy(rgba.getBits(), p, 4);
   U32 fmt = 0, type = 0;
   std::unique_ptr<U16[]> packed(rgba.packLevelTo16Bit(0, fmt, type));
   ASSERT_TRUE(packed);
   EXPECT_EQ(packed[0], 0xF81F);
   EXPECT_EQ(fmt, 0x1908u);
   EXPECT_EQ(type, 0x8033u);

   GBitmap rgb(1, 1, false, GBitmap::RGB);
   std::memcpy(rgb.getBits(), p, 3);
   // The caller owns the returned array, and reset frees the previous one. RGB is packed as 5, 6
   // and 5 bits: 30 << 11 | 32 << 5 | 3 = 0xF403.
   packed.reset(rgb.packLevelTo16Bit(0, fmt, type));
   ASSERT_TRUE(packed);
   EXPECT_EQ(packed[0], (0xF0 >> 3) << 11 | (0x80 >> 2) << 5 | (0x1F >> 3));
   EXPECT_EQ(type, 0x8363u);

   GBitmap alpha(1, 1, false, GBitmap::Alpha);
   // A format without a 16-bit packing yields null, so callers have to check the result before
   // using it.
   EXPECT_EQ(alpha.packLevelTo16Bit(0, fmt, type), nullptr);
}

TEST(BitmapFiles, BmpFromImageMagickEqualsItsPng)
{
   ScratchDir dir;
   const std::string png = pngFrom(dir, "src.png", 3, 2);
   // The BMP3 prefix makes ImageMagick write the older, shorter header; the second file takes its
   // default one. The TrueColor type asks for 24-bit pixels, since a picture of only six pixels
   // could otherwise be stored with a palette.
   ASSERT_EQ(runTool({"convert", png, "-type", "TrueColor", "BMP3:" + dir / "v3.bmp"}).status, 0);
   ASSERT_EQ(runTool({"convert", png, "-type", "TrueColor", dir / "v5.bmp"}).status, 0);
   auto ref = readWith(png, &GBitmap::readPng);
   ASSERT_TRUE(ref);
   for (const char *name : {"v3.bmp", "v5.bmp"})
   {
      SCOPED_TRACE(name);
      auto bmp = readWith(dir / name, &GBitmap::readBmp);
      ASSERT_TRUE(bmp);
      EXPECT_EQ(bmp->getFormat(), GBitmap::RGB);
      EXPECT_EQ(pixelsRgba(*bmp), pixelsRgba(*ref));
   }

   // 20 colours make an 8-bit palette file (16 or fewer would make a 4-bit one: refused).
   const std::string many = pngFrom(dir, "many.png", 5, 4);
   // Compression is turned off here because ImageMagick run-length encodes palette bitmaps by
   // default. The rle.bmp case below leaves the option out and expects the reader to refuse the
   // result.
   ASSERT_EQ(runTool({"convert", many, "-type", "Palette", "-compress", "None", "BMP3:" + dir / "pal.bmp"}).status, 0);
   auto pal = readWith(dir / "pal.bmp", &GBitmap::readBmp);
   ASSERT_TRUE(pal);
   EXPECT_EQ(pal->getFormat(), GBitmap::Palettized);
   EXPECT_EQ(pixelsRgba(*pal), pixelsRgba(*readWith(many, &GBitmap::readPng)));
   ASSERT_EQ(runTool({"convert", png, "-type", "Palette", "-compress", "None", "BMP3:" + dir / "pal4.bmp"}).status, 0);
   EXPECT_FALSE(readWith(dir / "pal4.bmp", &GBitmap::readBmp));
   ASSERT_EQ(runTool({"convert", many, "-type", "Palette", "BMP3:" + dir / "rle.bmp"}).status, 0);
   EXPECT_FALSE(readWith(dir / "rle.bmp", &GBitmap::readBmp));
}

TEST(BitmapFiles, BmpHeadersRefusedOrReadTopDown)
{
   // A 2x2 24-bit file; the fields under test are patched in.
   auto bmp = [](S32 height, U16 bits, U32 compression, U32 colorsUsed) {
      // Each row is two BGR pixels, six bytes, padded with zeros to eight as BMP rows must be a
      // multiple of four bytes. The explicit length 8 is needed because a string built from the
      // literal alone would stop at the first zero.
      std::string rows = std::string("\x01\x02\x03\x04\x05\x06\0\0", 8) + std::string("\x11\x12\x13\x14\x15\x16\0\0", 8);
      std::string h = "BM" + le32(54 + 16) + le32(0) + le32(54) + le32(40) + le32(2) + le32(U32(height));
      h += le16(1) + le16(bits);
      h += le32(compression) + le32(0) + le32(0) + le32(0) + le32(colorsUsed) + le32(0);
      return h + rows;
   };
   auto bottomUp = readBytesWith(bmp(2, 24, 0, 0), &GBitmap::readBmp);
   ASSERT_TRUE(bottomUp);
   EXPECT_EQ(*bottomUp->getAddress(0, 1), 3);  // first stored row is the bottom one, BGR swapped
   // A negative height means that the rows are stored from the top. The same first pixel 01 02 03
   // now lands at (0, 0), with its red byte 3, and the last one, 14 15 16, lands at (1, 1) with
   // red 0x16.
   auto topDown = readBytesWith(bmp(-2, 24, 0, 0), &GBitmap::readBmp);
   ASSERT_TRUE(topDown);
   EXPECT_EQ(*topDown->getAddress(0, 0), 3);
   EXPECT_EQ(*topDown->getAddress(1, 1), 0x16);

   // Each call spoils one thing in the file that loaded above. 300 colours are more than the 256
   // an 8-bit index can name, and the cut at 60 bytes leaves the 54 header bytes and only the six
   // pixel bytes of the first row, without its padding.
   EXPECT_FALSE(readBytesWith(bmp(2, 16, 0, 0), &GBitmap::readBmp));   // bit count
   EXPECT_FALSE(readBytesWith(bmp(2, 24, 1, 0), &GBitmap::readBmp));   // compression
   EXPECT_FALSE(readBytesWith(bmp(2, 24, 0, 300), &GBitmap::readBmp)); // colours used
   EXPECT_FALSE(readBytesWith(bmp(0x7FFFFFFF, 24, 0, 0), &GBitmap::readBmp));
   EXPECT_FALSE(readBytesWith(bmp(2, 24, 0, 0).substr(0, 60), &GBitmap::readBmp));  // truncated
}

TEST(BitmapFiles, JpegGreyAndProgressiveAgainstDjpeg)
{
   ScratchDir dir;
   // 17x9 is not a multiple of the 8-pixel JPEG block in either direction, so the decoder has to
   // cut partly used blocks at the right and bottom edges.
   writeFile(dir / "src.ppm", ppm(17, 9, pattern(17, 9)));
   ASSERT_EQ(runTool({"cjpeg", "-grayscale", "-outfile", dir / "grey.jpg", dir / "src.ppm"}).status, 0);
   ASSERT_EQ(runTool({"cjpeg", "-progressive", "-outfile", dir / "prog.jpg", dir / "src.ppm"}).status, 0);

   auto grey = readWith(dir / "grey.jpg", &GBitmap::readJpeg);
   ASSERT_TRUE(grey);
   EXPECT_EQ(grey->getFormat(), GBitmap::Alpha);

   auto prog = readWith(dir / "prog.jpg", &GBitmap::readJpeg);
   ASSERT_TRUE(prog);
   EXPECT_EQ(prog->getFormat(), GBitmap::RGB);
   // djpeg writes a binary PNM with a short text header. That header is checked and stripped, then
   // the pixels must match byte for byte, with no tolerance for rounding.
   const std::string djpeg = runTool({"djpeg", "-pnm", dir / "prog.jpg"}).out;
   const std::string header = "P6\n17 9\n255\n";
   ASSERT_EQ(djpeg.substr(0, header.size()), header);
   EXPECT_EQ(djpeg.substr(header.size()), rgbOf(*prog));

   // A cut file ends at the fake end marker: a failed or partial read, never a crash.
   const std::string whole = readFile(dir / "prog.jpg");
   readBytesWith(whole.substr(0, whole.size() / 2), &GBitmap::readJpeg);
   EXPECT_FALSE(readBytesWith("not a jpeg at all", &GBitmap::readJpeg));

   // A cut baseline file keeps the rows its data reached; decoding stops where the data ends
   // (a few bytes claiming a huge picture cost no decoding), and the rest stays blank.
   writeFile(dir / "tall.ppm", ppm(16, 256, pattern(16, 256)));
   ASSERT_EQ(runTool({"cjpeg", "-outfile", dir / "tall.jpg", dir / "tall.ppm"}).status, 0);
   const std::string tall = readFile(dir / "tall.jpg");
   const std::string full = runTool({"djpeg", "-pnm", dir / "tall.jpg"}).out;
   auto cut = readBytesWith(tall.substr(0, tall.size() / 2), &GBitmap::readJpeg);
   ASSERT_TRUE(cut);
   // The picture keeps its full 16x256 size although half the file is gone, so taking as many
   // bytes from the end of djpeg's output skips the PNM header without parsing it.
   const std::string rows = rgbOf(*cut), fullRows = full.substr(full.size() - rows.size());
   const size_t row = 16 * 3;
   // Only the first 16 rows, 768 bytes, are compared, because how far half the file reaches
   // depends on the encoder. The last row must still hold the 0xFF bytes of the allocation.
   EXPECT_EQ(rows.substr(0, 16 * row), fullRows.substr(0, 16 * row));
   EXPECT_EQ(rows.substr(rows.size() - row), std::string(row, '\xff'));
}

TEST(BitmapFiles, JpegWithMoreThan1000ScansIsRefused)
{
   // A hostile progressive file repeats its last scan: each repeat walks the whole picture's
   // coefficients again. Up to 1,000 scans load; one more is refused before any is decoded.
   ScratchDir dir;
   writeFile(dir / "src.ppm", ppm(16, 16, pattern(16, 16)));
   ASSERT_EQ(runTool({"cjpeg", "-progressive", "-outfile", dir / "prog.jpg", dir / "src.ppm"}).status, 0);
   const std::string prog = readFile(dir / "prog.jpg");
   // FF DA opens a scan. Searching for it as plain bytes works because a JPEG encoder puts a zero
   // after any FF inside the compressed data. The end is set before the final two-byte end marker,
   // so copies of the last scan can be added in front of it.
   const size_t lastScan = prog.rfind("\xff\xda"), end = prog.size() - 2;
   ASSERT_NE(lastScan, std::string::npos);
   size_t scans = 0;
   for (size_t at = prog.find("\xff\xda"); at != std::string::npos; at = prog.find("\xff\xda", at + 2))
      scans++;
   // Builds a file with exactly the given number of scans: the original without its end marker,
   // then total minus scans copies of the last scan, then the end marker again. With 10 original
   // scans, 1000 would take 990 copies.
   const auto withScans = [&](size_t total) {
      std::string file = prog.substr(0, end);
      for (size_t i = scans; i < total; i++)
         file += prog.substr(lastScan, end - lastScan);
      return file + "\xff\xd9";
   };
   EXPECT_TRUE(readBytesWith(withScans(1000), &GBitmap::readJpeg));
   // The capture starts after the accepted file has loaded, so the message searched for can only
   // come from the refused one.
   ConsoleCapture console;
   EXPECT_FALSE(readBytesWith(withScans(1001), &GBitmap::readJpeg));
   EXPECT_TRUE(console.contains("Error reading JPEG file:\n more than 1000 scans"));
}

TEST(BitmapFiles, JpegSegmentPastTheDataEndsTheReadAtOnce)
{
   // A marker segment claiming 65,535 bytes where the file ends: the skip used to walk the
   // fake end marker two bytes at a time (32,767 refills). The refills are counted through
   // the stream's size queries.
   struct CountingMemStream : MemStream
   {
      using MemStream::MemStream;
      U32 sizeQueries = 0;
      U32 getStreamSize() override
      {
         sizeQueries++;
         return MemStream::getStreamSize();
      }
   };
   // Three pairs of bytes: the start of image, an application segment marker, and its length
   // 0xFFFF. The file ends right there, so the whole claimed segment is absent.
   std::string file = "\xff\xd8\xff\xe1\xff\xff";
   CountingMemStream stream(U32(file.size()), file.data(), true, false);
   GBitmap bmp;
   EXPECT_FALSE(bmp.readJpeg(stream));
   // This is an upper bound and not an exact count, so the reader may query the size a few times
   // without breaking the test, while one refill for every two skipped bytes would go far beyond
   // it.
   EXPECT_LT(stream.sizeQueries, 16u);
}

TEST(BitmapFiles, PngColourTypesLoadInTheirFormats)
{
   struct Case
   {
      const char *name;
      std::vector<std::string> options;
      GBitmap::BitmapFormat format;
   };
   // The expected format follows what the file holds: grey alone becomes Alpha, a palette is
   // expanded to RGB, and anything with an alpha channel or a transparent colour becomes RGBA.
   // Low-bit, 16-bit and interlaced files must end in the same 8-bit layouts as the plain ones.
   const Case cases[] = {
      {"grey", {"-colorspace", "Gray", "-define", "png:color-type=0"}, GBitmap::Alpha},
      {"grey-low", {"-colorspace", "Gray", "-depth", "2", "-define", "png:color-type=0"}, GBitmap::Alpha},
      {"rgb", {"-define", "png:color-type=2"}, GBitmap::RGB},
      {"palette", {"-define", "png:color-type=3"}, GBitmap::RGB},
      {"grey-alpha", {"-colorspace", "Gray", "-alpha", "set", "-channel", "A", "-evaluate", "set", "50%", "+channel",
                      "-define", "png:color-type=4"}, GBitmap::RGBA},
      {"rgba", {"-alpha", "set", "-channel", "A", "-fx", "i/4", "+channel", "-define", "png:color-type=6"}, GBitmap::RGBA},
      {"rgb16", {"-depth", "16", "-define", "png:color-type=2"}, GBitmap::RGB},
      {"interlaced", {"-interlace", "PNG", "-define", "png:color-type=2"}, GBitmap::RGB},
      {"rgb-trns", {"-transparent", "rgb(7,30,255)", "-define", "png:color-type=2"}, GBitmap::RGBA},
   };
   ScratchDir dir;
   for (const Case &c : cases)
   {
      SCOPED_TRACE(c.name);
      const std::string png = pngFrom(dir, std::string(c.name) + ".png", 9, 7, c.options);
      auto bmp = readWith(png, &GBitmap::readPng);
      ASSERT_TRUE(bmp);
      EXPECT_EQ(bmp->getFormat(), c.format);
      EXPECT_EQ(bmp->getWidth(), 9u);
      // ImageMagick's own decoding is the reference, adjusted where the bitmap format cannot hold
      // the file's meaning. An Alpha bitmap returns its one byte in all four channels, so the grey
      // is copied into the expected alpha; an RGB bitmap always reads as opaque.
      std::string expected = magickRgba(png);
      if (c.format == GBitmap::Alpha)  // one channel, read back into all four
         for (size_t i = 0; i < expected.size(); i += 4)
            expected[i + 3] = expected[i];
      std::string got = pixelsRgba(*bmp);
      if (c.format == GBitmap::RGB)  // no alpha in the file
         for (size_t i = 3; i < expected.size(); i += 4)
            expected[i] = char(255);
      EXPECT_EQ(got, expected);
   }

   // Grey with a transparency chunk (made by a script: ImageMagick drops the chunk) loads
   // as RGBA, the grey in all three colour channels.
   const std::string maker = std::string(ORVANE_SOURCE_DIR) + "/tests/dgl/makepng.py";
   ASSERT_EQ(runTool({"python3", maker, dir / "grey-trns.png", "9", "7", "56"}).status, 0);
   auto greyTrns = readWith(dir / "grey-trns.png", &GBitmap::readPng);
   ASSERT_TRUE(greyTrns);
   EXPECT_EQ(greyTrns->getFormat(), GBitmap::RGBA);
   EXPECT_EQ(pixelsRgba(*greyTrns), magickRgba(dir / "grey-trns.png"));
   ColorI c;
   // A direct look at one transparent pixel, so the test does not rest only on two decoders
   // agreeing with each other.
   ASSERT_TRUE(greyTrns->readPixel(1, 1, c));
   EXPECT_EQ(c.alpha, 0);
}

TEST(BitmapFiles, PngTallerThan2048RowsIsRefused)
{
   ScratchDir dir;
   ASSERT_EQ(runTool({"convert", "-size", "1x2049", "xc:red", dir / "tall.png"}).status, 0);
   ConsoleCapture console;
   EXPECT_FALSE(readWith(dir / "tall.png", &GBitmap::readPng));
   EXPECT_TRUE(console.contains("Error, cannot load pngs taller than 2048 pixels!"));
   // The limit is inclusive: 2048 rows load and 2049 do not. The accepted file is then reused for
   // the truncation case.
   ASSERT_EQ(runTool({"convert", "-size", "1x2048", "xc:red", dir / "ok.png"}).status, 0);
   EXPECT_TRUE(readWith(dir / "ok.png", &GBitmap::readPng));

   const std::string png = readFile(dir / "ok.png");
   ConsoleCapture cut;
   // Removing 20 bytes takes the 12-byte end chunk and 8 bytes of what precedes it. The read must
   // fail and report the error on the console, not return a partly filled bitmap as a success.
   EXPECT_FALSE(readBytesWith(png.substr(0, png.size() - 20), &GBitmap::readPng));
   EXPECT_TRUE(cut.contains("Error reading PNG file:\n "));
}

TEST(BitmapFiles, PngReadingStopsAtTheImagesEnd)
{
   // 128 MB of zeros compressed after the last row (130 KB of file): the image loads as the
   // same file without them does, and nothing past a few kilobytes after the image's end is
   // inflated; the rest of the file is passed over chunk by chunk, so the stream ends after
   // the end chunk, where a following section of a larger file starts.
   struct CountingMemStream : MemStream
   {
      using MemStream::MemStream;
      U32 bytesRead = 0;
      // Adds up the sizes requested, before the read takes place. Data that the reader skips by
      // moving the position is not counted, which is how the check below tells skipping from
      // reading.
      bool readBytes(U32 size, void *dst) override
      {
         bytesRead += size;
         return MemStream::readBytes(size, dst);
      }
   };
   ScratchDir dir;
   const std::string maker = std::string(ORVANE_SOURCE_DIR) + "/tests/dgl/makepng.py";
   // An interlaced image is decoded in several passes, so its last pixel data is reached in a
   // different way; both kinds must stop in time.
   for (const char *interlace : {"0", "1"})
   {
      SCOPED_TRACE(std::string("interlace ") + interlace);
      ASSERT_EQ(runTool({"python3", maker, dir / "plain.png", "9", "7", "56", "0", interlace}).status, 0);
      ASSERT_EQ(runTool({"python3", maker, dir / "tail.png", "9", "7", "56", "128", interlace}).status, 0);
      auto plain = readWith(dir / "plain.png", &GBitmap::readPng);
      ASSERT_TRUE(plain);
      std::string tail = readFile(dir / "tail.png");
      ASSERT_GT(tail.size(), 120000u);
      // Four bytes stand for a following section. The position must end exactly before them, so
      // the reader has neither stopped early nor read ahead into data that belongs to someone
      // else.
      tail += "next";
      CountingMemStream stream(U32(tail.size()), tail.data(), true, false);
      GBitmap bmp;
      ASSERT_TRUE(bmp.readPng(stream));
      EXPECT_EQ(pixelsRgba(bmp), pixelsRgba(*plain));
      EXPECT_EQ(stream.getPosition(), tail.size() - 4);
      // The file is over 120,000 bytes, so staying below 32,768 is possible only when most of the
      // compressed tail is passed over unread.
      EXPECT_LT(stream.bytesRead, 32768u);
   }
}

TEST(BitmapFiles, GifFrameWithLocalMapLandsAtItsOffset)
{
   ScratchDir dir;
   const std::string maker = std::string(ORVANE_SOURCE_DIR) + "/tests/dgl/makegif.py";
   // Screen 8x6; a 3x2 frame at (4, 3) whose local map is green, yellow, white.
   ASSERT_EQ(runTool({"python3", maker, dir / "frame.gif", "8", "6", "4", "3", "3", "2"}).status, 0);
   auto bmp = readWith(dir / "frame.gif", &GBitmap::readGif);
   ASSERT_TRUE(bmp);
   ASSERT_EQ(bmp->getFormat(), GBitmap::RGB);
   ASSERT_EQ(bmp->getWidth(), 8u);
   ColorI c;
   // The frame's colour index at (x, y), counted from the frame's own corner, is (x + y) % 3.
   // Screen pixel (4, 3) is frame pixel (0, 0), index 0, green; (5, 3) is index 1, yellow.
   ASSERT_TRUE(bmp->readPixel(4, 3, c));
   EXPECT_TRUE(c.red == 0 && c.green == 255 && c.blue == 0);
   ASSERT_TRUE(bmp->readPixel(5, 3, c));
   EXPECT_TRUE(c.red == 255 && c.green == 255 && c.blue == 0);
   ASSERT_TRUE(bmp->readPixel(6, 4, c));  // (2 + 1) % 3 = 0: green
   EXPECT_TRUE(c.red == 0 && c.green == 255 && c.blue == 0);
   ASSERT_TRUE(bmp->readPixel(3, 3, c));  // outside the frame: as allocated
   EXPECT_TRUE(c.red == 255 && c.green == 255 && c.blue == 255);

   // A frame past the screen's edge is clipped; a non-zero background index gives RGBA
   // with that index transparent.
   ASSERT_EQ(runTool({"python3", maker, dir / "clip.gif", "8", "6", "6", "5", "3", "2", "1"}).status, 0);
   // The 3x2 frame sits at (6, 5) on an 8x6 screen, so only two of its pixels, (6, 5) and (7, 5),
   // are inside. The others must be dropped without being written past the row or the bitmap.
   auto clipped = readWith(dir / "clip.gif", &GBitmap::readGif);
   ASSERT_TRUE(clipped);
   EXPECT_EQ(clipped->getFormat(), GBitmap::RGBA);
   ASSERT_TRUE(clipped->readPixel(7, 5, c));  // index 1 = background
   EXPECT_EQ(c.alpha, 0);
   ASSERT_TRUE(clipped->readPixel(6, 5, c));
   EXPECT_TRUE(c.green == 255 && c.alpha == 255);

   // gifsicle's interlaced copy of an ImageMagick GIF decodes in row order.
   writeFile(dir / "src.ppm", ppm(4, 9, pattern(4, 9)));
   ASSERT_EQ(runTool({"convert", dir / "src.ppm", dir / "plain.gif"}).status, 0);
   ASSERT_EQ(runTool({"gifsicle", "--interlace", "-o", dir / "inter.gif", dir / "plain.gif"}).status, 0);
   auto plain = readWith(dir / "plain.gif", &GBitmap::readGif);
   auto inter = readWith(dir / "inter.gif", &GBitmap::readGif);
   ASSERT_TRUE(plain && inter);
   // Interlaced GIFs store rows in four passes, here 0 and 8, then 4, then 2 and 6, then the odd
   // ones. Nine rows give every pass something to do, and a reader that ignored the order would
   // show shuffled rows.
   EXPECT_EQ(pixelsRgba(*inter), pixelsRgba(*plain));
   EXPECT_EQ(rgbOf(*plain), rgbOf(*readWith(dir / "plain.gif", &GBitmap::readGif)));
}

TEST(BitmapFiles, EngineFilesCheckLevelsAgainstSizes)
{
   // Two leading words and 256 entries of four bytes. All entries are equal, so a palettized pixel
   // gives 0x40 whatever its index, provided the palette was really loaded.
   const std::string palette = le32(0) + le32(1) + std::string(1024, '\x40');
   // ".bm8": size, width, height, bytes per pixel, levels and offsets, palette, pixels.
   auto bm8 = [&](U32 size, U32 w, U32 h, std::vector<U32> offsets) {
      std::string f = le32(size) + le32(w) + le32(h) + le32(1) + le32(U32(offsets.size()));
      for (U32 o : offsets)
         f += le32(o);
      return f + palette + std::string(size, '\x05');
   };
   // A 2x2 level of one byte per pixel takes 4 bytes and the 1x1 level one more, so 5 bytes with
   // offsets 0 and 4 fit exactly. The cases below each break this balance or the level limit.
   auto ok = readBytesWith(bm8(5, 2, 2, {0, 4}), &GBitmap::readBm8);
   ASSERT_TRUE(ok);
   EXPECT_EQ(ok->getFormat(), GBitmap::Palettized);
   EXPECT_EQ(ok->getNumMipLevels(), 2u);
   ColorI c;
   ASSERT_TRUE(ok->readPixel(1, 1, c));
   EXPECT_EQ(c.red, 0x40);
   EXPECT_FALSE(readBytesWith(bm8(5, 2, 2, {0, 5}), &GBitmap::readBm8));                           // level past the end
   EXPECT_FALSE(readBytesWith(bm8(4, 3, 2, {0}), &GBitmap::readBm8));                              // level 0 too big
   EXPECT_FALSE(readBytesWith(bm8(13, 1, 1, std::vector<U32>(13, 0)), &GBitmap::readBm8));         // 13 levels
   // Five words, two offsets and the 1032-byte palette put the pixels at byte 1060, so a cut at
   // 1000 ends inside the palette.
   EXPECT_FALSE(readBytesWith(bm8(5, 2, 2, {0, 4}).substr(0, 1000), &GBitmap::readBm8));          // truncated

   // ".dbm": ignored word, format, size and pixels, width, height, levels, 12 offsets.
   auto dbm = [&](U32 format, U32 size, U32 w, U32 h, U32 levels, U32 offset1) {
      // The pixels come before the width, height and levels here, so a reader knows the size of
      // the data before the dimensions it must agree with. The offset table has 12 entries
      // whatever the level count; unused ones hold 0xFFFFFFFF.
      std::string f = le32(0) + le32(format) + le32(size) + std::string(size, '\x09') + le32(w) + le32(h) + le32(levels);
      f += le32(0) + le32(offset1);
      for (int i = 2; i < 12; i++)
         f += le32(0xFFFFFFFF);
      return format == GBitmap::Palettized ? f + palette : f;
   };
   // RGB needs 2 * 2 * 3 = 12 bytes for level 0 and 3 for level 1, which fills the 15 bytes
   // exactly. Moving level 1 to offset 13 would make it end at 16, one byte past the data.
   auto rgb = readBytesWith(dbm(GBitmap::RGB, 15, 2, 2, 2, 12), &GBitmap::readDbm);
   ASSERT_TRUE(rgb);
   EXPECT_EQ(rgb->getFormat(), GBitmap::RGB);
   EXPECT_EQ(*rgb->getAddress(0, 0, 1), 9);
   EXPECT_TRUE(readBytesWith(dbm(GBitmap::Palettized, 4, 2, 2, 1, 0), &GBitmap::readDbm));
   EXPECT_FALSE(readBytesWith(dbm(GBitmap::RGB, 15, 2, 2, 2, 13), &GBitmap::readDbm));  // level 1 past the end
   EXPECT_FALSE(readBytesWith(dbm(GBitmap::RGBA, 15, 2, 2, 1, 0), &GBitmap::readDbm));  // 16 bytes needed
   EXPECT_FALSE(readBytesWith(dbm(8, 15, 2, 2, 1, 0), &GBitmap::readDbm));              // unknown format
   EXPECT_FALSE(readBytesWith(dbm(GBitmap::RGB, 15, 2, 2, 13, 12), &GBitmap::readDbm)); // level count
   // The fixed part with 4 pixel bytes is 76 bytes long, so 100 bytes leave the palette
   // incomplete.
   EXPECT_FALSE(readBytesWith(dbm(GBitmap::Palettized, 4, 2, 2, 1, 0).substr(0, 100), &GBitmap::readDbm));
}

TEST(BitmapFiles, PngWriterPassesPngcheckAndReadsBackEqual)
{
   ScratchDir dir;
   for (GBitmap::BitmapFormat format : {GBitmap::RGB, GBitmap::RGBA, GBitmap::Alpha})
   {
      SCOPED_TRACE(int(format));
      GBitmap bmp(37, 23, false, format);
      // A varied fill over an odd row length, so a swapped channel or a wrong row stride shows up
      // in the comparison.
      for (U32 i = 0; i < bmp.getByteSize(); i++)
         bmp.bits[i] = U8(i * 7 + i / 37);
      const std::string plain = dir / "plain.png", searched = dir / "searched.png";
      ASSERT_TRUE(writeFileWith(plain, [&](Stream &s) { return bmp.savePng(s); }));
      // The second argument makes the writer look for a smaller encoding. Both files must decode
      // to the same pixels, and the searched one may not be larger than the plain one.
      ASSERT_TRUE(writeFileWith(searched, [&](Stream &s) { return bmp.savePng(s, true); }));
      for (const std::string &f : {plain, searched})
      {
         EXPECT_EQ(runTool({"pngcheck", "-q", f}).status, 0) << f;
         std::string expected = pixelsRgba(bmp), got = magickRgba(f);
         if (format == GBitmap::Alpha)  // a grey file: full alpha
            for (size_t i = 3; i < expected.size(); i += 4)
               expected[i] = char(255);
         EXPECT_EQ(got, expected);
      }
      EXPECT_LE(std::filesystem::file_size(searched), std::filesystem::file_size(plain));
   }

   MemStream sink(1, nullptr, false, true);
   // The writer refuses a palettized bitmap, one that is too tall, and one with no pixels at all.
   EXPECT_FALSE(GBitmap(4, 4, false, GBitmap::Palettized).writePng(sink, 6, 0, 0xF8));
   EXPECT_FALSE(GBitmap(1, 4096, false, GBitmap::Alpha).writePng(sink, 6, 0, 0xF8));
   EXPECT_FALSE(GBitmap().savePng(sink));
}

TEST(BitmapFiles, JpegWriterMatchesAGradient)
{
   // The quality is a static shared by the whole program, so the test sets its own value and does
   // not depend on which tests ran before it.
   GBitmap::sJpegQuality = 90;   // the start value (png2jpg changes it)
   ScratchDir dir;
   ASSERT_EQ(runTool({"convert", "-size", "64x48", "gradient:red-blue", "-depth", "8", dir / "grad.ppm"}).status, 0);
   ASSERT_EQ(runTool({"convert", dir / "grad.ppm", dir / "grad.png"}).status, 0);
   auto grad = readWith(dir / "grad.png", &GBitmap::readPng);
   ASSERT_TRUE(grad);
   ASSERT_TRUE(writeFileWith(dir / "out.jpg", [&](Stream &s) { return grad->saveJpeg(s); }));
   // JPEG is lossy, so equality is not expected. The metric counts pixels that differ by more than
   // the 3% fuzz, and compare exits with 0 only when the images count as similar.
   const ToolResult cmp = runTool({"compare", "-metric", "AE", "-fuzz", "3%", dir / "grad.png", dir / "out.jpg", "null:"});
   EXPECT_EQ(cmp.status, 0) << cmp.out;
   EXPECT_EQ(runTool({"identify", "-format", "%Q", dir / "out.jpg"}).out, "90");

   MemStream sink(1, nullptr, false, true);
   EXPECT_FALSE(GBitmap(4, 4, false, GBitmap::RGBA).saveJpeg(sink));
   EXPECT_FALSE(GBitmap(1, 4096, false, GBitmap::RGB).saveJpeg(sink));
   // A stream that takes nothing: the write fails cleanly.
   EXPECT_FALSE(GBitmap(64, 64, false, GBitmap::RGB).saveJpeg(sink));
}

TEST(BitmapFiles, ParentSearchDropsInnermostFolders)
{
   ScratchDir dir;
   std::filesystem::create_directories(dir / "a/b");
   pngFrom(dir, "a/b/x.png", 2, 2);
   std::string shorter;
   // Removes the folder nearest to the file name and keeps the name itself. With a single folder
   // left it reports failure, which gives a search that repeats this step its end.
   EXPECT_TRUE(dropInnermostFolder("a/b/c/x", shorter));
   EXPECT_EQ(shorter, "a/b/x");
   EXPECT_FALSE(dropInnermostFolder("b/x", shorter));

   EXPECT_NE(GBitmap::loadFromBaseName((dir / "a/b/x").c_str()), nullptr);
   EXPECT_EQ(GBitmap::loadFromBaseName((dir / "a/b/c/x").c_str()), nullptr);
   // The file is in a/b while the name asks for a/b/c/d, so two folders have to be dropped before
   // it is found. The plain load just above fails for a/b/c/x because it looks only where it is
   // told.
   std::unique_ptr<GBitmap> found(GBitmap::loadWithParentSearch((dir / "a/b/c/d/x").c_str()));
   ASSERT_TRUE(found);
   EXPECT_EQ(found->getWidth(), 2u);
   EXPECT_EQ(found->mSourceResource, nullptr);
   // The search climbs out of the scratch folder into /tmp: the missing name is the scratch
   // folder's own, which no other program's file in /tmp has.
   const std::string missing = "a/b/c/" + std::filesystem::path(dir.path).filename().string() + "-absent";
   EXPECT_EQ(GBitmap::loadWithParentSearch((dir / missing).c_str()), nullptr);
}

TEST(BitmapFiles, Png2JpgWritesColourAndAlphaFiles)
{
   ScratchDir dir;
   const std::string rgba = pngFrom(dir, "pic.png", 6, 4, {"-alpha", "set", "-channel", "A", "-fx", "i/6", "+channel",
                                                          "-define", "png:color-type=6"});
   ConsoleCapture console;
   EXPECT_STREQ(Con::evaluateScript(("return png2jpg(\"" + rgba + "\", 75);").c_str()), "0");
   EXPECT_TRUE(console.contains("Converting file: " + rgba));
   EXPECT_TRUE(console.contains("texture: width=6, height=4"));
   // The given quality applies to the colour file alone. The alpha channel goes to a separate grey
   // file at quality 60, and the shared setting is left at that value afterwards.
   EXPECT_EQ(runTool({"identify", "-format", "%Q", dir / "pic.jpg"}).out, "75");
   EXPECT_EQ(runTool({"identify", "-format", "%Q %[colorspace]", dir / "pic.alpha.jpg"}).out, "60 Gray");
   EXPECT_EQ(GBitmap::sJpegQuality, 60);

   const std::string grey = pngFrom(dir, "grey.png", 6, 4, {"-colorspace", "Gray", "-define", "png:color-type=0"});
   // A grey PNG loads as a one-channel bitmap, which the command does not convert. The next two
   // cases fail earlier, at opening the file and at decoding it, and each has its own message with
   // the same -1 result.
   EXPECT_STREQ(Con::evaluateScript(("return png2jpg(\"" + grey + "\");").c_str()), "-1");
   EXPECT_TRUE(console.contains("is not a 24 or 32-bit .PNG"));
   EXPECT_STREQ(Con::evaluateScript(("return png2jpg(\"" + dir / "none.png" + "\");").c_str()), "-1");
   EXPECT_TRUE(console.contains("Error: unable to open file: " + dir / "none.png" + " for reading"));
   writeFile(dir / "bad.png", "garbage");
   EXPECT_STREQ(Con::evaluateScript(("return png2jpg(\"" + dir / "bad.png" + "\");").c_str()), "-1");
   EXPECT_TRUE(console.contains("as a .PNG"));

   // Only a final ".png" is replaced.
   std::filesystem::copy_file(grey.substr(0, grey.size() - 8) + "pic.png", dir / "pic.png.orig");
   // The name contains .png but does not end with it, so .jpg is appended to the whole name and
   // nothing is cut out of the middle.
   EXPECT_STREQ(Con::evaluateScript(("return png2jpg(\"" + dir / "pic.png.orig" + "\");").c_str()), "0");
   EXPECT_TRUE(std::filesystem::exists(dir / "pic.png.orig.jpg"));
}
