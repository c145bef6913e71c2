#pragma once
// The minimal console window: every console line is written to standard output and
// flushed, so a terminal (or a test) sees the engine's console as it runs.
#include "platform/types.h"

namespace ConsoleEcho
{
   /// Installs the output listener (platform start-up); does nothing when installed.
   void create();
   /// Removes it (platform tear-down).
   void destroy();
   bool isInstalled();
   /// The listener itself: writes the line and a line feed, then flushes.
   void writeLine(U32 level, const char* line);
}
