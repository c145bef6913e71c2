/*
 * Shows a window onto content that may be larger than itself, by moving the child controls, and
 * draws and operates the two scroll bars. layoutContent measures the first child, decides which
 * bars show, pulls the content back against the view and derives the bar and thumb rectangles;
 * waking, resizing and adding children run it again. Wheel, key, mouse and script scrolling all
 * end in setScrollPosition, which clamps the target and shifts children, mContent and thumbs
 * together. The scroll offset is the view's origin minus the content's origin, both in this
 * control's coordinates, and hit testing and drawing share the same rectangles.
 */
#include "gui/containers/guiScrollCtrl.h"

#include <algorithm>
#include <climits>

#include "console/console.h"
#include "dgl/dgl.h"
#include "gui/core/guiClock.h"
#include "gui/core/guiDefaultControlRender.h"
#include "math/mathTypes.h"
#include "platform/keyCodes.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiScrollCtrl);

static EnumTable::Enums gScrollBarEnums[] = {
   { GuiScrollCtrl::ScrollBarAlwaysOn, "alwaysOn" },
   { GuiScrollCtrl::ScrollBarAlwaysOff, "alwaysOff" },
   { GuiScrollCtrl::ScrollBarDynamic, "dynamic" },
};
// The count has to match the number of entries above.
static EnumTable gScrollBarTable(3, gScrollBarEnums);

namespace
{
   /// Bar and arrow size of a profile without the full bitmap array.
   const S32 FlatBarSize = 16;
   /// Milliseconds before a held region repeats, and between repeats of arrows and pages.
   const S32 FirstRepeatDelay = 500;
   const S32 ArrowRepeat = 20;
   const S32 PageRepeat = 200;

   // Saturates instead of wrapping. Callers do their sums in S64 and narrow the result here.
   S32 clampToS32(S64 v) { return S32(std::clamp<S64>(v, INT_MIN, INT_MAX)); }
}

GuiScrollCtrl::GuiScrollCtrl()
   : mWillFirstRespond(true), mForceHScrollBar(ScrollBarAlwaysOn), mForceVScrollBar(ScrollBarAlwaysOn),
     mUseConstantHeightThumb(false), mChildMargin(0, 0), mBarThickness(FlatBarSize), mArrowLength(FlatBarSize),
     mBaseThumbSize(FlatBarSize), mView(0, 0, 0, 0), mContent(0, 0, 0, 0), mScrollPos(0, 0), mHBarEnabled(false),
     mVBarEnabled(false), mHasHRange(false), mHasVRange(false), mUpArrowRect(0, 0, 0, 0), mDownArrowRect(0, 0, 0, 0),
     mLeftArrowRect(0, 0, 0, 0), mRightArrowRect(0, 0, 0, 0), mVTrackRect(0, 0, 0, 0), mHTrackRect(0, 0, 0, 0),
     mVThumbPos(0), mVThumbSize(0), mHThumbPos(0), mHThumbSize(0), mPressedPart(None), mDepressed(false),
     mNextRepeatTime(0), mDragStartScroll(0, 0), mThumbMouseDelta(0)
{
   mBounds.extent.set(200, 200);
   mIsContainer = true;
}

void GuiScrollCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("ScrollBar");
   addField("willFirstRespond", TypeBool, Offset(mWillFirstRespond, GuiScrollCtrl));
   addField("hScrollBar", TypeEnum, Offset(mForceHScrollBar, GuiScrollCtrl), 1, &gScrollBarTable);
   addField("vScrollBar", TypeEnum, Offset(mForceVScrollBar, GuiScrollCtrl), 1, &gScrollBarTable);
   addField("constantThumbHeight", TypeBool, Offset(mUseConstantHeightThumb, GuiScrollCtrl));
   addField("childMargin", TypePoint2I, Offset(mChildMargin, GuiScrollCtrl));
   endGroup("ScrollBar");
}

//-----------------------------------------------------------------------------
// Wake, sleep and layout
//-----------------------------------------------------------------------------

