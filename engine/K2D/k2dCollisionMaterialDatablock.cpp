// The collision material datablock and the scene object method that applies one.
#include "K2D/k2dCollisionMaterialDatablock.h"
#include "K2D/k2dSceneObject.h"
#include "console/console.h"
#include "console/consoleTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(k2dCollisionMaterialDatablock);

k2dCollisionMaterialDatablock::k2dCollisionMaterialDatablock()
   : mFriction(0.3f), mRestitution(1.0f), mDensity(0.01f), mMass(1.0f), mInertialMoment(16.6f), mForceScale(1.0f),
     mDamping(0.0f), mAutoMassInertia(true), mImmovable(false)
{
}

// The strings are the names that scripts and data files use, so renaming one breaks existing
// definitions even if the member stays the same.
void k2dCollisionMaterialDatablock::initPersistFields()
{
   Parent::initPersistFields();
   addField("friction", TypeF32, Offset(mFriction, k2dCollisionMaterialDatablock));
   addField("restitution", TypeF32, Offset(mRestitution, k2dCollisionMaterialDatablock));
   addField("density", TypeF32, Offset(mDensity, k2dCollisionMaterialDatablock));
   addField("mass", TypeF32, Offset(mMass, k2dCollisionMaterialDatablock));
   addField("inertialmoment", TypeF32, Offset(mInertialMoment, k2dCollisionMaterialDatablock));
   addField("forceScale", TypeF32, Offset(mForceScale, k2dCollisionMaterialDatablock));
   addField("damping", TypeF32, Offset(mDamping, k2dCollisionMaterialDatablock));
   addField("automassinertia", TypeBool, Offset(mAutoMassInertia, k2dCollisionMaterialDatablock));
   addField("immovable", TypeBool, Offset(mImmovable, k2dCollisionMaterialDatablock));
}

// Works as a one-time copy: the object keeps no link to the material here, so editing the
// datablock later changes nothing until this is called again. The 3, 3 argument limits guarantee
// that argv[2] exists.
ConsoleMethod(k2dSceneObject, setCollisionMaterial, void, 3, 3, "(material) Copies a collision material's values into the physics.")
{
   // An empty name silently leaves the present physics as it is, unlike a bad name, which warns
   // below.
   if (!argv[2][0])
      return;
   k2dCollisionMaterialDatablock *m = nullptr;
   if (!Sim::findObject(argv[2], m) || !k2dBaseDatablock::isValidDatablock(m))
   {
      Con::printWarning("k2dSceneObject::setCollisionMaterial() - Invalid k2dCollisionMaterialDatablock datablock (%s)", argv[2]);
      return;
   }
   k2dPhysics &ph = object->getParentPhysics();
   object->setDynamicFriction(m->mFriction);
   object->setRestitution(m->mRestitution);
   // The automatic flag goes in before mass, inertia and density, so those setters run with the
   // new material's choice rather than the previous one.
   ph.setAutoMassInertia(m->mAutoMassInertia);
   ph.setMass(m->mMass);
   ph.setInertia(m->mInertialMoment);
   object->setDensity(m->mDensity);
   ph.setForceScale(m->mForceScale);
   object->setDamping(m->mDamping);
   ph.setImmovable(m->mImmovable);
}
