// Tile layer geometry without a window: picking against a model of the pan split and wrap
// rules (tile_pick.py writes the cases), collision queries, the layer-wide polygon cut, and
// objects falling onto collision tiles.
#include <gtest/gtest.h>

#include "K2D/k2dAnimationDatablock.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dTileLayer.h"
#include "K2D/k2dUtility.h"
#include "imageMapFixtures.h"
#include "math/mMathFn.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

using namespace k2dtest;

namespace
{
struct Scene
{
   k2dImageMapDatablock *map = makeImageMap("PickFrames", makeBitmap(32, 16, Rgba{9, 9, 9, 255}),
                                            {{"cellWidth", "16"}, {"cellHeight", "16"}});
   k2dSceneGraph *graph = new k2dSceneGraph;
   Scene() { EXPECT_TRUE(graph->registerObject()); }
   ~Scene()
   {
      graph->deleteObject();
      map->deleteObject();
   }
   k2dTileMap *tileMap() const { return graph->getGlobalTileMap(); }
   /// A layer of cx x cy tiles of size ts placed with its corner 0 at the origin.
   k2dTileLayer *layer(U32 cx, U32 cy, F32 ts)
   {
      k2dTileLayer *l = tileMap()->createTileLayer(cx, cy, ts, ts);
      l->setSize(Point2F(cx * ts, cy * ts));
      l->setPosition(Point2F(cx * ts / 2, cy * ts / 2));
      return l;
   }
   void collisionRow(k2dTileLayer *l, U32 y)
   {
      for (U32 x = 0; x < l->getTileCountX(); x++)
      {
         l->setStaticTile(x, y, "PickFrames", 0);
         k2dTileLayer::cTileObject *t = nullptr;
         l->getTile(x, y, &t);
         t->mCollisionActive = true;
      }
   }
};

std::vector<std::string> names(Vector<k2dPhysics *> &list)
{
   std::vector<std::string> out;
   for (k2dPhysics *p : list)
      out.push_back(p->getName());
   return out;
}
} // namespace

// Run by tile_pick.py with ORVANE_PICK_CASES naming its case file.
TEST(TilePick, CasesFromModel)
{
   const char *file = getenv("ORVANE_PICK_CASES");
   if (!file)
      GTEST_SKIP() << "run by tile_pick.py";
   Scene scene;
   k2dTileLayer *layer = scene.tileMap()->createTileLayer(1, 1, 1, 1);
   std::ifstream in(file);
   std::ofstream out(std::string(file) + ".out");
   U32 cx, cy, wx, wy;
   F32 tsx, tsy, px, py, w, h, panx, pany, x, y;
   while (in >> cx >> cy >> tsx >> tsy >> px >> py >> w >> h >> panx >> pany >> wx >> wy >> x >> y)
   {
      ASSERT_TRUE(layer->createLayer(cx, cy, tsx, tsy));
      layer->setSize(Point2F(w, h));
      layer->setPosition(Point2F(px, py));
      layer->setPanPosition(Point2F(panx, pany));
      layer->setWrap(wx != 0, wy != 0);
      Point2I cell;
      if (layer->pickTile(Point2F(x, y), cell))
         out << cell.x << " " << cell.y << "\n";
      else
         out << "-\n";
   }
}

