// The scene graph: membership, the scene list, ticking, deferred deletes, draw order and
// picks.
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dObjectMarkers.h"
#include "K2D/k2dQuadBatch.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dTileMap.h"
#include "K2D/k2dSceneWindow.h"
#include "platform/platformGL.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "math/mMathFn.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include <algorithm>
#include <cmath>
#include <cstring>

//-----------------------------------------------------------------------------
// k2dSceneGraphDatablock
//-----------------------------------------------------------------------------

IMPLEMENT_CO_DATABLOCK_V1(k2dSceneGraphDatablock);

// The defaults match the fallback in onAdd: 256 bins of 20 units on each axis, so the grid repeats
// every 5,120 units.
k2dSceneGraphDatablock::k2dSceneGraphDatablock()
   : mContainerBinSize(20.0f), mContainerBinCount(256), mUseLayerSorting(true), mLastInFrontSorting(true)
{
}

void k2dSceneGraphDatablock::initPersistFields()
{
   Parent::initPersistFields();
   addField("containerBinSize", TypeF32, Offset(mContainerBinSize, k2dSceneGraphDatablock));
   // The count is registered as a signed field and cast to U32 in onAdd, so a negative value
   // arrives as a huge number and fails the upper bound in validContainerSettings.
   addField("containerBinCount", TypeS32, Offset(mContainerBinCount, k2dSceneGraphDatablock));
   addField("useLayerSorting", TypeBool, Offset(mUseLayerSorting, k2dSceneGraphDatablock));
   addField("lastInFrontSorting", TypeBool, Offset(mLastInFrontSorting, k2dSceneGraphDatablock));
}

//-----------------------------------------------------------------------------
// Construction
//-----------------------------------------------------------------------------

IMPLEMENT_CONOBJECT(k2dSceneGraph);

// These are the texts the layerSortMode fields accept. The count given to gLayerSortTable below
// must match the number of rows here.
static EnumTable::Enums gLayerSortEnums[] = {
   {k2dSceneGraph::SORT_NORMAL, "Normal"}, {k2dSceneGraph::SORT_Y_AXIS, "Y Axis"},
   {k2dSceneGraph::SORT_X_AXIS, "X Axis"}, {k2dSceneGraph::SORT_NEG_Y_AXIS, "-Y Axis"},
   {k2dSceneGraph::SORT_NEG_X_AXIS, "-X Axis"},
};
static EnumTable gLayerSortTable(5, gLayerSortEnums);

// The pointer lives in a function so that it is constructed on first use, whatever the order of
// static initialisation. Being a SimObjectPtr, it reads as null once the graph it names is
// deleted.
static SimObjectPtr<k2dSceneGraph> &loadingSceneGraph()
{
   static SimObjectPtr<k2dSceneGraph> graph;
   return graph;
}

k2dSceneGraph *k2dSceneGraph::getLoadingSceneGraph() { return loadingSceneGraph(); }
void k2dSceneGraph::clearLoadingSceneGraph() { loadingSceneGraph() = nullptr; }

// A new graph has neither a scene list nor bins. Both are made in onAdd, so methods that may run
// earlier test mpSceneObjectList before they use it.
k2dSceneGraph::k2dSceneGraph()
   : SimSet(LinkClassName | LinkSuperClassName), mInitialised(false), mSceneObjectCount(0), mSceneTime(0.0f),
     mScenePaused(false), mConstantForce(0, 0), mConstantForceActive(false), mConstantForceGravitic(false),
     mDebugMask(0), mMaxBinRelocations(0), mMaxBinCollisionSearches(0), mpSceneObjectList(nullptr),
     mpGlobalTileMap(nullptr), mDrawOrderCounter(0), mUseLayerSorting(true), mLastInFrontSorting(true),
     mSerialiseCounter(2), mLoading(false), mpRenderingWindow(nullptr), mConfigDataBlock(nullptr),
     mLastSerialiseId(1)
{
   for (U32 i = 0; i < MaxLayers; i++)
      mLayerSortMode[i] = SORT_NORMAL;
}

k2dSceneGraph::~k2dSceneGraph()
{
   // The tile map holds the address of this member in order to clear it. The address must be
   // withdrawn before the graph's memory goes, or a tile map that outlives the graph would write
   // into freed memory.
   if (mpGlobalTileMap)
      mpGlobalTileMap->untrackPointer(&mpGlobalTileMap);
   // The sentinel is still null when onAdd never got as far as creating it; deleting null does
   // nothing.
   delete mpSceneObjectList;
   mpSceneObjectList = nullptr;
}

void k2dSceneGraph::initPersistFields()
{
   Parent::initPersistFields();
   addField("config", Typek2dBaseDatablockPtr, Offset(mConfigDataBlock, k2dSceneGraph));
   addField("UseLayerSorting", TypeBool, Offset(mUseLayerSorting, k2dSceneGraph));
   // Each layer gets a field of its own, layerSortMode0 upwards, that points at one array element.
   // The offset steps by sizeof(S32), so the elements of mLayerSortMode must keep that size. The
   // name goes through the string table because the buffer is gone after each turn of the loop.
   for (U32 i = 0; i < MaxLayers; i++)
   {
      char name[32];
      dSprintf(name, sizeof(name), "layerSortMode%d", (S32)i);
      addField(StringTable->insert(name), TypeEnum, Offset(mLayerSortMode, k2dSceneGraph) + i * sizeof(S32), 1,
               &gLayerSortTable);
   }
   addField("DebugRendering", TypeS32, Offset(mDebugMask, k2dSceneGraph));
}

bool k2dSceneGraph::onAdd()
{
   if (!Parent::onAdd())
      return false;

   // The config is optional, and the cast gives null for a datablock of another kind. A valid
   // datablock with unusable bin settings still leaves the graph initialised, because initialise
   // replaces such settings itself; the second call below serves graphs without a usable config.
   k2dSceneGraphDatablock *config = dynamic_cast<k2dSceneGraphDatablock *>(mConfigDataBlock);
   if (k2dBaseDatablock::isValidDatablock(config))
      initialise(config->mContainerBinSize, U32(config->mContainerBinCount), config->mUseLayerSorting,
                 config->mLastInFrontSorting);
   if (!mInitialised)
      initialise(20.0f, 256, true, true);

   // This object is the sentinel of the circular scene list: the list is empty when the sentinel's
   // next object is the sentinel itself. It must exist before the tile map is added, since
   // addToScene refuses to work without it.
   mpSceneObjectList = new k2dSceneObject;
   clearPickList();

   k2dTileMap *tileMap = dynamic_cast<k2dTileMap *>(ConsoleObject::create("k2dTileMap"));
   if (tileMap)
   {
      if (tileMap->registerObject())
      {
         tileMap->setFlags(ModStaticFields | ModDynamicFields);
         if (addToScene(tileMap, true))
         {
            // Tracking clears the member if the tile map is deleted before the graph. The
            // destructor undoes it.
            mpGlobalTileMap = tileMap;
            tileMap->trackPointer(&mpGlobalTileMap);
         }
      }
      else
         delete tileMap;
   }

   // This is set before the script callback, so a script's onAdd already sees this graph as the
   // loading one. With several graphs, the one registered last wins.
   loadingSceneGraph() = this;
   Con::executeMethodArgs(this, 1, "onAdd");
   return true;
}

