// Script methods of the scene window.
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include <cmath>
#include <string>

// Gives scripts their hold on the scene window: the methods turn string arguments into points,
// rectangles, masks or colours, pass them to the window, and format its values back into text.
// Script arguments start at argv[2], after the method name and the object, which is why the
// helpers work with argc - 2. The helpers in the unnamed namespace tell the accepted forms of a
// value apart by the number of arguments and the number of elements in them, and return false when
// none fits; the caller then leaves before it changes the window. Camera setters act either on the
// current view at once or on the target, which counts only when a camera move is started.
// Conversions between world and window first derive the current view again.
typedef k2dSceneWindow K2DSW;

namespace
{
   const char *returnPoint(const Point2F &p)
   {
      // The buffer comes from the console because a local array would be gone when the script
      // reads the result. 96 bytes hold the longest case: a float printed with %f takes up to 47
      // characters (sign, 39 digits, point, 6 decimals), so two of them, a space and the
      // terminator make exactly 96.
      char *buf = Con::allocReturnBuffer(96);
      dSprintf(buf, 96, "%f %f", p.x, p.y);
      return buf;
   }

   // Only prints, so the caller still has to leave by itself. As it returns void, a void script
   // method can warn and leave in one statement with "return invalidParameters(...)".
   void invalidParameters(const char *method)
   {
      Con::printWarning("k2dSceneWindow::%s() - Invalid number of parameters!", method);
   }

   /// One point from argv[first]: "x y" as the only argument left, or two numbers.
   bool pointArgs(S32 argc, const char **argv, S32 first, Point2F &p)
   {
      // Elements are counted as well as arguments, so "1 2 3", or a pair followed by a further
      // argument, fits neither form; p then keeps its old value.
      if (argc == first + 1 && countElements(argv[first]) == 2)
      {
         p = parsePoint2F(argv[first]);
         return true;
      }
      if (argc == first + 2 && countElements(argv[first]) == 1 && countElements(argv[first + 1]) == 1)
      {
         p = Point2F(dAtof(argv[first]), dAtof(argv[first + 1]));
         return true;
      }
      return false;
   }

   /// pointArgs, or the method's message.
   bool pointArgsOrWarn(const char *method, S32 argc, const char **argv, Point2F &p)
   {
      if (pointArgs(argc, argv, 2, p))
         return true;
      invalidParameters(method);
      return false;
   }

   /// Two corners: one argument of four elements, two points, or four numbers.
   bool cornerArgs(S32 argc, const char **argv, Point2F &a, Point2F &b)
   {
      const S32 n = argc - 2;
      if (n == 1 && countElements(argv[2]) == 4)
      {
         // The second argument of parsePoint2F is the element to start from: "1 2 3 4" gives the
         // corners (1, 2) and (3, 4).
         a = parsePoint2F(argv[2], 0);
         b = parsePoint2F(argv[2], 2);
         return true;
      }
      if (n == 2 && countElements(argv[2]) == 2 && countElements(argv[3]) == 2)
      {
         a = parsePoint2F(argv[2]);
         b = parsePoint2F(argv[3]);
         return true;
      }
      if (n == 4)
      {
         // All four arguments must be single numbers before either corner is written. Three
         // arguments match no form and end in the false below.
         for (S32 i = 2; i < 6; i++)
            if (countElements(argv[i]) != 1)
               return false;
         a = Point2F(dAtof(argv[2]), dAtof(argv[3]));
         b = Point2F(dAtof(argv[4]), dAtof(argv[5]));
         return true;
      }
      return false;
   }

   /// The ordered rectangle of two corners; plusOne adds a unit to the extent.
   RectF cornerRect(const Point2F &a, const Point2F &b, bool plusOne)
   {
      // The corners may come in any order: (10, 5) and (2, 9) give the position (2, 5) and the
      // extent (8, 4), or (9, 5) with plusOne. Without the min and max the extent could turn
      // negative.
      const Point2F lo(getMin(a.x, b.x), getMin(a.y, b.y));
      const Point2F hi(getMax(a.x, b.x), getMax(a.y, b.y));
      const F32 add = plusOne ? 1.0f : 0.0f;
      return RectF(lo.x, lo.y, hi.x - lo.x + add, hi.y - lo.y + add);
   }

