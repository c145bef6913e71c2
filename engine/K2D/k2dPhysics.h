#pragma once
// The motion and collision state of one body: position, size, rotation, the collision
// circle and convex collision polygon, mass properties, forces and velocities with limits,
// targets and the detection and response modes. Every scene object embeds one.
#include "K2D/k2dVector.h"
#include "core/tVector.h"
#include "math/mMathFn.h"

class k2dSceneObject;
class k2dPhysics;
class Stream;
struct EnumTable;

/// What a collision test found between a source and a destination body.
struct k2dCollisionStatus
{
   bool mHandled;
   bool mContact;
   bool mOverlapped;
   bool mSrcSolve;
   bool mDstSolve;
   k2dSceneObject *mSrcObject;
   k2dSceneObject *mDstObject;
   k2dPhysics *mSrcPhysics;
   k2dPhysics *mDstPhysics;
   Point2F mCollisionNormal;
   F32 mCollisionTimeNorm;
   F32 mCollisionTimeReal;
   F32 mFullTimeStep;
   U32 mContactCount;
   Point2F mSrcContacts[2];
   Point2F mDstContacts[2];
};

class k2dPhysics
{
public:
   enum { MaxPolygonPoints = 64 };

   enum eCollisionDetection
   {
      FULL = 0,
      CIRCLE = 1,
      POLYGON = 2,
      CUSTOM_DETECTION = 3,
      INVALID_DETECTION = 4,
   };
   enum eCollisionResponse
   {
      RIGID = 1,
      BOUNCE = 2,
      CLAMP = 3,
      STICKY = 4,
      KILL = 5,
      CUSTOM_RESPONSE = 6,
      INVALID_RESPONSE = 7,
   };

   // ---- mode names (case-insensitive; the invalid value for an unknown name, "" for an unknown value)
   static eCollisionDetection getCollisionDetectionEnum(const char *label);
   static const char *getCollisionDetectionDescription(S32 mode);
   static eCollisionResponse getCollisionResponseEnum(const char *label);
   static const char *getCollisionResponseDescription(S32 mode);
   static EnumTable *detectionModeTable();
   static EnumTable *responseModeTable();

   k2dPhysics();
   virtual ~k2dPhysics() {}

   /// Binds the physics to its owner (may be null) and resets it.
   void initialise(k2dSceneObject *owner, const char *name = nullptr);
   bool isInitialised() const { return mInitialised; }
   k2dSceneObject *getOwner() const { return mOwner; }
   const char *getName() const { return mName; }

   // ---- spatial change mark (read and cleared by the owner)
   bool getSpatialDirty() const { return mSpatialChanged; }
   void setSpatialDirty() { mSpatialChanged = true; }
   void clearSpatialDirty() { mSpatialChanged = false; }

   // ---- setters
   void setPosition(const Point2F &position);
   void setPositionInterpolated(const Point2F &position);
   void setRotation(F32 degrees);
   void setRotationInterpolated(F32 degrees);
   /// Sets the previous, current and render snapshots to the current values.
   void resetTickPosition();
   void resetTickRotation();
   void setSize(const Point2F &size);
   void setCollisionPolyScale(const Point2F &scale);
   void setCollisionCircleScale(F32 scale);
   void setCircleSuperscribed(bool superscribed);
   void setCollisionDetection(eCollisionDetection mode);
   void setCollisionResponse(eCollisionResponse mode);
   void setCollisionMaxIterations(S32 iterations) { mCollisionMaxIterations = iterations; }
   void setForwardOnly(bool forwardOnly) { mForwardOnly = forwardOnly; }
   void setFriction(F32 friction) { mFriction = friction; }
   void setRestitution(F32 restitution) { mRestitution = restitution; }
   void setForceScale(F32 scale) { mForceScale = scale; }
   void setDensity(F32 density);
   void setMass(F32 mass);
   void setInertia(F32 inertia);
   void setAutoMassInertia(bool autoMassInertia) { mAutoMassInertia = autoMassInertia; }
   void setImmovable(bool immovable);
   void setPhysicsSuppress(bool suppress);
   void setDamping(F32 damping);
   void setAutoRotation(F32 degreesPerSecond);
   void setConstantForce(const Point2F &force, bool gravitic);
   void setLinearVelocity(const Point2F &velocity);
   void setAngularVelocity(F32 velocity);
   void setMinLinearVelocity(F32 v) { mMinLinearVelocity = getMin(v, mMaxLinearVelocity); }
   void setMaxLinearVelocity(F32 v) { mMaxLinearVelocity = getMax(v, 0.0f); }
   void setMinAngularVelocity(F32 v) { mMinAngularVelocity = getMin(v, mMaxAngularVelocity); }
   void setMaxAngularVelocity(F32 v) { mMaxAngularVelocity = getMax(v, 0.0f); }
   void setNetForce(const Point2F &force);
   void setNetAngularForce(F32 force);
   void setCollisionPolyPrimitive(U32 edges);
   void setCollisionPolyCustom(U32 count, const Point2F *points);
   /// Regenerates the scaled polygon (after a change of the owner's flips).
   void generateCollisionPoly();

