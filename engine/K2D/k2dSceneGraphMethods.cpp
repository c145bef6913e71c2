// Script methods of the scene graph.
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dSceneObjectSet.h"
#include "K2D/k2dTileMap.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "math/mMathFn.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include <cmath>
#include <string>

// Script calls on a scene graph become typed calls here: argument text is parsed into numbers,
// points or objects, and results go back as ids, flags or text. The first script argument is
// argv[2], so argc - 2 is how many were given, and several methods choose between "x y" and x, y
// forms by counting the elements of that argument. The picks share one path: the position goes
// into a PickArgs, pickResult reads the trailing options and calls the graph through a function
// pointer, then turns the graph's pick list into text and empties it.
ConsoleMethod(k2dSceneGraph, getGlobalTileMap, S32, 2, 2, "() The id of the scene's global tile map (0 when none).")
{
   return object->getGlobalTileMap() ? (S32)object->getGlobalTileMap()->getId() : 0;
}

ConsoleMethod(k2dSceneGraph, initialise, void, 6, 6, "(binSize, binCount, useLayerSorting, lastInFrontSorting) Clears and lays out the scene.")
{
   object->initialise(dAtof(argv[2]), U32(dAtoi(argv[3])), dAtob(argv[4]), dAtob(argv[5]));
}

ConsoleMethod(k2dSceneGraph, resizeContainerBins, void, 4, 4, "(binSize, binCount) Lays out the container bins again.")
{
   object->resizeContainerBins(dAtof(argv[2]), U32(dAtoi(argv[3])));
}

ConsoleMethod(k2dSceneGraph, addToScene, void, 3, 3, "(object) Adds a scene object to the scene.")
{
   k2dSceneObject *o = nullptr;
   k2dSceneObjectGroup *group = nullptr;
   // A scene object is looked for first and a group second, so the warning appears only when the
   // text names neither.
   if (Sim::findObject(argv[2], o))
      object->addToScene(o, true);
   else if (Sim::findObject(argv[2], group))
      object->addGroup(group);
   else
      Con::printWarning("k2dSceneGraph::addToScene - Couldn't find/Invalid object '%s'.", argv[2]);
}

ConsoleMethod(k2dSceneGraph, removeFromScene, void, 3, 3, "(object) Removes a scene object from the scene.")
{
   k2dSceneObject *o = nullptr;
   k2dSceneObjectGroup *group = nullptr;
   if (Sim::findObject(argv[2], o))
      object->removeFromScene(o);
   else if (Sim::findObject(argv[2], group))
      object->removeGroup(group);
   else if (Con::getBoolVariable("$pref::K2D::warnSceneOccupancy", false))
      Con::printWarning("k2dSceneGraph::removeFromScene() - Couldn't find/Invalid object '%s'.", argv[2]);
}

ConsoleMethod(k2dSceneGraph, clearScene, void, 2, 3, "([deleteObjects = true]) Removes every object from the scene.")
{
   // With no argument the objects are deleted as well as removed; a script that wants to keep them
   // has to pass false.
   object->clearScene(argc > 2 ? dAtob(argv[2]) : true);
}

/// The draw-order methods: an object and a command.
static bool drawOrderMethod(k2dSceneGraph *graph, const char *method, const char *objectText, const char *commandText,
                            bool scene)
{
   k2dSceneObject *o = nullptr;
   // Object and command are both resolved before the graph is called, so a bad argument returns
   // false with the draw order unchanged.
   if (!Sim::findObject(objectText, o))
   {
      Con::printWarning("k2dSceneGraph::%s - Couldn't find/Invalid object '%s'.", method, objectText);
      return false;
   }
   const k2dSceneGraph::eDrawOrderCommand command = k2dSceneGraph::getDrawOrderCommand(commandText);
   if (command == k2dSceneGraph::DRAWORDER_INVALID)
   {
      Con::printWarning("k2dSceneGraph::%s - Invalid Draw-Order Command! '%s'.", method, commandText);
      return false;
   }
   // The scene flag is the one difference between the two script methods: false moves the object
   // within its layer, true across layers.
   return scene ? graph->setSceneDrawOrder(o, command) : graph->setLayerDrawOrder(o, command);
}

ConsoleMethod(k2dSceneGraph, setLayerDrawOrder, bool, 4, 4, "(object, FRONT|BACK|FORWARD|BACKWARD) Moves the object within its layer.")
{
   return drawOrderMethod(object, "setLayerDrawOrder", argv[2], argv[3], false);
}

ConsoleMethod(k2dSceneGraph, setSceneDrawOrder, bool, 4, 4, "(object, FRONT|BACK|FORWARD|BACKWARD) Moves the object across layers.")
{
   return drawOrderMethod(object, "setSceneDrawOrder", argv[2], argv[3], true);
}

