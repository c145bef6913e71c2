// The scanner's token rules, their priorities and the escape converters.
#include <gtest/gtest.h>

#include "compilerTestUtil.h"

struct ScanCase
{
   const char* text;
   // In the form scanAll gives. An empty string means that the end came before any token.
   const char* tokens;
};

TEST(Scanner, TokenRules)
{
   // Several rows fix where a token stops. A colon or a dot joins a name or number only when a
   // fitting character follows, so "5." is 5 and '.', and "0x" without digits is 0 and the name x.
   // Leading zeros stay decimal, 0xFFFFFFFF wraps to -1 in 32 bits, and keywords are
   // case-sensitive. A bad \x escape in a closed string ends the scan, so the x after it is not
   // seen. Neighbouring /// lines merge into one doc token, unless the next one is indented.
   const ScanCase cases[] = {
      {"$a::b::c", "var:$a::b::c"},
      {"$a:", "var:$a ':'"},
      {"$a::", "var:$a ::"},
      {"$a:b %x1 %_y", "var:$a:b var:%x1 var:%_y"},
      {"qa::qb", "ident:qa :: ident:qb"},
      {"1.5.3", "float:1.5 '.' int:3"},
      {"5.", "int:5 '.'"},
      {".5", "'.' int:5"},
      {"1e", "int:1 ident:e"},
      {"1e5 2E+2 1.5e-2", "float:100000 float:200 float:0.015"},
      {"0x1F 0XfF 0x 0xg", "int:31 int:255 int:0 ident:x int:0 ident:xg"},
      {"0010 12abc", "int:10 int:12 ident:abc"},
      {"0xFFFFFFFF", "int:-1"},
      {"true false True FALSE", "int:1 int:0 ident:True ident:FALSE"},
      {"NL TAB SPC @ NLx nl", "concat:10 concat:9 concat:32 concat:0 ident:NLx ident:nl"},
      {"switch$ switch If if or Or", "switch$ switch ident:If if or ident:Or"},
      {"package namespace newmsg datablock", "package namespace newmsg datablock"},
      {"--> -> -- - - <<= << <= !$= != ! $= %= % = ==",
       "--> -> -- '-' '-' <<= << <= !$= != '!' $= %= '%' '=' =="},
      {">>= >> >= && || &= |= ^= += -= *= /= ::", ">>= >> >= && || &= |= ^= += -= *= /= ::"},
      {"? [ ] ( ) + * / < > | . : ; { } , & ^ ~", "'?' '[' ']' '(' ')' '+' '*' '/' '<' '>' '|' '.' ':' ';' '{' '}' ',' '&' '^' '~'"},
      {"$0a x", "illegal ident:x"},
      {"%5 x", "illegal ident:x"},
      {"$ # ` \\ \x01 \xC3", "illegal illegal illegal illegal illegal illegal"},
      {"\"abc", "illegal ident:abc"},
      {"\"a\\\"b\" 'tg'", "string:a\"b tag:tg"},
      {"\"\\x4g\" x", ""},
      {"\"qa\nqb\"", "illegal ident:qa ident:qb illegal"},
      {"x // comment\ny", "ident:x ident:y"},
      {"x /* a\n b */ y", "ident:x ident:y"},
      {"//// not a doc\ny", "ident:y"},
      {"///\ny", "ident:y"},
      {"/// a\n/// b\n", "doc: a\n b\n"},
      {"/// a\r\n\n/// b\n", "doc: a\n\n b\n"},
      {"/// a\n  /// b\n", "doc: a\n doc: b\n"},
      {"x /// d\ny", "ident:x doc: d\n ident:y"},
      {"/// at end", ""},
   };
   for (const ScanCase& c : cases)
      EXPECT_EQ(scanAll(c.text), c.tokens) << "text: " << c.text;
}

TEST(Scanner, KeywordsCarryTheirLineAndLinesAreCounted)
{
   Compiler::consoleAllocReset();
   const char* text = "a\n/* x\ny */ if\n/// d\n/// e\nb";
   ScriptScanner::setScanBuffer(text, nullptr);
   ScriptScanner::Value v;
   EXPECT_EQ(ScriptScanner::nextToken(v), ScriptScanner::TokIdent);
   EXPECT_EQ(ScriptScanner::currentLine(), 1);
   EXPECT_EQ(ScriptScanner::nextToken(v), ScriptScanner::KwIf);
   EXPECT_EQ(v.i, 3);
   EXPECT_EQ(ScriptScanner::nextToken(v), ScriptScanner::TokDoc);
   EXPECT_EQ(ScriptScanner::currentLine(), 6);
   EXPECT_EQ(ScriptScanner::nextToken(v), ScriptScanner::TokIdent);
   EXPECT_EQ(ScriptScanner::nextToken(v), ScriptScanner::TokEnd);
   Compiler::consoleAllocReset();
}

