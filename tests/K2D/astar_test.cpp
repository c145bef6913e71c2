// Path grids and A* routes over a grid of custom data texts standing for a tile layer: the
// tile rule and its cache, the frontier heap, the corner rule, routes and their queries,
// the path list, the debug markers, and optimal costs against networkx.
#include <gtest/gtest.h>

#include "K2D/astar/pathAStar2d.h"
#include "K2D/astar/pathGrid2d.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dShapeVector.h"
#include "astarGridLayer.h"
#include "console/console.h"
#include "consoleLines.h"
#include "K2D/k2dUtility.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace k2dtest;

namespace
{
/// A scene with a layer object, its custom data grid and a path grid laid over it.
struct GridScene
{
   // The scene objects are made here and registered in the constructor. Once registered, they are
   // released through deleteObject() in the destructor.
   k2dSceneGraph *graph = new k2dSceneGraph;
   k2dSceneObject *layerObject = new k2dSceneObject;
   pathGrid2d *grid = new pathGrid2d;
   // Borrowed pointer: the grid owns the layer after setTileLayer(), and the tests keep this one
   // to change tile texts.
   GridLayer *layer = nullptr;
   // These two references become null when a test deletes the object itself, which lets the
   // destructor tell what is left to delete.
   SimObjectPtr<k2dSceneObject> layerRef;
   SimObjectPtr<pathGrid2d> gridRef;

   // The default tiles are not square and the layer sits away from the origin, so a mix-up of x
   // and y or a forgotten offset shows up in the coordinates. There must be at least one row.
   GridScene(const std::vector<std::string> &rows, Point2F tileSize = Point2F(4, 2), Point2F position = Point2F(10, -20))
   {
      EXPECT_TRUE(graph->registerObject());
      EXPECT_TRUE(layerObject->registerObject());
      EXPECT_TRUE(graph->addToScene(layerObject, false));
      // The first row sets the width; setRows() ignores characters beyond it in longer rows.
      const U32 cy = U32(rows.size()), cx = U32(rows[0].size());
      layer = new GridLayer(layerObject, cx, cy, tileSize);
      layerObject->setPosition(position);
      layer->setRows(rows);
      EXPECT_TRUE(grid->registerObject());
      EXPECT_TRUE(grid->setTileLayer(std::unique_ptr<pathGridLayer>(layer)));
      layerRef = layerObject;
      gridRef = grid;
   }
   // Takes down the grid, then the layer object, then the scene, skipping whatever the test has
   // already deleted.
   ~GridScene()
   {
      if (!gridRef.isNull())
         gridRef->deleteObject();
      if (!layerRef.isNull())
         layerRef->deleteObject();
      graph->deleteObject();
   }
   // Runs a method of the grid through the console and returns its result as text. The format
   // positions are 2 and 3 because the hidden this argument counts as the first. The grid must
   // still exist, as its id starts the script.
   std::string eval(const char *fmt, ...) __attribute__((format(printf, 2, 3)))
   {
      char script[1024];
      va_list args;
      va_start(args, fmt);
      // A call longer than the 1024 byte buffer is cut off, so this suits short calls only.
      std::vsnprintf(script, sizeof(script), fmt, args);
      va_end(args);
      return Con::evaluateFormatted("return %d.%s;", S32(grid->getId()), script);
   }
   /// Calls a method that returns nothing.
   void run(const char *call) { Con::evaluateFormatted("%d.%s;", S32(grid->getId()), call); }
   /// createPath between two tile centres, through the script method.
   S32 create(Point2I from, Point2I to, bool cut, bool optimise)
   {
      const Point2F a = layer->centre(from.x, from.y), b = layer->centre(to.x, to.y);
      // Returns the id of the new path. A search that finds no route gives 0, and a grid without a
      // layer gives -1.
      return std::atoi(eval("createPath(\"%f %f\", \"%f %f\", %d, %d)", a.x, a.y, b.x, b.y, cut, optimise).c_str());
   }
   // Gives null for an id that is no longer in use as well as for an object of another type, so
   // tests also use it to check that a path is gone.
   pathAStar2d *path(S32 id) { return dynamic_cast<pathAStar2d *>(Sim::findObjectById(SimObjectId(id))); }
   /// The tiles a route visits, from the tile under its start point.
   std::vector<Point2I> tiles(pathAStar2d *p)
   {
      // Converts each node's world position back to a tile. Only a route that was not optimised
      // lists every tile it crosses, because optimising drops nodes.
      std::vector<Point2I> out;
      for (U32 i = 0; i < p->getNodes().size(); i++)
      {
         Point2F w;
         EXPECT_TRUE(p->getNodeWorld(i, w));
         out.push_back(layer->tileAt(w));
      }
      return out;
   }
};

Point2F parsePair(const std::string &text)
{
   // Starts from NaN so that text without numbers, such as "false", fails each EXPECT_NEAR instead
   // of passing as zero.
   Point2F p(NAN, NAN);
   std::sscanf(text.c_str(), "%f %f", &p.x, &p.y);
   return p;
}
} // namespace

