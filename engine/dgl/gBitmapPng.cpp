// PNG files: the reader, the writer, and the search for the smallest encoding.
#include "dgl/gBitmap.h"

#include <csetjmp>
#include <cstring>
#include <png.h>

#include "console/console.h"
#include "core/stream.h"
#include "platform/platformMemory.h"

namespace
{
// The library reports through these; an error unwinds to the call's setjmp point. The
// functions that hold that point keep no object with a destructor in their frame.
void pngError(png_structp png, png_const_charp message)
{
   Con::printError("Error reading PNG file:\n %s", message);
   png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// Reading, the memory pointer holds the largest block libpng may have: a chunk's declared
// length is not allocated when the file cannot hold it (libpng treats the refusal as a bad
// chunk).
png_voidp pngMalloc(png_structp png, png_alloc_size_t size)
{
   const png_alloc_size_t* limit = static_cast<const png_alloc_size_t*>(png_get_mem_ptr(png));
   if (limit && size > *limit)
      return nullptr;
   return dMalloc(dsize_t(size));
}

void pngFree(png_structp, png_voidp ptr)
{
   dFree(ptr);
}

/// What the reader reads from: the stream, the place in the file's chunks (followed through
/// every read, so the rest of the file can be passed over), and how much was read after the
/// image's last row. The library goes on inflating the image data to the end of its
/// compressed stream after the last row, and a few hundred kilobytes may hold gigabytes of
/// trailing data. An honest file has only the stream's end and checksums left there; past a
/// few kilobytes the read unwinds at once as a finished image, and the chunks up to the end
/// chunk are passed over without being inflated.
struct PngInput
{
   static const U32 kAfterRowsBudget = 16384;
   Stream* stream;
   U32 height = 0;
   bool interlaced = false;
   bool rowsReading = false;
   bool rowsDone = false;
   U32 readAfterRows = 0;
   U8 header[8];
   U32 headerHave = 0;
   U64 chunkLeft = 0;   ///< bytes of the current chunk's data and checksum not read yet
   bool inEnd = false;  ///< the current chunk is the end chunk

   void follow(const U8* data, size_t size)
   {
      while (size)
      {
         if (chunkLeft)
         {
            const size_t n = size_t(chunkLeft < size ? chunkLeft : size);
            chunkLeft -= n;
            data += n;
            size -= n;
            continue;
         }
         const size_t n = 8 - headerHave < size ? 8 - headerHave : size;
         memcpy(header + headerHave, data, n);
         headerHave += U32(n);
         data += n;
         size -= n;
         if (headerHave == 8)
         {
            headerHave = 0;
            chunkLeft = ((U64(header[0]) << 24) | (U64(header[1]) << 16) | (U64(header[2]) << 8) | header[3]) + 4;
            inEnd = memcmp(header + 4, "IEND", 4) == 0;
         }
      }
   }

   /// Passes over the rest of the chunks, through the end chunk; false when the file ends first.
   bool skipToEnd()
   {
      U8 scratch[4096];
      for (;;)
      {
         while (chunkLeft)
         {
            const U32 n = U32(chunkLeft < sizeof(scratch) ? chunkLeft : sizeof(scratch));
            if (stream->hasCapability(Stream::StreamPosition))
            {
               const U32 at = stream->getPosition();
               if (chunkLeft > stream->getStreamSize() - at || !stream->setPosition(at + U32(chunkLeft)))
                  return false;
               chunkLeft = 0;
            }
            else if (!stream->read(n, scratch))
               return false;
            else
               chunkLeft -= n;
         }
         if (inEnd && headerHave == 0)
            return true;
         const U32 n = 8 - headerHave;
         if (!stream->read(n, scratch))
            return false;
         follow(scratch, n);
      }
   }
};

void pngReadData(png_structp png, png_bytep data, size_t length)
{
   PngInput* in = static_cast<PngInput*>(png_get_io_ptr(png));
   if (in->rowsReading && (in->interlaced ? png_get_current_pass_number(png) >= 7
                                          : png_get_current_row_number(png) >= in->height))
   {
      if (length > PngInput::kAfterRowsBudget - in->readAfterRows)
      {
         in->rowsDone = true;
         png_longjmp(png, 1);
      }
      in->readAfterRows += U32(length);
   }
   if (!in->stream->read(U32(length), data))
      png_error(png, "Read Error");
   in->follow(data, length);
}

void pngWriteData(png_structp png, png_bytep data, size_t length)
{
   Stream* stream = static_cast<Stream*>(png_get_io_ptr(png));
   if (!stream->write(U32(length), data))
      png_error(png, "Write Error");
}

void pngFlushData(png_structp) {}

struct PngRows
{
   png_bytep rows[GBitmap::MaxPngRows];
};

bool readPngImage(png_structp png, png_infop info, PngInput& input, GBitmap& bmp, PngRows& table)
{
   if (setjmp(png_jmpbuf(png)))
      return input.rowsDone;

   png_set_read_fn(png, &input, pngReadData);
   png_set_sig_bytes(png, 8);
   png_set_user_limits(png, GBitmap::MaxSide, GBitmap::MaxSide);
   png_read_info(png, info);

   png_uint_32 width = 0, height = 0;
   int bitDepth = 0, colorType = 0;
   png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
   if (height > GBitmap::MaxPngRows)
   {
      Con::printError("Error, cannot load pngs taller than 2048 pixels!");
      return false;
   }

   if (bitDepth == 16)
      png_set_strip_16(png);
   const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
   if (transparent)
      png_set_expand(png);

   GBitmap::BitmapFormat format = GBitmap::RGB;
   switch (colorType)
   {
      case PNG_COLOR_TYPE_GRAY:
         png_set_expand(png);
         // With a transparency chunk the grey gains an alpha channel: grey into the three
         // colour channels beside it.
         if (transparent)
            png_set_gray_to_rgb(png);
         format = transparent ? GBitmap::RGBA : GBitmap::Alpha;
         break;
      case PNG_COLOR_TYPE_RGB:
      case PNG_COLOR_TYPE_PALETTE:
         png_set_expand(png);
         format = transparent ? GBitmap::RGBA : GBitmap::RGB;
         break;
      case PNG_COLOR_TYPE_GRAY_ALPHA:
         png_set_expand(png);
         png_set_gray_to_rgb(png);
         format = GBitmap::RGBA;
         break;
      case PNG_COLOR_TYPE_RGB_ALPHA:
         png_set_expand(png);
         format = GBitmap::RGBA;
         break;
      default:
         format = GBitmap::RGB;
         break;
   }
   png_set_interlace_handling(png);
   png_read_update_info(png, info);

   const U32 bpp = GBitmap::bytesPerPixelOf(format);
   if (png_get_rowbytes(png, info) != size_t(width) * bpp)
      png_error(png, "unexpected row size");
   if (!bmp.allocate(width, height, false, format))
      png_error(png, "image too large");
   for (U32 y = 0; y < height; y++)
      table.rows[y] = bmp.getAddress(0, S32(y));
   // Nothing after the image is used: the end chunks are not read.
   input.height = height;
   input.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
   input.rowsReading = true;
   png_read_image(png, table.rows);
   input.rowsDone = true;
   return true;
}

bool writePngImage(png_structp png, png_infop info, Stream& stream, const GBitmap& bmp, U32 level, U32 strategy, U32 filters)
{
   if (setjmp(png_jmpbuf(png)))
      return false;

   png_set_write_fn(png, &stream, pngWriteData, pngFlushData);
   png_set_compression_strategy(png, int(strategy));
   png_set_compression_window_bits(png, 15);
   png_set_compression_level(png, int(level));
   png_set_filter(png, 0, int(filters));
   const int colorType = bmp.getFormat() == GBitmap::RGB    ? PNG_COLOR_TYPE_RGB
                         : bmp.getFormat() == GBitmap::RGBA ? PNG_COLOR_TYPE_RGB_ALPHA
                                                            : PNG_COLOR_TYPE_GRAY;
   const U32 width = bmp.getWidth(), height = bmp.getHeight();
   png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                PNG_FILTER_TYPE_DEFAULT);
   png_write_info(png, info);
   for (U32 y = 0; y < height; y++)
      png_write_row(png, const_cast<png_bytep>(bmp.getAddress(0, S32(y))));
   png_write_end(png, nullptr);
   return true;
}

/// A stream that keeps nothing and counts what is written: the search compares sizes.
class CountingStream : public Stream
{
public:
   CountingStream() { m_streamStatus = Ok; }
   bool readBytes(U32, void*) override { return false; }
   bool writeBytes(U32 size, const void*) override
   {
      mPosition += size;
      return true;
   }
   bool supports(U32 bits) const override { return (bits & ~U32(StreamWrite | StreamPosition)) == 0; }
   U32 getPosition() const override { return mPosition; }
   bool setPosition(U32 pos) override
   {
      mPosition = pos;
      return true;
   }
   U32 getStreamSize() override { return mPosition; }

private:
   U32 mPosition = 0;
};
}

