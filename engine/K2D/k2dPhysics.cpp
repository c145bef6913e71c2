// Physics state: construction, setters, collision shapes, mass properties and the
// single-body point and line tests.
#include "K2D/k2dPhysics.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/consoleObject.h"
#include "core/stringTable.h"
#include "platform/platformString.h"
#include <algorithm>
#include <cmath>
#include <cstring>

//-----------------------------------------------------------------------------
// Mode names
//-----------------------------------------------------------------------------

static EnumTable::Enums gDetectionEnums[] = {
   {k2dPhysics::FULL, "FULL"}, {k2dPhysics::CIRCLE, "CIRCLE"}, {k2dPhysics::POLYGON, "POLYGON"},
   {k2dPhysics::CUSTOM_DETECTION, "CUSTOM"},
};
static EnumTable::Enums gResponseEnums[] = {
   {k2dPhysics::RIGID, "RIGID"}, {k2dPhysics::BOUNCE, "BOUNCE"}, {k2dPhysics::CLAMP, "CLAMP"},
   {k2dPhysics::STICKY, "STICKY"}, {k2dPhysics::KILL, "KILL"}, {k2dPhysics::CUSTOM_RESPONSE, "CUSTOM"},
};
// The counts 4 and 6 are typed by hand and bound the lookup loops below, so they must change
// together with the arrays: a larger count would read past the end, a smaller one would hide the
// last names.
static EnumTable gDetectionTable(4, gDetectionEnums);
static EnumTable gResponseTable(6, gResponseEnums);

EnumTable *k2dPhysics::detectionModeTable() { return &gDetectionTable; }
EnumTable *k2dPhysics::responseModeTable() { return &gResponseTable; }

// Names match without regard to case. The label is tested in the loop condition, so a null label
// skips the search and gives the caller's invalid value, as an unknown name does.
static S32 lookupLabel(const EnumTable &t, const char *label, S32 invalid)
{
   for (S32 i = 0; label && i < t.size; i++)
      if (dStricmp(t.table[i].label, label) == 0)
         return t.table[i].index;
   return invalid;
}

// An unknown value gives an empty string, not null, so the result can be printed or compared
// without a check.
static const char *lookupValue(const EnumTable &t, S32 value)
{
   for (S32 i = 0; i < t.size; i++)
      if (t.table[i].index == value)
         return t.table[i].label;
   return "";
}

k2dPhysics::eCollisionDetection k2dPhysics::getCollisionDetectionEnum(const char *label)
{
   return eCollisionDetection(lookupLabel(gDetectionTable, label, INVALID_DETECTION));
}
const char *k2dPhysics::getCollisionDetectionDescription(S32 mode) { return lookupValue(gDetectionTable, mode); }
k2dPhysics::eCollisionResponse k2dPhysics::getCollisionResponseEnum(const char *label)
{
   return eCollisionResponse(lookupLabel(gResponseTable, label, INVALID_RESPONSE));
}
const char *k2dPhysics::getCollisionResponseDescription(S32 mode) { return lookupValue(gResponseTable, mode); }

//-----------------------------------------------------------------------------
// Construction
//-----------------------------------------------------------------------------

