#pragma once
// Bitmaps: one pixel format, a chain of up to 12 mip levels in one block of bytes and an
// optional 256-entry palette; and the image files that load into them (".bm8", ".dbm",
// ".bmp", ".gif", ".jpg", ".png") and out of them (PNG, JPEG).
#include <string>

#include "core/color.h"
#include "core/resManager.h"
#include "math/mPoint.h"
#include "math/mRect.h"
#include "platform/types.h"

class Stream;

/// 256 colours; type 0 gives them to the graphics library as RGB, any other as RGBA.
class GPalette
{
public:
   enum PaletteType
   {
      RGB = 0,
      RGBA = 1
   };

   GPalette() {}
   virtual ~GPalette() {}

   /// U32 (ignored), U32 type, then 256 colours of red, green, blue, alpha bytes.
   bool read(Stream& stream);

   U32 getPaletteType() const { return mPaletteType; }
   void setPaletteType(U32 type) { mPaletteType = type; }
   ColorI* getColors() { return mColors; }
   const ColorI* getColors() const { return mColors; }
   const ColorI& getColor(U32 index) const { return mColors[index & 255]; }

private:
   U32 mPaletteType = RGB;
   ColorI mColors[256];
};

class GBitmap : public ResourceInstance
{
public:
   /// Pixel formats; the number is stored in ".dbm" files.
   enum BitmapFormat : U32
   {
      Palettized = 0,  ///< palette index, 1 byte
      Intensity = 1,   ///< one channel
      RGB = 2,         ///< red, green, blue
      RGBA = 3,        ///< red, green, blue, alpha
      Alpha = 4,       ///< one channel (also greyscale images)
      RGB565 = 5,      ///< 16-bit word: red 11-15, green 5-10, blue 0-4
      RGB5551 = 6,     ///< 16-bit word: red 11-15, green 6-10, blue 1-5, alpha bit 0
      Luminance = 7,   ///< one channel
      FormatCount = 8
   };

   enum Constants : U32
   {
      MaxMipLevels = 12,
      NoMipLevel = 0xFFFFFFFF,   ///< offset of a level that does not exist
      MaxPngRows = 2048,         ///< taller PNG files are refused
      MaxWriteRows = 4095,       ///< the PNG and JPEG writers take at most this many rows
      MaxSide = 16384,           ///< no side of a bitmap is longer
#ifdef ORVANE_FUZZING
      MaxByteSize = 16u << 20,   ///< the fuzz build's budget: each input runs in milliseconds
#else
      MaxByteSize = 256u << 20,  ///< no bitmap holds more bytes (all levels)
#endif
   };

   GBitmap();
   GBitmap(U32 width, U32 height, bool mipChain = false, BitmapFormat format = RGB);
   GBitmap(const GBitmap&) = delete;
   GBitmap& operator=(const GBitmap&) = delete;
   ~GBitmap() override;

   static U32 bytesPerPixelOf(BitmapFormat format);

   /// Sets format and sizes and makes the levels (with mipChain: each side halved, never
   /// below 1, until a 1x1 level has been added, at most 12 levels). New bytes are 0xFF; the
   /// old bytes are kept up to the smaller size. False (and the bitmap left as it was) for a
   /// side or a byte size past the limits above, or an unknown format.
   bool allocate(U32 width, U32 height, bool mipChain = false, BitmapFormat format = RGB);
   /// Frees the bytes and the palette; the bitmap is empty again.
   void deleteImage();

   /// Makes every level from level 0 (a bitmap of one level first gets a full chain). With
   /// clearBorders the outer pixels of levels 1 on become 0 (levels under 3 pixels wholly).
   void buildMips(bool clearBorders = false);

