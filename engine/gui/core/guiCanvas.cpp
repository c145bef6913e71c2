/*
 * Sits at the root of a control tree whose child order is the stacking order: index 0 is the
 * content and later children lie on top. Raw device events enter through routeInputEvent and
 * processMouseMove, which update the shared mLastEvent and cursor position and pass the event to
 * the key focus, the mouse-locked control or the control under the cursor. Changes to the stack
 * rebuild the accelerator map and the hover control, since both depend on which children are
 * present. renderFrame fits the children to the window, runs their pre-render, then draws them
 * from the bottom up, followed by tooltip and cursor. A second canvas class moves the buffer swap
 * to the end of its own frame, and the console functions at the end create the single global
 * canvas and expose it to script.
 */
#include "gui/core/guiCanvas.h"

#include <algorithm>
#include <cstdio>

#include "console/console.h"
#include "game/demoGame.h"
#include "platform/gameInterface.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platform/platformGL.h"
#include "platform/platformInput.h"
#include "platform/platformString.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"
#include "platform/profiler.h"

// Set by makeCanvas once registration has succeeded and cleared by the destructor; a non-null
// value also blocks the creation of a second canvas.
GuiCanvas* Canvas = nullptr;

IMPLEMENT_CONOBJECT(GuiCanvas);

namespace
{
   // Button and key values are compared with an event's objInst, the Object values with its
   // objType. TabKey and ButtonObject can therefore share the value 2: they are tested on
   // different fields and for different devices.
   enum
   {
      LeftButton = 256,
      RightButton = 257,
      MiddleButton = 258,
      ButtonObject = 2,
      XAxisObject = 523,
      YAxisObject = 524,
      WheelObject = 525,
      TabKey = 2,
   };

   /// Widened for matching: any shift sets both shift bits, likewise control and alt.
   U32 widenModifiers(U32 m)
   {
      // The test passes on either bit of the mask and the OR then sets both, so a left-hand key
      // and a right-hand key give the same value. With a mask of binary 11, both 01 and 10 become
      // 11.
      if (m & SI_SHIFT)
         m |= SI_SHIFT;
      if (m & SI_CTRL)
         m |= SI_CTRL;
      if (m & SI_ALT)
         m |= SI_ALT;
      // Bits outside the three masks pass through unchanged, so they still have to match exactly.
      return m;
   }
}

GuiCanvas::GuiCanvas()
   : mPixelsPerMickey(1.0f), mCursorEnabled(true), mShowCursor(true), mRenderFront(false), mCursorPt(0.0f, 0.0f),
     mLastCursorPt(0, 0), mDefaultCursor(nullptr), mLastCursor(nullptr), mLastCursorEnabled(false), mPrevMouseTime(0),
     mLeftMouseLast(false), mRightMouseLast(false), mMiddleMouseLast(false), mLastMouseClickCount(0),
     mLastMouseDownTime(0), mLeftMouseClicked(false), mMiddleMouseClicked(false), mRightMouseClicked(false),
     mMouseDownPoint(0.0f, 0.0f), mHoverControlStart(0), mHoverPosition(0, 0), mHoverPositionSet(false),
     mHoverLeftControlTime(0)
{
   // A starting size that lasts until fitChildrenToWindow reads the real window. It has to be set
   // before resetDirtyRects, which copies mBounds.
   mBounds.set(Point2I(0, 0), Point2I(320, 320));
   mAwake = true;
   mDoubleClickMoveBuffer.set(Input::getDoubleClickWidth(), Input::getDoubleClickHeight());
   mDoubleClickTime = S32(Input::getDoubleClickTime());
   resetDirtyRects();
}

GuiCanvas::~GuiCanvas()
{
   // A frame left with swapBuffersLater may still be waiting, so it is shown before the canvas
   // goes.
   Video::presentFrame();
   // makeCanvas also deletes a canvas that failed to register, and at that point the global does
   // not refer to it.
   if (Canvas == this)
      Canvas = nullptr;
}

//-----------------------------------------------------------------------------
// Key focus, hover and mouse lock
//-----------------------------------------------------------------------------

void GuiCanvas::recordKeyFocusChild(GuiControl* descendant)
{
   GuiControl* old = mFirstResponder;
   // Null, or a control whose profile refuses key focus, leaves the present responder in place and
   // notifies nobody.
   if (descendant && descendant->getProfile() && descendant->getProfile()->mCanKeyFocus)
      mFirstResponder = descendant;
   // The field has already changed here, so the losing control sees the new responder if it asks
   // the canvas from its callback.
   if (old && old != mFirstResponder)
      old->onLoseFirstResponder();
}

// Compares the control under the cursor with the remembered one and sends leave and enter only on
// a change, so calling it for every mouse event is harmless to handlers.
void GuiCanvas::updateHoverControl(const GuiEvent& event)
{
   if (empty())
   {
      // With no children left the old hover control is dropped without a leave call.
      mMouseControl = nullptr;
      return;
   }
   GuiControl* hit = hitTestChildren(event.mousePoint, -1);
   if (hit == (GuiControl*)mMouseControl)
      return;
   if (mMouseControl.getObject())
      mMouseControl->onMouseLeave(event);
   // Assigned between the two calls: during onMouseLeave the canvas still names the old control,
   // during onMouseEnter the new one.
   mMouseControl = hit;
   if (hit)
      hit->onMouseEnter(event);
}

// Used after the stack changes, when another control can come under a cursor that has not moved
// and no mouse event would report it.
void GuiCanvas::refreshHoverControl()
{
   mLastEvent.mousePoint = getCursorPos();
   updateHoverControl(mLastEvent);
}

