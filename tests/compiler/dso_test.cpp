// The compiled file: written and read back to the same code, its word encoding, and the
// loader's checks on damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

#include "compilerTestUtil.h"

namespace
{
std::string tempDir()
{
   // Made on the first call and kept, so the tests of one run share a folder. mkdtemp replaces the
   // XXXXXX in place, which is why the template is a writable array.
   static std::string dir;
   if (dir.empty())
   {
      char tmpl[] = "/tmp/orvane_dso_XXXXXX";
      dir = mkdtemp(tmpl);
   }
   return dir;
}

std::string readAll(const std::string& path)
{
   std::ifstream f(path, std::ios::binary);
   std::stringstream ss;
   ss << f.rdbuf();
   return ss.str();
}

// Compiles text to a file and returns the file's bytes ("" when nothing was written).
std::string compileToFile(const std::string& text, const std::string& name = "t.cs")
{
   std::string out = tempDir() + "/" + name + ".dso";
   // Removes what an earlier call left under the same name, so the bytes read back can only come
   // from this compile.
   remove(out.c_str());
   CodeBlock* block = new CodeBlock;
   bool ok = block->compile(out.c_str(), StringTable->insert(name.c_str(), true), text.c_str());
   delete block;
   return ok ? readAll(out) : std::string();
}

// Loads a compiled image; returns the disassembly, or "<rejected>".
std::string load(const std::string& image)
{
   // Also keeps size() - 4 below from wrapping round. The first four bytes are skipped and not
   // checked here, so load tests just the part that follows them.
   if (image.size() < 4)
      return "<rejected>";
   CodeBlock* block = new CodeBlock;
   bool ok = block->readFromMemory(nullptr, (const U8*)image.data() + 4, (U32)image.size() - 4);
   std::string s = "<rejected>";
   if (ok)
   {
      char* t = disassembleCodeBlock(block);
      s = t;
      delete[] t;
   }
   delete block;
   return s;
}

std::vector<std::string> corpus()
{
   // The order is whatever readdir gives, and a folder that cannot be opened yields an empty list.
   std::vector<std::string> files;
   std::string dir = std::string(ORVANE_SOURCE_DIR) + "/tests/compiler/corpus";
   if (DIR* d = opendir(dir.c_str()))
   {
      while (dirent* e = readdir(d))
      {
         std::string n = e->d_name;
         if (n.size() > 3 && n.substr(n.size() - 3) == ".cs")
            files.push_back(dir + "/" + n);
      }
      closedir(d);
   }
   return files;
}
} // namespace

TEST(CompiledFile, ReadBackGivesTheSameCode)
{
   Printed quiet;
   auto files = corpus();
   // Without this a missing corpus folder would let the test pass with nothing compared.
   ASSERT_GE(files.size(), 20u);
   for (const std::string& path : files)
   {
      std::string text = readAll(path);
      std::string image = compileToFile(text);
      ASSERT_FALSE(image.empty()) << path;
      // The length is passed because the word contains zero bytes, at which a plain C string would
      // end.
      EXPECT_EQ(image.substr(0, 4), std::string("\x29\0\0\0", 4));
      EXPECT_EQ(load(image), disassemble(text)) << path;
   }
}

TEST(CompiledFile, WordEncoding)
{
   // LoadInt 255 is written as the byte 64, then 255 and the U32 255.
   std::string image = compileToFile("$x = 255;");
   EXPECT_NE(image.find(std::string("\x40\xff\xff\x00\x00\x00", 6)), std::string::npos);
   image = compileToFile("$x = 254;");
   // 254 still fits in one byte, as 255 is the value that announces a U32.
   EXPECT_NE(image.find(std::string("\x40\xfe", 2)), std::string::npos);
   image = compileToFile("$x = 70000;");
   // 70000 is 0x00011170, stored low byte first as 70 11 01 00.
   EXPECT_NE(image.find(std::string("\x40\xff\x70\x11\x01\x00", 6)), std::string::npos);
}

