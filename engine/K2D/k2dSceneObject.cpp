// The scene object: state, lifecycle, fields, spatial configuration, timer and lifetime.
#include "K2D/k2dObjectMarkers.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObjectDatablock.h"
#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "math/mMathFn.h"
#include "math/mathTypes.h"
#include "platform/platformGL.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include <cmath>
#include <map>
#include <string>

// Implements the state side of a scene object: its script fields, its place in a scene, its box in
// world space, its link points and its timer. Script text reaches the object through static field
// setters, which parse it and hand it to checked setters or to the embedded mPhysics body that
// holds position, size and rotation. Changes to that body leave a dirty flag, and
// updateSpatialConfig later turns it into corners, a clip box and a container position, provided
// the object is enabled and in a scene. onAdd joins the default scene when none was chosen by a
// field, and onRemove undoes scene, link points and timer before the parent class finishes. Script
// callbacks can delete or change the object, so code that runs after one must not assume the old
// state.
IMPLEMENT_CONOBJECT(k2dSceneObject);

// Labels accepted and shown by the WorldLimitMode field. WORLD_LIMIT_INVALID has no row, so no
// label can select it; setWorldLimitModeField falls back to it for text that matches nothing.
static EnumTable::Enums gWorldLimitEnums[] = {
   {k2dSceneObject::WORLD_LIMIT_OFF, "OFF"},       {k2dSceneObject::WORLD_LIMIT_NULL, "NULL"},
   {k2dSceneObject::WORLD_LIMIT_RIGID, "RIGID"},   {k2dSceneObject::WORLD_LIMIT_BOUNCE, "BOUNCE"},
   {k2dSceneObject::WORLD_LIMIT_CLAMP, "CLAMP"},   {k2dSceneObject::WORLD_LIMIT_STICKY, "STICKY"},
   {k2dSceneObject::WORLD_LIMIT_KILL, "KILL"},
};
// The count must equal the number of rows above, because setWorldLimitModeField uses it as the
// loop bound when indexing gWorldLimitEnums.
static EnumTable gWorldLimitTable(7, gWorldLimitEnums);

EnumTable *k2dWorldLimitTable() { return &gWorldLimitTable; }

//-----------------------------------------------------------------------------
// Construction
//-----------------------------------------------------------------------------

k2dSceneObject::k2dSceneObject()
   : mConfigDataBlock(nullptr), mIsChild(false), mPickable(true), mSendAllowed(true), mReceiveAllowed(true),
     mDebugMask(0), mSerialiseKey(0), mPickHitTime(0), mPickHitNormal(0, 0), mTimerEventId(0),
     mpNextSceneObject(this), mpPreviousSceneObject(this), mMountOffset(0, 0), mMountNodeId(0), mMountForce(0),
     mMountTrackRotation(true), mMountPreRotation(0), mMountOwned(true), mMountInheritAttributes(true),
     mpAttachedPath(nullptr), mNoResolve(false), mMountRotation(0), mSortPoint(0, 0), mGraphGroup(0),
     mLifetime(0), mAutoMountRotation(0), mCollisionActiveReceive(false), mCollisionPhysicsSend(true),
     mCollisionPhysicsReceive(true), mCollisionLayerMask(0xFFFFFFFF), mCollisionGroupMask(0xFFFFFFFF),
     mCollisionCallback(false), mBlendingEnabled(true), mSrcBlendFactor(770), mDstBlendFactor(771),
     mBlendColor(1, 1, 1, 1), mUseMouseEvents(false), mMouseLocked(false), mAttachedGuiSizeControl(false),
     mpOwningGroup(nullptr), mContainerSequenceKey(0), mGraphMember(false), mLastSerialiseId(1)
{
   // The body gets this object as its owner, while the four wall bodies below are initialised with
   // a null owner and a side name instead.
   mPhysics.initialise(this, nullptr);
   // The list stores the address of a member, so it stays valid just as long as the object stays
   // at the same address. getCollisionAreaPhysics hands this list out.
   mCollisionPhysicsList.push_back(&mPhysics);
   // Room for a crowded step up front, so that ticks in a running scene do not allocate.
   mPotentialCollisionList.reserve(16);
   mCollisionStatusList.reserve(16);
   // Zero degrees gives the link point matrix a defined value until calculateMountNodes first runs
   // with link points present.
   k2dRotationMatrix(0.0f, mLinkPointMatrix, nullptr);
   for (U32 i = 0; i < 4; i++)
      mLocalCorners[i] = mWorldCorners[i] = Point2F(0, 0);
   // The position in this array is the wall's index in both mWorldLimitPhysics and
   // mWorldLimitStatus, so the order must stay the same wherever those arrays are indexed by side.
   static const char *const sides[4] = {"left", "right", "top", "bottom"};
   for (U32 i = 0; i < 4; i++)
   {
      k2dPhysics &wall = mWorldLimitPhysics[i];
      wall.initialise(nullptr, sides[i]);
      wall.setSize(Point2F(10000.0f, 10000.0f));
      wall.setCollisionDetection(k2dPhysics::POLYGON);
      wall.setImmovable(true);
      // The record is cleared before its pointers are filled in; clearing it afterwards would wipe
      // them. In each record this object is the source and the wall is the destination.
      dMemset(&mWorldLimitStatus[i], 0, sizeof(k2dCollisionStatus));
      mWorldLimitStatus[i].mSrcObject = this;
      mWorldLimitStatus[i].mSrcPhysics = &mPhysics;
      mWorldLimitStatus[i].mDstPhysics = &wall;
   }
   // The walls now have their size, and this puts them in line with the initial limits. The
   // WorldLimitMin and WorldLimitMax setters repeat the call when a limit changes.
   placeWorldLimitWalls();
}

k2dSceneObject::~k2dSceneObject()
{
   // onRemove already leaves the scene and clears the timer id for a registered object. These
   // checks cover an object that is destroyed while it still has a scene or a pending timer event.
   if (mpSceneGraph)
      mpSceneGraph->removeFromScene(this);
   if (mTimerEventId)
      Sim::cancelEvent(mTimerEventId);
}

//-----------------------------------------------------------------------------
// Fields
//-----------------------------------------------------------------------------

static k2dSceneObject *self(void *obj) { return static_cast<k2dSceneObject *>(obj); }
// Turns field text into a number without a range or finiteness check, so checks are left to the
// setter that receives the value.
static F32 fieldF32(const char *data) { return dAtof(data); }
// Parses through the console's own TypePoint2F conversion, so protected fields read the same text
// as plain point fields. The point starts at (0,0), which is the result when the conversion writes
// nothing.
static Point2F fieldPoint(const char *data)
{
   Point2F p(0, 0);
   const char *argv[1] = {data};
   Con::setTypedValue(TypePoint2F, &p, 0, 1, argv);
   return p;
}

