// Script methods of scene objects for motion, targets, collision callbacks and casts,
// mounting and world limits.
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mMathFn.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include <cmath>
#include <string>
#include <vector>

typedef k2dSceneObject K2DSO;
extern EnumTable *k2dWorldLimitTable();

namespace
{
/// A point at argv[first], as "x y" or as two numbers; next is the index after it.
bool leadingPoint(S32 argc, const char **argv, S32 first, Point2F &p, S32 &next)
{
   if (argc <= first)
      return false;
   if (countElements(argv[first]) >= 2)
   {
      p = parsePoint2F(argv[first]);
      next = first + 1;
      return true;
   }
   if (argc > first + 1)
   {
      p = Point2F(dAtof(argv[first]), dAtof(argv[first + 1]));
      next = first + 2;
      return true;
   }
   return false;
}

bool finiteValues(const char *method, std::initializer_list<F32> values)
{
   for (F32 v : values)
      if (!std::isfinite(v))
      {
         Con::printWarning("k2dSceneObject::%s() - Invalid (non-finite) value!", method);
         return false;
      }
   return true;
}

bool optBool(S32 argc, const char **argv, S32 i, bool def) { return i < argc ? dAtob(argv[i]) : def; }
F32 optFloat(S32 argc, const char **argv, S32 i, F32 def) { return i < argc ? F32(dAtof(argv[i])) : def; }

K2DSO *findSceneObject(const char *name)
{
   return dynamic_cast<K2DSO *>(Sim::findObject(name));
}
} // namespace

ConsoleMethod(k2dSceneObject, setImpulseForce, void, 3, 5, "(\"x y\" [, gravitic]) or (x, y [, gravitic])")
{
   Point2F f;
   S32 next;
   if (!leadingPoint(argc, argv, 2, f, next) || argc > next + 1)
   {
      Con::printWarning("k2dSceneObject::setImpulseForce() - Invalid number of parameters!");
      return;
   }
   if (!finiteValues("setImpulseForce", {f.x, f.y}))
      return;
   if (optBool(argc, argv, next, false))
      f *= object->getParentPhysics().getMass();
   object->getParentPhysics().applyImpulse(f);
}

ConsoleMethod(k2dSceneObject, setAutoRotation, void, 3, 3, "(degreesPerSecond)")
{
   const F32 w = dAtof(argv[2]);
   if (finiteValues("setAutoRotation", {w}))
      object->getParentPhysics().setAutoRotation(w);
}

ConsoleMethod(k2dSceneObject, getAutoRotation, F32, 2, 2, "()")
{
   return object->getParentPhysics().getAutoRotation();
}

ConsoleMethod(k2dSceneObject, setPositionTarget, void, 3, 8, "(point [, autoStop, callback, snap, margin])")
{
   Point2F p;
   S32 next;
   if (!leadingPoint(argc, argv, 2, p, next) || argc > next + 4)
   {
      Con::printWarning("k2dSceneObject::setPositionTarget() - Invalid number of parameters!");
      return;
   }
   const F32 margin = optFloat(argc, argv, next + 3, 0.1f);
   if (!finiteValues("setPositionTarget", {p.x, p.y, margin}))
      return;
   object->getParentPhysics().setPositionTarget(p, optBool(argc, argv, next, true), optBool(argc, argv, next + 1, false),
                                                optBool(argc, argv, next + 2, true), margin);
}

ConsoleMethod(k2dSceneObject, setPositionTargetOff, void, 2, 2, "()")
{
   object->getParentPhysics().setPositionTargetOff();
}

ConsoleMethod(k2dSceneObject, setRotationTarget, void, 3, 7, "(degrees [, autoStop, callback, snap, margin])")
{
   const F32 angle = dAtof(argv[2]), margin = optFloat(argc, argv, 6, 0.1f);
   if (!finiteValues("setRotationTarget", {angle, margin}))
      return;
   object->getParentPhysics().setRotationTarget(angle, optBool(argc, argv, 3, true), optBool(argc, argv, 4, false),
                                                optBool(argc, argv, 5, true), margin);
}

ConsoleMethod(k2dSceneObject, setRotationTargetOff, void, 2, 2, "()")
{
   object->getParentPhysics().setRotationTargetOff();
}

ConsoleMethod(k2dSceneObject, moveTo, void, 4, 9, "(point, speed [, autoStop, callback, snap, margin])")
{
   Point2F p;
   S32 next;
   if (!leadingPoint(argc, argv, 2, p, next) || argc <= next || argc > next + 5)
   {
      Con::printWarning("k2dSceneObject::moveTo() - Invalid number of parameters!");
      return;
   }
   const F32 speed = dAtof(argv[next]), margin = optFloat(argc, argv, next + 4, 0.1f);
   if (!finiteValues("moveTo", {p.x, p.y, speed, margin}))
      return;
   k2dPhysics &ph = object->getParentPhysics();
   ph.setPositionTarget(p, optBool(argc, argv, next + 1, true), optBool(argc, argv, next + 2, false),
                        optBool(argc, argv, next + 3, true), margin);
   ph.setLinearVelocity(Point2F(0, 0));
   ph.setNetForce(Point2F(0, 0));
   k2dVector v(p - ph.getPosition());
   v.normaliseToLength(speed);
   ph.setLinearVelocity(v);
}

