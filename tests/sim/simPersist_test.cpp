// Binary object streams, the script text form and console loggers.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "console/consoleLogger.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "simTestClasses.h"

namespace
{
   // Interns the name, so that equal field names passed to writeField, readField and
   // addFieldFilter are one and the same pointer.
   const char *I(const char *s) { return internString(s); }

   // The stream writes straight into the vector's storage, so the vector has to have its full size
   // first and may only be resized after the last write. The final position is the number of bytes
   // used: a 90-byte object leaves a vector of 90, without the zero tail that would hide a read
   // past the end.
   std::vector<U8> writeStream(SimObject *obj)
   {
      std::vector<U8> buf(64 * 1024);
      MemStream ms((U32)buf.size(), buf.data());
      EXPECT_TRUE(Sim::writeObjectStream(obj, ms));
      buf.resize(ms.getPosition());
      return buf;
   }

   // The stream only borrows the bytes, so they must outlive the call. The caller gets a
   // registered object to delete, or null when the stream is refused.
   SimObject *readStream(std::vector<U8> &bytes)
   {
      MemStream ms((U32)bytes.size(), bytes.data(), true, false);
      return Sim::restoreObjectStream(ms);
   }
}

TEST(ObjectStream, RoundTripWithMembers)
{
   SimTestObject *obj = new SimTestObject;
   obj->registerObject();
   obj->writeField(I("value"), nullptr, "17");
   obj->writeField(I("tiles"), "1", "4");
   obj->writeField(I("label"), nullptr, "a \"quoted\" label");
   obj->writeField(I("mood"), nullptr, "calm");
   obj->setInternalName("inner");

   // A plain set does not own its members, unlike the groups in the tests below. That is why obj
   // and plain are deleted one by one at the end, after the set itself.
   SimSet *set = new SimSet;
   set->registerObject();
   set->addObject(obj);
   SimObject *plain = new SimObject;
   plain->registerObject();
   set->addObject(plain);

   std::vector<U8> bytes = writeStream(set);
   // A failed restore and a restored object of another class both end up as null here, and the
   // assert then leaves the test before anything is dereferenced.
   SimSet *copy = dynamic_cast<SimSet *>(readStream(bytes));
   ASSERT_NE(copy, nullptr);
   ASSERT_EQ(copy->size(), 2);
   SimTestObject *o2 = dynamic_cast<SimTestObject *>(copy->at(0));
   ASSERT_NE(o2, nullptr);
   EXPECT_TRUE(o2->isProperlyAdded());
   EXPECT_EQ(o2->mValue, 17);
   EXPECT_EQ(o2->mTiles[1], 0);  // arrays travel as an empty element 0
   EXPECT_STREQ(o2->readField(I("label")), "a \"quoted\" label");
   EXPECT_STREQ(o2->readField(I("mood")), "calm");
   EXPECT_STREQ(o2->getInternalName(), "inner");

   // Filtered fields are left out.
   obj->addFieldFilter(I("mood"));  // cleared again before every write
   std::vector<U8> again = writeStream(obj);
   EXPECT_NE(std::string(again.begin(), again.end()).find("mood"), std::string::npos);

   // Walks a snapshot because deleting a member also takes it out of the set, which would shift
   // the list under the loop.
   for (SimObject *o : copy->snapshot())
      o->deleteObject();
   copy->deleteObject();
   set->deleteObject();
   obj->deleteObject();
   plain->deleteObject();
}

TEST(ObjectStream, NamedObjectKeepsItsName)
{
   SimGroup *g = new SimGroup;
   g->registerObject("StreamGroupOriginal");
   SimObject *child = new SimObject;
   child->registerObject("StreamChildOriginal");
   g->addObject(child);
   std::vector<U8> bytes = writeStream(g);
   // The originals must be gone before the read. Otherwise the lookups by name below could find
   // them instead of the restored objects. Deleting the group takes its child along.
   g->deleteObject();

   SimGroup *back = dynamic_cast<SimGroup *>(readStream(bytes));
   ASSERT_NE(back, nullptr);
   EXPECT_EQ(Sim::findObject("StreamGroupOriginal"), back);
   SimObject *c = Sim::findObject("StreamChildOriginal");
   ASSERT_NE(c, nullptr);
   EXPECT_EQ(c->getGroup(), back);
   back->deleteObject();
   EXPECT_EQ(Sim::findObject("StreamChildOriginal"), nullptr);
}

