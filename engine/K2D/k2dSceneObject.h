#pragma once
// The base object of 2D scenes: its state, its virtual operations (which the object types
// override), its configuration datablock, its life from construction to deletion, the
// spatial configuration that keeps its world rectangles and container entry current, its
// timer and lifetime, and the drawing hooks.
#include "K2D/k2dDebugStats.h"
#include "K2D/k2dPhysics.h"
#include "K2D/k2dSceneContainer.h"
#include "component/behaviors/behaviorComponent.h"
#include "core/color.h"
#include "math/mRect.h"

class k2dSceneGraph;
class k2dSceneObjectDatablock;
class k2dSceneWindow;
class GuiControl;
struct k2dCollisionStatus;
class Stream;

class k2dSceneObject : public BehaviorComponent
{
   typedef BehaviorComponent Parent;
   friend class k2dSceneContainer;
   friend class k2dSceneGraph;

public:
   enum eWorldLimit
   {
      WORLD_LIMIT_OFF = 0,
      WORLD_LIMIT_NULL,
      WORLD_LIMIT_RIGID,
      WORLD_LIMIT_BOUNCE,
      WORLD_LIMIT_CLAMP,
      WORLD_LIMIT_STICKY,
      WORLD_LIMIT_KILL,
      WORLD_LIMIT_INVALID,
   };

   struct LinkPoint
   {
      S32 mId;
      S32 mReferenceCount;
      Point2F mLocalOffset;
      Point2F mWorldPosition;
   };

   struct MountedChild
   {
      k2dSceneObject *mObject;
      U32 mLiveCount;
   };

   k2dSceneObject();
   ~k2dSceneObject() override;
   DECLARE_CONOBJECT(k2dSceneObject);
   static void initPersistFields();

   // ---- overridden object-model operations
   bool onAdd() override;
   void onRemove() override;
   bool defersSavedBehaviors() override { return true; }

