// What a scene object does in every scene tick: forces, the collision loop of its step, the
// collision reports and callbacks, casts, mounting on link points, and world limits.
#include "K2D/k2dObjectMarkers.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include "platform/platformMemory.h"
#include "platform/profiler.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

// Moves a scene object through one tick and deals with what it meets on the way. integrateObject
// runs the physics step, then world limits, then the mount, then lifetime and attachments, so each
// stage works on the position the one before it left. The physics step gathers contacts into two
// lists on the object, which casts use as well, then resolves and reports them. Script callbacks
// can delete the object at several points, so code that runs them holds a live reference and
// returns once it reports a deletion. Mounted children follow their parent's link points, which
// are reference counted.
extern EnumTable *k2dWorldLimitTable();

namespace
{
// Passed to the container search as a plain callback, so the untyped argument must be a Vector of
// object pointers.
void appendCandidate(k2dSceneObject *object, void *list)
{
   static_cast<Vector<k2dSceneObject *> *>(list)->push_back(object);
}

bool timeLess(const k2dCollisionStatus &a, const k2dCollisionStatus &b)
{
   return a.mCollisionTimeReal < b.mCollisionTimeReal;
}

// Searches the table by value rather than by position, and gives an empty string for a mode that
// has no entry.
const char *worldLimitName(S32 mode)
{
   const EnumTable *t = k2dWorldLimitTable();
   for (S32 i = 0; i < t->size; i++)
      if (t->table[i].index == mode)
         return t->table[i].label;
   return "";
}

// The caller picks the flag for its end of the contact: the send flag for the source, the receive
// flag for the destination. An object held rigidly by a mount takes its place from the parent, so
// a contact must not push it.
bool responds(k2dSceneObject *object, bool physicsFlag)
{
   return object && physicsFlag && !object->isRigidlyMounted() && !object->getParentPhysics().isImmovable();
}

/// The velocities and forces a step's contact puts back to their values before the step.
struct MotionState
{
   Point2F linear, netForce;
   F32 angular, netAngular;
   bool linearActive, angularActive, netForceActive, netAngularActive;

   explicit MotionState(const k2dPhysics &p)
      : linear(p.mLinearVelocity), netForce(p.mNetForce), angular(p.mAngularVelocity),
        netAngular(p.mNetAngularForce), linearActive(p.mLinearVelocityActive),
        angularActive(p.mAngularVelocityActive), netForceActive(p.mNetForceActive),
        netAngularActive(p.mNetAngularForceActive)
   {
   }
   /// Bit for bit (a signed zero or a NaN counts as a change).
   bool sameAs(const MotionState &o) const
   {
      // Members are compared one by one rather than as a whole struct, so padding bytes cannot
      // affect the result.
      return !std::memcmp(&linear, &o.linear, sizeof(linear)) && !std::memcmp(&netForce, &o.netForce, sizeof(netForce)) &&
             !std::memcmp(&angular, &o.angular, sizeof(angular)) &&
             !std::memcmp(&netAngular, &o.netAngular, sizeof(netAngular)) && linearActive == o.linearActive &&
             angularActive == o.angularActive && netForceActive == o.netForceActive &&
             netAngularActive == o.netAngularActive;
   }
   void writeTo(k2dPhysics &p) const
   {
      // Fields are written directly so that the active flags come back exactly as captured,
      // whatever the values are.
      p.mLinearVelocity = linear;
      p.mNetForce = netForce;
      p.mAngularVelocity = angular;
      p.mNetAngularForce = netAngular;
      p.mLinearVelocityActive = linearActive;
      p.mAngularVelocityActive = angularActive;
      p.mNetForceActive = netForceActive;
      p.mNetAngularForceActive = netAngularActive;
   }
};

/// Puts the velocities and forces back to their values before the step's forces.
void restoreMotion(k2dPhysics &p, const Point2F &netForce, F32 netAngular, const Point2F &velocity, F32 angular)
{
   p.setNetForce(netForce);
   p.setNetAngularForce(netAngular);
   p.setLinearVelocity(velocity);
   p.setAngularVelocity(angular);
}
} // namespace

//-----------------------------------------------------------------------------
// The tick
//-----------------------------------------------------------------------------

void k2dSceneObject::preIntegrate(F32, F32, k2dDebugStats *)
{
   // Clears whatever forces were gathered on a rigidly mounted object, since applyForces skips
   // such an object and would otherwise leave them waiting.
   if (isRigidlyMounted())
   {
      mPhysics.setNetForce(Point2F(0, 0));
      mPhysics.setNetAngularForce(0.0f);
   }
}

