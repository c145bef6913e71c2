// The code generator: instruction sequences of the main node kinds, constant tables,
// compile-time warnings, and what the code computes when it runs.
#include <gtest/gtest.h>

#include "compilerTestUtil.h"

// A piece of script and the names of its instructions, in order and parted by single spaces. The
// whole string is compared, so an extra or missing instruction fails the case.
struct CodeCase
{
   const char* text;
   const char* ops;
};

// Operands are stripped by opcodes(), so this table fixes only which instructions come out and in
// what order; offsets, constants and jump targets are checked in OperandsAndJumpTargets.
TEST(CodeGen, InstructionSequences)
{
   // Some patterns to know before editing a row: the right operand of arithmetic and comparisons
   // is emitted before the left, and an assigned value before its target. A while loop tests its
   // condition twice, once to enter and once at the bottom to repeat. The Keep jumps of && and ||
   // leave the left value as the result when the right side is skipped. An expression used as a
   // statement ends in an instruction such as FloatToNone that drops its value.
   const CodeCase cases[] = {
      {"%x = 1 + 2;", "LoadFloat LoadFloat Add SetVariableCreate SaveVariableFloat FloatToNone Return"},
      {"$a[1, 2] = 5;",
       "LoadInt LoadIdentifier AdvanceString LoadString AdvanceStringWithUnderscore LoadString "
       "RewindString RewindString SetVariableFromStringCreate SaveVariableInt IntToNone Return"},
      {"$s[%i] = \"v\";",
       "LoadString AdvanceString LoadIdentifier AdvanceString SetVariable LoadVariableString "
       "RewindString SetVariableFromStringCreate TerminateRewindString SaveVariableString "
       "StringToNone Return"},
      {"%o.f = {1, 2};",
       "LoadString AdvanceString SetVariable LoadVariableString SetObject SetField "
       "TerminateRewindString SaveFieldString StringToNone Return"},
      {"%o.g[1] += 2;",
       "LoadFloat LoadString AdvanceString SetVariable LoadVariableString SetObject SetField "
       "TerminateRewindString SetFieldIndex LoadFieldFloat Add SaveFieldFloat FloatToNone Return"},
      {"%y = %o.p.x;",
       "SetVariable LoadVariableString SetObject SetField LoadFieldString SetObject SetField "
       "LoadFieldString SetVariableCreate SaveVariableString StringToNone Return"},
      {"f(1);", "PushFrame LoadString PushArgument CallResolve StringToNone Return"},
      {"%a.b(\"x\");",
       "PushFrame SetVariable LoadVariableString PushArgument LoadString PushArgument Call "
       "StringToNone Return"},
      {"new Foo(x, 1) { f = 2; };",
       "LoadInt PushFrame LoadIdentifier PushArgument LoadIdentifier PushArgument LoadString "
       "PushArgument CreateObject LoadString AdvanceString SetObjectNew SetField "
       "TerminateRewindString SaveFieldString StringToNone AddObject EndObject IntToNone Return"},
      {"if (%a) f(); else g();",
       "SetVariable LoadVariableFloat JumpIfFloatFalse PushFrame CallResolve StringToNone Jump "
       "PushFrame CallResolve StringToNone Return"},
      {"if (%a == 1) f();",
       "LoadFloat SetVariable LoadVariableFloat CompareEqual JumpIfIntFalse PushFrame CallResolve "
       "StringToNone Return"},
      {"while (%i < 3) %i++;",
       "LoadFloat SetVariable LoadVariableFloat CompareLess JumpIfIntFalse LoadFloat "
       "SetVariableCreate LoadVariableFloat Add SaveVariableFloat FloatToNone LoadFloat SetVariable "
       "LoadVariableFloat CompareLess JumpIfIntTrue Return"},
      {"do f(); while (0)", "PushFrame CallResolve StringToNone LoadInt JumpIfIntTrue Return"},
      {"%x = %a && %b;",
       "SetVariable LoadVariableInt JumpIfIntFalseKeep SetVariable LoadVariableInt "
       "SetVariableCreate SaveVariableInt IntToNone Return"},
      {"%x = %a || 1;", "SetVariable LoadVariableInt JumpIfIntTrueKeep LoadInt SetVariableCreate SaveVariableInt IntToNone Return"},
      {"%s = \"a\" !$= \"b\";",
       "LoadString AdvanceStringWithNul LoadString CompareStrings Not SetVariableCreate "
       "SaveVariableInt IntToNone Return"},
      {"%s = \"a\" TAB %b;",
       "LoadString AdvanceStringWithChar SetVariable LoadVariableString RewindString "
       "SetVariableCreate SaveVariableString StringToNone Return"},
      {"%n = !%a;", "SetVariable LoadVariableInt Not SetVariableCreate SaveVariableInt IntToNone Return"},
      {"%n = !(1.5);", "LoadFloat NotFloat SetVariableCreate SaveVariableInt IntToNone Return"},
      {"%n = ~7 % 2;", "LoadInt LoadInt Complement Mod SetVariableCreate SaveVariableInt IntToNone Return"},
      {"%c = %a ? \"y\" : \"n\";",
       "SetVariable LoadVariableFloat JumpIfFloatFalse LoadString Jump LoadString "
       "SetVariableCreate SaveVariableString StringToNone Return"},
      {"%k = %g->kid;", "SetVariable LoadVariableString SetObject LoadIdentifier SetObjectChild SetVariableCreate SaveVariableInt IntToNone Return"},
      {"function f(%a) { return %a; }", "DefineFunction SetVariable LoadVariableString Return Return Return"},
      {"break; continue;", "Return"},
      {"for (;;) { break; }", "LoadInt JumpIfIntFalse Jump LoadInt JumpIfIntTrue Return"},
      {"/// doc\n", "DocString Return"},
      {"%t = 'tag';", "LoadTaggedString SetVariableCreate SaveVariableString StringToNone Return"},
   };
   Printed printed;
   for (const CodeCase& c : cases)
      EXPECT_EQ(opcodes(disassemble(c.text)), c.ops) << c.text;
}

