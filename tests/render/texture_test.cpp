// Textures in a real rendering context (Mesa under Xvfb): what reaches GL is read back with
// glGetTexImage. Padding to powers of two, alpha merging, palettes, holds, chunked tiles, and
// every texture back with the same pixels after the display device was made again.
#include "res/resTestUtil.h"

#include <cstring>

#include "core/fileStream.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "game/demoGame.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"

namespace
{
// Builds a binary P6 image whose bytes can be worked out from the position, so tests can compute
// what they expect: x 50, y 20 with seed 0 gives red 100, green 80 and blue (50 ^ 20) * 3 = 114.
// Values wrap at 256, red from column 128 and green from row 64. The seed shifts red only, enough
// to tell two images apart.
std::string ppm(U32 w, U32 h, U32 seed = 0)
{
   std::string data = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
   for (U32 y = 0; y < h; y++)
      for (U32 x = 0; x < w; x++)
      {
         data += char(x * 2 + seed);
         data += char(y * 4);
         data += char((x ^ y) * 3);
      }
   return data;
}

/// The GL state the tests need: a window with a current context, the readers and the
/// texture manager.
class TextureWindow : public testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      // GoogleTest runs the suite set-up again when tests are repeated in one process; the flag
      // keeps the window and the reader registration to one pass. This fixture never tears them
      // down, so GL and console state carries over from one test to the next.
      static bool started = false;
      if (started)
         return;
      started = true;
      registerBitmapReaders(gResourceManager);
      if (!TextureManager::isCreated())
         TextureManager::create();
      // The 640 by 480 size is relied on later: fill() sets its viewport to it and the screenshot
      // test expects a picture of that size.
      Con::setGlobalVariable("$pref::Video::windowedRes", "640 480 32");
      Con::setGlobalVariable("$pref::Video::fullScreen", "0");
      Platform::initWindow(Platform::DesktopInfo{1024, 768, 24}, "Orvane");
      gRenderEnabled = true;
   }

   // A fatal failure here makes GoogleTest skip the test body, so no test issues GL calls without
   // a display device.
   void SetUp() override { ASSERT_GT(Video::getResolution().w, 0) << "no display device"; }

   struct Level
   {
      GLint width = 0, height = 0;
      std::vector<U8> pixels;  ///< RGBA
   };
   // Leaves the texture bound on return. Callers rely on that when they query filter or wrap
   // parameters straight afterwards, so keep the binding if this changes.
   static Level readBack(U32 glName, GLint level = 0)
   {
      Level out;
      glBindTexture(GL_TEXTURE_2D, glName);
      // The size is asked of GL for the requested level, which lets tests see padding and
      // reduction; an 8 by 8 level then needs 256 bytes, whatever the internal format.
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &out.width);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &out.height);
      out.pixels.resize(size_t(out.width) * size_t(out.height) * 4);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
      return out;
   }
   /// Fills a rectangle of the back buffer (GL window coordinates) with a colour.
   static void fill(GLint x, GLint y, GLsizei w, GLsizei h, F32 r, F32 g, F32 b)
   {
      glViewport(0, 0, 640, 480);
      // glClear ignores the viewport but honours the scissor box, so the scissor is what limits
      // the colour to the rectangle. It is switched off again, or later clears would be cut to the
      // same area.
      glEnable(GL_SCISSOR_TEST);
      glScissor(x, y, w, h);
      glClearColor(r, g, b, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glDisable(GL_SCISSOR_TEST);
   }
   // Points at the four RGBA bytes of a pixel, for instance (2560 + 50) * 4 = 10440 for (50, 20)
   // in a level 128 wide. There is no range check, and the pointer is valid only while the Level
   // lives.
   static const U8 *at(const Level &l, S32 x, S32 y) { return &l.pixels[(size_t(y) * size_t(l.width) + size_t(x)) * 4]; }

   ScratchDir dir;
   std::string file(const std::string &name) { return dir / name; }
   void convert(const std::string &from, const std::string &to)
   {
      // A failed ASSERT returns from this helper alone; the calling test carries on to its own
      // checks.
      ASSERT_EQ(runTool({"convert", from, to}).status, 0) << to;
   }
};
} // namespace

