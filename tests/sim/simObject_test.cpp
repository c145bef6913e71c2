// SimObject: static and dynamic fields, names, notifications.
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"
#include "simTestClasses.h"

namespace
{
   const char *I(const char *s) { return internString(s); }

   struct Registered
   {
      SimTestObject *obj;
      Registered() : obj(new SimTestObject) { EXPECT_TRUE(obj->registerObject()); }
      ~Registered() { if (obj) obj->deleteObject(); }
   };
}

TEST(SimObjectFields, StaticFieldsAndArrays)
{
   Registered r;
   SimTestObject *o = r.obj;
   o->writeField(I("value"), nullptr, "42");
   EXPECT_EQ(o->mValue, 42);
   EXPECT_STREQ(o->readField(I("value")), "42");

   // An array reads "" without an index; writing without one sets element 0.
   o->writeField(I("tiles"), nullptr, "7");
   o->writeField(I("tiles"), "2", "9");
   EXPECT_EQ(o->mTiles[0], 7);
   EXPECT_EQ(o->mTiles[2], 9);
   EXPECT_STREQ(o->readField(I("tiles")), "");
   EXPECT_STREQ(o->readField(I("tiles"), "2"), "9");
   EXPECT_STREQ(o->readField(I("tiles"), "3"), "");

   // Out of range stores nothing but still reports the modification.
   o->mModified.clear();
   o->writeField(I("tiles"), "3", "5");
   o->writeField(I("tiles"), "-1", "5");
   EXPECT_EQ(o->mModified.size(), 2u);
   EXPECT_EQ(o->mTiles[0], 7);
   // No dynamic field appears for a static name.
   EXPECT_EQ(o->getFieldDictionary(), nullptr);

   // Group and deprecated records ignore writes.
   o->writeField(I("oldValue"), nullptr, "1");
   EXPECT_STREQ(o->readField(I("oldValue")), "");
   EXPECT_EQ(o->fieldTypeOf(I("nothing")), 0);
}

TEST(SimObjectFields, DynamicFields)
{
   Registered r;
   SimTestObject *o = r.obj;
   o->writeField(I("color"), nullptr, "red");
   EXPECT_STREQ(o->readField(I("color")), "red");
   o->writeField(I("color"), nullptr, "");
   EXPECT_STREQ(o->readField(I("color")), "");
   EXPECT_EQ(o->getFieldDictionary()->getFieldCount(), 0u);

   // An index on a name with no static field makes a dynamic name.
   o->writeField(I("paths"), "3", "x");
   EXPECT_STREQ(o->readField(I("paths3")), "x");
   EXPECT_STREQ(o->readField(I("paths"), "3"), "x");

   // Replacing a value counts no change; adding and removing count one each.
   S32 v = o->getFieldDictionary()->getVersion();
   o->writeField(I("paths3"), nullptr, "y");
   EXPECT_EQ(o->getFieldDictionary()->getVersion(), v);
   o->writeField(I("other"), nullptr, "1");
   EXPECT_EQ(o->getFieldDictionary()->getVersion(), v + 1);

   // Without the dynamic-field flag nothing is written.
   o->clearFlags(SimObject::ModDynamicFields);
   o->writeField(I("late"), nullptr, "1");
   EXPECT_STREQ(o->readField(I("other")), "");
   o->setFlags(SimObject::ModDynamicFields);
   EXPECT_STREQ(o->readField(I("late")), "");

   o->setLockedField(true);
   EXPECT_TRUE(o->isLockedByField());
   EXPECT_FALSE(o->isHiddenByField());
}

TEST(SimObjectFields, DynamicFieldRewrites)
{
   // A value is rewritten in its own buffer while it fits, and grows when it does not;
   // a text taken from the value itself (a tail of it) is copied correctly either way.
   Registered r;
   SimTestObject *o = r.obj;
   DynamicFieldDictionary *d = nullptr;
   o->writeField(I("pos"), nullptr, "100 200");
   d = o->getFieldDictionary();
   ASSERT_NE(d, nullptr);
   const struct
   {
      const char *write;   // null: the tail of the current value from its 5th byte
      const char *expect;
   } steps[] = {{"1", "1"}, {"12345678901234567890", "12345678901234567890"}, {nullptr, "5678901234567890"},
                {"7", "7"}, {"a much longer text than any before it", "a much longer text than any before it"},
                {nullptr, "ch longer text than any before it"}};
   for (const auto &step : steps)
   {
      const char *text = step.write ? step.write : d->findValue(I("pos")) + 4;
      d->setValue(I("pos"), text);
      EXPECT_STREQ(o->readField(I("pos")), step.expect);
   }
}

