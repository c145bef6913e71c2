#pragma once
// The cell grid under the engine's list controls: equally sized cells with optional column
// and row headers, one selected cell and one under the mouse, mouse and key navigation, and
// drawing of only the cells the update rectangle meets. It lives in a scroll control, which
// it asks to keep the selection in view.
#include "gui/core/guiControl.h"

class GuiArrayCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiArrayCtrl();
   DECLARE_CONOBJECT(GuiArrayCtrl);

   // ---- new virtual operations
   /// After the selection changed to a valid cell: "onSelect"(column, row), then Command.
   virtual void cellSelected(Point2I cell);
   /// The cell under the mouse after every move (-1 -1 off the grid); nothing by default.
   virtual void cellHighlighted(Point2I cell);
   /// Stores the grid size and fits the control's extent to the cells and headers.
   virtual void setGridSize(const Point2I& size);
   virtual void renderColumnHeaders(Point2I offset, Point2I parentOffset, Point2I headerDim);
   virtual void renderRowHeaders(Point2I offset, Point2I parentOffset, Point2I headerDim, Point2I cell);
   virtual void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver);

   // ---- overrides
   bool onWake() override;
   void onSleep() override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   // ---- operations
   /// Selects a cell: outside the grid clears the selection silently and answers false.
   bool setSelectedCell(S32 x, S32 y);
   bool selectCell(const Point2I& cell) { return setSelectedCell(cell.x, cell.y); }
   Point2I getSelectedCell() const { return mSelectedCell; }
   Point2I getMouseOverCell() const { return mMouseOverCell; }
   void scrollCellVisible(S32 x, S32 y);
   void scrollSelectionVisible() { scrollCellVisible(mSelectedCell.x, mSelectedCell.y); }
   /// The cell under a screen point (-1 on an axis before the grid).
   Point2I cellAt(const Point2I& screenPoint);
   bool isValidCell(const Point2I& cell) const
   {
      return cell.x >= 0 && cell.y >= 0 && cell.x < mSize.x && cell.y < mSize.y;
   }
   const Point2I& getCellSize() const { return mCellSize; }
   const Point2I& getGridSize() const { return mSize; }

   Point2I mHeaderDim;
   Point2I mSize;
   Point2I mCellSize;

protected:
   bool isUsable() const { return mVisible && mActive && mAwake; }
   /// Moves the mouse-over cell, marking the old and new cells dirty.
   void trackMouseOver(const GuiEvent& event);
   void markCellDirty(const Point2I& cell);

   Point2I mSelectedCell;
   Point2I mMouseOverCell;
   Resource<GFont> mFont;
};
