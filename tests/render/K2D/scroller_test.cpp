// Scrollers and chunked sprites drawn in a real rendering context (Mesa under Xvfb): a
// still scroller clamps its edges and a moved one wraps; a gradient larger than one texture
// shows no seam between its tiles, keeps its last pixels at its edges and repeats in a grid.
#include "K2D/k2dChunkedSprite.h"
#include "K2D/k2dScroller.h"
#include "res/resTestUtil.h"
#include "spriteWindow.h"

#include <cstdlib>
#include <memory>

using namespace k2drender;

class ScrollerWindow : public SpriteWindow
{
protected:
   std::vector<Rgb> draw(k2dSceneObject *o, F32 width, F32 height)
   {
      o->setPosition(Point2F(kWidth / 2, kHeight / 2));
      o->setSize(Point2F(width, height));
      o->updateSpatialConfig(true);
      glClear(GL_COLOR_BUFFER_BIT);
      const RectF view(0, 0, kWidth, kHeight);
      o->renderObject(view, view);
      k2dQuadBatch::flushAll(true);
      return readFrame();
   }
   static Rgb at(const std::vector<Rgb> &frame, S32 x, S32 y) { return frame[size_t(y) * kWidth + x]; }
};

TEST_F(ScrollerWindow, StillImageClampsAndAMovedOneWraps)
{
   // 64 x 64: a red left half and a blue right half, smoothly filtered.
   GBitmap *bmp = new GBitmap(64, 64, false, GBitmap::RGB);
   for (S32 y = 0; y < 64; y++)
      for (S32 x = 0; x < 64; x++)
      {
         const Rgb c = x < 32 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
         std::memcpy(bmp->getAddress(x, y), &c, 3);
      }
   k2dImageMapDatablock *map = new k2dImageMapDatablock;
   map->writeField(StringTable->insert("imageMode"), nullptr, "FULL");
   map->setSourceBitmap(bmp);
   ASSERT_TRUE(map->registerObject("HalvesMap"));
   ASSERT_TRUE(map->isLoaded());

   k2dScroller *s = new k2dScroller;
   ASSERT_TRUE(s->registerObject());
   ASSERT_TRUE(mScene->addToScene(s, false));
   ASSERT_TRUE(s->setImageMap("HalvesMap"));
   // Four times magnified: 256 pixels from x 192 to 447.
   const S32 left = 192, right = 447, y = 240;
   std::vector<Rgb> f = draw(s, 256, 256);
   EXPECT_TRUE((at(f, left, y) == Rgb{255, 0, 0})) << "clamped: no blue bleeds in at the left edge";
   EXPECT_TRUE((at(f, right, y) == Rgb{0, 0, 255})) << "clamped: no red bleeds in at the right edge";
   EXPECT_TRUE((at(f, left - 2, y) == Rgb{0, 0, 0})) << "nothing drawn outside";

   // Half an image along: the right half now starts at the left edge.
   s->setScrollPositionX(128);
   f = draw(s, 256, 256);
   EXPECT_TRUE((at(f, left + 4, y) == Rgb{0, 0, 255})) << "blue just inside the left edge";
   EXPECT_TRUE((at(f, left + 132, y) == Rgb{255, 0, 0})) << "red wrapped in after it";

   // Repeat 2: four halves alternate across the object.
   s->setScrollPosition(0, 0);
   s->setRepeat(2, 1);
   f = draw(s, 256, 256);
   const Rgb want[4] = {{255, 0, 0}, {0, 0, 255}, {255, 0, 0}, {0, 0, 255}};
   for (S32 q = 0; q < 4; q++)
      EXPECT_TRUE((at(f, left + 32 + 64 * q, y) == want[q])) << "quarter " << q;

   // Drawing leaves the page clamped for others.
   GLint wrap = 0;
   glBindTexture(GL_TEXTURE_2D, map->getFrameTexture(0).getGLName());
   glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
   EXPECT_NE(GL_REPEAT, wrap);
   s->deleteObject();
   map->deleteObject();
}

TEST_F(ScrollerWindow, ChunkedGradientHasNoSeamsAndRepeats)
{
   registerBitmapReaders(gResourceManager);
   ScratchDir dir;
   const std::string png = dir / "gradient.png";
   ASSERT_EQ(0, runTool({"convert", "-size", "300x600", "gradient:red-blue", "-rotate", "90", png}).status);
   std::unique_ptr<GBitmap> source(TextureManager::loadBitmapFile((dir / "gradient").c_str(), false));
   ASSERT_TRUE(source && source->getWidth() == 600 && source->getHeight() == 300);

   k2dChunkedImageDatablock *image = new k2dChunkedImageDatablock;
   image->writeField(StringTable->insert("imageName"), nullptr, (dir / "gradient").c_str());
   ASSERT_TRUE(image->registerObject("Gradient"));
   k2dChunkedSprite *s = new k2dChunkedSprite;
   ASSERT_TRUE(s->registerObject());
   ASSERT_TRUE(mScene->addToScene(s, false));
   ASSERT_TRUE(s->setChunkedImage("Gradient"));

   // Exactly 600 x 300 pixels: from (20, 90) to (619, 389).
   const S32 x0 = 20, y0 = 90;
   std::vector<Rgb> f = draw(s, 600, 300);
   auto red = [&](S32 x, S32 y) { return S32(at(f, x0 + x, y0 + y).r); };
   for (S32 y : {10, 150, 299})
   {
      for (S32 seam : {256, 512})
      {
         const S32 step = std::abs(red(seam, y) - red(seam - 1, y));
         const S32 neighbours = std::max(std::abs(red(seam - 1, y) - red(seam - 2, y)), std::abs(red(seam + 1, y) - red(seam, y)));
         EXPECT_LE(step, neighbours + 1) << "seam at column " << seam << " row " << y;
      }
      for (S32 x = 0; x < 600; x++)
      {
         ColorI c;
         ASSERT_TRUE(source->readPixel(x, y, c));
         const Rgb got = at(f, x0 + x, y0 + y);
         ASSERT_LE(std::abs(S32(got.r) - S32(c.red)) + std::abs(S32(got.b) - S32(c.blue)), 4)
            << "pixel (" << x << ", " << y << ")";
      }
   }
   EXPECT_TRUE((at(f, x0 - 1, 150) == Rgb{0, 0, 0}) && (at(f, x0 + 600, 150) == Rgb{0, 0, 0}));
   EXPECT_TRUE((at(f, x0 + 300, y0 + 300) == Rgb{0, 0, 0})) << "the last row ends the image";

   // Two across: each half holds the whole image at half the width.
   s->setRepeat(2, 1);
   f = draw(s, 600, 300);
   for (S32 y : {0, 150, 299})
      for (S32 x = 0; x < 300; x++)
      {
         const Rgb a = at(f, x0 + x, y0 + y), b = at(f, x0 + 300 + x, y0 + y);
         ASSERT_LE(std::abs(S32(a.r) - S32(b.r)) + std::abs(S32(a.b) - S32(b.b)), 2) << "(" << x << ", " << y << ")";
      }
   s->deleteObject();
   image->deleteObject();
}
