#pragma once
// A control that follows the mouse while it is dragged and tells the controls under it:
// "onControlDragEnter", "onControlDragExit", "onControlDragged" and "onControlDropped"
// go to the nearest control (the one under the mouse or a parent of it) that defines them.
#include "gui/core/guiControl.h"

class GuiDragAndDropControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiDragAndDropControl();
   DECLARE_CONOBJECT(GuiDragAndDropControl);
   static void initPersistFields();

   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;

   /// Takes the mouse from whoever holds it; the control then sits at the mouse point less
   /// the grab offset.
   void startDragging(Point2I offset = Point2I(0, 0));
   /// The control under a screen point (this one left out) or the nearest parent of it
   /// whose namespace defines the callback; null for none.
   GuiControl* findDragTarget(const Point2I& screenPoint, const char* callback);

   bool mDeleteOnMouseUp;

protected:
   /// Calls the callback on the target with the dragged child's id and this control's centre.
   void sendDragEvent(GuiControl* target, const char* callback);

   Point2I mOffset;
   SimObjectPtr<GuiControl> mLastTarget;
};