void k2dSceneObject::integrateObject(F32, F32 elapsed, k2dDebugStats *stats)
{
   const k2dLiveObject self(this);
   // While the flag is clear the physics step is skipped, so a first tick only applies limits and
   // the mount or takes snapshots; the flag is set further down.
   if (mHasIntegrated)
   {
      updateLocalPhysics(elapsed, stats);
      if (self.isDeleted())
         return;
   }
   // fmod keeps the sign, so the angle stays between -360 and 360: 350 plus a turn of 20 gives 10,
   // and -350 minus 20 gives -10. Children that track rotation add this angle to their own in
   // updateMount.
   if (mAutoMountRotationActive)
      mMountRotation = std::fmod(mMountRotation + elapsed * mAutoMountRotation, 360.0f);
   if (mWorldLimitMode != WORLD_LIMIT_OFF)
   {
      updateWorldLimit(elapsed);
      if (self.isDeleted())
         return;
   }
   // The mount comes after physics and limits, so the link point has the last word on a mounted
   // object's position.
   if (mpMountedTo)
      updateMount(elapsed, false);
   else
      mPhysics.takeTickSnapshots();
   mHasIntegrated = true;
   if (mLifetimeActive)
   {
      // A lifetime of 0.02 with 0.032 elapsed leaves -0.012: it is set to zero and the object is
      // deleted in this same tick.
      const F32 remaining = mLifetime - elapsed;
      setLifetime(remaining);
      if (remaining <= 0.0f)
      {
         setLifetime(0.0f);
         // The object may be gone after this (an object in no scene is deleted at once).
         safeDelete();
         return;
      }
   }
   updateAttachedGui();
   updateSpatialConfig(true);
   // The camera follows last, once this tick's position is settled.
   if (mpCameraMountWindow)
      mpCameraMountWindow->updateCameraMount(elapsed);
}

void k2dSceneObject::applyForces(F32 elapsed)
{
   if (isRigidlyMounted())
      return;
   const bool sceneForce = mpSceneGraph && mpSceneGraph->getConstantForceActive();
   // Immovable objects and those with suppressed physics take no constant force, but the net
   // velocity update below still runs for them.
   if ((mPhysics.getConstantForceActive() || sceneForce) && !mPhysics.isImmovable() && !mPhysics.getPhysicsSuppress())
   {
      Point2F force(0, 0);
      // A gravitic force is multiplied by the mass, so a force of (0, 10) on a mass of 2 adds (0,
      // 20). A plain force is added as it stands.
      if (sceneForce)
         force += mpSceneGraph->getConstantForce() * (mpSceneGraph->getConstantForceGravitic() ? mPhysics.getMass() : 1.0f);
      force += mPhysics.getConstantForce() * (mPhysics.getConstantForceGravitic() ? mPhysics.getMass() : 1.0f);
      mPhysics.applyForce(force);
   }
   mPhysics.updateNetVelocity(elapsed);
}

// An object that does not send collisions moves through the whole step at once. A sender advances
// from contact to contact, spending the step's time piece by piece until it runs out or the
// iteration limit is reached.
void k2dSceneObject::updateLocalPhysics(F32 elapsed, k2dDebugStats *stats)
{
   K2D_OBJECT_PROFILE_SCOPE(K2D_k2dSceneObject_updateLocalPhysics);
   const k2dLiveObject self(this);
   // Read once, so a callback that switches sending off during the loop does not change the path
   // of the current step.
   const bool send = getCollisionActiveSend();
   if (send)
   {
      const Point2F netForce = mPhysics.getNetForce(), velocity = mPhysics.getLinearVelocity();
      const F32 netAngular = mPhysics.getNetAngularForce(), angular = mPhysics.getAngularVelocity();
      applyForces(elapsed);
      // A contact within this step discards the step's forces. When putting them back would
      // change nothing (no force acted), the cast that looks for that contact is skipped.
      const MotionState applied(mPhysics);
      // The restore is tried first and compared with the state after the forces, which covers the
      // active flags as well as the numbers. Only if the two differ is the state with forces
      // written back and probed.
      restoreMotion(mPhysics, netForce, netAngular, velocity, angular);
      if (!MotionState(mPhysics).sameAs(applied))
      {
         applied.writeTo(mPhysics);
         k2dCollisionStatus probe;
         // The cast runs with the forces applied and neither resolves nor reports anything. A hit
         // returns the object to the motion it had before them.
         if (castCollision(elapsed, &probe))
            restoreMotion(mPhysics, netForce, netAngular, velocity, angular);
      }
   }
   else
      applyForces(elapsed);
   mPhysics.updateGrossVelocity(elapsed);
   if (!send)
   {
      if (!mPhysics.updateSpatials(elapsed))
         return;
      updateSpatialConfig(false);
      return;
   }
   F32 remaining = elapsed;
   S32 iterations = mPhysics.getCollisionMaxIterations();
   // A rigid response gets at least three passes: a setting of 1 becomes 3, while 5 stays 5.
   if (mPhysics.getCollisionResponse() == k2dPhysics::RIGID)
      iterations = getMax(iterations, 3);
   for (S32 i = 0;;)
   {
      // Refreshed at the top of each pass because the previous one may have moved the object.
      updateSpatialConfig(false);
      const F32 t = mPhysics.targetTimeClamp(remaining);
      k2dCollisionStatus status;
      const bool hit = checkCollisionSend(t, &status, stats);
      // Collision callbacks run inside the check above, so no member may be touched before this
      // test.
      if (self.isDeleted())
         return;
      // A contact that was not marked as handled does not stop the object: it moves for the
      // clamped time and the loop ends. Setting the remaining time to zero also keeps the final
      // move below from making up time the clamp removed.
      if (!hit || !status.mHandled || mPhysics.isImmovable())
      {
         if (!mPhysics.updateSpatials(t))
            return;
         remaining = 0.0f;
         break;
      }
      if (!status.mOverlapped)
      {
         // With 0.032 left and a contact at 0.010, the object moves for 0.010 and the next pass
         // looks ahead over the other 0.022. The clamp keeps a negative contact time from moving
         // it backwards and a late one from overspending the step.
         const F32 step = getMin(getMax(status.mCollisionTimeReal, 0.0f), remaining);
         if (!mPhysics.updateSpatials(step))
            return;
         remaining -= step;
      }
      else if (iterations == 1)
         iterations = 2;
      if (++i >= iterations || !(remaining > 0.0f))
         break;
   }
   // Reached with time left when the passes run out; the rest of the step is then moved in one
   // piece.
   if (remaining > 0.0f && !mPhysics.updateSpatials(remaining))
      return;
   updateSpatialConfig(false);
}