TEST(SimObjectFields, EntriesStayWhileFieldsComeAndGo)
{
   // Fields added and removed in turn (more than the dictionary keeps in itself): every
   // present field keeps its entry and value, a removed one is gone, a name added again
   // gets a fresh entry, and walking the fields meets each present one once.
   DynamicFieldDictionary d;
   const struct
   {
      const char *name;
      const char *value;   // "" removes
   } steps[] = {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}, {"f", "6"}, {"b", ""},
                {"d", ""},  {"g", "7"}, {"b", "8"}, {"h", "9"}, {"a", ""}, {"i", "10"}, {"e", ""}};
   std::vector<std::pair<const char *, DynamicFieldDictionary::Entry *>> present;
   for (const auto &step : steps)
   {
      const char *name = I(step.name);
      d.setValue(name, step.value);
      auto at = std::find_if(present.begin(), present.end(), [&](const auto &p) { return p.first == name; });
      if (!*step.value)
         present.erase(at);
      else if (at == present.end())
         present.push_back({name, d.findDynamicField(name)});
      for (const auto &[n, entry] : present)
         EXPECT_EQ(d.findDynamicField(n), entry) << step.name;
      EXPECT_EQ(d.findDynamicField(name) != nullptr, *step.value != 0) << step.name;
   }
   std::vector<std::string> walked;
   for (DynamicFieldIterator it(&d); !it.atEnd(); ++it)
      walked.push_back(std::string(it->slotName) + "=" + it->text());
   std::sort(walked.begin(), walked.end());
   EXPECT_EQ(walked, (std::vector<std::string>{"b=8", "c=3", "f=6", "g=7", "h=9", "i=10"}));
   EXPECT_EQ(d.getFieldCount(), 6u);
}

TEST(SimObjectFields, ManyFieldsAreFoundAsTheyComeAndGo)
{
   // Hundreds of fields (an array field's elements) set, rewritten as texts and numbers and
   // removed at random, the count rising past the size from which names are also indexed
   // and falling back: every field is found with its value, a removed one is not, the count
   // holds, and the walk meets each field once.
   DynamicFieldDictionary d;
   std::vector<const char *> names;
   for (int i = 0; i < 400; i++)
      names.push_back(I(("v" + std::to_string(i)).c_str()));
   std::map<const char *, std::string> model;
   U64 state = 12345;
   auto next = [&](U32 n) { return (U32)((state = state * 6364136223846793005ull + 1442695040888963407ull) >> 33) % n; };
   for (int step = 0; step < 20000; step++)
   {
      // (Mostly adds at first, mostly removals later.)
      const char *name = names[next((U32)names.size())];
      const U32 roll = next(100);
      if (roll < (step < 10000 ? 20u : 70u))
      {
         d.setValue(name, "");
         model.erase(name);
      }
      else if (roll % 2)
      {
         model[name] = "t" + std::to_string(step);
         d.setValue(name, model[name].c_str());
      }
      else
      {
         d.setNumber(name, step);
         model[name] = std::to_string(step);
      }
      for (const char *n : names)
      {
         DynamicFieldDictionary::Entry *e = d.findDynamicField(n);
         ASSERT_EQ(e != nullptr, model.count(n) == 1) << n << " at step " << step;
         if (e)
         {
            ASSERT_STREQ(e->text(), model[n].c_str()) << n;
         }
      }
      ASSERT_EQ(d.getFieldCount(), model.size());
      if (step % 97 != 0)
         continue;
      std::set<const char *> walked;
      for (DynamicFieldIterator it(&d); !it.atEnd(); ++it)
         ASSERT_TRUE(walked.insert(it->slotName).second) << it->slotName;
      ASSERT_EQ(walked.size(), model.size());
   }
}