bool k2dSceneObject::setSceneGraphField(void *obj, const char *data)
{
   // The target graph is looked up before the object leaves its present scene, so a name that
   // finds no graph leaves the object where it is.
   k2dSceneGraph *graph = nullptr;
   if (Sim::findObject(data, graph))
   {
      if (self(obj)->mpSceneGraph)
         self(obj)->mpSceneGraph->removeFromScene(self(obj));
      graph->addToScene(self(obj), true);
   }
   // Returning false tells the console that the setter has dealt with the value, so it does not
   // write the raw text over the member. The other field setters here follow the same rule.
   return false;
}

bool k2dSceneObject::setConfigField(void *obj, const char *data) { self(obj)->setConfigDatablock(data); return false; }
bool k2dSceneObject::setLifetimeField(void *obj, const char *data) { self(obj)->setLifetime(fieldF32(data)); return false; }

bool k2dSceneObject::setPositionField(void *obj, const char *data)
{
   self(obj)->setPosition(fieldPoint(data));
   // The true argument recomputes the link points and, if the body is dirty and the object is in a
   // scene, its world box too.
   self(obj)->updateSpatialConfig(true);
   return false;
}

bool k2dSceneObject::setSizeField(void *obj, const char *data)
{
   self(obj)->setSize(fieldPoint(data));
   // setSize does not call calculateMountNodes itself. Link point offsets are scaled by the half
   // size, so without this call their world positions would still reflect the old size.
   self(obj)->updateSpatialConfig(true);
   return false;
}

bool k2dSceneObject::setRotationField(void *obj, const char *data)
{
   self(obj)->setRotation(fieldF32(data));
   // As with the size, setRotation leaves the link points alone, and this call turns them to the
   // new angle.
   self(obj)->updateSpatialConfig(true);
   return false;
}

bool k2dSceneObject::setAutoRotationField(void *obj, const char *data) { self(obj)->mPhysics.setAutoRotation(fieldF32(data)); return false; }

bool k2dSceneObject::setFlipXField(void *obj, const char *data)
{
   self(obj)->setFlipX(dAtob(data));
   // Flipping mirrors the link points as well as the corners, so both have to be rebuilt.
   self(obj)->updateSpatialConfig(true);
   return false;
}

bool k2dSceneObject::setFlipYField(void *obj, const char *data)
{
   self(obj)->setFlipY(dAtob(data));
   self(obj)->updateSpatialConfig(true);
   return false;
}

// The cast to unsigned lets one upper-bound check catch negative text too: \"-1\" becomes
// 4294967295, which setLayer refuses with a warning. The GraphGroup setter relies on the same
// effect.
bool k2dSceneObject::setLayerField(void *obj, const char *data) { self(obj)->setLayer(U32(dAtoi(data))); return false; }
bool k2dSceneObject::setGraphGroupField(void *obj, const char *data) { self(obj)->setGroup(U32(dAtoi(data))); return false; }
bool k2dSceneObject::setMountRotationField(void *obj, const char *data) { self(obj)->setMountRotation(fieldF32(data)); return false; }
bool k2dSceneObject::setAutoMountRotationField(void *obj, const char *data) { self(obj)->setAutoMountRotation(fieldF32(data)); return false; }

bool k2dSceneObject::setWorldLimitModeField(void *obj, const char *data)
{
   // Matching ignores case, so \"clamp\" and \"CLAMP\" select the same mode. Unknown text stores
   // WORLD_LIMIT_INVALID rather than keeping the previous mode.
   S32 mode = WORLD_LIMIT_INVALID;
   for (S32 i = 0; i < gWorldLimitTable.size; i++)
      if (dStricmp(gWorldLimitEnums[i].label, data) == 0)
         mode = gWorldLimitEnums[i].index;
   self(obj)->mWorldLimitMode = mode;
   return false;
}

bool k2dSceneObject::setWorldLimitMinField(void *obj, const char *data)
{
   self(obj)->mWorldLimitMin = fieldPoint(data);
   // The walls are derived from the limits, so a new limit must be followed by placing them again.
   self(obj)->placeWorldLimitWalls();
   return false;
}

bool k2dSceneObject::setWorldLimitMaxField(void *obj, const char *data)
{
   self(obj)->mWorldLimitMax = fieldPoint(data);
   self(obj)->placeWorldLimitWalls();
   return false;
}

bool k2dSceneObject::setCollisionActiveSendField(void *obj, const char *data) { self(obj)->setCollisionActiveSend(dAtob(data)); return false; }
bool k2dSceneObject::setCollisionActiveReceiveField(void *obj, const char *data) { self(obj)->setCollisionActiveReceive(dAtob(data)); return false; }
bool k2dSceneObject::setCollisionPolyScaleField(void *obj, const char *data) { self(obj)->setCollisionPolyScale(fieldPoint(data)); return false; }
bool k2dSceneObject::setCollisionCircleScaleField(void *obj, const char *data) { self(obj)->setCollisionCircleScale(fieldF32(data)); return false; }
bool k2dSceneObject::setCollisionMaxIterationsField(void *obj, const char *data) { self(obj)->mPhysics.setCollisionMaxIterations(dAtoi(data)); return false; }

bool k2dSceneObject::setCollisionDetectionModeField(void *obj, const char *data)
{
   // The name is translated by k2dPhysics, whose detectionModeTable also serves the field's
   // reading side in initPersistFields.
   self(obj)->mPhysics.setCollisionDetection(k2dPhysics::getCollisionDetectionEnum(data));
   return false;
}

bool k2dSceneObject::setCollisionResponseModeField(void *obj, const char *data)
{
   self(obj)->mPhysics.setCollisionResponse(k2dPhysics::getCollisionResponseEnum(data));
   return false;
}

bool k2dSceneObject::setCollisionCircleSuperscribedField(void *obj, const char *data) { self(obj)->mPhysics.setCircleSuperscribed(dAtob(data)); return false; }

bool k2dSceneObject::setCollisionPolyListField(void *obj, const char *data)
{
   Vector<Point2F> points;
   const char *argv[1] = {data};
   Con::setTypedValue(TypePoint2FVector, &points, 0, 1, argv);
   // An empty list is refused here, before setCollisionPolyCustom is reached, and the existing
   // polygon stays in place.
   if (points.empty())
   {
      Con::printWarning("k2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '%d' (>0).", 0);
      return false;
   }
   self(obj)->setCollisionPolyCustom(points.size(), points.address());
   return false;
}

bool k2dSceneObject::setSrcBlendFactorField(void *obj, const char *data) { self(obj)->mSrcBlendFactor = srcBlendFactorFromName(data); return false; }
bool k2dSceneObject::setDstBlendFactorField(void *obj, const char *data) { self(obj)->mDstBlendFactor = dstBlendFactorFromName(data); return false; }