TEST(PathGrid, TileRuleAndItsCache)
{
   // Texts in custom data: (text, walkable, weight).
   struct Row
   {
      const char *text;
      U8 walkable;
      U32 weight;
   } rows[] = {
      {nullptr, 1, 0}, {"0", 1, 0},  {"1", 1, 1},   {"9", 1, 9},        {"10", 0, 0},
      {"3 mud", 1, 3}, {"  7", 1, 7}, {"11", 1, 0}, {"-2", 1, 0},       {"water", 1, 0},
      {"+4", 1, 4},    {"010", 0, 0}, {"1e3", 1, 1}, {"99999999999999999999", 1, 0},
   };
   // The expected values follow the leading integer of a text: "3 mud" gives 3, "010" gives 10 and
   // "1e3" gives 1. Exactly 10 blocks the tile, 1 to 9 is the weight, and the rest leaves it
   // walkable with weight 0.
   const U32 n = sizeof(rows) / sizeof(rows[0]);
   GridScene s({std::string(n, '.')});
   for (U32 i = 0; i < n; i++)
      s.layer->setData(i, 0, rows[i].text);
   // Begins a new search. The texts were changed after the grid was set up, and touchNode() takes
   // them in from here on.
   s.grid->resetNodes();
   for (U32 i = 0; i < n; i++)
   {
      const pathGridNode &node = s.grid->touchNode(i);
      EXPECT_EQ(rows[i].walkable, node.walkable) << (rows[i].text ? rows[i].text : "(none)");
      EXPECT_EQ(rows[i].weight, node.weight) << (rows[i].text ? rows[i].text : "(none)");
      EXPECT_EQ(1, node.open);
      EXPECT_EQ(-1, node.parent);
   }

   // A changed text is read again at the next search; setWeight lasts until the text changes.
   s.layer->setData(0, 0, "10");
   // Tile 1 becomes blocked by the value 10, and tile 4, blocked by its text "10", opens with
   // weight 5. Column 99 lies outside the 14 tiles, and that call must disturb none of them.
   s.run("setWeight(1, 0, 10)");
   s.run("setWeight(4, 0, 5)");
   s.run("setWeight(3, 0, 42)");
   s.run("setWeight(99, 0, 10)");
   s.grid->resetNodes();
   EXPECT_EQ(0, s.grid->touchNode(0).walkable);
   EXPECT_EQ(0, s.grid->touchNode(1).walkable);
   EXPECT_EQ(1, s.grid->touchNode(4).walkable);
   EXPECT_EQ(5u, s.grid->touchNode(4).weight);
   EXPECT_EQ(0u, s.grid->touchNode(3).weight) << "a value outside the rule gives weight 0";
   EXPECT_EQ(1, s.grid->touchNode(3).walkable) << "and keeps the walkability";
   // The new text replaces the 10 set by hand, so the tile opens again with weight 2.
   s.layer->setData(1, 0, "2");
   s.grid->resetNodes();
   EXPECT_EQ(1, s.grid->touchNode(1).walkable);
   EXPECT_EQ(2u, s.grid->touchNode(1).weight);

   Lines lines;
   s.run("setWeight(1, 2)");
   EXPECT_EQ(1u, lines.count("pathGrid2d::setWeight -- requires 3 parameters"));
}

