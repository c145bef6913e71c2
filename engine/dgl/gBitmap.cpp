// Bitmaps in memory: levels, mip chains, pixels and rectangles; the engine's own ".bm8" and
// ".dbm" files and Windows ".bmp" files; finding bitmap files by base name.
#include "dgl/gBitmap.h"

#include <cstring>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "platform/platformCPU.h"
#include "platform/platformMemory.h"

// Holds pixel data in one heap block per bitmap, with the mip levels laid out inside it at
// recorded byte offsets. An image gets there either through allocate, which builds the level table
// itself, or through the two engine file readers, which check a level table taken from the file
// and then adopt the block they read. Both file routes start by emptying the bitmap, and the block
// and palette stay owned by it until deleteImage. The create functions at the end wrap each reader
// for the resource manager, and the base-name searches go through that manager to reach them.
S32 GBitmap::sJpegQuality = 90;

namespace
{
// Indexed by BitmapFormat, so the entries must stay in the order of that enum and number exactly
// FormatCount.
const U32 kBytesPerPixel[GBitmap::FormatCount] = { 1, 1, 3, 4, 1, 2, 2, 1 };

// Each level halves a side, rounding down but not below 1: a side of 5 gives 5, 2, 1, 1. A side of
// 0 also comes out as 1.
inline U32 levelSide(U32 side, U32 level)
{
   // Shifting a 32-bit value by 32 or more is undefined in C++, hence the level test.
   const U32 s = level < 32 ? side >> level : 0;
   return s ? s : 1;
}

// GL names of the packed 16-bit uploads.
const U32 kGlRgb = 0x1907, kGlRgba = 0x1908;
const U32 kGlUnsignedShort4444 = 0x8033, kGlUnsignedShort565 = 0x8363;
}

//-----------------------------------------------------------------------------
// Palette
//-----------------------------------------------------------------------------

bool GPalette::read(Stream& stream)
{
   // The palette block is two 32-bit words, the first skipped and the second the type, then 256
   // entries of four bytes.
   U32 ignored = 0, type = 0;
   stream.read(&ignored);
   stream.read(&type);
   U8 raw[1024];
   if (!stream.read(sizeof(raw), raw) || stream.getStatus() != Stream::Ok)
      return false;
   // Members change only from here on, so a failed read leaves the palette as it was.
   mPaletteType = type;
   for (U32 i = 0; i < 256; i++)
      mColors[i].set(raw[4 * i], raw[4 * i + 1], raw[4 * i + 2], raw[4 * i + 3]);
   return true;
}

//-----------------------------------------------------------------------------
// Bitmap
//-----------------------------------------------------------------------------

GBitmap::GBitmap()
{
   for (U32& o : mipLevelOffsets)
      o = NoMipLevel;
}

// The delegated constructor sets up the empty state before allocate looks at bits. A refused size
// or format is not reported: the bitmap simply stays empty, with bits null.
GBitmap::GBitmap(U32 w, U32 h, bool mipChain, BitmapFormat fmt) : GBitmap()
{
   allocate(w, h, mipChain, fmt);
}

GBitmap::~GBitmap()
{
   deleteImage();
}

// A format outside the table yields 0, which allocate takes as a reason to refuse.
U32 GBitmap::bytesPerPixelOf(BitmapFormat fmt)
{
   return fmt < FormatCount ? kBytesPerPixel[fmt] : 0;
}

// Returns the bitmap to the empty state but leaves format alone. The palette goes too, so a
// pointer to it obtained earlier is dead afterwards.
void GBitmap::deleteImage()
{
   dFree(bits);
   bits = nullptr;
   delete palette;
   palette = nullptr;
   byteSize = width = height = bytesPerPixel = numMipLevels = 0;
   for (U32& o : mipLevelOffsets)
      o = NoMipLevel;
}

