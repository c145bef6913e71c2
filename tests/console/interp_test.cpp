#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "console/codeBlock.h"
#include "console/stringStack.h"
#include "consoleTestUtil.h"

namespace
{
// A native that keeps a return buffer and its arguments across a script call it makes.
const char* keepAcrossCall(SimObject*, S32, const char** argv)
{
   char* buf = Con::allocReturnBuffer(64);
   snprintf(buf, 64, "kept-%s", argv[1]);
   std::string longArg(20000, 'w');
   Con::executeFunctionArgs(2, "interpEcho", longArg.c_str());
   return (std::string(buf) == std::string("kept-") + argv[1]) ? buf : "clobbered";
}

const char* run(const char* text, const char* file = nullptr, S32 frame = 0)
{
   CodeBlock* block = new CodeBlock();
   return block->compileExec(file ? StringTable->insert(file, true) : nullptr, text, false, frame);
}
}

TEST(Interpreter, LocalsNeedAFrame)
{
   ensureConsole();
   ASSERT_EQ(gScriptState.getStackDepth(), 0u);
   PrintCapture cap;
   run("%x = 1; $seen = %x;");
   EXPECT_EQ(cap.all(), "Accessing local variable in global scope... failed: %x\n");
   EXPECT_STREQ(Con::getGlobalVariable("$seen"), "");
   // With a frame of its own the same text works.
   PrintCapture cap2;
   run("%x = 1; $seen = %x;", nullptr, -1);
   EXPECT_EQ(cap2.all(), "");
   EXPECT_STREQ(Con::getGlobalVariable("$seen"), "1");
}

TEST(Interpreter, MessagesCarryFileAndLine)
{
   ensureConsole();
   PrintCapture cap;
   run("function interpTwo(%a, %b) { return %a @ %b; }\n"
       "$r = interpTwo(1, 2);\n"
       "noSuchFn();\n"
       "$o = new NoSuchClass();\n",
       "dir/some.cs");
   EXPECT_EQ(cap.all(), "dir/some.cs (3): Unable to find function noSuchFn\n"
                        "dir/some.cs (4): Unable to instantiate non-conobject class NoSuchClass.\n");
   EXPECT_STREQ(Con::getGlobalVariable("$r"), "12");
   EXPECT_STREQ(Con::getGlobalVariable("$o"), "0");
   PrintCapture cap2;
   run("interpVoid(1);");
   EXPECT_EQ(cap2.all(), "<input> (1): Unable to find function interpVoid\n");
}

TEST(Interpreter, WrongArgumentCountsFromScript)
{
   ensureConsole();
   Namespace::global()->addCommand(StringTable->insert("keepAcrossCall"), keepAcrossCall, "keepAcrossCall(text)", 2, 2);
   PrintCapture cap;
   run("$w = \"[\" @ keepAcrossCall() @ \"]\";\n$w2 = keepAcrossCall(1, 2);", "args.cs");
   EXPECT_EQ(cap.all(), "args.cs (1): ::keepAcrossCall - wrong number of arguments.\n"
                        "args.cs (1): usage: keepAcrossCall(text)\n"
                        "args.cs (2): ::keepAcrossCall - wrong number of arguments.\n"
                        "args.cs (2): usage: keepAcrossCall(text)\n");
   EXPECT_STREQ(Con::getGlobalVariable("$w"), "[]");
   ASSERT_GE(cap.lines().size(), 1u);
   EXPECT_EQ(cap.lines()[0].first, (U32)ConsoleLogEntry::Warning);
}

TEST(Interpreter, NativeCallsOfScriptFunctions)
{
   ensureConsole();
   run("function interpJoin(%a, %b) { return %a @ \"-\" @ %b; }");
   EXPECT_TRUE(Con::isFunction("interpJoin"));
   EXPECT_STREQ(Con::executeFunctionArgs(3, "interpJoin", "x", "y"), "x-y");
   const char* first = Con::executeFunctionArgs(3, "interpJoin", "a", "b");
   // A previous result can be passed on as an argument.
   EXPECT_STREQ(Con::executeFunctionArgs(3, "interpJoin", first, "c"), "a-b-c");
   EXPECT_STREQ(Con::evaluateScript("return interpJoin(1, 2);"), "1-2");
}

TEST(Interpreter, NativeBuffersSurviveNestedRuns)
{
   ensureConsole();
   Namespace::global()->addCommand(StringTable->insert("keepAcrossCall"), keepAcrossCall, "", 2, 2);
   run("function interpEcho(%s) { return %s @ %s; }"
       "$keep = \"pre:\" @ keepAcrossCall(\"arg\") @ \":post\";");
   EXPECT_STREQ(Con::getGlobalVariable("$keep"), "pre:kept-arg:post");
}