   // ---- virtual operations of the scene object (in slot order)
   virtual void performPostInit();
   virtual void onCollision(k2dCollisionStatus *status) {}
   virtual void setArea(const Point2F &corner1, const Point2F &corner2);
   virtual void setPosition(const Point2F &position);
   virtual void setRotation(F32 degrees);
   virtual void setFlip(bool flipX, bool flipY);
   virtual void setFlipX(bool flipX) { setFlip(flipX, mFlipY); }
   virtual void setFlipY(bool flipY) { setFlip(mFlipX, flipY); }
   virtual void setSize(const Point2F &size);
   virtual void setCollisionPolyCustom(U32 count, const Point2F *points);
   virtual void safeDelete();
   virtual bool copy(k2dSceneObject *source, bool copyFields);
   virtual bool isPointInObject(const Point2F &point);
   virtual S32 hookOneArgument(void *) { return 0; }
   virtual void hookTwoArguments(void *, void *) {}
   virtual void onMountParentRemoved(k2dSceneObject *parent);
   virtual void updateSpatialConfig(bool recalculateLinkPoints);
   virtual void onObjectMouseEvent(const char *callbackName, const void *inputEvent, const Point2F &worldPoint);
   virtual Vector<k2dPhysics *> &getCollisionAreaPhysics(const RectF &area);
   virtual bool checkCollisionSend(F32 elapsed, k2dCollisionStatus *status, k2dDebugStats *stats);
   virtual void processCollisionStatus(k2dCollisionStatus *status, k2dDebugStats *stats);
   virtual void processAllCollisionStatus(Vector<k2dCollisionStatus> *statusList, k2dDebugStats *stats);
   virtual bool customCollision(F32 elapsed, k2dCollisionStatus *status) { return false; }
   virtual void customCollisionResponse(k2dCollisionStatus *status);
   virtual void onScriptCollision(k2dCollisionStatus *status);
   virtual bool castCollision(F32 elapsed, k2dCollisionStatus *status);
   virtual bool castCollisionList(F32 elapsed);
   virtual void interpolateObject(F32 fraction);
   virtual void preIntegrate(F32 sceneTime, F32 elapsed, k2dDebugStats *stats);
   virtual void integrateObject(F32 sceneTime, F32 elapsed, k2dDebugStats *stats);
   virtual void onUpdate(F32 sceneTime, F32 elapsed, k2dDebugStats *stats);
   /// The tick steps besides integration that a scene must run for this object.
   enum { TickPreIntegrate = 1, TickUpdate = 2 };
   /// The steps a class has work for whatever the object's state: a class that overrides
   /// preIntegrate or onUpdate says so here. (The base class works in preIntegrate only for
   /// a mounted object and in onUpdate only with the update callback on.)
   virtual U32 getOwnTickSteps() const { return 0; }
   U32 getTickSteps() const
   {
      return getOwnTickSteps() | (mpMountedTo ? U32(TickPreIntegrate) : 0u) | (mUpdateCallback ? U32(TickUpdate) : 0u);
   }
   /// Asks the cache for what a tick reads of the object: its type, id and enabled flag and,
   /// in one run, the tick state kept together from its scene graph to the end of its
   /// physics' own. (A prefetch reads nothing: a deleted object is safe here.)
   void prefetchTickState() const
   {
      __builtin_prefetch(this);
      __builtin_prefetch(&mId);
      __builtin_prefetch(&mEnabled);
      const char *first = reinterpret_cast<const char *>(&mpSceneGraph);
      const char *last = reinterpret_cast<const char *>(&mPhysics.mName);
      for (const char *p = first; p < last; p += 64)
         __builtin_prefetch(p);
      __builtin_prefetch(last - 1);
   }
   /// Moves whenever an object's getTickSteps() may have changed by its state.
   static U64 getTickStepChanges() { return sTickStepChanges; }
   virtual void updateLocalPhysics(F32 elapsed, k2dDebugStats *stats);
   virtual void renderObject(const RectF &viewPort, const RectF &viewIntersection);
   virtual bool loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                           bool keepDrawOrder);
   virtual bool saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey);

   // ---- copies and text levels
   void copyStateTo(SimObject *other) override;
   bool mayWriteField(const char *fieldName, const char *value) override;
   void writeFieldAssignments(Stream &stream, U32 indent) override;
   k2dSceneObject *clone(bool copyFields);
   k2dSceneObject *cloneWithBehaviors();
   bool saveCopy(const char *fileName);
   bool loadCopy(const char *fileName);

   // ---- scene membership and life
   k2dSceneGraph *getSceneGraph() const { return mpSceneGraph; }
   bool getIsChild() const { return mIsChild; }
   void setIsChild(bool child) { mIsChild = child; }
   bool getIsPickable() const { return mPickable; }
   bool getIsAlwaysInScope() const { return mAlwaysInScope; }
   void setAlwaysInScope(bool always) { mAlwaysInScope = always; }
   bool getSendAllowed() const { return mSendAllowed; }
   bool getReceiveAllowed() const { return mReceiveAllowed; }
   bool getIsDeletePending() const { return mDeletePending; }
   bool getSafeDeleteReady() const { return mSafeDeleteReady; }
   void setSafeDeleteReady(bool ready) { mSafeDeleteReady = ready; }
   bool getHasIntegrated() const { return mHasIntegrated; }
   bool getIsNoResolve() const { return mNoResolve; }

   // ---- configuration
   bool setConfigDatablock(const char *name);
   k2dSceneObjectDatablock *getConfigDatablock() const { return mConfigDataBlock; }

   // ---- simple state
   void setVisible(bool visible) { mVisible = visible; }
   bool getVisible() const { return mVisible; }
   void setPaused(bool paused) { mPaused = paused; }
   bool getPaused() const { return mPaused; }
   void setMountRotation(F32 degrees);
   F32 getMountRotation() const { return mMountRotation; }
   void setAutoMountRotation(F32 degreesPerSecond);
   F32 getAutoMountRotation() const { return mAutoMountRotation; }
   void setLayer(U32 layer);
   U32 getLayer() const { return mLayer; }
   U32 getLayerMask() const { return mLayerMask; }
   void setGroup(U32 group);
   U32 getGraphGroup() const { return mGraphGroup; }
   U32 getGraphGroupMask() const { return mGraphGroupMask; }
   bool getFlipX() const { return mFlipX; }
   bool getFlipY() const { return mFlipY; }
   void setSortPoint(const Point2F &p) { mSortPoint = p; }
   const Point2F &getSortPoint() const { return mSortPoint; }
   S32 getDrawOrder() const { return mDrawOrder; }
   void setDrawOrder(S32 order) { mDrawOrder = order; }
   void setUseMouseEvents(bool use) { mUseMouseEvents = use; }
   bool getUseMouseEvents() const { return mUseMouseEvents; }
   void setUpdateCallback(bool on)
   {
      mUpdateCallback = on;
      sTickStepChanges++;
   }
   void setDebugOn(U32 mask) { mDebugMask |= mask; }
   void setDebugOff(U32 mask) { mDebugMask &= ~mask; }
   U32 getDebugMask() const { return mDebugMask; }
   F32 getPickHitTime() const { return mPickHitTime; }
   const Point2F &getPickHitNormal() const { return mPickHitNormal; }
   void setWorldLimitMode(S32 mode) { mWorldLimitMode = mode; }

   // ---- collision settings
   void setCollisionActive(bool send, bool receive);
   void setCollisionActiveSend(bool send) { setCollisionActive(send, mCollisionActiveReceive); }
   void setCollisionActiveReceive(bool receive) { setCollisionActive(mCollisionActiveSend, receive); }
   bool getCollisionActiveSend() const { return mCollisionActiveSend && !mCollisionSuppress; }
   bool getCollisionActiveReceive() const { return mCollisionActiveReceive && !mCollisionSuppress; }
   void setCollisionPhysics(bool send, bool receive) { mCollisionPhysicsSend = send; mCollisionPhysicsReceive = receive; }
   bool getCollisionPhysicsSend() const { return mCollisionPhysicsSend && !mPhysics.getPhysicsSuppress(); }
   bool getCollisionPhysicsReceive() const { return mCollisionPhysicsReceive && !mPhysics.getPhysicsSuppress(); }
   void setCollisionMasks(U32 groups, U32 layers) { mCollisionGroupMask = groups; mCollisionLayerMask = layers; }
   void setCollisionGroups(U32 mask) { mCollisionGroupMask = mask; }
   void setCollisionLayers(U32 mask) { mCollisionLayerMask = mask; }
   U32 getCollisionGroups() const { return mCollisionGroupMask; }
   U32 getCollisionLayers() const { return mCollisionLayerMask; }
   void setCollisionAgainst(const k2dSceneObject *other, bool clearMasks);
   void setCollisionSuppress(bool suppress) { mCollisionSuppress = suppress; }
   bool getCollisionSuppress() const { return mCollisionSuppress; }
   void setCollisionCallback(bool callback) { mCollisionCallback = callback; }
   bool getCollisionCallback() const { return mCollisionCallback; }
   void setCollisionPolyScale(const Point2F &scale);
   void setCollisionCircleScale(F32 scale);
   void setCollisionPolyPrimitive(U32 edges);
   void setDynamicFriction(F32 friction);
   void setRestitution(F32 restitution);
   void setDensity(F32 density);
   void setDamping(F32 damping);
   void setConstantForce(const Point2F &force, bool gravitic) { mPhysics.setConstantForce(force, gravitic); }
   void setLinearVelocity(const Point2F &velocity) { mPhysics.setLinearVelocity(velocity); }

   // ---- blending
   void setBlending(bool enabled, S32 srcFactor, S32 dstFactor)
   { mBlendingEnabled = enabled; mSrcBlendFactor = srcFactor; mDstBlendFactor = dstFactor; }
   void setBlendingStatus(bool enabled) { mBlendingEnabled = enabled; }
   bool getBlendingStatus() const { return mBlendingEnabled; }
   void setSrcBlendFactor(S32 f) { mSrcBlendFactor = f; }
   void setDstBlendFactor(S32 f) { mDstBlendFactor = f; }
   S32 getSrcBlendFactor() const { return mSrcBlendFactor; }
   S32 getDstBlendFactor() const { return mDstBlendFactor; }
   void setBlendColor(const ColorF &color) { mBlendColor = color; }
   const ColorF &getBlendColor() const { return mBlendColor; }
   void setBlendAlpha(F32 alpha) { mBlendColor.alpha = alpha; }
   F32 getBlendAlpha() const { return mBlendColor.alpha; }
   /// Sets up blending and colour before a drawable type draws.
   void applyBlending();

   // ---- a GUI control following the object in a scene window
   void attachGui(GuiControl *control, k2dSceneWindow *window, bool sizeControl);
   void detachGui();
   void updateAttachedGui();
   void onWatchedObjectDeleted(SimObject *object) override;

   // ---- timer and lifetime
   void setTimerOn(F32 periodMs);
   void setTimerOff();
   bool getTimerActive() const { return mTimerEventId != 0; }
   /// Fires the timer: queues the next period, then calls the script's "onTimer".
   void fireTimer(U32 periodMs);
   void setLifetime(F32 lifetime);
   F32 getLifetime() const { return mLifetime; }

   // ---- spatial helpers
   void updateWorldClip(const Point2F &position);
   Point2F getLocalPoint(const Point2F &worldPoint);
   Point2F getWorldPoint(const Point2F &localPoint);
   const RectF &getWorldClipRectangle() const { return mWorldClipRectangle; }
   const RectF &getWorldBinRectangle() const { return mWorldBinRectangle; }
   const RectF &getLocalBoxRectangle() const { return mLocalBoxRectangle; }
   const Point2F *getWorldBoxCorners() const { return mWorldCorners; }
   const Point2F *getLocalBoxCorners() const { return mLocalCorners; }

   // ---- link points (mount nodes offered to children)
   S32 addLinkPoint(const Point2F &localOffset);
   bool setLinkPoint(S32 id, const Point2F &localOffset);
   void removeMountNode(S32 id);
   void removeAllLinkPoints();
   const LinkPoint *findLinkPoint(S32 id) const;
   void calculateMountNodes(const Point2F &position);
   const Vector<LinkPoint> &getLinkPoints() const { return mLinkPoints; }
   bool isMounted() const { return mpMountedTo != nullptr; }
   bool isRigidlyMounted() const { return mpMountedTo && mIsZeroF32(mMountForce); }
   k2dSceneObject *getMountedParent() const { return mpMountedTo; }

   // ---- mounting
   S32 mount(k2dSceneObject *parent, const Point2F &offset, F32 force, bool trackRotation, bool sendToMount,
             bool owned, bool inheritAttributes);
   S32 mountToNode(k2dSceneObject *parent, S32 id, F32 force, bool trackRotation, bool sendToMount, bool owned,
                   bool inheritAttributes);
   bool dismount();
   void updateMount(F32 elapsed, bool useSetPosition);
   void updateMountedChildren();
   void getMountedChildren(Vector<k2dSceneObject *> &children) const;
   bool hasMountedChildren() const;

   // ---- world limits
   void setWorldLimit(S32 mode, const Point2F &minimum, const Point2F &maximum, bool callback);
   void setDefaultWorldLimit();
   void updateWorldLimit(F32 elapsed);
   void onWorldLimit(k2dCollisionStatus *status, const char *side);
   S32 getWorldLimitMode() const { return mWorldLimitMode; }
   const k2dPhysics &getWorldLimitWall(U32 side) const { return mWorldLimitPhysics[side]; }

   // ---- forces and casts
   void applyForces(F32 elapsed);
   Vector<k2dCollisionStatus> &getCollisionStatusList() { return mCollisionStatusList; }

   k2dPhysics &getParentPhysics() { return mPhysics; }
   const k2dPhysics &getParentPhysics() const { return mPhysics; }

   // ---- the scene list (a ring closed by the scene's sentinel)
   k2dSceneObject *getNextSceneObject() const { return mpNextSceneObject; }
   k2dSceneObject *getPreviousSceneObject() const { return mpPreviousSceneObject; }
   bool isLinked() const { return mpNextSceneObject != this; }
   /// Moves whenever any scene list gains, loses or reorders an object.
   static U64 getSceneListChanges() { return sSceneListChanges; }

   // ---- registry of field default texts (the script writer's filter)
   static void registerFieldDefault(const char *fieldName, const char *text);
   static const char *getFieldDefault(const char *fieldName);