   /// Camera position forms: "x y w h"; "x y", "w h"; "x y" alone; x, y, w, h; x, y.
   bool positionArgs(K2DSW *window, S32 argc, const char **argv, F32 out[4])
   {
      // The size is preset from the current camera area, so the forms that give only x and y keep
      // the present width and height. This holds for the target position too: its default size is
      // that of the current view, not of the earlier target.
      const RectF &area = window->getCurrentView().mCameraArea;
      out[2] = area.extent.x;
      out[3] = area.extent.y;
      const S32 n = argc - 2;
      if (n == 1 && countElements(argv[2]) == 4)
      {
         const RectF r = parseRectF(argv[2]);
         out[0] = r.point.x, out[1] = r.point.y, out[2] = r.extent.x, out[3] = r.extent.y;
         return true;
      }
      if (n == 1 && countElements(argv[2]) == 2)
      {
         const Point2F p = parsePoint2F(argv[2]);
         out[0] = p.x, out[1] = p.y;
         return true;
      }
      if (n == 2 && countElements(argv[2]) == 2 && countElements(argv[3]) == 2)
      {
         const Point2F p = parsePoint2F(argv[2]), s = parsePoint2F(argv[3]);
         out[0] = p.x, out[1] = p.y, out[2] = s.x, out[3] = s.y;
         return true;
      }
      // Serves both number forms: with two arguments the loop fills only out[0] and out[1] and the
      // preset size stays, with four it fills everything. A bad later argument returns false with
      // out partly overwritten, so callers must not use it after a failure.
      if ((n == 2 || n == 4) && countElements(argv[2]) == 1)
      {
         for (S32 i = 0; i < n; i++)
         {
            if (countElements(argv[2 + i]) != 1)
               return false;
            out[i] = dAtof(argv[2 + i]);
         }
         return true;
      }
      return false;
   }

   /// A mask of bit numbers 0..31 given as one list or as separate arguments; false (with
   /// the method's message) when the first argument is empty.
   bool bitMaskArgs(const char *method, const char *what, S32 argc, const char **argv, U32 &mask)
   {
      // A single argument is read as a list, so one plain number is simply a list of one element.
      const bool list = argc == 3;
      const U32 total = list ? countElements(argv[2]) : U32(argc - 2);
      // The mask is not written on this path; callers pass an uninitialised variable and may use
      // it only after true.
      if (countElements(argv[2]) == 0)
      {
         invalidParameters(method);
         return false;
      }
      mask = 0;
      for (U32 i = 0; i < total; i++)
      {
         const S32 bitNumber = dAtoi(list ? extractElement(argv[2], i).c_str() : argv[2 + i]);
         // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such
         // numbers are skipped and the rest still count. If every number is skipped the result is
         // true with a mask of 0, which selects nothing.
         if (bitNumber < 0 || bitNumber > 31)
         {
            Con::printWarning("k2dSceneWindow::%s() - Invalid %s specified (%d); skipped!", method, what, bitNumber);
            continue;
         }
         // The list "0 3 5" gives 1 + 8 + 32 = 41. A repeated number changes nothing, as its bit
         // is already set.
         mask |= 1u << bitNumber;
      }
      return true;
   }

   /// A colour of three or four elements in one argument (alpha 1 when three).
   bool colourArg(const char *text, ColorF &c)
   {
      // Fewer than three elements leave c as it was, which lets callers fill it with a default
      // first. Elements after the fourth are ignored.
      const U32 n = countElements(text);
      if (n < 3)
         return false;
      c.set(dAtof(extractElement(text, 0).c_str()), dAtof(extractElement(text, 1).c_str()),
            dAtof(extractElement(text, 2).c_str()), n >= 4 ? dAtof(extractElement(text, 3).c_str()) : 1.0f);
      return true;
   }

   // Returns null when the lookup fails, without a message. Callers treat that differently: mount
   // warns and stops, while setDontRenderObject passes the null on.
   k2dSceneObject *findSceneObject(const char *text)
   {
      k2dSceneObject *o = nullptr;
      return Sim::findObject(text, o) ? o : nullptr;
   }
}

// ---- scene

