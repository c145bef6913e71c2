// What a scene object shares with the scene windows: its blending before it draws, the debug
// overlays, the object mouse callbacks and a GUI control attached to follow it.
#include "K2D/k2dObjectMarkers.h"
#include "K2D/k2dQuadBatch.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "gui/core/guiControl.h"
#include "platform/platformGL.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include <cmath>
#include <cstdio>

//-----------------------------------------------------------------------------
// Blending
//-----------------------------------------------------------------------------

void k2dSceneObject::applyBlending()
{
   // Whatever the batch holds was submitted before this object and must draw first.
   k2dQuadBatch::flushAll(true);
   // Without loaded GL functions no state can be set, so the method ends here; the batch flush
   // above has run by then.
   if (!GLBinding::isLoaded())
      return;
   if (mBlendingEnabled)
   {
      glEnable(GL_BLEND);
      glBlendFunc(GLenum(mSrcBlendFactor), GLenum(mDstBlendFactor));
      // GL keeps the current colour between draws, so both branches set it. Otherwise an unblended
      // object would take on the tint of the one drawn before it.
      glColor4f(mBlendColor.red, mBlendColor.green, mBlendColor.blue, mBlendColor.alpha);
   }
   else
   {
      glDisable(GL_BLEND);
      glColor4f(1, 1, 1, 1);
   }
}

//-----------------------------------------------------------------------------
// Debug overlays (world units; the scene window's projection is current)
//-----------------------------------------------------------------------------

namespace
{
   // Draws a closed outline: GL joins the last point to the first, so callers don't repeat the
   // start point. A count of 0 reads no points.
   void lineLoop(const Point2F *points, U32 count)
   {
      glBegin(GL_LINE_LOOP);
      for (U32 i = 0; i < count; i++)
         glVertex2f(points[i].x, points[i].y);
      glEnd();
   }

   void line(const Point2F &a, const Point2F &b)
   {
      glBegin(GL_LINES);
      glVertex2f(a.x, a.y);
      glVertex2f(b.x, b.y);
      glEnd();
   }

   void rectLoop(const Point2F &lo, const Point2F &hi)
   {
      // The corners go round the rectangle, since the loop joins neighbours; listing both diagonal
      // corners first would draw a crossed shape.
      const Point2F r[4] = {lo, Point2F(hi.x, lo.y), hi, Point2F(lo.x, hi.y)};
      lineLoop(r, 4);
   }

   /// The collision circle and polygon of a body as its detection mode draws them.
   void renderCollisionBounds(const k2dPhysics &ph)
   {
      const k2dPhysics::eCollisionDetection mode = ph.getCollisionDetection();
      const Point2F &pos = ph.getRenderPosition();
      if (mode == k2dPhysics::FULL || mode == k2dPhysics::CIRCLE)
      {
         const F32 r = ph.getCollisionCircleRadius();
         glBegin(GL_LINE_LOOP);
         // The step is one degree in radians, giving about 360 points; the line loop closes
         // whatever gap is left at the end.
         for (F32 a = 0.0f; a < 6.2831855f; a += 0.017453292f)
            glVertex2f(pos.x + r * std::cos(a), pos.y + r * std::sin(a));
         glEnd();
      }
      if (mode == k2dPhysics::FULL || mode == k2dPhysics::POLYGON)
      {
         const Vector<Point2F> &poly = ph.getScaledPolygon();
         F32 m[4];
         // The polygon is held in local space, so the render rotation and position are applied
         // here to match where the body is drawn.
         k2dRotationMatrix(ph.getRenderRotation(), m, nullptr);
         Vector<Point2F> world;
         for (const Point2F &p : poly)
            world.push_back(transformLocalToWorld(m, p, pos));
         lineLoop(world.address(), world.size());
         for (const Point2F &p : world)
         {
            // Marks each corner with a square 0.8 world units wide, whatever the size of the body.
            glBegin(GL_QUADS);
            glVertex2f(p.x - 0.4f, p.y - 0.4f);
            glVertex2f(p.x + 0.4f, p.y - 0.4f);
            glVertex2f(p.x + 0.4f, p.y + 0.4f);
            glVertex2f(p.x - 0.4f, p.y + 0.4f);
            glEnd();
         }
      }
   }

