// Paths: node bounds, segment lengths and curve positions against a table computed from the
// curve formulas, the order of node arrivals in each follow mode, finishing, detaching on
// deletion, and saving as script and loading again.
#include <gtest/gtest.h>

#include "K2D/k2dPath.h"
#include "K2D/k2dSceneGraph.h"
#include "console/console.h"
#include "core/memStream.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "pathCurveTable.inc"

namespace
{
// Console lines caught by collect() while a Scene is alive. The buffer is global, so tests that
// count lines clear it just before the call they check, and others look only at back(), the newest
// line.
std::vector<std::string> gLines;
void collect(U32, const char *line) { gLines.push_back(line); }

// Owns everything a test creates. Objects are held through SimObjectPtr, so one that a test
// deletes itself is no longer valid at teardown and is not deleted twice.
struct Scene
{
   k2dSceneGraph *graph = new k2dSceneGraph;
   std::vector<SimObjectPtr<SimObject>> objects;
   Scene()
   {
      EXPECT_TRUE(graph->registerObject());
      // The callbacks turn events into text that can be compared as one string. Each arrival adds
      // the object's tag, the node index, a star when %e is set, and a space, so object a arriving
      // at node 0 with %e set adds "a0* ". Both globals are emptied here because they outlive a
      // Scene.
      Con::evaluateScript("$reach = \"\"; $finished = \"\";"
                          "function k2dPath::onReachNode(%this, %o, %n, %e) { $reach = $reach @ %o.tag @ %n @ (%e ? \"*\" : \"\") @ \" \"; }"
                          "function k2dPath::onPathFinished(%this, %o, %n) { $finished = $finished @ %o.tag @ %n @ \" \"; }");
      // Drops lines left by an earlier Scene, since the buffer is shared by all tests in the
      // process.
      gLines.clear();
      Con::addOutputListener(collect);
   }
   ~Scene()
   {
      // The listener goes first so that messages printed during teardown are not collected. The
      // graph is deleted last, after the objects that were added to it.
      Con::removeOutputListener(collect);
      for (auto &o : objects)
         if (o.isValid())
            o->deleteObject();
      if (graph)
         graph->deleteObject();
   }
   template <class T> T *add(T *o)
   {
      EXPECT_TRUE(o->registerObject());
      EXPECT_TRUE(graph->addToScene(o, false));
      objects.emplace_back(o);
      return o;
   }
   k2dSceneObject *object(const char *tag)
   {
      k2dSceneObject *o = add(new k2dSceneObject);
      o->setSize(Point2F(1, 1));
      // The tag is a dynamic field, which the script callbacks read as %o.tag to tell objects
      // apart.
      o->writeField(StringTable->insert("tag"), nullptr, tag);
      return o;
   }
   k2dPath *path(const std::vector<Point2F> &points, S32 type = k2dPath::PATH_LINEAR)
   {
      k2dPath *p = add(new k2dPath);
      p->setPathType(type);
      for (const Point2F &pt : points)
         p->addNode(pt, 0.0f, 10.0f, -1);
      return p;
   }
   void tick(U32 n)
   {
      for (U32 i = 0; i < n; i++)
         graph->processTick();
   }
};

// Corners start on the positive x axis and advance by equal angles. With 4 corners and radius
// 7.0710678 the nodes lie near (7.07, 0), (0, 7.07), (-7.07, 0) and (0, -7.07), and each side is
// radius * sqrt(2) = 10 long.
std::vector<Point2F> polygon(U32 corners, F32 radius)
{
   std::vector<Point2F> out;
   for (U32 i = 0; i < corners; i++)
   {
      const F64 a = 2 * M_PI * i / corners;
      out.emplace_back(F32(radius * std::cos(a)), F32(radius * std::sin(a)));
   }
   return out;
}
} // namespace