k2dPhysics::k2dPhysics()
   : mOwner(nullptr), mPosition(0, 0), mSize(10, 10), mHalfSize(5, 5), mRotation(0), mMass(1.0f),
     mLinearVelocity(0, 0), mAngularVelocity(0), mAutoRotation(0), mCollisionCircleRadius(0),
     mCollisionDetectionMode(POLYGON), mPreTickRotation(0), mPostTickRotation(0), mRenderRotation(0),
     mInitialised(false), mSpatialChanged(true), mPhysicsSuppress(false), mConstantForceActive(false),
     mForwardOnly(false), mAutoRotationActive(false), mDampingActive(false), mImmovable(false),
     mPositionTargetActive(false), mRotationTargetActive(false), mPositionTargetBusy(false),
     mRotationTargetBusy(false), mNetForceActive(false), mNetAngularForceActive(false),
     mLinearVelocityActive(false), mAngularVelocityActive(false), mName(StringTable->insert("")),
     mCollisionMaxIterations(3), mCollisionResponseMode(CLAMP), mCircleSuperscribed(true),
     mCollisionCircleScale(1.0f), mCollisionPolyScale(1, 1), mConstantForce(0, 0), mConstantForceGravitic(false),
     mDensity(0.01f), mInertia(16.6f), mFriction(0.3f), mRestitution(1.0f), mForceScale(1.0f), mDamping(0),
     mAutoMassInertia(true), mPositionTargetAutoStop(true), mPositionTargetCallback(false),
     mPositionTargetSnap(true), mPositionTargetMargin(0.1f), mRotationTarget(0), mRotationTargetAutoStop(true),
     mRotationTargetCallback(false), mRotationTargetSnap(true), mRotationTargetMargin(0.1f),
     mMinLinearVelocity(0), mMinAngularVelocity(0), mMaxLinearVelocity(10000.0f), mMaxAngularVelocity(10000.0f),
     mNetForce(0, 0), mNetAngularForce(0), mInverseMass(1.0f), mInverseInertia(1.0f / 16.6f),
     mContactHistoryEnabled(false), mLastSerialiseId(1)
{
   rebuildMatrices();
   // The local polygon is still empty here, so this call ends in calculateMassInertia() with zero
   // mass and inertia. They become non-zero once initialise() installs the quad.
   setSize(Point2F(10, 10));
}

// Puts the body into its starting state by way of the setters, so that the active flags, matrices
// and tick positions derived from the values follow along. Size, density and collision modes are
// left as they are.
void k2dPhysics::initialise(k2dSceneObject *owner, const char *name)
{
   mOwner = owner;
   mName = StringTable->insert(name ? name : "");
   mPhysicsSuppress = false;
   // Both targets are switched off before setPosition() and setRotation() run below, as those
   // would otherwise test the reset pose against an old target.
   mPositionTargetActive = false;
   mRotationTargetActive = false;
   // The velocity setters clamp against these limits, so the limits are put in place first.
   mMinLinearVelocity = mMinAngularVelocity = 0.0f;
   mMaxLinearVelocity = mMaxAngularVelocity = 10000.0f;
   setLinearVelocity(Point2F(0, 0));
   setAngularVelocity(0.0f);
   setNetForce(Point2F(0, 0));
   setNetAngularForce(0.0f);
   mFriction = 0.3f;
   mRestitution = 1.0f;
   mForceScale = 1.0f;
   setDamping(0.0f);
   setPosition(Point2F(0, 0));
   setAutoRotation(0.0f);
   setRotation(0.0f);
   // Runs after the position is set, and the rotation call after the rotation, because they copy
   // the current pose into the tick and render values. Otherwise the next interpolation would
   // blend from the old pose.
   resetTickPosition();
   resetTickRotation();
   setConstantForce(Point2F(0, 0), false);
   // Needs mOwner, set at the top, because the polygon is mirrored by the owner's flips. With the
   // default size of 10 by 10 and density 0.01 this gives a mass of 1 and an inertia of about
   // 16.67.
   setCollisionPolyPrimitive(4);
   mInitialised = true;
}

// Copies the bits with memcpy because reading a float through an integer pointer is undefined
// behaviour. Compared this way, a NaN angle equals itself and does not force a rebuild on each
// call, while 0 and -0 count as different.
static U32 angleBits(F32 degrees)
{
   U32 bits;
   std::memcpy(&bits, &degrees, sizeof(bits));
   return bits;
}