// Needs a locked control; ROUTE_MOVE checks for one first. mMouseControl follows the cursor as
// usual, but enter and leave go to the locked control alone. With A locked, moving A to B sends A
// a leave, B to C sends nothing, and C back to A sends A an enter.
void GuiCanvas::trackLockedHover(const GuiEvent& event)
{
   GuiControl* hit = hitTestChildren(event.mousePoint, -1);
   if (hit == (GuiControl*)mMouseControl)
      return;
   if ((GuiControl*)mMouseControl == (GuiControl*)mMouseCapturedControl)
      mMouseCapturedControl->onMouseLeave(event);
   else if (hit == (GuiControl*)mMouseCapturedControl)
      mMouseCapturedControl->onMouseEnter(event);
   mMouseControl = hit;
}

void GuiCanvas::lockMouse(GuiControl* control)
{
   // The first lock holds: a later request is ignored until the holder calls unlockMouse.
   if (mMouseCapturedControl.getObject())
      return;
   mMouseCapturedControl = control;
   // The hover control is told the mouse has left, since the lock now takes its events.
   // mMouseControl itself stays, because it records where the cursor is.
   if (mMouseControl.getObject() && (GuiControl*)mMouseControl != control)
   {
      GuiEvent event = mLastEvent;
      event.mousePoint = getCursorPos();
      mMouseControl->onMouseLeave(event);
   }
}

void GuiCanvas::unlockMouse(GuiControl* control)
{
   // A control that does not hold the lock cannot release it.
   if ((GuiControl*)mMouseCapturedControl != control)
      return;
   GuiEvent event = mLastEvent;
   event.mousePoint = getCursorPos();
   GuiControl* hit = empty() ? nullptr : hitTestChildren(event.mousePoint, -1);
   // If the cursor ended up over another control, that one now gets the enter that was withheld
   // during the lock. No leave is sent from here; trackLockedHover sends it as the cursor moves
   // off the holder.
   if (hit != (GuiControl*)mMouseCapturedControl)
   {
      mMouseControl = hit;
      if (hit)
         hit->onMouseEnter(event);
   }
   // Cleared last, so the lock still stands while onMouseEnter runs above.
   mMouseCapturedControl = nullptr;
}

//-----------------------------------------------------------------------------
// Cursor
//-----------------------------------------------------------------------------

void GuiCanvas::setCursor(GuiCursor* cursor)
{
   mDefaultCursor = cursor;
   // The canvas draws its own cursor in renderFrame, so the platform's is hidden to avoid showing
   // two.
   if (mShowCursor)
      Input::setCursorVisible(false);
}

void GuiCanvas::setCursorOn(bool on)
{
   mCursorEnabled = on;
   // Forgetting the hover control sends no leave; once the cursor is on again, the next hover
   // update sends a fresh enter.
   if (!on)
      mMouseControl = nullptr;
}

void GuiCanvas::setCursorPos(const Point2I& pt)
{
   // Both positions are set together, because the canvas keeps its own in floating point and would
   // otherwise disagree with the platform's.
   mCursorPt.set(F32(pt.x), F32(pt.y));
   Input::setCursorPos(pt.x, pt.y);
}

void GuiCanvas::setCursorVisible(bool visible)
{
   mShowCursor = visible;
   Input::setCursorVisible(visible);
}

//-----------------------------------------------------------------------------
// Input routing
//-----------------------------------------------------------------------------

bool GuiCanvas::routeInputEvent(const InputEvent* event)
{
   // The key focus sees the raw event of whatever device before the canvas interprets it, and can
   // consume it by returning true.
   if (mFirstResponder && mFirstResponder->onInputEvent(*event))
      return true;

   if (event->deviceType == KeyboardDeviceType)
   {
      mLastEvent.ascii = event->ascii;
      mLastEvent.modifier = event->modifier;
      mLastEvent.keyCode = U8(event->objInst);
      const U32 mods = widenModifiers(event->modifier);
      // The modifiers must match exactly after widening, so Ctrl+Shift+S does not trigger Ctrl+S.
      // The first entry wins on duplicates, and rebuildAccelerators registers the topmost child
      // first, which gives it priority.
      auto findAccelerator = [&]() -> const AccKeyMap* {
         for (const AccKeyMap& acc : mAcceleratorMap)
            if (acc.keyCode == event->objInst && acc.modifier == mods)
               return &acc;
         return nullptr;
      };

      if (event->action == SI_MAKE)
      {
         // A press is offered in a fixed order: key focus, then Tab movement, then accelerators.
         // Each step that takes it ends the search.
         if (mFirstResponder && mFirstResponder->onKeyDown(mLastEvent))
            return true;
         if (isCursorOn() && event->objInst == TabKey && !empty())
         {
            // Shift may be combined with other modifiers here, while forward tabbing wants none at
            // all. If the focus cannot move, the key falls through to the accelerators.
            if (event->modifier & SI_SHIFT)
            {
               if (tabBackward())
                  return true;
            }
            else if (event->modifier == 0)
            {
               if (tabForward())
                  return true;
            }
         }
         if (const AccKeyMap* acc = findAccelerator())
         {
            acc->ctrl->onAcceleratorPress(acc->index);
            return true;
         }
         return false;
      }
      if (event->action == SI_BREAK)
      {
         if (mFirstResponder && mFirstResponder->handleKeyRelease(mLastEvent))
            return true;
         if (const AccKeyMap* acc = findAccelerator())
         {
            acc->ctrl->onAcceleratorRelease(acc->index);
            return true;
         }
         return false;
      }
      if (event->action == SI_REPEAT)
      {
         // A held key repeats the accelerator's press, and here the accelerator comes before the
         // key focus. The event counts as handled even when neither exists.
         if (const AccKeyMap* acc = findAccelerator())
            acc->ctrl->onAcceleratorPress(acc->index);
         else if (mFirstResponder)
            mFirstResponder->handleKeyRepeat(mLastEvent);
         return true;
      }
      return false;
   }

   if (event->deviceType == MouseDeviceType && isCursorOn())
   {
      mLastEvent.modifier = event->modifier;
      if (event->objType == ButtonObject)
      {
         mLastEvent.mousePoint = getCursorPos();
         // Noted on press and release alike; processMouseMove measures from this point whether the
         // cursor has strayed too far for a multiple click.
         mMouseDownPoint = mCursorPt;
         routeButton(event->objInst, event->action == SI_MAKE);
         return true;
      }
      if (event->objType == XAxisObject || event->objType == YAxisObject)
      {
         F32& coord = event->objType == XAxisObject ? mCursorPt.x : mCursorPt.y;
         // The inner max keeps the upper bound at 0 or more, since std::clamp requires ordered
         // bounds and an empty canvas would give -1. With an extent of 320, moving 5 from 318
         // gives 323, which is clamped to 319.
         const S32 limit = (event->objType == XAxisObject ? mBounds.extent.x : mBounds.extent.y) - 1;
         S32 moved = S32(coord + mPixelsPerMickey * event->fValue);
         moved = std::clamp(moved, 0, std::max(limit, 0));
         // The position is cut to whole pixels, so a step of 0.4 from 100 stays at 100 and routes
         // nothing.
         if (F32(moved) == coord)
            return true;
         coord = F32(moved);
         mLastEvent.mousePoint = getCursorPos();
         // In journal playback the movement comes from the recording, so the platform cursor is
         // moved along to match.
         if (gGame && gGame->getJournalMode() == GameInterface::JournalPlay)
            Input::setCursorPos(mLastEvent.mousePoint.x, mLastEvent.mousePoint.y);
         routeCursorMove();
         return true;
      }
      if (event->objType == WheelObject)
      {
         mLastEvent.mousePoint = getCursorPos();
         // Zero counts as a step up.
         if (event->fValue < 0.0f)
            routeMouseWheelDown(mLastEvent);
         else
            routeMouseWheelUp(mLastEvent);
         return false;
      }
   }
   return false;
}