ConsoleMethod(k2dSceneGraph, setConstantForce, void, 3, 4, "(\"x y\" [, gravitic]) or (x, y) The scene's constant force.")
{
   const S32 n = argc - 2;
   // The element count of the first argument tells the two forms apart. "3 4", true gives force
   // (3, 4) with gravitic on, while 3, 4 gives the same force with gravitic off, because the
   // second argument is then y and no slot is left for the flag. A first argument of three
   // elements fits neither form and only warns.
   if (countElements(argv[2]) == 2)
      object->setConstantForce(parsePoint2F(argv[2]), n == 2 ? dAtob(argv[3]) : false);
   else if (n == 2 && countElements(argv[2]) == 1)
      object->setConstantForce(Point2F(dAtof(argv[2]), dAtof(argv[3])), false);
   else
      Con::printWarning("k2dSceneGraph::setConstantForce() - Invalid number of parameters!");
}

ConsoleMethod(k2dSceneGraph, setConstantForcePolar, void, 4, 5, "(angle, force [, gravitic]) The scene's constant force by direction.")
{
   // fmod brings the angle within one turn and keeps its sign, so 450 becomes 90. Angle 0 gives
   // (0, -force) and 90 gives about (force, 0), so angles start at negative y and turn towards
   // positive x.
   const F32 r = mDegToRad(std::fmod(dAtof(argv[2]), 360.0f));
   const F32 force = dAtof(argv[3]);
   // When the flag is left out the current gravitic setting is kept, unlike setConstantForce,
   // which falls back to false.
   object->setConstantForce(Point2F(std::sin(r) * force, -std::cos(r) * force),
                            argc > 4 ? dAtob(argv[4]) : object->getConstantForceGravitic());
}

ConsoleMethod(k2dSceneGraph, getConstantForce, const char *, 2, 2, "() The scene's constant force.")
{
   return k2dReturnPoint(object->getConstantForce());
}

ConsoleMethod(k2dSceneGraph, stopConstantForce, void, 2, 2, "() No constant force.")
{
   // This also switches gravitic off, so a later setConstantForcePolar without its flag starts
   // from false.
   object->setConstantForce(Point2F(0, 0), false);
}

ConsoleMethod(k2dSceneGraph, setScenePause, void, 3, 3, "(status) Pauses or resumes the scene.")
{
   object->setScenePause(dAtob(argv[2]));
}

ConsoleMethod(k2dSceneGraph, getScenePause, bool, 2, 2, "() True while the scene is paused.")
{
   return object->getScenePause();
}

ConsoleMethod(k2dSceneGraph, getSceneTime, const char *, 2, 2, "() The scene time in seconds.")
{
   return k2dReturnFloat(object->getSceneTime());
}

ConsoleMethod(k2dSceneGraph, getSceneObjectCount, S32, 2, 2, "() The number of objects in the scene.")
{
   return (S32)object->getSceneObjectCount();
}

ConsoleMethod(k2dSceneGraph, getSceneObject, S32, 3, 3, "(index) The id of the index-th scene object.")
{
   const S32 index = dAtoi(argv[2]);
   // A negative index is stopped before the cast, since U32(-1) would turn into 4294967295. A null
   // from either branch ends in the warning and id 0.
   k2dSceneObject *o = index >= 0 ? object->getSceneObject(U32(index)) : nullptr;
   if (!o)
   {
      Con::printWarning("k2dSceneGraph::getSceneObject() - Cannot retrieve specified object index (%d)!", index);
      return 0;
   }
   return (S32)o->getId();
}

/// Copies a text into the return buffer.
static const char *returnText(const std::string &text)
{
   // The text lives in a string of the caller that dies on return, so it is copied to console
   // memory. The extra byte holds the terminating zero that the copy takes along.
   char *buf = Con::allocReturnBuffer(U32(text.size() + 1));
   dMemcpy(buf, text.c_str(), text.size() + 1);
   return buf;
}

ConsoleMethod(k2dSceneGraph, getSceneObjectList, const char *, 2, 2, "() The ids of every scene object.")
{
   std::string text;
   char id[16];
   // The walk ends at the sentinel that closes the scene's list, which must not be treated as an
   // object. Each id is followed by a space, so a list that isn't empty ends with one, and unlike
   // pickResult no length limit applies.
   for (k2dSceneObject *o = object->getFirstSceneObject(); o && !object->isSentinel(o); o = o->getNextSceneObject())
   {
      dSprintf(id, sizeof(id), "%d ", (S32)o->getId());
      text += id;
   }
   return returnText(text);
}

ConsoleMethod(k2dSceneGraph, setDebugOn, void, 3, 2 + k2dSceneGraph::MaxDebugModes, "(debugMask...) Switches debug modes on.")
{
   // The mask has no initial value and is used only when k2dDebugModeArgs accepts the arguments;
   // otherwise the debug modes stay as they are.
   U32 mask;
   if (k2dDebugModeArgs("k2dSceneGraph", "setDebugOn", argc, argv, mask))
      object->setDebugOn(mask);
}

