// The grammar: what it accepts and rejects, the tree shapes of precedence and special forms,
// the syntax error report and deep nesting.
#include <gtest/gtest.h>

#include "compilerTestUtil.h"

struct AcceptCase
{
   const char* text;
   // What ScriptParser::parse returns: 0 for accepted text, 1 for a syntax error. The nesting test
   // further down also meets 2, a parser stack overflow.
   S32 result;
};

TEST(Parser, AcceptsAndRejects)
{
   // Many rows are near pairs that pin one rule. A do loop ends without a semicolon. Calls,
   // assignments, ++ and new can stand as statements, but 1 + 2, a bare variable or a call in
   // parentheses cannot. A switch needs a case, and nothing may follow its default. A datablock
   // body must hold a field and a package a function, and both end in a semicolon. In an object
   // body the fields come before the sub-objects. break is accepted as a value, and empty text is
   // a valid script.
   const AcceptCase cases[] = {
      {"do { echo(1); } while (1)", 0},
      {"do { echo(1); } while (1);", 1},
      {"{ echo(1); }", 1},
      {"if (1) { }", 0},
      {"1 + 2;", 1},
      {"foo();", 0},
      {"(foo());", 1},
      {"%a;", 1},
      {"%a.b;", 1},
      {"%a.b();", 0},
      {"%a++;", 0},
      {"%a[1]--;", 0},
      {"%a.b[1] |= 2;", 0},
      {"%a = %b = 3;", 0},
      {"new Foo();", 0},
      {"new Foo().bar();", 0},
      {"namespace x;", 1},
      {"or;", 1},
      {"break;", 0},
      {"%x = break;", 0},
      {"switch (1) { default: echo(1); }", 1},
      {"switch (1) { case 1: echo(1); default: echo(2); case 2: echo(3); }", 1},
      {"switch$ (%a) { case \"a\" or \"b\": echo(1); }", 0},
      {"datablock A(B) {};", 1},
      {"datablock A(B) { x = 1; };", 0},
      {"datablock A(B) { x = 1; }", 1},
      {"package P { };", 1},
      {"package P { function f() {} }", 1},
      {"package P { function f() {} function g() {} };", 0},
      {"function f() { function g() {} }", 1},
      {"function f(%a,) {}", 1},
      {"function f(%a, %b) { return; }", 0},
      {"new Foo() { x = 1; new Bar(); y = 2; };", 1},
      {"new Foo() { x = 1; new Bar() { }; };", 0},
      {"new Foo([%n] : Base);", 0},
      {"%m = newmsg Msg(M : P) { a = 1; };", 0},
      {"%m = newmsg Msg(M, 1);", 1},
      {"for (;;) {}", 0},
      {"for (%i = 0; ; ) break;", 0},
      {"%o.f = {1, 2};", 0},
      {"%o.f = {};", 1},
      {"%a = ;", 1},
      {"\"unterminated", 1},
      {"", 0},
   };
   Printed printed;
   for (const AcceptCase& c : cases)
      EXPECT_EQ(parseText(c.text), c.result) << "text: " << c.text;
}

struct TreeCase
{
   const char* text;
   // The exact dump: two spaces of indent for each level, and the source line of the node after
   // the @.
   const char* tree;
};