bool k2dSceneObject::setBlendColorField(void *obj, const char *data)
{
   const U32 count = countElements(data);
   // Three components are read as an opaque colour, so \"1 0.5 0\" becomes (1, 0.5, 0, 1). With
   // any other count than three or four the current colour is kept.
   if (count == 3 || count == 4)
   {
      ColorF c(dAtof(extractElement(data, 0).c_str()), dAtof(extractElement(data, 1).c_str()),
               dAtof(extractElement(data, 2).c_str()), count == 4 ? dAtof(extractElement(data, 3).c_str()) : 1.0f);
      self(obj)->setBlendColor(c);
   }
   return false;
}

bool k2dSceneObject::setConstantForceField(void *obj, const char *data)
{
   // The force and its gravitic flag are set together by one call, so this setter passes the
   // current flag along, and the next one passes the current force. Changing one field therefore
   // leaves the other as it was.
   self(obj)->setConstantForce(fieldPoint(data), self(obj)->mPhysics.getConstantForceGravitic());
   return false;
}

bool k2dSceneObject::setConstantForceGraviticField(void *obj, const char *data)
{
   self(obj)->setConstantForce(self(obj)->mPhysics.getConstantForce(), dAtob(data));
   return false;
}

bool k2dSceneObject::setForceScaleField(void *obj, const char *data) { self(obj)->mPhysics.setForceScale(fieldF32(data)); return false; }
bool k2dSceneObject::setImmovableField(void *obj, const char *data) { self(obj)->mPhysics.setImmovable(dAtob(data)); return false; }
bool k2dSceneObject::setForwardOnlyField(void *obj, const char *data) { self(obj)->mPhysics.setForwardOnly(dAtob(data)); return false; }
bool k2dSceneObject::setAutoMassInertiaField(void *obj, const char *data) { self(obj)->mPhysics.setAutoMassInertia(dAtob(data)); return false; }
bool k2dSceneObject::setMassField(void *obj, const char *data) { self(obj)->mPhysics.setMass(fieldF32(data)); return false; }
bool k2dSceneObject::setInertiaField(void *obj, const char *data) { self(obj)->mPhysics.setInertia(fieldF32(data)); return false; }
// Density, friction, restitution and damping go through the object's own setters, which refuse
// out-of-range values with a warning and keep the old value. The mass and inertia fields above go
// straight to the physics body.
bool k2dSceneObject::setDensityField(void *obj, const char *data) { self(obj)->setDensity(fieldF32(data)); return false; }
bool k2dSceneObject::setFrictionField(void *obj, const char *data) { self(obj)->setDynamicFriction(fieldF32(data)); return false; }
bool k2dSceneObject::setRestitutionField(void *obj, const char *data) { self(obj)->setRestitution(fieldF32(data)); return false; }
bool k2dSceneObject::setDampingField(void *obj, const char *data) { self(obj)->setDamping(fieldF32(data)); return false; }
bool k2dSceneObject::setLinearVelocityField(void *obj, const char *data) { self(obj)->mPhysics.setLinearVelocity(fieldPoint(data)); return false; }
bool k2dSceneObject::setAngularVelocityField(void *obj, const char *data) { self(obj)->mPhysics.setAngularVelocity(fieldF32(data)); return false; }
bool k2dSceneObject::setMinLinearVelocityField(void *obj, const char *data) { self(obj)->mPhysics.setMinLinearVelocity(fieldF32(data)); return false; }
bool k2dSceneObject::setMaxLinearVelocityField(void *obj, const char *data) { self(obj)->mPhysics.setMaxLinearVelocity(fieldF32(data)); return false; }
bool k2dSceneObject::setMinAngularVelocityField(void *obj, const char *data) { self(obj)->mPhysics.setMinAngularVelocity(fieldF32(data)); return false; }
bool k2dSceneObject::setMaxAngularVelocityField(void *obj, const char *data) { self(obj)->mPhysics.setMaxAngularVelocity(fieldF32(data)); return false; }

bool k2dSceneObject::setLinkPointsField(void *obj, const char *data)
{
   Vector<Point2F> points;
   const char *argv[1] = {data};
   Con::setTypedValue(TypePoint2FVector, &points, 0, 1, argv);
   // The field describes the complete set of link points, so the old ones go first; otherwise
   // setting it twice would add the points a second time.
   self(obj)->removeAllLinkPoints();
   for (U32 i = 0; i < points.size(); i++)
      self(obj)->addLinkPoint(points[i]);
   return false;
}

const char *k2dSceneObject::getLinkPointsField(void *obj, const char *)
{
   // The text is built from a per-object scratch vector, refilled on each read from the local
   // offsets of mLinkPoints. Changing the scratch vector does not change the link points
   // themselves.
   Vector<Point2F> &text = self(obj)->mLinkPointsFieldText;
   text.clear();
   for (const LinkPoint &lp : self(obj)->mLinkPoints)
      text.push_back(lp.mLocalOffset);
   return Con::getTypedValue(TypePoint2FVector, &text, 0);
}

bool k2dSceneObject::setMountOffsetField(void *obj, const char *data)
{
   // While mounted, the parent's link point carrying the mount moves, and the offset follows it.
   k2dSceneObject *object = self(obj);
   const Point2F offset = fieldPoint(data);
   if (object->mpMountedTo && object->mpMountedTo->setLinkPoint(object->mMountNodeId, offset))
      object->mMountOffset = object->mpMountedTo->findLinkPoint(object->mMountNodeId)->mLocalOffset;
   else
      object->mMountOffset = offset;
   return false;
}

// Reads take the member at the given offset directly, while writes go through the setter. A member
// registered this way needs a type that matches its storage, since the offset carries no type of
// its own.
#define K2D_FIELD(name, type, member, setter) \
   addProtectedField(name, type, Offset(member, k2dSceneObject), &setter)
// The same arrangement for enumerations: the count of 1 means a single value, not an array, and
// the table lets the default getter turn the stored number into its label.
#define K2D_ENUM_FIELD(name, member, setter, table) \
   addProtectedField(name, TypeEnum, Offset(member, k2dSceneObject), &setter, &AbstractClassRep::defaultGetDataFn, 1, table)