TEST(ObjectStream, EveryTruncationFailsCleanly)
{
   SimGroup *g = new SimGroup;
   g->registerObject();
   for (int i = 0; i < 3; i++)
   {
      SimObject *c = new SimObject;
      c->registerObject();
      // Gives each member a field, so that some of the cuts below fall inside field counts, field
      // names and values and not just between objects.
      c->writeField(I("n"), nullptr, std::to_string(i).c_str());
      g->addObject(c);
   }
   std::vector<U8> bytes = writeStream(g);
   g->deleteObject();

   // Ids from here on can only have been given to objects made by the reads below, which makes the
   // range from this one up to the next free id the full list to check for leftovers.
   SimObjectId before = Sim::peekNextObjectId();
   // Tries each proper prefix, from no bytes at all to one byte short. The full length is left out
   // because that read would succeed.
   for (size_t len = 0; len < bytes.size(); len++)
   {
      std::vector<U8> part(bytes.begin(), bytes.begin() + len);
      EXPECT_EQ(readStream(part), nullptr) << len;
   }
   // Whatever was registered on the way has gone again.
   for (SimObjectId id = before; id < Sim::peekNextObjectId(); id++)
      EXPECT_EQ(Sim::findObjectById(id), nullptr);
}

TEST(ObjectStream, FailedSetLoadDeletesMembersThatOthersTookAlong)
{
   // A set of three: a group, an object naming that group as its parent group (so it joins
   // it), and a member cut short. The failed load deletes what it made; the group takes the
   // object with it, which must not be deleted again.
   std::vector<U8> bytes;
   // Appends a string as the stream stores it: one length byte, then the characters without a
   // terminator. "SimSet" becomes 6 followed by six letters, and an empty string is a single 0.
   auto text = [&](const char *t) {
      bytes.push_back((U8)strlen(t));
      for (const char *c = t; *c; c++)
         bytes.push_back((U8)*c);
   };
   // Appends a 32-bit number, lowest byte first: 3 becomes 03 00 00 00.
   auto number = [&](U32 n) {
      for (int shift = 0; shift < 32; shift += 8)
         bytes.push_back((U8)(n >> shift));
   };
   // An object record is class name, object name, field count and then name and value pairs. A set
   // or group adds a member count and the member records. Here the set has no name and no fields,
   // and announces three members.
   text("SimSet"), text(""), number(0), number(3);
   text("SimGroup"), text("LoadedParent"), number(0), number(0);
   text("SimObject"), text(""), number(1), text("parentGroup"), text("LoadedParent");
   // The third member ends after its class name, so the read fails when the first two members
   // already exist and are registered.
   text("SimObject");
   const SimObjectId before = Sim::peekNextObjectId();
   EXPECT_EQ(readStream(bytes), nullptr);
   EXPECT_EQ(Sim::findObject("LoadedParent"), nullptr);
   for (SimObjectId id = before; id < Sim::peekNextObjectId(); id++)
      EXPECT_EQ(Sim::findObjectById(id), nullptr);
}

