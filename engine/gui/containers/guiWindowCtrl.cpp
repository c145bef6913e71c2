/*
 * Moves, resizes, closes, maximizes and minimizes a window in answer to presses on its title bar,
 * edge strips and buttons, and draws it from bitmap pieces. A press either sets mode flags and
 * captures the mouse or goes on to a child; dragging works from the bounds saved at the press, and
 * the release clears the flags before it acts. mStandardBounds holds the bounds of the normal
 * state, so a window can pass between minimized and maximized and still be restored. Waking
 * measures the title height and button places from the profile's pieces, which the mouse code then
 * relies on.
 */
#include "gui/containers/guiWindowCtrl.h"

#include <algorithm>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "math/mathTypes.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "platform/keyCodes.h"

IMPLEMENT_CONOBJECT(GuiWindowCtrl);

/// Minimized windows take slots 98 wide, 100 apart, along the parent's bottom edge.
static const S32 MinimizedWidth = 98;
static const S32 MinimizedStep = 100;
/// Only the first children of a parent are looked at for slots in use.
static const S32 MinimizeSlotSearch = 32;

// The title height and button rectangles set here stand only until onWake measures the profile's
// pieces. An index of -1 means no slot on the bottom edge for mMinimizeIndex and no place in the
// Ctrl+Tab order for mTabIndex.
GuiWindowCtrl::GuiWindowCtrl()
   : mResizeWidth(true), mResizeHeight(true), mCanMove(true), mCanClose(true), mCanMinimize(true),
     mCanMaximize(true), mMinSize(50, 50), mCloseCommand(StringTable->EmptyString()), mTitleHeight(20),
     mResizeRightWidth(10), mResizeBottomHeight(10), mCloseButton(80, 2, 16, 16), mMinimizeButton(44, 2, 16, 16),
     mMaximizeButton(62, 2, 16, 16), mMinimized(false), mMaximized(false), mStandardBounds(0, 0, 100, 200),
     mMinimizeIndex(-1), mTabIndex(-1), mPressClose(false), mPressMinimize(false), mPressMaximize(false),
     mMouseMovingWin(false), mMouseResizeWidth(false), mMouseResizeHeight(false), mMouseDownPosition(0, 0),
     mOrigBounds(0, 0, 100, 200)
{
   mBounds.extent.set(100, 200);
   mActive = true;
   mIsContainer = true;
}

void GuiWindowCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("resizeWidth", TypeBool, Offset(mResizeWidth, GuiWindowCtrl));
   addField("resizeHeight", TypeBool, Offset(mResizeHeight, GuiWindowCtrl));
   addField("canMove", TypeBool, Offset(mCanMove, GuiWindowCtrl));
   addField("canClose", TypeBool, Offset(mCanClose, GuiWindowCtrl));
   addField("canMinimize", TypeBool, Offset(mCanMinimize, GuiWindowCtrl));
   addField("canMaximize", TypeBool, Offset(mCanMaximize, GuiWindowCtrl));
   addField("minSize", TypePoint2I, Offset(mMinSize, GuiWindowCtrl));
   addField("closeCommand", TypeString, Offset(mCloseCommand, GuiWindowCtrl));
}

bool GuiWindowCtrl::hasPieces() const
{
   // drawControl relies on this test before it indexes pieces up to 22 without checking again.
   return mProfile && S32(mProfile->mBitmapArrayRects.size()) >= PieceCount && mProfile->mTextureHandle;
}

//-----------------------------------------------------------------------------
// Wake and layout
//-----------------------------------------------------------------------------

