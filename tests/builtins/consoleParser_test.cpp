// The parser registry: records found by file extension without case, the default otherwise.
#include <gtest/gtest.h>

#include "console/consoleParser.h"

namespace
{
const char *fileA() { return "a"; }
const char *fileB() { return "b"; }
S32 lineZero() { return 0; }
S32 parseOk() { return 0; }
void restartNothing() {}
void setBufferNothing(const char *, const char *) {}
} // namespace

TEST(ConsoleParser, FindByExtension)
{
   ConsoleParser::add("tstdef", fileA, lineZero, parseOk, restartNothing, setBufferNothing, true);
   ConsoleParser::add("tstxyz", fileB, lineZero, parseOk, restartNothing, setBufferNothing, false);
   ConsoleParser *def = ConsoleParser::getDefault();
   ASSERT_NE(def, nullptr);
   EXPECT_EQ(def->getCurrentFile, &fileA);

   struct Case
   {
      const char *name;
      fnGetCurrentFile expected;
   } cases[] = {
      {"scripts/a.tstxyz", fileB},
      {"A.TSTXYZ", fileB},
      {"a.tstxyz.tstdef", fileA}, // the last extension counts
      {"a.tstxyz.other", fileA},  // unknown extension: the default
      {"noextension", fileA},
      {"dir.tstxyz/file", fileA}, // the text after the last "." is "tstxyz/file"
      {nullptr, fileA},
   };
   for (const Case &c : cases)
   {
      ConsoleParser *p = ConsoleParser::find(c.name);
      ASSERT_NE(p, nullptr) << (c.name ? c.name : "(null)");
      EXPECT_EQ(p->getCurrentFile, c.expected) << (c.name ? c.name : "(null)");
   }
}