bool GuiScrollCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mPieces.clear();
   if (mProfile)
   {
      mTexture = mProfile->mTextureHandle;
      if (mTexture)
         mTexture.setFilterNearest();
      if (mProfile->splitBitmapArray() >= PieceCount)
         mPieces = mProfile->mBitmapArrayRects;
   }
   if (hasPieces() && mTexture)
   {
      // The shortest thumb is one that just holds its two end pieces, 6 and 12 in the vertical
      // bar. The horizontal bar uses the same thickness, arrow length and minimum thumb.
      mBaseThumbSize = mPieces[6].extent.y + mPieces[12].extent.y;
      mBarThickness = mPieces[15].extent.x;
      mArrowLength = mPieces[0].extent.y;
   }
   else
   {
      // Fewer pieces than the bars need: flat bars of the standard size.
      mPieces.clear();
      mBaseThumbSize = mBarThickness = mArrowLength = FlatBarSize;
   }
   // Runs last because the view size and the bar rectangles depend on the measures just chosen.
   layoutContent();
   return true;
}

// Drops the texture reference and the pieces while asleep; onWake fetches both again from the
// profile.
void GuiScrollCtrl::onSleep()
{
   Parent::onSleep();
   mTexture = TextureRef();
   mPieces.clear();
}

void GuiScrollCtrl::addObject(SimObject* obj)
{
   Parent::addObject(obj);
   layoutContent();
}

void GuiScrollCtrl::applyNewBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::applyNewBounds(newPosition, newExtent);
   layoutContent();
}

void GuiScrollCtrl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   layoutContent();
}

// Only the first child counts as content. On false, mContent keeps its earlier value, so the
// caller must not use it as a fresh measurement.
bool GuiScrollCtrl::measureContent()
{
   if (empty())
      return false;
   GuiControl* content = dynamic_cast<GuiControl*>(at(0));
   if (!content)
      return false;
   mContent = content->getBounds();
   return true;
}

/// The move that makes content [start, start + length) meet a view [viewStart, viewStart +
/// viewLength): a start inside the view goes to its edge; content ending inside the view moves
/// towards the view's far edge, but never past its near edge.
static S32 contentCorrection(S32 start, S32 length, S32 viewStart, S32 viewLength)
{
   if (start > viewStart)
      return viewStart - start;
   // Take a view from 2 to 102. Content 200 long starting at -150 ends at 50, so it moves by 52
   // and its end meets 102. Content 60 long starting at -20 could move by 62, but the limit of 22
   // stops it with its start at 2.
   const S64 gap = S64(viewStart) + viewLength - (S64(start) + length);
   if (gap > 0)
      return clampToS32(std::min<S64>(gap, S64(viewStart) - start));
   return 0;
}

void GuiScrollCtrl::layoutContent()
{
   const S32 b = mProfile ? mProfile->mBorderThickness : 1;
   // The view starts inside border and margin. A control 200 wide with border 1 and no margin has
   // a view 198 wide, or 182 beside a bar of 16.
   mView.point.set(b + mChildMargin.x, b + mChildMargin.y);
   mView.extent.set(mBounds.extent.x - 2 * mChildMargin.x - 2 * b, mBounds.extent.y - 2 * mChildMargin.y - 2 * b);
   mVBarEnabled = mForceVScrollBar == ScrollBarAlwaysOn;
   mHBarEnabled = mForceHScrollBar == ScrollBarAlwaysOn;
   // Cleared first, so that a control without content has no range; its always-on bars then show
   // as disabled.
   mHasVRange = mHasHRange = false;
   markDirty();

   if (measureContent())
   {
      if (mVBarEnabled)
         mView.extent.x -= mBarThickness;
      if (mHBarEnabled)
         mView.extent.y -= mBarThickness;
      // The order matters, as each bar takes room from the other axis. With a 198 by 198 view,
      // content 190 by 300 and both bars dynamic, the width fits at first. The height does not, so
      // the vertical bar appears and narrows the view to 182. Now 190 no longer fits, and the
      // second width test turns the horizontal bar on.
      if (mForceHScrollBar == ScrollBarDynamic && mContent.extent.x > mView.extent.x)
      {
         mView.extent.y -= mBarThickness;
         mHBarEnabled = true;
      }
      if (mForceVScrollBar == ScrollBarDynamic && mContent.extent.y > mView.extent.y)
      {
         mVBarEnabled = true;
         mView.extent.x -= mBarThickness;
         if (mContent.extent.x > mView.extent.x && mForceHScrollBar == ScrollBarDynamic && !mHBarEnabled)
         {
            mHBarEnabled = true;
            mView.extent.y -= mBarThickness;
         }
      }

      const Point2I shift(contentCorrection(mContent.point.x, mContent.extent.x, mView.point.x, mView.extent.x),
                          contentCorrection(mContent.point.y, mContent.extent.y, mView.point.y, mView.extent.y));
      if (shift.x || shift.y)
      {
         // All child controls move by the same amount, though only the first was measured, so they
         // keep their places relative to each other. Changing mBounds directly runs no resize
         // handler in the child.
         for (SimObject* obj : snapshot())
            if (GuiControl* child = dynamic_cast<GuiControl*>(obj))
               child->mBounds.point += shift;
         mContent.point += shift;
      }
      // The ranges depend on the final view size and not on whether a bar is shown: with a bar set
      // to alwaysOff, wheel and keys still scroll.
      mHasHRange = mView.extent.x < mContent.extent.x;
      mHasVRange = mView.extent.y < mContent.extent.y;
      // Never negative, as the correction leaves no content starting past the view's origin.
      // Content at -48 with the view at 2 gives an offset of 50.
      mScrollPos = mView.point - mContent.point;
   }
   // Thumbs are placed along the tracks, so the tracks have to be set first.
   placeBarRects();
   placeThumbs();
}

