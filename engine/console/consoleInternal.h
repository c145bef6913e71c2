#pragma once
// The script engine's name spaces: variable dictionaries (globals and the locals of
// each call frame), the script state with its frame stack, function namespaces with
// their entries, and packages.
#include <cstring>
#include <vector>
#include "console/console.h"

class CodeBlock;
class ScriptState;
class AbstractClassRep;

// ---------------------------------------------------------------------------------------
// Variables

class VariableEntry
{
public:
   enum
   {
      TypeInternalInt = -3,
      TypeInternalFloat = -2,
      TypeInternalString = -1,
   };

   StringTableEntry name = nullptr;  // interned, with its "$" or "%"
   VariableEntry* nextEntry = nullptr;
   // Every entry of a table is also on one list, so emptying a table costs its entries only.
   VariableEntry* listNext = nullptr;
   VariableEntry** listLink = nullptr;   // the pointer that points at this entry
   S32 type = TypeInternalString;     // or a console type id when bound
   S32 ival = 0;
   F32 fval = 0.0f;
   // A string entry's note of the object its text names, made by the interpreter when it
   // looks the name up: the object (in dataPtr, which only a bound entry uses otherwise),
   // good while the name dictionary's change count equals namedChanges (so never once the
   // count passes 32 bits). 0 (no count the dictionary has): no note. Every write of the
   // text drops it. (It fills the room before sval: the entry stays 80 bytes.)
   U32 namedChanges = 0;
   char* sval = nullptr;              // owned; null means the empty string
   U32 bufferLen = 0;
   // strlen(sval) of a string entry when known (UnknownLength after a write that may hold a NUL).
   enum : U32 { UnknownLength = ~0u };
   U32 textLen = 0;
   void* dataPtr = nullptr;           // engine memory of a bound variable
   bool numbersStale = false;         // string entry whose numbers are read on demand
   // A frame slot is in its frame only while present (set by its first assignment); an entry
   // of a table always is.
   bool present = true;

   VariableEntry() {}
   explicit VariableEntry(StringTableEntry n) : name(n) {}
   ~VariableEntry();
   VariableEntry(const VariableEntry&) = delete;
   VariableEntry& operator=(const VariableEntry&) = delete;

   // (Only a string entry's numbers are ever stale: a number entry is read with one test.)
   ORV_HOT_FORCE_INLINE S32 getIntValue()
   {
      if (type < TypeInternalString)
         return type == TypeInternalFloat ? floatToS32(fval) : ival;
      if (numbersStale)
         parseNumbers();
      return type == TypeInternalString ? ival : getBoundInt();
   }
   ORV_HOT_FORCE_INLINE F32 getFloatValue()
   {
      if (type < TypeInternalString)
         return fval;
      if (numbersStale)
         parseNumbers();
      return type == TypeInternalString ? fval : getBoundFloat();
   }
   // For an integer or float entry the text is formatted into a return buffer.
   const char* getStringValue();

   void setIntValue(S32 val)
   {
      if (type > TypeInternalString)
         return setBoundInt(val);
      numbersStale = false;
      fval = (F32)val;
      ival = val;
      type = TypeInternalInt;
   }
   // (A float entry's integer is read from the float when asked for: see getIntValue.)
   void setFloatValue(F32 val)
   {
      if (type > TypeInternalString)
         return setBoundFloat(val);
      numbersStale = false;
      fval = val;
      type = TypeInternalFloat;
   }
   void setStringValue(const char* value);
   // The same with the length known (the text need not be NUL-terminated at len).
   void setStringValue(const char* value, U32 len);
   // Appends len bytes (no NUL among them) to a string entry's text in place; the buffer
   // grows geometrically, so building a text piece by piece costs amortised O(1) a piece.
   // Returns the new length.
   U32 appendText(const char* text, U32 len);
   // strlen of a string entry's text (remembered until the next write; every write of sval
   // must set textLen, UnknownLength when unsure).
   U32 textLength()
   {
      if (!sval)
         return textLen = 0;
      if (textLen == UnknownLength || textLen >= bufferLen || sval[textLen] != 0)
         textLen = (U32)strlen(sval);
      return textLen;
   }

