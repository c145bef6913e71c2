#pragma once
// An etched separator line, vertical or horizontal; a horizontal one may carry a caption
// with the line running on either side of it.
#include "gui/core/guiControl.h"

class GuiSeparatorCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum { Vertical = 0, Horizontal = 1 };

   GuiSeparatorCtrl();
   DECLARE_CONOBJECT(GuiSeparatorCtrl);
   static void initPersistFields();

   void drawControl(Point2I offset, const RectI& updateRect) override;

   StringTableEntry mText;
   S32 mSeparatorType;
   S32 mMargin;
   bool mInvisible;
   S32 mTextLeftMargin;
};
