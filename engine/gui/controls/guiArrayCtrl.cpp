/*
 * Shows a grid of equal cells with optional headers, and tracks one selected cell and one cell
 * under the mouse, with (-1, -1) standing for none. Clicks and movement keys end in
 * setSelectedCell, which scrolls the cell into view and then lets cellSelected run script. That
 * script may delete the control, so methods that go on afterwards hold a SimObjectPtr to it and
 * stop once it is empty. The control's extent is the grid plus its headers, and drawing visits
 * only the cells near the update rectangle.
 */
#include "gui/controls/guiArrayCtrl.h"

#include <algorithm>
#include <cstdio>

#include "console/console.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "platform/keyCodes.h"

IMPLEMENT_CONOBJECT(GuiArrayCtrl);

GuiArrayCtrl::GuiArrayCtrl()
   : mHeaderDim(0, 0), mSize(5, 30), mCellSize(80, 30), mSelectedCell(-1, -1), mMouseOverCell(-1, -1)
{
   mActive = true;
   mIsContainer = true;
}

bool GuiArrayCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (mProfile)
      mFont = mProfile->mFont;
   return true;
}

void GuiArrayCtrl::onSleep()
{
   // The font is held only while awake; onWake takes it from the profile again.
   mFont = nullptr;
   Parent::onSleep();
}

//-----------------------------------------------------------------------------
// Grid and selection
//-----------------------------------------------------------------------------

/// count cells of a size plus a header, kept within what an extent can hold.
static S32 gridLength(S32 count, S32 cell, S32 header)
{
   // The product is formed in 64 bits, since a large count times the cell size can pass the 32-bit
   // range. The cap is low enough that two such lengths still add up without overflow. 30 cells of
   // 30 under a header of 20 give 920.
   const S64 length = S64(count) * cell + header;
   return S32(std::clamp<S64>(length, 0, 0x3fffffff));
}

void GuiArrayCtrl::setGridSize(const Point2I& size)
{
   mSize = size;
   applyNewBounds(mBounds.point, Point2I(gridLength(size.x, mCellSize.x, mHeaderDim.x),
                                         gridLength(size.y, mCellSize.y, mHeaderDim.y)));
}

bool GuiArrayCtrl::setSelectedCell(S32 x, S32 y)
{
   // An invalid cell clears the selection and returns false, without a call to cellSelected.
   if (!isValidCell(Point2I(x, y)))
   {
      mSelectedCell.set(-1, -1);
      return false;
   }
   mSelectedCell.set(x, y);
   scrollSelectionVisible();
   SimObjectPtr<GuiArrayCtrl> self(this);
   cellSelected(mSelectedCell);
   // The selection was made, so the result is still true, but no member may be touched once the
   // script has deleted the control.
   if (!self.getObject())
      return true;
   markDirty();
   return true;
}

void GuiArrayCtrl::cellSelected(Point2I cell)
{
   char col[32], row[32];
   std::snprintf(col, sizeof(col), "%g", F64(cell.x));
   std::snprintf(row, sizeof(row), "%g", F64(cell.y));
   SimObjectPtr<GuiArrayCtrl> self(this);
   // Script hears of the selection first through onSelect; the control's own command follows only
   // if the control outlived that call.
   Con::executeMethodArgs(this, 3, "onSelect", col, row);
   if (self.getObject())
      evalCommand();
}

void GuiArrayCtrl::cellHighlighted(Point2I) {}

void GuiArrayCtrl::scrollCellVisible(S32 x, S32 y)
{
   // Works only when the direct parent is a scroll control, and does nothing otherwise or for a
   // negative cell.
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(parentControl());
   if (!scroll || x < 0 || y < 0)
      return;
   scroll->scrollRectVisible(S32(std::clamp<S64>(S64(x) * mCellSize.x, 0, 0x3fffffff)),
                             S32(std::clamp<S64>(S64(y) * mCellSize.y, 0, 0x3fffffff)), mCellSize.x, mCellSize.y);
}