   // Reset to an empty string entry, keeping the buffer.
   void clearValue()
   {
      numbersStale = false;
      type = TypeInternalString;
      ival = 0;
      fval = 0;
      if (sval)
         sval[0] = 0;
      textLen = 0;
      dataPtr = nullptr;
      namedChanges = 0;
   }
   // Empties a present frame slot and marks it absent; big texts go back to the heap, as a
   // table's entries do.
   void clearSlot()
   {
      present = false;
      clearValue();
      if (bufferLen > 256)
         releaseText();
   }

private:
   // A float's integer: its whole part, the nearest end of the range beyond it, 0 for a NaN
   // (converting a NaN or an out-of-range float is undefined).
   static S32 floatToS32(F32 val)
   {
      if (val != val)
         return 0;
      if (val <= -2147483648.0f)
         return S32_MIN;
      if (val >= 2147483648.0f)
         return S32_MAX;
      return (S32)val;
   }
   void releaseText();
   // Makes room for len bytes and a NUL (the text so far kept).
   void reserveText(U32 len);
   void parseNumbers();
   S32 getBoundInt();
   F32 getBoundFloat();
   void setBoundInt(S32 val);
   void setBoundFloat(F32 val);
};

class VariableDictionary
{
public:
   struct HashTableData
   {
      VariableDictionary* owner = nullptr;
      S32 size = 0;
      S32 count = 0;
      VariableEntry** data = nullptr;
      VariableEntry* first = nullptr;   // head of the list of every entry
      U64 fastMod = 0;   // reciprocal of size for the bucket computation
      // Changes (to a value never used before) whenever an entry may leave the table, so
      // an entry remembered with the stamp is still in the table while the stamp holds.
      U64 stamp = 0;
   };
   static U64 newStamp() { return ++sStampCounter; }

   // Bucket of an interned name: (address / 4) modulo the bucket count, computed with a
   // precomputed reciprocal (the address is cut to 32 bits first).
   static inline U32 bucketOf(StringTableEntry name, const HashTableData* t)
   {
      U32 a = (U32)((uintptr_t)name >> 2);
      U64 low = t->fastMod * a;
      return (U32)(((unsigned __int128)low * (U32)t->size) >> 64);
   }
   static inline U64 fastModFor(S32 size) { return ~U64(0) / (U64)size + 1; }

   HashTableData* hashTable = nullptr;   // made on first use in a call frame
   ScriptState* exprState = nullptr;

   // The locals of a script function: one entry per distinct %name its code uses, resolved
   // when its block was loaded (slotNames, owned by the block). Other names go to the table.
   // A frame that shares another's variables (code run in that frame) points at its slots.
   VariableEntry* slots = nullptr;
   StringTableEntry const* slotNames = nullptr;
   U32 slotCount = 0;
   U32 slotCapacity = 0;   // 0 when the slots are another frame's
   U64 slotLayout = 0;     // the layout the slots are named for (see ScriptState::pushFrame)

   VariableEntry* findSlot(StringTableEntry name) const
   {
      for (U32 i = 0; i < slotCount; i++)
         if (slotNames[i] == name)
            return &slots[i];
      return nullptr;
   }
   bool isSlot(const VariableEntry* entry) const { return entry >= slots && entry < slots + slotCount; }
   // Makes the (empty) table when there is none yet.
   void makeTable();
   // Empties the frame's own slots and marks them absent.
   void clearSlots();   // ORV_HOT_INLINE, defined below
   // Names the slots for the layout (see ScriptState::pushFrame).
   void nameSlots(U64 layout)
   {
      for (U32 i = 0; i < slotCount; i++)
         slots[i].name = slotNames[i];
      slotLayout = layout;
   }

   StringTableEntry scopeName = nullptr;
   Namespace* scopeNamespace = nullptr;
   CodeBlock* code = nullptr;
   U32 ip = 0;
   VariableDictionary* poolNext = nullptr;   // the next frame of the script state's pool

   VariableDictionary();
   explicit VariableDictionary(ScriptState* state, VariableDictionary* ref = nullptr);
   ~VariableDictionary();
   VariableDictionary(const VariableDictionary&) = delete;
   VariableDictionary& operator=(const VariableDictionary&) = delete;

   // Makes this dictionary own a fresh table, or share ref's.
   void setState(ScriptState* state, VariableDictionary* ref = nullptr);