TEST(CompiledFile, NothingIsWrittenAfterASyntaxErrorAndAStaleFileIsRemoved)
{
   Printed quiet;
   std::string path = tempDir() + "/stale.cs.dso";
   ASSERT_FALSE(compileToFile("echo(1);", "stale.cs").empty());
   ASSERT_EQ(access(path.c_str(), F_OK), 0);
   EXPECT_TRUE(compileToFile("echo(;", "stale.cs").empty());
   EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST(CompiledFile, RefusesANameThatIsNotACompiledFile)
{
   Printed quiet;
   std::string src = tempDir() + "/keep.cs";
   {
      std::ofstream f(src);
      f << "echo(1);";
   }
   CodeBlock* block = new CodeBlock;
   // The output path is the script itself. Opening it for writing would already empty it, so the
   // refusal has to come first; the last check reads the source back to prove that.
   EXPECT_FALSE(block->compile(src.c_str(), StringTable->insert("keep.cs", true), "echo(1);"));
   delete block;
   EXPECT_EQ(readAll(src), "echo(1);");
}

TEST(CompiledFile, DamagedFilesAreRejectedSafely)
{
   Printed quiet;
   std::string image = compileToFile(readAll(std::string(ORVANE_SOURCE_DIR) +
                                             "/tests/compiler/corpus/c05_objects.cs"));
   ASSERT_FALSE(image.empty());
   // The undamaged image must load, or the truncation checks below would prove nothing.
   ASSERT_NE(load(image), "<rejected>");
   // Every truncation is rejected.
   for (size_t n = 4; n < image.size(); n++)
      EXPECT_EQ(load(image.substr(0, n)), "<rejected>") << n;
   // Changed bytes are rejected or give code that passed every check.
   std::mt19937 rng(12345);
   // The fixed seed repeats the same damage on each run. Changes start at offset 4 because load
   // skips the bytes before it. The result is not compared, since a changed byte can still give
   // valid code; what is tested is that loading, and disassembling what was accepted, gets through
   // all 3000 images.
   for (int i = 0; i < 3000; i++)
   {
      std::string bad = image;
      int changes = 1 + (int)(rng() % 4);
      for (int k = 0; k < changes; k++)
         bad[4 + rng() % (bad.size() - 4)] = (char)(rng() % 256);
      load(bad);
   }
}

TEST(CompiledFile, OutOfRangeOperandsAreRejected)
{
   Printed quiet;
   // A hand-made image: no strings or floats, code "LoadString 5, Return".
   auto image = [](std::initializer_list<U32> words, U32 identCount = 0) {
      std::string s("\x29\0\0\0", 4);
      auto u32 = [&](U32 v) { s.append((const char*)&v, 4); };
      u32(0); u32(0); u32(0); u32(0);
      u32((U32)words.size());
      u32(0);
      // Each word is written as a single byte, which the encoding permits for values below 255.
      for (U32 w : words)
         s += (char)w;
      u32(identCount);
      return s;
   };
   using namespace Compiler;
   // The baseline: with a harmless program the hand-made layout loads, so the rejections below are
   // due to the code words and not to the framing.
   EXPECT_EQ(load(image({Return})), "    0: Return\n");
   EXPECT_EQ(load(image({LoadString, 5, Return})), "<rejected>");
   // The float table is empty, so even index 0 is out of range.
   EXPECT_EQ(load(image({LoadFloat, 0, Return})), "<rejected>");
   // The code has three words, 0 to 2, so 9 lies past its end.
   EXPECT_EQ(load(image({Jump, 9, Return})), "<rejected>");
   EXPECT_EQ(load(image({Jump, 1, Return})), "<rejected>");      // into an operand
   EXPECT_EQ(load(image({SetVariable, 0, Return})), "<rejected>");  // identifier not fixed up
   EXPECT_EQ(load(image({Breakpoint, Return})), "<rejected>");
   EXPECT_EQ(load(image({82, Return})), "<rejected>");
   EXPECT_EQ(load(image({Add})), "<rejected>");                    // runs off the end
   EXPECT_EQ(load(image({PushFrame, Call, 0, 0, 0, Return})), "<rejected>");
}
