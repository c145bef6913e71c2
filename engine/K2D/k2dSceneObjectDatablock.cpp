// The scene object configuration datablock.
#include "K2D/k2dSceneObjectDatablock.h"
#include "K2D/k2dPhysics.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mathTypes.h"

// Holds the script-visible settings of a scene object configuration and keeps the links between it
// and the objects it configures consistent. The constructor gives the settings their starting
// values, and initPersistFields ties script field names to members by offset, so a datablock
// declared in script replaces just the values it mentions. Teardown goes through
// releaseConfiguredObjects, both when the datablock is removed and when it is destroyed. The
// default datablock is one shared pointer behind a static getter and setter; script names it
// through a console function, and removal of that datablock clears it.
IMPLEMENT_CO_DATABLOCK_V1(k2dSceneObjectDatablock);

EnumTable *k2dWorldLimitTable();

// The initializers follow the declaration order in the class, which is the order C++ runs them in.
// The collision masks start at -1, which has all 32 bits set and so selects all groups and layers.
// Blend factors 770 and 771 are SRC_ALPHA and ONE_MINUS_SRC_ALPHA. mLinkPoints is not listed and
// starts empty.
k2dSceneObjectDatablock::k2dSceneObjectDatablock()
   : mUseMouseEvents(false), mEnabled(true), mPaused(false), mVisible(true), mLifetime(0), mPosition(0, 0),
     mSize(10, 10), mRotation(0), mAutoRotation(0), mFlipX(false), mFlipY(false), mSortPoint(0, 0), mLayer(0),
     mGraphGroup(0), mMountRotation(0), mAutoMountRotation(0), mWorldLimitMode(0), mWorldLimitMin(0, 0),
     mWorldLimitMax(0, 0), mWorldLimitCallback(false), mCollisionActiveSend(false), mCollisionActiveReceive(false),
     mCollisionPhysicsSend(true), mCollisionPhysicsReceive(true), mCollisionGroups(-1), mCollisionLayers(-1),
     mCollisionCallback(false), mCollisionPolyScale(1, 1), mCollisionCircleScale(1), mCollisionMaxIterations(3),
     mCollisionDetectionMode(k2dPhysics::POLYGON), mCollisionResponseMode(k2dPhysics::CLAMP),
     mCollisionCircleSuperscribed(true), mBlendingEnabled(true), mSrcBlendFactor(770), mDstBlendFactor(771),
     mBlendColor(1, 1, 1, 1), mConstantForce(0, 0), mConstantForceGravitic(false), mImmovable(false),
     mForwardOnly(false), mAutoMassInertia(true), mForceScale(1), mMass(1), mInertia(16.6f), mDensity(0.01f),
     mFriction(0.3f), mRestitution(1), mDamping(0), mLinearVelocity(0, 0), mAngularVelocity(0),
     mMinLinearVelocity(0), mMaxLinearVelocity(10000), mMinAngularVelocity(0), mMaxAngularVelocity(10000),
     mMountOffset(0, 0), mMountForce(0), mMountTrackRotation(true), mMountOwned(true), mMountInheritAttributes(true)
{
   // The corners go round the square from -1 to 1 in order, so neighbours in the list share an
   // edge. Swapping two adjacent entries would make the outline cross itself.
   mCollisionPolyList.push_back(Point2F(-1, -1));
   mCollisionPolyList.push_back(Point2F(1, -1));
   mCollisionPolyList.push_back(Point2F(1, 1));
   mCollisionPolyList.push_back(Point2F(-1, 1));
}

// Covers a datablock that is destroyed without having passed through onRemove. After a normal
// removal the set is already empty and this finds nothing to do.
k2dSceneObjectDatablock::~k2dSceneObjectDatablock()
{
   releaseConfiguredObjects();
}

// The back pointers are cleared before the set is emptied, because the set is the record of which
// objects to visit. An object whose pointer has since moved to another datablock keeps it, and
// members that are not scene objects are passed over.
void k2dSceneObjectDatablock::releaseConfiguredObjects()
{
   // The objects forget this configuration, so none keeps a pointer to a datablock that goes.
   for (SimObject *member : mConfiguredObjects.snapshot())
      if (k2dSceneObject *o = dynamic_cast<k2dSceneObject *>(member))
         if (o->mConfigDataBlock == this)
            o->mConfigDataBlock = nullptr;
   mConfiguredObjects.removeAll();
}

