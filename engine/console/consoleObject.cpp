// Class registry and persistent field tables.
#include "console/consoleObject.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/stringTable.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

// Collects a record for each registered class and turns the collection into lookup tables. Records
// link themselves in through addToRegistry; initialize then walks that list to bind namespaces, to
// run each class's init, and to number the network classes. While init runs, the ConsoleObject
// registration calls push entries to one shared scratch list, which initialize copies into the
// record. Afterwards classes are found by name or network id and fields by interned name, with
// small per-thread caches in front of the name lookups.
AbstractClassRep *AbstractClassRep::classLinkList = nullptr;
AbstractClassRep **AbstractClassRep::classTable[NetClassGroupsCount][NetClassTypesCount];
U32 AbstractClassRep::NetClassCount[NetClassGroupsCount][NetClassTypesCount];
U32 AbstractClassRep::NetClassBitSize[NetClassGroupsCount][NetClassTypesCount];
bool AbstractClassRep::initialized = false;

AbstractClassRep::AbstractClassRep()
   : mClassGroupMask(0), mClassType(NetClassTypeNone), mNetEventDir(0), mClassName(nullptr),
     nextClass(nullptr), parentClass(nullptr), mNamespace(nullptr)
{
   // -1 means no network id. A class keeps it for each group that its mask leaves out.
   for (U32 i = 0; i < NetClassGroupsCount; i++)
      mClassId[i] = -1;
}

AbstractClassRep::~AbstractClassRep() {}

// Lets the write go ahead, since only false stops the value from being stored.
bool AbstractClassRep::defaultSetDataFn(void *, const char *) { return true; }
const char *AbstractClassRep::defaultGetDataFn(void *, const char *data) { return data; }

AbstractClassRep::FieldList &AbstractClassRep::sg_tempFieldList()
{
   static FieldList list;
   return list;
}

/// The classes by name: where two share a name, the one registered last (the first in the
/// list) is found. Names are literals or string table entries: they outlive the table.
static std::unordered_map<std::string_view, AbstractClassRep *> &classesByName()
{
   // Built on first use: static class records in other source files may register before this
   // file's own globals are constructed.
   static std::unordered_map<std::string_view, AbstractClassRep *> table;
   return table;
}

/// Moves whenever a class is registered.
static std::atomic<U32> sRegistrations{0};

void AbstractClassRep::addToRegistry(AbstractClassRep *rep)
{
   // Linking at the head makes the list run from the newest record to the oldest.
   rep->nextClass = classLinkList;
   classLinkList = rep;
   if (rep->mClassName)
      classesByName()[rep->mClassName] = rep;
   // Makes the class remembered by findClassRep stale in every thread, as the new record may carry
   // the same name.
   sRegistrations.fetch_add(1, std::memory_order_relaxed);
}

AbstractClassRep *AbstractClassRep::findClassRep(const char *name)
{
   if (!name)
      return nullptr;
   // Scripts make objects of one class in turn: the class found last is compared first.
   thread_local AbstractClassRep *last = nullptr;
   thread_local U32 lastRegistrations = 0;
   const U32 registrations = sRegistrations.load(std::memory_order_relaxed);
   // Compares the text, because callers may pass any string and not just an interned one.
   if (last && lastRegistrations == registrations && std::strcmp(last->mClassName, name) == 0)
      return last;
   auto &table = classesByName();
   auto found = table.find(std::string_view(name));
   if (found == table.end())
      return nullptr;
   // Only hits are remembered; an unknown name leaves the earlier class in place.
   last = found->second;
   lastRegistrations = registrations;
   return last;
}

ConsoleObject *AbstractClassRep::createByName(const char *name)
{
   AbstractClassRep *rep = findClassRep(name);
   return rep ? rep->create() : nullptr;
}

AbstractClassRep *AbstractClassRep::getClassByIndex(U32 group, U32 type, U32 id)
{
   if (group >= NetClassGroupsCount || type >= NetClassTypesCount)
      return nullptr;
   // The table is null until initialize has run, and stays null for a group and type without
   // classes.
   if (!classTable[group][type] || id >= NetClassCount[group][type])
      return nullptr;
   return classTable[group][type][id];
}

