// Tile maps and layers without a window: shared nodes against a model of which cells share
// what, tile replacement, resizing, the layer methods and their warnings, and the limits.
#include <gtest/gtest.h>

#include "K2D/k2dActiveTile.h"
#include "K2D/k2dAnimationDatablock.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dTileLayer.h"
#include "K2D/k2dTileMap.h"
#include "imageMapFixtures.h"

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>

using namespace k2dtest;

namespace
{
/// A scene with its global tile map, a four-frame image map and two animations of it.
struct TileScene
{
   k2dImageMapDatablock *map = makeImageMap("TileFrames", makeBitmap(64, 16, Rgba{9, 9, 9, 255}),
                                            {{"cellWidth", "16"}, {"cellHeight", "16"}});
   k2dAnimationDatablock *anims[2] = {};
   k2dSceneGraph *graph = new k2dSceneGraph;
   TileScene()
   {
      const char *names[2] = {"TileAnimA", "TileAnimB"};
      for (U32 i = 0; i < 2; i++)
      {
         anims[i] = new k2dAnimationDatablock;
         anims[i]->writeField(StringTable->insert("imageMap"), nullptr, "TileFrames");
         anims[i]->writeField(StringTable->insert("animationFrames"), nullptr, i ? "3 2 1" : "0 1 2 3");
         anims[i]->writeField(StringTable->insert("animationTime"), nullptr, "1");
         EXPECT_TRUE(anims[i]->registerObject(names[i]));
      }
      EXPECT_TRUE(graph->registerObject("TileScene"));
   }
   ~TileScene()
   {
      // The scene is deleted before the animations its tiles play, and these before the image map
      // they name.
      graph->deleteObject();
      for (auto *a : anims)
         a->deleteObject();
      map->deleteObject();
   }
   k2dTileMap *tileMap() const { return graph->getGlobalTileMap(); }
};

/// What a cell holds in the model: a kind and the key nodes are shared by (-1: never shared).
struct Cell
{
   // 0 is static, 1 animated and 2 active. The check compares these numbers directly with a node's
   // mType, so they have to stay equal to the node types.
   S32 kind = -1; // -1 empty
   S32 key = 0;   // frame, animation index, or a unique number
   // Lets a Cell be a key of std::map. Two cells with the same kind and key count as one entry,
   // which is exactly when they should share a node.
   bool operator<(const Cell &o) const { return std::tie(kind, key) < std::tie(o.kind, o.key); }
};
} // namespace

