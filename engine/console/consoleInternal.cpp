// Function namespaces, their entries and lookup tables, and packages.
#include "console/consoleInternal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

#include "console/codeBlock.h"
#include "console/stringStack.h"
#include "core/dataChunker.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

// Keeps console functions in namespaces, runs them and finds the entry a name resolves to. Each
// namespace has its own entry list and a parent; lookup uses a hash table flattened from the whole
// parent chain, built on demand and stale once mCacheSequence moves. Code that changes an entry
// list or a parent link therefore has to call trashCache. Packages overlay namespaces of the same
// name by swapping entry lists and splicing themselves into the parent chain, and come off in
// reverse order. Names are compared by pointer, so they must come from the string table.
Namespace* Namespace::mNamespaceList = nullptr;
Namespace* Namespace::mGlobalNamespace = nullptr;
// Kept in activation order, oldest first; deactivatePackage relies on that to undo the newest
// package first.
std::vector<StringTableEntry> Namespace::mActivePackages;
S32 Namespace::mOldNumActivePackages = 0;
U32 Namespace::mGroupNumber = 0;
U32 Namespace::mCacheSequence = 0;

// Namespaces and entries live until the program ends; lookup tables are dropped at
// once whenever the change counter moves.
static DataChunker& namespaceAllocator()
{
   static DataChunker* c = new DataChunker(DataChunker::DefaultBlockSize);
   return *c;
}
static DataChunker* gCacheAllocator = nullptr;
static DataChunker& cacheAllocator()
{
   if (!gCacheAllocator)
      gCacheAllocator = new DataChunker(DataChunker::DefaultBlockSize);
   return *gCacheAllocator;
}

// ---------------------------------------------------------------------------------------
// Entries

void Namespace::Entry::clear()
{
   // The entry itself stays in its list and can be filled again. Only a usage text copied by
   // addFunction is freed here; addCommand and markGroup store the caller's pointer, which is not
   // the entry's to free.
   mQuick = nullptr;
   mQuickKnown = false;
   if (mCode)
   {
      mCode->decRef();
      mCode = nullptr;
   }
   if (mUsageOwned && mUsage)
      free((void*)mUsage);
   mUsage = nullptr;
   mUsageOwned = false;
}

const char* Namespace::Entry::execute(S32 argc, const char** argv, ScriptState* state, const S64* argNumbers)
{
   if (mType == ScriptFunctionType)
   {
      // An offset of 0 or a missing code block means there is no body to run, and the call yields
      // an empty string instead of an error.
      if (mFunctionOffset && mCode)
         return mCode->execFunction(mFunctionOffset, argv[0], mNamespace, (U32)argc, argv, mPackage, argNumbers);
      return "";
   }
   return executeNative(argc, argv, state);
}

[[gnu::noinline]] const char* Namespace::Entry::executeNative(S32 argc, const char** argv, ScriptState* state)
{
   // A limit of 0 switches that side of the check off. With limits 2 and 3, an argc of 1 or 4 is
   // refused. The -1 and -2 set by markGroup refuse every argc from 0 up, so calling a group
   // marker just prints its usage.
   if ((mMinArgs && argc < mMinArgs) || (mMaxArgs && argc > mMaxArgs))
   {
      Con::printWarningOfType(ConsoleLogEntry::Script, "%s::%s - wrong number of arguments.",
                              mNamespace->mName ? mNamespace->mName : "", mFunctionName);
      Con::printWarningOfType(ConsoleLogEntry::Script, "usage: %s", mUsage ? mUsage : "");
      return "";
   }

   resetStringStackIfIdle(argc, argv);
   SimObject* obj = state->thisObject;
   switch (mType)
   {
      case StringCallbackType:
      {
         const char* r = cb.mStringCallbackFunc(obj, argc, argv);
         // Callers get a string even when the callback returns null.
         return r ? r : "";
      }
      case IntCallbackType:
      {
         char* buf = Con::allocReturnBuffer(16);
         consoleFormatInt(buf, cb.mIntCallbackFunc(obj, argc, argv));
         return buf;
      }
      case FloatCallbackType:
      {
         F32 v = cb.mFloatCallbackFunc(obj, argc, argv);
         char* buf = Con::allocReturnBuffer(32);
         consoleFormatFloat(buf, v);
         return buf;
      }
      case VoidCallbackType:
         cb.mVoidCallbackFunc(obj, argc, argv);
         return "";
      case BoolCallbackType:
         return cb.mBoolCallbackFunc(obj, argc, argv) ? "1" : "0";
   }
   return "";
}