// The operator rows fix how operands group. 1 - 2 * 3 - 4 becomes (1 - (2 * 3)) - 4, while ?:
// nests to the right. The long row climbs from the loosest operator to the tightest, so each one
// becomes the right child of the one before: |, ^, &, ==, <, SPC, <<. SPC therefore binds tighter
// than < but looser than <<. An assignment inside an operand takes everything after it: 1 @ %a = 2
// @ 3 is 1 @ (%a = (2 @ 3)).
TEST(Parser, TreeShapes)
{
   const TreeCase cases[] = {
      {"%x = 1 $= 2 @ 3;",
       "AssignExprNode %x @1\n"
       "  value: StrcatExprNode sep=0 @1\n"
       "    left: StreqExprNode $= @1\n"
       "      left: IntNode 1 @1\n"
       "      right: IntNode 2 @1\n"
       "    right: IntNode 3 @1\n"},
      {"%x = 1 @ %a = 2 @ 3;",
       "AssignExprNode %x @1\n"
       "  value: StrcatExprNode sep=0 @1\n"
       "    left: IntNode 1 @1\n"
       "    right: AssignExprNode %a @1\n"
       "      value: StrcatExprNode sep=0 @1\n"
       "        left: IntNode 2 @1\n"
       "        right: IntNode 3 @1\n"},
      {"%x = %a ? 1 : %b ? 2 : 3;",
       "AssignExprNode %x @1\n"
       "  value: ConditionalExprNode @1\n"
       "    test: VarNode %a @1\n"
       "    true: IntNode 1 @1\n"
       "    false: ConditionalExprNode @1\n"
       "      test: VarNode %b @1\n"
       "      true: IntNode 2 @1\n"
       "      false: IntNode 3 @1\n"},
      {"%x = 1 - 2 * 3 - 4;",
       "AssignExprNode %x @1\n"
       "  value: FloatBinaryExprNode '-' @1\n"
       "    left: FloatBinaryExprNode '-' @1\n"
       "      left: IntNode 1 @1\n"
       "      right: FloatBinaryExprNode '*' @1\n"
       "        left: IntNode 2 @1\n"
       "        right: IntNode 3 @1\n"
       "    right: IntNode 4 @1\n"},
      {"%x = 1 | 2 ^ 3 & 4 == 5 < 6 SPC 7 << 8;",
       "AssignExprNode %x @1\n"
       "  value: IntBinaryExprNode '|' @1\n"
       "    left: IntNode 1 @1\n"
       "    right: IntBinaryExprNode '^' @1\n"
       "      left: IntNode 2 @1\n"
       "      right: IntBinaryExprNode '&' @1\n"
       "        left: IntNode 3 @1\n"
       "        right: IntBinaryExprNode == @1\n"
       "          left: IntNode 4 @1\n"
       "          right: IntBinaryExprNode '<' @1\n"
       "            left: IntNode 5 @1\n"
       "            right: StrcatExprNode sep=32 @1\n"
       "              left: IntNode 6 @1\n"
       "              right: IntBinaryExprNode << @1\n"
       "                left: IntNode 7 @1\n"
       "                right: IntNode 8 @1\n"},
      {"%x = -%a.b || !~*%c;",
       "AssignExprNode %x @1\n"
       "  value: IntBinaryExprNode || @1\n"
       "    left: FloatUnaryExprNode '-' @1\n"
       "      expr: SlotAccessNode b @1\n"
       "        object: VarNode %a @1\n"
       "    right: IntUnaryExprNode '!' @1\n"
       "      expr: IntUnaryExprNode '~' @1\n"
       "        expr: TTagDerefNode @1\n"
       "          expr: VarNode %c @1\n"},
      {"function Parent::f() {}\nParent::f(1);\nx::f();\n%o.mq(2);",
       "FunctionDeclStmtNode Parent::f @1\n"
       "FuncCallExprNode Parent::f kind=2 @2\n"
       "  arg: IntNode 1 @2\n"
       "FuncCallExprNode x::f kind=0 @3\n"
       "FuncCallExprNode mq kind=1 @4\n"
       "  arg: VarNode %o @4\n"
       "  arg: IntNode 2 @4\n"},
      {"new (%cls)(%name : Base, 1, 2) { fld = 1; new Sub() {}; };",
       "ObjectDeclNode parent=Base @1\n"
       "  class: VarNode %cls @1\n"
       "  name: VarNode %name @1\n"
       "  arg: IntNode 1 @1\n"
       "  arg: IntNode 2 @1\n"
       "  field: SlotAssignNode fld @1\n"
       "    value: IntNode 1 @1\n"
       "  sub: ObjectDeclNode parent= @1\n"
       "    class: ConstantNode Sub @1\n"
       "    name: StrConstNode \"\" @1\n"},
      {"$a[1, 2] = %g->c-->d;",
       "AssignExprNode $a @1\n"
       "  index: CommaCatExprNode @1\n"
       "    left: IntNode 1 @1\n"
       "    right: IntNode 2 @1\n"
       "  value: InternalSlotAccessNode --> @1\n"
       "    object: InternalSlotAccessNode -> @1\n"
       "      object: VarNode %g @1\n"
       "      child: ConstantNode c @1\n"
       "    child: ConstantNode d @1\n"},
      {"switch (%v) { case 1 or 2: fa(); case 3: fb(); default: fc(); }",
       "IfStmtNode propagate @1\n"
       "  test: IntBinaryExprNode || @1\n"
       "    left: IntBinaryExprNode == @1\n"
       "      left: IntNode 1 @1\n"
       "      right: VarNode %v @1\n"
       "    right: IntBinaryExprNode == @1\n"
       "      left: IntNode 2 @1\n"
       "      right: VarNode %v @1\n"
       "  then: FuncCallExprNode fa kind=0 @1\n"
       "  else: IfStmtNode @1\n"
       "    test: IntBinaryExprNode == @1\n"
       "      left: IntNode 3 @1\n"
       "      right: VarNode %v @1\n"
       "    then: FuncCallExprNode fb kind=0 @1\n"
       "    else: FuncCallExprNode fc kind=0 @1\n"},
      {"package PkgQ { function f(%a) { return %a; } };",
       "FunctionDeclStmtNode f package=PkgQ @1\n"
       "  param: VarNode %a @1\n"
       "  body: ReturnStmtNode @1\n"
       "    value: VarNode %a @1\n"},
      {"if (1)\n  fa();\nelse\n  fb();",
       "IfStmtNode @1\n"
       "  test: IntNode 1 @1\n"
       "  then: FuncCallExprNode fa kind=0 @2\n"
       "  else: FuncCallExprNode fb kind=0 @4\n"},
   };
   for (const TreeCase& c : cases)
   {
      std::string tree;
      EXPECT_EQ(parseText(c.text, &tree), 0) << c.text;
      EXPECT_EQ(tree, c.tree) << c.text;
   }
}

