#pragma once
// One stream of particles inside a particle effect: what its particles look like (an image map
// frame or an animation), where they appear, how many appear and how they move, turn and fade
// (32 keyed graphs), how they are oriented and blended. The emitter also owns its particles:
// a ring of particle records in birth order, simulated, collided and drawn as the effect
// drives it.
#include "K2D/k2dAnimationController.h"
#include "K2D/k2dGraphList.h"
#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dStreamVersionTable.h"
#include "console/simBase.h"
#include "core/color.h"
#include "math/mMathFn.h"
#include "math/mPoint.h"


class k2dParticleEffect;
struct k2dDebugStats;

/// One particle. The fields a tick reads and writes come first, so a particle's update
/// touches as few cache lines as it can; its stored quad corners, made only when drawn or
/// saved, live beside the ring (k2dParticleEmitter::storedCorners()). Particles are plain records moved about inside their
/// emitter's ring; the animation state lives apart (most emitters have none) and belongs to the
/// ring slot, so a slot's controller is made once and reused by every particle placed there.
struct k2dParticleNode
{
   F32 mLifetime = 0, mAge = 0;
   Point2F mPosition{0, 0};
   Point2F mMotion{0, 0}; ///< direction times emission force
   F32 mAngle = 0;
   bool mAtRest = false;
   /// Where the quad's corners are: stored by the emitter beside the ring, or still to be made from the matrix at the
   /// current or the render position (made when drawn or saved, not on every tick).
   enum CornerSource : U8
   {
      CornersStored,
      CornersAtCurrent,
      CornersAtRender
   };
   CornerSource mCornerSource = CornersStored;
   /// The matrix is still to be made from the angle and size (they have not changed since
   /// it was due): a tick leaves it to whoever reads it first, drawing or saving.
   bool mMatrixDue = false;
   F32 mMatrix[4] = {1, 0, 0, 1}; ///< rotation combined with size (see mMatrixDue)
   /// Makes the matrix if it is due.
   void settleMatrix();
   Point2F mLastSize{-1, -1}, mSize{0, 0};
   F32 mSpeed = 0, mSpin = 0, mFixedForce = 0, mRandomMotion = 0;
   F32 mBirthSizeX = 0, mBirthSizeY = 0, mBirthSpeed = 0, mBirthSpin = 0, mBirthFixedForce = 0,
       mBirthRandomMotion = 0;
   ColorF mColour{1, 1, 1, 1};
   Point2F mPrevPosition{0, 0}, mCurrPosition{0, 0}, mRenderPosition{0, 0};
   /// The slot's animation playback, made the first time an animated emitter needs it (owned
   /// by the emitter, which frees every slot's controller).
   k2dAnimationController *mController = nullptr;
   k2dAnimationController &controller()
   {
      if (!mController)
         mController = new k2dAnimationController;
      return *mController;
   }
};

class k2dParticleEmitter : public SimObject
{
   typedef SimObject Parent;

public:
   enum Orientation
   {
      ALIGNED = 0,
      FIXED = 1,
      RANDOM = 2,
   };
   enum EmitterType
   {
      POINT = 0,
      LINEX = 1,
      LINEY = 2,
      AREA = 3,
   };
   /// The emitter graphs in list (and file) order.
   enum Graph
   {
      ParticleLifeBase, ParticleLifeVar, QuantityBase, QuantityVar, SizeXBase, SizeXVar, SizeXLife, SizeYBase,
      SizeYVar, SizeYLife, SpeedBase, SpeedVar, SpeedLife, SpinBase, SpinVar, SpinLife, FixedForceBase,
      FixedForceVar, FixedForceLife, RandomMotionBase, RandomMotionVar, RandomMotionLife, EmissionForceBase,
      EmissionForceVar, EmissionAngleBase, EmissionAngleVar, EmissionArcBase, EmissionArcVar, RedLife, GreenLife,
      BlueLife, VisibilityLife, GraphCount
   };

   k2dParticleEmitter();
   ~k2dParticleEmitter() override;
   DECLARE_CONOBJECT(k2dParticleEmitter);

   // ---- driven by the effect
   void initialiseForEffect(k2dParticleEffect *effect);
   void restartEmission(bool clearParticles);
   void pauseEmission();
   void clearParticles();
   void copyStateTo(k2dParticleEmitter &other);
   using Parent::copyStateTo;   // an object's own state copy stays reachable
   void integrateParticles(F32 elapsed, k2dDebugStats *stats);
   void interpolateParticles(F32 fraction);
   bool checkParticleCollisions(F32 elapsed);
   void renderParticles();

