#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <strings.h>
#include <vector>

#include "console/consoleTypes.h"
#include "consoleTestUtil.h"

namespace
{
StringTableEntry ste(const char* s) { return StringTable->insert(s); }
}

TEST(Dictionary, GrowsAt31stEntryAndKeepsEveryVariable)
{
   ensureConsole();
   ScriptState state;
   VariableDictionary dict(&state);
   EXPECT_EQ(dict.getBucketCount(), 15);
   for (int i = 0; i < 31; i++)
      dict.add(ste(("%v" + std::to_string(i)).c_str()))->setIntValue(i);
   EXPECT_EQ(dict.getBucketCount(), 15);
   dict.add(ste("%v31"))->setIntValue(31);
   EXPECT_EQ(dict.getBucketCount(), 59);
   for (int i = 0; i < 32; i++)
   {
      VariableEntry* e = dict.lookup(ste(("%v" + std::to_string(i)).c_str()));
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->getIntValue(), i);
   }
   EXPECT_EQ(dict.lookup(ste("%missing")), nullptr);
}

// Appending in place gives the text a load, a join and a save would give: from the text's
// first NUL on, with the numbers read from the new text.
TEST(Dictionary, AppendTextInPlace)
{
   ensureConsole();
   ScriptState state;
   VariableDictionary dict(&state);
   VariableEntry* e = dict.add(ste("%s"));
   EXPECT_EQ(e->appendText("ab", 2), 2u);
   EXPECT_STREQ(e->getStringValue(), "ab");
   e->setStringValue("12\0zz", 5);
   EXPECT_EQ(e->appendText("3", 1), 3u);
   EXPECT_STREQ(e->getStringValue(), "123");
   EXPECT_EQ(e->getIntValue(), 123);
   std::string expect = "123";
   for (int i = 0; i < 2000; i++)
   {
      e->appendText("xy", 2);
      expect += "xy";
   }
   EXPECT_EQ(std::string(e->getStringValue()), expect);
   EXPECT_EQ(e->textLength(), expect.size());
   e->clearValue();
   EXPECT_EQ(e->appendText("q", 1), 1u);
   e->setStringValue("long text");
   EXPECT_EQ(e->appendText("!", 1), 10u);
   EXPECT_STREQ(e->getStringValue(), "long text!");
}

TEST(Dictionary, ValuesConvertBetweenKinds)
{
   ensureConsole();
   ScriptState state;
   VariableDictionary dict(&state);
   VariableEntry* e = dict.add(ste("%x"));
   EXPECT_STREQ(e->getStringValue(), "");

   e->setStringValue("12.75abc");
   EXPECT_EQ(e->getIntValue(), 12);
   EXPECT_FLOAT_EQ(e->getFloatValue(), 12.75f);
   EXPECT_STREQ(e->getStringValue(), "12.75abc");

   e->setFloatValue(999999.0f + 1.0f);
   EXPECT_STREQ(e->getStringValue(), "1e+06");
   EXPECT_EQ(e->getIntValue(), 1000000);

   e->setIntValue(-7);
   EXPECT_STREQ(e->getStringValue(), "-7");
   EXPECT_FLOAT_EQ(e->getFloatValue(), -7.0f);

   // Texts longer than 255 characters read as 0.
   std::string longText(300, '5');
   e->setStringValue(longText.c_str());
   EXPECT_EQ(e->getIntValue(), 0);
   EXPECT_EQ(std::string(e->getStringValue()), longText);
}

TEST(Dictionary, BoundVariablesGoThroughTheirType)
{
   ensureConsole();
   S32 value = 5;
   Con::bindVariable("testBoundInt", TypeS32, &value);
   EXPECT_STREQ(Con::getGlobalVariable("$testBoundInt"), "5");
   Con::setGlobalVariable("testBoundInt", "42abc");
   EXPECT_EQ(value, 42);
   VariableEntry* e = gScriptState.globalVars.lookup(ste("$testBoundInt"));
   ASSERT_NE(e, nullptr);
   e->setFloatValue(3.9f);
   EXPECT_EQ(value, 3);
   EXPECT_EQ(Con::getIntVariable("testBoundInt", 9), 3);
}

TEST(Dictionary, NativeAccessors)
{
   ensureConsole();
   Con::setIntVariable("$t::i", 17);
   Con::setFloatVariable("t::f", 0.5f);
   Con::setBoolVariable("t::b", true);
   EXPECT_STREQ(Con::getGlobalVariable("t::i"), "17");
   EXPECT_STREQ(Con::getGlobalVariable("$T::F"), "0.5");
   EXPECT_TRUE(Con::getBoolVariable("t::b"));
   EXPECT_EQ(Con::getIntVariable("t::none", 9), 9);
   EXPECT_FLOAT_EQ(Con::getFloatVariable("t::none", 2.5f), 2.5f);
   // A name starting with "$" is a global even with a dot in it.
   Con::setGlobalVariable("$obj.pos", "1 2");
   EXPECT_STREQ(Con::getGlobalVariable("$obj.pos"), "1 2");
}