namespace
{
   // A dictionary as a new one is: no field anywhere, version 0.
   void expectEmpty(DynamicFieldDictionary *d, const std::vector<const char *> &names, const char *why)
   {
      EXPECT_EQ(d->getFieldCount(), 0u) << why;
      EXPECT_EQ(d->getVersion(), 0) << why;
      EXPECT_TRUE(DynamicFieldIterator(d).atEnd()) << why;
      for (const char *n : names)
         EXPECT_EQ(d->findDynamicField(I(n)), nullptr) << why << " " << n;
      for (U32 slot = 0; slot < DynamicFieldDictionary::SlotLimit; slot++)
      {
         DynamicFieldDictionary::Entry *e = d->slotEntry(slot);
         EXPECT_TRUE(!e || !e->slotName) << why << " slot " << slot;
      }
   }

   // Starts a test with no dictionary kept on this thread.
   void dropSpares()
   {
      DynamicFieldDictionary::keepSpares(false);
      DynamicFieldDictionary::keepSpares(true);
      ASSERT_EQ(DynamicFieldDictionary::spareCount(), 0u);
   }
}

TEST(SimObjectFields, AReusedDictionaryIsEmptyWithASerialOfItsOwn)
{
   // Whatever the dictionary held (fields in its own pool, entries allocated beyond it, long
   // texts with buffers of their own, fields removed again), the next one made on the thread
   // is the same dictionary, empty, and holds a new set of fields correctly.
   dropSpares();
   const std::string longText(60, 'x');
   const struct
   {
      const char *why;
      std::vector<std::pair<const char *, std::string>> writes;   // "" removes
   } cases[] = {
      {"one field", {{"a", "1"}}},
      {"a full pool", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}},
      {"entries beyond the pool", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}, {"f", "6"}, {"g", "7"}}},
      {"long texts", {{"a", longText}, {"e", "5"}, {"f", longText}, {"b", "2"}, {"c", "3"}, {"d", longText}}},
      {"fields removed", {{"a", "1"}, {"b", "2"}, {"a", ""}, {"c", "3"}, {"d", "4"}, {"e", "5"}, {"e", ""}, {"b", ""}}},
   };
   const std::vector<const char *> names = {"a", "b", "c", "d", "e", "f", "g", "p", "q", "r", "s", "t"};
   for (const auto &c : cases)
   {
      DynamicFieldDictionary *d = DynamicFieldDictionary::acquire();
      for (const auto &[name, value] : c.writes)
         d->setValue(I(name), value.c_str());
      const U64 serial = d->mSerial;
      DynamicFieldDictionary::release(d);
      DynamicFieldDictionary *again = DynamicFieldDictionary::acquire();
      ASSERT_EQ(again, d) << c.why;
      EXPECT_NE(again->mSerial, serial) << c.why;
      expectEmpty(again, names, c.why);
      // Six new fields: four in the pool and two of their own.
      const char *fresh[] = {"p", "q", "r", "s", "t", "a"};
      for (U32 i = 0; i < 6; i++)
         again->setValue(I(fresh[i]), std::to_string(i * 10).c_str());
      EXPECT_EQ(again->getFieldCount(), 6u) << c.why;
      for (U32 i = 0; i < 6; i++)
         EXPECT_STREQ(again->findValue(I(fresh[i])), std::to_string(i * 10).c_str()) << c.why;
      for (const char *gone : {"b", "c", "d", "e", "f", "g"})
         EXPECT_EQ(again->findValue(I(gone)), nullptr) << c.why << " " << gone;
      DynamicFieldDictionary::release(again);
   }
   dropSpares();
}