void k2dSceneGraph::onRemove()
{
   // The script hears of the removal first, while the scene still holds its objects.
   Con::executeMethodArgs(this, 1, "onRemove");
   Parent::onRemove();
   clearScene(true);
   // Forcing treats every queued request as ready. The requests cannot wait for a later tick,
   // because processTick does nothing for a graph that is no longer registered.
   processDeleteRequests(true);
   // Resetting a window may take it off this list through detachWindow. If it is still last
   // afterwards it is removed here, so each turn shortens the list and the loop ends.
   while (!mAttachedWindows.empty())
   {
      SimObject *window = mAttachedWindows.last();
      if (k2dSceneWindow *w = dynamic_cast<k2dSceneWindow *>(window))
         w->resetSceneGraph();
      if (!mAttachedWindows.empty() && mAttachedWindows.last() == window)
         mAttachedWindows.removeObject(window);
   }
}

//-----------------------------------------------------------------------------
// Set-up
//-----------------------------------------------------------------------------

/// True when the bin size and count can make a grid (a warning otherwise).
static bool validContainerSettings(const char *where, F32 binSize, U32 binCount)
{
   // The finite test is needed beside the comparison: NaN would pass "binSize <= 0" as false, and
   // infinity is greater than zero.
   if (!std::isfinite(binSize) || binSize <= 0.0f)
   {
      Con::printWarning("%s - Invalid container bin size (%f); must be greater than zero!", where, binSize);
      return false;
   }
   // The count applies to each axis, so the number of bins grows with its square: 256 gives 65,536
   // bins.
   if (binCount < 1 || binCount > k2dSceneGraph::MaxBinCount)
   {
      Con::printWarning("%s - Invalid container bin count (%d); must be 1 to %d!", where, (S32)binCount,
                        (S32)k2dSceneGraph::MaxBinCount);
      return false;
   }
   return true;
}

void k2dSceneGraph::initialise(F32 binSize, U32 binCount, bool useLayerSorting, bool lastInFrontSorting)
{
   // Initialising again empties the scene and requests deletion of its objects. Use
   // resizeContainerBins to change the grid and keep them.
   if (mInitialised)
      clearScene(true);
   // Invalid settings leave an existing grid as it was, and a container without bins gets the
   // default grid. Either way the container has bins when mInitialised is set.
   if (validContainerSettings("k2dSceneGraph::initialise()", binSize, binCount))
      mSceneContainer.initialise(this, binSize, binCount);
   else if (!mSceneContainer.hasBins())
      mSceneContainer.initialise(this, 20.0f, 256);
   mUseLayerSorting = useLayerSorting;
   mLastInFrontSorting = lastInFrontSorting;
   mInitialised = true;
}

void k2dSceneGraph::resizeContainerBins(F32 binSize, U32 binCount)
{
   if (!validContainerSettings("k2dSceneGraph::resizeContainerBins()", binSize, binCount))
      return;
   // With nothing in the scene list there are no references to carry over, so the grid is simply
   // laid out again.
   if (mSceneObjectCount == 0 || !mpSceneObjectList)
   {
      mSceneContainer.initialise(this, binSize, binCount);
      return;
   }
   // Every object has to leave the bins before the new layout, because the container frees all
   // references when it is initialised and the objects would keep pointers to them. Ranges
   // computed for the old bin size mean nothing in the new grid, so each object is then filed
   // afresh.
   for (k2dSceneObject *o = getFirstSceneObject(); o && !isSentinel(o); o = o->mpNextSceneObject)
      if (o->mpFirstBinReference)
         mSceneContainer.removeSceneObject(o);
   mSceneContainer.initialise(this, binSize, binCount);
   for (k2dSceneObject *o = getFirstSceneObject(); o && !isSentinel(o); o = o->mpNextSceneObject)
      mSceneContainer.relocateObject(o);
}

//-----------------------------------------------------------------------------
// The scene list
//-----------------------------------------------------------------------------

k2dSceneObject *k2dSceneGraph::getFirstSceneObject() const
{
   // Callers get null for an empty list and never the sentinel. Loops that follow
   // mpNextSceneObject from here must stop at isSentinel, since the list is circular.
   if (!mpSceneObjectList || mpSceneObjectList->mpNextSceneObject == mpSceneObjectList)
      return nullptr;
   return mpSceneObjectList->mpNextSceneObject;
}

k2dSceneObject *k2dSceneGraph::getSceneObject(U32 index) const
{
   // The bound keeps the walk below from reaching the sentinel, which is why it has no isSentinel
   // test. The cost grows with the index, so visiting the whole scene this way takes quadratic
   // time.
   if (index >= mSceneObjectCount)
      return nullptr;
   k2dSceneObject *o = getFirstSceneObject();
   for (U32 i = 0; o && i < index; i++)
      o = o->mpNextSceneObject;
   return o;
}

// The entries keep the id beside the pointer, so a caller that runs scripts between entries can
// find out through resolveEntry whether an object still exists before touching it.
void k2dSceneGraph::takeSnapshot(Vector<DeleteRequest> &out)
{
   out.clear();
   for (k2dSceneObject *o = getFirstSceneObject(); o && !isSentinel(o); o = o->mpNextSceneObject)
      out.push_back({o->getId(), o, false});
}

/// The object of a snapshot entry when it still exists (registered objects by their id).
static k2dSceneObject *resolveEntry(const k2dSceneGraph::DeleteRequest &entry)
{
   // An unregistered object has id 0 and cannot be looked up, so its pointer is returned
   // unchecked.
   if (entry.mObjectId == 0)
      return entry.mpSceneObject;
   // The pointer is compared as well as the id, so an entry does not resolve to some other object
   // that now answers to the same id.
   SimObject *found = Sim::findObjectById(entry.mObjectId);
   return found == entry.mpSceneObject ? entry.mpSceneObject : nullptr;
}

//-----------------------------------------------------------------------------
// Membership
//-----------------------------------------------------------------------------