// Lays out arrows and tracks in local coordinates. For a 200 by 200 control with border 1, both
// bars on and all sizes 16, the horizontal bar's top is 182 and its right arrow spans 167 to 183,
// where the vertical bar begins. The down arrow spans 166 to 182, so the bars meet without
// overlapping. The tracks start at 17 and are 150 and 149 long.
void GuiScrollCtrl::placeBarRects()
{
   const S32 b = mProfile ? mProfile->mBorderThickness : 1;
   const S32 t = mBarThickness, a = mArrowLength;
   const S32 w = mBounds.extent.x, h = mBounds.extent.y;
   if (mHBarEnabled)
   {
      const S32 y = h - t - b - 1;
      mLeftArrowRect.set(Point2I(b, y), Point2I(a, t));
      mRightArrowRect.set(Point2I(w - a - (mVBarEnabled ? t : 0) - b, y), Point2I(a, t));
      mHTrackRect.set(Point2I(b + a, y), Point2I(mRightArrowRect.point.x - b - a, t));
   }
   if (mVBarEnabled)
   {
      const S32 x = w - t - b;
      mUpArrowRect.set(Point2I(x, b), Point2I(t, a));
      // The extra 1 matches the one in the horizontal bar's y, so the down arrow ends exactly at
      // that bar's top.
      mDownArrowRect.set(Point2I(x, h - a - (mHBarEnabled ? t + 1 : 0) - b), Point2I(t, a));
      mVTrackRect.set(Point2I(x, b + a), Point2I(t, mDownArrowRect.point.y - b - a));
   }
}

/// Thumb size and position along a track of the given start and length.
static void placeThumb(bool constant, S32 base, S32 trackStart, S32 trackLength, S32 view, S32 content, S32 scroll,
                       S32* pos, S32* size)
{
   // For a track of 149 starting at 17, a view of 182 and content of 400, the thumb is 149 * 182 /
   // 400 = 67 long. That leaves 82 of travel for a range of 218, so offset 109 puts it at 17 + 41
   // = 58. Long content cannot shrink it below the base size, and without a range it rests at the
   // track's start.
   S32 s = base;
   if (!constant && content > 0)
      s = std::max(clampToS32(S64(trackLength) * view / content), base);
   *size = s;
   const S64 range = S64(content) - view;
   *pos = trackStart + (range > 0 ? clampToS32(S64(trackLength - s) * scroll / range) : 0);
}

void GuiScrollCtrl::placeThumbs()
{
   // An axis without a range keeps its old thumb values; partAt and drawBar use them only when the
   // range flag is set.
   if (mHasVRange)
      placeThumb(mUseConstantHeightThumb, mBaseThumbSize, mVTrackRect.point.y, mVTrackRect.extent.y, mView.extent.y,
                 mContent.extent.y, mScrollPos.y, &mVThumbPos, &mVThumbSize);
   if (mHasHRange)
      placeThumb(mUseConstantHeightThumb, mBaseThumbSize, mHTrackRect.point.x, mHTrackRect.extent.x, mView.extent.x,
                 mContent.extent.x, mScrollPos.x, &mHThumbPos, &mHThumbSize);
}

