#pragma once
// A control that receives the fixed 32 ms client tick, so it can animate at the same pace
// whatever the frame rate. Its own tick operations do nothing; subclasses fill them in.
#include "core/iTickable.h"
#include "gui/core/guiControl.h"

class GuiTickCtrl : public GuiControl, public ITickable
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiTickCtrl);

   void interpolateTick(F32) override {}
   void processTick() override {}
   void elapseTime(F32) override {}
};