// The number before each instruction is its offset in the code, so the gaps show instruction
// sizes: LoadFloat takes two slots, Add one. Jump operands use the same offsets.
TEST(CodeGen, OperandsAndJumpTargets)
{
   // The constant 2 is loaded before 1, which shows the right operand going first.
   EXPECT_EQ(disassemble("%x = 1 + 2;"),
             "    0: LoadFloat 2\n"
             "    2: LoadFloat 1\n"
             "    4: Add\n"
             "    5: SetVariableCreate %x\n"
             "    7: SaveVariableFloat\n"
             "    8: FloatToNone\n"
             "    9: Return\n");
   // DefineFunction fills slots 0 to 8: opcode, three names, body flag, end, argument count and
   // two parameters. The body therefore starts at 9, and end=18 is the first instruction after it.
   // When %p is false the jump goes to 17, the Return that closes the function, past the explicit
   // one at 16. The returned 1.5 is already a string constant.
   EXPECT_EQ(disassemble("function g(%p, %q) { if (%p) return 1.5; }"),
             "    0: DefineFunction g null null body=1 end=18 argc=2 %p %q\n"
             "    9: SetVariable %p\n"
             "   11: LoadVariableFloat\n"
             "   12: JumpIfFloatFalse 17\n"
             "   14: LoadString \"1.5\"\n"
             "   16: Return\n"
             "   17: Return\n"
             "   18: Return\n");
}

TEST(CodeGen, Warnings)
{
   struct WarnCase
   {
      const char* text;
      const char* warning;
   };
   const WarnCase cases[] = {
      {"break;", "w.cs (1): break outside of loop... ignoring."},
      {"\ncontinue;", "w.cs (2): continue outside of loop... ignoring."},
      {"%x = \"abc\" * 2;", "w.cs (1): string always evaluates to 0."},
      {"%x = 1 + (1, 2);", ""},
      {"%x = $a[1, 2] + 1;", ""},
      {"%x = \"true\" * 2 + \"false\";", ""},
   };
   for (const WarnCase& c : cases)
   {
      // Created inside the loop so that a warning from one row cannot satisfy or spoil the next.
      Printed printed;
      disassemble(c.text, "w.cs");
      if (*c.warning)
         EXPECT_NE(printed.all().find(c.warning), std::string::npos) << c.text << "\n" << printed.all();
      else
         EXPECT_EQ(printed.all().find("always evaluates"), std::string::npos) << c.text;
   }
}