//-----------------------------------------------------------------------------
// Scrolling
//-----------------------------------------------------------------------------

void GuiScrollCtrl::setScrollPosition(S32 x, S32 y)
{
   if (empty())
      return;
   markDirty();
   // The lower limit is applied last, so content smaller than the view, whose upper limit is
   // negative, ends at 0. With content 400 and view 182 the largest offset is 218.
   x = std::max(std::min(x, mContent.extent.x - mView.extent.x), 0);
   y = std::max(std::min(y, mContent.extent.y - mView.extent.y), 0);
   // Old minus new: a growing offset moves the children up and to the left.
   const Point2I shift = mScrollPos - Point2I(x, y);
   if (shift.x || shift.y)
   {
      for (SimObject* obj : snapshot())
         if (GuiControl* child = dynamic_cast<GuiControl*>(obj))
            child->mBounds.point += shift;
      // mContent follows the children, because isAtBottom and the next correction compare it with
      // the view.
      mContent.point += shift;
   }
   mScrollPos.set(x, y);
   placeThumbs();
}

// Adds in S64, so that a very large line size saturates and is then clamped rather than wrapping
// to the other end.
void GuiScrollCtrl::scrollDelta(S32 dx, S32 dy)
{
   setScrollPosition(clampToS32(S64(mScrollPos.x) + dx), clampToS32(S64(mScrollPos.y) + dy));
}

/// The move along one axis that brings [pos, pos + len) inside [scroll, scroll + view).
static S32 visibleDelta(S32 pos, S32 len, S32 scroll, S32 view)
{
   // A rectangle longer than the view is cut to the view's length, so its start takes priority.
   // With offset 50 and view 100, position 60 and length 300 give a move of 10, which puts the
   // start at the view's edge. Position 30 gives -20, and position 140 with length 30 gives 20.
   len = std::min(len, view);
   if (pos < scroll)
      return pos - scroll;
   const S64 over = S64(pos) + len - (S64(scroll) + view);
   return over > 0 ? clampToS32(over) : 0;
}

// Takes the rectangle in content coordinates and moves no further than needed; one already in view
// causes neither a move nor a redraw. An animating GuiRolloutCtrl calls this on its ticks to stay
// visible.
void GuiScrollCtrl::scrollRectVisible(S32 x, S32 y, S32 w, S32 h)
{
   const S32 dx = visibleDelta(x, w, mScrollPos.x, mView.extent.x);
   const S32 dy = visibleDelta(y, h, mScrollPos.y, mView.extent.y);
   if (dx || dy)
      scrollDelta(dx, dy);
}

// Also true when the content is shorter than the view.
bool GuiScrollCtrl::isAtBottom() const
{
   return S64(mView.point.y) + mView.extent.y >= S64(mContent.point.y) + mContent.extent.y;
}

void GuiScrollCtrl::scrollByPart(Region part)
{
   markDirty();
   if (empty())
      return;
   GuiControl* content = dynamic_cast<GuiControl*>(at(0));
   if (!content)
      return;
   // These defaults hold unless the content sets its own line sizes.
   U32 rowHeight = 30, columnWidth = 30;
   content->scrollLineSizes(&rowHeight, &columnWidth);
   const S32 r = S32(std::min<U32>(rowHeight, INT_MAX)), c = S32(std::min<U32>(columnWidth, INT_MAX));
   // A page is one line less than the view, so a line stays visible for orientation: 182 - 30 =
   // 152. When a line is as large as the view, the page falls back to 1 and still moves in the
   // right direction.
   const S32 pageHeight = r < mView.extent.y ? mView.extent.y - r : 1;
   const S32 pageWidth = c < mView.extent.x ? mView.extent.x - c : 1;
   // Thumbs and None fall to the default case, so pressing a thumb does not scroll by itself.
   if (mHasVRange)
      switch (part)
      {
      case UpArrow: scrollDelta(0, -r); break;
      case DownArrow: scrollDelta(0, r); break;
      case UpPage: scrollDelta(0, -pageHeight); break;
      case DownPage: scrollDelta(0, pageHeight); break;
      default: break;
      }
   if (mHasHRange)
      switch (part)
      {
      case LeftArrow: scrollDelta(-c, 0); break;
      case RightArrow: scrollDelta(c, 0); break;
      case LeftPage: scrollDelta(-pageWidth, 0); break;
      case RightPage: scrollDelta(pageWidth, 0); break;
      default: break;
      }
}