// Lays out the levels, makes a new block and swaps it in. The first bytes of the old block carry
// over unconverted, which lets buildMips grow a one-level image in place; the palette is
// untouched. On failure the old image remains whole. An 8 by 2 RGB chain has levels of 48, 12, 6
// and 3 bytes at offsets 0, 48, 60 and 66, 69 bytes in total.
bool GBitmap::allocate(U32 w, U32 h, bool mipChain, BitmapFormat fmt)
{
   const U32 bpp = bytesPerPixelOf(fmt);
   if (!bpp || w > MaxSide || h > MaxSide)
      return false;

   U32 offsets[MaxMipLevels];
   U32 levels = 0;
   // Summed in 64 bits so that a large image cannot wrap round and slip under the MaxByteSize
   // test.
   U64 total = 0;
   for (;;)
   {
      const U32 lw = levelSide(w, levels), lh = levelSide(h, levels);
      offsets[levels++] = U32(total);
      total += U64(lw) * lh * bpp;
      // The chain ends at the 1 by 1 level, or earlier if the offset table is full.
      if (!mipChain || (lw == 1 && lh == 1) || levels == MaxMipLevels)
         break;
   }
   if (total > MaxByteSize)
      return false;

   U8* fresh = static_cast<U8*>(dMalloc(dsize_t(total)));
   if (!fresh)
      return false;
   // Bytes that the old image does not cover stay 0xFF, which is white and opaque in the direct
   // colour formats.
   std::memset(fresh, 0xFF, dsize_t(total));
   if (bits)
      std::memcpy(fresh, bits, byteSize < total ? byteSize : dsize_t(total));
   dFree(bits);

   // Nothing can fail after this point, so the fields change together and always describe the
   // block in bits.
   bits = fresh;
   format = fmt;
   width = w;
   height = h;
   bytesPerPixel = bpp;
   byteSize = U32(total);
   numMipLevels = levels;
   for (U32 i = 0; i < MaxMipLevels; i++)
      mipLevelOffsets[i] = i < levels ? offsets[i] : U32(NoMipLevel);
   return true;
}

U32 GBitmap::getWidth(U32 level) const
{
   return levelSide(width, level);
}

U32 GBitmap::getHeight(U32 level) const
{
   return levelSide(height, level);
}

// Rows are packed without padding, so the row length is the level's width times the pixel size: in
// an RGB level 4 wide, x 2 and y 1 lie (2 + 1 * 4) * 3 = 18 bytes in. Nothing is checked here; the
// level must exist, as the offset of an unused one is the NoMipLevel marker.
U8* GBitmap::getAddress(S32 x, S32 y, U32 level)
{
   return bits + mipLevelOffsets[level] + (size_t(x) + size_t(y) * getWidth(level)) * bytesPerPixel;
}

const U8* GBitmap::getAddress(S32 x, S32 y, U32 level) const
{
   return bits + mipLevelOffsets[level] + (size_t(x) + size_t(y) * getWidth(level)) * bytesPerPixel;
}

// The bitmap takes ownership and will delete the palette, so it must come from new and not be
// shared. Setting the palette it already has is harmless because of the comparison.
void GBitmap::setPalette(GPalette* newPalette)
{
   if (newPalette != palette)
      delete palette;
   palette = newPalette;
}