void k2dSceneObject::initPersistFields()
{
   Parent::initPersistFields();
   K2D_FIELD("scenegraph", TypeSimObjectPtr, mpSceneGraph, setSceneGraphField);
   K2D_FIELD("config", TypeSimObjectName, mConfigDataBlock, setConfigField);
   // Fields added with addField are written straight into memory, which suits values with nothing
   // derived from them. Layer, GraphGroup, Lifetime and AutoMountRotation need setters because a
   // mask or an active flag must change with them.
   addField("UseMouseEvents", TypeBool, Offset(mUseMouseEvents, k2dSceneObject));
   addField("Paused", TypeBool, Offset(mPaused, k2dSceneObject));
   addField("Visible", TypeBool, Offset(mVisible, k2dSceneObject));
   K2D_FIELD("Lifetime", TypeF32, mLifetime, setLifetimeField);
   K2D_FIELD("Position", TypePoint2F, mPhysics.mPosition, setPositionField);
   K2D_FIELD("Size", TypePoint2F, mPhysics.mSize, setSizeField);
   K2D_FIELD("Rotation", TypeF32, mPhysics.mRotation, setRotationField);
   K2D_FIELD("AutoRotation", TypeF32, mPhysics.mAutoRotation, setAutoRotationField);
   K2D_FIELD("FlipX", TypeBool, mFlipX, setFlipXField);
   K2D_FIELD("FlipY", TypeBool, mFlipY, setFlipYField);
   addField("SortPoint", TypePoint2F, Offset(mSortPoint, k2dSceneObject));
   K2D_FIELD("Layer", TypeS32, mLayer, setLayerField);
   K2D_FIELD("GraphGroup", TypeS32, mGraphGroup, setGraphGroupField);
   K2D_FIELD("MountRotation", TypeF32, mMountRotation, setMountRotationField);
   K2D_FIELD("AutoMountRotation", TypeF32, mAutoMountRotation, setAutoMountRotationField);
   K2D_ENUM_FIELD("WorldLimitMode", mWorldLimitMode, setWorldLimitModeField, &gWorldLimitTable);
   K2D_FIELD("WorldLimitMin", TypePoint2F, mWorldLimitMin, setWorldLimitMinField);
   K2D_FIELD("WorldLimitMax", TypePoint2F, mWorldLimitMax, setWorldLimitMaxField);
   addField("WorldLimitCallback", TypeBool, Offset(mWorldLimitCallback, k2dSceneObject));
   K2D_FIELD("CollisionActiveSend", TypeBool, mCollisionActiveSend, setCollisionActiveSendField);
   K2D_FIELD("CollisionActiveReceive", TypeBool, mCollisionActiveReceive, setCollisionActiveReceiveField);
   addField("CollisionPhysicsSend", TypeBool, Offset(mCollisionPhysicsSend, k2dSceneObject));
   addField("CollisionPhysicsReceive", TypeBool, Offset(mCollisionPhysicsReceive, k2dSceneObject));
   addField("CollisionGroups", TypeS32, Offset(mCollisionGroupMask, k2dSceneObject));
   addField("CollisionLayers", TypeS32, Offset(mCollisionLayerMask, k2dSceneObject));
   addField("CollisionCallback", TypeBool, Offset(mCollisionCallback, k2dSceneObject));
   K2D_FIELD("CollisionPolyScale", TypePoint2F, mPhysics.mCollisionPolyScale, setCollisionPolyScaleField);
   K2D_FIELD("CollisionCircleScale", TypeF32, mPhysics.mCollisionCircleScale, setCollisionCircleScaleField);
   K2D_FIELD("CollisionMaxIterations", TypeS32, mPhysics.mCollisionMaxIterations, setCollisionMaxIterationsField);
   K2D_ENUM_FIELD("CollisionDetectionMode", mPhysics.mCollisionDetectionMode, setCollisionDetectionModeField,
                  k2dPhysics::detectionModeTable());
   K2D_ENUM_FIELD("CollisionResponseMode", mPhysics.mCollisionResponseMode, setCollisionResponseModeField,
                  k2dPhysics::responseModeTable());
   K2D_FIELD("CollisionCircleSuperscribed", TypeBool, mPhysics.mCircleSuperscribed, setCollisionCircleSuperscribedField);
   K2D_FIELD("CollisionPolyList", TypePoint2FVector, mPhysics.mLocalPolygon, setCollisionPolyListField);
   addField("BlendingEnabled", TypeBool, Offset(mBlendingEnabled, k2dSceneObject));
   K2D_ENUM_FIELD("SrcBlendFactor", mSrcBlendFactor, setSrcBlendFactorField, srcBlendFactorTable());
   K2D_ENUM_FIELD("DstBlendFactor", mDstBlendFactor, setDstBlendFactorField, dstBlendFactorTable());
   K2D_FIELD("BlendColor", TypeColorF, mBlendColor, setBlendColorField);
   K2D_FIELD("ConstantForce", TypePoint2F, mPhysics.mConstantForce, setConstantForceField);
   K2D_FIELD("ConstantForceGravitic", TypeBool, mPhysics.mConstantForceGravitic, setConstantForceGraviticField);
   K2D_FIELD("ForceScale", TypeF32, mPhysics.mForceScale, setForceScaleField);
   K2D_FIELD("Immovable", TypeBool, mPhysics.mImmovable, setImmovableField);
   K2D_FIELD("ForwardOnly", TypeBool, mPhysics.mForwardOnly, setForwardOnlyField);
   K2D_FIELD("AutoMassInertia", TypeBool, mPhysics.mAutoMassInertia, setAutoMassInertiaField);
   K2D_FIELD("Mass", TypeF32, mPhysics.mMass, setMassField);
   K2D_FIELD("Inertia", TypeF32, mPhysics.mInertia, setInertiaField);
   K2D_FIELD("Density", TypeF32, mPhysics.mDensity, setDensityField);
   K2D_FIELD("Friction", TypeF32, mPhysics.mFriction, setFrictionField);
   K2D_FIELD("Restitution", TypeF32, mPhysics.mRestitution, setRestitutionField);
   K2D_FIELD("Damping", TypeF32, mPhysics.mDamping, setDampingField);
   K2D_FIELD("LinearVelocity", TypePoint2F, mPhysics.mLinearVelocity, setLinearVelocityField);
   K2D_FIELD("AngularVelocity", TypeF32, mPhysics.mAngularVelocity, setAngularVelocityField);
   K2D_FIELD("MinLinearVelocity", TypeF32, mPhysics.mMinLinearVelocity, setMinLinearVelocityField);
   K2D_FIELD("MaxLinearVelocity", TypeF32, mPhysics.mMaxLinearVelocity, setMaxLinearVelocityField);
   K2D_FIELD("MinAngularVelocity", TypeF32, mPhysics.mMinAngularVelocity, setMinAngularVelocityField);
   K2D_FIELD("MaxAngularVelocity", TypeF32, mPhysics.mMaxAngularVelocity, setMaxAngularVelocityField);
   // The offset points at the scratch vector, which is stale until getLinkPointsField refills it,
   // so this field needs its own getter as well as a setter.
   addProtectedField("LinkPoints", TypePoint2FVector, Offset(mLinkPointsFieldText, k2dSceneObject),
                     &setLinkPointsField, &getLinkPointsField);
   K2D_FIELD("MountOffset", TypePoint2F, mMountOffset, setMountOffsetField);
   addField("MountForce", TypeF32, Offset(mMountForce, k2dSceneObject));
   addField("MountTrackRotation", TypeBool, Offset(mMountTrackRotation, k2dSceneObject));
   addField("MountOwned", TypeBool, Offset(mMountOwned, k2dSceneObject));
   addField("MountInheritAttributes", TypeBool, Offset(mMountInheritAttributes, k2dSceneObject));
}

