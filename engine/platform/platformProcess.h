#pragma once
// Starting outside programs (always with an argument vector, never through a shell).
#include "platform/types.h"
#include <sys/types.h>

namespace Platform
{
   /// Starts executable (a path against the current directory; '\' read as '/') with the
   /// arguments (split at blanks, double quotes group) in directory (empty: the current one).
   /// A file that is not executable is opened with xdg-open. The process id, or -1 when the
   /// file is missing or the process cannot be started.
   pid_t spawnProcess(const char *executable, const char *args, const char *directory);
}

#include <string>
#include <vector>

namespace Platform
{
   /// Runs a program found on PATH with the argument vector (argv[0] is the program) and
   /// waits for it, collecting what it writes on standard output (standard input is
   /// /dev/null). Its exit status (-1 when it could not be started or did not exit).
   int runAndCapture(const std::vector<std::string> &argv, std::string &output);
}
