// Sprites drawn in a real rendering context (Mesa under Xvfb): a frame of four coloured
// quadrants on a static sprite and on an animated one, plain and flipped, probed in the
// window's screenshot; and a scene of mixed sprites drawn through the quad batch with
// batching on and off.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "K2D/k2dAnimatedSprite.h"
#include "K2D/k2dAnimationDatablock.h"
#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dQuadBatch.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dStaticSprite.h"
#include "spriteWindow.h"
#include "console/console.h"
#include "core/resManager.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "game/demoGame.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"
#include "render/shotUtil.h"

using namespace k2drender;

// drawAndProbe returns indices into kQuadrants for top-left, top-right, bottom-left and
// bottom-right, so an unflipped sprite gives 0, 1, 2, 3. A left-right flip swaps the two columns
// and gives 1, 0, 3, 2.
TEST_F(SpriteWindow, StaticSpriteShowsEachQuadrantAndFlipsLeftAndRight)
{
   k2dStaticSprite *s = new k2dStaticSprite;
   ASSERT_TRUE(s->registerObject());
   ASSERT_TRUE(mScene->addToScene(s, false));
   ASSERT_TRUE(s->setImageMap("QuadMap", 0));
   EXPECT_EQ((std::vector<S32>{0, 1, 2, 3}), drawAndProbe(s, false));
   EXPECT_EQ((std::vector<S32>{1, 0, 3, 2}), drawAndProbe(s, true));
   // The right half of the source bitmap through the source rectangle.
   RectF right(16, 0, 16, 32);
   // Columns 16 to 31 over all 32 rows hold green above yellow. Stretched over the whole sprite,
   // they put index 1 at both upper probes and 3 at both lower ones.
   s->setSourceRect(&right);
   EXPECT_EQ((std::vector<S32>{1, 1, 3, 3}), drawAndProbe(s, false));
   s->deleteObject();
}

// Before an animation plays, the probes hit the cleared black frame, which matches no quadrant
// colour, hence four times -1. The animation is given only its image map, and its current frame is
// expected to be the whole QuadMap image.
TEST_F(SpriteWindow, AnimatedSpriteDrawsItsCurrentFrame)
{
   k2dAnimationDatablock *anim = new k2dAnimationDatablock;
   anim->writeField(StringTable->insert("imageMap"), nullptr, "QuadMap");
   ASSERT_TRUE(anim->registerObject("QuadAnim"));
   k2dAnimatedSprite *s = new k2dAnimatedSprite;
   ASSERT_TRUE(s->registerObject());
   ASSERT_TRUE(mScene->addToScene(s, false));
   EXPECT_EQ((std::vector<S32>{-1, -1, -1, -1}), drawAndProbe(s, false)) << "no animation draws nothing";
   ASSERT_TRUE(s->playAnimation("QuadAnim", false, -1, false));
   EXPECT_EQ((std::vector<S32>{0, 1, 2, 3}), drawAndProbe(s, false));
   EXPECT_EQ((std::vector<S32>{1, 0, 3, 2}), drawAndProbe(s, true));
   s->deleteObject();
   anim->deleteObject();
}

