#pragma once
// A control that tells its script of its own resizes, of its children coming, going and
// resizing, and of gaining and losing key focus; each callback is switched on by a field.
#include "gui/core/guiControl.h"

class GuiScriptNotifyCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiScriptNotifyCtrl();
   DECLARE_CONOBJECT(GuiScriptNotifyCtrl);
   static void initPersistFields();

   void applyNewBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void followParentResize(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onChildRemoved(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;
   void takeKeyFocus() override;
   void recordKeyFocusChild(GuiControl* descendant) override;
   void onLoseFirstResponder() override;

   bool mOnChildAdded;
   bool mOnChildRemoved;
   bool mOnChildResized;
   bool mOnParentResized;
   bool mOnResize;
   bool mOnLoseFirstResponder;
   bool mOnGainFirstResponder;

private:
   /// Calls the script when the switch is on and the script defines the method.
   void notify(bool enabled, const char* callback, GuiControl* child = nullptr);
   void notifyGainedFocus();
};