void GuiCanvas::routeButton(U16 button, bool down)
{
   if (down)
   {
      // One flag per button, cleared by processMouseMove once the cursor leaves the double-click
      // area. A button whose flag is clear starts again at a count of 1.
      bool& clicked = button == LeftButton ? mLeftMouseClicked : button == RightButton ? mRightMouseClicked
                                                                                       : mMiddleMouseClicked;
      const U32 now = Platform::getGameMilliseconds();
      // Measured from the previous press, not from the first of the series. With a delay of 500
      // ms, presses at 1000, 1300 and 1900 count 1, 2 and 1. The unsigned subtraction stays right
      // when the millisecond clock wraps.
      if (!clicked || S32(now - mLastMouseDownTime) > mDoubleClickTime)
      {
         clicked = true;
         mLastMouseClickCount = 1;
      }
      else
         mLastMouseClickCount++;
      mLastMouseDownTime = now;
      mLastEvent.mouseClickCount = mLastMouseClickCount;
#ifdef ORVANE_TEST_SEAMS
      if (!mClickLog.empty())
         mClickLog += ' ';
      mClickLog += std::to_string(mLastMouseClickCount);
#endif
      // A button with another number is still counted above but is sent to no control.
      if (button == LeftButton)
         routeMouseDown(mLastEvent);
      else if (button == RightButton)
         routeRightMouseDown(mLastEvent);
      else if (button == MiddleButton)
         routeMiddleMouseDown(mLastEvent);
   }
   else if (button == LeftButton)
      routeMouseUp(mLastEvent);
   else if (button == RightButton)
      routeRightMouseUp(mLastEvent);
   else if (button == MiddleButton)
      routeMiddleMouseUp(mLastEvent);
}

// The Last flags, kept by the button routes, decide between drag and move. With several buttons
// held, left takes precedence over right and right over middle.
void GuiCanvas::routeCursorMove()
{
   if (mLeftMouseLast)
      routeMouseDragged(mLastEvent);
   else if (mRightMouseLast)
      routeRightMouseDragged(mLastEvent);
   else if (mMiddleMouseLast)
      routeMiddleMouseDragged(mLastEvent);
   else
      routeMouseMove(mLastEvent);
}

void GuiCanvas::processMouseMove(const MouseMoveEvent* event)
{
   if (!isCursorOn())
      return;
   mLastEvent.modifier = event->modifier;
   // Covers a share of the way to the reported position. At a factor of 1 the cursor lands on it;
   // at 0.5 a move from 100 towards 200 stops at 150.
   mCursorPt.x += (F32(event->xPos) - mCursorPt.x) * mPixelsPerMickey;
   mCursorPt.y += (F32(event->yPos) - mCursorPt.y) * mPixelsPerMickey;
   // The clamp applies when the preference is false; unset, it counts as true and the cursor may
   // lie outside the canvas.
   if (!Con::getBoolVariable("$pref::Gui::noClampOrvaneCursorToWindow", true))
   {
      mCursorPt.x = std::clamp(mCursorPt.x, 0.0f, F32(std::max(mBounds.extent.x - 1, 0)));
      mCursorPt.y = std::clamp(mCursorPt.y, 0.0f, F32(std::max(mBounds.extent.y - 1, 0)));
   }
   // Straying beyond the buffer on either axis ends the click series of all three buttons. With a
   // buffer of 4, a distance of exactly 4 still keeps it.
   if (std::fabs(mCursorPt.x - mMouseDownPoint.x) > F32(mDoubleClickMoveBuffer.x) ||
       std::fabs(mCursorPt.y - mMouseDownPoint.y) > F32(mDoubleClickMoveBuffer.y))
      mLeftMouseClicked = mRightMouseClicked = mMiddleMouseClicked = false;
   mLastEvent.mousePoint = getCursorPos();
   routeCursorMove();
}

