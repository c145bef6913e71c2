// The heap tests link the message box on its own, without the game window: there is none.
#include "platform/platformWindow.h"

namespace Platform
{
SDL_Window* getMainWindow() { return nullptr; }
bool isCursorReleased() { return true; }
void setCursorReleased(bool) {}
}
