// JPEG files: the reader and the writer, through our own source and destination managers on
// engine streams; and the script conversion of PNG files into JPEG colour and alpha files.
#include "dgl/gBitmap.h"

#include <csetjmp>
#include <cstdio>
#include <string>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "platform/platformString.h"

namespace
{
const U32 kBufferSize = 4096;
/// A progressive file may have any number of scans, and each one walks the whole picture's
/// coefficients again: a few hundred kilobytes of tiny scans would take minutes. Honest
/// encoders write around ten.
const int kMaxScans = 1000;

/// An error inside the library unwinds to the setjmp point of the read or write in progress.
struct JpegError
{
   jpeg_error_mgr pub;
   jmp_buf jump;
   const char* action;
};

void jpegErrorExit(j_common_ptr cinfo)
{
   JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
   char message[JMSG_LENGTH_MAX];
   (*cinfo->err->format_message)(cinfo, message);
   Con::printError("Error %s JPEG file:\n %s", err->action, message);
   longjmp(err->jump, 1);
}

void jpegOutputMessage(j_common_ptr) {}

/// Called by the decoder as it works through the input: refuses a file past the scan limit.
void jpegProgress(j_common_ptr cinfo)
{
   if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
   {
      Con::printError("Error reading JPEG file:\n more than %d scans", kMaxScans);
      longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
   }
}

void setUpErrors(JpegError& err, const char* action)
{
   jpeg_std_error(&err.pub);
   err.pub.error_exit = jpegErrorExit;
   err.pub.output_message = jpegOutputMessage;
   err.action = action;
}

// --- source manager: the stream in blocks, a fake end-of-image marker past its end ----------

struct JpegSource
{
   jpeg_source_mgr pub;
   Stream* stream;
   bool atEnd;   ///< the data ran out: what the decoder makes from here on is filler
   JOCTET buffer[kBufferSize];
};

void sourceInit(j_decompress_ptr) {}

boolean sourceFill(j_decompress_ptr cinfo)
{
   JpegSource* src = reinterpret_cast<JpegSource*>(cinfo->src);
   const U32 size = src->stream->getStreamSize(), pos = src->stream->getPosition();
   U32 n = size > pos ? size - pos : 0;
   if (n > kBufferSize)
      n = kBufferSize;
   if (n == 0 || !src->stream->read(n, src->buffer))
   {
      WARNMS(cinfo, JWRN_JPEG_EOF);
      src->atEnd = true;
      src->buffer[0] = 0xFF;
      src->buffer[1] = JPEG_EOI;
      n = 2;
   }
   src->pub.next_input_byte = src->buffer;
   src->pub.bytes_in_buffer = n;
   return TRUE;
}

void sourceSkip(j_decompress_ptr cinfo, long count)
{
   JpegSource* own = reinterpret_cast<JpegSource*>(cinfo->src);
   jpeg_source_mgr* src = cinfo->src;
   if (count <= 0)
      return;
   while (size_t(count) > src->bytes_in_buffer)
   {
      count -= long(src->bytes_in_buffer);
      sourceFill(cinfo);
      // Past the data only the fake end marker is left: a long segment would otherwise
      // skip through it two bytes at a time.
      if (own->atEnd)
         return;
   }
   src->next_input_byte += count;
   src->bytes_in_buffer -= size_t(count);
}

void sourceTerm(j_decompress_ptr) {}

// --- destination manager ----------------------------------------------------------------

struct JpegDestination
{
   jpeg_destination_mgr pub;
   Stream* stream;
   JOCTET buffer[kBufferSize];
};

void destinationInit(j_compress_ptr cinfo)
{
   JpegDestination* dst = reinterpret_cast<JpegDestination*>(cinfo->dest);
   dst->pub.next_output_byte = dst->buffer;
   dst->pub.free_in_buffer = kBufferSize;
}

boolean destinationEmpty(j_compress_ptr cinfo)
{
   JpegDestination* dst = reinterpret_cast<JpegDestination*>(cinfo->dest);
   if (!dst->stream->write(kBufferSize, dst->buffer))
      ERREXIT(cinfo, JERR_FILE_WRITE);
   dst->pub.next_output_byte = dst->buffer;
   dst->pub.free_in_buffer = kBufferSize;
   return TRUE;
}

void destinationTerm(j_compress_ptr cinfo)
{
   JpegDestination* dst = reinterpret_cast<JpegDestination*>(cinfo->dest);
   const U32 n = kBufferSize - U32(dst->pub.free_in_buffer);
   if (n && !dst->stream->write(n, dst->buffer))
      ERREXIT(cinfo, JERR_FILE_WRITE);
}

// The two functions holding a setjmp point keep no object with a destructor in their frame.

bool decompress(jpeg_decompress_struct& cinfo, JpegError& err, JpegSource& src, jpeg_progress_mgr& progress,
                GBitmap& bmp)
{
   if (setjmp(err.jump))
      return false;
   jpeg_create_decompress(&cinfo);
   cinfo.mem->max_memory_to_use = 2L * GBitmap::MaxByteSize;
   cinfo.src = &src.pub;
   cinfo.progress = &progress;
   jpeg_read_header(&cinfo, TRUE);

   GBitmap::BitmapFormat format;
   if (cinfo.out_color_space == JCS_GRAYSCALE)
      format = GBitmap::Alpha;
   else if (cinfo.out_color_space == JCS_RGB)
      format = GBitmap::RGB;
   else
      return false;
   if (!bmp.allocate(cinfo.image_width, cinfo.image_height, false, format))
      return false;

   jpeg_start_decompress(&cinfo);
   if (cinfo.output_width != bmp.getWidth() || cinfo.output_height != bmp.getHeight() ||
       U32(cinfo.output_components) != bmp.getBytesPerPixel())
      return false;
   // Rows past the end of the data would only be made up, and a few bytes can claim a huge
   // picture: decoding stops there, and the rows not reached keep the blank fill.
   while (cinfo.output_scanline < cinfo.output_height && !src.atEnd)
   {
      JSAMPROW row = bmp.getAddress(0, S32(cinfo.output_scanline));
      jpeg_read_scanlines(&cinfo, &row, 1);
   }
   if (cinfo.output_scanline < cinfo.output_height)
   {
      Con::printWarning("JPEG data ends after %u of %u rows.", unsigned(cinfo.output_scanline),
                 unsigned(cinfo.output_height));
      jpeg_abort_decompress(&cinfo);
      return true;
   }
   jpeg_finish_decompress(&cinfo);
   return true;
}

bool compress(jpeg_compress_struct& cinfo, JpegError& err, JpegDestination& dst, const GBitmap& bmp)
{
   if (setjmp(err.jump))
      return false;
   jpeg_create_compress(&cinfo);
   cinfo.dest = &dst.pub;
   cinfo.image_width = bmp.getWidth();
   cinfo.image_height = bmp.getHeight();
   const bool rgb = bmp.getFormat() == GBitmap::RGB;
   cinfo.input_components = rgb ? 3 : 1;
   cinfo.in_color_space = rgb ? JCS_RGB : JCS_GRAYSCALE;
   jpeg_set_defaults(&cinfo);
   jpeg_set_quality(&cinfo, GBitmap::sJpegQuality, FALSE);
   jpeg_start_compress(&cinfo, TRUE);
   while (cinfo.next_scanline < cinfo.image_height)
   {
      JSAMPROW row = const_cast<JSAMPROW>(bmp.getAddress(0, S32(cinfo.next_scanline)));
      jpeg_write_scanlines(&cinfo, &row, 1);
   }
   jpeg_finish_compress(&cinfo);
   return true;
}
}