   // ---- look
   bool setImageMap(const char *name, S32 frame);
   bool setAnimationName(const char *name);
   StringTableEntry getImageMapName() const { return mImageMapName; }
   S32 getFrame() const { return mFrame; }
   StringTableEntry getAnimationName() const { return mAnimationName; }
   bool getUsingAnimation() const { return mUsingAnimation; }
   k2dAnimationController &getController() { return mController; }

   // ---- properties
   /// The effect whose graphs and position drive this emitter: null when none does (or the
   /// effect it was made for has been deleted while the emitter lives on in another list).
   k2dParticleEffect *getParentEffect() const;
   k2dGraphList &getGraphs() { return mGraphs; }
   k2dGraphField &graph(Graph g) { return mGraphs[g]; }
   void setEmitterName(const char *name) { mEmitterName = StringTable->insert(name ? name : ""); }
   StringTableEntry getEmitterName() const { return mEmitterName; }
   void setVisible(bool visible);
   bool getVisible() const { return mVisible; }
   bool getEmissionStopped() const { return mEmissionStopped; }
   F32 getAccumulator() const { return mAccumulator; }
   void setFixedAspect(bool on) { mFixedAspect = on; }
   bool getFixedAspect() const { return mFixedAspect; }
   void setFixedForceAngle(F32 degrees);
   F32 getFixedForceAngle() const { return mFixedForceAngle; }
   void setOrientationMode(S32 mode) { mOrientationMode = mode; }
   S32 getOrientationMode() const { return mOrientationMode; }
   void setAlignAngleOffset(F32 v) { mAlignAngleOffset = v; }
   F32 getAlignAngleOffset() const { return mAlignAngleOffset; }
   void setAlignKeepAligned(bool on) { mAlignKeepAligned = on; }
   bool getAlignKeepAligned() const { return mAlignKeepAligned; }
   void setRandomAngleOffset(F32 v) { mRandomAngleOffset = v; }
   F32 getRandomAngleOffset() const { return mRandomAngleOffset; }
   void setRandomArc(F32 v) { mRandomArc = v; }
   F32 getRandomArc() const { return mRandomArc; }
   void setFixedAngleOffset(F32 v) { mFixedAngleOffset = v; }
   F32 getFixedAngleOffset() const { return mFixedAngleOffset; }
   void setEmitterType(S32 type) { mEmitterType = type; }
   S32 getEmitterType() const { return mEmitterType; }
   void setPivotPoint(const Point2F &pivot);
   const Point2F &getPivotPoint() const { return mPivot; }
   const Point2F *getQuadTemplate() const { return mQuad; }
   void setUseEffectEmission(bool on) { mUseEffectEmission = on; }
   bool getUseEffectEmission() const { return mUseEffectEmission; }
   void setLinkEmissionRotation(bool on) { mLinkEmissionRotation = on; }
   bool getLinkEmissionRotation() const { return mLinkEmissionRotation; }
   void setIntenseParticles(bool on) { mIntenseParticles = on; }
   bool getIntenseParticles() const { return mIntenseParticles; }
   void setSingleParticle(bool on);
   bool getSingleParticle() const { return mSingleParticle; }
   void setAttachPositionToEmitter(bool on);
   bool getAttachPositionToEmitter() const { return mAttachPosition; }
   void setAttachRotationToEmitter(bool on) { mAttachRotation = on; }
   bool getAttachRotationToEmitter() const { return mAttachRotation; }
   void setFirstInFrontOrder(bool on) { mFirstInFrontOrder = on; }
   bool getFirstInFrontOrder() const { return mFirstInFrontOrder; }
   /// Factor names from the scene's tables; null or unknown names fall back (with a warning
   /// for unknown ones) to SRC_ALPHA and ONE_MINUS_SRC_ALPHA.
   void setBlending(bool on, const char *srcName, const char *dstName);
   bool getBlending() const { return mBlending; }
   S32 getSrcBlendFactor() const { return mSrcBlend; }
   S32 getDstBlendFactor() const { return mDstBlend; }
   void setCollisionStatus(bool on) { mCollisionStatus = on; }
   bool getCollisionStatus() const { return mCollisionStatus; }