// Applies each random edit to a real layer and to a plain map of cells, then compares the two
// after each edit. The model holds no nodes, only which cells ought to share one, so node counts,
// reference counts and pointers can all be derived from it.
TEST(TileMap, RandomEditsKeepSharedNodesEqualToModel)
{
   TileScene scene;
   k2dTileMap *tm = scene.tileMap();
   ASSERT_TRUE(tm);
   // Both layers belong to one tile map, so equal static frames and shared animations must share
   // nodes across the layers too.
   k2dTileLayer *layers[2] = {tm->createTileLayer(5, 4, 2, 2), tm->createTileLayer(3, 3, 1, 1)};
   ASSERT_TRUE(layers[0] && layers[1]);
   // These pointers become null when a layer is deleted during the test, whereas the raw pointers
   // above would dangle. The steps below therefore go through live.
   SimObjectPtr<k2dTileLayer> live[2] = {layers[0], layers[1]};
   std::map<std::tuple<S32, U32, U32>, Cell> model; // (layer, x, y) -> cell
   U32 counts[2][2] = {{5, 4}, {3, 3}};
   // Animated and active cells draw their keys from this one counter, and no key is given out
   // twice. Static cells use the frame number as key; the kind keeps those apart from the rest.
   S32 uniqueKey = 1000;
   // The seed is fixed and the generator's sequence is set by the standard, so a failing step
   // number comes up again on the next run.
   std::mt19937 rng(27);
   const char *animNames[2] = {"TileAnimA", "TileAnimB"};
   std::map<S32, S32> animOf; // animated key -> animation index
   // Keys stay in this list after their nodes are gone. Whether one is still alive is decided by
   // counting its cells with usesOf.
   std::vector<S32> animOrder; // animated keys in the order their nodes were made
   auto usesOf = [&](const Cell &c) {
      U32 n = 0;
      for (auto &[pos, cell] : model)
         n += cell.kind == c.kind && cell.key == c.key;
      return n;
   };

   // Compares the whole tile map with the model. The ASSERT macros return only from this lambda,
   // so the caller has to ask for a fatal failure itself.
   auto check = [&](U32 step) {
      // Nodes: static per frame, animated per animation unless unique, active always unique.
      std::map<Cell, U32> uses;
      // Counts the cells for each distinct content. Three cells with frame 2 and two with frame 0
      // give two entries, so two nodes are expected, with reference counts 3 and 2. Empty cells
      // are left out.
      for (auto &[pos, cell] : model)
         if (cell.kind >= 0)
            uses[cell]++;
      U32 animated = 0, active = 0;
      for (auto &[cell, n] : uses)
         animated += cell.kind == 1, active += cell.kind == 2;
      ASSERT_EQ(tm->getNodes().size(), uses.size()) << "step " << step;
      ASSERT_EQ(tm->getControllers().size(), animated) << "step " << step;
      ASSERT_EQ(tm->getActiveTiles().size(), active) << "step " << step;
      // References over all nodes must add up to the number of filled cells. A reference leaked by
      // a replaced or cleared tile would make the sum too large.
      U32 refs = 0;
      for (auto *node : tm->getNodes())
         refs += node->mReferenceCount;
      ASSERT_EQ(refs, model.size() - std::count_if(model.begin(), model.end(), [](auto &e) { return e.second.kind < 0; }));
      // Every cell points to a node of the right kind, shared exactly as the model says.
      std::map<Cell, const void *> nodeOf;
      for (auto &[pos, cell] : model)
      {
         const auto [l, x, y] = pos;
         if (live[l].isNull())
            continue;
         // An empty cell inside the layer still makes getTile succeed and gives a null tile; only
         // a position outside the layer makes it fail.
         k2dTileLayer::cTileObject *tile = nullptr;
         ASSERT_TRUE(live[l]->getTile(x, y, &tile));
         if (cell.kind < 0)
         {
            ASSERT_EQ(tile, nullptr);
            continue;
         }
         ASSERT_TRUE(tile);
         ASSERT_EQ(tile->mpNode->mType, cell.kind);
         ASSERT_EQ(tile->mpNode->mReferenceCount, uses[cell]);
         // emplace keeps the first node seen for a content. Later cells with the same content get
         // that entry back, so a second node for it shows up as a different pointer.
         auto [it, fresh] = nodeOf.emplace(cell, tile->mpNode);
         ASSERT_EQ(it->second, tile->mpNode) << "cells of one key share one node";
      }
      // The reverse direction: if two different contents used one node, the set of pointers would
      // be smaller than the map.
      std::set<const void *> distinct;
      for (auto &[c, n] : nodeOf)
         distinct.insert(n);
      ASSERT_EQ(distinct.size(), nodeOf.size()) << "different keys never share a node";
   };

   // Empty cells are entered as well, so the model has one entry for each position of each layer.
   for (U32 l = 0; l < 2; l++)
      for (U32 x = 0; x < counts[l][0]; x++)
         for (U32 y = 0; y < counts[l][1]; y++)
            model[{l, x, y}] = Cell();

   for (U32 step = 0; step < 1500; step++)
   {
      const U32 l = rng() % 2;
      if (live[l].isNull())
         continue;
      k2dTileLayer *layer = live[l];
      // The modulus is one more than the count. On a layer 5 wide x runs from 0 to 5, and 5 is the
      // first column outside, where each tile call must be refused and change nothing.
      const U32 x = rng() % (counts[l][0] + 1), y = rng() % (counts[l][1] + 1); // sometimes outside
      const bool inside = x < counts[l][0] && y < counts[l][1];
      // Out of 100 draws about 30 set static tiles, 25 animated ones, 10 active ones, 20 clear a
      // cell and 12 resize the layer. The last 3 delete the layer, but only late in the run.
      const U32 op = rng() % 100;
      Lines quiet;
      if (op < 30)
      {
         const U32 frame = rng() % 5; // frame 4 is invalid
         const bool ok = layer->setStaticTile(x, y, "TileFrames", frame);
         EXPECT_EQ(ok, inside && frame < 4);
         // An invalid frame makes the call fail, yet the old tile is gone afterwards. The cell is
         // empty then, not unchanged.
         if (inside)
            model[{l, x, y}] = frame < 4 ? Cell{0, S32(frame)} : Cell();
      }
      else if (op < 55)
      {
         const U32 a = rng() % 2;
         const bool unique = rng() % 3 == 0;
         EXPECT_EQ(layer->setAnimatedTile(x, y, animNames[a], unique), inside);
         if (inside)
         {
            // A shared set takes the oldest live node of that animation, unique or not.
            model[{l, x, y}] = Cell();
            // The cell has been emptied in the model first, because the old tile is released
            // before a node is looked up. If this cell was the last user of a node, that node
            // can't be found and reused here.
            S32 key = -1;
            // The list is in order of creation, so the first match is the oldest. If key 1000 was
            // made by a unique set of TileAnimA and is still alive, a later shared set of
            // TileAnimA joins it and raises its count to 2.
            for (S32 k : animOrder)
               if (!unique && animOf[k] == S32(a) && usesOf(Cell{1, k}) > 0)
               {
                  key = k;
                  break;
               }
            if (key < 0)
            {
               // Reached for a unique set, or when no live node plays this animation. The key goes
               // to the end of the list as the youngest.
               key = uniqueKey++;
               animOf[key] = S32(a);
               animOrder.push_back(key);
            }
            model[{l, x, y}] = Cell{1, key};
         }
      }
      else if (op < 65)
      {
         const bool plain = rng() % 2;
         // Returns the id of the new active tile, or 0 if the position is outside. Active tiles
         // don't share nodes, so the model gives each one a fresh key.
         const S32 id = layer->setActiveTile(x, y, plain ? "k2dActiveTile" : "k2dTestTile", "");
         EXPECT_EQ(id != 0, inside);
         if (inside)
            model[{l, x, y}] = Cell{2, uniqueKey++};
      }
      else if (op < 85)
      {
         // Clearing a cell that is already empty also counts as success; only a position outside
         // the layer fails.
         EXPECT_EQ(layer->clearTile(x, y), inside);
         if (inside)
            model[{l, x, y}] = Cell();
      }
      else if (op < 97)
      {
         const U32 nx = 1 + rng() % 6, ny = 1 + rng() % 6;
         layer->resizeLayer(nx, ny);
         // Cells beyond the new size are dropped from the model, as the layer must release them.
         // The iterator returned by erase is used because the old one is no longer valid.
         for (auto it = model.begin(); it != model.end();)
         {
            auto [ml, mx, my] = it->first;
            if (ml == S32(l) && (mx >= nx || my >= ny))
               it = model.erase(it);
            else
               ++it;
         }
         // emplace doesn't overwrite an existing entry, so cells that survive the resize keep
         // their content and only new positions start empty.
         for (U32 i = 0; i < nx; i++)
            for (U32 j = 0; j < ny; j++)
               model.emplace(std::make_tuple(S32(l), i, j), Cell());
         counts[l][0] = nx, counts[l][1] = ny;
      }
      else if (step > 1000)
      {
         // Deleting a layer releases its cells and it leaves the map's list.
         live[l]->deleteObject();
         for (auto it = model.begin(); it != model.end();)
            it = std::get<0>(it->first) == S32(l) ? model.erase(it) : std::next(it);
      }
      check(step);
      // Stops at the first step that differs, before the following steps pile up failures from the
      // same cause.
      if (HasFatalFailure())
         return;
   }
   // With no cells left, each node must be gone, and with it its animation controller or active
   // tile.
   tm->deleteAllLayers();
   EXPECT_EQ(tm->getTileLayerCount(), 0u);
   EXPECT_TRUE(tm->getNodes().empty());
   EXPECT_TRUE(tm->getControllers().empty());
   EXPECT_TRUE(tm->getActiveTiles().empty());
}

