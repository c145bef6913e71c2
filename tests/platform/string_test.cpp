/*
 * Checks the platform string helpers against tables of inputs and expected results: bounded
 * formatting and concatenation, number and boolean parsing, scanning, case-insensitive comparison
 * and the splitting of delimited text. The buffer tests fill memory with a marker character first,
 * so that a write beyond the given size shows up. The game clock and the quit request are covered
 * too; both are state that outlives a single call, so the order of the calls in that test matters.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include "platform/platformString.h"

TEST(Shims, BoundedFormattingNeverOverruns)
{
   // written is the number of characters stored, not the length the full text would have had: 20
   // characters into 8 bytes gives 7 plus the terminator, and a result of 7.
   struct Case { size_t size; const char* text; const char* expect; S32 written; };
   const Case cases[] = {
      { 8, "abcdefghijklmnopqrst", "abcdefg", 7 },   // 20 characters into 8 bytes
      { 1, "abc", "", 0 },
      { 4, "abc", "abc", 3 },
      { 3, "abc", "ab", 2 },
      { 64, "", "", 0 },
   };
   for (const Case& c : cases)
   {
      char buf[80];
      // The buffer is larger than the biggest size in the table (64), so buf[c.size] is a valid
      // byte that must still hold the marker.
      std::memset(buf, 'Z', sizeof(buf));
      S32 n = Platform::sprintf(buf, c.size, "%s", c.text);
      EXPECT_EQ(n, c.written) << c.text << " into " << c.size;
      EXPECT_STREQ(buf, c.expect);
      EXPECT_EQ(buf[c.size], 'Z') << "wrote past the buffer";
   }
   // With size 0 there is no room even for a terminator, so nothing may be written.
   char untouched = 'Q';
   EXPECT_EQ(Platform::sprintf(&untouched, 0, "%d", 12345), 0);
   EXPECT_EQ(untouched, 'Q');
}

TEST(Shims, StrcatListBounds)
{
   char buf[6];
   std::memset(buf, 'Z', sizeof(buf));
   // "ab" and "cd" plus the terminator fill the 5 bytes exactly, so "ef" is dropped and the sixth
   // byte keeps its marker. The null pointer ends the list; its cast matters because a variadic
   // call does not convert the argument to a pointer.
   Platform::strcatList(buf, 5, "ab", "cd", "ef", (const char*)nullptr);
   EXPECT_STREQ(buf, "abcd");
   EXPECT_EQ(buf[5], 'Z');
   // An empty string does not end the list, and the result replaces the old "abcd" instead of
   // being appended to it.
   Platform::strcatList(buf, 6, "a", "", "b", (const char*)nullptr);
   EXPECT_STREQ(buf, "ab");
}

TEST(Shims, NumbersAndBooleans)
{
   // True is the word "true" in any case or a number other than zero. "yes" is neither, and null
   // counts as false.
   EXPECT_TRUE(Platform::parseBool("TRUE"));
   EXPECT_TRUE(Platform::parseBool("2.5"));
   EXPECT_TRUE(Platform::parseBool("-1"));
   EXPECT_FALSE(Platform::parseBool("yes"));
   EXPECT_FALSE(Platform::parseBool("false"));
   EXPECT_FALSE(Platform::parseBool("0"));
   EXPECT_FALSE(Platform::parseBool(""));
   EXPECT_FALSE(Platform::parseBool(nullptr));

   // S32_MIN is the hard case: its positive counterpart does not fit in 32 bits, so it cannot
   // simply be negated. With its sign it takes 11 characters, which fit in the 16 bytes below.
   const std::pair<S32, const char*> itoaCases[] = {
      { -120, "-120" }, { 0, "0" }, { 7, "7" }, { S32_MAX, "2147483647" }, { S32_MIN, "-2147483648" } };
   for (auto& c : itoaCases)
   {
      char buf[16];
      EXPECT_EQ(Platform::itoa(c.first, buf), S32(std::strlen(c.second)));
      EXPECT_STREQ(buf, c.second);
   }
   EXPECT_FLOAT_EQ(Platform::atof("1.5e2"), 150.0f);
   // Every form reads as strtol reads it, cut to 32 bits.
   for (const char* text : {"  42x", "42", "-42", "0", "-0", "7.9", "123456789", "-123456789", "1234567890",
                            "4294967295", "-2147483648", "99999999999", "+5", "-", "", "x1", "12 34", "--3", "0x1f"})
      EXPECT_EQ(Platform::atoi(text), S32(strtol(text, nullptr, 10))) << text;
   // Tested apart from the table because strtol cannot be given a null pointer for comparison.
   EXPECT_EQ(Platform::atoi(nullptr), 0);
   // Bytes above 127 are classified as unsigned values, never as negative indices.
   EXPECT_FALSE(Platform::isdigit(char(0xB2)));
   EXPECT_FALSE(Platform::isspace(-1));
}

TEST(Shims, ScanRefusesTooManyConversions)
{
   // One value per conversion, 21 in all. -7 does not occur in the text, so a value that was
   // stored would be noticed.
   S32 v[21];
   for (S32& x : v) x = -7;
   const char* text = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21";
   S32 n = Platform::sscanf(text, "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d",
                            &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10],
                            &v[11], &v[12], &v[13], &v[14], &v[15], &v[16], &v[17], &v[18], &v[19], &v[20]);
   // The whole call is refused: no values are stored, not even for the first conversions.
   EXPECT_EQ(n, 0);
   for (S32 x : v) EXPECT_EQ(x, -7);
   S32 a = 0, b = 0;
   // "%%" matches the percent sign in the text, takes no argument and is not counted, hence 2.
   EXPECT_EQ(Platform::sscanf("5%6", "%d%%%d", &a, &b), 2);
   EXPECT_EQ(a, 5);
   EXPECT_EQ(b, 6);
}

TEST(Shims, CaseInsensitiveCompare)
{
   EXPECT_EQ(Platform::stricmp("Hello", "hELLO"), 0);
   EXPECT_LT(Platform::stricmp("abc", "abd"), 0);
   // Five characters stop just before the X and Y that differ; six include them.
   EXPECT_EQ(Platform::strnicmp("HelloX", "helloY", 5), 0);
   EXPECT_NE(Platform::strnicmp("HelloX", "helloY", 6), 0);
   char s[] = "MiXeD 1";
   EXPECT_STREQ(Platform::strupr(s), "MIXED 1");
   EXPECT_STREQ(Platform::strlwr(s), "mixed 1");
   const UTF16 w1[] = { 'a', 'b', 0 }, w2[] = { 'a', 'c', 0 };
   EXPECT_LT(Platform::wcscmp(w1, w2), 0);
}

TEST(Shims, GameClockAndQuitRequest)
{
   // Measured against the earlier reading, so the test does not depend on where the clock stood.
   U32 before = Platform::getGameMilliseconds();
   Platform::advanceGameMilliseconds(32);
   EXPECT_EQ(Platform::getGameMilliseconds(), before + 32);
   S32 code = -1;
   // Needs that no request is pending. Taking a request also clears it, so the same call succeeds
   // once after postQuit and then fails again.
   EXPECT_FALSE(Platform::takeQuitRequest(&code));
   Platform::postQuit(3);
   EXPECT_TRUE(Platform::takeQuitRequest(&code));
   EXPECT_EQ(code, 3);
   EXPECT_FALSE(Platform::takeQuitRequest(&code));
   EXPECT_STREQ(getCharSetName(0), "ansi");
   EXPECT_STREQ(getCharSetName(18), "baltic");
}

TEST(DelimitedItems, Count)
{
   // A separator ends an item, so "a b " has 2 items and " " has 1, an empty one. Neighbouring
   // separators enclose an empty item: "a  b" has 3.
   const std::pair<const char*, U32> cases[] = {
      { "a b", 2 }, { "a b ", 2 }, { " a", 2 }, { "", 0 }, { "a", 1 }, { " ", 1 }, { "a  b", 3 } };
   for (auto& c : cases) EXPECT_EQ(countDelimitedItems(c.first, " "), c.second) << '"' << c.first << '"';
   // Each character of the second argument is a separator by itself.
   EXPECT_EQ(countDelimitedItems("a\tb\nc", " \t\n"), 3u);
}

TEST(DelimitedItems, GetSetRemove)
{
   // Rows with equal first and last test the single-item call, the others the range call. A range
   // running past the end is clipped, and one that is reversed or starts beyond the last item
   // gives an empty string.
   struct Get { const char* text; S32 first, last; const char* expect; };
   const Get gets[] = {
      { "a b c", 1, 1, "b" }, { "a b c", 0, 0, "a" }, { "a b c", 3, 3, "" }, { "a  c", 1, 1, "" },
      { "a b c", 1, 2, "b c" }, { "a b c", 1, 9, "b c" }, { "a b c", 2, 1, "" }, { "a b", 5, 6, "" },
      { "a b c", -1, -1, "" } };
   for (const Get& g : gets)
   {
      std::string r = g.first == g.last ? getDelimitedItem(g.text, g.first, " ")
                                        : getDelimitedItems(g.text, g.first, g.last, " ");
      EXPECT_EQ(r, g.expect) << g.text << " " << g.first << ".." << g.last;
   }

   // Setting past the end pads with empty items: "a b" has items 0 and 1, so index 3 adds an empty
   // item 2 and gives "a b  x". An empty replacement keeps the separator.
   struct Set { const char* text; S32 index; const char* repl; const char* expect; };
   const Set sets[] = {
      { "a b", 3, "x", "a b  x" }, { "a b c", 1, "x", "a x c" }, { "", 0, "x", "x" },
      { "a b", 2, "x", "a b x" }, { "a b", 0, "", " b" } };
   for (const Set& s : sets)
      EXPECT_STREQ(setDelimitedItem(s.text, s.index, s.repl, " "), s.expect) << s.text << " @" << s.index;
   // Padding uses the first character of the separator set, here the tab.
   EXPECT_STREQ(setDelimitedItem("a\tb", 3, "x", "\t\n"), "a\tb\t\tx");

   // One separator goes with the item: the one before it for the last item, the one after it for
   // the first.
   struct Rem { const char* text; S32 index; const char* expect; };
   const Rem rems[] = {
      { "a b c", 2, "a b" }, { "a b c", 0, "b c" }, { "a b c", 1, "a c" }, { "a", 0, "" },
      { "a b", 5, "a b" } };
   for (const Rem& r : rems)
      EXPECT_STREQ(removeDelimitedItem(r.text, r.index, " "), r.expect) << r.text << " @" << r.index;
   const char* input = "a b";
   // Both sides are const char pointers, so this compares addresses, not text.
   EXPECT_EQ(removeDelimitedItem(input, 4, " "), input); // fewer items: the input itself
}

TEST(DelimitedItems, LongResultsAreNotCut)
{
   // Large enough to expose a fixed-size result buffer: the set result below has 2 + 5000 + 1 +
   // 5000 = 10003 characters.
   std::string big(5000, 'x');
   std::string text = "a " + big + " c";
   EXPECT_EQ(std::string(getDelimitedItem(text.c_str(), 1, " ")), big);
   EXPECT_EQ(std::string(setDelimitedItem(text.c_str(), 2, big.c_str(), " ")), "a " + big + " " + big);
   EXPECT_EQ(std::string(removeDelimitedItem(text.c_str(), 0, " ")), big + " c");
}