protected:
   friend class k2dSceneObjectTimerEvent;
   void setSceneGraphReference(k2dSceneGraph *graph);
   void placeWorldLimitWalls();
   /// Gathers every contact of this step with the container's candidates in mCollisionStatusList.
   U32 gatherCollisions(F32 elapsed, k2dCollisionStatus *status, bool skipPendingDelete, k2dDebugStats *stats);
   void reportCollision(k2dCollisionStatus *status, k2dDebugStats *stats);
   void linkAfter(k2dSceneObject *previous);
   void unlink();

   // Field set callbacks.
   static bool setSceneGraphField(void *obj, const char *data);
   static bool setConfigField(void *obj, const char *data);
   static bool setLifetimeField(void *obj, const char *data);
   static bool setPositionField(void *obj, const char *data);
   static bool setSizeField(void *obj, const char *data);
   static bool setRotationField(void *obj, const char *data);
   static bool setAutoRotationField(void *obj, const char *data);
   static bool setFlipXField(void *obj, const char *data);
   static bool setFlipYField(void *obj, const char *data);
   static bool setLayerField(void *obj, const char *data);
   static bool setGraphGroupField(void *obj, const char *data);
   static bool setMountRotationField(void *obj, const char *data);
   static bool setAutoMountRotationField(void *obj, const char *data);
   static bool setWorldLimitModeField(void *obj, const char *data);
   static bool setWorldLimitMinField(void *obj, const char *data);
   static bool setWorldLimitMaxField(void *obj, const char *data);
   static bool setCollisionActiveSendField(void *obj, const char *data);
   static bool setCollisionActiveReceiveField(void *obj, const char *data);
   static bool setCollisionPolyScaleField(void *obj, const char *data);
   static bool setCollisionCircleScaleField(void *obj, const char *data);
   static bool setCollisionMaxIterationsField(void *obj, const char *data);
   static bool setCollisionDetectionModeField(void *obj, const char *data);
   static bool setCollisionResponseModeField(void *obj, const char *data);
   static bool setCollisionCircleSuperscribedField(void *obj, const char *data);
   static bool setCollisionPolyListField(void *obj, const char *data);
   static bool setSrcBlendFactorField(void *obj, const char *data);
   static bool setDstBlendFactorField(void *obj, const char *data);
   static bool setBlendColorField(void *obj, const char *data);
   static bool setConstantForceField(void *obj, const char *data);
   static bool setConstantForceGraviticField(void *obj, const char *data);
   static bool setForceScaleField(void *obj, const char *data);
   static bool setImmovableField(void *obj, const char *data);
   static bool setForwardOnlyField(void *obj, const char *data);
   static bool setAutoMassInertiaField(void *obj, const char *data);
   static bool setMassField(void *obj, const char *data);
   static bool setInertiaField(void *obj, const char *data);
   static bool setDensityField(void *obj, const char *data);
   static bool setFrictionField(void *obj, const char *data);
   static bool setRestitutionField(void *obj, const char *data);
   static bool setDampingField(void *obj, const char *data);
   static bool setLinearVelocityField(void *obj, const char *data);
   static bool setAngularVelocityField(void *obj, const char *data);
   static bool setMinLinearVelocityField(void *obj, const char *data);
   static bool setMaxLinearVelocityField(void *obj, const char *data);
   static bool setMinAngularVelocityField(void *obj, const char *data);
   static bool setMaxAngularVelocityField(void *obj, const char *data);
   static bool setLinkPointsField(void *obj, const char *data);
   static bool setMountOffsetField(void *obj, const char *data);
   static const char *getLinkPointsField(void *obj, const char *data);