bool GuiWindowCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The parent class is already awake at this point, so a profile with too few pieces has to put
   // it back to sleep before the wake is reported as failed.
   if (!mProfile || mProfile->splitBitmapArray() < PieceCount)
   {
      Parent::onSleep();
      return false;
   }
   // Sizes follow the first button piece: one 16 high gives a title bar of 20 and resize strips of
   // 10.
   mTitleHeight = mProfile->mBitmapArrayRects[0].extent.y + 4;
   mResizeRightWidth = mTitleHeight / 2;
   mResizeBottomHeight = mTitleHeight / 2;
   positionButtons();

   // The tab index counts the windows before this one among its siblings that also have a first
   // responder, so the third such window gets 2. A window without a first responder keeps -1. The
   // index is not renewed when selectWindow reorders the siblings, which keeps the Ctrl+Tab order
   // steady.
   mTabIndex = -1;
   GuiControl* parent = parentControl();
   if (mFirstResponder && parent)
   {
      S32 earlier = 0;
      for (SimObject* obj : *parent)
      {
         if (obj == this)
            break;
         GuiWindowCtrl* window = dynamic_cast<GuiWindowCtrl*>(obj);
         if (window && window->getFirstResponder())
            earlier++;
      }
      mTabIndex = earlier;
   }
   return true;
}

void GuiWindowCtrl::onSleep()
{
   // A window put to sleep during a press must not wake up still dragging or with a button held
   // down.
   mPressClose = mPressMinimize = mPressMaximize = false;
   mMouseMovingWin = mMouseResizeWidth = mMouseResizeHeight = false;
   Parent::onSleep();
}

// Places the buttons at the end of the title bar away from the text. With a left-justified title,
// a width of 200, a text offset of 4 and buttons 16 wide, close lands at x 180, maximize at 162
// and minimize at 144. With other alignments they run from the left: close at 4, minimize at 22,
// maximize at 40.
void GuiWindowCtrl::positionButtons()
{
   if (!mProfile || mProfile->mBitmapArrayRects.empty())
      return;
   const Point2I size = mProfile->mBitmapArrayRects[0].extent;
   const Point2I& off = mProfile->mTextOffset;
   Point2I close, step;
   S32 minimizeSteps = 1, maximizeSteps = 2;
   if (mProfile->mAlignment == GuiControlProfile::LeftJustify)
   {
      close.set(mBounds.extent.x - off.x - size.x, off.y);
      step.set(-(size.x + 2), 0);
      minimizeSteps = 2;
      maximizeSteps = 1;
   }
   else
   {
      close.set(off.x, off.y);
      step.set(size.x + 2, 0);
   }
   mCloseButton.set(close, size);
   mMinimizeButton.set(Point2I(close.x + step.x * minimizeSteps, close.y), size);
   mMaximizeButton.set(Point2I(close.x + step.x * maximizeSteps, close.y), size);
}

void GuiWindowCtrl::applyNewBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::applyNewBounds(newPosition, newExtent);
   // Has to follow the parent's call, because left-justified windows measure their buttons from
   // the new width.
   positionButtons();
}

GuiControl* GuiWindowCtrl::hitTestChildren(const Point2I& pt, S32 initialLayer)
{
   // The children of a minimized window are not drawn, so they must not be found under the mouse
   // either.
   if (mMinimized)
      return this;
   return Parent::hitTestChildren(pt, initialLayer);
}

//-----------------------------------------------------------------------------
// Mouse
//-----------------------------------------------------------------------------

void GuiWindowCtrl::selectWindow()
{
   if (GuiControl* parent = parentControl())
      parent->reOrder(this);
   // This includes the control last stored by nextTabbable or prevTabbable, so the focus returns
   // to where tabbing left it.
   if (mFirstResponder)
      mFirstResponder->takeKeyFocus();
   markDirty();
}

void GuiWindowCtrl::onMouseDown(const GuiEvent& event)
{
   markDirty();
   // Both the bounds and the mouse point are kept for the whole drag. onMouseDragged adds the
   // total movement to them, so limits met on the way do not build up an error.
   mOrigBounds = mBounds;
   mMouseDownPosition = event.mousePoint;
   const Point2I local = screenToLocal(event.mousePoint);
   selectWindow();

   if (local.y < mTitleHeight)
   {
      // A button that is switched off is passed over here, and a press on its place moves the
      // window like the rest of the title bar.
      if (mCanClose && mCloseButton.pointInRect(local))
         mPressClose = true;
      else if (mCanMaximize && mMaximizeButton.pointInRect(local))
         mPressMaximize = true;
      else if (mCanMinimize && mMinimizeButton.pointInRect(local))
         mPressMinimize = true;
      else
         mMouseMovingWin = mCanMove;
   }
   else
   {
      // In a window 200 wide with a strip of 10, the width is resized from local x 191 on. Both
      // flags are set in the bottom right corner, which resizes both ways at once.
      mMouseResizeWidth = mResizeWidth && local.x > mBounds.extent.x - mResizeRightWidth;
      mMouseResizeHeight = mResizeHeight && local.y > mBounds.extent.y - mResizeBottomHeight;
   }

   if (mPressClose || mPressMaximize || mPressMinimize || mMouseMovingWin || mMouseResizeWidth || mMouseResizeHeight)
      captureMouse();
   else
   {
      // The hit test can return this window itself; handing the press on to it would call this
      // method again without end.
      GuiControl* hit = hitTestChildren(local);
      if (hit && hit != this)
         hit->onMouseDown(event);
   }
}