void k2dPhysics::rebuildMatrices()
{
   // Each matrix is rebuilt only when its angle changed (bit for bit: the matrix is a
   // function of the angle's bits).
   const U32 bits = angleBits(mRotation);
   if (!mMatricesBuilt || bits != mMatrixAngleBits)
   {
      k2dRotationMatrix(mRotation, mRotationMatrix, mInverseRotationMatrix);
      mMatrixAngleBits = bits;
   }
   if (!mMatricesBuilt || angleBits(mRenderRotation) != mRenderMatrixAngleBits)
      rebuildRenderMatrix();
   // Set last, since both tests above read it: on the first call each matrix has to be built even
   // if the stored angle bits happen to match.
   mMatricesBuilt = true;
}

// Rebuilds without comparing angles, but records the bits so that a later rebuildMatrices() can
// skip the work.
void k2dPhysics::rebuildRenderMatrix()
{
   k2dRotationMatrix(mRenderRotation, mRenderRotationMatrix, nullptr);
   mRenderMatrixAngleBits = angleBits(mRenderRotation);
}

//-----------------------------------------------------------------------------
// Setters
//-----------------------------------------------------------------------------

void k2dPhysics::setPosition(const Point2F &position)
{
   mPosition = position;
   mSpatialChanged = true;
   // The new position is already stored when the target is checked. The busy flag suppresses the
   // check, so position changes made while it is set do not start another one.
   if (mPositionTargetActive && !mPositionTargetBusy)
      checkPositionTarget(mPosition, Point2F(0, 0));
}

// Starts a new tick: the old end position becomes the start, the given one becomes the end, and
// rendering begins at the start until interpolate() moves it on. The old end must be saved before
// it is overwritten.
void k2dPhysics::setPositionInterpolated(const Point2F &position)
{
   mPreTickPosition = mPostTickPosition;
   mPostTickPosition = position;
   mRenderPosition = mPreTickPosition;
   setPosition(position);
}

void k2dPhysics::resetTickPosition()
{
   mPreTickPosition = mPostTickPosition = mRenderPosition = mPosition;
}

// Also refreshes the matrices, since the render matrix depends on mRenderRotation, which has just
// changed.
void k2dPhysics::resetTickRotation()
{
   mPreTickRotation = mPostTickRotation = mRenderRotation = mRotation;
   rebuildMatrices();
}

void k2dPhysics::setRotation(F32 degrees)
{
   // fmod keeps the sign, so the stored angle lies strictly between -360 and 360 and may be
   // negative: 370 becomes 10 and -370 becomes -10.
   mRotation = std::fmod(degrees, 360.0f);
   rebuildMatrices();
   mSpatialChanged = true;
   if (mRotationTargetActive && !mRotationTargetBusy)
      checkRotationTarget(mRotation, 0.0f, 0.0f);
}

void k2dPhysics::setRotationInterpolated(F32 degrees)
{
   mPreTickRotation = mPostTickRotation;
   // Shifts the start angle by a full turn so that the blend takes the short way round. Going from
   // 350 to 10, the difference of 340 exceeds 180, the start becomes -10 and the body turns 20
   // degrees instead of 340 backwards. One turn at most is corrected.
   if (mPreTickRotation - degrees > 180.0f)
      mPreTickRotation -= 360.0f;
   else if (degrees - mPreTickRotation > 180.0f)
      mPreTickRotation += 360.0f;
   const F32 oldCurrent = mPostTickRotation;
   mPostTickRotation = degrees;
   // Rendering keeps the unshifted old angle, which looks the same as the shifted one. It is set
   // before setRotation() because the rebuildMatrices() call in there also brings the render
   // matrix up to date.
   mRenderRotation = oldCurrent;
   setRotation(degrees);
}

void k2dPhysics::setSize(const Point2F &size)
{
   mSize = size;
   // Tiny, zero and negative sizes are replaced by 0.0002, so the half size stays positive and the
   // collision shapes do not collapse or mirror.
   if (mSize.x < 0.0001f)
      mSize.x = 0.0002f;
   if (mSize.y < 0.0001f)
      mSize.y = 0.0002f;
   // Both generators below read mHalfSize, so it has to be updated first. Through the polygon a
   // resize also changes mass and inertia while mAutoMassInertia is on.
   mHalfSize = mSize * 0.5f;
   generateCollisionCircle();
   generateCollisionPoly();
   mSpatialChanged = true;
}