TEST(Path, BoundsFollowTheNodesAndTheNodesFollowThePath)
{
   Scene scene;
   k2dPath *path = scene.path({{5, 7}});
   EXPECT_EQ(Point2F(10, 10), path->getParentPhysics().getSize()) << "a single node";
   EXPECT_EQ(Point2F(5, 7), path->getParentPhysics().getPosition());
   path->addNode(Point2F(8, 7), 0, 10, -1);
   // The nodes (5, 7) and (8, 7) span 3 by 0, and both axes are raised to the minimum of 4. The
   // centre is the middle of the span, x = (5 + 8) / 2 = 6.5.
   EXPECT_EQ(Point2F(4, 4), path->getParentPhysics().getSize()) << "at least 4 per axis";
   EXPECT_EQ(Point2F(6.5f, 7), path->getParentPhysics().getPosition());
   EXPECT_EQ(Point2F(5, 7), path->getNode(0).position) << "re-centring leaves the nodes";

   path->addNode(Point2F(6.5f, 17), 0, 10, 1);
   ASSERT_EQ(3u, path->getNodeCount());
   EXPECT_EQ(Point2F(6.5f, 17), path->getNode(1).position) << "inserted before index 1";
   const Point2F centre = path->getParentPhysics().getPosition();
   // Moving the path shifts its nodes by the same offset: node 0 goes from (5, 7) to (15, 5).
   path->setPosition(centre + Point2F(10, -2));
   EXPECT_EQ(Point2F(15, 5), path->getNode(0).position);
   EXPECT_EQ(Point2F(16.5f, 15), path->getNode(1).position);

   const Point2F size = path->getParentPhysics().getSize(), at = path->getParentPhysics().getPosition();
   // Resizing scales the nodes about the centre, per axis. The centre x is now 16.5 and node 0
   // lies 1.5 to its left, so doubling the width puts it at 16.5 - 3 = 13.5 while its y stays 5.
   path->setSize(Point2F(size.x * 2, size.y));
   EXPECT_NEAR(at.x + (15 - at.x) * 2, path->getNode(0).position.x, 1e-4);
   EXPECT_NEAR(5.0f, path->getNode(0).position.y, 1e-4);

   // Removing every node warns and detaches everything.
   k2dSceneObject *o = scene.object("a");
   path->attachObject(o, 10, 1, true, 0, 0, k2dPath::FOLLOW_WRAP, 0, false);
   EXPECT_EQ(path, o->mpAttachedPath);
   // removeNode returns the number of nodes left, and the later nodes move down, so index 0 can be
   // removed three times.
   EXPECT_EQ(2, path->removeNode(0));
   EXPECT_EQ(1, path->removeNode(0));
   EXPECT_EQ(0, path->removeNode(0));
   ASSERT_FALSE(gLines.empty());
   EXPECT_EQ("k2dPath has no nodes. Detaching all objects.", gLines.back());
   EXPECT_EQ(nullptr, o->mpAttachedPath);
   EXPECT_EQ(0u, path->getAttachedCount());
}

TEST(Path, CurvesMatchTheirFormulasTickByTick)
{
   struct Case
   {
      S32 type;
      S32 direction;
      const F32 (*expected)[2];
   } cases[] = {
      {k2dPath::PATH_BEZIER, 1, kBezierForward},
      {k2dPath::PATH_BEZIER, -1, kBezierBackward},
      {k2dPath::PATH_CATMULL, 1, kCatmullForward},
      {k2dPath::PATH_CATMULL, -1, kCatmullBackward},
   };
   for (const Case &c : cases)
   {
      Scene scene;
      k2dPath *path = scene.add(new k2dPath);
      path->setPathType(c.type);
      // Appended out of order through inserts: the stored lengths must not depend on it.
      const S32 order[] = {0, 2, 4, 1, 3};
      // Mirrors the path's node order, so that each node is inserted before the first one with a
      // higher number. After 0, 2, 4 have been appended, node 1 goes in at index 1 and node 3 at
      // index 3, giving 0 to 4 in order. A position at the end is passed as -1, which appends.
      std::vector<S32> placed;
      for (S32 n : order)
      {
         S32 at = 0;
         while (at < S32(placed.size()) && placed[at] < n)
            at++;
         path->addNode(Point2F(kCurveNodes[n][0], kCurveNodes[n][1]), kCurveNodes[n][2], kCurveNodes[n][3],
                       at == S32(placed.size()) ? -1 : at);
         placed.insert(placed.begin() + at, n);
      }
      ASSERT_EQ(5u, path->getNodeCount());
      // Both lengths are checked whichever type the path has, so they must be kept up to date for
      // the curve that is not in use too.
      for (U32 i = 0; i < 5; i++)
      {
         EXPECT_NEAR(kBezierLengths[i], path->getNode(i).bezierLength, 1e-3) << "node " << i;
         EXPECT_NEAR(kCatmullLengths[i], path->getNode(i).catmullLength, 1e-3) << "node " << i;
      }
      k2dSceneObject *o = scene.object("a");
      path->attachObject(o, kCurveSpeed, c.direction, true, 0, 0, k2dPath::FOLLOW_WRAP, 0, true);
      for (U32 t = 0; t < kCurveTicks; t++)
      {
         scene.tick(1);
         const Point2F p = o->getParentPhysics().getPosition();
         // Each position builds on the tick before, so the first mismatch ends the test instead of
         // reporting every later tick as well.
         ASSERT_NEAR(c.expected[t][0], p.x, 1e-3) << "type " << c.type << " dir " << c.direction << " tick " << t;
         ASSERT_NEAR(c.expected[t][1], p.y, 1e-3) << "type " << c.type << " dir " << c.direction << " tick " << t;
      }
   }
}

