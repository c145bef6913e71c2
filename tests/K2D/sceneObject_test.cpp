// Scene objects: box corners and rectangles, flips, circle-widened bin rectangles,
// lifetime, link points; the parsing helpers and the datablock console types.
#include <gtest/gtest.h>

#include "K2D/k2dBaseDatablock.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dTileMap.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"

#include <memory>
#include <string>
#include <vector>
#include "core/stringTable.h"

namespace
{
// One registered graph per test, deleted at the end of the scope. Tests that add objects from the
// stack take them out with removeFromScene() first, since those objects are not the graph's to
// delete.
struct Scene
{
   k2dSceneGraph *graph = new k2dSceneGraph;
   Scene() { EXPECT_TRUE(graph->registerObject()); }
   ~Scene() { graph->deleteObject(); }
};
} // namespace

TEST(SceneObject, CornersFlipsAndRectangles)
{
   Scene scene;
   k2dSceneObject o;
   o.setPosition(Point2F(10, 20));
   o.setSize(Point2F(4, 2));
   ASSERT_TRUE(scene.graph->addToScene(&o, false));
   // The pointer leads into the object, so later reads through c show the corners as they are
   // then.
   const Point2F *c = o.getLocalBoxCorners();
   EXPECT_EQ(Point2F(-2, -1), c[0]);
   EXPECT_EQ(Point2F(2, 1), c[2]);
   // Position minus half size gives the top left point: (10 - 2, 20 - 1) = (8, 19).
   const RectF &clip = o.getWorldClipRectangle();
   EXPECT_EQ(Point2F(8, 19), clip.point);
   EXPECT_EQ(Point2F(4, 2), clip.extent);

   // A copy is needed because c shows the new corners after the flip.
   const Point2F unflipped[4] = {c[0], c[1], c[2], c[3]};
   o.setFlip(true, true);
   // The corners are brought up to date here before they are read through c.
   o.updateSpatialConfig(true);
   // Corner 0 now holds the former corner 2, (2, 1), and corner 2 holds the former corner 0.
   for (U32 i = 0; i < 4; i++)
      EXPECT_EQ(unflipped[(i + 2) % 4], c[i]) << "both flips turn the corners a half turn, corner " << i;

   o.setRotation(90.0f);
   o.updateSpatialConfig(true);
   // A quarter turn swaps the sides of the enclosing rectangle, from 4 x 2 to 2 x 4.
   EXPECT_NEAR(2.0f, o.getWorldClipRectangle().extent.x, 1e-5);
   EXPECT_NEAR(4.0f, o.getWorldClipRectangle().extent.y, 1e-5);
   // Positive angles turn clockwise on screen: local +x points to world +y.
   const Point2F w = o.getWorldPoint(Point2F(1, 0));
   // Local (1, 0) is scaled by the half size to (2, 0), turned to (0, 2) and moved to (10, 22).
   // Both flips are still set but play no part, or y would be 18.
   EXPECT_NEAR(10.0f, w.x, 1e-5);
   EXPECT_NEAR(22.0f, w.y, 1e-5);
   // The way back has to undo the move, the turn and the scaling.
   const Point2F back = o.getLocalPoint(w);
   EXPECT_NEAR(1.0f, back.x, 1e-5);
   EXPECT_NEAR(0.0f, back.y, 1e-5);
   scene.graph->removeFromScene(&o);
}

TEST(SceneObject, CircleDetectionWidensTheBinRectangle)
{
   Scene scene;
   k2dSceneObject o;
   o.setSize(Point2F(1, 1));
   // Inscribed in a 1 x 1 box the radius is 0.5, and the scale of 4 makes it 2.
   o.getParentPhysics().setCircleSuperscribed(false);
   o.getParentPhysics().setCollisionCircleScale(4.0f); // radius 2
   o.getParentPhysics().setCollisionDetection(k2dPhysics::CIRCLE);
   ASSERT_TRUE(scene.graph->addToScene(&o, false));
   // The bin rectangle must enclose the circle, which reaches far beyond the box: 2 to each side
   // of the origin. The clip rectangle checked below stays at the size of the box.
   const RectF &bin = o.getWorldBinRectangle();
   EXPECT_EQ(Point2F(-2, -2), bin.point);
   EXPECT_EQ(Point2F(4, 4), bin.extent);
   EXPECT_EQ(Point2F(1, 1), o.getWorldClipRectangle().extent);
   scene.graph->removeFromScene(&o);
}