TEST(Interpreter, OverflowUnwindsAndRecovers)
{
   ensureConsole();
   run("function interpDeep(%n) { if (%n <= 0) return \"done\"; return interpDeep(%n - 1); }");
   PrintCapture cap;
   EXPECT_STREQ(Con::executeFunctionArgs(2, "interpDeep", "100000"), "");
   ASSERT_EQ(cap.lines().size(), 1u);
   EXPECT_NE(cap.lines()[0].second.find("script stack overflow"), std::string::npos);
   EXPECT_EQ(gScriptState.getStackDepth(), 0u);
   EXPECT_STREQ(Con::executeFunctionArgs(2, "interpDeep", "200"), "done");
}

TEST(Interpreter, LongStringsGrowTheStack)
{
   ensureConsole();
   run("function interpGrow(%n) { %s = \"\"; for (%i = 0; %i < %n; %i++) %s = %s @ \"abcdefghij\"; return strlen(%s) @ \":\" @ getSubStr(%s, 0, 3); }");
   EXPECT_STREQ(Con::executeFunctionArgs(2, "interpGrow", "5000"), "50000:abc");
}

TEST(Interpreter, TraceIndentsByFrame)
{
   ensureConsole();
   run("function interpAdd(%a, %b) { return %a + %b; } function interpOuter() { return interpAdd(1, 2); }");
   PrintCapture cap;
   Con::setTrace(true);
   Con::executeFunctionArgs(1, "interpOuter");
   Con::setTrace(false);
   EXPECT_EQ(cap.all(), "Entering interpOuter()\n"
                        "   Entering interpAdd(1, 2)\n"
                        "   Leaving interpAdd() - return 3\n"
                        "Leaving interpOuter() - return 3\n");
}

// The string stack's number mark: only a current string made from a whole number below a
// million carries it, every other write drops it, and a pushed argument keeps its own.
TEST(Interpreter, StringStackNumberMarks)
{
   ensureConsole();
   StringStack& s = STR;
   S32 n = 0;
   struct Case
   {
      F64 value;
      const char* text;
      bool marked;
   };
   const Case cases[] = {
      {5, "5", true},           {-999999, "-999999", true}, {0, "0", true},
      {-0.0, "-0", false},      {1e6, "1e+06", false},      {0.5, "0.5", false},
      {1234567, "1.23457e+06", false}, {NAN, nullptr, false},
   };
   for (const Case& c : cases)
   {
      s.setFloatValue(c.value);
      if (c.text)
      {
         EXPECT_STREQ(s.getStringValue(), c.text);
      }
      EXPECT_EQ(s.currentNumber(n), c.marked) << s.getStringValue();
      if (c.marked)
      {
         EXPECT_EQ(n, (S32)c.value);
      }
   }
   s.setIntValue(42);
   EXPECT_TRUE(s.currentNumber(n) && n == 42);
   s.setStringValue("42");
   EXPECT_FALSE(s.currentNumber(n));   // the same text, but not made from a number
   s.setIntValue(7);
   s.setEmpty();
   EXPECT_FALSE(s.currentNumber(n));

   // Arguments: "12" (a number), "ab", "3" joined from two pieces (text).
   s.pushFrame();
   s.setIntValue(12);
   s.advanceNul();
   s.setStringValue("ab");
   s.advanceNul();
   s.setIntValue(3);
   s.advance();
   s.setStringValue("4");
   s.rewind();
   EXPECT_FALSE(s.currentNumber(n));
   s.advanceNul();
   const char* argv[StringStack::MaxArgs + 1];
   ASSERT_EQ(s.getArgs("f", argv), 4u);
   EXPECT_STREQ(argv[3], "34");
   const S64* numbers = s.argNumbers();
   EXPECT_EQ(numbers[1], 12);
   EXPECT_EQ(numbers[2], StringStack::NoNumber);
   EXPECT_EQ(numbers[3], StringStack::NoNumber);
   s.popFrame();
   EXPECT_FALSE(s.currentNumber(n));

   // A number pushed by advance() comes back with its piece alone (rewindTerminate, as a
   // field assignment does), also past nested joins; a piece ending in a separator does not.
   s.setIntValue(9);
   s.advance();
   s.setIntValue(8);
   s.advance();
   s.setStringValue("obj");
   s.rewind();
   s.rewindTerminate();
   EXPECT_STREQ(s.getStringValue(), "9");
   EXPECT_TRUE(s.currentNumber(n) && n == 9);
   s.setIntValue(9);
   s.advanceChar(' ');
   s.setStringValue("x");
   s.rewindTerminate();
   EXPECT_STREQ(s.getStringValue(), "9 ");
   EXPECT_FALSE(s.currentNumber(n));
}

