#pragma once
// Helpers of the GUI tests: objects by name, script text, and input events as the
// platform layer posts them.
#include <string>

#include "console/console.h"
#include "console/simBase.h"
#include "gui/core/guiControl.h"
#include "platform/event.h"

namespace guitest
{
   template <class T> T* find(const char* name)
   {
      T* obj = nullptr;
      Sim::findObject(name, obj);
      return obj;
   }

   inline void run(const std::string& script) { Con::evaluateScript(script.c_str()); }
   inline const char* eval(const std::string& script) { return Con::evaluateScript(script.c_str()); }

   inline InputEvent keyEvent(U16 key, U8 action, U8 modifier = 0)
   {
      InputEvent e;
      e.deviceType = KeyboardDeviceType;
      e.objType = 1;
      e.objInst = key;
      e.action = action;
      e.modifier = modifier;
      e.fValue = action == SI_BREAK ? 0.0f : 1.0f;
      return e;
   }

   /// A one-click GUI event at a point of a control (given in its own coordinates).
   inline GuiEvent clickAt(GuiControl* ctrl, Point2I local)
   {
      GuiEvent e;
      e.mouseClickCount = 1;
      e.mousePoint = ctrl->localToScreen(local);
      return e;
   }

   /// A GUI key event without modifiers.
   inline GuiEvent guiKey(U8 code)
   {
      GuiEvent e;
      e.keyCode = code;
      return e;
   }

   /// objType 2 is a button (instance 256 the left one), 523 and 524 the axes, 525 the wheel.
   inline InputEvent mouseEvent(U16 objType, U16 inst, U8 action, F32 value = 1.0f)
   {
      InputEvent e;
      e.deviceType = MouseDeviceType;
      e.objType = objType;
      e.objInst = inst;
      e.action = action;
      e.fValue = value;
      return e;
   }
}