// Runs a table of script expressions in order on one layer. The rows build on each other: tile (1,
// 1) gets a flip, script, custom data and collision polygon as a static tile, and must still have
// them after it is replaced by an animated one. The rows that read the tile count after refused
// resizes show that the grid stayed 4x3.
TEST(TileLayer, ReplacingATileKeepsItsSettingsAndMethodsWarn)
{
   TileScene scene;
   k2dTileLayer *layer = scene.tileMap()->createTileLayer(4, 3, 2, 2);
   ASSERT_TRUE(layer);
   layer->assignName("TL");
   Lines lines;
   struct Step
   {
      // The result is compared as a whole string. The warning is a part of a line that must appear
      // once; an empty one means that the output isn't checked for this row.
      const char *expr, *result, *warning;
   } steps[] = {
      {"TL.setStaticTile(\"1 1\", TileFrames, 2)", "1", ""},
      {"TL.getTileType(1, 1)", "static TileFrames 2", ""},
      {"TL.setTileFlip(1, 1, 1, 0) && TL.setTileScript(\"1 1\", \"Hit();\") && TL.setTileCustomData(1, 1, \"Door\")", "1", ""},
      {"TL.setTileCollisionActive(1, 1, 1) && TL.setTileCollisionPolyCustom(1, 1, 3, \"-1 -1\", \"1 -1\", \"0 1\")", "1", ""},
      {"TL.setAnimatedTile(1, 1, TileAnimA)", "1", ""},
      {"TL.getTileType(\"1 1\") SPC TL.getTileFlip(1, 1) SPC TL.getTileScript(1, 1) SPC TL.getTileCustomData(1, 1)",
       "animated TileAnimA 1 0 Hit(); Door", ""},
      {"TL.getTileCollision(1, 1)", "1 1.000000 1.000000 3 -1.000000 -1.000000 1.000000 -1.000000 0.000000 1.000000 ", ""},
      {"TL.getTileScriptActioned(1, 1)", "0", ""},
      {"TL.setStaticTile(4, 0, TileFrames)", "0", "k2dTileLayer::setStaticTile() - Invalid Tile Position! (4, 0)"},
      {"TL.setStaticTile(0, 0, TileFrames, 4)", "0", "Invalid Frame selected for k2dImageMapDatablock Datablock! (TileFrames, 4)"},
      {"TL.setStaticTile(0, 0, NoMap)", "0", "k2dTileLayer::setStaticTile() - k2dImageMapDatablock Datablock is invalid! (NoMap)"},
      {"TL.setStaticTile(0, TileFrames)", "0", "k2dTileLayer::setStaticTile() - Invalid number of parameters!"},
      {"TL.setAnimatedTile(0, 0, NoAnim)", "0", "k2dTileLayer::setAnimatedTile() - Invalid k2dAnimationDatablock datablock (NoAnim)"},
      {"TL.setActiveTile(0, 0, SimObject)", "0", "k2dTileMap::createActiveTileNode() - Couldn't create k2dActiveTile class (SimObject)"},
      {"TL.setActiveTile(0, 0, NoSuchClass)", "0", "k2dTileLayer::setActiveTile() - Couldn't find create ActiveTile!"},
      {"TL.setTileScript(0, 0, \"x\")", "0", "k2dTileLayer::setTileScript() - Empty Tile Position! (0, 0)"},
      {"TL.setTileCollisionScale(1, 1, 1.5)", "0", "Collision Scales cannot be greater than one! '1.500000,1.500000'."},
      {"TL.setTileCollisionScale(\"1 1\", \"0.5 0\")", "0", "Collision Scales must be greater than zero!"},
      {"TL.setTileCollisionPolyPrimitive(1, 1, 65)", "0", "Cannot generate a 65 edged collision polygon.  Maximum is 64!"},
      {"TL.setTileCollisionPolyCustom(1, 1, 2, 0, 0, 2, 0)", "0", "Invalid Polygon Coordinate range; Must be -1 to +1! '(2.000000,0.000000)'"},
      {"TL.getTileType(9, 9) @ \"|\" @ TL.getTileType(0, 0)", "|", ""},
      {"TL.resizeLayer(0, 5)", "", "k2dTileLayer::resizeLayer() - There must be at least a single tile in each axis!"},
      {"TL.getTileCount()", "4 3", ""},
      {"TL.resizeLayer(-1, 5)", "", "There must be at least a single tile in each axis!"},
      {"TL.resizeLayer(5000, 5000)", "", "k2dTileLayer::resizeLayer() - Too many tiles"},
      {"TL.createLayer(70000, 70000, 1, 1)", "", "k2dTileLayer::createLayer() - Invalid Tile Count"},
      {"TL.createLayer(2, 2, 0, 1)", "", "k2dTileLayer::createLayer() - Invalid Tile Size"},
      {"TL.getTileCount()", "4 3", ""},
      {"TL.setAutoPanPolar(90, 2); TL.getAutoPanX() SPC TL.getAutoPanY()", "2 8.74228e-08", ""},
      {"TL.setFlip(1, 1); TL.getFlipX()", "0", ""},
      {"TileScene.getGlobalTileMap().getTileLayer(5)", "-1", "k2dTileMap::getTileLayer() - Invalid Tile Layer '5'!  Currently '1' Layers available."},
      {"TileScene.getGlobalTileMap().createTileLayer(\"0 1\", \"1 1\")", "0", "k2dTileMap::createTileLayer() - Invalid Tile Count [0/1]"},
      {"TileScene.getGlobalTileMap().createTileLayer(1, 1, 0, 1)", "0", "k2dTileMap::createTileLayer() - Invalid Tile Size [0.000000/1.000000]"},
      {"TileScene.getGlobalTileMap().createTileLayer(1, 1, 1)", "0", "k2dTileMap::createTileLayer() - Invalid number of parameters!"},
   };
   for (const Step &s : steps)
   {
      lines.all().clear();
      std::string expr = s.expr;
      std::string got;
      // A row may run one statement before the expression it tests. Both the semicolon and the
      // space are searched for, so the ";" in the script text "Hit();" doesn't split its row.
      const size_t semi = expr.find("; ");
      if (semi != std::string::npos)
      {
         Con::evaluateScript((expr.substr(0, semi) + ";").c_str());
         expr = expr.substr(semi + 2);
      }
      got = eval(expr);
      EXPECT_EQ(got, s.result) << s.expr;
      if (*s.warning)
      {
         EXPECT_EQ(lines.count(s.warning), 1u) << s.expr;
      }
   }
}

