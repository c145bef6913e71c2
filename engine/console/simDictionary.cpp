// Id and name dictionaries of registered objects.
#include "console/simBase.h"

#include <cstring>
#include <thread>

namespace
{
   // Hashes the address, not the text, so equal names share a bucket only when they share one
   // interned pointer. The lowest two bits are dropped and the bits from 34 up are folded in.
   inline U32 hashPointer(const char *p)
   {
      uintptr_t v = (uintptr_t)p;
      return (U32)((v >> 2) ^ (v >> 34));
   }
}

//-----------------------------------------------------------------------------
// SimNameDictionary
//-----------------------------------------------------------------------------

std::atomic<U64> SimNameDictionary::sChanges{1};

SimNameDictionary::SimNameDictionary(LinkKind kind, S32 initialBuckets)
   : mKind(kind), mHashTable(nullptr), mHashTableSize(0), mHashEntryCount(0)
{
   changed();
   // With zero or fewer buckets no table is made here; insertNamed allocates one on first use.
   if (initialBuckets > 0)
   {
      mHashTableSize = initialBuckets;
      mHashTable = new SimObject *[mHashTableSize];
      std::memset(mHashTable, 0, sizeof(SimObject *) * mHashTableSize);
   }
}

SimNameDictionary::~SimNameDictionary()
{
   changed();
   delete[] mHashTable;
}

// Each kind chains through its own field of the object, so one object can sit in a dictionary of
// each kind at once, but not in two of the same kind.
SimObject *&SimNameDictionary::link(SimObject *obj)
{
   return mKind == GlobalLink ? obj->nextManagerNameObject : obj->nextNameObject;
}

// Runs with mMutex held by insertNamed. All objects are collected first because relinking
// overwrites the chains being walked; 29 buckets become 59.
void SimNameDictionary::grow()
{
   std::vector<SimObject *> all;
   all.reserve(mHashEntryCount);
   for (S32 i = 0; i < mHashTableSize; i++)
      for (SimObject *w = mHashTable[i]; w; w = link(w))
         all.push_back(w);
   S32 newSize = mHashTableSize * 2 + 1;
   SimObject **table = new SimObject *[newSize];
   std::memset(table, 0, sizeof(SimObject *) * newSize);
   // Re-inserted at the chain heads in reverse of the walk, so objects sharing a name keep
   // their order: the one named last is still the one a lookup finds.
   for (auto it = all.rbegin(); it != all.rend(); ++it)
   {
      SimObject *o = *it;
      U32 b = hashPointer(o->mObjectName) % (U32)newSize;
      link(o) = table[b];
      table[b] = o;
   }
   delete[] mHashTable;
   mHashTable = table;
   mHashTableSize = newSize;
}

void SimNameDictionary::insertNamed(SimObject *obj)
{
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   if (!mHashTable)
   {
      mHashTableSize = 29;
      mHashTable = new SimObject *[mHashTableSize];
      std::memset(mHashTable, 0, sizeof(SimObject *) * mHashTableSize);
   }
   U32 b = hashPointer(obj->mObjectName) % (U32)mHashTableSize;
   // Goes in at the head with no duplicate check, so the newest object with a name hides older
   // ones until it is removed.
   link(obj) = mHashTable[b];
   mHashTable[b] = obj;
   mHashEntryCount++;
   changed();
   if (mHashEntryCount > mHashTableSize)
      grow();
}

void SimNameDictionary::removeNamed(SimObject *obj)
{
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   // The bucket comes from the current name, so an object must be removed before mObjectName
   // changes, or the wrong chain may be searched and the object stays linked.
   U32 b = hashPointer(obj->mObjectName) % (U32)mHashTableSize;
   SimObject **walk = &mHashTable[b];
   while (*walk)
   {
      if (*walk == obj)
      {
         *walk = link(obj);
         link(obj) = nullptr;
         mHashEntryCount--;
         changed();
         return;
      }
      walk = &link(*walk);
   }
}