void GuiCanvas::routeMouseDown(const GuiEvent& event)
{
   mPrevMouseTime = Platform::getGameMilliseconds();
   mLeftMouseLast = true;
   if (mMouseCapturedControl.getObject())
   {
      mMouseCapturedControl->onMouseDown(event);
      return;
   }
   // Walks from the topmost child down. Unlike the other buttons, a left press does not go through
   // the hover control, because it may have to pass through a control that does not take it.
   for (S32 i = size() - 1; i >= 0; i--)
   {
      GuiControl* child = childAt(i);
      // The hit test expects a point relative to the child, so the child's position is subtracted.
      GuiControl* hit = child->hitTestChildren(event.mousePoint - child->getPosition(), -1);
      // An inactive control without a modal profile lets the press through to the next child
      // below. A modal one receives it even when inactive, which shields what lies under it.
      if (hit && (hit->isActive() || (hit->getProfile() && hit->getProfile()->mModal)))
      {
         hit->onMouseDown(event);
         return;
      }
   }
}

void GuiCanvas::routeMouseUp(const GuiEvent& event)
{
   mPrevMouseTime = Platform::getGameMilliseconds();
   // Cleared before the handler is called, so cursor movement from here on is no longer routed as
   // a left drag.
   mLeftMouseLast = false;
   if (mMouseCapturedControl.getObject())
      mMouseCapturedControl->onMouseUp(event);
   else
   {
      // Without a lock the release goes to whatever is under the cursor now, which need not be the
      // control that got the press. A control that wants both has to lock the mouse.
      updateHoverControl(event);
      if (mMouseControl.getObject())
         mMouseControl->onMouseUp(event);
   }
}

/// The locked control, else the hover control after a hover update, gets the event.
#define ROUTE_TO_LOCKED_OR_HOVER(call)         \
   if (mMouseCapturedControl.getObject())                  \
      mMouseCapturedControl->call(event);      \
   else                                        \
   {                                           \
      updateHoverControl(event);               \
      if (mMouseControl.getObject())                       \
         mMouseControl->call(event);           \
   }

void GuiCanvas::routeRightMouseDown(const GuiEvent& event)
{
   mPrevMouseTime = Platform::getGameMilliseconds();
   // Stays set until routeRightMouseUp, and makes routeCursorMove send right drags meanwhile.
   mRightMouseLast = true;
   ROUTE_TO_LOCKED_OR_HOVER(onRightMouseDown)
}

void GuiCanvas::routeRightMouseUp(const GuiEvent& event)
{
   mPrevMouseTime = Platform::getGameMilliseconds();
   mRightMouseLast = false;
   ROUTE_TO_LOCKED_OR_HOVER(onRightMouseUp)
}

void GuiCanvas::routeMiddleMouseDown(const GuiEvent& event)
{
   mPrevMouseTime = Platform::getGameMilliseconds();
   mMiddleMouseLast = true;
   ROUTE_TO_LOCKED_OR_HOVER(onMiddleMouseDown)
}

void GuiCanvas::routeMiddleMouseUp(const GuiEvent& event)
{
   mPrevMouseTime = Platform::getGameMilliseconds();
   mMiddleMouseLast = false;
   ROUTE_TO_LOCKED_OR_HOVER(onMiddleMouseUp)
}

/// A locked control tracks hover and gets the event; otherwise the hover control does.
#define ROUTE_MOVE(call)                       \
   if (mMouseCapturedControl.getObject())                  \
   {                                           \
      trackLockedHover(event);                 \
      mMouseCapturedControl->call(event);      \
   }                                           \
   else                                        \
   {                                           \
      updateHoverControl(event);               \
      if (mMouseControl.getObject())                       \
         mMouseControl->call(event);           \
   }

// The hover update comes first, so a control gets its enter before the first move over it.
void GuiCanvas::routeMouseMove(const GuiEvent& event) { ROUTE_MOVE(onMouseMove) }
void GuiCanvas::routeMouseDragged(const GuiEvent& event) { ROUTE_MOVE(onMouseDragged) }

void GuiCanvas::routeRightMouseDragged(const GuiEvent& event)
{
   mPrevMouseTime = Platform::getGameMilliseconds();
   ROUTE_MOVE(onRightMouseDragged)
}

void GuiCanvas::routeMiddleMouseDragged(const GuiEvent& event)
{
   mPrevMouseTime = Platform::getGameMilliseconds();
   ROUTE_MOVE(onMiddleMouseDragged)
}

// The wheel does not change position, so with a locked control no hover tracking is done. The
// result says whether the control used the step.
bool GuiCanvas::routeMouseWheelUp(const GuiEvent& event)
{
   if (mMouseCapturedControl.getObject())
      return mMouseCapturedControl->onMouseWheelUp(event);
   updateHoverControl(event);
   return mMouseControl.getObject() ? mMouseControl->onMouseWheelUp(event) : false;
}

bool GuiCanvas::routeMouseWheelDown(const GuiEvent& event)
{
   if (mMouseCapturedControl.getObject())
      return mMouseCapturedControl->onMouseWheelDown(event);
   updateHoverControl(event);
   return mMouseControl.getObject() ? mMouseControl->onMouseWheelDown(event) : false;
}

//-----------------------------------------------------------------------------
// Tabbing and accelerators
//-----------------------------------------------------------------------------

bool GuiCanvas::tabForward()
{
   // The search is confined to the topmost child, so Tab cannot move the focus into a control
   // beneath an open dialog.
   GuiControl* top = empty() ? nullptr : childAt(size() - 1);
   if (!top)
      return false;
   GuiControl* old = mFirstResponder;
   GuiControl* next = old ? top->nextTabbable(old, true) : nullptr;
   // Past the last control, or with nothing focused, it wraps round to the first.
   if (!next)
      next = top->firstTabbable();
   // If the sole tabbable control already has the focus, nothing moves and false lets the caller
   // try its accelerators.
   if (!next || next == old)
      return false;
   next->takeKeyFocus();
   return true;
}

