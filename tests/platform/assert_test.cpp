// Assertions: the line printed, warnings that only print, fatal ones that stop unless
// retried, the one-time debugger question, and $FP::DisableAsserts.
#include "platform/platformAssert.h"
#include "platform/platformMessageBox.h"
#include "platformTestUtil.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <unistd.h>
#include <cstring>
#include <string>
#include <thread>

namespace
{
   void echoToStderr(U32, const char *line) { fprintf(stderr, "%s\n", line); }
}

TEST(Assert, WithoutAHandlerPrintsAndAsksToBreak)
{
   PlatformAssert::destroy();  // another case of this process may have made one
   testing::internal::CaptureStdout();
   bool brk = PlatformAssert::processAssert(PlatformAssert::Fatal, "core/thing.cpp", 42, "bad thing");
   EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nFatal: (core/thing.cpp @ 42) bad thing\n");
   EXPECT_TRUE(brk);
}

TEST(Assert, FormatStaticStringBelongsToEachThread)
{
   const char *mine = formatStaticString("main %d", 1);
   const char *theirs = nullptr;
   std::thread([&] { theirs = formatStaticString("other %d", 2); }).join();
   EXPECT_NE(mine, theirs);
   EXPECT_STREQ(mine, "main 1");
   // Long texts are cut at the buffer's end, never written past it.
   std::string big(10000, 'x');
   EXPECT_EQ(strlen(formatStaticString("%s", big.c_str())), 4095u);
}

TEST(Assert, WarningPrintsAndNeverShowsABox)
{
   ensureConsoleAndSim();
   PlatformAssert::create();
   ConsoleLines lines;
   U32 boxes = Platform::getMessageBoxCount();
   EXPECT_TRUE(PlatformAssert::processAssert(PlatformAssert::Warning, "a.cpp", 7, "careful"));
   EXPECT_TRUE(lines.contains("Warning: (a.cpp @ 7) careful"));
   EXPECT_EQ(Platform::getMessageBoxCount(), boxes);
   EXPECT_FALSE(PlatformAssert::isProcessing());
}

TEST(Assert, RetryThenTheDebuggerQuestionIsAskedOnce)
{
   ensureConsoleAndSim();
   PlatformAssert::create();
   // Every box answers Retry: the Retry/Cancel box continues; "Use debugger?" (OK/Cancel)
   // gets no OK, so the answer is "no" and is remembered.
   Platform::setMessageBoxAnswer(Platform::MRRetry);
   ConsoleLines lines;
   U32 boxes = Platform::getMessageBoxCount();
   EXPECT_FALSE(PlatformAssert::processAssert(PlatformAssert::Fatal, "b.cpp", 9, "first"));
   EXPECT_TRUE(lines.contains("Fatal: (b.cpp @ 9) first"));
   EXPECT_EQ(Platform::getMessageBoxCount(), boxes + 2);
   EXPECT_STREQ(Platform::getLastMessageBoxTitle(), "Use debugger?");
   EXPECT_NE(std::string(Platform::getLastMessageBoxText()).find("assertion with message\n\nfirst\n\nWould you like"),
             std::string::npos);

   EXPECT_FALSE(PlatformAssert::processAssert(PlatformAssert::Fatal, "b.cpp", 10, "second"));
   EXPECT_EQ(Platform::getMessageBoxCount(), boxes + 3); // only the Retry/Cancel box
   EXPECT_STREQ(Platform::getLastMessageBoxTitle(), "Fatal: (b.cpp @ 10)");
   Platform::setMessageBoxAnswer(Platform::MRNone);
}

TEST(AssertDeathTest, CancelEndsTheProgramWithCodeOne)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
      {
         ensureConsoleAndSim();
         PlatformAssert::create();
         Platform::setMessageBoxAnswer(Platform::MRCancel);
         AssertFatal(false, "gave up");
         _exit(7);
      },
      testing::ExitedWithCode(1), "Fatal: \\(.*assert_test.cpp @ [0-9]+\\)\ngave up");
   // An ISV assertion shows an OK box: anything but Retry ends the program.
   EXPECT_EXIT(
      {
         ensureConsoleAndSim();
         PlatformAssert::create();
         Platform::setMessageBoxAnswer(Platform::MRNone);
         AssertISV(1 == 2, "isv");
         _exit(7);
      },
      testing::ExitedWithCode(1), "Fatal-ISV: ");
}

TEST(AssertDeathTest, DisableAssertsEndsWithoutABox)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
      {
         ensureConsoleAndSim();
         PlatformAssert::create();
         Con::addOutputListener(echoToStderr);
         Con::setBoolVariable("$FP::DisableAsserts", true);
         // A box would be answered Retry and the program would go on to exit with 7.
         Platform::setMessageBoxAnswer(Platform::MRRetry);
         AssertFatal(false, avar("stop %d", 3));
         _exit(7);
      },
      testing::ExitedWithCode(1), "Fatal: \\(.*assert_test.cpp @ [0-9]+\\) stop 3");
}