ConsoleMethod(k2dSceneObject, setCollisionCallback, void, 3, 3, "(bool)")
{
   object->setCollisionCallback(dAtob(argv[2]));
}

ConsoleMethod(k2dSceneObject, getCollisionCallback, bool, 2, 2, "()")
{
   return object->getCollisionCallback();
}


ConsoleMethod(k2dSceneObject, castCollision, const char *, 3, 3, "(elapsed)")
{
   const F32 elapsed = dAtof(argv[2]);
   if (!finiteValues("castCollision", {elapsed}))
      return "";
   k2dCollisionStatus status;
   dMemset(&status, 0, sizeof(status));
   if (!object->castCollision(elapsed, &status))
      return "";
   const k2dPhysics &ph = object->getParentPhysics();
   const F32 t = status.mCollisionTimeReal;
   const Point2F at = t > 0.0f ? ph.getPosition() + ph.getLinearVelocity() * t : ph.getPosition();
   char *buf = Con::allocReturnBuffer(256);
   dSprintf(buf, 256, "%d %f %f %f %f %f", status.mDstObject ? S32(status.mDstObject->getId()) : 0, t, at.x, at.y,
            status.mCollisionNormal.x, status.mCollisionNormal.y);
   return buf;
}

ConsoleMethod(k2dSceneObject, castCollisionList, const char *, 3, 3, "(elapsed)")
{
   const F32 elapsed = dAtof(argv[2]);
   if (!finiteValues("castCollisionList", {elapsed}) || !object->castCollisionList(elapsed))
      return "";
   Vector<k2dCollisionStatus> &list = object->getCollisionStatusList();
   std::vector<S32> ids;
   for (const k2dCollisionStatus &s : list)
      ids.push_back(s.mDstObject ? S32(s.mDstObject->getId()) : 0);
   list.clear();
   return k2dReturnIdList(ids, "k2dSceneObject::castCollisionList() - Too many collisions to return to scripts!");
}

//-----------------------------------------------------------------------------
// Mounting
//-----------------------------------------------------------------------------

ConsoleMethod(k2dSceneObject, mount, S32, 3, 10,
              "(object [, offset] [, mountForce, trackRotation, sendToMount, owned, inheritAttributes])")
{
   K2DSO *parent = findSceneObject(argv[2]);
   if (!parent)
   {
      Con::printWarning("k2dSceneObject::mount() - Couldn't find/Invalid object '%s'.", argv[2]);
      return -1;
   }
   Point2F offset(0, 0);
   S32 next = 3;
   if (argc > 3)
   {
      if (countElements(argv[3]) == 2 && argc <= 9)
      {
         offset = parsePoint2F(argv[3]);
         next = 4;
      }
      else if (countElements(argv[3]) == 1 && argc >= 5)
      {
         offset = Point2F(dAtof(argv[3]), dAtof(argv[4]));
         next = 5;
      }
      else
      {
         Con::printWarning("k2dSceneObject::mount() - Invalid number of parameters!");
         return -1;
      }
   }
   const F32 force = optFloat(argc, argv, next, 0.0f);
   if (!finiteValues("mount", {offset.x, offset.y, force}))
      return -1;
   const S32 id = object->mount(parent, offset, force, optBool(argc, argv, next + 1, true),
                                optBool(argc, argv, next + 2, true), optBool(argc, argv, next + 3, true),
                                optBool(argc, argv, next + 4, true));
   if (id != -1)
   {
      object->updateSpatialConfig(true);
      parent->updateSpatialConfig(true);
   }
   return id;
}

ConsoleMethod(k2dSceneObject, dismount, void, 2, 2, "()")
{
   object->dismount();
}

ConsoleMethod(k2dSceneObject, getIsMounted, bool, 2, 2, "()")
{
   return object->isMounted();
}

ConsoleMethod(k2dSceneObject, getMountedParent, S32, 2, 2, "()")
{
   return object->getMountedParent() ? S32(object->getMountedParent()->getId()) : 0;
}

//-----------------------------------------------------------------------------
// World limits
//-----------------------------------------------------------------------------

