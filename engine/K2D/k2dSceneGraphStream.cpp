// Scene files ("2DSG"): the scene's settings followed by each top-level scene object as its
// class name and its own stream block; saveScene and loadScene around them; and the text
// level writer with the mount numbering that performPostInit turns back into mounts.
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dStreamFile.h"
#include "K2D/k2dStreamVersionTable.h"
#include "K2D/k2dTileMap.h"
#include "console/console.h"
#include "console/pathExpand.h"
#include "core/resManager.h"

#include <cmath>
#include <cstdio>

namespace
{
/// The key the first object of the body is written under (one pass writes at a time).
U32 gFirstObjectKey = 1;

// The order and width of these values are the file format, so a change here needs the same change
// in readBody. The bin count is cast to U32 for that reason, and the chain stops at the first
// write that fails.
bool writeBody(k2dSceneGraph &g, Stream &s)
{
   const k2dSceneContainer &c = g.getContainer();
   bool ok = s.write(c.getBinSize()) && s.write(U32(c.getBinCount())) && s.write(g.mUseLayerSorting) &&
             s.write(g.mLastInFrontSorting) && s.write(g.mDrawOrderCounter) && s.write(g.mSceneTime) &&
             s.write(g.mScenePaused) && s.write(g.mConstantForce.x) && s.write(g.mConstantForce.y) &&
             s.write(g.mConstantForceGravitic);
   if (!ok)
      return false;
   // The count precedes the objects in the stream, so it takes a pass of its own. Both loops must
   // skip the same children, or readBody would read too few or too many objects.
   U32 count = 0;
   for (k2dSceneObject *o = g.getFirstSceneObject(); o && !g.isSentinel(o); o = o->getNextSceneObject())
      if (!o->getIsChild())
         count++;
   if (!s.write(count))
      return false;
   // Only written objects use up a key: with a first key of 1, three top-level objects get 1, 2
   // and 3 however many children lie between them.
   U32 key = gFirstObjectKey;
   for (k2dSceneObject *o = g.getFirstSceneObject(); o && !g.isSentinel(o); o = o->getNextSceneObject())
   {
      if (o->getIsChild())
         continue;
      // The class name goes ahead of the object's block because readObject has to create the
      // object before it can let it read its own data.
      if (!k2dStream::writeString(s, o->getClassName()) || !o->saveStream(s, g.mLastSerialiseId, key++))
      {
         Con::printWarning("k2dSceneGraph::saveScene() - Could not Write Object Class '%s'(%d) to File for Scene-Save.",
                           o->getClassName(), (S32)o->getId());
         return false;
      }
   }
   return true;
}

/// Makes, registers and reads one object of the body; the object is deleted on failure.
bool readObject(k2dSceneGraph &g, Stream &s, Vector<k2dSceneObject *> &loaded)
{
   char className[256];
   if (!k2dStream::readString(s, className))
      return false;
   AbstractClassRep *rep = AbstractClassRep::findClassRep(className);
   k2dSceneObject *o = nullptr;
   // The class named in the stream must derive from k2dSceneObject before anything is created, so
   // the name of an unrelated class leaves o null and ends the load.
   if (rep && rep->isClass(k2dSceneObject::getStaticClassRep()))
      o = dynamic_cast<k2dSceneObject *>(ConsoleObject::create(className));
   if (!o)
   {
      Con::printWarning("k2dSceneGraph::loadScene() - Could not create Classname '%s' for Scene-Load.", className);
      return false;
   }
   // An object that failed to register is freed with plain delete; once registered it has to go
   // through deleteObject instead.
   if (!o->registerObject())
   {
      Con::printWarning("k2dSceneGraph::loadScene() - Could not register object-class '%s' for Scene Load.", className);
      delete o;
      return false;
   }
   // The id is taken while the object is surely alive. Afterwards the pointer is only compared
   // with what the id finds, never followed, until that check has passed.
   const SimObjectId id = o->getId();
   g.addToScene(o, true);
   if (Sim::findObjectById(id) != o)
      return false; // a script callback deleted it
   // The object joins the list before its block is read, so its loadStream already finds it there;
   // a failed read takes the entry off again.
   loaded.push_back(o);
   if (!o->loadStream(s, &g, loaded, false))
   {
      Con::printWarning("k2dSceneGraph::loadScene() - Could not read object-class '%s' for Scene-Load.", className);
      loaded.pop_back();
      // Reading may itself have deleted the object, so it is looked up once more before cleanup.
      // It then leaves whichever scene holds it before being deleted.
      if (Sim::findObjectById(id) == o)
      {
         if (o->getSceneGraph())
            o->getSceneGraph()->removeFromScene(o);
         o->deleteObject();
      }
      return false;
   }
   return true;
}

bool invalidScene(const char *what)
{
   Con::printWarning("k2dSceneGraph::loadStream() - Invalid %s in stream!", what);
   return false;
}

// Settings are read into locals and checked first, so rejected values never reach the graph's
// members or initialise. Objects come last because initialise clears the scene.
bool readBody(k2dSceneGraph &g, Stream &s, Vector<k2dSceneObject *> &loaded, S32 version)
{
   F32 binSize = 0, time = 0;
   U32 binCount = 0;
   bool layerSorting = true, lastInFront = true, paused = false, gravitic = false;
   S32 drawOrderCounter = 0;
   Point2F force;
   if (!s.read(&binSize) || !s.read(&binCount) || !s.read(&layerSorting) || !s.read(&lastInFront) ||
       !s.read(&drawOrderCounter) || !s.read(&time) || !s.read(&paused) || !s.read(&force.x) || !s.read(&force.y) ||
       !s.read(&gravitic))
      return false;
   if (!std::isfinite(time) || !std::isfinite(force.x) || !std::isfinite(force.y))
      return invalidScene("value");
   // The finite test is needed beside the range test, since NaN <= 0 is false and would slip
   // through. The bin count is capped before initialise lays out that many bins.
   if (!std::isfinite(binSize) || binSize <= 0.0f || binCount < 1 || binCount > k2dSceneGraph::MaxBinCount)
      return invalidScene("container settings");
   // Version 2 holds three more values here. They are read and dropped only to move the stream on;
   // otherwise the object count would be taken from their bytes.
   if (version == 2)
   {
      F32 a, b;
      U32 c;
      if (!s.read(&a) || !s.read(&b) || !s.read(&c))
         return false;
   }
   g.mDrawOrderCounter = drawOrderCounter;
   g.mSceneTime = time;
   g.initialise(binSize, binCount, layerSorting, lastInFront);
   g.setScenePause(paused);
   g.setConstantForce(force, gravitic);
   U32 count = 0;
   if (!s.read(&count))
      return false;
   // The count sizes nothing: objects are read one by one until it or the stream ends.
   SimObjectPtr<k2dSceneGraph> self(&g);
   // Adding or reading an object can run script that deletes the graph, which would leave g
   // dangling. The weak pointer is therefore checked after each object, before the next one uses
   // g.
   for (U32 i = 0; i < count; i++)
      if (!readObject(g, s, loaded) || self.isNull())
         return false;
   return true;
}

// The unnamed parameters are unused but needed to match the reader signature of GraphTable.
bool readV2(k2dSceneGraph &g, Stream &s, k2dSceneGraph *, Vector<k2dSceneObject *> &loaded, U32)
{
   return readBody(g, s, loaded, 2);
}
bool readV3(k2dSceneGraph &g, Stream &s, k2dSceneGraph *, Vector<k2dSceneObject *> &loaded, U32)
{
   return readBody(g, s, loaded, 3);
}

typedef k2dStreamVersionTable<k2dSceneGraph, k2dSceneGraph *, Vector<k2dSceneObject *> &, U32> GraphTable;

const GraphTable &graphTable()
{
   // The table is built on the first call and then shared. Version 2 has a reader but no writer,
   // so such files can be loaded while writeBody belongs to version 3 alone.
   static const GraphTable table("k2dSceneGraph", k2dStream::headerId("2DSG"), 3,
                                 {{2, false, readV2, nullptr}, {3, false, readV3, writeBody}});
   return table;
}

/// A script file name expanded by the given rule (the name itself when that fails).
std::string expandName(bool (*expand)(char *, U32, const char *), const char *fileName)
{
   char buffer[1024];
   // An expansion that succeeds but gives an empty name counts as a failure too.
   if (!expand(buffer, sizeof(buffer), fileName) || !buffer[0])
      return fileName;
   return buffer;
}
} // namespace

