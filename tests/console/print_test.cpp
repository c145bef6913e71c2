/*
 * Checks what a printed line becomes in three places: the captured output, the in-memory log
 * buffer and the file "console.log". Each test starts with file logging at mode 0 and an empty
 * buffer, in a folder of its own, then picks a log mode and prints. File contents are compared
 * exactly, line endings included, once the dated header has been replaced by a fixed mark.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <string>

#include "consoleTestUtil.h"

namespace
{
// Runs each test in a scratch folder so "console.log" lands there.
class ConsoleLog : public ::testing::Test
{
protected:
   char mDir[64];
   char mOld[4096];
   void SetUp() override
   {
      ensureConsole();
      Con::setLogMode(0);
      ASSERT_NE(getcwd(mOld, sizeof(mOld)), nullptr);
      // mkdtemp writes the real folder name over the six X characters, so the template has to be
      // in a writable array; mDir then names the folder to remove.
      strcpy(mDir, "/tmp/orvane_logXXXXXX");
      ASSERT_NE(mkdtemp(mDir), nullptr);
      ASSERT_EQ(chdir(mDir), 0);
      Con::clearLogBuffer();
   }
   // The order matters: logging is switched off before its file is deleted, and rmdir needs an
   // empty folder that has already been left.
   void TearDown() override
   {
      Con::setLogMode(0);
      unlink("console.log");
      ASSERT_EQ(chdir(mOld), 0);
      rmdir(mDir);
   }
   static std::string readLog()
   {
      FILE* f = fopen("console.log", "rb");
      if (!f)
         return "<missing>";
      std::string s;
      char buf[512];
      size_t n;
      while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
         s.append(buf, n);
      fclose(f);
      return s;
   }
   /// The end of a log header starting at s[at] (npos when none starts there): in the
   /// pattern '#' is one or more digits, '9' one digit.
   static size_t headerEnd(const std::string& s, size_t at)
   {
      static const char pattern[] = "//-------------------------- #/#/9999 -- 99:99:99 -----\r\n";
      for (const char* p = pattern; *p; p++)
      {
         if (*p == '#' || *p == '9')
         {
            // Both marks need at least one digit; '#' then takes the digits that follow. In
            // 12/3/2024 the first '#' takes 12, the second takes 3, and each '9' takes one digit
            // of the year.
            if (at >= s.size() || !isdigit((unsigned char)s[at]))
               return std::string::npos;
            at++;
            while (*p == '#' && at < s.size() && isdigit((unsigned char)s[at]))
               at++;
         }
         else if (at >= s.size() || s[at++] != *p)
            return std::string::npos;
      }
      return at;
   }
   // Headers hold a date and time that differ between runs, so each becomes "<H>". Other text is
   // copied one character at a time, which lets a header be found at any position.
   static std::string withoutHeader(const std::string& s)
   {
      std::string out;
      for (size_t at = 0; at < s.size();)
      {
         const size_t end = headerEnd(s, at);
         if (end == std::string::npos)
            out += s[at++];
         else
         {
            out += "<H>";
            at = end;
         }
      }
      return out;
   }
};
}

TEST_F(ConsoleLog, TabsAndLineFeeds)
{
   PrintCapture cap;
   Con::printWarning("a\tb\nsecond");
   ASSERT_EQ(cap.lines().size(), 1u);
   EXPECT_EQ(cap.lines()[0].first, 1u);
   EXPECT_EQ(cap.lines()[0].second, "a\tb\nsecond");
   const ConsoleLogEntry* log;
   U32 count;
   // The capture got the text as one piece with its tab, while the buffer splits it at the line
   // feed and stores the tab as '^'.
   Con::lockLogBuffer(log, count);
   ASSERT_EQ(count, 2u);
   EXPECT_STREQ(log[0].mString, "a^b");
   EXPECT_STREQ(log[1].mString, "second");
   EXPECT_EQ(log[1].mLevel, ConsoleLogEntry::Warning);
   // Locked: new lines are not stored, and clearing waits.
   Con::printMessage("while locked");
   Con::clearLogBuffer();
   Con::unlockLogBuffer();
   Con::lockLogBuffer(log, count);
   EXPECT_EQ(count, 2u);
   Con::unlockLogBuffer();
   Con::printErrorOfType(ConsoleLogEntry::GUI, "gui");
   Con::lockLogBuffer(log, count);
   EXPECT_EQ(log[count - 1].mType, ConsoleLogEntry::GUI);
   EXPECT_EQ(log[count - 1].mLevel, ConsoleLogEntry::Error);
   Con::unlockLogBuffer();
}

// The log keeps the newest lines within its size (texts and records): a flood of lines costs
// a bounded amount however long it lasts.
TEST_F(ConsoleLog, RingKeepsTheNewestLinesWithinItsSize)
{
   PrintCapture cap;
   Con::setIntVariable("$Pref::Con::LogBufferSize", 4000);
   for (int i = 0; i < 5000; i++)
      Con::printMessage("line %04d", i);
   const ConsoleLogEntry* log;
   U32 count;
   Con::lockLogBuffer(log, count);
   size_t bytes = 0;
   for (U32 i = 0; i < count; i++)
      bytes += std::strlen(log[i].mString) + 1 + sizeof(ConsoleLogEntry);
   EXPECT_LE(bytes, 4000u);
   EXPECT_GT(count, 50u);
   ASSERT_GT(count, 0u);
   EXPECT_STREQ(log[count - 1].mString, "line 4999");
   // Offset 5 skips "line ", and each number must be one more than the last, so the kept range has
   // no gaps.
   for (U32 i = 1; i < count; i++)
      EXPECT_EQ(std::atoi(log[i].mString + 5), std::atoi(log[i - 1].mString + 5) + 1);
   Con::unlockLogBuffer();
   EXPECT_EQ(cap.lines().size(), 5000u);
   // The variable outlives this test, so the small size must not stay in force for the tests that
   // follow.
   Con::setIntVariable("$Pref::Con::LogBufferSize", 1 << 20);
   Con::clearLogBuffer();
}

TEST_F(ConsoleLog, LongMessagesAreNotCut)
{
   PrintCapture cap;
   std::string big(10000, 'z');
   Con::printMessage("%s!", big.c_str());
   EXPECT_EQ(cap.lines().at(0).second, big + "!");
}

TEST_F(ConsoleLog, Mode1AppendsAndCloses)
{
   Con::setLogMode(1);
   Con::printMessage("one");
   Con::printMessage("two\tx");
   EXPECT_EQ(withoutHeader(readLog()), "<H>one\r\ntwo^x\r\n");
   // The low bits are equal: nothing changes.
   Con::setLogMode(5);
   EXPECT_EQ(Con::getLogMode(), 1);
   Con::printMessage("three");
   EXPECT_EQ(withoutHeader(readLog()), "<H>one\r\ntwo^x\r\nthree\r\n");
}

TEST_F(ConsoleLog, Mode2TruncatesOnceAndKeepsOpen)
{
   FILE* f = fopen("console.log", "wb");
   fputs("old content\r\n", f);
   fclose(f);
   Con::setLogMode(2);
   Con::printMessage("fresh");
   // Read while the log is still open for writing, so a line has to reach the file before the
   // print call returns.
   EXPECT_EQ(withoutHeader(readLog()), "<H>fresh\r\n");
   Con::printMessage("more");
   EXPECT_EQ(withoutHeader(readLog()), "<H>fresh\r\nmore\r\n");
}

TEST_F(ConsoleLog, Mode6WritesTheStoredLinesFirst)
{
   // SetUp left the mode at 0, so these two lines are held in the buffer alone until mode 6 writes
   // them out.
   Con::printMessage("earlier 1");
   Con::printMessage("earlier 2");
   Con::setLogMode(6);
   Con::printMessage("now");
   EXPECT_EQ(withoutHeader(readLog()), "<H>earlier 1\r\nearlier 2\r\nnow\r\n");
}

TEST_F(ConsoleLog, StripColorChars)
{
   // The literal is split where a letter follows a hex escape, as \x01a would be read as a single
   // escape. Tab, \x12, carriage return, line feed and backspace stay; the other control bytes and
   // the two above \x7f go.
   char text[] = "\x01" "a\x07" "b\tc\x0b\x0c\x0e\x11" "d\x12" "e\x80\xff\r\n\x08";
   Con::stripColorChars(text);
   EXPECT_STREQ(text, "ab\tcd\x12" "e\r\n\x08");
}