TEST_F(TextureWindow, PlainTextureIsPaddedToPowersOfTwo)
{
   writeFile(file("src.ppm"), ppm(100, 60));
   convert(file("src.ppm"), file("pad.png"));
   // The name is given without its extension, while the file on disk is pad.png.
   TextureRef tex(file("pad").c_str(), PlainTexture);
   ASSERT_NE(tex.getGLName(), 0u);
   EXPECT_EQ(tex.getWidth(), 128u);
   EXPECT_EQ(tex.getHeight(), 64u);
   const Level l = readBack(tex.getGLName());
   ASSERT_EQ(l.width, 128);
   ASSERT_EQ(l.height, 64);
   // The padding repeats the image's edge: columns 100 to 127 follow column 99, and rows 60 to 63
   // follow row 59. One pixel from each band is compared with the edge pixel beside it, alpha
   // included.
   EXPECT_EQ(std::memcmp(at(l, 127, 10), at(l, 99, 10), 4), 0);
   EXPECT_EQ(std::memcmp(at(l, 30, 63), at(l, 30, 59), 4), 0);
   EXPECT_EQ(at(l, 50, 20)[0], U8(100));  // x * 2
   EXPECT_EQ(at(l, 50, 20)[1], U8(80));   // y * 4
   GLint filter = 0;
   glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
   EXPECT_EQ(filter, GL_LINEAR);
}

TEST_F(TextureWindow, JpegWithAlphaJpegBecomesRgba)
{
   writeFile(file("c.ppm"), ppm(16, 16));
   writeFile(file("small.ppm"), ppm(8, 8));
   ASSERT_EQ(runTool({"cjpeg", "-quality", "100", "-outfile", file("pic.jpg"), file("c.ppm")}).status, 0);
   ASSERT_EQ(runTool({"cjpeg", "-grayscale", "-outfile", file("pic.alpha.jpg"), file("c.ppm")}).status, 0);
   ASSERT_EQ(runTool({"cjpeg", "-outfile", file("odd.jpg"), file("c.ppm")}).status, 0);
   // This alpha picture is 8 by 8 beside a 16 by 16 colour picture. The sizes differ, so no merge
   // takes place and the texture stays RGB.
   ASSERT_EQ(runTool({"cjpeg", "-grayscale", "-outfile", file("odd.alpha.jpg"), file("small.ppm")}).status, 0);
   auto internalFormat = [&](const TextureRef &t) {
      GLint f = 0;
      glBindTexture(GL_TEXTURE_2D, t.getGLName());
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &f);
      return f;
   };
   TextureRef merged(file("pic").c_str()), plain(file("odd").c_str());
   ASSERT_NE(merged.getGLName(), 0u);
   ASSERT_NE(plain.getGLName(), 0u);
   EXPECT_EQ(internalFormat(merged), GL_RGBA8);
   EXPECT_EQ(internalFormat(plain), GL_RGB8);
   const Level l = readBack(merged.getGLName());
   // ppm() writes black at (0, 0), so the merged alpha is near 0 there; the limit of 40 leaves
   // room for JPEG loss. Without a merge it would read 255.
   EXPECT_LT(at(l, 0, 0)[3], 40);  // the alpha file's dark corner
}