   VariableEntry* lookup(StringTableEntry name)
   {
      if (slotCount)
         if (VariableEntry* slot = findSlot(name))
            return slot->present ? slot : nullptr;
      if (!hashTable)
         return nullptr;
      for (VariableEntry* walk = hashTable->data[bucketOf(name, hashTable)]; walk; walk = walk->nextEntry)
         if (walk->name == name)
            return walk;
      return nullptr;
   }
   VariableEntry* add(StringTableEntry name);
   void remove(VariableEntry* entry);
   // Deletes every entry (only when this dictionary owns its table).
   void reset();

   void setVariable(StringTableEntry name, const char* value);
   const char* getVariable(StringTableEntry name, bool* valid = nullptr);
   void addVariable(const char* name, S32 type, void* dataPtr);
   bool removeVariable(StringTableEntry name);

   // Writes the matching globals, sorted without case, to a file or to the console.
   void exportVariables(const char* varString, const char* fileName, bool append);
   void deleteVariables(const char* varString);

   // Tab completion among the variable names.
   const char* tabComplete(const char* prevText, S32 baseLen, bool forward);

   S32 getCount() const { return hashTable ? hashTable->count : 0; }
   S32 getBucketCount() const { return hashTable ? hashTable->size : 0; }

   // Every entry of the table (unordered).
   void getEntries(std::vector<VariableEntry*>& out) const;

private:
   static U64 sStampCounter;
};

// The interpreter's shared state: "this" object, current variable, trace flag, the
// globals and the stack of call frames.
class ScriptState
{
public:
   SimObject* thisObject = nullptr;
   VariableEntry* currentVariable = nullptr;
   bool traceOn = false;   // set through setTrace
   // Whether script calls take the general interpreter now (tracing, or a debugger connected):
   // one test per call instead of two.
   bool slowRuns = false;
   void setTrace(bool on)
   {
      traceOn = on;
      noteRunMode();
   }
   void setDebuggerConnected(bool connected)
   {
      debuggerConnected = connected;
      noteRunMode();
   }

   VariableDictionary globalVars;
   std::vector<VariableDictionary*> stack;

   ScriptState();
   ~ScriptState();

   // Entries of popped frames kept for reuse (with their string buffers).
   VariableEntry* mFreeEntries = nullptr;

   void pushFrame(StringTableEntry frameName, Namespace* ns) { pushFrame(frameName, ns, 0, nullptr); }
   // A frame with slots for the given local names (empty and absent); returns it.
   // layout names the slot names for good (see CodeBlock::FunctionLocals::serial), 0 if not.
   // Frames (with their slot arrays) are reused: a call allocates nothing once the pool
   // holds a frame as big, and a reused frame already named for the layout keeps its slot
   // names. A name table goes when its frame returns to the pool.
   ORV_HOT_INLINE VariableDictionary* pushFrame(StringTableEntry frameName, Namespace* ns, U32 slotCount,
                                                StringTableEntry const* slotNames, U64 layout = 0)
   {
      VariableDictionary* dict = mFramePool;
      if (dict && slotCount <= dict->slotCapacity)
      {
         mFramePool = dict->poolNext;
         mFramePoolSize--;
      }
      else
         dict = takeFrame(slotCount);
      dict->slotCount = slotCount;
      dict->slotNames = slotNames;
      if (!layout || layout != dict->slotLayout)
         dict->nameSlots(layout);
      dict->scopeName = frameName;
      dict->scopeNamespace = ns;
      dict->code = nullptr;
      dict->ip = 0;
      stack.push_back(dict);
      return dict;
   }
   // A frame sharing the table of the frame at that index of the stack.
   void pushFrameRef(S32 stackIndex);
   ORV_HOT_INLINE void popFrame()
   {
      if (stack.empty())
         return;
      VariableDictionary* last = stack.back();
      // The common case: a function's own frame that made no table goes back to the pool (a
      // frame sharing another's variables always has that one's table).
      if (last->hashTable || last->slotCapacity > PooledSlotLimit || mFramePoolSize >= FramePoolLimit)
         return popFrameSlow();
      stack.pop_back();
      last->clearSlots();
      poolFrame(last);
   }

   U32 getStackDepth() const { return (U32)stack.size(); }
   VariableDictionary& getCurrentFrame() { return *stack.back(); }

   // Drops every frame and global variable (shut-down and tests).
   void reset();

private:
   bool debuggerConnected = false;
   void noteRunMode();
   enum
   {
      FramePoolLimit = 256,    // frames kept for reuse
      PooledSlotLimit = 256,   // bigger slot arrays go back to the heap
   };
   // Popped frames kept for reuse, linked through poolNext (the last popped first).
   VariableDictionary* mFramePool = nullptr;
   U32 mFramePoolSize = 0;