// ---------------------------------------------------------------------------------------
// Namespaces

Namespace::Namespace()
{
}

Namespace::~Namespace()
{
}

void Namespace::setUsage(const char* usage)
{
   if (mCleanUpUsage && mUsage)
      free((void*)mUsage);
   // The text is copied, so the caller may release its own; mCleanUpUsage records that the copy
   // must be freed at the next change.
   mUsage = usage ? strdup(usage) : nullptr;
   mCleanUpUsage = usage != nullptr;
}

Namespace* Namespace::global()
{
   // The global namespace is the one with neither name nor package, and is made on first use.
   if (!mGlobalNamespace)
      mGlobalNamespace = find(nullptr, nullptr);
   return mGlobalNamespace;
}

namespace
{
   // Hashes the two pointers, not the characters, so equal text at two addresses would give two
   // different namespaces.
   struct NamespaceKeyHash
   {
      size_t operator()(const std::pair<StringTableEntry, StringTableEntry>& key) const
      {
         return std::hash<const void*>()(key.first) * 31 + std::hash<const void*>()(key.second);
      }
   };
   /// Every namespace of mNamespaceList by (name, package).
   typedef std::unordered_map<std::pair<StringTableEntry, StringTableEntry>, Namespace*, NamespaceKeyHash>
      NamespaceTable;
   NamespaceTable& namespaceTable()
   {
      static NamespaceTable* table = new NamespaceTable;
      return *table;
   }
   /// Moves when the table is emptied (namespaces otherwise live until the program ends).
   U32 gNamespaceTableResets = 0;
}

Namespace* Namespace::find(StringTableEntry name, StringTableEntry package)
{
   // Objects of one class made in turn ask for the same namespace: the last one found is
   // kept.
   thread_local struct
   {
      StringTableEntry name, package;
      Namespace* ns;
      U32 resets;
   } last = {nullptr, nullptr, nullptr, 0};
   // Testing last.ns first keeps the initial all-null state from passing as a hit for the global
   // namespace, whose name and package are null too. The reset count rejects a namespace
   // remembered from before reset().
   if (last.ns && last.name == name && last.package == package && last.resets == gNamespaceTableResets)
      return last.ns;
   // Indexing inserts a null slot when the key is new. The reference stays good until it is filled
   // below because nothing else is added to the table in between.
   Namespace*& slot = namespaceTable()[{name, package}];
   if (slot)
   {
      last = {name, package, slot, gNamespaceTableResets};
      return slot;
   }

   void* mem = namespaceAllocator().alloc(sizeof(Namespace));
   Namespace* ret = new (mem) Namespace;
   ret->mName = name;
   ret->mPackage = package;
   ret->mNext = mNamespaceList;
   mNamespaceList = ret;
   slot = ret;
   return ret;
}

void Namespace::trashCache()
{
   // Moving the counter makes every namespace's table stale at once, without visiting them. Their
   // mHashTable pointers then refer to released memory, so code must compare mHashSequence with
   // mCacheSequence before reading a table.
   mCacheSequence++;
   if (gCacheAllocator)
      gCacheAllocator->freeBlocks();
}

