#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "core/tVector.h"

TEST(Vector, GrowsByDoublingReservesExactly)
{
   Vector<S32> v;
   EXPECT_EQ(v.capacity(), 0u);
   for (S32 i = 0; i < 16; i++) v.push_back(i);
   EXPECT_EQ(v.capacity(), 16u);
   v.push_back(16); // the 17th element
   EXPECT_EQ(v.capacity(), 32u);
   v.setSize(3);
   EXPECT_EQ(v.capacity(), 32u); // shrinking the count keeps the storage
   v.reserve(33);
   EXPECT_EQ(v.capacity(), 48u);
   EXPECT_EQ(v.size(), 3u);
   v.compact();
   EXPECT_EQ(v.capacity(), 16u);
   v.clear();
   v.compact();
   EXPECT_EQ(v.capacity(), 0u);
   // Appending one at a time: few reallocations, never more than twice the room needed.
   U32 reallocations = 0;
   for (S32 i = 0; i < 100000; i++)
   {
      const U32 before = v.capacity();
      v.push_back(i);
      reallocations += v.capacity() != before;
   }
   EXPECT_LE(reallocations, 14u);
   EXPECT_LE(v.capacity(), 2 * v.size());
}

TEST(Vector, InsertEraseKeepOrder)
{
   Vector<S32> v = { 1, 2, 4 };
   v.insert(2, 3);
   v.push_front(0);
   v.insert(99, 5); // past the end appends
   ASSERT_EQ(v.size(), 6u);
   for (S32 i = 0; i < 6; i++) EXPECT_EQ(v[i], i);
   v.erase(U32(0));
   v.erase(10); // out of range: nothing
   v.erase(1, 2);
   ASSERT_EQ(v.size(), 3u);
   EXPECT_EQ(v[0], 1);
   EXPECT_EQ(v[1], 4);
   EXPECT_EQ(v[2], 5);
   v.erase_fast(U32(0));
   EXPECT_EQ(v[0], 5);
   EXPECT_EQ(v.find_next(4), 1);
   EXPECT_TRUE(v.remove(4));
   EXPECT_FALSE(v.contains(4));
}

TEST(Vector, ElementsThatAreNotTriviallyRelocatable)
{
   // Strings hold pointers into themselves (short-string buffer): raw byte moves would break
   // them, so growth, insertion and erasure must move them properly.
   Vector<std::string> v;
   for (int i = 0; i < 40; i++) v.push_back(std::to_string(i));
   v.insert(0, std::string("front"));
   v.erase(5);
   v.push_back(v[0]); // an element of the vector itself, pushed while growing
   ASSERT_EQ(v.size(), 41u);
   Vector<std::string> e;
   for (int i = 0; i < 16; i++) e.push_back(std::string(40, char('a' + i)));
   e.emplace_back(e[3]); // the same while growing in place
   EXPECT_EQ(e.last(), std::string(40, 'd'));
   EXPECT_EQ(v[0], "front");
   EXPECT_EQ(v[4], "3");
   EXPECT_EQ(v[5], "5");
   EXPECT_EQ(v.last(), "front");
   Vector<std::string> copy(v);
   copy.setSize(50);
   EXPECT_EQ(copy[49], "");
   EXPECT_EQ(copy[1], "0");

   Vector<std::unique_ptr<int>> owners;
   for (int i = 0; i < 20; i++) owners.push_back(std::make_unique<int>(i));
   owners.erase(3);
   owners.insert(0, std::make_unique<int>(-1));
   EXPECT_EQ(*owners[0], -1);
   EXPECT_EQ(*owners[4], 4);
   EXPECT_EQ(owners.size(), 20u);
}