TEST_F(TextureWindow, PaletteBmpReadsBackItsColours)
{
   writeFile(file("src.ppm"), ppm(8, 4));
   ASSERT_EQ(runTool({"convert", file("src.ppm"), "-type", "Palette", "-compress", "None", "BMP3:" + file("pal.bmp")}).status, 0);
   FileStream fs;
   ASSERT_TRUE(fs.open(file("pal.bmp").c_str(), FileStream::Read));
   // The expected colours come from decoding the same file directly, so the comparison covers the
   // palette lookup on the way to GL and not whatever convert did to the source.
   GBitmap reference;
   ASSERT_TRUE(reference.readBmp(fs));
   ASSERT_EQ(reference.getFormat(), GBitmap::Palettized);

   TextureRef tex(file("pal").c_str());
   ASSERT_NE(tex.getGLName(), 0u);
   const Level l = readBack(tex.getGLName());
   ASSERT_EQ(l.width, 8);
   for (S32 y = 0; y < 4; y++)
      for (S32 x = 0; x < 8; x++)
      {
         ColorI c;
         ASSERT_TRUE(reference.readPixel(x, y, c));
         const U8 *p = at(l, x, y);
         EXPECT_TRUE(p[0] == c.red && p[1] == c.green && p[2] == c.blue && p[3] == 255) << x << "," << y;
      }
}

TEST_F(TextureWindow, HeldTextureFreedByClearTextureHolds)
{
   writeFile(file("src.ppm"), ppm(16, 16));
   convert(file("src.ppm"), file("held.png"));
   // The GL name is copied out because the reference ends with the inner block, and the texture
   // has to be examined after that.
   GLuint name = 0;
   {
      TextureRef held(file("held").c_str(), HeldTexture);
      name = held.getGLName();
      ASSERT_NE(name, 0u);
   }
   EXPECT_TRUE(glIsTexture(name));
   EXPECT_STREQ(Con::evaluateScript("return clearTextureHolds();"), "1");
   EXPECT_FALSE(glIsTexture(name));
}

TEST_F(TextureWindow, ChunkedTilesAreTexturesOfTheirPieces)
{
   writeFile(file("src.ppm"), ppm(600, 300));
   convert(file("src.ppm"), file("big.png"));
   ChunkedTextureRef chunked(file("big").c_str());
   // 600 by 300 is cut into pieces of at most 256: 256 + 256 + 88 across and 256 + 44 down. Tile
   // (2, 1) is therefore the 88 by 44 remainder, padded to a texture 128 wide.
   ASSERT_EQ(chunked.getTextureCountWidth(), 3u);
   ASSERT_EQ(chunked.getTextureCountHeight(), 2u);
   TextureRef corner = chunked.tileTexture(2, 1);
   EXPECT_EQ(corner.getBitmapWidth(), 88u);
   EXPECT_EQ(corner.getBitmapHeight(), 44u);
   const Level l = readBack(corner.getGLName());
   ASSERT_EQ(l.width, 128);
   EXPECT_EQ(at(l, 0, 0)[0], U8(512 * 2));  // image column 512
   EXPECT_EQ(at(l, 0, 0)[1], U8(256 * 4));
}

TEST_F(TextureWindow, EveryTextureComesBackAfterTheDeviceIsMadeAgain)
{
   writeFile(file("src.ppm"), ppm(32, 16));
   convert(file("src.ppm"), file("a.png"));
   writeFile(file("src2.ppm"), ppm(64, 64, 9));
   convert(file("src2.ppm"), file("b.png"));
   TextureRef plain(file("a").c_str(), PlainTexture), mipped(file("b").c_str(), FullMipTexture);
   TextureRef kept(file("a").c_str(), KeepBitmapTexture, true);
   // This texture has no file behind it, so its pixels cannot be read from disk again after the
   // device is remade. The fill value makes a lost or cleared bitmap show.
   GBitmap *own = new GBitmap(4, 4, false, GBitmap::RGBA);
   std::memset(own->getBits(), 0x5A, own->getByteSize());
   TextureRef registered("registered", own);
   ChunkedTextureRef chunked(file("b").c_str());
   TextureRef tile = chunked.tileTexture(0, 0);

   const TextureRef *all[] = {&plain, &mipped, &kept, &registered};
   std::vector<Level> before;
   for (const TextureRef *t : all)
      before.push_back(readBack(t->getGLName()));
   // Level 3 of a 64 wide image is 8 wide; comparing it too shows that the smaller levels return,
   // not just level 0. All reads must happen before the device goes away.
   const Level mipBefore = readBack(mipped.getGLName(), 3);

   Video::deactivate(true);
   for (const TextureRef *t : all)
      EXPECT_EQ(t->getGLName(), 0u);
   Video::reactivate(true);

   for (size_t i = 0; i < 4; i++)
   {
      SCOPED_TRACE(i);
      // Only a nonzero name is required, not the old one, since GL is free to hand out different
      // names. The same TextureRef objects must pick the new ones up.
      ASSERT_NE(all[i]->getGLName(), 0u);
      const Level after = readBack(all[i]->getGLName());
      EXPECT_EQ(after.width, before[i].width);
      EXPECT_EQ(after.pixels, before[i].pixels);
   }
   EXPECT_EQ(readBack(mipped.getGLName(), 3).pixels, mipBefore.pixels);
   // Tiles are cut again: the chunked record hands out fresh tile textures.
   TextureRef newTile = chunked.tileTexture(0, 0);
   ASSERT_FALSE(newTile.isNull());
   EXPECT_NE(newTile.getGLName(), 0u);
}