bool GuiCanvas::tabBackward()
{
   GuiControl* top = empty() ? nullptr : childAt(size() - 1);
   if (!top)
      return false;
   GuiControl* old = mFirstResponder;
   // Mirrors tabForward: null means the start was reached or nothing was focused, and the search
   // wraps to the last control.
   GuiControl* prev = old ? top->prevTabbable(old, true) : nullptr;
   if (!prev)
      prev = top->lastTabbable(true);
   if (!prev || prev == old)
      return false;
   prev->takeKeyFocus();
   if (old && old != mFirstResponder)
      old->onLoseFirstResponder();
   return true;
}

void GuiCanvas::addAccelerator(GuiControl* control, U32 index, U32 keyCode, U32 modifier)
{
   // A key code of 0 stands for no key and is not entered.
   if (!control || keyCode == 0)
      return;
   // Widened on entry so that routeInputEvent, which widens the event's modifiers too, can compare
   // with plain equality.
   mAcceleratorMap.push_back({ control, index, keyCode, widenModifiers(modifier) });
}

void GuiCanvas::rebuildAccelerators(bool stopAtModal, bool topOnly)
{
   // Starting from empty drops entries that point at controls no longer in the stack.
   mAcceleratorMap.clear();
   for (S32 i = size() - 1; i >= 0; i--)
   {
      GuiControl* child = childAt(i);
      child->registerAcceleratorsRecursive();
      // The child that stops the walk has already been registered. With content, a modal A and
      // then B on top, stopAtModal registers B and A but not the content, while topOnly registers
      // B alone.
      if (topOnly || (stopAtModal && child->getProfile() && child->getProfile()->mModal))
         break;
   }
}

//-----------------------------------------------------------------------------
// Content and dialogs
//-----------------------------------------------------------------------------

void GuiCanvas::setContent(GuiControl* control)
{
   if (!control || first() == control)
      return;
   // Iterates over a copy, because removeMember changes the child list. Children of layer 0 other
   // than the new content go back to the GUI group; those on other layers stay open.
   for (SimObject* obj : snapshot())
   {
      GuiControl* child = dynamic_cast<GuiControl*>(obj);
      if (child && child != control && child->getLayer() == 0)
      {
         removeMember(child);
         Sim::getGuiGroup()->addObject(child);
      }
   }
   if (GuiControl* focus = control->firstTabbable())
      focus->takeKeyFocus();
   // The control may already be a child and have become the first once the others were removed,
   // and then needs no adding. Otherwise it is moved in front of the rest, to the bottom of the
   // stack.
   if (first() != control)
   {
      addObject(control);
      if (size() > 1)
         reOrder(control, first());
   }
   resetDirtyRects();
   rebuildAccelerators(true, false);
   refreshHoverControl();
   fitChildrenToWindow();
}

GuiControl* GuiCanvas::getContent()
{
   // The bottom child, whatever its layer.
   return empty() ? nullptr : childAt(0);
}

void GuiCanvas::pushDialog(GuiControl* control, S32 layer)
{
   if (!control)
      return;
   control->setLayer(layer);
   addObject(control);
   // Keeps the children sorted by layer: the dialog goes before the first child of a higher layer,
   // or stays last if there is none. Pushing layer 3 onto layers 0, 0, 5 gives 0, 0, 3, 5. Among
   // equal layers the newest is on top.
   for (S32 i = 0; i < size(); i++)
   {
      GuiControl* child = childAt(i);
      if (child != control && child->getLayer() > layer)
      {
         reOrder(control, child);
         break;
      }
   }
   // Called once the dialog has its final place in the stack, before the focus moves into it.
   control->onDialogPush();
   if (GuiControl* focus = control->firstTabbable())
      focus->takeKeyFocus();
   resetDirtyRects();
   // From here just the topmost child's accelerators work, which need not be the new dialog's if a
   // higher layer is open.
   rebuildAccelerators(false, true);
   refreshHoverControl();
   // Matched by the popCursor in popDialog, under the same modal test; the profile's modal setting
   // should not change in between.
   if (control->getProfile() && control->getProfile()->mModal)
      Input::pushCursorId(0);
}

void GuiCanvas::popDialog(GuiControl* control)
{
   if (empty())
      return;
   if (control)
   {
      if (control->getProfile() && control->getProfile()->mModal)
         Input::popCursor();
      if (control->getGroup() != this)
         return;
   }
   else
      control = childAt(size() - 1);

   // Runs while the dialog is still a child of the canvas, so its handler can still reach its
   // surroundings.
   control->onDialogPop();
   removeMember(control);
   Sim::getGuiGroup()->addObject(control);
   // Gives the focus back to the control that the new topmost child remembers as its own first
   // responder.
   if (!empty())
      if (GuiControl* focus = childAt(size() - 1)->getFirstResponder())
         focus->takeKeyFocus();
   resetDirtyRects();
   rebuildAccelerators(false, true);
   refreshHoverControl();
}

void GuiCanvas::popLayer(S32 layer)
{
   if (empty())
      return;
   // Searches from the top, so with several dialogs on one layer the newest goes, and just that
   // one. The return matters, as popDialog changes the indexes being walked.
   for (S32 i = size() - 1; i >= 0; i--)
   {
      if (childAt(i)->getLayer() == layer)
      {
         popDialog(childAt(i));
         return;
      }
   }
   popDialog(childAt(0));
}

//-----------------------------------------------------------------------------
// Frame
//-----------------------------------------------------------------------------

void GuiCanvas::addDirtyRect(S32 x, S32 y, S32 width, S32 height)
{
   const RectI r(x, y, width, height);
   // A width of 0 means nothing has been added since the last frame. Joining with that empty
   // rectangle would stretch the area to the origin.
   if (mCurUpdateRect.extent.x > 0)
      mCurUpdateRect.unionRects(r);
   else
      mCurUpdateRect = r;
}

void GuiCanvas::resetDirtyRects()
{
   // Filling the history as well makes this frame and the two after it cover the whole canvas, so
   // buffers that still hold older pictures are fully redrawn.
   mCurUpdateRect = mOldUpdateRects[0] = mOldUpdateRects[1] = mBounds;
}