//-----------------------------------------------------------------------------
// Field default texts
//-----------------------------------------------------------------------------

static std::map<const char *, const char *> &fieldDefaults()
{
   // Being a function-local static, the map is built on first use, so a registration made during
   // static initialisation finds it ready.
   static std::map<const char *, const char *> defaults;
   return defaults;
}

void k2dSceneObject::registerFieldDefault(const char *fieldName, const char *text)
{
   // The map compares key pointers, not characters. Interning the name makes equal names share one
   // pointer, and interning the text keeps it alive after the caller's buffer is gone. Registering
   // a name again replaces its text.
   fieldDefaults()[StringTable->insert(fieldName)] = StringTable->insert(text ? text : "");
}

const char *k2dSceneObject::getFieldDefault(const char *fieldName)
{
   auto it = fieldDefaults().find(StringTable->insert(fieldName));
   // A null result means that nothing was registered, which differs from a registered empty text,
   // since registerFieldDefault stores \"\" for a null argument.
   return it == fieldDefaults().end() ? nullptr : it->second;
}

//-----------------------------------------------------------------------------
// Lifecycle
//-----------------------------------------------------------------------------

bool k2dSceneObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   k2dSceneGraph *defaultScene = k2dGetDefaultSceneGraph();
   // A scene chosen through the scenegraph field has already set mpSceneGraph, so the default
   // scene does not take the object over. Child objects are left out as well.
   if (!mpSceneGraph && defaultScene && !mIsChild)
      defaultScene->addToScene(this, true);
   instantiateSavedBehaviors();
   // The id is taken before the callback because afterwards the object may be gone, and even getId
   // would then read freed memory.
   const SimObjectId id = getId();
   Con::executeMethodArgs(this, 1, "onAdd");
   // A script may delete the object from its own callback.
   if (Sim::findObjectById(id) != this)
      return true;
   // Checked after the onAdd callback, so the script is told of the scene the object is in at this
   // point, even if the callback moved it.
   if (mpSceneGraph)
      Con::executeMethodArgs(this, 2, "onAddToScene", mpSceneGraph->getIdString());
   return true;
}

void k2dSceneObject::onRemove()
{
   // The script callback comes first, while the object still has its scene, link points and timer
   // and can be queried in full.
   Con::executeMethodArgs(this, 1, "onRemove");
   detachGui();
   if (mpCameraMountWindow)
      mpCameraMountWindow->dismountMe(this);
   if (mpSceneGraph)
      mpSceneGraph->removeFromScene(this);
   removeAllLinkPoints();
   // Cancels the pending event before the object is unregistered, so a timer started earlier or in
   // the onRemove callback does not outlive it.
   setTimerOff();
   Parent::onRemove();
}

void k2dSceneObject::setSceneGraphReference(k2dSceneGraph *graph)
{
   // Stores the pointer and nothing else; the place in the scene's object list is handled
   // separately by linkAfter and unlink.
   mpSceneGraph = graph;
}

void k2dSceneObject::linkAfter(k2dSceneObject *previous)
{
   // Inserts into a circular, doubly linked list. The object must be unlinked first, or its old
   // neighbours would keep pointing at it. The old successor is still reached through previous, so
   // previous's own next pointer has to be changed last.
   sSceneListChanges++;
   mpPreviousSceneObject = previous;
   mpNextSceneObject = previous->mpNextSceneObject;
   previous->mpNextSceneObject->mpPreviousSceneObject = this;
   previous->mpNextSceneObject = this;
}

void k2dSceneObject::unlink()
{
   sSceneListChanges++;
   mpPreviousSceneObject->mpNextSceneObject = mpNextSceneObject;
   mpNextSceneObject->mpPreviousSceneObject = mpPreviousSceneObject;
   // Pointing at itself is the unlinked state that the constructor also sets up. A second unlink
   // then leaves the links unchanged, although the change counter still goes up.
   mpNextSceneObject = mpPreviousSceneObject = this;
}

void k2dSceneObject::safeDelete()
{
   // A child object ignores the request. One without a scene is deleted at once, and one in a
   // scene is handed to the scene graph as a delete request, so callers must not count on it being
   // gone on return.
   if (mIsChild)
      return;
   if (!mpSceneGraph)
   {
      deleteObject();
      return;
   }
   mpSceneGraph->addDeleteRequest(this);
}

//-----------------------------------------------------------------------------
// Configuration
//-----------------------------------------------------------------------------

bool k2dSceneObject::setConfigDatablock(const char *name)
{
   if (mConfigDataBlock)
      mConfigDataBlock->getConfiguredObjects().removeObject(this);
   // An empty name detaches the object from its datablock. Values copied from it earlier stay on
   // the object.
   if (!name || !name[0])
   {
      mConfigDataBlock = nullptr;
      return true;
   }
   k2dSceneObjectDatablock *config = nullptr;
   if (!Sim::findObject(name, config))
      return false;

   // The default datablock serves as the baseline: a value equal to it counts as not configured
   // and is skipped. Giving a configuration the default value explicitly therefore does not reset
   // an object that holds something else.
   k2dSceneObjectDatablock *defaults = k2dSceneObjectDatablock::getDefaultDatablock();
   static const char *parentGroup = StringTable->insert("parentGroup");
   const AbstractClassRep::FieldList &fields = getFieldList();
   for (const AbstractClassRep::Field &f : fields)
   {
      if (f.type == AbstractClassRep::StartGroupFieldType || f.type == AbstractClassRep::EndGroupFieldType ||
          f.type == AbstractClassRep::DeprecatedFieldType)
         continue;
      // The datablock's own group is the datablock group: never a place for the object.
      if (f.pFieldname == parentGroup)
         continue;
      for (S32 i = 0; i < f.elementCount; i++)
      {
         char index[16];
         dSprintf(index, sizeof(index), "%d", i);
         // Single-valued fields are addressed with a null index, and array fields with their
         // element number as text.
         const char *arrayIndex = f.elementCount > 1 ? index : nullptr;
         // Copied into a string so that the value does not depend on what the second readField
         // call below does with its return buffer.
         std::string value = config->readField(f.pFieldname, arrayIndex);
         if (value.empty())
            continue;
         if (defaults)
         {
            const char *defaultValue = defaults->readField(f.pFieldname, arrayIndex);
            if (dStricmp(defaultValue, value.c_str()) == 0)
               continue;
         }
         // Writing by field name goes through the protected setters above, so a configured value
         // gets the same parsing, checks and derived updates as one set from script.
         writeField(f.pFieldname, arrayIndex, value.c_str());
      }
   }
   // Dynamic fields are copied without a comparison against the default datablock, so they
   // overwrite fields of the same name on the object.
   if (DynamicFieldDictionary *dict = config->getFieldDictionary())
      for (DynamicFieldIterator it(dict); !it.atEnd(); ++it)
         writeField(it->slotName, nullptr, it->text());

   config->getConfiguredObjects().addObject(this);
   mConfigDataBlock = config;
   return true;
}

