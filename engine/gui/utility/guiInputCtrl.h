#pragma once
// A control that takes the mouse and key focus while awake and reports key and button
// presses to its script as a device name and a key text, the forms key bindings use; a
// modifier key alone is reported when it is released. Meant for a modal "press a key" dialog.
#include "gui/core/guiControl.h"

class GuiInputCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiInputCtrl);

   bool onWake() override;
   void onSleep() override;
   bool onInputEvent(const InputEvent& event) override;

   /// Left and right control, alt and shift.
   static bool isModifierKey(U16 keyCode);
};
