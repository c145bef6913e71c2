// Chunked images without a window: the datablock loading its tiled texture, the sprite's
// argument rules, the tile quads with their partial last column and row, the repeat grid,
// clones and the "2DCS" block (repeats bounded by the cell limit).
#include <gtest/gtest.h>

#include "K2D/k2dChunkedSprite.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dShapeVector.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "game/demoGame.h"
#include "imageMapFixtures.h"
#include "res/resTestUtil.h"

#include <cstring>
#include <fstream>

using namespace k2dtest;

namespace
{
/// A 600 x 300 picture and the chunked image datablock "Big" that names it.
struct BigImage
{
   ScratchDir dir;
   k2dChunkedImageDatablock *image = nullptr;
   // Both flags are read before the constructor body creates anything, so the destructor tears
   // down just the managers this object made and leaves one that already existed alone.
   bool ownTextures = !TextureManager::isCreated(), ownResources = !gResourceManager;
   BigImage()
   {
      if (ownTextures)
         TextureManager::create();
      if (ownResources)
      {
         ResourceManager::create();
         registerBitmapReaders(gResourceManager);
      }
      const std::string png = dir / "big.png";
      // The checks here are EXPECT because gtest's fatal ASSERT macros return from the function
      // and cannot be used in a constructor. After a failure the body runs on, so tests check the
      // image themselves.
      EXPECT_EQ(0, runTool({"convert", "-size", "600x300", "xc:red", png}).status);
      image = new k2dChunkedImageDatablock;
      // The field carries the path without an extension, although the file on disk is big.png.
      image->writeField(StringTable->insert("imageName"), nullptr, (dir / "big").c_str());
      EXPECT_TRUE(image->registerObject("Big"));
   }
   ~BigImage()
   {
      // The image goes first, while both managers still exist; the managers then go in the reverse
      // order of their creation.
      image->deleteObject();
      if (ownResources)
         ResourceManager::destroy();
      if (ownTextures)
         TextureManager::destroy();
   }
};
} // namespace

TEST(ChunkedSprite, ImagesAndArgumentRules)
{
   BigImage big;
   ASSERT_TRUE(big.image->getIsValid());
   // Tiles are 256 pixels wide, so 600 splits into 256 + 256 + 88, which makes three columns.
   EXPECT_EQ(3u, big.image->getChunkedTexture().getTextureCountWidth());
   Lines lines;
   k2dChunkedImageDatablock *missing = new k2dChunkedImageDatablock;
   missing->writeField(StringTable->insert("imageName"), nullptr, (big.dir / "none").c_str());
   EXPECT_FALSE(missing->registerObject("NoImage"));
   EXPECT_EQ(1u, lines.count("k2dChunkedImageDatablock::calculateChunkedImage() - Failed to load Chunked-Image!"));
   // Registration failed, so this object is freed with a plain delete, whereas registered objects
   // go through deleteObject().
   delete missing;

   k2dChunkedSprite *s = new k2dChunkedSprite;
   ASSERT_TRUE(s->registerObject("Chunky"));
   EXPECT_EQ("0", std::string(Con::evaluateScript("return Chunky.setChunkedImage(\"\");")));
   EXPECT_EQ(0u, lines.count("k2dChunkedSprite::setChunkedImage()")) << "an empty name is quiet";
   // The two refusals differ: a name that finds nothing is reported as UNKNOWN!, while an object
   // of the wrong type, here the sprite itself, is reported by its own name.
   Con::evaluateScript("Chunky.setChunkedImage(Big); Chunky.setChunkedImage(NoSuchThing); Chunky.setChunkedImage(Chunky);");
   EXPECT_EQ(1u, lines.count("k2dChunkedSprite::setChunkedImage() - k2dChunkedImageDatablock Datablock is invalid! (UNKNOWN!)"));
   EXPECT_EQ(1u, lines.count("k2dChunkedSprite::setChunkedImage() - k2dChunkedImageDatablock Datablock is invalid! (Chunky)"));
   EXPECT_EQ(big.image, s->getChunkedImage()) << "a refused name keeps the image held";

   // The rows run in order on one sprite, so a refused row expects the values left by the last
   // accepted one. "0 3" is not refused: the zero is raised to one with a warning and the 3 is
   // taken.
   struct
   {
      const char *args;
      U32 x, y;
      const char *warning;
   } repeats[] = {
      {"\"0 3\"", 1, 3, "Repeats cannot be less than one!"},
      {"2", 1, 3, "Invalid number of parameters!"},
      {"4, 5", 4, 5, nullptr},
      {"\"2147483648 2\"", 4, 5, "may not make more than 65536 cells"},
      {"\"257 256\"", 4, 5, "may not make more than 65536 cells"},
      {"256, 256", 256, 256, nullptr},
      {"1, 2, 3", 256, 256, "Invalid number of parameters!"},
   };
   // The cell limit is inclusive: 256 * 256 = 65536 passes and 257 * 256 = 65792 does not.
   // 2147483648 * 2 is 2^32, which wraps to 0 in 32 bits, so that row fails if the product is
   // taken in a U32.
   for (const auto &r : repeats)
   {
      Lines each;
      Con::evaluateScript(("Chunky.setRepeat(" + std::string(r.args) + ");").c_str());
      EXPECT_EQ(r.x, s->getRepeatX()) << r.args;
      EXPECT_EQ(r.y, s->getRepeatY()) << r.args;
      // A row without a warning searches for the class prefix instead, so any message from the
      // sprite fails it.
      EXPECT_EQ(r.warning ? 1u : 0u, each.count(r.warning ? r.warning : "k2dChunkedSprite::")) << r.args;
   }

   // A clone carries the scene object's properties only.
   k2dChunkedSprite *clone = new k2dChunkedSprite;
   ASSERT_TRUE(clone->registerObject());
   s->copyStateTo(clone);
   EXPECT_EQ(nullptr, clone->getChunkedImage());
   // The source holds 256 by 256 at this point, so a 1 shows that the clone kept its own default.
   EXPECT_EQ(1u, clone->getRepeatX());
   clone->deleteObject();
   s->deleteObject();
}

