#pragma once
// Helpers shared by the benchmarks: running a peer tool with an argument vector.
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char **environ;

/// Runs args[0] (found on PATH) in folder cwd (or here), its standard output on outFd (or
/// inherited), and waits; the exit status, or -1.
inline int spawnWait(std::vector<std::string> args, const char *cwd = nullptr, int outFd = -1)
{
   posix_spawn_file_actions_t fa;
   posix_spawn_file_actions_init(&fa);
   if (cwd)
      posix_spawn_file_actions_addchdir_np(&fa, cwd);
   if (outFd >= 0)
      posix_spawn_file_actions_adddup2(&fa, outFd, 1);
   std::vector<char *> argv;
   for (auto &a : args)
      argv.push_back(a.data());
   argv.push_back(nullptr);
   pid_t pid;
   int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
   posix_spawn_file_actions_destroy(&fa);
   if (rc != 0)
      return -1;
   int st = 0;
   waitpid(pid, &st, 0);
   return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}
