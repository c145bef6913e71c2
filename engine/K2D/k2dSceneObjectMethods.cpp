// Script methods of scene objects: membership and life, spatial state, physics values,
// collision settings, blending and debug modes.
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dSceneObjectDatablock.h"
#include "K2D/k2dUtility.h"
#include "component/behaviors/behaviorTemplate.h"
#include "console/console.h"
#include "core/stringTable.h"
#include "math/mMathFn.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include <cmath>
#include <string>

// Gives script its access to scene objects: console methods turn text arguments into numbers, hand
// them to the object or to its parent physics, and return results as text or plain values. Small
// helpers accept a point or size either packed in one string or as separate arguments, and macros
// generate the simple getters and setters. In a console method argv[2] is the first real argument
// and argc counts the two entries before it, which is why the code subtracts 2. Changes of
// position, size, rotation or flip are normally followed by updateSpatialConfig, so that world
// rectangles read later in the same script match the new state.
typedef k2dSceneObject K2DSO;

/// False (with a warning naming the method) when a number is not finite.
static bool finiteArg(const char *method, F32 a, F32 b = 0.0f)
{
   // False for NaN and for both infinities. The second number defaults to 0, which is finite, so a
   // caller with a single number is judged on that one alone.
   if (std::isfinite(a) && std::isfinite(b))
      return true;
   Con::printWarning("k2dSceneObject::%s() - Invalid (non-finite) value!", method);
   return false;
}

/// One point from argv[first]: "x y" as the last argument, or x and y as the last two.
static bool pointArg(S32 argc, const char **argv, S32 first, Point2F &p)
{
   // The point has to end the argument list exactly. With first = 2, setPosition("3 4") has argc 3
   // and is read here, while setPosition(3, 4) has argc 4 and is read by the next case. When
   // neither fits, p is left untouched.
   if (argc == first + 1 && countElements(argv[first]) == 2)
   {
      p = parsePoint2F(argv[first]);
      return true;
   }
   // Counting the first argument refuses a mix such as ("1 2", 3), which would otherwise be read
   // as the point 1 3.
   if (argc == first + 2 && countElements(argv[first]) == 1)
   {
      p = Point2F(dAtof(argv[first]), dAtof(argv[first + 1]));
      return true;
   }
   return false;
}

/// "w h" alone, one number for both, or two numbers.
static bool extentArgs(S32 argc, const char **argv, Point2F &s)
{
   // The number of real arguments. "5 6" gives 5 by 6, a lone 5 gives 5 by 5, and (5, 6) gives 5
   // by 6. On false, s is not written.
   const S32 n = argc - 2;
   if (n == 1 && countElements(argv[2]) == 2)
      s = parsePoint2F(argv[2]);
   else if (n == 1 && countElements(argv[2]) == 1)
      s = Point2F(dAtof(argv[2]), dAtof(argv[2]));
   else if (n == 2)
      s = Point2F(dAtof(argv[2]), dAtof(argv[3]));
   else
      return false;
   return true;
}

// The text is copied because the std::string goes away when the caller returns, while the
// console's return buffer is still there for script to read. The extra byte carries the
// terminator.
static const char *returnText(const std::string &text)
{
   char *buf = Con::allocReturnBuffer(U32(text.size() + 1));
   dMemcpy(buf, text.c_str(), text.size() + 1);
   return buf;
}

// The format must consume exactly four floating-point values. Even the largest F32 printed with %f
// takes 39 digits before the point, so four of them with signs, decimals and spaces need 191
// characters and fit in 256.
static const char *returnFormat(const char *format, F32 a, F32 b, F32 c, F32 d)
{
   char *buf = Con::allocReturnBuffer(256);
   dSprintf(buf, 256, format, a, b, c, d);
   return buf;
}