// Finds the bar part under a local point. A bar that is hidden or has nothing to scroll yields
// None, even over its arrows.
GuiScrollCtrl::Region GuiScrollCtrl::partAt(const Point2I& p) const
{
   if (mHasVRange && mVBarEnabled)
   {
      if (mUpArrowRect.pointInRect(p))
         return UpArrow;
      if (mDownArrowRect.pointInRect(p))
         return DownArrow;
      // The thumb splits the track in three. With the thumb at 58 and 67 long, 57 is UpPage, 58 to
      // 124 are the thumb and 125 is DownPage.
      if (mVTrackRect.pointInRect(p))
         return p.y < mVThumbPos ? UpPage : p.y < mVThumbPos + mVThumbSize ? VertThumb : DownPage;
   }
   if (mHasHRange && mHBarEnabled)
   {
      if (mLeftArrowRect.pointInRect(p))
         return LeftArrow;
      if (mRightArrowRect.pointInRect(p))
         return RightArrow;
      if (mHTrackRect.pointInRect(p))
         return p.x < mHThumbPos ? LeftPage : p.x < mHThumbPos + mHThumbSize ? HorizThumb : RightPage;
   }
   return None;
}

//-----------------------------------------------------------------------------
// Mouse and keys
//-----------------------------------------------------------------------------

void GuiScrollCtrl::onMouseDown(const GuiEvent& event)
{
   captureMouse();
   markDirty();
   const Point2I p = screenToLocal(event.mousePoint);
   mPressedPart = partAt(p);
   mDepressed = true;
   // The press itself scrolls once below; this sets the time from which stepRepeat counts the
   // first repeat.
   mNextRepeatTime = GuiClock::now() + FirstRepeatDelay;
   scrollByPart(mPressedPart);
   if (mPressedPart == VertThumb || mPressedPart == HorizThumb)
   {
      // The starting offset is kept so that a drag can be undone, and the grab point within the
      // thumb so that it does not jump to the mouse.
      mDragStartScroll = mScrollPos;
      mThumbMouseDelta = mPressedPart == VertThumb ? p.y - mVThumbPos : p.x - mHThumbPos;
   }
}

void GuiScrollCtrl::onMouseDragged(const GuiEvent& event)
{
   markDirty();
   const Point2I p = screenToLocal(event.mousePoint);
   if (mPressedPart != VertThumb && mPressedPart != HorizThumb)
   {
      // Moving off the pressed part pauses its repeat and its pressed look; moving back resumes
      // both.
      mDepressed = partAt(p) == mPressedPart;
      return;
   }
   const bool vertical = mPressedPart == VertThumb;
   const RectI& track = vertical ? mVTrackRect : mHTrackRect;
   const RectI reach(track.point - Point2I(DragTolerance, DragTolerance),
                     track.extent + Point2I(2 * DragTolerance, 2 * DragTolerance));
   // Dragging further from the track than the tolerance returns to the offset held when the thumb
   // was grabbed. Coming back within reach continues the drag.
   if (!reach.pointInRect(p))
   {
      setScrollPosition(mDragStartScroll.x, mDragStartScroll.y);
      return;
   }
   const S32 thumbStart = (vertical ? p.y : p.x) - mThumbMouseDelta;
   // Several offsets share one thumb pixel, so an unmoved thumb must not be converted back. In a
   // track with 82 of travel for a range of 218, offsets 109 to 111 all show at 41, and converting
   // 41 would move 111 back to 109.
   if (thumbStart == (vertical ? mVThumbPos : mHThumbPos))
      return;
   const S32 travel = vertical ? mVTrackRect.extent.y - mVThumbSize : mHTrackRect.extent.x - mHThumbSize;
   const S64 range = vertical ? S64(mContent.extent.y) - mView.extent.y : S64(mContent.extent.x) - mView.extent.x;
   const S64 along = thumbStart - (vertical ? track.point.y : track.point.x);
   // The inverse of placeThumb. Positions beyond the track's ends give values out of range, which
   // setScrollPosition clamps; a thumb that fills the track gives 0.
   const S32 scroll = travel > 0 ? clampToS32(range * along / travel) : 0;
   if (vertical)
      setScrollPosition(mDragStartScroll.x, scroll);
   else
      setScrollPosition(scroll, mDragStartScroll.y);
}

