#pragma once
// A window of 640 x 480 pixels with a cleared frame, a 32 x 32 image map of four coloured
// quadrants ("QuadMap") and a scene, for drawing 2D objects and reading back what they drew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dQuadBatch.h"
#include "K2D/k2dSceneGraph.h"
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
#include "render/testWindow.h"

namespace k2drender
{
const S32 kWidth = 640, kHeight = 480;
struct Rgb
{
   U8 r, g, b;
   bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};
const Rgb kQuadrants[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}}; // TL, TR, BL, BR

class SpriteWindow : public testing::Test
{
protected:
   void SetUp() override
   {
      openTestWindow("sprites");
      ASSERT_EQ(Video::getResolution().w, U32(kWidth));
      dgl::setClipRect(RectI(0, 0, kWidth, kHeight));
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);

      // A 32x32 frame of four 16x16 quadrants, nearest filtered so the colours stay whole.
      GBitmap *bmp = new GBitmap(32, 32, false, GBitmap::RGB);
      for (S32 y = 0; y < 32; y++)
         for (S32 x = 0; x < 32; x++)
            std::memcpy(bmp->getAddress(x, y), &kQuadrants[(y / 16) * 2 + x / 16], 3);
      mMap = new k2dImageMapDatablock;
      mMap->writeField(StringTable->insert("imageMode"), nullptr, "FULL");
      mMap->writeField(StringTable->insert("filterMode"), nullptr, "NONE");
      mMap->setSourceBitmap(bmp);
      ASSERT_TRUE(mMap->registerObject("QuadMap"));
      ASSERT_TRUE(mMap->getIsValid());
      ASSERT_TRUE(mMap->isLoaded()) << "a preloaded map uploads its page with a window open";
      mScene = new k2dSceneGraph;
      ASSERT_TRUE(mScene->registerObject());
   }

   void TearDown() override
   {
      mScene->deleteObject();
      mMap->deleteObject();
      gResourceManager->purge();
      Video::destroy();
      TextureManager::destroy();
   }

   /// The frame drawn so far, top row first, as the engine's screenShot saves it once the
   /// frame is shown (read back through ImageMagick).
   std::vector<Rgb> readFrame()
   {
      const std::string rgb = shotRgb(showAndShoot(mDir / "frame.png"));
      std::vector<Rgb> top(size_t(kWidth) * kHeight);
      EXPECT_EQ(rgb.size(), top.size() * 3);
      std::memcpy(top.data(), rgb.data(), std::min(rgb.size(), top.size() * 3));
      return top;
   }

   /// Draws the object over a cleared frame at (x, y) sized 64x64 and probes each quadrant's
   /// centre: the quadrant colours in the order top-left, top-right, bottom-left, bottom-right.
   std::vector<S32> drawAndProbe(k2dSceneObject *o, bool flipX)
   {
      o->setPosition(Point2F(200, 150));
      o->setSize(Point2F(64, 64));
      o->setFlip(flipX, false);
      o->updateSpatialConfig(true);
      glClear(GL_COLOR_BUFFER_BIT);
      const RectF view(0, 0, kWidth, kHeight);
      o->renderObject(view, view);
      k2dQuadBatch::flushAll(true);
      const std::vector<std::string> probed =
         shotPixels(showAndShoot(mDir / "probe.png"), {{184, 134}, {216, 134}, {184, 166}, {216, 166}, {100, 100}});
      EXPECT_EQ(probed.size(), 5u);
      std::vector<S32> found;
      for (size_t p = 0; p < 4 && p < probed.size(); p++)
      {
         S32 which = -1;
         for (S32 q = 0; q < 4; q++)
            if (probed[p] == srgb(kQuadrants[q]))
               which = q;
         found.push_back(which);
      }
      if (probed.size() == 5)
      {
         EXPECT_EQ(probed[4], "srgb(0,0,0)") << "nothing drawn outside the sprite";
      }
      return found;
   }

   static std::string srgb(const Rgb &c)
   {
      return "srgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
   }

   ScratchDir mDir;
   k2dImageMapDatablock *mMap = nullptr;
   k2dSceneGraph *mScene = nullptr;
};
} // namespace k2drender