// The expression is used twice: #expr turns it into the method's usage text, and the body
// evaluates it on each call. It may use "object", which ConsoleMethod supplies.
#define K2D_GET_FLOAT(name, expr) \
   ConsoleMethod(k2dSceneObject, name, const char *, 2, 2, "() " #expr) { return k2dReturnFloat(expr); }
#define K2D_GET_POINT(name, expr) \
   ConsoleMethod(k2dSceneObject, name, const char *, 2, 2, "() " #expr) { return k2dReturnPoint(expr); }
#define K2D_GET_BOOL(name, expr) \
   ConsoleMethod(k2dSceneObject, name, bool, 2, 2, "() " #expr) { return expr; }
// The cast brings ids, sizes and other integer expressions to the one signed type returned to
// script.
#define K2D_GET_INT(name, expr) \
   ConsoleMethod(k2dSceneObject, name, S32, 2, 2, "() " #expr) { return S32(expr); }
// The statement refers to the parsed number as "value". It sits under an if without braces, so it
// has to be a single statement. A non-finite number gives a warning with the script name of the
// method, and the object keeps its old value.
#define K2D_SET_FLOAT(name, stmt)                                               \
   ConsoleMethod(k2dSceneObject, name, void, 3, 3, "(value) " #stmt)             \
   {                                                                            \
      const F32 value = dAtof(argv[2]);                                         \
      if (finiteArg(#name, value))                                              \
         stmt;                                                                  \
   }
// There is no check as in the float version, since dAtob yields either true or false whatever the
// text.
#define K2D_SET_BOOL(name, stmt) \
   ConsoleMethod(k2dSceneObject, name, void, 3, 3, "(bool) " #stmt) { const bool value = dAtob(argv[2]); stmt; }

//-----------------------------------------------------------------------------
// Scene membership and life
//-----------------------------------------------------------------------------

ConsoleMethod(k2dSceneObject, addToScene, void, 3, 3, "(sceneGraph) Joins the scene.")
{
   // The typed lookup also fails for an object that exists but is not a scene graph, hence the
   // double wording of the warning.
   k2dSceneGraph *graph = nullptr;
   if (!Sim::findObject(argv[2], graph))
   {
      Con::printWarning("k2dSceneObject::addToScene() - Couldn't find/Invalid object '%s'.", argv[2]);
      return;
   }
   graph->addToScene(object, true);
}

ConsoleMethod(k2dSceneObject, removeFromScene, void, 2, 2, "() Leaves the scene.")
{
   // An object outside a scene has a null scene graph, and the call at the end goes through that
   // pointer.
   if (!object->getSceneGraph())
   {
      Con::printWarning("k2dSceneObject::removeFromScene() - Object is not in Scene! (%s)", object->getIdString());
      return;
   }
   object->getSceneGraph()->removeFromScene(object);
}

// Script gets 0 when there is no scene, which it can test as false.
K2D_GET_INT(getSceneGraph, object->getSceneGraph() ? object->getSceneGraph()->getId() : 0)

ConsoleMethod(k2dSceneObject, safeDelete, void, 2, 2, "() Deletes the object at the scene's next safe moment.")
{
   // The object may be the very one whose callback is running this script, so it is not deleted
   // directly here.
   object->safeDelete();
}

ConsoleMethod(k2dSceneObject, setEnabled, void, 3, 3, "(bool) Enables or disables the object.")
{
   // The new state is set before the refresh, so that the refresh works from it.
   object->setEnabled(dAtob(argv[2]));
   object->updateSpatialConfig(true);
}

K2D_SET_BOOL(setVisible, object->setVisible(value))
K2D_GET_BOOL(getVisible, object->getVisible())
K2D_SET_BOOL(setPaused, object->setPaused(value))
K2D_GET_BOOL(getPaused, object->getPaused())
K2D_GET_BOOL(getIsChild, object->getIsChild())

ConsoleMethod(k2dSceneObject, setConfigDatablock, void, 2, 3, "([name]) Applies a configuration datablock (none or \"NONE\" clears it).")
{
   // The argument count is tested first because argv[2] does not exist when the method is called
   // bare. The comparison ignores case, so "none" clears the configuration as well.
   if (argc < 3 || dStricmp(argv[2], "NONE") == 0)
      object->setConfigDatablock(nullptr);
   else
      object->setConfigDatablock(argv[2]);
}

ConsoleMethod(k2dSceneObject, getConfigDatablock, const char *, 2, 2, "() The configuration datablock's name.")
{
   // Two cases give the empty string: no configuration at all, and a configuration that has no
   // name.
   k2dSceneObjectDatablock *config = object->getConfigDatablock();
   return config && config->getName() ? config->getName() : "";
}

ConsoleMethod(k2dSceneObject, setTimerOn, void, 3, 3, "(periodMs) Calls \"onTimer\" every period.")
{
   object->setTimerOn(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneObject, setTimerOff, void, 2, 2, "() Stops the timer.")
{
   object->setTimerOff();
}

ConsoleMethod(k2dSceneObject, enableUpdateCallback, void, 2, 2, "() Calls \"onUpdate\" every tick.")
{
   object->setUpdateCallback(true);
}

ConsoleMethod(k2dSceneObject, disableUpdateCallback, void, 2, 2, "() Stops the \"onUpdate\" calls.")
{
   object->setUpdateCallback(false);
}

ConsoleMethod(k2dSceneObject, setLifetime, void, 3, 3, "(seconds) The remaining life (0 = off).")
{
   object->setLifetime(dAtof(argv[2]));
}

K2D_GET_FLOAT(getLifetime, object->getLifetime())
K2D_GET_INT(getAttachedToPath, object->mpAttachedPath ? object->mpAttachedPath->getId() : 0)

ConsoleMethod(k2dSceneObject, behavior, S32, 3, 3, "(name) The first behaviour instance of that template.")
{
   // The name is interned first, so getBehavior receives the string table's shared pointer for
   // that text.
   BehaviorInstance *bi = object->getBehavior(StringTable->insert(argv[2]));
   // 0 stands for "no such behaviour", as with the other methods that return an id.
   return bi ? (S32)bi->getId() : 0;
}

//-----------------------------------------------------------------------------
// Spatial state
//-----------------------------------------------------------------------------

/// Applies a new position and refreshes the world rectangles.
static void placeAt(K2DSO *object, const Point2F &p)
{
   // The order matters: the world rectangles are derived from the position, so refreshing first
   // would leave them at the old place.
   object->setPosition(p);
   object->updateSpatialConfig(true);
}

// The counterpart of placeAt for the size. setSize, setWidth and setHeight come through here;
// setSizeX and setSizeY call the object alone, so after those two getArea can still report the old
// rectangle until the next tick.
static void sizeTo(K2DSO *object, const Point2F &s)
{
   object->setSize(s);
   object->updateSpatialConfig(true);
}

ConsoleMethod(k2dSceneObject, setPosition, void, 3, 4, "(\"x y\") or (x, y) The object's centre.")
{
   Point2F p;
   if (!pointArg(argc, argv, 2, p))
   {
      Con::printWarning("k2dSceneObject::setPosition() - Invalid number of parameters!");
      return;
   }
   placeAt(object, p);
}

ConsoleMethod(k2dSceneObject, setPositionX, void, 3, 3, "(x)")
{
   // The other coordinate is read back from the physics state, as the object takes whole points.
   // An object at 3 4 given setPositionX(10) ends up at 10 4.
   placeAt(object, Point2F(dAtof(argv[2]), object->getParentPhysics().getPosition().y));
}

ConsoleMethod(k2dSceneObject, setPositionY, void, 3, 3, "(y)")
{
   placeAt(object, Point2F(object->getParentPhysics().getPosition().x, dAtof(argv[2])));
}

K2D_GET_POINT(getPosition, object->getParentPhysics().getPosition())
K2D_GET_FLOAT(getPositionX, object->getParentPhysics().getPosition().x)
K2D_GET_FLOAT(getPositionY, object->getParentPhysics().getPosition().y)
K2D_GET_POINT(getRenderPosition, object->getParentPhysics().getRenderPosition())

ConsoleMethod(k2dSceneObject, setSize, void, 3, 4, "(\"w h\"), (w) or (w, h) The object's size.")
{
   Point2F s;
   if (!extentArgs(argc, argv, s))
   {
      Con::printWarning("k2dSceneObject::setSize() - Invalid number of parameters!");
      return;
   }
   sizeTo(object, s);
}

ConsoleMethod(k2dSceneObject, setWidth, void, 3, 3, "(width)")
{
   // The height is carried over unchanged: 5 by 6 with setWidth(8) becomes 8 by 6.
   sizeTo(object, Point2F(dAtof(argv[2]), object->getParentPhysics().getSize().y));
}

ConsoleMethod(k2dSceneObject, setHeight, void, 3, 3, "(height)")
{
   sizeTo(object, Point2F(object->getParentPhysics().getSize().x, dAtof(argv[2])));
}

ConsoleMethod(k2dSceneObject, setSizeX, void, 3, 3, "(width) Takes effect in the scene at the next tick.")
{
   object->setSize(Point2F(dAtof(argv[2]), object->getParentPhysics().getSize().y));
}

ConsoleMethod(k2dSceneObject, setSizeY, void, 3, 3, "(height) Takes effect in the scene at the next tick.")
{
   object->setSize(Point2F(object->getParentPhysics().getSize().x, dAtof(argv[2])));
}

K2D_GET_POINT(getSize, object->getParentPhysics().getSize())
K2D_GET_FLOAT(getSizeX, object->getParentPhysics().getSize().x)
K2D_GET_FLOAT(getWidth, object->getParentPhysics().getSize().x)
K2D_GET_FLOAT(getSizeY, object->getParentPhysics().getSize().y)
K2D_GET_FLOAT(getHeight, object->getParentPhysics().getSize().y)

ConsoleMethod(k2dSceneObject, setArea, void, 3, 6, "(\"x1 y1 x2 y2\"), (\"x1 y1\", \"x2 y2\") or (x1, y1, x2, y2) The box from two corners.")
{
   // The argument count picks the form, and for packed text the number of elements must fit as
   // well. All three forms end as two corners, a and b.
   const S32 n = argc - 2;
   Point2F a, b;
   if (n == 1 && countElements(argv[2]) == 4)
   {
      // The rectangle parser serves merely to read four numbers. Its extent holds the second
      // corner here and not a width and height: "1 2 5 8" gives a = 1 2 and b = 5 8.
      const RectF r = parseRectF(argv[2]);
      a = r.point;
      b = r.extent;
   }
   else if (n == 2 && countElements(argv[2]) == 2 && countElements(argv[3]) == 2)
   {
      a = parsePoint2F(argv[2]);
      b = parsePoint2F(argv[3]);
   }
   else if (n == 4)
   {
      a = Point2F(dAtof(argv[2]), dAtof(argv[3]));
      b = Point2F(dAtof(argv[4]), dAtof(argv[5]));
   }
   else
   {
      // Three arguments pass the console's range of 3 to 6 but match no form, so they end here
      // too. The object has not been touched at this point.
      Con::printWarning("k2dSceneObject::setArea() - Invalid number of parameters!");
      return;
   }
   object->setArea(a, b);
   object->updateSpatialConfig(true);
}

ConsoleMethod(k2dSceneObject, getArea, const char *, 2, 2, "() The world clip rectangle as minimum and maximum corners.")
{
   const RectF &r = object->getWorldClipRectangle();
   // The rectangle is stored as a corner and an extent, so the maximum is their sum: point 1 2
   // with extent 4 6 prints as 1 2 5 8.
   return returnFormat("%f %f %f %f", r.point.x, r.point.y, r.point.x + r.extent.x, r.point.y + r.extent.y);
}

// The two corners of getArea on their own, taken from the same rectangle and so just as fresh as
// its last refresh.
K2D_GET_POINT(getAreaMin, object->getWorldClipRectangle().point)
K2D_GET_POINT(getAreaMax, object->getWorldClipRectangle().point + object->getWorldClipRectangle().extent)

ConsoleMethod(k2dSceneObject, setRotation, void, 3, 3, "(degrees)")
{
   object->setRotation(dAtof(argv[2]));
   object->updateSpatialConfig(true);
}

K2D_GET_FLOAT(getRotation, object->getParentPhysics().getRotation())
K2D_GET_FLOAT(getRenderRotation, object->getParentPhysics().getRenderRotation())
K2D_SET_FLOAT(setAutoRotation, object->getParentPhysics().setAutoRotation(value))
K2D_GET_FLOAT(getAutoRotation, object->getParentPhysics().getAutoRotation())

ConsoleMethod(k2dSceneObject, setFlip, void, 4, 4, "(flipX, flipY)")
{
   // Setting both flags together costs one refresh, where setFlipX followed by setFlipY costs two.
   object->setFlip(dAtob(argv[2]), dAtob(argv[3]));
   object->updateSpatialConfig(true);
}

ConsoleMethod(k2dSceneObject, setFlipX, void, 3, 3, "(bool)")
{
   object->setFlipX(dAtob(argv[2]));
   object->updateSpatialConfig(true);
}

ConsoleMethod(k2dSceneObject, setFlipY, void, 3, 3, "(bool)")
{
   object->setFlipY(dAtob(argv[2]));
   object->updateSpatialConfig(true);
}

ConsoleMethod(k2dSceneObject, getFlip, const char *, 2, 2, "() \"flipX flipY\"")
{
   // The flags are passed as integers and print as 0 or 1, so the text is three characters long,
   // for example "1 0".
   char *buf = Con::allocReturnBuffer(16);
   dSprintf(buf, 16, "%d %d", object->getFlipX(), object->getFlipY());
   return buf;
}

K2D_GET_BOOL(getFlipX, object->getFlipX())
K2D_GET_BOOL(getFlipY, object->getFlipY())

ConsoleMethod(k2dSceneObject, setSortPoint, void, 3, 4, "(\"x y\") or (x, y) The local point that sorts the object in its layer.")
{
   Point2F p;
   if (!pointArg(argc, argv, 2, p))
   {
      Con::printWarning("k2dSceneObject::setSortPoint() - Invalid number of parameters!");
      return;
   }
   // NaN compares false with every number and so has no place in an order; it is refused before it
   // can become a sort key.
   if (finiteArg("setSortPoint", p.x, p.y))
      object->setSortPoint(p);
}

// The axis setters rebuild the whole point from the new value and the stored other half.
K2D_SET_FLOAT(setSortPointX, object->setSortPoint(Point2F(value, object->getSortPoint().y)))
K2D_SET_FLOAT(setSortPointY, object->setSortPoint(Point2F(object->getSortPoint().x, value)))
K2D_GET_POINT(getSortPoint, object->getSortPoint())
K2D_GET_FLOAT(getSortPointX, object->getSortPoint().x)
K2D_GET_FLOAT(getSortPointY, object->getSortPoint().y)

ConsoleMethod(k2dSceneObject, setLayer, void, 3, 3, "(layer) 0 to 31.")
{
   // The cast turns a negative number into a very large one, -1 becoming 4294967295, so a single
   // upper bound is enough to tell it from the valid 0 to 31.
   object->setLayer(U32(dAtoi(argv[2])));
}

K2D_GET_INT(getLayer, object->getLayer())

ConsoleMethod(k2dSceneObject, setGraphGroup, void, 3, 3, "(group) 0 to 31.")
{
   object->setGroup(U32(dAtoi(argv[2])));
}

K2D_GET_INT(getGraphGroup, object->getGraphGroup())

ConsoleMethod(k2dSceneObject, setMountRotation, void, 3, 3, "(degrees)")
{
   // The angle changes where the object stands, so the rectangles are refreshed at once.
   // setAutoMountRotation below sets a rate, which moves nothing by itself, and has no refresh.
   object->setMountRotation(dAtof(argv[2]));
   object->updateSpatialConfig(true);
}

K2D_GET_FLOAT(getMountRotation, object->getMountRotation())

ConsoleMethod(k2dSceneObject, setAutoMountRotation, void, 3, 3, "(degreesPerSecond)")
{
   object->setAutoMountRotation(dAtof(argv[2]));
}

K2D_GET_FLOAT(getAutoMountRotation, object->getAutoMountRotation())

ConsoleMethod(k2dSceneObject, getLocalPoint, const char *, 3, 4, "(\"x y\") or (x, y) A world point in the object's local space.")
{
   Point2F p;
   if (!pointArg(argc, argv, 2, p))
   {
      Con::printWarning("k2dSceneObject::getLocalPoint() - Invalid number of parameters!");
      // The empty string lets script tell a bad call from a real result such as "0 0".
      return "";
   }
   return k2dReturnPoint(object->getLocalPoint(p));
}

ConsoleMethod(k2dSceneObject, getWorldPoint, const char *, 3, 4, "(\"x y\") or (x, y) A local point in world space.")
{
   Point2F p;
   if (!pointArg(argc, argv, 2, p))
   {
      Con::printWarning("k2dSceneObject::getWorldPoint() - Invalid number of parameters!");
      return "";
   }
   return k2dReturnPoint(object->getWorldPoint(p));
}

ConsoleMethod(k2dSceneObject, getIsPointInObject, bool, 3, 4, "(\"x y\") or (x, y) True when the point lies in the collision shape.")
{
   Point2F p;
   if (!pointArg(argc, argv, 2, p))
   {
      Con::printWarning("k2dSceneObject::getIsPointInObject() - Invalid number of parameters!");
      // The answer for a bad call looks the same as for a point outside the object; the warning is
      // what tells them apart.
      return false;
   }
   return object->isPointInObject(p);
}

//-----------------------------------------------------------------------------
// Motion and physics values
//-----------------------------------------------------------------------------

static void setVelocity(K2DSO *object, const Point2F &v)
{
   // The cartesian, single-axis and polar setters all end here, so the check is made once. The
   // warning therefore says setLinearVelocity whichever of them was called.
   if (finiteArg("setLinearVelocity", v.x, v.y))
      object->setLinearVelocity(v);
}

ConsoleMethod(k2dSceneObject, setLinearVelocity, void, 3, 4, "(\"x y\") or (x, y)")
{
   Point2F v;
   if (!pointArg(argc, argv, 2, v))
   {
      Con::printWarning("k2dSceneObject::setLinearVelocity - Invalid number of parameters!");
      return;
   }
   setVelocity(object, v);
}

ConsoleMethod(k2dSceneObject, setLinearVelocityX, void, 3, 3, "(x)")
{
   // The y speed is read back and passed along unchanged, since the object takes the velocity as a
   // whole.
   setVelocity(object, Point2F(dAtof(argv[2]), object->getParentPhysics().getLinearVelocity().y));
}

ConsoleMethod(k2dSceneObject, setLinearVelocityY, void, 3, 3, "(y)")
{
   setVelocity(object, Point2F(object->getParentPhysics().getLinearVelocity().x, dAtof(argv[2])));
}

/// A vector of the given length in a direction (degrees, 0 towards negative y).
static Point2F polar(const char *angle, const char *length)
{
   // Reducing the angle to less than one turn keeps the sine and cosine accurate for large inputs:
   // 725 is treated as 5. An infinite angle becomes NaN here and is then refused by the finite
   // checks in setVelocity and constantForce.
   const F32 r = mDegToRad(std::fmod(dAtof(angle), 360.0f));
   const F32 l = dAtof(length);
   // Zero degrees with length 5 gives 0 -5, and 90 degrees with length 2 gives 2 0, apart from
   // rounding.
   return Point2F(std::sin(r) * l, -std::cos(r) * l);
}

ConsoleMethod(k2dSceneObject, setLinearVelocityPolar, void, 4, 4, "(angle, speed)")
{
   setVelocity(object, polar(argv[2], argv[3]));
}

K2D_GET_POINT(getLinearVelocity, object->getParentPhysics().getLinearVelocity())
K2D_GET_FLOAT(getLinearVelocityX, object->getParentPhysics().getLinearVelocity().x)
K2D_GET_FLOAT(getLinearVelocityY, object->getParentPhysics().getLinearVelocity().y)

ConsoleMethod(k2dSceneObject, getLinearVelocityPolar, const char *, 2, 2, "() \"angle speed\"")
{
   const Point2F &v = object->getParentPhysics().getLinearVelocity();
   // The inverse of polar, with the same swapped axes and negated y: a velocity of 2 0 gives 90
   // and 2. atan2 answers between -180 and 180, so a velocity set with angle 270 reads back as
   // -90. The point formatter is used just to print a pair.
   return k2dReturnPoint(Point2F(mRadToDeg(std::atan2(v.x, -v.y)), v.len()));
}

K2D_SET_FLOAT(setAngularVelocity, object->getParentPhysics().setAngularVelocity(value))
K2D_GET_FLOAT(getAngularVelocity, object->getParentPhysics().getAngularVelocity())
K2D_SET_FLOAT(setMinLinearVelocity, object->getParentPhysics().setMinLinearVelocity(value))
K2D_SET_FLOAT(setMaxLinearVelocity, object->getParentPhysics().setMaxLinearVelocity(value))
K2D_SET_FLOAT(setMinAngularVelocity, object->getParentPhysics().setMinAngularVelocity(value))
K2D_SET_FLOAT(setMaxAngularVelocity, object->getParentPhysics().setMaxAngularVelocity(value))
K2D_GET_FLOAT(getMinLinearVelocity, object->getParentPhysics().getMinLinearVelocity())
K2D_GET_FLOAT(getMaxLinearVelocity, object->getParentPhysics().getMaxLinearVelocity())
K2D_GET_FLOAT(getMinAngularVelocity, object->getParentPhysics().getMinAngularVelocity())
K2D_GET_FLOAT(getMaxAngularVelocity, object->getParentPhysics().getMaxAngularVelocity())

static void constantForce(K2DSO *object, const Point2F &f, bool gravitic)
{
   // Shared by the cartesian, polar and single-axis force setters, so the warning carries the name
   // setConstantForce for all of them.
   if (finiteArg("setConstantForce", f.x, f.y))
      object->setConstantForce(f, gravitic);
}

ConsoleMethod(k2dSceneObject, setConstantForce, void, 3, 5, "(\"x y\" [, gravitic]) or (x, y [, gravitic])")
{
   // The number of elements in the first argument decides what the second one means. In ("1 2",
   // true) it is the gravitic flag, in (1, 2, true) it is y and the flag comes third. A packed
   // point with two more arguments, or a single number alone, matches neither form and gives the
   // warning.
   const S32 n = argc - 2;
   if (countElements(argv[2]) == 2 && n <= 2)
      constantForce(object, parsePoint2F(argv[2]), n == 2 ? dAtob(argv[3]) : false);
   else if (countElements(argv[2]) == 1 && n >= 2)
      constantForce(object, Point2F(dAtof(argv[2]), dAtof(argv[3])), n == 3 ? dAtob(argv[4]) : false);
   else
      Con::printWarning("k2dSceneObject::setConstantForce() - Invalid number of parameters!");
}

ConsoleMethod(k2dSceneObject, setConstantForcePolar, void, 4, 5, "(angle, force [, gravitic])")
{
   // An omitted flag means false, so this call also switches off a gravitic setting made earlier.
   constantForce(object, polar(argv[2], argv[3]), argc > 4 ? dAtob(argv[4]) : false);
}

ConsoleMethod(k2dSceneObject, setConstantForceX, void, 3, 3, "(x)")
{
   // Force and flag are stored by one call, so the current flag is read and passed back. Passing
   // false would quietly end a gravitic force when just one axis is changed.
   const k2dPhysics &ph = object->getParentPhysics();
   constantForce(object, Point2F(dAtof(argv[2]), ph.getConstantForce().y), ph.getConstantForceGravitic());
}

ConsoleMethod(k2dSceneObject, setConstantForceY, void, 3, 3, "(y)")
{
   const k2dPhysics &ph = object->getParentPhysics();
   constantForce(object, Point2F(ph.getConstantForce().x, dAtof(argv[2])), ph.getConstantForceGravitic());
}

// The reverse of the axis setters: the force is passed back as it is and the flag alone changes.
K2D_SET_BOOL(setGraviticConstantForce, object->setConstantForce(object->getParentPhysics().getConstantForce(), value))
K2D_GET_BOOL(getGraviticConstantForce, object->getParentPhysics().getConstantForceGravitic())
K2D_GET_POINT(getConstantForce, object->getParentPhysics().getConstantForce())
K2D_GET_FLOAT(getConstantForceX, object->getParentPhysics().getConstantForce().x)
K2D_GET_FLOAT(getConstantForceY, object->getParentPhysics().getConstantForce().y)

ConsoleMethod(k2dSceneObject, stopConstantForce, void, 2, 2, "() No constant force.")
{
   // The gravitic flag goes as well, so a later setConstantForceX or setConstantForceY starts from
   // a plain force.
   object->setConstantForce(Point2F(0, 0), false);
}

K2D_SET_FLOAT(setForceScale, object->getParentPhysics().setForceScale(value))
K2D_GET_FLOAT(getForceScale, object->getParentPhysics().getForceScale())

ConsoleMethod(k2dSceneObject, setAtRest, void, 2, 2, "() Stops all motion.")
{
   // Just the two velocities are zeroed. A constant force stays set and can start the object
   // moving again; stopConstantForce is the method that ends it.
   object->getParentPhysics().setLinearVelocity(Point2F(0, 0));
   object->getParentPhysics().setAngularVelocity(0.0f);
}

// Both tests allow a small tolerance, so a barely drifting object counts as resting. The linear
// test uses the squared speed, which spares a square root but makes it more lenient: a speed of
// 0.001 is tested as 0.000001.
K2D_GET_BOOL(getAtRest, mIsZeroF32(object->getParentPhysics().getLinearVelocity().lenSquared()) &&
                           mIsZeroF32(object->getParentPhysics().getAngularVelocity()))

ConsoleMethod(k2dSceneObject, setImmovable, void, 2, 3, "([bool = true])")
{
   // Called without an argument it means true, and the count is checked before argv[2] is read.
   object->getParentPhysics().setImmovable(argc > 2 ? dAtob(argv[2]) : true);
}

// A mass of zero counts as immovable too, so this can return true even after setImmovable(false).
K2D_GET_BOOL(getImmovable, object->getParentPhysics().getImmovable() || mIsZeroF32(object->getParentPhysics().getMass()))
// These setters refuse bad values (non-finite ones too) with their own warnings.
ConsoleMethod(k2dSceneObject, setFriction, void, 3, 3, "(friction)") { object->setDynamicFriction(dAtof(argv[2])); }
ConsoleMethod(k2dSceneObject, setRestitution, void, 3, 3, "(restitution)") { object->setRestitution(dAtof(argv[2])); }
ConsoleMethod(k2dSceneObject, setDensity, void, 3, 3, "(density)") { object->setDensity(dAtof(argv[2])); }
ConsoleMethod(k2dSceneObject, setDamping, void, 3, 3, "(damping)") { object->setDamping(dAtof(argv[2])); }
K2D_GET_FLOAT(getFriction, object->getParentPhysics().getFriction())
K2D_GET_FLOAT(getRestitution, object->getParentPhysics().getRestitution())
K2D_GET_FLOAT(getDensity, object->getParentPhysics().getDensity())
K2D_GET_FLOAT(getDamping, object->getParentPhysics().getDamping())
K2D_SET_BOOL(setAutoMassInertia, object->getParentPhysics().setAutoMassInertia(value))
K2D_GET_BOOL(getAutoMassInertia, object->getParentPhysics().getAutoMassInertia())
K2D_SET_FLOAT(setMass, object->getParentPhysics().setMass(value))
K2D_GET_FLOAT(getMass, object->getParentPhysics().getMass())
K2D_SET_FLOAT(setInertialMoment, object->getParentPhysics().setInertia(value))
K2D_GET_FLOAT(getInertialMoment, object->getParentPhysics().getInertia())
K2D_SET_BOOL(setForwardMovementOnly, object->getParentPhysics().setForwardOnly(value))
K2D_GET_BOOL(getForwardMovementOnly, object->getParentPhysics().getForwardOnly())
K2D_SET_BOOL(setPhysicsSuppress, object->getParentPhysics().setPhysicsSuppress(value))
K2D_GET_BOOL(getPhysicsSuppress, object->getParentPhysics().getPhysicsSuppress())

//-----------------------------------------------------------------------------
// Collision settings
//-----------------------------------------------------------------------------

ConsoleMethod(k2dSceneObject, setCollisionActive, void, 4, 4, "(send, receive)")
{
   object->setCollisionActive(dAtob(argv[2]), dAtob(argv[3]));
}

K2D_SET_BOOL(setCollisionActiveSend, object->setCollisionActiveSend(value))
K2D_SET_BOOL(setCollisionActiveReceive, object->setCollisionActiveReceive(value))

ConsoleMethod(k2dSceneObject, getCollisionActive, const char *, 2, 2, "() \"send receive\"")
{
   char *buf = Con::allocReturnBuffer(16);
   dSprintf(buf, 16, "%d %d", object->getCollisionActiveSend(), object->getCollisionActiveReceive());
   return buf;
}

K2D_GET_BOOL(getCollisionActiveSend, object->getCollisionActiveSend())
K2D_GET_BOOL(getCollisionActiveReceive, object->getCollisionActiveReceive())

ConsoleMethod(k2dSceneObject, setCollisionPhysics, void, 4, 4, "(send, receive)")
{
   object->setCollisionPhysics(dAtob(argv[2]), dAtob(argv[3]));
}

// The object takes both flags in one call, so each half setter reads the other flag from the
// object and passes it back unchanged.
K2D_SET_BOOL(setCollisionPhysicsSend, object->setCollisionPhysics(value, object->mCollisionPhysicsReceive))
K2D_SET_BOOL(setCollisionPhysicsReceive, object->setCollisionPhysics(object->mCollisionPhysicsSend, value))

ConsoleMethod(k2dSceneObject, getCollisionPhysics, const char *, 2, 2, "() \"send receive\"")
{
   char *buf = Con::allocReturnBuffer(16);
   dSprintf(buf, 16, "%d %d", object->getCollisionPhysicsSend(), object->getCollisionPhysicsReceive());
   return buf;
}

K2D_GET_BOOL(getCollisionPhysicsSend, object->getCollisionPhysicsSend())
K2D_GET_BOOL(getCollisionPhysicsReceive, object->getCollisionPhysicsReceive())

ConsoleMethod(k2dSceneObject, setCollisionMasks, void, 3, 4, "(groupMask [, layerMask = -1])")
{
   // An omitted layer mask means all layers, not "leave as it is": setCollisionMasks(5) selects
   // groups 0 and 2 and all 32 layers. The text -1 converts to the same full mask.
   object->setCollisionMasks(U32(dAtoi(argv[2])), argc > 3 ? U32(dAtoi(argv[3])) : 0xFFFFFFFF);
}

ConsoleMethod(k2dSceneObject, getCollisionMasks, const char *, 2, 2, "() \"groupMask layerMask\"")
{
   char *buf = Con::allocReturnBuffer(32);
   // Printed as signed numbers, so a full mask reads as -1, the form in which setCollisionMasks
   // takes it. Two such numbers, a space and the terminator need at most 24 bytes.
   dSprintf(buf, 32, "%d %d", (S32)object->getCollisionGroups(), (S32)object->getCollisionLayers());
   return buf;
}

/// A mask of bit numbers 0..31 given as one list or as separate arguments.
static U32 bitList(const char *method, const char *what, S32 argc, const char **argv)
{
   // A single argument is treated as a list, which also covers a single number as a list of one.
   // With more arguments each one is a bit number of its own.
   const bool list = argc == 3;
   const U32 total = list ? countElements(argv[2]) : U32(argc - 2);
   U32 mask = 0;
   for (U32 i = 0; i < total; i++)
   {
      // The text returned by extractElement is a temporary; it lasts until the end of this
      // statement, long enough for dAtoi to read it.
      const S32 bitNumber = dAtoi(list ? extractElement(argv[2], i).c_str() : argv[2 + i]);
      // The range is checked before the shift, because shifting a 32-bit value by 32 or more, or
      // by a negative count, is undefined in C++. A bad number is skipped and the rest still
      // count: "1 40 3" gives 2 + 8 = 10.
      if (bitNumber < 0 || bitNumber > 31)
      {
         Con::printWarning("k2dSceneObject::%s() - Invalid %s specified (%d); skipped!", method, what, bitNumber);
         continue;
      }
      mask |= 1u << bitNumber;
   }
   return mask;
}

// The inverse of bitList, with numbers in rising order: mask 10 becomes "1 3". A mask of zero
// gives an empty string.
static const char *bitText(U32 mask)
{
   std::string text;
   char n[8];
   for (U32 i = 0; i < 32; i++)
      if (mask & (1u << i))
      {
         // The space goes before each number except the first, so the text has none at either end.
         // The longest piece, " 31", takes four bytes with its terminator.
         dSprintf(n, sizeof(n), text.empty() ? "%d" : " %d", (S32)i);
         text += n;
      }
   return returnText(text);
}

ConsoleMethod(k2dSceneObject, setCollisionGroups, void, 3, 34, "(groups...) The graph groups the object collides with.")
{
   // The new mask replaces the old one, so groups not named are dropped. The limit of 34 arguments
   // leaves room for all 32 numbers given separately.
   object->setCollisionGroups(bitList("setCollisionGroups", "group", argc, argv));
}

ConsoleMethod(k2dSceneObject, setCollisionLayers, void, 3, 34, "(layers...) The layers the object collides with.")
{
   object->setCollisionLayers(bitList("setCollisionLayers", "layer", argc, argv));
}

ConsoleMethod(k2dSceneObject, getCollisionGroups, const char *, 2, 2, "() The group numbers collided with.")
{
   return bitText(object->getCollisionGroups());
}

ConsoleMethod(k2dSceneObject, getCollisionLayers, const char *, 2, 2, "() The layer numbers collided with.")
{
   return bitText(object->getCollisionLayers());
}

ConsoleMethod(k2dSceneObject, setCollisionAgainst, void, 3, 4, "(object [, clearMasks = false])")
{
   k2dSceneObject *other = nullptr;
   // The typed lookup also refuses an object that is not a scene object, and the masks then stay
   // as they were.
   if (!Sim::findObject(argv[2], other))
   {
      Con::printWarning("k2dSceneObject::setCollisionAgainst() - Couldn't find/Invalid object '%s'.", argv[2]);
      return;
   }
   object->setCollisionAgainst(other, argc > 3 ? dAtob(argv[3]) : false);
}

K2D_SET_BOOL(setCollisionCallback, object->setCollisionCallback(value))
K2D_GET_BOOL(getCollisionCallback, object->getCollisionCallback())
K2D_SET_BOOL(setCollisionSuppress, object->setCollisionSuppress(value))
K2D_GET_BOOL(getCollisionSuppress, object->getCollisionSuppress())

ConsoleMethod(k2dSceneObject, setCollisionMaxIterations, void, 3, 3, "(iterations)")
{
   object->getParentPhysics().setCollisionMaxIterations(dAtoi(argv[2]));
}

K2D_GET_INT(getCollisionMaxIterations, object->getParentPhysics().getCollisionMaxIterations())

ConsoleMethod(k2dSceneObject, setCollisionDetection, void, 3, 3, "(FULL|CIRCLE|POLYGON|CUSTOM)")
{
   // The mode changes which shape is tested for contact, so the spatial data is refreshed after it
   // is set. The refresh is passed false here, where the position, size and rotation setters pass
   // true.
   object->getParentPhysics().setCollisionDetection(k2dPhysics::getCollisionDetectionEnum(argv[2]));
   object->updateSpatialConfig(false);
}

ConsoleMethod(k2dSceneObject, getCollisionDetection, const char *, 2, 2, "() The detection mode's name.")
{
   return k2dPhysics::getCollisionDetectionDescription(object->getParentPhysics().getCollisionDetection());
}

ConsoleMethod(k2dSceneObject, setCollisionResponse, void, 3, 3, "(RIGID|BOUNCE|CLAMP|STICKY|KILL|CUSTOM)")
{
   // The response concerns what happens after a contact and not the shape, so there is no spatial
   // refresh.
   object->getParentPhysics().setCollisionResponse(k2dPhysics::getCollisionResponseEnum(argv[2]));
}

ConsoleMethod(k2dSceneObject, getCollisionResponse, const char *, 2, 2, "() The response mode's name.")
{
   return k2dPhysics::getCollisionResponseDescription(object->getParentPhysics().getCollisionResponse());
}

K2D_SET_BOOL(setCollisionCircleSuperscribed, object->getParentPhysics().setCircleSuperscribed(value))
K2D_GET_BOOL(getCollisionCircleSuperscribed, object->getParentPhysics().getCircleSuperscribed())

ConsoleMethod(k2dSceneObject, setCollisionCircleScale, void, 3, 3, "(scale)")
{
   // The circle is resized first, so that the refresh sees its new size.
   object->setCollisionCircleScale(dAtof(argv[2]));
   object->updateSpatialConfig(false);
}

K2D_GET_FLOAT(getCollisionCircleScale, object->getParentPhysics().getCollisionCircleScale())

ConsoleMethod(k2dSceneObject, setCollisionPolyScale, void, 3, 4, "(\"w h\"), (w) or (w, h)")
{
   Point2F s;
   if (!extentArgs(argc, argv, s))
   {
      Con::printWarning("k2dSceneObject::setCollisionPolyScale() - Invalid number of parameters!");
      return;
   }
   object->setCollisionPolyScale(s);
}

K2D_GET_POINT(getCollisionPolyScale, object->getParentPhysics().getCollisionPolyScale())

ConsoleMethod(k2dSceneObject, setCollisionPolyPrimitive, void, 3, 3, "(edges) A regular polygon of 1 to 64 edges.")
{
   const S32 edges = dAtoi(argv[2]);
   // A negative count becomes 0 and not a huge unsigned number: without the test, -3 would turn
   // into 4294967293.
   object->setCollisionPolyPrimitive(edges < 0 ? 0u : U32(edges));
}

// Takes the vertices in one of three layouts, told apart by the number of elements in the first
// point argument: separate numbers, one "x y" pair per argument, or all in one list. The points
// are gathered completely before the object is touched, so a failed check leaves the old polygon
// in place. The argument limit allows for the widest layout, two numbers per vertex.
ConsoleMethod(k2dSceneObject, setCollisionPolyCustom, void, 4, 2 + 1 + 2 * k2dPhysics::MaxPolygonPoints, "(count, points...) A custom convex polygon in local units (-1 to +1).")
{
   const S32 count = dAtoi(argv[2]);
   if (count < 1)
   {
      Con::printWarning("k2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '%d' (>0).", count);
      return;
   }
   // Checked before any use of 2 * count, which therefore stays small. The cast makes this a
   // signed comparison.
   if (count > S32(k2dPhysics::MaxPolygonPoints))
   {
      Con::printWarning("k2dSceneObject::setCollisionPolyCustom() - Cannot generate a %d edged collision polygon.  Maximum is %d!",
                        count, (S32)k2dPhysics::MaxPolygonPoints);
      return;
   }
   // Leaves out the method name, the object and the count, so it is the number of arguments that
   // carry points.
   const S32 given = argc - 3;
   const U32 firstElements = countElements(argv[3]);
   Vector<Point2F> points;
   // An argument without elements fits none of the layouts, so it is reported as a polygon of zero
   // edges.
   if (firstElements == 0)
   {
      Con::printWarning("k2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '%d' (>0).", 0);
      return;
   }
   if (firstElements == 1)
   {
      // Separate numbers: a triangle needs 2 * 3 = 6 arguments after the count.
      if (given != 2 * count)
      {
         Con::printWarning("k2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!",
                           given, 2 * count);
         return;
      }
      // Vertex i takes two neighbouring arguments; for i = 1 these are argv[5] and argv[6].
      for (S32 i = 0; i < count; i++)
         points.push_back(Point2F(dAtof(argv[3 + 2 * i]), dAtof(argv[4 + 2 * i])));
   }
   else if (firstElements == 2)
   {
      // One pair per argument, so a triangle needs three. A polygon of a single vertex given as "x
      // y" also comes this way.
      if (given != count)
      {
         Con::printWarning("k2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon '%d'; expected '%d'!",
                           given, count);
         return;
      }
      for (S32 i = 0; i < count; i++)
      {
         // Only the first argument has been counted so far, so each one is checked before it is
         // parsed.
         if (countElements(argv[3 + i]) != 2)
         {
            Con::printWarning("k2dSceneObject::setCollisionPolyCustom() - Invalid vertex found at vertex '%d'", i);
            return;
         }
         points.push_back(parsePoint2F(argv[3 + i]));
      }
   }
   else
   {
      // All in one list: a triangle is one argument with six numbers. The check is on the elements
      // of that argument and not on the number of arguments.
      if (S32(firstElements) != 2 * count)
      {
         Con::printWarning("k2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!",
                           (S32)firstElements, 2 * count);
         return;
      }
      // The second parameter is the element to start from, so vertex i begins at element 2 * i:
      // the third vertex of a triangle is read from elements 4 and 5.
      for (S32 i = 0; i < count; i++)
         points.push_back(parsePoint2F(argv[3], U32(2 * i)));
   }
   object->setCollisionPolyCustom(points.size(), points.address());
}

K2D_GET_INT(getCollisionPolyCount, object->getParentPhysics().getLocalPolygon().size())

ConsoleMethod(k2dSceneObject, getCollisionPoly, const char *, 2, 2, "() The local polygon's vertices.")
{
   const Vector<Point2F> &poly = object->getParentPhysics().getLocalPolygon();
   std::string text;
   char pair[64];
   for (U32 i = 0; i < poly.size(); i++)
   {
      // Five decimals are kept, so a third prints as 0.33333 and reading the text back can differ
      // slightly from the stored vertex. Each pair ends with a space, the last one too. The text
      // is collected in a string because its length depends on the number of vertices.
      dSprintf(pair, sizeof(pair), "%0.5f %0.5f ", poly[i].x, poly[i].y);
      text += pair;
   }
   return returnText(text);
}

//-----------------------------------------------------------------------------
// Blending
//-----------------------------------------------------------------------------

ConsoleMethod(k2dSceneObject, setBlending, void, 3, 5, "(enabled [, src = SRC_ALPHA] [, dst = ONE_MINUS_SRC_ALPHA])")
{
   // Factors left out go back to these defaults and do not keep their current values, so
   // setBlending(true) also undoes factors chosen earlier.
   S32 src = 770, dst = 771;
   if (argc > 3)
   {
      src = srcBlendFactorFromName(argv[3]);
      // A negative result means that the name was not recognised. The method warns and goes on
      // with the default, so the enabled flag and the other factor still take effect.
      if (src < 0)
      {
         Con::printWarning("k2dSceneObject::setBlending() - Invalid srcBlendFactor '%s', defaulting to SRC_ALPHA!", argv[3]);
         src = 770;
      }
   }
   if (argc > 4)
   {
      dst = dstBlendFactorFromName(argv[4]);
      if (dst < 0)
      {
         Con::printWarning("k2dSceneObject::setBlending() - Invalid dstBlendFactor '%s', defaulting to ONE_MINUS_SRC_ALPHA!", argv[4]);
         dst = 771;
      }
   }
   object->setBlending(dAtob(argv[2]), src, dst);
}

K2D_SET_BOOL(setBlendingStatus, object->setBlendingStatus(value))
K2D_GET_BOOL(getBlendingStatus, object->getBlendingStatus())

ConsoleMethod(k2dSceneObject, setSrcBlendFactor, void, 3, 3, "(name)")
{
   object->setSrcBlendFactor(srcBlendFactorFromName(argv[2]));
}

ConsoleMethod(k2dSceneObject, setDstBlendFactor, void, 3, 3, "(name)")
{
   object->setDstBlendFactor(dstBlendFactorFromName(argv[2]));
}

ConsoleMethod(k2dSceneObject, getSrcBlendFactor, const char *, 2, 2, "() The source factor's name.")
{
   return srcBlendFactorToName(object->getSrcBlendFactor());
}

ConsoleMethod(k2dSceneObject, getDstBlendFactor, const char *, 2, 2, "() The destination factor's name.")
{
   return dstBlendFactorToName(object->getDstBlendFactor());
}

ConsoleMethod(k2dSceneObject, getBlending, const char *, 2, 2, "() \"enabled src dst\"")
{
   char *buf = Con::allocReturnBuffer(64);
   // The factors are turned back into the names that setBlending accepts, each through the lookup
   // for its own side.
   dSprintf(buf, 64, "%d %s %s", object->getBlendingStatus(), srcBlendFactorToName(object->getSrcBlendFactor()),
            dstBlendFactorToName(object->getDstBlendFactor()));
   return buf;
}

// Serves both spellings of the script method. One argument must hold three or four numbers;
// otherwise three or four separate arguments are needed, and two arguments give the warning.
static void setBlendColour(K2DSO *object, S32 argc, const char **argv)
{
   const S32 n = argc - 2;
   const U32 elements = countElements(argv[2]);
   // Alpha starts at 1, so a colour given with three numbers becomes opaque whatever the alpha was
   // before: "1 0 0" is applied as 1 0 0 1.
   F32 c[4] = {0, 0, 0, 1};
   if (n == 1 && (elements == 3 || elements == 4))
      for (U32 i = 0; i < elements; i++)
         c[i] = dAtof(extractElement(argv[2], i).c_str());
   else if (n == 3 || n == 4)
      for (S32 i = 0; i < n; i++)
         c[i] = dAtof(argv[2 + i]);
   else
   {
      Con::printWarning("k2dSceneObject::setBlendColour() - Invalid Number of parameters!");
      return;
   }
   object->setBlendColor(ColorF(c[0], c[1], c[2], c[3]));
}

ConsoleMethod(k2dSceneObject, setBlendColor, void, 3, 6, "(\"r g b [a]\") or (r, g, b [, a])") { setBlendColour(object, argc, argv); }
ConsoleMethod(k2dSceneObject, setBlendColour, void, 3, 6, "(\"r g b [a]\") or (r, g, b [, a])") { setBlendColour(object, argc, argv); }

static const char *blendColour(K2DSO *object)
{
   const ColorF &c = object->getBlendColor();
   return returnFormat("%f %f %f %f", c.red, c.green, c.blue, c.alpha);
}

ConsoleMethod(k2dSceneObject, getBlendColor, const char *, 2, 2, "() \"r g b a\"") { return blendColour(object); }
ConsoleMethod(k2dSceneObject, getBlendColour, const char *, 2, 2, "() \"r g b a\"") { return blendColour(object); }
K2D_SET_FLOAT(setBlendAlpha, object->setBlendAlpha(value))
K2D_GET_FLOAT(getBlendAlpha, object->getBlendAlpha())

//-----------------------------------------------------------------------------
// Mouse and debug
//-----------------------------------------------------------------------------

K2D_SET_BOOL(setUseMouseEvents, object->setUseMouseEvents(value))
K2D_GET_BOOL(getUseMouseEvents, object->getUseMouseEvents())

ConsoleMethod(k2dSceneObject, setMouseLocked, void, 3, 3, "(bool) Receives locked mouse events from its scene's windows.")
{
   // The set of locked objects belongs to the scene graph, so an object outside a scene has
   // nowhere to be entered.
   k2dSceneGraph *graph = object->getSceneGraph();
   if (!graph)
   {
      Con::printError("k2dSceneObject::setMouseLocked - Object is not in a scenegraph!");
      return;
   }
   const bool lock = dAtob(argv[2]);
   SimSet &locked = graph->getMouseLockedObjects();
   // The membership test keeps a repeated lock from adding the object a second time.
   if (lock && !locked.isMember(object))
      locked.addObject(object);
   else if (!lock)
      locked.removeObject(object);
   // The flag mirrors membership of the set and is what getMouseLocked reads, without asking the
   // scene. Code that changes one has to change the other.
   object->mMouseLocked = lock;
}

K2D_GET_BOOL(getMouseLocked, object->mMouseLocked)

ConsoleMethod(k2dSceneObject, setDebugOn, void, 3, 10, "(debugMask...) Switches the object's debug modes on.")
{
   // Left without a value on purpose: k2dDebugModeArgs fills it in, and it is read only when that
   // call reports success. The limit of 10 arguments leaves room for eight modes in one call.
   U32 mask;
   if (k2dDebugModeArgs("k2dSceneObject", "setDebugOn", argc, argv, mask))
      object->setDebugOn(mask);
}

ConsoleMethod(k2dSceneObject, setDebugOff, void, 3, 10, "(debugMask...) Switches the object's debug modes off.")
{
   // Follows the same rule as setDebugOn: the mask is used only after the arguments have been
   // accepted, so a bad call changes no debug mode.
   U32 mask;
   if (k2dDebugModeArgs("k2dSceneObject", "setDebugOff", argc, argv, mask))
      object->setDebugOff(mask);
}
