// The interpreter: runs a code block's instructions from a given ip.
//
// Three value stacks are shared by all nested runs: 64-bit integers, doubles and the
// string stack (console/stringStack.h). All are bounds-checked; an overflow prints
// "script stack overflow" once and every active function run unwinds up to the
// outermost call made from top-level code (or native code), which gives "".
//
// Call sites: a global call (`CallResolve`) caches its namespace entry in its kind
// word together with the low 16 bits of the namespace change counter; when packages
// are (de)activated or a function is (re)defined the counter moves and the call site
// resolves again, so overrides are seen at once. The kind word of a resolved site holds
// (entry pointer) | (counter << 48); an unresolved one holds the kind (0, 1 or 2).
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "console/arrayNames.h"
#include "console/codeBlock.h"
#include "console/telnetDebugger.h"
#include "console/compiler.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/simBase.h"
#include "component/dynamicConsoleMethodComponent.h"
#include "util/messaging/message.h"
#include "console/stringStack.h"
#include "core/stringTable.h"
#include "sim/netStringTable.h"
#include "platform/platformString.h"

using namespace Compiler;

namespace
{
   enum
   {
      IntStackSize = 4096,
      FloatStackSize = 4096,
      // Deepest nesting of runs (script calls, evals, callbacks into script).
      MaxRunDepth = 1100,
   };

   S64 intStack[IntStackSize + 1];
   F64 floatStack[FloatStackSize + 1];
   U32 intTop = 0;     // index of the top element; 0 is a guard slot
   U32 floatTop = 0;

   bool gUnwinding = false;
#ifdef ORVANE_FUZZING
   S64 gInstructionBudget = -1;
#endif

   // Pending documentation of the next function or class.
   const char* curFNDocBlock = nullptr;
   const char* curNSDocBlock = nullptr;
   std::string curNSDocClass;

   // What selecting a variable does: pending documentation is dropped.
   inline void forgetDocs()
   {
      curFNDocBlock = nullptr;
      curNSDocBlock = nullptr;
   }
   inline void makeCurrent(VariableEntry* ve)
   {
      forgetDocs();
      gScriptState.currentVariable = ve;
   }

   const U64 kEntryMask = (U64(1) << 48) - 1;

   // The result of the run that returned last, when it is the text of a whole number (see
   // StringStack::mNumStart): the caller takes the number without parsing the text.
   struct ReturnNumber
   {
      const char* text = nullptr;
      S32 value = 0;
   } gReturnNumber;

   // Set by a script call just before it runs a script function, read and cleared as that run
   // begins: the arguments lie below the string stack's current string (nothing to protect),
   // and, with gNumberWanted, the caller takes a whole-number result as gReturnNumber alone
   // (returned text gNumberOnlyText): it uses the number, or writes its text itself.
   bool gScriptCall = false;
   bool gNumberWanted = false;
   const char gNumberOnlyText[1] = "";
   // A quick run called by another quick run hands a result computed as a fraction back as
   // returned text gFloatOnlyText and the number gReturnFraction, whose text it did not write:
   // the caller takes the number the text would read as, or writes the text itself.
   const char gFloatOnlyText[1] = "";
   F64 gReturnFraction = 0;
   // What a run's result is: its text, or one of the numbers above alone.
   enum : U8 { TextResult, NumberOnly, FractionOnly };

   // State a run rarely needs (an array field's index text, objects created inside the
   // creation of others), made on first use: a plain run constructs and frees nothing.
   class RunText
   {
   public:
      RunText() = default;
      ~RunText()
      {
         if (mText)
            release(mText);
      }
      RunText(const RunText&) = delete;
      RunText& operator=(const RunText&) = delete;
      bool empty() const { return !mText || mText->empty(); }
      const char* c_str() const { return mText ? mText->c_str() : ""; }
      U32 size() const { return mText ? (U32)mText->size() : 0; }
      void clear()
      {
         if (mText)
            mText->clear();
      }
      void swap(RunText& other) { std::swap(mText, other.mText); }
      RunText& operator=(const char* text)
      {
         if (!mText)
            mText = new std::string;
         *mText = text;
         return *this;
      }

   private:
      [[gnu::noinline]] static void release(std::string* text) { delete text; }
      std::string* mText = nullptr;
   };

   template <typename T>
   class RunStack
   {
   public:
      RunStack() = default;
      ~RunStack()
      {
         if (mItems)
            release(mItems);
      }
      RunStack(const RunStack&) = delete;
      RunStack& operator=(const RunStack&) = delete;
      bool empty() const { return !mItems || mItems->empty(); }
      T& back() { return mItems->back(); }
      void pop_back() { mItems->pop_back(); }
      void clear()
      {
         if (mItems)
            mItems->clear();
      }
      void push_back(const T& item)
      {
         if (!mItems)
            mItems = new std::vector<T>;
         mItems->push_back(item);
      }

   private:
      [[gnu::noinline]] static void release(std::vector<T>* items) { delete items; }
      std::vector<T>* mItems = nullptr;
   };

   // The number a value's text would keep (see StringStack::setIntValue/setFloatValue), or
   // StringStack::NoNumber. (Values, not out-parameters: the interpreter's frame stays small.)
   ORV_HOT_FORCE_INLINE S64 keptNumber(S64 v)
   {
      const S32 number = (S32)v;
      return number > -1000000 && number < 1000000 ? number : S64(StringStack::NoNumber);
   }
   ORV_HOT_FORCE_INLINE S64 keptNumber(F64 v)
   {
      const S32 number = (S32)(v > -1e6 && v < 1e6 ? v : 0.5);
      return (F64)number == v && (number != 0 || !std::signbit(v)) ? number : S64(StringStack::NoNumber);
   }

   // A number made for a call's argument list is pushed at once (the PushArgument that follows
   // is done here: one dispatch less per argument).
   inline void pushIfArgument(const CodeWord* code, U32& ip, U32 codeSize)
   {
      if (ip < codeSize && code[ip] == Compiler::PushArgument)
      {
         ip++;
         STR.pushArgument();
      }
   }

   // `left op right` for an arithmetic instruction op (Add, Subtract, Multiply, Divide).
   inline F64 arithmetic(U32 op, F64 left, F64 right)
   {
      switch (op)
      {
         case Compiler::Add: return left + right;
         case Compiler::Subtract: return left - right;
         case Compiler::Multiply: return left * right;
         default: return left / right;
      }
   }

   // Whether a run returns just this value as a whole number: the next instruction returns it.
   template <typename T>
   inline S64 returnsNumber(const CodeWord* code, U32 ip, U32 codeSize, T value)
   {
      return ip < codeSize && code[ip] == Compiler::Return && !gScriptState.traceOn ? keptNumber(value)
                                                                                    : StringStack::NoNumber;
   }
}

#ifdef ORVANE_FUZZING
void Con::setInstructionBudget(S64 count)
{
   gInstructionBudget = count;
}
#endif

/// The object a field expression names. Script calls made while the expression is
/// evaluated (an index, the value to store, a method) can delete it, so a registered object
/// is found again by its id at each use. An object still being built (not yet in the
/// dictionary) is used only while it is still the object being built.
struct HeldObject
{
   SimObject* obj = nullptr;
   SimObjectId id = 0;
   // For an object just found in the id dictionary: the dictionaries' removal count then.
   // While it has not moved the object is still registered and needs no second search.
   U64 foundAt = ~U64(0);
   void set(SimObject* o)
   {
      obj = o;
      id = o ? o->getId() : 0;
      foundAt = ~U64(0);
   }
   ORV_HOT_FORCE_INLINE void setFound(SimObject* o)
   {
      set(o);
      if (o)
         foundAt = SimIdDictionary::removals();
   }
   // (get() reads nothing else of an object not held.)
   void clear() { obj = nullptr; }
   SimObject* get(SimObject* building) const
   {
      if (!obj || obj == building)
         return obj;
      if (foundAt == SimIdDictionary::removals())
         return obj;
      // The id is only compared with what the dictionary holds now; a deleted object's
      // memory is never read.
      return id && Sim::findObject(id) == obj ? obj : nullptr;
   }
};

/// Objects field expressions found by their plain ids (or made by `new`), a slot per id's low
/// bits (ids are handed out in sequence, so a thousand objects touched in turn keep their
/// slots). While no object with the same low bits has left the id dictionary since a slot was
/// filled (SimIdDictionary::removalsOf), its id names the same registered object and needs no
/// search (which takes the dictionary's lock), however many other objects are deleted. Only
/// registered objects are kept: an id that named nothing may name an object registered since.
namespace
{
   struct FoundObject
   {
      U32 id = 0;
      U32 foundAt = 0;
      SimObject* obj = nullptr;
      U64 run = 0;
   };
   constexpr U32 FoundSlots = SimIdDictionary::RemovalSlots;
   FoundObject gFoundObjects[FoundSlots];
   // Moves with every outermost run: the slots are only trusted within one.
   U64 gFoundRun = 1;
}

/// Keeps a registered object in its slot.
static inline void noteFoundObject(SimObject* obj, U32 id, U32 removalsThen)
{
   gFoundObjects[id & (FoundSlots - 1)] = {id, removalsThen, obj, gFoundRun};
}

static SimObject* searchObjectById(U32 id)
{
   const U32 now = SimIdDictionary::removalsOf(id);
   SimObject* obj = Sim::findObjectById(id);
   if (obj)
      noteFoundObject(obj, id, now);
   return obj;
}

static inline SimObject* findObjectByPlainId(U32 id)
{
   const FoundObject& slot = gFoundObjects[id & (FoundSlots - 1)];
   if (id == slot.id && slot.foundAt == SimIdDictionary::removalsOf(id) && slot.run == gFoundRun && slot.obj)
      return slot.obj;
   return searchObjectById(id);
}

/// Objects found by a plain name (a text of up to 31 bytes with no space or '/' that does not
/// start with a digit: "Grunt", a datablock's name held in a field), a slot per hash of the
/// text, kept with the name dictionary's change count then. While that count holds the name
/// still finds the same object (or still none), which is registered, so neither the string
/// table nor the dictionary is searched again. Paths, ids and other texts are not kept.
namespace
{
   struct NamedObject
   {
      U64 changes = 0;   // never a count the dictionary has
      U32 length = 0;
      char text[32];
      SimObject* obj = nullptr;
   };
   NamedObject gNamedObjects[256];
}

[[gnu::noinline]] static SimObject* searchObjectByName(NamedObject& slot, const char* text, U32 length, U64 changes)
{
   slot.obj = Sim::resolveObject(text);
   slot.changes = changes;
   slot.length = length;
   std::memcpy(slot.text, text, length);
   return slot.obj;
}

/// The object a plain name names (null for none), in obj; false, with nothing done, for a text
/// that is no plain name or is longer than a slot keeps, and with the fast paths off.
static inline bool objectOfName(const char* text, SimObject*& obj)
{
   if (!gScriptFastPaths || (text[0] >= '0' && text[0] <= '9'))
      return false;
   U32 hash = 0;
   U32 length = 0;
   for (; length < sizeof(NamedObject::text) - 1 && text[length]; length++)
      hash = hash * 31 + (U8)text[length];
   if (!length || text[length])
      return false;
   NamedObject& slot = gNamedObjects[(hash ^ (hash >> 8)) & 255];
   const U64 changes = SimNameDictionary::changes();
   if (slot.changes == changes && slot.length == length && std::memcmp(slot.text, text, length) == 0)
   {
      obj = slot.obj;   // (a slot keeps plain names only)
      return true;
   }
   for (U32 i = 0; i < length; i++)
      if (text[i] == ' ' || text[i] == '/')
         return false;
   obj = searchObjectByName(slot, text, length, changes);
   return true;
}

/// The note a dynamic field's entry keeps of its owner's class having no static field of its
/// name, made at the field lists' generation given.
static inline U32 plainFieldStamp(U64 generation)
{
   return (U32)generation + 1;
}

/// What a field instruction found last, by the code word naming its field: the entry of a
/// dynamic field whose class has no static field of that name, kept with the field lists'
/// generation and its dictionary's serial and version then. Entries never move; a new or
/// removed field moves the version, and a serial names one dictionary, so one object (and one
/// class), for the whole run. A slot per site's low address bits; a site whose slot another
/// took searches again.
namespace
{
   struct FieldSite
   {
      const CodeWord* site = nullptr;
      StringTableEntry name = nullptr;
      U64 generation = 0;
      U64 serial = 0;
      S32 version = 0;
      DynamicFieldDictionary::Entry* entry = nullptr;
      // The class last seen here, which has no static field of the name (objects of one
      // class met in turn then only look up their own dynamic field).
      const AbstractClassRep* rep = nullptr;
      // The dictionary slot the entry had: objects made alike hold the field there too.
      U32 fieldSlot = ~0u;
   };
   FieldSite gFieldSites[512];
   // The last field any site found (its site and class left out): a statement that reads and
   // writes one field of an object (`%this.x = %this.x + 1;`) finds it once, also when the
   // object changes from run to run.
   FieldSite gLastField;
}

static DynamicFieldDictionary::Entry* searchFieldAt(FieldSite& slot, const CodeWord* site, SimObject* object,
                                                    StringTableEntry name)
{
   DynamicFieldDictionary* dict = object->getFieldDictionary();
   const AbstractClassRep* rep = object->getClassRep();
   const U64 generation = AbstractClassRep::fieldListGeneration();
   const bool knownClass = slot.site == site && slot.name == name && slot.rep == rep && rep &&
                           slot.generation == generation;
   if (!name || (!knownClass && AbstractClassRep::findField(rep, name)))
      return nullptr;
   DynamicFieldDictionary::Entry* entry = dict->findDynamicField(name);
   if (entry)
   {
      entry->plainSince = plainFieldStamp(generation);
      slot = {site, name, generation, dict->mSerial, dict->mVersion, entry, rep, dict->slotOf(entry)};
      gLastField = slot;
   }
   return entry;
}

/// The entry of dynamic field `name` where a plain access (no array index) reads and writes it
/// directly: dynamic fields allowed, no static field of that name in the class, the field
/// present. Null otherwise: readField/writeField then decide (a static field in use, or not).
static inline DynamicFieldDictionary::Entry* plainFieldAt(const CodeWord* site, SimObject* object, StringTableEntry name)
{
   DynamicFieldDictionary* dict = object->getFieldDictionary();
   if (!(object->getFlags() & SimObject::ModDynamicFields) || !dict)
      return nullptr;
   FieldSite& slot = gFieldSites[((uintptr_t)site / sizeof(CodeWord)) & 511];
   if (slot.site == site && slot.name == name && slot.serial == dict->mSerial && slot.version == dict->mVersion &&
       slot.generation == AbstractClassRep::fieldListGeneration())
      return slot.entry;
   const FieldSite& last = gLastField;
   if (last.name == name && last.serial == dict->mSerial && last.version == dict->mVersion &&
       last.generation == AbstractClassRep::fieldListGeneration())
      return last.entry;
   // Another object: where the field lay in the last one, noted plain for its class.
   if (slot.site == site && slot.name == name)
      if (DynamicFieldDictionary::Entry* entry = dict->slotEntry(slot.fieldSlot);
          entry && entry->slotName == name && entry->plainSince == plainFieldStamp(AbstractClassRep::fieldListGeneration()))
         return entry;
   return searchFieldAt(slot, site, object, name);
}

/// What a method or parent call found last: the entry `name` resolves to in namespace `ns` while
/// the namespace change counter held `sequence`. The result depends on those three only, so a
/// slot is trusted whoever filled it. A slot per site's and namespace's low address bits, so a
/// site that sees objects of a few classes in turn keeps one slot for each.
namespace
{
   struct MethodSite
   {
      Namespace* ns = nullptr;
      StringTableEntry name = nullptr;
      U32 sequence = 0;
      Namespace::Entry* entry = nullptr;
   };
   MethodSite gMethodSites[512];
}

__attribute__((noinline)) static Namespace::Entry* searchAt(MethodSite& slot, Namespace* ns, StringTableEntry name)
{
   Namespace::Entry* entry = ns->lookup(name);
   slot = {ns, name, Namespace::mCacheSequence, entry};
   return entry;
}

static inline Namespace::Entry* lookupAt(const CodeWord* site, Namespace* ns, StringTableEntry name)
{
   MethodSite& slot = gMethodSites[((uintptr_t)site / sizeof(CodeWord) + (uintptr_t)ns / 64) & 511];
   if (slot.ns == ns && slot.name == name && slot.sequence == Namespace::mCacheSequence)
      return slot.entry;
   return searchAt(slot, ns, name);
}

/// A native function called where it may not be (tools only) or with the wrong number of
/// arguments: says so. (Out of line: the interpreter's frame stays small.)
__attribute__((noinline, cold)) static void refuseNativeCall(const Namespace::Entry* nsEntry, StringTableEntry fnName,
                                                             const char* fileLine)
{
   const char* nsName = nsEntry->mNamespace && nsEntry->mNamespace->mName ? nsEntry->mNamespace->mName : "";
   if (nsEntry->mToolOnly)
   {
      Con::printErrorOfType(ConsoleLogEntry::Script,
                            "%s: %s::%s - attempting to call tools only function from outside of tools.", fileLine,
                            nsName, fnName);
      return;
   }
   Con::printWarningOfType(ConsoleLogEntry::Script, "%s: %s::%s - wrong number of arguments.", fileLine, nsName,
                           fnName);
   Con::printWarningOfType(ConsoleLogEntry::Script, "%s: usage: %s", fileLine, nsEntry->mUsage ? nsEntry->mUsage : "");
}

/// Whether a text is a plain object id (up to nine digits, the usual case), and which.
static bool plainObjectId(const char* text, U32& id)
{
   id = 0;
   const char* digit = text;
   while (*digit >= '0' && *digit <= '9' && digit - text < 9)
      id = id * 10 + (U32)(*digit++ - '0');
   return digit > text && !*digit;
}