public:
   // ---- state (in declared order)
   k2dSceneObjectDatablock *mConfigDataBlock;
   Vector<k2dSceneObject *> mPotentialCollisionList;
   bool mIsChild;
   bool mPickable;
   bool mSendAllowed;
   bool mReceiveAllowed;
   U32 mDebugMask;
   U32 mSerialiseKey;
   F32 mPickHitTime;
   Point2F mPickHitNormal;
   U32 mTimerEventId;
   k2dSceneObject *mpNextSceneObject;
   k2dSceneObject *mpPreviousSceneObject;
   Point2F mMountOffset;
   S32 mMountNodeId;
   F32 mMountForce;
   bool mMountTrackRotation;
   F32 mMountPreRotation;
   bool mMountOwned;
   bool mMountInheritAttributes;
   SimObject *mpAttachedPath;
   bool mNoResolve;
   F32 mMountRotation;
   Point2F mSortPoint;
   S32 mGraphGroup;
   F32 mLifetime;
   F32 mAutoMountRotation;
   bool mCollisionActiveReceive;
   bool mCollisionPhysicsSend, mCollisionPhysicsReceive;
   U32 mCollisionLayerMask;
   U32 mCollisionGroupMask;
   bool mCollisionCallback;
   bool mBlendingEnabled;
   S32 mSrcBlendFactor;
   S32 mDstBlendFactor;
   ColorF mBlendColor;
   bool mUseMouseEvents;
   bool mMouseLocked;
   bool mAttachedGuiSizeControl;
   F32 mLinkPointMatrix[4];
   SimObject *mpOwningGroup;
   U32 mContainerSequenceKey;
   /// True while the object is a direct member of its scene graph's member list.
   bool mGraphMember;
   // ---- the state a tick of a plain moving object reads and writes, kept together just before
   // its physics (whose own tick state leads it), so that a tick reads few cache lines of an
   // object; the render query's flags and rectangles are here too
   k2dSceneGraph *mpSceneGraph = nullptr;
   k2dSceneObject *mpMountedTo = nullptr;
   k2dSceneWindow *mpCameraMountWindow = nullptr;
   SimObject *mpAttachedGui = nullptr;
   SimObject *mpAttachedGuiSceneWindow = nullptr;
   // Container entry (owned by the container).
   k2dSceneBinReference *mpFirstBinReference = nullptr;
   k2dBinRange mBinRange{0, 0, 0, 0};
   /// The object's place in the container's list of packed rectangles still to refresh, or -1.
   S32 mStaleBinRectSlot = -1;
   /// The container list that slot belongs to.
   U32 mStaleBinRectList = 0;
   Vector<LinkPoint> mLinkPoints;
   S32 mWorldLimitMode = WORLD_LIMIT_OFF;
   S32 mLayer = 0;
   S32 mDrawOrder = 0;
   U32 mLayerMask = 1;
   U32 mGraphGroupMask = 1;
   bool mDeletePending = false;
   bool mPaused = false;
   bool mVisible = true;
   bool mAlwaysInScope = false;
   bool mHasIntegrated = false;
   bool mSafeDeleteReady = true;
   bool mUpdateCallback = false;
   bool mFlipX = false, mFlipY = false;
   bool mAutoMountRotationActive = false;
   bool mLifetimeActive = false;
   bool mCollisionActiveSend = false;
   bool mCollisionSuppress = false;
   bool mWorldLimitCallback = false;
   Point2F mWorldLimitMin = Point2F(0, 0), mWorldLimitMax = Point2F(0, 0);
   F32 mWorldMinX = 0, mWorldMaxX = 0, mWorldMinY = 0, mWorldMaxY = 0;
   RectF mWorldClipRectangle;
   RectF mWorldBinRectangle;
   Point2F mLocalCorners[4];
   Point2F mWorldCorners[4];
   RectF mLocalBoxRectangle;
   k2dPhysics mPhysics;
   /// The container references of an object entered in few bins, kept with it (after the
   /// state every tick reads: only an object changing bins reads them).
   k2dSceneBinReference mOwnBinReferences[k2dSceneContainer::InlineReferences] = {};
   Vector<k2dPhysics *> mCollisionPhysicsList;
   Vector<MountedChild> mMountedChildren;
   U32 mLastSerialiseId;
   Vector<k2dCollisionStatus> mCollisionStatusList;
   k2dPhysics mWorldLimitPhysics[4];
   k2dCollisionStatus mWorldLimitStatus[4];
   /// Storage the "LinkPoints" field reads through (its getter writes the link points).
   Vector<Point2F> mLinkPointsFieldText;

