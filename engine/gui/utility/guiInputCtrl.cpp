/*
 * Turns raw input events into script calls for capturing a key binding. Waking takes the mouse and
 * key focus, and sleeping gives them back. onInputEvent reports ordinary presses with a final "1"
 * and modifier releases with a final "0"; events it does not report return false.
 */
#include "gui/utility/guiInputCtrl.h"

#include <string>

#include "console/console.h"
#include "platform/keyCodes.h"
#include "sim/actionMap.h"

IMPLEMENT_CONOBJECT(GuiInputCtrl);

bool GuiInputCtrl::onWake()
{
   // The fallback profile has to be in place before the parent wakes. If no such profile is found,
   // mProfile stays null.
   if (!mProfile)
   {
      GuiControlProfile* profile = nullptr;
      if (Sim::findObject("GuiInputCtrlProfile", profile))
         mProfile = profile;
   }
   if (!Parent::onWake())
      return false;
   captureMouse();
   takeKeyFocus();
   return true;
}

void GuiInputCtrl::onSleep()
{
   Parent::onSleep();
   releaseMouse();
   dropKeyFocusFromAncestors();
}

bool GuiInputCtrl::isModifierKey(U16 keyCode)
{
   // Relies on the modifier key codes being contiguous from KEY_LCONTROL to KEY_RSHIFT.
   return keyCode >= KEY_LCONTROL && keyCode <= KEY_RSHIFT;
}

bool GuiInputCtrl::onInputEvent(const InputEvent& event)
{
   const bool key = event.objType == SI_KEY;
   // A modifier press is skipped so that it can still become part of a combination. For left shift
   // and then A, the A press is reported with its modifiers and "1"; letting go of shift later
   // sends a further call with "0".
   if (event.action == SI_MAKE &&
       (event.objType == SI_BUTTON || event.objType == SI_POV || (key && !isModifierKey(event.objInst))))
   {
      char device[32];
      if (!ActionMap::getDeviceName(event.deviceType, event.deviceInst, device, sizeof(device)))
         return false;
      // The key text lives in a return buffer the call may reuse.
      const std::string text = ActionMap::buildKeyTextWithModifiers(&event);
      Con::executeMethodArgs(this, 4, "onInputEvent", device, text.c_str(), "1");
      return true;
   }
   if (event.action == SI_BREAK && key && isModifierKey(event.objInst))
   {
      char name[32];
      if (!ActionMap::getKeyString(event.objInst, name, sizeof(name)))
         return false;
      Con::executeMethodArgs(this, 4, "onInputEvent", "keyboard", name, "0");
      return true;
   }
   return false;
}