void k2dPhysics::setCollisionPolyScale(const Point2F &scale)
{
   mCollisionPolyScale = scale;
   generateCollisionPoly();
}

void k2dPhysics::setCollisionCircleScale(F32 scale)
{
   mCollisionCircleScale = scale;
   generateCollisionCircle();
}

void k2dPhysics::setCircleSuperscribed(bool superscribed)
{
   mCircleSuperscribed = superscribed;
   generateCollisionCircle();
   mSpatialChanged = true;
}

void k2dPhysics::setCollisionDetection(eCollisionDetection mode)
{
   // The range test relies on FULL being the lowest mode and INVALID_DETECTION lying above the
   // valid ones. It also catches the result of a failed name lookup; the previous mode then stays
   // in force.
   if (mode < FULL || mode >= INVALID_DETECTION)
   {
      Con::printWarning("k2dPhysics::setCollisionDetection() - Invalid collision-detection mode!");
      return;
   }
   mCollisionDetectionMode = mode;
   mSpatialChanged = true;
}

void k2dPhysics::setCollisionResponse(eCollisionResponse mode)
{
   if (mode < RIGID || mode >= INVALID_RESPONSE)
   {
      Con::printWarning("k2dPhysics::setCollisionResponse() - Invalid collision-response mode!");
      return;
   }
   mCollisionResponseMode = mode;
}

// The density reaches mass and inertia through calculateMassInertia(), so with mAutoMassInertia
// off it is stored without changing them.
void k2dPhysics::setDensity(F32 density)
{
   mDensity = density;
   calculateMassInertia();
}

void k2dPhysics::setMass(F32 mass)
{
   mMass = mass;
   // A mass of about zero gets an inverse of zero instead of a division by zero. Mass and inverse
   // must agree, so changes should go through this setter; setInertia() works the same way.
   mInverseMass = mIsZeroF32(mass) ? 0.0f : 1.0f / mass;
}

void k2dPhysics::setInertia(F32 inertia)
{
   mInertia = inertia;
   mInverseInertia = mIsZeroF32(inertia) ? 0.0f : 1.0f / inertia;
}

void k2dPhysics::setImmovable(bool immovable)
{
   mImmovable = immovable;
   // Motion is cleared once, at the moment of the switch. The velocity and force setters do not
   // look at mImmovable, and switching it off again does not bring the old motion back.
   if (immovable)
      stopMotion();
}

// Goes through the setters so that the matching active flags drop too. Constant force and auto
// rotation are not touched.
void k2dPhysics::stopMotion()
{
   setLinearVelocity(Point2F(0, 0));
   setAngularVelocity(0.0f);
   setNetForce(Point2F(0, 0));
   setNetAngularForce(0.0f);
}

void k2dPhysics::setPhysicsSuppress(bool suppress)
{
   mPhysicsSuppress = suppress;
   if (suppress)
      stopMotion();
}

void k2dPhysics::setDamping(F32 damping)
{
   mDamping = damping;
   // The flag is derived from the value, so writing mDamping directly would leave the two out of
   // step. Auto rotation and constant force follow the same pattern.
   mDampingActive = mIsNotZeroF32(damping);
}

void k2dPhysics::setAutoRotation(F32 degreesPerSecond)
{
   mAutoRotation = degreesPerSecond;
   mAutoRotationActive = mIsNotZeroF32(degreesPerSecond);
}

void k2dPhysics::setConstantForce(const Point2F &force, bool gravitic)
{
   mConstantForce = force;
   mConstantForceGravitic = gravitic;
   mConstantForceActive = mIsNotZeroF32(force.len());
}