// A whole number set on the string stack gets its text only when read; pushed as an argument
// it keeps its number, and its text is written in place (the same pointer) when asked for.
TEST(Interpreter, StringStackNumberTextOnDemand)
{
   ensureConsole();
   StringStack& s = STR;
   S32 n = 0;
   s.setIntValue(-999999);
   EXPECT_TRUE(s.numberTextPending());
   EXPECT_EQ(s.getStringLength(), 7u);
   EXPECT_STREQ(s.getStringValue(), "-999999");
   EXPECT_TRUE(s.currentNumber(n) && n == -999999);
   s.setFloatValue(1e6);   // not kept: written at once
   EXPECT_FALSE(s.numberTextPending());
   EXPECT_STREQ(s.getStringValue(), "1e+06");

   s.pushFrame();
   s.setFloatValue(12);
   s.pushArgument();
   s.setStringValue("ab");
   s.pushArgument();
   s.setIntValue(-3);
   s.pushArgument();
   const char* argv[StringStack::MaxArgs + 1];
   ASSERT_EQ(s.getArgs("f", argv, StringStack::WholesPending), 4u);
   EXPECT_STREQ(argv[1], "");   // not written yet: the number is there
   EXPECT_EQ(s.argNumbers()[1], 12);
   EXPECT_EQ(s.argNumbers()[3], -3);
   const char* first = argv[1];
   s.writeArgTexts();
   EXPECT_EQ(argv[1], first);
   EXPECT_STREQ(argv[1], "12");
   EXPECT_STREQ(argv[2], "ab");
   EXPECT_STREQ(argv[3], "-3");
   // A nested frame's arguments are written by getArgs; the outer frame's stay as they are.
   s.pushFrame();
   s.setIntValue(77);
   s.pushArgument();
   const char* inner[StringStack::MaxArgs + 1];
   ASSERT_EQ(s.getArgs("g", inner), 2u);
   EXPECT_STREQ(inner[1], "77");
   s.popFrame();
   s.popFrame();
   // Fractions pushed as arguments wait for their texts too: a script callee gets the texts
   // of all but whole numbers, a native taking numbers none, and reads each as its text would.
   for (StringStack::ArgTexts mode : {StringStack::WholesPending, StringStack::NumbersPending})
   {
      s.pushFrame();
      s.pushFloatArgument(0.1 + 0.2);
      s.pushFloatArgument(7);
      s.pushFloatArgument(-1234567.5);
      s.pushFloatArgument(1e30);   // (beyond the kept range: written at once)
      s.pushFloatArgument(HUGE_VAL);
      ASSERT_EQ(s.getArgs("h", argv, mode), 6u);
      const bool written = mode == StringStack::WholesPending;
      EXPECT_STREQ(argv[1], written ? "0.3" : "");
      EXPECT_STREQ(argv[2], "");
      EXPECT_STREQ(argv[3], written ? "-1.23457e+06" : "");
      EXPECT_STREQ(argv[4], "1e+30");
      EXPECT_STREQ(argv[5], "inf");
      F64 v = 0;
      EXPECT_EQ(s.frameArgFloat(argv, 1, v), !written);   // (else its text is there to read)
      EXPECT_EQ(Con::floatArgument(argv, 1), (F32)strtod("0.3", nullptr));
      EXPECT_TRUE(s.frameArgFloat(argv, 2, v) && v == 7);
      EXPECT_EQ(Con::floatArgument(argv, 3), (F32)strtod("-1.23457e+06", nullptr));
      EXPECT_FALSE(s.frameArgFloat(argv, 4, v));
      EXPECT_EQ(Con::floatArgument(argv, 5), HUGE_VALF);
      s.writeArgTexts();
      EXPECT_STREQ(argv[1], "0.3");
      EXPECT_STREQ(argv[2], "7");
      EXPECT_STREQ(argv[3], "-1.23457e+06");
      s.popFrame();
   }
   // A joined piece always has its text.
   s.setIntValue(4);
   s.advanceNul();
   s.setIntValue(5);
   s.rewindTerminate();
   EXPECT_STREQ(s.getStringValue(), "4");
   s.setIntValue(6);
   s.advance();
   s.setIntValue(7);
   s.rewind();
   EXPECT_STREQ(s.getStringValue(), "67");
}

// Number texts are printf's "%d" and "%g", byte for byte.
TEST(Interpreter, NumberTextsMatchPrintf)
{
   const S32 ints[] = {0, 1, -1, 9, 10, 99, 100, 101, 999, 1000, 65535, 99999, 100000, 999999, 1000000,
                       -999999, -1000000, 123456789, 999999999, 1000000000, S32_MAX, S32_MIN, S32_MIN + 1};
   char got[32], want[32];
   for (S32 v : ints)
   {
      snprintf(want, sizeof(want), "%d", v);
      EXPECT_EQ(consoleFormatInt(got, v), strlen(want));
      EXPECT_STREQ(got, want);
   }
   U32 x = 12345;
   for (U32 i = 0; i < 20000; i++)
   {
      x = x * 1103515245u + 12345u;
      const S32 v = (S32)(x >> (i % 24));
      snprintf(want, sizeof(want), "%d", v);
      consoleFormatInt(got, v);
      ASSERT_STREQ(got, want);
      const F64 f = (F64)v / (F64)(1 + i % 7);
      snprintf(want, sizeof(want), "%g", f);
      EXPECT_EQ(consoleFormatFloat(got, f), strlen(want));
      ASSERT_STREQ(got, want);
   }
}
