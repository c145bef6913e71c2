// The texture manager without a rendering context: records and their keys, finding files
// by name, alpha merging, chunked textures, holds, event callbacks, flush and resurrect.
// Uploads are off here (see main.cpp); the window tests check what reaches GL.
#include "imageTestUtil.h"

#include "dgl/gTexManager.h"

namespace
{
// Makes small PNG and JPEG files in a scratch folder, loads them by name without extension, and
// checks which record each reference shares and how long it lives. The manager is one global
// object that outlasts each test, so tests drop their holds and callbacks before they end;
// otherwise the counts and events seen by later tests would change. Event callbacks write into one
// shared list, which is cleared before use.
void makePng(const ScratchDir &dir, const std::string &name, U32 w, U32 h)
{
   // The name may contain folders, as "a/b/x.png" does, and they have to exist before the tool
   // writes there.
   std::filesystem::create_directories(std::filesystem::path(dir / name).parent_path());
   writeFile(dir / "src.ppm", ppm(w, h, pattern(w, h)));
   // A failure here ends only this helper; the test goes on and fails when it looks for the
   // texture.
   ASSERT_EQ(runTool({"convert", dir / "src.ppm", dir / name}).status, 0);
}

std::vector<U32> gEvents;
// Packs both values into one number: event 2 sent to the callback with user value 3 is stored as
// 23. The pointer is only a number and is not followed.
void recordEvent(U32 event, void *user)
{
   gEvents.push_back(event * 10 + U32(uintptr_t(user)));
}
} // namespace

TEST(TextureManager, RecordsAreKeyedByNameTypeAndClamp)
{
   ScratchDir dir;
   makePng(dir, "t.png", 8, 8);
   const std::string name = dir / "t";
   TextureRef a(name.c_str(), PlainTexture, false), b(name.c_str(), PlainTexture, false);
   TextureRef c(name.c_str(), HeldTexture, false), d(name.c_str(), PlainTexture, true);
   ASSERT_FALSE(a.isNull());
   EXPECT_EQ(a.getRecord(), b.getRecord());
   EXPECT_EQ(a.getRecord()->refCount, 2);
   EXPECT_NE(a.getRecord(), c.getRecord());
   EXPECT_NE(a.getRecord(), d.getRecord());
   EXPECT_EQ(a.getBitmapWidth(), 8u);
   EXPECT_EQ(a.getBitmap(), nullptr);  // plain textures free their bitmap

   ConsoleCapture console;
   TextureRef missing((dir / "nothing").c_str());
   EXPECT_TRUE(missing.isNull());
   EXPECT_TRUE(console.contains("Could not locate texture: " + dir / "nothing"));
   // A held record stays cached after its last reference has gone. Clearing the holds deletes it
   // and returns 1, and leaves nothing for the counts in other tests.
   c.release();
   EXPECT_EQ(TextureManager::clearHolds(), 1);
}

TEST(TextureManager, InnermostFoldersDroppedWhenNotFound)
{
   ScratchDir dir;
   makePng(dir, "a/b/x.png", 4, 2);
   // There is no folder "c", so the search drops it and finds a/b/x. The record is stored under
   // the name that was found, which is why asking for that name directly gives the same record.
   TextureRef t((dir / "a/b/c/x").c_str());
   ASSERT_FALSE(t.isNull());
   EXPECT_STREQ(t.getName(), (dir / "a/b/x").c_str());
   TextureRef again((dir / "a/b/x").c_str());
   EXPECT_EQ(again.getRecord(), t.getRecord());

   // Two folders, d and then c, are dropped here. The second argument allows that search; with
   // false only the given path is tried.
   std::unique_ptr<GBitmap> deep(TextureManager::loadBitmapFile((dir / "a/b/c/d/x").c_str(), true));
   EXPECT_TRUE(deep);
   EXPECT_EQ(TextureManager::loadBitmapFile((dir / "a/b/c/d/x").c_str(), false), nullptr);
}

TEST(TextureManager, JpegMergesWithSameSizeAlphaJpeg)
{
   ScratchDir dir;
   writeFile(dir / "c.ppm", ppm(6, 4, pattern(6, 4)));
   ASSERT_EQ(runTool({"cjpeg", "-outfile", dir / "pic.jpg", dir / "c.ppm"}).status, 0);
   ASSERT_EQ(runTool({"cjpeg", "-grayscale", "-outfile", dir / "pic.alpha.jpg", dir / "c.ppm"}).status, 0);
   // The alpha image is 3 wide against 6 for the colour image, so the two can't be merged and the
   // result stays RGB.
   writeFile(dir / "d.ppm", ppm(3, 4, pattern(3, 4)));
   ASSERT_EQ(runTool({"cjpeg", "-outfile", dir / "odd.jpg", dir / "c.ppm"}).status, 0);
   ASSERT_EQ(runTool({"cjpeg", "-grayscale", "-outfile", dir / "odd.alpha.jpg", dir / "d.ppm"}).status, 0);

   std::unique_ptr<GBitmap> merged(TextureManager::loadBitmapFile((dir / "pic").c_str(), false));
   ASSERT_TRUE(merged);
   EXPECT_EQ(merged->getFormat(), GBitmap::RGBA);
   // JPEG changes pixel values, so the merged bitmap is compared with the decoded files and not
   // with the pattern they were made from.
   auto colour = readWith(dir / "pic.jpg", &GBitmap::readJpeg);
   auto alpha = readWith(dir / "pic.alpha.jpg", &GBitmap::readJpeg);
   ColorI m, c, a;
   ASSERT_TRUE(merged->readPixel(5, 3, m) && colour->readPixel(5, 3, c) && alpha->readPixel(5, 3, a));
   // The alpha file is greyscale, so its red value is the grey level that becomes the alpha.
   EXPECT_TRUE(m.red == c.red && m.green == c.green && m.blue == c.blue && m.alpha == a.red);

   std::unique_ptr<GBitmap> unmerged(TextureManager::loadBitmapFile((dir / "odd").c_str(), false));
   ASSERT_TRUE(unmerged);
   EXPECT_EQ(unmerged->getFormat(), GBitmap::RGB);
}