void GuiScrollCtrl::onMouseUp(const GuiEvent&)
{
   releaseMouse();
   markDirty();
   mPressedPart = None;
   mDepressed = false;
}

// Polled from beforeRender, so a held part scrolls at most once per call. The comparisons rely on
// the order of Region: arrows first, then pages, then the parts that do not repeat.
void GuiScrollCtrl::stepRepeat()
{
   if (!mDepressed || mPressedPart > RightPage)
      return;
   const S32 gap = mPressedPart <= RightArrow ? ArrowRepeat : PageRepeat;
   const U32 now = GuiClock::now();
   // The signed difference stays correct when the clock wraps and is negative until the first
   // delay has passed. A held arrow thus first repeats more than 520 ms after the press, and a
   // page more than 700 ms.
   if (S32(now - mNextRepeatTime) > gap)
   {
      // Restarting from now drops repeats missed during a slow frame instead of catching up in a
      // burst.
      mNextRepeatTime = now;
      scrollByPart(mPressedPart);
   }
}

void GuiScrollCtrl::beforeRender()
{
   stepRepeat();
}

bool GuiScrollCtrl::wheel(const GuiEvent& event, bool down)
{
   if (!mAwake || !mVisible)
      return false;
   const Point2I before = mScrollPos;
   const bool page = event.modifier & SI_CTRL;
   // Ctrl turns a line step into a page step.
   scrollByPart(down ? (page ? DownPage : DownArrow) : (page ? UpPage : UpArrow));
   // Hover states follow the content that moved under the mouse.
   for (SimObject* obj : snapshot())
      if (GuiControl* child = dynamic_cast<GuiControl*>(obj))
         child->onMouseMove(event);
   // If nothing moved, the event goes to the parent, so an outer scroll control takes over once
   // this one reaches its end.
   GuiControl* parent = parentControl();
   if (mScrollPos == before && parent)
      return down ? parent->onMouseWheelDown(event) : parent->onMouseWheelUp(event);
   return true;
}

bool GuiScrollCtrl::onMouseWheelUp(const GuiEvent& event)
{
   return wheel(event, false);
}

bool GuiScrollCtrl::onMouseWheelDown(const GuiEvent& event)
{
   return wheel(event, true);
}

bool GuiScrollCtrl::onKeyDown(const GuiEvent& event)
{
   if (mWillFirstRespond)
   {
      Region part = None;
      switch (event.keyCode)
      {
      case KEY_PAGE_DOWN: part = DownPage; break;
      case KEY_PAGE_UP: part = UpPage; break;
      case KEY_LEFT: part = LeftArrow; break;
      case KEY_UP: part = UpArrow; break;
      case KEY_RIGHT: part = RightArrow; break;
      case KEY_DOWN: part = DownArrow; break;
      default: break;
      }
      if (part != None)
      {
         // The key counts as handled even when the content cannot move any further.
         scrollByPart(part);
         return true;
      }
   }
   return Parent::onKeyDown(event);
}

// Border and visible bars belong to this control, even where a scrolled child lies beneath them.
// At width 200, border 1 and thickness 16, points from x = 183 on return this control.
GuiControl* GuiScrollCtrl::hitTestChildren(const Point2I& pt, S32 initialLayer)
{
   const S32 b = mProfile ? mProfile->mBorderThickness : 1;
   const S32 w = mBounds.extent.x, h = mBounds.extent.y;
   if (pt.x < b || pt.y < b || pt.x >= w - b || pt.y >= h - b)
      return this;
   if (mVBarEnabled && pt.x >= w - b - mBarThickness)
      return this;
   if (mHBarEnabled && pt.y >= h - b - mBarThickness)
      return this;
   return Parent::hitTestChildren(pt, initialLayer);
}

