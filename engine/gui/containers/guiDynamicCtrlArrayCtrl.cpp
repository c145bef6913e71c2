/*
 * Flows visible child controls into cells of one size and sets the control's height from the rows
 * used. Adding an object, a child's resize, new bounds while there are children and the script's
 * refresh all end in layoutCells. It recomputes mCols from the width each time, so a colCount that
 * was set does not last.
 */
#include "gui/containers/guiDynamicCtrlArrayCtrl.h"

#include "console/console.h"
#include "gui/containers/guiStackCtrl.h"

IMPLEMENT_CONOBJECT(GuiDynamicCtrlArrayControl);

GuiDynamicCtrlArrayControl::GuiDynamicCtrlArrayControl()
   : mCols(0), mColSize(64), mRowSize(64), mRowSpacing(0), mColSpacing(0), mResizing(false)
{
   mIsContainer = true;
}

void GuiDynamicCtrlArrayControl::initPersistFields()
{
   Parent::initPersistFields();
   addField("colCount", TypeS32, Offset(mCols, GuiDynamicCtrlArrayControl));
   addField("colSize", TypeS32, Offset(mColSize, GuiDynamicCtrlArrayControl));
   addField("rowSize", TypeS32, Offset(mRowSize, GuiDynamicCtrlArrayControl));
   addField("rowSpacing", TypeS32, Offset(mRowSpacing, GuiDynamicCtrlArrayControl));
   addField("colSpacing", TypeS32, Offset(mColSpacing, GuiDynamicCtrlArrayControl));
}

void GuiDynamicCtrlArrayControl::afterInspectorApply()
{
   applyNewBounds(mBounds.point, mBounds.extent);
   Parent::afterInspectorApply();
}

void GuiDynamicCtrlArrayControl::addObject(SimObject* obj)
{
   Parent::addObject(obj);
   layoutCells();
}

void GuiDynamicCtrlArrayControl::applyNewBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   // An empty control keeps the height it is given; with children the height comes from the rows.
   if (empty())
   {
      Parent::applyNewBounds(newPosition, newExtent);
      return;
   }
   applyLayoutBounds(this, newPosition, newExtent);
   layoutCells();
}

void GuiDynamicCtrlArrayControl::childResized(GuiControl*)
{
   layoutCells();
}

void GuiDynamicCtrlArrayControl::layoutCells()
{
   // Placing a child can come back here through childResized; the flag ends that nested call.
   if (mResizing)
      return;
   mResizing = true;
   // A cell width of zero or less gives one column.
   mCols = mColSize > 0 ? mBounds.extent.x / mColSize : 1;
   if (mCols < 1)
      mCols = 1;
   S32 n = 0;
   for (SimObject* obj : *this)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(obj);
      if (!child || !child->isVisible())
         continue;
      const S32 col = n % mCols, row = n / mCols;
      child->applyNewBounds(Point2I(layoutPixel(col * (S64(mColSize) + mColSpacing)),
                                    layoutPixel(row * (S64(mRowSize) + mRowSpacing))),
                            Point2I(mColSize, mRowSize));
      n++;
   }
   // Seven children in a control 200 wide with 64 pixel cells: 200 / 64 = 3 columns and (7 - 1) /
   // 3 + 1 = 3 rows. None visible still counts as one row.
   const S32 rows = n > 0 ? (n - 1) / mCols + 1 : 1;
   mBounds.extent.y = layoutPixel((S64(mRowSpacing) + mRowSize) * rows);
   mResizing = false;
}

ConsoleMethod(GuiDynamicCtrlArrayControl, refresh, void, 2, 2, "() Forces the child controls to recalculate")
{
   object->layoutCells();
}
