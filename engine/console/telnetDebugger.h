#pragma once
// The telnet debugger: a remote script debugger over a TCP port.
#include "platform/types.h"

// stub: replaced when the telnet debugger is built
class TelnetDebugger
{
public:
   static void createGlobal();
   static void destroyGlobal();
   /// Accepts a client and runs its commands; once per main-loop iteration.
   static void poll();
};
