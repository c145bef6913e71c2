// The quad batch on a real GL context: 2,000 quads of a test drawable (two textures, three
// layers, mixed draw order, two blend states) drawn through a scene window look the same
// with batching on and off, and each layer costs one draw call per run of shared state.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "K2D/k2dQuadBatch.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dSceneWindow.h"
#include "console/console.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "platform/platformFont.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"
#include "render/shotUtil.h"

namespace
{
   const S32 kWidth = 640, kHeight = 480;

   /// Every quad submitted, in order, with its layer and state.
   struct Submitted
   {
      U32 layer;
      k2dQuadBatch::Quad quad;
   };
   std::vector<Submitted> gSubmitted;

   /// A drawable that submits its box as one textured quad.
   class QuadObject : public k2dSceneObject
   {
   public:
      TextureRef texture;
      void renderObject(const RectF &, const RectF &) override
      {
         k2dQuadBatch::Quad q;
         for (U32 i = 0; i < 4; i++)
            q.corners[i] = mWorldCorners[i];
         q.texture = texture.getGLName();
         q.frameCoords[0].set(0, 0);
         q.frameCoords[1].set(1, 0);
         q.frameCoords[2].set(1, 1);
         q.frameCoords[3].set(0, 1);
         q.blending = mBlendingEnabled;
         q.srcBlend = mSrcBlendFactor;
         q.dstBlend = mDstBlendFactor;
         q.colour = mBlendColor;
         k2dQuadBatch::getGlobalBatch().add(q);
         gSubmitted.push_back({getLayer(), q});
      }
   };

   class QuadBatchWindow : public testing::Test
   {
   protected:
      void SetUp() override
      {
         TextureManager::create();
         Con::setGlobalVariable("$pref::Video::windowedRes", "640 480 32");
         Con::setBoolVariable("$pref::Video::fullScreen", false);
         Platform::DesktopInfo desktop;
         Platform::getDesktopInfo(&desktop);
         Platform::initWindow(desktop, "quads");
         ASSERT_EQ(Video::getResolution().w, U32(kWidth));
      }

      void TearDown() override
      {
         k2dQuadBatch::setBatching(true);
         GLBinding::enableMetrics(false);
         Video::destroy();
         TextureManager::destroy();
         Platform::closeFontLibrary();
      }

      static TextureRef solidTexture(const char *name, U8 r, U8 g, U8 b)
      {
         GBitmap *bmp = new GBitmap(8, 8, false, GBitmap::RGBA);
         for (S32 y = 0; y < 8; y++)
            for (S32 x = 0; x < 8; x++)
            {
               U8 *p = bmp->getAddress(x, y);
               // A darker corner pixel shows the frame coordinates' orientation.
               const U8 k = (x == 0 && y == 0) ? 2 : 1;
               p[0] = U8(r / k), p[1] = U8(g / k), p[2] = U8(b / k), p[3] = 255;
            }
         return TextureRef(name, bmp, false);
      }

      /// Draws the window's frame and shows it; the path of its screenshot.
      std::string draw(k2dSceneWindow *w, const char *name = "frame.png")
      {
         dgl::setClipRect(RectI(0, 0, kWidth, kHeight));
         glClearColor(0, 0, 0, 1);
         glClear(GL_COLOR_BUFFER_BIT);
         w->drawControl(Point2I(0, 0), RectI(0, 0, kWidth, kHeight));
         return showAndShoot(mDir / name);
      }

      /// Draws the frame quad by quad, then batched (GL metrics on); the two screenshots.
      /// The submissions and draw calls counted are the batched frame's.
      std::pair<std::string, std::string> drawSingleAndBatched(k2dSceneWindow *w)
      {
         GLBinding::enableMetrics(true);
         k2dQuadBatch::setBatching(false);
         std::string single = draw(w, "single.png");
         k2dQuadBatch::setBatching(true);
         std::memset(gGLState.primCount, 0, sizeof(gGLState.primCount));
         gSubmitted.clear();
         return {single, draw(w, "batched.png")};
      }

      /// A scene graph shown by a window covering the screen.
      static void makeScene(k2dSceneGraph *&scene, k2dSceneWindow *&w)
      {
         scene = new k2dSceneGraph;
         ASSERT_TRUE(scene->registerObject());
         w = new k2dSceneWindow;
         w->mBounds = RectI(0, 0, kWidth, kHeight);
         ASSERT_TRUE(w->registerObject());
         w->setSceneGraph(scene);
      }

      /// A quad object in the scene, placed and ready to draw.
      static QuadObject *addQuad(k2dSceneGraph *scene, const TextureRef &texture, Point2F size, Point2F position)
      {
         QuadObject *o = new QuadObject;
         EXPECT_TRUE(o->registerObject());
         scene->addToScene(o);
         o->texture = texture;
         o->setSize(size);
         o->setPosition(position);
         o->updateSpatialConfig(true);
         o->updateWorldClip(o->getParentPhysics().getPosition());
         o->mHasIntegrated = true;
         return o;
      }