   // ---- per-frame interpolation: fraction is the part of the coming tick not yet elapsed
   void interpolate(F32 fraction);

   // ---- motion (one tick: forces, then velocities, then position and rotation)
   bool isImmovable() const { return mImmovable || mIsZeroF32(mMass); }
   void applyForce(const Point2F &force);
   void applyImpulse(const Point2F &impulse);
   void updateNetVelocity(F32 elapsed);
   void updateGrossVelocity(F32 elapsed);
   /// False when a target callback deleted the owner (nothing of this record may be used then).
   bool updateSpatials(F32 elapsed, bool holdPosition = false);
   /// Shortens a step so that an active position target is not overshot.
   F32 targetTimeClamp(F32 elapsed);
   void setPositionTarget(const Point2F &target, bool autoStop, bool callback, bool snap, F32 margin);
   void setPositionTargetOff() { mPositionTargetActive = false; }
   void setRotationTarget(F32 degrees, bool autoStop, bool callback, bool snap, F32 margin);
   void setRotationTargetOff() { mRotationTargetActive = false; }
   bool getPositionTargetActive() const { return mPositionTargetActive; }
   bool getRotationTargetActive() const { return mRotationTargetActive; }
   /// Takes the end-of-tick snapshots that interpolation runs between.
   void takeTickSnapshots() { setPositionInterpolated(mPosition); setRotationInterpolated(mRotation); }

   // ---- collision detection (the source is this body; the status names the destination)
   bool calculateCollision(F32 elapsed, k2dCollisionStatus *status);
   static void mirrorStatus(const k2dCollisionStatus &status, k2dCollisionStatus &mirrored);

   // ---- collision response
   static void resolveCollision(k2dCollisionStatus *status);
   static void resolveOverlap(k2dCollisionStatus *status);
   static void resolveForwardCollision(k2dCollisionStatus *status);
   /// Two contacts become one at their middle (both sides).
   static void mergeContacts(k2dCollisionStatus *status);
   static void moveToImpact(k2dCollisionStatus *status);
   static void nudge(k2dCollisionStatus *status, U32 contact);
   static void respond(eCollisionResponse mode, bool srcSolve, bool dstSolve, k2dCollisionStatus *status);
   void recordContact(const k2dCollisionStatus &status);
   void setContactHistoryEnabled(bool enabled);
   const Vector<k2dCollisionStatus> &getContactHistory() const { return mContactHistory; }

   // ---- the "2DPM" stream block
   bool saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey);
   bool loadStream(Stream &stream);

   // ---- single-body tests (world space)
   bool pointTest(const Point2F &point);
   bool lineTest(const Point2F &start, const Point2F &end, Point2F &normal, F32 &hitTime);

   // ---- getters
   const Point2F &getPosition() const { return mPosition; }
   const Point2F &getRenderPosition() const { return mRenderPosition; }
   F32 getRotation() const { return mRotation; }
   F32 getRenderRotation() const { return mRenderRotation; }
   const Point2F &getSize() const { return mSize; }
   const Point2F &getHalfSize() const { return mHalfSize; }
   const F32 *getRotationMatrix() const { return mRotationMatrix; }
   const F32 *getInverseRotationMatrix() const { return mInverseRotationMatrix; }
   const F32 *getRenderRotationMatrix() const { return mRenderRotationMatrix; }
   F32 getCollisionCircleRadius() const { return mCollisionCircleRadius; }
   F32 getCollisionCircleScale() const { return mCollisionCircleScale; }
   bool getCircleSuperscribed() const { return mCircleSuperscribed; }
   const Point2F &getCollisionPolyScale() const { return mCollisionPolyScale; }
   const Vector<Point2F> &getLocalPolygon() const { return mLocalPolygon; }
   const Vector<Point2F> &getScaledPolygon() const { return mScaledPolygon; }
   eCollisionDetection getCollisionDetection() const { return mCollisionDetectionMode; }
   eCollisionResponse getCollisionResponse() const { return mCollisionResponseMode; }
   S32 getCollisionMaxIterations() const { return mCollisionMaxIterations; }
   bool getPhysicsSuppress() const { return mPhysicsSuppress; }
   const Point2F &getConstantForce() const { return mConstantForce; }
   bool getConstantForceActive() const { return mConstantForceActive; }
   bool getConstantForceGravitic() const { return mConstantForceGravitic; }
   bool getForwardOnly() const { return mForwardOnly; }
   F32 getAutoRotation() const { return mAutoRotation; }
   F32 getDensity() const { return mDensity; }
   F32 getMass() const { return mMass; }
   F32 getInertia() const { return mInertia; }
   F32 getInverseMass() const { return mInverseMass; }
   F32 getInverseInertia() const { return mInverseInertia; }
   F32 getFriction() const { return mFriction; }
   F32 getRestitution() const { return mRestitution; }
   F32 getForceScale() const { return mForceScale; }
   F32 getDamping() const { return mDamping; }
   bool getAutoMassInertia() const { return mAutoMassInertia; }
   bool getImmovable() const { return mImmovable; }
   const Point2F &getLinearVelocity() const { return mLinearVelocity; }
   F32 getAngularVelocity() const { return mAngularVelocity; }
   F32 getMinLinearVelocity() const { return mMinLinearVelocity; }
   F32 getMaxLinearVelocity() const { return mMaxLinearVelocity; }
   F32 getMinAngularVelocity() const { return mMinAngularVelocity; }
   F32 getMaxAngularVelocity() const { return mMaxAngularVelocity; }
   const Point2F &getNetForce() const { return mNetForce; }
   F32 getNetAngularForce() const { return mNetAngularForce; }