TEST(Path, NodesAreReachedInFollowModeOrder)
{
   struct Case
   {
      const char *name;
      U32 corners;
      S32 mode, direction, start, end, loops;
      U32 ticks;
      // Expected $reach text. The start node is reported at once and the others follow about 31
      // ticks apart. In the wrap case arrivals fall near ticks 31, 62, 94, 125 and 156, so 170
      // ticks give six words. In the reverse case the star moves between nodes 3 and 1, because
      // the object turns round at each; the opening a1 has none.
      const char *reach;
      // Expected $finished text, empty when loops is 0, which runs without end. With 3 loops the
      // opening arrival at node 0 counts as the first, so the third comes near tick 250. It is
      // reported here and not in $reach, which therefore holds a0* only twice.
      const char *finished;
   } cases[] = {
      {"wrap", 4, k2dPath::FOLLOW_WRAP, 1, 0, 0, 0, 170, "a0* a1 a2 a3 a0* a1 ", ""},
      {"backward", 4, k2dPath::FOLLOW_WRAP, -1, 0, 2, 0, 140, "a0 a3 a2* a1 a0 ", ""},
      {"reverse", 5, k2dPath::FOLLOW_REVERSE, 1, 1, 3, 0, 200, "a1 a2 a3* a2 a1* a2 a3* ", ""},
      // RESTART jumps back to the start node and reports it as the node reached.
      {"restart", 4, k2dPath::FOLLOW_RESTART, 1, 0, 2, 0, 140, "a0 a1 a0* a1 a0* ", ""},
      {"loops", 4, k2dPath::FOLLOW_WRAP, 1, 0, 0, 3, 300, "a0* a1 a2 a3 a0* a1 a2 a3 ", "a0 "},
   };
   for (const Case &c : cases)
   {
      Scene scene;
      // Sides of about 10 (7.07 radius square) so that speed 10 takes about 31 ticks per side.
      k2dPath *path = scene.path(polygon(c.corners, c.corners == 4 ? 7.0710678f : 8.5065f));
      k2dSceneObject *o = scene.object("a");
      path->attachObject(o, 10, c.direction, true, c.start, c.end, c.mode, c.loops, true);
      scene.tick(c.ticks);
      EXPECT_STREQ(c.reach, Con::getGlobalVariable("$reach")) << c.name;
      EXPECT_STREQ(c.finished, Con::getGlobalVariable("$finished")) << c.name;
   }
}

