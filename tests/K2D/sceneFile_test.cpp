// Scene files: a varied scene saved, loaded into a new graph and saved again gives the same
// bytes; damaged files fail with nothing left behind; a failed save keeps the old file;
// clones keep their own draw order.
#include <gtest/gtest.h>

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dStreamFile.h"
#include "K2D/k2dStreamVersionTable.h"
#include "console/console.h"
#include "core/resManager.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace
{
/// An object whose block cannot be written.
class k2dUnsavableObject : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   DECLARE_CONOBJECT(k2dUnsavableObject);
   bool saveStream(Stream &, U32, U32) override { return false; }
};
// Registering the class lets newObject() create it by name.
IMPLEMENT_CONOBJECT(k2dUnsavableObject);

// The console listener is a plain function without an object to write to, so the lines go into
// this global. Each Capture clears it, so only one may be in use at a time.
std::vector<std::string> gLines;
void collect(U32, const char *line) { gLines.push_back(line); }
struct Capture
{
   // The constructor drops the lines of an earlier capture before it starts to listen, and the
   // destructor removes the listener, so output outside the scope is not collected.
   Capture() { gLines.clear(); Con::addOutputListener(collect); }
   ~Capture() { Con::removeOutputListener(collect); }
   bool saw(const char *text) const
   {
      // An empty text counts as seen, for the damaged-file case that expects no particular
      // message.
      if (!*text)
         return true;
      for (const std::string &l : gLines)
         if (l.find(text) != std::string::npos)
            return true;
      return false;
   }
};

// The caller ends the graph's life with deleteObject().
k2dSceneGraph *newGraph()
{
   k2dSceneGraph *g = new k2dSceneGraph;
   EXPECT_TRUE(g->registerObject());
   return g;
}

// The object is made through the console class registry, so a test can ask for another class by
// name. The cast gives null for a class that is not a scene object, which fails the check.
k2dSceneObject *newObject(k2dSceneGraph *g, const char *className = "k2dSceneObject")
{
   k2dSceneObject *o = dynamic_cast<k2dSceneObject *>(ConsoleObject::create(className));
   EXPECT_TRUE(o && o->registerObject());
   g->addToScene(o, false);
   return o;
}

/// Fifty objects whose state differs in every streamed kind of value.
void fillScene(k2dSceneGraph *g)
{
   g->setConstantForce(Point2F(0, 9.5f), true);
   std::vector<k2dSceneObject *> made;
   // The settings repeat with different periods, such as 2, 3, 4, 5, 7 and 9, so neighbouring
   // objects combine them differently.
   for (U32 i = 0; i < 50; i++)
   {
      k2dSceneObject *o = newObject(g);
      const F32 f = F32(i);
      o->setPosition(Point2F(f * 3 - 70, f * -2 + 11));
      o->setSize(Point2F(1 + f * 0.25f, 2 + (i % 7)));
      o->setRotation(f * 17);
      o->setLayer(i % 32);
      o->setGroup((i * 5) % 32);
      o->setPaused(i % 4 == 1);
      o->setVisible(i % 9 != 3);
      o->setFlip(i % 2 == 0, i % 3 == 0);
      o->setSortPoint(Point2F(0.25f, -0.5f));
      o->setBlending(i % 2 == 1, 770, 771);
      o->setBlendColor(ColorF(f / 50, 1 - f / 50, 0.5f, 1));
      // Every fifth object gets a lifetime, from 100 upwards; the others get 0.
      o->setLifetime(i % 5 == 0 ? 100.0f + f : 0.0f);
      if (i % 6 == 0)
         o->setWorldLimit(k2dSceneObject::WORLD_LIMIT_BOUNCE, Point2F(-100, -50), Point2F(100, 50), true);
      if (i % 4 == 0)
      {
         // Five points inside -1..+1, convex and turning in the direction that is kept, so the
         // setter neither refuses nor reorders them.
         const Point2F poly[5] = {{0, -1}, {1, -0.25f}, {0.5f, 1}, {-0.5f, 1}, {-1, -0.25f}};
         o->setCollisionPolyCustom(5, poly);
      }
      o->getParentPhysics().setLinearVelocity(Point2F(f, -f));
      o->getParentPhysics().setAngularVelocity(f * 2);
      o->getParentPhysics().setFriction(0.1f * (i % 10));
      o->setCollisionActive(i % 2 == 0, i % 3 == 0);
      // Shifting the unsigned pattern by 0 to 7 bits gives eight different masks with zeros moving
      // in from the left.
      o->setCollisionMasks(0xF0F0F0F0u >> (i % 8), 0x0FFFFFFFu);
      if (i % 10 == 7)
         o->getParentPhysics().setPositionTarget(Point2F(1, 2), true, false, true, 0.5f);
      // The last ten objects are mounted on objects 10 to 19: number 40 on 10, number 49 on 19.
      // The save test counts these ten mounts again after loading.
      if (i >= 40)
      {
         // A failed ASSERT returns from the function it stands in, which is possible only because
         // this helper returns void.
         ASSERT_NE(-1, o->mount(made[i - 30], Point2F(0.5f, -0.5f), i % 2 ? 0.0f : 4.0f, i % 3 == 0, false,
                                i % 2 == 0, true));
      }
      made.push_back(o);
   }
}