   /// Arrows along the normals of the recorded contacts: red where the bodies overlapped.
   void renderContactHistory(const k2dPhysics &ph)
   {
      // The arrow length comes from a script preference, 5 by default, and is held at 1 or more so
      // that a zero or negative setting still shows an arrow.
      const F32 length = getMax(Con::getFloatVariable("$pref::K2D::contactHistoryArrowLength", 5.0f), 1.0f);
      const F32 headA = getMax(0.1f * length, 1.0f);
      const F32 headB = 0.3f * length;
      (void)headA;
      for (const k2dCollisionStatus &s : ph.getContactHistory())
      {
         if (s.mOverlapped)
            glColor3f(1, 0, 0);
         else
            glColor3f(0, 1, 0);
         const Point2F n = s.mCollisionNormal;
         // At most two contacts are drawn per record, even if the count is higher.
         for (U32 c = 0; c < s.mContactCount && c < 2; c++)
         {
            const Point2F start = s.mSrcContacts[c];
            const Point2F end = start + n * length;
            line(start, end);
            const F32 angle = std::atan2(n.y, n.x);
            // The two head strokes run back from the tip: the normal's angle turned by half a
            // circle, then 30 degrees to either side. For the normal (1, 0) they point at 150 and
            // 210 degrees.
            const F32 sides[2] = {angle + 3.1415927f - 0.5235988f, angle + 3.1415927f + 0.5235988f};
            for (F32 side : sides)
               line(end, end + Point2F(std::cos(side), std::sin(side)) * getMax(headA, headB));
         }
      }
   }
}

// Draws the debug overlays chosen by mask bits in world units; neither rectangle argument is used.
// A bit set on the object or on its scene is enough to show an overlay.
void k2dSceneObject::renderObject(const RectF &, const RectF &)
{
   const U32 modes = mDebugMask | (mpSceneGraph ? mpSceneGraph->getDebugMask() : 0);
   // Contact recording follows the overlay bit. This stands before the early return so that
   // clearing the whole mask also turns the recording off.
   if ((modes & 0x40) == 0 && mPhysics.mContactHistoryEnabled)
      mPhysics.setContactHistoryEnabled(false);
   // Bit 0x01 alone draws nothing here; the scene window tests it for its statistics banner.
   if (modes == 0 || modes == 1)
      return;
   // Anything batched before the overlays draws under them.
   k2dQuadBatch::flushAll(true);
   glDisable(GL_BLEND);
   // The overlays are plain coloured lines; with texturing on, the bound texture would change
   // their colour.
   glDisable(GL_TEXTURE_2D);
   const Point2F &pos = mPhysics.getRenderPosition();
   const Point2F &h = mPhysics.getHalfSize();
   // Arm length for the cross marks: a fifth of the full width or height, whichever is smaller.
   // Half sizes of 10 and 5 give min(4, 2) = 2.
   const F32 r = getMin(0.2f * h.x * 2.0f, 0.2f * h.y * 2.0f);
   if (modes & 0x02)
   {
      glColor3f(0, 1, 1);
      // The first outline joins the object's world corners, the second is the axis-aligned clip
      // rectangle.
      lineLoop(mWorldCorners, 4);
      rectLoop(mWorldClipRectangle.point, mWorldClipRectangle.point + mWorldClipRectangle.extent);
   }
   if (modes & 0x80)
   {
      glColor3f(1, 0, 1);
      // The sort point is in units of the half size, so (0, 0) is the centre and (0, 1) lies on
      // the edge at pos.y + h.y.
      const Point2F c(pos.x + h.x * mSortPoint.x, pos.y + h.y * mSortPoint.y);
      line(Point2F(c.x - r, c.y - r), Point2F(c.x + r, c.y + r));
      line(Point2F(c.x - r, c.y + r), Point2F(c.x + r, c.y - r));
   }
   if ((modes & 0x20) && (mCollisionActiveSend || mCollisionActiveReceive))
   {
      glColor3f(0, 1, 0);
      renderCollisionBounds(mPhysics);
   }
   if (modes & 0x40)
   {
      // Recording starts with the first draw that has the bit set.
      if (!mPhysics.mContactHistoryEnabled)
         mPhysics.setContactHistoryEnabled(true);
      renderContactHistory(mPhysics);
   }
   if (modes & 0x04)
   {
      glColor3f(1, 1, 0);
      for (const LinkPoint &lp : mLinkPoints)
      {
         line(Point2F(lp.mWorldPosition.x - r, lp.mWorldPosition.y), Point2F(lp.mWorldPosition.x + r, lp.mWorldPosition.y));
         line(Point2F(lp.mWorldPosition.x, lp.mWorldPosition.y - r), Point2F(lp.mWorldPosition.x, lp.mWorldPosition.y + r));
      }
   }
   if ((modes & 0x08) && mpMountedTo)
   {
      // The parent may no longer have the link point, and then no line is drawn. Otherwise red
      // joins this object to the node and magenta joins the parent to it.
      if (const LinkPoint *lp = mpMountedTo->findLinkPoint(mMountNodeId))
      {
         glColor3f(1, 0, 0);
         line(pos, lp->mWorldPosition);
         glColor3f(1, 0, 1);
         line(mpMountedTo->getParentPhysics().getRenderPosition(), lp->mWorldPosition);
      }
   }
   if ((modes & 0x10) && mWorldLimitMode != WORLD_LIMIT_OFF)
   {
      glColor3f(1, 1, 1);
      rectLoop(mWorldLimitMin, mWorldLimitMax);
   }
   // Later draws start from white instead of the last overlay colour.
   glColor4f(1, 1, 1, 1);
}