   // A frame for pushFrame when the pool has none with room for slotCount slots: the pool's
   // first (its slots grown) or a new one.
   VariableDictionary* takeFrame(U32 slotCount);
   void poolFrame(VariableDictionary* dict)
   {
      dict->poolNext = mFramePool;
      mFramePool = dict;
      mFramePoolSize++;
   }
   // popFrame of a frame with a table, shared variables or a big slot array.
   void popFrameSlow();
};

extern ScriptState gScriptState;

ORV_HOT_INLINE void VariableDictionary::clearSlots()
{
   VariableEntry* const first = slots;
   VariableEntry* const end = slots + slotCount;
   for (VariableEntry* slot = first; slot != end; slot++)
      if (slot->present)
         slot->clearSlot();
   if (exprState && exprState->currentVariable >= first && exprState->currentVariable < end)
      exprState->currentVariable = nullptr;
}

// ---------------------------------------------------------------------------------------
// Namespaces

class Namespace
{
public:
   class Entry
   {
   public:
      enum
      {
         GroupMarker = -3,
         OverloadMarker = -2,
         InvalidFunctionType = -1,
         ScriptFunctionType = 0,
         StringCallbackType,
         IntCallbackType,
         FloatCallbackType,
         VoidCallbackType,
         BoolCallbackType,
      };

      Namespace* mNamespace = nullptr;
      Entry* mNext = nullptr;
      StringTableEntry mFunctionName = nullptr;
      S32 mType = InvalidFunctionType;
      S32 mMinArgs = 0;
      S32 mMaxArgs = 0;
      const char* mUsage = nullptr;
      bool mUsageOwned = false;
      StringTableEntry mPackage = nullptr;
      bool mToolOnly = false;
      // A native that takes its arguments' whole numbers without their texts (see
      // ConsoleMethodTakesNumbers).
      bool mNumberArgs = false;
      // A native that takes every argument's number, whole or not, without its text (see
      // ConsoleFunctionTakesFloats).
      bool mFloatArgs = false;
      // A text native's result as a slice of an argument, or null (see ConsoleTextSlice).
      TextSliceCallback mSliceFunc = nullptr;
      // An int method's result for one whole-number argument, or null (see ConsoleMethodOfNumber).
      IntOfNumberCallback mIntOfNumber = nullptr;

      CodeBlock* mCode = nullptr;
      U32 mFunctionOffset = 0;
      // The quick form of the function's code once the interpreter looked for it (null: none),
      // while mQuickKnown; forgotten with the code (clear).
      struct QuickFunction* mQuick = nullptr;
      bool mQuickKnown = false;

      union
      {
         StringCallback mStringCallbackFunc;
         IntCallback mIntCallbackFunc;
         VoidCallback mVoidCallbackFunc;
         FloatCallback mFloatCallbackFunc;
         BoolCallback mBoolCallbackFunc;
         void* mCallbackPtr;
      } cb;

      Entry() { cb.mCallbackPtr = nullptr; }
      // Releases the code block reference and owned usage text.
      void clear();

      // Runs the entry with the given arguments (argv[0] is the name; for a method
      // argv[1] is the object's id text). Checks the argument counts of natives.
      // argNumbers (optional, argc entries): each argument's whole number where its text is
      // how that number prints (StringStack::NoNumber elsewhere); a script function keeps
      // those arguments as numbers without reading their texts.
      const char* execute(S32 argc, const char** argv, ScriptState* state, const S64* argNumbers = nullptr);

   private:
      // execute of a native function (kept apart: a script function's call needs none of its
      // registers).
      const char* executeNative(S32 argc, const char** argv, ScriptState* state);
   };

   StringTableEntry mName = nullptr;
   StringTableEntry mPackage = nullptr;
   Namespace* mParent = nullptr;
   Namespace* mNext = nullptr;
   AbstractClassRep* mClassRep = nullptr;
   U32 mRefCountToParent = 0;
   const char* mUsage = nullptr;
   bool mCleanUpUsage = false;
   Entry* mEntryList = nullptr;

