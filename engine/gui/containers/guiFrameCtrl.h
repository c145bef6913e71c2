#pragma once
// A container that splits its area into a grid of frames by column and row offsets and
// fills frame k (row by row) with its k-th child. The dividers between frames are drawn
// as bars and can be dragged, within the frames' minimum sizes, unless a frame forbids it.
#include <vector>

#include "gui/core/guiControl.h"

class GuiFrameSetCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum FrameState { FRAME_STATE_ON = 0, FRAME_STATE_OFF = 1, FRAME_STATE_DYNAMIC = 2 };
   enum Region { VERTICAL_DIVIDER = 0, HORIZONTAL_DIVIDER = 1, DIVIDER_INTERSECTION = 2, NONE = 3 };

   /// What the set keeps for each child, in child order.
   struct FrameDetail
   {
      S32 mBorderWidth = 4;
      ColorI mBorderColor = ColorI(0, 0, 0, 255);
      S32 mBorderEnable = FRAME_STATE_DYNAMIC;
      S32 mBorderMovable = FRAME_STATE_DYNAMIC;
      Point2I mMinExtent = Point2I(64, 64);
   };

   GuiFrameSetCtrl();
   DECLARE_CONOBJECT(GuiFrameSetCtrl);
   static void initPersistFields();

   void addObject(SimObject* obj) override;
   void removeMember(SimObject* obj) override;
   void chooseCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastGuiEvent) override;
   void applyNewBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;

   /// Places the children in their frames; spreading first sets even offsets, without it
   /// the offsets move only to give frames their minimum sizes.
   void layoutFrames(bool spread);
   /// The record of the child at that index, or null.
   FrameDetail* frameDetail(S32 index);

   Vector<S32> mColumnOffsets;
   Vector<S32> mRowOffsets;
   S32 mFramesetBorderWidth;
   ColorI mFramesetBorderColor;
   S32 mFramesetBorderEnable;
   S32 mFramesetBorderMovable;
   bool mAutoBalance;
   S32 mFudgeFactor;

protected:
   /// A point's place among the dividers: the region, the divider indices (-1 for none)
   /// and the point's offsets from those dividers' offsets.
   struct Hit
   {
      S32 region = NONE;
      S32 column = -1, row = -1;
      Point2I offset = Point2I(0, 0);
   };
   Hit hitDividers(const Point2I& localPoint) const;
   /// Whether frames on both sides of a divider let it move (the column pair or the row pair).
   bool dividerMovable(bool vertical, S32 index) const;
   /// The range a column (row) divider can be dragged to.
   void dragLimits(bool vertical, S32 index, S32& low, S32& high) const;
   void dropDrag();
   S32 frameEnd(bool vertical, S32 index) const;

   std::vector<FrameDetail> mFrameDetails;
   Hit mDrag;
};
