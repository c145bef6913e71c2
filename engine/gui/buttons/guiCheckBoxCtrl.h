#pragma once
// The check box: a box piece of the profile's bitmap array and its caption. With
// useInactiveState a click cycles off -> inactive -> on -> off. The radio control is a
// check box that behaves as a radio button.
#include "gui/buttons/guiButtonBaseCtrl.h"

class GuiCheckBoxCtrl : public GuiButtonBaseCtrl
{
   typedef GuiButtonBaseCtrl Parent;

public:
   GuiCheckBoxCtrl();
   DECLARE_CONOBJECT(GuiCheckBoxCtrl);
   static void initPersistFields();

   /// The script form: "true", "false" or an integer; with useInactiveState a negative
   /// value makes the box inactive.
   void setStateOnText(const char* text);

   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   const char* getValueText() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onAction() override;

protected:
   bool mUseInactiveState;
};

class GuiRadioCtrl : public GuiCheckBoxCtrl
{
   typedef GuiCheckBoxCtrl Parent;

public:
   GuiRadioCtrl();
   DECLARE_CONOBJECT(GuiRadioCtrl);
};