std::vector<U8> saveToMemory(k2dSceneGraph *g)
{
   // Each call takes a new serialise id, so a second save of the same graph writes its objects
   // again in full.
   k2dMemoryStream s;
   EXPECT_TRUE(g->saveStream(s, g->nextSerialiseId(), 1));
   return s.getBytes();
}

bool loadFromMemory(k2dSceneGraph *g, const std::vector<U8> &bytes)
{
   k2dMemoryStream s(bytes.data(), U32(bytes.size()));
   Vector<k2dSceneObject *> loaded;
   // Holds a reference to the graph's loading flag and clears it when the scope ends, so it is
   // reset on a failed load as well as on a good one.
   struct Flag
   {
      bool &f;
      ~Flag() { f = false; }
   } flag{g->mLoading};
   g->mLoading = true;
   return g->loadStream(s, g, loaded, 0);
}

std::string readFile(const std::string &path)
{
   // Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string.
   std::ifstream in(path, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A scratch folder that the resource manager may write into.
struct Folder
{
   std::string path;
   bool createdManager = false;
   Folder()
   {
      // mkdtemp writes the unique name over the X characters, so this has to be a writable array
      // and not a pointer to a literal.
      char pattern[] = "/tmp/orvane-scenefile-XXXXXX";
      path = mkdtemp(pattern);
      // The resource manager is global and may exist already. Only the folder that created it
      // destroys it again.
      if (!gResourceManager)
      {
         ResourceManager::create();
         createdManager = true;
      }
      // Saving goes through the resource manager's write path, so the path is pointed at this
      // folder before a test saves.
      gResourceManager->setWriteablePath(path.c_str());
   }
   ~Folder()
   {
      std::filesystem::remove_all(path);
      if (createdManager)
         ResourceManager::destroy();
   }
};
} // namespace

TEST(SceneFile, FiftyObjectsSaveLoadSaveGiveTheSameBytes)
{
   Folder folder;
   k2dSceneGraph *first = newGraph();
   fillScene(first);
   const std::string a = folder.path + "/a.scene", b = folder.path + "/b.scene";
   ASSERT_TRUE(first->saveScene(a.c_str()));

   k2dSceneGraph *second = newGraph();
   ASSERT_TRUE(second->loadScene(a.c_str()));
   EXPECT_FALSE(second->getIsLoading());
   EXPECT_EQ(first->getSceneObjectCount(), second->getSceneObjectCount());
   U32 mounted = 0;
   // The scene list is closed by a sentinel object, so the walk has to stop there as well as at
   // null.
   for (k2dSceneObject *o = second->getFirstSceneObject(); o && !second->isSentinel(o); o = o->getNextSceneObject())
      mounted += o->isMounted();
   // These are the objects from number 40 on that fillScene() mounted.
   EXPECT_EQ(10u, mounted);
   ASSERT_TRUE(second->saveScene(b.c_str()));
   const std::string bytesA = readFile(a), bytesB = readFile(b);
   // Two missing files would both read as empty strings and compare equal; at least 10000 bytes
   // shows that a real scene was written.
   EXPECT_GT(bytesA.size(), 50u * 200u);
   // Comparing inside EXPECT_TRUE keeps a failure from printing both files in full.
   EXPECT_TRUE(bytesA == bytesB) << "the second save differs from the first";

   // Saving twice in one run writes everything again (a new pass id each time).
   EXPECT_EQ(saveToMemory(second), saveToMemory(second));
   first->deleteObject();
   second->deleteObject();
}

namespace
{
/// A one-object scene file with a hook that damages it before it is read.
std::vector<U8> oneObjectScene(const char *className = "k2dSceneObject")
{
   // This graph serves only to write the object block. The scene header is written by hand below,
   // so its fields sit at known offsets that the damage cases can overwrite.
   k2dSceneGraph *g = newGraph();
   g->clearScene(true); // leaves out the global tile map
   k2dSceneObject *o = newObject(g);
   o->setPosition(Point2F(1, 2));
   k2dMemoryStream objectBytes;
   EXPECT_TRUE(o->saveStream(objectBytes, g->nextSerialiseId(), 1));
   k2dMemoryStream s;
   const F32 binSize = 20;
   // The tag is at byte 0, the version at 4, the bin size at 8 and the bin count at 12. Three
   // flags, a whole number and three floats follow in 20 bytes, which puts the object count at 36.
   // Adding or reordering a write here moves the offsets used by the cases.
   s.write(k2dStream::headerId("2DSG"));
   s.write(U32(3));
   s.write(binSize);
   s.write(U32(256));
   s.write(true);
   s.write(true);
   s.write(S32(1));
   s.write(F32(0));
   s.write(false);
   s.write(F32(0));
   s.write(F32(0));
   s.write(false);
   s.write(U32(1));
   // The class name is stored apart from the object's block, so a wrong name can be put in front
   // of a block that is otherwise correct.
   k2dStream::writeString(s, className);
   s.writeBytes(U32(objectBytes.getBytes().size()), objectBytes.getBytes().data());
   g->deleteObject();
   return s.getBytes();
}

size_t find(const std::vector<U8> &bytes, const char *tag)
{
   // Writing the bound as i + 4 avoids an unsigned wrap for fewer than four bytes. A missing tag
   // gives 0, which looks like a tag at the very start.
   for (size_t i = 0; i + 4 <= bytes.size(); i++)
      if (std::memcmp(&bytes[i], tag, 4) == 0)
         return i;
   return 0;
}

template <class T>
void put(std::vector<U8> &bytes, size_t at, T value)
{
   // Overwrites in place and never grows the buffer, so the whole value must fit after the offset.
   // The type sets how many bytes change, which is why callers write U32(65) and not 65. memcpy
   // also allows offsets that are not aligned.
   std::memcpy(&bytes[at], &value, sizeof value);
}
} // namespace

TEST(SceneFile, DamagedFilesFailWithTheClassMessageAndLeaveNothing)
{
   const std::vector<U8> good = oneObjectScene();
   const size_t physics = find(good, "2DPM");
   // Both are counted from the physics tag: the polygon's point count follows the 4-byte tag and
   // 4-byte version, and the position starts 38 bytes after the tag. They must follow the layout
   // of the physics block.
   const size_t points = physics + 8, position = physics + 8 + 4 + 8 + 4 + 8 + 4 + 1 + 1;
   ASSERT_GT(physics, 0u);
   struct Case
   {
      const char *what;
      std::vector<U8> bytes;
      const char *message;
   };
   // Every damage works on a fresh copy of the good bytes, so the cases do not add up.
   auto with = [&](auto change) {
      std::vector<U8> b = good;
      change(b);
      return b;
   };
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   // Offsets 4, 12 and 36 are the scene version, bin count and object count from oneObjectScene().
   // The polygon point is reached from the end of the data instead. The huge counts must be
   // refused as errors although only a few bytes follow them.
   const Case cases[] = {
      {"polygon of 65 points", with([&](auto &b) { put(b, points, U32(65)); }), "Maximum is 64"},
      {"polygon of 4e9 points", with([&](auto &b) { put(b, points, U32(4000000000u)); }), "Maximum is 64"},
      {"polygon point outside the unit box", with([&](auto &b) { put(b, b.size() - 10, F32(3)); }),
       "k2dPhysics::loadStream() - Invalid collision polygon"},
      {"non-finite position", with([&](auto &b) { put(b, position, nan); }), "k2dPhysics::loadStream() - Invalid value"},
      {"bin count 0", with([&](auto &b) { put(b, 12, U32(0)); }), "k2dSceneGraph::loadStream() - Invalid container"},
      {"bin count 5000", with([&](auto &b) { put(b, 12, U32(5000)); }), "k2dSceneGraph::loadStream() - Invalid container"},
      {"wrong scene header", with([&](auto &b) { b[0] = 'X'; }), "k2dSceneGraph::loadStream() - Invalid Stream Header ID!"},
      {"unknown scene version", with([&](auto &b) { put(b, 4, U32(9)); }), "Could not find handler for Version 9"},
      {"wrong object header", with([&](auto &b) { b[find(b, "2DSO")] = 'X'; }),
       "k2dSceneObject::loadStream() - Invalid Stream Header ID!"},
      {"class that is no scene object", oneObjectScene("SimObject"), "Could not create Classname 'SimObject'"},
      {"class that does not exist", oneObjectScene("NoSuchClass"), "Could not create Classname 'NoSuchClass'"},
      {"object count past the end", with([&](auto &b) { put(b, 36, U32(4000000000u)); }), ""},
      {"cut inside the physics block", with([&](auto &b) { b.resize(physics + 20); }), "Could not read object-class"},
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE(c.what);
      k2dSceneGraph *g = newGraph();
      // Started after the graph exists, so only the output of the load is searched.
      Capture capture;
      EXPECT_FALSE(loadFromMemory(g, c.bytes));
      EXPECT_TRUE(capture.saw(c.message)) << "missing: " << c.message;
      EXPECT_EQ(0u, g->getSceneObjectCount()) << "a failed load keeps nothing";
      g->deleteObject();
   }
   k2dSceneGraph *g = newGraph();
   // The control: the same bytes without damage load, so the failures above come from the damage
   // and not from the hand-written header.
   EXPECT_TRUE(loadFromMemory(g, good));
   ASSERT_EQ(1u, g->getSceneObjectCount());
   EXPECT_EQ(Point2F(1, 2), g->getFirstSceneObject()->getParentPhysics().getPosition());
   g->deleteObject();
}

TEST(SceneFile, AFailedSaveKeepsThePreviousFile)
{
   Folder folder;
   k2dSceneGraph *g = newGraph();
   newObject(g)->setPosition(Point2F(4, 4));
   const std::string target = folder.path + "/level.scene";
   ASSERT_TRUE(g->saveScene(target.c_str()));
   // Kept as the reference for the comparison after the failed save.
   const std::string before = readFile(target);

   // From here on the scene holds an object whose saveStream() returns false, so the next save
   // breaks off while writing the objects.
   newObject(g, "k2dUnsavableObject");
   {
      Capture capture;
      EXPECT_FALSE(g->saveScene(target.c_str()));
      // The failure is reported twice, for the object's class and then for the whole file.
      EXPECT_TRUE(capture.saw("Could not Write Object Class 'k2dUnsavableObject'"));
      EXPECT_TRUE(capture.saw("Could not write SceneGraph contents to file"));
   }
   EXPECT_TRUE(readFile(target) == before);
   {
      Capture capture;
      // The proc file system does not let new files be created, even by root, so this save fails
      // when the file is opened and not while it is written.
      EXPECT_FALSE(g->saveScene("/proc/orvane.scene"));
      EXPECT_TRUE(capture.saw("k2dSceneGraph::saveScene() - Could not open File"));
   }
   size_t leftovers = 0;
   // Adds 1 for each entry with another name, so anything beside the saved scene is counted.
   for (const auto &entry : std::filesystem::directory_iterator(folder.path))
      leftovers += entry.path().filename() != "level.scene";
   EXPECT_EQ(0u, leftovers) << "no temporary file stays behind";
   g->deleteObject();
}

TEST(SceneFile, ClonesKeepTheirOwnDrawOrderAndAreNotMounted)
{
   k2dSceneGraph *g = newGraph();
   k2dSceneObject *parent = newObject(g);
   k2dSceneObject *child = newObject(g);
   // mount() returns -1 when it fails. The child must really be mounted, or the check that its
   // clone is not would show nothing.
   ASSERT_NE(-1, child->mount(parent, Point2F(0, 0), 0, false, false, false, false));
   k2dSceneObject *copy = child->clone(false);
   ASSERT_NE(nullptr, copy);
   // The copy joins the same graph, so sharing the source's draw order would leave the order of
   // the two undecided.
   EXPECT_NE(child->getDrawOrder(), copy->getDrawOrder());
   EXPECT_FALSE(copy->isMounted());
   EXPECT_EQ(g, copy->getSceneGraph());
   g->deleteObject();
}