bool k2dSceneGraph::addToScene(k2dSceneObject *object, bool callback)
{
   if (!object || !mpSceneObjectList)
      return false;
   // An object belongs to one scene at a time, so it leaves its present one first, even when that
   // is this graph. The layer is checked only afterwards: an object refused for its layer is then
   // in no scene.
   if (object->mpSceneGraph)
   {
      if (!object->mIsChild && Con::getBoolVariable("$pref::K2D::warnSceneOccupancy", false))
         Con::printWarning("k2dSceneGraph::addToScene() - Object '%s' is already in a SceneGraph!.",
                           object->getIdString());
      object->mpSceneGraph->removeFromScene(object);
   }
   if (object->mLayer < 0 || object->mLayer >= S32(MaxLayers))
   {
      Con::printWarning("k2dSceneGraph::addToScene() - Object '%s' has invalid layer!", object->getIdString());
      return false;
   }
   const SimObjectId id = object->getId();
   object->setSceneGraphReference(this);
   object->getParentPhysics().setSpatialDirty();
   object->updateSpatialConfig(true);
   // New objects go to the end of the list, just before the sentinel. The count changes only
   // together with the links, here and in removeFromScene, so the two stay in step.
   if (!object->isLinked())
   {
      object->linkAfter(mpSceneObjectList->mpPreviousSceneObject);
      mSceneObjectCount++;
   }
   // Objects added during loading keep the draw order they already have. Otherwise the counter
   // runs up or down: starting from 0, three objects get 0, 1, 2 with last-in-front sorting and
   // -1, -2, -3 without it. Low numbers are drawn first, so the newest object ends up in front or
   // behind accordingly.
   if (!mLoading)
   {
      if (mLastInFrontSorting)
         object->mDrawOrder = mDrawOrderCounter++;
      else
         object->mDrawOrder = --mDrawOrderCounter;
   }

   // One pass of each tick step with no elapsed time; scripts may delete anything meanwhile.
   SimObjectPtr<k2dSceneGraph> self(this);
   // The id was read before any step ran, so the checks between the steps can tell that the object
   // is gone without reading it. The graph is checked first because its members are used next.
   const DeleteRequest entry = {id, object, false};
   object->preIntegrate(mSceneTime, 0.0f, &mDebugStats);
   if (self.isNull() || !resolveEntry(entry))
      return false;
   object->integrateObject(mSceneTime, 0.0f, &mDebugStats);
   if (self.isNull() || !resolveEntry(entry))
      return false;
   object->onUpdate(mSceneTime, 0.0f, &mDebugStats);
   // The last check also asks whether the object is still in this scene, since a step may have
   // removed it or moved it to another graph. It must not become a member here in that case.
   if (self.isNull() || !resolveEntry(entry) || object->mpSceneGraph != this)
      return false;

   // The member list is a plain vector: membership is kept in the object, not searched.
   if (!object->mGraphMember && !heldByGroup(object))
   {
      // mGraphMember must say exactly whether the object is in the member list, as removal relies
      // on it instead of searching. Objects held by a group are left out, because they are reached
      // through that group.
      listAppend(object);
      object->mGraphMember = true;
   }
   if (callback && object->isProperlyAdded())
      Con::executeMethodArgs(object, 2, "onAddToScene", getIdString());
   return true;
}

void k2dSceneGraph::removeFromScene(k2dSceneObject *object)
{
   if (!object)
      return;
   if (!object->mpSceneGraph)
   {
      Con::printWarning("k2dSceneGraph::removeFromScene() - Object '%s' is not in a SceneGraph!.",
                        object->getIdString());
      return;
   }
   // The call is passed on to the graph that really holds the object, so callers need not know
   // which one that is.
   if (object->mpSceneGraph != this)
   {
      object->mpSceneGraph->removeFromScene(object);
      return;
   }
   // Mounted children are told that their parent leaves (owned ones are deleted safely).
   for (U32 i = 0; i < object->mMountedChildren.size(); i++)
   {
      k2dSceneObject *child = object->mMountedChildren[i].mObject;
      if (object->mMountedChildren[i].mLiveCount > 0 && child->getMountedParent() == object)
         child->onMountParentRemoved(object);
   }
   object->mMountedChildren.clear();
   // The parent is remembered before dismounting, because afterwards the object no longer names
   // it. The loop then drops the parent's entry for this child, if there still is one.
   if (k2dSceneObject *parent = object->getMountedParent())
   {
      object->dismount();
      for (U32 i = 0; i < parent->mMountedChildren.size(); i++)
         if (parent->mMountedChildren[i].mObject == object)
         {
            parent->mMountedChildren.erase(i);
            break;
         }
   }
   if (object->mpCameraMountWindow)
      object->mpCameraMountWindow->dismountMe(object);
   if (object->isLinked())
   {
      object->unlink();
      mSceneObjectCount--;
   }
   // The bin references must go while the object still belongs to this graph, or queries would go
   // on finding an object that has left the scene.
   if (object->mpFirstBinReference)
      mSceneContainer.removeSceneObject(object);
   object->setSceneGraphReference(nullptr);
   // An object is filed either directly in the member list or in a group; the flag tells which of
   // the two it has to leave.
   if (object->mGraphMember)
   {
      object->mGraphMember = false;
      listErase(object);
   }
   else
      leaveOwningGroup(object);
   // The script runs last, when the object is completely out of the scene. It may delete the
   // object or add it again, so callers must check the object before using it further, as
   // clearScene does.
   if (object->isProperlyAdded())
      Con::executeMethodArgs(object, 2, "onRemoveFromScene", getIdString());
}

// addObject (objects and groups) lives with the object groups.

void k2dSceneGraph::removeMember(SimObject *obj)
{
   // A direct member is erased here so that its flag is cleared along with the list entry.
   // Anything else takes the ordinary path of the parent class.
   if (k2dSceneObject *object = dynamic_cast<k2dSceneObject *>(obj))
      if (object->mGraphMember && object->mpSceneGraph == this)
      {
         object->mGraphMember = false;
         listErase(obj);
         return;
      }
   Parent::removeMember(obj);
}

