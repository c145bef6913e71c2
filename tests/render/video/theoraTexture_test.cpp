// The video's front frame in a real rendering context (Mesa under Xvfb): what the player
// uploads is read back with glGetTexImage and equals the bitmap it converted.
#include "res/resTestUtil.h"

#include <chrono>
#include <thread>

#include "audio/theoraTexture.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "game/demoGame.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"

TEST(TheoraWindow, FrontTextureHoldsTheConvertedFrame)
{
   // Another test in the same process may have created the manager already.
   if (!TextureManager::isCreated())
      TextureManager::create();
   Con::setGlobalVariable("$pref::Video::windowedRes", "640 480 32");
   Con::setGlobalVariable("$pref::Video::fullScreen", "0");
   Platform::initWindow(Platform::DesktopInfo{1024, 768, 24}, "Orvane");
   gRenderEnabled = true;
   ASSERT_GT(Video::getResolution().w, 0) << "no display device";

   ScratchDir dir;
   // An odd picture size in a padded frame, no sound.
   ASSERT_EQ(runTool({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=70x42:rate=25", "-t", "0.6",
                       "-c:v", "libtheora", "clip.ogv" }, dir.path).status, 0);
   gResourceManager->addPath(dir.path.c_str());

   TheoraTexture video;
   ASSERT_TRUE(video.setFile((dir / "clip.ogv").c_str(), true));
   const auto start = std::chrono::steady_clock::now();
   // The clip lasts 0.6 seconds, 15 frames at 25 per second. The 20 second limit turns a stuck
   // player into a failed assertion instead of a hang.
   while (video.isPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
   {
      video.getFrameTexture();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
   }
   ASSERT_FALSE(video.isPlaying());

   // Fetched once playback has ended, so no new frame can replace the bitmap between the upload
   // and the comparison.
   TextureRef& tex = video.getFrameTexture();
   ASSERT_NE(tex.getGLName(), 0u);
   const GBitmap* bmp = tex.getBitmap();
   ASSERT_TRUE(bmp);
   ASSERT_EQ(bmp, video.getFrontBitmap());
   ASSERT_EQ(bmp->getWidth(), 70u);
   ASSERT_EQ(bmp->getHeight(), 42u);

   GLint w = 0, h = 0;
   glBindTexture(GL_TEXTURE_2D, tex.getGLName());
   glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
   glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
   // The texture may be larger than the picture, so only the 70 by 42 corner is compared, stepping
   // through rows by the texture's own width.
   ASSERT_GE(w, 70);
   ASSERT_GE(h, 42);
   std::vector<U8> pixels(size_t(w) * size_t(h) * 3);
   // With three bytes per pixel, GL's default alignment of 4 could pad rows: 210 bytes would
   // become 212 and no longer fit the buffer.
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
   S32 mismatches = 0, coloured = 0;
   for (U32 y = 0; y < 42; ++y)
      for (U32 x = 0; x < 70; ++x)
      {
         const U8* a = bmp->getAddress(S32(x), S32(y));
         const U8* b = &pixels[(size_t(y) * size_t(w) + x) * 3];
         mismatches += (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]);
         // Counts pixels that are not grey. Two blank pictures would also match, so more than 735
         // of the 2940 must have colour.
         coloured += (a[0] != a[1] || a[1] != a[2]);
      }
   EXPECT_EQ(mismatches, 0);
   EXPECT_GT(coloured, 70 * 42 / 4);   // the test picture, not a blank frame
}