TEST_F(TextureWindow, ScreenShotWritesTheFrontBufferTopRowFirst)
{
   // Left half red, right half blue, the top 100 rows green.
   fill(0, 0, 640, 480, 1, 0, 0);
   // Later fills paint over earlier ones, so green goes last to cover both halves. GL counts rows
   // from the bottom: rows 380 to 479 are the top 100 of the picture.
   fill(320, 0, 320, 480, 0, 0, 1);
   fill(0, 380, 640, 100, 0, 1, 0);
   ASSERT_TRUE(Video::swapBuffers());
   // Waits until GL has finished drawing and swapping, so the screenshots read a complete front
   // buffer.
   glFinish();

   const std::string png = file("shot.png"), jpg = file("shot.jpg"), lower = file("lower.jpg");
   Con::evaluateScript(("screenShot(\"" + png + "\", \"PNG\");").c_str());
   Con::evaluateScript(("screenShot(\"" + jpg + "\", \"JPEG\");").c_str());
   Con::evaluateScript(("screenShot(\"" + lower + "\", \"jpeg\");").c_str());
   auto pixel = [](const std::string &f, int x, int y) {
      return runTool({"convert", f, "-format", "%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]", "info:"}).out;
   };
   EXPECT_EQ(runTool({"identify", "-format", "%w %h %m", png}).out, "640 480 PNG");
   EXPECT_EQ(pixel(png, 10, 10), "srgb(0,255,0)");
   EXPECT_EQ(pixel(png, 10, 470), "srgb(255,0,0)");
   EXPECT_EQ(pixel(png, 630, 470), "srgb(0,0,255)");
   // Only the format is checked for JPEG, because lossy compression may shift the exact colours.
   EXPECT_EQ(runTool({"identify", "-format", "%m", jpg}).out, "JPEG");
   EXPECT_EQ(runTool({"identify", "-format", "%m", lower}).out, "PNG");  // only "JPEG" gives JPEG data
}

TEST_F(TextureWindow, DynamicTextureCopiesItsScreenRectangle)
{
   // Blue back buffer with a red 10x10 square in the window's top-left corner.
   fill(0, 0, 640, 480, 0, 0, 1);
   fill(0, 470, 10, 10, 1, 0, 0);

   DynamicTexture dynamic;
   // The rectangle counts from the window's top, so it covers GL rows 448 to 479. Texture row 28
   // is GL row 476, inside the red square, and row 5 is GL row 453, in the blue.
   dynamic.setScreenRect(RectI(0, 0, 64, 32));
   ASSERT_NE(dynamic.getTexture(), nullptr);
   dynamic.update();
   const Level l = readBack(dynamic.getTexture()->getGLName());
   ASSERT_EQ(l.width, 64);
   ASSERT_EQ(l.height, 32);
   // Texture rows run up from the rectangle's bottom edge.
   EXPECT_TRUE(at(l, 5, 28)[0] == 255 && at(l, 5, 28)[2] == 0);
   EXPECT_TRUE(at(l, 30, 5)[0] == 0 && at(l, 30, 5)[2] == 255);
   EXPECT_FLOAT_EQ(dynamic.getDrawingParams()[1], 1.0f);

   // Flushed with the others, made again after.
   TextureManager::flush();
   EXPECT_EQ(dynamic.getTexture(), nullptr);
   TextureManager::resurrect();
   ASSERT_NE(dynamic.getTexture(), nullptr);
   EXPECT_NE(dynamic.getTexture()->getGLName(), 0u);
}