void k2dSceneObject::interpolateObject(F32 fraction)
{
   // Comes first because the clip region below is taken from the render position it computes.
   mPhysics.interpolate(fraction);
   updateWorldClip(mPhysics.getRenderPosition());
   updateAttachedGui();
   if (mpCameraMountWindow)
      mpCameraMountWindow->interpolateCameraMount(fraction);
}

//-----------------------------------------------------------------------------
// Collisions
//-----------------------------------------------------------------------------

U32 k2dSceneObject::gatherCollisions(F32 elapsed, k2dCollisionStatus *status, bool skipPendingDelete,
                                     k2dDebugStats *stats)
{
   // Fills both lists afresh, so results of an earlier gather or cast are lost. The return value
   // counts candidates, not contacts: it can be nonzero while the status list is empty, and
   // callers must test that list themselves.
   mPotentialCollisionList.clear();
   mCollisionStatusList.clear();
   RectF swept;
   const U32 count = mpSceneGraph->getContainer().findPotentialCollisions(this, elapsed, appendCandidate,
                                                                               &mPotentialCollisionList, swept);
   if (count == 0)
      return 0;
   if (stats)
      stats->objectPotentialCollisions += count;
   // One status serves as a working record for every pair. A hit is copied into the list before
   // the next pair overwrites it.
   status->mSrcObject = this;
   status->mSrcPhysics = &mPhysics;
   for (U32 i = 0; i < mPotentialCollisionList.size(); i++)
   {
      k2dSceneObject *other = mPotentialCollisionList[i];
      // Casts such as castCollision can ask to ignore objects waiting for deletion, while the
      // moving step still considers them.
      if ((skipPendingDelete && other->mDeletePending) || other->getCollisionSuppress() ||
          !other->getCollisionActiveReceive())
         continue;
      // The area the container computed for the search also selects which of the other object's
      // physics areas are tested, so one object can add several hits.
      Vector<k2dPhysics *> &list = other->getCollisionAreaPhysics(swept);
      for (U32 j = 0; j < list.size(); j++)
      {
         status->mDstObject = other;
         status->mDstPhysics = list[j];
         if (mPhysics.calculateCollision(elapsed, status))
            mCollisionStatusList.push_back(*status);
      }
   }
   return count;
}

bool k2dSceneObject::checkCollisionSend(F32 elapsed, k2dCollisionStatus *status, k2dDebugStats *stats)
{
   K2D_OBJECT_PROFILE_SCOPE(K2D_k2dSceneObject_checkCollisionSend);
   // Cleared up front because updateLocalPhysics reads the handled flag after this call.
   status->mHandled = false;
   status->mContact = false;
   if (!mpSceneGraph || gatherCollisions(elapsed, status, false, stats) == 0)
   {
      mPotentialCollisionList.clear();
      return false;
   }
   // An object that sends physics deals with its earliest contact only and returns true. Otherwise
   // every contact is reported and the result is false, so the caller moves the object on as if
   // its way were clear.
   if (getCollisionPhysicsSend() && !mNoResolve)
   {
      if (mCollisionStatusList.empty())
         return false;
      U32 best = 0;
      // The strict comparison keeps the first of equal times: 0.2, 0.1, 0.1 selects the second
      // entry, while castCollision with its <= selects the third.
      for (U32 i = 1; i < mCollisionStatusList.size(); i++)
         if (mCollisionStatusList[i].mCollisionTimeReal < mCollisionStatusList[best].mCollisionTimeReal)
            best = i;
      *status = mCollisionStatusList[best];
      status->mSrcSolve = responds(this, getCollisionPhysicsSend());
      status->mDstSolve = responds(status->mDstObject, status->mDstObject->getCollisionPhysicsReceive());
      // The chosen contact has been copied out, so the lists can be emptied before callbacks run;
      // a cast made from a callback refills these same lists.
      mPotentialCollisionList.clear();
      mCollisionStatusList.clear();
      processCollisionStatus(status, stats);
      return true;
   }
   if (!mCollisionStatusList.empty())
      processAllCollisionStatus(&mCollisionStatusList, stats);
   return false;
}

