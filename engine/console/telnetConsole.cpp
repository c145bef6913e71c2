#include "console/telnetConsole.h"

// stub: replaced when the telnet console is built
void TelnetConsole::createGlobal() {}
void TelnetConsole::destroyGlobal() {}
void TelnetConsole::poll() {}