TEST(TileCollision, AreaQueriesPanWrapAndStamps)
{
   Scene scene;
   k2dTileLayer *l = scene.layer(4, 2, 10); // corner 0 at (0, 0), 40 x 20
   for (U32 x = 0; x < 4; x++)
      for (U32 y = 0; y < 2; y++)
         l->setStaticTile(x, y, "PickFrames", 0);
   k2dTileLayer::cTileObject *t = nullptr;
   for (auto [x, y] : {std::pair{0, 0}, {0, 1}, {3, 0}, {3, 1}, {1, 1}})
   {
      l->getTile(x, y, &t);
      t->mCollisionActive = true;
   }
   // The right half of the last column.
   const RectF rightHalf(35, 0, 5, 20);
   EXPECT_EQ(names(l->getCollisionAreaPhysics(rightHalf)), (std::vector<std::string>{"3 0", "3 1"}));
   // A pan of one tile with wrap X brings the first column there; without wrap nothing is there.
   l->setPanPosition(Point2F(10, 0));
   EXPECT_TRUE(l->getCollisionAreaPhysics(rightHalf).empty());
   l->setWrap(true, false);
   EXPECT_EQ(names(l->getCollisionAreaPhysics(rightHalf)), (std::vector<std::string>{"0 0", "0 1"}));
   // The physics sit at the cell centres on screen.
   EXPECT_EQ(l->getCollisionAreaPhysics(rightHalf)[1]->getPosition(), Point2F(35, 15));
   // Outside the layer: nothing. Tiles with collision off are never listed.
   EXPECT_TRUE(l->getCollisionAreaPhysics(RectF(100, 100, 5, 5)).empty());
   EXPECT_EQ(names(l->getCollisionAreaPhysics(RectF(0, 0, 40, 20))),
             (std::vector<std::string>{"3 0", "0 0", "1 1", "3 1", "0 1"}));
   // Within one collision pass a tile's physics is placed once.
   l->setPanPosition(Point2F(0, 0));
   k2dPhysics *p = l->getCollisionAreaPhysics(RectF(0, 0, 10, 10))[0];
   p->setPosition(Point2F(-7, -7));
   l->getCollisionAreaPhysics(RectF(0, 0, 10, 10));
   EXPECT_EQ(p->getPosition(), Point2F(-7, -7));
   scene.graph->getContainer().findObjects(RectF(0, 0, 1, 1), ~0u, ~0u, false, false, [](k2dSceneObject *, void *) {}, nullptr);
   l->getCollisionAreaPhysics(RectF(0, 0, 10, 10));
   EXPECT_EQ(p->getPosition(), Point2F(5, 5));
}

// A rotated layer's area query lists exactly the cells whose turned quads overlap the area
// (a separating-axis test over every cell here), for areas inside, across an edge or a corner,
// over the whole layer and outside it, at angles around the diagonal and the right angle too.
// The renderer draws the cells of the same walk over its view, so a rotated layer draws exactly
// the cells an every-cell test would.
TEST(TileCollision, RotatedAreaQueriesFindTheOverlappedCells)
{
   const F32 angles[] = {30.0f, 135.0f, -70.0f, 44.9f, 45.0f, 45.1f, 89.9f, 90.0f, -90.1f, 180.0f};
   const RectF areas[] = {RectF(41.3f, 27.7f, 9.1f, 6.3f), RectF(-20.9f, 13.1f, 37.3f, 11.7f),
                          RectF(-200.3f, -200.7f, 500.1f, 500.9f), RectF(300.3f, 10.1f, 20.7f, 20.3f),
                          RectF(95.7f, -30.3f, 60.1f, 40.9f), RectF(10.3f, 60.9f, 25.1f, 90.7f)};
   for (F32 angle : angles)
   {
      Scene scene;
      k2dTileLayer *l = scene.layer(24, 16, 5); // 120 x 80, centre (60, 40)
      for (U32 y = 0; y < 16; y++)
         scene.collisionRow(l, y);
      l->setRotation(angle);
      F32 m[4], inv[4];
      k2dRotationMatrix(angle, m, inv);
      const Point2F ax(m[0], m[2]), ay(m[1], m[3]);
      for (const RectF &area : areas)
      {
         std::vector<std::string> want;
         for (U32 y = 0; y < 16; y++)
            for (U32 x = 0; x < 24; x++)
            {
               const Point2F c0 = Point2F(60, 40) + ax * (-60.0f + 5.0f * F32(x)) + ay * (-40.0f + 5.0f * F32(y));
               const Point2F q[4] = {c0, c0 + ax * 5.0f, c0 + ax * 5.0f + ay * 5.0f, c0 + ay * 5.0f};
               const Point2F r[4] = {area.point, area.point + Point2F(area.extent.x, 0), area.point + area.extent,
                                     area.point + Point2F(0, area.extent.y)};
               bool apart = false;
               for (const Point2F &axis : {Point2F(1, 0), Point2F(0, 1), ax, ay})
               {
                  F32 qlo = 1e9f, qhi = -1e9f, rlo = 1e9f, rhi = -1e9f;
                  for (U32 i = 0; i < 4; i++)
                  {
                     const F32 a = q[i].x * axis.x + q[i].y * axis.y, b = r[i].x * axis.x + r[i].y * axis.y;
                     qlo = std::min(qlo, a), qhi = std::max(qhi, a), rlo = std::min(rlo, b), rhi = std::max(rhi, b);
                  }
                  apart |= qhi < rlo || rhi < qlo;
               }
               if (!apart)
                  want.push_back(std::to_string(x) + " " + std::to_string(y));
            }
         std::vector<std::string> got = names(l->getCollisionAreaPhysics(area));
         std::sort(got.begin(), got.end());
         std::sort(want.begin(), want.end());
         EXPECT_EQ(got, want) << "angle " << angle << " area " << area.point.x << "," << area.point.y;
      }
   }
}