/// The FieldRun a site names for the field named at word nameAt; null when the site's word no
/// longer holds the run (a site taken over by another use).
static inline CodeBlock::FieldRun* fieldRunAt(std::vector<CodeBlock::FieldRun>& runs, const CodeWord* code,
                                              const CodeBlock::VariableSite& run, U32 nameAt)
{
   // (The bound compared in bytes: no division by the run's size.)
   const size_t bytes = (const char*)(runs.data() + runs.size()) - (const char*)runs.data();
   if ((size_t)run.target * sizeof(CodeBlock::FieldRun) >= bytes || runs[run.target].name != (StringTableEntry)code[nameAt])
      return nullptr;
   return &runs[run.target];
}

/// A dynamic field's number (DynamicFieldDictionary::numberOf), without a call once read.
static inline F64 fieldNumber(DynamicFieldDictionary::Entry* entry)
{
   return entry->hasNumber ? entry->number : DynamicFieldDictionary::numberOf(entry);
}

/// The text of a field written as a number, as the current string; a whole number below a million
/// is kept there as that number too.
static void setFieldText(DynamicFieldDictionary::Entry* entry)
{
   const char* text = entry->text();
   if (consoleKeepsAsWholeNumber(entry->number))
      STR.setNumberText(text, (S32)entry->number);
   else
      STR.setStringValue(text, entry->length);
}

/// The object a variable holding a name noted when it last looked the name up (registered, or
/// null for none), in obj, while that note holds; false otherwise.
static inline bool notedObjectOf(const VariableEntry* ve, SimObject*& obj)
{
   if (ve->type != VariableEntry::TypeInternalString || ve->namedChanges != SimNameDictionary::changes())
      return false;
   obj = (SimObject*)ve->dataPtr;
   return true;
}

/// The object a variable's value names by its plain id or plain name (a registered object), or
/// null; a name found is noted in the variable.
static inline SimObject* objectOfVariable(VariableEntry* ve)
{
   U32 id;
   if (ve->type == VariableEntry::TypeInternalInt)
   {
      if (ve->ival <= 0 || ve->ival > 999999999)
         return nullptr;
      id = (U32)ve->ival;
   }
   else if (ve->type != VariableEntry::TypeInternalString || !ve->sval)
      return nullptr;
   else if (SimObject* noted; notedObjectOf(ve, noted))
      return noted;
   else if (!plainObjectId(ve->sval, id))
   {
      SimObject* named = nullptr;
      if (!objectOfName(ve->sval, named))
         return nullptr;
      ve->dataPtr = named;
      ve->namedChanges = (U32)SimNameDictionary::changes();
      return named;
   }
   return findObjectByPlainId(id);
}

/// Whether the class (rep) has no static field of the name a field run reads, at the field
/// lists' generation; a class found without one is noted on the run.
static bool classLacksField(CodeBlock::FieldRun& run, const AbstractClassRep* rep, U64 generation)
{
   if (rep && run.rep == rep && run.repGeneration == generation)
      return true;
   if (AbstractClassRep::findField(rep, run.name))
      return false;
   run.rep = rep;
   run.repGeneration = generation;
   return true;
}

__attribute__((noinline)) static DynamicFieldDictionary::Entry* searchFieldOfRun(CodeBlock::FieldRun& run,
                                                                                 SimObject* object,
                                                                                 DynamicFieldDictionary* dict,
                                                                                 U64 generation)
{
   DynamicFieldDictionary::Entry* entry = dict->findDynamicField(run.name);
   if (!entry)
      return nullptr;
   if (entry->plainSince != plainFieldStamp(generation))
   {
      if (!classLacksField(run, object->getClassRep(), generation))
         return nullptr;
      entry->plainSince = plainFieldStamp(generation);
   }
   run.slot = dict->slotOf(entry);
   return entry;
}

/// A dynamic field the object lacks, made by a field run's store with the number given (what
/// SimObject::writeDynamicNumber does, with the run's note of the class's static fields in place
/// of a search): its entry, noted plain and as the run's slot, so that the next access finds it
/// at once; null where the object takes no dynamic fields or its class has a static field of
/// the name (the store then runs its entries).
static DynamicFieldDictionary::Entry* addFieldOfRun(CodeBlock::FieldRun& run, SimObject* object, F64 number)
{
   const U32 flags = object->getFlags();
   const U64 generation = AbstractClassRep::fieldListGeneration();
   if (!(flags & SimObject::ModDynamicFields) || !classLacksField(run, object->getClassRep(), generation))
      return nullptr;
   DynamicFieldDictionary::Entry* entry = object->addDynamicNumber(run.name, number);
   entry->plainSince = plainFieldStamp(generation);
   run.slot = object->getFieldDictionary()->slotOf(entry);
   return entry;
}

/// The entry of the dynamic field a field run names, where a plain access reads and writes it
/// directly (see plainFieldAt); null otherwise. An object whose dictionary slot of the run's last
/// entry holds the name, noted as no static field of the class at this generation, has it
/// there (objects of one class made alike and met in turn); otherwise its own dictionary is
/// searched. (dict is the object's, as dynamicFieldsOf gives it; generation the field lists'
/// now.)
static inline DynamicFieldDictionary::Entry* fieldOfRunIn(CodeBlock::FieldRun& run, SimObject* object,
                                                          DynamicFieldDictionary* dict, U64 generation)
{
   if (DynamicFieldDictionary::Entry* entry = dict->slotEntry(run.slot))
      if (entry->slotName == run.name && entry->plainSince == plainFieldStamp(generation))
         return entry;
   return searchFieldOfRun(run, object, dict, generation);
}

/// The dictionary of an object whose dynamic fields a plain access may read and write
/// directly; null otherwise.
static inline DynamicFieldDictionary* dynamicFieldsOf(SimObject* object)
{
   DynamicFieldDictionary* dict = object->getFieldDictionary();
   return object->getFlags() & SimObject::ModDynamicFields ? dict : nullptr;
}

static inline DynamicFieldDictionary::Entry* fieldOfRun(CodeBlock::FieldRun& run, SimObject* object)
{
   DynamicFieldDictionary* dict = dynamicFieldsOf(object);
   return dict ? fieldOfRunIn(run, object, dict, AbstractClassRep::fieldListGeneration()) : nullptr;
}

/// Whether the object has neither a static field nor a dynamic one of the name a field run
/// reads (readField then gives an empty text).
static bool lacksField(CodeBlock::FieldRun& run, SimObject* object)
{
   if ((object->getFlags() & SimObject::ModStaticFields) &&
       !classLacksField(run, object->getClassRep(), AbstractClassRep::fieldListGeneration()))
      return false;
   const DynamicFieldDictionary* dict = object->getFlags() & SimObject::ModDynamicFields ? object->getFieldDictionary() : nullptr;
   return !dict || !dict->findDynamicField(run.name);
}

/// The object a statement's local names, when what the statement found last still holds for
/// it (see CodeBlock::FieldRun::Statement): then f's and g's entries are the memo's too.
static inline SimObject* objectOfStatement(const CodeBlock::FieldRun::Statement& memo, const VariableEntry* ve)
{
   if (ve->type != VariableEntry::TypeInternalInt || ve->ival != memo.id ||
       memo.removals != SimIdDictionary::removals() || memo.run != gFoundRun)
      return nullptr;
   const DynamicFieldDictionary* dict = dynamicFieldsOf(memo.object);
   if (!dict || dict->mSerial != memo.serial || dict->mVersion != memo.version ||
       memo.generation != AbstractClassRep::fieldListGeneration())
      return nullptr;
   return memo.object;
}

/// The table a variable name lives in: the globals, or the current call frame (none at top level).
static inline VariableDictionary* variableTable(StringTableEntry var)
{
   if (var && var[0] == '$')
      return &gScriptState.globalVars;
   return gScriptState.stack.empty() ? nullptr : gScriptState.stack.back();
}

/// Finds (with create: makes) a variable in its table, with the console's warnings.
static VariableEntry* findVariable(VariableDictionary* dict, StringTableEntry var, bool create)
{
   VariableEntry* ve = nullptr;
   if (dict)
      ve = create ? dict->add(var) : dict->lookup(var);
   else if (create)
      Con::printWarningOfType(ConsoleLogEntry::Script, "Accessing local variable in global scope... failed: %s", var);
   if (!ve && !create && Con::gWarnUndefinedScriptVariables)
      Con::printWarningOfType(ConsoleLogEntry::Script, "Variable referenced before assignment: %s", var);
   return ve;
}

/// The variable a SetVariableFromString names: the array element found before it (with the
/// entry it remembers), or the one the string stack's text names.
/// The variable of an element found through the table (the entry it remembers, else found by
/// its name, or made with create), or of the name the string stack's text holds (element null).
static VariableEntry* elementEntry(ArrayNames::Element* element, bool create)
{
   StringTableEntry var = element ? element->name : StringTable->insert(STR.getStringValue());
   VariableDictionary* dict = variableTable(var);
   VariableEntry* ve = element ? element->remembered(dict) : nullptr;
   if (!ve)
   {
      ve = findVariable(dict, var, create);
      if (element)
         element->remember(dict, ve);
   }
   return ve;
}

[[gnu::noinline]] static VariableEntry* elementVariable(bool create)
{
   return elementEntry(ArrayNames::take(), create);
}

/// The entry a variable site that is no frame slot (a global, mostly) found last, while its
/// table has lost no entry since; else null.
static inline VariableEntry* rememberedAtSite(const CodeBlock::VariableSite& site, const VariableDictionary* dict)
{
   return site.entry && dict && dict->hashTable && site.stamp == dict->hashTable->stamp ? site.entry : nullptr;
}

/// Keeps what a variable site that is no frame slot found (only table entries: a slot's
/// presence changes without a stamp).
static inline void rememberAtSite(CodeBlock::VariableSite& site, const VariableDictionary* dict, VariableEntry* ve)
{
   if (dict && dict->hashTable)
   {
      site.entry = dict->isSlot(ve) ? nullptr : ve;
      site.stamp = dict->hashTable->stamp;
   }
}

/// What the last look-up of $instantGroup found: its entry (kept as a variable site keeps
/// its own, while the globals' table has lost no entry), or its absence (a null entry), which
/// holds while the table has also gained none (its count then).
static CodeBlock::VariableSite sInstantGroupSite = {};
static S32 sInstantGroupCountWhenAbsent = -1;

[[gnu::noinline]] static const char* lookUpInstantGroup()
{
   static const StringTableEntry name = StringTable->insert("$instantGroup");
   VariableDictionary* globals = &gScriptState.globalVars;
   VariableEntry* ve = globals->lookup(name);
   rememberAtSite(sInstantGroupSite, globals, ve);
   const VariableDictionary::HashTableData* table = globals->hashTable;
   sInstantGroupCountWhenAbsent = ve || !table ? -1 : table->count;
   // (Absent, the full read gives "" and the warning of undefined variables, when asked for.)
   return ve ? ve->getStringValue() : globals->getVariable(name);
}

/// The value of $instantGroup, read for every object made: what a look-up of the global
/// gives, without one while what the last found still holds.
ORV_HOT_FORCE_INLINE static const char* instantGroupName()
{
   const VariableDictionary::HashTableData* table = gScriptState.globalVars.hashTable;
   if (table && sInstantGroupSite.stamp == table->stamp)
   {
      if (VariableEntry* ve = sInstantGroupSite.entry)
         return ve->getStringValue();
      if (sInstantGroupCountWhenAbsent == table->count && !Con::gWarnUndefinedScriptVariables)
         return "";
   }
   return lookUpInstantGroup();
}

/// The variable a SetVariable (create: SetVariableCreate) of a name without a frame slot
/// names, through its site: what SetVariable does for it, warnings included.
static inline VariableEntry* siteVariable(CodeBlock::VariableSite& site, StringTableEntry var, bool create)
{
   VariableDictionary* dict = variableTable(var);
   if (VariableEntry* ve = rememberedAtSite(site, dict))
      return ve;
   VariableEntry* ve = findVariable(dict, var, create);
   rememberAtSite(site, dict, ve);
   return ve;
}

/// Writes the text just saved on the string stack into a present dynamic field when it fits
/// its buffer, with the number it reads as when the instruction knows it: an int's text, or a
/// whole float below a million (printed as that integer). False when the field must take the
/// general write.
static bool storeInField(DynamicFieldDictionary::Entry* entry, U32 instruction)
{
   const char* text = STR.getStringValue();
   F64 number = 0;
   bool known = false;
   if (instruction == SaveFieldInt)
   {
      number = (F64)(S32)(intTop ? intStack[intTop] : 0);
      known = true;
   }
   else if (instruction == SaveFieldFloat)
   {
      number = floatTop ? floatStack[floatTop] : 0.0;
      known = number > -1e6 && number < 1e6 && number == (F64)(S32)number && !std::signbit(number);
   }
   else
   {
      // A number formatted for the field (`%obj.x = %obj.x + 1;`) is still known as one.
      S32 value = 0;
      known = STR.currentNumber(value);
      number = value;
   }
   return DynamicFieldDictionary::overwrite(entry, text, (U32)std::strlen(text), known ? &number : nullptr);
}

/// Whether a dynamic field may keep `number` without its text (isFloat: its text is "%g", which
/// DynamicFieldDictionary::keepsAsNumber allows for, changing number to what it keeps; else
/// "%d", which only a whole number below a million shares).
static inline bool keepsInField(F64& number, bool isFloat)
{
   return isFloat ? DynamicFieldDictionary::keepsAsNumber(number, number) : consoleKeepsAsWholeNumber(number);
}

/// A whole number on its way into a dynamic field (`%obj.x = %obj.x + 1;`): the conversion to
/// text before the field store leaves it here instead, and the store takes it as a number (the
/// field makes its text when something reads it). Kept only when the instructions between are
/// exactly the object and field naming of a statement, so nothing else reads the text; the
/// store's site, the string's start and the run name the number it is for.
namespace
{
   struct HeldFieldNumber
   {
      const CodeWord* site = nullptr;
      U32 start = 0;
      U64 run = 0;
      F64 number = 0;   // as the field keeps it (DynamicFieldDictionary::keepsAsNumber)
   };
   HeldFieldNumber gHeldFieldNumber;
}

/// At a conversion of `number` to text (ip just behind it; isFloat: "%g", else "%d"): whether a
/// plain field store statement follows, `<value> Advance SetVariable v LoadVariableString
/// SetObject SetField f TerminateRewind SaveFieldString StringToNone`; when it does, the number
/// is held for it. Not where a Return follows: a function or an eval ending in the store
/// returns the text the store leaves.
static bool holdNumberForField(const CodeWord* code, U32 ip, U32 codeSize, F64 number, bool isFloat)
{
   if (ip + 10 >= codeSize || code[ip] != AdvanceString || code[ip + 1] != SetVariable ||
       code[ip + 3] != LoadVariableString || code[ip + 4] != SetObject || code[ip + 5] != SetField ||
       code[ip + 7] != TerminateRewindString || code[ip + 8] != SaveFieldString || code[ip + 9] != StringToNone ||
       code[ip + 10] == Return || !keepsInField(number, isFloat))
      return false;
   gHeldFieldNumber = {&code[ip + 8], STR.mStart, gFoundRun, number};
   return true;
}

/// `$=`: whether two texts are the same when letters A to Z are taken as lower case.
static inline bool sameTextNoCase(const char* text, const char* constant)
{
   for (;; text++, constant++)
   {
      U8 a = (U8)*text, b = (U8)*constant;
      if (a != b)
      {
         a = a >= 'A' && a <= 'Z' ? U8(a + 32) : a;
         b = b >= 'A' && b <= 'Z' ? U8(b + 32) : b;
         if (a != b)
            return false;
      }
      if (!a)
         return true;
   }
}

/// Whether a string comparison with a constant text follows (ip behind the push of its left
/// side): `LoadString c CompareStrings`, with room for the push it saves.
static inline bool comparesWithConstant(const CodeWord* code, U32 ip, U32 codeSize)
{
   return ip + 2 < codeSize && code[ip] == LoadString && code[ip + 2] == CompareStrings &&
          STR.mStartStackSize < StringStack::MaxStackDepth;
}

/// At a field store: the number held for it, if any (taken: it serves once).
static bool takeHeldFieldNumber(const CodeWord* site, F64& number)
{
   HeldFieldNumber& held = gHeldFieldNumber;
   if (held.site != site || held.start != STR.mStart || held.run != gFoundRun)
      return false;
   held.site = nullptr;
   number = held.number;
   return true;
}

/// The number a field store writes without its text, if any (see storeNumberInField).
static inline bool fieldStoreNumber(U32 instruction, bool isHeld, F64 held, F64& number)
{
   if (isHeld)
      number = held;
   else if (instruction == SaveFieldInt)
      number = (F64)(S32)(intTop ? intStack[intTop] : 0);
   else if (instruction == SaveFieldFloat)
      number = floatTop ? floatStack[floatTop] : 0.0;
   else
      return false;
   return isHeld || keepsInField(number, instruction == SaveFieldFloat);
}

/// Writes the value of a field store as a number without text into a present dynamic field,
/// when the number allows (see keepsInField): the value of `+=` and kin on the number stacks,
/// or one held for the store (kept already).
static bool storeNumberInField(DynamicFieldDictionary::Entry* entry, U32 instruction, bool isHeld, F64 held)
{
   F64 number;
   if (!fieldStoreNumber(instruction, isHeld, held, number))
      return false;
   DynamicFieldDictionary::storeNumber(entry, number);
   return true;
}

static void reportOverflow(CodeBlock* block, U32 ip)
{
   if (gUnwinding)
      return;
   gUnwinding = true;
   Con::printError("%s: script stack overflow", block->getFileLine(ip));
}

static inline bool pushInt(S64 v)
{
   if (intTop >= IntStackSize)
      return false;
   intStack[++intTop] = v;
   return true;
}