bool k2dSceneGraph::saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey)
{
   // A graph already written under this id reports success without writing again. The id is stored
   // before the body is written, so a nested call in the same pass also stops here.
   if (serialiseId == mLastSerialiseId)
      return true;
   mLastSerialiseId = serialiseId;
   // The key travels through a file-level variable because writeBody receives only the graph and
   // the stream.
   gFirstObjectKey = serialiseKey;
   return graphTable().saveNow(*this, stream);
}

// Success leaves the new objects in the scene and in loadedObjects. A failure clears the whole
// scene, including objects that were there before the call, unless the graph itself was deleted
// during the load, which the weak pointer reveals.
bool k2dSceneGraph::loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                               U32 flags)
{
   SimObjectPtr<k2dSceneGraph> self(this);
   if (graphTable().load(*this, stream, graph, loadedObjects, flags))
      return true;
   // Nothing of a failed load stays behind.
   if (self.isValid())
      clearScene(true);
   return false;
}

bool k2dSceneGraph::saveScene(const char *fileName)
{
   const std::string name = expandName(Con::expandScriptFilename, fileName);
   const std::string target = k2dStream::writeTarget(name.c_str());
   if (target.empty())
   {
      Con::printWarning("k2dSceneGraph::saveScene() - Could not open File '%s' for Scene-Save.", name.c_str());
      return false;
   }
   // Pending deletions are carried out before the scene is written, so objects waiting to be
   // deleted do not end up in the file.
   processDeleteRequests(true);
   // The scene is first written to memory and reaches commitFile only when complete, so an object
   // that cannot be written leaves no half-finished scene in the target.
   k2dMemoryStream bytes;
   // A fresh id is essential: with the previous one saveStream would return true and write
   // nothing.
   if (!saveStream(bytes, nextSerialiseId(), 1))
   {
      Con::printWarning("k2dSceneGraph::saveScene() - Could not write SceneGraph contents to file '%s' for Scene-Save.",
                        name.c_str());
      return false;
   }
   if (!k2dStream::commitFile(name.c_str(), target, bytes.getBytes()))
   {
      Con::printWarning("k2dSceneGraph::saveScene() - Could not open File '%s' for Scene-Save.", name.c_str());
      return false;
   }
   return true;
}