//-----------------------------------------------------------------------------
// Mouse callbacks
//-----------------------------------------------------------------------------

void k2dSceneObject::onObjectMouseEvent(const char *callbackName, const void *inputEvent, const Point2F &worldPoint)
{
   // The caller must pass a GuiEvent or null, as the void pointer can't be checked; null sends 0
   // for the modifier and the click count.
   const GuiEvent *event = static_cast<const GuiEvent *>(inputEvent);
   char modifier[16], point[96], clicks[16];
   std::snprintf(modifier, sizeof(modifier), "%d", event ? S32(event->modifier) : 0);
   // The largest F32 prints as 39 digits, a point and 6 decimals, 47 characters with a sign. Two
   // of these, a space and the terminator fill the 96 bytes exactly.
   std::snprintf(point, sizeof(point), "%f %f", worldPoint.x, worldPoint.y);
   std::snprintf(clicks, sizeof(clicks), "%d", event ? S32(event->mouseClickCount) : 0);
   Con::executeMethodArgs(this, 4, callbackName, modifier, point, clicks);
}

//-----------------------------------------------------------------------------
// Attached GUI control
//-----------------------------------------------------------------------------

void k2dSceneObject::attachGui(GuiControl *control, k2dSceneWindow *window, bool sizeControl)
{
   // The old attachment goes first, while the pointers still name the objects whose delete
   // notifications must be cleared. Both arguments must be non-null.
   detachGui();
   mpAttachedGui = control;
   mpAttachedGuiSceneWindow = window;
   mAttachedGuiSizeControl = sizeControl;
   deleteNotify(control);
   deleteNotify(window);
   // The control becomes a child of the window because updateAttachedGui places it in window
   // coordinates. It leaves its old group before it joins the new one.
   if (control->getGroup() != window)
   {
      if (control->getGroup())
         control->getGroup()->removeObject(control);
      window->addObject(control);
   }
}