/// Whether the len bytes at text and a constant are the same text, as sameTextNoCase.
static inline bool sameSliceNoCase(const char* text, U32 len, const char* constant)
{
   for (U32 i = 0; i < len; i++)
   {
      U8 a = (U8)text[i], b = (U8)constant[i];
      if (a != b)
      {
         a = a >= 'A' && a <= 'Z' ? U8(a + 32) : a;
         b = b >= 'A' && b <= 'Z' ? U8(b + 32) : b;
         if (a != b)
            return false;   // (also where the constant ends first)
      }
   }
   return !constant[len];
}

/// `native(...) $= "constant"` (the call at callIp, its constants in strings, ret the native's
/// text result, or its first len bytes when len is given): the result compared where the
/// native left it, not copied first; false when the instructions run one by one.
static bool compareNativeText(CodeBlock* block, U32 callIp, const char* strings, const char* ret, U32 len = ~0u)
{
   const CodeWord* code = block->code;
   const U32 at = callIp + 4;   // the AdvanceStringWithNul behind the call's three operands
   if (gUnwinding || !comparesWithConstant(code, at + 1, block->codeSize))
      return false;
   const char* constant = strings ? strings + code[at + 2] : "";
   const bool same = len != ~0u ? sameSliceNoCase(ret, len, constant) : sameTextNoCase(ret ? ret : "", constant);
   STR.setEmpty();
   if (!pushInt(same ? 1 : 0))
      reportOverflow(block, at + 1);
   return true;
}

static inline bool pushFloat(F64 v)
{
   if (floatTop >= FloatStackSize)
      return false;
   floatStack[++floatTop] = v;
   return true;
}

static inline S64 popInt()
{
   return intTop ? intStack[intTop--] : 0;
}

static inline F64 popFloat()
{
   return floatTop ? floatStack[floatTop--] : 0.0;
}

ORV_HOT_FORCE_INLINE static S64 floatToInt(F64 v)
{
   if (v != v)
      return 0;
   if (v >= 9.2233720368547758e18)
      return INT64_MAX;
   if (v <= -9.2233720368547758e18)
      return INT64_MIN;
   return (S64)v;
}

// A script function's result (ret; its number in retNumber when it is a whole number) as the
// instruction behind the call (next) takes it: a whole number's conversion to a number or to
// nothing is done at once (then that instruction is done: 1, or 2 when the push overflowed,
// for the caller to report); else it is made the current string (0).
ORV_HOT_FORCE_INLINE static U32 takeCallResult(const char* ret, const ReturnNumber& retNumber, U32 next)
{
   if (ret && ret == retNumber.text)
   {
      if (next == StringToFloat || next == StringToInt || next == StringToNone)
         return next == StringToFloat ? (pushFloat(retNumber.value) ? 1 : 2)
                : next == StringToInt ? (pushInt(retNumber.value) ? 1 : 2)
                                      : 1;
      if (ret == gNumberOnlyText)
         STR.setIntValue(retNumber.value);
      else
         STR.setNumberText(ret, retNumber.value);
   }
   else if (!ret || !*ret)
      STR.setEmpty();   // a function without a body, or one that gave nothing
   else
      STR.setStringValue(ret);
   return 0;
}

// A native's text result made the current string (where it may lie already).
ORV_HOT_FORCE_INLINE static void takeNativeText(const char* ret)
{
   if (ret != STR.getStringValue())
      STR.setStringValue(ret ? ret : "");
   else
   {
      STR.dropNumber();
      STR.mLen = (U32)strlen(ret);
   }
}

// A void native's run: its result is empty, and a use of it (next, the instruction behind the
// call at callIp, other than StringToNone) is warned of.
ORV_HOT_FORCE_INLINE static void runVoidNative(CodeBlock* block, Namespace::Entry* entry, SimObject* obj, U32 argc,
                                               const char** argv, U32 callIp, U32 next, StringTableEntry fnName,
                                               const char* functionName)
{
   entry->cb.mVoidCallbackFunc(obj, (S32)argc, argv);
   STR.popFrame();
   STR.setEmpty();
   if (next != StringToNone)
      Con::printWarningOfType(ConsoleLogEntry::Script, "%s: Call to %s in %s uses result of void function call.",
                              block->getFileLine(callIp), fnName, functionName ? functionName : "");
}

// A native's number (an Int, Bool or Float callback's result).
ORV_HOT_FORCE_INLINE static F64 nativeNumber(Namespace::Entry* entry, SimObject* obj, U32 argc, const char** argv)
{
   if (entry->mType == Namespace::Entry::IntCallbackType)
      return entry->cb.mIntCallbackFunc(obj, (S32)argc, argv);
   if (entry->mType == Namespace::Entry::BoolCallbackType)
      return entry->cb.mBoolCallbackFunc(obj, (S32)argc, argv) ? 1 : 0;
   return entry->cb.mFloatCallbackFunc(obj, (S32)argc, argv);
}

// A native's number (result; isFloat: a Float callback's) as the instruction behind its call
// (next) would take it: pushed as a number (StringToInt, StringToFloat), dropped (StringToNone)
// or pushed as an argument (PushArgument), which is then done (true); else the current string.
ORV_HOT_FORCE_INLINE static bool takeNativeNumber(F64 result, bool isFloat, U32 next)
{
   const bool used = next == StringToInt || next == StringToFloat || next == StringToNone || next == PushArgument;
   if (next == PushArgument && isFloat)
      STR.pushFloatArgument(result);
   else if (next == PushArgument)
      STR.pushIntArgument((S32)result);
   else if (next == StringToInt)
      pushInt(isFloat ? floatToInt(result) : (S64)(S32)result);
   else if (next == StringToFloat)
      pushFloat(result);
   else if (!used && isFloat)
      STR.setFloatValue(result);
   else if (!used)
      STR.setIntValue((S32)result);
   return used;
}

// Word n (0-2) of a space-separated text, and its replacement.
static std::string getComponent(const char* text, U32 index)
{
   const char* p = text;
   for (U32 i = 0; i < index; i++)
   {
      const char* sp = strchr(p, ' ');
      if (!sp)
         return std::string();
      p = sp + 1;
   }
   const char* end = strchr(p, ' ');
   return end ? std::string(p, end - p) : std::string(p);
}

static std::string setComponent(const char* text, U32 index, const char* value)
{
   std::string out;
   const char* p = text;
   U32 i = 0;
   for (; i < index; i++)
   {
      const char* sp = strchr(p, ' ');
      if (!sp)
      {
         out += p;
         p += strlen(p);
         // Missing words are added as single spaces.
         for (; i < index; i++)
            out += ' ';
         break;
      }
      out.append(p, sp - p + 1);
      p = sp + 1;
   }
   out += value;
   if (*p)
   {
      const char* end = strchr(p, ' ');
      if (end)
         out += end;
   }
   return out;
}

static S32 componentIndex(StringTableEntry field)
{
   if (!field || !field[0] || field[1])
      return -1;
   char c = field[0];
   if (c == 'x' || c == 'X')
      return 0;
   if (c == 'y' || c == 'Y')
      return 1;
   if (c == 'z' || c == 'Z')
      return 2;
   return -1;
}

/// What SetField does to the index texts: the current one becomes the previous one.
static inline void shiftFieldIndex(RunText& current, RunText& previous)
{
   if (!current.empty() || !previous.empty())
   {
      previous.swap(current);
      current.clear();
   }
}

/// The component `field` names (".x", ".y", ".z") of the previous field's text, or of the
/// current string when there is none; kept until the next call.
__attribute__((noinline)) static const char* componentOf(SimObject* prev, StringTableEntry prevField,
                                                        const char* prevIndex, StringTableEntry field)
{
   static std::string component;
   const S32 index = componentIndex(field);
   std::string source;
   if (prev && prevField)
   {
      const char* v = prev->readField(prevField, prevIndex);
      source = v ? v : "";
   }
   else
      source = STR.getStringValue();
   component.clear();
   if (index >= 0 && !source.empty())
      component = getComponent(source.c_str(), (U32)index);
   return component.c_str();
}

static std::string namespaceChain(Namespace* ns)
{
   std::string out;
   for (; ns; ns = ns->mParent)
   {
      if (!out.empty())
         out += " -> ";
      out += ns->mName ? ns->mName : "";
   }
   return out;
}

// ---- appending to a string variable in place -----------------------------------------------
//
// `%s = %s @ <expr>;` (and the SPC/TAB/NL and comma forms, and chains of them) compiles to
//    SetVariable %s; LoadVariableString; Advance...; <expr>; RewindString; [Advance...; <expr>;
//    RewindString;] SetVariableCreate %s; SaveVariableString
// Run as written, each statement copies the whole text twice (onto the string stack and back),
// so building a text costs quadratic time. Where the appended expressions cannot run script,
// write a variable or read an object (loads, literals, arithmetic, nested joins), the variable
// keeps its text while they run: the load is skipped, the pieces are joined on the string stack
// as usual, and the save appends them to the variable's own buffer. Afterwards the string stack
// holds the pieces only, not the whole text; that is safe only where every path from the
// statement writes the stack's current string before anything reads it. Elsewhere the whole text
// is copied back onto the stack (one copy instead of two).

namespace
{
   enum : U32
   {
      AppendUnknown = 0,   // not looked at yet
      AppendNone = 1,      // not such a statement
      // Otherwise 2 + 2 * (ip of the SaveVariableString) + 1 when the text is read after it.
   };

   inline bool isJoinAdvance(const CodeWord* code, U32 ip, U32 codeSize)
   {
      const CodeWord op = code[ip];
      if (op == AdvanceString || op == AdvanceStringWithUnderscore)
         return true;
      // A NUL separator would end the variable's text there.
      return op == AdvanceStringWithChar && ip + 1 < codeSize && (char)code[ip + 1] != 0;
   }

   // Instructions of an appended expression: they neither run script nor change variables.
   inline bool isPlainOperand(CodeWord op)
   {
      switch (op)
      {
         case LoadString: case LoadIdentifier: case LoadInt: case LoadFloat:
         case SetVariable: case LoadVariableString: case LoadVariableInt: case LoadVariableFloat:
         case IntToString: case FloatToString: case StringToInt: case StringToFloat:
         case IntToFloat: case FloatToInt:
         case CompareEqual: case CompareGreater: case CompareGreaterEqual: case CompareLess:
         case CompareLessEqual: case CompareNotEqual: case Xor: case Mod: case BitAnd: case BitOr:
         case Not: case NotFloat: case Complement: case ShiftRight: case ShiftLeft:
         case Add: case Subtract: case Multiply: case Divide: case Negate:
            return true;
         default:
            return false;
      }
   }

   // Whether every path from ip writes the string stack's current string before reading it
   // (followed through jumps, a bounded look; false when unsure).
   bool currentStringUnread(const CodeWord* code, U32 codeSize, U32 start)
   {
      U32 pending[16];
      U32 pendingCount = 0;
      U32 seen[64];
      U32 seenCount = 0;
      pending[pendingCount++] = start;
      U32 budget = 256;
      while (pendingCount)
      {
         U32 ip = pending[--pendingCount];
         for (;;)
         {
            if (budget-- == 0)
               return false;
            bool known = false;
            for (U32 i = 0; i < seenCount; i++)
               known = known || seen[i] == ip;
            if (known)
               break;
            if (seenCount == 64)
               return false;
            seen[seenCount++] = ip;
            const S32 operands = getOperandCount(code, ip, codeSize);
            if (operands < 0 || ip + 1 + (U32)operands > codeSize)
               return false;
            const CodeWord op = code[ip];
            const U32 next = ip + 1 + (U32)operands;
            if (op == LoadString || op == LoadIdentifier || op == IntToString || op == FloatToString)
               break;   // written
            if (op == LoadVariableString)
            {
               // Taking an object straight from the variable writes nothing.
               if (next < codeSize && code[next] == SetObject)
                  return false;
               break;
            }
            if (op == PushFrame)
            {
               // The call that closes this frame writes its result unless a conversion
               // takes it straight off.
               U32 depth = 0;
               U32 at = next;
               for (U32 steps = 0;; steps++)
               {
                  const S32 n = getOperandCount(code, at, codeSize);
                  if (steps > 256 || n < 0 || at + 1 + (U32)n > codeSize || code[at] == CreateObject ||
                      code[at] == Return || code[at] == DefineFunction)
                     return false;
                  if (code[at] == PushFrame)
                     depth++;
                  else if (code[at] == Call || code[at] == CallResolve)
                  {
                     if (depth == 0)
                        break;
                     depth--;
                  }
                  at += 1 + (U32)n;
               }
               const U32 after = at + 4;
               if (after >= codeSize || code[after] == StringToInt || code[after] == StringToFloat ||
                   code[after] == StringToNone)
                  return false;
               break;
            }
            if (op == Jump)
            {
               ip = (U32)code[ip + 1];
               continue;
            }
            if (op == JumpIfFloatFalse || op == JumpIfFloatTrue || op == JumpIfIntFalse ||
                op == JumpIfIntTrue || op == JumpIfIntFalseKeep || op == JumpIfIntTrueKeep)
            {
               if (pendingCount == 16)
                  return false;
               pending[pendingCount++] = (U32)code[ip + 1];
               ip = next;
               continue;
            }
            const bool neutral = op == SetVariable || op == SetVariableCreate || op == LoadVariableInt ||
                                 op == LoadVariableFloat || op == SaveVariableInt || op == SaveVariableFloat ||
                                 op == LoadInt || op == LoadFloat || op == IntToNone || op == FloatToNone ||
                                 op == StringToNone || op == IntToFloat || op == FloatToInt ||
                                 (op != LoadVariableString && op != StringToInt && op != StringToFloat &&
                                  op != IntToString && op != FloatToString && isPlainOperand(op));
            if (!neutral)
               return false;
            ip = next;
         }
      }
      return true;
   }

   // Looks at the load at ip (LoadVariableString after SetVariable): AppendNone, or the
   // statement's save and whether the text is read after it.
   U32 findAppendSite(const CodeWord* code, U32 codeSize, U32 ip)
   {
      if (ip < 2 || (code[ip - 2] != SetVariable && code[ip - 2] != SetVariableCreate) || !code[ip - 1])
         return AppendNone;
      const CodeWord var = code[ip - 1];
      U32 at = ip + 1;
      for (U32 pieces = 0; pieces < 64; pieces++)
      {
         if (at >= codeSize || !isJoinAdvance(code, at, codeSize))
            return AppendNone;
         at += code[at] == AdvanceStringWithChar ? 2 : 1;
         U32 depth = 1;
         for (U32 steps = 0; depth; steps++)
         {
            const S32 n = getOperandCount(code, at, codeSize);
            if (steps > 256 || n < 0 || at + 1 + (U32)n > codeSize)
               return AppendNone;
            const CodeWord op = code[at];
            if (op == RewindString || op == TerminateRewindString)
            {
               if (depth == 1 && op != RewindString)
                  return AppendNone;
               depth--;
            }
            else if (isJoinAdvance(code, at, codeSize))
               depth++;
            else if (!isPlainOperand(op))
               return AppendNone;
            at += 1 + (U32)n;
         }
         if (at + 2 < codeSize && code[at] == SetVariableCreate && code[at + 1] == var &&
             code[at + 2] == SaveVariableString)
         {
            const U32 save = at + 2;
            return 2 + 2 * save + (currentStringUnread(code, codeSize, save + 1) ? 0 : 1);
         }
      }
      return AppendNone;
   }
}

// What LoadVariableString leaves for a variable that exists.
static inline void loadVariableText(VariableEntry* ve)
{
   if (ve->type == VariableEntry::TypeInternalString)
   {
      if (ve->sval)
         STR.setStringValue(ve->sval, ve->textLength());
      else
         STR.setEmpty();
   }
   else if (ve->type == VariableEntry::TypeInternalFloat)
      STR.setFloatValue(ve->fval);
   else if (ve->type == VariableEntry::TypeInternalInt)
      STR.setIntValue(ve->ival);
   else
      STR.setStringValue(ve->getStringValue());
}

// What SaveVariableString does to a variable: the text of a whole number is kept as that
// number (the same text).
[[gnu::always_inline]] static inline void saveVariableText(VariableEntry* ve)
{
   S32 number;
   if (ve->type <= VariableEntry::TypeInternalString && STR.currentNumber(number))
      ve->setIntValue(number);
   else
      ve->setStringValue(STR.getStringValue(), STR.getStringLength());
}

// An append statement running (see findAppendSite): the variable, and the string stack's start
// and depth when its load was skipped.
struct AppendRun
{
   VariableEntry* to = nullptr;
   U32 start = 0;
   U32 depth = 0;
};

// The statement's one literal piece (with its separator, 0 for none) appended at once, the
// string stack's current string left empty; false (nothing done) when the text would outgrow
// the string stack.
static inline bool appendLiteralPiece(VariableEntry* ve, char separator, const char* piece, U32 len)
{
   if ((U64)STR.mStart + ve->textLength() + len + 2 > StringStack::sizeLimit())
      return false;
   if (separator)
      ve->appendText(&separator, 1);
   ve->appendText(piece, len);
   STR.setEmpty();
   return true;
}

// At the skipped load: the pieces are joined from an empty string.
static inline void beginAppend(AppendRun& run, VariableEntry* ve)
{
   run.to = ve;
   STR.setEmpty();
   run.start = STR.mStart;
   run.depth = STR.mStartStackSize;
}

// At the statement's save: the joined pieces appended to the variable's text (copied back onto
// the string stack when readAfter), true; or, when the pieces did not end where they began
// (or the text would outgrow the stack), the variable's text put in front of them, false: the
// save then runs as written (unless the stack overflowed).
static inline bool finishAppend(const AppendRun& run, bool readAfter)
{
   VariableEntry* from = run.to;
   const U32 pieces = STR.getStringLength();
   if (from == gScriptState.currentVariable && STR.mStart == run.start && STR.mStartStackSize == run.depth &&
       (U64)run.start + from->textLength() + pieces + 1 <= StringStack::sizeLimit())
   {
      const U32 len = from->appendText(STR.getStringValue(), pieces);
      if (readAfter)
         STR.setStringValue(from->sval, len);
      return true;
   }
   STR.prependText(from->sval ? from->sval : "", from->textLength());
   return false;
}

