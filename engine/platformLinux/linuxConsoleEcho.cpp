#include "platformLinux/linuxConsoleEcho.h"

#include "platformLinux/linuxConsole.h"

#include <cstdio>
#include <cstring>

// The echo is the console window (platformLinux/linuxConsole.h): it writes every console
// line to standard output and, once a script enables it, runs the interactive console on
// the terminal.

void ConsoleEcho::writeLine(U32, const char* line)
{
   if (WindowsConsole)
   {
      WindowsConsole->processConsoleLine(line);
      return;
   }
   flockfile(stdout);
   if (line)
      fwrite_unlocked(line, 1, std::strlen(line), stdout);
   fputc_unlocked('\n', stdout);
   fflush_unlocked(stdout);
   funlockfile(stdout);
}

void ConsoleEcho::create()
{
   WinConsole::create();
}

void ConsoleEcho::destroy()
{
   WinConsole::destroy();
}

bool ConsoleEcho::isInstalled()
{
   return WindowsConsole != nullptr;
}

void ConsoleEcho::process()
{
   if (WindowsConsole)
      WindowsConsole->process();
}