TEST(PathGrid, HeapOrderAndTies)
{
   // Equal keys: the right child rises only when strictly smaller, an entry sinks only below
   // a strictly smaller child.
   pathAStarHeap heap;
   // With equal keys the array is 0, 1, 2. Popping 0 moves the last entry, 2, to the root, where
   // it stays because 1 is not strictly smaller. Hence the order 0, 2, 1, which also decides
   // between routes of equal cost.
   heap.push(0, 1);
   heap.push(1, 1);
   heap.push(2, 1);
   std::vector<U32> order;
   while (!heap.empty())
      order.push_back(heap.pop().tile);
   EXPECT_EQ((std::vector<U32>{0, 2, 1}), order);

   // Past the reserved room, with duplicate keys: pops come out sorted.
   std::mt19937 rng(5);
   std::vector<F32> keys;
   for (U32 i = 0; i < 3000; i++)
   {
      // Quarters up to 124.75 are exact in a float, so the keys can be compared with == later.
      // 3000 entries over at most 500 values make duplicates certain.
      keys.push_back(F32(rng() % 500) / 4.0f);
      heap.push(i, keys.back());
   }
   EXPECT_EQ(3000u, heap.size());
   F32 previous = -1;
   for (U32 i = 0; i < 3000; i++)
   {
      const pathAStarHeap::Entry e = heap.pop();
      ASSERT_GE(e.f, previous);
      // The tile number is also the index into keys, which shows that key and tile stayed together
      // while entries moved.
      ASSERT_EQ(keys[e.tile], e.f);
      previous = e.f;
   }
   EXPECT_TRUE(heap.empty());
}

TEST(PathGrid, HeadingsAndTileCentres)
{
   // Headings are in degrees, with 0 towards negative y and growing towards positive x: (1, 0) is
   // 90 and (-1, -1) is 315.
   struct
   {
      Point2F to;
      F32 heading;
   } rows[] = {{{0, -1}, 0}, {{1, 0}, 90}, {{0, 1}, 180}, {{-1, 0}, 270}, {{1, -1}, 45}, {{-1, -1}, 315}};
   for (auto &r : rows)
      EXPECT_NEAR(r.heading, pathGrid2d::heading(Point2F(0, 0), r.to), 1e-4f) << r.to.x << " " << r.to.y;

   GridScene s({"....", "....", "...."});
   // Local coordinates run from -1 to 1 across the layer. The first of four columns is centred at
   // -1 + 1/4 = -0.75, the first of three rows at -1 + 1/3 = -2/3.
   const Point2F c = s.grid->tileToLocal(0, 0);
   EXPECT_NEAR(-0.75f, c.x, 1e-6f);
   EXPECT_NEAR(-2.0f / 3.0f, c.y, 1e-6f);
   for (S32 y = 0; y < 3; y++)
      for (S32 x = 0; x < 4; x++)
      {
         // Going through local space must land on the same centre that the layer works out from
         // its own position and tile size.
         const Point2F w = s.grid->localToWorld(s.grid->tileToLocal(x, y));
         EXPECT_NEAR(s.layer->centre(x, y).x, w.x, 1e-4f);
         EXPECT_NEAR(s.layer->centre(x, y).y, w.y, 1e-4f);
      }
   EXPECT_EQ(S32(s.layerObject->getId()), std::atoi(s.eval("getTileLayer()").c_str()));
}

TEST(PathGrid, CornerRule)
{
   // From the tile marked S to D, one diagonal step; '#' is blocked.
   struct
   {
      std::vector<std::string> rows;
      bool diagonal, cut;
      U32 steps;
   } rows[] = {
      {{"S.", ".D"}, true, false, 1},  // open corners: one diagonal step
      {{"S#", "#D"}, true, false, 0},  // both corners blocked: no route at all
      {{"S#", "#D"}, true, true, 1},   // corners cut
      {{"S#", ".D"}, true, false, 2},  // one blocked corner: around it
      {{"S#", ".D"}, true, true, 1},   //   cut
      {{"S.", ".D"}, false, false, 2}, // axis moves only
   };
   for (auto &r : rows)
   {
      // S and D set no custom data and serve only as labels; the search below always goes from (0,
      // 0) to (1, 1).
      GridScene s(r.rows);
      s.run(r.diagonal ? "setDiagonalMovement(1)" : "setDiagonalMovement(0)");
      const S32 id = s.create(Point2I(0, 0), Point2I(1, 1), r.cut, false);
      std::string what = r.rows[0] + "/" + r.rows[1] + (r.diagonal ? " diagonal" : " axis") + (r.cut ? " cut" : "");
      if (r.steps == 0)
      {
         EXPECT_EQ(0, id) << what;
         // A failed search must not leave an empty path behind in the grid's list.
         EXPECT_EQ(0u, s.grid->getPathCount()) << what;
         continue;
      }
      pathAStar2d *p = s.path(id);
      ASSERT_TRUE(p) << what;
      EXPECT_EQ(r.steps, p->getSteps()) << what;
   }
}

