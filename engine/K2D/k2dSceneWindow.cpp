// The scene window: camera views, moves, shake, history, mount and view limit, the render
// through the camera with its statistics banner, and the mouse routing.
#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dQuadBatch.h"
#include "K2D/k2dSceneObject.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/core/guiCanvas.h"
#include "math/mMathFn.h"
#include "math/mRandom.h"
#include "platform/platformGL.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

IMPLEMENT_CONOBJECT(k2dSceneWindow);

k2dSceneWindow *k2dSceneWindow::smRenderingWindow = nullptr;

namespace
{
   const F32 TickSeconds = ITickable::TickMs / 1000.0f;
   const char *DefaultDebugFont = "Lucida Console";
   const S32 DefaultDebugFontSize = 12;

   /// printf into a string sized to the text.
   std::string formatText(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
   // Formats twice: the first pass only measures, the second writes into a string of that length.
   // An empty result or a format error gives an empty string.
   std::string formatText(const char *fmt, ...)
   {
      va_list args;
      va_start(args, fmt);
      // vsnprintf uses up the list it is given, so the measuring pass works on a copy and leaves
      // args for the second pass.
      va_list copy;
      va_copy(copy, args);
      const int n = std::vsnprintf(nullptr, 0, fmt, copy);
      va_end(copy);
      std::string out(n > 0 ? size_t(n) : 0, '\0');
      // The measured length leaves out the terminator, so the size passed is n + 1; the extra zero
      // lands on the string's own terminator.
      if (n > 0)
         std::vsnprintf(out.data(), size_t(n) + 1, fmt, args);
      va_end(args);
      return out;
   }

   // Compares exactly, with no tolerance, so the smallest difference between two camera areas
   // counts as a move.
   bool sameArea(const RectF &a, const RectF &b)
   {
      return a.point.x == b.point.x && a.point.y == b.point.y && a.extent.x == b.extent.x && a.extent.y == b.extent.y;
   }
}

// Start values that agree with each other; calculateCameraView derives the zoom area, the view
// corners and the scale from the area and zoom before they are used for drawing.
k2dSceneWindow::CameraView::CameraView()
   : mCameraArea(0, 0, 10, 10), mCameraZoom(1.0f), mCameraZoomArea(0, 0, 10, 10), mCameraViewMin(0, 0),
     mCameraViewMax(10, 10), mCameraScale(1, 1)
{
}

k2dSceneWindow::k2dSceneWindow()
   : mCameraInterpolationTime(2.0f), mPreviousTime(0), mCurrentTime(0), mRenderTime(0), mAccumulatedTime(0),
     mMovingCamera(false), mCameraMounted(false), mpMountedObject(nullptr), mMountOffset(0, 0), mMountLinkId(0),
     mMountForce(0), mPreMountPosition(0, 0), mPostMountPosition(0, 0), mViewLimitActive(false), mViewLimitMin(0, 0),
     mViewLimitMax(0, 0), mViewLimitArea(0, 0), mCameraShaking(false), mShakeLife(0), mCurrentShake(0), mShakeRamp(0),
     mCameraShakeOffset(0, 0), mpSceneGraph(nullptr), mLockMouse(false), mUseWindowMouseEvents(true),
     mUseObjectMouseEvents(false), mMouseEventGroupMaskFilter(~0u), mMouseEventLayerMaskFilter(~0u),
     mMouseEventInvisibleFilter(false), mRenderLayerMask(~0u), mRenderGroupMask(~0u), mpDontRenderObject(nullptr),
     mDebugTextColour(1, 1, 1, 1), mDebugBannerColour(0, 0, 1, 0.5f), mInterpolationMode(SIGMOID),
     mRenderOffset(0, 0), mRenderUpdateRect(0, 0, 0, 0)
{
   // startCameraMove adds an entry before it drops the oldest, so the list briefly holds one more
   // than the limit.
   mCameraHistory.reserve(HistoryLimit + 1);
   // Camera moves and shakes advance in processTick, so the window asks for ticks from the start.
   setProcessTicks(true);
}

k2dSceneWindow::~k2dSceneWindow() {}

void k2dSceneWindow::initPersistFields()
{
   Parent::initPersistFields();
   addField("lockMouse", TypeBool, Offset(mLockMouse, k2dSceneWindow));
   addField("useWindowMouseEvents", TypeBool, Offset(mUseWindowMouseEvents, k2dSceneWindow));
   addField("useObjectMouseEvents", TypeBool, Offset(mUseObjectMouseEvents, k2dSceneWindow));
   // Script names for the bits of an event's modifier value. The combined names are the sum of
   // left and right, as SHIFT 3 = 1 + 2, so a bitwise and with them matches either key.
   static const struct { const char *name; S32 value; } modifiers[] = {
      {"$EventModifier::LSHIFT", 1}, {"$EventModifier::RSHIFT", 2}, {"$EventModifier::SHIFT", 3},
      {"$EventModifier::LCTRL", 4},  {"$EventModifier::RCTRL", 8},  {"$EventModifier::CTRL", 12},
      {"$EventModifier::LALT", 16},  {"$EventModifier::RALT", 32},  {"$EventModifier::ALT", 48},
   };
   for (const auto &m : modifiers)
      Con::setIntVariable(m.name, m.value);
}

//-----------------------------------------------------------------------------
// Life
//-----------------------------------------------------------------------------

bool k2dSceneWindow::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The first view is 100 by 75 world units centred on the origin, which is the area (-50, -37.5,
   // 100, 75).
   setCurrentCameraPosition(0, 0, 100, 75);
   setCurrentCameraZoom(1.0f);
   mPreviousTime = mCurrentTime = mRenderTime = mAccumulatedTime = 0;
   // The banner font is opened when the banner is first drawn, so a game without a canvas
   // never builds glyph sheets.
   mDebugFont = Resource<GFont>();
   return true;
}

void k2dSceneWindow::onRemove()
{
   // Leaves the scene and releases a camera mount while this object is still registered, so
   // neither keeps a pointer to the window.
   resetSceneGraph();
   mMouseOverSet.clear();
   Parent::onRemove();
}

void k2dSceneWindow::applyNewBounds(const Point2I &newPosition, const Point2I &newExtent)
{
   Parent::applyNewBounds(newPosition, newExtent);
   // Bounds are also set before the window is registered, when there is no script object to call
   // yet.
   if (!isProperlyAdded())
      return;
   // The callback gets the position and extent as one string, "x y width height". The temporary
   // string lives until the call returns.
   Con::executeMethodArgs(this, 2, "onExtentChange",
                          formatText("%d %d %d %d", mBounds.point.x, mBounds.point.y, mBounds.extent.x,
                                     mBounds.extent.y).c_str());
}

//-----------------------------------------------------------------------------
// Scene
//-----------------------------------------------------------------------------

void k2dSceneWindow::setSceneGraph(k2dSceneGraph *scene)
{
   // Detaches from the old scene even if the new one is the same or null. The remembered
   // mouse-over ids belong to the old scene and go too, or its objects would get onMouseLeave
   // later.
   resetSceneGraph();
   mMouseOverSet.clear();
   if (!scene)
      return;
   scene->attachWindow(this);
   mpSceneGraph = scene;
}

void k2dSceneWindow::resetSceneGraph()
{
   if (mpSceneGraph)
      mpSceneGraph->detachWindow(this);
   // The mounted object belongs to the scene being left, so the camera lets go of it and stays
   // where it is.
   if (mCameraMounted)
      dismountCamera();
   mpSceneGraph = nullptr;
}

//-----------------------------------------------------------------------------
// Camera views
//-----------------------------------------------------------------------------

void k2dSceneWindow::calculateCameraView(CameraView *view)
{
   // Derives the visible world rectangle from the camera area, the zoom, the view limit and the
   // window size. Conversions between window and world use the stored result, so call this after a
   // change to any of them and before converting.
   RectF z = view->mCameraArea;
   // Zooming shrinks the area about its centre. The area (0, 0, 100, 75) at zoom 2 gives f = 0.5,
   // dx = 25 and dy = 18.75, so the zoom area is (25, 18.75, 50, 37.5).
   const F32 f = view->mCameraZoom > 0.0f ? 1.0f / view->mCameraZoom : view->mCameraZoom;
   const F32 dx = (z.extent.x - z.extent.x * f) * 0.5f;
   const F32 dy = (z.extent.y - z.extent.y * f) * 0.5f;
   z.point.x += dx;
   z.point.y += dy;
   z.extent.x -= 2.0f * dx;
   z.extent.y -= 2.0f * dy;
   // A zoom of zero or less, or an empty area, would leave no extent to divide by; a 1 by 1 view
   // takes its place. The negated test also catches NaN.
   if (!(z.extent.x > 0.0f) || !(z.extent.y > 0.0f))
      z.extent.set(1.0f, 1.0f);
   Point2F vmin = z.point;
   Point2F vmax(z.point.x + z.extent.x, z.point.y + z.extent.y);
   if (mViewLimitActive)
   {
      F32 *mins[2] = {&vmin.x, &vmin.y};
      F32 *maxs[2] = {&vmax.x, &vmax.y};
      const F32 lmin[2] = {mViewLimitMin.x, mViewLimitMin.y};
      const F32 lmax[2] = {mViewLimitMax.x, mViewLimitMax.y};
      const F32 lext[2] = {mViewLimitArea.x, mViewLimitArea.y};
      for (U32 a = 0; a < 2; a++)
      {
         const F32 size = *maxs[a] - *mins[a];
         // A view larger than the limit can't fit inside it, so it is centred on that axis: a size
         // of 120 in a limit from 0 to 100 becomes -10 to 110.
         if (size > lext[a])
         {
            *mins[a] = lmin[a] + lext[a] * 0.5f - size * 0.5f;
            *maxs[a] = *mins[a] + size;
         }
         else
         {
            // A view that fits is pushed back inside without changing size, and at most one of the
            // two terms is nonzero. A view from -20 to 30 in a limit from 0 to 100 shifts by 20,
            // to 0 to 50.
            const F32 shift = getMax(0.0f, lmin[a] - *mins[a]) + getMin(0.0f, lmax[a] - *maxs[a]);
            *mins[a] += shift;
            *maxs[a] += shift;
         }
      }
      z.point = vmin;
      z.extent.set(vmax.x - vmin.x, vmax.y - vmin.y);
   }
   view->mCameraZoomArea = z;
   view->mCameraViewMin = vmin;
   view->mCameraViewMax = vmax;
   // A window with no extent counts as one pixel, which keeps the division defined.
   const F32 ex = mBounds.extent.x > 0 ? F32(mBounds.extent.x) : 1.0f;
   const F32 ey = mBounds.extent.y > 0 ? F32(mBounds.extent.y) : 1.0f;
   // The scale is world units per window pixel: a view 100 units wide in a window of 800 pixels
   // gives 0.125.
   view->mCameraScale.set((vmax.x - vmin.x) / ex, (vmax.y - vmin.y) / ey);
}

Point2F k2dSceneWindow::windowToWorld(const Point2F &p) const
{
   // Takes window-local pixels, not screen coordinates. With a scale of 0.125 and a view starting
   // at 50, pixel 400 is world 50 + 50 = 100.
   const CameraView &v = mCameraCurrent;
   return Point2F(v.mCameraScale.x * p.x + v.mCameraViewMin.x, v.mCameraScale.y * p.y + v.mCameraViewMin.y);
}

Point2F k2dSceneWindow::worldToWindow(const Point2F &p) const
{
   // The inverse of windowToWorld, reading the same stored view. It doesn't clip: a point outside
   // the view gives a pixel outside the window.
   const CameraView &v = mCameraCurrent;
   return Point2F((p.x - v.mCameraViewMin.x) / v.mCameraScale.x, (p.y - v.mCameraViewMin.y) / v.mCameraScale.y);
}

//-----------------------------------------------------------------------------
// Camera commands
//-----------------------------------------------------------------------------

bool k2dSceneWindow::refusedWhileMounted(const char *method)
{
   // While mounted, updateCameraMount decides the camera position, so commands that set an area
   // are refused with a warning naming the method.
   if (!mCameraMounted)
      return false;
   Con::printWarning("k2dSceneWindow::%s - Cannot use this command when camera is mounted!", method);
   return true;
}

void k2dSceneWindow::setCurrentCameraArea(const RectF &area)
{
   if (refusedWhileMounted("setCurrentCameraArea"))
      return;
   stopCameraMove();
   mCameraCurrent.mCameraArea = area;
   // Making the target equal to the current view leaves no pending difference for a later
   // startCameraMove to act on.
   mCameraTarget = mCameraCurrent;
}

void k2dSceneWindow::setCurrentCameraPosition(F32 x, F32 y, F32 w, F32 h)
{
   if (refusedWhileMounted("setCurrentCameraPosition"))
      return;
   stopCameraMove();
   // x and y are the centre of the view, while the area stores its corner.
   mCameraCurrent.mCameraArea = RectF(x - w * 0.5f, y - h * 0.5f, w, h);
   mCameraTarget = mCameraCurrent;
}

void k2dSceneWindow::setTargetCameraArea(const RectF &area)
{
   if (refusedWhileMounted("setTargetCameraArea"))
      return;
   // Stopping comes first, because stopCameraMove overwrites the target of a running move with the
   // current view. With no move running the target's zoom is kept, so area and zoom targets can be
   // set one after the other.
   stopCameraMove();
   mCameraTarget.mCameraArea = area;
}

void k2dSceneWindow::setTargetCameraPosition(F32 x, F32 y, F32 w, F32 h)
{
   if (refusedWhileMounted("setTargetCameraPosition"))
      return;
   stopCameraMove();
   mCameraTarget.mCameraArea = RectF(x - w * 0.5f, y - h * 0.5f, w, h);
}

void k2dSceneWindow::setCurrentCameraZoom(F32 zoom)
{
   // Zoom may change while mounted, because the mount moves only the position of the area.
   stopCameraMove();
   mCameraCurrent.mCameraZoom = zoom;
   mCameraTarget = mCameraCurrent;
}

void k2dSceneWindow::setTargetCameraZoom(F32 zoom)
{
   stopCameraMove();
   mCameraTarget.mCameraZoom = zoom;
}

k2dSceneWindow::eInterpolationMode k2dSceneWindow::getInterpolationModeEnum(const char *label)
{
   if (label && dStricmp(label, "LINEAR") == 0)
      return LINEAR;
   // A null or unknown label also selects SIGMOID, the mode the constructor sets.
   return SIGMOID;
}

void k2dSceneWindow::stopCameraMove()
{
   // Ends a move where the camera is now and drops its target. Without a running move it does
   // nothing, so a target that was set but not started survives.
   if (!mMovingCamera)
      return;
   mPreviousTime = mCurrentTime = mRenderTime = mAccumulatedTime;
   mCameraTarget = mCameraCurrent;
   mMovingCamera = false;
}

void k2dSceneWindow::completeCameraMove()
{
   if (!mMovingCamera)
      return;
   mPreviousTime = mCurrentTime = mRenderTime = mAccumulatedTime;
   // Copies the whole target view, so the camera ends exactly on it even where the interpolation
   // only comes close.
   mCameraCurrent = mCameraTarget;
   mMovingCamera = false;
}

void k2dSceneWindow::startCameraMove(F32 seconds)
{
   // A mounted camera doesn't start a move. The warning comes only if the target area differs, so
   // a call that changes just the zoom target returns silently.
   if (mCameraMounted)
   {
      if (!sameArea(mCameraCurrent.mCameraArea, mCameraTarget.mCameraArea))
         Con::printWarning("k2dSceneWindow::startCameraMove - Cannot use this command when camera is mounted!");
      return;
   }
   // With source and target equal there is nothing to animate, and no entry is added to the undo
   // history.
   if (sameArea(mCameraCurrent.mCameraArea, mCameraTarget.mCameraArea) &&
       mCameraCurrent.mCameraZoom == mCameraTarget.mCameraZoom)
   {
      mMovingCamera = false;
      return;
   }
   if (mMovingCamera)
   {
      // A running move ends where it is; its target is kept for the new move.
      const CameraView target = mCameraTarget;
      stopCameraMove();
      mCameraTarget = target;
   }
   mCameraInterpolationTime = seconds;
   mPreviousTime = mCurrentTime = mRenderTime = mAccumulatedTime = 0;
   // The move runs from a copy of the current view, because updateCamera overwrites the current
   // view at each step.
   mCameraSource = mCameraCurrent;
   mMovingCamera = true;
   // The start view is what undo returns to, also when the move completes at once.
   mCameraHistory.push_back(mCameraSource);
   // The oldest view is dropped first, so undo always reaches the most recent moves.
   if (mCameraHistory.size() > HistoryLimit)
      mCameraHistory.erase(U32(0));
   // completeCameraMove acts only on a running move, so this must come after mMovingCamera is set.
   if (mIsZeroF32(mCameraInterpolationTime))
      completeCameraMove();
}

void k2dSceneWindow::undoCameraMove(F32 seconds)
{
   if (refusedWhileMounted("undoCameraMove"))
      return;
   if (mCameraHistory.empty())
      return;
   // Stopping resets the target, so the target is taken from the history only afterwards.
   stopCameraMove();
   mCameraInterpolationTime = seconds;
   mPreviousTime = mCurrentTime = mRenderTime = mAccumulatedTime = 0;
   mMovingCamera = true;
   mCameraSource = mCameraCurrent;
   // Moves back to the last start view and removes it from the history. The undo itself adds no
   // entry, so repeated calls step further back instead of swapping between two views.
   mCameraTarget = mCameraHistory.last();
   mCameraHistory.pop_back();
   if (mIsZeroF32(mCameraInterpolationTime))
      completeCameraMove();
}

F32 k2dSceneWindow::interpolate(eInterpolationMode mode, F32 from, F32 to, F32 t)
{
   switch (mode)
   {
   case LINEAR:
      if (t <= 0.0f)
         return from;
      if (t >= 1.0f)
         return to;
      return (1.0f - t) * from + t * to;
   case SIGMOID:
   {
      // Maps t from 0..1 to -1..1 and puts it through a steep S curve: t = 0.5 gives exactly one
      // half, t = 0.6 already about 0.95. The ends are only nearly 0 and 1, so completeCameraMove
      // sets the final view.
      const F32 x = mClamp((t - 0.5f) * 2.0f, -1.0f, 1.0f);
      const F32 s = mClamp(1.0f / (F32(std::pow(2.718282, -15.0 * x)) + 1.0f), 0.0f, 1.0f);
      return (1.0f - s) * from + s * to;
   }
   default:
      return from;
   }
}

void k2dSceneWindow::updateCamera()
{
   // A duration of zero or less counts as finished. The small tolerance ends the move even if
   // rounding keeps t just below 1.
   const F32 t = mCameraInterpolationTime > 0.0f ? mRenderTime / mCameraInterpolationTime : 1.0f;
   if (t >= 1.0f - 0.0001f)
   {
      completeCameraMove();
      return;
   }
   const RectF &s = mCameraSource.mCameraArea;
   const RectF &e = mCameraTarget.mCameraArea;
   RectF &c = mCameraCurrent.mCameraArea;
   c.point.x = interpolate(mInterpolationMode, s.point.x, e.point.x, t);
   c.point.y = interpolate(mInterpolationMode, s.point.y, e.point.y, t);
   c.extent.x = interpolate(mInterpolationMode, s.extent.x, e.extent.x, t);
   c.extent.y = interpolate(mInterpolationMode, s.extent.y, e.extent.y, t);
   mCameraCurrent.mCameraZoom =
      interpolate(mInterpolationMode, mCameraSource.mCameraZoom, mCameraTarget.mCameraZoom, t);
}

void k2dSceneWindow::processTick()
{
   if (mMovingCamera)
   {
      mAccumulatedTime += TickSeconds;
      mPreviousTime = mCurrentTime;
      mCurrentTime = mAccumulatedTime;
      // The drawn time starts one tick behind the accumulated time, which leaves interpolateTick a
      // span to move through between ticks.
      mRenderTime = mPreviousTime;
      updateCamera();
   }
   if (mCameraShaking)
   {
      // The strength falls in equal steps until the life runs out, and is held at zero so rounding
      // can't make it negative.
      mShakeLife -= TickSeconds;
      if (mShakeLife > 0.0f)
         mCurrentShake = getMax(mCurrentShake - mShakeRamp * TickSeconds, 0.0f);
      else
         stopCameraShake();
   }
}

void k2dSceneWindow::interpolateTick(F32 fraction)
{
   if (!mMovingCamera)
      return;
   // The fraction counts down: 1 gives the time of the previous tick, 0 that of the current one.
   // Frames between ticks show a smooth move, and the move may also complete here.
   mRenderTime = (1.0f - fraction) * mCurrentTime + fraction * mPreviousTime;
   updateCamera();
}

//-----------------------------------------------------------------------------
// Shake
//-----------------------------------------------------------------------------

void k2dSceneWindow::startCameraShake(F32 magnitude, F32 seconds)
{
   if (mIsZeroF32(magnitude) && mIsZeroF32(seconds))
   {
      stopCameraShake();
      return;
   }
   mCameraShaking = true;
   mCurrentShake = std::fabs(magnitude);
   mShakeLife = seconds;
   // The ramp brings the strength to zero just as the life ends: 10 over 2 seconds falls by 5 per
   // second. Zero seconds gives no ramp, and the next tick ends the shake.
   mShakeRamp = seconds != 0.0f ? mCurrentShake / seconds : 0.0f;
}

void k2dSceneWindow::stopCameraShake()
{
   mCameraShaking = false;
   mCameraShakeOffset.set(0, 0);
}

//-----------------------------------------------------------------------------
// Camera mount
//-----------------------------------------------------------------------------

void k2dSceneWindow::mountCamera(k2dSceneObject *object, const Point2F &offset, F32 force, bool sendToMount)
{
   if (!object)
      return;
   // A mounted camera can't be moving, so only the unmounted case has a move to stop. Mounting
   // again releases the old object first.
   if (mCameraMounted)
      dismountCamera();
   else
      stopCameraMove();
   mMountOffset = offset;
   mMountForce = force;
   mMountLinkId = object->addLinkPoint(offset);
   // Counts the camera as a user of the link point; dismountCamera gives the id back through
   // removeMountNode.
   for (k2dSceneObject::LinkPoint &lp : object->mLinkPoints)
      if (lp.mId == mMountLinkId)
         lp.mReferenceCount++;
   // The object points back at the window, and dismountCamera clears that pointer.
   object->mpCameraMountWindow = this;
   mpMountedObject = object;
   mCameraMounted = true;
   RectF &area = mCameraCurrent.mCameraArea;
   if (sendToMount)
   {
      // The link point's world position is read on the next line, so it is calculated first from
      // the object's present position.
      object->calculateMountNodes(object->getParentPhysics().getPosition());
      if (const k2dSceneObject::LinkPoint *lp = object->findLinkPoint(mMountLinkId))
         area.point.set(lp->mWorldPosition.x - area.extent.x * 0.5f, lp->mWorldPosition.y - area.extent.y * 0.5f);
   }
   mCameraTarget = mCameraCurrent;
   // Both ends start at the same point, so the first interpolated frame doesn't slide in from an
   // earlier mount.
   mPreMountPosition = mPostMountPosition = area.point;
}

void k2dSceneWindow::dismountCamera()
{
   if (!mCameraMounted)
      return;
   if (mpMountedObject)
   {
      mpMountedObject->removeMountNode(mMountLinkId);
      mpMountedObject->mpCameraMountWindow = nullptr;
   }
   mpMountedObject = nullptr;
   mCameraMounted = false;
   // The camera stays at the position last drawn; nothing jumps on dismount.
   mPreMountPosition = mPostMountPosition = mCameraCurrent.mCameraArea.point;
}

void k2dSceneWindow::dismountMe(k2dSceneObject *object)
{
   // Only the object that carries the camera may release it. With no mount the test is false and
   // dismountCamera returns at once.
   if (mCameraMounted && mpMountedObject != object)
   {
      Con::printWarning("k2dSceneWindow::dismountMe() - Object is not mounted by the camera!");
      return;
   }
   dismountCamera();
}

void k2dSceneWindow::updateCameraMount(F32 elapsed)
{
   if (!mCameraMounted || !mpMountedObject)
      return;
   // Each update starts where the last one ended. The area is set back to that point because
   // interpolateCameraMount has moved it for drawing since.
   mPreMountPosition = mPostMountPosition;
   RectF &area = mCameraCurrent.mCameraArea;
   area.point = mPreMountPosition;
   const k2dSceneObject::LinkPoint *lp = mpMountedObject->findLinkPoint(mMountLinkId);
   // Without the link point both mount positions are equal, so the camera holds still.
   if (!lp)
      return;
   const Point2F target(lp->mWorldPosition.x - area.extent.x * 0.5f, lp->mWorldPosition.y - area.extent.y * 0.5f);
   // Zero force is a rigid mount that lands on the target at once.
   if (mIsZeroF32(mMountForce))
      mPostMountPosition = target;
   else
   {
      // The force closes a share of the gap on each update: 0.02 seconds at force 10 gives u =
      // 0.2, a fifth of the way. Above 1 the target itself is used, so the camera can't overshoot.
      const F32 u = elapsed * mMountForce;
      mPostMountPosition = u > 1.0f ? target : mPreMountPosition + (target - mPreMountPosition) * u;
   }
   mCameraTarget.mCameraArea = area;
}

void k2dSceneWindow::interpolateCameraMount(F32 fraction)
{
   if (!mCameraMounted)
      return;
   // The fraction runs as in interpolateTick: 1 is the earlier position, 0 the later one. The
   // target area follows, so no difference is left to animate after a dismount.
   mCameraCurrent.mCameraArea.point = mPreMountPosition * fraction + mPostMountPosition * (1.0f - fraction);
   mCameraTarget.mCameraArea = mCameraCurrent.mCameraArea;
}

void k2dSceneWindow::setViewLimitOn(const Point2F &a, const Point2F &b)
{
   mViewLimitActive = true;
   // Any two opposite corners will do: (10, 0) and (0, 5) give the minimum (0, 0), the maximum
   // (10, 5) and the area (10, 5).
   mViewLimitMin.set(getMin(a.x, b.x), getMin(a.y, b.y));
   mViewLimitMax.set(getMax(a.x, b.x), getMax(a.y, b.y));
   mViewLimitArea = mViewLimitMax - mViewLimitMin;
}

//-----------------------------------------------------------------------------
// Mouse
//-----------------------------------------------------------------------------

Point2F k2dSceneWindow::eventToWindow(const GuiEvent &event)
{
   const Point2I local = screenToLocal(event.mousePoint);
   return Point2F(F32(local.x), F32(local.y));
}

void k2dSceneWindow::sendWindowMouseEvent(const char *name, const GuiEvent &event)
{
   // The view is recalculated before the conversion, since the camera or bounds may have changed
   // since the last draw.
   calculateCameraView(&mCameraCurrent);
   Point2F p = eventToWindow(event);
   // Scripts get a world point if a scene is attached, otherwise window pixels.
   if (mpSceneGraph)
      p = windowToWorld(p);
   Con::executeMethodArgs(this, 4, name, formatText("%d", event.modifier).c_str(),
                          formatText("%f %f", p.x, p.y).c_str(), formatText("%d", event.mouseClickCount).c_str());
}

namespace
{
   /// Scene objects by id: each is looked up again before it is used, since callbacks may
   /// delete any of them.
   k2dSceneObject *liveObject(SimObjectId id)
   {
      return dynamic_cast<k2dSceneObject *>(Sim::findObjectById(id));
   }

