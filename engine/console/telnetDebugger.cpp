#include "console/telnetDebugger.h"

// stub: replaced when the telnet debugger is built
void TelnetDebugger::createGlobal() {}
void TelnetDebugger::destroyGlobal() {}
void TelnetDebugger::poll() {}