   Entry** mHashTable = nullptr;
   U32 mHashSize = 0;
   U32 mHashSequence = 0;
   // Which object callbacks are visible from here, as of mCallbackSequence - 1 (0: not
   // looked at yet).
   U32 mCallbackSequence = 0;
   U32 mCallbackBits = 0;
   const char* lastUsage = nullptr;

   Namespace();
   ~Namespace();

   // The namespace of (name, package), created when missing.
   static Namespace* find(StringTableEntry name, StringTableEntry package = nullptr);
   static Namespace* global();
   static Namespace* getFirst() { return mNamespaceList; }
   Namespace* getNext() const { return mNext; }
   Namespace* getParent() const { return mParent; }
   StringTableEntry getName() const { return mName; }
   StringTableEntry getPackage() const { return mPackage; }
   const char* getUsage() const { return mUsage; }
   void setUsage(const char* usage);   // takes a copy

   // The entry visible from here (own or a parent's); name must be interned.
   Entry* lookup(StringTableEntry name);
   Entry* findEntry(StringTableEntry name) { return lookup(name); }
   // Only this namespace object's entries.
   Entry* lookupRecursive(StringTableEntry name);

   // The script callbacks every object may get; whether one is defined is kept per
   // namespace until the cache sequence moves, so an object without it skips it at once.
   enum ObjectCallback { OnAddCallback, OnRemoveCallback, ObjectCallbackCount };
   bool definesCallback(ObjectCallback which)
   {
      if (mCallbackSequence != mCacheSequence + 1)
         findCallbacks();
      return (mCallbackBits >> which) & 1;
   }
   static StringTableEntry callbackName(ObjectCallback which);

   void addFunction(StringTableEntry name, CodeBlock* cb, U32 functionOffset, const char* usage = nullptr);
   void addCommand(StringTableEntry name, StringCallback, const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly = false);
   void addCommand(StringTableEntry name, IntCallback, const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly = false);
   void addCommand(StringTableEntry name, FloatCallback, const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly = false);
   void addCommand(StringTableEntry name, VoidCallback, const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly = false);
   void addCommand(StringTableEntry name, BoolCallback, const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly = false);
   void markGroup(const char* name, const char* usage);

   bool linkTo(Namespace* parent);
   bool unlinkClass(Namespace* parent);
   bool classLinkTo(Namespace* parent) { return linkTo(parent); }

   // Every visible entry, sorted by name without case.
   void getEntryList(std::vector<Entry*>* vec);
   void entryList(std::vector<Entry*>* vec) { getEntryList(vec); }

   const char* tabComplete(const char* prevText, S32 baseLen, bool forward);

   // Releases the code blocks and owned usages of every entry (shut-down).
   static void shutdown();
   // Drops every function and namespace except a fresh global one (tests).
   static void reset();

   static void activatePackage(StringTableEntry name);
   static void deactivatePackage(StringTableEntry name);
   static bool isPackage(StringTableEntry name);
   static void unlinkPackages();
   static void relinkPackages();
   static U32 getActivePackageCount();
   static StringTableEntry getActivePackage(U32 index);

   // Moves whenever an entry is added or replaced, a namespace is (un)linked, or a
   // package is (de)activated; call sites and lookup tables compare against it.
   static U32 mCacheSequence;

   enum { MaxActivePackages = 512 };

private:
   Entry* createLocalEntry(StringTableEntry name);
   void buildHashTable();
   void findCallbacks();
   static void trashCache();

   static Namespace* mNamespaceList;
   static Namespace* mGlobalNamespace;
   static std::vector<StringTableEntry> mActivePackages;
   static S32 mOldNumActivePackages;
   static U32 mGroupNumber;
};

typedef Namespace::Entry NamespaceEntry;

// Prints "BackTrace: ..." of the active frames.
void printBacktrace();

namespace Con
{
   // $Con::warnUndefinedVariables
   extern bool gWarnUndefinedScriptVariables;
   // Case-insensitive wildcard match ('*' and '?') as file searches use it.
   bool wildcardMatch(const char* pattern, const char* text);

   // The interpreter's state of script tracing.
   void setTrace(bool on);
   bool isTracing();
   // Number of active script frames.
   U32 getFrameDepth();
   // $Con::File and $Con::Root (set by the interpreter for the block it runs).
   void setCurrentFile(StringTableEntry file, StringTableEntry root);
   // The global variable dictionary.
   VariableDictionary& getGlobalVars();
}