//-----------------------------------------------------------------------------
// Spatial state
//-----------------------------------------------------------------------------

/// False (with a warning naming the setter) when a value is not a finite number.
static bool finite(const char *where, F32 a, F32 b = 0.0f)
{
   if (std::isfinite(a) && std::isfinite(b))
      return true;
   Con::printWarning("%s - Invalid (non-finite) value!", where);
   return false;
}

void k2dSceneObject::setArea(const Point2F &c1, const Point2F &c2)
{
   if (!finite("k2dSceneObject::setArea()", c1.x, c1.y) || !finite("k2dSceneObject::setArea()", c2.x, c2.y))
      return;
   // The two corners may come in either order. For (10,2) and (4,8) the minimum is (4,2) and the
   // maximum (10,8), giving position (7,5) and size (6,6). The rotation is reset because the area
   // is aligned to the axes.
   const Point2F mn(getMin(c1.x, c2.x), getMin(c1.y, c2.y));
   const Point2F mx(getMax(c1.x, c2.x), getMax(c1.y, c2.y));
   setRotation(0.0f);
   setPosition((mn + mx) * 0.5f);
   setSize(mx - mn);
}

void k2dSceneObject::setPosition(const Point2F &position)
{
   if (!finite("k2dSceneObject::setPosition()", position.x, position.y))
      return;
   mPhysics.setPosition(position);
   mPhysics.resetTickPosition();
   // Link points are moved to the new position before the mounted children are updated.
   calculateMountNodes(position);
   updateMountedChildren();
}

void k2dSceneObject::setRotation(F32 degrees)
{
   if (!finite("k2dSceneObject::setRotation()", degrees))
      return;
   mPhysics.setRotation(degrees);
   mPhysics.resetTickRotation();
}

void k2dSceneObject::setFlip(bool flipX, bool flipY)
{
   // An unchanged flip skips regenerating the collision polygon. On a real change the polygon is
   // rebuilt and the body marked dirty, so that updateSpatialConfig mirrors the corners.
   if (flipX == mFlipX && flipY == mFlipY)
      return;
   mFlipX = flipX;
   mFlipY = flipY;
   mPhysics.generateCollisionPoly();
   mPhysics.setSpatialDirty();
}

void k2dSceneObject::setSize(const Point2F &size)
{
   if (!finite("k2dSceneObject::setSize()", size.x, size.y))
      return;
   mPhysics.setSize(size);
}

void k2dSceneObject::setCollisionPolyCustom(U32 count, const Point2F *points)
{
   // A result of zero or more is the index of an offending point, which the warning prints. One
   // such point rejects the whole polygon and leaves the current one in use.
   const S32 outside = findPointOutsideUnitBox(count, points);
   if (outside >= 0)
   {
      Con::printWarning("k2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! '(%f,%f)'",
                        points[outside].x, points[outside].y);
      return;
   }
   mPhysics.setCollisionPolyCustom(count, points);
}

bool k2dSceneObject::isPointInObject(const Point2F &point)
{
   return mPhysics.pointTest(point);
}


void k2dSceneObject::updateSpatialConfig(bool recalculateLinkPoints)
{
   K2D_OBJECT_PROFILE_SCOPE(K2D_k2dSceneObject_updateSpatialConfig);
   // Done before the early return, so link points stay current even for an object that is clean,
   // disabled or without a scene.
   if (recalculateLinkPoints)
      calculateMountNodes(mPhysics.getPosition());
   // Leaving here keeps the dirty flag set, so a change made outside a scene is worked off by a
   // later call once the object is enabled and in one.
   if (!mPhysics.getSpatialDirty() || !isEnabled() || !mpSceneGraph)
      return;

   const Point2F &h = mPhysics.getHalfSize();
   const Point2F &size = mPhysics.getSize();
   // The corners run around the box. With size (4,2) and half size (2,1) they are (-2,-1), (2,-1),
   // (2,1) and (-2,1).
   Point2F c[4] = {Point2F(-h.x, -h.y), Point2F(-h.x + size.x, -h.y), Point2F(-h.x + size.x, -h.y + size.y),
                   Point2F(-h.x, -h.y + size.y)};
   // Flipping swaps which corner sits at which index rather than changing the shape. With both
   // flips, corners 0 and 2 trade places, as do 1 and 3, which equals a half turn.
   if (mFlipX)
   {
      std::swap(c[0], c[1]);
      std::swap(c[2], c[3]);
   }
   if (mFlipY)
   {
      std::swap(c[0], c[3]);
      std::swap(c[1], c[2]);
   }
   for (U32 i = 0; i < 4; i++)
      mLocalCorners[i] = c[i];
   mLocalBoxRectangle = RectF(c[0], c[2] - c[0]);

   // Needs the local corners stored just above, and yields the clip rectangle from which the bin
   // rectangle starts.
   updateWorldClip(mPhysics.getPosition());

   mWorldBinRectangle = mWorldClipRectangle;
   const k2dPhysics::eCollisionDetection mode = mPhysics.getCollisionDetection();
   if (mode == k2dPhysics::FULL || mode == k2dPhysics::CIRCLE)
   {
      // The collision circle can reach beyond the box, so the bin rectangle is widened to hold it
      // or the container would file the object under too small an area. The clip rectangle keeps
      // its size.
      const F32 d = 2.0f * mPhysics.getCollisionCircleRadius();
      if (d > mWorldBinRectangle.extent.x)
      {
         // Half the growth goes to each side, keeping the centre. A rectangle at x 10 with width 4
         // and a diameter of 6 moves to x 9 with width 6, still centred on 12.
         mWorldBinRectangle.point.x -= (d - mWorldBinRectangle.extent.x) * 0.5f;
         mWorldBinRectangle.extent.x = d;
      }
      if (d > mWorldBinRectangle.extent.y)
      {
         mWorldBinRectangle.point.y -= (d - mWorldBinRectangle.extent.y) * 0.5f;
         mWorldBinRectangle.extent.y = d;
      }
   }
   // The container is told after the bin rectangle is final, and the dirty flag is cleared last,
   // once the work it stands for is done.
   mpSceneGraph->getContainer().relocateObject(this);
   mPhysics.clearSpatialDirty();
}

