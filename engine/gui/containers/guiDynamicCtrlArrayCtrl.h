#pragma once
// A container that flows its visible children into equal cells, as many columns as fit
// its width, and takes the height of the rows it fills.
#include "gui/core/guiControl.h"

class GuiDynamicCtrlArrayControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiDynamicCtrlArrayControl();
   DECLARE_CONOBJECT(GuiDynamicCtrlArrayControl);
   static void initPersistFields();

   void afterInspectorApply() override;
   void addObject(SimObject* obj) override;
   void applyNewBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;

   /// Places the cells again and sets the height to the rows they fill.
   void layoutCells();

   S32 mCols;
   S32 mColSize;
   S32 mRowSize;
   S32 mRowSpacing;
   S32 mColSpacing;

protected:
   bool mResizing;
};