/// copyKeepingKind's commonest case on its own (a quick form's copy step takes it without a
/// call): a whole number into a plain variable. False, with nothing done, for anything else.
ORV_HOT_FORCE_INLINE static bool copyWholeNumber(const VariableEntry* from, VariableEntry* to)
{
   if (from->type != VariableEntry::TypeInternalInt || to->type > VariableEntry::TypeInternalString)
      return false;
   const S32 value = from->ival;
   to->setIntValue(value);
   STR.setIntValue(value);
   return true;
}

// A copy `to = from;` of one variable into another (a statement whose value nobody reads) with
// the value's kind: an integer stays one, a text is copied once, and a float whose text has no
// exponent is stored as the number that text reads as (consolePrintedNumber), so every read of
// `to`, as text or as either number, gives what storing the text would have given. The string
// stack is left holding the value as the load of its text leaves it (a function's last
// statement hands it on as its result). False, with nothing done, for any other value: a bound
// variable on either side, a float printed with an exponent (its text reads as another integer
// than the float's), infinity or NaN, a text too long for the string stack.
static bool copyKeepingKind(VariableEntry* from, VariableEntry* to)
{
   if (copyWholeNumber(from, to))
      return true;
   if (to->type > VariableEntry::TypeInternalString)
      return false;
   switch (from->type)
   {
      case VariableEntry::TypeInternalFloat:
      {
         const F64 value = from->fval;
         if (consoleKeepsAsWholeNumber(value))
         {
            // (its text is the integer's)
            to->setIntValue((S32)value);
            STR.setIntValue((S32)value);
            return true;
         }
         if (!std::isfinite(value))
            return false;
         const F64 printed = consolePrintedNumber(value);
         const F64 size = std::fabs(printed);
         if (!(printed == 0 || (size >= 1e-4 && size < 1e6)))
            return false;
         STR.setFloatValue(value);
         to->setFloatValue((F32)printed);
         return true;
      }
      case VariableEntry::TypeInternalString:
      {
         const U32 length = from->textLength();
         if ((U64)STR.mStart + length + 4096 > StringStack::sizeLimit())
            return false;
         const char* text = from->sval ? from->sval : "";
         STR.setStringValue(text, length);
         if (to != from)
         {
            to->setStringValue(text, length);
            to->textLen = length;
            if (!from->numbersStale)
            {
               to->numbersStale = false;
               to->ival = from->ival;
               to->fval = from->fval;
            }
         }
         return true;
      }
      default:
         return false;
   }
}

// The rest of a copy statement once its target is known (null: a name that names nothing, the
// text then going nowhere), kind kept where copyKeepingKind can, else as text.
static void finishCopy(VariableEntry* from, VariableEntry* to)
{
   if (to && copyKeepingKind(from, to))
      return;
   loadVariableText(from);
   if (to)
      saveVariableText(to);
}

// A numeric comparison instruction's result.
ORV_HOT_FORCE_INLINE static bool compareNumbers(U32 op, F64 left, F64 right)
{
   switch (op)
   {
      case CompareEqual: return left == right;
      case CompareGreater: return left > right;
      case CompareGreaterEqual: return left >= right;
      case CompareLess: return left < right;
      case CompareLessEqual: return left <= right;
      default: return left != right;
   }
}

// An integer instruction's result (Xor, BitAnd, BitOr, the shifts, Mod, LogicalAnd, LogicalOr).
ORV_HOT_FORCE_INLINE static S64 integerOperation(U32 op, S64 left, S64 right)
{
   switch (op)
   {
      case Xor: return left ^ right;
      case BitAnd: return left & right;
      case BitOr: return left | right;
      // Shift counts wrap at 64 as the processor's do.
      case ShiftRight: return left >> (right & 63);
      case ShiftLeft: return (S64)((U64)left << (right & 63));
      case Mod: return (right == 0 || right == -1) ? 0 : left % right;
      case LogicalAnd: return (left && right) ? 1 : 0;
      default: return (left || right) ? 1 : 0;
   }
}

// The start of a trace line: the word, then the function as "[package]Namespace::name".
static std::string traceLineStart(const char* word, StringTableEntry packageName, Namespace* thisNamespace,
                                  StringTableEntry functionName)
{
   std::string line = word;
   if (packageName)
   {
      line += "[";
      line += packageName;
      line += "]";
   }
   if (thisNamespace && thisNamespace->mName)
   {
      line += thisNamespace->mName;
      line += "::";
   }
   line += functionName;
   return line;
}

// The trace line of a function's start, with its arguments.
__attribute__((noinline, cold)) static void printEntering(StringTableEntry packageName, Namespace* thisNamespace,
                                                         StringTableEntry functionName, U32 argc, const char** argv)
{
   std::string line = traceLineStart("Entering ", packageName, thisNamespace, functionName);
   line += "(";
   for (U32 i = 0; i < argc; i++)
   {
      if (i)
         line += ", ";
      line += argv[i + 1];
   }
   line += ")";
   Con::printMessage("%s", line.c_str());
}

// The trace line of a function's end.
__attribute__((noinline, cold)) static void printLeaving(StringTableEntry packageName, Namespace* thisNamespace,
                                                        StringTableEntry functionName, const char* result)
{
   std::string line = traceLineStart("Leaving ", packageName, thisNamespace, functionName);
   line += "() - return ";
   line += result;
   Con::printMessage("%s", line.c_str());
}

// A call that found no function: says so (for a method, with the receiver and its namespaces).
__attribute__((noinline, cold)) static void reportUnknownCommand(CodeBlock* block, U32 callIp, StringTableEntry fnName,
                                                                 SimObject* obj, Namespace* ns)
{
   Con::printWarningOfType(ConsoleLogEntry::Script, "%s: Unknown command %s.", block->getFileLine(callIp), fnName);
   if (obj)
   {
      const char* nm = obj->getName();
      Con::printWarningOfType(ConsoleLogEntry::Script, "  Object %s(%d) %s", nm ? nm : "", (S32)obj->getId(),
                              namespaceChain(ns).c_str());
   }
}

// A method whose receiver has components (or behaviours) handling it runs on them first;
// false when the receiver is gone afterwards.
__attribute__((noinline)) static bool callOnComponentsOf(DynamicConsoleMethodComponent* dc, StringTableEntry fnName)
{
   const char* argv[StringStack::MaxArgs + 1];
   const U32 argc = STR.getArgs(fnName, argv);
   SimObjectRef guard(dc);
   dc->callOnComponents((S32)argc, argv, false);
   return guard.getObject() != nullptr;
}

// The rest of methodEntryAt: a receiver not found, or routed to its components, or without
// the method.
__attribute__((noinline)) static Namespace::Entry* methodEntryFrom(CodeBlock* block, U32 callIp,
                                                                  StringTableEntry fnName, U32 argc,
                                                                  const char* receiver, SimObject* saveThis,
                                                                  SimObject* obj, bool routed)
{
   Namespace::Entry* nsEntry = nullptr;
   if (!obj)
   {
      STR.writeArgTexts();
      Con::printWarningOfType(ConsoleLogEntry::Script, "%s: Unable to find object: '%s' attempting to call function '%s'",
                              block->getFileLine(callIp), argc > 1 ? receiver : "", fnName);
   }
   else if (DynamicConsoleMethodComponent* dc = routed ? dynamic_cast<DynamicConsoleMethodComponent*>(obj) : nullptr)
   {
      // The object itself may then lack the method without a warning.
      if (callOnComponentsOf(dc, fnName))
      {
         gScriptState.thisObject = obj;
         Namespace* ns = obj->getNamespace();
         nsEntry = ns ? lookupAt(block->code + callIp, ns, fnName) : nullptr;
      }
   }
   else
   {
      Namespace* ns = obj->getNamespace();
      nsEntry = ns ? lookupAt(block->code + callIp, ns, fnName) : nullptr;
      if (!nsEntry)
         reportUnknownCommand(block, callIp, fnName, obj, ns);
   }
   if (!nsEntry)
   {
      gScriptState.thisObject = saveThis;
      STR.popFrame();
      STR.setEmpty();
   }
   return nsEntry;
}

// The entry a method call at callIp runs, with thisObject set to its receiver (the first of the
// argc - 1 arguments of the string stack's frame: found by its whole number when it came as one,
// else by its text), routed to the receiver's components first when they handle it. Null when
// the call ends here: it has warned (no such object, no such method), popped its frame, left
// an empty result and put thisObject back to saveThis. Both interpreters' method calls; a quick
// form's call site also remembers the entry for its receiver's namespace (Site::recall, remember).
struct NoMethodMemo
{
   Namespace::Entry* recall(Namespace*) const { return nullptr; }
   void remember(Namespace*, Namespace::Entry*) const {}
};
template <class Site = NoMethodMemo>
[[gnu::always_inline]] static inline Namespace::Entry* methodEntryAt(CodeBlock* block, U32 callIp,
                                                                   StringTableEntry fnName, U32 argc,
                                                                   const char* receiver, SimObject* saveThis,
                                                                   const Site& site = Site())
{
   U32 id;
   SimObject* named = nullptr;
   const S64 idNumber = argc < 2 ? StringStack::NoNumber : STR.argNumbers()[1];
   if (idNumber < 0 && argc >= 2)
      STR.writeFractionTexts();   // (a receiver pushed as a fraction is read by its text)
   SimObject* obj = argc < 2                      ? nullptr
                    : idNumber >= 0               ? findObjectByPlainId((U32)idNumber)
                    : plainObjectId(receiver, id) ? findObjectByPlainId(id)
                    : objectOfName(receiver, named) ? named
                                                  : Sim::resolveObject(receiver);
   bool routed = false;
   if (obj)
   {
      gScriptState.thisObject = obj;
      S32 routeCode = 0;
      routed = obj->mRoutesScriptMethods && obj->routeScriptMethod(fnName, &routeCode) && routeCode == -2;
      Namespace* ns = obj->getNamespace();
      if (!routed && ns)
      {
         if (Namespace::Entry* nsEntry = site.recall(ns))
            return nsEntry;
         if (Namespace::Entry* nsEntry = lookupAt(block->code + callIp, ns, fnName))
         {
            site.remember(ns, nsEntry);
            return nsEntry;
         }
      }
   }
   return methodEntryFrom(block, callIp, fnName, argc, receiver, saveThis, obj, routed);
}

/// An array field's index text as readField/writeField take it (null for none).
static inline const char* indexText(const RunText& index)
{
   return index.empty() ? nullptr : index.c_str();
}

/// The object and field a run's field instructions name (what SetObject, SetField and
/// SetFieldIndex leave for the loads and stores behind them): the current ones and the ones
/// before (for a component such as `.x` of a field's text). Each run of the general or the
/// quick interpreter has its own, emptied by every SetVariable.
struct FieldState
{
   HeldObject curObject;
   HeldObject prevObject;
   StringTableEntry curField = nullptr;
   const CodeWord* curFieldSite = nullptr;   // the word naming curField
   StringTableEntry prevField = nullptr;
   RunText curFieldArray;
   RunText prevFieldArray;

   // What a SetVariable does to it.
   void selectVariable()
   {
      prevField = nullptr;
      prevObject.clear();
      curObject.clear();
   }
   // SetObject: the object the current string names.
   void setObject()
   {
      prevObject = curObject;
      const char* text = STR.getStringValue();
      U32 id;
      SimObject* named = nullptr;
      if (plainObjectId(text, id))
         curObject.setFound(findObjectByPlainId(id));
      else if (objectOfName(text, named))
         curObject.setFound(named);
      else if (strchr(text, ' '))
         curObject.clear();
      else
         curObject.set(Sim::resolveObject(text));
   }
   // An object expression that is just a variable naming a registered object by its plain
   // id: the object is taken from the variable's value directly (the SetObject that follows
   // is skipped). The value's text is then never read; false leaves both instructions to run.
   bool setObjectFromVariable(VariableEntry* ve)
   {
      SimObject* object = ve ? objectOfVariable(ve) : nullptr;
      if (!object)
         return false;
      prevObject = curObject;
      curObject.setFound(object);
      return true;
   }
   // SetField at the word naming the field.
   void setField(const CodeWord* site)
   {
      prevField = curField;
      shiftFieldIndex(curFieldArray, prevFieldArray);
      curFieldSite = site;
      curField = (StringTableEntry)*site;
   }
};

/// The current string read as an integer (a kept number is the value its text reads as).
static inline S32 currentInt()
{
   S32 number;
   return STR.currentNumber(number) ? number : Con::textToS32(STR.getStringValue());
}

/// The current string read as a number: a kept whole number, the text of a number formatted
/// last (StringStack::currentFloatText, a fast path), or its text parsed.
static inline F64 currentFloat()
{
   S32 whole;
   if (STR.currentNumber(whole))
      return whole;
   F64 value;
   if (gScriptFastPaths && STR.currentFloatText(value))
      return value;
   return Con::textToF64(STR.getStringValue());
}

/// An indexed field (`%o.v[5]`, `%o.v[1, 2]`) whose index is whole numbers as they print, of an
/// object with dynamic fields whose class has no static field of the name: the element's
/// interned name (the field `%o.v5` or `%o.v1_2` names) in element, found without joining the
/// texts, and its entry (null when the object has no such field yet). element stays null for
/// anything else: readField and writeField then join and intern the index text.
static DynamicFieldDictionary::Entry* elementFieldAt(const FieldState& fs, SimObject* object,
                                                      StringTableEntry& element)
{
   element = nullptr;
   if (!(object->getFlags() & SimObject::ModDynamicFields))
      return nullptr;
   StringTableEntry name = ArrayNames::indexedName(fs.curField, fs.curFieldArray.c_str(), fs.curFieldArray.size());
   if (!name || AbstractClassRep::findField(object->getClassRep(), fs.curField))
      return nullptr;
   element = name;
   DynamicFieldDictionary* dict = object->getFieldDictionary();
   return dict ? dict->findDynamicField(name) : nullptr;
}

/// The dynamic field entry a field instruction reads or writes directly (a plain name or an
/// element as elementFieldAt finds it), or null.
static inline DynamicFieldDictionary::Entry* directFieldAt(const FieldState& fs, SimObject* object,
                                                           StringTableEntry& element)
{
   element = nullptr;
   if (!object)
      return nullptr;
   if (fs.curFieldArray.empty())
      return plainFieldAt(fs.curFieldSite, object, fs.curField);
   return elementFieldAt(fs, object, element);
}

/// SetObjectChild at ip (`<object>->name`): pushes the id of the current object's child whose
/// internal name the current string holds (searched through nested groups when recursive), 0
/// for none or an object that is no group (which is reported).
[[gnu::noinline]] static void pushChildOfObject(CodeBlock* block, FieldState& fs, SimObject* building, U32 ip)
{
   const bool recursive = block->code[ip + 1] != 0;
   S64 id = 0;
   if (SimObject* object = fs.curObject.get(building))
   {
      if (SimGroup* group = dynamic_cast<SimGroup*>(object))
      {
         SimObject* child = group->findObjectByInternalName(StringTable->insert(STR.getStringValue()), recursive);
         id = child ? child->getId() : 0;
      }
      else
      {
         const char* nm = object->getName();
         Con::printErrorOfType(ConsoleLogEntry::Script, "%s: Attempt to use -> on non-group %s of class %s.",
                               block->getFileLine(ip), nm ? nm : "", object->getClassName());
      }
   }
   if (!pushInt(id))
      reportOverflow(block, ip + 2);
}

/// LoadFieldInt/Float/String (instruction) on the current object and field; at is where an
/// overflow is reported.
[[gnu::noinline]] static void loadField(FieldState& fs, U32 instruction, SimObject* building, CodeBlock* block, U32 at)
{
   const char* val;
   SimObject* object = fs.curObject.get(building);
   StringTableEntry element;
   DynamicFieldDictionary::Entry* entry = directFieldAt(fs, object, element);
   if (entry)
   {
      // A plain dynamic field: its text, and its number read once per text.
      if (instruction == LoadFieldFloat || (entry->textPending && instruction == LoadFieldInt))
      {
         if (!(instruction == LoadFieldFloat ? pushFloat(fieldNumber(entry))
                                             : pushInt(DynamicFieldDictionary::intOf(entry))))
            reportOverflow(block, at);
         return;
      }
      if (instruction == LoadFieldString && entry->textOfNumber && gScriptFastPaths &&
          consoleKeepsAsWholeNumber(entry->number))
      {
         STR.setIntValue((S32)entry->number);   // (its text, the same, written where it is read)
         return;
      }
      if (entry->textPending)
      {
         setFieldText(entry);
         return;
      }
      val = entry->mText;
   }
   else if (element)
      val = "";   // no such element yet
   else if (object)
   {
      val = object->readField(fs.curField, indexText(fs.curFieldArray));
      if (!val)
         val = "";
   }
   else
   {
      // Component access: ".x", ".y", ".z" of a vector text.
      val = componentOf(fs.prevObject.get(building), fs.prevField, indexText(fs.prevFieldArray), fs.curField);
   }
   bool ok = true;
   if (instruction == LoadFieldInt)
      ok = pushInt(Con::textToS32(val));
   else if (instruction == LoadFieldFloat)
      ok = pushFloat(Con::textToF64(val));
   else
      STR.setStringValue(val);
   if (!ok)
      reportOverflow(block, at);
}

