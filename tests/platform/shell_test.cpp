// shellExecute: a started program reports its end once on the main thread through
// "onExecuteDone"; a missing one fails at once and never reports.
#include "platform/platformProcess.h"
#include "platformTestUtil.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <sys/wait.h>
#include <vector>

namespace
{
   std::vector<std::string> gDone;
   std::chrono::steady_clock::time_point gDoneAt;
}

ConsoleFunction(onExecuteDone, void, 2, 2, "(ok)")
{
   gDone.push_back(argv[1]);
   gDoneAt = std::chrono::steady_clock::now();
}

namespace
{
   // Advances simulation time the way the main loop does, for up to the given time.
   void runMainLoopFor(std::chrono::milliseconds span, bool stopOnCall)
   {
      auto end = std::chrono::steady_clock::now() + span;
      while (std::chrono::steady_clock::now() < end && !(stopOnCall && !gDone.empty()))
      {
         Sim::advanceTimeBy(1);
         std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
   }
}

TEST(ShellExecute, ProgramEndIsReportedOnceAfterItEnds)
{
   ensureConsoleAndSim();
   gDone.clear();
   auto start = std::chrono::steady_clock::now();
   const char *argv[] = {"shellExecute", "/bin/sleep", "0.3"};
   EXPECT_STREQ(Con::executeFunction(3, argv), "1");
   runMainLoopFor(std::chrono::seconds(20), true);
   runMainLoopFor(std::chrono::milliseconds(300), false);
   ASSERT_EQ(gDone, std::vector<std::string>{"1"});
   EXPECT_GE(gDoneAt - start, std::chrono::milliseconds(300));
}

TEST(ShellExecute, MissingProgramFailsWithoutACallback)
{
   ensureConsoleAndSim();
   gDone.clear();
   const char *missing[] = {"shellExecute", "/no/such/program", "x"};
   EXPECT_STREQ(Con::executeFunction(3, missing), "0");
   const char *directory[] = {"shellExecute", "/bin/true", "", "/no/such/directory"};
   EXPECT_STREQ(Con::executeFunction(4, directory), "0");
   runMainLoopFor(std::chrono::milliseconds(300), false);
   EXPECT_TRUE(gDone.empty());
}

TEST(ShellExecute, ArgumentsAreAVectorAndTheDirectoryIsUsed)
{
   char dir[] = "/tmp/orvane-shell-XXXXXX";
   ASSERT_NE(mkdtemp(dir), nullptr);
   // Quotes group a blank into one argument; a ';' is an ordinary character, never a shell's.
   pid_t pid = Platform::spawnProcess("/usr/bin/touch", "\"a b\" c;d", dir);
   ASSERT_GT(pid, 0);
   int status = 0;
   ASSERT_EQ(waitpid(pid, &status, 0), pid);
   EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
   struct stat st;
   for (const char *name : {"a b", "c;d"})
   {
      std::string path = std::string(dir) + "/" + name;
      EXPECT_EQ(stat(path.c_str(), &st), 0) << name;
      unlink(path.c_str());
   }
   rmdir(dir);
}
