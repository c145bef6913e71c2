#include "platform/platformInput.h"

// stub: replaced when input devices are built
bool Input::isEnabled() { return false; }
void Input::enableManager() {}
void Input::disableManager() {}
bool Input::isActive() { return false; }
void Input::requestWindowActivation() {}
void Input::suspendDirectInput() {}
