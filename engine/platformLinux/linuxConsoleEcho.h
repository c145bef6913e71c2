#pragma once
// The console echo of the platform shell: every console line is written to standard output
// and flushed, so a terminal (or a test) sees the engine's console as it runs. It is the
// console window of platformLinux/linuxConsole.h, which also reads console input.
#include "platform/types.h"

namespace ConsoleEcho
{
   /// Makes the console window and its output listener (platform start-up); does nothing
   /// when it exists.
   void create();
   /// Removes it (platform tear-down).
   void destroy();
   bool isInstalled();
   /// Writes the line and a line feed through the console window, then flushes.
   void writeLine(U32 level, const char* line);
   /// Reads console input and posts finished lines (every platform step).
   void process();
}