   static const char *orientationName(S32 mode);
   static S32 orientationFromName(const char *name);
   static const char *typeName(S32 type);
   static S32 typeFromName(const char *name);

   // ---- particles
   U32 getParticleCount() const { return mLiveCount; }
   /// The pool's size as counted by the statistics: grown in blocks of 16 as the live count
   /// needs, never shrunk.
   U32 getPoolCapacity() const { return mPoolCapacity; }
   /// The live particle `index` places after the oldest (0 is the oldest); pointers stay valid
   /// until the next tick, birth or load.
   k2dParticleNode &particle(U32 index) const { return mRing[(mHead + index) & mRingMask]; }
   k2dParticleNode *getOldest() const { return mLiveCount ? &particle(0) : nullptr; }
   /// The quad corners stored for a live particle (valid when its corner source says so).
   Point2F *storedCorners(const k2dParticleNode &p) const { return mCornerRing[&p - mRing].at; }
   k2dParticleNode *newerThan(k2dParticleNode *p) const
   {
      const U32 next = ((U32(p - mRing) - mHead) & mRingMask) + 1;
      return next < mLiveCount ? &particle(next) : nullptr;
   }

   // ---- files
   bool loadStream(Stream &stream);
   bool saveStream(Stream &stream, U32 serialiseKey);
   bool saveEmitter(const char *fileName);
   bool loadEmitter(const char *fileName);
   static const k2dStreamVersionTable<k2dParticleEmitter> &streamTable();

private:
   enum { BlockSize = 16 };
   U32 ringSize() const { return mRing ? mRingMask + 1 : 0; }
   /// Births one emitter makes in one tick at most (a guard against runaway rates).
   enum { MaxBirthsPerTick = 4096 };
   static bool readV1(k2dParticleEmitter &e, Stream &stream);
   static bool readV2(k2dParticleEmitter &e, Stream &stream);
   static bool readV3(k2dParticleEmitter &e, Stream &stream);
   static bool readBody(k2dParticleEmitter &e, Stream &stream, S32 version);
   static bool writeV3(k2dParticleEmitter &e, Stream &stream);

   /// A new newest particle (its fields still those the slot last held).
   k2dParticleNode *createParticle();
   /// Moves the live particle in ring slot `from` to the free slot `to`; the slots trade
   /// their animation controllers.
   void moveParticle(U32 from, U32 to);
   void growRing();
   struct LifeGraphs;
   struct LifeValues;
   void initParticle(k2dParticleNode *p, const LifeGraphs &life);
   /// A tick's sizes, speed, spin, forces and colour of a particle from its life graph values.
   void applyLife(k2dParticleNode *p, const LifeGraphs &life, const LifeValues &values);
   /// A tick's motion, turn and orientation of a particle, after applyLife().
   void stepParticle(k2dParticleNode *p, F32 elapsed);
   /// The corners of a particle's quad, wherever they are (its matrix made if due).
   void cornersOf(k2dParticleNode &p, Point2F out[4]) const;
   /// Stores every live particle's corners, before what they are made from changes.
   void settleCorners();
   void buildQuad();

   SimObjectPtr<k2dParticleEffect> mEffect; ///< weak: nulled when that effect is deleted
   StringTableEntry mEmitterName;
   bool mVisible;
   bool mEmissionStopped;
   F32 mAccumulator;
   k2dGraphList mGraphs;

   ImageMapLockRef mImageMap;
   StringTableEntry mImageMapName;
   S32 mFrame;
   StringTableEntry mAnimationName;
   bool mUsingAnimation;
   k2dAnimationController mController;

   bool mFixedAspect;
   F32 mFixedForceAngle;
   Point2F mFixedForceDirection;
   S32 mOrientationMode;
   F32 mAlignAngleOffset;
   bool mAlignKeepAligned;
   F32 mRandomAngleOffset;
   F32 mRandomArc;
   F32 mFixedAngleOffset;
   S32 mEmitterType;
   Point2F mPivot;
   Point2F mQuad[4];
   bool mUseEffectEmission;
   bool mLinkEmissionRotation;
   bool mIntenseParticles;
   bool mSingleParticle;
   bool mAttachPosition;
   bool mAttachRotation;
   bool mFirstInFrontOrder;
   bool mBlending;
   S32 mSrcBlend;
   S32 mDstBlend;
   bool mCollisionStatus;