TEST(SceneObject, LifetimeExpiresInTheSecondTick)
{
   Scene scene;
   // Made on the heap because processDeleteRequests() deletes it.
   k2dSceneObject *o = new k2dSceneObject;
   ASSERT_TRUE(o->registerObject());
   scene.graph->addToScene(o, false);
   o->setLifetime(0.05f);
   o->integrateObject(0.032f, 0.032f, &scene.graph->getCurrentStats());
   // 0.05 - 0.032 = 0.018 is left after the first tick, so the object lives on.
   EXPECT_NEAR(0.018f, o->getLifetime(), 1e-6);
   EXPECT_FALSE(o->getIsDeletePending());
   // The second tick takes more than the 0.018 that is left. The lifetime stops at 0 instead of
   // going negative, and the object is only marked for deletion.
   o->integrateObject(0.064f, 0.032f, &scene.graph->getCurrentStats());
   EXPECT_TRUE(o->getIsDeletePending());
   EXPECT_FLOAT_EQ(0.0f, o->getLifetime());
   // Read before the deletion, since o must not be used afterwards; the lookup by id then shows
   // that the object is gone.
   const SimObjectId id = o->getId();
   scene.graph->processDeleteRequests(false);
   EXPECT_EQ(nullptr, Sim::findObjectById(id));
}

TEST(SceneObject, TileMapRefusesCollisionAndPicks)
{
   k2dTileMap map;
   // Both directions are asked for, and the tile map keeps both off.
   map.setCollisionActive(true, true);
   EXPECT_FALSE(map.getCollisionActiveSend());
   EXPECT_FALSE(map.getCollisionActiveReceive());
   EXPECT_FALSE(map.getIsPickable());
}

TEST(SceneObject, LinkPointsFollowTheObject)
{
   k2dSceneObject o;
   o.setSize(Point2F(4, 2));
   o.setPosition(Point2F(10, 10));
   // The ids returned count from 1 while the list is indexed from 0, so id 1 is element 0.
   EXPECT_EQ(1, o.addLinkPoint(Point2F(1, 0)));
   EXPECT_EQ(2, o.addLinkPoint(Point2F(0, 1)));
   // The link point is in units of the half size: 10 + 1 * 2 = 12. The object is in no scene here,
   // so moving it must update the world positions by itself.
   EXPECT_EQ(Point2F(12, 10), o.getLinkPoints()[0].mWorldPosition);
   o.setPosition(Point2F(0, 0));
   EXPECT_EQ(Point2F(0, 1), o.getLinkPoints()[1].mWorldPosition);
}

TEST(SceneParsing, ElementsPointsAndRectangles)
{
   EXPECT_EQ(0u, countElements(""));
   // Spaces, tabs and line ends all separate, and a run of them counts once, also at either end.
   EXPECT_EQ(3u, countElements("  1\t\t2 \n 3  "));
   EXPECT_EQ("2", extractElement("1\t2\n3", 1));
   // An index past the end gives a single space, not an empty string.
   EXPECT_EQ(" ", extractElement("1 2", 2));
   EXPECT_EQ(" ", extractElement("", 0));
   // The number is the index of the first element to read: from 1 the point is "2 3", from 2 only
   // one element is left and the result is zero.
   EXPECT_EQ(Point2F(2, 3), parsePoint2F("1 2 3", 1));
   EXPECT_EQ(Point2F(0, 0), parsePoint2F("1 2 3", 2));
   EXPECT_FLOAT_EQ(3.0f, parsePoint3F("1 2 3").z);
   // With too few elements nothing is taken over, so x is 0 and not 1. Rectangles below follow the
   // same rule with four elements.
   EXPECT_EQ(0.0f, parsePoint3F("1 2").x);
   const RectF three = parseRectF("1 2 3");
   EXPECT_EQ(Point2F(0, 0), three.point);
   EXPECT_EQ(Point2F(0, 0), three.extent);
   const RectF four = parseRectF("1 2 3 4.5");
   EXPECT_EQ(Point2F(3, 4.5f), four.extent);
   // Starting at element 1 skips the x, and the fourth number after it becomes the height.
   EXPECT_EQ(4, parseRectI("x 1 2 3 4", 1).extent.y);
   // No length limit.
   const std::string longElement(10000, 'x');
   EXPECT_EQ(longElement, extractElement(("a " + longElement).c_str(), 1));
}