// Draws one scene twice, first a call per sprite and then batched, and expects identical pixels
// from fewer draw calls.
TEST_F(SpriteWindow, MixedSpritesDrawTheSamePixelsWithBatchingOnAndOff)
{
   // A second image map: four 16x16 cells of other colours.
   const Rgb cells[4] = {{0, 255, 255}, {255, 0, 255}, {128, 64, 0}, {255, 255, 255}};
   GBitmap *bmp = new GBitmap(64, 16, false, GBitmap::RGB);
   // x / 16 picks the cell: columns 0 to 15 take cells[0], columns 48 to 63 take cells[3].
   for (S32 y = 0; y < 16; y++)
      for (S32 x = 0; x < 64; x++)
         std::memcpy(bmp->getAddress(x, y), &cells[x / 16], 3);
   k2dImageMapDatablock *cellMap = new k2dImageMapDatablock;
   // Only the first element names std::pair; the list's element type is deduced from it and the
   // other braces convert to it. The fields and the bitmap are set before registerObject, and the
   // 64 x 16 image in 16 x 16 cells then gives the four frames checked below.
   for (const auto &f : {std::pair{"imageMode", "CELL"}, {"cellWidth", "16"}, {"cellHeight", "16"}, {"filterMode", "NONE"}})
      cellMap->writeField(StringTable->insert(f.first), nullptr, f.second);
   cellMap->setSourceBitmap(bmp);
   ASSERT_TRUE(cellMap->registerObject("CellMap"));
   ASSERT_EQ(4u, cellMap->getFrameCount());
   ASSERT_TRUE(cellMap->isLoaded());
   k2dAnimationDatablock *anim = new k2dAnimationDatablock;
   anim->writeField(StringTable->insert("imageMap"), nullptr, "CellMap");
   anim->writeField(StringTable->insert("animationFrames"), nullptr, "0 1 2 3");
   anim->writeField(StringTable->insert("animationTime"), nullptr, "1");
   ASSERT_TRUE(anim->registerObject("CellAnim"));

   k2dSceneWindow *w = new k2dSceneWindow;
   w->mBounds = RectI(0, 0, kWidth, kHeight);
   ASSERT_TRUE(w->registerObject());
   w->setSceneGraph(mScene);

   // 200 overlapping sprites: static ones of either map (some through a source rectangle),
   // animated ones among the cell map's, on three layers taken in turn, in runs of shared
   // state broken by the other map, blending off, another blend mode or another colour.
   std::mt19937 rng(11);
   std::uniform_real_distribution<F32> x(-45, 45), y(-33, 33), size(4, 14);
   const U32 layers[3] = {2, 5, 8};
   for (U32 i = 0; i < 200; i++)
   {
      k2dSceneObject *o;
      // Runs of seven: sprites 0 to 6 use the cell map, 7 to 13 the quadrant map, and so on.
      // Within a cell-map run each i with i % 3 == 2 is animated, such as 2 and 5.
      const bool cells = (i / 7) % 2 == 0;
      if (cells && i % 3 == 2)
      {
         k2dAnimatedSprite *a = new k2dAnimatedSprite;
         ASSERT_TRUE(a->registerObject());
         ASSERT_TRUE(a->playAnimation("CellAnim", false, S32(i % 4), false));
         o = a;
      }
      else
      {
         k2dStaticSprite *s = new k2dStaticSprite;
         ASSERT_TRUE(s->registerObject());
         ASSERT_TRUE(cells ? s->setImageMap("CellMap", S32(i % 4)) : s->setImageMap("QuadMap", 0));
         if (i % 13 == 0)
         {
            RectF part(8, 8, 16, 16);
            s->setSourceRect(&part);
         }
         o = s;
      }
      mScene->addToScene(o, false);
      // The layer changes every 25 sprites: 0 to 24 on layer 2, 25 to 49 on 5, 50 to 74 on 8, then
      // 2 again.
      o->setLayer(layers[(i / 25) % 3]);
      o->setSize(Point2F(size(rng), size(rng)));
      o->setPosition(Point2F(x(rng), y(rng)));
      o->setRotation(F32(i % 4) * 30.0f);
      o->setFlip(i % 3 == 0, i % 6 == 0);
      // The blend state changes every 11 sprites, so 0 to 10 keep the default and 11 to 21 are
      // half transparent. As 7, 11 and 25 share no factor, map, blend and layer changes mostly
      // fall at different sprites.
      switch ((i / 11) % 4)
      {
      case 0: break; // the default: alpha blending with a white colour
      case 1: o->setBlendColor(ColorF(1, 1, 1, 0.5f)); break;
      case 2: o->setBlending(true, GL_ONE, GL_ONE); o->setBlendColor(ColorF(0.5f, 0.25f, 1, 1)); break;
      case 3: o->setBlending(false, GL_ONE, GL_ONE); o->setBlendColor(ColorF(0, 0, 0, 0.5f)); break;
      }
      // No scene tick runs in this test, so the steps that make an object ready to draw are done
      // by hand, after its size, position and rotation are set.
      o->updateSpatialConfig(true);
      o->updateWorldClip(o->getParentPhysics().getPosition());
      o->mHasIntegrated = true;
   }

   GLBinding::enableMetrics(true);
   // The counters are zeroed just before the scene is drawn and summed before the frame is shown,
   // so only the scene's own calls count. Each mode saves to its own file name because both shots
   // are read after the second draw.
   auto drawScene = [&](bool batching, S32 *drawCalls) {
      k2dQuadBatch::setBatching(batching);
      std::memset(gGLState.primCount, 0, sizeof(gGLState.primCount));
      glClear(GL_COLOR_BUFFER_BIT);
      w->drawControl(Point2I(0, 0), RectI(0, 0, kWidth, kHeight));
      *drawCalls = 0;
      for (S32 c = 0; c < 4; c++)
         *drawCalls += gGLState.primCount[c];
      return showAndShoot(mDir / (batching ? "batched.png" : "single.png"));
   };
   S32 singleCalls = 0, batchedCalls = 0;
   const std::string singleShot = drawScene(false, &singleCalls);
   const std::string batchedShot = drawScene(true, &batchedCalls);
   // Both settings are global. They are put back before the assertions because a failing ASSERT
   // leaves the test at once.
   k2dQuadBatch::setBatching(true);
   GLBinding::enableMetrics(false);

   const std::string single = shotRgb(singleShot), batchedRgb = shotRgb(batchedShot);
   // 640 x 480 x 3 is 921,600 bytes. The size must match before the memcpy below, which copies the
   // whole string into a vector of exactly that many bytes.
   ASSERT_EQ(batchedRgb.size(), size_t(kWidth) * kHeight * 3);
   EXPECT_TRUE(single == batchedRgb) << "batching changes no pixel";
   EXPECT_EQ(shotDifference(singleShot, batchedShot), "0");
   std::vector<Rgb> batched(size_t(kWidth) * kHeight);
   std::memcpy(batched.data(), batchedRgb.data(), batchedRgb.size());
   EXPECT_EQ(200, singleCalls) << "one call a sprite without batching";
   EXPECT_LT(batchedCalls, singleCalls / 2);
   EXPECT_GT(batchedCalls, 3) << "runs break at each change of texture, blending or colour";
   // Both maps are on screen, untinted where blending is off.
   U32 quadColours = 0, cellColours = 0;
   // Only exact matches count: red and blue occur in the quadrant map alone, cyan and magenta in
   // the cell map alone.
   for (const Rgb &c : batched)
   {
      quadColours += c == kQuadrants[0] || c == kQuadrants[2];
      cellColours += c == cells[0] || c == cells[1];
   }
   EXPECT_GT(quadColours, 0u);
   EXPECT_GT(cellColours, 0u);

   // The window goes first, while the scene it shows still exists; TearDown deletes that scene.
   // The animation goes before the map it names.
   w->deleteObject();
   anim->deleteObject();
   cellMap->deleteObject();
}