TEST(Parser, StatementsBeforeAnErrorAreKept)
{
   Printed printed;
   std::string tree;
   EXPECT_EQ(parseText("fa();\nfb();\n%x = ;\nfc();", &tree), 1);
   // Parsing stops at the bad third line and does not resume, so fc is missing although it is
   // correct by itself.
   EXPECT_EQ(tree, "FuncCallExprNode fa kind=0 @1\nFuncCallExprNode fb kind=0 @2\n");
}

TEST(Parser, SyntaxErrorReport)
{
   // Errors are appended to this variable, and tests that ran earlier in the process may have left
   // some there.
   Con::setGlobalVariable("$ScriptError", "");
   Printed printed;
   EXPECT_EQ(parseText("%a = 1;\n%b = ;\n%c = 3;\n", nullptr, "scripts/bad.cs"), 1);
   ASSERT_EQ(printed.lines().size(), 5u) << printed.all();
   EXPECT_EQ(printed.lines()[0], "scripts/bad.cs Line: 2 - parse error");
   EXPECT_EQ(printed.lines()[1], ">>> Advanced script error report.  Line 2.");
   EXPECT_EQ(printed.lines()[2], ">>> Some error context, with ## on sides of error halt:");
   EXPECT_EQ(printed.lines()[3], "%a = 1;\n%b = ;\n##%##c = 3;\n");
   EXPECT_EQ(printed.lines()[4], ">>> Error report complete.\n");
   EXPECT_STREQ(Con::getGlobalVariable("$ScriptError"), "scripts/bad.cs Line: 2 - Syntax error.");
   S32 hash = Con::getIntVariable("$ScriptErrorHash");
   // Each syntax error moves the hash on, including those of earlier tests, so its exact value
   // depends on what ran before. Just the lower bound and the step of one are checked.
   EXPECT_GE(hash, 1000);

   // A second error appends to $ScriptError and moves the hash on.
   parseText("\n\n\nfoo(", nullptr, "other.cs");
   EXPECT_STREQ(Con::getGlobalVariable("$ScriptError"),
                "scripts/bad.cs Line: 2 - Syntax error.\nother.cs Line: 4 - Syntax error.");
   EXPECT_EQ(Con::getIntVariable("$ScriptErrorHash"), hash + 1);

   // Without a file name only the message is printed before the context.
   printed.lines().clear();
   parseText("x x;", nullptr, nullptr);
   ASSERT_FALSE(printed.lines().empty());
   EXPECT_EQ(printed.lines()[0], "parse error");
   // The halt is at the end of the text, where there is no character to enclose, so a single ## is
   // printed.
   EXPECT_EQ(printed.lines()[3], "x x;##");
}

TEST(Parser, ErrorContextIsBounded)
{
   // A long line before the error: the backward part stops at 1,015 characters.
   std::string text(5000, 'a');
   text = "%x = " + text + " b;";
   Printed printed;
   EXPECT_EQ(parseText(text), 1);
   ASSERT_GE(printed.lines().size(), 4u);
   // 1,015 characters of context plus the two of a single ##, 1,017 in all. The text itself has
   // more than 5,000.
   EXPECT_EQ(printed.lines()[3].size(), (size_t)1015 + 2);
}

TEST(Parser, DeepNestingEndsInStackOverflow)
{
   Printed printed;
   struct Deep
   {
      std::string text;
      S32 result;
   };
   // Explicit nesting: 20,000 levels must fail cleanly, whereas the 200 of shallow must still
   // parse, so the limit does not hurt ordinary scripts.
   std::string parens = "%x = " + std::string(20000, '(') + "1" + std::string(20000, ')') + ";";
   std::string shallow = "%x = " + std::string(200, '(') + "1" + std::string(200, ')') + ";";
   std::string ifs;
   for (int i = 0; i < 20000; i++)
      ifs += "if (1) ";
   ifs += "a();";
   std::string chain = "%x = 1";
   // No brackets here, but 1 + 1 + 1 groups as (1 + 1) + 1, so the tree gets one level deeper with
   // each addition.
   for (int i = 0; i < 50000; i++)
      chain += " + 1";
   chain += ";";
   std::string unary = "%x = " + std::string(30000, '!') + "1;";
   std::string calls;
   for (int i = 0; i < 20000; i++)
      calls += "f(";
   calls += std::string(20000, ')') + ";";
   std::string flat;
   // The counterpart: 20,000 statements side by side do not nest and must parse, which shows that
   // depth is limited and not length.
   for (int i = 0; i < 20000; i++)
      flat += "%a = 1;\n";
   const Deep cases[] = {{parens, 2}, {shallow, 0}, {ifs, 2}, {chain, 2}, {unary, 2}, {calls, 2}, {flat, 0}};
   for (const Deep& c : cases)
   {
      // Cleared for each case, or the overflow message of an earlier one would satisfy the check
      // below.
      printed.lines().clear();
      EXPECT_EQ(parseText(c.text), c.result) << c.text.substr(0, 40);
      if (c.result == 2)
      {
         EXPECT_NE(printed.all().find("parser stack overflow"), std::string::npos);
      }
   }
}
