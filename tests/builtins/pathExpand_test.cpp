// Path expansion and collapse against a running code block, the path-prefix table and the
// current directory.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "console/codeBlock.h"
#include "console/consoleTestUtil.h"
#include "console/pathExpand.h"
#include "platform/platformFile.h"

namespace
{
// Makes a hand-built code block the current one for a scope. The constructor remembers the block
// that was current and the destructor puts it back before the block member goes away, so the
// global pointer never outlives the object it points to.
struct RunningBlock
{
   CodeBlock block;
   CodeBlock *saved;
   RunningBlock(const char *name, const char *fullPath, const char *modPath)
   {
      // A null argument stays a null field; the main.cs case uses this for a script with no mod
      // folder.
      block.name = name ? StringTable->insert(name, true) : nullptr;
      block.fullPath = fullPath ? StringTable->insert(fullPath, true) : nullptr;
      block.modPath = modPath ? StringTable->insert(modPath) : nullptr;
      saved = CodeBlock::smCurrentCodeBlock;
      CodeBlock::smCurrentCodeBlock = &block;
   }
   ~RunningBlock() { CodeBlock::smCurrentCodeBlock = saved; }
};

class PathExpandTest : public ::testing::Test
{
protected:
   std::string cwd;
   void SetUp() override
   {
      ensureConsole();
      // The prefix table is global, so it is rebuilt before and after each test. A leftover "game"
      // prefix would make the "~" fallback succeed where ScriptFilenameWithoutRunningBlock expects
      // it to fail.
      Con::shutdownPathExpandos();
      Con::initPathExpandos();
      cwd = Platform::getCurrentDirectory();
      Platform::setMainScriptDirectory("/g");
   }
   void TearDown() override
   {
      Con::clearLogBuffer();
      Con::shutdownPathExpandos();
      Con::initPathExpandos();
   }
};

// ScriptFilenameForms is the one test that reads message. Collapse puts the "@" in name instead,
// because there the input depends on the current directory.
struct Case
{
   const char *name;
   const char *expected; // "@" stands for the current directory
   const char *message;  // part of the console error, or ""
};

// Replaces the first "@" only and returns other text unchanged. With the current directory /work,
// "@/plain/y.png" becomes "/work/plain/y.png".
std::string withCwd(const std::string &text, const std::string &cwd)
{
   std::string r = text;
   size_t at = r.find('@');
   if (at != std::string::npos)
      r.replace(at, 1, cwd);
   return r;
}
} // namespace

TEST_F(PathExpandTest, ScriptPathRelativeToRunningBlock)
{
   // Expansion builds on the block's relative name here, not on fullPath: "./" becomes the folder
   // of the name, game/scripts, and "~/" becomes modPath. Without the slash, as in "~x" and
   // ".hidden", the name is left alone.
   RunningBlock running("game/scripts/client.cs", "/g/game/scripts/client.cs", "game");
   const Case cases[] = {
      {"~/data/a.png", "game/data/a.png", ""},
      {"./b.cs", "game/scripts/b.cs", ""},
      {"other/c.cs", "other/c.cs", ""},
      {"~x", "~x", ""},
      {".hidden", ".hidden", ""},
   };
   for (const Case &c : cases)
   {
      char buf[1024];
      EXPECT_TRUE(Con::expandScriptPath(buf, sizeof(buf), c.name)) << c.name;
      EXPECT_STREQ(buf, c.expected) << c.name;
   }
}

TEST_F(PathExpandTest, ScriptPathFailures)
{
   {
      // Without a running block names come back unchanged.
      char buf[1024];
      EXPECT_TRUE(Con::expandScriptPath(buf, sizeof(buf), "./x.cs"));
      EXPECT_STREQ(buf, "./x.cs");
   }
   {
      // A script in the main folder has no mod folder; its own folder is the main one.
      RunningBlock running("main.cs", "/g/main.cs", nullptr);
      PrintCapture capture;
      char buf[1024];
      // The block name "main.cs" has no folder part, so the result is a bare "x.cs" with no slash
      // in front.
      EXPECT_TRUE(Con::expandScriptPath(buf, sizeof(buf), "./x.cs"));
      EXPECT_STREQ(buf, "x.cs");
      // The buffer still holds "x.cs" from the call before, so the empty string checked next shows
      // that a failed expansion clears it.
      EXPECT_FALSE(Con::expandScriptPath(buf, sizeof(buf), "~/x.cs"));
      EXPECT_STREQ(buf, "");
      EXPECT_NE(capture.all().find("Illegal CodeBlock path detected (no mod directory): main.cs"), std::string::npos);
   }
   {
      RunningBlock running("game/scripts/client.cs", "/g/game/scripts/client.cs", "game");
      PrintCapture capture;
      char small[16];
      // The expanded name game/scripts/a-long-name.cs needs 27 characters and a terminator,
      // against 16 bytes. The plain name below needs no expansion but has 21 characters, so the
      // size limit holds for unchanged names too.
      EXPECT_FALSE(Con::expandScriptPath(small, sizeof(small), "./a-long-name.cs"));
      EXPECT_STREQ(small, "");
      EXPECT_FALSE(Con::expandScriptPath(small, sizeof(small), "plain-but-too-long.cs"));
      EXPECT_STREQ(small, "");
      EXPECT_NE(capture.all().find("Buffer overflow attempting to expand filename: plain-but-too-long.cs"),
                std::string::npos);
   }
}