TEST(PathGrid, RoutesWeightsAndOptimising)
{
   GridScene s({".....", ".....", "....."});
   Lines lines;
   // Next to the start: two nodes, the start point and the destination's centre.
   const Point2F a = s.layer->centre(1, 1) + Point2F(0.5f, 0.0f);
   // The centres are 4 apart, and the start is moved 0.5 towards the destination, which leaves the
   // 3.5 checked below. The route begins at the exact point given, not at the centre of its tile.
   const Point2F b = s.layer->centre(2, 1);
   S32 id = std::atoi(s.eval("createPath(\"%f %f\", \"%f %f\", 0, 0)", a.x, a.y, b.x, b.y).c_str());
   pathAStar2d *p = s.path(id);
   ASSERT_TRUE(p);
   // Steps are the links between nodes, one fewer than the nodes.
   EXPECT_EQ(1u, p->getSteps());
   EXPECT_NEAR(3.5f, p->getDistance(), 1e-4f);
   Point2F first = parsePair(s.eval("getPath(0).getNodeWorldCoords(0)"));
   EXPECT_NEAR(a.x, first.x, 1e-4f);
   EXPECT_NEAR(a.y, first.y, 1e-4f);
   EXPECT_TRUE(p->isMounted() == false && p->getIsChild()) << "kept out of the scene's save";

   // Along a row from a tile centre: one node per tile, or two once optimised.
   id = s.create(Point2I(0, 0), Point2I(4, 0), false, false);
   ASSERT_TRUE(s.path(id));
   // Five tiles give four steps of 4 units each, 16 in all.
   EXPECT_EQ(4u, s.path(id)->getSteps());
   EXPECT_NEAR(16.0f, s.path(id)->getDistance(), 1e-4f);
   id = s.create(Point2I(0, 0), Point2I(4, 0), false, true);
   ASSERT_TRUE(s.path(id));
   EXPECT_EQ(1u, s.path(id)->getSteps());
   // The nodes between the ends of a straight run are gone, and the first node holds the length of
   // the whole segment.
   EXPECT_NEAR(16.0f, s.path(id)->getNodes()[0].segmentLength, 1e-4f);
   EXPECT_NEAR(16.0f, s.path(id)->getDistance(), 1e-4f);

   // A weighted tile in the way is walked round when that is cheaper.
   s.layer->setRows({".....", "..3..", "....."});
   // With diagonals off, the ways round the middle tile are all four axis steps, which makes the
   // costs easy to compare.
   s.run("setDiagonalMovement(0)");
   id = s.create(Point2I(1, 1), Point2I(3, 1), false, false);
   ASSERT_TRUE(s.path(id));
   EXPECT_EQ(4u, s.path(id)->getSteps()) << "round the weight-3 tile (4 steps) rather than over it (2 + 3)";
   s.layer->setRows({".....", "..1..", "....."});
   id = s.create(Point2I(1, 1), Point2I(3, 1), false, false);
   // Straight across costs 2 + 1 = 3, now less than the 4 steps round.
   EXPECT_EQ(2u, s.path(id)->getSteps()) << "over the weight-1 tile";

   // A path made before diagonal moves were switched off keeps them; ones made after do not.
   EXPECT_FALSE(s.path(std::atoi(s.eval("getPath(0)").c_str()))->getNoDiagonal());
   // A path copies the grid's setting when it is made. Both recalculations below run while the
   // grid has diagonals off, so their results, 2 and 4 steps, differ only by what each path kept.
   EXPECT_TRUE(s.path(id)->getNoDiagonal());
   s.layer->setRows({".....", ".....", "....."});
   ASSERT_TRUE(s.path(std::atoi(s.eval("getPath(0)").c_str()))->calculate(s.layer->centre(0, 0), s.layer->centre(2, 2), true, false));
   EXPECT_EQ(2u, s.path(std::atoi(s.eval("getPath(0)").c_str()))->getSteps());
   ASSERT_TRUE(s.path(id)->calculate(s.layer->centre(0, 0), s.layer->centre(2, 2), true, false));
   EXPECT_EQ(4u, s.path(id)->getSteps());
   // The message is evaluated only if the check fails, so all()[0] is not reached while the list
   // is empty.
   EXPECT_EQ(0u, lines.all().size()) << lines.all()[0];
}