Point2I GuiArrayCtrl::cellAt(const Point2I& screenPoint)
{
   const Point2I p = screenToLocal(screenPoint) - mHeaderDim;
   // With cells of 80 by 30, a point at (170, 65) past the headers is cell (2, 2). The sign is
   // tested first because integer division rounds toward zero: -5 / 80 is 0, which would turn a
   // point in the header into the first cell. There is no upper limit here, so callers check the
   // result with isValidCell.
   return Point2I(p.x < 0 || mCellSize.x <= 0 ? -1 : p.x / mCellSize.x, p.y < 0 || mCellSize.y <= 0 ? -1 : p.y / mCellSize.y);
}

//-----------------------------------------------------------------------------
// Drawing
//-----------------------------------------------------------------------------

void GuiArrayCtrl::renderColumnHeaders(Point2I offset, Point2I parentOffset, Point2I headerDim)
{
   if (mProfile && mProfile->mBorder)
      dgl::fillRectOf(RectI(offset.x + headerDim.x, parentOffset.y, mBounds.extent.x - headerDim.x, headerDim.y),
                      mProfile->mBorderColor);
}

void GuiArrayCtrl::renderRowHeaders(Point2I offset, Point2I parentOffset, Point2I headerDim, Point2I cell)
{
   const ColorI color = cell.x % 2 ? ColorI(255, 0, 0, 255) : ColorI(0, 255, 0, 255);
   dgl::fillRectOf(RectI(parentOffset.x, offset.y, headerDim.x, mCellSize.y), color);
}

void GuiArrayCtrl::renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   // The colour comes from the parity of column and row, so neighbours differ; selection takes
   // precedence over the mouse highlight.
   ColorI color(cell.x % 2 ? 255 : 0, cell.y % 2 ? 255 : 0, (cell.x + cell.y) % 2 ? 255 : 0, 255);
   if (selected)
      color.set(255, 0, 0, 255);
   else if (mouseOver)
      color.set(0, 0, 255, 255);
   dgl::fillRectOf(RectI(offset, mCellSize), color);
}

/// The first of count cells of a size from origin that reaches past low (cells ending before
/// it are skipped), found without walking the ones before.
static S32 firstCellReaching(S32 origin, S32 cell, S32 low)
{
   if (cell <= 0)
      return 0;
   // Starts one cell early by division and then steps forward. With origin -300, cells of 30 and
   // low 100, the start is 400 / 30 - 1 = 12; cell 12 ends at 90, so the answer is 13, which
   // covers 90 to 120.
   S64 j = std::max<S64>(0, (S64(low) - origin) / cell - 1);
   while ((j + 1) * cell + origin < low)
      j++;
   return S32(std::min<S64>(j, 0x7fffffff));
}

void GuiArrayCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   GuiControl* parent = parentControl();
   // The parent is needed because the column headers stay at its top while the cells scroll. A
   // cell size of zero would leave the loops below without progress.
   if (!parent || mCellSize.x <= 0 || mCellSize.y <= 0)
      return;
   const Point2I parentOffset = parent->localToScreen(Point2I(0, 0));
   RectI cellClip = updateRect;

   if (mHeaderDim.y > 0)
   {
      RectI headerClip(parentOffset.x + mHeaderDim.x, parentOffset.y, updateRect.extent.x, mHeaderDim.y);
      if (headerClip.intersectWith(updateRect))
      {
         dgl::setClipRect(headerClip);
         renderColumnHeaders(offset, parentOffset, mHeaderDim);
         // The bottom edge is noted before the top moves down, so the clip loses height only where
         // the header lies.
         const S32 bottom = cellClip.point.y + cellClip.extent.y;
         cellClip.point.y = headerClip.point.y + headerClip.extent.y - 1;
         cellClip.extent.y = bottom - cellClip.point.y;
      }
      // The cells start below the header even when the header itself needs no redraw.
      offset.y += mHeaderDim.y;
   }
   if (mHeaderDim.x > 0)
   {
      const S32 right = cellClip.point.x + cellClip.extent.x;
      cellClip.point.x = std::max(cellClip.point.x, parentOffset.x + mHeaderDim.x);
      cellClip.extent.x = right - cellClip.point.x;
      offset.x += mHeaderDim.x;
   }
   const RectI rowHeaderKeep = cellClip;
   const S32 updateBottom = updateRect.point.y + updateRect.extent.y;
   const S32 updateRight = updateRect.point.x + updateRect.extent.x;
   SimObjectPtr<GuiArrayCtrl> self(this);

   for (S32 j = firstCellReaching(offset.y, mCellSize.y, updateRect.point.y); j < mSize.y; j++)
   {
      // Worked out in 64 bits, as a far row times the cell height may not fit in 32 before the
      // test below ends the loop.
      const S64 top = S64(j) * mCellSize.y + offset.y;
      if (top >= updateBottom)
         break;
      if (mHeaderDim.x > 0)
      {
         RectI rowClip(parentOffset.x, S32(top), mHeaderDim.x, mCellSize.y);
         if (rowClip.intersectWith(rowHeaderKeep))
         {
            dgl::setClipRect(rowClip);
            renderRowHeaders(Point2I(0, S32(top)), Point2I(parentOffset.x, S32(top)), mHeaderDim, Point2I(0, j));
         }
      }
      for (S32 i = firstCellReaching(offset.x, mCellSize.x, updateRect.point.x); i < mSize.x; i++)
      {
         const S64 left = S64(i) * mCellSize.x + offset.x;
         if (left >= updateRight)
            break;
         RectI cell(S32(left), S32(top), mCellSize.x, mCellSize.y);
         // Skips the cell instead of ending the row, because a cell hidden behind the row headers
         // can be followed by visible ones.
         if (!cell.intersectWith(cellClip))
            continue;
         dgl::setClipRect(cell);
         const Point2I at(i, j);
         renderCell(Point2I(S32(left), S32(top)), at, at == mSelectedCell, at == mMouseOverCell);
         // Drawing a cell may end in the control being deleted, so this is tested before the loops
         // read its members again.
         if (!self.getObject())
            return;
      }
   }
}

//-----------------------------------------------------------------------------
// Mouse and keys
//-----------------------------------------------------------------------------

void GuiArrayCtrl::onMouseDown(const GuiEvent& event)
{
   if (!isUsable())
      return;
   Parent::onMouseDown(event);
   const Point2I cell = cellAt(event.mousePoint);
   if (!isValidCell(cell))
      return;
   // Read before setSelectedCell overwrites it. Two quick clicks on different cells therefore
   // select the second one without running the alternate command.
   const Point2I previous = mSelectedCell;
   SimObjectPtr<GuiArrayCtrl> self(this);
   setSelectedCell(cell.x, cell.y);
   if (!self.getObject())
      return;
   // The second click of a double click finds the selection it made with the first.
   if (event.mouseClickCount >= 2 && mSelectedCell == previous && mAltConsoleCommand && mAltConsoleCommand[0])
      Con::evaluateScript(mAltConsoleCommand, false);
}

void GuiArrayCtrl::markCellDirty(const Point2I& cell)
{
   // Passing the cell's index as the count gives its near edge: column 2 with cells of 80 and a
   // header of 20 starts at 180.
   markDirtyRegion(Point2I(gridLength(cell.x, mCellSize.x, mHeaderDim.x), gridLength(cell.y, mCellSize.y, mHeaderDim.y)),
                   mCellSize);
}

void GuiArrayCtrl::trackMouseOver(const GuiEvent& event)
{
   const Point2I cell = cellAt(event.mousePoint);
   // Only the cell left and the cell entered are redrawn, and nothing while the mouse stays within
   // one; cellHighlighted is called either way.
   if (cell != mMouseOverCell)
   {
      if (mMouseOverCell.x != -1)
         markCellDirty(mMouseOverCell);
      if (isValidCell(cell))
      {
         mMouseOverCell = cell;
         markCellDirty(cell);
      }
      else
         mMouseOverCell.set(-1, -1);
   }
   cellHighlighted(mMouseOverCell);
}

