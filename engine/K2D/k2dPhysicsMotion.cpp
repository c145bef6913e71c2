// Physics motion: forces and impulses, the velocity steps, the position and rotation step
// of a tick, and the position and rotation targets with their script callbacks.
#include "K2D/k2dObjectMarkers.h"
#include "K2D/k2dPhysics.h"
#include "K2D/k2dSceneObject.h"
#include "console/console.h"
#include "platform/profiler.h"
#include <cmath>

// Forces only add up here. The sum in mNetForce reaches the velocity when updateNetVelocity next
// runs, so several calls within one tick combine.
void k2dPhysics::applyForce(const Point2F &force)
{
   if (isImmovable())
      return;
   setNetForce(mNetForce + force * mForceScale);
}

// Changes the velocity at once instead of waiting for updateNetVelocity, so no elapsed time enters
// into it.
void k2dPhysics::applyImpulse(const Point2F &impulse)
{
   if (isImmovable())
      return;
   setLinearVelocity(mLinearVelocity + impulse * mForceScale);
}

void k2dPhysics::updateNetVelocity(F32 elapsed)
{
   K2D_OBJECT_PROFILE_SCOPE(K2D_k2dPhysics_updateNetVelocity);
   // Returning here while suppressed also skips the clearing below, so this call leaves pending
   // forces in place.
   if (!(mNetForceActive || mNetAngularForceActive) || mPhysicsSuppress)
      return;
   if (mNetForceActive)
      setLinearVelocity(mLinearVelocity + mNetForce * (mInverseMass * elapsed));
   if (mNetAngularForceActive)
      setAngularVelocity(mAngularVelocity + mNetAngularForce * mInverseInertia * elapsed);
   // A force acts for one step only; a lasting one has to be applied again each tick.
   setNetForce(Point2F(0, 0));
   setNetAngularForce(0.0f);
}

void k2dPhysics::updateGrossVelocity(F32 elapsed)
{
   K2D_OBJECT_PROFILE_SCOPE(K2D_k2dPhysics_updateGrossVelocity);
   if (!mDampingActive)
      return;
   if (mLinearVelocityActive)
   {
      k2dVector v(mLinearVelocity);
      const F32 speed = v.length();
      // Speed 10 with damping 0.5 over 0.1 s becomes 9.5. The floor of zero stops a large damping
      // or long step from reversing the motion.
      v.normaliseToLength(getMax(speed - speed * mDamping * elapsed, 0.0f));
      setLinearVelocity(v);
   }
   if (mAngularVelocityActive)
   {
      const F32 w = mAngularVelocity;
      F32 next = w - w * mDamping * elapsed;
      // Spin is signed, so overshoot shows as a change of sign: 4 with damping 30 over 0.05 s
      // would give -2, and is set to 0 instead.
      if ((w > 0.0f && next < 0.0f) || (w < 0.0f && next > 0.0f))
         next = 0.0f;
      setAngularVelocity(next);
   }
}

// Rotation is stepped before position because forward-only motion takes its direction from the
// rotation matrix. The result says whether the owner still exists, not whether anything moved, so
// an immovable body returns true.
bool k2dPhysics::updateSpatials(F32 elapsed, bool holdPosition)
{
   K2D_OBJECT_PROFILE_SCOPE(K2D_k2dPhysics_updateSpatials);
   if (isImmovable())
      return true;
   // Taken before any target callback can run, since mOwner cannot be read to find out whether the
   // script deleted the owner.
   const k2dLiveObject owner(mOwner);
   if (mAngularVelocityActive || mAutoRotationActive)
   {
      // Auto rotation replaces the angular velocity while active; the two are not added.
      const F32 rate = mAutoRotationActive ? mAutoRotation : mAngularVelocity;
      const F32 old = mRotation;
      if (mRotationTargetActive)
      {
         mRotationTargetBusy = true;
         setRotation(old + rate * elapsed);
         mRotationTargetBusy = false;
         checkRotationTarget(old, rate, elapsed);
         if (owner.isDeleted())
            return false;
      }
      else
         setRotation(old + rate * elapsed);
   }
   if (holdPosition || !mLinearVelocityActive)
      return true;
   if (mForwardOnly)
   {
      const F32 speed = k2dVector(mLinearVelocity).length();
      // Keeps the speed but turns the whole velocity to the body's local negative y axis, dropping
      // any sideways drift.
      setLinearVelocity(k2dVector(0.0f, -speed).multiplyByMatrix(mRotationMatrix));
      setPosition(mPosition + mLinearVelocity * elapsed);
   }
   else if (mPositionTargetActive)
   {
      const Point2F start = mPosition;
      const Point2F step = mLinearVelocity * elapsed;
      mPositionTargetBusy = true;
      setPosition(start + step);
      mPositionTargetBusy = false;
      checkPositionTarget(start, step);
      return !owner.isDeleted();
   }
   else
      setPosition(mPosition + mLinearVelocity * elapsed);
   return true;
}