TEST(SceneParsing, GeometryHelpers)
{
   // The two corners may be any opposite pair: here x runs from 2 down to 0. Points on the border
   // count as inside.
   EXPECT_TRUE(isPointInBox2D(Point2F(1, 1), Point2F(2, 0), Point2F(0, 2)));
   EXPECT_TRUE(isPointInBox2D(Point2F(2, 1), Point2F(2, 0), Point2F(0, 2)));
   EXPECT_FALSE(isPointInBox2D(Point2F(2.1f, 1), Point2F(2, 0), Point2F(0, 2)));
   F32 entry = -1;
   // The box is given by its lower and upper corner. Going right, the segment reaches x = 0 after
   // 2 of its 4 units, so the entry is 0.5; in the other direction it reaches x = 1 after 1 of 4,
   // so it is 0.25.
   EXPECT_TRUE(lineIntersectsBox2D(Point2F(-2, 1), Point2F(2, 1), Point2F(0, 0), Point2F(1, 2), entry));
   EXPECT_FLOAT_EQ(0.5f, entry);
   EXPECT_TRUE(lineIntersectsBox2D(Point2F(2, 1), Point2F(-2, 1), Point2F(0, 0), Point2F(1, 2), entry));
   EXPECT_FLOAT_EQ(0.25f, entry);
   EXPECT_FALSE(lineIntersectsBox2D(Point2F(-2, 3), Point2F(2, 3), Point2F(0, 0), Point2F(1, 2), entry));
   EXPECT_TRUE(lineIntersectsBox2D(Point2F(0.5f, 1), Point2F(0.5f, 1), Point2F(0, 0), Point2F(1, 2), entry))
      << "a segment that does not move adds no constraint inside the slab";
   const Point2F square[4] = {Point2F(0, 0), Point2F(1, 0), Point2F(1, 1), Point2F(0, 1)};
   // The third point lies inside the triangle of the other three, which turns the outline the
   // wrong way there.
   const Point2F dart[4] = {Point2F(0, 0), Point2F(1, 0), Point2F(0.2f, 0.2f), Point2F(0, 1)};
   EXPECT_TRUE(isConvexPolygon(4, square));
   EXPECT_FALSE(isConvexPolygon(4, dart));
   // Two points cannot bend inwards, so they pass.
   EXPECT_TRUE(isConvexPolygon(2, dart));
   // The source and destination factors have separate tables: SRC_COLOR exists only as a
   // destination, and 776 only as a source. A missing name gives -1, a missing number an empty
   // string, and case does not matter.
   EXPECT_EQ(-1, srcBlendFactorFromName("SRC_COLOR"));
   EXPECT_EQ(768, dstBlendFactorFromName("src_color"));
   EXPECT_STREQ("SRC_ALPHA_SATURATE", srcBlendFactorToName(776));
   EXPECT_STREQ("", dstBlendFactorToName(776));
   EXPECT_TRUE(k2dVector::getZero().isZero());
   // Both calls return a reference to the same object.
   EXPECT_EQ(&k2dVector::getZero(), &k2dVector::getZero());
}