TEST(Path, AFinishedObjectRestsWhileAnotherKeepsArriving)
{
   Scene scene;
   k2dPath *path = scene.path(polygon(4, 7.0710678f));
   k2dSceneObject *a = scene.object("a"), *b = scene.object("b");
   path->attachObject(a, 10, 1, true, 0, 0, k2dPath::FOLLOW_WRAP, 2, true);
   path->attachObject(b, 10, 1, true, 2, 2, k2dPath::FOLLOW_WRAP, 0, true);
   // Object a finishes near tick 125, which leaves over 300 ticks in which a second report would
   // show up. Object b makes 450 / 31.25 = 14 further arrivals after its start, 15 words in all.
   scene.tick(450);
   EXPECT_STREQ("a0 ", Con::getGlobalVariable("$finished")) << "reported once";
   std::string reachA, reachB;
   std::istringstream reach(Con::getGlobalVariable("$reach"));
   // Arrivals of the two objects are interleaved in $reach, so the words are sorted by their first
   // letter, the tag.
   for (std::string word; reach >> word;)
      (word[0] == 'a' ? reachA : reachB) += word + " ";
   EXPECT_EQ("a0* a1 a2 a3 ", reachA);
   EXPECT_EQ("b2* b3 b0 b1 b2* b3 b0 b1 b2* b3 b0 b1 b2* b3 b0 ", reachB);
   EXPECT_EQ(Point2F(0, 0), a->getParentPhysics().getLinearVelocity());
   // One tick at speed 10 covers about 0.32, so the object may rest up to one step away from the
   // node.
   EXPECT_NEAR(path->getNode(0).position.x, a->getParentPhysics().getPosition().x, 0.33f);
}

TEST(Path, DeletingEitherSideDetaches)
{
   Scene scene;
   k2dPath *path = scene.path(polygon(4, 5));
   k2dSceneObject *a = scene.object("a"), *b = scene.object("b");
   path->attachObject(a, 10, 1, true, 0, 0, k2dPath::FOLLOW_WRAP, 0, true);
   path->attachObject(b, 10, 1, true, 0, 0, k2dPath::FOLLOW_WRAP, 0, true);
   path->attachObject(path, 10, 1, true, 0, 0, k2dPath::FOLLOW_WRAP, 0, true);
   EXPECT_EQ("k2dPath::attachObject - Can't attach to self!", gLines.back());
   k2dPath *other = scene.path(polygon(3, 5));
   other->attachObject(a, 10, 1, true, 0, 0, k2dPath::FOLLOW_WRAP, 0, true);
   EXPECT_EQ(0u, other->getAttachedCount()) << "one path at a time";
   EXPECT_EQ(Point2F(0, 0), a->getParentPhysics().getLinearVelocity());

   a->deleteObject();
   EXPECT_EQ(1u, path->getAttachedCount());
   // Ticking after the deletion makes the path walk its remaining attachments, which must no
   // longer include a.
   scene.tick(3);
   path->deleteObject();
   EXPECT_EQ(nullptr, b->mpAttachedPath);
   scene.tick(1);
}

