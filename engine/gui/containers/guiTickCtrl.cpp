/*
 * Lets script turn a control's tick on or off; a call without an argument turns it on.
 */
#include "gui/containers/guiTickCtrl.h"

#include "console/console.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiTickCtrl);

ConsoleMethod(GuiTickCtrl, setProcessTicks, void, 2, 3,
              "([tick = true]) Turns the control's 32 ms tick on or off.")
{
   object->setProcessTicks(argc > 2 ? dAtob(argv[2]) : true);
}
