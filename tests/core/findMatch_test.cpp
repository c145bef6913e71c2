/*
 * Checks wildcard matching on its own, against a tab-separated list of patterns, and through a
 * FindMatch object that collects matching names up to a limit.
 */
#include <gtest/gtest.h>
#include <string>
#include "core/findMatch.h"

TEST(FindMatch, WildcardTable)
{
   struct Case { const char* pattern; const char* text; bool cs; bool expect; };
   // The whole text must match. A star at the end of a pattern needs at least one character ("a*"
   // fails on "a"), while one before a letter may stand for nothing ("a*b" matches "ab").
   const Case cases[] = {
      { "*.CS", "MAIN.CS", false, true },
      { "*s", "ABS", false, true },
      { "*s", "ABS", true, false },
      { "*", "", false, false },
      { "?", "ab", false, false },
      { "?", "a", false, true },
      { "a*b", "ab", false, true },
      { "a*", "a", false, false },
      { "a*", "ab", false, true },
      { "*.cs", "x.cs.dso", false, false },
      { "*.dso", "x.cs.dso", false, true },
      { "*a*c", "abababc", false, true },
      { "", "", false, true },
      { "", "a", false, false },
      { "data/*/x?.png", "DATA/ui/X1.PNG", false, true },
   };
   for (const Case& c : cases)
      EXPECT_EQ(FindMatch::wildcardMatch(c.pattern, c.text, c.cs), c.expect) << c.pattern << " ~ " << c.text;
   EXPECT_TRUE(FindMatch::wildcardMatchAny("*.png\t*.jpg", "a.jpg"));
   EXPECT_FALSE(FindMatch::wildcardMatchAny("*.png\t*.jpg", "a.gif"));
   EXPECT_FALSE(FindMatch::wildcardMatch(nullptr, "a"));
}

TEST(FindMatch, ManyStarsStillEnd)
{
   // Naive backtracking would try about 2000^12 ways here.
   std::string text(2000, 'a');
   // The text has no 'b', so the match must fail after the twelve "*a" pairs have been tried.
   std::string pattern;
   for (int i = 0; i < 12; i++) pattern += "*a";
   pattern += "*b";
   EXPECT_FALSE(FindMatch::wildcardMatch(pattern.c_str(), text.c_str()));
   std::string stars(100000, '*'); // deep patterns do not use the call stack
   EXPECT_FALSE(FindMatch::wildcardMatch((stars + "b").c_str(), text.c_str()));
}

TEST(FindMatch, CollectorKeepsCallerPointersUntilFull)
{
   FindMatch fm("*.cs", 2);
   const char* a = "main.CS";
   const char* b = "x.gui";
   const char* c = "y.cs";
   const char* d = "z.cs";
   EXPECT_TRUE(fm.offerName(a));
   EXPECT_FALSE(fm.offerName(b));
   EXPECT_TRUE(fm.offerName(c));
   EXPECT_TRUE(fm.isFull());
   // This name matches the pattern, but the limit of 2 is reached.
   EXPECT_FALSE(fm.offerName(d));
   ASSERT_EQ(fm.numMatches(), 2u);
   // EXPECT_EQ compares addresses here: the list holds the caller's pointers, so those strings
   // must outlive it.
   EXPECT_EQ(fm.matchList[0], a);
   EXPECT_EQ(fm.matchList[1], c);
   std::string longName(3000, 'n');
   longName += ".cs";
   FindMatch big("*.CS", 4);
   EXPECT_TRUE(big.offerName(longName.c_str()));
}