TEST(Dictionary, UndefinedGlobalWarnsOnlyWhenAsked)
{
   ensureConsole();
   PrintCapture cap;
   EXPECT_STREQ(Con::getGlobalVariable("$never::set"), "");
   EXPECT_EQ(cap.all(), "");
   Con::gWarnUndefinedScriptVariables = true;
   Con::getGlobalVariable("$never::set");
   Con::gWarnUndefinedScriptVariables = false;
   EXPECT_EQ(cap.all(), " *** Accessed undefined variable '$never::set'\n");
}

TEST(Dictionary, ExportWritesSortedEscapedLines)
{
   ensureConsole();
   VariableDictionary& g = gScriptState.globalVars;
   g.add(ste("$pref::b"))->setStringValue("say \"hi\"\n");
   g.add(ste("$pref::a"))->setIntValue(1);
   g.add(ste("$Pref::C"))->setFloatValue(0.25f);
   g.add(ste("$other"))->setStringValue("x");

   char path[] = "/tmp/orvane_exportXXXXXX";
   int fd = mkstemp(path);
   ASSERT_GE(fd, 0);
   close(fd);
   g.exportVariables("$pref::*", path, false);
   FILE* f = fopen(path, "rb");
   ASSERT_NE(f, nullptr);
   std::string text;
   char buf[512];
   size_t n;
   while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
      text.append(buf, n);
   fclose(f);
   unlink(path);
   // Preferences the engine binds itself (the network rates, the console log's size) are left
   // out of the comparison.
   std::string own;
   for (size_t at = 0; at < text.size();)
   {
      const size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
      const std::string line = text.substr(at, end - at);
      if (strncasecmp(line.c_str(), "$pref::Net::", 12) != 0 && strncasecmp(line.c_str(), "$pref::Con::", 12) != 0)
         own += line;
      at = end;
   }
   EXPECT_EQ(own, "$pref::a = 1;\r\n$pref::b = \"say \\\"hi\\\"\\n\";\r\n$Pref::C = 0.25;\r\n");

   // Without a file each line is printed.
   PrintCapture cap;
   g.exportVariables("$pref::a", nullptr, false);
   EXPECT_EQ(cap.all(), "$pref::a = 1;\n");

   // Only this test's own preferences go: the ones the engine binds stay for later tests.
   for (const char* name : {"$pref::a", "$pref::b", "$Pref::C"})
      g.deleteVariables(name);
   EXPECT_EQ(g.lookup(ste("$pref::a")), nullptr);
   EXPECT_NE(g.lookup(ste("$other")), nullptr);
}

TEST(Dictionary, ExportGrowsPastOneKilobyte)
{
   ensureConsole();
   std::string big(3000, 'q');
   gScriptState.globalVars.add(ste("$bigExport"))->setStringValue(big.c_str());
   PrintCapture cap;
   gScriptState.globalVars.exportVariables("$bigExport", nullptr, false);
   EXPECT_EQ(cap.all(), "$bigExport = \"" + big + "\";\n");
}

TEST(Dictionary, FramesShareOrOwnTheirTables)
{
   ensureConsole();
   ScriptState state;
   state.pushFrame(ste("f"), nullptr);
   state.getCurrentFrame().setVariable(ste("%a"), "1");
   state.pushFrameRef(0);
   EXPECT_STREQ(state.getCurrentFrame().getVariable(ste("%a")), "1");
   state.getCurrentFrame().setVariable(ste("%b"), "2");
   state.popFrame();
   EXPECT_STREQ(state.getCurrentFrame().getVariable(ste("%b")), "2");
   state.pushFrame(ste("g"), nullptr);
   bool valid = true;
   state.getCurrentFrame().getVariable(ste("%a"), &valid);
   EXPECT_FALSE(valid);
   state.popFrame();
   state.popFrame();
   EXPECT_EQ(state.getStackDepth(), 0u);
}

