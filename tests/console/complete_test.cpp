/*
 * Registers three console functions and a global that share the zq prefix, then completes partial
 * text in place and compares both the buffer and the returned cursor.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "consoleTestUtil.h"

namespace
{
void noop(SimObject*, S32, const char**) {}
}

TEST(TabCompletion, FunctionsAndGlobalsCycleInOrder)
{
   ensureConsole();
   StringTableEntry names[] = {StringTable->insert("zqAlpha"), StringTable->insert("zqBeta"),
                               StringTable->insert("zqGamma")};
   for (StringTableEntry n : names)
      Namespace::global()->addCommand(n, noop, "", 0, 0);

   char buf[64] = "echo(zq";
   // The cursor starts at 7, the end of the typed text; five characters of "echo(" plus seven of
   // zqAlpha give 12.
   U32 cur = Con::completeInput(buf, 7, sizeof(buf), true);
   EXPECT_STREQ(buf, "echo(zqAlpha");
   EXPECT_EQ(cur, 12u);
   // Each call takes the buffer and cursor the last one left. Since zqBeta does not extend
   // zqAlpha, the match must still be on the typed zq.
   cur = Con::completeInput(buf, cur, sizeof(buf), true);
   EXPECT_STREQ(buf, "echo(zqBeta");
   cur = Con::completeInput(buf, cur, sizeof(buf), true);
   EXPECT_STREQ(buf, "echo(zqGamma");
   // Nothing after the last: unchanged.
   cur = Con::completeInput(buf, cur, sizeof(buf), true);
   EXPECT_STREQ(buf, "echo(zqGamma");
   cur = Con::completeInput(buf, cur, sizeof(buf), false);
   EXPECT_STREQ(buf, "echo(zqBeta");

   // Backward from the typed text gives the greatest candidate.
   char back[64] = "zq";
   Con::completeInput(back, 2, sizeof(back), false);
   EXPECT_STREQ(back, "zqGamma");

   Con::setGlobalVariable("$zqVar::one", "1");
   char var[64] = "$zqV";
   cur = Con::completeInput(var, 4, sizeof(var), true);
   EXPECT_STREQ(var, "$zqVar::one");

   // The result is cut to the maximum length.
   char shortBuf[64] = "x zqA";
   // A limit of 6 leaves five characters plus the terminator, already filled by "x zqA", so
   // nothing of zqAlpha can be added.
   cur = Con::completeInput(shortBuf, 5, 6, true);
   EXPECT_STREQ(shortBuf, "x zqA");
   EXPECT_EQ(cur, 5u);

   char empty[8] = "";
   EXPECT_EQ(Con::completeInput(empty, 0, sizeof(empty), true), 0u);
}
