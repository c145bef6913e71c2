// Pictures of a shape for its billboard details, taken in a real window: dtsgen's cube seen
// from +y shows its blue face, fully covered inside (alpha 255) and empty at the corners
// (the cube fills the middle of the picture); with and without oversampling.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "core/resManager.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "game/demoGame.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"
#include <filesystem>
#include <unistd.h>
#include "render/testWindow.h"
#include "ts/tsLastDetail.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

namespace
{
class SnapshotWindow : public testing::Test
{
protected:
   void SetUp() override
   {
      openTestWindow("snapshots");
      gResourceManager->registerExtension(".dts", constructTSShape);
      registerBitmapReaders(gResourceManager);
      // Below the working folder: the resource manager finds the textures there.
      std::filesystem::create_directories(mDir);
      const std::string cmd = "python3 " ORVANE_SOURCE_DIR "/tools/dts/dtsgen.py " + mDir + " --cube > /dev/null";
      ASSERT_EQ(std::system(cmd.c_str()), 0);
   }

   void TearDown() override
   {
      gResourceManager->purge();
      Video::destroy();
      TextureManager::destroy();
      std::filesystem::remove_all(mDir);
   }

   const std::string mDir = "snapshot-" + std::to_string(getpid());
};

struct Rgba
{
   U8 r, g, b, a;
   bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

Rgba at(GBitmap* bmp, S32 x, S32 y)
{
   const U8* p = bmp->getAddress(x, y);
   return {p[0], p[1], p[2], p[3]};
}
}

TEST_F(SnapshotWindow, CubeSeenFromBehind)
{
   Resource<TSShape> shape = gResourceManager->load((mDir + "/cube.dts").c_str());
   ASSERT_TRUE(static_cast<TSShape*>(shape));
   TSShapeInstance inst(shape, true);
   ASSERT_NE(inst.getMaterialList(), nullptr);
   ASSERT_EQ(inst.getMaterialList()->size(), 6u);
   EXPECT_NE(inst.getMaterialList()->getMaterial(2).getGLName(), 0u) << "the blue face's texture is loaded";
   // The one view of a single equator step looks from +y.
   const MatrixF view = TSLastDetail::Params(1).viewMatrix(0);
   for (bool highQuality : {false, true})
   {
      GBitmap* bmp = inst.snapshot(64, 64, false, view, 0, 1.0f, highQuality);
      ASSERT_NE(bmp, nullptr);
      EXPECT_EQ(bmp->getWidth(), 64u);
      const Rgba c = at(bmp, 32, 32);
      EXPECT_TRUE(c == (Rgba{0, 0, 255, 255})) << highQuality << ": " << int(c.r) << " " << int(c.g) << " " << int(c.b) << " " << int(c.a);
      EXPECT_TRUE(at(bmp, 1, 1) == (Rgba{0, 0, 0, 0})) << highQuality;
      EXPECT_TRUE(at(bmp, 62, 62) == (Rgba{0, 0, 0, 0})) << highQuality;
      delete bmp;
   }
   EXPECT_EQ(inst.getCurrentDetail(), 0);
   // No window size, no picture: a size the window cannot hold gives none either.
   EXPECT_EQ(inst.snapshot(4096, 4096, false, view, 0, 1.0f, false), nullptr);
}