ConsoleMethod(k2dSceneGraph, setDebugOff, void, 3, 2 + k2dSceneGraph::MaxDebugModes, "(debugMask...) Switches debug modes off.")
{
   U32 mask;
   if (k2dDebugModeArgs("k2dSceneGraph", "setDebugOff", argc, argv, mask))
      object->setDebugOff(mask);
}

ConsoleMethod(k2dSceneGraph, getDebugOn, bool, 3, 3, "(mode) True when the debug mode is on.")
{
   // Masking with 31 keeps the shift below the width of the type, where a larger shift would be
   // undefined. Mode numbers therefore wrap: 33 tests bit 1.
   return (object->getDebugMask() & (1u << (U32(dAtoi(argv[2])) & 31u))) != 0;
}

//-----------------------------------------------------------------------------
// Picks
//-----------------------------------------------------------------------------

/// The options after a pick's position, and the result text.
static const char *pickResult(k2dSceneGraph *graph, const char *method, S32 argc, const char **argv, S32 first,
                              U32 (*pick)(k2dSceneGraph *, U32, U32, bool, k2dSceneObject *, void *), void *data)
{
   // Options are positional from index first, and a missing mask has every bit set. With first = 3
   // the group mask is argv[3], the layer mask argv[4], the invisible flag argv[5] and the
   // excluded object argv[6].
   const U32 groupMask = argc > first ? U32(dAtoi(argv[first])) : 0xFFFFFFFF;
   const U32 layerMask = argc > first + 1 ? U32(dAtoi(argv[first + 1])) : 0xFFFFFFFF;
   const bool showInvisible = argc > first + 2 ? dAtob(argv[first + 2]) : false;
   k2dSceneObject *excluded = nullptr;
   // An excluded object that is named but not found ends the call with an empty result before any
   // pick runs, rather than picking without the exclusion.
   if (argc > first + 3 && !Sim::findObject(argv[first + 3], excluded))
   {
      Con::printWarning("k2dSceneGraph::%s() - Couldn't find/Invalid object '%s'.", method, argv[first + 3]);
      return "";
   }
   // The returned count is not needed, because the hits are read from the graph's own pick list.
   pick(graph, groupMask, layerMask, showInvisible, excluded, data);
   std::string text;
   char id[16];
   Vector<k2dSceneObject *> &list = graph->getPickList();
   for (U32 i = 0; i < list.size(); i++)
   {
      dSprintf(id, sizeof(id), "%d ", (S32)list[i]->getId());
      // The text stays below 4096 characters, leaving room for its terminator in 4096 bytes. At
      // 4090 characters, "1234 " still fits with 4095, but "12345 " would reach 4096 and stops the
      // loop. Ids are dropped from the end of the list, so pickLine keeps its nearest hits.
      if (text.size() + dStrlen(id) >= 4096)
      {
         Con::printWarning("k2dSceneGraph::%s() - Too many collisions to return to scripts!", method);
         break;
      }
      text += id;
   }
   // The list is a reference into the graph, so it may be cleared only after its ids have been
   // copied to text.
   graph->clearPickList();
   return returnText(text);
}

// Carries a pick's position through the void pointer of pickResult. It sits on the script method's
// stack, which suffices because the pick runs before that method returns. The radius has no
// initial value and is read only by doPickRadius.
struct PickArgs
{
   Point2F a, b;
   F32 radius;
};

// This and the three functions below give the graph's differing pick methods one signature for
// pickResult. Each casts the data back to PickArgs, so nothing else may be passed with them.
static U32 doPickPoint(k2dSceneGraph *g, U32 groups, U32 layers, bool invisible, k2dSceneObject *excluded, void *d)
{
   return g->pickPointObjects(static_cast<PickArgs *>(d)->a, groups, layers, invisible, excluded);
}

static U32 doPickLine(k2dSceneGraph *g, U32 groups, U32 layers, bool invisible, k2dSceneObject *excluded, void *d)
{
   PickArgs *p = static_cast<PickArgs *>(d);
   return g->pickLineObjects(p->a, p->b, groups, layers, invisible, excluded);
}

static U32 doPickRect(k2dSceneGraph *g, U32 groups, U32 layers, bool invisible, k2dSceneObject *excluded, void *d)
{
   PickArgs *p = static_cast<PickArgs *>(d);
   return g->pickRectObjects(p->a, p->b, groups, layers, invisible, excluded);
}

static U32 doPickRadius(k2dSceneGraph *g, U32 groups, U32 layers, bool invisible, k2dSceneObject *excluded, void *d)
{
   PickArgs *p = static_cast<PickArgs *>(d);
   return g->pickRadiusObjects(p->a, p->radius, groups, layers, invisible, excluded);
}