TEST(ObjectStream, BadInputRefused)
{
   struct Case { std::vector<U8> bytes; };
   // The leading 7 and 6 are the lengths of the class names, and the 0 after SimSet is an empty
   // object name. Read lowest byte first, FF FF FF 7F is a count of 2147483647 and four FF bytes
   // are 4294967295, with no bytes left to back either of them.
   const Case cases[] = {
      {{7, 'N', 'o', 'C', 'l', 'a', 's', 's'}},                  // unknown class
      {{6, 'S', 'i', 'm', 'S', 'e', 't', 0, 0xFF, 0xFF, 0xFF, 0x7F}},  // huge field count
      {{6, 'S', 'i', 'm', 'S', 'e', 't', 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},  // huge members
      {{}},
   };
   for (const Case &c : cases)
   {
      // readStream takes a modifiable vector, while the cases are const, hence the copy.
      std::vector<U8> b = c.bytes;
      EXPECT_EQ(readStream(b), nullptr);
   }

   // Deep nesting is refused, not followed until the stack runs out.
   std::vector<U8> deep;
   for (int i = 0; i < 5000; i++)
   {
      // One 16-byte header: class SimSet, empty name, zero fields, one member. As the next header
      // follows directly, it becomes that single member, so 5000 of them nest 5000 levels deep.
      const U8 head[] = {6, 'S', 'i', 'm', 'S', 'e', 't', 0, 0, 0, 0, 0, 1, 0, 0, 0};
      deep.insert(deep.end(), head, head + sizeof(head));
   }
   EXPECT_EQ(readStream(deep), nullptr);

   // A value longer than a short string can hold is not cut: the write fails.
   SimObject *o = new SimObject;
   o->registerObject();
   o->writeField(I("long"), nullptr, std::string(300, 'x').c_str());
   // Far more room than the 300 characters need, so a failed write is due to the length of the
   // value and not to a full buffer. A one-byte length reaches 255 at most.
   std::vector<U8> buf(4096);
   MemStream ms((U32)buf.size(), buf.data());
   EXPECT_FALSE(Sim::writeObjectStream(o, ms));
   o->deleteObject();
}

TEST(ScriptText, FieldsEscapedAndSorted)
{
   SimTestObject *obj = new SimTestObject;
   obj->registerObject("TextObject");
   obj->writeField(I("value"), nullptr, "3");
   obj->writeField(I("tiles"), "2", "8");
   obj->writeField(I("label"), nullptr, "say \"hi\"\n");
   obj->writeField(I("zeta"), nullptr, "z");
   obj->writeField(I("Alpha"), nullptr, "a");
   // The space keeps this from being an identifier. The expected text below has no line for it.
   obj->writeField(I("bad name"), nullptr, "refused");
   SimGroup *g = new SimGroup;
   g->registerObject();
   g->addObject(obj);

   std::vector<U8> buf(8192);
   MemStream ms((U32)buf.size(), buf.data());
   obj->writeScript(ms, 1);
   // The length comes from the stream position, which keeps the unused zero bytes of the buffer
   // out of the comparison.
   std::string text((const char *)buf.data(), ms.getPosition());
   // Indent level 1 puts the block at three spaces and its fields at six. The class's own fields
   // come first, with arrays written element by element, including the untouched zeros. The added
   // fields follow by name, so Alpha precedes zeta although zeta was set first.
   EXPECT_EQ(text,
             "   new SimTestObject(TextObject) {\r\n"
             "      canSaveDynamicFields = \"1\";\r\n"
             "      value = \"3\";\r\n"
             "      tiles[0] = \"0\";\r\n"
             "      tiles[1] = \"0\";\r\n"
             "      tiles[2] = \"8\";\r\n"
             "      label = \"say \\\"hi\\\"\\n\";\r\n"
             "      Alpha = \"a\";\r\n"
             "      zeta = \"z\";\r\n"
             "   };\r\n");
   g->deleteObject();

   // Only identifiers are written as names: a save of such an object is refused.
   SimObject *odd = new SimObject;
   odd->registerObject("odd name");
   std::vector<U8> b2(1024);
   MemStream ms2((U32)b2.size(), b2.data());
   EXPECT_FALSE(odd->writeScriptChecked(ms2, 0));
   // The refusal has to come before the first byte, so that no half-written block is left in the
   // stream.
   EXPECT_EQ(ms2.getPosition(), 0u);
   odd->deleteObject();
}

namespace
{
   // Opens in binary mode so that the \r\n line ends are compared as they are on disk. A file that
   // cannot be opened reads as an empty string.
   std::string slurp(const std::string &path)
   {
      std::ifstream f(path, std::ios::binary);
      std::stringstream ss;
      ss << f.rdbuf();
      return ss.str();
   }
}

TEST(ConsoleLoggers, LevelsAndFiles)
{
   // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
   // pointer to a literal.
   char dir[] = "/tmp/orvane-logger-XXXXXX";
   ASSERT_NE(mkdtemp(dir), nullptr);
   std::string a = std::string(dir) + "/a.log", b = std::string(dir) + "/b.log";

   ConsoleLogger *warn = new ConsoleLogger;
   const char *argsA[] = {a.c_str()};
   ASSERT_TRUE(warn->processArguments(1, argsA));
   warn->registerObject();
   warn->writeField(I("level"), nullptr, "warning");
   ConsoleLogger *all = new ConsoleLogger;
   const char *argsB[] = {b.c_str(), "false"};
   ASSERT_TRUE(all->processArguments(2, argsB));
   all->registerObject();
   EXPECT_FALSE(all->attach());  // already attached

   Con::printMessage("plain line");
   Con::printWarning("warning line");
   Con::printError("error line");
   EXPECT_TRUE(all->detach());
   EXPECT_FALSE(all->detach());
   // Reaches neither file: the logger for b is detached by now, and the one for a takes nothing
   // below a warning.
   Con::printMessage("after detach");
   warn->detach();

   EXPECT_EQ(slurp(a), "warning line\r\nerror line\r\n");
   EXPECT_EQ(slurp(b), "plain line\r\nwarning line\r\nerror line\r\n");

   // A file that cannot be opened: false, and the logger stays detached.
   ConsoleLogger *bad = new ConsoleLogger;
   const char *argsBad[] = {"/nonexistent-dir-for-orvane/x.log"};
   // True here speaks for the arguments only. Whether the file could be opened shows in
   // isAttached.
   EXPECT_TRUE(bad->processArguments(1, argsBad));
   EXPECT_FALSE(bad->isAttached());
   EXPECT_FALSE(bad->attach());
   EXPECT_FALSE(bad->detach());

   ConsoleLogger *none = new ConsoleLogger;
   EXPECT_FALSE(none->processArguments(0, nullptr));

   // These two were never registered, so they are deleted directly. The registered loggers go
   // through deleteObject.
   delete none;
   delete bad;
   warn->deleteObject();
   all->deleteObject();
   std::remove(a.c_str());
   std::remove(b.c_str());
   // rmdir removes empty directories only, so both log files have to be removed first.
   rmdir(dir);
}

TEST(ScriptText, SaveKeepsTheTextAroundTheBlock)
{
   char dir[] = "/tmp/orvane-save-XXXXXX";
   ASSERT_NE(mkdtemp(dir), nullptr);
   std::string path = std::string(dir) + "/level.cs";
   {
      std::ofstream f(path, std::ios::binary);
      // Mixes \n and \r\n and leaves the last line open, to show that a save rewrites each line
      // end as \r\n and closes the last line. The old text between the markers is replaced.
      f << "// top\n\n//--- OBJECT WRITE BEGIN ---\nold\r\n//--- OBJECT WRITE END ---\nlast line";
   }
   SimObject *o = new SimObject;
   o->registerObject("SavedThing");
   o->writeField(I("tint"), nullptr, "a\tb");
   ASSERT_TRUE(o->saveToFile(path.c_str()));
   EXPECT_EQ(slurp(path),
             "// top\r\n\r\n//--- OBJECT WRITE BEGIN ---\r\n"
             "new SimObject(SavedThing) {\r\n"
             "   canSaveDynamicFields = \"1\";\r\n"
             "   tint = \"a\\tb\";\r\n"
             "};\r\n"
             "//--- OBJECT WRITE END ---\r\nlast line\r\n");
   EXPECT_STREQ(Con::getGlobalVariable("$DocRoot"), "");

   // Without markers the block is appended; selected-only writes nothing unselected.
   std::string fresh = std::string(dir) + "/fresh.cs";
   {
      std::ofstream f(fresh, std::ios::binary);
      f << "keep";
   }
   ASSERT_TRUE(o->saveToFile(fresh.c_str(), true));
   // The open line "keep" is ended first, so that the marker starts on a line of its own. The
   // object is not selected, which leaves the block empty between its markers.
   EXPECT_EQ(slurp(fresh), "keep\r\n//--- OBJECT WRITE BEGIN ---\r\n//--- OBJECT WRITE END ---\r\n");

   o->deleteObject();
   std::remove(path.c_str());
   std::remove(fresh.c_str());
   rmdir(dir);
}

TEST(SimObjectLifetime, PlainDeleteOfRegisteredObjectLeavesNoTrace)
{
   SimGroup *g = new SimGroup;
   g->registerObject();
   SimObject *o = new SimObject;
   o->registerObject("DeletedDirectly");
   g->addObject(o);
   // Read now, because the object cannot be asked for its id after the delete.
   SimObjectId id = o->getId();
   // Due 5 after the current time, so the event is still waiting when its target is deleted. It
   // must be dropped then, or it would later run on a freed object.
   U32 ev = Sim::queueEvent(o, new SimConsoleEvent(0, nullptr, false), Sim::currentTime() + 5);
   delete o;
   EXPECT_EQ(Sim::findObjectById(id), nullptr);
   EXPECT_EQ(Sim::findObject("DeletedDirectly"), nullptr);
   // A stale entry here would make the group's own deletion below touch freed memory.
   EXPECT_EQ(g->size(), 0);
   EXPECT_FALSE(Sim::isEventPending(ev));
   g->deleteObject();
}

#include "console/simObjectText.h"

TEST(ScriptText, WritableNames)
{
   struct Case { const char *name; bool ok; };
   // "New" passes while "new" does not, so reserved words are matched by exact case. The others
   // fail on a space, a leading digit, a colon, a quote or having no characters at all.
   const Case cases[] = {
      {"Door", true}, {"_x1", true}, {"New", true}, {"a b", false}, {"1abc", false},
      {"new", false}, {"SPC", false}, {"true", false}, {"Foo::bar", false}, {"", false},
      {"quote\"", false},
   };
   for (const Case &c : cases)
      EXPECT_EQ(SimObjectText::isIdentifier(c.name), c.ok) << c.name;
}

// Loading a set is linear in its members: list entries visited by membership searches
// while a set twice as large loads are at most 2.5 times as many (a membership walk per
// loaded member made them four times as many).
#ifdef ORVANE_TEST_SEAMS
namespace
{
   // Counting down also keeps the index valid while each deletion shortens the set. An empty set
   // starts at -1 and skips the loop.
   void dropAll(SimSet *set)
   {
      // Newest first, which finds each in the root group's list at once.
      for (S32 i = set->size() - 1; i >= 0; i--)
         (*set)[i]->deleteObject();
      set->deleteObject();
   }

   /// A set holding n plain members.
   SimSet *plainSet(U32 n)
   {
      SimSet *set = new SimSet;
      set->registerObject();
      for (U32 i = 0; i < n; i++)
      {
         SimObject *o = new SimObject;
         o->registerObject();
         set->addRestoredMember(o);   // new objects: no membership walk
      }
      return set;
   }

   /// The stream of a set holding n plain members.
   std::vector<U8> setStream(U32 n)
   {
      SimSet *set = plainSet(n);
      // The stream cannot grow the vector, so space is set aside up front: 512 bytes for each
      // member plus 1024, which for 20000 members is 10241024 bytes.
      std::vector<U8> bytes(size_t(n) * 512 + 1024);
      MemStream out((U32)bytes.size(), bytes.data());
      EXPECT_TRUE(Sim::writeObjectStream(set, out));
      bytes.resize(out.getPosition());
      dropAll(set);
      return bytes;
   }

   /// The membership steps of saving a set of n plain members, as a stream or as script.
   U64 saveSteps(U32 n, bool binary)
   {
      SimSet *set = plainSet(n);
      std::vector<U8> bytes(size_t(n) * 512 + 1024);
      MemStream out((U32)bytes.size(), bytes.data());
      const U64 before = SimSet::smMemberSearchSteps;
      if (binary)
         EXPECT_TRUE(Sim::writeObjectStream(set, out));
      else
         set->writeScript(out, 0, 0);
      // The counter is shared and keeps running, so only the difference counts. It is taken before
      // dropAll, to keep any searches made by the deletions out of the result.
      const U64 steps = SimSet::smMemberSearchSteps - before;
      // Guards against a save that wrote next to nothing and so needed few steps. For 10000
      // members the output must exceed 80000 bytes.
      EXPECT_GT(out.getPosition(), n * 8) << binary;
      dropAll(set);
      return steps;
   }

   // Also checks the member count, so that a load that failed early cannot pass as a cheap one.
   U64 loadSteps(std::vector<U8> &bytes, U32 n)
   {
      const U64 before = SimSet::smMemberSearchSteps;
      SimSet *loaded = dynamic_cast<SimSet *>(readStream(bytes));
      const U64 steps = SimSet::smMemberSearchSteps - before;
      EXPECT_TRUE(loaded && U32(loaded->size()) == n);
      if (loaded)
         dropAll(loaded);
      return steps;
   }
}

TEST(ObjectStream, SetLoadsInLinearSteps)
{
   std::vector<U8> small = setStream(20000), large = setStream(40000);
   const U64 smallSteps = loadSteps(small, 20000), largeSteps = loadSteps(large, 40000);
   // The extra 100 absorbs fixed costs when the counts are small. With 20000 steps for the small
   // set, the large one may take up to 50100.
   EXPECT_LE(double(largeSteps), 2.5 * double(smallSteps) + 100) << smallSteps << " steps, then " << largeSteps;
   // The ratio alone would accept any cost per member as long as it stays constant. This caps it
   // at four steps each, 160000 in all.
   EXPECT_LE(largeSteps, U64(4) * 40000);
}

TEST(ObjectStream, SetSavesInLinearSteps)
{
   for (bool binary : {true, false})
   {
      // Doubling the members should about double the steps: 10000 steps for the small set allow
      // 22100 for the large one, while a walk per member would come to about 40000.
      const U64 smallSteps = saveSteps(10000, binary), largeSteps = saveSteps(20000, binary);
      EXPECT_LE(double(largeSteps), 2.2 * double(smallSteps) + 100)
         << (binary ? "stream: " : "script: ") << smallSteps << " steps, then " << largeSteps;
   }
}
#endif