TEST(SimObjectFields, EveryFieldUpToTheLimitHasASlotOfItsOwn)
{
   // Fields beyond the dictionary's own slots take slots in its blocks, then (past the
   // limit) entries of their own; a freed slot is taken again. Each entry is found through
   // its slot, keeps its value, and nothing is lost or leaked when the dictionary is reused.
   dropSpares();
   const U32 count = DynamicFieldDictionary::SlotLimit + 40;
   std::vector<const char *> names;
   for (U32 i = 0; i < count; i++)
      names.push_back(I(("field" + std::to_string(i)).c_str()));
   DynamicFieldDictionary *d = DynamicFieldDictionary::acquire();
   for (U32 i = 0; i < count; i++)
      d->setValue(names[i], std::to_string(i).c_str());
   for (U32 i = 0; i < count; i += 7)
      d->setValue(names[i], "");   // frees slots (and own entries) in every part
   for (U32 i = 0; i < count; i += 7)
      d->setValue(names[i], std::to_string(i + 1000).c_str());   // takes them again
   std::vector<bool> slotUsed(DynamicFieldDictionary::SlotLimit, false);
   U32 own = 0;
   for (U32 i = 0; i < count; i++)
   {
      DynamicFieldDictionary::Entry *e = d->findDynamicField(names[i]);
      ASSERT_NE(e, nullptr) << i;
      EXPECT_STREQ(e->text(), std::to_string(i % 7 ? i : i + 1000).c_str()) << i;
      const U32 slot = d->slotOf(e);
      if (slot == DynamicFieldDictionary::SlotLimit)
      {
         own++;
         continue;
      }
      EXPECT_EQ(d->slotEntry(slot), e) << i;
      EXPECT_FALSE(slotUsed[slot]) << "slot " << slot << " taken twice";
      slotUsed[slot] = true;
   }
   EXPECT_EQ(own, 40u);
   EXPECT_EQ(d->getFieldCount(), count);
   DynamicFieldDictionary::release(d);
   DynamicFieldDictionary *again = DynamicFieldDictionary::acquire();
   ASSERT_EQ(again, d);
   expectEmpty(again, {"field0", "field5", "field100", "field290"}, "reused");
   again->setValue(I("x"), "1");
   EXPECT_EQ(again->slotOf(again->findDynamicField(I("x"))), 0u);
   DynamicFieldDictionary::release(again);
   dropSpares();
}

TEST(SimObjectFields, AnObjectsFieldsAreNeverMetInTheNextObjectsDictionary)
{
   dropSpares();
   U64 oldSerial = 0;
   DynamicFieldDictionary *old = nullptr;
   {
      Registered first;
      first.obj->writeField(I("color"), nullptr, "red");
      first.obj->writeField(I("size"), nullptr, "3");
      old = first.obj->getFieldDictionary();
      oldSerial = old->mSerial;
   }
   Registered second;
   second.obj->writeField(I("size"), nullptr, "4");
   ASSERT_EQ(second.obj->getFieldDictionary(), old);
   EXPECT_NE(old->mSerial, oldSerial);
   EXPECT_STREQ(second.obj->readField(I("color")), "");
   EXPECT_STREQ(second.obj->readField(I("size")), "4");
   EXPECT_EQ(old->getFieldCount(), 1u);
   // Copying fields into an object without any makes its dictionary the same way.
   Registered third;
   third.obj->copyDynamicFieldsFrom(second.obj);
   EXPECT_STREQ(third.obj->readField(I("size")), "4");
   EXPECT_EQ(third.obj->getFieldDictionary()->getFieldCount(), 1u);
}

TEST(SimObjectFields, SpareDictionariesAreBoundedAndDroppedOnRequest)
{
   dropSpares();
   const U32 limit = DynamicFieldDictionary::SpareLimit;
   std::vector<DynamicFieldDictionary *> made;
   for (U32 i = 0; i < limit + 5; i++)
   {
      made.push_back(DynamicFieldDictionary::acquire());
      made.back()->setValue(I("n"), "1");
   }
   for (DynamicFieldDictionary *d : made)
      DynamicFieldDictionary::release(d);
   EXPECT_EQ(DynamicFieldDictionary::spareCount(), limit);
   // The kept ones come back first, the last released first.
   const std::set<DynamicFieldDictionary *> kept(made.begin(), made.begin() + limit);
   std::vector<DynamicFieldDictionary *> again;
   for (U32 i = 0; i < limit; i++)
   {
      again.push_back(DynamicFieldDictionary::acquire());
      EXPECT_EQ(again.back(), made[limit - 1 - i]);
   }
   EXPECT_EQ(std::set<DynamicFieldDictionary *>(again.begin(), again.end()), kept);
   EXPECT_EQ(DynamicFieldDictionary::spareCount(), 0u);
   for (DynamicFieldDictionary *d : again)
      DynamicFieldDictionary::release(d);
   // Not keeping deletes what is kept, and what is released meanwhile.
   DynamicFieldDictionary::keepSpares(false);
   EXPECT_EQ(DynamicFieldDictionary::spareCount(), 0u);
   DynamicFieldDictionary::release(DynamicFieldDictionary::acquire());
   EXPECT_EQ(DynamicFieldDictionary::spareCount(), 0u);
   DynamicFieldDictionary::keepSpares(true);
   DynamicFieldDictionary::release(DynamicFieldDictionary::acquire());
   EXPECT_EQ(DynamicFieldDictionary::spareCount(), 1u);
   dropSpares();
}