TEST(TileLayer, ResizeKeepsTheTopLeftCornerAndReleasesTheRest)
{
   TileScene scene;
   k2dTileMap *tm = scene.tileMap();
   k2dTileLayer *layer = tm->createTileLayer(10, 10, 1, 1);
   // Fills 99 cells with unique animations, each with its own controller, and puts an active tile
   // in the far corner (9, 9).
   for (U32 x = 0; x < 10; x++)
      for (U32 y = 0; y < 10; y++)
         ASSERT_TRUE(x == 9 && y == 9 ? layer->setActiveTile(x, y, "k2dTestTile", "") != 0
                                       : layer->setAnimatedTile(x, y, "TileAnimA", true));
   EXPECT_EQ(tm->getControllers().size(), 99u);
   layer->resizeLayer(4, 4);
   // Columns and rows 0 to 3 remain, 4 x 4 = 16 controllers. The other 83 and the active tile lie
   // outside and must be released.
   EXPECT_EQ(tm->getControllers().size(), 16u);
   EXPECT_EQ(tm->getActiveTiles().size(), 0u);
   k2dTileLayer::cTileObject *tile = nullptr;
   EXPECT_TRUE(layer->getTile(3, 3, &tile) && tile);
   // Column 4 is the first one past the new edge.
   EXPECT_FALSE(layer->getTile(4, 0, &tile));
   // Shared animations show one frame; unique ones are advanced by the map tick alike.
   layer->setAnimatedTile(0, 0, "TileAnimB", false);
   // No node plays TileAnimB yet, so the first call makes one and this call joins it, which gives
   // the count of 2 below. The unique TileAnimA tiles that were in these two cells are released.
   layer->setAnimatedTile(1, 0, "TileAnimB", false);
   k2dTileLayer::cTileObject *a = nullptr, *b = nullptr;
   layer->getTile(0, 0, &a);
   layer->getTile(1, 0, &b);
   EXPECT_EQ(a->mpNode, b->mpNode);
   EXPECT_EQ(a->mpNode->mReferenceCount, 2u);
}

