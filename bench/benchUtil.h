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

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

/// The engine executable: the first argument, else ../orvane beside this benchmark; made
/// absolute, since the engine runs in a scratch folder.
inline std::string benchEngine(int argc, char **argv)
{
   std::string engine = argc > 1 ? argv[1] : std::string(argv[0]).substr(0, std::string(argv[0]).rfind('/') + 1) + "../orvane";
   if (char *full = realpath(engine.c_str(), nullptr))
   {
      engine = full;
      std::free(full);
   }
   return engine;
}

/// Runs the engine on script (as main.cs in a scratch folder) and gathers the lines it
/// prints that start with a word and a number, by that word; empty when it did not run.
inline std::map<std::string, double> runEngineScript(const std::string &engine, const std::string &script)
{
   std::map<std::string, double> values;
   char dir[] = "/tmp/bench-engine-XXXXXX";
   if (!mkdtemp(dir))
      return values;
   const std::string mainPath = std::string(dir) + "/main.cs", outPath = std::string(dir) + "/out.txt";
   std::ofstream(mainPath) << script;
   FILE *out = std::fopen(outPath.c_str(), "w");
   const bool ran = out && spawnWait({engine}, dir, fileno(out)) == 0;
   if (out)
      std::fclose(out);
   std::ifstream in(outPath);
   for (std::string line; ran && std::getline(in, line);)
   {
      std::istringstream words(line);
      std::string key;
      double value;
      if (words >> key >> value)
         values[key] = value;
   }
   std::remove(outPath.c_str());
   std::remove(mainPath.c_str());
   rmdir(dir);
   return values;
}