   BitmapFormat getFormat() const { return format; }
   U32 getWidth(U32 level = 0) const;
   U32 getHeight(U32 level = 0) const;
   U32 getBytesPerPixel() const { return bytesPerPixel; }
   U32 getNumMipLevels() const { return numMipLevels; }
   U32 getByteSize() const { return byteSize; }
   /// Byte count of one level.
   U32 getLevelSize(U32 level) const { return getWidth(level) * getHeight(level) * bytesPerPixel; }
   U8* getBits(U32 level = 0) { return level < numMipLevels ? bits + mipLevelOffsets[level] : nullptr; }
   const U8* getBits(U32 level = 0) const { return level < numMipLevels ? bits + mipLevelOffsets[level] : nullptr; }
   /// Address of pixel (x, y) of a level; the caller keeps the coordinates inside it.
   U8* getAddress(S32 x, S32 y, U32 level = 0);
   const U8* getAddress(S32 x, S32 y, U32 level = 0) const;
   U32 getMipLevelOffset(U32 level) const { return level < MaxMipLevels ? mipLevelOffsets[level] : U32(NoMipLevel); }

   GPalette* getPalette() const { return palette; }
   /// Takes the palette (the old one is freed).
   void setPalette(GPalette* newPalette);

   /// The colour of a pixel of level 0; false outside it, for Palettized without a palette
   /// and for RGB565. RGB5551 channels are scaled to 8 bits.
   bool readPixel(S32 x, S32 y, ColorI& out) const;
   /// Copies a rectangle of the source's level 0 into this level 0 at a point; nothing when
   /// the formats differ or the rectangle does not fit in either bitmap.
   void copyRect(const GBitmap* source, const RectI& sourceRect, const Point2I& destination);
   /// Packs a RGBA level into 4-4-4-4 words or a RGB level into 5-6-5 words and gives the
   /// GL format and type to send them with; null for other formats. Free with delete[].
   U16* packLevelTo16Bit(U32 level, U32& glFormat, U32& glType) const;

   // Readers: each fills an empty bitmap from a stream and returns success.
   bool readBm8(Stream& stream);
   bool readDbm(Stream& stream);
   bool readBmp(Stream& stream);
   bool readGif(Stream& stream);
   bool readJpeg(Stream& stream);
   bool readPng(Stream& stream);

   // Writers.
   /// RGB or Alpha, at most 4,095 rows, at the JPEG quality setting.
   bool saveJpeg(Stream& stream) const;
   /// RGB, RGBA or Alpha, at most 4,095 rows, with the zlib level and strategy and the PNG
   /// filter set given.
   bool writePng(Stream& stream, U32 compressionLevel, U32 strategy, U32 filters) const;
   /// Level 6, default strategy, all filters; with search, the smallest of 120 settings.
   bool savePng(Stream& stream, bool search = false) const;

   /// The entry of the name as given, or with ".jpg", ".png", ".gif", ".bmp" appended.
   static ResourceObject* loadFromBaseName(const char* name);
   /// A new bitmap of that entry (not cached), dropping the innermost folder (a/b/c/x
   /// becomes a/b/x) while nothing is found; null when none is left to drop.
   static GBitmap* loadWithParentSearch(const char* name);

   /// The JPEG writer's quality (90 at start; png2jpg changes it).
   static S32 sJpegQuality;

   // Fields (public: the texture manager, fonts and the image code read them).
   BitmapFormat format = RGB;
   U8* bits = nullptr;
   U32 byteSize = 0;
   U32 width = 0;
   U32 height = 0;
   U32 bytesPerPixel = 0;
   U32 numMipLevels = 0;
   U32 mipLevelOffsets[MaxMipLevels];
   /// When set, uploads pack each level to 16-bit pixels first.
   bool upload16Bit = false;
   GPalette* palette = nullptr;
};

/// Drops the innermost folder of a path: "a/b/c/x" becomes "a/b/x". False when the path has
/// fewer than two slashes.
bool dropInnermostFolder(const std::string& path, std::string& out);

/// Registers the six readers with the resource manager, in start-up order: ".jpg", ".gif",
/// ".bmp", ".bm8", ".dbm", ".png".
void registerBitmapReaders(ResourceManager* manager);

// Resource create functions, registered by extension at start-up.
ResourceInstance* constructBitmapJPEG(Stream& stream);
ResourceInstance* constructBitmapGIF(Stream& stream);
ResourceInstance* constructBitmapBMP(Stream& stream);
ResourceInstance* constructBitmapBM8(Stream& stream);
ResourceInstance* constructBitmapDBM(Stream& stream);
ResourceInstance* constructBitmapPNG(Stream& stream);
