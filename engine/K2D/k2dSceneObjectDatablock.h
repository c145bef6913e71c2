#pragma once
// The configuration datablock of scene objects: one value per configurable setting, and
// the set of objects it currently configures. One of them may be named the default, whose
// values count as the baseline when a configuration is applied.
#include "K2D/k2dBaseDatablock.h"
#include "core/color.h"
#include "core/tVector.h"
#include "math/mPoint.h"

class k2dSceneObjectDatablock : public k2dBaseDatablock
{
   typedef k2dBaseDatablock Parent;

public:
   k2dSceneObjectDatablock();
   ~k2dSceneObjectDatablock() override;
   DECLARE_CONOBJECT(k2dSceneObjectDatablock);
   static void initPersistFields();

   void onRemove() override;

   SimSet &getConfiguredObjects() { return mConfiguredObjects; }

   static k2dSceneObjectDatablock *getDefaultDatablock();
   static void setDefaultDatablock(k2dSceneObjectDatablock *datablock);

   bool mUseMouseEvents, mEnabled, mPaused, mVisible;
   F32 mLifetime;
   Point2F mPosition, mSize;
   F32 mRotation, mAutoRotation;
   bool mFlipX, mFlipY;
   Point2F mSortPoint;
   S32 mLayer, mGraphGroup;
   F32 mMountRotation, mAutoMountRotation;
   S32 mWorldLimitMode;
   Point2F mWorldLimitMin, mWorldLimitMax;
   bool mWorldLimitCallback, mCollisionActiveSend, mCollisionActiveReceive;
   bool mCollisionPhysicsSend, mCollisionPhysicsReceive;
   S32 mCollisionGroups, mCollisionLayers;
   bool mCollisionCallback;
   Point2F mCollisionPolyScale;
   F32 mCollisionCircleScale;
   S32 mCollisionMaxIterations;
   S32 mCollisionDetectionMode;
   S32 mCollisionResponseMode;
   bool mCollisionCircleSuperscribed;
   Vector<Point2F> mCollisionPolyList;
   bool mBlendingEnabled;
   S32 mSrcBlendFactor, mDstBlendFactor;
   ColorF mBlendColor;
   Point2F mConstantForce;
   bool mConstantForceGravitic, mImmovable, mForwardOnly;
   bool mAutoMassInertia;
   F32 mForceScale, mMass;
   F32 mInertia, mDensity, mFriction, mRestitution, mDamping;
   Point2F mLinearVelocity;
   F32 mAngularVelocity, mMinLinearVelocity, mMaxLinearVelocity, mMinAngularVelocity, mMaxAngularVelocity;
   Vector<Point2F> mLinkPoints;
   Point2F mMountOffset;
   F32 mMountForce;
   bool mMountTrackRotation, mMountOwned, mMountInheritAttributes;

private:
   /// The objects configured by this datablock (not registered; it only watches them).
   SimSet mConfiguredObjects;
   void releaseConfiguredObjects();
};