F32 k2dPhysics::targetTimeClamp(F32 elapsed)
{
   if (!mPositionTargetActive || mPositionTargetBusy || mIsZeroF32(elapsed))
      return elapsed;
   const Point2F m = mLinearVelocity * elapsed;
   const F32 m2 = m.lenSquared();
   if (m2 <= 0.0f)
      return elapsed;
   // The fraction of the step at which the path comes closest to the target. From (0,0) at
   // velocity (100,0) for 0.5 s, a target at (30,0) gives 1500 / 2500 = 0.6, so the step shortens
   // to 0.3 s.
   const F32 s = (mPositionTarget - mPosition).dot(m) / m2;
   if (s < -0.0001f || s > 1.0001f)
      return elapsed;
   // If even the closest point lies outside the margin, the path misses the target and the full
   // step stands.
   if ((mPosition + m * s - mPositionTarget).len() <= mPositionTargetMargin)
      return getMax(s, 0.0f) * elapsed;
   return elapsed;
}

void k2dPhysics::setPositionTarget(const Point2F &target, bool autoStop, bool callback, bool snap, F32 margin)
{
   mPositionTarget = target;
   mPositionTargetAutoStop = autoStop;
   mPositionTargetCallback = callback;
   mPositionTargetSnap = snap;
   // The minimum keeps a zero margin reachable despite rounding.
   mPositionTargetMargin = getMax(std::fabs(margin), 0.001f);
   mPositionTargetActive = true;
}

void k2dPhysics::setRotationTarget(F32 degrees, bool autoStop, bool callback, bool snap, F32 margin)
{
   // fmod keeps the sign, so -90 stays -90 and needs the added turn to become 270.
   F32 t = std::fmod(degrees, 360.0f);
   if (t < 0.0f)
      t += 360.0f;
   mRotationTarget = t;
   mRotationTargetAutoStop = autoStop;
   mRotationTargetCallback = callback;
   mRotationTargetSnap = snap;
   mRotationTargetMargin = getMax(std::fabs(margin), 0.001f);
   mRotationTargetActive = true;
}

// Tests the whole segment travelled, not just its end, so a fast body cannot jump past the target.
// With start (0,0), step (50,0), target (30,2) and margin 3, the closest point is (30,0), at
// distance 2, which counts as reached.
bool k2dPhysics::checkPositionTarget(const Point2F &start, const Point2F &step)
{
   Point2F closest = start;
   const F32 s2 = step.lenSquared();
   if (s2 > 0.0f)
   {
      const F32 s = getMax(0.0f, getMin(1.0f, (mPositionTarget - start).dot(step) / s2));
      closest = start + step * s;
   }
   if ((closest - mPositionTarget).len() > mPositionTargetMargin)
      return false;
   reachPositionTarget();
   return true;
}

void k2dPhysics::reachPositionTarget()
{
   // Switched off before the callback, so a new target set by the script stays active.
   mPositionTargetActive = false;
   mPositionTargetBusy = true;
   if (mPositionTargetAutoStop)
      setLinearVelocity(Point2F(0, 0));
   if (mPositionTargetSnap)
      setPosition(mPositionTarget);
   mPositionTargetBusy = false;
   // The script may delete the owner: nothing of this record is touched after the call.
   if (mPositionTargetCallback && mOwner && mOwner->isProperlyAdded())
      Con::executeMethodArgs(mOwner, 1, "onPositionTarget");
}

// Tests whether the swept arc, widened by the margin, contains the target, allowing for one wrap
// past 0 or 360. Turning from 350 by 20 gives n = 370; with margin 1, targets from 349 up or up to
// 11 are reached, so 5 is.
void k2dPhysics::checkRotationTarget(F32 o, F32 rate, F32 elapsed)
{
   const F32 T = mRotationTarget, m = mRotationTargetMargin;
   bool reached;
   if (mIsZeroF32(rate) || mIsZeroF32(elapsed))
      reached = std::fabs(mRotation - T) <= m;
   else
   {
      const F32 n = o + rate * elapsed;
      if (std::fabs(rate * elapsed + m) >= 360.0f)
         reached = true;
      else if (n < 0.0f)
         reached = T <= o + m || T >= n + 360.0f - m;
      else if (n > 360.0f)
         reached = T >= o - m || T <= n - 360.0f + m;
      else
         reached = getMin(o, n) - m <= T && T <= getMax(o, n) + m;
   }
   if (reached)
      reachRotationTarget();
}

void k2dPhysics::reachRotationTarget()
{
   mRotationTargetActive = false;
   mRotationTargetBusy = true;
   // Either rate can drive the rotation in updateSpatials, so both are cleared.
   if (mRotationTargetAutoStop)
   {
      setAngularVelocity(0.0f);
      setAutoRotation(0.0f);
   }
   if (mRotationTargetSnap)
      setRotation(mRotationTarget);
   mRotationTargetBusy = false;
   // This must stay the last step, as the script may delete the owner; updateSpatials checks for
   // that before going on to the position.
   if (mRotationTargetCallback && mOwner && mOwner->isProperlyAdded())
      Con::executeMethodArgs(mOwner, 1, "onRotationTarget");
}