TEST(ChunkedSprite, TilesHaveAPartialLastColumnAndRowAndCellsFollowTheGrid)
{
   BigImage big;
   // A quad of 600 x 300 units from (0, 0): one unit a pixel.
   const Point2F q[4] = {{0, 0}, {600, 0}, {600, 300}, {0, 300}};
   Vector<k2dChunkedSprite::TileQuad> tiles;
   k2dChunkedSprite::chunkQuads(big.image->getChunkedTexture(), q, tiles);
   ASSERT_EQ(6u, tiles.size());
   // Tiles come row by row, so with three columns index 5 is column 2, row 1. Corners follow the
   // order of q, which puts the near corner at 0 and the far one at 2.
   const k2dChunkedSprite::TileQuad &corner = tiles[5];
   EXPECT_EQ(2u, corner.column);
   EXPECT_EQ(1u, corner.row);
   EXPECT_EQ(Point2F(512, 256), corner.corners[0]);
   EXPECT_EQ(Point2F(600, 300), corner.corners[2]) << "88 x 44 pixels of the quad";
   // The last column has 600 - 512 = 88 pixels in a 128 wide texture and the last row 300 - 256 =
   // 44 in a 64 high one. Both u and v therefore stop at 0.6875 instead of 1.
   EXPECT_FLOAT_EQ(88.0f / 128, corner.u) << "the tile's texture is 128 wide";
   EXPECT_FLOAT_EQ(44.0f / 64, corner.v);
   EXPECT_EQ(Point2F(256, 0), tiles[1].corners[0]);
   EXPECT_EQ(Point2F(512, 256), tiles[1].corners[2]);
   EXPECT_FLOAT_EQ(1, tiles[1].u);

   Vector<Point2F> cells;
   k2dChunkedSprite::gridCells(q, 3, 2, cells);
   // Each cell adds four corners, so 3 * 2 cells give 24 points. Cell n starts at index 4n, and a
   // cell measures 200 by 150.
   ASSERT_EQ(24u, cells.size());
   EXPECT_EQ(Point2F(200, 0), cells[4]) << "second cell of the first row";
   EXPECT_EQ(Point2F(0, 150), cells[12]) << "the second row starts under the first";
   EXPECT_EQ(Point2F(600, 300), cells[22]) << "the last cell ends at the far corner";
}