TEST(Dictionary, FrameSlotsActAsNamedLocals)
{
   ensureConsole();
   ScriptState state;
   StringTableEntry names[] = {ste("%a"), ste("%b")};
   VariableDictionary* frame = state.pushFrame(ste("f"), nullptr, 2, names);
   // A slot is absent until assigned; names without a slot go to a table made on demand.
   EXPECT_EQ(frame->lookup(ste("%a")), nullptr);
   EXPECT_EQ(frame->hashTable, nullptr);
   frame->setVariable(ste("%a"), "1");
   EXPECT_EQ(frame->lookup(ste("%a")), &frame->slots[0]);
   frame->setVariable(ste("%other"), "3");
   std::vector<VariableEntry*> entries;
   frame->getEntries(entries);
   EXPECT_EQ(entries.size(), 2u);

   // Code run in the frame reads and writes the same slots and table.
   state.pushFrameRef(0);
   EXPECT_STREQ(state.getCurrentFrame().getVariable(ste("%a")), "1");
   EXPECT_STREQ(state.getCurrentFrame().getVariable(ste("%other")), "3");
   state.getCurrentFrame().setVariable(ste("%b"), "2");
   state.popFrame();
   EXPECT_STREQ(frame->getVariable(ste("%b")), "2");
   EXPECT_TRUE(frame->removeVariable(ste("%b")));
   EXPECT_EQ(frame->lookup(ste("%b")), nullptr);

   // A reused frame starts empty, with its own names.
   state.currentVariable = frame->lookup(ste("%a"));
   state.popFrame();
   EXPECT_EQ(state.currentVariable, nullptr);
   StringTableEntry other[] = {ste("%b")};
   VariableDictionary* next = state.pushFrame(ste("g"), nullptr, 1, other);
   EXPECT_EQ(next->lookup(ste("%b")), nullptr);
   EXPECT_EQ(next->lookup(ste("%a")), nullptr);
   EXPECT_EQ(next->lookup(ste("%other")), nullptr);
   state.popFrame();
}

// Popped frames are kept for reuse up to a limit, and a kept frame may be too small, named for
// another layout or hold big texts: every pushed frame must still start empty with its own names.
TEST(Dictionary, ReusedFramesStartEmptyWithTheirNames)
{
   ensureConsole();
   ScriptState state;
   std::vector<StringTableEntry> names;
   for (int i = 0; i < 300; i++)
      names.push_back(ste(("%s" + std::to_string(i)).c_str()));
   std::vector<StringTableEntry> reversed(names.rbegin(), names.rend());
   const std::string big(300, 'b');
   struct Round
   {
      U32 frames, slots;
      bool reversedNames;
      U64 layout;
   };
   const Round rounds[] = {
      {300, 2, false, 1},   // more frames than the pool keeps
      {300, 12, true, 2},   // kept frames too small for the slots
      {3, 300, false, 0},   // slot arrays too big to keep
      {300, 2, false, 1},   // frames last named for another layout
      {300, 12, true, 2},
   };
   for (const Round& r : rounds)
   {
      const std::vector<StringTableEntry>& layoutNames = r.reversedNames ? reversed : names;
      for (U32 f = 0; f < r.frames; f++)
      {
         VariableDictionary* frame = state.pushFrame(ste("f"), nullptr, r.slots, layoutNames.data(), r.layout);
         for (U32 i = 0; i < r.slots; i++)
         {
            ASSERT_EQ(frame->lookup(layoutNames[i]), nullptr) << "frame " << f << " slot " << i;
            EXPECT_EQ(frame->slots[i].name, layoutNames[i]);
            frame->setVariable(layoutNames[i], i % 2 ? big.c_str() : "7");
            ASSERT_EQ(frame->lookup(layoutNames[i]), &frame->slots[i]);
         }
         EXPECT_EQ(frame->getVariable(layoutNames[0]), std::string("7"));
         state.currentVariable = &frame->slots[r.slots - 1];
      }
      for (U32 f = 0; f < r.frames; f++)
      {
         state.popFrame();
         EXPECT_EQ(state.currentVariable, nullptr);
      }
      EXPECT_EQ(state.getStackDepth(), 0u);
   }
}

TEST(Dictionary, TextNumbersReadAsTheConsoleReadsThem)
{
   ensureConsole();
   ScriptState state;
   VariableDictionary dict(&state);
   VariableEntry* e = dict.add(ste("%n"));
   // Plain integers take a short path; everything else the general readers. Both must agree.
   const char* texts[] = {"0", "-0", "7", "007", "-42", "123456789", "-999999999", "1234567890", "-2147483649",
                          "99999999999", "", "-", "12a", "3.5", "-3.5e2", " 12", "+12", "1e3", "0x10"};
   for (const char* text : texts)
   {
      e->setStringValue(text);
      const F32 f = e->getFloatValue();
      EXPECT_EQ(e->getIntValue(), Con::textToS32(text)) << text;
      EXPECT_EQ(f, Con::textToF32(text)) << text;
      EXPECT_EQ(std::signbit(f), std::signbit(Con::textToF32(text))) << text;
   }
}