TEST(PathGrid, RequestsThatFail)
{
   // Tile (2, 0) is blocked. Tile (2, 2) is open, but both its axis neighbours are blocked, and
   // without corner cutting the diagonal from (1, 1) is closed too.
   GridScene s({"..#", "..#", "##."});
   Lines lines;
   const U32 before = s.grid->getPathCount();
   EXPECT_EQ(0, s.create(Point2I(0, 0), Point2I(2, 0), false, false));
   EXPECT_EQ(1u, lines.count("PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are blocked"));
   EXPECT_EQ(0, std::atoi(s.eval("createPath(\"-1000 0\", \"%f %f\", 0, 0)", s.layer->centre(0, 0).x,
                                 s.layer->centre(0, 0).y)
                             .c_str()));
   EXPECT_EQ(1u, lines.count("start or end points are not on the grid"));
   // The first point has a single number, so the request is turned down before any search.
   EXPECT_EQ("0", s.eval("createPath(\"1\", \"2 3\", 0, 0)"));
   EXPECT_EQ(1u, lines.count("pathGrid2d::calculate( sX / sy , dX dY ) - Invalid number of parameters!"));
   // Walled in: no route, no message.
   const size_t printed = lines.all().size();
   EXPECT_EQ(0, s.create(Point2I(0, 0), Point2I(2, 2), false, false));
   EXPECT_EQ(printed, lines.all().size());
   // None of the failed requests may leave a path in the list.
   EXPECT_EQ(before, s.grid->getPathCount());

   // A path created by script belongs to no grid.
   EXPECT_EQ("0", std::string(Con::evaluateScript("$p = new pathAStar2d(); $r = $p.calculate(\"0 0\", \"1 1\");"
                                                   "$p.delete(); return $r;")));
   EXPECT_EQ(1u, lines.count("pathAStar2d::calculate() - the path has no grid with a tile layer!"));

   // A grid without a layer, and a layer without tiles.
   pathGrid2d *bare = new pathGrid2d;
   ASSERT_TRUE(bare->registerObject());
   // A missing layer answers -1, unlike the 0 of a search that fails.
   EXPECT_EQ("-1", std::string(Con::evaluateFormatted("return %d.createPath(\"0 0\", \"1 1\", 0, 0);", S32(bare->getId()))));
   EXPECT_EQ(1u, lines.count("pathGrid2d::createPath( sX / sy , dX dY ) - No tileLayer set!"));
   EXPECT_EQ("0", std::string(Con::evaluateFormatted("return %d.setTileLayer(NoSuchLayer);", S32(bare->getId()))));
   EXPECT_EQ(1u, lines.count("pathGrid2d::setTileLayer - Couldn't find object 'NoSuchLayer'."));
   // The id names a real scene object, so this refusal comes from its type and not from a failed
   // lookup.
   EXPECT_EQ("0", std::string(Con::evaluateFormatted("return %d.setTileLayer(%d);", S32(bare->getId()),
                                                     S32(s.layerObject->getId()))));
   EXPECT_EQ(1u, lines.count("is not a tile layer"));
   k2dSceneObject empty;
   // Zero columns make a grid with no tiles, which is refused even though it has three rows.
   EXPECT_FALSE(bare->setTileLayer(std::make_unique<GridLayer>(&empty, 0, 3, Point2F(1, 1))));
   EXPECT_EQ(1u, lines.count("Tile Layer Size is invalid"));
   bare->deleteObject();
}