// Records, resolves and then announces one contact. The source hears first, by script, then the
// destination by script, then both through onCollision; if the source is deleted on the way, the
// remaining calls are dropped.
void k2dSceneObject::reportCollision(k2dCollisionStatus *status, k2dDebugStats *stats)
{
   k2dSceneObject *src = status->mSrcObject, *dst = status->mDstObject;
   k2dPhysics *srcPhysics = status->mSrcPhysics;
   if (stats)
      stats->objectContacts += status->mContactCount;
   // The preference counts as true when unset, so contacts are recorded here only when it is
   // explicitly turned off.
   if (srcPhysics->mContactHistoryEnabled && status->mContact &&
       !Con::getBoolVariable("$pref::K2D::contactHistorySolvedOnly", true))
      srcPhysics->recordContact(*status);
   // One object marked as not resolving is enough to skip the response for both, yet the callbacks
   // below still run.
   if ((status->mSrcSolve || status->mDstSolve) && !(src && src->mNoResolve) && !(dst && dst->mNoResolve))
   {
      if (stats)
         stats->objectActualCollisions++;
      // Done before the callbacks, so scripts see the motion that results from the contact.
      k2dPhysics::resolveCollision(status);
   }
   // Each callback may delete either object: both are re-checked after every call.
   const k2dLiveObject srcRef(src), dstRef(dst);
   if (src && src->mCollisionCallback)
   {
      src->onScriptCollision(status);
      if (srcRef.isDeleted())
         return;
   }
   if (dst && !dstRef.isDeleted() && dst->mCollisionCallback && Con::getBoolVariable("$pref::K2D::dualCollisionCallbacks", true))
   {
      // The destination's script gets the status turned round, so that it reads the contact from
      // its own side. The onCollision calls below pass the original status to both.
      k2dCollisionStatus mirrored;
      k2dPhysics::mirrorStatus(*status, mirrored);
      dst->onScriptCollision(&mirrored);
      if (srcRef.isDeleted())
         return;
   }
   if (src)
   {
      src->onCollision(status);
      if (srcRef.isDeleted())
         return;
   }
   if (dst && !dstRef.isDeleted())
      dst->onCollision(status);
}

void k2dSceneObject::processCollisionStatus(k2dCollisionStatus *status, k2dDebugStats *stats)
{
   K2D_OBJECT_PROFILE_SCOPE(K2D_k2dSceneObject_processCollisionStatus);
   reportCollision(status, stats);
}

void k2dSceneObject::processAllCollisionStatus(Vector<k2dCollisionStatus> *list, k2dDebugStats *stats)
{
   K2D_OBJECT_PROFILE_SCOPE(K2D_k2dSceneObject_processAllCollisionStatus);
   // Contacts are reported from the earliest on. Equal times come in no fixed order, as std::sort
   // is not stable.
   if (list->size() > 1)
      std::sort(list->begin(), list->end(), timeLess);
   // The entries are copied out first: callbacks may delete objects and change the list.
   std::vector<k2dCollisionStatus> entries(list->begin(), list->end());
   // The copied statuses hold plain pointers, so these tracked references tell which destinations
   // have been deleted by earlier callbacks.
   std::vector<SimObjectPtr<k2dSceneObject>> others;
   others.reserve(entries.size());
   for (const k2dCollisionStatus &e : entries)
      others.emplace_back(e.mDstObject);
   SimObjectPtr<k2dSceneObject> self(this);
   for (U32 i = 0; i < entries.size(); i++)
   {
      if (self.isNull())
         return;
      if (others[i].isNull())
         continue;
      k2dCollisionStatus &e = entries[i];
      // The source is not to be pushed on this path; only the destination may respond.
      e.mSrcSolve = false;
      e.mDstSolve = responds(e.mDstObject, e.mDstObject->getCollisionPhysicsReceive());
      reportCollision(&e, stats);
   }
}

void k2dSceneObject::onScriptCollision(k2dCollisionStatus *status)
{
   K2D_OBJECT_PROFILE_SCOPE(K2D_k2dSceneObject_onScriptCollision);
   if (!isProperlyAdded())
      return;
   char other[32], time[32], normal[64], count[16], points[128];
   // Id 0 stands for a contact without a destination object.
   dSprintf(other, sizeof(other), "%d", status->mDstObject ? S32(status->mDstObject->getId()) : 0);
   dSprintf(time, sizeof(time), "%f", status->mCollisionTimeReal);
   dSprintf(normal, sizeof(normal), "%f %f", status->mCollisionNormal.x, status->mCollisionNormal.y);
   dSprintf(count, sizeof(count), "%d", S32(status->mContactCount));
   // At most two contact points are passed, as source-side coordinates; without contacts the
   // string is empty.
   if (status->mContactCount >= 2)
      dSprintf(points, sizeof(points), "%f %f %f %f", status->mSrcContacts[0].x, status->mSrcContacts[0].y,
               status->mSrcContacts[1].x, status->mSrcContacts[1].y);
   else if (status->mContactCount == 1)
      dSprintf(points, sizeof(points), "%f %f", status->mSrcContacts[0].x, status->mSrcContacts[0].y);
   else
      points[0] = 0;
   // The count of 8 includes the method name, so it must grow with any argument added here.
   Con::executeMethodArgs(this, 8, "onCollision", other, status->mSrcPhysics ? status->mSrcPhysics->getName() : "",
                          status->mDstPhysics ? status->mDstPhysics->getName() : "", time, normal, count, points);
}