SimObject *SimNameDictionary::find(const char *internedName)
{
   if (!internedName || !mHashTable)
      return nullptr;
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   U32 b = hashPointer(internedName) % (U32)mHashTableSize;
   for (SimObject *w = mHashTable[b]; w; w = link(w))
      if (w->mObjectName == internedName)
         return w;
   return nullptr;
}

//-----------------------------------------------------------------------------
// SimIdDictionary
//-----------------------------------------------------------------------------

void SimShortLock::wait()
{
   // Returns once the lock looks free but does not take it; another thread may get in first, so
   // the caller must still acquire it.
   while (mHeld.load(std::memory_order_relaxed))
      std::this_thread::yield();
}

U32 SimSetLock::newThreadTag()
{
   static std::atomic<U32> sTags{0};
   // The first tag is 1, because an owner of 0 means the lock is free.
   return sTags.fetch_add(1, std::memory_order_relaxed) + 1;
}

void SimSetLock::wait()
{
   while (mOwner.load(std::memory_order_relaxed) != 0)
      std::this_thread::yield();
}

std::atomic<U64> SimIdDictionary::sRemovals{0};
std::atomic<U32> SimIdDictionary::sRemovalsOf[RemovalSlots];

SimIdDictionary::SimIdDictionary() : mTable(TableSize, nullptr) {}

SimIdDictionary::~SimIdDictionary()
{
   sRemovals.fetch_add(1, std::memory_order_relaxed);
   // Every slot is bumped, whichever ids were present, since the whole dictionary goes away.
   for (std::atomic<U32> &count : sRemovalsOf)
      count.fetch_add(1, std::memory_order_relaxed);
}

void SimIdDictionary::insert(SimObject *obj)
{
   if (!obj)
      return;
   std::lock_guard<SimShortLock> lock(mMutex);
   // Ids are handed out in sequence: with as many chains as objects, each is about one long.
   if (++mCount > mTable.size())
      grow();
   // Picked only after a possible grow, which replaces the table and changes the mask.
   SimObject *&head = mTable[obj->mId & (mTable.size() - 1)];
   obj->nextIdObject = head;
   head = obj;
   // RootGroupId is left out of the highest id, and remove does not lower it.
   if (obj->mId > mHighestId && obj->mId != RootGroupId)
      mHighestId = obj->mId;
}

void SimIdDictionary::grow()
{
   // Masking needs a power-of-two size, which doubling preserves. With 8 chains, ids 3 and 11
   // share chain 3; with 16 they part.
   std::vector<SimObject *> table(mTable.size() * 2, nullptr);
   const U32 mask = (U32)table.size() - 1;
   for (SimObject *chain : mTable)
      while (chain)
      {
         SimObject *next = chain->nextIdObject;
         chain->nextIdObject = table[chain->mId & mask];
         table[chain->mId & mask] = chain;
         chain = next;
      }
   mTable.swap(table);
}

void SimIdDictionary::remove(SimObject *obj)
{
   if (!obj)
      return;
   std::lock_guard<SimShortLock> lock(mMutex);
   // Holding the address of the link lets head and inner entries unlink alike. An object that is
   // not found changes no counter.
   SimObject **walk = &mTable[obj->mId & (mTable.size() - 1)];
   while (*walk)
   {
      if (*walk == obj)
      {
         mCount--;
         *walk = obj->nextIdObject;
         obj->nextIdObject = nullptr;
         sRemovals.fetch_add(1, std::memory_order_relaxed);
         sRemovalsOf[obj->mId & (RemovalSlots - 1)].fetch_add(1, std::memory_order_relaxed);
         return;
      }
      walk = &(*walk)->nextIdObject;
   }
}

SimObject *SimIdDictionary::find(U32 id)
{
   std::lock_guard<SimShortLock> lock(mMutex);
   for (SimObject *w = mTable[id & (mTable.size() - 1)]; w; w = w->nextIdObject)
      if (w->mId == id)
         return w;
   return nullptr;
}