void GuiWindowCtrl::onMouseDragged(const GuiEvent& event)
{
   GuiCanvas* canvas = owningCanvas();
   if (!canvas)
      return;
   GuiControl* parent = parentControl();
   const Point2I delta = event.mousePoint - mMouseDownPosition;
   Point2I position = mBounds.point, extent = mBounds.extent;

   if (mMouseMovingWin)
   {
      position = mOrigBounds.point + delta;
      if (parent)
      {
         const Point2I& room = parent->getExtent();
         // The window stays within the parent: one 200 wide in a parent of 640 stops at x 440.
         // When it is larger than the parent the upper limit is negative, and the outer max pins
         // it at 0.
         position.x = std::max(0, std::min(position.x, room.x - extent.x));
         position.y = std::max(0, std::min(position.y, room.y - extent.y));
      }
   }
   else if (mPressClose || mPressMaximize || mPressMinimize)
   {
      // The pressed look of a button depends on whether the cursor is over it, so each drag needs
      // a redraw although the bounds stay as they are.
      markDirty();
      return;
   }
   else
   {
      if (!mMouseResizeWidth && !mMouseResizeHeight)
         return;
      // The minimum is applied last and so wins over the parent's size. From a width of 200 with a
      // minimum of 50 and a parent of 640, a drag of 500 gives 640 and a drag of -300 gives 50.
      auto limit = [&](S32 length, S32 minimum, S32 room) {
         if (parent)
            length = std::min(length, room);
         return std::max(0, std::max(length, minimum));
      };
      if (mMouseResizeWidth)
         extent.x = limit(mOrigBounds.extent.x + delta.x, mMinExtent.x, parent ? parent->getExtent().x : 0);
      if (mMouseResizeHeight)
         extent.y = limit(mOrigBounds.extent.y + delta.y, mMinExtent.y, parent ? parent->getExtent().y : 0);
   }
   // The area the window covers now is marked before the bounds change; afterwards the strip it
   // leaves behind could no longer be worked out from mBounds.
   const Point2I at = localToScreen(Point2I(0, 0));
   canvas->addDirtyRect(at.x, at.y, mBounds.extent.x, mBounds.extent.y);
   applyNewBounds(position, extent);
}

void GuiWindowCtrl::restore(GuiControl* parent)
{
   // The parent may have become smaller since the bounds were saved: a window 200 wide remembered
   // at x 500 comes back at 440 in a parent of 640. The saved size itself is not reduced.
   RectI bounds = mStandardBounds;
   const Point2I& room = parent->getExtent();
   bounds.point.x = std::max(0, std::min(bounds.point.x, room.x - bounds.extent.x));
   bounds.point.y = std::max(0, std::min(bounds.point.y, room.y - bounds.extent.y));
   mMinimized = mMaximized = false;
   // Gives the slot on the bottom edge free for the next sibling that is minimized.
   mMinimizeIndex = -1;
   applyNewBounds(bounds.point, bounds.extent);
}

void GuiWindowCtrl::toggleMaximize(GuiControl* parent)
{
   if (mMaximized)
   {
      restore(parent);
      return;
   }
   // A minimized window keeps the bounds it had before it was minimized.
   if (mMinimized)
   {
      mMinimized = false;
      mMinimizeIndex = -1;
   }
   else
      mStandardBounds = mBounds;
   applyNewBounds(Point2I(0, 0), parent->getExtent());
   mMaximized = true;
}

