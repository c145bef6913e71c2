#pragma once
// Helpers of the image tests: peer tools (ImageMagick, cjpeg, djpeg, pngcheck) run on files
// in a scratch folder, and bitmaps read from or written to those files.
#include "res/resTestUtil.h"

#include <memory>

#include "core/fileStream.h"
#include "core/memStream.h"
#include "dgl/gBitmap.h"

/// A binary PPM (P6) of the given RGB bytes.
inline std::string ppm(U32 w, U32 h, const std::vector<U8> &rgb)
{
   return "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" + std::string(rgb.begin(), rgb.end());
}

/// RGB bytes of a w x h test pattern whose pixels all differ.
inline std::vector<U8> pattern(U32 w, U32 h)
{
   std::vector<U8> rgb;
   for (U32 y = 0; y < h; y++)
      for (U32 x = 0; x < w; x++)
      {
         rgb.push_back(U8(40 * x + 7));
         rgb.push_back(U8(90 * y + 30));
         rgb.push_back(U8(255 - 13 * (x + y)));
      }
   return rgb;
}

/// Reads a file with a reader; null (with the bitmap deleted) on failure.
inline std::unique_ptr<GBitmap> readWith(const std::string &path, bool (GBitmap::*reader)(Stream &))
{
   FileStream fs;
   if (!fs.open(path.c_str(), FileStream::Read))
      return nullptr;
   auto bmp = std::make_unique<GBitmap>();
   if (!(bmp.get()->*reader)(fs))
      return nullptr;
   return bmp;
}

/// Reads bytes held in memory with a reader.
inline std::unique_ptr<GBitmap> readBytesWith(const std::string &data, bool (GBitmap::*reader)(Stream &))
{
   MemStream ms(U32(data.size()), const_cast<char *>(data.data()), true, false);
   auto bmp = std::make_unique<GBitmap>();
   if (!(bmp.get()->*reader)(ms))
      return nullptr;
   return bmp;
}

/// The RGBA bytes of an image file as ImageMagick decodes it.
inline std::string magickRgba(const std::string &path)
{
   return runTool({"convert", path, "-depth", "8", "rgba:-"}).out;
}

/// The bitmap's level 0 as RGBA bytes through readPixel.
inline std::string pixelsRgba(const GBitmap &bmp)
{
   std::string out;
   for (U32 y = 0; y < bmp.getHeight(); y++)
      for (U32 x = 0; x < bmp.getWidth(); x++)
      {
         ColorI c;
         EXPECT_TRUE(bmp.readPixel(S32(x), S32(y), c));
         out += char(c.red);
         out += char(c.green);
         out += char(c.blue);
         out += char(c.alpha);
      }
   return out;
}

template <class Writer> bool writeFileWith(const std::string &path, Writer writer)
{
   FileStream fs;
   if (!fs.open(path.c_str(), FileStream::Write))
      return false;
   const bool ok = writer(fs);
   fs.close();
   return ok;
}