void k2dSceneGraph::clearScene(bool deleteObjects)
{
   if (!mpSceneObjectList || mSceneObjectCount == 0)
      return;
   SimObjectPtr<k2dSceneGraph> self(this);

   // Take every scene object out of the member list.
   for (SimObject *member : snapshot())
   {
      // Clearing the flag here means that removeFromScene, called for the same objects below,
      // finds them no longer direct members and does not search the list again.
      k2dSceneObject *o = dynamic_cast<k2dSceneObject *>(member);
      if (o && o->mGraphMember && o->mpSceneGraph == this)
      {
         o->mGraphMember = false;
         listErase(o);
      }
   }

   // Scripts called from here may add objects again; a bounded number of rounds.
   for (U32 round = 0; round < 64 && self.isValid() && mSceneObjectCount != 0; round++)
   {
      // The list is taken anew in each round, so objects that scripts added in the round before
      // are caught too. A script that adds objects every time can still leave some behind after
      // the 64th round.
      takeSnapshot(mDeleteRequestsTemp);
      // The loop works on a local copy because a script may call clearScene again, which refills
      // the member, or delete the graph, which frees it.
      Vector<DeleteRequest> snapshot = mDeleteRequestsTemp;
      for (U32 i = 0; i < snapshot.size() && self.isValid(); i++)
      {
         // An earlier removal may have deleted this object or taken it out of the scene, for
         // example as a mounted child, so both are tested before it is removed.
         k2dSceneObject *o = resolveEntry(snapshot[i]);
         if (!o || o->mpSceneGraph != this)
            continue;
         removeFromScene(o);
         if (self.isNull())
            return;
         // The entry is resolved again because removeFromScene has just run a script that may have
         // deleted the object.
         o = resolveEntry(snapshot[i]);
         if (deleteObjects && o)
            o->safeDelete();
      }
   }
}

void k2dSceneGraph::addDeleteRequest(k2dSceneObject *object)
{
   // The pending flag limits an object to one request, however often its deletion is asked for.
   if (!object || object->mDeletePending)
      return;
   // Only the id is stored. The pointer is looked up each time the requests are processed, so a
   // request may safely outlast its object.
   mDeleteRequests.push_back({object->getId(), nullptr, false});
   object->mDeletePending = true;
}

void k2dSceneGraph::processDeleteRequests(bool force)
{
   // Requests whose object no longer exists are dropped; the index moves on only when an entry
   // stays, because erasing shifts the next one into its place. This is also how requests carried
   // out in an earlier call leave the list.
   for (U32 i = 0; i < mDeleteRequests.size();)
   {
      k2dSceneObject *o = dynamic_cast<k2dSceneObject *>(Sim::findObjectById(mDeleteRequests[i].mObjectId));
      if (!o)
      {
         mDeleteRequests.erase(i);
         continue;
      }
      mDeleteRequests[i].mpSceneObject = o;
      mDeleteRequests[i].mSafeDeleteReady = force || o->mSafeDeleteReady;
      i++;
   }
   if (mDeleteRequests.empty())
      return;
   mDeleteRequestsTemp = mDeleteRequests;
   bool allReady = true;
   for (const DeleteRequest &r : mDeleteRequestsTemp)
      allReady = allReady && r.mSafeDeleteReady;

   SimObjectPtr<k2dSceneGraph> self(this);
   // The working list is a copy: a script may queue or delete anything meanwhile.
   Vector<DeleteRequest> work = mDeleteRequestsTemp;
   mDeleteRequestsTemp.clear();
   char idText[16];
   for (U32 i = 0; i < work.size(); i++)
   {
      // Objects that are not ready wait for a later call. With three requests of which only the
      // second is not ready, the first and third objects are deleted now and the second stays
      // pending.
      if (!allReady && !work[i].mSafeDeleteReady)
      {
         mDeleteRequestsTemp.push_back(work[i]);
         continue;
      }
      const SimObjectId id = work[i].mObjectId;
      // A callback for an earlier request may already have deleted this object.
      if (!dynamic_cast<k2dSceneObject *>(Sim::findObjectById(id)))
         continue;
      dSprintf(idText, sizeof(idText), "%d", (S32)id);
      Con::executeMethodArgs(this, 2, "onSafeDelete", idText);
      if (self.isNull())
         return;
      // The id is looked up once more, since the onSafeDelete script may have deleted the object
      // itself.
      if (k2dSceneObject *o = dynamic_cast<k2dSceneObject *>(Sim::findObjectById(id)))
         o->deleteObject();
      if (self.isNull())
         return;
   }
}

//-----------------------------------------------------------------------------
// Ticking
//-----------------------------------------------------------------------------

bool k2dSceneGraph::passesTickFilter(k2dSceneObject *o) const
{
   // The order of the tests matters. An object that has not integrated yet passes whatever its
   // state, so even a disabled or paused one gets its first steps.
   if (!o->mHasIntegrated)
      return true;
   // An object waiting for deletion goes on ticking until it is ready to be deleted, regardless of
   // being disabled or paused.
   if (o->mDeletePending)
      return !o->mSafeDeleteReady;
   k2dSceneObject *parent = o->mpMountedTo;
   // A disabled or paused child that its mount owns follows its parent: it ticks while the parent
   // is enabled or, respectively, not paused. A disabled object is decided by the first test alone
   // and never reaches the paused one.
   if (!o->isEnabled())
      return parent && o->mMountOwned && parent->isEnabled();
   if (o->mPaused)
      return parent && o->mMountOwned && !parent->mPaused;
   return true;
}

void k2dSceneGraph::refreshTickSnapshot()
{
   // Three counters decide whether the last snapshot still holds: changes to scene lists, removals
   // from the id dictionary and changes to objects' tick steps. They are shared by all scenes, so
   // activity in another scene also causes a new snapshot, which costs time but changes no result.
   const U64 listChanges = k2dSceneObject::getSceneListChanges(), removals = SimIdDictionary::removals(),
             stepChanges = k2dSceneObject::getTickStepChanges();
   if (mTickSnapshotReusable && mTickSnapshotListChanges == listChanges && mTickSnapshotRemovals == removals &&
       mTickSnapshotStepChanges == stepChanges)
      return;
   takeSnapshot(mTickSnapshot);
   for (DeleteRequest &e : mTickSnapshot)
      e.mTickSteps = U8(e.mpSceneObject->getTickSteps());
   mTickSnapshotListChanges = listChanges;
   mTickSnapshotRemovals = removals;
   mTickSnapshotStepChanges = stepChanges;
   // An unregistered object may be registered later under a new id: such a list is retaken.
   mTickSnapshotReusable = true;
   for (const DeleteRequest &e : mTickSnapshot)
      if (e.mObjectId == 0)
         mTickSnapshotReusable = false;
}

/// How many snapshot entries ahead a pass asks for the fields it reads first.
static const U32 kTickPrefetchAhead = 4;

/// resolveEntry for the tick's snapshot: an entry found registered needs no new lookup while
/// no object has left the id dictionary since.
static k2dSceneObject *resolveTickEntry(k2dSceneGraph::DeleteRequest &entry)
{
   if (entry.mObjectId == 0)
      return entry.mpSceneObject;
   const U64 now = SimIdDictionary::removals();
   if (entry.mFoundAt != now)
   {
      if (Sim::findObjectById(entry.mObjectId) != entry.mpSceneObject)
         return nullptr;
      entry.mFoundAt = now;
   }
   k2dLiveObject::vouch(entry.mpSceneObject);
   return entry.mpSceneObject;
}