TEST(CodeGen, ConstantTables)
{
   Compiler::consoleAllocReset();
   Compiler::CompilerStringTable table;
   // add() returns the byte offset of the string in the table, and adding an equal entry again
   // returns the old offset.
   EXPECT_EQ(table.add("ab", true, true), 0u);
   EXPECT_EQ(table.totalLen, 7u);        // tagged entries reserve 7 bytes
   // The untagged "ab" does not share the tagged entry at 0. It gets its own 3 bytes, terminator
   // included, at offset 7.
   EXPECT_EQ(table.add("ab", true, false), 7u);
   EXPECT_EQ(table.add("ab", true, true), 0u);
   // A case-sensitive add does not match "ab", so "AB" takes bytes 10 to 12.
   EXPECT_EQ(table.add("AB", true, false), 10u);
   // Without case sensitivity "aB" matches the untagged "ab" at 7, the earlier of the two
   // candidates, and adds nothing.
   EXPECT_EQ(table.add("aB", false, false), 7u);
   // The 7 bytes are a minimum: this text has 18 characters and a terminator, so it takes 19 bytes
   // from offset 13.
   EXPECT_EQ(table.add("a long tagged text", true, true), 13u);
   EXPECT_EQ(table.totalLen, 13u + 19u);
   Compiler::CompilerFloatTable floats;
   // The float table returns an index, not a byte offset, so the second value gets 1 and a
   // repeated value gets its first index again.
   EXPECT_EQ(floats.add(1.5), 0u);
   EXPECT_EQ(floats.add(2), 1u);
   EXPECT_EQ(floats.add(1.5), 0u);
   EXPECT_EQ(floats.count, 2u);
   Compiler::consoleAllocReset();
}

// Builds one expression from 9000 chained concatenations, to show that an expression this long
// still compiles through to its end.
TEST(CodeGen, DeepButAcceptedCodeCompiles)
{
   std::string chain = "%x = 1";
   for (int i = 0; i < 9000; i++)
      chain += " @ 1";
   chain += ";";
   std::string ops = opcodes(disassemble(chain));
   // Only the closing Return is checked. If the listing were shorter than six characters, the
   // subtraction would wrap and substr would throw, which also fails the test.
   EXPECT_EQ(ops.substr(ops.size() - 6), "Return");
}

// A script to run, the global variable to read afterwards, and its expected value as text, since
// variables are read back as strings.
struct RunCase
{
   const char* text;
   const char* var;
   const char* value;
};

TEST(CodeGen, CompiledCodeComputes)
{
   // Several rows pin down precedence and grouping. 1 $= 2 @ 3 compares first, giving 0, then
   // joins it to 3 as "03". 7 % 3 << 2 | 1 goes 1, 4, 5. The for loop skips 3 and stops at 6, so
   // it adds 0, 1, 2, 4 and 5 to 12. In the number row 010 is read as decimal: 16 + 10 + 10 is 36.
   // The index [1, 2] becomes part of the variable name, a1_2.
   const RunCase cases[] = {
      {"$cg::x = 1 + 2;", "$cg::x", "3"},
      {"$cg::a[1, 2] = 5;", "$cg::a1_2", "5"},
      {"$cg::s = 1 $= 2 @ 3;", "$cg::s", "03"},
      {"$cg::c = 10 - 2 - 3;", "$cg::c", "5"},
      {"$cg::p = 1 + 2 * 3;", "$cg::p", "7"},
      {"$cg::q = 7 % 3 << 2 | 1;", "$cg::q", "5"},
      {"$cg::r = 1 @ $cg::t = 2 @ 3;", "$cg::t", "23"},
      {"$cg::u = 0 ? 1 : 0 ? 2 : 3;", "$cg::u", "3"},
      {"switch (2) { case 1: $cg::w = a; case 2 or 3: $cg::w = b; default: $cg::w = c; }", "$cg::w", "b"},
      {"switch$ (\"X\") { case \"x\": $cg::v = 1; default: $cg::v = 2; }", "$cg::v", "1"},
      {"$cg::n = 0; for ($cg::i = 0; $cg::i < 10; $cg::i++) { if ($cg::i == 3) continue; if ($cg::i == 6) break; $cg::n += $cg::i; }", "$cg::n", "12"},
      {"$cg::d = 0; do { $cg::d++; } while ($cg::d < 4)", "$cg::d", "4"},
      {"$cg::e = \"a\\tb\" NL \"c\";", "$cg::e", "a\tb\nc"},
      {"$cg::f = !\"\" SPC !\"0.0\" SPC !\"x\";", "$cg::f", "1 1 1"},
      {"$cg::h = 0x10 + 010 + 1e1;", "$cg::h", "36"},
      {"$cg::k = -(2) * ~0;", "$cg::k", "2"},
      {"$cg::m = break;", "$cg::m", "break"},
   };
   for (const RunCase& c : cases)
   {
      // The rows run in one console and globals persist, so each row uses variable names of its
      // own; a reused name could hide a script that failed to run.
      Con::evaluateScript(c.text);
      EXPECT_STREQ(Con::getGlobalVariable(c.var), c.value) << c.text;
   }
}
