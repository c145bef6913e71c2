#pragma once
// Helpers shared by the benchmarks: running a peer tool with an argument vector, and naming it.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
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

/// Runs args[0] (found on PATH) in folder cwd (or here) and waits; what it wrote on its
/// standard output and error together.
inline std::string spawnOutput(std::vector<std::string> args, const char *cwd = nullptr)
{
   int fds[2];
   if (pipe(fds) != 0)
      return "";
   posix_spawn_file_actions_t fa;
   posix_spawn_file_actions_init(&fa);
   if (cwd)
      posix_spawn_file_actions_addchdir_np(&fa, cwd);
   posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
   posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
   posix_spawn_file_actions_addclose(&fa, fds[0]);
   std::vector<char *> argv;
   for (auto &a : args)
      argv.push_back(a.data());
   argv.push_back(nullptr);
   pid_t pid;
   const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
   posix_spawn_file_actions_destroy(&fa);
   close(fds[1]);
   std::string out;
   char buf[4096];
   ssize_t n;
   while (rc == 0 && (n = read(fds[0], buf, sizeof buf)) > 0)
      out.append(buf, size_t(n));
   close(fds[0]);
   if (rc == 0)
      waitpid(pid, nullptr, 0);
   return out;
}

/// "PATH (first line of `tool versionFlag`)" for the peer a benchmark runs: the file found
/// on PATH and its own account of its version.
inline std::string peerName(const std::string &tool, const std::string &versionFlag)
{
   std::string path = tool;
   std::stringstream dirs(std::getenv("PATH") ? std::getenv("PATH") : "");
   for (std::string dir; std::getline(dirs, dir, ':');)
      if (access((dir + "/" + tool).c_str(), X_OK) == 0)
      {
         path = dir + "/" + tool;
         break;
      }
   const std::string out = spawnOutput({path, versionFlag});
   return path + " (" + out.substr(0, out.find('\n')) + ")";
}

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

/// Prints the times of 1,000 and of 100,000 calls of one operation (the engine script's values
/// "<key>1000" and "<key>100000", in ms, with the script loop's own "loop1000" and "loop100000"
/// beside them when asked) and the ratio of their per-call times.
inline void printPerCallScaling(const char *operation, const std::string &key, std::map<std::string, double> &v,
                                bool loop = true)
{
   const double small = v[key + "1000"] / 1000, large = v[key + "100000"] / 100000;
   for (const auto &[label, total, perCall, loopKey] :
        {std::tuple{"1,000", v[key + "1000"], small, "loop1000"}, std::tuple{"100,000", v[key + "100000"], large, "loop100000"}})
   {
      std::printf("%-8s %-14s %8.1f ms  %8.5f ms/call", label, operation, total, perCall);
      if (loop)
         std::printf("  (loop alone %.1f ms)", v[loopKey]);
      std::printf("\n");
   }
   std::printf("per-call ratio 100,000 / 1,000: %.2f\n", small > 0 ? large / small : 0.0);
}