bool k2dSceneGraph::runTickPass(S32 pass, const k2dLiveObject &self)
{
   refreshTickSnapshot();
   // The snapshot is brought up to date before each pass, so an object added during one pass takes
   // part in the next.
   const k2dObjectMarkers::Pass markers;
   // The first and last passes pass over objects whose step would do nothing, as long as no
   // object's steps changed meanwhile (the check runs for each object: a step may change them).
   const U32 step = pass == 0 ? U32(k2dSceneObject::TickPreIntegrate)
                              : (pass == 2 ? U32(k2dSceneObject::TickUpdate) : 0u);
   // The middle pass has step 0 and so skips nothing. As soon as any object's steps change, the
   // stored bits are no longer trusted and every remaining object is visited.
   auto skipped = [&](const DeleteRequest &e) {
      return step && !(e.mTickSteps & step) && k2dSceneObject::getTickStepChanges() == mTickSnapshotStepChanges;
   };
   // Bin moves are made after the pass (or before anything reads the bins meanwhile).
   mSceneContainer.beginDeferredMoves();
   for (U32 i = 0; i < mTickSnapshot.size(); i++)
   {
      if (i + kTickPrefetchAhead < mTickSnapshot.size() && !skipped(mTickSnapshot[i + kTickPrefetchAhead]))
         mTickSnapshot[i + kTickPrefetchAhead].mpSceneObject->prefetchTickState();
      if (skipped(mTickSnapshot[i]))
         continue;
      k2dSceneObject *o = resolveTickEntry(mTickSnapshot[i]);
      // An object can still exist and yet have left this scene since the snapshot was taken, or
      // have been disabled by an earlier object's step, so both are checked right before its own
      // step.
      if (!o || o->mpSceneGraph != this || !passesTickFilter(o))
         continue;
      // The step is always 0.032 seconds, the same amount processTick adds to the scene time, and
      // must be changed in both places together.
      if (pass == 0)
         o->preIntegrate(mSceneTime, 0.032f, &mDebugStats);
      else if (pass == 1)
         o->integrateObject(mSceneTime, 0.032f, &mDebugStats);
      else
         o->onUpdate(mSceneTime, 0.032f, &mDebugStats);
      // The deferral is not ended here because the container went away with the graph. False tells
      // processTick to return without touching any member.
      if (self.isDeleted())
         return false;
   }
   mSceneContainer.endDeferredMoves();
   return true;
}

void k2dSceneGraph::processTick()
{
   if (!isProperlyAdded() || !mpSceneObjectList)
      return;
   PROFILE_SCOPE(K2D_k2dSceneGraph_processTick);
   const k2dLiveObject self(this);

   // Deletions are processed before the pause is looked at, so objects can still be deleted while
   // the scene is paused.
   processDeleteRequests(false);
   if (self.isDeleted() || mScenePaused)
      return;

   // The time advances before the passes, so all three see the time at the end of the tick.
   mSceneTime += 0.032f;

   // Each pass covers the whole scene before the next begins, so no object integrates until the
   // others have been prepared, and updates see the positions after integration.
   if (mSceneObjectCount != 0)
   {
      {
         PROFILE_SCOPE(K2D_k2dSceneGraph_preIntegrate);
         if (!runTickPass(0, self))
            return;
      }
      {
         PROFILE_SCOPE(K2D_k2dSceneGraph_integrateObject);
         if (!runTickPass(1, self))
            return;
      }
      {
         PROFILE_SCOPE(K2D_k2dSceneGraph_postIntegrate);
         if (!runTickPass(2, self))
            return;
      }
   }

   k2dDebugStats &st = mDebugStats;
   // With no potential collisions the rate counts as 100 per cent, which avoids dividing by zero;
   // 5 actual out of 20 potential gives 25.
   st.objectHitPercCollisions =
      st.objectPotentialCollisions ? 100.0f * F32(st.objectActualCollisions) / F32(st.objectPotentialCollisions) : 100.0f;
   mMaxBinRelocations = getMax(mMaxBinRelocations, st.objectBinRelocations);
   mMaxBinCollisionSearches = getMax(mMaxBinCollisionSearches, st.objectBinCollisionSearches);

   {
      PROFILE_SCOPE(K2D_k2dSceneGraph_onUpdateSceneTick);
      Con::executeMethodArgs(this, 1, "onUpdateSceneTick");
   }
   if (self.isDeleted())
      return;
   // The figures of the finished tick are kept for readers, and counting starts again. Whatever is
   // counted between ticks, such as by addToScene, goes into the next tick's figures.
   mLastDebugStats = mDebugStats;
   mDebugStats.reset();
}

void k2dSceneGraph::interpolateTick(F32 fraction)
{
   if (mScenePaused || !mpSceneObjectList || !isProperlyAdded())
      return;
   PROFILE_SCOPE(K2D_k2dSceneGraph_interpolateTick);
   const k2dObjectMarkers::Pass markers;
   // This walks the live list and not a snapshot, so interpolateObject must not unlink or delete
   // objects.
   for (k2dSceneObject *o = getFirstSceneObject(); o && !isSentinel(o); o = o->mpNextSceneObject)
      if (o->isEnabled() && !o->mPaused && !o->mDeletePending)
         o->interpolateObject(fraction);
}

void k2dSceneGraph::setConstantForce(const Point2F &force, bool gravitic)
{
   mConstantForce = force;
   mConstantForceGravitic = gravitic;
   // A force of practically no length switches the constant force off, so passing a zero vector is
   // the way to remove it.
   mConstantForceActive = mIsNotZeroF32(force.len());
}

static bool drawOrderLess(const k2dSceneObject *a, const k2dSceneObject *b) { return a->getDrawOrder() < b->getDrawOrder(); }

//-----------------------------------------------------------------------------
// Drawing
//-----------------------------------------------------------------------------

namespace
{
   /// The bits of a float as an unsigned number in the float's order (-0 taken as +0).
   U32 orderedBits(F32 value)
   {
      // Adding zero turns -0 into +0, so that both get the same bits.
      value += 0.0f;
      U32 bits;
      std::memcpy(&bits, &value, sizeof(bits));
      // Positive numbers get the top bit set and so sort above the negative ones, whose bits are
      // inverted because a larger magnitude means a smaller value. -1 becomes 0x407FFFFF, 0
      // becomes 0x80000000 and 1 becomes 0xBF800000.
      return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
   }