// Ends the following only: the control stays a child of the window with its last bounds. Calling
// it with nothing attached does no harm.
void k2dSceneObject::detachGui()
{
   if (mpAttachedGui)
      clearNotify(mpAttachedGui);
   if (mpAttachedGuiSceneWindow && mpAttachedGuiSceneWindow != mpAttachedGui)
      clearNotify(mpAttachedGuiSceneWindow);
   mpAttachedGui = nullptr;
   mpAttachedGuiSceneWindow = nullptr;
}

void k2dSceneObject::updateAttachedGui()
{
   if (!mpAttachedGui || !mpAttachedGuiSceneWindow)
      return;
   K2D_OBJECT_PROFILE_SCOPE(K2D_k2dSceneObject_updateAttachedGui);
   k2dSceneWindow *window = static_cast<k2dSceneWindow *>(mpAttachedGuiSceneWindow);
   GuiControl *control = static_cast<GuiControl *>(mpAttachedGui);
   // Camera coordinates of a window on another scene mean nothing for this object, so the
   // attachment ends with one warning instead of one per update.
   if (window->getSceneGraph() != mpSceneGraph)
   {
      Con::printWarning("k2dSceneObject::updateAttachedGui() - k2dSceneWindow is not attached to my k2dSceneGraph!");
      detachGui();
      return;
   }
   // worldToWindow reads the scale and corner stored in the current view, so these are brought up
   // to date first.
   window->calculateCameraView(&window->mCameraCurrent);
   const RectF &clip = mWorldClipRectangle;
   if (mAttachedGuiSizeControl)
   {
      // Both corners are converted and the size is their difference: at 0.125 world units per
      // pixel, a clip rectangle 10 units wide gives a control 80 pixels wide.
      const Point2F a = window->worldToWindow(clip.point);
      const Point2F b = window->worldToWindow(clip.point + clip.extent);
      control->setBoundsRect(RectI(k2dToPixel(a.x), k2dToPixel(a.y), k2dToPixel(b.x - a.x), k2dToPixel(b.y - a.y)));
   }
   else
   {
      // The control keeps its own size and is centred on the clip rectangle. The half extent is an
      // integer division, so a width of 25 moves it left by 12.
      const Point2F c = window->worldToWindow(clip.point + clip.extent * 0.5f);
      const Point2I &ext = control->getExtent();
      control->setBoundsRect(RectI(k2dToPixel(c.x - F32(ext.x / 2)), k2dToPixel(c.y - F32(ext.y / 2)), ext.x, ext.y));
   }
}

void k2dSceneObject::onWatchedObjectDeleted(SimObject *object)
{
   // Losing either object ends the attachment, since updateAttachedGui needs both and must not
   // reach a deleted one.
   if (object == mpAttachedGui || object == mpAttachedGuiSceneWindow)
   {
      mpAttachedGui = nullptr;
      mpAttachedGuiSceneWindow = nullptr;
   }
   Parent::onWatchedObjectDeleted(object);
}

ConsoleMethod(k2dSceneObject, attachGui, void, 4, 5, "(control, sceneWindow [, sizeControl = false]) A GUI control follows the object.")
{
   // argv[0] and argv[1] are taken by the call itself, so the script's arguments start at argv[2].
   // Both lookups come before the attach, so a bad name leaves an existing attachment as it was.
   GuiControl *control = nullptr;
   if (!Sim::findObject(argv[2], control))
   {
      Con::printWarning("k2dSceneObject::attachGui() - Couldn't find GuiControl %s!", argv[2]);
      return;
   }
   k2dSceneWindow *window = nullptr;
   if (!Sim::findObject(argv[3], window))
   {
      Con::printWarning("k2dSceneObject::attachGui() - Couldn't find k2dSceneWindow %s!", argv[3]);
      return;
   }
   object->attachGui(control, window, argc > 4 ? dAtob(argv[4]) : false);
}

ConsoleMethod(k2dSceneObject, detachGui, void, 2, 2, "() The attached GUI control stops following the object.")
{
   object->detachGui();
}