   bool containsId(const Vector<SimObjectId> &ids, SimObjectId id)
   {
      for (SimObjectId i : ids)
         if (i == id)
            return true;
      return false;
   }
}

// Delivers one event in a fixed order: mouse-locked objects, then leave, enter and the event
// itself for what is under the cursor. The callbacks run on local id lists, so scripts may delete
// objects, change the scene or pick for themselves meanwhile. The caller must have updated the
// camera view.
void k2dSceneWindow::sendObjectMouseEvents(const char *name, const GuiEvent &event)
{
   if (!mpSceneGraph)
      return;
   SimObjectPtr<k2dSceneWindow> self(this);
   const Point2F world = windowToWorld(eventToWindow(event));

   // Mouse-locked objects get every event wherever the cursor is.
   Vector<SimObjectId> locked;
   for (SimObject *o : mpSceneGraph->getMouseLockedObjects())
      locked.push_back(o->getId());
   for (SimObjectId id : locked)
      if (k2dSceneObject *o = liveObject(id))
         o->onObjectMouseEvent(name, &event, world);
   // A callback may have deleted this window or taken its scene away, so both are checked before
   // members are used again.
   if (self.isNull() || !mpSceneGraph)
      return;

   Vector<SimObjectId> picked;
   mpSceneGraph->pickPointObjects(world, mMouseEventGroupMaskFilter, mMouseEventLayerMaskFilter,
                                  mMouseEventInvisibleFilter, nullptr);
   for (k2dSceneObject *o : mpSceneGraph->getPickList())
      picked.push_back(o->getId());
   // The pick list belongs to the scene and holds raw pointers; it is copied to ids and emptied
   // before any callback runs.
   mpSceneGraph->clearPickList();

   const Vector<SimObjectId> previous = mMouseOverSet;
   if (picked.empty())
   {
      // The set is cleared before the callbacks, and the members aren't touched after them, so
      // this path needs no check that the window still exists.
      mMouseOverSet.clear();
      for (SimObjectId id : previous)
         if (k2dSceneObject *o = liveObject(id); o && o->getUseMouseEvents())
            o->onObjectMouseEvent("onMouseLeave", &event, world);
      return;
   }
   for (SimObjectId id : previous)
      if (!containsId(picked, id))
         if (k2dSceneObject *o = liveObject(id); o && o->getUseMouseEvents())
            o->onObjectMouseEvent("onMouseLeave", &event, world);
   for (SimObjectId id : picked)
      if (!containsId(previous, id))
         if (k2dSceneObject *o = liveObject(id); o && o->getUseMouseEvents())
            o->onObjectMouseEvent("onMouseEnter", &event, world);
   for (SimObjectId id : picked)
      if (k2dSceneObject *o = liveObject(id); o && o->getUseMouseEvents() && !containsId(locked, id))
         o->onObjectMouseEvent(name, &event, world);
   if (self.isNull() || !mpSceneGraph)
      return;

   // Pick again: the callbacks may have moved or deleted objects.
   mpSceneGraph->pickPointObjects(world, mMouseEventGroupMaskFilter, mMouseEventLayerMaskFilter,
                                  mMouseEventInvisibleFilter, nullptr);
   // Only objects that use mouse events are remembered; the next event compares its picks with
   // this set to find enters and leaves.
   mMouseOverSet.clear();
   for (k2dSceneObject *o : mpSceneGraph->getPickList())
      if (o->getUseMouseEvents())
         mMouseOverSet.push_back(o->getId());
   mpSceneGraph->clearPickList();
}

void k2dSceneWindow::routeMouse(const char *name, const GuiEvent &event, MouseCapture capture)
{
   // The capture changes before any callback, as a callback may delete the window.
   if (mLockMouse && capture == CaptureOn)
      captureMouse();
   else if (mLockMouse && capture == CaptureOff)
      releaseMouse();
   SimObjectPtr<k2dSceneWindow> self(this);
   if (mUseWindowMouseEvents)
      sendWindowMouseEvent(name, event);
   if (!self.isNull() && mUseObjectMouseEvents)
   {
      // The window callback may have moved the camera, so the view is calculated again before
      // objects are picked.
      calculateCameraView(&mCameraCurrent);
      sendObjectMouseEvents(name, event);
   }
}

void k2dSceneWindow::onMouseDown(const GuiEvent &event) { routeMouse("onMouseDown", event, CaptureOn); }
void k2dSceneWindow::onMouseUp(const GuiEvent &event) { routeMouse("onMouseUp", event, CaptureOff); }
void k2dSceneWindow::onRightMouseDown(const GuiEvent &event) { routeMouse("onRightMouseDown", event, CaptureOn); }
void k2dSceneWindow::onRightMouseUp(const GuiEvent &event) { routeMouse("onRightMouseUp", event, CaptureOff); }
void k2dSceneWindow::onMouseMove(const GuiEvent &event) { routeMouse("onMouseMove", event); }
void k2dSceneWindow::onMouseDragged(const GuiEvent &event) { routeMouse("onMouseDragged", event); }
void k2dSceneWindow::onRightMouseDragged(const GuiEvent &event) { routeMouse("onRightMouseDragged", event); }
// Entering and leaving the window goes straight to the window callback, whatever the two mouse
// flags say. Objects get their own enter and leave events from the picking.
void k2dSceneWindow::onMouseEnter(const GuiEvent &event) { sendWindowMouseEvent("onMouseEnter", event); }
void k2dSceneWindow::onMouseLeave(const GuiEvent &event) { sendWindowMouseEvent("onMouseLeave", event); }

bool k2dSceneWindow::onMouseWheelUp(const GuiEvent &event)
{
   // The parent's handler may run script that deletes the window, so the pointer is tested before
   // routing. The result is true in either case.
   SimObjectPtr<k2dSceneWindow> self(this);
   Parent::onMouseWheelUp(event);
   if (!self.isNull())
      routeMouse("onMouseWheelUp", event);
   return true;
}

bool k2dSceneWindow::onMouseWheelDown(const GuiEvent &event)
{
   SimObjectPtr<k2dSceneWindow> self(this);
   Parent::onMouseWheelDown(event);
   if (!self.isNull())
      routeMouse("onMouseWheelDown", event);
   return true;
}

void k2dSceneWindow::setMousePosition(const Point2F &worldPoint)
{
   GuiCanvas *canvas = owningCanvas();
   if (!canvas)
      return;
   if (!mpSceneGraph)
   {
      Con::printError("k2dSceneWindow::setMousePosition() - No scenegraph is attached to the window!");
      return;
   }
   // The stored view must be current before the conversion; the pixel is then turned from window
   // to screen coordinates for the canvas.
   calculateCameraView(&mCameraCurrent);
   const Point2F w = worldToWindow(worldPoint);
   canvas->setCursorPos(localToScreen(Point2I(k2dToPixel(w.x), k2dToPixel(w.y))));
}

Point2F k2dSceneWindow::getMousePosition()
{
   calculateCameraView(&mCameraCurrent);
   GuiCanvas *canvas = owningCanvas();
   // Without a canvas there is no cursor and the result is (0, 0); without a scene it is in window
   // pixels instead of world units.
   if (!canvas)
      return Point2F(0, 0);
   const Point2I local = screenToLocal(canvas->getCursorPos());
   const Point2F p(F32(local.x), F32(local.y));
   return mpSceneGraph ? windowToWorld(p) : p;
}

//-----------------------------------------------------------------------------
// Banner and render
//-----------------------------------------------------------------------------

bool k2dSceneWindow::setDebugFont(const char *fontName, S32 size, const ColorF &text, const ColorF &background)
{
   const char *cacheDir = Con::getGlobalVariable("$GUI::fontCacheDirectory");
   // A negative size is raised to 0 before the cast, which would otherwise turn -1 into
   // 4294967295.
   mDebugFont = GFont::loadOrCreate(fontName, U32(size < 0 ? 0 : size), cacheDir, 0);
   bool ok = true;
   if (mDebugFont.isNull())
   {
      // The default font replaces one that can't be loaded and the result is false, but the
      // colours below are applied in both cases.
      mDebugFont = GFont::loadOrCreate(DefaultDebugFont, DefaultDebugFontSize, cacheDir, 0);
      Con::printWarning("k2dSceneWindow::setDebugFont() - Invalid font selected! '%s' (%d). (Using default)",
                        fontName, size);
      ok = false;
   }
   mDebugTextColour = text;
   mDebugBannerColour = background;
   return ok;
}

GFont *k2dSceneWindow::getDebugFont() const { return (GFont *)mDebugFont; }

// Builds the text of banner row k, where rows 2 to 9 have content. Other rows, or a window without
// a scene, give an empty string.
std::string k2dSceneWindow::bannerLine(U32 k)
{
   k2dSceneGraph *g = mpSceneGraph;
   if (!g)
      return std::string();
   // Reads the last finished figures, not the current ones that drawControl hands to renderView.
   const k2dDebugStats &s = g->getLastStats();
   const RectF &a = mCameraCurrent.mCameraArea;
   switch (k)
   {
   case 2:
      return formatText("TotalObj : %7.1d /", S32(g->getSceneObjectCount()));
   case 3:
      return formatText("SceneTime: %7.1f / ActualFPS: %7.1f", g->getSceneTime(),
                        Con::getFloatVariable("fps::real"));
   case 4:
      // Prints the centre and size of the camera area before zoom and view limit: the area (-50,
      // -37.5, 100, 75) shows position 0, 0.
      return formatText("X-Pos    : %7.1f / Y-Pos    : %7.1f / X-Width  : %7.1f  / Y-Height : %7.1f / Zoom    : %7.1f /",
                        a.point.x + a.extent.x * 0.5f, a.point.y + a.extent.y * 0.5f, a.extent.x, a.extent.y,
                        mCameraCurrent.mCameraZoom);
   case 5:
      return formatText("X-Min    : %7.1f / Y-Min    : %7.1f / X-Max    : %7.1f  / Y-Max    : %7.1f /", a.point.x,
                        a.point.y, a.point.x + a.extent.x, a.point.y + a.extent.y);
   case 6:
      return formatText("BinReloc : %7.1d / MaxReloc : %7.1d / BinCollis: %7.1d  / MaxCollis: %7.1d / BinSearch: %7.1d",
                        S32(s.objectBinRelocations), S32(g->getMaxBinRelocations()), S32(s.objectBinCollisionSearches),
                        S32(g->getMaxBinCollisionSearches()), S32(s.objectBinSearches));
   case 7:
      return formatText("PotCol   : %7.1d / ActCol   : %7.1d / ColHit   : %7.1f%% / Contacts : %7.1d /",
                        S32(s.objectPotentialCollisions), S32(s.objectActualCollisions), s.objectHitPercCollisions,
                        S32(s.objectContacts));
   case 8:
      return formatText("PotRender: %7.1d / ActRender: %7.1d / RenderHit: %7.1f%% / SortedObj: %7.1d /",
                        S32(s.objectsPotentialRender), S32(s.objectsActualRendered), s.objectsHitPercRendered,
                        S32(s.objectsLayerSorted));
   case 9:
      return formatText("ParFree  : %7.1d / ParUsed  : %7.1d /", S32(s.particlesFree), S32(s.particlesUsed));
   default:
      return std::string();
   }
}

void k2dSceneWindow::drawBanner(const RectI &updateRect)
{
   // Opens the font on first use and passes the current colours back in, so colours set earlier
   // are kept.
   if (mDebugFont.isNull())
      setDebugFont(DefaultDebugFont, DefaultDebugFontSize, mDebugTextColour, mDebugBannerColour);
   GFont *font = getDebugFont();
   const S32 lineHeight = font ? S32(font->getHeight()) : DefaultDebugFontSize;
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   const S32 left = updateRect.point.x, top = updateRect.point.y;
   // The box has 8 pixels of margin and ten rows. With a line height of 12 it is 136 high; row 9
   // starts at 8 + 108 = 116 and ends 8 pixels above the bottom.
   dgl::fillRect(Point2I(left, top), Point2I(left + updateRect.extent.x, top + 16 + 10 * lineHeight),
                 ColorI(mDebugBannerColour));
   // Without a font the background is still drawn, sized by the default font size.
   if (!font)
      return;
   dgl::setTextBaseColor(mDebugTextColour);
   dgl::setModulationColor(mDebugTextColour);
   for (U32 k = 2; k <= 9; k++)
   {
      const std::string line = bannerLine(k);
      dgl::drawTextUtf8(font, Point2I(left + 8, top + 8 + S32(k) * lineHeight), line.c_str());
   }
   dgl::resetModulationColor();
}

void k2dSceneWindow::drawControl(Point2I offset, const RectI &updateRect)
{
   PROFILE_SCOPE(K2D_k2dSceneWindow_onRender);
   if (mpSceneGraph)
   {
      // Rendering the scene may run code that deletes this window, so a watching pointer is kept
      // for the checks below.
      SimObjectPtr<k2dSceneWindow> self(this);
      k2dSceneGraph *scene = mpSceneGraph;
      mRenderOffset = offset;
      mRenderUpdateRect = updateRect;
      scene->setRenderingWindow(this);
      calculateCameraView(&mCameraCurrent);
      const CameraView &v = mCameraCurrent;

      // The update rectangle may be only part of the window, so the projection covers just the
      // matching part of the world. At 0.125 units per pixel, a rectangle starting 80 pixels in
      // begins 10 units right of the view's edge.
      F32 left = v.mCameraViewMin.x + F32(updateRect.point.x - offset.x) * v.mCameraScale.x;
      F32 right = left + F32(updateRect.extent.x) * v.mCameraScale.x;
      F32 top = v.mCameraViewMin.y + F32(updateRect.point.y - offset.y) * v.mCameraScale.y;
      F32 bottom = top + F32(updateRect.extent.y) * v.mCameraScale.y;
      if (mCameraShaking)
      {
         const F32 ex = mBounds.extent.x > 0 ? F32(mBounds.extent.x) : 1.0f;
         const F32 ey = mBounds.extent.y > 0 ? F32(mBounds.extent.y) : 1.0f;
         // The strength is the full width of the shake in window pixels: 8 at 0.125 units per
         // pixel gives rx = 0.5, an offset of up to 4 pixels either way.
         const F32 rx = v.mCameraZoomArea.extent.x / ex * mCurrentShake * 0.5f;
         const F32 ry = v.mCameraZoomArea.extent.y / ey * mCurrentShake * 0.5f;
         mCameraShakeOffset.set(rx > 0 ? gRandGen.randF(-rx, rx) : 0.0f, ry > 0 ? gRandGen.randF(-ry, ry) : 0.0f);
         // Only the projection edges are shifted; the stored view stays still, so mouse positions
         // don't shake.
         left += mCameraShakeOffset.x;
         right += mCameraShakeOffset.x;
         top += mCameraShakeOffset.y;
         bottom += mCameraShakeOffset.y;
      }
      GLint savedViewport[4] = {0, 0, 0, 0};
      // The matrices are kept on GL's stacks but the viewport isn't, so it is saved by hand.
      glGetIntegerv(GL_VIEWPORT, savedViewport);
      glMatrixMode(GL_PROJECTION);
      glPushMatrix();
      glLoadIdentity();
      // Bottom is the larger y value, so world y grows down the screen, as in window coordinates.
      glOrtho(left, right, bottom, top, 0.0, 3.0);
      dgl::setViewport(updateRect);
      glMatrixMode(GL_MODELVIEW);
      glPushMatrix();
      glLoadIdentity();
      glEnable(GL_ALPHA_TEST);
      // Fully transparent fragments are dropped.
      glAlphaFunc(GL_GREATER, 0.0f);
      glDisable(GL_DEPTH_TEST);

      k2dSceneObject *hidden = mpDontRenderObject.getObject();
      SimObjectPtr<k2dSceneObject> hiddenRef(hidden);
      // The object this window must not show is hidden just for this render, and only if it was
      // visible, so an object that was already hidden isn't turned on afterwards.
      const bool hide = hidden && hidden->getVisible();
      if (hide)
         hidden->setVisible(false);
      // The outer value is restored after the render, so a render nested inside another window's
      // leaves that one's pointer intact.
      k2dSceneWindow *const outerWindow = smRenderingWindow;
      smRenderingWindow = this;
      scene->renderView(v.mCameraZoomArea, mRenderLayerMask, mRenderGroupMask, &scene->getCurrentStats());
      smRenderingWindow = outerWindow;
      // The object may have been deleted during the render, which the watching pointer shows.
      if (hide && !hiddenRef.isNull())
         hiddenRef->setVisible(true);
      glDisable(GL_ALPHA_TEST);
      // The GL state is put back before the check on the window, because the pushed matrices must
      // be popped even if the window is gone.
      glMatrixMode(GL_PROJECTION);
      glPopMatrix();
      glMatrixMode(GL_MODELVIEW);
      glPopMatrix();
      glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
      if (self.isNull())
         return;
      // The scene is tested again since it may have been detached during the render. The banner
      // comes after the matrices are restored, as it is laid out in GUI pixels.
      if (mpSceneGraph && (mpSceneGraph->getDebugMask() & 1))
         drawBanner(updateRect);
      if (mpSceneGraph)
         mpSceneGraph->setRenderingWindow(nullptr);
   }
   // Child controls, such as those attached to scene objects, are drawn over the scene and the
   // banner.
   drawVisibleChildren(offset, updateRect);
   // The scene can change from frame to frame, so the window asks to be drawn again each time.
   markDirty();
}