TEST_F(TextureWindow, TypesChooseLevelsFiltersWrapAndDetail)
{
   writeFile(file("src.ppm"), ppm(64, 64));
   convert(file("src.ppm"), file("t.png"));
   struct Case
   {
      U32 type;
      bool clamp;
      const char *reduction;  // setOpenGLMipReduction argument
      // The expected level 0 width is 64 shifted right by the reduction where the type obeys it:
      // 64 >> 1 = 32, and 64 >> 5 = 2. FullMipTexture stays at 64 despite a reduction of 3.
      GLint width, minFilter, wrap;
      bool detail;
   };
   const Case cases[] = {
      {PlainTexture, false, "0", 64, GL_LINEAR, GL_REPEAT, false},
      {FullMipTexture, true, "3", 64, GL_LINEAR_MIPMAP_NEAREST, GL_CLAMP_TO_EDGE, false},
      {HalvedMipTexture, false, "0", 64, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT, false},
      {HeldTexture, false, "1", 32, GL_LINEAR_MIPMAP_NEAREST, GL_REPEAT, true},
      {ClearBorderMipTexture, false, "9", 2, GL_LINEAR_MIPMAP_NEAREST, GL_REPEAT, false},  // reduction held to 5
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE(c.type);
      // Set before the texture is loaded, because the reduction takes effect during the load.
      Con::evaluateScript((std::string("setOpenGLMipReduction(") + c.reduction + ");").c_str());
      TextureRef t(file("t").c_str(), c.type, c.clamp);
      ASSERT_NE(t.getGLName(), 0u);
      EXPECT_EQ(t.getDownloadedWidth(), U32(c.width));
      const Level l = readBack(t.getGLName());
      EXPECT_EQ(l.width, c.width);
      GLint minFilter = 0, wrap = 0;
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
      EXPECT_EQ(minFilter, c.minFilter);
      EXPECT_EQ(wrap, c.wrap);
      EXPECT_EQ(t.getRecord()->detailGLName != 0, c.detail);
      // Red at column 10 is 20 in the file and reads back as 10, since this type halves the bytes.
      if (c.type == HalvedMipTexture)
      {
         EXPECT_EQ(at(l, 10, 3)[0], U8(20 >> 1));
      }
      if (c.detail)
      {
         // 64 >> (1 + 4) = 2.
         EXPECT_EQ(readBack(t.getRecord()->detailGLName).width, 2);  // level 1 + 4
      }
      // Releasing alone would leave a HeldTexture alive; clearing the holds frees it, so the next
      // case loads the same file afresh under its own type and reduction.
      t.release();
      TextureManager::clearHolds();
   }
   // The reduction is global and would shrink textures in later tests.
   Con::evaluateScript("setOpenGLMipReduction(0);");

   // Inverted and halved: each byte of level 0 becomes (~v) >> 1.
   TextureRef inverted(file("t").c_str(), InvertedHalvedMipTexture);
   // The first byte of the image is 0, so 127 is expected. The inner cast matters: ~0 is the int
   // -1, and shifting that would give 255 instead.
   EXPECT_EQ(readBack(inverted.getGLName()).pixels[0], U8(U8(~0) >> 1));
}