void GuiArrayCtrl::onMouseMove(const GuiEvent& event)
{
   trackMouseOver(event);
}

void GuiArrayCtrl::onMouseDragged(const GuiEvent& event)
{
   trackMouseOver(event);
}

void GuiArrayCtrl::onMouseEnter(const GuiEvent& event)
{
   const Point2I cell = cellAt(event.mousePoint);
   if (!isValidCell(cell))
      return;
   mMouseOverCell = cell;
   markCellDirty(cell);
   cellHighlighted(cell);
}

void GuiArrayCtrl::onMouseLeave(const GuiEvent&)
{
   // The old cell has to be marked before the index is cleared, or its highlight would stay on
   // screen.
   if (mMouseOverCell.x != -1)
      markCellDirty(mMouseOverCell);
   mMouseOverCell.set(-1, -1);
   cellHighlighted(mMouseOverCell);
}

void GuiArrayCtrl::onRightMouseDown(const GuiEvent& event)
{
   if (!isUsable())
      return;
   const Point2I cell = cellAt(event.mousePoint);
   if (!isValidCell(cell))
      return;
   // Script gets the column, the row and the mouse point in screen coordinates as one "x y"
   // string; the selection does not change.
   char col[16], row[16], point[32];
   std::snprintf(col, sizeof(col), "%d", cell.x);
   std::snprintf(row, sizeof(row), "%d", cell.y);
   std::snprintf(point, sizeof(point), "%d %d", event.mousePoint.x, event.mousePoint.y);
   Con::executeMethodArgs(this, 4, "onRightMouseDown", col, row, point);
}

bool GuiArrayCtrl::onKeyDown(const GuiEvent& event)
{
   if (!isUsable())
      return true;
   S32 page = 1;
   // A page is one row less than the parent shows, so a row stays in view for orientation: 300
   // high with rows of 30 moves by 9. It is at least 1, so the key has an effect in a small parent
   // too.
   if (GuiControl* parent = parentControl())
      page = mCellSize.y > 0 ? std::max(parent->getExtent().y / mCellSize.y - 1, 1) : 1;
   Point2I move(0, 0);
   switch (event.keyCode)
   {
   case KEY_PAGE_DOWN: move.set(0, page); break;
   case KEY_PAGE_UP: move.set(0, -page); break;
   case KEY_LEFT: move.set(-1, 0); break;
   case KEY_UP: move.set(0, -1); break;
   case KEY_RIGHT: move.set(1, 0); break;
   case KEY_DOWN: move.set(0, 1); break;
   case KEY_HOME:
      setSelectedCell(0, 0);
      return true;
   case KEY_END:
      setSelectedCell(0, mSize.y - 1);
      return true;
   default:
      return Parent::onKeyDown(event);
   }
   // An empty grid would give the clamps below an upper limit under their lower one, which
   // std::clamp does not allow.
   if (mSize.x < 1 || mSize.y < 1)
      return true;
   // With nothing selected, the first movement key selects the top left cell whatever its
   // direction.
   if (mSelectedCell.x == -1 || mSelectedCell.y == -1)
   {
      setSelectedCell(0, 0);
      return true;
   }
   // Movement stops at the edges and does not wrap: from row 28 of 30, a page of 9 ends at row 29.
   // The clamp also brings back a selection left outside by a smaller grid.
   const S32 x = S32(std::clamp<S64>(S64(mSelectedCell.x) + move.x, 0, mSize.x - 1));
   const S32 y = S32(std::clamp<S64>(S64(mSelectedCell.y) + move.y, 0, mSize.y - 1));
   setSelectedCell(x, y);
   return true;
}