TEST(ActiveTiles, TurretFramesTrackingAndTestTileColours)
{
   TileScene scene;
   k2dTileLayer *layer = scene.tileMap()->createTileLayer(2, 1, 1, 1);
   const S32 id = layer->setActiveTile(0, 0, "k2dGunTurret", "");
   ASSERT_NE(id, 0);
   // setActiveTile gives back a simulation id, not a pointer. The cast also proves that the class
   // named in the call was created.
   k2dGunTurret *turret = dynamic_cast<k2dGunTurret *>(Sim::findObjectById(SimObjectId(id)));
   ASSERT_TRUE(turret);
   const std::string t = std::to_string(id);
   Lines lines;
   EXPECT_EQ(eval(t + ".setFrame(1)"), "0");
   EXPECT_EQ(lines.count("k2dGunTurret::setFrame() - Cannot set Frame without existing k2dImageMapDatablock Datablock!"), 1u);
   EXPECT_EQ(eval(t + ".setImageMap(\"\")"), "0");
   // Selects the last of the four frames. From here on, setFrame accepts 0 to 3, and both 4 and -1
   // must be refused.
   EXPECT_EQ(eval(t + ".setImageMap(TileFrames, 3)"), "1");
   EXPECT_EQ(eval(t + ".setFrame(3)"), "1");
   EXPECT_EQ(eval(t + ".setFrame(4)"), "0");
   EXPECT_EQ(eval(t + ".setFrame(-1)"), "0");
   EXPECT_EQ(lines.count("k2dGunTurret::setFrame() - Invalid Frame #-1 for k2dImageMapDatablock Datablock! (" + t + ")"), 1u);
   // The image map and frame are set by now, so the missing track object is what holds the drawing
   // back.
   EXPECT_FALSE(turret->canRender()) << "no track object yet";
   EXPECT_EQ(eval(t + ".setTrackObject(NoObject)"), "0");
   EXPECT_EQ(lines.count("k2dGunTurret::setTrackObject() - Track Object is invalid! (NoObject)"), 1u);
   k2dSceneObject *target = new k2dSceneObject;
   ASSERT_TRUE(target->registerObject());
   EXPECT_EQ(eval(t + ".setTrackObject(" + std::to_string(target->getId()) + ")"), "1");
   EXPECT_TRUE(turret->canRender());
   // No call tells the turret about this; it has to notice by itself that its target is gone.
   target->deleteObject();
   EXPECT_FALSE(turret->canRender()) << "a deleted track object stops the drawing";

   // A test tile's brightness runs through 0..1 once a second from its phase.
   const S32 testId = layer->setActiveTile(1, 0, "k2dTestTile", "");
   k2dTestTile *tile = dynamic_cast<k2dTestTile *>(Sim::findObjectById(SimObjectId(testId)));
   ASSERT_TRUE(tile);
   const F32 phase = tile->getPhase();
   EXPECT_FLOAT_EQ(tile->getBrightness(), phase);
   // Ten steps of 0.1 s add up to one full second, so the brightness should be back at its phase.
   for (U32 i = 0; i < 10; i++)
      scene.tileMap()->integrateObject(0, 0.1f, nullptr);
   // Adding 1 keeps the argument of fmod positive when the brightness lies below the phase.
   EXPECT_NEAR(std::fmod(tile->getBrightness() - phase + 1.0f, 1.0f), 0.0f, 1e-4f);
   scene.tileMap()->integrateObject(0, 0.25f, nullptr);
   // The phase may be anywhere in the range, so the expected value wraps too: from 0.9 a quarter
   // second leads to 1.15, which is 0.15.
   EXPECT_NEAR(tile->getBrightness(), std::fmod(phase + 0.25f, 1.0f), 1e-4f);
   EXPECT_EQ(tile->getColour()[3], 1.0f);
   // A test tile with a datablock of another kind is refused.
   k2dActiveTileDatablock *plain = new k2dActiveTileDatablock;
   // This is the base datablock class and not k2dTestTileDatablock, so the name is found but the
   // tile's onAdd refuses it and setActiveTile returns 0.
   ASSERT_TRUE(plain->registerObject("PlainTileData"));
   lines.all().clear();
   EXPECT_EQ(layer->setActiveTile(1, 0, "k2dTestTile", "PlainTileData"), 0);
   EXPECT_EQ(lines.count("k2dTestTile::onAdd() - k2dTestTile Datablock is invalid! (UNKNOWN!)"), 1u);
   plain->deleteObject();
}