private:
   /// Clears velocities and forces.
   void stopMotion();
   void generateCollisionCircle();
   void calculateMassInertia();
   void rebuildMatrices();
   void rebuildRenderMatrix();
   bool checkPositionTarget(const Point2F &start, const Point2F &step);
   void checkRotationTarget(F32 oldAngle, F32 rate, F32 elapsed);
   void reachPositionTarget();
   void reachRotationTarget();
   bool circleLineTest(const Point2F &start, const Point2F &end, Point2F &normal, F32 &hitTime);
   bool polygonLineTest(const Point2F &start, const Point2F &end, Point2F &normal, F32 &hitTime);

public:
   // ---- state (in declared order): first what a tick of a plain moving body reads and writes
   // (with the render interpolation's), kept together so that a tick reads few cache lines
   k2dSceneObject *mOwner;
   Point2F mPosition;
   Point2F mSize;
   Point2F mHalfSize;
   F32 mRotation;
   F32 mMass;
   Point2F mLinearVelocity;
   F32 mAngularVelocity;
   F32 mAutoRotation;
   F32 mCollisionCircleRadius;
   eCollisionDetection mCollisionDetectionMode;
   Point2F mPreTickPosition, mPostTickPosition, mRenderPosition;
   F32 mPreTickRotation, mPostTickRotation, mRenderRotation;
   F32 mRotationMatrix[4];
   F32 mRenderRotationMatrix[4];
   /// The angles (their bits) the matrices above were built from.
   U32 mMatrixAngleBits = 0, mRenderMatrixAngleBits = 0;
   bool mMatricesBuilt = false;
   bool mInitialised;
   bool mSpatialChanged;
   bool mPhysicsSuppress;
   bool mConstantForceActive;
   bool mForwardOnly;
   bool mAutoRotationActive;
   bool mDampingActive;
   bool mImmovable;
   // Targets (set by the motion methods that arrive with scene physics).
   bool mPositionTargetActive;
   bool mRotationTargetActive;
   bool mPositionTargetBusy, mRotationTargetBusy;
   bool mNetForceActive, mNetAngularForceActive, mLinearVelocityActive, mAngularVelocityActive;
   // ---- the rest
   const char *mName;
   Vector<Point2F> mLocalPolygon;
   Vector<Point2F> mScaledPolygon;
   S32 mCollisionMaxIterations;
   eCollisionResponse mCollisionResponseMode;
   bool mCircleSuperscribed;
   F32 mCollisionCircleScale;
   Point2F mCollisionPolyScale;
   Point2F mConstantForce;
   bool mConstantForceGravitic;
   F32 mDensity;
   F32 mInertia;
   F32 mFriction;
   F32 mRestitution;
   F32 mForceScale;
   F32 mDamping;
   bool mAutoMassInertia;
   Point2F mPositionTarget;
   bool mPositionTargetAutoStop, mPositionTargetCallback, mPositionTargetSnap;
   F32 mPositionTargetMargin;
   F32 mRotationTarget;
   bool mRotationTargetAutoStop, mRotationTargetCallback, mRotationTargetSnap;
   F32 mRotationTargetMargin;
   F32 mMinLinearVelocity, mMinAngularVelocity;
   F32 mMaxLinearVelocity, mMaxAngularVelocity;
   F32 mInverseRotationMatrix[4];
   Point2F mNetForce;
   F32 mNetAngularForce;
   F32 mInverseMass, mInverseInertia;
   bool mContactHistoryEnabled;
   Vector<k2dCollisionStatus> mContactHistory;
   U32 mLastSerialiseId;
};