bool k2dSceneGraph::loadScene(const char *fileName)
{
   struct LoadingFlag
   {
      bool &flag;
      // The earlier value is put back rather than false, so a load nested in another does not end
      // the outer one's loading state.
      bool before;
      explicit LoadingFlag(bool &f) : flag(f), before(f) { flag = true; }
      ~LoadingFlag() { flag = before; }
   };
   SimObjectPtr<k2dSceneGraph> self(this);
   const std::string name = expandName(Con::expandScriptPath, fileName);
   // A missing resource manager is handled like a file that cannot be opened.
   Stream *stream = gResourceManager ? gResourceManager->openStream(name.c_str()) : nullptr;
   if (!stream)
   {
      Con::printWarning("k2dSceneGraph::loadScene() - Could not Open File '%s' for Scene-Load.", name.c_str());
      return false;
   }
   bool ok;
   {
      LoadingFlag loading(mLoading);
      Vector<k2dSceneObject *> loaded;
      ok = loadStream(*stream, this, loaded, 0);
      // With the graph gone no member may be used any more, so the stream is closed here and the
      // normal ending is skipped.
      if (self.isNull())
      {
         gResourceManager->closeStream(stream);
         return false;
      }
   }
   gResourceManager->closeStream(stream);
   if (!ok)
      Con::printWarning("k2dSceneGraph::loadScene() - Could not read SceneGraph contents from file '%s' for Scene-Load.",
                        name.c_str());
   return ok;
}