ConsoleMethod(k2dSceneWindow, setSceneGraph, void, 2, 3, "([scene]) Shows the scene; without one, shows none.")
{
   if (argc < 3)
   {
      object->resetSceneGraph();
      return;
   }
   k2dSceneGraph *scene = nullptr;
   // A failed lookup leaves the window with the scene it shows; only a call without an argument
   // takes the scene away.
   if (!Sim::findObject(argv[2], scene))
   {
      Con::printWarning("k2dSceneWindow::setSceneGraph() - Couldn't find object '%s'.", argv[2]);
      return;
   }
   object->setSceneGraph(scene);
}

ConsoleMethod(k2dSceneWindow, resetSceneGraph, void, 2, 2, "() Shows no scene.") { object->resetSceneGraph(); }

ConsoleMethod(k2dSceneWindow, getSceneGraph, const char *, 2, 2, "() The shown scene's id, \"\" when none.")
{
   return object->getSceneGraph() ? object->getSceneGraph()->getIdString() : "";
}

ConsoleMethod(k2dSceneWindow, getWindowExtents, const char *, 2, 2, "() \"x y width height\" of the control.")
{
   // Four 32-bit integers of up to 11 characters, three spaces and the terminator need 48 bytes,
   // so 64 are enough.
   char *buf = Con::allocReturnBuffer(64);
   const RectI &b = object->getBounds();
   dSprintf(buf, 64, "%d %d %d %d", b.point.x, b.point.y, b.extent.x, b.extent.y);
   return buf;
}

// ---- camera areas and positions

ConsoleMethod(k2dSceneWindow, setCurrentCameraArea, void, 3, 6,
              "(\"x1 y1 x2 y2\"), (\"x1 y1\", \"x2 y2\") or (x1, y1, x2, y2) Shows the area at once.")
{
   Point2F a, b;
   if (!cornerArgs(argc, argv, a, b))
      return invalidParameters("setCurrentCameraArea");
   object->setCurrentCameraArea(cornerRect(a, b, false));
}

ConsoleMethod(k2dSceneWindow, setTargetCameraArea, void, 3, 6,
              "(\"x1 y1 x2 y2\"), (\"x1 y1\", \"x2 y2\") or (x1, y1, x2, y2) The area a camera move goes to.")
{
   Point2F a, b;
   if (!cornerArgs(argc, argv, a, b))
      return invalidParameters("setTargetCameraArea");
   // The target extent is one unit larger each way than the corners span, unlike the current area:
   // "0 0 100 75" becomes 101 by 76.
   object->setTargetCameraArea(cornerRect(a, b, true));
}

ConsoleMethod(k2dSceneWindow, getCurrentCameraArea, const char *, 2, 2, "() \"x1 y1 x2 y2\" of the camera area.")
{
   // Reports the area before zoom, as two corners rather than position and size, the same form
   // setCurrentCameraArea takes. The 192 bytes fit four floats of up to 47 characters, three
   // spaces and the terminator exactly.
   const RectF &r = object->getCurrentView().mCameraArea;
   char *buf = Con::allocReturnBuffer(192);
   dSprintf(buf, 192, "%f %f %f %f", r.point.x, r.point.y, r.point.x + r.extent.x, r.point.y + r.extent.y);
   return buf;
}

ConsoleMethod(k2dSceneWindow, getCurrentCameraSize, const char *, 2, 2, "() \"width height\" of the camera area.")
{
   return returnPoint(object->getCurrentView().mCameraArea.extent);
}

ConsoleMethod(k2dSceneWindow, setCurrentCameraPosition, void, 3, 6,
              "(\"x y [w h]\"), (\"x y\", \"w h\"), (x, y [, w, h]) Centres the camera at once.")
{
   F32 v[4];
   // After true all four values are set, whichever form was used, because positionArgs presets the
   // size.
   if (!positionArgs(object, argc, argv, v))
   {
      Con::printWarning("k2dSceneWindow::setCurrentCameraPosition() - Invalid position; use \"x y [w h]\"!");
      return;
   }
   object->setCurrentCameraPosition(v[0], v[1], v[2], v[3]);
}