//-----------------------------------------------------------------------------
// Drawing
//-----------------------------------------------------------------------------

void GuiScrollCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, mBounds.extent);
   if (mProfile)
   {
      if (mProfile->mOpaque)
         dgl::fillRectOf(bounds, mProfile->mFillColor);
      if (mProfile->mBorder)
         guiDrawProfileFilledFrame(bounds, mProfile);
   }
   if (mVBarEnabled)
      drawVerticalBar(offset);
   if (mHBarEnabled)
      drawHorizontalBar(offset);
   if (mVBarEnabled && mHBarEnabled)
      drawBarCorner(offset);

   // Children are clipped to the part of the view being updated, which keeps scrolled content off
   // the bars and border. They are drawn from the plain offset because their own positions already
   // include the scrolling.
   RectI clip(offset + mView.point, mView.extent);
   if (clip.intersectWith(updateRect))
   {
      dgl::setClipRect(clip);
      drawVisibleChildren(offset, clip);
   }
}

// Direction 0 points up, 1 down, 2 left and 3 right.
void GuiScrollCtrl::drawFlatArrow(const RectI& rect, S32 direction)
{
   dgl::fillRectOf(rect, mProfile->mFillColorNA);
   // A triangle of lines, its base a third in from one side.
   const S32 along = direction < 2 ? rect.extent.y : rect.extent.x;
   const S32 across = direction < 2 ? rect.extent.x : rect.extent.y;
   const S32 depth = std::max(across / 4, 1);
   const S32 start = (along - depth) / 2;
   // In a 16 by 16 box the depth is 4 and the start 6, so the lines fall on rows 6 to 9 and spread
   // by 0 to 3 on either side. Directions 1 and 3 run through the rows backwards, which turns the
   // tip round.
   for (S32 i = 0; i < depth; i++)
   {
      const S32 half = i;
      const S32 mid = across / 2;
      const S32 row = (direction == 0 || direction == 2) ? start + i : start + depth - 1 - i;
      if (direction < 2)
         dgl::drawLine(rect.point.x + mid - half, rect.point.y + row, rect.point.x + mid + half + 1, rect.point.y + row,
                       mProfile->mFontColor);
      else
         dgl::drawLine(rect.point.x + row, rect.point.y + mid - half, rect.point.x + row, rect.point.y + mid + half + 1,
                       mProfile->mFontColor);
   }
}

