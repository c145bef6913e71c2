// Class registry and field tables.
#include <gtest/gtest.h>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "simTestClasses.h"

// Checks the class records as callers see them: lookup and creation by name, parent links and the
// namespaces that follow them, ids and bit widths of network classes, the field table of a test
// class, and the console function that lists classes. The tests read records that exist once the
// program's main has started the string table, console and object model, and they register no
// objects of their own. Field names pass through internString before a lookup.
TEST(ClassRegistry, FindsAndCreatesByExactName)
{
   // Names differing only in case, or in length, never find a class found just before.
   struct Case { const char *name; const char *found; };
   const Case cases[] = {
      {"SimObject", "SimObject"}, {"SimObject", "SimObject"}, {"simobject", nullptr},
      {"SimObject", "SimObject"}, {"SIMOBJECT", nullptr}, {"SimObjec", nullptr},
      {"SimObjects", nullptr}, {"SimSet", "SimSet"}, {"simset", nullptr}, {"", nullptr},
      {"SimSet", "SimSet"}, {"NoSuchClass", nullptr}, {"SimGroup", "SimGroup"},
   };
   char buffer[32];  // one buffer, its text changing between calls
   for (const Case &c : cases)
   {
      std::strcpy(buffer, c.name);
      // The argument has the same address on each pass, so a lookup that remembered its last
      // answer by pointer alone would return the previous class here.
      AbstractClassRep *rep = AbstractClassRep::findClassRep(buffer);
      // EXPECT_STREQ takes two null pointers as equal and null against text as different, so the
      // cases that expect no class need no branch.
      EXPECT_STREQ(rep ? rep->getClassName() : nullptr, c.found) << c.name;
   }
   EXPECT_EQ(AbstractClassRep::createByName("simset"), nullptr);
   EXPECT_EQ(AbstractClassRep::createByName("NoSuchClass"), nullptr);

   ConsoleObject *obj = AbstractClassRep::createByName("SimGroup");
   ASSERT_NE(obj, nullptr);
   EXPECT_NE(dynamic_cast<SimGroup *>(obj), nullptr);
   EXPECT_STREQ(obj->getClassName(), "SimGroup");
   // The object was created but never registered, so plain delete ends it.
   delete obj;
}

TEST(ClassRegistry, ParentsAndNamespaces)
{
   AbstractClassRep *set = AbstractClassRep::findClassRep("SimSet");
   AbstractClassRep *group = AbstractClassRep::findClassRep("SimGroup");
   AbstractClassRep *object = AbstractClassRep::findClassRep("SimObject");
   // Stops the test here, since the checks below dereference all three records.
   ASSERT_TRUE(set && group && object);
   EXPECT_EQ(object->getParentClass(), nullptr);
   EXPECT_EQ(group->getParentClass(), set);
   EXPECT_TRUE(AbstractClassRep::isDerivedFrom(group, object));
   // A class counts as derived from itself; the next check shows that the relation does not run
   // from parent to child.
   EXPECT_TRUE(AbstractClassRep::isDerivedFrom(group, group));
   EXPECT_FALSE(AbstractClassRep::isDerivedFrom(set, group));
   ASSERT_NE(group->getNameSpace(), nullptr);
   // Namespaces are linked like the classes.
   EXPECT_EQ(group->getNameSpace()->getParent(), set->getNameSpace());
}

TEST(ClassRegistry, ClassTypesAndIds)
{
   AbstractClassRep *db = AbstractClassRep::findClassRep("SimDataBlock");
   ASSERT_NE(db, nullptr);
   EXPECT_EQ(db->getClassType(), NetClassTypeDataBlock);
   EXPECT_EQ(db->getClassGroupMask(), (U32)NetClassGroupGameMask);
   U32 count = AbstractClassRep::getClassCount(NetClassGroupGame, NetClassTypeDataBlock);
   ASSERT_GE(count, 1u);
   ASSERT_GE(db->getClassId(NetClassGroupGame), 0);
   // Round trip: the id a class reports is also its index in the table of its group and type.
   EXPECT_EQ(AbstractClassRep::getClassByIndex(NetClassGroupGame, NetClassTypeDataBlock,
                                               db->getClassId(NetClassGroupGame)), db);
   // Bits: floor(log2(smallest power of two >= count + 1)).
   U32 p = 1, bits = 0;
   // With count 4, p goes 1, 2, 4, 8 and bits ends at 3, one more than ids 0 to 3 need; with count
   // 1 it ends at 1.
   while (p < count + 1) { p <<= 1; bits++; }
   EXPECT_EQ(AbstractClassRep::getClassIdBitSize(NetClassGroupGame, NetClassTypeDataBlock), bits);
   // A plain script class has no network ids, and a group without classes has no table.
   EXPECT_EQ(AbstractClassRep::findClassRep("SimSet")->getClassId(NetClassGroupGame), -1);
   EXPECT_EQ(AbstractClassRep::getClassCount(NetClassGroup4, NetClassTypeDataBlock), 0u);
   EXPECT_EQ(AbstractClassRep::createById(NetClassGroup4, NetClassTypeDataBlock, 0), nullptr);
}