ConsoleMethod(k2dSceneObject, setWorldLimit, void, 3, 8, "(mode [, bounds] [, callback])")
{
   S32 mode = K2DSO::WORLD_LIMIT_INVALID;
   const EnumTable *t = k2dWorldLimitTable();
   for (S32 i = 0; i < t->size; i++)
      if (dStricmp(t->table[i].label, argv[2]) == 0)
         mode = t->table[i].index;
   if (mode == K2DSO::WORLD_LIMIT_OFF || mode == K2DSO::WORLD_LIMIT_INVALID)
   {
      object->setWorldLimit(mode, Point2F(0, 0), Point2F(0, 0), false);
      return;
   }
   if (argc == 3)
   {
      Con::printWarning("k2dSceneObject::setWorldLimit() - Must specify bounds with this limit mode!");
      return;
   }
   Point2F mn, mx;
   S32 callbackArg;
   if (countElements(argv[3]) == 4 && argc <= 5)
   {
      const RectF r = parseRectF(argv[3]);
      mn = r.point;
      mx = Point2F(r.extent.x, r.extent.y);
      callbackArg = 4;
   }
   else if (argc >= 5 && argc <= 6 && countElements(argv[3]) == 2 && countElements(argv[4]) == 2)
   {
      mn = parsePoint2F(argv[3]);
      mx = parsePoint2F(argv[4]);
      callbackArg = 5;
   }
   else if (argc >= 7 && countElements(argv[3]) == 1)
   {
      mn = Point2F(dAtof(argv[3]), dAtof(argv[4]));
      mx = Point2F(dAtof(argv[5]), dAtof(argv[6]));
      callbackArg = 7;
   }
   else
   {
      Con::printWarning("k2dSceneObject::setWorldLimit() - Invalid number of parameters!");
      return;
   }
   object->setWorldLimit(mode, mn, mx, optBool(argc, argv, callbackArg, false));
}

ConsoleMethod(k2dSceneObject, getWorldLimit, const char *, 2, 2, "()")
{
   const EnumTable *t = k2dWorldLimitTable();
   const char *name = "";
   for (S32 i = 0; i < t->size; i++)
      if (t->table[i].index == object->mWorldLimitMode)
         name = t->table[i].label;
   char *buf = Con::allocReturnBuffer(256);
   dSprintf(buf, 256, "%s %f %f %f %f %s", name, object->mWorldLimitMin.x, object->mWorldLimitMin.y,
            object->mWorldLimitMax.x, object->mWorldLimitMax.y, object->mWorldLimitCallback ? "true" : "false");
   return buf;
}

ConsoleMethod(k2dSceneObject, setDefaultWorldLimit, void, 2, 2, "()")
{
   object->setDefaultWorldLimit();
}

//-----------------------------------------------------------------------------
// Link points and mount settings
//-----------------------------------------------------------------------------

ConsoleMethod(k2dSceneObject, addLinkPoint, S32, 2, 4, "([offset])")
{
   Point2F offset(0, 0);
   S32 next = 2;
   if (argc > 2 && (!leadingPoint(argc, argv, 2, offset, next) || next != argc))
   {
      Con::printWarning("k2dSceneObject::addLinkPoint() - Invalid number of parameters!");
      return -1;
   }
   if (!finiteValues("addLinkPoint", {offset.x, offset.y}))
      return -1;
   return object->addLinkPoint(offset);
}

ConsoleMethod(k2dSceneObject, setLinkPoint, void, 4, 5, "(id, offset)")
{
   Point2F offset;
   S32 next;
   if (!leadingPoint(argc, argv, 3, offset, next) || next != argc)
   {
      Con::printWarning("k2dSceneObject::setLinkPoint() - Invalid number of parameters!");
      return;
   }
   if (finiteValues("setLinkPoint", {offset.x, offset.y}))
      object->setLinkPoint(dAtoi(argv[2]), offset);
}

ConsoleMethod(k2dSceneObject, removeLinkPoint, void, 3, 3, "(id)")
{
   object->removeMountNode(dAtoi(argv[2]));
}

ConsoleMethod(k2dSceneObject, removeAllLinkPoints, void, 2, 2, "()")
{
   object->removeAllLinkPoints();
}

ConsoleMethod(k2dSceneObject, getLinkPoint, const char *, 3, 3, "(id)")
{
   const K2DSO::LinkPoint *lp = object->findLinkPoint(dAtoi(argv[2]));
   const Point2F p = lp ? lp->mWorldPosition : Point2F(0, 0);
   char *buf = Con::allocReturnBuffer(64);
   dSprintf(buf, 64, "%f %f", p.x, p.y);
   return buf;
}

ConsoleMethod(k2dSceneObject, getLinkCount, S32, 2, 2, "()")
{
   return S32(object->getLinkPoints().size());
}

ConsoleMethod(k2dSceneObject, setMountForce, void, 3, 3, "(force)")
{
   const F32 f = dAtof(argv[2]);
   if (object->isMounted() && finiteValues("setMountForce", {f}))
      object->mMountForce = f;
}

