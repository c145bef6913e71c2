// Script methods of scene objects: mount settings read back, link point lists, forward speed
// and polar impulses.
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mMathFn.h"
#include "platform/platformString.h"
#include <cmath>
#include <vector>

// Exposes an object's mount flags, link points and motion to scripts, reading and writing the
// object directly. The mount flags keep their last values after a dismount, so the getters test
// isMounted first and the setter ignores an object that is not mounted. The two list methods
// collect ids and hand them to one shared formatter with their own overflow message. The two
// motion methods check their numbers before touching the physics, and warn and leave it unchanged
// when one is rejected.
ConsoleMethod(k2dSceneObject, setMountInheritAttributes, void, 3, 3,
              "(bool) Whether the mounted object takes its parent's visibility and pause (only while mounted).")
{
   if (object->isMounted())
      object->mMountInheritAttributes = dAtob(argv[2]);
}

ConsoleMethod(k2dSceneObject, getMountTrackRotation, bool, 2, 2,
              "() True when the mounted object turns with its parent (false when not mounted).")
{
   return object->isMounted() && object->mMountTrackRotation;
}

ConsoleMethod(k2dSceneObject, getMountOwned, bool, 2, 2,
              "() True when the parent owns the mounted object (false when not mounted).")
{
   return object->isMounted() && object->mMountOwned;
}

ConsoleMethod(k2dSceneObject, getMountInheritAttributes, bool, 2, 2,
              "() True when the mounted object inherits its parent's attributes (false when not mounted).")
{
   return object->isMounted() && object->mMountInheritAttributes;
}

ConsoleMethod(k2dSceneObject, getChildrenOfLinkpoint, const char *, 3, 3,
              "(linkpointID) The ids of the objects mounted on that link point.")
{
   const S32 node = dAtoi(argv[2]);
   Vector<k2dSceneObject *> children;
   // Children whose mount has ended are already filtered out by this call, so only the node id is
   // left to compare.
   object->getMountedChildren(children);
   std::vector<S32> ids;
   for (k2dSceneObject *c : children)
      if (c->mMountNodeId == node)
         ids.push_back(S32(c->getId()));
   return k2dReturnIdList(ids, "k2dSceneObject::getChildrenOfLinkpoint() - Too many children to return to scripts!");
}

ConsoleMethod(k2dSceneObject, getAllLinkpointIDs, const char *, 2, 2, "() The ids of the object's link points.")
{
   std::vector<S32> ids;
   for (const k2dSceneObject::LinkPoint &lp : object->getLinkPoints())
      ids.push_back(lp.mId);
   return k2dReturnIdList(ids, "k2dSceneObject::getAllLinkpointIDs() - Too many linkpoint IDs to return to scripts!");
}

ConsoleMethod(k2dSceneObject, setForwardSpeed, void, 3, 3,
              "(speed) With forward-only movement on, the speed along the facing.")
{
   const F32 speed = dAtof(argv[2]);
   // This test must precede the sign test: a NaN compares false with zero and would pass it.
   if (!std::isfinite(speed))
   {
      Con::printWarning("k2dSceneObject::setForwardSpeed() - Invalid (non-finite) value!");
      return;
   }
   if (speed < 0.0f)
   {
      Con::printWarning("k2dSceneObject::setForwardSpeed() - Negative speed is not allowed!");
      return;
   }
   // With forward-only movement off, a valid speed is dropped without a warning.
   if (object->getParentPhysics().getForwardOnly())
      object->setLinearVelocity(Point2F(0.0f, speed));
}

ConsoleMethod(k2dSceneObject, setImpulseForcePolar, void, 4, 5,
              "(angle, force [, gravitic]) An impulse along the angle (0 degrees points up); gravitic scales it by the mass.")
{
   // An infinite or NaN angle becomes NaN here and is caught by the finite test below.
   const F32 a = mDegToRad(std::fmod(F32(dAtof(argv[2])), 360.0f));
   const F32 force = dAtof(argv[3]);
   // Y grows downwards, hence the minus: 0 degrees gives (0, -force), and 450 wraps to 90 and
   // gives (force, 0).
   Point2F f(std::sin(a) * force, -std::cos(a) * force);
   if (!std::isfinite(f.x) || !std::isfinite(f.y))
   {
      Con::printWarning("k2dSceneObject::setImpulseForcePolar() - Invalid (non-finite) value!");
      return;
   }
   if (argc > 4 && dAtob(argv[4]))
      f *= object->getParentPhysics().getMass();
   object->getParentPhysics().applyImpulse(f);
}
