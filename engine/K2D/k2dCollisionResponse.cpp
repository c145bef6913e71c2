// Collision response: separating overlapping bodies, moving to the moment of impact, the six
// response modes and the contact history.
#include "K2D/k2dObjectMarkers.h"
#include "K2D/k2dPhysics.h"
#include "K2D/k2dSceneObject.h"
#include "console/console.h"
#include "platform/profiler.h"
#include <cmath>

namespace
{
inline F32 cross(const Point2F &a, const Point2F &b) { return a.x * b.y - a.y * b.x; }
inline Point2F perp(const Point2F &v) { return Point2F(-v.y, v.x); }
inline Point2F unit(const Point2F &v)
{
   // A zero, infinite or NaN length yields the zero vector rather than a bad division.
   const F32 l = v.len();
   return l > 0.0f && std::isfinite(l) ? v / l : Point2F(0, 0);
}
// Stored angular velocity is in degrees; the maths here uses radians with the opposite sign, so 90
// becomes about -1.571.
const F32 kDegToNegRad = -M_PI_F / 180.0f;
const F32 kNegRadToDeg = 180.0f / -M_PI_F;

// Applies one impulse per contact, rereading velocities so a later contact builds on an earlier
// one. Both masses count even when one body is solved; the flags decide whose velocities are
// written.
void rigid(bool srcSolve, bool dstSolve, k2dCollisionStatus *st)
{
   k2dPhysics *S = st->mSrcPhysics, *D = st->mDstPhysics;
   const Point2F n = -st->mCollisionNormal;
   const F32 mA = S->isImmovable() ? 0.0f : S->getInverseMass(), iA = S->isImmovable() ? 0.0f : S->getInverseInertia();
   const F32 mB = D->isImmovable() ? 0.0f : D->getInverseMass(), iB = D->isImmovable() ? 0.0f : D->getInverseInertia();
   for (U32 i = 0; i < st->mContactCount; i++)
   {
      const Point2F rA = st->mSrcContacts[i] - S->getPosition(), rB = st->mDstContacts[i] - D->getPosition();
      const F32 wA = S->getAngularVelocity() * kDegToNegRad, wB = D->getAngularVelocity() * kDegToNegRad;
      const Point2F vA = S->getLinearVelocity() - perp(rA) * wA, vB = D->getLinearVelocity() - perp(rB) * wB;
      const Point2F dv = vB - vA;
      const F32 vn = dv.dot(n);
      // n points from source to destination, so a positive vn means the contacts are already
      // parting.
      if (vn > 0.0f)
         continue;
      const F32 cA = cross(rA, n), cB = cross(rB, n);
      const F32 k = mA + mB + cA * cA * iA + cB * cB * iB;
      // Immovable bodies carry inverse mass and inertia of zero, so two of them give a k of zero,
      // which cannot be divided by; the test also rejects NaN.
      if (!(k > 0.0f))
         continue;
      const F32 j = vn / k;
      const Point2F tangent = unit(dv - n * vn);
      // j is never positive here, so the first term drives the bodies apart and the second opposes
      // sliding. With unit masses and restitution 1, a source at velocity (1,0) squarely hitting a
      // resting body gives vn -1, k 2, j -0.5 and P (1,0): the two swap velocities.
      const Point2F P = n * (-(1.0f + S->getRestitution()) * j) + tangent * (j * S->getFriction());
      if (srcSolve)
      {
         S->setLinearVelocity(S->getLinearVelocity() - P * mA);
         S->setAngularVelocity((wA + cross(rA, P) * iA) * kNegRadToDeg);
      }
      if (dstSolve)
      {
         D->setLinearVelocity(D->getLinearVelocity() + P * mB);
         D->setAngularVelocity((wB - cross(rB, P) * iB) * kNegRadToDeg);
      }
   }
}

// Acts only when the body moves against u. The whole reflected velocity is scaled, sideways part
// included: (3,-4) on u (0,1) with restitution 0.5 reflects to (3,4) and ends as (1.5,2).
void bounceOne(k2dPhysics *p, const Point2F &u)
{
   const Point2F v = p->getLinearVelocity();
   const F32 d = v.dot(u);
   if (d < 0.0f)
      p->setLinearVelocity((v - u * (2.0f * d)) * p->getRestitution());
}

// Removes only the part heading into the surface, so sliding continues: (3,-4) on u (0,1) becomes
// (3,0).
void clampOne(k2dPhysics *p, const Point2F &u)
{
   const Point2F v = p->getLinearVelocity();
   const F32 d = v.dot(u);
   if (d < 0.0f)
      p->setLinearVelocity(v - u * d);
}

void stopOne(k2dPhysics *p)
{
   p->setLinearVelocity(Point2F(0, 0));
   p->setAngularVelocity(0.0f);
   p->setNetForce(Point2F(0, 0));
   p->setNetAngularForce(0.0f);
}
} // namespace

