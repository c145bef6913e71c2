#pragma once
// The telnet console: a remote console over a TCP port.
#include "platform/types.h"

// stub: replaced when the telnet console is built
class TelnetConsole
{
public:
   static void createGlobal();
   static void destroyGlobal();
   /// Accepts connections and reads client input; once per main-loop iteration.
   static void poll();
};