void GuiWindowCtrl::toggleMinimize(GuiControl* parent)
{
   if (mMinimized)
   {
      restore(parent);
      return;
   }
   const Point2I& room = parent->getExtent();
   // Nothing has been changed yet, so a parent too small for even one slot leaves the window just
   // as it was.
   if (room.x < MinimizedStep || room.y < mTitleHeight + 3)
      return;
   // A maximized window already has its normal bounds in mStandardBounds; saving the current ones
   // would make it restore to full size.
   if (mMaximized)
      mMaximized = false;
   else
      mStandardBounds = mBounds;

   // The lowest slot no visible minimized sibling holds.
   bool used[MinimizeSlotSearch] = {};
   const S32 count = std::min(parent->size(), MinimizeSlotSearch);
   for (S32 k = 0; k < count; k++)
   {
      GuiWindowCtrl* w = dynamic_cast<GuiWindowCtrl*>(parent->at(k));
      // The range test guards the array: a window that found all 32 slots taken holds index 32,
      // one past its end.
      if (w && w != this && w->mMinimized && w->isVisible() && w->mMinimizeIndex >= 0 &&
          w->mMinimizeIndex < MinimizeSlotSearch)
         used[w->mMinimizeIndex] = true;
   }
   S32 slot = 0;
   while (slot < MinimizeSlotSearch && used[slot])
      slot++;
   // In a parent of 640 by 480 with a title height of 20, six slots fit in a row. Slot 0 goes to
   // (2, 456), and slot 7 is the second in the row above, at (102, 434). The lower limit of 1
   // keeps a parent just 100 wide, where 98 / 100 gives 0, from causing a division by zero.
   const S32 perRow = std::max(1, (room.x - 2) / MinimizedStep);
   const Point2I at(2 + (slot % perRow) * MinimizedStep, room.y - (slot / perRow + 1) * (mTitleHeight + 2) - 2);
   // A minimized window is its title bar, whatever its minimum size.
   const Point2I minimum = mMinExtent;
   mMinExtent.set(0, 0);
   applyNewBounds(at, Point2I(MinimizedWidth, mTitleHeight));
   mMinExtent = minimum;
   mMinimized = true;
   mMinimizeIndex = slot;
}

void GuiWindowCtrl::onMouseUp(const GuiEvent& event)
{
   // The flags are copied and cleared first, so that every way out of this method, and any script
   // the close command runs, finds the press finished.
   const bool close = mPressClose, maximize = mPressMaximize, minimize = mPressMinimize;
   mPressClose = mPressMaximize = mPressMinimize = false;
   mMouseMovingWin = mMouseResizeWidth = mMouseResizeHeight = false;
   releaseMouse();
   markDirty();
   GuiControl* parent = parentControl();
   if (!parent)
      return;
   const Point2I local = screenToLocal(event.mousePoint);
   // A button acts only if the mouse is released over the same one it was pressed on; moving off
   // it first cancels the press.
   if (close && mCloseButton.pointInRect(local))
   {
      // The script may delete this window, so running it is the last thing done here and no member
      // is read after it.
      if (mCloseCommand && mCloseCommand[0])
         Con::evaluateScript(mCloseCommand, false);
   }
   else if (maximize && mMaximizeButton.pointInRect(local))
      toggleMaximize(parent);
   else if (minimize && mMinimizeButton.pointInRect(local))
      toggleMinimize(parent);
}

void GuiWindowCtrl::chooseCursor(GuiCursor*&, bool&, const GuiEvent& lastGuiEvent)
{
   // Diagonal, up-down and left-right resize shapes; one pushed shape is shared by all.
   const Point2I local = screenToLocal(lastGuiEvent.mousePoint);
   bool right, bottom;
   // While a resize holds the mouse, the flags decide the shape, because the cursor can run ahead
   // of the edge or stop at a limit away from the strip.
   if (hasMouseCapture() && (mMouseResizeWidth || mMouseResizeHeight))
   {
      right = mMouseResizeWidth;
      bottom = mMouseResizeHeight;
   }
   else
   {
      const bool below = !mMinimized && local.y >= mTitleHeight;
      right = below && mResizeWidth && local.x > mBounds.extent.x - mResizeRightWidth;
      bottom = below && mResizeHeight && local.y > mBounds.extent.y - mResizeBottomHeight;
   }
   showCursorShape(right && bottom ? 8 : bottom ? 4 : right ? 3 : -1);
}