TEST(SimObjectFields, EachThreadKeepsItsOwnSpareDictionaries)
{
   // A dictionary made on one thread and released on another is kept by the other, for
   // the other; the first thread's store is untouched. A thread's spares go when it ends.
   dropSpares();
   DynamicFieldDictionary *mine = DynamicFieldDictionary::acquire();
   mine->setValue(I("a"), "1");
   DynamicFieldDictionary *reused = nullptr;
   U32 keptThere = 0;
   std::thread other([&] {
      DynamicFieldDictionary::release(mine);
      keptThere = DynamicFieldDictionary::spareCount();
      reused = DynamicFieldDictionary::acquire();
      if (reused->getFieldCount() == 0)
         reused->setValue(I("b"), "2");
      DynamicFieldDictionary::release(reused);
   });
   other.join();
   EXPECT_EQ(keptThere, 1u);
   EXPECT_EQ(reused, mine);
   EXPECT_EQ(DynamicFieldDictionary::spareCount(), 0u);
}

TEST(SimObjectFields, CopyFields)
{
   Registered a, b;
   a.obj->writeField(I("value"), nullptr, "5");
   a.obj->writeField(I("tiles"), "1", "6");
   a.obj->writeField(I("label"), nullptr, "hello");
   a.obj->writeField(I("extra"), nullptr, "e");
   b.obj->copyFieldsFrom(a.obj);
   EXPECT_EQ(b.obj->mValue, 5);
   EXPECT_EQ(b.obj->mTiles[1], 6);
   EXPECT_STREQ(b.obj->readField(I("label")), "hello");
   EXPECT_STREQ(b.obj->readField(I("extra")), "e");

   // Another class: only the dynamic fields come over.
   SimObject *plain = new SimObject;
   plain->registerObject();
   plain->copyFieldsFrom(a.obj);
   EXPECT_STREQ(plain->readField(I("extra")), "e");
   EXPECT_STREQ(plain->readField(I("value")), "");
   plain->deleteObject();
}

TEST(SimObjectFields, ACopyKeepsEachFieldInItsSlotAndTheWalkOrder)
{
   // An object made from another (a derived datablock) keeps each field in the slot the other
   // has it in, whatever the other's history (removed fields, fields past the first block,
   // numbers whose text is not written yet); the fields, their values and the order a walk
   // meets them are those of field-by-field copying; the copy then changes like any other.
   DynamicFieldDictionary from;
   std::vector<const char *> names;
   for (int i = 0; i < 40; i++)
      names.push_back(I(("copied" + std::to_string(i)).c_str()));
   for (int i = 0; i < 40; i++)
      from.setValue(names[i], std::to_string(i * 7).c_str());
   for (int i : {3, 17, 30, 5})
      from.setValue(names[i], "");
   from.setNumber(names[8], 2.5);
   from.setValue(names[3], "back");   // (in a freed slot)
   auto walk = [](const DynamicFieldDictionary &d) {
      std::vector<std::string> out;
      for (DynamicFieldIterator it(&d); !it.atEnd(); ++it)
         out.push_back(std::string(it->slotName) + "=" + it->text());
      return out;
   };
   DynamicFieldDictionary fieldByField;   // what copying one field at a time gives
   fieldByField.setValue(I("copiedFirst"), "x");
   fieldByField.setValue(I("copiedFirst"), "");
   fieldByField.assignFrom(&from);
   DynamicFieldDictionary copy;
   copy.assignFrom(&from);
   EXPECT_EQ(walk(copy), walk(from));
   EXPECT_EQ(walk(fieldByField), walk(from));
   EXPECT_EQ(copy.getFieldCount(), 37u);
   for (const char *n : names)
   {
      DynamicFieldDictionary::Entry *e = from.findDynamicField(n);
      DynamicFieldDictionary::Entry *c = copy.findDynamicField(n);
      ASSERT_EQ(e == nullptr, c == nullptr) << n;
      if (e)
      {
         EXPECT_EQ(copy.slotOf(c), from.slotOf(e)) << n;
         EXPECT_STREQ(c->text(), e->text()) << n;
      }
   }
   EXPECT_DOUBLE_EQ(DynamicFieldDictionary::numberOf(copy.findDynamicField(names[8])), 2.5);
   // The copy's own changes: the freed slots are taken again, the source is untouched.
   copy.setValue(names[17], "new");
   copy.setValue(I("copiedOther"), "other");
   copy.setValue(names[0], "");
   EXPECT_STREQ(copy.findValue(names[17]), "new");
   EXPECT_STREQ(copy.findValue(I("copiedOther")), "other");
   EXPECT_EQ(copy.findValue(names[0]), nullptr);
   EXPECT_STREQ(from.findValue(names[0]), "0");
   EXPECT_EQ(from.findValue(names[17]), nullptr);
   EXPECT_EQ(copy.getFieldCount(), 38u);
}

