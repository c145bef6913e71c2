/*
 * Moves a control with the captured mouse and reports to the controls below it that define the
 * drag callbacks. startDragging takes the mouse and resets the target; each drag event then moves
 * the control, sends exit and enter when the target changes, and sends the dragged callback;
 * releasing the button sends the drop. Callbacks run script that may delete objects, so pointers
 * needed after one are held as SimObjectPtr.
 */
#include "gui/containers/guiDragAndDropCtrl.h"

#include <cstdio>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiDragAndDropControl);

GuiDragAndDropControl::GuiDragAndDropControl() : mDeleteOnMouseUp(false), mOffset(0, 0) {}

void GuiDragAndDropControl::initPersistFields()
{
   Parent::initPersistFields();
   addField("deleteOnMouseUp", TypeBool, Offset(mDeleteOnMouseUp, GuiDragAndDropControl));
}

void GuiDragAndDropControl::startDragging(Point2I offset)
{
   GuiCanvas* canvas = owningCanvas();
   if (!canvas)
      return;
   // The holder gets a leave event at the current cursor position before it loses the mouse, so it
   // can drop its hover or pressed state.
   if (GuiControl* locked = canvas->getLockedControl())
   {
      GuiEvent event = canvas->getLastEvent();
      event.mousePoint = canvas->getCursorPos();
      locked->onMouseLeave(event);
      canvas->unlockMouse(locked);
   }
   captureMouse();
   takeKeyFocus();
   mLastTarget = nullptr;
   mOffset = offset;
}

void GuiDragAndDropControl::onMouseDown(const GuiEvent& event)
{
   // Grabbing at (110, 60) a control placed at (100, 50) gives the offset (10, 10); dragging to
   // (150, 80) then puts it at (140, 70).
   startDragging(event.mousePoint - mBounds.point);
}

GuiControl* GuiDragAndDropControl::findDragTarget(const Point2I& screenPoint, const char* callback)
{
   GuiControl* parent = parentControl();
   if (!parent)
      return nullptr;
   const bool visible = mVisible;
   // Hidden for the test, or the dragged control itself could be hit; the old value is back before
   // any callback runs.
   mVisible = false;
   GuiControl* hit = parent->hitTestChildren(parent->screenToLocal(screenPoint));
   mVisible = visible;
   for (GuiControl* c = hit; c; c = c->parentControl())
      if (c->hasScriptMethod(callback))
         return c;
   return nullptr;
}

void GuiDragAndDropControl::sendDragEvent(GuiControl* target, const char* callback)
{
   if (!target)
      return;
   GuiControl* child = empty() ? nullptr : dynamic_cast<GuiControl*>(first());
   char id[16], centre[32];
   std::snprintf(id, sizeof(id), "%u", child ? child->getId() : 0u);
   std::snprintf(centre, sizeof(centre), "%d %d", mBounds.point.x + mBounds.extent.x / 2,
                 mBounds.point.y + mBounds.extent.y / 2);
   Con::executeMethodArgs(target, 4, callback, id, centre);
}

void GuiDragAndDropControl::onMouseDragged(const GuiEvent& event)
{
   mBounds.point = event.mousePoint - mOffset;
   markDirty();
   // Callbacks may delete this control or the targets.
   SimObjectPtr<GuiDragAndDropControl> self(this);
   GuiControl* enter = findDragTarget(event.mousePoint, "onControlDragEnter");
   // Targets are tracked by onControlDragEnter alone, so a control that defines only
   // onControlDragExit is never told.
   if (enter != mLastTarget.getObject())
   {
      SimObjectPtr<GuiControl> entered(enter);
      sendDragEvent(mLastTarget, "onControlDragExit");
      if (!self.getObject())
         return;
      sendDragEvent(entered, "onControlDragEnter");
      if (!self.getObject())
         return;
      mLastTarget = entered;
   }
   sendDragEvent(findDragTarget(event.mousePoint, "onControlDragged"), "onControlDragged");
}

void GuiDragAndDropControl::onMouseUp(const GuiEvent& event)
{
   SimObjectPtr<GuiDragAndDropControl> self(this);
   releaseMouse();
   sendDragEvent(findDragTarget(event.mousePoint, "onControlDropped"), "onControlDropped");
   if (self.getObject() && mDeleteOnMouseUp)
      deleteObject();
}

ConsoleMethod(GuiDragAndDropControl, startDragging, void, 2, 4, "([x, y]) Starts dragging with that grab offset.")
{
   Point2I offset(0, 0);
   if (argc == 4)
      offset.set(dAtoi(argv[2]), dAtoi(argv[3]));
   object->startDragging(offset);
}
