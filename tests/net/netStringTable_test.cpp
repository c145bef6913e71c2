/*
 * Checks how the string table hands out ids, counts references and expands tagged messages. The
 * first three tests each use a table of their own, so their ids and sizes do not depend on other
 * tests. The expansion test has to use the global table, because expandTagged is static and is
 * given only an id; that table must exist before the tests run.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "sim/netStringTable.h"

#include <cstring>
#include <string>

TEST(NetStringTable, IdsStartAtOneAndTheTableDoublesWhenItsLastFreeEntryIsTaken)
{
   NetStringTable table;
   EXPECT_EQ(table.size(), 16u);
   // Id 0 is not given out, so 16 entries hold ids 1 to 15 and id 16 needs the doubled table. In
   // the same way id 32 needs 64 entries.
   for (U32 i = 1; i <= 16; i++)
   {
      EXPECT_EQ(table.intern(("s" + std::to_string(i)).c_str()), i);
      if (i == 14)
      {
         EXPECT_EQ(table.size(), 16u);
      }
   }
   EXPECT_EQ(table.size(), 32u);
   for (U32 i = 17; i <= 40; i++)
      EXPECT_EQ(table.intern(("s" + std::to_string(i)).c_str()), i);
   EXPECT_EQ(table.size(), 64u);
}

TEST(NetStringTable, EqualTextsShareAnIdAndCaseCounts)
{
   NetStringTable table;
   const U32 fire = table.intern("fire");
   EXPECT_EQ(table.intern("fire"), fire);
   EXPECT_EQ(table.engineCount(fire), 2u);
   EXPECT_NE(table.intern("Fire"), fire);

   // Freed ids are taken again first; the text is stored anew.
   table.release(fire, false);
   table.release(fire, false);
   EXPECT_EQ(table.textOf(fire), nullptr);
   EXPECT_EQ(table.intern("water"), fire);
   EXPECT_STREQ(table.textOf(fire), "water");
}

TEST(NetStringTable, AScriptReleaseBelowZeroIsAnErrorAndChangesNothing)
{
   NetStringTable table;
   const U32 id = table.intern("held");
   Con::clearLogBuffer();
   table.release(id, true);
   bool reported = false;
   const ConsoleLogEntry* log;
   U32 count;
   Con::lockLogBuffer(log, count);
   for (U32 i = 0; i < count; i++)
      reported |= std::string(log[i].mString) == "removeTaggedString failed!  Ref count is already 0 for string: held";
   Con::unlockLogBuffer();
   EXPECT_TRUE(reported);
   EXPECT_EQ(table.engineCount(id), 1u);
   EXPECT_STREQ(table.textOf(id), "held");
}

TEST(NetStringTable, ExpandTaggedFillsPlaceholders)
{
   const U32 id = gNetStringTable->intern("%1 hits %2 for %3%%! %x");
   // An argument starting with byte 1 is tagged: the digits and the space are skipped, so the
   // second gives "Bob" and the third, with no text, gives nothing. The literals are split because
   // "\x017" would be read as one hex escape.
   const char* args[] = {"Ann", "\x01" "7 Bob", "\x01" "8"};
   char out[64];
   NetStringTable::expandTagged(id, out, sizeof(out), 3, args);
   EXPECT_EQ(std::string(out), "\x01" + std::to_string(id) + " Ann hits Bob for %! x");

   // A missing argument gives nothing; a short buffer is cut and terminated.
   NetStringTable::expandTagged(id, out, sizeof(out), 1, args);
   EXPECT_EQ(std::string(out), "\x01" + std::to_string(id) + " Ann hits  for %! x");
   char small[8];
   NetStringTable::expandTagged(id, small, sizeof(small), 3, args);
   EXPECT_EQ(std::strlen(small), 7u);

   NetStringTable::expandTagged(9999, out, sizeof(out), 0, nullptr);
   EXPECT_STREQ(out, "\x01" "9999 <NULL>");
   gNetStringTable->release(id, false);
}
