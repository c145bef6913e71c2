#pragma once
// One 2D scene: it owns the list of scene objects in the scene, advances them in fixed
// 32 ms ticks, answers picks through its container, hands out draw order, and keeps the
// deferred deletes that scripts request while the scene ticks.
#include "K2D/k2dBaseDatablock.h"
#include "K2D/k2dDebugStats.h"
#include "K2D/k2dSceneContainer.h"
#include "core/iTickable.h"
#include "core/tVector.h"

class k2dSceneObject;
class k2dSceneObjectGroup;
class k2dLiveObject;
class Stream;
class k2dTileMap;

/// The configuration a scene graph reads when it is added.
class k2dSceneGraphDatablock : public k2dBaseDatablock
{
   typedef k2dBaseDatablock Parent;

public:
   k2dSceneGraphDatablock();
   DECLARE_CONOBJECT(k2dSceneGraphDatablock);
   static void initPersistFields();

   F32 mContainerBinSize;
   S32 mContainerBinCount;
   bool mUseLayerSorting;
   bool mLastInFrontSorting;
};

class k2dSceneGraph : public SimSet, public ITickable
{
   typedef SimSet Parent;

public:
   enum
   {
      MaxLayers = 32,
      MaxGroups = 32,
      MaxDebugModes = 8,
#ifdef ORVANE_FUZZING
      MaxBinCount = 256,   ///< the fuzz build's budget: 4,096 a side is 128 MB of bins per input
#else
      MaxBinCount = 4096,
#endif
   };
   enum eDrawOrderCommand
   {
      DRAWORDER_FRONT = 0,
      DRAWORDER_BACK,
      DRAWORDER_FORWARD,
      DRAWORDER_BACKWARD,
      DRAWORDER_INVALID,
   };
   enum eLayerSortMode
   {
      SORT_NORMAL = 0,
      SORT_Y_AXIS,
      SORT_X_AXIS,
      SORT_NEG_Y_AXIS,
      SORT_NEG_X_AXIS,
   };

   struct DeleteRequest
   {
      SimObjectId mObjectId;
      k2dSceneObject *mpSceneObject;
      bool mSafeDeleteReady;
      /// The object's k2dSceneObject::getTickSteps() when the tick snapshot was taken.
      U8 mTickSteps = 0xFF;
      /// The id dictionary's removal count when the object was last found registered.
      U64 mFoundAt = ~U64(0);
   };

   k2dSceneGraph();
   ~k2dSceneGraph() override;
   DECLARE_CONOBJECT(k2dSceneGraph);
   static void initPersistFields();

   // ---- object-model operations
   bool onAdd() override;
   void onRemove() override;
   void addObject(SimObject *obj) override;
   void removeMember(SimObject *obj) override;

   // ---- ticking (32 ms steps)
   void processTick() override;
   void interpolateTick(F32 delta) override;
   void elapseTime(F32) override {}

   // ---- set-up
   void initialise(F32 binSize, U32 binCount, bool useLayerSorting, bool lastInFrontSorting);
   void resizeContainerBins(F32 binSize, U32 binCount);
   bool isInitialised() const { return mInitialised; }

   // ---- membership
   bool addToScene(k2dSceneObject *object, bool callback = true);
   void removeFromScene(k2dSceneObject *object);
   void clearScene(bool deleteObjects);
   void addDeleteRequest(k2dSceneObject *object);
   void processDeleteRequests(bool force);
   U32 getSceneObjectCount() const { return mSceneObjectCount; }
   k2dSceneObject *getSceneObject(U32 index) const;
   /// The first object of the scene list (null when empty); walk with getNextSceneObject
   /// until it returns the sentinel (isSentinel).
   k2dSceneObject *getFirstSceneObject() const;
   bool isSentinel(const k2dSceneObject *object) const { return object == mpSceneObjectList; }

   // ---- scene state
   F32 getSceneTime() const { return mSceneTime; }
   void setScenePause(bool paused) { mScenePaused = paused; }
   bool getScenePause() const { return mScenePaused; }
   void setConstantForce(const Point2F &force, bool gravitic);
   const Point2F &getConstantForce() const { return mConstantForce; }
   bool getConstantForceActive() const { return mConstantForceActive; }
   bool getConstantForceGravitic() const { return mConstantForceGravitic; }
   void setDebugOn(U32 mask) { mDebugMask |= mask; }
   void setDebugOff(U32 mask) { mDebugMask &= ~mask; }
   U32 getDebugMask() const { return mDebugMask; }
   k2dTileMap *getGlobalTileMap() const { return mpGlobalTileMap; }
   bool getUseLayerSorting() const { return mUseLayerSorting; }
   bool getLastInFrontSorting() const { return mLastInFrontSorting; }
   S32 getLayerSortMode(U32 layer) const { return mLayerSortMode[layer & 31]; }
   U32 getSerialiseCounter() const { return mSerialiseCounter; }
   bool getIsLoading() const { return mLoading; }

   // ---- statistics
   k2dDebugStats &getCurrentStats() { return mDebugStats; }
   const k2dDebugStats &getLastStats() const { return mLastDebugStats; }
   U32 getMaxBinRelocations() const { return mMaxBinRelocations; }
   U32 getMaxBinCollisionSearches() const { return mMaxBinCollisionSearches; }
   k2dSceneContainer &getContainer() { return mSceneContainer; }

   // ---- drawing (the scene window asks for a view)
   void renderView(const RectF &view, U32 layerMask, U32 groupMask, k2dDebugStats *stats);