TEST(TextureManager, ChunkedTexturesCutInto256Tiles)
{
   ScratchDir dir;
   makePng(dir, "big.png", 600, 300);
   ChunkedTextureRef chunked((dir / "big").c_str());
   ASSERT_FALSE(chunked.isNull());
   // 600 = 256 + 256 + 88 gives three columns and 300 = 256 + 44 gives two rows, so the tile at
   // (2, 1) is the 88 x 44 remainder.
   EXPECT_EQ(chunked.getTextureCountWidth(), 3u);
   EXPECT_EQ(chunked.getTextureCountHeight(), 2u);
   EXPECT_EQ(chunked.getWidth(), 600u);
   TextureRef corner = chunked.tileTexture(2, 1);
   EXPECT_EQ(corner.getBitmapWidth(), 88u);
   EXPECT_EQ(corner.getBitmapHeight(), 44u);
   // The bitmap keeps its 88 columns, while the texture is rounded up to the next power of two,
   // 128.
   EXPECT_EQ(corner.getWidth(), 128u);
   TextureRef first;
   chunked.tileTexture(first, 0, 0);
   EXPECT_EQ(first.getBitmapWidth(), 256u);
   EXPECT_TRUE(first.getRecord()->clamp);
   // Columns run from 0 to 2, so 3 is outside and gives a null texture.
   EXPECT_TRUE(chunked.tileTexture(3, 0).isNull());

   ChunkedTextureRef same((dir / "big").c_str());
   EXPECT_EQ(same.getRecord(), chunked.getRecord());
   EXPECT_TRUE(ChunkedTextureRef((dir / "none").c_str()).isNull());
}

TEST(TextureManager, HeldTexturesStayUntilHoldsAreCleared)
{
   ScratchDir dir;
   makePng(dir, "h.png", 4, 4);
   TextureRecord *rec = nullptr;
   {
      TextureRef held((dir / "h").c_str(), HeldTexture);
      // A plain pointer that adds no reference; only the hold keeps the record alive once the
      // block ends.
      rec = held.getRecord();
      ASSERT_NE(rec, nullptr);
      EXPECT_TRUE(rec->holding);
   }
   // Count 0, still cached: the same record comes back.
   TextureRef again((dir / "h").c_str(), HeldTexture);
   EXPECT_EQ(again.getRecord(), rec);
   // With a reference the hold is only dropped; at count 0 the record then goes.
   EXPECT_EQ(TextureManager::clearHolds(), 0);
   EXPECT_FALSE(rec->holding);
   // This was the last reference and the hold has gone, so rec must not be used from here on.
   again.release();
   // Loading the texture as held again sets a new hold, which the next clearing counts as 1. The
   // script call then finds nothing left.
   TextureRef fresh((dir / "h").c_str(), HeldTexture);
   fresh.release();
   EXPECT_EQ(TextureManager::clearHolds(), 1);
   EXPECT_STREQ(Con::evaluateScript("return clearTextureHolds();"), "0");
}

TEST(TextureManager, FlushAndResurrectTellCallbacksInOrder)
{
   ScratchDir dir;
   makePng(dir, "f.png", 4, 4);
   makePng(dir, "gone.png", 4, 4);
   TextureRef kept((dir / "f").c_str(), KeepBitmapTexture);
   TextureRef vanishing((dir / "gone").c_str());
   ASSERT_FALSE(kept.isNull());
   gEvents.clear();
   const S32 k1 = TextureManager::addEventCallback(recordEvent, (void *)1);
   const S32 k2 = TextureManager::addEventCallback(recordEvent, (void *)2);
   const S32 k3 = TextureManager::addEventCallback(recordEvent, (void *)3);
   // Removed by the handle that adding it returned; the other two must keep their order.
   TextureManager::removeEventCallback(k2);

   TextureManager::resurrect();  // not flushed: nothing
   EXPECT_TRUE(gEvents.empty());
   TextureManager::flush();
   TextureManager::flush();
   EXPECT_TRUE(TextureManager::isFlushed());
   // Deleted between flush and resurrect, so the reload finds one file and misses the other.
   std::filesystem::remove(dir / "gone.png");
   ConsoleCapture console;
   TextureManager::resurrect();
   // Events 0, 1 and 2 each reach callback 1 and then callback 3. The removed callback 2 gets
   // none, and the second flush adds no repeats.
   EXPECT_EQ(gEvents, (std::vector<U32>{1, 3, 11, 13, 21, 23}));
   EXPECT_TRUE(console.contains("Error resurrecting the texture cache.\nPossible cause: a bitmap was deleted during the course of gameplay."));
   // The kept bitmap was reloaded from its file; the vanished one stays usable, empty.
   ASSERT_NE(kept.getBitmap(), nullptr);
   EXPECT_EQ(kept.getBitmapWidth(), 4u);
   EXPECT_EQ(vanishing.getGLName(), 0u);
   TextureManager::removeEventCallback(k1);
   TextureManager::removeEventCallback(k3);
}
