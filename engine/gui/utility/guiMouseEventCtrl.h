#pragma once
// A control that hands every mouse event to its script with the modifier bits, the mouse
// point (canvas coordinates) and the click count; with lockMouse it holds the mouse from a
// press to its release.
#include "gui/core/guiControl.h"

class GuiMouseEventCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiMouseEventCtrl();
   DECLARE_CONOBJECT(GuiMouseEventCtrl);
   static void initPersistFields();

   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void onRightMouseDragged(const GuiEvent& event) override;

   bool mLockMouse;

private:
   /// With lockMouse a press takes the mouse and a release lets it go; then the callback.
   void lockAndSend(bool press, const char* name, const GuiEvent& event);
   void sendMouseCallback(const char* name, const GuiEvent& event);
};