TEST(Scanner, UnterminatedBlockCommentIsReported)
{
   Printed printed;
   EXPECT_EQ(scanAll("x /* never closed"), "ident:x");
   EXPECT_NE(printed.all().find("unexpected end of file found in comment"), std::string::npos);
}

struct CollapseCase
{
   const char* in;
   bool ok;
   // Compared only when ok is true; the buffer after a failure is not looked at.
   std::string out;
};

TEST(Escapes, Collapse)
{
   // \c0 gives byte 1, and at the very start of the text byte 2 is put before it; after an "a" it
   // is not. \x needs exactly two hex digits, an unknown escape such as \q keeps its letter, and a
   // lone backslash at the end is dropped.
   const CollapseCase cases[] = {
      {"\\c0text", true, std::string("\x02\x01text")},
      {"a\\c0", true, std::string("a\x01")},
      {"\\c1\\c2\\c3\\c4\\c5\\c6\\c7\\c8\\c9", true, std::string("\x02\x03\x04\x05\x06\x07\x0b\x0c\x0e")},
      {"\\cr\\cp\\co", true, std::string("\x0f\x10\x11")},
      {"\\x41\\x7e\\xfF", true, std::string("A~\xff")},
      {"\\n\\r\\t\\q\\\\\\\"\\'", true, std::string("\n\r\tq\\\"'")},
      {"\\x4", false, ""},
      {"\\x4g", false, ""},
      {"\\xg1", false, ""},
      {"\\cz", false, ""},
      {"\\c", false, ""},
      {"end\\", true, "end"},
   };
   for (const CollapseCase& c : cases)
   {
      std::string buf = c.in;
      bool ok = collapseEscape(buf.data());
      EXPECT_EQ(ok, c.ok) << c.in;
      if (ok)
      {
         // Collapsing works in place and can shorten the text, but buf.size() keeps the old
         // length, so the result is read up to its terminator.
         EXPECT_EQ(std::string(buf.c_str()), c.out) << c.in;
      }
   }
}

TEST(Escapes, Expand)
{
   const std::pair<std::string, const char*> cases[] = {
      {"\x10", "\\cp"},
      {"\x08", "\\x08"},
      {"\x01\x0e\x0f\x11", "\\c0\\c9\\cr\\co"},
      {"\x1f", "\\x1F"},
      {"\"\\'\r\n\t", "\\\"\\\\\\'\\r\\n\\t"},
      {"plain \xC3\xA9 ~", "plain \xC3\xA9 ~"},
   };
   for (auto& c : cases)
   {
      // The longest escape, such as \x08, turns one byte into four characters; the extra one is
      // for the terminator.
      std::vector<char> buf(c.first.size() * 4 + 1);
      expandEscape(buf.data(), c.first.c_str());
      EXPECT_STREQ(buf.data(), c.second);
   }
}

TEST(Escapes, BoundedExpandNeverOverruns)
{
   char buf[6];
   EXPECT_TRUE(expandEscape(buf, sizeof(buf), "ab\n"));
   EXPECT_STREQ(buf, "ab\\n");
   // "a" and \x08 fill the five usable characters, so "b" no longer fits and the result is false
   // with the part that fitted. The literal is split because \x08b would be read as one hex
   // escape.
   EXPECT_FALSE(expandEscape(buf, sizeof(buf), "a\x08" "b"));
   EXPECT_STREQ(buf, "a\\x08");
   EXPECT_FALSE(expandEscape(buf, sizeof(buf), "abcdefgh"));
   EXPECT_STREQ(buf, "abcde");
}

TEST(Escapes, EveryByteRoundTrips)
{
   for (int b = 1; b < 256; b++)
   {
      // The leading "a" keeps byte 1 from the start of the text, where it would come back with
      // byte 2 before it. The loop starts at 1 because 0 would end the string.
      std::string text = std::string("a") + (char)b + "z";
      std::vector<char> buf(text.size() * 4 + 1);
      expandEscape(buf.data(), text.c_str());
      ASSERT_TRUE(collapseEscape(buf.data())) << b;
      EXPECT_EQ(std::string(buf.data()), text) << "byte " << b;
   }
   // All bytes in one text; one that starts with byte 1 comes back marked with byte 2.
   std::string all;
   for (int b = 1; b < 256; b++)
      all += (char)b;
   std::vector<char> buf(all.size() * 4 + 1);
   expandEscape(buf.data(), all.c_str());
   ASSERT_TRUE(collapseEscape(buf.data()));
   EXPECT_EQ(std::string(buf.data()), "\x02" + all);
}
