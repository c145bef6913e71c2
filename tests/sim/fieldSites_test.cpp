// Field expressions that remember what they found: the same script lines run while the objects
// and fields under them change, and every read sees the object and field of now.
#include <gtest/gtest.h>
#include <string>

#include "console/console.h"
#include "core/stringTable.h"
#include "simTestClasses.h"

namespace
{
   const char *I(const char *s) { return internString(s); }

   void defineSites()
   {
      static bool done = false;
      if (done)
         return;
      done = true;
      Con::evaluateScript("function fsRead(%o) { return %o.hp; }"
                          "function fsReadNumber(%o) { return %o.hp + 0; }"
                          "function fsReadByIntId(%id) { %o = %id | 0; return %o.hp; }"
                          "function fsWrite(%o, %v) { %o.HP = %v; }"
                          "function fsAddOne(%o) { %o.hp += 1; return %o.hp; }"
                          "function fsValue(%o) { return %o.value; }"
                          "function fsSetValue(%o, %v) { %o.value = %v; }");
   }

   std::string run(const std::string &line)
   {
      return Con::evaluateScript(("return " + line + ";").c_str());
   }

   /// Runs fn(id[, "arg"]) and gives its result.
   std::string call(const char *fn, SimObjectId id, const char *arg = nullptr)
   {
      std::string line = std::string(fn) + "(" + std::to_string(id);
      if (arg)
         line += std::string(", \"") + arg + "\"";
      return run(line + ")");
   }

   SimTestObject *makeWithId(SimObjectId id, const char *x)
   {
      SimTestObject *o = new SimTestObject;
      EXPECT_TRUE(o->registerObject(id));
      if (x)
         o->writeField(I("hp"), nullptr, x);
      return o;
   }
}

TEST(FieldSites, ObjectDeletedAndMadeAgainUnderTheSameId)
{
   defineSites();
   const SimObjectId id = 90001;
   SimTestObject *a = makeWithId(id, "1");
   // Every site reads and writes the first object a few times, so each has it in hand.
   for (int i = 0; i < 3; i++)
   {
      EXPECT_EQ(call("fsRead", id), "1");
      EXPECT_EQ(call("fsReadNumber", id), "1");
      EXPECT_EQ(call("fsReadByIntId", id), "1");
      call("fsWrite", id, "1");
   }
   EXPECT_EQ(call("fsAddOne", id), "2");
   a->deleteObject();

   // Gone: reads are empty and writes go nowhere.
   EXPECT_EQ(call("fsRead", id), "");
   EXPECT_EQ(call("fsReadByIntId", id), "");
   call("fsWrite", id, "8");

   // A new object under the same id.
   SimTestObject *b = makeWithId(id, "5");
   EXPECT_EQ(call("fsRead", id), "5");
   EXPECT_EQ(call("fsReadNumber", id), "5");
   EXPECT_EQ(call("fsReadByIntId", id), "5");
   EXPECT_EQ(call("fsAddOne", id), "6");
   EXPECT_STREQ(b->readField(I("hp")), "6");
   b->deleteObject();
}

TEST(FieldSites, FieldRemovedRenamedOrRewrittenUnderneath)
{
   defineSites();
   const SimObjectId id = 90002;
   SimTestObject *o = makeWithId(id, "12");
   EXPECT_EQ(call("fsReadNumber", id), "12");
   EXPECT_EQ(call("fsAddOne", id), "13");

   struct Case
   {
      const char *what;
      const char *native;   // written by native code between script reads ("" removes)
      const char *text;     // what the script then reads
      const char *number;   // and as a number
   };
   const Case cases[] = {
      {"rewritten in place", "3.5", "3.5", "3.5"},
      {"rewritten longer than its buffer", "1000000.25 and some words", "1000000.25 and some words", "1e+06"},
      {"removed", "", "", "0"},
      {"made again", "-7", "-7", "-7"},
      {"not a number", "abc", "abc", "0"},
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE(c.what);
      o->writeField(I("hp"), nullptr, c.native);
      EXPECT_EQ(call("fsRead", id), c.text);
      EXPECT_EQ(call("fsReadNumber", id), c.number);
   }

   // Renamed: the old name reads empty; a script write makes it again (names are the same in
   // any case).
   o->writeField(I("hp"), nullptr, "");
   o->writeField(I("renamedHp"), nullptr, "abc");
   EXPECT_EQ(call("fsRead", id), "");
   call("fsWrite", id, "9");
   EXPECT_STREQ(o->readField(I("hp")), "9");
   EXPECT_EQ(call("fsAddOne", id), "10");
   // A script write of "" removes the field as a native one does.
   call("fsWrite", id, "");
   EXPECT_EQ(o->getFieldDictionary()->findDynamicField(I("hp")), nullptr);
   EXPECT_EQ(o->getFieldDictionary()->getFieldCount(), 1u);
   o->deleteObject();
}

TEST(FieldSites, StaticFieldsShadowDynamicOnesAtTheSameSite)
{
   defineSites();
   // A script object has no static "value": the site finds its dynamic field.
   const std::string plain = run("new ScriptObject() { value = \"dyn\"; }");
   EXPECT_EQ(run("fsValue(" + plain + ")"), "dyn");
   EXPECT_EQ(run("fsValue(" + plain + ")"), "dyn");

   // The same site on a class with a static "value" reads and writes the static field, even
   // where a dynamic field of that name exists.
   const SimObjectId id = 90003;
   SimTestObject *o = makeWithId(id, nullptr);
   o->clearFlags(SimObject::ModStaticFields);
   call("fsSetValue", id, "dynamic");   // static fields off: a dynamic field
   EXPECT_EQ(o->mValue, 0);
   EXPECT_EQ(call("fsValue", id), "dynamic");
   o->setFlags(SimObject::ModStaticFields);
   EXPECT_EQ(call("fsValue", id), "0");
   call("fsSetValue", id, "7");
   EXPECT_EQ(o->mValue, 7);
   EXPECT_EQ(call("fsValue", id), "7");
   EXPECT_STREQ(o->getFieldDictionary()->findValue(I("value")), "dynamic");
   EXPECT_EQ(run("fsValue(" + plain + ")"), "dyn");

   // Dynamic fields off: reads are empty and writes are dropped.
   o->writeField(I("hp"), nullptr, "4");
   EXPECT_EQ(call("fsRead", id), "4");
   o->clearFlags(SimObject::ModDynamicFields);
   EXPECT_EQ(call("fsRead", id), "");
   call("fsWrite", id, "5");
   o->setFlags(SimObject::ModDynamicFields);
   EXPECT_EQ(call("fsRead", id), "4");
   o->deleteObject();
   run(plain + ".delete()");
}
