#pragma once
// Helpers of the shape tests: dtsgen's shapes written once into a scratch folder, loaded
// through the resource manager, and the console's lines caught while a call runs.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"

extern char **environ;

/// Runs dtsgen.py with the arguments (an argument vector, no shell); true when it succeeded.
inline bool runDtsgen(const std::vector<std::string> &args)
{
   std::vector<std::string> all = {"python3", std::string(ORVANE_SOURCE_DIR) + "/tools/dts/dtsgen.py"};
   all.insert(all.end(), args.begin(), args.end());
   std::vector<char *> argv;
   for (std::string &a : all)
      argv.push_back(a.data());
   argv.push_back(nullptr);
   pid_t pid;
   if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) != 0)
      return false;
   int status = 0;
   return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// The folder holding dtsgen's shapes of every version (made on first use, removed at exit).
inline const std::string &shapeFolder()
{
   struct Folder
   {
      std::string dir = (std::filesystem::temp_directory_path() / ("orvane-ts-" + std::to_string(getpid()))).string();
      Folder()
      {
         std::filesystem::create_directories(dir);
         EXPECT_TRUE(runDtsgen({dir}));
      }
      ~Folder() { std::filesystem::remove_all(dir); }
   };
   static Folder folder;
   return folder.dir;
}

/// dtsgen's test shape of a version, loaded through the resource manager.
inline Resource<TSShape> loadTestShape(S32 version)
{
   const std::string path = shapeFolder() + "/shape-v" + std::to_string(version) + ".dts";
   return Resource<TSShape>(gResourceManager->load(path.c_str()));
}

/// dtsgen's animation test shape (anim.dts), loaded through the resource manager.
inline Resource<TSShape> loadAnimShape()
{
   static const bool made = runDtsgen({shapeFolder(), "--anim"});
   EXPECT_TRUE(made);
   return Resource<TSShape>(gResourceManager->load((shapeFolder() + "/anim.dts").c_str()));
}

/// Every console line printed while f runs.
template <class F> std::vector<std::string> consoleLines(F f)
{
   static std::vector<std::string> *sink = nullptr;
   std::vector<std::string> lines;
   sink = &lines;
   auto listener = [](U32, const char *line) {
      if (sink)
         sink->push_back(line);
   };
   Con::addOutputListener(listener);
   f();
   Con::removeOutputListener(listener);
   sink = nullptr;
   return lines;
}
