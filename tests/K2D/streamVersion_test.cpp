// The versioned block scheme every streamable scene class uses: header bytes, version rows,
// the skip under one serialise key, and the class-named warnings.
#include <gtest/gtest.h>

#include "K2D/k2dStreamVersionTable.h"
#include "console/console.h"
#include "consoleLines.h"
#include "core/memStream.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{

struct Thing
{
   // The readers leave their result here, and readVersion tells a test which version row was
   // picked.
   S32 value = 0;
   S32 readVersion = 0;
   // The table compares this with the key of a save and updates it, so it must live as long as the
   // object does.
   U32 lastKey = 0;
};

// A version 1 body is a single byte. The last parameter is the extra argument of load(), which the
// table hands on to the reader.
bool readV1(Thing &t, Stream &s, S32 add)
{
   t.readVersion = 1;
   U8 v;
   if (!s.read(&v)) return false;
   t.value = v + add;
   return true;
}
bool readV2(Thing &t, Stream &s, S32 add)
{
   t.readVersion = 2;
   if (!s.read(&t.value)) return false;
   t.value += add;
   return true;
}
bool writeV2(Thing &t, Stream &s) { return s.write(t.value); }

// A row holds the version, whether it is deprecated, its reader and its writer. Saves use version
// 2, the number before the rows, so the row for version 1 can do without a writer.
const k2dStreamVersionTable<Thing, S32> gTable("k2dThing", k2dStream::headerId("2DTH"), 2,
                                                {{1, true, readV1, nullptr}, {2, false, readV2, writeV2}});

using Capture = k2dtest::Lines;
const std::vector<std::string> &lines() { return k2dtest::Lines::all(); }
} // namespace

TEST(StreamVersion, WritesHeaderLettersVersionAndBodyOncePerKey)
{
   U8 buf[64] = {};
   MemStream out(sizeof buf, buf);
   Thing t;
   t.value = 0x01020304;
   ASSERT_TRUE(gTable.save(t, out, t.lastKey, 7));
   // Numbers are stored low byte first: version 2 is 02 00 00 00 and the value 0x01020304 is 04 03
   // 02 01.
   EXPECT_EQ(0, std::memcmp(buf, "2DTH\x02\0\0\0\x04\x03\x02\x01", 12));
   EXPECT_EQ(12u, out.getPosition());
   ASSERT_TRUE(gTable.save(t, out, t.lastKey, 7));
   EXPECT_EQ(12u, out.getPosition()) << "a second save under the same key writes nothing";

   MemStream in(sizeof buf, buf);
   Thing back;
   ASSERT_TRUE(gTable.load(back, in, 10));
   EXPECT_EQ(2, back.readVersion);
   EXPECT_EQ(0x01020304 + 10, back.value);
}

TEST(StreamVersion, OldRowsWrongIdsAndMissingVersionsWarnUnderTheClassName)
{
   struct Case
   {
      const char *bytes;
      // The length is given by hand because the bytes contain zeros, at which a string length
      // would stop.
      U32 size;
      bool ok;
      const char *warning; // "" when none
      bool warnDeprecated;
   } cases[] = {
      {"2DTH\x01\0\0\0\x05", 9, true, "", false},
      {"2DTH\x01\0\0\0\x05", 9, true, "k2dThing::loadStream() - Loading Deprecated Version 1! (Save as higher version!)", true},
      {"2DTX\x02\0\0\0", 8, false, "k2dThing::loadStream() - Invalid Stream Header ID!", false},
      {"2DTH\x09\0\0\0", 8, false, "k2dThing::loadStream() - Could not find handler for Version 9!", false},
      {"2DTH\x02\0", 6, false, "", false},
   };
   for (const Case &c : cases)
   {
      // The first two cases have the same bytes and differ in this preference alone. It is global,
      // so it is set for every case and switched off again after the loop.
      Con::setBoolVariable("$pref::K2D::warnFileDeprecated", c.warnDeprecated);
      // A new capture for each case keeps the lines of the case before out of the count.
      Capture capture;
      U8 buf[16] = {};
      std::memcpy(buf, c.bytes, c.size);
      MemStream in(c.size, buf);
      Thing t;
      EXPECT_EQ(c.ok, gTable.load(t, in, 0)) << c.warning;
      if (*c.warning)
      {
         ASSERT_EQ(1u, lines().size());
         EXPECT_EQ(c.warning, lines()[0]);
      }
      else
         EXPECT_TRUE(lines().empty()) << lines()[0];
   }
   Con::setBoolVariable("$pref::K2D::warnFileDeprecated", false);
}

TEST(StreamVersion, AFullStreamFailsTheSaveWithItsWarning)
{
   U8 buf[4] = {};
   MemStream out(sizeof buf, buf);
   Thing t;
   Capture capture;
   // Four bytes cannot hold the 8-byte header, so the save fails before the body. saveNow takes no
   // key, so no earlier save can make it skip the writing.
   EXPECT_FALSE(gTable.saveNow(t, out));
   ASSERT_FALSE(lines().empty());
   EXPECT_EQ("k2dThing::saveStream() - Couldn't Save Stream Header/Version!", lines()[0]);
}