void k2dSceneObject::updateWorldClip(const Point2F &position)
{
   K2D_OBJECT_PROFILE_SCOPE(K2D_k2dSceneObject_updateWorldClip);
   // Uses mLocalCorners as they stand, so those must already match the size and flip. The position
   // is a parameter, which lets a caller compute the box for a place other than the body's own
   // position.
   transformQuadToWorld(mPhysics.getRotationMatrix(), mLocalCorners, position, mWorldCorners);
   mWorldMinX = mWorldMaxX = mWorldCorners[0].x;
   mWorldMinY = mWorldMaxY = mWorldCorners[0].y;
   for (U32 i = 1; i < 4; i++)
   {
      mWorldMinX = getMin(mWorldMinX, mWorldCorners[i].x);
      mWorldMaxX = getMax(mWorldMaxX, mWorldCorners[i].x);
      mWorldMinY = getMin(mWorldMinY, mWorldCorners[i].y);
      mWorldMaxY = getMax(mWorldMaxY, mWorldCorners[i].y);
   }
   // This is the axis-aligned box around the rotated corners, so it can exceed the object's size:
   // a 2 by 2 square turned by 45 degrees gives a box about 2.83 wide and high.
   mWorldClipRectangle = RectF(mWorldMinX, mWorldMinY, mWorldMaxX - mWorldMinX, mWorldMaxY - mWorldMinY);
}

Point2F k2dSceneObject::getLocalPoint(const Point2F &worldPoint)
{
   // Undoes position and rotation, then divides by the half size, so the object's edges lie at -1
   // and +1. With half size (4,2) and no rotation, a point 2 to the right of the centre gives x
   // 0.5. Flips are not taken into account.
   const Point2F l = transformWorldToLocal(mPhysics.getInverseRotationMatrix(), worldPoint, mPhysics.getPosition());
   const Point2F &h = mPhysics.getHalfSize();
   return Point2F(l.x / h.x, l.y / h.y);
}

Point2F k2dSceneObject::getWorldPoint(const Point2F &localPoint)
{
   // The inverse of getLocalPoint: scale by the half size first, then rotate and translate.
   // Scaling after the rotation would distort the result for boxes that are not square.
   const Point2F &h = mPhysics.getHalfSize();
   return transformLocalToWorld(mPhysics.getRotationMatrix(), Point2F(localPoint.x * h.x, localPoint.y * h.y),
                                mPhysics.getPosition());
}

//-----------------------------------------------------------------------------
// Simple setters with checks
//-----------------------------------------------------------------------------

void k2dSceneObject::setMountRotation(F32 degrees)
{
   if (finite("k2dSceneObject::setMountRotation()", degrees))
      mMountRotation = std::fmod(degrees, 360.0f);
}

void k2dSceneObject::setAutoMountRotation(F32 degreesPerSecond)
{
   if (!finite("k2dSceneObject::setAutoMountRotation()", degreesPerSecond))
      return;
   mAutoMountRotation = degreesPerSecond;
   // The flag is derived from the speed and has to change with it, so code that writes
   // mAutoMountRotation directly would leave the two out of step.
   mAutoMountRotationActive = mIsNotZeroF32(degreesPerSecond);
}

void k2dSceneObject::setLayer(U32 layer)
{
   // The limit of 31 comes from the 32-bit mask, where one bit stands for one layer. Layer 5 gives
   // mask 32, and mLayer and mLayerMask have to be changed together.
   if (layer > 31)
   {
      Con::printWarning("k2dSceneObject::setLayer() - Invalid Layer '%d' (0-31).", (S32)layer);
      return;
   }
   mLayer = S32(layer);
   mLayerMask = 1u << layer;
}

void k2dSceneObject::setGroup(U32 group)
{
   if (group > 31)
   {
      Con::printWarning("k2dSceneObject::setGroup() - Invalid Group '%d' (0-31).", (S32)group);
      return;
   }
   // The number and its one-bit mask are kept in step here as for layers; setCollisionAgainst
   // reads the mask from the other object.
   mGraphGroup = S32(group);
   mGraphGroupMask = 1u << group;
}

void k2dSceneObject::setCollisionActive(bool send, bool receive)
{
   // A direction that is not allowed is switched off with a warning, while the other one is still
   // applied as requested.
   if (send && !mSendAllowed)
   {
      Con::printWarning("k2dSceneObject::setCollisionActive() - Send collision not allowed for this object! (%d).",
                        (S32)getId());
      send = false;
   }
   if (receive && !mReceiveAllowed)
   {
      Con::printWarning("k2dSceneObject::setCollisionActive() - Receive collision not allowed for this object! (%d).",
                        (S32)getId());
      receive = false;
   }
   mCollisionActiveSend = send;
   mCollisionActiveReceive = receive;
}

void k2dSceneObject::setCollisionAgainst(const k2dSceneObject *other, bool clearMasks)
{
   // Clearing narrows the masks to the other object's group and layer, and otherwise its bits are
   // added. As the constructor starts with full masks, adding has no effect until they have been
   // narrowed. Against group 3, a group mask of 1 becomes 9.
   if (clearMasks)
      setCollisionMasks(other->mGraphGroupMask, other->mLayerMask);
   else
      setCollisionMasks(mCollisionGroupMask | other->mGraphGroupMask, mCollisionLayerMask | other->mLayerMask);
}

void k2dSceneObject::setCollisionPolyScale(const Point2F &scale)
{
   // Written as a negated comparison so that NaN, which fails such tests, is refused too. Infinity
   // passes here but is caught by the upper limit below.
   if (!(scale.x > 0.0f) || !(scale.y > 0.0f))
   {
      Con::printWarning("k2dSceneObject::setCollisionPolyScale() - Collision Scales must be greater than zero! '%f,%f'.",
                        scale.x, scale.y);
      return;
   }
   if (!(scale.x <= 1.0f) || !(scale.y <= 1.0f))
   {
      Con::printWarning("k2dSceneObject::setCollisionPolyScale() - Collision Scales cannot be greater than one! '%f,%f'.",
                        scale.x, scale.y);
      return;
   }
   mPhysics.setCollisionPolyScale(scale);
}

void k2dSceneObject::setCollisionCircleScale(F32 scale)
{
   if (!(scale > 0.0f) || !std::isfinite(scale))
   {
      Con::printWarning("k2dSceneObject::setCollisionCircleScale() - Collision scale must be greater than zero! '%f'.", scale);
      return;
   }
   mPhysics.setCollisionCircleScale(scale);
}

void k2dSceneObject::setCollisionPolyPrimitive(U32 edges)
{
   if (edges == 0)
   {
      Con::printWarning("k2dSceneObject::setCollisionPolyPrimitive() - Invalid Polygon Edge Count '%d' (>1).", 0);
      return;
   }
   // The upper bound is the number of points a collision polygon can hold in k2dPhysics.
   if (edges > k2dPhysics::MaxPolygonPoints)
   {
      Con::printWarning("k2dSceneObject::setCollisionPolyPrimitive() - Cannot generate a %d edged collision polygon.  Maximum is %d!",
                        (S32)edges, (S32)k2dPhysics::MaxPolygonPoints);
      return;
   }
   mPhysics.setCollisionPolyPrimitive(edges);
}

