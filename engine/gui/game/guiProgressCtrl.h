#pragma once
// A label over a fill bar showing a value between 0 and 1; a bound variable drives it.
#include "gui/controls/guiTextCtrl.h"

class GuiProgressCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   GuiProgressCtrl();
   DECLARE_CONOBJECT(GuiProgressCtrl);

   void drawControl(Point2I offset, const RectI& updateRect) override;
   void beforeRender() override;
   const char* getValueText() override;
   void setValueText(const char* value) override;

   F32 getValue() const { return mProgress; }
   /// The text read as a float held to [0, 1]; no number, and NaN, read as 0.
   static F32 parseValue(const char* text);

protected:
   F32 mProgress;
};