TEST(SceneDatablocks, ValidOnlyOnceAddedAndPointerFieldsCheckTheirClass)
{
   k2dBaseDatablock *db = new k2dBaseDatablock;
   EXPECT_FALSE(k2dBaseDatablock::isValidDatablock(db)) << "created but not yet added";
   ASSERT_TRUE(db->registerObject("ScenePlainBlock"));
   EXPECT_TRUE(db->getIsValid());
   EXPECT_TRUE(k2dBaseDatablock::getDatablockSet()->isMember(db));

   // This one has a name that can be looked up but the wrong class, so the null below comes from
   // the class check and not from a missing object.
   SimDataBlock *other = new SimDataBlock;
   ASSERT_TRUE(other->registerObject("NotASceneBlock"));
   // Starts out set, so that being reset to null can be seen.
   k2dBaseDatablock *slot = db;
   const char *name[1] = {"NotASceneBlock"};
   Con::setTypedValue(Typek2dBaseDatablockPtr, &slot, 0, 1, name);
   EXPECT_EQ(nullptr, slot);
   const char *good[1] = {"ScenePlainBlock"};
   Con::setTypedValue(Typek2dBaseDatablockPtr, &slot, 0, 1, good);
   EXPECT_EQ(db, slot);
   const char *two[2] = {"ScenePlainBlock", "x"};
   Con::setTypedValue(Typek2dBaseDatablockPtr, &slot, 0, 2, two);
   EXPECT_EQ(db, slot) << "several values change nothing";
   // The field reads back as the object's id, although it was set by name.
   EXPECT_STREQ(db->getIdString(), Con::getTypedValue(Typek2dBaseDatablockPtr, &slot, 0));

   Vector<Point2F> points;
   // Five numbers make two points and the fifth is dropped.
   const char *list[1] = {"1 2 3 4 5"};
   Con::setTypedValue(TypePoint2FVector, &points, 0, 1, list);
   ASSERT_EQ(2u, points.size());
   EXPECT_STREQ("1.000 2.000 3.000 4.000", Con::getTypedValue(TypePoint2FVector, &points, 0));
   // Separate values are paired in the same way, so the 9 is left out. The new list replaces the
   // two points from before.
   const char *pairs[3] = {"7", "8", "9"};
   Con::setTypedValue(TypePoint2FVector, &points, 0, 3, pairs);
   ASSERT_EQ(1u, points.size());
   EXPECT_EQ(Point2F(7, 8), points[0]);

   db->deleteObject();
   other->deleteObject();
}

namespace
{
// Filled by the probes while the graph draws a frame, so its order is the draw order. It has to be
// cleared before each frame.
std::vector<const char *> gDrawn;

// Records its label where a scene object would draw, so a test can read the order of the calls.
// Only the pointer is kept, so the label must outlive the probe, as the string literals here do.
class DrawProbe : public k2dSceneObject
{
public:
   explicit DrawProbe(const char *label) : mLabel(label) {}
   void renderObject(const RectF &, const RectF &) override { gDrawn.push_back(mLabel); }
   const char *mLabel;
};

/// The labels of the probes one frame of the view (-50, -50)-(50, 50) draws, in order.
std::string drawnOrder(k2dSceneGraph *graph, k2dDebugStats &stats)
{
   gDrawn.clear();
   // All bits are set in both masks, so neither filters a probe out.
   graph->renderView(RectF(-50, -50, 100, 100), 0xFFFFFFFF, 0xFFFFFFFF, &stats);
   std::string order;
   for (const char *label : gDrawn)
      order += label;
   return order;
}
} // namespace