/// A field store with no object: a component (".x", ".y", ".z") of the previous field's text
/// or of the current variable's.
__attribute__((noinline)) static void saveComponent(FieldState& fs, SimObject* building)
{
   S32 index = componentIndex(fs.curField);
   if (index >= 0)
   {
      SimObject* prev = fs.prevObject.get(building);
      std::string value = STR.getStringValue();
      if (prev && fs.prevField)
      {
         const char* v = prev->readField(fs.prevField, indexText(fs.prevFieldArray));
         std::string updated = setComponent(v ? v : "", (U32)index, value.c_str());
         prev->writeField(fs.prevField, indexText(fs.prevFieldArray), updated.c_str());
      }
      else if (gScriptState.currentVariable)
      {
         std::string old = gScriptState.currentVariable->getStringValue();
         std::string updated = setComponent(old.c_str(), (U32)index, value.c_str());
         gScriptState.currentVariable->setStringValue(updated.c_str());
      }
   }
   fs.prevObject.clear();
}

/// SaveFieldInt/Float/String (instruction, at the word site behind it) into the current object
/// and field.
[[gnu::noinline]] static void saveField(FieldState& fs, U32 instruction, SimObject* building, const CodeWord* site)
{
   SimObject* object = fs.curObject.get(building);
   StringTableEntry element;
   DynamicFieldDictionary::Entry* entry = directFieldAt(fs, object, element);
   F64 held = 0;
   const bool isHeld = instruction == SaveFieldString && takeHeldFieldNumber(site, held);
   // The value's text, which the instruction leaves as the current string.
   auto leaveValueText = [&] {
      if (instruction == SaveFieldInt)
         STR.setIntValue(intTop ? intStack[intTop] : 0);
      else if (instruction == SaveFieldFloat)
         STR.setFloatValue(floatTop ? floatStack[floatTop] : 0.0);
      else if (isHeld)
         STR.setFloatValue(held);   // the text the conversion left to the store (held's text is the same)
   };
   if (entry && storeNumberInField(entry, instruction, isHeld, held))
   {
      // (written only for a function, or an eval, that ends in the statement and so returns it)
      if (instruction != SaveFieldString && site[1] != Return && site[2] == Return) [[unlikely]]
         leaveValueText();
      return;
   }
   leaveValueText();
   if (!entry && object && (element || fs.curFieldArray.empty()) && gScriptFastPaths)
   {
      // A field the object lacks, given a number (a new object's first store, mostly): made
      // with the number, its text written when first read, as writeField would write it. (The
      // string stack holds the value, as the general store leaves it.)
      F64 number = 0;
      S32 whole;
      const bool asNumber = instruction == SaveFieldString && !isHeld
                               ? STR.currentNumber(whole) && consoleKeepsAsWholeNumber(number = whole)
                               : fieldStoreNumber(instruction, isHeld, held, number);
      if (asNumber && object->writeDynamicNumber(fs.curField, element ? element : fs.curField, number))
         return;
   }
   if (entry && storeInField(entry, instruction))
      ;
   else if (object)
      object->writeField(fs.curField, indexText(fs.curFieldArray), STR.getStringValue());
   else
      saveComponent(fs, building);
}

/// A read of `%x.f` (fuse RunFieldLoadFloat, Int or String) of a field entry of the object
/// found, SetVariable's own work done (nameAt the word naming f): what SetObject and SetField
/// leave behind, and the value pushed. (The stack it goes on has room.)
ORV_HOT_FORCE_INLINE static void readFieldRun(FieldState& fs, SimObject* object, DynamicFieldDictionary::Entry* entry,
                                              const CodeWord* nameAt, U8 fuse)
{
   fs.prevObject.clear();
   fs.curObject.setFound(object);
   fs.setField(nameAt);
   if (fuse == CodeBlock::RunFieldLoadFloat)
      floatStack[++floatTop] = fieldNumber(entry);
   else if (fuse == CodeBlock::RunFieldLoadInt)
      intStack[++intTop] = DynamicFieldDictionary::intOf(entry);
   else if (entry->textOfNumber && consoleKeepsAsWholeNumber(entry->number))
      STR.setIntValue((S32)entry->number);   // (its text, the same, written where it is read)
   else if (entry->textPending)
      setFieldText(entry);
   else
      STR.setStringValue(entry->mText, entry->length);
}

/// What the instructions of a statement `%x.f = %x.f op <right>;` leave behind (nameAt the
/// word naming f in its read, target the statement's local, object the one it names), but
/// the store itself: the string stack's value pushed and popped, the variable, object and field
/// state of the store's SetVariable, SetObject and SetField.
ORV_HOT_FORCE_INLINE static void leaveFieldStatement(FieldState& fs, VariableEntry* target, SimObject* object,
                                                     const CodeWord* nameAt)
{
   makeCurrent(target);
   fs.prevObject.clear();
   fs.curObject.setFound(object);
   fs.prevField = fs.curField = (StringTableEntry)*nameAt;
   fs.curFieldArray.clear();
   fs.prevFieldArray.clear();
   fs.curFieldSite = nameAt + 10;
   STR.advanceRewindTerminate();
}

/// A read of `%x.f` (fuse RunFieldLoadFloat, Int or String) of a field the object found has
/// neither as a static nor as a dynamic field, SetVariable's own work done (nameAt the word
/// naming f): what SetObject, SetField and LoadField leave behind, an empty text or 0; the
/// words used, 5, or 0 to run the instructions one by one.
[[gnu::noinline]] static U32 readAbsentField(FieldState& fs, SimObject* object, CodeBlock::FieldRun& run,
                                             const CodeWord* nameAt, U8 fuse)
{
   if (floatTop >= FloatStackSize || intTop >= IntStackSize || !lacksField(run, object))
      return 0;
   fs.prevObject.clear();
   fs.curObject.setFound(object);
   fs.setField(nameAt);
   if (fuse == CodeBlock::RunFieldLoadFloat)
      floatStack[++floatTop] = 0;
   else if (fuse == CodeBlock::RunFieldLoadInt)
      intStack[++intTop] = 0;
   else
      STR.setEmpty();
   return 5;
}

/// The text a field store statement's instructions leave as the current string (the value's
/// "%g", or "%d" when not isFloat), written by a run for a Return that follows: a function or an
/// eval that ends in the statement returns it.
[[gnu::noinline]] static void leaveReturnedNumber(F64 value, bool isFloat)
{
   if (isFloat)
      STR.setFloatValue(value);
   else
      STR.setIntValue((S32)value);
}

/// The rest of a compound assignment `%x.f op= v;` once its object and field entry are found
/// (target the local, nameAt the word naming f, ends: its function's Return follows): `op f`
/// of the value on the float stack, stored back into f as a number and the value popped,
/// leaving what the SetVariable, the read and the store leave (the string stack as it was, but
/// for a Return behind: the text the store leaves). False, with nothing done, when the stack
/// holds no value or the field keeps no number of the result (infinity, NaN).
ORV_HOT_FORCE_INLINE static bool storeFieldCompound(FieldState& fs, VariableEntry* target, SimObject* object,
                                                    DynamicFieldDictionary::Entry* entry, U8 op,
                                                    const CodeWord* nameAt, bool ends)
{
   if (!floatTop || floatTop >= FloatStackSize)
      return false;
   F64 value = arithmetic(op, fieldNumber(entry), floatStack[floatTop]);
   if (!DynamicFieldDictionary::keepsAsNumber(value, value))
      return false;
   floatTop--;
   if (ends) [[unlikely]]
      leaveReturnedNumber(value, true);
   fs.selectVariable();
   makeCurrent(target);
   fs.prevObject.clear();
   fs.curObject.setFound(object);
   fs.setField(nameAt);
   DynamicFieldDictionary::storeNumber(entry, value);
   return true;
}

// A field run (see CodeBlock::LocalRun), as one step; the words it used up from `at`, 0 to
// run them one by one. At a local's SetVariable (ve that local, at its next word): a read
// of `%x.f`, a whole statement `%x.f = %x.f op <%local|%x.g>;`, or the rest of
// `%x.f op= v;`; at LoadFloat's operand: `%x.f = %x.f op c;`; at the AdvanceString behind a
// conversion: the tail of a number's store; at the SetVariable behind an AdvanceString: the
// same tail, for any value that is a whole number. A statement's result that no field keeps
// as a number (infinity, NaN) runs the single instructions (for `op %x.g`, from the read of
// f). The string stack is left as the instructions leave it (the value's push and pop), and
// so is the object and field state.
static U32 runFieldStep(CodeBlock* block, VariableEntry* locals, FieldState& fs, const CodeBlock::VariableSite& run,
                        VariableEntry* ve, U32 at)
{
   const U8 fuse = run.fuse;
   SimObject* object = nullptr;
   DynamicFieldDictionary::Entry* entry = nullptr;
   U32 nameAt;
   if (fuse == CodeBlock::RunFieldStoreFloat || fuse == CodeBlock::RunFieldStoreInt)
   {
      ve = &locals[run.local - 1];
      CodeBlock::FieldRun* fieldRun = fieldRunAt(block->fieldRuns, block->code, run, at + 6);
      if (!ve->present || !fieldRun || STR.mStartStackSize >= StringStack::MaxStackDepth)
         return 0;
      object = objectOfVariable(ve);
      if (!object)
         return 0;
      const bool isFloat = fuse == CodeBlock::RunFieldStoreFloat;
      entry = fieldOfRun(*fieldRun, object);
      if (!entry)
      {
         // A field the object lacks (a new object's first store, mostly), made with the value
         // when it keeps it as a number.
         F64 kept = isFloat ? (floatTop ? floatStack[floatTop] : 0.0) : (F64)(S32)(intTop ? intStack[intTop] : 0);
         if (!keepsInField(kept, isFloat) || !(entry = addFieldOfRun(*fieldRun, object, kept)))
            return 0;
      }
      const F64 value = isFloat ? popFloat() : (F64)(S32)popInt();
      // What the SetVariable of the object's local does.
      makeCurrent(ve);
      nameAt = at + 6;
      F64 kept = value;
      if (keepsInField(kept, isFloat))
      {
         if (block->code[at + 10] == Return) [[unlikely]]
            leaveReturnedNumber(value, isFloat);
         STR.advanceRewindTerminate();
         DynamicFieldDictionary::storeNumber(entry, kept);
      }
      else
      {
         if (isFloat)
            STR.formatFloat(value);
         else
            STR.formatInt((S32)value);
         STR.advanceRewindTerminate();
         if (!storeInField(entry, SaveFieldString))
            object->writeField((StringTableEntry)block->code[nameAt], nullptr, STR.getStringValue());
      }
      fs.prevObject.clear();
      fs.curObject.setFound(object);
      fs.setField(&block->code[nameAt]);
      return 10;
   }
   if (fuse == CodeBlock::RunFieldStoreText)
   {
      // At the SetVariable behind the AdvanceString: taken for a value that is a whole number
      // (a call's result, mostly) stored into a plain dynamic field, or into a field the object
      // lacks, made with the number (as saveField does).
      S32 whole;
      ve = &locals[run.local - 1];
      CodeBlock::FieldRun* fieldRun = fieldRunAt(block->fieldRuns, block->code, run, at + 5);
      if (!ve->present || !fieldRun || !STR.currentNumber(whole) || block->code[at + 9] == Return ||
          STR.mStartStackSize >= StringStack::MaxStackDepth)
         return 0;
      object = objectOfVariable(ve);
      if (!object)
         return 0;
      nameAt = at + 5;
      entry = fieldOfRun(*fieldRun, object);
      if (entry)
         DynamicFieldDictionary::storeNumber(entry, whole);
      else if (!addFieldOfRun(*fieldRun, object, whole))
         return 0;
      // What the instructions leave: the object's local current, the value the current string.
      makeCurrent(ve);
      STR.advanceRewindTerminate();
      fs.prevObject.clear();
      fs.curObject.setFound(object);
      fs.setField(&block->code[nameAt]);
      return 9;
   }
   if (fuse == CodeBlock::RunFieldCompound)
   {
      object = objectOfVariable(ve);
      CodeBlock::FieldRun* fieldRun = fieldRunAt(block->fieldRuns, block->code, run, at + 3);
      entry = object && fieldRun ? fieldOfRun(*fieldRun, object) : nullptr;
      return entry && storeFieldCompound(fs, ve, object, entry, run.op, &block->code[at + 3], block->code[at + 8] == Return)
                ? 8
                : 0;
   }
   if (fuse >= CodeBlock::RunFieldUpdateConst)
   {
      // The statement's object (the local of its read of f: for `op %x.g` the same) and
      // dictionary, looked at once for both fields, or what the statement found last.
      const bool ofField = fuse == CodeBlock::RunFieldUpdateField;
      const U32 readAt = at + (ofField ? 5 : 1);
      const CodeBlock::VariableSite& read = block->variableSites[readAt + 1];
      VariableEntry* target = read.local ? &locals[read.local - 1] : nullptr;
      CodeBlock::FieldRun* fieldRun = read.fuse == CodeBlock::RunFieldLoadFloat ? fieldRunAt(block->fieldRuns, block->code, read, readAt + 5)
                                                          : nullptr;
      DynamicFieldDictionary::Entry* field = nullptr;
      if (!target || !target->present)
         object = nullptr;
      else if (fieldRun && (object = objectOfStatement(fieldRun->statement, target)))
      {
         field = (DynamicFieldDictionary::Entry*)fieldRun->statement.field;
         entry = (DynamicFieldDictionary::Entry*)fieldRun->statement.other;
      }
      else if ((object = objectOfVariable(target)))
      {
         DynamicFieldDictionary* dict = dynamicFieldsOf(object);
         const U64 generation = dict ? AbstractClassRep::fieldListGeneration() : 0;
         if (ofField)
         {
            CodeBlock::FieldRun* otherRun = fieldRunAt(block->fieldRuns, block->code, run, at + 3);
            entry = dict && otherRun ? fieldOfRunIn(*otherRun, object, dict, generation) : nullptr;
         }
         field = dict && fieldRun && (entry || !ofField) ? fieldOfRunIn(*fieldRun, object, dict, generation)
                                                         : nullptr;
         // Kept for a statement that meets one object again (not one that sees many in turn:
         // that only notes the object, the memo left unusable).
         if (field && target->type == VariableEntry::TypeInternalInt)
         {
            CodeBlock::FieldRun::Statement& memo = fieldRun->statement;
            if (memo.object == object)
               memo = {target->ival, object, SimIdDictionary::removals(), gFoundRun, dict->mSerial, generation,
                       dict->mVersion, field, entry};
            else
            {
               memo.object = object;
               memo.run = 0;
            }
         }
      }
      F64 right;
      if (ofField)
      {
         // The read of %x.g first: when it cannot be taken, nothing is.
         if (!entry || floatTop >= FloatStackSize || intTop >= IntStackSize)
            return 0;
         right = fieldNumber(entry);
      }
      else
         right = fuse == CodeBlock::RunFieldUpdateConst ? run.constant : ve->getFloatValue();
      if (STR.mStartStackSize >= StringStack::MaxStackDepth || floatTop + 2 > FloatStackSize)
         field = nullptr;
      F64 value = field ? arithmetic(run.op, fieldNumber(field), right) : 0;
      if (field && DynamicFieldDictionary::keepsAsNumber(value, value))
      {
         if (block->code[readAt + 19] == Return) [[unlikely]]
            leaveReturnedNumber(value, true);
         leaveFieldStatement(fs, target, object, &block->code[readAt + 5]);
         DynamicFieldDictionary::storeNumber(field, value);
         return readAt - at + 19;
      }
      if (!ofField)
         return 0;
   }
   else
   {
      // A read of %x.f.
      object = objectOfVariable(ve);
      CodeBlock::FieldRun* fieldRun = fieldRunAt(block->fieldRuns, block->code, run, at + 3);
      entry = object && fieldRun ? fieldOfRun(*fieldRun, object) : nullptr;
      if (!entry)
         return object && fieldRun ? readAbsentField(fs, object, *fieldRun, &block->code[at + 3], fuse) : 0;
      if (floatTop >= FloatStackSize || intTop >= IntStackSize)
         return 0;
   }
   readFieldRun(fs, object, entry, &block->code[at + 3],
                fuse == CodeBlock::RunFieldUpdateField ? (U8)CodeBlock::RunFieldLoadFloat : fuse);
   return 5;
}

// ---- Objects made by `new` ----------------------------------------------------------------

/// What CreateObject does once its frame is popped (argv[1] the class, argv[2] the name, the
/// rest the constructor's arguments; createIp the instruction's first word, for messages):
/// the object made and named, or null with the error printed.
/// LoadTaggedString (its operand at ip, an offset into strings, the block's global or function
/// strings): the first load joins the literal's text to the network string table and writes its
/// tag (byte 1 and the id) over the literal, within its 7 reserved bytes, the instruction
/// becoming a plain load. Gives the text to load: the literal (now holding its tag), or tag when
/// the tag does not fit there.
static const char* tagLiteral(CodeBlock* block, char* strings, U32 ip, char (&tag)[16])
{
   CodeWord* code = block->code;
   char* literal = strings + code[ip];
   if (literal[0] == 1 || !gNetStringTable)
      return literal;
   const U32 id = gNetStringTable->addFromScript(literal);
   if (U32(dSprintf(tag, sizeof(tag), "\x01%u", id)) >= 7)
      return tag;
   std::memcpy(literal, tag, std::strlen(tag) + 1);
   block->textRewritten(strings == block->functionStrings, (U32)code[ip]);
   if (code[ip - 1] == LoadTaggedString)
      code[ip - 1] = LoadString;
   return literal;
}

