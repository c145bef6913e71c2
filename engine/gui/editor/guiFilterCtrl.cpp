// The filter curve control.
#include "gui/editor/guiFilterCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "platform/platformGL.h"
#include "math/mMathFn.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiFilterCtrl);

namespace
{
/// The spline divides by the count less one: a curve has at least two points. A count
/// set by script is held below a size no curve needs.
const S32 MinPoints = 2, MaxPoints = 65536;
}

// identity() sizes the curve from mControlPoints, so the count is initialised first. A new curve
// has the points 0, 1/6, 2/6 and so on up to 1.
GuiFilterCtrl::GuiFilterCtrl() : mControlPoints(7), mCurKnot(0)
{
   identity();
}

// Both fields write straight to the members, past setPoints(), so count and curve can disagree
// until onWake() or beforeRender() matches them.
void GuiFilterCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("controlPoints", TypeS32, Offset(mControlPoints, GuiFilterCtrl));
   addField("filter", TypeF32Vector, Offset(mFilter, GuiFilterCtrl));
}

// Five points become 0, 0.25, 0.5, 0.75 and 1. It does not mark the control dirty; callers that
// need a redraw do so.
void GuiFilterCtrl::identity()
{
   const S32 n = std::clamp(mControlPoints, MinPoints, MaxPoints);
   mFilter.setSize(U32(n));
   for (S32 i = 0; i < n; i++)
      mFilter[U32(i)] = F32(i) / F32(n - 1);
}

void GuiFilterCtrl::setPoints(const Vector<F32>& values)
{
   // Too few values for a curve give the two-point line from 0 to 1; otherwise the count follows
   // the values.
   if (values.size() < U32(MinPoints))
   {
      mControlPoints = MinPoints;
      identity();
   }
   else
   {
      mFilter = values;
      mControlPoints = S32(values.size());
   }
   markDirty();
}

// Equal sizes leave the points alone, so an edited curve survives waking; a changed count discards
// it for the straight line.
void GuiFilterCtrl::matchPointCount()
{
   mControlPoints = std::clamp(mControlPoints, MinPoints, MaxPoints);
   if (U32(mControlPoints) != mFilter.size())
      identity();
}

bool GuiFilterCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   matchPointCount();
   return true;
}

void GuiFilterCtrl::beforeRender()
{
   // Compares with the clamped count, as matchPointCount() would set it, so an out-of-range count
   // does not reset the curve on every frame.
   if (U32(std::clamp(mControlPoints, MinPoints, MaxPoints)) != mFilter.size())
   {
      matchPointCount();
      markDirty();
   }
}

// With 5 points and t 0.6, x is 2.4: the result lies 0.4 of the way from point 2 to point 3, with
// points 1 and 4 shaping the bend.
F32 GuiFilterCtrl::evaluate(F32 t) const
{
   const S32 n = S32(mFilter.size());
   if (n < MinPoints)
      return 0.0f;
   const F32 x = std::clamp(t, 0.0f, 1.0f) * F32(n - 1);
   // At t 1 the floor is the last point, which has no successor; the last segment is used instead,
   // with f at 1.
   const S32 i = std::min(S32(std::floor(x)), n - 2);
   const F32 f = x - F32(i);
   const F32 p1 = mFilter[U32(i)], p2 = mFilter[U32(i + 1)];
   // An end segment lacks a neighbour, so the line is continued past the end: points 0 and 0.25
   // give -0.25.
   const F32 p0 = i > 0 ? mFilter[U32(i - 1)] : p1 + (p1 - p2);
   const F32 p3 = i + 2 < n ? mFilter[U32(i + 2)] : p2 + (p2 - p1);
   // The spline can swing beyond its points, so the result is held to 0 to 1.
   return std::clamp(catmullRom(f, p0, p1, p2, p3), 0.0f, 1.0f);
}

void GuiFilterCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   const Point2I ext = mBounds.extent;
   dgl::fillRect(offset, offset + ext - Point2I(1, 1), ColorI(255, 255, 255));
   dgl::drawRectOutline(offset, offset + ext - Point2I(1, 1), ColorI(0, 0, 0));

   const Point2I o = offset + Point2I(2, 2);
   const S32 W = ext.x - 4, H = ext.y - 4;
   glDisable(GL_TEXTURE_2D);
   glColor3f(0.9f, 0.9f, 0.9f);
   glBegin(GL_LINES);
   glVertex2i(o.x, o.y + H);
   glVertex2i(o.x + W, o.y);
   glEnd();
   glColor3f(0.4f, 0.4f, 0.4f);
   glBegin(GL_LINE_STRIP);
   // One vertex per pixel column, with the value turned over because y grows downwards. A width of
   // 0 or less skips the loop and its division.
   for (S32 i = 0; i < W; i++)
      glVertex2i(o.x + i, o.y + S32((1.0f - evaluate(F32(i) / F32(W))) * F32(H)));
   glEnd();

   const S32 n = S32(mFilter.size());
   for (S32 k = 0; n >= MinPoints && k < n; k++)
   {
      // Moving back by 2 centres the 4-pixel square on its point.
      const Point2I at(o.x - 2 + S32(F32(W) / F32(n - 1) * F32(k)), o.y - 2 + S32(F32(H) - F32(H) * mFilter[U32(k)]));
      dgl::fillRect(at, at + Point2I(4, 4), ColorI(255, 0, 0, 255));
   }
   drawVisibleChildren(offset, updateRect);
}

void GuiFilterCtrl::setGrabbedFrom(const GuiEvent& event)
{
   const S32 height = mBounds.extent.y;
   // The curve may have shrunk since the knot was picked, so the index is checked on each use.
   if (height <= 0 || mCurKnot < 0 || U32(mCurKnot) >= mFilter.size())
      return;
   const S32 y = screenToLocal(event.mousePoint).y;
   // At height 100, y 25 gives 0.75; positions above or below the control give 1 or 0.
   mFilter[U32(mCurKnot)] = 1.0f - F32(std::min(std::max(y, 0), height)) / F32(height);
   markDirty();
}

void GuiFilterCtrl::onMouseDown(const GuiEvent& event)
{
   captureMouse();
   takeKeyFocus();
   const Point2I p = screenToLocal(event.mousePoint);
   const S32 n = S32(mFilter.size());
   const F32 s = F32(mBounds.extent.x - 4) / F32(std::max(n - 1, 1));
   // Adding half the spacing s picks the nearest knot: width 104 with 5 points gives s 25, and x
   // 40 gives 52.5 / 25, knot 2.
   mCurKnot = s > 0 ? std::clamp(S32((s / 2 + F32(p.x)) / s), 0, n - 1) : 0;
   setGrabbedFrom(event);
}

void GuiFilterCtrl::onMouseDragged(const GuiEvent& event)
{
   // The knot stays the one picked on the press, so moving sideways does not change points.
   setGrabbedFrom(event);
}

void GuiFilterCtrl::onMouseUp(const GuiEvent&)
{
   releaseMouse();
   // Runs once per drag, on release; the moves before it only change the point and redraw.
   if (mConsoleCommand && mConsoleCommand[0])
      evalCommand();
}

ConsoleMethod(GuiFilterCtrl, getValue, const char*, 2, 2, "() Every point's value, each followed by a blank.")
{
   std::string text;
   char value[32];
   for (F32 v : object->getPoints())
   {
      dSprintf(value, sizeof(value), "%1.5f ", v);
      text += value;
   }
   // The local text ends with this function, so it is copied, with its terminator, into a console
   // buffer.
   char* out = Con::allocReturnBuffer(U32(text.size()) + 1);
   std::memcpy(out, text.c_str(), text.size() + 1);
   return out;
}

ConsoleMethod(GuiFilterCtrl, setValue, void, 3, 20, "(knots) The points: one text of values split at blanks, or one value each.")
{
   Vector<F32> values;
   // argc counts the method and the object too, so 3 means a single argument.
   if (argc == 3)
   {
      // The first 1023 characters, split at blanks.
      const std::string text(argv[2], std::min<size_t>(std::strlen(argv[2]), 1023));
      for (size_t at = 0; at < text.size();)
      {
         const size_t end = std::min(text.find(' ', at), text.size());
         // Skips the empty pieces between repeated blanks, which would otherwise become points of
         // 0.
         if (end > at)
            values.push_back(F32(dAtof(text.substr(at, end - at).c_str())));
         at = end + 1;
      }
   }
   else
      for (S32 i = 2; i < argc; i++)
         values.push_back(F32(dAtof(argv[i])));
   object->setPoints(values);
}

ConsoleMethod(GuiFilterCtrl, identity, void, 2, 2, "() The points on the line from 0 to 1.")
{
   object->identity();
   // Needed here because identity() itself asks for no redraw.
   object->markDirty();
}
