// GIF files: the first image of the file, placed on its logical screen.
#include "dgl/gBitmap.h"

#include <gif_lib.h>
#include <vector>

#include "console/console.h"
#include "core/stream.h"

namespace
{
// Returns how many bytes it delivered, which may be fewer than giflib asked for: with 10 bytes
// left in the stream, a request for 256 reads and returns 10, and at the end it returns 0.
int gifRead(GifFileType* gif, GifByteType* buffer, int length)
{
   Stream* stream = static_cast<Stream*>(gif->UserData);
   const U32 size = stream->getStreamSize(), pos = stream->getPosition();
   U32 n = size > pos ? size - pos : 0;
   if (length < 0)
      return 0;
   if (n > U32(length))
      n = U32(length);
   if (n && !stream->read(n, buffer))
      return 0;
   return int(n);
}

/// Decodes the image whose descriptor was just read onto the screen-sized bitmap.
bool decodeImage(GifFileType* gif, GBitmap& bmp)
{
   const U32 screenW = U32(gif->SWidth), screenH = U32(gif->SHeight);
   const S32 background = gif->SBackGroundColor;
   // The image's own colour table takes precedence over the one shared by the whole screen.
   const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
   const U32 imageW = U32(gif->Image.Width), imageH = U32(gif->Image.Height);
   const U32 left = U32(gif->Image.Left), top = U32(gif->Image.Top);
   if (!map || map->ColorCount <= 0 || !map->Colors || imageW == 0 || imageH == 0)
      return false;
   // A nonzero background index makes that index transparent, which needs an alpha channel; with
   // index 0 every pixel is opaque RGB. Pixels the image doesn't cover keep the 0xFF fill from
   // allocate.
   if (!bmp.allocate(screenW, screenH, false, background != 0 ? GBitmap::RGBA : GBitmap::RGB))
      return false;
   const bool rgba = bmp.getFormat() == GBitmap::RGBA;

   // Interlaced images arrive in four passes: every 8th row from 0, every 8th from 4,
   // every 4th from 2, every 2nd from 1.
   static const U32 kStart[] = { 0, 4, 2, 1 }, kStep[] = { 8, 8, 4, 2 };
   const U32 passes = gif->Image.Interlace ? 4 : 1;
   std::vector<GifByteType> line(imageW);
   // For an interlaced image of 10 rows the lines arrive as rows 0, 8, then 4, then 2, 6, then 1,
   // 3, 5, 7, 9.
   for (U32 pass = 0; pass < passes; pass++)
      for (U32 y = passes == 1 ? 0 : kStart[pass]; y < imageH; y += passes == 1 ? 1 : kStep[pass])
      {
         // Rows below the screen must be decoded too, since the compressed data is sequential and
         // later lines of an interlaced image may land back on the screen.
         if (DGifGetLine(gif, line.data(), int(imageW)) == GIF_ERROR)
            return false;
         const U32 destY = top + y;
         if (destY >= screenH)
            continue;
         for (U32 x = 0; x < imageW && left + x < screenW; x++)
         {
            const S32 index = line[x];
            // An index past the table takes the last colour: with 4 entries, index 9 uses entry 3.
            const GifColorType& c = map->Colors[index < map->ColorCount ? index : map->ColorCount - 1];
            U8* p = bmp.getAddress(S32(left + x), S32(destY));
            if (rgba && index == background)
            {
               p[0] = p[1] = p[2] = p[3] = 0;
               continue;
            }
            p[0] = c.Red;
            p[1] = c.Green;
            p[2] = c.Blue;
            if (rgba)
               p[3] = 255;
         }
      }
   return true;
}
}

bool GBitmap::readGif(Stream& stream)
{
   deleteImage();
   int error = 0;
   GifFileType* gif = DGifOpen(&stream, gifRead, &error);
   if (!gif)
   {
      Con::printError("Error reading GIF file: %s", GifErrorString(error) ? GifErrorString(error) : "unknown");
      return false;
   }
   bool ok = false;
   for (bool walking = true; walking;)
   {
      GifRecordType type;
      if (DGifGetRecordType(gif, &type) == GIF_ERROR)
         break;
      switch (type)
      {
         case EXTENSION_RECORD_TYPE:
         {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
               walking = false;
            // The remaining sub-blocks must be consumed, up to the null block that ends them, or
            // the next record type would be read from the middle of the extension.
            while (walking && block)
               if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                  walking = false;
            break;
         }
         case IMAGE_DESC_RECORD_TYPE:
            // The walk ends at the first image whether or not it decodes, so later frames are
            // never read.
            ok = DGifGetImageDesc(gif) != GIF_ERROR && decodeImage(gif, *this);
            walking = false;
            break;
         default:
            walking = false;
            break;
      }
   }
   // The error code has to be read before DGifCloseFile frees the structure. It is 0 when the
   // image was refused here rather than by giflib.
   if (!ok)
      Con::printError("Error reading GIF file: %s", gif->Error ? GifErrorString(gif->Error) : "no image");
   DGifCloseFile(gif, &error);
   // A failure partway through the lines leaves a partly filled bitmap, which is dropped.
   if (!ok)
      deleteImage();
   return ok;
}