bool Namespace::linkTo(Namespace* parent)
{
   // Active packages sit between a namespace and its real parent under the same name, as in Foo,
   // Foo of package P, Bar. The walk stops at the last Foo, which holds the link to Bar.
   Namespace* walk = this;
   while (walk->mParent && walk->mParent->mName == mName)
      walk = walk->mParent;

   if (walk->mParent && walk->mParent != parent)
   {
      Con::printError("Error: cannot change namespace parent linkage of %s from %s to %s.",
                      walk->mName ? walk->mName : "", walk->mParent->mName ? walk->mParent->mName : "",
                      parent && parent->mName ? parent->mName : "");
      return false;
   }
   // A namespace never becomes its own ancestor (an object named after its own class or
   // one of its parents asks for that): every later walk up the parents would never end.
   for (Namespace* up = parent; up; up = up->mParent)
   {
      if (up == walk || up == this)
      {
         Con::printError("Error: cannot link namespace %s under %s: %s is already one of its parents.",
                         mName ? mName : "", parent->mName ? parent->mName : "", mName ? mName : "");
         return false;
      }
   }
   // Counted on this namespace even when the link itself sits on walk, and only after the refusals
   // above, so a failed call needs no matching unlinkClass.
   mRefCountToParent++;
   // Linking again to the parent already there (every new object of a class) changes no
   // lookup: the caches stay.
   if (walk->mParent != parent)
   {
      walk->mParent = parent;
      trashCache();
   }
   return true;
}

bool Namespace::unlinkClass(Namespace* parent)
{
   Namespace* walk = this;
   while (walk->mParent && walk->mParent->mName == mName)
      walk = walk->mParent;

   if (walk->mParent && walk->mParent != parent)
   {
      Con::printError("Namespace::unlinkClass - cannot unlink namespace parent linkage for %s for %s.",
                      walk->mName ? walk->mName : "", walk->mParent->mName ? walk->mParent->mName : "");
      return false;
   }
   // The link is cut only when the last user leaves: after two linkTo calls, the first unlinkClass
   // lowers the count to 1 and keeps the parent, the second reaches 0 and clears it.
   if (mRefCountToParent > 0)
      mRefCountToParent--;
   if (mRefCountToParent == 0 && walk->mParent)
   {
      walk->mParent = nullptr;
      trashCache();
   }
   return true;
}

void Namespace::buildHashTable()
{
   if (mHashSequence == mCacheSequence)
      return;

   // With no entries of its own, a namespace would build the same table as its parent, so it
   // borrows the parent's. Sharing works because both carry the same sequence number and go stale
   // together.
   if (!mEntryList && mParent)
   {
      mParent->buildHashTable();
      mHashTable = mParent->mHashTable;
      mHashSize = mParent->mHashSize;
      mHashSequence = mCacheSequence;
      return;
   }

   // Every entry along the chain counts (one a closer namespace hides too): sizing the table
   // needs no search, so a rebuild is linear in the entries.
   U32 entryCount = 0;
   for (Namespace* ns = this; ns; ns = ns->mParent)
      for (Entry* walk = ns->mEntryList; walk; walk = walk->mNext)
         entryCount++;

   // About half as many slots again as entries, made odd: 10 entries give 16, then 17, and none
   // give 1. The size always exceeds the entry count, so an empty slot remains and probing ends.
   mHashSize = entryCount + (entryCount >> 1) + 1;
   if (!(mHashSize & 1))
      mHashSize++;

   mHashTable = (Entry**)cacheAllocator().alloc(sizeof(Entry*) * mHashSize);
   for (U32 i = 0; i < mHashSize; i++)
      mHashTable[i] = nullptr;

   for (Namespace* ns = this; ns; ns = ns->mParent)
   {
      for (Entry* walk = ns->mEntryList; walk; walk = walk->mNext)
      {
         // Open addressing on the name's address: probing moves on one slot at a time and wraps at
         // the end. lookup must use the same formula and step or it will miss entries.
         U32 index = (U32)(((uintptr_t)walk->mFunctionName >> 2) % mHashSize);
         while (mHashTable[index] && mHashTable[index]->mFunctionName != walk->mFunctionName)
         {
            index++;
            if (index >= mHashSize)
               index = 0;
         }
         // The chain is walked from this namespace upwards, so the closest definition takes the
         // slot first and a parent's entry of the same name is left out.
         if (!mHashTable[index])
            mHashTable[index] = walk;
      }
   }
   mHashSequence = mCacheSequence;
}

// Searches the entry lists directly, without building or reading a hash table. It gives the same
// answer as lookup, at a cost that grows with the number of entries in the chain.
Namespace::Entry* Namespace::lookupRecursive(StringTableEntry name)
{
   // The closest definition along the parent chain.
   for (Namespace* ns = this; ns; ns = ns->mParent)
      for (Entry* walk = ns->mEntryList; walk; walk = walk->mNext)
         if (walk->mFunctionName == name)
            return walk;
   return nullptr;
}