private:
   static inline U64 sSceneListChanges = 0;
   static inline U64 sTickStepChanges = 0;
};

/// Tells whether an object still exists after a script callback without allocating (a
/// tracked reference would): registered objects are looked up by their id. An object found
/// registered stays so while no object leaves the id dictionary, so a lookup is only made
/// after some object left it since the last one.
class k2dLiveObject
{
public:
   explicit k2dLiveObject(SimObject *object)
      : mObject(object), mId(object ? object->getId() : 0),
        mFoundAt(object && object == sVouched ? sVouchedAt : kNever)
   {
   }
   bool isDeleted() const
   {
      if (!mObject || mId == 0)
         return false;
      const U64 now = SimIdDictionary::removals();
      if (mFoundAt == now)
         return false;
      if (Sim::findObjectById(mId) != mObject)
         return true;
      mFoundAt = now;
      return false;
   }
   /// Records that the object was just found registered (the scene's tick does so for the
   /// object it is about to tick), sparing the objects' own checks a lookup.
   static void vouch(SimObject *object)
   {
      sVouched = object;
      sVouchedAt = SimIdDictionary::removals();
   }

private:
   static constexpr U64 kNever = ~U64(0);
   static inline SimObject *sVouched = nullptr;
   static inline U64 sVouchedAt = kNever;
   SimObject *mObject;
   SimObjectId mId;
   mutable U64 mFoundAt;
};

/// The timer event of a scene object: fires "onTimer" each period.
class k2dSceneObjectTimerEvent : public SimEvent
{
public:
   explicit k2dSceneObjectTimerEvent(U32 periodMs) : mPeriod(periodMs) {}
   void fire(SimObject *object) override;
   U32 mPeriod;
};