static SimObject* createNewObject(CodeBlock* block, U32 createIp, StringTableEntry objParent, bool isDataBlock,
                                  bool isInternal, bool isMessage, U32 callArgc, const char** callArgv)
{
   // (The arguments' frame stays pushed until the object is made: their texts hold.)
   const char* const className = callArgc > 1 ? callArgv[1] : "";
   const char* const objName = callArgc > 2 ? callArgv[2] : "";

   if (isDataBlock && objName[0])
   {
      SimDataBlockGroup* dbGroup = Sim::getDataBlockGroup();
      SimObject* db = dbGroup ? dbGroup->findObject(StringTable->insert(objName)) : nullptr;
      if (db)
      {
         if (dStricmp(db->getClassName(), className))
         {
            Con::printError("Cannot re-declare data block %s with a different class.", objName);
            return nullptr;
         }
         return db;
      }
   }

   // A class that makes no object, or not one of the kind asked for.
   auto refuse = [&](const char* kind, ConsoleObject* made) -> SimObject* {
      Con::printError("%s: Unable to instantiate non-%s class %s.", block->getFileLine(createIp), kind,
                      className);
      delete made;
      return nullptr;
   };
   ConsoleObject* object = AbstractClassRep::createByName(className);
   if (!object)
      return refuse("conobject", nullptr);
   if (isDataBlock)
   {
      SimDataBlock* dataBlock = cachedDynamicCast<SimDataBlock>(object);
      if (!dataBlock)
         return refuse("datablock", object);
      dataBlock->assignId();
   }
   SimObject* newObject = cachedDynamicCast<SimObject>(object);
   if (!newObject)
      return refuse("SimObject", object);

   if (!isMessage && objParent && objParent[0])
   {
      SimObject* parent = Sim::resolveObject(objParent);
      if (parent)
         newObject->copyFieldsFrom(parent);
      else
         Con::printError("%s: Unable to find parent object %s for %s.", block->getFileLine(createIp), objParent,
                         className);
   }

   if (isMessage)
   {
      AbstractClassRep* msgRep = AbstractClassRep::findClassRep("Message");
      AbstractClassRep* rep = newObject->getClassRep();
      if (!msgRep || !rep || !AbstractClassRep::isDerivedFrom(rep, msgRep))
      {
         Con::printError("%s: Attempting to use newmsg on non-message type %s", block->getFileLine(createIp),
                         className);
         delete newObject;
         return nullptr;
      }
   }
   else if (objName[0])
   {
      if (isInternal)
         newObject->setInternalName(objName);
      else
         newObject->assignName(objName);
   }

   if (!newObject->processArguments(callArgc > 3 ? (S32)callArgc - 3 : 0, callArgv + 3))
   {
      delete newObject;
      return nullptr;
   }
   if (!isDataBlock)
      newObject->setFlags(SimObject::ModStaticFields | SimObject::ModDynamicFields);
   return newObject;
}

/// What AddObject does with the object CreateObject made (addIp the instruction's first word):
/// registers it (unless it is already), prepares a datablock, puts it in its group or set and
/// leaves its id on the int stack. False, with the object deleted and the message printed, when
/// that fails.
static bool addNewObject(CodeBlock* block, U32 addIp, SimObject* newObject, bool placeAtRoot)
{
   const U64 removalsBefore = SimIdDictionary::removals();
   const bool isMessage = cachedDynamicCast<Message>(newObject) != nullptr;
   if (!newObject->isProperlyAdded())
   {
      // A message takes the lowest free id of the message range.
      bool registered;
      if (isMessage)
      {
         S32 msgId = Message::nextFreeMessageId();
         if (msgId == -1)
            Con::printError("%s: No more object IDs available for messages", block->getFileLine(addIp));
         registered = msgId != -1 && newObject->registerObject((U32)msgId);
      }
      else
         registered = newObject->registerObject();
      if (!registered)
      {
         const char* nm = newObject->getName();
         Con::printWarning("%s: Register object failed for object %s of class %s.", block->getFileLine(addIp),
                           nm ? nm : "", newObject->getClassName());
         delete newObject;
         return false;
      }
   }

   if (SimDataBlock* dataBlock = cachedDynamicCast<SimDataBlock>(newObject))
   {
      char errorBuffer[256];
      errorBuffer[0] = 0;
      if (!dataBlock->prepareForUse(true, errorBuffer))
      {
         const char* nm = newObject->getName();
         Con::printError("%s: preload failed for %s: %s.", block->getFileLine(addIp), nm ? nm : "", errorBuffer);
         dataBlock->deleteObject();
         return false;
      }
   }

   if (!placeAtRoot || !newObject->getGroup())
   {
      SimGroup* root = Sim::getRootGroup();
      if (isMessage)
      {
         if (root)
            root->addObject(newObject);
      }
      else if (!placeAtRoot)
      {
         SimObject* enclosing = intTop ? Sim::findObjectById((SimObjectId)intStack[intTop]) : nullptr;
         if (SimGroup* grp = dynamic_cast<SimGroup*>(enclosing))
            grp->addObject(newObject);
         else if (SimComponent* owner = dynamic_cast<SimComponent*>(enclosing))
         {
            SimComponent* comp = dynamic_cast<SimComponent*>(newObject);
            if (!comp || !owner->addComponent(comp))
               Con::printError("%s: Unable to add component %s, template not loaded?", block->getFileLine(addIp),
                               newObject->getName() ? newObject->getName() : "");
            SimGroup* ig = nullptr;
            const char* igName = instantGroupName();
            if (igName[0])
               ig = dynamic_cast<SimGroup*>(Sim::resolveObject(igName));
            if (!ig)
               ig = root;
            if (ig)
               ig->addObject(newObject);
         }
         else if (SimSet* set = dynamic_cast<SimSet*>(enclosing))
         {
            if (root)
               root->addObject(newObject);
            set->addObject(newObject);
         }
         else if (root)
            root->addObject(newObject);
      }
      else
      {
         SimGroup* grp = nullptr;
         const char* ig = instantGroupName();
         if (ig[0])
            grp = dynamic_cast<SimGroup*>(Sim::resolveObject(ig));
         if (grp)
            grp->addObject(newObject);
         else if (root)
            root->addObject(newObject);
      }
   }

   if (placeAtRoot)
   {
      if (intTop)
         intStack[intTop] = newObject->getId();
      else if (!pushInt(newObject->getId()))
         reportOverflow(block, addIp + 2);
   }
   else if (!pushInt(newObject->getId()))
      reportOverflow(block, addIp + 2);
   // Field expressions on the new object find it at once (unless its callbacks deleted objects).
   if (SimIdDictionary::removals() == removalsBefore && newObject->isProperlyAdded())
      noteFoundObject(newObject, newObject->getId(), SimIdDictionary::removalsOf(newObject->getId()));
   return true;
}

// A copy statement whose source from was just selected, the LoadVariableString at ip - 1:
//    LoadVariableString, SetVariableCreate %x, SaveVariableString, StringToNone
//    LoadVariableString, AdvanceString, <the element `a[%i]` or `a[%i, %j]` of present whole
//       numbers, as ArrayNames::elementOfVariables finds it>, SetVariableFromStringCreate,
//       TerminateRewindString, SaveVariableString, StringToNone
// runs as one step that does what the instructions do, the value keeping its kind
// (finishCopy), and gives the ip behind it; 0 for anything else.
[[gnu::noinline]] static U32 copyStatement(CodeBlock* block, U32 ip, VariableEntry* locals, FieldState& fields,
                                           VariableEntry* from)
{
   const CodeWord* code = block->code;
   const U32 size = block->codeSize;
   VariableEntry* to;
   U32 after;
   if (ip + 4 <= size && code[ip] == SetVariableCreate && code[ip + 2] == SaveVariableString &&
       code[ip + 3] == StringToNone)
   {
      CodeBlock::VariableSite& site = block->variableSites[ip + 1];
      if (site.local && locals)
      {
         to = &locals[site.local - 1];
         to->present = true;
      }
      else
         to = siteVariable(site, (StringTableEntry)code[ip + 1], true);
      after = ip + 4;
   }
   else if (ip + 17 <= size && code[ip] == AdvanceString && code[ip + 1] == LoadIdentifier)
   {
      // (the target's SetVariableFromStringCreate follows one index or two)
      const U32 end = code[ip + 7] == RewindString ? ip + 8 : ip + 13;
      if (code[end] != SetVariableFromStringCreate || code[end + 1] != TerminateRewindString ||
          code[end + 2] != SaveVariableString || code[end + 3] != StringToNone ||
          ArrayNames::elementOfVariables(block, ip + 1, locals) != end - (ip + 1))
         return 0;
      to = elementVariable(true);
      after = end + 4;
   }
   else
      return 0;
   fields.selectVariable();
   makeCurrent(to);
   finishCopy(from, to);
   return after;
}

// A run's result as its end hands it back (exec's and a quick run's alike): "" when unwinding,
// the stacks put back as the run found them (its string stack's only with a mark); else a
// number alone (numberOnly; or, where the caller wants a number and no trace reads the text, a
// whole number whose text is still pending), or the current string, the string stack's current
// string put back behind it (with a mark). isNumber and number: the result as a whole number.
ORV_HOT_FORCE_INLINE static const char* runResult(U8 numberOnly, S32 returnedNumber, bool numberWanted,
                                                  const StringStack::Mark* mark, U32 intMark, U32 floatMark,
                                                  bool& isNumber, S32& number)
{
   if (gUnwinding)
   {
      intTop = intMark;
      floatTop = floatMark;
      if (mark)
         STR.restore(*mark);
      STR.mOverflow = false;
      return "";
   }
   if (__builtin_expect(numberOnly == FractionOnly, 0))
      return gFloatOnlyText;
   if (!numberOnly && numberWanted && !gScriptState.traceOn && STR.numberTextPending())
   {
      numberOnly = NumberOnly;
      STR.currentNumber(returnedNumber);
   }
   const char* result;
   if (numberOnly)
   {
      result = gNumberOnlyText;
      isNumber = true;
      number = returnedNumber;
   }
   else
   {
      result = STR.getStringValue();
      isNumber = STR.currentNumber(number);
   }
   if (mark)
   {
      STR.mNumTextPending = false;
      STR.mNumStart = ~0u;
      STR.mStart = mark->start;
      STR.mLen = mark->len;
      STR.mArgMark = mark->argMark;
   }
   return result;
}

// The last of every run: the caller's block and file put back, the depth counted down (an
// unwinding ends at the outermost run), the block released and the result's number noted.
ORV_HOT_FORCE_INLINE static const char* endRun(CodeBlock* block, CodeBlock* saveCodeBlock, const char* result,
                                               bool isNumber, S32 number)
{
   CodeBlock::smCurrentCodeBlock = saveCodeBlock;
   if (saveCodeBlock != block && saveCodeBlock && saveCodeBlock->name)
      Con::setCurrentFile(saveCodeBlock->name, saveCodeBlock->mRoot);
   gInterpreterDepth--;
   if (gInterpreterDepth == 0 && gUnwinding)
   {
      gUnwinding = false;
      intTop = 0;
      floatTop = 0;
   }
   block->decRef();
   gReturnNumber.text = isNumber ? result : nullptr;
   gReturnNumber.value = number;
   return result;
}

#include "console/quickFields.inl"
#include "console/quickEval.inl"
#include "console/quickMarks.inl"

// What a run started outside any other does first: a fresh string stack (unless argv lies on
// it), no unwinding left over, empty number stacks, and a new run for the found objects.
/// Whether the string stack was emptied (no argument lay on it).
static bool startOutermostRun(U32 argc, const char** argv)
{
   const bool emptied = resetStringStackIfIdle((S32)argc, argv);
   gFoundRun++;
   gUnwinding = false;
   intTop = 0;
   floatTop = 0;
   return emptied;
}

const char* CodeBlock::execFunction(U32 ip, const char* functionName, Namespace* thisNamespace, U32 argc,
                                    const char** argv, StringTableEntry packageName, const S64* argNumbers)
{
   QuickFunction* quick = gScriptFastPaths ? quickFormOf(this, ip) : nullptr;
   if (!quick)
      return exec(ip, functionName, thisNamespace, argc, argv, false, packageName, -1, argNumbers);
   // What exec does first for a call from native code: the outermost run starts afresh, and
   // arguments lying on the string stack are kept behind the run's strings.
   gScriptCall = gNumberWanted = false;
   const bool emptied = gInterpreterDepth == 0 && startOutermostRun(argc, argv);
   STR.settle();
   const U32 argMark = STR.mArgMark;
   if (!emptied)
      STR.protectArgs(argc, argv);
   const U64 runStart = (U64)STR.mStart + STR.mLen + 1 + STR.mArgMark;
   const char* ret = runQuick<false>(quick, this, functionName, thisNamespace, argc, argv, packageName, argNumbers);
   STR.mArgMark = argMark;
   if (ret == gNumberOnlyText)
   {
      // A whole number left without text: native code reads text, written where exec
      // would have left it (the start of the run's strings).
      if (!STR.validateBufferSize(runStart + 16))
         return "";
      char* text = STR.mBuffer + runStart;
      consoleFormatInt(text, gReturnNumber.value);
      gReturnNumber.text = text;
      return text;
   }
   return ret;
}