TEST(SceneGraph, RenderViewDrawsBackLayersFirstAndSortsEachLayer)
{
   Scene scene;
   // low is added before high although its y is larger, so the right order can come only from
   // sorting. away lies outside the view.
   DrawProbe back("back"), low("low"), high("high"), fresh("fresh"), away("away");
   back.setLayer(5);
   low.setPosition(Point2F(0, 5));
   high.setPosition(Point2F(0, -5));
   away.setPosition(Point2F(500, 500));
   for (DrawProbe *o : {&back, &low, &high, &fresh, &away})
      ASSERT_TRUE(scene.graph->addToScene(o, false));
   // The other probes are drawn without an integrateObject() call, so the flag is cleared by hand
   // to stand for an object that was not integrated yet.
   fresh.mHasIntegrated = false; // never drawn before its first integration

   const char *sortMode[1] = {"Y Axis"};
   // The layer number is part of the field name. The name goes through the string table because
   // writeField() takes an interned name.
   scene.graph->writeField(StringTable->insert("layerSortMode0"), nullptr, sortMode[0]);
   EXPECT_EQ(k2dSceneGraph::SORT_Y_AXIS, scene.graph->getLayerSortMode(0));

   k2dDebugStats stats;
   gDrawn.clear();
   scene.graph->renderView(RectF(-50, -50, 100, 100), 0xFFFFFFFF, 0xFFFFFFFF, &stats);
   ASSERT_EQ(3u, gDrawn.size());
   EXPECT_STREQ("back", gDrawn[0]);
   EXPECT_STREQ("high", gDrawn[1]) << "ascending y on layer 0";
   EXPECT_STREQ("low", gDrawn[2]);
   // The global tile map keeps itself invisible and is not counted.
   EXPECT_EQ(4u, stats.objectsPotentialRender);
   // Four of the five probes count as candidates and three are drawn, so the rate is 3 / 4 = 75
   // percent.
   EXPECT_EQ(3u, stats.objectsActualRendered);
   EXPECT_FLOAT_EQ(75.0f, stats.objectsHitPercRendered);
   for (DrawProbe *o : {&back, &low, &high, &fresh, &away})
      scene.graph->removeFromScene(o);
}

TEST(SceneGraph, RenderViewOrdersEachLayerBySortModeWithTiesInSceneOrder)
{
   // a and c share y, b and d share x (d at -0); added in turn a, b, c, d; e sits on layer 2.
   Scene scene;
   DrawProbe a("a"), b("b"), c("c"), d("d"), e("e");
   a.setPosition(Point2F(-1, 5));
   b.setPosition(Point2F(0, -2));
   c.setPosition(Point2F(-7, 5));
   d.setPosition(Point2F(-0.0f, 0));
   e.setLayer(2);
   for (DrawProbe *o : {&a, &b, &c, &d, &e})
      ASSERT_TRUE(scene.graph->addToScene(o, false));
   // Y Axis sorts b (-2), d (0), then a and c, both 5, which keep the order they were added in. X
   // Axis gives c (-7), a (-1), then b and d: -0 equals 0, so they tie and b stays first. e leads
   // each time because layer 2 is drawn before layer 0.
   const struct
   {
      const char *mode;
      bool sorting;
      const char *order;
   } cases[] = {
      {"Normal", true, "eabcd"}, {"Y Axis", true, "ebdac"},  {"-Y Axis", true, "eacdb"},
      {"X Axis", true, "ecabd"}, {"-X Axis", true, "ebdac"}, {"Y Axis", false, "eabcd"},
   };
   for (const auto &t : cases)
   {
      SCOPED_TRACE(std::string(t.mode) + (t.sorting ? "" : " (sorting off)"));
      // All cases share one graph, so both settings are written every time and nothing carries
      // over from the case before.
      scene.graph->writeField(StringTable->insert("layerSortMode0"), nullptr, t.mode);
      scene.graph->mUseLayerSorting = t.sorting;
      k2dDebugStats stats;
      EXPECT_EQ(t.order, drawnOrder(scene.graph, stats));
      // The four probes on layer 0 are counted; e is alone on its layer and needs no sorting.
      EXPECT_EQ(t.sorting ? 4u : 0u, stats.objectsLayerSorted) << "only the layer with more than one object";
   }
   // Draw order commands reorder the default sort.
   scene.graph->writeField(StringTable->insert("layerSortMode0"), nullptr, "Normal");
   // The last case left sorting off, so it is switched on again.
   scene.graph->mUseLayerSorting = true;
   ASSERT_TRUE(scene.graph->setLayerDrawOrder(&d, k2dSceneGraph::DRAWORDER_BACK));
   k2dDebugStats stats;
   // d moves to the back of its own layer only, so e on layer 2 is still drawn before it.
   EXPECT_EQ("edabc", drawnOrder(scene.graph, stats));
   for (DrawProbe *o : {&a, &b, &c, &d, &e})
      scene.graph->removeFromScene(o);
}