// Fills the levels below the first, adding the chain if there is only one level. With clearBorders
// the outermost pixels of those smaller levels become zero, while level 0 keeps its edge.
void GBitmap::buildMips(bool clearBorders)
{
   if (!bits)
      return;
   // This may replace the block, so addresses taken before the call are no longer valid.
   if (numMipLevels == 1 && !allocate(width, height, true, format))
      return;

   // Each level is made from the one just above it, so the order has to be from large to small.
   for (U32 i = 0; i + 1 < numMipLevels; i++)
   {
      const U8* src = getBits(i);
      U8* dst = getBits(i + 1);
      const U32 sh = getHeight(i), sw = getWidth(i);
      switch (format)
      {
         case RGB: bitmapHalveRgbMip(src, dst, sh, sw); break;
         case RGBA: halveRgbaMip(src, dst, sh, sw); break;
         case RGB5551: bitmapHalveRgb5551Mip(src, dst, sh, sw); break;
         // Averaging palette indices would give unrelated colours, so the smaller levels are
         // filled with index 0 instead.
         case Palettized: std::memset(dst, 0, getLevelSize(i + 1)); break;
         // Other formats are not filtered: their smaller levels keep what they hold, which is 0xFF
         // if allocate has just added them.
         default: break;
      }
   }

   if (!clearBorders)
      return;
   for (U32 i = 1; i < numMipLevels; i++)
   {
      const U32 w = getWidth(i), h = getHeight(i);
      U8* level = getBits(i);
      // With a side of 1 or 2 every pixel lies on the border, so the whole level is cleared.
      if (w < 3 || h < 3)
      {
         std::memset(level, 0, getLevelSize(i));
         continue;
      }
      const U32 row = w * bytesPerPixel;
      std::memset(level, 0, row);
      std::memset(level + (h - 1) * row, 0, row);
      // The top and bottom rows are already clear; this does the first and last pixel of the rows
      // between.
      for (U32 y = 1; y + 1 < h; y++)
      {
         std::memset(level + y * row, 0, bytesPerPixel);
         std::memset(level + y * row + row - bytesPerPixel, 0, bytesPerPixel);
      }
   }
}

// Reads from the full-size level. It returns false and leaves out unchanged for an empty bitmap, a
// point outside it, a palettized image without palette or a format not handled below.
bool GBitmap::readPixel(S32 x, S32 y, ColorI& out) const
{
   if (!bits || x < 0 || y < 0 || U32(x) >= width || U32(y) >= height)
      return false;
   const U8* p = getAddress(x, y);
   switch (format)
   {
      case Palettized:
         if (!palette)
            return false;
         out = palette->getColor(*p);
         return true;
      case Intensity:
      case Alpha:
      case Luminance:
         // The single byte goes into all four channels, alpha included.
         out.set(*p, *p, *p, *p);
         return true;
      case RGB:
         out.set(p[0], p[1], p[2], 255);
         return true;
      case RGBA:
         out.set(p[0], p[1], p[2], p[3]);
         return true;
      case RGB5551:
      {
         // Low byte first, then five bits each of red, green and blue from the top, with alpha in
         // the lowest bit. Bytes 0x01 and 0xF8 make 0xF801: red 31, green and blue 0, alpha set,
         // giving 255, 0, 0, 255. The scaling maps 31 to 255 and 16 to 131.
         const U16 w = U16(p[0] | (p[1] << 8));
         auto scale = [](U32 v) { return U8(v * 255 / 31); };
         out.set(scale((w >> 11) & 31), scale((w >> 6) & 31), scale((w >> 1) & 31), (w & 1) ? 255 : 0);
         return true;
      }
      default:
         return false;
   }
}

// Nothing is clipped: a rectangle that does not fit wholly inside both bitmaps copies nothing.
// Formats must match since the bytes move unconverted, and for palettized images that means
// indices, without comparing the palettes.
void GBitmap::copyRect(const GBitmap* source, const RectI& rect, const Point2I& dest)
{
   if (!source || !bits || !source->bits || source->format != format || rect.extent.y <= 0 || rect.extent.x <= 0)
      return;
   // 64-bit values keep the sums of position and extent below from overflowing.
   const S64 x = rect.point.x, y = rect.point.y, w = rect.extent.x, h = rect.extent.y;
   if (x < 0 || y < 0 || x + w > S64(source->width) || y + h > S64(source->height))
      return;
   if (dest.x < 0 || dest.y < 0 || dest.x + w > S64(width) || dest.y + h > S64(height))
      return;
   for (S64 row = 0; row < h; row++)
      std::memmove(getAddress(dest.x, S32(dest.y + row)), source->getAddress(S32(x), S32(y + row)), size_t(w) * bytesPerPixel);
}