// Joins the current area with those of the two frames before, since a back buffer may still show
// an older frame. Areas (10,10,20,20), (50,40,10,10) and (15,5,5,5) span 10 to 60 and 5 to 50,
// giving (10,5,50,45).
void GuiCanvas::unionDirtyRects(RectI* out)
{
   const RectI* rects[3] = { &mOldUpdateRects[0], &mOldUpdateRects[1], &mCurUpdateRect };
   S32 left = rects[0]->point.x, top = rects[0]->point.y;
   S32 right = left + rects[0]->extent.x, bottom = top + rects[0]->extent.y;
   for (const RectI* r : rects)
   {
      left = std::min(left, r->point.x);
      top = std::min(top, r->point.y);
      right = std::max(right, r->point.x + r->extent.x);
      bottom = std::max(bottom, r->point.y + r->extent.y);
   }
   *out = RectI(left, top, right - left, bottom - top);
   // The older slot must take over the newer one before that is overwritten; the emptied current
   // area then starts collecting for the next frame.
   mOldUpdateRects[0] = mOldUpdateRects[1];
   mOldUpdateRects[1] = mCurUpdateRect;
   mCurUpdateRect = RectI(0, 0, 0, 0);
}

void GuiCanvas::fitChildrenToWindow()
{
   S32 w = 0, h = 0;
   Platform::getWindowExtent(&w, &h);
   // A window without area leaves the present bounds alone, so controls are not squeezed to
   // nothing.
   if (w == 0 || h == 0)
      return;
   const Point2I extent(w, h);
   mBounds.set(Point2I(0, 0), extent);
   for (SimObject* obj : snapshot())
   {
      GuiControl* child = dynamic_cast<GuiControl*>(obj);
      // Direct children fill the window, dialogs included. Those that already fit are skipped,
      // which spares them a new layout every frame.
      if (child && (!child->getPosition().isZero() || child->getExtent() != extent))
      {
         child->applyNewBounds(Point2I(0, 0), extent);
         resetDirtyRects();
      }
   }
}

void GuiCanvas::swapBuffers()
{
   PROFILE_START(SwapBuffers);
   // Drawing straight to the front buffer leaves nothing to swap. A deferred swap is finished by
   // Video::presentFrame, called at the start of the next frame.
   if (!mRenderFront && mPresentLater)
      Video::swapBuffersLater();
   else if (!mRenderFront)
      Video::swapBuffers();
   PROFILE_END();
}

void GuiCanvas::renderFrameLater(bool preRenderOnly)
{
   // Set just for the length of this call, so a later plain renderFrame swaps at once again.
   mPresentLater = true;
   renderFrame(preRenderOnly, true);
   mPresentLater = false;
}

void GuiCanvas::repaint()
{
   resetDirtyRects();
   // With rendering disabled the area stays marked and is drawn by a later frame.
   if (gRenderEnabled)
      renderFrame(false, true);
}

void GuiCanvas::renderFrame(bool preRenderOnly, bool bufferSwap)
{
   PROFILE_START(CanvasPreRender);
   Video::presentFrame();   // the frame before is shown before this one is drawn over it
   glDrawBuffer(mRenderFront ? GL_FRONT : GL_BACK);
   S32 winW = 0, winH = 0;
   Platform::getWindowExtent(&winW, &winH);
   if (winW == 0 || winH == 0)
   {
      // The profiler block has to be closed on this early exit too.
      PROFILE_END();
      return;
   }
   // Sizes are settled before the pre-render, so controls prepare for the extent they will be
   // drawn at.
   fitChildrenToWindow();
   preRenderTree();
   PROFILE_END();
   if (preRenderOnly)
      return;

   // Marks the full canvas for each drawn frame, so the cursor areas added below can only extend
   // it.
   resetDirtyRects();
   PROFILE_START(CanvasRenderControls);

   GuiCursor* cursor = nullptr;
   bool showCursor = true;
   // A locked control picks the cursor even while the mouse is over another one. If nobody picks,
   // the default applies.
   if (mMouseCapturedControl.getObject())
      mMouseCapturedControl->chooseCursor(cursor, showCursor, mLastEvent);
   else if (mMouseControl.getObject())
      mMouseControl->chooseCursor(cursor, showCursor, mLastEvent);
   if (!cursor)
      cursor = mDefaultCursor;

   const Point2I cursorPos = getCursorPos();
   // The place where the cursor was last drawn has to be redrawn to remove it. The margin is 2
   // pixels on every side: a 32 by 32 cursor with hot spot (1,1) at (100,100) gives (97,97,36,36).
   if (mLastCursorEnabled && mLastCursor)
      addDirtyRect(mLastCursorPt.x - mLastCursor->getHotSpot().x - 2, mLastCursorPt.y - mLastCursor->getHotSpot().y - 2,
                   mLastCursor->getExtent().x + 4, mLastCursor->getExtent().y + 4);
   const bool cursorVisible = mCursorEnabled && cursor && showCursor;
   if (cursorVisible)
      addDirtyRect(cursorPos.x - cursor->getHotSpot().x - 2, cursorPos.y - cursor->getHotSpot().y - 2,
                   cursor->getExtent().x + 4, cursor->getExtent().y + 4);
   mLastCursorEnabled = cursorVisible;
   mLastCursor = cursor;
   mLastCursorPt = cursorPos;

   RectI updateUnion;
   unionDirtyRects(&updateUnion);
   const RectI window(0, 0, winW, winH);
   if (updateUnion.intersectWith(window))
   {
      // Drawn from a copy of the list, in stacking order, so a later child covers an earlier one
      // and a change to the list during drawing does not disturb the loop.
      for (SimObject* obj : snapshot())
      {
         GuiControl* child = dynamic_cast<GuiControl*>(obj);
         if (!child)
            continue;
         // Set again for each child, as drawing the one before may have changed the clip and
         // culling state.
         dgl::setClipRect(updateUnion);
         glDisable(GL_CULL_FACE);
         child->drawControl(child->getPosition(), updateUnion);
      }
   }

   // Tooltip: after the hover time on one control, or at once when the last one just left.
   if (mMouseControl.getObject())
   {
      const U32 now = Platform::getTickCount();
      if ((GuiControl*)mHoverControl != (GuiControl*)mMouseControl)
      {
         // Moving off a control whose tip was showing notes the time, which lets the next control
         // show its tip without the full wait.
         if (mHoverPositionSet)
            mHoverLeftControlTime = now;
         mHoverPositionSet = false;
         mHoverControl = mMouseControl;
         mHoverControlStart = now;
      }
      else
      {
         // A negative time counts as 0; converted directly to unsigned it would become a huge
         // wait.
         const U32 hoverTime = U32(std::max(mHoverControl->mTipHoverTime, 0));
         // Shows a tip that is already up, one whose time has come, or one that follows another
         // closely. With 1000 ms, a control entered at 5000 gets its tip at 6000, or on the next
         // frame if another tip was left at 5000.
         if (mHoverPositionSet || now - mHoverControlStart >= hoverTime || now - mHoverLeftControlTime <= hoverTime)
         {
            // Fixed when the tip first appears, so it does not follow the cursor.
            if (!mHoverPositionSet)
               mHoverPosition = cursorPos;
            mHoverPositionSet = mHoverControl->drawTooltip(mHoverPosition, nullptr);
         }
      }
   }

   // The controls and the tooltip may have left another clip rectangle behind.
   dgl::setClipRect(updateUnion);
   if (mCursorEnabled && mShowCursor)
   {
      // With no cursor at all, a small red square still marks the position.
      if (!cursor)
         dgl::fillRectOf(RectI(cursorPos.x, cursorPos.y, 2, 2), ColorI(255, 0, 0, 255));
      else
         cursor->render(Point2I(cursorPos.x - cursor->getHotSpot().x, cursorPos.y - cursor->getHotSpot().y));
   }
   PROFILE_END();

   if (bufferSwap)
      swapBuffers();
   if (bufferSwap && mPresentLater && !mRenderFront)
      return;   // Video::presentFrame waits for GL when it swaps
   PROFILE_START(glFinish);
   // Waits until GL has carried out the frame's commands, so the program does not run ahead of the
   // drawing.
   glFinish();
   PROFILE_END();
}

