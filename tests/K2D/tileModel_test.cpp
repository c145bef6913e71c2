// Tile maps and layers without a window: shared nodes against a model of which cells share
// what, tile replacement, resizing, the layer methods and their warnings, and the limits.
#include <gtest/gtest.h>

#include "K2D/k2dAnimationDatablock.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dTileLayer.h"
#include "K2D/k2dTileMap.h"
#include "imageMapFixtures.h"

#include <map>
#include <random>
#include <set>
#include <tuple>

using namespace k2dtest;

namespace
{
std::string eval(const std::string &expr)
{
   return Con::evaluateScript(("return " + expr + ";").c_str());
}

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
   S32 kind = -1; // -1 empty
   S32 key = 0;   // frame, animation index, or a unique number
   bool operator<(const Cell &o) const { return std::tie(kind, key) < std::tie(o.kind, o.key); }
};
} // namespace

TEST(TileMap, RandomEditsKeepSharedNodesEqualToModel)
{
   TileScene scene;
   k2dTileMap *tm = scene.tileMap();
   ASSERT_TRUE(tm);
   k2dTileLayer *layers[2] = {tm->createTileLayer(5, 4, 2, 2), tm->createTileLayer(3, 3, 1, 1)};
   ASSERT_TRUE(layers[0] && layers[1]);
   SimObjectPtr<k2dTileLayer> live[2] = {layers[0], layers[1]};
   std::map<std::tuple<S32, U32, U32>, Cell> model; // (layer, x, y) -> cell
   U32 counts[2][2] = {{5, 4}, {3, 3}};
   S32 uniqueKey = 1000;
   std::mt19937 rng(27);
   const char *animNames[2] = {"TileAnimA", "TileAnimB"};
   std::map<S32, S32> animOf; // animated key -> animation index
   std::vector<S32> animOrder; // animated keys in the order their nodes were made
   auto usesOf = [&](const Cell &c) {
      U32 n = 0;
      for (auto &[pos, cell] : model)
         n += cell.kind == c.kind && cell.key == c.key;
      return n;
   };

   auto check = [&](U32 step) {
      // Nodes: static per frame, animated per animation unless unique, active always unique.
      std::map<Cell, U32> uses;
      for (auto &[pos, cell] : model)
         if (cell.kind >= 0)
            uses[cell]++;
      U32 animated = 0, active = 0;
      for (auto &[cell, n] : uses)
         animated += cell.kind == 1, active += cell.kind == 2;
      ASSERT_EQ(tm->getNodes().size(), uses.size()) << "step " << step;
      ASSERT_EQ(tm->getControllers().size(), animated) << "step " << step;
      ASSERT_EQ(tm->getActiveTiles().size(), active) << "step " << step;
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
         auto [it, fresh] = nodeOf.emplace(cell, tile->mpNode);
         ASSERT_EQ(it->second, tile->mpNode) << "cells of one key share one node";
      }
      std::set<const void *> distinct;
      for (auto &[c, n] : nodeOf)
         distinct.insert(n);
      ASSERT_EQ(distinct.size(), nodeOf.size()) << "different keys never share a node";
   };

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
      const U32 x = rng() % (counts[l][0] + 1), y = rng() % (counts[l][1] + 1); // sometimes outside
      const bool inside = x < counts[l][0] && y < counts[l][1];
      const U32 op = rng() % 100;
      Lines quiet;
      if (op < 30)
      {
         const U32 frame = rng() % 5; // frame 4 is invalid
         const bool ok = layer->setStaticTile(x, y, "TileFrames", frame);
         EXPECT_EQ(ok, inside && frame < 4);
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
            S32 key = -1;
            for (S32 k : animOrder)
               if (!unique && animOf[k] == S32(a) && usesOf(Cell{1, k}) > 0)
               {
                  key = k;
                  break;
               }
            if (key < 0)
            {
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
         const S32 id = layer->setActiveTile(x, y, plain ? "k2dActiveTile" : "k2dTestTile", "");
         EXPECT_EQ(id != 0, inside);
         if (inside)
            model[{l, x, y}] = Cell{2, uniqueKey++};
      }
      else if (op < 85)
      {
         EXPECT_EQ(layer->clearTile(x, y), inside);
         if (inside)
            model[{l, x, y}] = Cell();
      }
      else if (op < 97)
      {
         const U32 nx = 1 + rng() % 6, ny = 1 + rng() % 6;
         layer->resizeLayer(nx, ny);
         for (auto it = model.begin(); it != model.end();)
         {
            auto [ml, mx, my] = it->first;
            if (ml == S32(l) && (mx >= nx || my >= ny))
               it = model.erase(it);
            else
               ++it;
         }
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
      if (HasFatalFailure())
         return;
   }
   tm->deleteAllLayers();
   EXPECT_EQ(tm->getTileLayerCount(), 0u);
   EXPECT_TRUE(tm->getNodes().empty());
   EXPECT_TRUE(tm->getControllers().empty());
   EXPECT_TRUE(tm->getActiveTiles().empty());
}
