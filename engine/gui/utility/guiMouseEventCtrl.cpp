/*
 * Forwards mouse events to script methods of the same names, passing the modifier bits, the mouse
 * position and the click count as text. The press and release handlers go through lockAndSend,
 * which may also capture or release the mouse; the others go straight to sendMouseCallback. None
 * of the handlers calls the parent's version.
 */
#include "gui/utility/guiMouseEventCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/event.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiMouseEventCtrl);

GuiMouseEventCtrl::GuiMouseEventCtrl() : mLockMouse(false) {}

void GuiMouseEventCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("lockMouse", TypeBool, Offset(mLockMouse, GuiMouseEventCtrl));

   // Publishes the modifier bits as script globals, so that a script can test the first callback
   // argument against names instead of numbers.
   static const struct
   {
      const char* name;
      S32 bits;
   } modifiers[] = {
      { "$EventModifier::LSHIFT", SI_LSHIFT }, { "$EventModifier::RSHIFT", SI_RSHIFT }, { "$EventModifier::SHIFT", SI_SHIFT },
      { "$EventModifier::LCTRL", SI_LCTRL },   { "$EventModifier::RCTRL", SI_RCTRL },   { "$EventModifier::CTRL", SI_CTRL },
      { "$EventModifier::LALT", SI_LALT },     { "$EventModifier::RALT", SI_RALT },     { "$EventModifier::ALT", SI_ALT },
   };
   for (const auto& m : modifiers)
      Con::setIntVariable(m.name, m.bits);
}

void GuiMouseEventCtrl::sendMouseCallback(const char* name, const GuiEvent& event)
{
   // Nothing is formatted or called when the script does not define the method, so a script need
   // only write the handlers it wants.
   if (!hasScriptMethod(name))
      return;
   // 32 characters are enough even for the point: two of the longest S32 values and a space take
   // 23, plus the terminator.
   char modifier[32], point[32], count[32];
   dSprintf(modifier, sizeof(modifier), "%d", event.modifier);
   dSprintf(point, sizeof(point), "%d %d", event.mousePoint.x, event.mousePoint.y);
   dSprintf(count, sizeof(count), "%d", event.mouseClickCount);
   // The count of 4 covers the method name and its three arguments.
   Con::executeMethodArgs(this, 4, name, modifier, point, count);
}

// The capture changes before the script is called, and does so even if the script has no such
// method. With mLockMouse set, drags that leave the control keep coming to it until the button is
// released.
void GuiMouseEventCtrl::lockAndSend(bool press, const char* name, const GuiEvent& event)
{
   if (mLockMouse)
   {
      if (press)
         captureMouse();
      else
         releaseMouse();
   }
   sendMouseCallback(name, event);
}

// Left and right buttons share the same lock handling; only the callback name differs.
void GuiMouseEventCtrl::onMouseDown(const GuiEvent& event) { lockAndSend(true, "onMouseDown", event); }
void GuiMouseEventCtrl::onMouseUp(const GuiEvent& event) { lockAndSend(false, "onMouseUp", event); }
void GuiMouseEventCtrl::onRightMouseDown(const GuiEvent& event) { lockAndSend(true, "onRightMouseDown", event); }
void GuiMouseEventCtrl::onRightMouseUp(const GuiEvent& event) { lockAndSend(false, "onRightMouseUp", event); }
// Movement, drags, entering and leaving never touch the mouse capture, whatever mLockMouse says.
void GuiMouseEventCtrl::onMouseMove(const GuiEvent& event) { sendMouseCallback("onMouseMove", event); }
void GuiMouseEventCtrl::onMouseDragged(const GuiEvent& event) { sendMouseCallback("onMouseDragged", event); }
void GuiMouseEventCtrl::onMouseEnter(const GuiEvent& event) { sendMouseCallback("onMouseEnter", event); }
void GuiMouseEventCtrl::onMouseLeave(const GuiEvent& event) { sendMouseCallback("onMouseLeave", event); }
void GuiMouseEventCtrl::onRightMouseDragged(const GuiEvent& event) { sendMouseCallback("onRightMouseDragged", event); }