Namespace::Entry* Namespace::lookup(StringTableEntry name)
{
   if (mHashSequence != mCacheSequence)
      buildHashTable();
   // Guards the modulus below against a size of 0; a table made by buildHashTable has at least one
   // slot.
   if (!mHashSize)
      return nullptr;
   U32 index = (U32)(((uintptr_t)name >> 2) % mHashSize);
   while (mHashTable[index])
   {
      if (mHashTable[index]->mFunctionName == name)
         return mHashTable[index];
      index++;
      if (index >= mHashSize)
         index = 0;
   }
   return nullptr;
}

StringTableEntry Namespace::callbackName(ObjectCallback which)
{
   // Interned once, on the first call, so the pointers can be compared with entry names. The array
   // is indexed by the enum value, so its order must follow ObjectCallback.
   static const StringTableEntry names[ObjectCallbackCount] = {StringTable->insert("onAdd"),
                                                               StringTable->insert("onRemove")};
   return names[which];
}

void Namespace::findCallbacks()
{
   // One bit per callback, set at the position of its enum value. lookup covers the parents, so an
   // inherited callback counts too.
   U32 bits = 0;
   for (U32 i = 0; i < ObjectCallbackCount; i++)
      if (lookup(callbackName(ObjectCallback(i))))
         bits |= 1u << i;
   mCallbackBits = bits;
   // Stored one higher than the counter, so even at a counter of 0 the field holds 1 and differs
   // from a zero field.
   mCallbackSequence = mCacheSequence + 1;
}

// Returns an entry with this name in this namespace's own list, reused or new, so a name occurs
// once per list. Parents are not searched. Callers still have to set mType and call trashCache,
// since a new entry is in no table yet.
Namespace::Entry* Namespace::createLocalEntry(StringTableEntry name)
{
   for (Entry* walk = mEntryList; walk; walk = walk->mNext)
   {
      if (walk->mFunctionName == name)
      {
         // Redefinition replaces the entry in place.
         walk->clear();
         walk->mPackage = mPackage;
         walk->mToolOnly = false;
         walk->mNumberArgs = false;
         walk->mFloatArgs = false;
         walk->mSliceFunc = nullptr;
         walk->mIntOfNumber = nullptr;
         walk->mMinArgs = walk->mMaxArgs = 0;
         walk->mFunctionOffset = 0;
         walk->cb.mCallbackPtr = nullptr;
         return walk;
      }
   }

   void* mem = namespaceAllocator().alloc(sizeof(Entry));
   Entry* ent = new (mem) Entry;
   ent->mNamespace = this;
   ent->mFunctionName = name;
   ent->mNext = mEntryList;
   ent->mPackage = mPackage;
   ent->mToolOnly = false;
   mEntryList = ent;
   return ent;
}

void Namespace::addFunction(StringTableEntry name, CodeBlock* cb, U32 functionOffset, const char* usage)
{
   Entry* ent = createLocalEntry(name);
   trashCache();
   if (usage)
   {
      // The entry owns this copy, and mUsageOwned tells clear() to free it.
      ent->mUsage = strdup(usage);
      ent->mUsageOwned = true;
   }
   ent->mCode = cb;
   ent->mFunctionOffset = functionOffset;
   // The entry holds a reference on the code block for as long as it points to it; clear() gives
   // it back.
   if (cb)
      cb->incRef();
   ent->mType = Entry::ScriptFunctionType;
}

// Defines one addCommand overload. The usage pointer is stored as given, so the text must outlive
// the entry. The type tag and the union member are set together because executeNative picks the
// member to call by the tag.
#define ADD_COMMAND(CallbackType, TypeEnum, Member)                                              \
   void Namespace::addCommand(StringTableEntry name, CallbackType cb, const char* usage,        \
                              S32 minArgs, S32 maxArgs, bool toolOnly)                          \
   {                                                                                            \
      Entry* ent = createLocalEntry(name);                                                      \
      trashCache();                                                                             \
      ent->mUsage = usage;                                                                      \
      ent->mMinArgs = minArgs;                                                                  \
      ent->mMaxArgs = maxArgs;                                                                  \
      ent->mToolOnly = toolOnly;                                                                \
      ent->mType = Entry::TypeEnum;                                                             \
      ent->cb.Member = cb;                                                                      \
   }