ConsoleMethod(k2dSceneObject, getMountForce, F32, 2, 2, "()")
{
   return object->isMounted() ? object->mMountForce : 0.0f;
}

ConsoleMethod(k2dSceneObject, setMountTrackRotation, void, 3, 3, "(bool)")
{
   if (object->isMounted())
      object->mMountTrackRotation = dAtob(argv[2]);
}

ConsoleMethod(k2dSceneObject, setMountOwned, void, 3, 3, "(bool)")
{
   if (object->isMounted())
      object->mMountOwned = dAtob(argv[2]);
}

ConsoleMethod(k2dSceneObject, setPhysicsSuppress, void, 3, 3, "(bool)")
{
   object->getParentPhysics().setPhysicsSuppress(dAtob(argv[2]));
}

ConsoleMethod(k2dSceneObject, getPhysicsSuppress, bool, 2, 2, "()")
{
   return object->getParentPhysics().getPhysicsSuppress();
}

ConsoleMethod(k2dSceneObject, setForwardMovementOnly, void, 3, 3, "(bool)")
{
   object->getParentPhysics().setForwardOnly(dAtob(argv[2]));
}

ConsoleMethod(k2dSceneObject, getForwardMovementOnly, bool, 2, 2, "()")
{
   return object->getParentPhysics().getForwardOnly();
}

ConsoleMethod(k2dSceneObject, rotateTo, void, 4, 8, "(degrees, speed [, autoStop, callback, snap, margin])")
{
   F32 target = dAtof(argv[2]), speed = dAtof(argv[3]);
   const F32 margin = optFloat(argc, argv, 7, 0.1f);
   if (!finiteValues("rotateTo", {target, speed, margin}))
      return;
   if (speed <= 0.0f)
   {
      Con::printWarning("k2dSceneObject::rotateTo() - 'angularSpeed' must be greater than zero!");
      speed = std::fabs(speed);
   }
   k2dPhysics &ph = object->getParentPhysics();
   ph.setRotationTarget(target, optBool(argc, argv, 4, true), optBool(argc, argv, 5, false), optBool(argc, argv, 6, true),
                        margin);
   ph.setAutoRotation(0.0f);
   ph.setAngularVelocity(0.0f);
   ph.setNetAngularForce(0.0f);
   auto wrap = [](F32 a) {
      a = std::fmod(a, 360.0f);
      return a < 0.0f ? a + 360.0f : a;
   };
   const F32 current = wrap(ph.getRotation());
   target = wrap(target);
   if (current == target)
      return;
   const F32 up = wrap(target - current), down = wrap(current - target);
   bool increasing = up < down;
   if (up == down)
      increasing = current > target;
   ph.setAngularVelocity(increasing ? speed : -speed);
}

ConsoleMethod(k2dSceneObject, mountToLinkpoint, S32, 3, 9,
              "(object [, linkpointID] [, mountForce, trackRotation, sendToMount, owned, inheritAttributes])")
{
   K2DSO *parent = findSceneObject(argv[2]);
   if (!parent)
   {
      Con::printWarning("k2dSceneObject::mountToLinkpoint() - Couldn't find/Invalid object '%s'.", argv[2]);
      return -1;
   }
   const S32 id = argc > 3 ? dAtoi(argv[3]) : 0;
   if (!parent->findLinkPoint(id))
   {
      Con::printWarning("k2dSceneObject::mountToLinkpoint() - Couldn't find linkpointID %d on object %s", id,
                        parent->getIdString());
      return -1;
   }
   if (object->getMountedParent() == parent && object->mMountNodeId == id)
   {
      Con::printWarning("k2dSceneObject::mountToLinkpoint() - Already mounted to %s at linkpoint %d",
                        parent->getIdString(), id);
      return id;
   }
   const F32 force = optFloat(argc, argv, 4, 0.0f);
   if (!finiteValues("mountToLinkpoint", {force}))
      return -1;
   const S32 result = object->mountToNode(parent, id, force, optBool(argc, argv, 5, true), optBool(argc, argv, 6, true),
                                          optBool(argc, argv, 7, true), optBool(argc, argv, 8, true));
   if (result != -1)
   {
      object->updateSpatialConfig(true);
      parent->updateSpatialConfig(true);
   }
   return result;
}

ConsoleMethod(k2dSceneObject, getAllMountedChildren, const char *, 2, 2, "()")
{
   Vector<K2DSO *> children;
   object->getMountedChildren(children);
   std::vector<S32> ids;
   for (K2DSO *c : children)
      ids.push_back(S32(c->getId()));
   return k2dReturnIdList(ids, "k2dSceneObject::getAllMountedChildren() - Too many children to return to scripts!");
}