   /// Scene list places the key keeps (ties in a layer's sort fall back to the place).
   const U32 PlaceBits = 27;

   /// The sort key of an object on one axis: its position moved by its sort point.
   F32 sortKey(const k2dSceneObject *o, bool yAxis)
   {
      // The sort point is measured in half sizes from the object's centre. At y = 10 with a half
      // height of 4, a sort point of 1 sorts the object by 14.
      const k2dPhysics &ph = o->getParentPhysics();
      return yAxis ? ph.getPosition().y + o->getSortPoint().y * ph.getHalfSize().y
                   : ph.getPosition().x + o->getSortPoint().x * ph.getHalfSize().x;
   }
}

U64 k2dSceneGraph::renderSortKey(const k2dSceneObject *o, U32 layer, U32 place) const
{
   // Without layer sorting the order part stays 0, and the place in the scene list alone decides
   // within a layer.
   U32 order = 0;
   if (mUseLayerSorting)
   {
      switch (mLayerSortMode[layer])
      {
      case SORT_Y_AXIS: order = orderedBits(sortKey(o, true)); break;
      case SORT_X_AXIS: order = orderedBits(sortKey(o, false)); break;
      // Inverting the bits reverses the order, so the highest position on the axis is drawn first.
      case SORT_NEG_Y_AXIS: order = ~orderedBits(sortKey(o, true)); break;
      case SORT_NEG_X_AXIS: order = ~orderedBits(sortKey(o, false)); break;
      // Flipping the sign bit makes signed draw orders compare correctly as unsigned: -1 becomes
      // 0x7FFFFFFF, just below 0 at 0x80000000.
      default: order = U32(o->mDrawOrder) ^ 0x80000000u; break;
      }
   }
   // The layer is reversed so that the highest layer gets the lowest key and is drawn first, with
   // layer 0 last and on top.
   const U64 back = U64(MaxLayers - 1 - layer);
   // From the top, the key holds 5 bits of layer, 32 of order and 27 of place. The place is capped
   // at 134,217,727 so that it cannot spill into the order bits.
   return (back << (32 + PlaceBits)) | (U64(order) << PlaceBits) | U64(getMin(place, (1u << PlaceBits) - 1));
}

/// The frame's draw list: every object in the scene's bins (or always in scope) that shows,
/// passes both masks and whose bin rectangle meets the view, in draw order. One walk over the
/// scene list; the sort is skipped when the list is already in order (objects added in turn).
void k2dSceneGraph::collectRenderList(const RectF &view, U32 layerMask, U32 groupMask, k2dDebugStats *stats)
{
   mRenderList.clear();
   U32 place = 0;
   U32 perLayer[MaxLayers] = {};
   for (k2dSceneObject *o = getFirstSceneObject(); o && !isSentinel(o); o = o->mpNextSceneObject)
   {
      if (!o->mpFirstBinReference || !o->isEnabled() || o->mDeletePending || !o->mVisible ||
          (groupMask & o->mGraphGroupMask) == 0 || (layerMask & o->mLayerMask) == 0)
         continue;
      if (!o->mAlwaysInScope)
      {
         // The test is made on a copy because intersectWith shrinks its rectangle to the overlap,
         // and the view is needed whole for the next object.
         RectF overlap = view;
         if (!overlap.intersectWith(o->mWorldBinRectangle))
            continue;
      }
      // The mask keeps the index inside perLayer. The place counts accepted objects only, so it
      // still follows the order of the scene list.
      const U32 layer = U32(o->mLayer) & (MaxLayers - 1);
      perLayer[layer]++;
      mRenderList.push_back({renderSortKey(o, layer, place++), o});
   }
   const auto keyLess = [](const RenderEntry &a, const RenderEntry &b) { return a.key < b.key; };
   if (!std::is_sorted(mRenderList.begin(), mRenderList.end(), keyLess))
   {
      PROFILE_SCOPE(K2D_k2dSceneGraph_layerSorting);
      // A stable sort is not needed, since the place makes the keys differ even where layer and
      // order agree.
      std::sort(mRenderList.begin(), mRenderList.end(), keyLess);
   }
   if (mUseLayerSorting)
      for (U32 layer = 0; layer < MaxLayers; layer++)
         if (perLayer[layer] > 1)
            stats->objectsLayerSorted += perLayer[layer];
}

void k2dSceneGraph::renderView(const RectF &view, U32 layerMask, U32 groupMask, k2dDebugStats *stats)
{
   PROFILE_SCOPE(K2D_k2dSceneGraph_renderView);
   SimObjectPtr<k2dSceneGraph> self(this);
   {
      PROFILE_SCOPE(K2D_k2dSceneGraph_onUpdateSceneScript);
      // The script runs before the list is collected, so its changes to the scene show in this
      // frame. It may also delete the graph, hence the check that follows.
      Con::executeMethodArgs(this, 1, "onUpdateScene");
   }
   if (self.isNull())
      return;
   stats->objectsPotentialRender = 0;
   stats->objectsActualRendered = 0;
   stats->objectsLayerSorted = 0;
   collectRenderList(view, layerMask, groupMask, stats);

   if (!mRenderList.empty())
   {
      PROFILE_SCOPE(K2D_k2dSceneGraph_renderObjects);
      k2dQuadBatch &batch = k2dQuadBatch::getGlobalBatch();
      const U32 count = mRenderList.size();
      // The list holds plain pointers, so nothing called from this loop may delete an object or
      // collect the list again.
      for (U32 i = 0; i < count; i++)
      {
         k2dSceneObject *o = mRenderList[i].object;
         stats->objectsPotentialRender++;
         // An object that has not integrated yet counts as a potential render but is not drawn.
         if (o->mHasIntegrated)
         {
            RectF overlap = view;
            // For an always-in-scope object the intersection is not evaluated at all, and the
            // whole view is passed on; the others receive only the visible part of their clip
            // rectangle.
            if (o->mAlwaysInScope || overlap.intersectWith(o->mWorldClipRectangle))
            {
               o->renderObject(view, o->mAlwaysInScope ? view : overlap);
               stats->objectsActualRendered++;
            }
         }
         // The shift leaves only the layer bits, so the result is non-zero exactly when the next
         // object lies in another layer. The test for the last entry comes first and keeps the
         // read inside the list.
         const bool layerEnds = i + 1 == count || (mRenderList[i + 1].key ^ mRenderList[i].key) >> (32 + PlaceBits);
         if (layerEnds)
            k2dQuadBatch::flushAll(true);
         else if (batch.getQuadCount() >= k2dQuadBatch::EarlyFlushQuads)
            k2dQuadBatch::flushAll(true, true);
      }
      glDisable(GL_BLEND);
      glColor4f(1, 1, 1, 1);
   }
   stats->objectsHitPercRendered =
      stats->objectsPotentialRender ? 100.0f * F32(stats->objectsActualRendered) / F32(stats->objectsPotentialRender)
                                    : 100.0f;
}