// Lets go of the configured objects and of the default role before the parent class takes the
// datablock out of the system.
void k2dSceneObjectDatablock::onRemove()
{
   releaseConfiguredObjects();
   // The comparison matters: removing some other datablock must leave the current default in
   // place.
   if (getDefaultDatablock() == this)
      setDefaultDatablock(nullptr);
   Parent::onRemove();
}

// A function-local static is built on the first call, so the order in which other static objects
// start up does not matter. It returns a reference because the setter assigns through it.
static SimObjectPtr<k2dSceneObjectDatablock> &defaultDatablock()
{
   static SimObjectPtr<k2dSceneObjectDatablock> datablock;
   return datablock;
}

// Null until a default is named, and again once that datablock is removed, so callers have to test
// the result.
k2dSceneObjectDatablock *k2dSceneObjectDatablock::getDefaultDatablock() { return defaultDatablock(); }
// Null is accepted and means that there is no default.
void k2dSceneObjectDatablock::setDefaultDatablock(k2dSceneObjectDatablock *datablock) { defaultDatablock() = datablock; }

// The console reads and writes the member through its byte offset, guided by the type constant
// alone. The constant must therefore match the member's C++ type: TypeF32 on an S32 would store
// the bits of a float.
#define K2D_DB_FIELD(name, type, member) addField(name, type, Offset(member, k2dSceneObjectDatablock))
// For members that hold an S32 but appear in script as a name; the table translates between the
// two. The 1 is the element count, a single value and not an array.
#define K2D_DB_ENUM(name, member, table) addField(name, TypeEnum, Offset(member, k2dSceneObjectDatablock), 1, table)