TEST(SimObjectFields, ParentGroupField)
{
   Registered r;
   SimGroup *g = new SimGroup;
   ASSERT_TRUE(g->registerObject("FieldTestGroup"));
   SimSet *s = new SimSet;
   ASSERT_TRUE(s->registerObject("FieldTestSet"));

   r.obj->writeField(I("parentGroup"), nullptr, "FieldTestGroup");
   EXPECT_EQ(r.obj->getGroup(), g);
   r.obj->writeField(I("parentGroup"), nullptr, "FieldTestSet");
   EXPECT_EQ(r.obj->getGroup(), g);
   r.obj->writeField(I("parentGroup"), nullptr, "NoSuchObjectAnywhere");
   EXPECT_EQ(r.obj->getGroup(), g);
   EXPECT_FALSE(s->isMember(r.obj));

   g->removeMember(r.obj);
   g->deleteObject();
   s->deleteObject();
}

TEST(SimObjectNames, AssignAndLookUp)
{
   Registered r;
   r.obj->assignName("NameTestA");
   EXPECT_EQ(Sim::findObject("NameTestA"), r.obj);
   r.obj->assignName("NameTestB");
   EXPECT_EQ(Sim::findObject("NameTestA"), nullptr);
   EXPECT_EQ(Sim::findObject("nametestb"), r.obj);
   r.obj->assignName("");
   EXPECT_EQ(r.obj->getName(), nullptr);
   EXPECT_EQ(Sim::findObject("NameTestB"), nullptr);
}

TEST(SimObjectNames, EveryChangeOfWhatANameFindsMovesTheChangeCount)
{
   // Whatever a name found stays what it finds while the count holds: naming, renaming,
   // unnaming, registering a named object and deleting one all move it; looking up does not,
   // and neither does a group's own dictionary.
   U64 seen = SimNameDictionary::changes();
   auto moved = [&seen]() {
      const U64 now = SimNameDictionary::changes();
      const bool changed = now != seen;
      seen = now;
      return changed;
   };
   Registered r;
   EXPECT_FALSE(moved());
   r.obj->assignName("CountedName");
   EXPECT_TRUE(moved());
   EXPECT_EQ(Sim::findObject("CountedName"), r.obj);
   EXPECT_FALSE(moved());
   r.obj->assignName("CountedOther");
   EXPECT_TRUE(moved());
   r.obj->assignName("");
   EXPECT_TRUE(moved());

   SimNameDictionary groupNames(SimNameDictionary::GroupLink, 29);
   r.obj->assignName("CountedName");
   moved();
   groupNames.insert(r.obj);
   groupNames.remove(r.obj);
   EXPECT_FALSE(moved());

   SimTestObject *named = new SimTestObject;
   named->assignName("CountedLater");
   EXPECT_FALSE(moved());   // not registered: in no dictionary yet
   EXPECT_TRUE(named->registerObject());
   EXPECT_TRUE(moved());
   named->deleteObject();
   EXPECT_TRUE(moved());
   EXPECT_EQ(Sim::findObject("CountedLater"), nullptr);
}

TEST(SimObjectNames, GlobalDictionaryGrows)
{
   SimNameDictionary dict(SimNameDictionary::GlobalLink, 29);
   std::vector<SimObject *> objs;
   for (int i = 0; i < 30; i++)
   {
      SimObject *o = new SimObject;
      o->mObjectName = I(("GrowName" + std::to_string(i)).c_str());
      dict.insert(o);
      objs.push_back(o);
      EXPECT_EQ(dict.getBucketCount(), i < 29 ? 29 : 59);
   }
   for (SimObject *o : objs)
      EXPECT_EQ(dict.find(o->mObjectName), o);
   for (SimObject *o : objs)
   {
      dict.remove(o);
      delete o;
   }
   EXPECT_EQ(dict.getEntryCount(), 0);
}