TEST(FieldTable, RecordsInRegistrationOrder)
{
   AbstractClassRep *rep = AbstractClassRep::findClassRep("SimTestObject");
   ASSERT_NE(rep, nullptr);
   std::string names;
   for (const AbstractClassRep::Field &f : rep->getFieldList())
      names += std::string(f.pFieldname) + ",";
   // Groups are not kept apart: their begin and end markers are records in the same list, around
   // the fields they enclose.
   EXPECT_EQ(names,
             "SimBase_begingroup,canSaveDynamicFields,internalName,parentGroup,SimBase_endgroup,"
             "Namespace_Linking_begingroup,superclass,class,Namespace_Linking_endgroup,"
             "Test_Values_begingroup,value,tiles,label,oldValue,Test_Values_endgroup,");

   const AbstractClassRep::Field *begin = rep->findField(internString("Namespace_Linking_begingroup"));
   ASSERT_NE(begin, nullptr);
   // The record's name has an underscore and a suffix, while pGroupname keeps the group's text
   // with its space.
   EXPECT_STREQ(begin->pGroupname, "Namespace Linking");
   EXPECT_EQ(begin->type, (S32)AbstractClassRep::StartGroupFieldType);
   EXPECT_EQ(begin->elementCount, 0);
   const AbstractClassRep::Field *end = rep->findField(internString("Namespace_Linking_endgroup"));
   ASSERT_NE(end, nullptr);
   EXPECT_EQ(end->type, (S32)AbstractClassRep::EndGroupFieldType);
   EXPECT_STREQ(end->pGroupname, "Namespace Linking");

   const AbstractClassRep::Field *tiles = rep->findField(internString("tiles"));
   ASSERT_NE(tiles, nullptr);
   EXPECT_EQ(tiles->elementCount, 3);
   EXPECT_EQ(tiles->type, TypeS32);
   const AbstractClassRep::Field *old = rep->findField(internString("oldValue"));
   ASSERT_NE(old, nullptr);
   // The deprecated marker stands in the type member, where a live field has its data type.
   EXPECT_EQ(old->type, (S32)AbstractClassRep::DeprecatedFieldType);
   EXPECT_STREQ(rep->findField(internString("value"))->pFieldDocs, "A number.");
   EXPECT_STREQ(rep->findField(internString("parentGroup"))->pFieldDocs,
                "Group hierarchy parent of the object.");
}

TEST(ClassRegistry, EnumerateConsoleClasses)
{
   // The count includes the function's own name, so 1 means no argument and 2 means one, the base
   // class to filter by.
   std::string all = Con::executeFunctionArgs(1, "enumerateConsoleClasses");
   std::string sets = Con::executeFunctionArgs(2, "enumerateConsoleClasses", "SimSet");
   EXPECT_NE(all.find("SimObject"), std::string::npos);
   // Plain classes (type -1) come before datablocks (type 1).
   EXPECT_LT(all.find("\tSimSet"), all.find("SimDataBlock"));
   // The filter keeps SimSet's descendants, and SimObject is its ancestor.
   EXPECT_EQ(sets.find("SimObject"), std::string::npos);
   EXPECT_NE(sets.find("SimGroup"), std::string::npos);
   EXPECT_NE(sets.find("ScriptGroup"), std::string::npos);
   // Within one class type the names come in alphabetical order: "Sc" sorts before "Si".
   EXPECT_LT(sets.find("ScriptGroup"), sets.find("SimGroup"));
   // An unknown base gives an empty list, not the unfiltered one.
   EXPECT_STREQ(Con::executeFunctionArgs(2, "enumerateConsoleClasses", "NoSuchBase"), "");
}