ADD_COMMAND(StringCallback, StringCallbackType, mStringCallbackFunc)
ADD_COMMAND(IntCallback, IntCallbackType, mIntCallbackFunc)
ADD_COMMAND(FloatCallback, FloatCallbackType, mFloatCallbackFunc)
ADD_COMMAND(VoidCallback, VoidCallbackType, mVoidCallbackFunc)
ADD_COMMAND(BoolCallback, BoolCallbackType, mBoolCallbackFunc)

void Namespace::markGroup(const char* name, const char* usage)
{
   // The running number keeps markers with the same name apart: with the counter at 4, two markers
   // named Foo become Foo_4 and Foo_5, and the second does not replace the first.
   std::string lilBuffer = std::string(name) + "_" + std::to_string(mGroupNumber++);
   StringTableEntry nm = StringTable->insert(lilBuffer.c_str());
   Entry* ent = createLocalEntry(nm);
   trashCache();
   // A marker given no usage takes the one from the latest marker that had it.
   if (usage)
      lastUsage = usage;
   ent->mUsage = usage ? usage : lastUsage;
   ent->mMinArgs = -1;
   ent->mMaxArgs = -2;
   ent->mType = Entry::GroupMarker;
   ent->cb.mCallbackPtr = nullptr;
}

void Namespace::getEntryList(std::vector<Entry*>* vec)
{
   if (mHashSequence != mCacheSequence)
      buildHashTable();
   // Reads the flattened table, so inherited entries are included and hidden ones are not; group
   // markers are. Results are appended, and the sort then covers whatever the vector already held
   // as well.
   for (U32 i = 0; i < mHashSize; i++)
      if (mHashTable[i])
         vec->push_back(mHashTable[i]);
   std::sort(vec->begin(), vec->end(), [](const Entry* a, const Entry* b) {
      return dStricmp(a->mFunctionName, b->mFunctionName) < 0;
   });
}

// The first baseLen characters of prevText are what must match; the rest may be an earlier
// completion. With echo, error and eval and base "e", going forward gives echo, then error, then
// eval, then null. Going backward from the bare "e" starts at eval. The result points to the
// entry's own name.
const char* Namespace::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
   if (mHashSequence != mCacheSequence)
      buildHashTable();
   const char* bestMatch = nullptr;
   S32 prevLen = (S32)strlen(prevText);
   for (U32 i = 0; i < mHashSize; i++)
   {
      Entry* e = mHashTable[i];
      if (!e || e->mType == Entry::GroupMarker)
         continue;
      const char* name = e->mFunctionName;
      if (dStrnicmp(prevText, name, baseLen))
         continue;
      if (forward)
      {
         if (dStricmp(name, prevText) > 0 && (!bestMatch || dStricmp(name, bestMatch) < 0))
            bestMatch = name;
      }
      else if (prevLen == baseLen || dStricmp(name, prevText) < 0)
      {
         // Backward keeps the largest name below prevText; when nothing is completed yet, any
         // matching name qualifies, which wraps to the end of the list.
         if (!bestMatch || dStricmp(name, bestMatch) > 0)
            bestMatch = name;
      }
   }
   return bestMatch;
}

void Namespace::shutdown()
{
   // Releases code block references and owned usage texts but leaves the entries linked, as their
   // memory belongs to the namespace allocator.
   for (Namespace* walk = mNamespaceList; walk; walk = walk->mNext)
      for (Entry* e = walk->mEntryList; e; e = e->mNext)
         e->clear();
}

void Namespace::reset()
{
   // Has to run while mNamespaceList still leads to the old entries; after the list is dropped
   // their references could not be released.
   shutdown();
   mNamespaceList = nullptr;
   namespaceTable().clear();
   // Must move before global() below, or find could hand back the old global namespace from its
   // remembered result.
   gNamespaceTableResets++;
   mGlobalNamespace = nullptr;
   mActivePackages.clear();
   trashCache();
   global();
}

