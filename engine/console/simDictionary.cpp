// Id and name dictionaries of registered objects.
#include "console/simBase.h"

#include <cstring>

namespace
{
   inline U32 hashPointer(const char *p)
   {
      uintptr_t v = (uintptr_t)p;
      return (U32)((v >> 2) ^ (v >> 34));
   }
}

//-----------------------------------------------------------------------------
// SimNameDictionary
//-----------------------------------------------------------------------------

SimNameDictionary::SimNameDictionary(LinkKind kind, S32 initialBuckets)
   : mKind(kind), mHashTable(nullptr), mHashTableSize(0), mHashEntryCount(0)
{
   if (initialBuckets > 0)
   {
      mHashTableSize = initialBuckets;
      mHashTable = new SimObject *[mHashTableSize];
      std::memset(mHashTable, 0, sizeof(SimObject *) * mHashTableSize);
   }
}

SimNameDictionary::~SimNameDictionary()
{
   delete[] mHashTable;
}

SimObject *&SimNameDictionary::link(SimObject *obj)
{
   return mKind == GlobalLink ? obj->nextManagerNameObject : obj->nextNameObject;
}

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
   for (SimObject *o : all)
   {
      U32 b = hashPointer(o->mObjectName) % (U32)newSize;
      link(o) = table[b];
      table[b] = o;
   }
   delete[] mHashTable;
   mHashTable = table;
   mHashTableSize = newSize;
}

void SimNameDictionary::insert(SimObject *obj)
{
   if (!obj || !obj->mObjectName)
      return;
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   if (!mHashTable)
   {
      mHashTableSize = 29;
      mHashTable = new SimObject *[mHashTableSize];
      std::memset(mHashTable, 0, sizeof(SimObject *) * mHashTableSize);
   }
   U32 b = hashPointer(obj->mObjectName) % (U32)mHashTableSize;
   link(obj) = mHashTable[b];
   mHashTable[b] = obj;
   mHashEntryCount++;
   if (mHashEntryCount > mHashTableSize)
      grow();
}

void SimNameDictionary::remove(SimObject *obj)
{
   if (!obj || !obj->mObjectName || !mHashTable)
      return;
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   U32 b = hashPointer(obj->mObjectName) % (U32)mHashTableSize;
   SimObject **walk = &mHashTable[b];
   while (*walk)
   {
      if (*walk == obj)
      {
         *walk = link(obj);
         link(obj) = nullptr;
         mHashEntryCount--;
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

std::atomic<U64> SimIdDictionary::sRemovals{0};

SimIdDictionary::SimIdDictionary()
{
   std::memset(mTable, 0, sizeof(mTable));
}

SimIdDictionary::~SimIdDictionary()
{
   sRemovals.fetch_add(1, std::memory_order_relaxed);
}

void SimIdDictionary::insert(SimObject *obj)
{
   if (!obj)
      return;
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   U32 b = obj->mId & TableMask;
   obj->nextIdObject = mTable[b];
   mTable[b] = obj;
}

void SimIdDictionary::remove(SimObject *obj)
{
   if (!obj)
      return;
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   SimObject **walk = &mTable[obj->mId & TableMask];
   while (*walk)
   {
      if (*walk == obj)
      {
         *walk = obj->nextIdObject;
         obj->nextIdObject = nullptr;
         sRemovals.fetch_add(1, std::memory_order_relaxed);
         return;
      }
      walk = &(*walk)->nextIdObject;
   }
}

SimObject *SimIdDictionary::find(U32 id)
{
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   for (SimObject *w = mTable[id & TableMask]; w; w = w->nextIdObject)
      if (w->mId == id)
         return w;
   return nullptr;
}
