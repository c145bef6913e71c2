/*
 * Gives tests throwaway folders, whole-file reads and writes, a way to run outside programs, and a
 * record of console output. A test makes a ScratchDir, forms paths with its / operator, fills them
 * through writeFile or programs started by runTool, and compares the results with readFile.
 * ConsoleCapture objects share one static list, because the console's listener is a plain
 * function; creating a second one empties what the first has recorded.
 */
#pragma once
// Helpers of the resource tests: scratch folders, whole files, and the real zip tools run
// with an argument vector (never a shell).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"

extern char **environ;

struct ToolResult
{
   // Stays -1 when the program could not be started or did not exit normally.
   int status = -1;
   std::string out;
};

/// Runs argv[0] (found on PATH) in folder cwd with the given standard input.
inline ToolResult runTool(const std::vector<std::string> &args, const std::string &cwd = "",
                          const std::string &input = "")
{
   ToolResult r;
   int inPipe[2], outPipe[2];
   if (pipe(inPipe) != 0 || pipe(outPipe) != 0)
      return r;
   posix_spawn_file_actions_t fa;
   posix_spawn_file_actions_init(&fa);
   posix_spawn_file_actions_adddup2(&fa, inPipe[0], 0);
   posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
   // Error output is discarded, so out holds standard output alone.
   posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
   // The child must not keep the writing end of its own input pipe, or it would never see the end
   // of its input.
   posix_spawn_file_actions_addclose(&fa, inPipe[1]);
   posix_spawn_file_actions_addclose(&fa, outPipe[0]);
   if (!cwd.empty())
      posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
   std::vector<char *> argv;
   for (const std::string &a : args)
      argv.push_back(const_cast<char *>(a.c_str()));
   // The argument array has to end with a null pointer. The others point into args, which outlives
   // the call.
   argv.push_back(nullptr);
   pid_t pid;
   int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
   posix_spawn_file_actions_destroy(&fa);
   close(inPipe[0]);
   // While this process held a writing end of the output pipe, the read loop below would never
   // reach its end.
   close(outPipe[1]);
   if (rc != 0)
   {
      close(inPipe[1]);
      close(outPipe[0]);
      return r;
   }
   // Inputs are small: written whole before the output is read.
   size_t done = 0;
   while (done < input.size())
   {
      ssize_t n = write(inPipe[1], input.data() + done, input.size() - done);
      if (n <= 0)
         break;
      done += size_t(n);
   }
   close(inPipe[1]);
   char buf[65536];
   ssize_t n;
   while ((n = read(outPipe[0], buf, sizeof(buf))) > 0)
      r.out.append(buf, size_t(n));
   close(outPipe[0]);
   int st = 0;
   // Waiting comes after the output is drained, since a child blocked on a full pipe could not
   // exit.
   waitpid(pid, &st, 0);
   r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
   return r;
}

/// A fresh scratch folder, removed at the end of the test.
struct ScratchDir
{
   std::string path;
   ScratchDir()
   {
      // mkdtemp replaces the X's in place, so this must be a writable array and not a literal.
      char tmpl[] = "/tmp/orvane-res-XXXXXX";
      const char *made = mkdtemp(tmpl);
      if (!made)
         throw std::runtime_error(std::string("no scratch folder in /tmp: ") + std::strerror(errno));
      path = made;
   }
   ~ScratchDir() { std::filesystem::remove_all(path); }
   std::string operator/(const std::string &name) const { return path + "/" + name; }
};

inline void writeFile(const std::string &path, const std::string &data)
{
   std::filesystem::create_directories(std::filesystem::path(path).parent_path());
   std::ofstream f(path, std::ios::binary);
   f.write(data.data(), (std::streamsize)data.size());
}

// A file that cannot be opened reads as an empty string.
inline std::string readFile(const std::string &path)
{
   std::ifstream f(path, std::ios::binary);
   return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

/// Records console lines while alive.
struct ConsoleCapture
{
   static std::vector<std::string> &lines()
   {
      static std::vector<std::string> l;
      return l;
   }
   static void listener(U32, const char *text) { lines().push_back(text); }
   ConsoleCapture()
   {
      // Clearing before the listener is added makes the record begin with this capture.
      lines().clear();
      Con::addOutputListener(&ConsoleCapture::listener);
   }
   ~ConsoleCapture() { Con::removeOutputListener(&ConsoleCapture::listener); }
   std::string text() const
   {
      std::string all;
      for (const std::string &l : lines())
         all += l + "\n";
      return all;
   }
   bool contains(const std::string &part) const
   {
      for (const std::string &l : lines())
         if (l.find(part) != std::string::npos)
            return true;
      return false;
   }
};