TEST(ChunkedSprite, BlockRoundTripsAndRefusesHugeRepeats)
{
   BigImage big;
   U8 buf[64] = {};
   k2dChunkedSprite s;
   ASSERT_TRUE(s.setChunkedImage("Big"));
   ASSERT_TRUE(s.setRepeat(2, 3));
   MemStream out(sizeof buf, buf);
   ASSERT_TRUE(s.saveBlock(out, 2));
   ASSERT_TRUE(s.saveBlock(out, 2));
   // After the tag and a 32-bit 1 comes a byte telling whether an image name follows, then the
   // name with its length in front, then both repeats as little-endian 32-bit values: 21 bytes in
   // all.
   const U8 want[] = {'2', 'D', 'C', 'S', 1, 0, 0, 0, 1, 3, 'B', 'i', 'g', 2, 0, 0, 0, 3, 0, 0, 0};
   ASSERT_EQ(sizeof want, out.getPosition()) << "the second save of the same pass writes nothing";
   EXPECT_EQ(0, std::memcmp(buf, want, sizeof want));
   keepSeed("chunked_big", buf, sizeof want);

   k2dChunkedSprite back;
   MemStream in(sizeof want, buf, true, false);
   ASSERT_TRUE(back.loadBlock(in));
   EXPECT_EQ(big.image, back.getChunkedImage());
   EXPECT_EQ(2u, back.getRepeatX());
   EXPECT_EQ(3u, back.getRepeatY());

   // Repeats of 2^31 by 2 fail the load; so does a block cut short.
   U8 huge[] = {'2', 'D', 'C', 'S', 1, 0, 0, 0, 0, 0, 0, 0, 0x80, 2, 0, 0, 0};
   keepSeed("chunked_huge", huge, sizeof huge);
   Lines lines;
   k2dChunkedSprite refused;
   MemStream hugeIn(sizeof huge, huge, true, false);
   EXPECT_FALSE(refused.loadBlock(hugeIn));
   EXPECT_EQ(1u, lines.count("may not make more than 65536 cells"));
   EXPECT_EQ(1u, refused.getRepeatX());
   // The cuts fall right after the leading 32-bit value, inside the name after "Bi", and three
   // bytes into the first repeat.
   for (U32 cut : {8u, 12u, 16u})
   {
      k2dChunkedSprite shortBack;
      MemStream part(cut, buf, true, false);
      EXPECT_FALSE(shortBack.loadBlock(part)) << cut << " bytes";
   }
}

TEST(ChunkedSprite, CopyFilesRoundTripChunkedSpritesAndShapeVectors)
{
   BigImage big;
   CopyScene copies;
   // An ASSERT in this lambda leaves only the lambda, so the calling test goes on to its own
   // checks. Both objects are registered and in the scene before their copy is saved or loaded.
   auto roundTrip = [&](k2dSceneObject *from, k2dSceneObject *into, const char *name) {
      ASSERT_TRUE(from->registerObject());
      copies.scene->addToScene(from, false);
      const std::string file = copies.dir + "/" + name;
      EXPECT_TRUE(from->saveCopy(file.c_str())) << name;
      ASSERT_TRUE(into->registerObject());
      copies.scene->addToScene(into, false);
      EXPECT_TRUE(into->loadCopy(file.c_str())) << name;
   };

   k2dChunkedSprite *chunked = new k2dChunkedSprite, *chunkedBack = new k2dChunkedSprite;
   ASSERT_TRUE(chunked->setChunkedImage("Big"));
   // The repeats differ from each other and from the default of 1, so swapped or unread values
   // would show.
   ASSERT_TRUE(chunked->setRepeat(3, 2));
   roundTrip(chunked, chunkedBack, "chunked.copy");
   EXPECT_EQ(big.image, chunkedBack->getChunkedImage());
   EXPECT_EQ(3u, chunkedBack->getRepeatX());
   EXPECT_EQ(2u, chunkedBack->getRepeatY());

   k2dShapeVector *shape = new k2dShapeVector, *shapeBack = new k2dShapeVector;
   shape->setPolyPrimitive(5);
   shape->setFillMode(true);
   shape->setFillColour(ColorF(1, 0, 0, 1));
   roundTrip(shape, shapeBack, "shape.copy");
   EXPECT_EQ(shape->getPoly(), shapeBack->getPoly());
   EXPECT_TRUE(shapeBack->getFillMode());
   EXPECT_EQ(ColorF(1, 0, 0, 1), shapeBack->getFillColour());
}