//-----------------------------------------------------------------------------
// Keys and tab navigation
//-----------------------------------------------------------------------------

bool GuiWindowCtrl::onKeyDown(const GuiEvent& event)
{
   // A window that is hidden, inactive or asleep reports the key as handled without acting on it.
   if (!mVisible || !mActive || !mAwake)
      return true;
   GuiControl* parent = parentControl();
   if (event.keyCode == KEY_TAB && (event.modifier & SI_CTRL) && parent)
   {
      GuiWindowCtrl* next = nullptr;
      GuiWindowCtrl* first = nullptr;
      for (SimObject* obj : parent->snapshot())
      {
         GuiWindowCtrl* w = dynamic_cast<GuiWindowCtrl*>(obj);
         if (!w)
            continue;
         // Windows are matched by tab index rather than by child order, which changes each time
         // one is brought to the front. With indices 0 to 2, window 2 looks for 3, finds none and
         // wraps round to 0. A window at -1 looks for 0 and so enters the cycle at its start.
         if (!next && w->mTabIndex == mTabIndex + 1)
            next = w;
         if (w->mTabIndex == 0)
            first = w;
      }
      GuiWindowCtrl* target = next ? next : first;
      if (target && target != this)
      {
         target->selectWindow();
         return true;
      }
   }
   // Calls GuiControl directly, passing over GuiTextCtrl's handling of keys if it has its own.
   return GuiControl::onKeyDown(event);
}

GuiControl* GuiWindowCtrl::nextTabbable(GuiControl* curResponder, bool firstCall)
{
   // With the focus outside this window, the search runs as in any other control and the
   // remembered responder is left alone.
   if (!curResponder || !containsControl(curResponder))
      return Parent::nextTabbable(curResponder, firstCall);
   GuiControl* found = Parent::nextTabbable(curResponder, firstCall);
   // Finding nothing, or the same control again, means the end was reached, so the search wraps to
   // the first one inside the window. Without this the focus could leave it.
   if (!found || found == curResponder)
      found = firstTabbable();
   // Remembered so that selectWindow can give the focus back to this control later.
   mFirstResponder = found;
   return found;
}

GuiControl* GuiWindowCtrl::prevTabbable(GuiControl* curResponder, bool firstCall)
{
   if (!curResponder || !containsControl(curResponder))
      return Parent::prevTabbable(curResponder, firstCall);
   GuiControl* found = Parent::prevTabbable(curResponder, firstCall);
   // The mirror of nextTabbable: going back past the first control wraps to the last.
   if (!found || found == curResponder)
      found = lastTabbable(true);
   mFirstResponder = found;
   return found;
}

//-----------------------------------------------------------------------------
// Drawing
//-----------------------------------------------------------------------------

/// A piece stretched into a destination, one pixel of the source left off at each end of
/// the stretched direction when inset, so the separator colour around the piece does not
/// bleed into the stretch.
static void drawStretched(const TextureRef& tex, const RectI& dest, RectI source, bool insetX, bool insetY)
{
   // In a small window the corner pieces can use up the whole length, which leaves a zero or
   // negative stretch to draw.
   if (dest.extent.x <= 0 || dest.extent.y <= 0)
      return;
   // A source 10 wide is drawn from its inner 8 pixels; one of 2 or less is used whole, since the
   // inset would leave nothing.
   if (insetX && source.extent.x > 2)
   {
      source.point.x += 1;
      source.extent.x -= 2;
   }
   if (insetY && source.extent.y > 2)
   {
      source.point.y += 1;
      source.extent.y -= 2;
   }
   dgl::drawTextureRegion(tex, dest, source);
}

void GuiWindowCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   if (!hasPieces() || !mProfile->mFont)
   {
      Parent::drawControl(offset, updateRect);
      return;
   }
   const std::vector<RectI>& p = mProfile->mBitmapArrayRects;
   const TextureRef& tex = mProfile->mTextureHandle;
   const S32 w = mBounds.extent.x, h = mBounds.extent.y;

   GuiCanvas* canvas = owningCanvas();
   GuiControl* responder = canvas ? canvas->getFirstResponder() : nullptr;
   // The title has two sets of three pieces, left, right and middle: 12 to 14 when the key focus
   // is in this window or nowhere, 15 to 17 when it is elsewhere. Pieces 18 and 19 are the left
   // and right edges, and 20 to 22 the bottom left corner, bottom edge and bottom right corner.
   const S32 title = !responder || containsControl(responder) ? 12 : 15;
   const RectI& left = p[size_t(title)];
   const RectI& right = p[size_t(title + 1)];
   const RectI& middle = p[size_t(title + 2)];

   // The fill covers only the area inside the frame, so the frame pieces do not depend on the fill
   // colour behind them.
   const RectI client(offset.x + p[18].extent.x, offset.y + middle.extent.y, w - p[18].extent.x - p[19].extent.x,
                      h - p[21].extent.y - middle.extent.y);
   if (client.extent.x > 0 && client.extent.y > 0)
      dgl::fillRectOf(client, mProfile->mFillColor);

   dgl::resetModulationColor();
   dgl::drawTextureRegionAt(tex, offset, left);
   dgl::drawTextureRegionAt(tex, Point2I(offset.x + w - right.extent.x, offset.y), right);
   drawStretched(tex, RectI(offset.x + left.extent.x, offset.y, w - left.extent.x - right.extent.x, middle.extent.y),
                 middle, true, false);
   drawStretched(tex,
                 RectI(offset.x, offset.y + left.extent.y, p[18].extent.x, h - left.extent.y - p[20].extent.y),
                 p[18], false, true);
   drawStretched(tex,
                 RectI(offset.x + w - p[19].extent.x, offset.y + right.extent.y, p[19].extent.x,
                       h - right.extent.y - p[22].extent.y),
                 p[19], false, true);
   dgl::drawTextureRegionAt(tex, Point2I(offset.x, offset.y + h - p[20].extent.y), p[20]);
   dgl::drawTextureRegionAt(tex, Point2I(offset.x + w - p[22].extent.x, offset.y + h - p[22].extent.y), p[22]);
   drawStretched(tex,
                 RectI(offset.x + p[20].extent.x, offset.y + h - p[21].extent.y, w - p[20].extent.x - p[22].extent.x,
                       p[21].extent.y),
                 p[21], true, false);

   // The title, placed against the client width.
   GFont* font = mProfile->mFont;
   const S32 textWidth = S32(font->textWidth((const UTF8*)mText.c_str()));
   const S32 room = w - p[18].extent.x - p[19].extent.x;
   const S32 justify = guiJustifyOffset(mProfile, room, textWidth);
   dgl::setModulationColor(ColorF(mProfile->mFontColor));
   dgl::drawTextUtf8(font, Point2I(offset.x + justify + mProfile->mTextOffset.x, offset.y + mProfile->mTextOffset.y),
                     (const UTF8*)mText.c_str(), mProfile->mFontColors, 9);

   // The buttons, the pressed piece while the mouse is over a pressed one.
   dgl::resetModulationColor();
   const Point2I cursor = canvas ? screenToLocal(canvas->getCursorPos()) : Point2I(-1, -1);
   auto drawButton = [&](const RectI& button, S32 piece, bool pressed) {
      // Each button's normal piece is followed by its pressed one, so close uses 0 and 1. Sliding
      // off a held button shows the normal piece again, matching the release, which would then do
      // nothing.
      if (pressed && button.pointInRect(cursor))
         piece++;
      dgl::drawTextureRegionAt(tex, offset + button.point, p[size_t(piece)]);
   };
   if (mCanClose)
      drawButton(mCloseButton, 0, mPressClose);
   // Pieces 6 and 7 show restore and serve both buttons: maximize takes them while maximized,
   // minimize while minimized.
   if (mCanMaximize)
      drawButton(mMaximizeButton, mMaximized ? 6 : 3, mPressMaximize);
   if (mCanMinimize)
      drawButton(mMinimizeButton, mMinimized ? 6 : 9, mPressMinimize);

   if (!mMinimized)
      drawVisibleChildren(offset, updateRect);
}