TEST(PathGrid, QueriesAlongARoute)
{
   GridScene s({"......", "......"}, Point2F(4, 4));
   Lines lines;
   const S32 id = s.create(Point2I(0, 0), Point2I(5, 0), false, false);
   pathAStar2d *p = s.path(id);
   ASSERT_TRUE(p);
   // Six tiles in a row give 5 steps of 4 units, so distances along this route run from 0 to 20.
   ASSERT_EQ(5u, p->getSteps());
   ASSERT_NEAR(20.0f, p->getDistance(), 1e-4f);
   const Point2F start = s.layer->centre(0, 0), end = s.layer->centre(5, 0);
   // Calls a query method of the path with a distance along the route and returns the raw text,
   // which allows checks for "false" as well as for numbers.
   auto q = [&](const char *method, F32 d) {
      return std::string(Con::evaluateFormatted("return %d.%s(%g);", id, method, d));
   };
   for (const char *m : {"getLinearWorld", "getSplineWorld"})
   {
      Point2F w = parsePair(q(m, 0));
      EXPECT_NEAR(start.x, w.x, 1e-4f) << m;
      EXPECT_NEAR(start.y, w.y, 1e-4f) << m;
      w = parsePair(q(m, 20));
      EXPECT_NEAR(end.x, w.x, 1e-4f) << m;
      // Distance 6 lies between the nodes at 4 and 8, so the position has to be interpolated. On a
      // straight, evenly spaced route the spline must agree with the linear result.
      w = parsePair(q(m, 6));
      EXPECT_NEAR(start.x + 6, w.x, 1e-4f) << m << ": straight and evenly spaced";
      EXPECT_NEAR(start.y, w.y, 1e-4f) << m;
      EXPECT_EQ("false", q(m, 20.5f));
      EXPECT_EQ("false", q(m, -1));
   }
   // One message from each of the two methods in the loop. This is counted before the angle query
   // at 21, which is also past the end.
   EXPECT_EQ(1u * 2, lines.count("pathAStar2d::getCurrentNode( distance ) - greater than path distance"));
   EXPECT_EQ(1u * 2, lines.count("pathAStar2d::getCurrentNode( distance ) - less than zero"));
   EXPECT_EQ("90", q("getLinearAngle", 3));
   EXPECT_EQ("90", q("getSplineAngle", 15)) << "within 10 of the end: from the 10 units before";
   EXPECT_EQ("-1", q("getLinearAngle", 21));

   EXPECT_EQ(10u, countElements(s.eval("getPath(0).getPathCoordsList()").c_str()))
      << "5 of 6 nodes listed, the last left out";
   // The last node, left out of the list, can still be asked for by its index, 5.
   Point2F last = parsePair(Con::evaluateFormatted("return %d.getNodeWorldCoords(5);", id));
   EXPECT_NEAR(end.x, last.x, 1e-4f);
   EXPECT_EQ("InvalidNode", std::string(Con::evaluateFormatted("return %d.getNodeWorldCoords(6);", id)));
   EXPECT_EQ("InvalidNode", std::string(Con::evaluateFormatted("return %d.getNodeWorldCoords(-1);", id)));
   EXPECT_EQ(1u, lines.count("pathAStart2d::getNodeWorldCoords() -- node (6) does not exist!"));

   // A failed search empties the route; queries then fail cleanly.
   EXPECT_EQ("0", std::string(Con::evaluateFormatted("return %d.calculate(\"-999 0\", \"0 0\", 1);", id)));
   // The path object survives the failed search and p stays usable; only its old route is gone.
   EXPECT_EQ(0u, p->getNodes().size());
   EXPECT_EQ(0.0f, p->getDistance());
   EXPECT_EQ("false", q("getLinearWorld", 0));
   EXPECT_EQ("-1", q("getSplineAngle", 0));
   EXPECT_EQ("", std::string(Con::evaluateFormatted("return %d.getPathCoordsList();", id)));
   EXPECT_EQ("InvalidNode", std::string(Con::evaluateFormatted("return %d.getNodeWorldCoords(0);", id)));
}

TEST(PathGrid, LongCoordinateListIsWhole)
{
   // 400 tiles in one row make a coordinate text of more than 4096 characters, so a list cut at
   // that size would fail the count below.
   const std::string row(400, '.');
   GridScene s({row});
   const S32 id = s.create(Point2I(0, 0), Point2I(399, 0), false, false);
   ASSERT_TRUE(s.path(id));
   const std::string list = Con::evaluateFormatted("return %d.getPathCoordsList();", id);
   EXPECT_GT(list.size(), 4096u);
   // 400 nodes with the last left out give 399 pairs of numbers.
   EXPECT_EQ(2u * 399, countElements(list.c_str()));
}