//-----------------------------------------------------------------------------
// Draw order
//-----------------------------------------------------------------------------

k2dSceneGraph::eDrawOrderCommand k2dSceneGraph::getDrawOrderCommand(const char *text)
{
   // The position of a name is converted straight to the command, so the names must stay in the
   // order of the enum. Case does not matter.
   static const char *names[] = {"FRONT", "BACK", "FORWARD", "BACKWARD"};
   for (U32 i = 0; i < 4; i++)
      if (dStricmp(text, names[i]) == 0)
         return eDrawOrderCommand(i);
   return DRAWORDER_INVALID;
}

void k2dSceneGraph::collectLayer(U32 layer, ObjectVector &out)
{
   out.clear();
   for (k2dSceneObject *o = getFirstSceneObject(); o && !isSentinel(o); o = o->mpNextSceneObject)
      if (U32(o->mLayer) == layer)
         out.push_back(o);
   // The result runs from back to front. Objects with equal numbers stay in scene list order, the
   // same tie rule that renderSortKey follows.
   std::stable_sort(out.begin(), out.end(), drawOrderLess);
}

bool k2dSceneGraph::setLayerDrawOrder(k2dSceneObject *object, eDrawOrderCommand command)
{
   if (object->mpSceneGraph != this)
   {
      Con::printWarning("k2dSceneGraph::setLayerDrawOrder - Selected object is not in specified scene! '%s'.",
                        object->getIdString());
      return false;
   }
   if (mSceneObjectCount == 1)
      return false;
   ObjectVector layer;
   collectLayer(U32(object->mLayer), layer);
   S32 i = 0;
   for (U32 k = 0; k < layer.size(); k++)
      if (layer[k] == object)
         i = S32(k);
   const S32 last = S32(layer.size()) - 1;
   switch (command)
   {
   case DRAWORDER_FRONT:
   {
      if (i == last)
         return false;
      // The layer's existing numbers are passed round, so no new ones are needed and the other
      // objects keep their relative order. With A, B, C, D at 3, 5, 8, 9, bringing B to the front
      // gives C 5, D 8 and B 9.
      const S32 lastNumber = layer[last]->mDrawOrder;
      for (S32 k = last; k > i; k--)
         layer[k]->mDrawOrder = layer[k - 1]->mDrawOrder;
      object->mDrawOrder = lastNumber;
      // The member list is rearranged along with the numbers, here and in the other commands.
      moveBefore(object, nullptr);
      return true;
   }
   case DRAWORDER_BACK:
   {
      if (i == 0)
         return false;
      // This is the same rotation the other way: with A, B, C at 3, 5, 8, sending C to the back
      // gives C 3, A 5 and B 8.
      const S32 firstNumber = layer[0]->mDrawOrder;
      for (S32 k = 0; k < i; k++)
         layer[k]->mDrawOrder = layer[k + 1]->mDrawOrder;
      object->mDrawOrder = firstNumber;
      if (SimObject *front = first())
         moveBefore(object, front);
      return true;
   }
   case DRAWORDER_FORWARD:
   {
      if (i == last)
         return false;
      // Trading numbers with the neighbour moves both by one place and leaves the rest of the
      // layer alone.
      std::swap(object->mDrawOrder, layer[i + 1]->mDrawOrder);
      moveBefore(object, i + 2 <= last ? layer[i + 2] : nullptr);
      return true;
   }
   case DRAWORDER_BACKWARD:
   {
      if (i == 0)
         return false;
      std::swap(object->mDrawOrder, layer[i - 1]->mDrawOrder);
      moveBefore(object, layer[i - 1]);
      return true;
   }
   default:
      return false;
   }
}

bool k2dSceneGraph::setSceneDrawOrder(k2dSceneObject *object, eDrawOrderCommand command)
{
   if (object->mpSceneGraph != this)
   {
      Con::printWarning("k2dSceneGraph::setSceneDrawOrder - Selected object is not in specified scene! '%s'.",
                        object->getIdString());
      return false;
   }
   switch (command)
   {
   case DRAWORDER_FRONT:
   {
      bool changed = false;
      if (object->mLayer != 0)
      {
         object->setLayer(0);
         changed = true;
      }
      // The call comes first in the condition so that it runs even after a change of layer, where
      // the object still has to reach the front of its new layer.
      return setLayerDrawOrder(object, DRAWORDER_FRONT) || changed;
   }
   case DRAWORDER_BACK:
   {
      bool changed = false;
      if (object->mLayer != S32(MaxLayers - 1))
      {
         object->setLayer(MaxLayers - 1);
         changed = true;
      }
      return setLayerDrawOrder(object, DRAWORDER_BACK) || changed;
   }
   case DRAWORDER_FORWARD:
   {
      bool moved = false;
      // At the front of its layer the object goes to the back of the next layer towards 0, and the
      // loop then tries again to pass one object there. Empty layers are crossed this way: from
      // layer 3, with layer 2 empty and X in layer 1, the object ends in layer 1 in front of X. If
      // it meets nobody it stops in layer 0.
      for (;;)
      {
         if (setLayerDrawOrder(object, DRAWORDER_FORWARD))
            return true;
         if (object->mLayer == 0)
            return moved;
         object->setLayer(U32(object->mLayer - 1));
         setLayerDrawOrder(object, DRAWORDER_BACK);
         moved = true;
      }
   }
   case DRAWORDER_BACKWARD:
   {
      bool moved = false;
      // This mirrors the forward case: the object enters the next higher layer at its front, then
      // steps behind one object there, and stops at the last layer.
      for (;;)
      {
         if (setLayerDrawOrder(object, DRAWORDER_BACKWARD))
            return true;
         if (object->mLayer == S32(MaxLayers - 1))
            return moved;
         object->setLayer(U32(object->mLayer + 1));
         setLayerDrawOrder(object, DRAWORDER_FRONT);
         moved = true;
      }
   }
   default:
      return false;
   }
}

//-----------------------------------------------------------------------------
// Picks
//-----------------------------------------------------------------------------

void k2dSceneGraph::clearPickList()
{
   mPickList.clear();
   for (U32 i = 0; i < MaxLayers; i++)
      mLayerPickList[i].clear();
}