ConsoleMethod(k2dSceneGraph, pickPoint, const char *, 3, 8, "(x / y, [groupMask], [layerMask], [showInvisible], [excludeObject]) The objects at a point.")
{
   const S32 n = argc - 2;
   PickArgs p;
   S32 first;
   // "10 20", 3 is one position argument, so options start at index 3 and the group mask is 3.
   // Written as 10, 20, 3 the position takes two arguments and the same mask is found at index 4.
   if (countElements(argv[2]) == 2 && n <= 5)
   {
      p.a = parsePoint2F(argv[2]);
      first = 3;
   }
   else if (countElements(argv[2]) == 1 && n >= 2)
   {
      p.a = Point2F(dAtof(argv[2]), dAtof(argv[3]));
      first = 4;
   }
   else
   {
      Con::printWarning("k2dSceneGraph::pickPoint() - Invalid number of parameters!");
      return "";
   }
   return pickResult(object, "pickPoint", argc, argv, first, doPickPoint, &p);
}

/// The two corners of pickLine and pickRect; the index of the first option, or 0.
static S32 twoCorners(S32 argc, const char **argv, PickArgs &p)
{
   const S32 n = argc - 2;
   // The rectangle is only a container for four numbers: its extent is used as the second corner,
   // not as a width and height.
   if (countElements(argv[2]) == 4 && n <= 6)
   {
      const RectF r = parseRectF(argv[2]);
      p.a = r.point;
      p.b = r.extent;
      return 3;
   }
   // The argument count is tested first, so argv[3] is read only when it was given.
   if (n >= 2 && n <= 7 && countElements(argv[2]) == 2 && countElements(argv[3]) == 2)
   {
      p.a = parsePoint2F(argv[2]);
      p.b = parsePoint2F(argv[3]);
      return 4;
   }
   // This form comes last because it checks only the number of arguments. For 1, 2, 3, 4, 7 the
   // corners are (1, 2) and (3, 4), and the group mask 7 is at index 6.
   if (n >= 4)
   {
      p.a = Point2F(dAtof(argv[2]), dAtof(argv[3]));
      p.b = Point2F(dAtof(argv[4]), dAtof(argv[5]));
      return 6;
   }
   // Zero can stand for failure because options never start before index 3.
   return 0;
}

ConsoleMethod(k2dSceneGraph, pickLine, const char *, 3, 10, "(startx/y, endx/y, [groupMask], [layerMask], [showInvisible], [excludeObject]) The objects a line crosses, nearest first.")
{
   PickArgs p;
   const S32 first = twoCorners(argc, argv, p);
   if (!first)
   {
      Con::printWarning("k2dSceneGraph::pickLine() - Invalid number of parameters!");
      return "";
   }
   return pickResult(object, "pickLine", argc, argv, first, doPickLine, &p);
}

ConsoleMethod(k2dSceneGraph, pickRect, const char *, 3, 10, "(startx/y, endx/y, [groupMask], [layerMask], [showInvisible], [excludeObject]) The objects in a rectangle.")
{
   PickArgs p;
   const S32 first = twoCorners(argc, argv, p);
   if (!first)
   {
      Con::printWarning("k2dSceneGraph::pickRect() - Invalid number of parameters!");
      return "";
   }
   return pickResult(object, "pickRect", argc, argv, first, doPickRect, &p);
}

ConsoleMethod(k2dSceneGraph, pickRadius, const char *, 4, 9, "(x / y, radius, [groupMask], [layerMask], [showInvisible], [excludeObject]) The objects within a radius.")
{
   const S32 n = argc - 2;
   PickArgs p;
   S32 first;
   // The radius follows the position: "5 5", 2 has it in argv[3] and options from 4, while 5, 5, 2
   // has it in argv[4] and options from 5.
   if (countElements(argv[2]) == 2 && n <= 6)
   {
      p.a = parsePoint2F(argv[2]);
      p.radius = dAtof(argv[3]);
      first = 4;
   }
   else if (countElements(argv[2]) == 1 && n >= 3)
   {
      p.a = Point2F(dAtof(argv[2]), dAtof(argv[3]));
      p.radius = dAtof(argv[4]);
      first = 5;
   }
   else
   {
      Con::printWarning("k2dSceneGraph::pickRadius() - Invalid number of parameters!");
      return "";
   }
   // The negated comparison also rejects NaN, for which every ordering test is false; isfinite
   // then rejects infinity.
   if (!(p.radius > 0.0f) || !std::isfinite(p.radius))
   {
      Con::printWarning("k2dSceneGraph::pickRadius() - Radius must be greater than zero! (%f)", p.radius);
      return "";
   }
   return pickResult(object, "pickRadius", argc, argv, first, doPickRadius, &p);
}