TEST(PathGrid, PathListAndDeletion)
{
   GridScene s({"....", "...."});
   Lines lines;
   const S32 a = s.create(Point2I(0, 0), Point2I(3, 0), false, false);
   const S32 b = s.create(Point2I(0, 1), Point2I(3, 1), false, false);
   const S32 c = s.create(Point2I(0, 0), Point2I(3, 1), false, false);
   ASSERT_TRUE(a > 0 && b > 0 && c > 0);
   EXPECT_EQ("3", s.eval("getPathCount()"));
   EXPECT_EQ(std::to_string(b), s.eval("getPath(1)"));
   // An index equal to the count is already out of range; valid ones are 0 to 2 here.
   EXPECT_EQ("-1", s.eval("getPath(3)"));
   EXPECT_EQ(1u, lines.count("pathGrid2d::getPath( index ) - Invalid Path '3'! Currently '3' Paths available."));
   EXPECT_EQ("0", s.eval("deletePath(7)"));
   EXPECT_EQ("1", s.eval("deletePathId(%d)", b));
   EXPECT_EQ(nullptr, s.path(b));
   // c moves from index 2 to 1 when b goes, so an index kept across a deletion may then name
   // another path, while ids stay the same.
   EXPECT_EQ(std::to_string(c), s.eval("getPath(1)")) << "order kept";
   EXPECT_EQ("0", s.eval("deletePathId(%d)", b));
   EXPECT_EQ(1u, lines.count(("pathGrid2d::deletePathId() - Invalid Path ID! (" + std::to_string(b) + ")").c_str()));
   // Deleted by other means: it leaves the list.
   s.path(a)->deleteObject();
   // Only c is left, although a was deleted directly and not through a method of the grid.
   EXPECT_EQ("1", s.eval("getPathCount()"));
   EXPECT_EQ(std::to_string(c), s.eval("getPath(0)"));
   s.run("deleteAllPaths()");
   EXPECT_EQ("0", s.eval("getPathCount()"));
   EXPECT_EQ(nullptr, s.path(c));

   // Deleting the grid deletes its paths; deleting the layer leaves the grid without one.
   const S32 d = s.create(Point2I(0, 0), Point2I(3, 0), false, false);
   ASSERT_TRUE(s.path(d));
   // From here on create() cannot be used, since it asks the layer for tile centres and those are
   // read from the deleted object. The next request therefore has its coordinates written out.
   s.layerObject->deleteObject();
   EXPECT_EQ("-1", s.eval("createPath(\"0 0\", \"1 1\", 0, 0)"));
   EXPECT_EQ("0", s.eval("getTileLayer()"));
   EXPECT_TRUE(s.path(d)) << "paths stay with their grid";
   // Also sets gridRef to null, so the fixture's destructor does not delete the grid a second
   // time.
   s.grid->deleteObject();
   EXPECT_EQ(nullptr, s.path(d));
}

TEST(PathGrid, DebugMarkers)
{
   GridScene s({"....", "...."});
   s.run("setDebugDraw(1)");
   const S32 id = s.create(Point2I(0, 0), Point2I(3, 0), false, false);
   ASSERT_TRUE(s.path(id));
   // One marker for each node of the four-tile route. Debug drawing has to be on before the path
   // is created.
   ASSERT_EQ(4u, s.grid->getSymbolCount());
   for (U32 i = 0; i < 4; i++)
   {
      k2dShapeVector *m = dynamic_cast<k2dShapeVector *>(s.grid->getSymbol(i));
      ASSERT_TRUE(m);
      EXPECT_TRUE(m->getIsChild());
      // Markers are mounted on the grid itself, with size 1 by 1 whatever the tile size.
      EXPECT_EQ(s.grid, m->getMountedParent());
      EXPECT_EQ(3u, m->getLocalPoly().size());
      EXPECT_NEAR(1.0f, m->getParentPhysics().getSize().x, 1e-6f);
      EXPECT_NEAR(1.0f, m->getParentPhysics().getSize().y, 1e-6f);
      EXPECT_TRUE(m->getFillMode());
      EXPECT_NEAR(0.25f, m->getFillColour().alpha, 1e-6f);
   }
   // Optimised routes are marked again with their remaining nodes.
   s.create(Point2I(0, 0), Point2I(3, 0), false, true);
   // The four markers of the first route are gone, and only the two end nodes of the new one are
   // marked.
   EXPECT_EQ(2u, s.grid->getSymbolCount());
   SimObjectPtr<k2dSceneObject> marker = s.grid->getSymbol(0);
   // Deleting a marker from outside leaves the grid with one that no longer exists; clearSymbols()
   // must cope with that.
   marker->deleteObject();
   s.run("clearSymbols()");
   EXPECT_EQ(0u, s.grid->getSymbolCount());
   s.create(Point2I(0, 0), Point2I(3, 1), false, false);
   EXPECT_GT(s.grid->getSymbolCount(), 0u);
   // Switching debug drawing off removes the present markers as well as stopping new ones.
   s.run("setDebugDraw(0)");
   EXPECT_EQ(0u, s.grid->getSymbolCount());
   s.create(Point2I(0, 0), Point2I(3, 1), false, false);
   EXPECT_EQ(0u, s.grid->getSymbolCount());
}