// Draws either bar with one set of steps, exchanging only rectangles, regions and axis. With
// pieces, the position a runs along the bar from first arrow to second, each part beginning where
// the one before it ended.
void GuiScrollCtrl::drawBar(const Point2I& offset, bool vertical)
{
   if (!mProfile)
      return;
   // The horizontal bar's pieces are the vertical bar's, 18 further on.
   const S32 base = vertical ? 0 : 18;
   const bool range = vertical ? mHasVRange : mHasHRange;
   const RectI& first = vertical ? mUpArrowRect : mLeftArrowRect;
   const RectI& second = vertical ? mDownArrowRect : mRightArrowRect;
   const RectI& track = vertical ? mVTrackRect : mHTrackRect;
   const S32 thumbPos = vertical ? mVThumbPos : mHThumbPos;
   const S32 thumbSize = vertical ? mVThumbSize : mHThumbSize;
   const Region firstArrow = vertical ? UpArrow : LeftArrow, secondArrow = vertical ? DownArrow : RightArrow;
   const Region firstPage = vertical ? UpPage : LeftPage, secondPage = vertical ? DownPage : RightPage;
   const Region thumb = vertical ? VertThumb : HorizThumb;
   auto along = [vertical](const Point2I& p) { return vertical ? p.y : p.x; };
   const S32 start = along(offset);
   // A rectangle of the bar from a to b along it, across it as wide as the bar.
   auto span = [&](S32 a, S32 b, S32 width) {
      return vertical ? RectI(offset.x + track.point.x, a, width, b - a) : RectI(a, offset.y + track.point.y, b - a, width);
   };

   if (!hasPieces())
   {
      dgl::fillRectOf(RectI(offset + track.point, track.extent), mProfile->mFillColorNA);
      if (range)
         dgl::fillRectOf(span(start + thumbPos, start + thumbPos + thumbSize, mBarThickness), mProfile->mFillColorHL);
      drawFlatArrow(RectI(offset + first.point, first.extent), vertical ? 0 : 2);
      drawFlatArrow(RectI(offset + second.point, second.extent), vertical ? 1 : 3);
      return;
   }

   dgl::resetModulationColor();
   const bool pressed = mDepressed;
   // Returns the position just past the piece, which is where the next one starts.
   auto pieceAt = [&](S32 piece, S32 a) {
      dgl::drawTextureRegionAt(mTexture, span(a, a, 0).point, mPieces[piece]);
      return a + along(mPieces[piece].extent);
   };
   auto stretch = [&](S32 piece, S32 from, S32 to) {
      const RectI& r = mPieces[piece];
      if (from < to)
         dgl::drawTextureRegion(mTexture, span(from, to, vertical ? r.extent.x : r.extent.y), r);
   };
   // Piece groups are ordered normal, pressed and, for arrows and track, disabled; this picks
   // between the first two, and callers add 2 when there is no range.
   auto state = [&](Region part) { return pressed && mPressedPart == part ? 1 : 0; };

   S32 a = start + along(first.point);
   pieceAt(base + (!range ? 2 : state(firstArrow)), a);
   a += mArrowLength;
   // Without a range there is no thumb, so a single stretch of track reaches to the second arrow.
   S32 end = start + (range ? thumbPos : along(second.point));
   stretch(base + 15 + (!range ? 2 : state(firstPage)), a, end);
   a = end;
   if (range)
   {
      const S32 held = state(thumb);
      a = pieceAt(base + 6 + held, a);
      const S32 endPiece = base + 12 + held;
      end = start + thumbPos + thumbSize - along(mPieces[endPiece].extent);
      stretch(base + 9 + held, a, end);
      // In a thumb too short for both ends, the end piece follows the start piece instead of
      // covering it.
      a = pieceAt(endPiece, std::max(a, end));
      end = start + along(track.point) + along(track.extent) - 1;
      stretch(base + 15 + state(secondPage), a, end);
      a = end;
   }
   pieceAt(base + 3 + (!range ? 2 : state(secondArrow)), a);
}

void GuiScrollCtrl::drawVerticalBar(const Point2I& offset)
{
   drawBar(offset, true);
}

void GuiScrollCtrl::drawHorizontalBar(const Point2I& offset)
{
   drawBar(offset, false);
}

// Fills the square between the two bars. It starts where the right arrow ends, so it needs both
// bars enabled for that rectangle to be current.
void GuiScrollCtrl::drawBarCorner(const Point2I& offset)
{
   const Point2I at(offset.x + mRightArrowRect.point.x + mRightArrowRect.extent.x,
                    offset.y + mRightArrowRect.point.y);
   if (hasPieces())
   {
      dgl::resetModulationColor();
      // The two bars use 18 pieces each, 0 to 35, and the corner follows them.
      dgl::drawTextureRegionAt(mTexture, at, mPieces[36]);
   }
   else if (mProfile)
      dgl::fillRectOf(RectI(at, Point2I(mBarThickness, mBarThickness)), mProfile->mFillColorNA);
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(GuiScrollCtrl, scrollToTop, void, 2, 2, "() Scrolls to the top left of the content.")
{
   object->setScrollPosition(0, 0);
}

ConsoleMethod(GuiScrollCtrl, scrollToBottom, void, 2, 2, "() Scrolls to the bottom of the content.")
{
   // INT_MAX is clamped to the largest valid offset. The horizontal offset returns to 0 as well.
   object->setScrollPosition(0, INT_MAX);
}

ConsoleMethod(GuiScrollCtrl, setScrollPosition, void, 4, 4, "(x, y) Scrolls to a content offset.")
{
   // The script's own arguments start at argv[2], after the method name and the object. Values out
   // of range are clamped.
   object->setScrollPosition(dAtoi(argv[2]), dAtoi(argv[3]));
}

ConsoleMethod(GuiScrollCtrl, getScrollPositionX, S32, 2, 2, "() The horizontal scroll offset.")
{
   return object->getScrollPosition().x;
}

ConsoleMethod(GuiScrollCtrl, getScrollPositionY, S32, 2, 2, "() The vertical scroll offset.")
{
   return object->getScrollPosition().y;
}