TEST(SimObjectNames, TheLastOfTwoObjectsWithOneNameIsFoundAlsoAfterGrowing)
{
   // A game that defines a profile again (a second "GuiDefaultProfile") gets the new one from
   // the name, and keeps getting it when the dictionary grows.
   SimNameDictionary dict(SimNameDictionary::GlobalLink, 29);
   std::vector<SimObject *> objs;
   for (int i = 0; i < 2; i++)
   {
      objs.push_back(new SimObject);
      objs.back()->mObjectName = I("TwiceNamed");
      dict.insert(objs.back());
   }
   EXPECT_EQ(dict.find(I("TwiceNamed")), objs[1]);
   for (int i = 0; i < 200; i++)
   {
      objs.push_back(new SimObject);
      objs.back()->mObjectName = I(("Filler" + std::to_string(i)).c_str());
      dict.insert(objs.back());
   }
   EXPECT_GT(dict.getBucketCount(), 59);
   EXPECT_EQ(dict.find(I("TwiceNamed")), objs[1]);
   dict.remove(objs[1]);
   EXPECT_EQ(dict.find(I("TwiceNamed")), objs[0]);
   dict.insert(objs[1]);
   for (SimObject *o : objs)
   {
      dict.remove(o);
      delete o;
   }
}

TEST(SimObjectRefs, ClearedOnDeletion)
{
   SimObject *a = new SimObject;
   a->registerObject();
   SimObjectRef ref(a);
   SimObjectPtr<SimObject> copy;
   copy = static_cast<SimObject *>(ref);
   SimObjectRef moved;
   moved = ref;
   moved.unregister();
   a->deleteObject();
   EXPECT_TRUE(ref.isNull());
   EXPECT_EQ(copy.getObject(), nullptr);
   EXPECT_TRUE(moved.isNull());
}

namespace
{
   class Watcher : public SimObject
   {
   public:
      std::vector<SimObject *> seen;
      void onWatchedObjectDeleted(SimObject *obj) override { seen.push_back(obj); }
   };
}

TEST(SimObjectRefs, WatchersAreToldOnce)
{
   Watcher w;
   SimObject *a = new SimObject;
   a->registerObject();
   SimObject *b = new SimObject;
   b->registerObject();
   w.watchDeletionOf(a);
   w.watchDeletionOf(b);
   w.unwatchDeletionOf(b);
   a->deleteObject();
   b->deleteObject();
   ASSERT_EQ(w.seen.size(), 1u);
   EXPECT_EQ(w.seen[0], a);
   EXPECT_EQ(w.mNotifyList, nullptr);

   // A watcher deleted first leaves nothing behind on the watched object.
   SimObject *c = new SimObject;
   c->registerObject();
   {
      Watcher temp;
      temp.watchDeletionOf(c);
   }
   EXPECT_EQ(c->mNotifyList, nullptr);
   c->deleteObject();
}