ConsoleObject *AbstractClassRep::createById(U32 group, U32 classType, U32 classId)
{
   AbstractClassRep *rep = getClassByIndex(group, classType, classId);
   return rep ? rep->create() : nullptr;
}

bool AbstractClassRep::isDerivedFrom(const AbstractClassRep *rep, const AbstractClassRep *other)
{
   // The walk starts at rep itself, so a class counts as derived from itself. A null rep or a null
   // other gives false.
   for (const AbstractClassRep *walk = rep; walk; walk = walk->parentClass)
      if (walk == other)
         return true;
   return false;
}

const AbstractClassRep::Field *AbstractClassRep::findField(const AbstractClassRep *rep,
                                                           const char *internedName)
{
   if (!rep || !internedName)
      return nullptr;
   // Scripts read the same few fields of the same classes over and over, mostly dynamic
   // ones that are in no list: the answer per (class, name) is kept in a small cache of
   // each thread. Field lists are filled once, when the classes are initialised, which
   // empties the caches.
   struct CachedField
   {
      const AbstractClassRep *rep;
      const char *name;
      const Field *field;
      U64 generation;
   };
   thread_local CachedField cache[256] = {};
   // The shifts drop low address bits that alignment leaves mostly alike, and the fold below mixes
   // higher bits into the 256 slot index.
   const uintptr_t key = ((uintptr_t)rep >> 4) ^ ((uintptr_t)internedName >> 3);
   CachedField &slot = cache[(key ^ (key >> 8)) & 255];
   const U64 generation = sFieldListGeneration.load(std::memory_order_relaxed);
   // Different pairs can share a slot, so both pointers must match as well as the generation. A
   // null field is a valid cached answer, meaning that the class has no such field.
   if (slot.rep == rep && slot.name == internedName && slot.generation == generation)
      return slot.field;
   const Field *found = nullptr;
   // Names are compared as pointers, so a string that was not interned is not found even if its
   // text is equal. Should a list hold a name twice, the earlier entry wins.
   for (const Field &f : rep->mFieldList)
      if (f.pFieldname == internedName)
      {
         found = &f;
         break;
      }
   slot = {rep, internedName, found, generation};
   return found;
}

void conObjectChainNamespaces(AbstractClassRep *parent, AbstractClassRep *child)
{
   if (parent && child && parent->mClassName && child->mClassName)
      Con::chainNamespaces(internString(parent->mClassName), internString(child->mClassName));
}

// Runs for the whole list before any init, so that each record has its interned name and namespace
// by then, even a parent that stands later in the list.
static void noteClassRep(AbstractClassRep *rep)
{
   rep->mClassName = internString(rep->mClassName, true);
   rep->mNamespace = Con::findNamespace(rep->mClassName);
   if (rep->mNamespace)
      rep->mNamespace->mClassRep = rep;
}

void AbstractClassRep::initialize()
{
   // Discards answers that findField cached earlier, such as a null from a time when the field
   // lists were still empty.
   sFieldListGeneration.fetch_add(1, std::memory_order_relaxed);

   // 1. Namespaces.
   for (AbstractClassRep *walk = classLinkList; walk; walk = walk->nextClass)
      noteClassRep(walk);

   // 2. Field lists.
   for (AbstractClassRep *walk = classLinkList; walk; walk = walk->nextClass)
   {
      // The scratch list is shared by all classes, so leftovers from one would otherwise end up
      // among the fields of the next.
      sg_tempFieldList().clear();
      walk->init();
      // A list that is already filled is kept when initialize runs again, so the Field pointers
      // given out by findField stay valid.
      if (!sg_tempFieldList().empty() && walk->mFieldList.empty())
         walk->mFieldList = sg_tempFieldList();
      sg_tempFieldList().clear();
   }

   // 3. Network class ids per group and type.
   for (U32 g = 0; g < NetClassGroupsCount; g++)
   {
      for (U32 t = 0; t < NetClassTypesCount; t++)
      {
         // Frees the table of an earlier run; on the first run the pointer is null and the delete
         // does nothing.
         delete[] classTable[g][t];
         classTable[g][t] = nullptr;
         std::vector<AbstractClassRep *> reps;
         // A class is listed once for each group in its mask: mask 5 puts it in groups 0 and 2,
         // with a separate id in each. Type -1, used by plain script classes, matches no t and
         // gets no id.
         for (AbstractClassRep *walk = classLinkList; walk; walk = walk->nextClass)
            if (walk->mClassType == (S32)t && (walk->mClassGroupMask & BIT(g)))
               reps.push_back(walk);
         NetClassCount[g][t] = (U32)reps.size();
         NetClassBitSize[g][t] = 0;
         if (reps.empty())
            continue;
         // Registration order across source files is not fixed, so ids come from the sorted names:
         // the same set of classes gets the same ids in each build.
         std::sort(reps.begin(), reps.end(), [](AbstractClassRep *a, AbstractClassRep *b) {
            return std::strcmp(a->mClassName, b->mClassName) < 0;
         });
         classTable[g][t] = new AbstractClassRep *[reps.size()];
         for (U32 i = 0; i < reps.size(); i++)
         {
            classTable[g][t][i] = reps[i];
            reps[i]->mClassId[g] = (S32)i;
         }
         // P = smallest power of two >= count + 1; bits = log2(P).
         U32 p = 1, bits = 0;
         // With 3 classes p goes 1, 2, 4 and gives 2 bits; with 4 classes it must reach 5, so p
         // becomes 8 and gives 3 bits.
         while (p < reps.size() + 1)
         {
            p <<= 1;
            bits++;
         }
         NetClassBitSize[g][t] = bits;
      }
   }

   initialized = true;
}