// Returns an array made with new[] that the caller must release with delete[]. On null, glFormat
// and glType are not written. An empty bitmap has no levels, so the level test covers it too.
U16* GBitmap::packLevelTo16Bit(U32 level, U32& glFormat, U32& glType) const
{
   if (level >= numMipLevels || (format != RGBA && format != RGB))
      return nullptr;
   const U32 count = getWidth(level) * getHeight(level);
   U16* out = new U16[count];
   const U8* p = getBits(level);
   if (format == RGBA)
   {
      // Keeps the top four bits of each channel, red highest: 0x12, 0x34, 0x56, 0x78 become
      // 0x1357.
      for (U32 i = 0; i < count; i++, p += 4)
         out[i] = U16(((p[0] >> 4) << 12) | ((p[1] >> 4) << 8) | ((p[2] >> 4) << 4) | (p[3] >> 4));
      glFormat = kGlRgba;
      glType = kGlUnsignedShort4444;
   }
   else
   {
      // Five, six and five bits, green having the extra one: 255, 128, 8 become 31, 32 and 1,
      // packed as 0xFC01.
      for (U32 i = 0; i < count; i++, p += 3)
         out[i] = U16(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
      glFormat = kGlRgb;
      glType = kGlUnsignedShort565;
   }
   return out;
}

//-----------------------------------------------------------------------------
// ".bm8" and ".dbm"
//-----------------------------------------------------------------------------

namespace
{
/// Bytes left in a stream after its position.
U32 bytesLeft(Stream& stream)
{
   // A position at or past the end gives 0 rather than a wrapped, huge difference.
   const U32 size = stream.getStreamSize(), pos = stream.getPosition();
   return size > pos ? size - pos : 0;
}

/// Reads a block of pixel bytes of a length given by the file, after checking that the
/// stream holds that many (so a lying length never makes a large allocation).
U8* readPixelBlock(Stream& stream, U32 size)
{
   if (size == 0 || size > GBitmap::MaxByteSize || size > bytesLeft(stream))
      return nullptr;
   U8* block = static_cast<U8*>(dMalloc(size));
   if (block && !stream.read(size, block))
   {
      dFree(block);
      return nullptr;
   }
   return block;
}

/// Level offsets and sizes of a file checked against its byte size.
bool levelsFit(U32 w, U32 h, U32 bpp, U32 levels, const U32* offsets, U32 size)
{
   if (w == 0 || h == 0 || w > GBitmap::MaxSide || h > GBitmap::MaxSide || levels == 0 || levels > GBitmap::MaxMipLevels)
      return false;
   for (U32 m = 0; m < levels; m++)
   {
      // In 64 bits, because an offset near the 32-bit limit plus the level's size could otherwise
      // wrap to a small, passing value.
      const U64 levelBytes = U64(levelSide(w, m)) * levelSide(h, m) * bpp;
      if (U64(offsets[m]) + levelBytes > size)
         return false;
   }
   return true;
}

/// Takes a checked block and its level table into an empty bitmap.
void adoptLevels(GBitmap& bmp, GBitmap::BitmapFormat fmt, U8* block, U32 size, U32 w, U32 h, U32 levels, const U32* offsets)
{
   bmp.format = fmt;
   bmp.bits = block;
   bmp.byteSize = size;
   bmp.width = w;
   bmp.height = h;
   bmp.bytesPerPixel = GBitmap::bytesPerPixelOf(fmt);
   bmp.numMipLevels = levels;
   for (U32 m = 0; m < GBitmap::MaxMipLevels; m++)
      bmp.mipLevelOffsets[m] = m < levels ? offsets[m] : U32(GBitmap::NoMipLevel);
}
}

// The file order is sizes, level offsets, palette, then pixels. The bitmap stays empty until
// everything has been read and checked.
bool GBitmap::readBm8(Stream& stream)
{
   deleteImage();
   U32 size = 0, w = 0, h = 0, bpp = 0, levels = 0;
   stream.read(&size);
   stream.read(&w);
   stream.read(&h);
   stream.read(&bpp);
   stream.read(&levels);
   // The level count must be checked before the loop below, which writes that many entries into a
   // fixed array.
   if (stream.getStatus() != Stream::Ok || bpp != 1 || levels == 0 || levels > MaxMipLevels)
      return false;
   U32 offsets[MaxMipLevels];
   for (U32 m = 0; m < levels; m++)
      stream.read(&offsets[m]);
   GPalette* pal = new GPalette;
   if (!pal->read(stream) || !levelsFit(w, h, 1, levels, offsets, size))
   {
      delete pal;
      return false;
   }
   U8* block = readPixelBlock(stream, size);
   if (!block)
   {
      delete pal;
      return false;
   }
   adoptLevels(*this, Palettized, block, size, w, h, levels, offsets);
   palette = pal;
   return true;
}

// Unlike the other engine format, the pixels come before the dimensions, so the block is read
// first and checked against the level table afterwards. The table has all MaxMipLevels offsets
// whatever the level count, and a palette follows only for palettized images.
bool GBitmap::readDbm(Stream& stream)
{
   deleteImage();
   U32 ignored = 0, fmt = 0, size = 0;
   stream.read(&ignored);
   stream.read(&fmt);
   stream.read(&size);
   // Checked before fmt is cast to the enum and used to look up the pixel size.
   if (stream.getStatus() != Stream::Ok || fmt >= FormatCount)
      return false;
   U8* block = readPixelBlock(stream, size);
   if (!block)
      return false;
   U32 w = 0, h = 0, levels = 0, offsets[MaxMipLevels];
   stream.read(&w);
   stream.read(&h);
   stream.read(&levels);
   for (U32& o : offsets)
      stream.read(&o);
   GPalette* pal = nullptr;
   bool ok = stream.getStatus() == Stream::Ok && levelsFit(w, h, bytesPerPixelOf(BitmapFormat(fmt)), levels, offsets, size);
   if (ok && fmt == Palettized)
   {
      pal = new GPalette;
      ok = pal->read(stream);
   }
   if (!ok)
   {
      delete pal;
      dFree(block);
      return false;
   }
   adoptLevels(*this, BitmapFormat(fmt), block, size, w, h, levels, offsets);
   palette = pal;
   return true;
}

//-----------------------------------------------------------------------------
// ".bmp"
//-----------------------------------------------------------------------------

bool GBitmap::readBmp(Stream& stream)
{
   deleteImage();
   const U32 start = stream.getPosition();
   U16 type = 0, reserved1 = 0, reserved2 = 0, planes = 0, bitCount = 0;
   U32 fileSize = 0, pixelOffset = 0, infoSize = 0, compression = 0, imageSize = 0;
   U32 xPels = 0, yPels = 0, colorsUsed = 0, colorsImportant = 0;
   S32 w = 0, h = 0;
   stream.read(&type);
   stream.read(&fileSize);
   stream.read(&reserved1);
   stream.read(&reserved2);
   stream.read(&pixelOffset);
   stream.read(&infoSize);
   stream.read(&w);
   stream.read(&h);
   stream.read(&planes);
   stream.read(&bitCount);
   stream.read(&compression);
   stream.read(&imageSize);
   stream.read(&xPels);
   stream.read(&yPels);
   stream.read(&colorsUsed);
   stream.read(&colorsImportant);
   if (stream.getStatus() != Stream::Ok)
      return false;

   const bool topDown = h < 0;
   // A negative height marks rows stored from the top down. Negating in 64 bits also copes with
   // the smallest 32-bit value, which has no positive counterpart.
   const S64 rows = topDown ? -S64(h) : S64(h);
   if (compression != 0 || (bitCount != 8 && bitCount != 24) || colorsUsed > 256 || infoSize < 40 || w <= 0 ||
       rows <= 0 || w > S32(MaxSide) || rows > S64(MaxSide))
      return false;

   // A longer information header (V4, V5) is passed over; the colour table follows it.
   U32 here = stream.getPosition();
   // The file header is 14 bytes. With an infoSize of 40 this is exactly where reading has
   // stopped, so only a longer header causes a seek.
   const U64 tableAt = U64(start) + 14 + infoSize;
   if (tableAt > stream.getStreamSize() || (tableAt > here && !stream.setPosition(U32(tableAt))))
      return false;

   GPalette* pal = nullptr;
   if (bitCount == 8)
   {
      pal = new GPalette;
      // A colour count of 0 stands for the full 256 entries; the test above limits it to that, so
      // the loop stays within the palette.
      const U32 count = colorsUsed ? colorsUsed : 256;
      for (U32 i = 0; i < count; i++)
      {
         U8 bgrx[4];
         if (!stream.read(4, bgrx))
         {
            delete pal;
            return false;
         }
         // The file stores blue, green, red and an unused byte; the entry is made opaque.
         pal->getColors()[i].set(bgrx[2], bgrx[1], bgrx[0], 255);
      }
   }

   // The rows start at the pixel offset.
   here = stream.getPosition();
   const U64 pixelsAt = U64(start) + pixelOffset;
   // The pixels may start after a gap but not before the end of the colour table already read.
   if (pixelsAt < here || pixelsAt > stream.getStreamSize() || (pixelsAt > here && !stream.setPosition(U32(pixelsAt))))
   {
      delete pal;
      return false;
   }

   // The rows are stored uncompressed: a file too short to hold them all is refused before
   // an image of the size its header claims is made.
   const U64 rowBytes64 = U64(w) * (bitCount / 8);
   // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and a stride
   // of 16. The last row may lack its padding, so 3 such rows need 2 * 16 + 15 = 47 bytes.
   const U64 stride = (rowBytes64 + 3) & ~U64(3);
   if (pixelsAt + stride * U64(rows - 1) + rowBytes64 > stream.getStreamSize())
   {
      delete pal;
      return false;
   }
   if (!allocate(U32(w), U32(rows), false, bitCount == 8 ? Palettized : RGB))
   {
      delete pal;
      return false;
   }
   // From here the bitmap owns the palette, so the failure path in the loop needs only
   // deleteImage.
   palette = pal;
   const U32 rowBytes = U32(w) * bytesPerPixel;
   const U32 padding = (4 - rowBytes % 4) % 4;
   for (S64 r = 0; r < rows; r++)
   {
      // Rows in memory run from the top down, so a bottom-up file fills them from the last to the
      // first.
      U8* row = getAddress(0, S32(topDown ? r : rows - 1 - r));
      U8 pad[3];
      if (!stream.read(rowBytes, row) || (padding && r + 1 < rows && !stream.read(padding, pad)))
      {
         deleteImage();
         return false;
      }
      // Blue and red trade places in the row just read, turning the file's order into RGB.
      if (bitCount == 24)
         for (U32 x = 0; x < rowBytes; x += 3)
         {
            const U8 b = row[x];
            row[x] = row[x + 2];
            row[x + 2] = b;
         }
   }
   return true;
}

//-----------------------------------------------------------------------------
// Finding bitmap files
//-----------------------------------------------------------------------------

bool dropInnermostFolder(const std::string& path, std::string& out)
{
   const size_t last = path.rfind('/');
   // The test for position 0 also keeps last - 1 below from wrapping round.
   if (last == std::string::npos || last == 0)
      return false;
   const size_t before = path.rfind('/', last - 1);
   if (before == std::string::npos)
      return false;
   out = path.substr(0, before) + path.substr(last);
   return true;
}

// The name is tried as given first, then with each extension in this order, so a .jpg wins over a
// .png of the same base name. The engine's own formats are found only when the name includes their
// extension.
ResourceObject* GBitmap::loadFromBaseName(const char* name)
{
   if (!gResourceManager || !name || !*name)
      return nullptr;
   if (ResourceObject* e = gResourceManager->find(name))
      return e;
   static const char* const kExtensions[] = { ".jpg", ".png", ".gif", ".bmp" };
   for (const char* ext : kExtensions)
      if (ResourceObject* e = gResourceManager->find((std::string(name) + ext).c_str()))
         return e;
   return nullptr;
}

// Returns a newly constructed bitmap that belongs to the caller, or null. If nothing usable is
// found, the search moves up one folder at a time; a file that is found but fails to load also
// leads to the next folder. The path gets shorter each round, so the loop ends.
GBitmap* GBitmap::loadWithParentSearch(const char* name)
{
   if (!name)
      return nullptr;
   std::string path = name;
   for (;;)
   {
      if (ResourceObject* e = loadFromBaseName(path.c_str()))
      {
         // construct leaves its result in mInstance, so the instance already there is set aside
         // and put back afterwards. The resource keeps its own bitmap and the caller gets a
         // separate one.
         ResourceInstance* saved = e->mInstance;
         e->mInstance = nullptr;
         GBitmap* made = e->construct(false) ? dynamic_cast<GBitmap*>(e->mInstance) : nullptr;
         // This covers both a failed construct and an instance that is not a GBitmap; it must
         // happen before the saved pointer is restored, or that one would be deleted.
         if (!made)
            delete e->mInstance;
         e->mInstance = saved;
         if (made)
         {
            // The copy is not the resource's instance, so its link to the resource is cut.
            made->mSourceResource = nullptr;
            return made;
         }
      }
      std::string shorter;
      if (!dropInnermostFolder(path, shorter))
         return nullptr;
      path = shorter;
   }
}

//-----------------------------------------------------------------------------
// Create functions
//-----------------------------------------------------------------------------

namespace
{
/// Runs a reader on a new bitmap. The library readers report their own errors; for the
/// others (kind given) a failure is reported here.
ResourceInstance* construct(Stream& stream, bool (GBitmap::*reader)(Stream&), const char* kind = nullptr)
{
   GBitmap* bmp = new GBitmap;
   if ((bmp->*reader)(stream))
      return bmp;
   if (kind)
      Con::printError("Error reading %s file: bad or truncated image", kind);
   delete bmp;
   return nullptr;
}
}

ResourceInstance* constructBitmapJPEG(Stream& stream) { return construct(stream, &GBitmap::readJpeg); }
ResourceInstance* constructBitmapGIF(Stream& stream) { return construct(stream, &GBitmap::readGif); }
ResourceInstance* constructBitmapBMP(Stream& stream) { return construct(stream, &GBitmap::readBmp, "BMP"); }
ResourceInstance* constructBitmapBM8(Stream& stream) { return construct(stream, &GBitmap::readBm8, "BM8"); }
ResourceInstance* constructBitmapDBM(Stream& stream) { return construct(stream, &GBitmap::readDbm, "DBM"); }
ResourceInstance* constructBitmapPNG(Stream& stream) { return construct(stream, &GBitmap::readPng); }

// Ties each extension to its create function. A new format needs a line here, and also an entry in
// the list in loadFromBaseName if it should be found without its extension.
void registerBitmapReaders(ResourceManager* manager)
{
   manager->registerExtension(".jpg", constructBitmapJPEG);
   manager->registerExtension(".gif", constructBitmapGIF);
   manager->registerExtension(".bmp", constructBitmapBMP);
   manager->registerExtension(".bm8", constructBitmapBM8);
   manager->registerExtension(".dbm", constructBitmapDBM);
   manager->registerExtension(".png", constructBitmapPNG);
}