void k2dSceneObject::setDynamicFriction(F32 friction)
{
   // The negated test catches NaN as well as negative values, and isfinite catches positive
   // infinity. Zero is accepted. Density and damping use the same form.
   if (!(friction >= 0.0f) || !std::isfinite(friction))
   {
      Con::printWarning("k2dSceneObject::setDynamicFriction() - Cannot have negative friction! (%f)", friction);
      return;
   }
   mPhysics.setFriction(friction);
}

void k2dSceneObject::setRestitution(F32 restitution)
{
   // The two-sided range already excludes NaN and both infinities, so no separate finiteness test
   // is needed. Both 0 and 1 are allowed.
   if (!(restitution >= 0.0f && restitution <= 1.0f))
   {
      Con::printWarning("k2dSceneObject::setRestitution() - Restitution must be in the range (0->1)! (%f)", restitution);
      return;
   }
   mPhysics.setRestitution(restitution);
}

void k2dSceneObject::setDensity(F32 density)
{
   if (!(density >= 0.0f) || !std::isfinite(density))
   {
      Con::printWarning("k2dSceneObject::setDensity() - Cannot have negative density! (%f)", density);
      return;
   }
   mPhysics.setDensity(density);
}

void k2dSceneObject::setDamping(F32 damping)
{
   if (!(damping >= 0.0f) || !std::isfinite(damping))
   {
      Con::printWarning("k2dSceneObject::setDamping - Invalid Damping! (%f)", damping);
      return;
   }
   mPhysics.setDamping(damping);
}

//-----------------------------------------------------------------------------
// Timer and lifetime
//-----------------------------------------------------------------------------

void k2dSceneObjectTimerEvent::fire(SimObject *object)
{
   // Other object types are ignored. The event carries its own period, so fireTimer can schedule
   // the next tick without the object storing it.
   if (k2dSceneObject *o = dynamic_cast<k2dSceneObject *>(object))
      o->fireTimer(mPeriod);
}

void k2dSceneObject::setTimerOn(F32 periodMs)
{
   // Simulation time is a 32-bit count of milliseconds: a period that could carry a due time
   // past it would wrap to a time already due and never let the event loop finish.
   if (!(periodMs >= 1.0f) || !std::isfinite(periodMs) || periodMs > 2147483647.0f)
   {
      Con::printWarning("k2dSceneObject::setTimerOn() - Invalid timer period (%f); must be 1 to 2147483647 milliseconds!",
                        periodMs);
      return;
   }
   // Cancelling the old event first keeps one pending timer event per object; otherwise the
   // earlier one would go on rescheduling itself alongside the new one.
   setTimerOff();
   // Fractions are dropped, so 16.7 becomes a period of 16 milliseconds. The check above
   // guarantees at least 1.
   const U32 period = U32(periodMs);
   // The sum is made in 64 bits, so adding a long period to the current time does not wrap around
   // before it reaches postEvent.
   mTimerEventId = Sim::postEvent(this, new k2dSceneObjectTimerEvent(period), S64(Sim::getCurrentTime()) + period);
}

void k2dSceneObject::setTimerOff()
{
   if (mTimerEventId)
      Sim::cancelEvent(mTimerEventId);
   // Zero stands for no timer, and resetting the id prevents a later call from cancelling an event
   // that is already gone.
   mTimerEventId = 0;
}

void k2dSceneObject::fireTimer(U32 periodMs)
{
   // The next event is posted before the script runs. A callback that turns the timer off then
   // cancels this new event, and one that deletes the object leaves nothing to do here afterwards.
   // Posting last would restart a timer the script had just stopped.
   mTimerEventId = Sim::postEvent(this, new k2dSceneObjectTimerEvent(periodMs), S64(Sim::getCurrentTime()) + periodMs);
   Con::executeMethodArgs(this, 1, "onTimer");
}

void k2dSceneObject::setLifetime(F32 lifetime)
{
   K2D_OBJECT_PROFILE_SCOPE(K2D_k2dSceneObject_setLifetime);
   if (!std::isfinite(lifetime))
   {
      Con::printWarning("k2dSceneObject::setLifetime() - Invalid (non-finite) value!");
      return;
   }
   // A positive value starts the countdown state, while zero or a negative value turns it off and
   // stores 0. Setting the Lifetime field to 0 thus removes the limit rather than ending the
   // object.
   if (lifetime > 0.0f)
   {
      mLifetimeActive = true;
      mLifetime = lifetime;
   }
   else
   {
      mLifetimeActive = false;
      mLifetime = 0.0f;
   }
}

//-----------------------------------------------------------------------------
// Ticking
//-----------------------------------------------------------------------------



void k2dSceneObject::onUpdate(F32, F32, k2dDebugStats *)
{
   // The script call is made just for objects in a scene that have asked for it through
   // mUpdateCallback.
   if (!mpSceneGraph || !mUpdateCallback)
      return;
   K2D_OBJECT_PROFILE_SCOPE(K2D_k2dSceneObject_onUpdate);
   Con::executeMethodArgs(this, 1, "onUpdate");
}



Vector<k2dPhysics *> &k2dSceneObject::getCollisionAreaPhysics(const RectF &)
{
   // The area is ignored, as the constructor puts a single body in the list. The reference is to
   // the object's own list, so changes made by a caller would stay.
   return mCollisionPhysicsList;
}




void k2dSceneObject::customCollisionResponse(k2dCollisionStatus *status)
{
   // This version does no response of its own and marks the collision as handled; a null status is
   // ignored.
   if (status)
      status->mHandled = true;
}




// The stream block (loadStream, saveStream) lives in k2dSceneObjectStream.cpp.

//-----------------------------------------------------------------------------
// Link points
//-----------------------------------------------------------------------------


void k2dSceneObject::calculateMountNodes(const Point2F &position)
{
   // With no link points the matrix is left as it was, so mLinkPointMatrix is current just for
   // objects that have some.
   if (mLinkPoints.empty())
      return;
   // The mount rotation is added to the object's own angle, so link points can turn around the
   // object while its box stays still.
   k2dRotationMatrix(mPhysics.getRotation() + mMountRotation, mLinkPointMatrix, nullptr);
   const Point2F &h = mPhysics.getHalfSize();
   for (LinkPoint &lp : mLinkPoints)
   {
      // Offsets are in units of the half size, so link points follow a resize. Offset (0.5,1) with
      // half size (4,2) gives (2,2); flipped in x it is (-2,2), and at position (10,10) with no
      // rotation it lands on (8,12).
      Point2F local(lp.mLocalOffset.x * h.x, lp.mLocalOffset.y * h.y);
      // Mirroring comes before the rotation so that it happens along the object's own axes, in
      // line with the swapped corners in updateSpatialConfig.
      if (mFlipX)
         local.x = -local.x;
      if (mFlipY)
         local.y = -local.y;
      lp.mWorldPosition = transformLocalToWorld(mLinkPointMatrix, local, position);
   }
}