//-----------------------------------------------------------------------------
// ConsoleObject
//-----------------------------------------------------------------------------

const char *ConsoleObject::getClassName() const
{
   AbstractClassRep *rep = getClassRep();
   return rep && rep->mClassName ? rep->mClassName : "";
}

Namespace *ConsoleObject::getClassNamespace() const
{
   AbstractClassRep *rep = getClassRep();
   return rep ? rep->mNamespace : nullptr;
}

const AbstractClassRep::Field *ConsoleObject::findField(const char *internedName) const
{
   return AbstractClassRep::findField(getClassRep(), internedName);
}

const AbstractClassRep::FieldList &ConsoleObject::getFieldList() const
{
   // Static, so that the reference returned for an object without a record outlives the call.
   static const AbstractClassRep::FieldList empty;
   AbstractClassRep *rep = getClassRep();
   return rep ? rep->mFieldList : empty;
}

S32 ConsoleObject::getClassId(U32 netClassGroup) const
{
   AbstractClassRep *rep = getClassRep();
   // A group out of range gives -1 instead of reading past the end of mClassId.
   return rep && netClassGroup < NetClassGroupsCount ? rep->mClassId[netClassGroup] : -1;
}

static AbstractClassRep::Field makeField(const char *name, S32 type, U32 offset, S32 count,
                                         EnumTable *table, const char *docs)
{
   AbstractClassRep::Field f;
   // Interned because findField matches names by pointer.
   f.pFieldname = internString(name);
   f.pGroupname = nullptr;
   f.pFieldDocs = docs ? internString(docs) : nullptr;
   f.groupExpand = false;
   f.type = type;
   f.offset = offset;
   f.elementCount = count;
   f.table = table;
   f.flag = 0;
   f.validator = nullptr;
   // Both callbacks start with a default, so they are never null in a registered field and
   // accessor fields replace just the ones they supply.
   f.setDataFn = &AbstractClassRep::defaultSetDataFn;
   f.getDataFn = &AbstractClassRep::defaultGetDataFn;
   return f;
}

void ConsoleObject::addFieldWithCount(const char *name, S32 type, U32 offset, S32 elementCount,
                                      EnumTable *table, const char *docs)
{
   // The entry lasts only if this runs inside a class's init; initialize clears the scratch list
   // before and after each one.
   AbstractClassRep::sg_tempFieldList().push_back(
      makeField(name, type, offset, elementCount, table, docs));
}

void ConsoleObject::registerField(const char *name, S32 type, U32 offset, const char *docs)
{
   addFieldWithCount(name, type, offset, 1, nullptr, docs);
}

void ConsoleObject::addAccessorFieldWithCount(const char *name, S32 type, U32 offset,
                                              SetDataNotify setDataFn, GetDataNotify getDataFn,
                                              S32 elementCount, EnumTable *table, const char *docs)
{
   AbstractClassRep::Field f = makeField(name, type, offset, elementCount, table, docs);
   // A null callback keeps the default from makeField, so a field can hook only its writes or only
   // its reads.
   if (setDataFn)
      f.setDataFn = setDataFn;
   if (getDataFn)
      f.getDataFn = getDataFn;
   AbstractClassRep::sg_tempFieldList().push_back(f);
}