void k2dPhysics::setLinearVelocity(const Point2F &velocity)
{
   k2dVector v(velocity);
   const F32 speed = v.length();
   // Too fast a velocity is shortened with its direction kept, too slow a one becomes zero. With a
   // maximum of 100, (300, 400) has length 500 and becomes (60, 80).
   if (speed > mMaxLinearVelocity)
      v.normaliseToLength(mMaxLinearVelocity);
   else if (speed < mMinLinearVelocity)
      v.assign(0, 0);
   // Measured again after clamping. Anything up to 0.0001 is stored as exactly zero, so an
   // inactive flag goes with a zero vector.
   mLinearVelocityActive = v.length() > 0.0001f;
   mLinearVelocity = mLinearVelocityActive ? v : Point2F(0, 0);
}

void k2dPhysics::setAngularVelocity(F32 velocity)
{
   F32 w = velocity;
   // The limits apply to the magnitude and the sign is kept: with a maximum of 90, -200 becomes
   // -90.
   if (std::fabs(w) > mMaxAngularVelocity)
      w = w < 0 ? -mMaxAngularVelocity : mMaxAngularVelocity;
   else if (std::fabs(w) < mMinAngularVelocity)
      w = 0.0f;
   mAngularVelocityActive = mIsNotZeroF32(w);
   mAngularVelocity = mAngularVelocityActive ? w : 0.0f;
}

void k2dPhysics::setNetForce(const Point2F &force)
{
   // Unlike the velocities, forces have no upper limit here; just the near-zero cut applies.
   mNetForceActive = force.len() > 0.0001f;
   mNetForce = mNetForceActive ? force : Point2F(0, 0);
}

void k2dPhysics::setNetAngularForce(F32 force)
{
   mNetAngularForceActive = mIsNotZeroF32(force);
   mNetAngularForce = mNetAngularForceActive ? force : 0.0f;
}

//-----------------------------------------------------------------------------
// Collision shapes and mass
//-----------------------------------------------------------------------------

void k2dPhysics::generateCollisionCircle()
{
   F32 c = mCollisionCircleScale;
   if (mCircleSuperscribed)
   {
      // Scales the larger half extent up to the half diagonal, so the circle passes through the
      // corners of the box. Half sizes 3 and 4 give q = 0.75 and a factor of 1.25, hence a radius
      // of 5 at scale 1. When not superscribed, the radius would be 4.
      const F32 small = getMin(mHalfSize.x, mHalfSize.y), large = getMax(mHalfSize.x, mHalfSize.y);
      const F32 q = large > 0.0f ? small / large : 1.0f;
      c = mCollisionCircleScale * std::sqrt(q * q + 1.0f);
   }
   mCollisionCircleRadius = getMax(mHalfSize.x * c, mHalfSize.y * c);
   mSpatialChanged = true;
}

void k2dPhysics::setCollisionPolyPrimitive(U32 edges)
{
   if (edges > MaxPolygonPoints)
   {
      Con::printWarning("k2dPhysics::setCollisionPolyPrimitive() - Cannot generate a %d edged collision polygon.  Maximum is %d!",
                        (S32)edges, (S32)MaxPolygonPoints);
      return;
   }
   // Reached after the edge count has passed, so a refused call keeps the old polygon. Zero edges
   // leave the polygon empty, which calculateMassInertia() turns into zero mass.
   mLocalPolygon.clear();
   if (edges == 1)
      mLocalPolygon.push_back(Point2F(0, 0));
   else if (edges == 4)
   {
      // The quad is written out because four points on the unit circle would not reach the corners
      // of the -1 to +1 box. The order turns positively, as polygonLineTest() requires.
      mLocalPolygon.push_back(Point2F(-1, -1));
      mLocalPolygon.push_back(Point2F(1, -1));
      mLocalPolygon.push_back(Point2F(1, 1));
      mLocalPolygon.push_back(Point2F(-1, 1));
   }
   else
   {
      const F32 step = 2.0f * M_PI_F / F32(edges);
      for (U32 i = 0; i < edges; i++)
      {
         // Points lie on the unit circle at rising angles, which gives the positive turn. The
         // extra half step sets the orientation: three edges give 180, 300 and 420 degrees. A
         // non-square size later stretches the circle into an ellipse.
         const F32 a = M_PI_F / F32(edges) + F32(i + 1) * step;
         mLocalPolygon.push_back(Point2F(std::cos(a), std::sin(a)));
      }
   }
   generateCollisionPoly();
}