bool GBitmap::readJpeg(Stream& stream)
{
   deleteImage();
   jpeg_decompress_struct* cinfo = new jpeg_decompress_struct();
   JpegError* err = new JpegError();
   JpegSource* src = new JpegSource();
   setUpErrors(*err, "reading");
   cinfo->err = &err->pub;
   src->stream = &stream;
   src->pub.init_source = sourceInit;
   src->pub.fill_input_buffer = sourceFill;
   src->pub.skip_input_data = sourceSkip;
   src->pub.resync_to_restart = jpeg_resync_to_restart;
   src->pub.term_source = sourceTerm;
   jpeg_progress_mgr progress = {};
   progress.progress_monitor = jpegProgress;
   const bool ok = decompress(*cinfo, *err, *src, progress, *this);
   jpeg_destroy_decompress(cinfo);
   delete src;
   delete err;
   delete cinfo;
   if (!ok)
      deleteImage();
   return ok;
}

bool GBitmap::saveJpeg(Stream& stream) const
{
   if (!bits || (format != RGB && format != Alpha) || getHeight() > MaxWriteRows)
      return false;
   jpeg_compress_struct* cinfo = new jpeg_compress_struct();
   JpegError* err = new JpegError();
   JpegDestination* dst = new JpegDestination();
   setUpErrors(*err, "writing");
   cinfo->err = &err->pub;
   dst->stream = &stream;
   dst->pub.init_destination = destinationInit;
   dst->pub.empty_output_buffer = destinationEmpty;
   dst->pub.term_destination = destinationTerm;
   const bool ok = compress(*cinfo, *err, *dst, *this);
   jpeg_destroy_compress(cinfo);
   delete dst;
   delete err;
   delete cinfo;
   return ok;
}