void ConsoleObject::addAccessorField(const char *name, S32 type, U32 offset,
                                     SetDataNotify setDataFn, GetDataNotify getDataFn,
                                     const char *docs)
{
   addAccessorFieldWithCount(name, type, offset, setDataFn, getDataFn, 1, nullptr, docs);
}

void ConsoleObject::addDeprecatedField(const char *name)
{
   // Takes no storage: offset and element count are 0, and the type alone marks the name as
   // deprecated.
   AbstractClassRep::sg_tempFieldList().push_back(
      makeField(name, AbstractClassRep::DeprecatedFieldType, 0, 0, nullptr, nullptr));
}

// Builds the field name of a group record: "Net Options" with "_begingroup" becomes
// "Net_Options_begingroup". A null group name leaves just the suffix.
static std::string groupRecordName(const char *groupName, const char *suffix)
{
   std::string s = groupName ? groupName : "";
   for (char &c : s)
      if (c == ' ')
         c = '_';
   s += suffix;
   return s;
}

void ConsoleObject::beginFieldGroup(const char *groupName, const char *docs)
{
   // The temporary string lives until the end of this statement, which is enough because makeField
   // interns the text.
   AbstractClassRep::Field f =
      makeField(groupRecordName(groupName, "_begingroup").c_str(),
                AbstractClassRep::StartGroupFieldType, 0, 0, nullptr, docs);
   // Keeps the group name as given, spaces included, unlike the field name above.
   f.pGroupname = internString(groupName ? groupName : "");
   AbstractClassRep::sg_tempFieldList().push_back(f);
}

void ConsoleObject::endFieldGroup(const char *groupName)
{
   // The group's fields are those pushed between the two records, so the order of the registration
   // calls decides which group a field is in.
   AbstractClassRep::Field f =
      makeField(groupRecordName(groupName, "_endgroup").c_str(),
                AbstractClassRep::EndGroupFieldType, 0, 0, nullptr, nullptr);
   f.pGroupname = internString(groupName ? groupName : "");
   AbstractClassRep::sg_tempFieldList().push_back(f);
}

//-----------------------------------------------------------------------------
// Script function
//-----------------------------------------------------------------------------

ConsoleFunction(enumerateConsoleClasses, const char *, 1, 2, "enumerateConsoleClasses([baseClass])")
{
   AbstractClassRep *base = nullptr;
   if (argc > 1)
   {
      // An unknown base class gives an empty result, not the full list.
      base = AbstractClassRep::findClassRep(argv[1]);
      if (!base)
         return "";
   }
   std::vector<AbstractClassRep *> reps;
   U32 size = 0;
   for (AbstractClassRep *walk = AbstractClassRep::getClassList(); walk; walk = walk->getNextClass())
   {
      // The base class itself passes this test and is listed too.
      if (base && !AbstractClassRep::isDerivedFrom(walk, base))
         continue;
      reps.push_back(walk);
      // The extra 1 pays for the tab after a name or, for the last name, the closing zero: "A" and
      // "BC" need 2 + 3 = 5 bytes.
      size += (U32)std::strlen(walk->getClassName()) + 1;
   }
   if (reps.empty())
      return "";
   // Orders by class type first, so plain script classes with type -1 come before the network
   // types, and by name within a type.
   std::sort(reps.begin(), reps.end(), [](AbstractClassRep *a, AbstractClassRep *b) {
      if (a->getClassType() != b->getClassType())
         return a->getClassType() < b->getClassType();
      return std::strcmp(a->getClassName(), b->getClassName()) < 0;
   });
   char *ret = Con::allocReturnBuffer(size);
   char *p = ret;
   for (size_t i = 0; i < reps.size(); i++)
   {
      // The tab goes before each name but the first, so none trails at the end and the size
      // counted above is met exactly.
      if (i)
         *p++ = '\t';
      size_t len = std::strlen(reps[i]->getClassName());
      std::memcpy(p, reps[i]->getClassName(), len);
      p += len;
   }
   *p = 0;
   return ret;
}