void k2dPhysics::setCollisionPolyCustom(U32 count, const Point2F *points)
{
   if (count > MaxPolygonPoints)
   {
      Con::printWarning("k2dPhysics::setCollisionPolyCustom() - Cannot generate a %d edged collision polygon.  Maximum is %d!",
                        (S32)count, (S32)MaxPolygonPoints);
      return;
   }
   // The points are in units of the half size, so -1 to +1 spans the body's box. A polygon refused
   // for its range or count leaves the current one alone, whereas a non-convex one is replaced by
   // the quad.
   const S32 outside = findPointOutsideUnitBox(count, points);
   if (outside >= 0)
   {
      Con::printWarning("k2dPhysics::setCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! '(%f,%f)'",
                        points[outside].x, points[outside].y);
      return;
   }
   if (count == 0)
   {
      Con::printWarning("k2dPhysics::setCollisionPolyCustom() - Invalid Polygon Edge Count '%d' (>0).", 0);
      return;
   }
   if (!isConvexPolygon(count, points))
   {
      Con::printWarning("k2dPhysics::setCollisionPolyCustom() - Polygon is not convex!  Defaulting to Quad! (%s)",
                        mOwner ? mOwner->getIdString() : "");
      setCollisionPolyPrimitive(4);
      return;
   }
   mLocalPolygon.clear();
   for (U32 i = 0; i < count; i++)
      mLocalPolygon.push_back(points[i]);
   if (count >= 3)
   {
      const Point2F e1 = points[1] - points[0];
      const Point2F e2 = points[2 % count] - points[1];
      // The cross product of the first two edges tells the turning sense. For (0,0), (0,1), (1,1)
      // the edges are (0,1) and (1,0), the result is -1, and the points are reversed to turn
      // positively.
      if (-e1.y * e2.x + e1.x * e2.y <= 0.0f)
         std::reverse(mLocalPolygon.begin(), mLocalPolygon.end());
   }
   generateCollisionPoly();
}

// Derives the scaled polygon from the local one, which stays untouched, so repeated resizing does
// not accumulate rounding. The owner's flips are read here, so a changed flip takes effect on the
// next run. Before initialise() there is no owner and nothing is mirrored.
void k2dPhysics::generateCollisionPoly()
{
   const bool flipX = mOwner && mOwner->getFlipX();
   const bool flipY = mOwner && mOwner->getFlipY();
   const F32 sx = mHalfSize.x * mCollisionPolyScale.x * (flipX ? -1.0f : 1.0f);
   const F32 sy = mHalfSize.y * mCollisionPolyScale.y * (flipY ? -1.0f : 1.0f);
   mScaledPolygon.clear();
   for (U32 i = 0; i < mLocalPolygon.size(); i++)
      mScaledPolygon.push_back(Point2F(mLocalPolygon[i].x * sx, mLocalPolygon[i].y * sy));
   // Mirroring one axis reverses the turning sense, so the order is reversed back. Mirroring both
   // equals a half turn and keeps it.
   if (flipX != flipY)
      std::reverse(mScaledPolygon.begin(), mScaledPolygon.end());
   calculateMassInertia();
}

static F32 cross2(const Point2F &a, const Point2F &b) { return a.x * b.y - a.y * b.x; }