ConsoleMethod(k2dSceneWindow, setTargetCameraPosition, void, 3, 6,
              "(\"x y [w h]\"), (\"x y\", \"w h\"), (x, y [, w, h]) Where a camera move goes to.")
{
   F32 v[4];
   if (!positionArgs(object, argc, argv, v))
   {
      Con::printWarning("k2dSceneWindow::setTargetCameraPosition() - Invalid position; use \"x y [w h]\"!");
      return;
   }
   object->setTargetCameraPosition(v[0], v[1], v[2], v[3]);
}

ConsoleMethod(k2dSceneWindow, getCurrentCameraPosition, const char *, 2, 2, "() \"x y\" of the camera centre.")
{
   const RectF &r = object->getCurrentView().mCameraArea;
   // The area is stored by its corner, so half the extent is added: a corner of (-50, -37.5) with
   // an extent of (100, 75) gives the centre "0 0".
   return returnPoint(Point2F(r.point.x + r.extent.x * 0.5f, r.point.y + r.extent.y * 0.5f));
}

// ---- zoom and moves

ConsoleMethod(k2dSceneWindow, setCurrentCameraZoom, void, 3, 3, "(zoom) Zooms at once.")
{
   object->setCurrentCameraZoom(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneWindow, setTargetCameraZoom, void, 3, 3, "(zoom) The zoom a camera move goes to.")
{
   object->setTargetCameraZoom(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneWindow, getCurrentCameraZoom, F32, 2, 2, "() The zoom.")
{
   return object->getCurrentView().mCameraZoom;
}

ConsoleMethod(k2dSceneWindow, setCameraInterpolationTime, void, 3, 3, "(seconds) The time of a camera move.")
{
   object->setCameraInterpolationTime(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneWindow, setCameraInterpolationMode, void, 3, 3, "(LINEAR|SIGMOID) How a camera move eases.")
{
   object->setCameraInterpolationMode(K2DSW::getInterpolationModeEnum(argv[2]));
}

ConsoleMethod(k2dSceneWindow, startCameraMove, void, 2, 3, "([seconds]) Moves the camera to its target.")
{
   // Without seconds, the time stored by setCameraInterpolationTime is used; undoCameraMove falls
   // back on the same value.
   object->startCameraMove(argc > 2 ? dAtof(argv[2]) : object->getCameraInterpolationTime());
}

ConsoleMethod(k2dSceneWindow, stopCameraMove, void, 2, 2, "() Stops the camera where it is.") { object->stopCameraMove(); }

ConsoleMethod(k2dSceneWindow, completeCameraMove, void, 2, 2, "() Jumps to the end of the move.")
{
   object->completeCameraMove();
}

ConsoleMethod(k2dSceneWindow, undoCameraMove, void, 2, 3, "([seconds]) Moves back to the view before the last move.")
{
   object->undoCameraMove(argc > 2 ? dAtof(argv[2]) : object->getCameraInterpolationTime());
}

ConsoleMethod(k2dSceneWindow, getIsCameraMoving, bool, 2, 2, "() True while the camera moves.")
{
   return object->getIsCameraMoving();
}

ConsoleMethod(k2dSceneWindow, getIsCameraMounted, bool, 2, 2, "() True while the camera follows an object.")
{
   return object->getIsCameraMounted();
}

ConsoleMethod(k2dSceneWindow, startCameraShake, void, 4, 4, "(magnitude, seconds) Shakes the view.")
{
   object->startCameraShake(dAtof(argv[2]), dAtof(argv[3]));
}

ConsoleMethod(k2dSceneWindow, stopCameraShake, void, 2, 2, "() Stops the shake.") { object->stopCameraShake(); }

// ---- mount and view limit

ConsoleMethod(k2dSceneWindow, mount, void, 3, 7,
              "(object [, \"x y\" | x, y] [, mountForce = 0] [, sendToMount = true]) The camera follows the object.")
{
   k2dSceneObject *target = findSceneObject(argv[2]);
   if (!target)
   {
      Con::printWarning("k2dSceneWindow::mount() - Couldn't find/Invalid object '%s'.", argv[2]);
      return;
   }
   Point2F offset(0, 0);
   F32 force = 0.0f;
   bool send = true;
   if (argc > 3)
   {
      // Index of the first argument after the offset, which takes one argument as "x y" or two as
      // x, y. For (object, "0 5", 2, false) it is 4, for (object, 0, 5, 2, false) it is 5; in both
      // the force is 2 and sendToMount false.
      S32 next;
      // The limit on argc refuses an argument too many: with the offset in one string, force and
      // sendToMount end at argv[5]. A lone number after the object fits neither branch, so a force
      // cannot be given without an offset.
      if (countElements(argv[3]) == 2 && argc <= 6)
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
         return invalidParameters("mount");
      if (argc > next)
         force = dAtof(argv[next]);
      if (argc > next + 1)
         send = dAtob(argv[next + 1]);
   }
   object->mountCamera(target, offset, force, send);
}

ConsoleMethod(k2dSceneWindow, dismount, void, 2, 2, "() The camera stops following its object.")
{
   object->dismountCamera();
}

ConsoleMethod(k2dSceneWindow, setViewLimitOn, void, 3, 6,
              "(\"x1 y1 x2 y2\"), (\"x1 y1\", \"x2 y2\") or (x1, y1, x2, y2) Keeps the view inside the area.")
{
   Point2F a, b;
   if (!cornerArgs(argc, argv, a, b))
      return invalidParameters("setViewLimitOn");
   // The corners are handed on as given, not ordered by cornerRect as the camera areas are.
   object->setViewLimitOn(a, b);
}

ConsoleMethod(k2dSceneWindow, setViewLimitOff, void, 2, 2, "() The view may go anywhere.") { object->setViewLimitOff(); }

// ---- render masks

ConsoleMethod(k2dSceneWindow, setRenderGroups, void, 3, 2 + 32, "(groups...) The groups drawn, as a list or numbers.")
{
   U32 mask;
   // setRenderMasks replaces both masks, so the layer mask is read back and passed again to keep
   // it. setRenderLayers does the same with the group mask.
   if (bitMaskArgs("setRenderGroups", "group", argc, argv, mask))
      object->setRenderMasks(object->getRenderLayerMask(), mask);
}

ConsoleMethod(k2dSceneWindow, setRenderLayers, void, 3, 2 + 32, "(layers...) The layers drawn, as a list or numbers.")
{
   U32 mask;
   if (bitMaskArgs("setRenderLayers", "layer", argc, argv, mask))
      object->setRenderMasks(mask, object->getRenderGroupMask());
}

ConsoleMethod(k2dSceneWindow, setRenderMasks, void, 3, 4, "(layerMask [, groupMask]) The layers and groups drawn.")
{
   // Takes whole masks, not bit numbers: 5 selects layers 0 and 2 here, while setRenderLayers(5)
   // selects layer 5 alone. The value is read as signed, so -1 sets all 32 bits.
   object->setRenderMasks(U32(dAtoi(argv[2])), argc > 3 ? U32(dAtoi(argv[3])) : object->getRenderGroupMask());
}

ConsoleMethod(k2dSceneWindow, getRenderLayerMask, S32, 2, 2, "() The layer mask drawn.")
{
   // The mask goes out as a signed number, so one with bit 31 set reads as negative and a full
   // mask as -1. setRenderMasks turns that number back into the same bits.
   return S32(object->getRenderLayerMask());
}

ConsoleMethod(k2dSceneWindow, getRenderGroupMask, S32, 2, 2, "() The group mask drawn.")
{
   return S32(object->getRenderGroupMask());
}

ConsoleMethod(k2dSceneWindow, setDontRenderObject, bool, 3, 3, "(object) An object this window does not draw.")
{
   // A name that is not found gives null, which clears the exclusion, so an empty or unknown name
   // makes the window draw everything its masks allow. The result is true either way.
   object->setDontRenderObject(findSceneObject(argv[2]));
   return true;
}

ConsoleMethod(k2dSceneWindow, getDontRenderObject, S32, 2, 2, "() The object this window does not draw (0 when none).")
{
   return object->getDontRenderObject() ? S32(object->getDontRenderObject()->getId()) : 0;
}

// ---- mouse options

ConsoleMethod(k2dSceneWindow, setUseWindowMouseEvents, void, 3, 3, "(bool) Mouse callbacks on the window.")
{
   object->mUseWindowMouseEvents = dAtob(argv[2]);
}
ConsoleMethod(k2dSceneWindow, getUseWindowMouseEvents, bool, 2, 2, "()") { return object->mUseWindowMouseEvents; }
ConsoleMethod(k2dSceneWindow, setUseObjectMouseEvents, void, 3, 3, "(bool) Mouse callbacks on scene objects.")
{
   object->mUseObjectMouseEvents = dAtob(argv[2]);
}
ConsoleMethod(k2dSceneWindow, getUseObjectMouseEvents, bool, 2, 2, "()") { return object->mUseObjectMouseEvents; }
ConsoleMethod(k2dSceneWindow, setLockMouse, void, 3, 3, "(bool) Captures the mouse between button down and up.")
{
   object->mLockMouse = dAtob(argv[2]);
}
ConsoleMethod(k2dSceneWindow, getLockMouse, bool, 2, 2, "()") { return object->mLockMouse; }

ConsoleMethod(k2dSceneWindow, setObjectMouseEventGroupFilter, void, 3, 2 + 32, "(groups...) Groups the object mouse events pick.")
{
   U32 mask;
   if (bitMaskArgs("setObjectMouseEventGroupFilter", "group", argc, argv, mask))
      object->mMouseEventGroupMaskFilter = mask;
}

ConsoleMethod(k2dSceneWindow, setObjectMouseEventLayerFilter, void, 3, 2 + 32, "(layers...) Layers the object mouse events pick.")
{
   U32 mask;
   if (bitMaskArgs("setObjectMouseEventLayerFilter", "layer", argc, argv, mask))
      object->mMouseEventLayerMaskFilter = mask;
}

ConsoleMethod(k2dSceneWindow, setObjectMouseEventInvisibleFilter, void, 3, 3, "(bool) Invisible objects may be picked.")
{
   object->mMouseEventInvisibleFilter = dAtob(argv[2]);
}

ConsoleMethod(k2dSceneWindow, setObjectMouseEventFilter, void, 4, 5, "(groupMask, layerMask [, useInvisible = false])")
{
   // The group mask comes first here, the reverse of setRenderMasks. Both are whole masks, unlike
   // the bit numbers the two separate filter methods take.
   object->mMouseEventGroupMaskFilter = U32(dAtoi(argv[2]));
   object->mMouseEventLayerMaskFilter = U32(dAtoi(argv[3]));
   // Leaving out the third argument switches the invisible filter off; it does not keep the
   // earlier setting.
   object->mMouseEventInvisibleFilter = argc > 4 ? dAtob(argv[4]) : false;
}

// ---- conversions

ConsoleMethod(k2dSceneWindow, getWorldPoint, const char *, 3, 4, "(\"x y\" or x, y) The world point of a window point.")
{
   Point2F p;
   if (!pointArgsOrWarn("getWorldPoint", argc, argv, p))
      return "";
   // The camera or the control's size may have changed since the view was last derived.
   // windowToWorld is const and cannot refresh this member itself, so it has to be done before the
   // conversion.
   object->calculateCameraView(&object->mCameraCurrent);
   return returnPoint(object->windowToWorld(p));
}

ConsoleMethod(k2dSceneWindow, getWindowPoint, const char *, 3, 4, "(\"x y\" or x, y) The window point of a world point.")
{
   Point2F p;
   if (!pointArgsOrWarn("getWindowPoint", argc, argv, p))
      return "";
   object->calculateCameraView(&object->mCameraCurrent);
   return returnPoint(object->worldToWindow(p));
}

ConsoleMethod(k2dSceneWindow, getCanvasPoint, const char *, 3, 4, "(\"x y\" or x, y) The canvas point of a window point.")
{
   Point2F p;
   if (!pointArgsOrWarn("getCanvasPoint", argc, argv, p))
      return "";
   // Fractions are cut towards zero (10.7 becomes 10) and huge values are clamped, since
   // converting a float outside the integer range is undefined. The camera plays no part here, so
   // no view is derived.
   const Point2I c = object->localToScreen(Point2I(k2dToPixel(p.x), k2dToPixel(p.y)));
   char *buf = Con::allocReturnBuffer(32);
   dSprintf(buf, 32, "%d %d", c.x, c.y);
   return buf;
}

ConsoleMethod(k2dSceneWindow, getIsWindowPoint, bool, 3, 4, "(\"x y\" or x, y) True when the world point is inside the window.")
{
   Point2F p;
   // Bad arguments also give false, so only the printed warning tells them from a point outside.
   if (!pointArgsOrWarn("getIsWindowPoint", argc, argv, p))
      return false;
   object->calculateCameraView(&object->mCameraCurrent);
   const Point2F w = object->worldToWindow(p);
   const RectI &b = object->getBounds();
   // The floor must come before k2dToPixel, which truncates towards zero: -0.4 would become pixel
   // 0 and count as inside, while its floor is -1.
   const S32 px = k2dToPixel(std::floor(w.x)) + b.point.x, py = k2dToPixel(std::floor(w.y)) + b.point.y;
   // The right and bottom edges are excluded: in a window 100 wide, 99.9 falls on pixel 99 and is
   // inside, 100 is outside. The control's position is on both sides of each comparison and
   // cancels out.
   return px >= b.point.x && px < b.point.x + b.extent.x && py >= b.point.y && py < b.point.y + b.extent.y;
}

ConsoleMethod(k2dSceneWindow, setMousePosition, void, 3, 4, "(\"x y\" or x, y) Moves the cursor to the world point.")
{
   Point2F p;
   if (!pointArgsOrWarn("setMousePosition", argc, argv, p))
      return;
   object->setMousePosition(p);
}

ConsoleMethod(k2dSceneWindow, getMousePosition, const char *, 2, 2, "() The cursor's world point.")
{
   return returnPoint(object->getMousePosition());
}

// ---- banner

ConsoleMethod(k2dSceneWindow, setDebugBanner, void, 4, 12,
              "(fontName, fontSize [, \"r g b [a]\" [, \"r g b [a]\"]] | [, r, g, b [, a] [, r, g, b [, a]]]) The banner's font and colours.")
{
   const S32 n = argc - 2;
   // These defaults stand for whatever colour the arguments leave out: opaque black text on a
   // faint grey background.
   ColorF text(0, 0, 0, 1);
   ColorF back(0.5f, 0.5f, 0.5f, 0.2f);
   if (n >= 3)
   {
      const U32 third = countElements(argv[4]);
      bool ok = false;
      // Colours given as strings allow at most two, argv[4] and argv[5]. The element count is
      // already known to be three or more, so the result of the first colourArg needs no check.
      if (third >= 3 && n <= 4)
      {
         colourArg(argv[4], text);
         if (n == 4 && !colourArg(argv[5], back))
         {
            Con::printWarning("k2dSceneWindow::setDebugBanner() - Invalid debug banner colour specified; Must be at least three elements! (%s)",
                              argv[5]);
            return;
         }
         ok = true;
      }
      else if (third == 1 && n >= 5)
      {
         // Eight places are enough because the method takes at most 12 arguments: n is then 10,
         // and font name and size are not colours.
         F32 v[8];
         for (S32 i = 0; i < n - 2; i++)
            v[i] = dAtof(argv[4 + i]);
         // n counts the font name and size too, so case 8 has six numbers, two colours without
         // alpha. With seven numbers (case 9) the alpha belongs to the background, and with eight
         // both colours have one.
         switch (n)
         {
         case 5: text.set(v[0], v[1], v[2], 1); break;
         case 6: text.set(v[0], v[1], v[2], v[3]); break;
         case 7: text.set(v[0], v[1], v[2], 1); break;
         case 8: text.set(v[0], v[1], v[2], 1), back.set(v[3], v[4], v[5], 1); break;
         case 9: text.set(v[0], v[1], v[2], 1), back.set(v[3], v[4], v[5], v[6]); break;
         default: text.set(v[0], v[1], v[2], v[3]), back.set(v[4], v[5], v[6], v[7]); break;
         }
         ok = true;
      }
      if (!ok)
      {
         Con::printWarning("k2dSceneWindow::setDebugBanner() - Invalid debug text colour specified; Must be at least three elements! (%s)",
                           argv[4]);
         return;
      }
   }
   // Reached only when every colour given was accepted, so a bad colour leaves the earlier font in
   // place as well.
   object->setDebugFont(argv[2], dAtoi(argv[3]), text, back);
}