TEST(Path, SavedAsScriptAndRunAgainRestoresNodesAndObjects)
{
   Scene scene;
   k2dPath *path = scene.path({{0, 0}, {10, 0}, {10, 10}}, k2dPath::PATH_CATMULL);
   path->addNode(Point2F(0, 10), 30.0f, 4.0f, -1);
   k2dSceneObject *a = scene.object("a"), *b = scene.object("b"), *c = scene.object("c");
   // The mountID stands for the object in the saved text and is how loading finds it again, so a
   // and b need different ones.
   a->writeField(StringTable->insert("mountID"), nullptr, "7");
   b->writeField(StringTable->insert("mountID"), nullptr, "8");
   path->attachObject(a, 12.5f, -1, true, 2, 1, k2dPath::FOLLOW_REVERSE, 3, true);
   path->attachObject(b, 4, 1, true, 1, -1, k2dPath::FOLLOW_RESTART, 0, true);
   path->attachObject(c, 4, 1, true, 0, 0, k2dPath::FOLLOW_WRAP, 0, true); // no mount id: not saved
   // Set directly because the attachObject calls pass no rotation offset. Index 1 is b, the second
   // object attached.
   path->getAttached(1)->mRotationOffset = 15.0f;

   std::vector<char> buffer(1 << 16, 0);
   MemStream out(U32(buffer.size()), buffer.data());
   path->writeScript(out, 0);
   // The buffer is larger than the text, so the length comes from the stream position.
   const std::string text(buffer.data(), out.getPosition());
   EXPECT_NE(std::string::npos, text.find("node3 = \"0.000000 10.000000 30.000000 4.000000\""));
   EXPECT_NE(std::string::npos, text.find("object1 = \"8 1 -1 4.000000 1 1 15.000000 0 RESTART\""));
   EXPECT_STREQ("", path->readField(StringTable->insert("nodeCount"))) << "node fields are cleared after writing";

   // Deleting the saved path also releases a and b, leaving them free to be attached to the
   // restored one.
   path->deleteObject();
   EXPECT_EQ(nullptr, a->mpAttachedPath);
   // The 8-word form (no rotation offset) is read too, and broken texts are skipped.
   const std::string script = "$restored = " + text.substr(0, text.rfind("};")) +
                              "object3 = \"7 0 0 1 1 1 0\"; node9 = \"1 2 x 4\";};";
   std::string withExtras = script;
   const size_t count = withExtras.find("objectCount = \"3\"");
   ASSERT_NE(std::string::npos, count);
   // The saved count of 3 includes c, although c is not restored. Raising it to 4 brings the added
   // object3 into range, while node9 stays beyond the node count of 4 and causes no warning. The
   // 17 is the length of the replaced text.
   withExtras.replace(count, 17, "objectCount = \"4\"");
   Con::evaluateScript(withExtras.c_str());
   k2dPath *back = nullptr;
   ASSERT_TRUE(Sim::findObject(Con::getGlobalVariable("$restored"), back));
   scene.objects.emplace_back(back);
   // A level file puts the path into its scene as a child of the scene's text; written on its
   // own, it carries no scene.
   if (!back->getSceneGraph())
   {
      ASSERT_TRUE(scene.graph->addToScene(back, false));
   }
   // Only messages from performPostInit may count towards the single warning expected below.
   gLines.clear();
   back->performPostInit();
   ASSERT_EQ(4u, back->getNodeCount());
   EXPECT_EQ(Point2F(0, 10), back->getNode(3).position);
   EXPECT_EQ(30.0f, back->getNode(3).rotation);
   EXPECT_EQ(k2dPath::PATH_CATMULL, back->getPathType());
   ASSERT_EQ(2u, back->getAttachedCount());
   const k2dPathObject *ra = back->findObject(a), *rb = back->findObject(b);
   ASSERT_TRUE(ra && rb);
   EXPECT_EQ(2, ra->mStartNode);
   EXPECT_EQ(1, ra->mEndNode);
   EXPECT_EQ(12.5f, ra->mSpeed);
   EXPECT_EQ(-1, ra->mDirection);
   EXPECT_EQ(3, ra->mLoops);
   EXPECT_EQ(k2dPath::FOLLOW_REVERSE, ra->mFollowMode);
   // An end node of -1 is kept as it is through saving and loading.
   EXPECT_EQ(-1, rb->mEndNode);
   EXPECT_EQ(15.0f, rb->mRotationOffset);
   EXPECT_EQ(k2dPath::FOLLOW_RESTART, rb->mFollowMode);
   EXPECT_EQ(Point2F(10, 0), b->getParentPhysics().getPosition()) << "sent to its start node";
   EXPECT_EQ(nullptr, c->mpAttachedPath);
   // Loading uses up the saved fields, as writing does, so they do not linger beside the live
   // nodes and objects.
   EXPECT_STREQ("", back->readField(StringTable->insert("object1")));
   EXPECT_STREQ("", back->readField(StringTable->insert("nodeCount")));
   ASSERT_EQ(1u, gLines.size());
   EXPECT_EQ("k2dPath::performPostInit() - Invalid object3 '7 0 0 1 1 1 0'; skipped.", gLines[0]);
}

