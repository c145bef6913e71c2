/*
 * Checks that a worker thread gets the result of a script function while the main thread keeps
 * advancing simulation time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "console/codeBlock.h"
#include "console/simBase.h"
#include "consoleTestUtil.h"

// A script call made on another thread is posted to the main thread and waited for.
TEST(ConsoleThreads, CallFromAnotherThreadRunsOnTheMainThread)
{
   ensureConsole();
   if (!Sim::isStarted())
      Sim::startUp();
   (new CodeBlock())->compileExec(nullptr, "function threadJoin(%a, %b) { return %a @ %b; }", false, 0);

   std::atomic<bool> done{false};
   std::string result;
   std::thread worker([&] {
      EXPECT_FALSE(Con::isMainThread());
      result = Con::executeFunctionArgs(3, "threadJoin", "left", "right");
      done = true;
   });
   // The posted call runs inside advanceTime, so joining the worker before this loop would wait
   // forever. The loop is bounded, and result is read only after the join.
   for (int i = 0; i < 100000 && !done; i++)
   {
      Sim::advanceTime(1);
      std::this_thread::yield();
   }
   worker.join();
   EXPECT_TRUE(Con::isMainThread());
   EXPECT_EQ(result, "leftright");
}