// Finds the latest-listed of the earliest contacts without resolving or reporting it. Apart from
// the contact flag, the caller's status is written only on a hit, and both lists are left empty.
bool k2dSceneObject::castCollision(F32 elapsed, k2dCollisionStatus *status)
{
   if (!mpSceneGraph)
      return false;
   status->mContact = false;
   k2dCollisionStatus work;
   dMemset(&work, 0, sizeof(work));
   gatherCollisions(elapsed, &work, true, nullptr);
   bool found = false;
   if (!mCollisionStatusList.empty())
   {
      U32 best = 0;
      for (U32 i = 1; i < mCollisionStatusList.size(); i++)
         if (mCollisionStatusList[i].mCollisionTimeReal <= mCollisionStatusList[best].mCollisionTimeReal)
            best = i;
      *status = mCollisionStatusList[best];
      found = true;
   }
   mPotentialCollisionList.clear();
   mCollisionStatusList.clear();
   return found;
}

// The hits stay in the object's status list, sorted by time, for the caller to read until the next
// gather clears them. Without a scene the list is not touched, so its content belongs to this call
// only when a scene exists.
bool k2dSceneObject::castCollisionList(F32 elapsed)
{
   if (!mpSceneGraph)
      return false;
   k2dCollisionStatus work;
   dMemset(&work, 0, sizeof(work));
   gatherCollisions(elapsed, &work, false, nullptr);
   mPotentialCollisionList.clear();
   if (mCollisionStatusList.size() > 1)
      std::sort(mCollisionStatusList.begin(), mCollisionStatusList.end(), timeLess);
   return !mCollisionStatusList.empty();
}

//-----------------------------------------------------------------------------
// Link points and mounting
//-----------------------------------------------------------------------------

S32 k2dSceneObject::addLinkPoint(const Point2F &localOffset)
{
   // A point within 0.0001 on both axes is shared instead of duplicated: asking for (0.50005, 0)
   // next to (0.5, 0) returns the existing id and raises its count from 1 to 2.
   for (LinkPoint &lp : mLinkPoints)
      if (std::fabs(lp.mLocalOffset.x - localOffset.x) < 0.0001f && std::fabs(lp.mLocalOffset.y - localOffset.y) < 0.0001f)
      {
         lp.mReferenceCount++;
         return lp.mId;
      }
   S32 id = 1;
   // Takes the lowest free id, so with 1 and 3 in use the new point gets 2. Ids of removed points
   // are therefore used again.
   while (findLinkPoint(id))
      id++;
   LinkPoint lp;
   lp.mId = id;
   lp.mReferenceCount = 1;
   lp.mLocalOffset = localOffset;
   // Offsets are in units of the half size: (1, 0) on an object with half size (4, 2) lies 4 units
   // from the centre before the matrix is applied. The world position is computed now because a
   // mount may read it at once.
   const Point2F &h = mPhysics.getHalfSize();
   lp.mWorldPosition = transformLocalToWorld(mLinkPointMatrix, Point2F(localOffset.x * h.x, localOffset.y * h.y),
                                             mPhysics.getPosition());
   mLinkPoints.push_back(lp);
   return id;
}

const k2dSceneObject::LinkPoint *k2dSceneObject::findLinkPoint(S32 id) const
{
   for (const LinkPoint &lp : mLinkPoints)
      if (lp.mId == id)
         return &lp;
   return nullptr;
}

bool k2dSceneObject::setLinkPoint(S32 id, const Point2F &localOffset)
{
   LinkPoint *lp = const_cast<LinkPoint *>(findLinkPoint(id));
   if (!lp)
      return false;
   // The id and reference count stay as they are, so mounted children pick up the new place at
   // their next updateMount.
   lp->mLocalOffset = localOffset;
   const Point2F &h = mPhysics.getHalfSize();
   lp->mWorldPosition = transformLocalToWorld(mLinkPointMatrix, Point2F(localOffset.x * h.x, localOffset.y * h.y),
                                              mPhysics.getPosition());
   return true;
}

void k2dSceneObject::removeMountNode(S32 id)
{
   for (U32 i = 0; i < mLinkPoints.size(); i++)
      if (mLinkPoints[i].mId == id)
      {
         // Gives up one reference; the point disappears only when the last one goes, so others
         // sharing it keep their mount.
         if (--mLinkPoints[i].mReferenceCount <= 0)
            mLinkPoints.erase(i);
         return;
      }
   Con::printWarning("k2dSceneObject::removeMountNode() - Couldn't find mount-ID (%d)", id);
}

void k2dSceneObject::removeAllLinkPoints()
{
   // Reference counts are ignored here. A child still mounted on one of these points finds no link
   // point in updateMount, which then returns without moving it.
   mLinkPoints.clear();
}

S32 k2dSceneObject::mount(k2dSceneObject *parent, const Point2F &offset, F32 force, bool trackRotation,
                          bool sendToMount, bool owned, bool inheritAttributes)
{
   if (!parent)
   {
      Con::printWarning("k2dSceneObject::mount() - invalid object pointer provided!");
      return -1;
   }
   const U32 before = parent->mLinkPoints.size();
   const S32 id = parent->addLinkPoint(offset);
   const S32 result = mountToNode(parent, id, force, trackRotation, sendToMount, owned, inheritAttributes);
   // After a failure this returns the reference addLinkPoint took, which also erases a point made
   // just for this call. After a successful mount on a shared point it leaves only the mount's
   // own: from 1 the count goes to 2, to 3 and back to 2.
   if (result == -1 || parent->mLinkPoints.size() == before)
      parent->removeMountNode(id);
   return result;
}

