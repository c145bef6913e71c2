#pragma once
// Input devices: the input manager that turns device data into input events.
#include "platform/types.h"

// stub: replaced when input devices are built
namespace Input
{
   bool isEnabled();
   void enableManager();
   void disableManager();
   /// True while the device layer owns the mouse and keyboard.
   bool isActive();
   void requestWindowActivation();
   void suspendDirectInput();
}