//-----------------------------------------------------------------------------
// png2jpg
//-----------------------------------------------------------------------------

namespace
{
/// The name with a final ".png" (any case) replaced by the suffix, or the suffix appended.
std::string replacePngSuffix(const std::string& name, const char* suffix)
{
   if (name.size() >= 4 && dStricmp(name.c_str() + name.size() - 4, ".png") == 0)
      return name.substr(0, name.size() - 4) + suffix;
   return name + suffix;
}

bool openOutput(FileStream& out, const std::string& name)
{
   if (gResourceManager)
      return gResourceManager->openForWriting(&out, name.c_str());
   return out.open(name.c_str(), FileStream::Write);
}

/// Writes one output file; -1 with the message of what failed.
S32 writeConverted(const GBitmap& bmp, const std::string& name, const char* what)
{
   FileStream out;
   if (!openOutput(out, name))
   {
      Con::printError("Error: unable to open file: %s for writing\n", name.c_str());
      return -1;
   }
   if (!bmp.saveJpeg(out) || out.getStatus() != Stream::Ok)
   {
      Con::printError("Error: couldn't write %s as a jpg\n", what);
      return -1;
   }
   return 0;
}
}

ConsoleFunction(png2jpg, S32, 2, 3,
                "(string pngFilename, int quality=90) Converts a PNG file into a JPEG file of the same name; "
                "the alpha channel of a 32-bit PNG goes into a greyscale \".alpha.jpg\" file. Returns 0, or -1 on "
                "failure.")
{
   GBitmap::sJpegQuality = argc > 2 ? dAtoi(argv[2]) : 90;
   Con::printMessage("Converting file: %s", argv[1]);
   const std::string colorName = replacePngSuffix(argv[1], ".jpg");
   const std::string alphaName = replacePngSuffix(argv[1], ".alpha.jpg");

   FileStream in;
   if (!in.open(argv[1], FileStream::Read))
   {
      Con::printError("Error: unable to open file: %s for reading\n", argv[1]);
      return -1;
   }
   GBitmap image;
   if (!image.readPng(in))
   {
      Con::printError("Error: unable to read %s as a .PNG\n", argv[1]);
      return -1;
   }
   in.close();
   if (image.getFormat() != GBitmap::RGB && image.getFormat() != GBitmap::RGBA)
   {
      Con::printError("Error: %s is not a 24 or 32-bit .PNG\n", argv[1]);
      return -1;
   }
   if (image.getFormat() == GBitmap::RGB)
      return writeConverted(image, colorName, "RGB");

   const U32 w = image.getWidth(), h = image.getHeight();
   GBitmap color(w, h, false, GBitmap::RGB), alpha(w, h, false, GBitmap::Alpha);
   const U8* p = image.getBits();
   U8* c = color.getBits();
   U8* a = alpha.getBits();
   for (U32 i = 0; i < w * h; i++, p += 4, c += 3)
   {
      c[0] = p[0];
      c[1] = p[1];
      c[2] = p[2];
      a[i] = p[3];
   }
   Con::printMessage("texture: width=%i, height=%i\n", S32(w), S32(h));
   if (writeConverted(color, colorName, "RGB") != 0)
      return -1;
   GBitmap::sJpegQuality = 60;
   return writeConverted(alpha, alphaName, "alpha");
}