S32 k2dSceneObject::mountToNode(k2dSceneObject *parent, S32 id, F32 force, bool trackRotation, bool sendToMount,
                                bool owned, bool inheritAttributes)
{
   if (!parent)
   {
      Con::printWarning("k2dSceneObject::mount() - invalid object pointer provided!");
      return -1;
   }
   if (!parent->findLinkPoint(id))
   {
      Con::printWarning("k2dSceneObject::mount() - '%d' is not in a valid mount node!", id);
      return -1;
   }
   if (!mpSceneGraph)
   {
      Con::printWarning("k2dSceneObject::mount() - Object '%s' is not in a SceneGraph!", getIdString());
      return -1;
   }
   if (parent == this)
   {
      Con::printWarning("k2dSceneObject::mount() - Cannot mount to myself! ('%s')", getIdString());
      return -1;
   }
   if (!parent->mpSceneGraph)
   {
      Con::printWarning("k2dSceneObject::mount() - Object '%s' is not in a SceneGraph!", parent->getIdString());
      return -1;
   }
   if (parent->mpSceneGraph != mpSceneGraph)
   {
      Con::printWarning("k2dSceneObject::mount() - Object '%s' is not in the same SceneGraph!", parent->getIdString());
      return -1;
   }
   if (mpMountedTo)
      dismount();
   // Only an object with children of its own can be above the parent: a chain built by
   // mounting each new object on the last one never walks up it.
   if (hasMountedChildren())
      for (k2dSceneObject *p = parent; p; p = p->mpMountedTo)
         if (p == this)
         {
            Con::printWarning("k2dSceneObject::mount() - Cannot mount to object that's mounted to me! ('%s')",
                              getIdString());
            return -1;
         }

   mpMountedTo = parent;
   sTickStepChanges++;
   // The child and its whole mounted subtree move right behind the parent, so that every
   // descendant ticks after its parent.
   if (isLinked() && parent->isLinked())
   {
      // Collected level by level, with the index loop reading entries appended as it goes. For A
      // with children B and C, and D on B, the order is A, B, C, D.
      std::vector<k2dSceneObject *> subtree(1, this);
      std::unordered_set<k2dSceneObject *> seen{this};
      for (U32 i = 0; i < subtree.size(); i++)
         for (const MountedChild &c : subtree[i]->mMountedChildren)
            if (c.mLiveCount > 0 && c.mObject->mpMountedTo == subtree[i] && seen.insert(c.mObject).second)
               subtree.push_back(c.mObject);
      k2dSceneObject *previous = parent;
      for (k2dSceneObject *o : subtree)
      {
         if (!o->isLinked())
            continue;
         // Each object is linked behind the one just placed, which turns the collected order into
         // the tick order.
         o->unlink();
         o->linkAfter(previous);
         previous = o;
      }
   }
   const LinkPoint *lp = parent->findLinkPoint(id);
   mMountOffset = lp->mLocalOffset;
   mMountForce = force;
   mMountTrackRotation = trackRotation;
   mMountOwned = owned;
   mMountInheritAttributes = inheritAttributes;
   // The rotation at mount time is kept as an offset: with 15 here and the parent at 30, tracking
   // turns the object to 45, plus the parent's mount rotation.
   mMountPreRotation = mPhysics.getRotation();
   mMountNodeId = id;
   bool counted = false;
   // A record left by an earlier mount on the same parent is revived, so an object has one entry
   // in the list however often it is mounted.
   for (MountedChild &c : parent->mMountedChildren)
      if (c.mObject == this)
      {
         c.mLiveCount++;
         counted = true;
         break;
      }
   if (!counted)
      parent->mMountedChildren.push_back(MountedChild{this, 1});
   // This reference belongs to the mount and is returned by dismount through removeMountNode.
   const_cast<LinkPoint *>(lp)->mReferenceCount++;
   if (sendToMount)
      setPosition(lp->mWorldPosition);
   return id;
}

bool k2dSceneObject::dismount()
{
   if (!mpSceneGraph)
   {
      Con::printWarning("k2dSceneObject::dismount - Object '%s' is not in a SceneGraph!.", getIdString());
      return false;
   }
   if (!mpMountedTo)
      return false;
   k2dSceneObject *parent = mpMountedTo;
   parent->removeMountNode(mMountNodeId);
   for (MountedChild &c : parent->mMountedChildren)
      if (c.mObject == this && c.mLiveCount > 0)
      {
         // The record stays in the list with a lower count instead of being erased, so readers
         // must check the count before using it.
         c.mLiveCount--;
         break;
      }
   mpMountedTo = nullptr;
   sTickStepChanges++;
   return true;
}

void k2dSceneObject::onMountParentRemoved(k2dSceneObject *parent)
{
   if (!parent || parent != mpMountedTo)
      return;
   // safeDelete may delete the object immediately or leave it alive for now. If it survives, it
   // must still let go of the parent that is being removed.
   SimObjectPtr<k2dSceneObject> self(this);
   if (mMountOwned)
      safeDelete();
   if (self.isValid())
      dismount();
}

bool k2dSceneObject::hasMountedChildren() const
{
   for (const MountedChild &c : mMountedChildren)
      if (c.mLiveCount > 0 && c.mObject->mpMountedTo == this)
         return true;
   return false;
}

