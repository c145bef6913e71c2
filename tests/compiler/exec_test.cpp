// exec with compiled files: compiling, loading the compiled file, a damaged compiled file
// (the source runs instead) and a changed source that no longer compiles (the old compiled
// file does not run).
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "compilerTestUtil.h"
#include "platform/platformFile.h"

namespace
{
void writeFile(const std::string& path, const std::string& text, int ageSeconds)
{
   {
      std::ofstream f(path, std::ios::binary | std::ios::trunc);
      f << text;
   }
   // Distinct modification times without waiting: set them explicitly.
   struct timeval times[2];
   gettimeofday(&times[0], nullptr);
   times[0].tv_sec -= ageSeconds;
   times[1] = times[0];
   utimes(path.c_str(), times);
}

std::string execScript(const std::string& name)
{
   return Con::evaluateScript(("$execResult = exec(\"" + name + "\");").c_str()),
          Con::getGlobalVariable("$execResult");
}
} // namespace

TEST(Exec, CompiledFilesAreUsedCheckedAndReplaced)
{
   // A scratch working folder, so the script lies below the current directory.
   char tmpl[] = "/tmp/orvane_exec_XXXXXX";
   ASSERT_NE(mkdtemp(tmpl), nullptr);
   ASSERT_TRUE(Platform::setCurrentDirectory(tmpl));
   mkdir("exectest", 0755);
   const std::string src = "exectest/counter.cs";
   const std::string dso = src + ".dso";
   unlink(dso.c_str());
   writeFile(src, "$execCount = $execCount + 1;", 100);
   Con::setGlobalVariable("$execCount", "0");

   {
      Printed printed;
      EXPECT_EQ(execScript(src), "1");
      EXPECT_NE(printed.all().find("Compiling"), std::string::npos);
      EXPECT_EQ(access(dso.c_str(), F_OK), 0);
      EXPECT_STREQ(Con::getGlobalVariable("$execCount"), "1");
   }
   {
      Printed printed;
      EXPECT_EQ(execScript(src), "1");
      EXPECT_NE(printed.all().find("Loading compiled script"), std::string::npos) << printed.all();
      EXPECT_STREQ(Con::getGlobalVariable("$execCount"), "2");
   }
   {
      // A damaged compiled file, newer than the source: a warning, and the source runs.
      writeFile(dso, std::string("\x29\0\0\0\xff\xff\xff\x7f garbage", 16), 10);
      Printed printed;
      EXPECT_EQ(execScript(src), "1");
      EXPECT_NE(printed.all().find("bad compiled script"), std::string::npos) << printed.all();
      EXPECT_STREQ(Con::getGlobalVariable("$execCount"), "3");
   }
   {
      // Compile a good file again, then change the source so that it no longer compiles.
      unlink(dso.c_str());
      EXPECT_EQ(execScript(src), "1");
      EXPECT_STREQ(Con::getGlobalVariable("$execCount"), "4");
      struct timeval old[2];
      gettimeofday(&old[0], nullptr);
      old[0].tv_sec -= 50;
      old[1] = old[0];
      utimes(dso.c_str(), old);
      writeFile(src, "$execCount = $execCount + 1 +;", 0);
      Printed printed;
      EXPECT_EQ(execScript(src), "0");
      EXPECT_NE(printed.all().find("parse error"), std::string::npos);
      EXPECT_STREQ(Con::getGlobalVariable("$execCount"), "4");
      EXPECT_NE(access(dso.c_str(), F_OK), 0);
   }
}

TEST(Exec, FunctionOnlyScriptsAndMissionFiles)
{
   char tmpl[] = "/tmp/orvane_exec_XXXXXX";
   ASSERT_NE(mkdtemp(tmpl), nullptr);
   ASSERT_TRUE(Platform::setCurrentDirectory(tmpl));

   // Only function declarations: they are defined, and the block keeps no global tables.
   writeFile("fns.cs", "function execFnOne() { return \"one\" @ 1.5; }\n", 10);
   EXPECT_EQ(execScript("fns.cs"), "1");
   EXPECT_STREQ(Con::evaluateScript("return execFnOne();"), "one1.5");
   CodeBlock* block = CodeBlock::find(StringTable->insert("fns.cs", true));
   ASSERT_NE(block, nullptr);
   EXPECT_EQ(block->globalStrings, nullptr);
   EXPECT_EQ(block->globalFloats, nullptr);
   EXPECT_NE(block->functionStrings, nullptr);

   // A mission file is never compiled to a file.
   writeFile("game.mis", "$execMission = 7;", 10);
   EXPECT_EQ(execScript("game.mis"), "1");
   EXPECT_STREQ(Con::getGlobalVariable("$execMission"), "7");
   EXPECT_NE(access("game.mis.dso", F_OK), 0);
}