TEST(SimObjectRefs, DroppingWatchesTakesConstantSteps)
{
   // A large set or group whose members are deleted oldest first (each member's watch is
   // deep in the set's list) or leave it, and objects watched by several watchers at once:
   // a few steps per watch however long the lists.
   const int n = 20000;
   for (bool group : {false, true})
   {
      SimSet *set = group ? new SimGroup : new SimSet;
      set->registerObject();
      std::vector<SimObject *> members;
      for (int i = 0; i < n; i++)
      {
         members.push_back(new SimObject);
         members.back()->registerObject();
         set->addObject(members.back());
      }
      const U64 before = SimObject::smNotifySteps;
      for (int i = 0; i < n; i += 2)
         members[i]->deleteObject();
      for (int i = 1; i < n / 2; i += 2)
         set->removeObject(members[i]);
      EXPECT_LE(SimObject::smNotifySteps - before, U64(8) * n) << group;
      EXPECT_EQ(set->size(), n / 4) << group;
      EXPECT_EQ(set->at(0), members[n / 2 + 1]) << group;
      set->deleteObject();  // a group takes its members with it
      if (!group)
         for (int i = n / 2 + 1; i < n; i += 2)
            members[i]->deleteObject();
      for (int i = 1; i < n / 2; i += 2)
         members[i]->deleteObject();
   }

   // Every watcher watches every target, twice over for the even ones (each watch is told
   // on its own), less one watch of each target a multiple of four; the targets' first half
   // is deleted, then the watchers, then the rest of the targets.
   const int watchers = 100, targets = 200;
   std::vector<Watcher> w(watchers);
   std::vector<SimObject *> t;
   for (int i = 0; i < targets; i++)
   {
      t.push_back(new SimObject);
      t.back()->registerObject();
   }
   for (Watcher &each : w)
      for (int i = 0; i < targets; i++)
         for (int k = 0; k < (i % 2 ? 1 : 2); k++)
            each.watchDeletionOf(t[i]);
   for (Watcher &each : w)
      for (int i = 0; i < targets; i += 4)
         each.unwatchDeletionOf(t[i]);
   const U64 before = SimObject::smNotifySteps;
   for (int i = 0; i < targets / 2; i++)
      t[i]->deleteObject();
   for (Watcher &each : w)
   {
      std::vector<SimObject *> expected;
      for (int i = 0; i < targets / 2; i++)
         for (int k = 0; k < (i % 4 == 2 ? 2 : 1); k++)
            expected.push_back(t[i]);
      EXPECT_EQ(each.seen, expected);
   }
   w.clear();
   for (int i = targets / 2; i < targets; i++)
   {
      EXPECT_EQ(t[i]->mNotifyList, nullptr);
      t[i]->deleteObject();
   }
   EXPECT_LE(SimObject::smNotifySteps - before, U64(4) * watchers * targets * 2);
}

// dump lists only fields that hold a value: text fields never set (label, internalName,
// class, superclass) are left out; once set, even to "", they show.
namespace
{
   std::vector<std::string> &dumped()
   {
      static std::vector<std::string> lines;
      return lines;
   }
   void keepDumpLine(U32, const char *line) { dumped().push_back(line); }

   std::vector<std::string> memberFieldLines(SimObject *obj)
   {
      dumped().clear();
      Con::addOutputListener(keepDumpLine);
      obj->dumpToConsole();
      Con::removeOutputListener(keepDumpLine);
      std::vector<std::string> fields;
      bool in = false;
      for (const std::string &l : dumped())
      {
         if (l == "Tagged Fields:")
            break;
         if (in)
            fields.push_back(l);
         in = in || l == "Member Fields:";
      }
      return fields;
   }
}

TEST(SimObjectDump, NeverSetTextFieldsAreSkipped)
{
   Registered r;
   const std::vector<std::string> before = memberFieldLines(r.obj);
   for (const std::string &l : before)
   {
      EXPECT_EQ(l.find("label"), std::string::npos) << l;
      EXPECT_EQ(l.find("internalName"), std::string::npos) << l;
      EXPECT_EQ(l.find("superclass"), std::string::npos) << l;
   }
   EXPECT_NE(std::find(before.begin(), before.end(), "  value = \"0\""), before.end());
   EXPECT_NE(std::find(before.begin(), before.end(), "  tiles[2] = \"0\""), before.end());
   r.obj->writeField(I("label"), nullptr, "");
   const std::vector<std::string> after = memberFieldLines(r.obj);
   EXPECT_NE(std::find(after.begin(), after.end(), "  label = \"\""), after.end());
}

TEST(SimObjectIds, HandedOutInSequenceSkippingTakenOnes)
{
   // Ids taken explicitly ahead of the sequence are skipped, and nothing else is; an id is
   // never handed out twice, also after its object is gone.
   const SimObjectId start = Sim::peekNextObjectId();
   SimObject *taken[2] = {new SimObject, new SimObject};
   ASSERT_TRUE(taken[0]->registerObject(start + 1));
   ASSERT_TRUE(taken[1]->registerObject(start + 2));
   std::vector<SimObjectId> ids;
   std::vector<SimObject *> made;
   for (int i = 0; i < 4; i++)
   {
      made.push_back(new SimObject);
      ASSERT_TRUE(made.back()->registerObject());
      ids.push_back(made.back()->getId());
      made.back()->deleteObject();
   }
   EXPECT_EQ(ids, (std::vector<SimObjectId>{start, start + 3, start + 4, start + 5}));
   taken[0]->deleteObject();
   taken[1]->deleteObject();
   SimObject *after = new SimObject;
   ASSERT_TRUE(after->registerObject());
   EXPECT_EQ(after->getId(), start + 6);
   after->deleteObject();
}