void k2dPhysics::respond(eCollisionResponse mode, bool srcSolve, bool dstSolve, k2dCollisionStatus *st)
{
   const Point2F u = unit(st->mCollisionNormal);
   switch (mode)
   {
   case RIGID:
      rigid(srcSolve, dstSolve, st);
      break;
   case BOUNCE:
      if (srcSolve)
         bounceOne(st->mSrcPhysics, u);
      if (dstSolve)
         bounceOne(st->mDstPhysics, -u);
      break;
   case CLAMP:
      if (srcSolve)
         clampOne(st->mSrcPhysics, u);
      if (dstSolve)
         clampOne(st->mDstPhysics, -u);
      break;
   case STICKY:
      if (srcSolve)
         stopOne(st->mSrcPhysics);
      if (dstSolve)
         stopOne(st->mDstPhysics);
      break;
   case KILL:
      if (srcSolve && st->mSrcObject)
         st->mSrcObject->safeDelete();
      if (dstSolve && st->mDstObject)
         st->mDstObject->safeDelete();
      break;
   case CUSTOM_RESPONSE:
      if (srcSolve && st->mSrcObject)
         st->mSrcObject->customCollisionResponse(st);
      if (dstSolve && st->mDstObject)
         st->mDstObject->customCollisionResponse(st);
      break;
   default:
      break;
   }
   st->mHandled = true;
}

void k2dPhysics::resolveCollision(k2dCollisionStatus *st)
{
   if (!st->mContact)
      return;
   k2dPhysics *S = st->mSrcPhysics;
   if (st->mSrcSolve)
   {
      S->setPositionTargetOff();
      S->setRotationTargetOff();
   }
   // Recorded before anything is moved or merged, so the stored copy keeps the original contacts
   // and time.
   if (S->mContactHistoryEnabled && Con::getBoolVariable("$pref::K2D::contactHistorySolvedOnly", true))
      S->recordContact(*st);
   if (st->mOverlapped)
   {
      if (st->mSrcObject && st->mSrcObject->getIsNoResolve())
         return;
      resolveOverlap(st);
   }
   else if (st->mCollisionTimeReal > 0.0f)
      moveToImpact(st);
   resolveForwardCollision(st);
}

void k2dPhysics::resolveOverlap(k2dCollisionStatus *st)
{
   K2D_OBJECT_PROFILE_SCOPE(K2D_k2dPhysics_resolveOverlap);
   nudge(st, 0);
   st->mHandled = true;
}

void k2dPhysics::nudge(k2dCollisionStatus *st, U32 i)
{
   // The source moves by the contact gap plus about 0.01, so a gap of (0.5,0) shifts it by
   // (0.51,0). Nearly coincident contacts give no dependable direction, so the normal supplies it.
   Point2F s = st->mDstContacts[i] - st->mSrcContacts[i];
   const Point2F d = s.len() < 0.0001f ? unit(st->mCollisionNormal) : unit(s);
   s += d * 0.010000001f;
   if (st->mSrcSolve)
      st->mSrcPhysics->setPosition(st->mSrcPhysics->getPosition() + s);
}

void k2dPhysics::moveToImpact(k2dCollisionStatus *st)
{
   if (st->mOverlapped)
      return;
   k2dPhysics *S = st->mSrcPhysics;
   // Stops 0.002 short of the impact point: velocity (10,0) and time 0.05 give a step of 0.5,
   // shortened to 0.498.
   const Point2F d = S->getLinearVelocity() * st->mCollisionTimeReal;
   S->setPosition(S->getPosition() + d - unit(d) * 0.002f);
}

void k2dPhysics::mergeContacts(k2dCollisionStatus *st)
{
   if (st->mContactCount != 2)
      return;
   st->mSrcContacts[0] = (st->mSrcContacts[0] + st->mSrcContacts[1]) * 0.5f;
   st->mDstContacts[0] = (st->mDstContacts[0] + st->mDstContacts[1]) * 0.5f;
   st->mContactCount = 1;
}

void k2dPhysics::resolveForwardCollision(k2dCollisionStatus *st)
{
   K2D_OBJECT_PROFILE_SCOPE(K2D_k2dPhysics_resolveForwardCollision);
   mergeContacts(st);
   st->mCollisionTimeReal = getMax(0.0f, st->mCollisionTimeReal);
   if (!st->mSrcSolve && !st->mDstSolve)
      return;
   if (st->mContactCount == 0)
      return;
   const eCollisionResponse srcMode = st->mSrcPhysics->getCollisionResponse();
   const eCollisionResponse dstMode = st->mDstPhysics->getCollisionResponse();
   // One call serves when the modes match or only one body is solved. With differing modes the
   // source goes first, so a rigid destination works from a source velocity that the source's own
   // mode may have changed.
   if (srcMode == dstMode || !st->mSrcSolve || !st->mDstSolve)
      respond(st->mSrcSolve ? srcMode : dstMode, st->mSrcSolve, st->mDstSolve, st);
   else
   {
      respond(srcMode, true, false, st);
      respond(dstMode, false, true, st);
   }
}

void k2dPhysics::recordContact(const k2dCollisionStatus &st)
{
   if (!mContactHistoryEnabled)
      return;
   const S32 max = Con::getIntVariable("$pref::K2D::contactHistoryMax", 1);
   // The oldest entries go first until one more fits. A limit below 1 counts as 1, and a lowered
   // limit takes effect at the next recording.
   while (!mContactHistory.empty() && S32(mContactHistory.size()) >= getMax(max, 1))
      mContactHistory.erase(mContactHistory.begin());
   mContactHistory.push_back(st);
}

void k2dPhysics::setContactHistoryEnabled(bool enabled)
{
   mContactHistoryEnabled = enabled;
   if (!enabled)
      mContactHistory.clear();
}
