// The physics block of scene streams ("2DPM"): version 5 is written; 2, 3 and 4 are read.
// Every value is read into a record first and checked (finite floats, a polygon of at most
// 64 points inside the unit box); only a complete, sound record is applied.
#include "K2D/k2dPhysics.h"
#include "K2D/k2dStreamFile.h"
#include "K2D/k2dStreamVersionTable.h"
#include "K2D/k2dUtility.h"
#include "core/stringTable.h"

#include <cmath>

namespace
{
// Holds one physics block between reading and applying. A reader fills it in stream order and
// apply() copies it to the object once the checks have passed, so a stream that ends halfway
// leaves the object as it was. Fields a version lacks keep the defaults below, and apply() looks
// at version before using them.
struct PhysicsRecord
{
   S32 version = 5;
   // Must pass readPointCount() before it is used to index points.
   U32 pointCount = 0;
   Point2F polyScale, constantForce, position, size, positionTarget, linearVelocity;
   F32 circleScale = 1.0f, forceScale = 1.0f, rotation = 0, autoRotation = 0;
   bool gravitic = false, suppressed = false;
   bool positionTargetActive = false, positionAutoStop = false, positionCallback = false, positionSnap = false;
   F32 positionMargin = 0;
   bool rotationTargetActive = false, rotationAutoStop = false, rotationCallback = false, rotationSnap = false;
   F32 rotationTarget = 0, rotationMargin = 0;
   bool immovable = false, autoMassInertia = false;
   F32 mass = 0, inertia = 0, density = 0, friction = 0, restitution = 0;
   F32 angularVelocity = 0;
   F32 minLinear = 0, minAngular = 0, maxLinear = 0, maxAngular = 0;
   // Kept as the raw unsigned numbers of the stream; apply() clamps the two modes before casting
   // them to their enums.
   U32 maxIterations = 0, responseMode = 0, detectionMode = 0;
   bool circleSuperscribed = false;
   Point2F points[k2dPhysics::MaxPolygonPoints];
   // Zero-filled, so it reads as an empty string until a name has been read.
   char name[256] = {};
};

typedef k2dStream::FieldReader Reader;

// Returns false in every case, so a check can warn and give up in one statement.
bool fail(const char *what)
{
   Con::printWarning("k2dPhysics::loadStream() - Invalid %s in stream!", what);
   return false;
}

/// The point count, checked before anything else depends on it.
bool readPointCount(Reader &r, PhysicsRecord &rec)
{
   r.u(rec.pointCount);
   // r.ok is tested first, so a failed read is not reported as too many points. With the limit of
   // 64, a count of 64 passes and 65 is refused; zero passes here and is refused later as a
   // collision polygon.
   if (r.ok && rec.pointCount > k2dPhysics::MaxPolygonPoints)
   {
      Con::printWarning("k2dPhysics::loadStream() - Cannot read a %u edged collision polygon.  Maximum is %d!",
                        rec.pointCount, (S32)k2dPhysics::MaxPolygonPoints);
      return false;
   }
   return r.ok;
}

// Points and name end every layout, so the checks on the whole record sit here as well. A stream
// that runs short returns false without a warning from this method; a bad value or polygon is
// reported through fail().
bool readPointsAndName(Reader &r, PhysicsRecord &rec)
{
   for (U32 i = 0; r.ok && i < rec.pointCount; i++)
      r.p(rec.points[i]);
   if (!r.ok || !k2dStream::readString(r.s, rec.name))
      return false;
   // One test stands for all the values read through r so far. It comes before the polygon tests,
   // which then work on finite points.
   if (!r.finite)
      return fail("value");
   // findPointOutsideUnitBox() gives an index, so 0 already means a point was found; hence >= 0.
   if (rec.pointCount == 0 || findPointOutsideUnitBox(rec.pointCount, rec.points) >= 0 ||
       !isConvexPolygon(rec.pointCount, rec.points))
      return fail("collision polygon");
   return true;
}

/// The runs of values every version holds in the same order.
void readPlacement(Reader &r, PhysicsRecord &rec)
{
   // The order of these calls is the stream format. Swapping two of them would put values in the
   // wrong fields.
   r.p(rec.constantForce);
   r.f(rec.forceScale);
   r.b(rec.gravitic);
   r.b(rec.suppressed);
   r.p(rec.position);
   r.p(rec.size);
   r.f(rec.rotation);
   r.f(rec.autoRotation);
}
void readMaterial(Reader &r, PhysicsRecord &rec)
{
   r.f(rec.density);
   r.f(rec.friction);
   r.f(rec.restitution);
}
void readLimits(Reader &r, PhysicsRecord &rec)
{
   r.f(rec.minLinear);
   r.f(rec.minAngular);
   r.f(rec.maxLinear);
   r.f(rec.maxAngular);
}

// Passes a checked record through the object's setters. The guarded parts are those that older
// streams lack: without the guards, a version 2 stream would hand the record's default zeros to
// setMass() and setInertia().
void apply(k2dPhysics &ph, const PhysicsRecord &rec)
{
   const bool v4 = rec.version >= 4;
   const bool v3 = rec.version >= 3;
   // No target may fire while the values go in; versions without targets keep the old ones.
   const bool positionTarget = ph.mPositionTargetActive, rotationTarget = ph.mRotationTargetActive;
   ph.setPositionTargetOff();
   ph.setRotationTargetOff();
   // Cleared first, so loading over an object that has a polygon replaces its points instead of
   // adding to them.
   ph.mLocalPolygon.clear();
   for (U32 i = 0; i < rec.pointCount; i++)
      ph.mLocalPolygon.push_back(rec.points[i]);
   if (rec.version >= 5)
      ph.setImmovable(rec.immovable);
   if (v3)
   {
      ph.setAutoMassInertia(rec.autoMassInertia);
      ph.setMass(rec.mass);
      ph.setInertia(rec.inertia);
   }
   if (v4)
      ph.setCircleSuperscribed(rec.circleSuperscribed);
   ph.setCollisionPolyScale(rec.polyScale);
   if (v4)
      ph.setCollisionCircleScale(rec.circleScale);
   ph.setSize(rec.size);
   ph.setDensity(rec.density);
   // Versions 2 and 3 carry no circle scale, so for them this hands back the object's current one,
   // now that the new size is in.
   ph.setCollisionCircleScale(ph.getCollisionCircleScale()); // the circle, then the scaled polygon
   ph.generateCollisionPoly();
   if (v4)
   {
      ph.setCollisionMaxIterations(S32(rec.maxIterations));
      // The comparison is unsigned, so a stored 0xFFFFFFFF, which would be -1 if signed, becomes
      // INVALID_DETECTION.
      ph.setCollisionDetection(k2dPhysics::eCollisionDetection(getMin(rec.detectionMode, U32(k2dPhysics::INVALID_DETECTION))));
   }
   if (v3)
      ph.setCollisionResponse(k2dPhysics::eCollisionResponse(getMin(rec.responseMode, U32(k2dPhysics::INVALID_RESPONSE))));
   ph.mName = StringTable->insert(rec.name);
   ph.setPhysicsSuppress(rec.suppressed);
   ph.setLinearVelocity(rec.linearVelocity);
   ph.setAngularVelocity(rec.angularVelocity);
   ph.setMinLinearVelocity(rec.minLinear);
   ph.setMinAngularVelocity(rec.minAngular);
   ph.setMaxLinearVelocity(rec.maxLinear);
   ph.setMaxAngularVelocity(rec.maxAngular);
   ph.setConstantForce(rec.constantForce, rec.gravitic);
   ph.setFriction(rec.friction);
   ph.setRestitution(rec.restitution);
   ph.setForceScale(rec.forceScale);
   ph.setPosition(rec.position);
   ph.setRotation(rec.rotation);
   ph.setAutoRotation(rec.autoRotation);
   if (v4 && rec.positionTargetActive)
      ph.setPositionTarget(rec.positionTarget, rec.positionAutoStop, rec.positionCallback, rec.positionSnap,
                           rec.positionMargin);
   else if (v4)
      ph.setPositionTargetOff();
   if (v4 && rec.rotationTargetActive)
      ph.setRotationTarget(rec.rotationTarget, rec.rotationAutoStop, rec.rotationCallback, rec.rotationSnap,
                           rec.rotationMargin);
   else if (v4)
      ph.setRotationTargetOff();
   if (!v4)
   {
      // Puts back the two flags saved at the top, because versions 2 and 3 say nothing about
      // targets.
      ph.mPositionTargetActive = positionTarget;
      ph.mRotationTargetActive = rotationTarget;
   }
   // Comes after the setters, so no force gathered before or during the load is carried into the
   // new state.
   ph.setNetForce(Point2F(0, 0));
   ph.setNetAngularForce(0.0f);
}

/// Versions 4 and 5 share their layout but for the circle scale, Immovable and one value.
bool readV45(k2dPhysics &ph, Stream &s, S32 version)
{
   PhysicsRecord rec;
   rec.version = version;
   Reader r{s};
   if (!readPointCount(r, rec))
      return false;
   r.p(rec.polyScale);
   if (version == 4)
   {
      F32 a = 0, b = 0;
      r.f(a);
      r.f(b);
      // Version 4 stores two scales where the record has one. The larger is taken: 0.5 and 0.8
      // give 0.8.
      rec.circleScale = getMax(a, b);
   }
   else
      r.f(rec.circleScale);
   readPlacement(r, rec);
   r.b(rec.positionTargetActive);
   r.p(rec.positionTarget);
   r.b(rec.positionAutoStop);
   r.b(rec.positionCallback);
   r.b(rec.positionSnap);
   r.f(rec.positionMargin);
   r.b(rec.rotationTargetActive);
   r.f(rec.rotationTarget);
   r.b(rec.rotationAutoStop);
   r.b(rec.rotationCallback);
   r.b(rec.rotationSnap);
   r.f(rec.rotationMargin);
   // Reading this for version 4 would shift every later field.
   if (version == 5)
      r.b(rec.immovable);
   r.b(rec.autoMassInertia);
   r.f(rec.mass);
   r.f(rec.inertia);
   readMaterial(r, rec);
   // Version 4 has a float here that the record has no place for; it is passed over to keep the
   // reads that follow in step.
   if (version == 4)
      r.skipF();
   r.p(rec.linearVelocity);
   r.f(rec.angularVelocity);
   readLimits(r, rec);
   r.u(rec.maxIterations);
   r.u(rec.responseMode);
   r.u(rec.detectionMode);
   r.b(rec.circleSuperscribed);
   if (!readPointsAndName(r, rec))
      return false;
   // The first use of ph: each earlier return leaves the object unchanged.
   apply(ph, rec);
   return true;
}

/// Versions 2 and 3: version 3 adds the mass values and the response mode, and keeps its
/// angular velocity in radians.
bool readV23(k2dPhysics &ph, Stream &s, S32 version)
{
   PhysicsRecord rec;
   rec.version = version;
   Reader r{s};
   if (!readPointCount(r, rec))
      return false;
   r.p(rec.polyScale);
   readPlacement(r, rec);
   if (version == 3)
   {
      r.b(rec.autoMassInertia);
      r.f(rec.mass);
      r.f(rec.inertia);
   }
   readMaterial(r, rec);
   // Both versions have the unused float that version 4 has at this place.
   r.skipF();
   r.p(rec.linearVelocity);
   r.f(rec.angularVelocity);
   // An angular velocity of 3.14159 becomes about 180; the value of version 2 is taken as it
   // stands.
   if (version == 3)
      rec.angularVelocity = mRadToDeg(rec.angularVelocity);
   readLimits(r, rec);
   if (version == 3)
      r.u(rec.responseMode);
   if (!readPointsAndName(r, rec))
      return false;
   apply(ph, rec);
   return true;
}

// These four fix the version number, because the table's readers take just the object and the
// stream.
bool readV2(k2dPhysics &ph, Stream &s) { return readV23(ph, s, 2); }
bool readV3(k2dPhysics &ph, Stream &s) { return readV23(ph, s, 3); }
bool readV4(k2dPhysics &ph, Stream &s) { return readV45(ph, s, 4); }
bool readV5(k2dPhysics &ph, Stream &s) { return readV45(ph, s, 5); }

// Writes the fields in the order in which readV45() reads them for version 5, so the two must
// change together. The && chain stops at the first write that fails and the result is then false.
bool writeV5(k2dPhysics &ph, Stream &s)
{
   const Vector<Point2F> &poly = ph.getLocalPolygon();
   auto p = [&s](const Point2F &v) { return s.write(v.x) && s.write(v.y); };
   return s.write(U32(poly.size())) && p(ph.mCollisionPolyScale) && s.write(ph.mCollisionCircleScale) &&
          p(ph.mConstantForce) && s.write(ph.mForceScale) && s.write(ph.mConstantForceGravitic) &&
          s.write(ph.mPhysicsSuppress) && p(ph.mPosition) && p(ph.mSize) && s.write(ph.mRotation) &&
          s.write(ph.mAutoRotation) && s.write(ph.mPositionTargetActive) && p(ph.mPositionTarget) &&
          s.write(ph.mPositionTargetAutoStop) && s.write(ph.mPositionTargetCallback) &&
          s.write(ph.mPositionTargetSnap) && s.write(ph.mPositionTargetMargin) && s.write(ph.mRotationTargetActive) &&
          s.write(ph.mRotationTarget) && s.write(ph.mRotationTargetAutoStop) && s.write(ph.mRotationTargetCallback) &&
          s.write(ph.mRotationTargetSnap) && s.write(ph.mRotationTargetMargin) && s.write(ph.isImmovable()) &&
          s.write(ph.mAutoMassInertia) && s.write(ph.mMass) && s.write(ph.mInertia) && s.write(ph.mDensity) &&
          s.write(ph.mFriction) && s.write(ph.mRestitution) && p(ph.mLinearVelocity) && s.write(ph.mAngularVelocity) &&
          s.write(ph.mMinLinearVelocity) && s.write(ph.mMinAngularVelocity) && s.write(ph.mMaxLinearVelocity) &&
          s.write(ph.mMaxAngularVelocity) && s.write(U32(ph.mCollisionMaxIterations)) &&
          s.write(U32(ph.mCollisionResponseMode)) && s.write(U32(ph.mCollisionDetectionMode)) &&
          s.write(ph.mCircleSuperscribed) &&
          [&] {
             // The loop sits in a lambda that is called on the spot, so the points take their
             // place in the chain between the superscribed flag and the name.
             for (const Point2F &point : poly)
                if (!p(point))
                   return false;
             return true;
          }() &&
          k2dStream::writeString(s, ph.getName());
}

const k2dStreamVersionTable<k2dPhysics> &physicsTable()
{
   // Built on the first call and shared by save and load from then on. Version 5 alone has a
   // writer; the older entries hold null there.
   static const k2dStreamVersionTable<k2dPhysics> table(
      "k2dPhysics", k2dStream::headerId("2DPM"), 5,
      {{2, true, readV2, nullptr}, {3, true, readV3, nullptr}, {4, true, readV4, nullptr}, {5, false, readV5, writeV5}});
   return table;
}
} // namespace

// The unnamed third argument is ignored.
bool k2dPhysics::saveStream(Stream &stream, U32 serialiseId, U32)
{
   return physicsTable().save(*this, stream, mLastSerialiseId, serialiseId);
}

bool k2dPhysics::loadStream(Stream &stream)
{
   return physicsTable().load(*this, stream);
}