//-----------------------------------------------------------------------------
// GuiEffectCanvas
//-----------------------------------------------------------------------------

IMPLEMENT_CONOBJECT(GuiEffectCanvas);

static void effectFieldFunction(S32, S32, VectorField*, F32, F32, Point2F* texCoord)
{
   // Shifts the texture sideways by a hundredth of its width at each point of the field.
   texCoord->x += 0.01f;
}

GuiEffectCanvas::GuiEffectCanvas()
   : mTickCount(0), mVectorField(Point2I(16, 12), 1.0f, 1.0f), mLastExtent(0, 0)
{
}

GuiEffectCanvas::~GuiEffectCanvas() {}

void GuiEffectCanvas::resizeEffect()
{
   mEffectTexture.setScreenRect(mBounds);
   TextureRef* tex = mEffectTexture.getTexture();
   F32 ex = 1.0f, ey = 1.0f;
   // The bitmap may fill just part of its texture, so the field is limited to the used fraction. A
   // 640 by 480 bitmap in a 1024 by 512 texture gives 0.625 and 0.9375. Without a usable texture
   // both stay 1.
   if (tex && tex->getWidth() && tex->getHeight())
   {
      ex = F32(tex->getBitmapWidth()) / F32(tex->getWidth());
      ey = F32(tex->getBitmapHeight()) / F32(tex->getHeight());
   }
   mVectorField.fill(ex, ey, 0, effectFieldFunction);
}

void GuiEffectCanvas::setContent(GuiControl* control)
{
   Parent::setContent(control);
   mTickCount = 0;
}

void GuiEffectCanvas::renderFrame(bool preRenderOnly, bool bufferSwap)
{
   // The base class is told not to swap, so the swap can come at the end of this method.
   Parent::renderFrame(preRenderOnly, false);
   if (preRenderOnly)
      return;
   S32 w = 0, h = 0;
   Platform::getWindowExtent(&w, &h);
   // mLastExtent starts at (0,0), so the first frame in a real window sets up the effect; after
   // that it is redone on a change of size.
   if (mLastExtent != Point2I(w, h))
   {
      mLastExtent.set(w, h);
      resizeEffect();
   }
   if (bufferSwap)
      swapBuffers();
}

//-----------------------------------------------------------------------------
// Script methods and functions
//-----------------------------------------------------------------------------

static GuiControl* controlArgument(const char* method, const char* text, bool* invalid)
{
   *invalid = false;
   // Empty text yields null without being an error; invalid tells that apart from a name that was
   // not found.
   if (!text[0])
      return nullptr;
   GuiControl* ctrl = Sim::findGuiControl(text);
   if (!ctrl)
   {
      Con::printError("%s(): Invalid control: %s", method, text);
      *invalid = true;
   }
   return ctrl;
}

ConsoleMethod(GuiCanvas, getContent, S32, 2, 2, "()")
{
   GuiControl* ctrl = object->getContent();
   return ctrl ? S32(ctrl->getId()) : -1;
}

ConsoleMethod(GuiCanvas, setContent, void, 3, 3, "(handle)")
{
   bool invalid;
   GuiControl* ctrl = controlArgument(argv[0], argv[2], &invalid);
   if (!invalid)
      object->setContent(ctrl);
}

ConsoleMethod(GuiCanvas, pushDialog, void, 3, 4, "(handle [, layer])")
{
   bool invalid;
   GuiControl* ctrl = controlArgument(argv[0], argv[2], &invalid);
   if (!invalid)
      object->pushDialog(ctrl, argc > 3 ? dAtoi(argv[3]) : 0);
}