TEST(TileCollision, LayerWidePolygonIsCutIntoTiles)
{
   Scene scene;
   k2dTileLayer *l = scene.layer(2, 1, 10);
   l->setStaticTile(0, 0, "PickFrames", 0);
   l->setStaticTile(1, 0, "PickFrames", 0);
   const Point2F square[4] = {{-0.75f, -0.5f}, {-0.25f, -0.5f}, {-0.25f, 0.5f}, {-0.75f, 0.5f}};
   l->setCollisionPolyCustom(4, square);
   k2dTileLayer::cTileObject *left = nullptr, *right = nullptr;
   l->getTile(0, 0, &left);
   l->getTile(1, 0, &right);
   EXPECT_TRUE(left->mCollisionActive);
   const Vector<Point2F> &poly = left->mPhysics.getLocalPolygon();
   ASSERT_EQ(poly.size(), 4u);
   for (const Point2F &p : poly)
      EXPECT_TRUE(std::fabs(std::fabs(p.x) - 0.5f) < 1e-5f && std::fabs(std::fabs(p.y) - 0.5f) < 1e-5f) << p.x << " " << p.y;
   EXPECT_FALSE(right->mCollisionActive);
   EXPECT_EQ(right->mPhysics.getLocalPolygon().size(), 4u);
   EXPECT_EQ(right->mPhysics.getLocalPolygon()[0], Point2F(-1, -1));
}

// A clamped box falls onto a row of collision tiles and rests there; on a layer turned by 30
// degrees it never passes through the row.
TEST(TileCollision, ClampedObjectRestsOnCollisionTiles)
{
   for (F32 rotation : {0.0f, 30.0f})
   {
      Scene scene;
      k2dTileLayer *l = scene.layer(10, 6, 4); // 40 x 24
      l->setRotation(rotation);
      scene.collisionRow(l, 5);
      l->setCollisionActive(false, true);
      // The box starts above the middle of the row, in the layer's own frame.
      const Point2F centre = l->getParentPhysics().getPosition();
      F32 m[4], inv[4];
      k2dRotationMatrix(rotation, m, inv);
      const Point2F down(m[1], m[3]); // the layer's y axis
      const Point2F start = centre - down * 2.0f;
      k2dSceneObject *box = new k2dSceneObject;
      ASSERT_TRUE(box->registerObject());
      box->setSize(Point2F(2, 2));
      box->setPosition(start);
      scene.graph->addToScene(box, false);
      box->setCollisionActive(true, false);
      box->getParentPhysics().setCollisionResponse(k2dPhysics::CLAMP);
      box->setConstantForce(Point2F(0, 30), true);
      // The row's top edge along the layer's y axis, measured from the layer centre.
      const F32 rowTop = 12.0f - 4.0f;
      F32 deepest = -1e9f, lastSecondStart = 0;
      for (U32 tick = 0; tick < 63; tick++)
      {
         scene.graph->processTick();
         const Point2F rel = box->getParentPhysics().getPosition() - centre;
         const F32 along = rel.x * down.x + rel.y * down.y;
         deepest = std::max(deepest, along);
         if (tick == 31)
            lastSecondStart = box->getParentPhysics().getPosition().y;
      }
      EXPECT_LE(deepest, rowTop) << "rotation " << rotation << ": the box passed into the row";
      if (rotation == 0.0f)
      {
         EXPECT_LT(std::fabs(box->getParentPhysics().getPosition().y - lastSecondStart), 0.01f);
         EXPECT_GT(deepest, rowTop - 1.5f) << "the box fell down to the row";
      }
      box->deleteObject();
   }
}