bool GBitmap::readPng(Stream& stream)
{
   deleteImage();
   U8 signature[8];
   if (!stream.read(sizeof(signature), signature) || png_sig_cmp(signature, 0, sizeof(signature)) != 0)
   {
      Con::printError("Error reading PNG file:\n %s", "Not a PNG file");
      return false;
   }
   // Room for libpng's own row and inflate buffers besides anything as long as the file.
   const png_alloc_size_t limit = png_alloc_size_t(stream.getStreamSize()) + (png_alloc_size_t(4) << 20);
   png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning,
                                              const_cast<png_alloc_size_t*>(&limit), pngMalloc, pngFree);
   if (!png)
      return false;
   png_infop info = png_create_info_struct(png);
   PngRows* table = new PngRows;
   PngInput input;
   input.stream = &stream;
   bool ok = info && readPngImage(png, info, input, *this, *table);
   if (ok && !input.skipToEnd())
   {
      Con::printError("Error reading PNG file:\n %s", "Read Error");
      ok = false;
   }
   delete table;
   png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
   if (!ok)
      deleteImage();
   return ok;
}

bool GBitmap::writePng(Stream& stream, U32 compressionLevel, U32 strategy, U32 filters) const
{
   if (!bits || (format != RGB && format != RGBA && format != Alpha) || getHeight() > MaxWriteRows)
      return false;
   png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning, nullptr,
                                               pngMalloc, pngFree);
   if (!png)
      return false;
   png_infop info = png_create_info_struct(png);
   const bool ok = info && writePngImage(png, info, stream, *this, compressionLevel, strategy, filters);
   png_destroy_write_struct(&png, info ? &info : nullptr);
   return ok;
}

bool GBitmap::savePng(Stream& stream, bool search) const
{
   if (!search)
      return writePng(stream, 6, 0, PNG_ALL_FILTERS);

   static const U32 kStrategies[] = { 0, 1 };  // default, filtered
   static const U32 kFilters[] = { PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH,
                                   PNG_ALL_FILTERS };
   U32 bestSize = 0xFFFFFFFF, bestLevel = 6, bestStrategy = 0, bestFilters = PNG_ALL_FILTERS;
   bool any = false;
   CountingStream counter;
   for (U32 level = 0; level <= 9; level++)
      for (U32 strategy : kStrategies)
         for (U32 filters : kFilters)
         {
            counter.setPosition(0);
            if (!writePng(counter, level, strategy, filters))
               continue;
            if (counter.getPosition() < bestSize)
            {
               bestSize = counter.getPosition();
               bestLevel = level;
               bestStrategy = strategy;
               bestFilters = filters;
               any = true;
            }
         }
   return any && writePng(stream, bestLevel, bestStrategy, bestFilters);
}
