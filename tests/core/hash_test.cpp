#include <gtest/gtest.h>
#include <cstring>
#include "core/hashFunction.h"
#include "core/tSparseArray.h"

TEST(HashBytes, LengthAndSeedDecide)
{
   // Only the first length bytes count; the seed changes the result.
   EXPECT_EQ(hashBytes("abcdefghijklmnop", 13, 0), hashBytes("abcdefghijklmXYZ", 13, 0));
   EXPECT_NE(hashBytes("abcdefghijklm", 13, 0), hashBytes("abcdefghijklm", 13, 1));
   EXPECT_EQ(hashBytes((const U8*)nullptr, 0, 7), hashBytes("", 0, 7));
   // Every tail length 0-12 (each byte position of the last block) gives a distinct value.
   U32 seen[13];
   for (U32 n = 0; n <= 12; n++)
   {
      seen[n] = hashBytes("abcdefghijkl", n, 0);
      for (U32 m = 0; m < n; m++) EXPECT_NE(seen[n], seen[m]);
   }
}

TEST(HashBytes, PrimeTableSizes)
{
   EXPECT_EQ(getNextPrimeTableSize(0), 53u);
   EXPECT_EQ(getNextPrimeTableSize(53), 97u);
   EXPECT_EQ(getNextPrimeTableSize(96), 97u);
   EXPECT_EQ(getNextPrimeTableSize(4294967290u), 4294967291u);
   EXPECT_EQ(getNextPrimeTableSize(4294967295u), 4294967291u);
}

TEST(SparseArray, CaseRulesInsertRemove)
{
   int one = 1, two = 2, three = 3;
   SparseArray<int> ci(64, false);
   ci.insert(&one, "Readme.TXT");
   EXPECT_EQ(ci.find("readme.txt"), &one);
   EXPECT_EQ(ci.keyOf("README.txt"), hashBytes("readme.txt", 10, 0));
   ci.insert(&two, "README.txt"); // goes to the head of the chain
   EXPECT_EQ(ci.find("readme.TXT"), &two);
   EXPECT_EQ(ci.remove("readme.txt"), &two);
   EXPECT_EQ(ci.find("readme.txt"), &one);
   EXPECT_EQ(ci.remove("other"), nullptr);

   SparseArray<int> cs(64, true);
   cs.insert(&three, "File");
   EXPECT_EQ(cs.find("File"), &three);
   EXPECT_EQ(cs.find("file"), nullptr);
   // Many names in 64 buckets: each finds its own value, never a neighbour's.
   static int vals[1000];
   for (int i = 0; i < 1000; i++) cs.insert(&vals[i], ("n" + std::to_string(i)).c_str());
   for (int i = 0; i < 1000; i++) EXPECT_EQ(cs.find(("n" + std::to_string(i)).c_str()), &vals[i]);
}