// swapBuffersLater leaves a frame pending, and presentFrame returns true only when it had one to
// show. Each frame is a single colour, so one pixel tells which frame a screenshot caught.
TEST_F(SpriteWindow, AFrameShownLaterIsShownBeforeAScreenReadAndBeforeTheNextFrame)
{
   const auto leavePending = [](F32 r, F32 g, F32 b) {
      glClearColor(r, g, b, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      Video::swapBuffersLater();
   };
   // Calls the console's screenShot directly rather than through showAndShoot, which would show
   // the frame itself and hide whether the read does. The count of 3 includes the function's name.
   const auto shownPixel = [this] {
      const std::string png = mDir / "later.png";
      Con::executeFunctionArgs(3, "screenShot", png.c_str(), "PNG");
      return shotPixel(png, 10, 10);
   };
   leavePending(1, 0, 0);
   EXPECT_EQ("srgb(255,0,0)", shownPixel()) << "a screen read shows the pending frame first";
   EXPECT_FALSE(Video::presentFrame()) << "the read showed it";
   leavePending(0, 1, 0);
   leavePending(0, 0, 1);   // the next frame's swap shows the one before it first
   // The green frame was shown when the blue one was queued, so one frame is left: the first call
   // shows it and the second finds nothing.
   EXPECT_TRUE(Video::presentFrame());
   EXPECT_FALSE(Video::presentFrame());
   EXPECT_EQ("srgb(0,0,255)", shownPixel());
   glClearColor(0, 0, 0, 1);
}
