#pragma once
// The scroll control: a window onto a larger content control (its first child) with
// optional vertical and horizontal bars. It moves its children to scroll, draws the bars
// from its profile's 37-piece bitmap array (or flat in the profile's colours when the
// profile has fewer pieces), and scrolls by arrows, track pages, thumb drags, keys and the
// wheel with auto-repeat. Other controls ask it to bring a rectangle of the content into view.
#include <vector>

#include "gui/core/guiControl.h"

class GuiScrollCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum BarPolicy { ScrollBarAlwaysOn = 0, ScrollBarAlwaysOff = 1, ScrollBarDynamic = 2 };

   /// Hit regions of the bars.
   enum Region
   {
      UpArrow = 0,
      DownArrow,
      LeftArrow,
      RightArrow,
      UpPage,
      DownPage,
      LeftPage,
      RightPage,
      VertThumb,
      HorizThumb,
      None
   };

   /// Pieces of the profile's bitmap array a full bar look needs.
   static const S32 PieceCount = 37;
   /// How far a dragged thumb may stray from its track before it snaps back.
   static const S32 DragTolerance = 130;

   GuiScrollCtrl();
   DECLARE_CONOBJECT(GuiScrollCtrl);
   static void initPersistFields();

   // ---- new virtual operations
   virtual bool measureContent();
   virtual void placeBarRects();
   virtual void drawVerticalBar(const Point2I& offset);
   virtual void drawHorizontalBar(const Point2I& offset);
   virtual void drawBarCorner(const Point2I& offset);

   // ---- overrides
   void addObject(SimObject* obj) override;
   void applyNewBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void beforeRender() override;
   GuiControl* hitTestChildren(const Point2I& pt, S32 initialLayer = -1) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   bool onMouseWheelUp(const GuiEvent& event) override;
   bool onMouseWheelDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   // ---- operations other controls call
   /// Scrolls to a content offset, clamped to the content.
   void setScrollPosition(S32 x, S32 y);
   void scrollDelta(S32 dx, S32 dy);
   /// Scrolls the least that brings the rectangle (content coordinates) into view.
   void scrollRectVisible(S32 x, S32 y, S32 w, S32 h);
   /// True when the bottom edge of the content is in view.
   bool isAtBottom() const;
   /// Re-measures the content and places the view, the bars and the thumbs.
   void layoutContent();
   /// One step of a bar region: a line for arrows, a page for the track.
   void scrollByPart(Region part);
   Region partAt(const Point2I& localPoint) const;
   /// The held region's auto-repeat (run before each frame).
   void stepRepeat();

   const Point2I& getScrollPosition() const { return mScrollPos; }
   const RectI& getView() const { return mView; }
   const RectI& getContentRect() const { return mContent; }
   bool isVertBarEnabled() const { return mVBarEnabled; }
   bool isHorizBarEnabled() const { return mHBarEnabled; }
   bool hasVertRange() const { return mHasVRange; }
   bool hasHorizRange() const { return mHasHRange; }
   S32 getBarThickness() const { return mBarThickness; }
   S32 getVertThumbPos() const { return mVThumbPos; }
   S32 getVertThumbSize() const { return mVThumbSize; }
   const RectI& getVertTrack() const { return mVTrackRect; }
   const RectI& getUpArrow() const { return mUpArrowRect; }
   const RectI& getDownArrow() const { return mDownArrowRect; }

   bool mWillFirstRespond;
   S32 mForceHScrollBar;
   S32 mForceVScrollBar;
   bool mUseConstantHeightThumb;
   Point2I mChildMargin;

protected:
   void placeThumbs();
   bool hasPieces() const { return S32(mPieces.size()) >= PieceCount; }
   /// Flat drawing of an arrow box with a triangle pointing in direction (0 up, 1 down, 2 left, 3 right).
   void drawFlatArrow(const RectI& rect, S32 direction);
   void drawBar(const Point2I& offset, bool vertical);
   /// A wheel step: consumed here, or handed to the parent when the content did not move.
   bool wheel(const GuiEvent& event, bool down);

   S32 mBarThickness;
   S32 mArrowLength;
   S32 mBaseThumbSize;

   RectI mView;      ///< where the content shows, in local coordinates
   RectI mContent;   ///< the first child's rectangle as last measured
   Point2I mScrollPos;

   bool mHBarEnabled, mVBarEnabled;
   bool mHasHRange, mHasVRange;

   RectI mUpArrowRect, mDownArrowRect, mLeftArrowRect, mRightArrowRect;
   RectI mVTrackRect, mHTrackRect;
   S32 mVThumbPos, mVThumbSize, mHThumbPos, mHThumbSize;

   Region mPressedPart;
   bool mDepressed;
   U32 mNextRepeatTime;
   Point2I mDragStartScroll;
   S32 mThumbMouseDelta;

   TextureRef mTexture;
   std::vector<RectI> mPieces;
};