TEST_F(PathExpandTest, ScriptFilenameForms)
{
   RunningBlock running("game/scripts/x.cs", "/g/game/scripts/x.cs", "game");
   // Unlike expandScriptPath, this call gives full paths and takes "." and "~" without a slash. A
   // prefix that is not registered is reported and the whole name, "^" included, is then placed
   // under the current directory; "^noslash" goes the same way without a message.
   const Case cases[] = {
      {"./a.png", "/g/game/scripts/a.png", ""},
      {".a.png", "/g/game/scripts/a.png", ""},
      {"../b.png", "/g/game/b.png", ""},
      {"~/data/c.png", "/g/game/data/c.png", ""},
      {"~data/c.png", "/g/game/data/c.png", ""},
      {"plain/y.png", "@/plain/y.png", ""},
      {"/abs/z.png", "/abs/z.png", ""},
      {"^art/x.png", "@/^art/x.png", "expandScriptFilename - Ignoring invalid path expando \"art\""},
      {"^noslash", "@/^noslash", ""},
   };
   for (const Case &c : cases)
   {
      // A new capture for each case keeps the "^art" message out of the "^noslash" case, which
      // expects no output at all.
      PrintCapture capture;
      char buf[1024];
      EXPECT_TRUE(Con::expandScriptFilename(buf, sizeof(buf), c.name)) << c.name;
      EXPECT_EQ(std::string(buf), withCwd(c.expected, cwd)) << c.name;
      if (*c.message)
         EXPECT_NE(capture.all().find(c.message), std::string::npos) << c.name;
      else
         EXPECT_EQ(capture.all(), "") << c.name;
   }
}

TEST_F(PathExpandTest, ScriptFilenamePrefixes)
{
   Con::addPathExpando("art", "/assets", false);
   // The last argument marks the prefix as tools only. No block is running in this test, so its
   // use below counts as coming from outside the tools and fails with an empty buffer.
   Con::addPathExpando("tools", "/tools", true);
   char buf[1024];
   // Registered as "art" and looked up as "ART": prefix names match without case.
   EXPECT_TRUE(Con::expandScriptFilename(buf, sizeof(buf), "^ART/x.png"));
   EXPECT_STREQ(buf, "/assets/x.png");

   PrintCapture capture;
   EXPECT_FALSE(Con::expandScriptFilename(buf, sizeof(buf), "^tools/gui/a.gui"));
   EXPECT_STREQ(buf, "");
   EXPECT_NE(capture.all().find("expandScriptFilename - attempting to use tools only expando \"tools\" from outside of tools"),
             std::string::npos);
}

TEST_F(PathExpandTest, ScriptFilenameWithoutRunningBlock)
{
   char buf[1024];
   EXPECT_TRUE(Con::expandScriptFilename(buf, sizeof(buf), "./a.png"));
   EXPECT_EQ(std::string(buf), cwd + "/a.png");

   PrintCapture capture;
   // A "~" with neither a mod folder nor a "game" prefix is reported, yet the call still returns
   // true and falls back to the current directory.
   EXPECT_TRUE(Con::expandScriptFilename(buf, sizeof(buf), "~/a.png"));
   EXPECT_EQ(std::string(buf), cwd + "/a.png");
   EXPECT_NE(capture.all().find("expandScriptFilename - ~ expansion failed for mod and ^game when processing '~/a.png'"),
             std::string::npos);

   // The "game" prefix stands in for the missing mod folder.
   Con::addPathExpando("game", "/games/one", false);
   EXPECT_TRUE(Con::expandScriptFilename(buf, sizeof(buf), "~/a.png"));
   EXPECT_STREQ(buf, "/games/one/a.png");
}

TEST_F(PathExpandTest, Collapse)
{
   // Paths below the current directory or the main script directory set in SetUp lose that part; a
   // path outside both is copied whole.
   const Case cases[] = {
      {"@/data/x.png", "data/x.png", ""},
      {"/elsewhere/x.png", "/elsewhere/x.png", ""},
      {"/g/game/a.cs", "game/a.cs", ""},
   };
   for (const Case &c : cases)
   {
      char buf[1024];
      std::string name = withCwd(c.name, cwd);
      EXPECT_TRUE(Con::collapseScriptFilename(buf, sizeof(buf), name.c_str())) << c.name;
      EXPECT_STREQ(buf, c.expected) << c.name;
   }

   // Once "game" is registered, a path below its folder collapses to "~/", ahead of the "game/..."
   // form that the main script directory gave in the table above.
   Con::addPathExpando("game", "/g/game", false);
   char buf[1024];
   Con::collapseScriptFilename(buf, sizeof(buf), "/g/game/data/x.png");
   EXPECT_STREQ(buf, "~/data/x.png");

   // The copy is cut to the buffer.
   char small[8];
   // Eight bytes hold seven characters of the path and the terminator.
   Con::collapseScriptFilename(small, sizeof(small), "/elsewhere/x.png");
   EXPECT_STREQ(small, "/elsewh");
}