// A new setting needs a member, a starting value in the constructor and a line here; without the
// line, script cannot reach it. The quoted names are what scripts use, so changing one breaks
// existing scripts, while renaming a member does not.
void k2dSceneObjectDatablock::initPersistFields()
{
   // "SuperClass" and "Class" are the object model's own "superclass" and "class" fields.
   Parent::initPersistFields();
   K2D_DB_FIELD("UseMouseEvents", TypeBool, mUseMouseEvents);
   K2D_DB_FIELD("Enabled", TypeBool, mEnabled);
   K2D_DB_FIELD("Paused", TypeBool, mPaused);
   K2D_DB_FIELD("Visible", TypeBool, mVisible);
   K2D_DB_FIELD("Lifetime", TypeF32, mLifetime);
   K2D_DB_FIELD("Position", TypePoint2F, mPosition);
   K2D_DB_FIELD("Size", TypePoint2F, mSize);
   K2D_DB_FIELD("Rotation", TypeF32, mRotation);
   K2D_DB_FIELD("AutoRotation", TypeF32, mAutoRotation);
   K2D_DB_FIELD("FlipX", TypeBool, mFlipX);
   K2D_DB_FIELD("FlipY", TypeBool, mFlipY);
   K2D_DB_FIELD("SortPoint", TypePoint2F, mSortPoint);
   K2D_DB_FIELD("Layer", TypeS32, mLayer);
   K2D_DB_FIELD("GraphGroup", TypeS32, mGraphGroup);
   K2D_DB_FIELD("MountRotation", TypeF32, mMountRotation);
   K2D_DB_FIELD("AutoMountRotation", TypeF32, mAutoMountRotation);
   K2D_DB_ENUM("WorldLimitMode", mWorldLimitMode, k2dWorldLimitTable());
   K2D_DB_FIELD("WorldLimitMin", TypePoint2F, mWorldLimitMin);
   K2D_DB_FIELD("WorldLimitMax", TypePoint2F, mWorldLimitMax);
   K2D_DB_FIELD("WorldLimitCallback", TypeBool, mWorldLimitCallback);
   K2D_DB_FIELD("CollisionActiveSend", TypeBool, mCollisionActiveSend);
   K2D_DB_FIELD("CollisionActiveReceive", TypeBool, mCollisionActiveReceive);
   K2D_DB_FIELD("CollisionPhysicsSend", TypeBool, mCollisionPhysicsSend);
   K2D_DB_FIELD("CollisionPhysicsReceive", TypeBool, mCollisionPhysicsReceive);
   // The masks are plain integers in script, one bit per number: groups 0 and 3 are written as 1 +
   // 8 = 9.
   K2D_DB_FIELD("CollisionGroups", TypeS32, mCollisionGroups);
   K2D_DB_FIELD("CollisionLayers", TypeS32, mCollisionLayers);
   K2D_DB_FIELD("CollisionCallback", TypeBool, mCollisionCallback);
   K2D_DB_FIELD("CollisionPolyScale", TypePoint2F, mCollisionPolyScale);
   K2D_DB_FIELD("CollisionCircleScale", TypeF32, mCollisionCircleScale);
   K2D_DB_FIELD("CollisionMaxIterations", TypeS32, mCollisionMaxIterations);
   K2D_DB_ENUM("CollisionDetectionMode", mCollisionDetectionMode, k2dPhysics::detectionModeTable());
   K2D_DB_ENUM("CollisionResponseMode", mCollisionResponseMode, k2dPhysics::responseModeTable());
   K2D_DB_FIELD("CollisionCircleSuperscribed", TypeBool, mCollisionCircleSuperscribed);
   K2D_DB_FIELD("CollisionPolyList", TypePoint2FVector, mCollisionPolyList);
   K2D_DB_FIELD("BlendingEnabled", TypeBool, mBlendingEnabled);
   K2D_DB_ENUM("SrcBlendFactor", mSrcBlendFactor, srcBlendFactorTable());
   K2D_DB_ENUM("DstBlendFactor", mDstBlendFactor, dstBlendFactorTable());
   K2D_DB_FIELD("BlendColor", TypeColorF, mBlendColor);
   K2D_DB_FIELD("ConstantForce", TypePoint2F, mConstantForce);
   K2D_DB_FIELD("ConstantForceGravitic", TypeBool, mConstantForceGravitic);
   K2D_DB_FIELD("Immovable", TypeBool, mImmovable);
   K2D_DB_FIELD("ForwardOnly", TypeBool, mForwardOnly);
   K2D_DB_FIELD("AutoMassInertia", TypeBool, mAutoMassInertia);
   K2D_DB_FIELD("ForceScale", TypeF32, mForceScale);
   K2D_DB_FIELD("Mass", TypeF32, mMass);
   K2D_DB_FIELD("Inertia", TypeF32, mInertia);
   K2D_DB_FIELD("Density", TypeF32, mDensity);
   K2D_DB_FIELD("Friction", TypeF32, mFriction);
   K2D_DB_FIELD("Restitution", TypeF32, mRestitution);
   K2D_DB_FIELD("Damping", TypeF32, mDamping);
   K2D_DB_FIELD("LinearVelocity", TypePoint2F, mLinearVelocity);
   K2D_DB_FIELD("AngularVelocity", TypeF32, mAngularVelocity);
   K2D_DB_FIELD("MinLinearVelocity", TypeF32, mMinLinearVelocity);
   K2D_DB_FIELD("MaxLinearVelocity", TypeF32, mMaxLinearVelocity);
   K2D_DB_FIELD("MinAngularVelocity", TypeF32, mMinAngularVelocity);
   K2D_DB_FIELD("MaxAngularVelocity", TypeF32, mMaxAngularVelocity);
   K2D_DB_FIELD("LinkPoints", TypePoint2FVector, mLinkPoints);
   K2D_DB_FIELD("MountOffset", TypePoint2F, mMountOffset);
   K2D_DB_FIELD("MountForce", TypeF32, mMountForce);
   K2D_DB_FIELD("MountTrackRotation", TypeBool, mMountTrackRotation);
   K2D_DB_FIELD("MountOwned", TypeBool, mMountOwned);
   K2D_DB_FIELD("MountInheritAttributes", TypeBool, mMountInheritAttributes);
}

// A name that is not found, or that belongs to an object of another class, leaves the present
// default as it was. This function therefore cannot be used to clear it.
ConsoleFunction(setDefaultSceneObjectDatablock, void, 2, 2, "(datablock) Names the default scene-object configuration.")
{
   k2dSceneObjectDatablock *datablock = nullptr;
   if (Sim::findObject(argv[1], datablock))
      k2dSceneObjectDatablock::setDefaultDatablock(datablock);
}