void k2dSceneObject::getMountedChildren(Vector<k2dSceneObject *> &children) const
{
   children.clear();
   for (const MountedChild &c : mMountedChildren)
      if (c.mLiveCount > 0 && c.mObject->mpMountedTo == this)
         children.push_back(c.mObject);
}

// Places the object on its parent's link point, then copies rotation and attributes as the mount
// asks. It reads the world position stored in the link point, so the parent has to be up to date
// first; mountToNode arranges the tick order for that.
void k2dSceneObject::updateMount(F32 elapsed, bool useSetPosition)
{
   K2D_OBJECT_PROFILE_SCOPE(K2D_k2dSceneObject_updateMount);
   k2dSceneObject *parent = mpMountedTo;
   if (!parent)
      return;
   const LinkPoint *lp = parent->findLinkPoint(mMountNodeId);
   if (!lp)
      return;
   const Point2F target = lp->mWorldPosition;
   mMountOffset = lp->mLocalOffset;
   const Point2F position = mPhysics.getPosition();
   const Point2F d = target - position;
   const F32 dist = d.len();
   if ((std::fabs(d.x) < 0.0001f && std::fabs(d.y) < 0.0001f) || dist < 0.0001f)
      mPhysics.setPosition(target);
   else if (mIsNotZeroF32(mMountForce))
   {
      // A nonzero force closes part of the gap each tick: over a distance of 10, force 5 and 0.032
      // seconds give a step of 1.6. Force 40 would give 12.8, past the target, so the object lands
      // on it instead.
      const Point2F step = d * (mMountForce * elapsed);
      mPhysics.setPosition(step.len() <= dist ? position + step : target);
   }
   else if (useSetPosition)
      setPosition(target);
   else
      mPhysics.setPosition(target);
   if (mMountTrackRotation)
   {
      const F32 angle = parent->mPhysics.getRotation() + parent->mMountRotation + mMountPreRotation;
      mPhysics.mRenderRotation = angle;
      // The small tolerance avoids a full setRotation when the angle has hardly changed; the
      // render rotation has been set either way.
      if (std::fabs(angle - mPhysics.getRotation()) > 0.0001f)
         setRotation(angle);
   }
   else
      mPhysics.setRotationInterpolated(mPhysics.getRotation());
   if (mMountInheritAttributes)
   {
      // Copied afresh on every update, so a value set on the child itself lasts only until the
      // next one.
      setEnabled(parent->isEnabled());
      mVisible = parent->mVisible;
      setFlip(parent->mFlipX, parent->mFlipY);
      mPaused = parent->mPaused;
   }
   updateSpatialConfig(false);
}

void k2dSceneObject::updateMountedChildren()
{
   // A mount chain may be any length: the outermost call updates the children of children
   // from a queue, level after level, instead of recursing once per level. Each child reads
   // its parent's link points after the parent's own update, as the recursion did.
   struct Pending
   {
      k2dSceneObject *object;
      SimObjectId id;
   };
   static std::vector<Pending> sPending;
   static bool sDraining = false;
   // Only rigid children are queued; those with a mount force catch up in their own tick.
   for (const MountedChild &c : mMountedChildren)
      if (c.mLiveCount > 0 && c.mObject->mpMountedTo == this && mIsZeroF32(c.mObject->mMountForce))
         sPending.push_back({c.mObject, c.mObject->getId()});
   // A nested call has added its children to the shared queue and leaves them to the outermost
   // loop, which keeps reading until the queue is empty.
   if (sDraining)
      return;
   sDraining = true;
   const U64 removals = SimIdDictionary::removals();
   for (size_t i = 0; i < sPending.size(); i++)
   {
      // Taken as a copy because updateMount can append to the queue and move its storage.
      const Pending p = sPending[i];
      // An object deleted by a script run from an update in the meantime is passed over.
      if (SimIdDictionary::removals() != removals && p.id != 0 && Sim::findObjectById(p.id) != p.object)
         continue;
      // Tested again because an earlier update in the queue may have dismounted the object or
      // given it a mount force.
      if (p.object->mpMountedTo && mIsZeroF32(p.object->mMountForce))
         p.object->updateMount(0.0f, true);
   }
   sPending.clear();
   sDraining = false;
}

//-----------------------------------------------------------------------------
// World limits
//-----------------------------------------------------------------------------

void k2dSceneObject::placeWorldLimitWalls()
{
   // Each wall is centred half its thickness outside the area, so its inner face lies on the
   // limit: a minimum x of -50 and a half size of 5 put the left wall at -55. The first wall's
   // half size is used for all four, and the order left, right, top, bottom must match the side
   // names in updateWorldLimit.
   const F32 t = mWorldLimitPhysics[0].getHalfSize().x;
   const Point2F c = (mWorldLimitMin + mWorldLimitMax) * 0.5f;
   mWorldLimitPhysics[0].setPosition(Point2F(mWorldLimitMin.x - t, c.y));
   mWorldLimitPhysics[1].setPosition(Point2F(mWorldLimitMax.x + t, c.y));
   mWorldLimitPhysics[2].setPosition(Point2F(c.x, mWorldLimitMin.y - t));
   mWorldLimitPhysics[3].setPosition(Point2F(c.x, mWorldLimitMax.y + t));
}