TEST(Path, MalformedSavedFieldsAreSkippedWithAWarning)
{
   struct Case
   {
      const char *fields;
      // Nodes expected after loading. A rejected entry does not stop the rest: with node1 missing,
      // node0 and node2 still load, giving 2. A node that repeats the one before it is dropped
      // without a warning, giving 1.
      U32 nodes;
      // The one line expected, or empty when loading must print nothing. One warning must suffice
      // even for a count of 1000000.
      const char *warning;
   } cases[] = {
      {"nodeCount = \"99999999999\"; node0 = \"1 1 0 10\";", 0,
       "k2dPath::performPostInit() - Invalid nodeCount '99999999999'; skipped."},
      {"nodeCount = \"-3\";", 0, "k2dPath::performPostInit() - Invalid nodeCount '-3'; skipped."},
      {"nodeCount = \"2\"; node0 = \"1 1 0 10\"; node1 = \"1e999 0 0 1\";", 1,
       "k2dPath::performPostInit() - Invalid node1 '1e999 0 0 1'; skipped."},
      {"nodeCount = \"2\"; node0 = \"1 1 0 10\"; node1 = \"1 1 0 10\";", 1, ""},
      // A count far beyond the saved nodes reads only those there are, across a gap.
      {"nodeCount = \"1000000\"; node0 = \"1 1 0 10\"; node2 = \"5 5 0 10\";", 2,
       "k2dPath::performPostInit() - Invalid node1 ''; skipped."},
      {"objectCount = \"1\"; object0 = \"1 2 3 4 5 6 7 8 9 10\";", 0,
       "k2dPath::performPostInit() - Invalid object0 '1 2 3 4 5 6 7 8 9 10'; skipped."},
   };
   for (const Case &c : cases)
   {
      Scene scene;
      // Naming the scene graph in the script puts the path into the scene as it is created, so no
      // addToScene call is needed.
      const std::string script = std::string("$p = new k2dPath() { scenegraph = \"") + scene.graph->getIdString() +
                                 "\"; " + c.fields + " };";
      Con::evaluateScript(script.c_str());
      k2dPath *path = nullptr;
      ASSERT_TRUE(Sim::findObject(Con::getGlobalVariable("$p"), path));
      scene.objects.emplace_back(path);
      gLines.clear();
      path->performPostInit();
      EXPECT_EQ(c.nodes, path->getNodeCount()) << c.fields;
      if (*c.warning)
      {
         ASSERT_EQ(1u, gLines.size()) << c.fields;
         EXPECT_EQ(c.warning, gLines[0]);
      }
      else
         EXPECT_TRUE(gLines.empty()) << gLines[0];
   }
}

TEST(Path, DebugLinesFollowTheRingAndMarkTheNodes)
{
   struct Case
   {
      S32 type;
      U32 segmentPieces;
      F32 markerCornerX; // x of node 0's first marker corner
   } cases[] = {
      {k2dPath::PATH_LINEAR, 1, -2.0f},
      {k2dPath::PATH_CATMULL, 100, -2.0f},
      // Bezier markers turn with the node (90 degrees: corner (-2, -2) goes to (2, -2)).
      {k2dPath::PATH_BEZIER, 100, 2.0f},
   };
   for (const Case &c : cases)
   {
      Scene scene;
      k2dPath *path = scene.add(new k2dPath);
      path->setPathType(c.type);
      path->addNode(Point2F(0, 0), 90.0f, 5.0f, -1);
      path->addNode(Point2F(10, 0), 0.0f, 5.0f, -1);
      path->addNode(Point2F(10, 10), 0.0f, 5.0f, -1);
      std::vector<Point2F> lines;
      path->getDebugLines(lines);
      // Points come in pairs, one pair per line piece. Three nodes make three segments because the
      // ring closes, so a linear path gives 3 * 1 * 2 = 6 points and a curved one 3 * 100 * 2 =
      // 600. Each node's marker then adds 4 edges of 2 points, 24 in all.
      const U32 ring = 3 * c.segmentPieces * 2;
      ASSERT_EQ(ring + 3 * 4 * 2, lines.size()) << c.type;
      EXPECT_EQ(Point2F(0, 0), lines[0]);
      EXPECT_NEAR(0.0f, (lines[ring - 1] - Point2F(0, 0)).len(), 1e-4) << "the last segment closes the ring";
      // Markers follow the ring, so index ring is the first corner of node 0's marker. Node 0 is
      // rotated by 90 degrees in every case, but only the Bezier marker turns with it.
      EXPECT_NEAR(c.markerCornerX, lines[ring].x, 1e-4) << c.type;
      EXPECT_NEAR(-2.0f, lines[ring].y, 1e-4) << c.type;
   }
}