void k2dSceneGraph::appendToLayerPickList(k2dSceneObject *object, void *graph)
{
   // The container's callbacks are plain functions, so the graph arrives as the user data. The
   // mask keeps the index inside the per-layer lists.
   static_cast<k2dSceneGraph *>(graph)->mLayerPickList[U32(object->mLayer) & 31].push_back(object);
}

void k2dSceneGraph::appendToPickList(k2dSceneObject *object, void *graph)
{
   static_cast<k2dSceneGraph *>(graph)->mPickList.push_back(object);
}

static bool drawOrderGreater(const k2dSceneObject *a, const k2dSceneObject *b) { return a->getDrawOrder() > b->getDrawOrder(); }

U32 k2dSceneGraph::pickExact(ObjectVector *layerLists, bool (*exact)(k2dSceneObject *, void *), void *data)
{
   // Layer 0 is the front, and within a layer high draw orders come first, so the pick list runs
   // from front to back and its first entry is the topmost object. The sort uses draw order
   // whatever the layer's sort mode. Without an exact test every candidate is accepted.
   for (U32 layer = 0; layer < MaxLayers; layer++)
   {
      ObjectVector &list = layerLists[layer];
      if (mUseLayerSorting && list.size() > 1)
         std::stable_sort(list.begin(), list.end(), drawOrderGreater);
      for (U32 i = 0; i < list.size(); i++)
         if (!exact || exact(list[i], data))
            mPickList.push_back(list[i]);
   }
   return mPickList.size();
}

static bool pointExact(k2dSceneObject *object, void *point)
{
   return object->isPointInObject(*static_cast<Point2F *>(point));
}

/// True when a body's coordinates are small enough for the exact tests' products.
static bool exactTestable(const k2dPhysics &p)
{
   // Two factors of this size give at most 1e36, which still fits a float. A NaN position fails
   // the comparison and also counts as not testable.
   const F32 limit = 1e18f;
   return std::fabs(p.getPosition().x) < limit && std::fabs(p.getPosition().y) < limit && p.getSize().x < limit &&
          p.getSize().y < limit;
}

/// A temporary body swept over 1/300 s must touch the object's own physics. Bodies too
/// large for the tests' arithmetic keep the container's rectangle answer.
static bool sweptExact(k2dSceneObject *object, void *probe)
{
   if (!exactTestable(*static_cast<k2dPhysics *>(probe)) || !exactTestable(object->getParentPhysics()))
      return true;
   k2dCollisionStatus status;
   dMemset(&status, 0, sizeof(status));
   status.mDstObject = object;
   status.mDstPhysics = &object->getParentPhysics();
   return static_cast<k2dPhysics *>(probe)->calculateCollision(0.0033333334f, &status);
}

U32 k2dSceneGraph::pickPointObjects(const Point2F &point, U32 groupMask, U32 layerMask, bool showInvisible,
                                    k2dSceneObject *excluded)
{
   clearPickList();
   // The container search only gathers candidates near the point, and pointExact then decides. The
   // masks are passed in the opposite order to this method's own parameters; both are U32, so a
   // mix-up would compile.
   mSceneContainer.findObjects(RectF(point, Point2F(1.0f, 1.0f)), layerMask, groupMask, showInvisible, true,
                               appendToLayerPickList, this, excluded, false);
   Point2F p = point;
   return pickExact(mLayerPickList, pointExact, &p);
}

U32 k2dSceneGraph::pickRectObjects(const Point2F &c1, const Point2F &c2, U32 groupMask, U32 layerMask,
                                   bool showInvisible, k2dSceneObject *excluded)
{
   clearPickList();
   // The corners may come in any order. (10, 2) and (4, 8) become the minimum (4, 2) and maximum
   // (10, 8), which makes a 6 by 6 probe centred on (7, 5).
   const Point2F mn(getMin(c1.x, c2.x), getMin(c1.y, c2.y));
   const Point2F mx(getMax(c1.x, c2.x), getMax(c1.y, c2.y));
   mSceneContainer.findObjects(RectF(mn, mx - mn), layerMask, groupMask, showInvisible, true, appendToLayerPickList,
                               this, excluded, false);
   k2dPhysics probe;
   probe.initialise(nullptr);
   probe.setCollisionPolyPrimitive(4);
   probe.setSize(mx - mn);
   probe.setPosition((mn + mx) * 0.5f);
   return pickExact(mLayerPickList, sweptExact, &probe);
}

U32 k2dSceneGraph::pickRadiusObjects(const Point2F &centre, F32 radius, U32 groupMask, U32 layerMask,
                                     bool showInvisible, k2dSceneObject *excluded)
{
   clearPickList();
   // The search covers the square around the circle, so objects near its corners become
   // candidates; the circular probe then rejects those it does not touch.
   mSceneContainer.findObjects(RectF(centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius), layerMask,
                               groupMask, showInvisible, true, appendToLayerPickList, this, excluded, false);
   // The probe circle's radius is the pick radius (an inscribed circle of size 2r).
   k2dPhysics probe;
   probe.initialise(nullptr);
   probe.setCollisionDetection(k2dPhysics::CIRCLE);
   probe.setCircleSuperscribed(false);
   probe.setSize(Point2F(2.0f * radius, 2.0f * radius));
   probe.setPosition(centre);
   return pickExact(mLayerPickList, sweptExact, &probe);
}

static bool hitTimeLess(const k2dSceneObject *a, const k2dSceneObject *b) { return a->getPickHitTime() < b->getPickHitTime(); }

U32 k2dSceneGraph::pickLineObjects(const Point2F &start, const Point2F &end, U32 groupMask, U32 layerMask,
                                   bool showInvisible, k2dSceneObject *excluded)
{
   clearPickList();
   // The container already tests the segment against each object's physics and sets its hit time,
   // so the hits go straight into the pick list without pickExact.
   const U32 count = mSceneContainer.findObjectsOnLine(start, end, layerMask, groupMask, showInvisible,
                                                       appendToPickList, this, excluded);
   // Hits are ordered by time along the segment and not by layer, unlike the other picks.
   if (count > 1)
      std::stable_sort(mPickList.begin(), mPickList.end(), hitTimeLess);
   return count;
}

//-----------------------------------------------------------------------------
// Scene windows
//-----------------------------------------------------------------------------

void k2dSceneGraph::attachWindow(SimObject *window)
{
   // A window is entered once however often it is attached, so a single detach is enough.
   if (window && !mAttachedWindows.isMember(window))
      mAttachedWindows.addObject(window);
}

void k2dSceneGraph::detachWindow(SimObject *window)
{
   if (window && mAttachedWindows.isMember(window))
      mAttachedWindows.removeObject(window);
}

bool k2dSceneGraph::isWindowAttached(SimObject *window)
{
   return window && mAttachedWindows.isMember(window);
}