void k2dSceneObject::setWorldLimit(S32 mode, const Point2F &minimum, const Point2F &maximum, bool callback)
{
   // All checks come before the first assignment, so a rejected call leaves the previous limit in
   // force.
   if (mode < WORLD_LIMIT_OFF || mode >= WORLD_LIMIT_INVALID)
   {
      Con::printWarning("k2dSceneObject::setWorldLimit - Invalid World Limit!");
      return;
   }
   if (!k2dIsFinite(minimum) || !k2dIsFinite(maximum))
   {
      Con::printWarning("k2dSceneObject::setWorldLimit - World Limit Area is not finite!");
      return;
   }
   // The size matters only when a limit is in use; a side of exactly 10000 is accepted.
   if (mode != WORLD_LIMIT_OFF && (std::fabs(maximum.x - minimum.x) > 10000.0f || std::fabs(maximum.y - minimum.y) > 10000.0f))
   {
      Con::printWarning("k2dSceneObject::setWorldLimit - World Limit Area is too large!  Maximum width/height is %f!",
                        10000.0);
      return;
   }
   mWorldLimitMode = mode;
   mWorldLimitMin = minimum;
   mWorldLimitMax = maximum;
   mWorldLimitCallback = callback;
   placeWorldLimitWalls();
}

void k2dSceneObject::setDefaultWorldLimit()
{
   // Reaches 12.5 sizes to each side, so an object of size (4, 2) gets an area of 100 by 50 around
   // its position. Mode and callback setting are kept.
   const Point2F half = mPhysics.getSize() * 12.5f;
   setWorldLimit(mWorldLimitMode, mPhysics.getPosition() - half, mPhysics.getPosition() + half, mWorldLimitCallback);
}

void k2dSceneObject::updateWorldLimit(F32 elapsed)
{
   K2D_OBJECT_PROFILE_SCOPE(K2D_k2dSceneObject_updateWorldLimit);
   if (mWorldLimitMode == WORLD_LIMIT_OFF)
      return;
   static const char *const sides[4] = {"left", "right", "top", "bottom"};
   const k2dLiveObject self(this);
   bool any = false;
   for (U32 i = 0; i < 4; i++)
   {
      // Lying exactly on the limit does not count as past it. An object in a corner can be past
      // two sides and is then handled for each in turn.
      const bool past = i == 0 ? mWorldMinX < mWorldLimitMin.x
                      : i == 1 ? mWorldMaxX > mWorldLimitMax.x
                      : i == 2 ? mWorldMinY < mWorldLimitMin.y
                               : mWorldMaxY > mWorldLimitMax.y;
      if (!past)
         continue;
      k2dCollisionStatus &status = mWorldLimitStatus[i];
      status.mSrcObject = this;
      // A wall has physics but no scene object behind it.
      status.mDstObject = nullptr;
      status.mDstPhysics = &mWorldLimitPhysics[i];
      if (!mPhysics.calculateCollision(elapsed, &status))
         continue;
      any = true;
      onWorldLimit(&status, sides[i]);
      if (self.isDeleted())
         return;
   }
   if (any)
      updateSpatialConfig(false);
}

void k2dSceneObject::onWorldLimit(k2dCollisionStatus *status, const char *side)
{
   // The rigid mode acts on a contact before there is any overlap; the other modes wait until the
   // object is actually inside the wall.
   if (mWorldLimitMode != WORLD_LIMIT_RIGID && !status->mOverlapped)
      return;
   if (mWorldLimitCallback && isProperlyAdded())
   {
      const k2dLiveObject self(this);
      // The script runs before the response, and the switch below reads the mode again, so a mode
      // set in the callback decides what happens next.
      Con::executeMethodArgs(this, 3, "onWorldLimit", worldLimitName(mWorldLimitMode), side);
      if (self.isDeleted())
         return;
   }
   k2dPhysics::mergeContacts(status);
   // Only the object gives way; the wall stays where it is.
   status->mSrcSolve = true;
   status->mDstSolve = false;
   switch (mWorldLimitMode)
   {
   case WORLD_LIMIT_RIGID:
   case WORLD_LIMIT_BOUNCE:
   case WORLD_LIMIT_CLAMP:
   {
      // The resolver works from the object's own response setting, so the limit's mode is put in
      // its place for these two calls and the object's setting is restored afterwards.
      const k2dPhysics::eCollisionResponse previous = mPhysics.getCollisionResponse();
      mPhysics.setCollisionResponse(mWorldLimitMode == WORLD_LIMIT_RIGID    ? k2dPhysics::RIGID
                                    : mWorldLimitMode == WORLD_LIMIT_BOUNCE ? k2dPhysics::BOUNCE
                                                                            : k2dPhysics::CLAMP);
      k2dPhysics::resolveOverlap(status);
      k2dPhysics::resolveForwardCollision(status);
      mPhysics.setCollisionResponse(previous);
      break;
   }
   case WORLD_LIMIT_STICKY:
      // The object is first pushed out of the wall, then stopped where it touches.
      k2dPhysics::resolveOverlap(status);
      mPhysics.setLinearVelocity(Point2F(0, 0));
      mPhysics.setAngularVelocity(0.0f);
      break;
   case WORLD_LIMIT_KILL:
      // May delete the object at once, so nothing may use it after this; updateWorldLimit checks
      // for that when the call returns.
      safeDelete();
      break;
   // The remaining modes have no response beyond the callback.
   default:
      break;
   }
}