   /// The live particles, oldest first, in a ring of a power-of-two size: the oldest die
   /// first, so deaths mostly just move the head on, and a tick compacts the ring in place
   /// keeping the birth order.
   k2dParticleNode *mRing;
   struct Corners
   {
      Point2F at[4];
   };
   Corners *mCornerRing; ///< each ring slot's stored corners, apart from the hot records
   U32 mRingMask; ///< ring size - 1 (the ring is empty of slots when mRing is null)
   U32 mHead;     ///< slot of the oldest live particle
   U32 mLiveCount;
   U32 mPoolCapacity;
   Vector<F32> mVertices; ///< drawing: kept between frames
   Vector<F32> mLifeRows; ///< the life graphs' key tables of a tick: kept between ticks
   U32 mLastSerialiseKey;
};

/// The graphs a particle evaluates over its life, read once for a tick: constant graphs give
/// their value outright, and graphs keyed at the same times share one placing of the life.
/// The slots sit side by side in three four-float vectors, so one placing interpolates every
/// graph keyed at its times at once: each graph's keys are laid out as table rows (one row a
/// key, one lane a slot) in the emitter's scratch table. Each lane does the very operations,
/// in the same order, that a graph's own evaluation does, so results are the same bits.
/// Each life graph slot's value for one particle, in four-float vectors (see LifeGraphs).
struct k2dParticleEmitter::LifeValues
{
   typedef F32 Lanes __attribute__((vector_size(16)));
   Lanes v[3];
   F32 operator[](U32 slot) const { return v[slot / 4][slot % 4]; }
};

struct k2dParticleEmitter::LifeGraphs
{
   enum Slot
   {
      SizeX, SizeY, Speed, Spin, FixedForce, RandomMotion, Red, Green, Blue, Visibility, VisibilityScale, Count
   };
   typedef LifeValues::Lanes Lanes;
   typedef S32 Mask __attribute__((vector_size(16)));
   /// The same vector read from a float address of any alignment.
   typedef F32 LanesAt __attribute__((vector_size(16), aligned(4), may_alias));
   enum { Vectors = 3 }; ///< 12 lanes for the 11 slots
   typedef LifeValues Values;
   struct Layout
   {
      const k2dGraphField *graph; ///< the first graph keyed at these times
      const F32 *rows;            ///< one row of Vectors * 4 floats per key
      Mask lanes[Vectors];        ///< the slots keyed at these times
      /// Whether its keys are few and in strictly rising time, so that a time's key is the
      /// count of key times it lies beyond (then lives are placed four at a time).
      bool countable;
   };
   /// Where the lives of a run of particles fall among one layout's keys.
   enum { Run = 64, MaxCountableKeys = 32 };
   typedef S32 MaskAt __attribute__((vector_size(16), aligned(4), may_alias));
   struct Placings
   {
      S32 index[Run];
      F32 fraction[Run];
      S32 between[Run]; ///< -1 when between two keys, else 0
   };

   /// Needs the emitter's effect; lays out the tables in the emitter's scratch rows.
   explicit LifeGraphs(k2dParticleEmitter &emitter);
   /// Every slot's value at a life fraction: each equals its graph's getGraphValue().
   Values evaluate(F32 lifeFraction) const;
   /// Places `count` (at most Run) life fractions on every layout: placings[l] for layout l.
   /// `fractions` holds a multiple of four values (the ones past `count` are read, not used).
   void place(const F32 *fractions, U32 count, Placings *placings) const;
   /// The values of the `i`th life placed, the same as evaluate() at its fraction.
   Values evaluate(const Placings *placings, U32 i) const;
   /// Clamps each lane into its slot's bounds (spin's and the visibility scale's are open).
   Values clamp(const Values &v) const;

   Lanes constant[Vectors]; ///< each slot's value at time 0 (a constant graph's value)
   Lanes scale[Vectors];
   Lanes low[Vectors], high[Vectors];
   Layout layouts[Count];
   U32 layoutCount = 0;

private:
   /// Puts one layout's values at a placing into `out`.
   void interpolate(Values &out, const Layout &layout, U32 index, F32 fraction, bool between) const;
   void placeCounting(const Layout &layout, const F32 *fractions, U32 count, Placings &out) const;
};
