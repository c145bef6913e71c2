/*
 * Lays out child controls in a fixed number of columns, filling each row from left to right. New
 * bounds run layoutColumns, which first works out an offset and a width for each column and then
 * hands the children their cells in order. The control's own size is left as given, whatever
 * number of rows results.
 */
#include "gui/containers/guiControlArrayCtrl.h"

#include <vector>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "gui/containers/guiStackCtrl.h"

IMPLEMENT_CONOBJECT(GuiControlArrayControl);

GuiControlArrayControl::GuiControlArrayControl() : mCols(0), mRowSize(30), mRowSpacing(2), mColSpacing(0)
{
   mIsContainer = true;
}

void GuiControlArrayControl::initPersistFields()
{
   Parent::initPersistFields();
   addField("colCount", TypeS32, Offset(mCols, GuiControlArrayControl));
   addField("colSizes", TypeS32Vector, Offset(mColumnSizes, GuiControlArrayControl));
   addField("rowSize", TypeS32, Offset(mRowSize, GuiControlArrayControl));
   addField("rowSpacing", TypeS32, Offset(mRowSpacing, GuiControlArrayControl));
   addField("colSpacing", TypeS32, Offset(mColSpacing, GuiControlArrayControl));
}

void GuiControlArrayControl::afterInspectorApply()
{
   // Applying the current bounds again is what makes edited column and row fields take effect.
   applyNewBounds(mBounds.point, mBounds.extent);
   Parent::afterInspectorApply();
}

void GuiControlArrayControl::applyNewBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::applyNewBounds(newPosition, newExtent);
   // The column count is a divisor in the layout, so zero or less means no layout.
   if (mCols > 0 && !empty())
      layoutColumns();
}

void GuiControlArrayControl::layoutColumns()
{
   const S32 width = mBounds.extent.x;
   std::vector<S32> offsets(size_t(mCols), width), widths(size_t(mCols), 0);
   S32 offset = 0, given = 0;
   bool rest = false;
   for (; given < mCols && given < S32(mColumnSizes.size()); given++)
   {
      offsets[given] = offset;
      if (mColumnSizes[given] == -1)
      {
         // This column takes the rest; the columns after it sit at the right edge, 0 wide.
         widths[given] = layoutPixel(S64(width) - offset);
         rest = true;
         break;
      }
      widths[given] = mColumnSizes[given];
      offset = layoutPixel(S64(offset) + mColumnSizes[given] + mColSpacing);
   }
   if (!rest && given < mCols)
   {
      // Columns without a size share what is left evenly.
      const S32 missing = mCols - given;
      // With width 200, three unsized columns and spacing 10, the share is (200 - 20) / 3 = 60 and
      // the columns start at 0, 70 and 140.
      S32 share = layoutPixel((S64(width) - offset - S64(mColSpacing) * (missing - 1)) / missing);
      if (share < 0)
         share = 0;
      for (S32 i = given; i < mCols; i++)
      {
         offsets[i] = offset;
         widths[i] = share;
         offset = layoutPixel(S64(offset) + share + mColSpacing);
      }
   }

   S32 i = 0;
   for (SimObject* obj : *this)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(obj);
      if (!child)
         continue;
      // Only controls are counted, hidden ones included, so other objects leave no gap. With three
      // columns, i = 4 goes to column 1 of row 1.
      const S32 col = i % mCols;
      child->applyNewBounds(Point2I(offsets[col], layoutPixel((i / mCols) * (S64(mRowSize) + mRowSpacing))),
                            Point2I(widths[col], mRowSize));
      i++;
   }
}
