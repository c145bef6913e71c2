#pragma once
// A shared set of material values that scene objects copy into their physics.
#include "K2D/k2dBaseDatablock.h"

class k2dCollisionMaterialDatablock : public k2dBaseDatablock
{
   typedef k2dBaseDatablock Parent;

public:
   k2dCollisionMaterialDatablock();
   DECLARE_CONOBJECT(k2dCollisionMaterialDatablock);
   static void initPersistFields();

   F32 mFriction;
   F32 mRestitution;
   F32 mDensity;
   F32 mMass;
   F32 mInertialMoment;
   F32 mForceScale;
   F32 mDamping;
   bool mAutoMassInertia;
   bool mImmovable;
};
