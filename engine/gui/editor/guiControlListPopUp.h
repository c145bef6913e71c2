#pragma once
// A popup listing the names of every GUI control class (the GUI editor's new-control choice).
#include "gui/controls/guiPopUpCtrl.h"

class GuiControlListPopUp : public GuiPopUpMenuCtrl
{
   typedef GuiPopUpMenuCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiControlListPopUp);
   /// Fills the entries with the control class names, sorted.
   bool onAdd() override;
};