// Splits the polygon into triangles between the body's origin and each edge, then sums their areas
// and moments. This relies on the origin lying within the polygon, since absolute values are
// added. The inertia is about the origin, not about the centroid.
void k2dPhysics::calculateMassInertia()
{
   if (!mAutoMassInertia)
      return;
   const U32 n = mScaledPolygon.size();
   if (mDensity <= 0.0f || n == 0)
   {
      setMass(0.0f);
      setInertia(0.0f);
      return;
   }
   const Point2F *p = mScaledPolygon.address();
   F32 mass;
   if (n < 3)
      mass = 5.0f * mDensity;
   else
   {
      F32 area2 = 0.0f;
      for (U32 i = 0; i < n; i++)
         area2 += std::fabs(cross2(p[i], p[(i + n - 1) % n]));
      // Each cross product is twice a triangle's area, hence the half. A 10 by 10 quad sums to 4 *
      // 50 = 200, and at density 0.01 the mass is 1.
      mass = area2 * mDensity * 0.5f;
   }
   F32 inertia = 0.0f;
   if (n >= 2)
   {
      F32 num = 0.0f, den = 0.0f;
      for (U32 i = 0; i < n; i++)
      {
         const Point2F &a = p[i], &b = p[(i + n - 1) % n];
         const F32 c = std::fabs(cross2(a, b));
         num += c * (a.dot(b) + a.dot(a) + b.dot(b));
         den += c;
      }
      // For the same quad num is 20000 and den is 200, giving 1 / 6 * 100, about 16.67. A line
      // through the origin has den = 0 and gets zero inertia instead of a division by zero.
      inertia = den > 0.0f ? (mass / 6.0f) * num / den : 0.0f;
   }
   setMass(mass);
   setInertia(inertia);
}

//-----------------------------------------------------------------------------
// Interpolation
//-----------------------------------------------------------------------------

void k2dPhysics::interpolate(F32 fraction)
{
   // The fraction is the part of the tick still to go: 1 shows the start pose, 0 the end pose.
   // From 10 to 14, a fraction of 0.25 gives 13. The simulated position and rotation are not
   // changed.
   mRenderPosition = mPreTickPosition * fraction + mPostTickPosition * (1.0f - fraction);
   // Wrapped after blending, because setRotationInterpolated() may have moved the start angle by a
   // full turn to get the short way round.
   mRenderRotation = std::fmod(fraction * mPreTickRotation + (1.0f - fraction) * mPostTickRotation, 360.0f);
   rebuildRenderMatrix();
}

//-----------------------------------------------------------------------------
// Single-body tests
//-----------------------------------------------------------------------------

bool k2dPhysics::pointTest(const Point2F &point)
{
   Point2F normal;
   F32 t;
   // A point is tested as a segment of zero length, so the line tests have to cope with equal
   // ends. Normal and time are discarded.
   return lineTest(point, point, normal, t);
}

// The outputs are meaningful when the result is true. In FULL mode the circle test may already
// have written them before the polygon test fails.
bool k2dPhysics::lineTest(const Point2F &start, const Point2F &end, Point2F &normal, F32 &hitTime)
{
   switch (mCollisionDetectionMode)
   {
   case FULL:
      // The cheaper circle test goes first and spares the polygon test on a miss. On a hit the
      // polygon's normal and time replace the circle's.
      return circleLineTest(start, end, normal, hitTime) && polygonLineTest(start, end, normal, hitTime);
   case CIRCLE:
      return circleLineTest(start, end, normal, hitTime);
   case POLYGON:
      return polygonLineTest(start, end, normal, hitTime);
   default:
      return false;
   }
}