   // ---- draw order
   bool setLayerDrawOrder(k2dSceneObject *object, eDrawOrderCommand command);
   bool setSceneDrawOrder(k2dSceneObject *object, eDrawOrderCommand command);
   static eDrawOrderCommand getDrawOrderCommand(const char *text);

   // ---- picks (each fills the pick list; the caller reads it and empties it)
   U32 pickPointObjects(const Point2F &point, U32 groupMask, U32 layerMask, bool showInvisible,
                        k2dSceneObject *excluded = nullptr);
   U32 pickRectObjects(const Point2F &corner1, const Point2F &corner2, U32 groupMask, U32 layerMask,
                       bool showInvisible, k2dSceneObject *excluded = nullptr);
   U32 pickRadiusObjects(const Point2F &centre, F32 radius, U32 groupMask, U32 layerMask, bool showInvisible,
                         k2dSceneObject *excluded = nullptr);
   U32 pickLineObjects(const Point2F &start, const Point2F &end, U32 groupMask, U32 layerMask,
                       bool showInvisible, k2dSceneObject *excluded = nullptr);
   Vector<k2dSceneObject *> &getPickList() { return mPickList; }
   void clearPickList();

   // ---- scene windows
   void attachWindow(SimObject *window);
   void detachWindow(SimObject *window);
   bool isWindowAttached(SimObject *window);
   SimSet &getAttachedWindows() { return mAttachedWindows; }
   SimObject *getRenderingWindow() const { return mpRenderingWindow; }
   void setRenderingWindow(SimObject *window) { mpRenderingWindow = window; }
   SimSet &getMouseLockedObjects() { return mMouseLockedObjects; }

   /// The scene graph most recently added (a weak reference).
   static k2dSceneGraph *getLoadingSceneGraph();
   static void clearLoadingSceneGraph();

   // ---- scene files and text levels
   virtual bool loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects, U32 flags);
   virtual bool saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey);
   bool loadScene(const char *fileName);
   bool saveScene(const char *fileName);
   /// Raises the serialise counter and returns it (a new pass id for a save or a copy).
   U32 nextSerialiseId() { return ++mSerialiseCounter; }
   void writeScript(Stream &stream, U32 indent, U32 flags = 0) override;
   /// Rebuilds the mounts of a level just executed and forgets its mount numbers.
   void performPostInit();

   // ---- object groups
   void addGroup(k2dSceneObjectGroup *group);
   void removeGroup(k2dSceneObjectGroup *group);
   bool heldByGroup(k2dSceneObject *object);
   void leaveOwningGroup(k2dSceneObject *object);

private:
   typedef Vector<k2dSceneObject *> ObjectVector;
   U32 pickExact(ObjectVector *layerLists, bool (*exact)(k2dSceneObject *, void *), void *data);
   bool runTickPass(S32 pass, const k2dLiveObject &self);
   void refreshTickSnapshot();
   void takeSnapshot(Vector<DeleteRequest> &out);
   bool passesTickFilter(k2dSceneObject *object) const;
   void collectLayer(U32 layer, ObjectVector &out);

   static void appendToLayerPickList(k2dSceneObject *object, void *graph);
   /// One object of a frame's draw list; the key orders the list back layer first, then by the
   /// layer's sort, then by scene list place.
   struct RenderEntry
   {
      U64 key;
      k2dSceneObject *object;
   };
   U64 renderSortKey(const k2dSceneObject *object, U32 layer, U32 place) const;
   void collectRenderList(const RectF &view, U32 layerMask, U32 groupMask, k2dDebugStats *stats);
   static void appendToPickList(k2dSceneObject *object, void *graph);

public:
   // ---- state (in declared order)
   bool mInitialised;
   U32 mSceneObjectCount;
   F32 mSceneTime;
   bool mScenePaused;
   Point2F mConstantForce;
   bool mConstantForceActive;
   bool mConstantForceGravitic;
   U32 mDebugMask;
   k2dSceneContainer mSceneContainer;
   U32 mMaxBinRelocations;
   U32 mMaxBinCollisionSearches;
   k2dSceneObject *mpSceneObjectList;
   k2dTileMap *mpGlobalTileMap;
   S32 mDrawOrderCounter;
   bool mUseLayerSorting;
   bool mLastInFrontSorting;
   U32 mSerialiseCounter;
   bool mLoading;
   SimObject *mpRenderingWindow;
   SimSet mAttachedWindows;
   SimSet mMouseLockedObjects;
   k2dDebugStats mDebugStats;
   k2dDebugStats mLastDebugStats;
   k2dBaseDatablock *mConfigDataBlock;
   Vector<DeleteRequest> mDeleteRequests;
   Vector<DeleteRequest> mDeleteRequestsTemp;
   ObjectVector mPickList;
   ObjectVector mLayerPickList[MaxLayers];
   Vector<RenderEntry> mRenderList;
   S32 mLayerSortMode[MaxLayers];
   U32 mLastSerialiseId;
   /// The objects of the running tick pass, by id and pointer (scripts may delete any).
   Vector<DeleteRequest> mTickSnapshot;
   /// What the snapshot was taken under: it serves the next pass as long as no scene list
   /// changed and no object left the id dictionary (ids then still name the same objects).
   U64 mTickSnapshotListChanges = ~U64(0);
   U64 mTickSnapshotRemovals = ~U64(0);
   /// While no object's tick steps changed since the snapshot, its steps tell which objects
   /// the first and last passes can pass over.
   U64 mTickSnapshotStepChanges = ~U64(0);
   bool mTickSnapshotReusable = false;
};
