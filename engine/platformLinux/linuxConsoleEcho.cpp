#include "platformLinux/linuxConsoleEcho.h"

#include "console/console.h"

#include <cstdio>
#include <cstring>

namespace
{
   bool gInstalled = false;
}

void ConsoleEcho::writeLine(U32, const char* line)
{
   // One locked write per line, so lines printed from other threads never interleave.
   flockfile(stdout);
   if (line)
      fwrite_unlocked(line, 1, std::strlen(line), stdout);
   fputc_unlocked('\n', stdout);
   fflush_unlocked(stdout);
   funlockfile(stdout);
}

void ConsoleEcho::create()
{
   if (gInstalled)
      return;
   Con::addOutputListener(&ConsoleEcho::writeLine);
   gInstalled = true;
}

void ConsoleEcho::destroy()
{
   if (!gInstalled)
      return;
   Con::removeOutputListener(&ConsoleEcho::writeLine);
   gInstalled = false;
}

bool ConsoleEcho::isInstalled()
{
   return gInstalled;
}
