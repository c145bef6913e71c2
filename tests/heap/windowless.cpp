// The heap tests link the message box on its own, without the game window: there is none,
// and SDL is never started (the box goes to standard error).
#include "platform/platformWindow.h"
#include "platformLinux/linuxSDL.h"
#include "platformLinux/linuxWindow.h"

namespace Platform
{
SDL_Window* getMainWindow() { return nullptr; }
bool isCursorReleased() { return true; }
void setCursorReleased(bool) {}
}

bool LinuxPlatform::startSdl() { return false; }
LinuxSDL::Functions LinuxSDL::gFunctions = {};