      static S32 drawCalls()
      {
         S32 n = 0;
         for (S32 c = 0; c < 4; c++)
            n += gGLState.primCount[c];
         return n;
      }

      ScratchDir mDir;
   };
}

TEST_F(QuadBatchWindow, BatchedRunsDrawTheSamePixelsWithOneCallPerRun)
{
   k2dSceneGraph *scene = nullptr;
   k2dSceneWindow *w = nullptr;
   ASSERT_NO_FATAL_FAILURE(makeScene(scene, w));

   TextureRef red = solidTexture("quadsRed", 220, 40, 40);
   TextureRef blue = solidTexture("quadsBlue", 40, 60, 230);
   std::mt19937 rng(7);
   std::uniform_real_distribution<F32> x(-50, 50), y(-37.5f, 37.5f), size(1, 6);
   const U32 layers[3] = {1, 4, 9};
   for (U32 i = 0; i < 2000; i++)
   {
      const U32 layer = layers[rng() % 3];
      // Runs: textures change now and then, not at every quad.
      const TextureRef &texture = (i / (1 + rng() % 6)) % 2 ? red : blue;
      const Point2F extent(size(rng), size(rng));
      QuadObject *o = addQuad(scene, texture, extent, Point2F(x(rng), y(rng)));
      o->setLayer(layer);
      if (i % 9 == 0)
      {
         o->setBlending(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         o->setBlendColor(ColorF(1, 1, 1, 0.5f));
      }
   }

   const auto [singleShot, batchedShot] = drawSingleAndBatched(w);
   ASSERT_EQ(gSubmitted.size(), 2000u);
   const std::string single = shotRgb(singleShot), batched = shotRgb(batchedShot);
   ASSERT_EQ(batched.size(), size_t(kWidth) * kHeight * 3);
   EXPECT_TRUE(single == batched);
   EXPECT_EQ(shotDifference(singleShot, batchedShot), "0");
   // Something of both textures is on screen.
   U32 reds = 0, blues = 0;
   for (size_t i = 0; i < batched.size(); i += 3)
   {
      reds += U8(batched[i]) == 220 && U8(batched[i + 2]) == 40;
      blues += U8(batched[i]) == 40 && U8(batched[i + 2]) == 230;
   }
   EXPECT_GT(reds, 0u);
   EXPECT_GT(blues, 0u);

   // Layer by layer: the draw calls equal the runs of shared state in the submitted order.
   for (U32 layer : layers)
   {
      SCOPED_TRACE(layer);
      w->setRenderMasks(1u << layer, ~0u);
      gSubmitted.clear();
      std::memset(gGLState.primCount, 0, sizeof(gGLState.primCount));
      draw(w);
      U32 runs = 0;
      for (size_t i = 0; i < gSubmitted.size(); i++)
      {
         EXPECT_EQ(gSubmitted[i].layer, layer);
         if (i == 0 || !k2dQuadBatch::sameState(gSubmitted[i - 1].quad, gSubmitted[i].quad))
            runs++;
      }
      EXPECT_GT(runs, 10u);
      EXPECT_LT(runs, gSubmitted.size());
      EXPECT_EQ(drawCalls(), S32(runs));
   }
   scene->deleteObject();
   w->deleteObject();
}

TEST_F(QuadBatchWindow, LongRunsGoToGLInPiecesWithTheSamePixels)
{
   // One layer, one state: the scene hands the batch over every EarlyFlushQuads quads.
   k2dSceneGraph *scene = nullptr;
   k2dSceneWindow *w = nullptr;
   ASSERT_NO_FATAL_FAILURE(makeScene(scene, w));
   TextureRef red = solidTexture("longRunRed", 220, 40, 40);
   const U32 count = k2dQuadBatch::EarlyFlushQuads + 500;
   std::mt19937 rng(11);
   std::uniform_real_distribution<F32> x(-50, 50), y(-37.5f, 37.5f);
   for (U32 i = 0; i < count; i++)
   {
      QuadObject *o = addQuad(scene, red, Point2F(2, 2), Point2F(x(rng), y(rng)));
      o->setBlending(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      o->setBlendColor(ColorF(1, 1, 1, 0.5f));
   }
   const auto [singleShot, batchedShot] = drawSingleAndBatched(w);
   ASSERT_EQ(gSubmitted.size(), size_t(count));
   EXPECT_EQ(shotDifference(singleShot, batchedShot), "0");
   EXPECT_EQ(drawCalls(), 2) << "one call for the first EarlyFlushQuads quads, one for the rest";
   scene->deleteObject();
   w->deleteObject();
}
