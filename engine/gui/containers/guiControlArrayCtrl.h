#pragma once
// A container that places its children in a grid of fixed columns, row by row, each
// column with its own width (-1: the rest of the width).
#include "gui/core/guiControl.h"

class GuiControlArrayControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiControlArrayControl();
   DECLARE_CONOBJECT(GuiControlArrayControl);
   static void initPersistFields();

   void afterInspectorApply() override;
   void applyNewBounds(const Point2I& newPosition, const Point2I& newExtent) override;

   S32 mCols;
   Vector<S32> mColumnSizes;
   S32 mRowSize;
   S32 mRowSpacing;
   S32 mColSpacing;

protected:
   /// Places every child control in its column and row.
   void layoutColumns();
};