//-----------------------------------------------------------------------------
// Text levels
//-----------------------------------------------------------------------------

/// Removes the level's mount numbers from every scene object.
static void clearMountIds(k2dSceneGraph &g)
{
   for (k2dSceneObject *o = g.getFirstSceneObject(); o && !g.isSentinel(o); o = o->getNextSceneObject())
   {
      k2dStream::setDynamicField(o, "mountID", "");
      // writeScript sets only mountID, but both fields are cleared so that no mount number
      // outlives a save or a finished level load.
      k2dStream::setDynamicField(o, "mountToID", "");
   }
}

void k2dSceneGraph::writeScript(Stream &stream, U32 indent, U32 flags)
{
   k2dTileMap *tileMap = mpGlobalTileMap;
   const bool tileMapMember = tileMap && isMember(tileMap);
   // The global tile map leaves the member list while the parent class writes, which keeps it out
   // of the members written to the level.
   if (tileMapMember)
      listErase(tileMap);
   // Numbers follow the scene list from 1, so three objects get "1", "2" and "3". They are set as
   // dynamic fields before the parent writes, so that they are part of the level text, and removed
   // again afterwards.
   U32 number = 1;
   for (k2dSceneObject *o = getFirstSceneObject(); o && !isSentinel(o); o = o->getNextSceneObject())
   {
      char text[16];
      std::snprintf(text, sizeof text, "%u", number++);
      k2dStream::setDynamicField(o, "mountID", text);
   }
   Parent::writeScript(stream, indent, flags);
   clearMountIds(*this);
   // The tile map returns only if it was a member before, is still the graph's global one and has
   // not been added again meanwhile. Comparing the pointers first means a replaced tile map is not
   // passed to isMember. It comes back at the end of the list.
   if (tileMapMember && tileMap == mpGlobalTileMap && !isMember(tileMap))
      listAppend(tileMap);
}

void k2dSceneGraph::performPostInit()
{
   // Ids are gathered first because an object's performPostInit may change the scene list or
   // delete objects, which would break a direct walk. An id that no longer finds a scene object is
   // skipped.
   Vector<SimObjectId> ids;
   for (k2dSceneObject *o = getFirstSceneObject(); o && !isSentinel(o); o = o->getNextSceneObject())
      ids.push_back(o->getId());
   SimObjectPtr<k2dSceneGraph> self(this);
   for (SimObjectId id : ids)
   {
      k2dSceneObject *o = dynamic_cast<k2dSceneObject *>(Sim::findObjectById(id));
      if (o)
         o->performPostInit();
      // If the graph was deleted by one of these calls, the cleanup below would touch freed
      // memory.
      if (self.isNull())
         return;
   }
   // Mount numbers are removed only after every object has had its turn, since a later object may
   // still need the number of an earlier one.
   clearMountIds(*this);
   clearLoadingSceneGraph();
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(k2dSceneGraph, loadScene, bool, 3, 3, "(file) Replaces the scene with a scene file's.")
{
   return object->loadScene(argv[2]);
}

ConsoleMethod(k2dSceneGraph, saveScene, bool, 3, 3, "(file) Writes the scene to a scene file.")
{
   return object->saveScene(argv[2]);
}

ConsoleMethod(k2dSceneGraph, performPostInit, void, 2, 2, "() Rebuilds the mounts of a level that has just run.")
{
   object->performPostInit();
}
