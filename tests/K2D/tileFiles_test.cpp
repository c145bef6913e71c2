// Tile layer and tile map files: round trips, the refusals, loads that fail keeping every
// tile, and the files an independent writer makes (tile_files.py drives the last two tests).
#include <gtest/gtest.h>

#include "K2D/k2dAnimationDatablock.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dTileLayer.h"
#include "core/resManager.h"
#include "platform/platformString.h"
#include "imageMapFixtures.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace k2dtest;

namespace
{

// A working folder for one test, declared before the scene so that it is destroyed after it.
// Without a path it makes a temporary folder and removes it at the end; with a path it uses that
// folder and leaves it in place, since its files come from and go back to the script that runs the
// test.
struct Folder
{
   std::string path;
   bool createdManager = false;
   explicit Folder(const char *given = nullptr)
   {
      char pattern[] = "/tmp/orvane-tiles-XXXXXX";
      path = given ? given : mkdtemp(pattern);
      // The resource manager is a global that may already exist. It is created only when it
      // doesn't, and the flag makes the destructor destroy just what this object created.
      if (!gResourceManager)
      {
         ResourceManager::create();
         createdManager = true;
      }
      gResourceManager->setWriteablePath(path.c_str());
      owned = !given;
   }
   ~Folder()
   {
      if (owned)
         std::filesystem::remove_all(path);
      if (createdManager)
         ResourceManager::destroy();
   }
   std::string file(const char *name) const { return path + "/" + name; }
   bool owned = true;
};

// Stream-buffer iterators take the raw bytes without skipping whitespace. A file that can't be
// opened gives an empty vector, not an error.
std::vector<U8> readAll(const std::string &file)
{
   std::ifstream in(file, std::ios::binary);
   return std::vector<U8>(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// can be loaded straight afterwards.
void writeAll(const std::string &file, const std::vector<U8> &bytes)
{
   std::ofstream(file, std::ios::binary).write((const char *)bytes.data(), bytes.size());
}

/// Saved files become seeds of the tile fuzz target when ORVANE_SAVE_SEEDS names a folder.
void keepSeed(const char *name, U8 kind, const std::vector<U8> &bytes)
{
   if (const char *dir = getenv("ORVANE_SAVE_SEEDS"))
   {
      std::ofstream out(std::string(dir) + "/" + name, std::ios::binary);
      // The leading byte tells the kinds of seed apart: the callers below pass 0 for a layer file
      // and 1 for a map file. The file's own bytes follow unchanged.
      out.put(char(kind));
      out.write((const char *)bytes.data(), bytes.size());
   }
}

/// A scene with an image map, an animation and a test-tile datablock; layer "TL" of 3x2.
struct TileFiles
{
   k2dImageMapDatablock *map = makeImageMap("TileFrames", makeBitmap(64, 16, Rgba{9, 9, 9, 255}),
                                            {{"cellWidth", "16"}, {"cellHeight", "16"}});
   k2dAnimationDatablock *anim = new k2dAnimationDatablock;
   k2dSceneGraph *graph = new k2dSceneGraph;
   k2dTestTileDatablock *testData = new k2dTestTileDatablock;
   TileFiles()
   {
      // Fields are written before registerObject, and the image map they name already exists
      // because the member initialisers run before this body. Its 64x16 bitmap in 16x16 cells
      // gives frames 0 to 3, which the animation plays in order.
      anim->writeField(StringTable->insert("imageMap"), nullptr, "TileFrames");
      anim->writeField(StringTable->insert("animationFrames"), nullptr, "0 1 2 3");
      anim->writeField(StringTable->insert("animationTime"), nullptr, "1");
      EXPECT_TRUE(anim->registerObject("TileAnim"));
      EXPECT_TRUE(testData->registerObject("TestTileData"));
      EXPECT_TRUE(graph->registerObject("FileScene"));
   }
   ~TileFiles()
   {
      // The scene goes first, while the datablocks its tiles use still exist, and the animation
      // goes before the image map it names.
      graph->deleteObject();
      testData->deleteObject();
      anim->deleteObject();
      map->deleteObject();
   }
   k2dTileMap *tileMap() const { return graph->getGlobalTileMap(); }
   k2dTileLayer *layer(const char *name, U32 cx, U32 cy)
   {
      k2dTileLayer *l = tileMap()->createTileLayer(cx, cy, 2, 2);
      l->assignName(name);
      return l;
   }
};

/// Every cell of a layer as text: "x y|type|flip|script|actioned|custom|collision".
std::string describe(const char *layer)
{
   // The text is built through the script methods, so it tests them along with the stored tiles.
   // The layer's size isn't part of it: two layers give the same text when their filled cells
   // agree.
   std::ostringstream out;
   const S32 cx = dAtoi(eval(std::string(layer) + ".getTileCountX()").c_str());
   const S32 cy = dAtoi(eval(std::string(layer) + ".getTileCountY()").c_str());
   for (S32 x = 0; x < cx; x++)
      for (S32 y = 0; y < cy; y++)
      {
         const std::string at = std::string(layer) + ".", pos = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
         const std::string type = eval(at + "getTileType" + pos);
         // An empty cell has an empty type and gets no line.
         if (type.empty())
            continue;
         out << x << " " << y << "|" << type << "|" << eval(at + "getTileFlip" + pos) << "|"
             << eval(at + "getTileScript" + pos) << "|" << eval(at + "getTileCustomData" + pos) << "|"
             << eval(at + "getTileCollision" + pos) << "\n";
      }
   return out.str();
}

// Fills five cells of a 3x2 layer and leaves (2, 1) empty. Each tile is created before its flip,
// script, custom data or collision is set, because those settings belong to a tile and not to a
// bare position.
void fill(const char *layer)
{
   const std::string l = layer;
   for (const std::string &cmd :
        {l + ".setStaticTile(0, 0, TileFrames, 3);", l + ".setStaticTile(1, 0, TileFrames, 3);",
         l + ".setAnimatedTile(2, 0, TileAnim);", l + ".setAnimatedTile(0, 1, TileAnim, true);",
         l + ".setActiveTile(1, 1, k2dTestTile, TestTileData);", l + ".setTileFlip(0, 0, 1, 0);",
         l + ".setTileFlip(2, 0, 0, 1);", l + ".setTileScript(1, 0, \"echo(hi);\");",
         l + ".setTileCustomData(0, 1, \"Door Red\");", l + ".setTileCollisionActive(1, 1, 1);",
         l + ".setTileCollisionPolyCustom(1, 1, 3, -1, -1, 1, -1, 0, 1);", l + ".setTileCollisionScale(1, 1, 0.5);"})
      Con::evaluateScript(cmd.c_str());
}
} // namespace

TEST(TileFiles, LayerAndMapFilesRoundTripAndFailedLoadsKeepEveryTile)
{
   Folder folder;
   TileFiles fx;
   k2dTileLayer *a = fx.layer("TLa", 3, 2);
   fill("TLa");
   const std::string before = describe("TLa");
   // One line for each filled cell. Without this check, a fill that did nothing would let the
   // later comparisons pass on two empty strings.
   ASSERT_EQ(std::count(before.begin(), before.end(), '\n'), 5);
   Lines lines;
   // The save calls this script function; the global it sets shows that it ran, and for which
   // layer.
   Con::evaluateScript("function k2dTileLayer::onLayerSaved(%this) { $layerSaved = %this.getName(); }");
   const std::string layerFile = folder.file("level.tl");
   ASSERT_EQ(eval("TLa.saveTileLayer(\"" + layerFile + "\")"), "1");
   EXPECT_EQ(eval("$layerSaved"), "TLa");
   EXPECT_EQ(eval("TLa.LayerFile"), layerFile);
   keepSeed("layer", 0, readAll(layerFile));

   // Starting at 1x1, the layer can only match the saved text if the load also takes over the 3x2
   // size.
   k2dTileLayer *b = fx.layer("TLb", 1, 1);
   ASSERT_EQ(eval("TLb.loadTileLayer(\"" + layerFile + "\")"), "1");
   EXPECT_EQ(describe("TLb"), before);
   // The two shared static cells share one node across both layers; the unique animation not.
   k2dTileLayer::cTileObject *s0 = nullptr, *s1 = nullptr, *u = nullptr;
   b->getTile(0, 0, &s0), b->getTile(1, 0, &s1), b->getTile(0, 1, &u);
   EXPECT_EQ(s0->mpNode, s1->mpNode);
   // Two cells of TLa and two of TLb hold frame 3 of TileFrames, which makes four references to
   // one node. The animation at (0, 1) was set as unique, so each layer has its own node with a
   // count of 1.
   EXPECT_EQ(s0->mpNode->mReferenceCount, 4u);
   EXPECT_EQ(u->mpNode->mReferenceCount, 1u);

   // A missing file, a cut file and a file claiming 65,536 x 65,536 cells keep every tile.
   std::vector<U8> bytes = readAll(layerFile);
   // Only the end is missing. The id, version and counts are whole, so nothing at the head of the
   // file gives the damage away.
   std::vector<U8> cut(bytes.begin(), bytes.end() - 7);
   writeAll(folder.file("cut.tl"), cut);
   // The counts follow the "2DTL" id and version.
   std::vector<U8> huge = bytes;
   const std::string id = "2DTL";
   // The id is searched for, so the test needn't assume that the file starts with it. Four bytes
   // of id and four of version put the counts at offset 8 from there.
   auto at = std::search(huge.begin(), huge.end(), id.begin(), id.end()) - huge.begin();
   // The bytes 0, 0, 1, 0 read as a little-endian 0x00010000. The product of the two counts is
   // 2^32, which wraps to 0 in 32 bits, so a check on a 32-bit product alone would not notice it.
   for (U32 i = 0; i < 8; i++)
      huge[at + 8 + i] = i % 4 == 2 ? 1 : 0; // 65,536 each
   huge.resize(at + 8 + 32 + 10);
   writeAll(folder.file("huge.tl"), huge);
   for (const char *name : {"missing.tl", "cut.tl", "huge.tl"})
   {
      // Clearing in each round ties the single warning to the file just tried. The lines of the
      // last round remain for the check after the loop, so "huge.tl" has to stay last in the list.
      lines.all().clear();
      EXPECT_EQ(eval("TLb.loadTileLayer(\"" + folder.file(name) + "\")"), "0") << name;
      EXPECT_EQ(describe("TLb"), before) << name;
      EXPECT_EQ(lines.count("k2dTileMap::loadTileLayer() - Could not"), 1u) << name;
   }
   EXPECT_EQ(lines.count("Invalid Tile Count [65536/65536]"), 1u);

   // A whole map with both layers; a failed map load keeps the layers.
   const std::string mapFile = folder.file("level.tm");
   ASSERT_EQ(eval("FileScene.getGlobalTileMap().saveTileMap(\"" + mapFile + "\")"), "1");
   keepSeed("map", 1, readAll(mapFile));
   EXPECT_EQ(eval("FileScene.getGlobalTileMap().loadTileMap(\"" + folder.file("nothing.tm") + "\")"), "0");
   EXPECT_EQ(fx.tileMap()->getTileLayerCount(), 2u);
   std::vector<U8> mapBytes = readAll(mapFile);
   // Three bytes short, this file fails after a valid start, unlike the missing one before it.
   // Finding TLa by name afterwards shows that the old layer objects survived.
   mapBytes.resize(mapBytes.size() - 3);
   writeAll(folder.file("cut.tm"), mapBytes);
   EXPECT_EQ(eval("FileScene.getGlobalTileMap().loadTileMap(\"" + folder.file("cut.tm") + "\")"), "0");
   EXPECT_EQ(fx.tileMap()->getTileLayerCount(), 2u);
   EXPECT_EQ(describe("TLa"), before);
   ASSERT_EQ(eval("FileScene.getGlobalTileMap().loadTileMap(\"" + mapFile + "\")"), "1");
   // Two layers were there and the file holds two, so a count of 2 means that the load replaced
   // the old layers and did not add to them.
   ASSERT_EQ(fx.tileMap()->getTileLayerCount(), 2u);
   for (U32 i = 0; i < 2; i++)
   {
      k2dTileLayer *l = fx.tileMap()->getTileLayer(i);
      // describe() finds a layer by its name, so each loaded layer borrows one in turn. Clearing
      // it again leaves the name to the next layer alone. Both must match the same text because
      // TLb was loaded from TLa's file.
      l->assignName("TLc");
      EXPECT_EQ(describe("TLc"), before);
      l->assignName("");
   }
   // "-" clears the field without touching the tiles.
   Con::evaluateScript("%l = FileScene.getGlobalTileMap().getTileLayer(0); %l.LayerFile = \"-\"; $lf = %l.LayerFile;");
   EXPECT_EQ(eval("$lf"), "");
   (void)a;
}

// The next two tests run from tile_files.py with ORVANE_TILE_DIR set.
TEST(TileFiles, WriteTemplates)
{
   const char *dir = getenv("ORVANE_TILE_DIR");
   if (!dir)
      GTEST_SKIP() << "run by tile_files.py";
   Folder folder(dir);
   TileFiles fx;
   // Both layers are 1x1 and differ in one static tile of frame 0, so the two files show what a
   // single tile adds. The given folder isn't removed, which leaves them for the script.
   fx.layer("Empty", 1, 1);
   k2dTileLayer *one = fx.layer("One", 1, 1);
   one->setStaticTile(0, 0, "TileFrames", 0);
   ASSERT_EQ(eval(std::string("Empty.saveTileLayer(\"") + dir + "/empty.tl\")"), "1");
   ASSERT_EQ(eval(std::string("One.saveTileLayer(\"") + dir + "/one.tl\")"), "1");
}

// Loads a version 2 and a version 3 file into the same layer and compares each with expected.txt,
// which has the format of describe(). The second load also has to replace what the first one left.
// Each result is saved again under a new name for the script.
TEST(TileFiles, LoadWrittenFiles)
{
   const char *dir = getenv("ORVANE_TILE_DIR");
   if (!dir)
      GTEST_SKIP() << "run by tile_files.py";
   Folder folder(dir);
   TileFiles fx;
   fx.layer("Written", 1, 1);
   std::ifstream expectedIn(std::string(dir) + "/expected.txt");
   // The extra parentheses keep this from being parsed as the declaration of a function.
   const std::string expected((std::istreambuf_iterator<char>(expectedIn)), {});
   for (const char *version : {"v2", "v3"})
   {
      Lines lines;
      // The deprecation warning depends on this preference, so it is on just for the load. Version
      // 2 must warn once and version 3 not at all; version[1] is the digit in "v2" or "v3".
      Con::setBoolVariable("$pref::K2D::warnFileDeprecated", true);
      const std::string file = std::string(dir) + "/" + version + ".tl";
      ASSERT_EQ(eval("Written.loadTileLayer(\"" + file + "\")"), "1") << version;
      Con::setBoolVariable("$pref::K2D::warnFileDeprecated", false);
      EXPECT_EQ(lines.count("k2dTileLayer::loadStream() - Loading Deprecated Version 2! (Save as higher version!)"),
                version[1] == '2' ? 1u : 0u);
      std::string want = expected;
      if (version[1] == '2')
      {
         // Version 2 files carry no custom data.
         std::string noCustom;
         std::istringstream in(expected);
         for (std::string line; std::getline(in, line);)
         {
            // Four bars are passed to reach the custom data, and q is the bar that ends it. "0
            // 1|T|F|S|C|K" becomes "0 1|T|F|S||K": the column stays but is empty, just as
            // describe() writes a tile without custom data.
            size_t p = 0;
            for (int i = 0; i < 4; i++)
               p = line.find('|', p) + 1;
            const size_t q = line.find('|', p);
            noCustom += line.substr(0, p) + line.substr(q) + "\n";
         }
         want = noCustom;
      }
      EXPECT_EQ(describe("Written"), want) << version;
      ASSERT_EQ(eval("Written.saveTileLayer(\"" + std::string(dir) + "/resaved-" + version + ".tl\")"), "1");
   }
}