ConsoleMethod(GuiCanvas, popDialog, void, 2, 3, "([handle])")
{
   if (argc > 2)
   {
      bool invalid;
      GuiControl* ctrl = controlArgument(argv[0], argv[2], &invalid);
      // An empty handle must stop here, because the canvas reads a null control as a request to
      // pop the topmost child.
      if (!invalid && ctrl)
         object->popDialog(ctrl);
      return;
   }
   object->popLayer(0);
}

ConsoleMethod(GuiCanvas, popLayer, void, 2, 3, "([layer])")
{
   object->popLayer(argc > 2 ? dAtoi(argv[2]) : 0);
}

ConsoleMethod(GuiCanvas, cursorOn, void, 2, 2, "()") { object->setCursorOn(true); }
ConsoleMethod(GuiCanvas, cursorOff, void, 2, 2, "()") { object->setCursorOn(false); }

ConsoleMethod(GuiCanvas, setCursor, void, 3, 3, "(cursorHandle)")
{
   if (!argv[2][0])
   {
      object->setCursor(nullptr);
      return;
   }
   GuiCursor* cursor = nullptr;
   // An unknown name reports an error and keeps the present cursor; empty text, handled above,
   // clears it.
   if (!Sim::findObject(argv[2], cursor))
   {
      Con::printError("%s is not a valid cursor.", argv[2]);
      return;
   }
   object->setCursor(cursor);
}

ConsoleMethod(GuiCanvas, renderFront, void, 3, 3, "(bool enable)") { object->setRenderFront(dAtob(argv[2])); }
ConsoleMethod(GuiCanvas, showCursor, void, 2, 2, "()") { object->setCursorVisible(true); }
ConsoleMethod(GuiCanvas, hideCursor, void, 2, 2, "()") { object->setCursorVisible(false); }
ConsoleMethod(GuiCanvas, isCursorOn, bool, 2, 2, "()") { return object->isCursorOn(); }

ConsoleMethod(GuiCanvas, setDoubleClickDelay, void, 3, 3, "(ms)")
{
   object->setDoubleClickTime(dAtoi(argv[2]));
}

ConsoleMethod(GuiCanvas, setDoubleClickMoveBuffer, void, 4, 4, "(x, y)")
{
   object->setDoubleClickMoveBuffer(S32(dAtof(argv[2])), S32(dAtof(argv[3])));
}

ConsoleMethod(GuiCanvas, repaint, void, 2, 2, "()") { object->repaint(); }
ConsoleMethod(GuiCanvas, reset, void, 2, 2, "()") { object->resetDirtyRects(); }

ConsoleMethod(GuiCanvas, getCursorPos, const char*, 2, 2, "()")
{
   // Two 32-bit numbers with signs, the space and the terminator take at most 24 characters.
   char* buffer = Con::allocReturnBuffer(32);
   const Point2I p = object->getCursorPos();
   std::snprintf(buffer, 32, "%d %d", p.x, p.y);
   return buffer;
}

ConsoleMethod(GuiCanvas, setCursorPos, void, 3, 4, "(\"x y\") or (x, y)")
{
   Point2I p(0, 0);
   if (argc == 4)
      p.set(dAtoi(argv[2]), dAtoi(argv[3]));
   else
      std::sscanf(argv[2], "%d %d", &p.x, &p.y);
   object->setCursorPos(p);
}

ConsoleMethod(GuiCanvas, getMouseControl, S32, 2, 2, "()")
{
   GuiControl* ctrl = object->getMouseControl();
   return ctrl ? S32(ctrl->getId()) : 0;
}

/// Opens the window and makes the canvas of the class; false without a display device.
static bool makeCanvas(const char* function, const char* title, GuiCanvas* (*create)())
{
   if (Canvas)
   {
      AssertFatal(false, avar("%s: canvas has already been instantiated", function));
      return false;
   }
   Platform::DesktopInfo desktop{ 320, 320, 32 };
   // The window comes first: the display device is looked up afterwards, and no canvas is created
   // without one.
   Platform::initWindow(desktop, title);
   DisplayDevice* device = Video::getCurrentDevice();
   if (!device || !device->getResolutionList())
      return false;
   GuiCanvas* canvas = create();
   if (!canvas->registerObject("Canvas"))
   {
      delete canvas;
      return false;
   }
   // Published last, so a failed registration leaves the global null and creation can be tried
   // again.
   Canvas = canvas;
   return true;
}

ConsoleFunction(createCanvas, bool, 2, 2, "(string WindowTitle) Opens the window and creates the canvas.")
{
   return makeCanvas("CreateCanvas", argv[1], []() -> GuiCanvas* { return new GuiCanvas; });
}

ConsoleFunction(createEffectCanvas, bool, 2, 2, "(string WindowTitle) Opens the window and creates an effect canvas.")
{
   if (Canvas)
   {
      AssertFatal(false, "createEffectCanvas: canvas has already been instantiated");
      return false;
   }
   // Claimed before the window opens, so a refused claim returns false with nothing to undo.
   if (!Platform::claimSingleInstance("OrvaneTest"))
      return false;
   return makeCanvas("createEffectCanvas", argv[1], []() -> GuiCanvas* { return new GuiEffectCanvas; });
}

ConsoleFunction(setCanvasTitle, void, 2, 2, "(string windowTitle) Sets the window's title.")
{
   Platform::setWindowTitle(argv[1]);
}

#ifdef ORVANE_TEST_SEAMS
ConsoleMethod(GuiCanvas, testSeamClickLog, const char*, 2, 2, "() Test builds: the click counts of the presses since the last call.")
{
   // One extra character for the terminator. The text is copied out before the log is cleared, so
   // the next call starts empty.
   char* out = Con::allocReturnBuffer(U32(object->mClickLog.size() + 1));
   dStrcpy(out, object->mClickLog.c_str());
   object->mClickLog.clear();
   return out;
}
#endif
