#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "core/stringTable.h"
#include "core/dataChunker.h"

TEST(StringTable, FirstSpellingWinsAndCaseSensitiveEntries)
{
   class StringTable t;
   const char* player = t.insert("Player");
   EXPECT_EQ(t.insert("PLAYER"), player);
   EXPECT_EQ(t.lookup("pLaYeR"), player);
   EXPECT_STREQ(t.insert("player"), "Player");
   EXPECT_EQ(t.lookup("PLAYER", true), nullptr);
   const char* upper = t.insert("PLAYER", true);
   EXPECT_NE(upper, player);
   EXPECT_STREQ(upper, "PLAYER");
   EXPECT_EQ(t.lookup("PLAYER", true), upper);
   EXPECT_EQ(t.insert("Player", true), player);
   EXPECT_EQ(t.lookup("nobody"), nullptr);
   EXPECT_EQ(t.insert(nullptr), t.insert(""));
   // Only ASCII letters fold: bytes above 127 must match exactly.
   EXPECT_NE(t.insert("\xC3\xA9t\xC3\xA9"), t.insert("\xC3\x89T\xC3\x89"));
}

// Interning a name again and again gives what insert gives, whatever spelling came before.
TEST(StringTable, RepeatedInsertIsInsert)
{
   class StringTable t;
   const char* texts[] = {"think", "think", "Think", "THINK", "onLine", "think", "", "think", nullptr, "onLine"};
   for (const char* text : texts)
      EXPECT_EQ(t.insertRepeated(text), t.insert(text)) << (text ? text : "(null)");
   EXPECT_STREQ(t.insertRepeated("THINK"), "think");
}

TEST(StringTable, RehashKeepsPointersAndOrder)
{
   class StringTable t;
   EXPECT_EQ(t.getBucketCount(), 29u);
   std::vector<const char*> ptrs;
   std::vector<std::string> names;
   // The empty string is entry 1; 57 more make 58 = 2 x 29, the 59th rehashes.
   for (int i = 0; i < 57; i++)
   {
      names.push_back("name" + std::to_string(i));
      ptrs.push_back(t.insert(names.back().c_str()));
   }
   EXPECT_EQ(t.getEntryCount(), 58u);
   EXPECT_EQ(t.getBucketCount(), 29u);
   ptrs.push_back(t.insert("Trigger"));
   names.push_back("Trigger");
   EXPECT_EQ(t.getBucketCount(), 115u);
   for (size_t i = 0; i < names.size(); i++)
   {
      EXPECT_EQ(t.lookup(names[i].c_str()), ptrs[i]);
      EXPECT_STREQ(ptrs[i], names[i].c_str());
   }
   // A case-sensitive twin in the same chain stays behind the first spelling after rehash.
   class StringTable u;
   const char* first = u.insert("Same");
   const char* twin = u.insert("SAME", true);
   for (int i = 0; i < 300; i++) u.insert(("filler" + std::to_string(i)).c_str());
   EXPECT_GT(u.getBucketCount(), 115u);
   EXPECT_EQ(u.lookup("same"), first);
   EXPECT_EQ(u.lookup("SAME", true), twin);
}

TEST(StringTable, WithLength)
{
   class StringTable t;
   const char* abc = t.insertWithLength("abcdef", 3);
   EXPECT_EQ(t.insert("abc"), abc);
   EXPECT_EQ(t.lookupWithLength("abcdef", 3), abc);
   EXPECT_EQ(t.lookupWithLength("abcdef", 4), nullptr);
   EXPECT_EQ(t.lookupWithLength("ABCxyz", 3), abc);
   EXPECT_EQ(t.lookupWithLength("ABCxyz", 3, true), nullptr);
   // Longer than the old 255-character limit: interned whole, never cut.
   std::string longName(1000, 'q');
   const char* l = t.insertWithLength(longName.c_str(), 1000);
   EXPECT_EQ(std::string(l), longName);
   EXPECT_EQ(t.insertWithLength("ab", 50), t.insert("ab"));
   // Found in place: the first spelling, a prefix or a longer name never taken for it.
   EXPECT_EQ(t.insertWithLength("ABCxyz", 3), abc);
   EXPECT_NE(t.insertWithLength("abcdef", 2), abc);
   EXPECT_STREQ(t.insertWithLength("abcdef", 2), "ab");
   const char* upper = t.insertWithLength("ABCxyz", 3, true);
   EXPECT_NE(upper, abc);
   EXPECT_STREQ(upper, "ABC");
   EXPECT_EQ(t.insertWithLength("ABC!", 3, true), upper);
   // Entries made while the table grows stay where they were.
   std::vector<const char*> made;
   for (int i = 0; i < 5000; i++)
   {
      const std::string name = "n" + std::to_string(i) + "tail";
      made.push_back(t.insertWithLength(name.c_str(), (S32)name.size() - 4));
   }
   for (int i = 0; i < 5000; i++)
      EXPECT_EQ(t.lookup(("n" + std::to_string(i)).c_str()), made[i]);
}

TEST(StringTable, HashFoldsCaseAndUsesUnsignedBytes)
{
   EXPECT_EQ(StringTable::hashString("Hello"), StringTable::hashString("hELLO"));
   EXPECT_EQ(StringTable::hashString(""), 0u);
   // T[c] = low byte of lower(c)^2; 'a' = 97, 97*97 = 9409 -> 0xC1; "ab": (0xC1*2) ^ T['b'].
   EXPECT_EQ(StringTable::hashString("a"), 0xC1u);
   EXPECT_EQ(StringTable::hashString("ab"), (0xC1u * 2) ^ ((98u * 98u) & 0xFF));
   // 0xE9 * 0xE9 = 54289 -> 0x11; a signed index would read outside the table.
   EXPECT_EQ(StringTable::hashString("\xE9"), 0x11u);
   EXPECT_EQ(StringTable::hashString("abcdef", 3), StringTable::hashString("abc"));
   EXPECT_EQ(StringTable::hashString("ab", 10), StringTable::hashString("ab"));
}

TEST(StringTable, GlobalTableAndHugeNames)
{
   const char* a = internString("GlobalName");
   ASSERT_NE(StringTable, nullptr);
   EXPECT_EQ(StringTable->insert("globalname"), a);
   std::string huge(40000, 'h'); // larger than one 16 KB text block
   EXPECT_EQ(std::string(StringTable->insert(huge.c_str())), huge);
}

TEST(DataChunker, BlocksAndOversizedRequests)
{
   DataChunker c(64);
   char* a = (char*)c.alloc(10);
   char* b = (char*)c.alloc(10);
   EXPECT_EQ(b - a, 16); // padded so that pointers stay aligned
   char* big = (char*)c.alloc(1000);
   ASSERT_NE(big, nullptr);
   memset(big, 1, 1000);
   char* d = (char*)c.alloc(8); // the current block still serves small requests
   EXPECT_EQ(d - a, 32);
   c.freeBlocks();
   EXPECT_NE(c.alloc(4), nullptr);
}