// ---------------------------------------------------------------------------------------
// Packages

bool Namespace::isPackage(StringTableEntry name)
{
   for (Namespace* walk = mNamespaceList; walk; walk = walk->mNext)
      if (walk->mPackage == name)
         return true;
   return false;
}

U32 Namespace::getActivePackageCount()
{
   return (U32)mActivePackages.size();
}

StringTableEntry Namespace::getActivePackage(U32 index)
{
   return index < mActivePackages.size() ? mActivePackages[index] : nullptr;
}

// Exchanges the functions of two namespaces while the Namespace objects stay where they are, so
// pointers to them remain usable. Each moved entry's mNamespace has to follow, as execute and the
// warnings read it.
static void swapEntryLists(Namespace* a, Namespace* b)
{
   std::swap(a->mEntryList, b->mEntryList);
   for (Namespace::Entry* e = a->mEntryList; e; e = e->mNext)
      e->mNamespace = a;
   for (Namespace::Entry* e = b->mEntryList; e; e = e->mNext)
      e->mNamespace = b;
}

void Namespace::activatePackage(StringTableEntry name)
{
   if (mActivePackages.size() >= MaxActivePackages)
   {
      Con::printMessage("ActivatePackage(%s) failed - Max package limit reached: %d", name,
                        (S32)MaxActivePackages);
      return;
   }
   if (!name)
      return;
   for (StringTableEntry p : mActivePackages)
      if (p == name)
         return;

   trashCache();
   for (Namespace* walk = mNamespaceList; walk; walk = walk->mNext)
   {
      if (walk->mPackage == name)
      {
         // May create the base namespace during this walk. New ones go to the front of the list,
         // so the walk does not meet them.
         Namespace* parent = Namespace::find(walk->mName, nullptr);
         // Take the old parent before redirecting the base, or the package namespace would become
         // its own parent. Foo under Bar becomes Foo, Foo of P, Bar; after the swap Foo holds the
         // package's functions and Foo of P the originals, which are still reachable as the
         // parent.
         walk->mParent = parent->mParent;
         parent->mParent = walk;
         swapEntryLists(walk, parent);
      }
   }
   mActivePackages.push_back(name);
}

void Namespace::deactivatePackage(StringTableEntry name)
{
   S32 i, j;
   for (i = 0; i < (S32)mActivePackages.size(); i++)
      if (mActivePackages[i] == name)
         break;
   if (i == (S32)mActivePackages.size())
      return;

   trashCache();
   // Packages activated later are stacked on top, so they come off first: with A, B and C active,
   // deactivating B undoes C, then B, and leaves A. Any other order would splice out the wrong
   // namespace and swap the wrong lists.
   for (j = (S32)mActivePackages.size() - 1; j >= i; j--)
   {
      for (Namespace* walk = mNamespaceList; walk; walk = walk->mNext)
      {
         if (walk->mPackage == mActivePackages[j])
         {
            Namespace* parent = Namespace::find(walk->mName, nullptr);
            // Mirrors activatePackage: the base takes back its former parent, and swapping again
            // returns the original functions to it.
            parent->mParent = walk->mParent;
            walk->mParent = nullptr;
            swapEntryLists(walk, parent);
         }
      }
   }
   mActivePackages.resize(i);
}

static std::vector<StringTableEntry> gSavedPackages;

void Namespace::unlinkPackages()
{
   mOldNumActivePackages = (S32)mActivePackages.size();
   // Saved before deactivating, which empties the active list. Call relinkPackages before
   // unlinking again, because a second unlink would overwrite the saved names with an empty list.
   gSavedPackages = mActivePackages;
   if (!mActivePackages.empty())
      deactivatePackage(mActivePackages[0]);
}

void Namespace::relinkPackages()
{
   std::vector<StringTableEntry> saved;
   // Emptying the saved list makes a second relink do nothing. Activating in the saved order
   // restores the same stacking.
   saved.swap(gSavedPackages);
   for (StringTableEntry p : saved)
      activatePackage(p);
   mOldNumActivePackages = 0;
}