// Optimal costs from networkx on seeded random grids (tests/K2D/astar_networkx.py writes the
// cases and runs this test with ORVANE_ASTAR_CASES naming them; skipped otherwise).
TEST(PathGrid, OptimalAgainstNetworkx)
{
   const char *file = std::getenv("ORVANE_ASTAR_CASES");
   if (!file)
      GTEST_SKIP() << "run through astar_networkx.py";
   std::ifstream in(file);
   ASSERT_TRUE(in) << file;
   // Both count queries, not grids, over the whole file.
   U32 cases = 0, found = 0;
   std::string line;
   Lines lines;
   while (std::getline(in, line))
   {
      // grid <w> <h> <rows...>, then lines: <sx> <sy> <dx> <dy> <diagonal> <cut> <cost or -1>
      std::istringstream head(line);
      std::string word;
      U32 w, h;
      head >> word >> w >> h;
      // Catches a reader that has lost its place, for example after a wrong query count.
      ASSERT_EQ("grid", word);
      std::vector<std::string> rows(h);
      for (auto &r : rows)
         head >> r;
      // Tiles of 2 by 3 units make world distance differ from cost, which is counted in steps and
      // weights.
      GridScene s(rows, Point2F(2, 3), Point2F(-7, 5));
      U32 queries;
      ASSERT_TRUE(std::getline(in, line));
      // The line after the grid holds the number of query lines that follow it.
      queries = U32(std::atoi(line.c_str()));
      for (U32 q = 0; q < queries; q++)
      {
         ASSERT_TRUE(std::getline(in, line));
         S32 sx, sy, dx, dy, diagonal, cut;
         double cost;
         ASSERT_EQ(7, std::sscanf(line.c_str(), "%d %d %d %d %d %d %lf", &sx, &sy, &dx, &dy, &diagonal, &cut, &cost));
         // Must come before the path is created, because a path takes over the setting at that
         // moment.
         s.grid->setNoDiagonal(!diagonal);
         const S32 id = s.create(Point2I(sx, sy), Point2I(dx, dy), cut, false);
         const std::string what = "grid " + std::to_string(cases) + ": " + line;
         cases++;
         // A negative cost means that no route exists, and the search must then report 0.
         if (cost < 0)
         {
            ASSERT_EQ(0, id) << what;
            continue;
         }
         ASSERT_GT(id, 0) << what;
         found++;
         // The route is checked step by step and its cost added up again from the map characters,
         // without relying on figures from the path.
         const std::vector<Point2I> t = s.tiles(s.path(id));
         ASSERT_EQ(sx, t.front().x);
         ASSERT_EQ(sy, t.front().y);
         ASSERT_EQ(dx, t.back().x);
         ASSERT_EQ(dy, t.back().y);
         double total = 0;
         for (size_t i = 1; i < t.size(); i++)
         {
            const S32 mx = t[i].x - t[i - 1].x, my = t[i].y - t[i - 1].y;
            // Each step must reach one of the eight neighbours; a skipped or repeated tile fails
            // here.
            ASSERT_TRUE(std::abs(mx) <= 1 && std::abs(my) <= 1 && (mx || my)) << what << " step " << i;
            ASSERT_TRUE(diagonal || mx == 0 || my == 0) << what << " step " << i;
            const char here = rows[t[i].y][t[i].x];
            ASSERT_NE('#', here) << what << " step " << i;
            if (mx && my && !cut)
            {
               // The two corners of a diagonal step are the tiles at new x with old y and at old x
               // with new y. Both must be open unless cutting is allowed.
               ASSERT_TRUE(rows[t[i - 1].y][t[i].x] != '#' && rows[t[i].y][t[i - 1].x] != '#') << what << " corner " << i;
            }
            total += (mx && my) ? 1.414214 : 1.0;
            // A tile's weight is added on entering it, except at the destination, and the start
            // tile's is not counted. Crossing one weight-3 tile in a straight line costs 1 + 3 + 1
            // = 5.
            if (i + 1 < t.size() && here >= '1' && here <= '9')
               total += here - '0';
         }
         // Costs are compared rather than routes, because several different routes can share the
         // lowest cost.
         ASSERT_NEAR(cost, total, 1e-3) << what;
         s.run("deleteAllPaths()");
      }
   }
   // A short or empty case file would otherwise pass unnoticed. At least 1200 queries must run,
   // and more than half of them must have a route.
   EXPECT_GE(cases, 300u * 4);
   EXPECT_GT(found, cases / 2);
   EXPECT_EQ(0u, lines.all().size()) << lines.all()[0];
}