bool k2dPhysics::circleLineTest(const Point2F &start, const Point2F &end, Point2F &normal, F32 &hitTime)
{
   k2dVector dir(end - start);
   k2dVector n = dir.perpendicular();
   n.normalise();
   const F32 r2 = mCollisionCircleRadius * mCollisionCircleRadius;
   if ((start - mPosition).lenSquared() <= r2)
   {
      normal = n;
      hitTime = 0.0f;
      return true;
   }
   const F32 len2 = dir.lengthSquared();
   // A zero-length segment starting outside the circle cannot hit it. Returning here also protects
   // the division below.
   if (len2 <= 0.0f)
      return false;
   // Projects the centre onto the line: t is where the line passes closest to it, as a share of
   // the segment. From (0,0) to (10,0) with the centre at (4,1), t is 0.4 and the distance to
   // compare is 1.
   const F32 t = (mPosition - start).dot(dir) / len2;
   if (t < 0.0f || t > 1.0f)
      return false;
   if ((start + dir * t - mPosition).lenSquared() > r2)
      return false;
   normal = n;
   hitTime = t;
   return true;
}

bool k2dPhysics::polygonLineTest(const Point2F &start, const Point2F &end, Point2F &normal, F32 &hitTime)
{
   const U32 n = mScaledPolygon.size();
   if (n == 0)
   {
      hitTime = 0.0f;
      return true;
   }
   // In the body's frame.
   const Point2F s = transformWorldToLocal(mInverseRotationMatrix, start, mPosition);
   const Point2F e = transformWorldToLocal(mInverseRotationMatrix, end, mPosition);
   const Point2F d = e - s;
   // The part of the segment inside all edges tested so far, as shares of its length. Each edge
   // can narrow it, and the segment misses once it is empty. Rotation keeps such shares, so times
   // found in the body's frame hold in the world too.
   F32 entry = 0.0f, exit = 1.0f;
   Point2F entryNormal(0, 0);
   const Point2F *p = mScaledPolygon.address();
   for (U32 i = 0; i < n && n > 1; i++)
   {
      const Point2F &a = p[i], &b = p[(i + 1) % n];
      // Stored polygons turn positively: the outward normal of edge a->b is (e.y, -e.x).
      const Point2F edge = b - a;
      const Point2F outward(edge.y, -edge.x);
      const F32 h = outward.dot(d);
      // Positive when the start lies on the inner side of the edge, while h tells whether the
      // segment heads outwards. For a 10 by 10 box and a segment from x = -15 to 15, the left edge
      // has m = -100 and h = -300, so entry is 1/3; the right edge gives exit 2/3.
      const F32 m = outward.dot(a - s);
      // The segment runs parallel to the edge or has zero length, so it stays on one side
      // throughout. This branch decides point tests, and a point exactly on the edge counts as
      // inside.
      if (h == 0.0f)
      {
         if (m < 0.0f)
            return false;
         continue;
      }
      const F32 t = m / h;
      if (h < 0.0f)
      {
         if (t > exit)
            return false;
         if (t > entry)
         {
            entry = t;
            entryNormal = outward;
         }
      }
      else
      {
         if (t < entry)
            return false;
         if (t < exit)
            exit = t;
      }
   }
   if (n == 1)
   {
      // A single point is hit only by a segment passing through it.
      const F32 len2 = d.lenSquared();
      // Takes the point of the segment nearest to the polygon's single point, clamped to the ends.
      // The limit below is a squared distance, so it allows 0.001 units.
      const F32 t = len2 > 0.0f ? getMax(0.0f, getMin(1.0f, (p[0] - s).dot(d) / len2)) : 0.0f;
      if ((s + d * t - p[0]).lenSquared() > 0.000001f)
         return false;
      entry = t;
   }
   // A segment that just reaches the shape with its far end does not count as a hit.
   if (entry >= 1.0f && !(entry == 1.0f && d.isZero()))
      return false;
   // The zero position makes this a pure rotation, as a direction must not be shifted. If the
   // segment starts inside the polygon, no edge was entered and entryNormal is still zero.
   k2dVector wn(transformLocalToWorld(mRotationMatrix, entryNormal, Point2F(0, 0)));
   wn.normalise();
   normal = wn;
   hitTime = entry;
   return true;
}