const char* CodeBlock::exec(U32 ip, const char* functionName, Namespace* thisNamespace, U32 argc,
                            const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame,
                            const S64* argNumbers)
{
   gReturnNumber.text = nullptr;
   const bool scriptCall = gScriptCall;
   const bool numberWanted = gNumberWanted;
   gScriptCall = gNumberWanted = false;
#ifndef ORVANE_SANITIZE
   // One test for the rare cases: the outermost run, unwinding, a run too deep. (Not in
   // sanitizer builds: there it makes the interpreter's frame much bigger.)
   if (__builtin_expect(gInterpreterDepth - 1 >= MaxRunDepth - 1 || gUnwinding, 0))
#endif
   {
      if (gInterpreterDepth == 0)
         startOutermostRun(argc, argv);
      if (gUnwinding)
         return "";
      if (gInterpreterDepth >= MaxRunDepth)
      {
         reportOverflow(this, ip);
         return "";
      }
   }

   incRef();
   gInterpreterDepth++;

   // The block's words do not move while it runs: locals keep them (and the ip) in registers.
   CodeWord* const code = this->code;
   const U32 codeSize = this->codeSize;
   if (!variableSites)
      prepareSites();
   VariableSite* const sites = variableSites;
   // The slots of this function's frame (none for top-level code, whose locals go by name).
   VariableEntry* locals = nullptr;

   const StringStack::Mark strMark = STR.mark();
   // (A run begins behind the caller's current string and a native callback's buffers.)
   U8 numberOnly = TextResult;   // NumberOnly: the result is returnedNumber (see gNumberWanted)
   S32 returnedNumber = 0;
   if (!scriptCall)
      STR.protectArgs(argc, argv);
   STR.skipReservations();
   const U32 intMark = intTop;
   const U32 floatMark = floatTop;

   F64* curFloatTable;
   char* curStringTable;
   const U32* curStringLengths;   // the length of the text at each offset of curStringTable
   StringTableEntry thisFunctionName = nullptr;
   bool popFrame = false;

   if (argv)
   {
      // A function call: ip is the word after DefineFunction.
      thisFunctionName = (StringTableEntry)code[ip];
      U32 fnArgc = (U32)code[ip + 5];
      U32 filled = argc > 0 ? argc - 1 : 0;
      if (filled > fnArgc)
         filled = fnArgc;

      if (gScriptState.traceOn)
         printEntering(packageName, thisNamespace, thisFunctionName, filled, argv);

      const FunctionLocals* layout = sites[ip].local ? &functionLocals[sites[ip].local - 1] : nullptr;
      VariableDictionary* frame =
         layout ? gScriptState.pushFrame(thisFunctionName, thisNamespace, (U32)layout->names.size(), layout->names.data(),
                                         layout->serial)
                : gScriptState.pushFrame(thisFunctionName, thisNamespace, 0, nullptr);
      popFrame = true;
      locals = layout ? frame->slots : nullptr;
      // Parameters beyond the layout's slots have no name.
      const U32* const argSlots = layout ? layout->argSlots.data() : nullptr;
      const U32 named = !layout || filled < layout->argSlots.size() ? filled : (U32)layout->argSlots.size();
      for (U32 i = 0; i < named; i++)
      {
         VariableEntry* arg;
         if (argSlots)
         {
            if (argSlots[i] == FunctionLocals::NoSlot)
               continue;
            arg = &locals[argSlots[i]];
            arg->present = true;
         }
         else
         {
            StringTableEntry var = (StringTableEntry)code[ip + 6 + i];
            if (!var)
               continue;
            arg = frame->add(var);
         }
         // A whole-number argument is stored as that number: the same text, no parse.
         if (argNumbers && argNumbers[i + 1] != StringStack::NoNumber)
            arg->setIntValue((S32)argNumbers[i + 1]);
         else
            arg->setStringValue(argv[i + 1]);
      }
      ip = ip + fnArgc + 6;
      curFloatTable = functionFloats;
      curStringTable = functionStrings;
      curStringLengths = textLengths(true);
   }
   else
   {
      curFloatTable = globalFloats;
      curStringTable = globalStrings;
      curStringLengths = textLengths(false);
      if (setFrame < 0)
      {
         gScriptState.pushFrame(nullptr, nullptr);
         popFrame = true;
      }
      else if (!gScriptState.stack.empty())
      {
         S32 index = (S32)gScriptState.stack.size() - 1 - setFrame;
         if (index < 0)
            index = 0;
         gScriptState.pushFrameRef(index);
         popFrame = true;
      }
   }

   if (setFrame < 0 && popFrame && TelDebugger && TelDebugger->isConnected())
      TelDebugger->pushStackFrame();

   CodeBlock* saveCodeBlock = smCurrentCodeBlock;
   smCurrentCodeBlock = this;
   if (name && saveCodeBlock != this)
      Con::setCurrentFile(name, mRoot);

   FieldState fields;
   ObjectCreation creation;
   const char* callArgv[StringStack::MaxArgs + 1];
   // The append statement running (see findAppendSite): its save, the variable, and the
   // string stack's start and depth when its load was skipped.
   U32 appendSave = 0;
   AppendRun append;
   bool appendReadAfter = false;

   U32 instruction;
   // Dispatch is threaded: every instruction ends by fetching the next one and jumping to its
   // case through a table of label addresses (one jump per instruction, which the processor
   // predicts for each instruction separately; GCC and Clang both build it). ORV_DISPATCH
   // runs the next instruction at once; ORV_NEXT first makes the checks every instruction
   // that may touch the string stack or start unwinding needs. The code has one word past
   // its end holding Invalid (see CodeBlock::read and compile), so a run that falls off the
   // end reaches the default case without an end test.
#ifdef ORVANE_FUZZING
   // A spent budget unwinds every run, so loops and recursion end.
#define ORV_FETCH_CHECKS                \
   if (ip >= codeSize)                  \
      goto leave;                       \
   if (gInstructionBudget == 0)         \
   {                                    \
      gUnwinding = true;                \
      goto leave;                       \
   }                                    \
   if (gInstructionBudget > 0)          \
      gInstructionBudget--;
#else
#define ORV_FETCH_CHECKS
#endif
   // Indexed by instruction number (numbers beyond Invalid go to the default case).
   static const void* const dispatchTable[] = {
      &&op_DefineFunction, &&op_CreateObject, &&op_AddObject, &&op_EndObject, &&op_JumpIfFloatFalse,
      &&op_JumpIfIntFalse, &&op_JumpIfFloatTrue, &&op_JumpIfIntTrue, &&op_JumpIfIntFalseKeep,
      &&op_JumpIfIntTrueKeep, &&op_Jump, &&op_Return, &&op_CompareEqual, &&op_CompareGreater,
      &&op_CompareGreaterEqual, &&op_CompareLess, &&op_CompareLessEqual, &&op_CompareNotEqual, &&op_Xor,
      &&op_Mod, &&op_BitAnd, &&op_BitOr, &&op_Not, &&op_NotFloat, &&op_Complement, &&op_ShiftRight,
      &&op_ShiftLeft, &&op_LogicalAnd, &&op_LogicalOr, &&op_Add, &&op_Subtract, &&op_Multiply, &&op_Divide,
      &&op_Negate, &&op_SetVariable, &&op_SetVariableCreate, &&op_SetVariableFromString,
      &&op_SetVariableFromStringCreate, &&op_LoadVariableInt, &&op_LoadVariableFloat,
      &&op_LoadVariableString, &&op_SaveVariableInt, &&op_SaveVariableFloat, &&op_SaveVariableString,
      &&op_SetObject, &&op_SetObjectNew, &&op_SetObjectChild, &&op_SetField, &&op_SetFieldIndex,
      &&op_LoadFieldInt, &&op_LoadFieldFloat, &&op_LoadFieldString, &&op_SaveFieldInt, &&op_SaveFieldFloat,
      &&op_SaveFieldString, &&op_StringToInt, &&op_StringToFloat, &&op_StringToNone, &&op_FloatToInt,
      &&op_FloatToString, &&op_FloatToNone, &&op_IntToFloat, &&op_IntToString, &&op_IntToNone, &&op_LoadInt,
      &&op_LoadFloat, &&op_LoadTaggedString, &&op_LoadString, &&op_DocString, &&op_LoadIdentifier,
      &&op_CallResolve, &&op_Call, &&op_AdvanceString, &&op_AdvanceStringWithChar,
      &&op_AdvanceStringWithUnderscore, &&op_AdvanceStringWithNul, &&op_RewindString,
      &&op_TerminateRewindString, &&op_CompareStrings, &&op_PushArgument, &&op_PushFrame, &&op_Breakpoint,
      &&op_default};
   static constexpr U32 dispatchOrder[] = {
      DefineFunction, CreateObject, AddObject, EndObject, JumpIfFloatFalse, JumpIfIntFalse, JumpIfFloatTrue,
      JumpIfIntTrue, JumpIfIntFalseKeep, JumpIfIntTrueKeep, Jump, Return, CompareEqual, CompareGreater,
      CompareGreaterEqual, CompareLess, CompareLessEqual, CompareNotEqual, Xor, Mod, BitAnd, BitOr, Not,
      NotFloat, Complement, ShiftRight, ShiftLeft, LogicalAnd, LogicalOr, Add, Subtract, Multiply, Divide,
      Negate, SetVariable, SetVariableCreate, SetVariableFromString, SetVariableFromStringCreate,
      LoadVariableInt, LoadVariableFloat, LoadVariableString, SaveVariableInt, SaveVariableFloat,
      SaveVariableString, SetObject, SetObjectNew, SetObjectChild, SetField, SetFieldIndex, LoadFieldInt,
      LoadFieldFloat, LoadFieldString, SaveFieldInt, SaveFieldFloat, SaveFieldString, StringToInt,
      StringToFloat, StringToNone, FloatToInt, FloatToString, FloatToNone, IntToFloat, IntToString,
      IntToNone, LoadInt, LoadFloat, LoadTaggedString, LoadString, DocString, LoadIdentifier, CallResolve,
      Call, AdvanceString, AdvanceStringWithChar, AdvanceStringWithUnderscore, AdvanceStringWithNul,
      RewindString, TerminateRewindString, CompareStrings, PushArgument, PushFrame, Breakpoint, Invalid};
   static_assert(sizeof(dispatchTable) / sizeof(dispatchTable[0]) == (U32)Invalid + 1);
   static_assert([] {
      for (U32 i = 0; i < sizeof(dispatchOrder) / sizeof(dispatchOrder[0]); i++)
         if (dispatchOrder[i] != i)
            return false;
      return true;
   }(), "the dispatch table follows the instruction numbers");
#define ORV_JUMP(op)                                  \
   do                                                 \
   {                                                  \
      if (__builtin_expect((op) > (U32)Invalid, 0))   \
         goto op_default;                             \
      goto* dispatchTable[(op)];                      \
   } while (0)
#define ORV_DISPATCH                        \
   do                                       \
   {                                        \
      ORV_FETCH_CHECKS                      \
      instruction = (U32)code[ip++];        \
      ORV_JUMP(instruction);                \
   } while (0)
#define ORV_NEXT                                          \
   do                                                     \
   {                                                      \
      if (__builtin_expect(STR.mOverflow | gUnwinding, 0)) \
         goto checkInstruction;                           \
      ORV_DISPATCH;                                       \
   } while (0)
   // A computed goto runs no destructors: an instruction inside the scope of a local that
   // has one leaves that scope by a plain goto to dispatch code after its statement.
#define ORV_NEXT_FROM(n) goto next##n
#define ORV_DISPATCH_FROM(n) goto dispatch##n
#define ORV_EXIT_NEXT(n) \
   next##n:             \
   ORV_NEXT;
#define ORV_EXIT_DISPATCH(n) \
   dispatch##n:             \
   ORV_DISPATCH;
   // The exits of the cases above it, reached only by those gotos.
#define ORV_EXITS(...) \
   if (false)          \
   {                   \
      __VA_ARGS__      \
   }
#define ORV_CASE(op) op_##op:
#define ORV_DEFAULT op_default:
   ORV_DISPATCH;
dispatch:
   ORV_JUMP(instruction);
checkInstruction:
   if (STR.mOverflow)
      reportOverflow(this, ip);
   if (gUnwinding)
      goto leave;
   ORV_DISPATCH;
   {
      {
         ORV_CASE(DefineFunction)
         {
            StringTableEntry fnName = (StringTableEntry)code[ip];
            StringTableEntry fnNamespace = (StringTableEntry)code[ip + 1];
            StringTableEntry fnPackage = (StringTableEntry)code[ip + 2];
            bool hasBody = code[ip + 3] != 0;
            U32 endIp = (U32)code[ip + 4];
            if (!noCalls)
            {
               Namespace::unlinkPackages();
               Namespace* ns = Namespace::find(fnNamespace, fnPackage);
               ns->addFunction(fnName, this, hasBody ? ip : 0, curFNDocBlock);
               if (curNSDocBlock && fnNamespace && !dStricmp(fnNamespace, curNSDocClass.c_str()))
               {
                  ns->setUsage(curNSDocBlock);
                  curNSDocBlock = nullptr;
               }
               Namespace::relinkPackages();
            }
            curFNDocBlock = nullptr;
            ip = endIp;
            ORV_NEXT_FROM(0);
         }
         ORV_EXITS(ORV_EXIT_NEXT(0))

         ORV_CASE(CreateObject)
         {
            const U32 createIp = ip - 1;
            const U32 fail = (U32)code[ip + 4];
            ip += 5;
            if (noCalls)
            {
               // No object is made: its code goes on at its failure, the enclosing one stays.
               STR.popFrame();
               ip = fail;
               ORV_NEXT_FROM(1);
            }
            if (!creation.create(this, createIp, fail))
            {
               ip = creation.failed();
               ORV_NEXT_FROM(2);
            }
            ORV_NEXT_FROM(8);
         }
         ORV_EXITS(ORV_EXIT_NEXT(1) ORV_EXIT_NEXT(2) ORV_EXIT_NEXT(8))

         ORV_CASE(AddObject)
         {
            const U32 addIp = ip - 1;
            ip++;
            if (!creation.add(this, addIp))
            {
               ip = creation.failed();
               ORV_NEXT_FROM(9);
            }
            ORV_NEXT_FROM(12);
         }
         ORV_EXITS(ORV_EXIT_NEXT(9) ORV_EXIT_NEXT(12))

         ORV_CASE(EndObject)
         {
            bool keep = code[ip++] != 0;
            if (!keep)
               popInt();
            creation.leave();
            ORV_NEXT_FROM(13);
         }
         ORV_EXITS(ORV_EXIT_NEXT(13))

         // A jump taken (ip at its operand).
#define ORV_TAKE_JUMP ip = (U32)code[ip]
#define ORV_JUMP_IF(op, taken) \
         ORV_CASE(op)           \
            if (taken)          \
               ORV_TAKE_JUMP;   \
            else                \
               ip++;            \
            ORV_DISPATCH;
         ORV_JUMP_IF(JumpIfFloatFalse, popFloat() == 0.0)
         ORV_JUMP_IF(JumpIfFloatTrue, popFloat() != 0.0)
         ORV_JUMP_IF(JumpIfIntFalse, popInt() == 0)
         ORV_JUMP_IF(JumpIfIntTrue, popInt() != 0)
#undef ORV_JUMP_IF
         ORV_CASE(JumpIfIntFalseKeep)
            if (intTop && intStack[intTop] == 0)
               ip = (U32)code[ip];
            else
            {
               popInt();
               ip++;
            }
            ORV_DISPATCH;
         ORV_CASE(JumpIfIntTrueKeep)
            if (intTop && intStack[intTop] != 0)
               ip = (U32)code[ip];
            else
            {
               popInt();
               ip++;
            }
            ORV_DISPATCH;
         ORV_CASE(Jump)
            ORV_TAKE_JUMP;
            ORV_DISPATCH;
#undef ORV_TAKE_JUMP

         // Numeric instructions touch neither the string stack nor the unwinding state
         // (they pop before they push, or report a failed push), so they skip the checks
         // made after every other instruction.
#define ORV_FLOAT_BINARY(op, push, expr)      \
         ORV_CASE(op)                              \
         {                                     \
            const F64 left = popFloat();       \
            const F64 right = popFloat();      \
            push(expr);                        \
            ORV_DISPATCH_FROM(op##_0);                          \
         } ORV_EXITS(ORV_EXIT_DISPATCH(op##_0))
         ORV_FLOAT_BINARY(CompareEqual, pushInt, left == right ? 1 : 0)
         ORV_FLOAT_BINARY(CompareGreater, pushInt, left > right ? 1 : 0)
         ORV_FLOAT_BINARY(CompareGreaterEqual, pushInt, left >= right ? 1 : 0)
         ORV_FLOAT_BINARY(CompareLess, pushInt, left < right ? 1 : 0)
         ORV_FLOAT_BINARY(CompareLessEqual, pushInt, left <= right ? 1 : 0)
         ORV_FLOAT_BINARY(CompareNotEqual, pushInt, left != right ? 1 : 0)

         ORV_CASE(Xor)
         ORV_CASE(BitAnd)
         ORV_CASE(BitOr)
         ORV_CASE(ShiftRight)
         ORV_CASE(ShiftLeft)
         ORV_CASE(Mod)
         ORV_CASE(LogicalAnd)
         ORV_CASE(LogicalOr)
         {
            const S64 left = popInt();
            const S64 right = popInt();
            pushInt(integerOperation(instruction, left, right));
            ORV_NEXT_FROM(14);
         }
         ORV_EXITS(ORV_EXIT_NEXT(14))

         ORV_CASE(Not)
            if (intTop)
               intStack[intTop] = intStack[intTop] == 0 ? 1 : 0;
            ORV_NEXT;
         ORV_CASE(NotFloat)
            pushInt(popFloat() == 0.0 ? 1 : 0);
            ORV_NEXT;
         ORV_CASE(Complement)
            if (intTop)
               intStack[intTop] = ~intStack[intTop];
            ORV_NEXT;

         ORV_FLOAT_BINARY(Add, pushFloat, left + right)
         ORV_FLOAT_BINARY(Subtract, pushFloat, left - right)
         ORV_FLOAT_BINARY(Multiply, pushFloat, left * right)
         ORV_FLOAT_BINARY(Divide, pushFloat, left / right)
#undef ORV_FLOAT_BINARY
         ORV_CASE(Negate)
            if (floatTop)
               floatStack[floatTop] = -floatStack[floatTop];
            ORV_DISPATCH;

         ORV_CASE(SetVariable)
         ORV_CASE(SetVariableCreate)
         ORV_CASE(SetVariableFromString)
         ORV_CASE(SetVariableFromStringCreate)
         {
            fields.selectVariable();
            forgetDocs();
            if (instruction == SetVariable || instruction == SetVariableCreate)
            {
               StringTableEntry var = (StringTableEntry)code[ip++];
               VariableSite& site = sites[ip - 1];
               if (site.local && locals)
               {
                  // A local of this function: its frame slot.
                  VariableEntry* ve = &locals[site.local - 1];
                  if (instruction == SetVariableCreate)
                     ve->present = true;
                  else if (!ve->present)
                  {
                     ve = nullptr;
                     if (Con::gWarnUndefinedScriptVariables)
                        Con::printWarningOfType(ConsoleLogEntry::Script, "Variable referenced before assignment: %s", var);
                  }
                  gScriptState.currentVariable = ve;
                  ORV_DISPATCH_FROM(16);
               }
               // The entry this site found last, while its table has lost no entry since.
               VariableDictionary* dict = variableTable(var);
               if (VariableEntry* ve = rememberedAtSite(site, dict))
               {
                  gScriptState.currentVariable = ve;
                  ORV_DISPATCH_FROM(17);
               }
               else
               {
                  ve = findVariable(dict, var, instruction == SetVariableCreate);
                  rememberAtSite(site, dict, ve);
                  gScriptState.currentVariable = ve;
               }
            }
            else
            {
               gScriptState.currentVariable = elementVariable(instruction == SetVariableFromStringCreate);
            }
            ORV_NEXT;
         }
         ORV_EXITS(ORV_EXIT_DISPATCH(16) ORV_EXIT_DISPATCH(17))

#define ORV_LOAD_VARIABLE(op, push, read, none)                                                    \
         ORV_CASE(op)                                                                              \
            if (!push(gScriptState.currentVariable ? gScriptState.currentVariable->read() : none)) \
            {                                                                                      \
               reportOverflow(this, ip);                                                           \
               ORV_NEXT;                                                                           \
            }                                                                                      \
            ORV_DISPATCH;
         ORV_LOAD_VARIABLE(LoadVariableInt, pushInt, getIntValue, 0)
         ORV_LOAD_VARIABLE(LoadVariableFloat, pushFloat, getFloatValue, 0.0)
#undef ORV_LOAD_VARIABLE
         ORV_CASE(LoadVariableString)
         {
            VariableEntry* ve = gScriptState.currentVariable;
            if (ip < codeSize && code[ip] == SetObject && fields.setObjectFromVariable(ve))
            {
               ip++;
               ORV_NEXT_FROM(22);
            }
            if (gScriptFastPaths && ve && (code[ip] == SetVariableCreate || code[ip] == AdvanceString))
               if (const U32 after = copyStatement(this, ip, locals, fields, ve))
               {
                  ip = after;
                  ORV_NEXT_FROM(56);
               }
            if (gScriptFastPaths && ve && ve->type == VariableEntry::TypeInternalString && ip < codeSize &&
                isJoinAdvance(code, ip, codeSize))
            {
               if (!appendSites)
                  appendSites = new U32[codeSize]();
               U32& site = appendSites[ip - 1];
               if (site == AppendUnknown)
                  site = findAppendSite(code, codeSize, ip - 1);
               if (site != AppendNone && !(site & 1) && curStringTable)
               {
                  // One literal piece (with its separator): appended at once, the statement's
                  // other instructions skipped (they would only move it there).
                  U32 at = ip;
                  char separator = 0;
                  if (code[at] == AdvanceStringWithChar)
                     separator = (char)code[at + 1];
                  else if (code[at] == AdvanceStringWithUnderscore)
                     separator = '_';
                  at += code[at] == AdvanceStringWithChar ? 2 : 1;
                  const U32 save = (site - 2) / 2;
                  if (code[at] == LoadString && code[at + 2] == RewindString && at + 5 == save)
                  {
                     const U32 piece = (U32)code[at + 1];
                     if (appendLiteralPiece(ve, separator, curStringTable + piece, curStringLengths[piece]))
                     {
                        ip = save + 1;
                        ORV_NEXT_FROM(23);
                     }
                  }
               }
               if (site != AppendNone)
               {
                  // The pieces are joined from an empty string; the save appends them.
                  appendSave = (site - 2) / 2;
                  appendReadAfter = (site & 1) != 0;
                  beginAppend(append, ve);
                  ORV_NEXT_FROM(24);
               }
            }
            if (!ve)
               STR.setEmpty();
            else
            {
               loadVariableText(ve);
               if (ve->type == VariableEntry::TypeInternalFloat || ve->type == VariableEntry::TypeInternalInt)
                  pushIfArgument(code, ip, codeSize);
            }
            ORV_NEXT_FROM(25);
         }
         ORV_EXITS(ORV_EXIT_NEXT(22) ORV_EXIT_NEXT(23) ORV_EXIT_NEXT(24) ORV_EXIT_NEXT(25) ORV_EXIT_NEXT(56))

         ORV_CASE(SaveVariableInt)
            if (gScriptState.currentVariable)
               gScriptState.currentVariable->setIntValue((S32)(intTop ? intStack[intTop] : 0));
            ORV_DISPATCH;
         ORV_CASE(SaveVariableFloat)
            if (gScriptState.currentVariable)
               gScriptState.currentVariable->setFloatValue((F32)(floatTop ? floatStack[floatTop] : 0.0));
            ORV_DISPATCH;
         ORV_CASE(SaveVariableString)
            if (appendSave && ip - 1 == appendSave)
            {
               appendSave = 0;
               if (finishAppend(append, appendReadAfter))
                  ORV_NEXT_FROM(26);
               // Otherwise the statement ends as written: the variable's text went in front.
               if (STR.mOverflow)
                  ORV_NEXT_FROM(27);
            }
         ORV_EXITS(ORV_EXIT_NEXT(26) ORV_EXIT_NEXT(27))
            if (VariableEntry* ve = gScriptState.currentVariable)
               saveVariableText(ve);
            ORV_NEXT;

         ORV_CASE(SetObject)
            fields.setObject();
            ORV_NEXT;
         ORV_CASE(SetObjectNew)
            fields.curObject.set(creation.current);
            ORV_NEXT;
         ORV_CASE(SetObjectChild)
            pushChildOfObject(this, fields, creation.current, ip - 1);
            ip++;
            ORV_NEXT;

         ORV_CASE(SetField)
            fields.setField(&code[ip++]);
            ORV_NEXT;
         ORV_CASE(SetFieldIndex)
            fields.curFieldArray = STR.getStringValue();
            ORV_NEXT;

         ORV_CASE(LoadFieldInt)
         ORV_CASE(LoadFieldFloat)
         ORV_CASE(LoadFieldString)
            loadField(fields, instruction, creation.current, this, ip);
            ORV_NEXT;
         ORV_CASE(SaveFieldInt)
         ORV_CASE(SaveFieldFloat)
         ORV_CASE(SaveFieldString)
            saveField(fields, instruction, creation.current, &code[ip - 1]);
            ORV_NEXT;

         ORV_CASE(StringToInt)
            if (!pushInt(currentInt()))
               reportOverflow(this, ip);
            ORV_NEXT;
         ORV_CASE(StringToFloat)
            if (!pushFloat(currentFloat()))
               reportOverflow(this, ip);
            ORV_NEXT;
         ORV_CASE(StringToNone)
            ORV_NEXT;
         ORV_CASE(FloatToInt)
            pushInt(floatToInt(popFloat()));
            ORV_DISPATCH;
         ORV_CASE(FloatToString)
         ORV_CASE(IntToString)
         {
            const bool isFloat = instruction == FloatToString;
            const F64 floatValue = isFloat ? popFloat() : 0.0;
            const S64 intValue = isFloat ? 0 : popInt();
            const S64 number = !numberWanted ? StringStack::NoNumber
                               : isFloat     ? returnsNumber(code, ip, codeSize, floatValue)
                                             : returnsNumber(code, ip, codeSize, intValue);
            if (number != StringStack::NoNumber)
            {
               returnedNumber = (S32)number;
               numberOnly = NumberOnly;
               ip = codeSize;   // the run ends here
               ORV_NEXT_FROM(38);
            }
            // An argument's text is written only when read; other values are mostly read as
            // text at once (joined, stored in a field): written now.
            if (ip < codeSize && code[ip] == PushArgument)
            {
               if (isFloat)
                  STR.setFloatValue(floatValue);
               else
                  STR.setIntValue(intValue);
               pushIfArgument(code, ip, codeSize);
            }
            else if (!holdNumberForField(code, ip, codeSize, isFloat ? floatValue : (F64)(S32)intValue, isFloat))
            {
               if (isFloat)
                  STR.formatFloat(floatValue);
               else
                  STR.formatInt((S32)intValue);
            }
            ORV_NEXT_FROM(39);
         }
         ORV_EXITS(ORV_EXIT_NEXT(38) ORV_EXIT_NEXT(39))
         ORV_CASE(FloatToNone)
            popFloat();
            ORV_DISPATCH;
         ORV_CASE(IntToFloat)
            pushFloat((F64)popInt());
            ORV_DISPATCH;
         ORV_CASE(IntToNone)
            popInt();
            ORV_DISPATCH;

         ORV_CASE(LoadInt)
            if (!pushInt((S32)(U32)code[ip++]))
            {
               reportOverflow(this, ip);
               ORV_NEXT;
            }
            ORV_DISPATCH;
         ORV_CASE(LoadFloat)
            if (!pushFloat(curFloatTable ? curFloatTable[code[ip]] : 0.0))
            {
               reportOverflow(this, ip);
               ORV_NEXT;
            }
            ip++;
            ORV_DISPATCH;
         ORV_CASE(LoadTaggedString)
            // First load: the text joins the network string table and its tag (byte 1 and
            // the id) replaces it in the literal's 7 reserved bytes; then a plain load.
            if (curStringTable && curStringTable[code[ip]] != 1 && gNetStringTable)
            {
               char tag[16];
               if (const char* text = tagLiteral(this, curStringTable, ip, tag); text == tag)
               {
                  STR.setStringValue(tag);
                  ip++;
                  ORV_NEXT_FROM(45);
               }
            }
         ORV_EXITS(ORV_EXIT_NEXT(45))
            // on into LoadString
         ORV_CASE(LoadString)
            if (curStringTable)
               STR.setStringValue(curStringTable + code[ip], curStringLengths[code[ip]]);
            else
               STR.setEmpty();
            ip++;
            ORV_NEXT;
         ORV_CASE(DocString)
         {
            const char* text = curStringTable ? curStringTable + code[ip] : "";
            ip++;
            const char* cls = strstr(text, "@class");
            if (!cls)
               cls = strstr(text, "\\class");
            if (cls)
            {
               const char* p = cls + 6;
               while (*p == ' ')
                  p++;
               const char* e = p;
               while (*e && *e != ' ' && *e != '\n' && (e - p) < 127)
                  e++;
               curNSDocClass.assign(p, e - p);
               curNSDocBlock = e;
            }
            else
               curFNDocBlock = text;
            ORV_NEXT_FROM(46);
         }
         ORV_EXITS(ORV_EXIT_NEXT(46))
         ORV_CASE(LoadIdentifier)
         {
            // An element of variables' whole numbers: its SetVariableFromString runs next.
            if (code[ip + 1] == AdvanceString)
               if (const U32 skip = ArrayNames::elementOfVariables(this, ip - 1, locals))
               {
                  ip += skip - 1;
                  ORV_NEXT_FROM(55);
               }
            StringTableEntry id = (StringTableEntry)code[ip++];
            STR.setStringValue(id ? id : "");
            ORV_NEXT_FROM(47);
         }
         ORV_EXITS(ORV_EXIT_NEXT(47) ORV_EXIT_NEXT(55))

         ORV_CASE(CallResolve)
         ORV_CASE(Call)
         {
            StringTableEntry fnName = (StringTableEntry)code[ip];
            StringTableEntry fnNamespace = (StringTableEntry)code[ip + 1];
            U64 kindWord = code[ip + 2];
            U32 callIp = ip - 1;
            ip += 3;

            if (!gScriptState.stack.empty())
            {
               gScriptState.stack.back()->code = this;
               gScriptState.stack.back()->ip = callIp;
            }

            if (noCalls)
            {
               STR.popFrame();
               STR.setEmpty();
               ORV_NEXT_FROM(48);
            }

            U32 callType = kindWord <= ParentCall ? (U32)kindWord : (U32)FunctionCall;
            // Arguments pushed as numbers get their texts only where something reads them
            // (writeArgTexts): a script function takes their numbers.
            U32 callArgc = STR.getArgs(fnName, callArgv, StringStack::WholesPending);

            Namespace::Entry* nsEntry = nullptr;
            Namespace* ns = nullptr;
            SimObject* saveThis = gScriptState.thisObject;

            if (callType == FunctionCall)
            {
               U64 seq = (U64)(Namespace::mCacheSequence & 0xFFFF);
               if (kindWord > ParentCall && (kindWord >> 48) == seq)
                  nsEntry = (Namespace::Entry*)(uintptr_t)(kindWord & kEntryMask);
               else
               {
                  ns = Namespace::find(fnNamespace);
                  nsEntry = ns->lookup(fnName);
                  if (!nsEntry)
                  {
                     Con::printWarningOfType(ConsoleLogEntry::Script, "%s: Unable to find function %s%s%s",
                                             getFileLine(callIp), fnNamespace ? fnNamespace : "",
                                             fnNamespace ? "::" : "", fnName);
                     code[callIp + 3] = FunctionCall;
                     STR.popFrame();
                     STR.setEmpty();
                     ORV_NEXT_FROM(49);
                  }
                  code[callIp + 3] = (U64)(uintptr_t)nsEntry | (seq << 48);
               }
            }
            else if (callType == MethodCall)
            {
               nsEntry = methodEntryAt(this, callIp, fnName, callArgc, callArgc > 1 ? callArgv[1] : "", saveThis);
               if (!nsEntry)
                  ORV_NEXT_FROM(50);
            }
            else
            {
               ns = thisNamespace ? thisNamespace->mParent : nullptr;
               nsEntry = ns ? lookupAt(code + callIp, ns, fnName) : nullptr;
               if (!nsEntry)
               {
                  reportUnknownCommand(this, callIp, fnName, nullptr, ns);
                  gScriptState.thisObject = saveThis;
                  STR.popFrame();
                  STR.setEmpty();
                  ORV_NEXT_FROM(53);
               }
            }

            if (nsEntry->mType == Namespace::Entry::ScriptFunctionType)
            {
               const char* ret = "";
               ReturnNumber retNumber;
               if (nsEntry->mFunctionOffset && nsEntry->mCode)
               {
                  // A function with a quick form runs that (see quickEval.inl).
                  if (QuickFunction* quick = quickFormOf(nsEntry->mCode, nsEntry->mFunctionOffset))
                     ret = runQuick<false>(quick, nsEntry->mCode, fnName, nsEntry->mNamespace, callArgc, callArgv,
                                           nsEntry->mPackage, STR.argNumbers());
                  else
                  {
                     if (gScriptState.traceOn)
                        STR.writeArgTexts();   // the trace prints them
                     gScriptCall = true;
                     gNumberWanted = !gScriptState.traceOn;
                     ret = nsEntry->mCode->exec(nsEntry->mFunctionOffset, fnName, nsEntry->mNamespace, callArgc,
                                                callArgv, false, nsEntry->mPackage, -1, STR.argNumbers());
                  }
                  retNumber = gReturnNumber;
               }
               STR.popFrame();
               // (a whole number converted straight to what the next instruction wants; the
               // result of a call that ends its function is the current string it gives)
               const U32 next =
                  code[ip] == StringToNone && ip + 1 < codeSize && code[ip + 1] == Return ? (U32)Invalid : (U32)code[ip];
               const U32 taken = gUnwinding ? 0 : takeCallResult(ret, retNumber, next);
               ip += taken ? 1 : 0;
               if (taken > 1)
                  reportOverflow(this, ip);
            }
            else
            {
               const bool refused = nsEntry->mToolOnly ||
                                    (nsEntry->mMinArgs && (S32)callArgc < nsEntry->mMinArgs) ||
                                    (nsEntry->mMaxArgs && (S32)callArgc > nsEntry->mMaxArgs);
               if (refused || !nsEntry->mNumberArgs)
                  STR.writeArgTexts();
               if (refused)
               {
                  refuseNativeCall(nsEntry, fnName, getFileLine(callIp));
                  STR.popFrame();
                  STR.setEmpty();
               }
               else
               {
                  SimObject* obj = gScriptState.thisObject;
                  U32 next = ip < codeSize ? (U32)code[ip] : (U32)Invalid;
                  switch (nsEntry->mType)
                  {
                     case Namespace::Entry::StringCallbackType:
                     {
                        if (nsEntry->mSliceFunc)
                        {
                           // The result where it lies: compared there, or copied once.
                           U32 len;
                           const char* text = nsEntry->mSliceFunc((S32)callArgc, callArgv, &len);
                           STR.popFrame();
                           if (next == AdvanceStringWithNul && compareNativeText(this, callIp, curStringTable, text, len))
                              ip += 4;
                           else
                              STR.setStringValue(text, len);
                           break;
                        }
                        const char* ret = nsEntry->cb.mStringCallbackFunc(obj, (S32)callArgc, callArgv);
                        STR.popFrame();
                        if (next == AdvanceStringWithNul && compareNativeText(this, callIp, curStringTable, ret))
                        {
                           ip += 4;
                           break;
                        }
                        takeNativeText(ret);
                        break;
                     }
                     case Namespace::Entry::IntCallbackType:
                     case Namespace::Entry::BoolCallbackType:
                     case Namespace::Entry::FloatCallbackType:
                     {
                        const F64 result = nativeNumber(nsEntry, obj, callArgc, callArgv);
                        STR.popFrame();
                        if (takeNativeNumber(result, nsEntry->mType == Namespace::Entry::FloatCallbackType, next))
                           ip++;
                        break;
                     }
                     case Namespace::Entry::VoidCallbackType:
                        runVoidNative(this, nsEntry, obj, callArgc, callArgv, callIp, next, fnName, functionName);
                        break;
                     default:
                        STR.popFrame();
                        STR.setEmpty();
                        break;
                  }
               }
            }
            if (gUnwinding)
            {
               // Top-level code stops the unwinding: the outermost call gives "".
               if (argv)
               {
                  gScriptState.thisObject = saveThis;
                  goto leave;
               }
               gUnwinding = false;
               STR.setEmpty();
            }
            if (callType == MethodCall)
               gScriptState.thisObject = saveThis;
            ORV_NEXT_FROM(54);
         }
         ORV_EXITS(ORV_EXIT_NEXT(48) ORV_EXIT_NEXT(49) ORV_EXIT_NEXT(50) ORV_EXIT_NEXT(53) ORV_EXIT_NEXT(54))

         ORV_CASE(AdvanceString)
            STR.advance();
            ORV_NEXT;
         ORV_CASE(AdvanceStringWithChar)
            STR.advanceChar((char)code[ip++]);
            ORV_NEXT;
         ORV_CASE(AdvanceStringWithUnderscore)
            STR.advanceChar('_');
            ORV_NEXT;
         ORV_CASE(AdvanceStringWithNul)
            if (comparesWithConstant(code, ip, codeSize))
            {
               // `<text> $= "constant"`: compared in place, the constant not copied.
               if (!pushInt(STR.compareWith(curStringTable ? curStringTable + code[ip + 1] : "")))
                  reportOverflow(this, ip);
               ip += 3;
               ORV_NEXT;
            }
            STR.advanceNul();
            ORV_NEXT;
         ORV_CASE(PushArgument)
            STR.pushArgument();
            ORV_NEXT;
         ORV_CASE(RewindString)
            if (code[ip] == SetVariableFromString || code[ip] == SetVariableFromStringCreate)
               ArrayNames::rewindToElement(this, ip);
            else
               STR.rewind();
            ORV_NEXT;
         ORV_CASE(TerminateRewindString)
            STR.rewindTerminate();
            ORV_NEXT;
         ORV_CASE(CompareStrings)
            if (!pushInt(STR.compare()))
               reportOverflow(this, ip);
            ORV_NEXT;
         ORV_CASE(PushFrame)
            STR.pushFrame();
            ORV_NEXT;

         ORV_CASE(Breakpoint)
         {
            if (!gScriptState.stack.empty())
            {
               gScriptState.stack.back()->code = this;
               gScriptState.stack.back()->ip = ip - 1;
            }
            U32 line, replaced;
            findBreakLine(ip - 1, line, replaced);
            if (replaced == Breakpoint || replaced >= Invalid)
               goto leave;
            if (TelDebugger)
               TelDebugger->executionStopped(this, line);
            instruction = replaced;
            goto dispatch;
         }

         ORV_CASE(Return)
            goto leave;

         ORV_DEFAULT
            goto leave;
      }
      ORV_NEXT;   // a case that ends without either
   }
#undef ORV_FETCH_CHECKS
#undef ORV_JUMP
#undef ORV_DISPATCH
#undef ORV_NEXT
#undef ORV_NEXT_FROM
#undef ORV_DISPATCH_FROM
#undef ORV_EXIT_NEXT
#undef ORV_EXIT_DISPATCH
#undef ORV_EXITS
#undef ORV_CASE
#undef ORV_DEFAULT

leave:
   creation.finish();
   bool resultIsNumber = false;
   S32 resultNumber = 0;
   const char* result = runResult(numberOnly, returnedNumber, numberWanted, &strMark, intMark, floatMark,
                                  resultIsNumber, resultNumber);

   if (popFrame && TelDebugger && TelDebugger->isConnected())
      TelDebugger->popStackFrame();
   if (popFrame)
      gScriptState.popFrame();

   if (!argv)
   {
      // Pending documentation points into the strings freed here; it never carries over
      // to the next script.
      freeGlobalTables();
      forgetDocs();
   }
   else if (gScriptState.traceOn && !gUnwinding)
      printLeaving(packageName, thisNamespace, thisFunctionName, result);
   return endRun(this, saveCodeBlock, result, resultIsNumber, resultNumber);
}
