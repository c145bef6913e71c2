// Dynamic fields: any name a script assigns to an object.
#include "console/simBase.h"
#include "console/codeBlock.h"
#include "console/console.h"
#include "console/stringStack.h"

#include <cmath>
#include <cstring>
#include <new>
#include <pthread.h>

namespace
{
   inline U32 bucketOf(const char *p)
   {
      uintptr_t v = (uintptr_t)p;
      return (U32)((v >> 2) ^ (v >> 34)) % DynamicFieldDictionary::HashTableSize;
   }
}

static std::atomic<U64> sDictionarySerial{0};

static U64 nextDictionarySerial()
{
   return sDictionarySerial.fetch_add(1, std::memory_order_relaxed) + 1;
}

DynamicFieldDictionary::DynamicFieldDictionary()
   : mVersion(0), mSerial(nextDictionarySerial())
{
   clearTable();
   for (Entry &e : mPool)
      e.slotName = nullptr;
}

// ---- The index of a dictionary of many fields ----------------------------------------------

namespace
{
   inline U32 indexHash(const char *name)
   {
      // (Interned names: the pointer is the key.)
      const U64 v = (U64)(uintptr_t)name >> 3;
      return (U32)((v * 0x9E3779B97F4A7C15ull) >> 32);
   }
}

DynamicFieldDictionary::Entry *DynamicFieldDictionary::indexed(const char *name) const
{
   for (U32 i = indexHash(name) & mIndexMask;; i = (i + 1) & mIndexMask)
   {
      Entry *e = mIndex[i];
      if (!e || e->slotName == name)
         return e;
   }
}

void DynamicFieldDictionary::indexAdd(Entry *e)
{
   // (At most half full: grown before.)
   U32 i = indexHash(e->slotName) & mIndexMask;
   while (mIndex[i])
      i = (i + 1) & mIndexMask;
   mIndex[i] = e;
}

void DynamicFieldDictionary::indexRemove(const Entry *e)
{
   U32 i = indexHash(e->slotName) & mIndexMask;
   while (mIndex[i] != e)
      i = (i + 1) & mIndexMask;
   // Later entries of the run move back into the gap where their probe passes it.
   for (U32 j = (i + 1) & mIndexMask; mIndex[j]; j = (j + 1) & mIndexMask)
   {
      const U32 home = indexHash(mIndex[j]->slotName) & mIndexMask;
      if (((j - home) & mIndexMask) >= ((j - i) & mIndexMask))
      {
         mIndex[i] = mIndex[j];
         i = j;
      }
   }
   mIndex[i] = nullptr;
}

void DynamicFieldDictionary::indexBuild()
{
   U32 size = 64;
   while (size < mCount * 4)
      size *= 2;
   indexDrop();
   mIndex = new Entry *[size]();
   mIndexMask = size - 1;
   for (S32 b = 0; b < HashTableSize; b++)
      for (Entry *w = mHashTable[b]; w; w = w->next)
         indexAdd(w);
}

void DynamicFieldDictionary::indexDrop()
{
   delete[] mIndex;
   mIndex = nullptr;
   mIndexMask = 0;
}

void DynamicFieldDictionary::clearTable()
{
   indexDrop();
   mCount = 0;
   mVersion = 0;
   std::memset(mHashTable, 0, sizeof(mHashTable));
   // (Slots never handed out hold no name already.)
   for (U32 slot = 0; slot < mNextSlot && slot < PoolSize; slot++)
      mPool[slot].slotName = nullptr;
   for (U32 slot = PoolSize; slot < mNextSlot; slot++)
      slotEntry(slot)->slotName = nullptr;
   mNextSlot = 0;
   mFreeSlots = nullptr;
}

U32 DynamicFieldDictionary::slotOf(const Entry *e) const
{
   const uintptr_t offset = (uintptr_t)e - (uintptr_t)mPool;
   if (offset < sizeof(mPool))
      return (U32)(offset / sizeof(Entry));
   for (U32 block = 0; block < BlockCount && mBlocks[block]; block++)
   {
      const uintptr_t at = (uintptr_t)e - (uintptr_t)mBlocks[block];
      if (at < sizeof(Entry) * (PoolSize << block))
         return (PoolSize << block) + (U32)(at / sizeof(Entry));
   }
   return SlotLimit;
}

DynamicFieldDictionary::Entry *DynamicFieldDictionary::newEntry()
{
   if (Entry *e = mFreeSlots)
   {
      mFreeSlots = e->next;
      return new (e) Entry;
   }
   if (mNextSlot < PoolSize)
      return new (&mPool[mNextSlot++]) Entry;
   if (mNextSlot < SlotLimit)
   {
      Entry *e = slotEntry(mNextSlot);
      if (!e)
      {
         // The first slot of a block not yet made. (Value-initialised: no slot holds a name.)
         const U32 block = blockOf(mNextSlot);
         mBlocks[block] = new Entry[PoolSize << block]();
         e = mBlocks[block];
      }
      mNextSlot++;
      return new (e) Entry;
   }
   mOwnEntries++;
   return new Entry;
}

void DynamicFieldDictionary::dropEntry(Entry *e)
{
   e->freeText();
   if (slotOf(e) < SlotLimit)
   {
      e->slotName = nullptr;
      e->next = mFreeSlots;
      mFreeSlots = e;
   }
   else
   {
      mOwnEntries--;
      delete e;
   }
}

void DynamicFieldDictionary::freeFields()
{
   // The slots' entries need only their texts freed; the chains are walked only when some
   // entry has an allocation of its own (more fields than the slots hold).
   for (U32 slot = 0; slot < mNextSlot && slot < PoolSize; slot++)
      if (mPool[slot].slotName)
         mPool[slot].freeText();
   for (U32 slot = PoolSize; slot < mNextSlot; slot++)
      if (Entry *e = slotEntry(slot); e->slotName)
         e->freeText();
   if (!mOwnEntries)
      return;
   for (S32 i = 0; i < HashTableSize; i++)
      for (Entry *w = mHashTable[i]; w;)
      {
         Entry *n = w->next;
         if (slotOf(w) == SlotLimit)
         {
            w->freeText();
            delete w;
         }
         w = n;
      }
   mOwnEntries = 0;
}

void DynamicFieldDictionary::freeBlocks(U32 first)
{
   // (Blocks are made in order: the first missing one ends them.)
   for (U32 block = first; block < BlockCount && mBlocks[block]; block++)
   {
      delete[] mBlocks[block];
      mBlocks[block] = nullptr;
   }
}

DynamicFieldDictionary::~DynamicFieldDictionary()
{
   freeFields();
   freeBlocks(0);
   indexDrop();
}

namespace
{
   // The dictionaries a thread gave back, for its next objects with fields. Trivially
   // constructed and destroyed, so an access is a plain thread-local address; the end of a
   // thread that keeps some is seen through a key's destructor.
   struct SpareDictionaries
   {
      U32 count;
      bool closed;    // a release deletes (the thread or the simulation is ending)
      bool watched;   // the thread's end is watched
      DynamicFieldDictionary *last;   // the one kept last, linked through mNextSpare

      void close()
      {
         closed = true;
         for (; last; count--)
         {
            DynamicFieldDictionary *dict = last;
            last = dict->mNextSpare;
            delete dict;
         }
      }
   };
   thread_local SpareDictionaries tSpare;
   pthread_key_t sSpareKey;
   pthread_once_t sSpareKeyOnce = PTHREAD_ONCE_INIT;

   void watchThreadEnd(SpareDictionaries &spare)
   {
      pthread_once(&sSpareKeyOnce, [] { pthread_key_create(&sSpareKey, [](void *) { tSpare.close(); }); });
      pthread_setspecific(sSpareKey, &spare);
      spare.watched = true;
   }
}

void DynamicFieldDictionary::keepSpares(bool keep)
{
   if (keep)
      tSpare.closed = false;
   else
      tSpare.close();
}

U32 DynamicFieldDictionary::spareCount()
{
   return tSpare.count;
}

DynamicFieldDictionary *DynamicFieldDictionary::acquire()
{
   SpareDictionaries &spare = tSpare;
   if (!spare.last)
      return new DynamicFieldDictionary;
   DynamicFieldDictionary *dict = spare.last;
   spare.last = dict->mNextSpare;
   spare.count--;
   dict->mNextSpare = nullptr;
   // Whatever remembered the dictionary's entries under its old serial looks again.
   dict->mSerial = nextDictionarySerial();
   return dict;
}

void DynamicFieldDictionary::release(DynamicFieldDictionary *dict)
{
   if (!dict)
      return;
   SpareDictionaries &spare = tSpare;
   if (spare.count == SpareLimit || spare.closed)
   {
      delete dict;
      return;
   }
   // Emptied as the constructor leaves a new one (clearing the whole table costs less
   // than finding the buckets in use).
   if (!spare.watched)
      watchThreadEnd(spare);
   dict->freeFields();
   dict->clearTable();
   // (The first blocks are kept for the next object, slots up to 16; bigger ones go.)
   dict->freeBlocks(2);
   dict->mNextSpare = spare.last;
   spare.last = dict;
   spare.count++;
}

DynamicFieldDictionary::Entry *DynamicFieldDictionary::findDynamicField(const char *name) const
{
   if (!name)
      return nullptr;
   if (mIndex)
      return indexed(name);
   for (Entry *w = mHashTable[bucketOf(name)]; w; w = w->next)
      if (w->slotName == name)
         return w;
   return nullptr;
}

const char *DynamicFieldDictionary::findValue(const char *name) const
{
   Entry *e = findDynamicField(name);
   return e ? e->text() : nullptr;
}

void DynamicFieldDictionary::setValue(const char *name, const char *value)
{
   if (!name)
      return;
   Entry *found = mIndex ? indexed(name) : nullptr;
   Entry **walk = nullptr;
   if (!found)
   {
      walk = &mHashTable[bucketOf(name)];
      while (*walk && (*walk)->slotName != name)
         walk = &(*walk)->next;
      found = *walk;
   }

   if (!value || !*value)
   {
      if (found)
      {
         if (!walk)
            for (walk = &mHashTable[bucketOf(name)]; *walk != found;)
               walk = &(*walk)->next;
         *walk = found->next;
         if (mIndex)
            indexRemove(found);
         mCount--;
         dropEntry(found);
         mVersion++;
      }
      return;
   }
   if (found)
   {
      // The value buffer is kept while the new text fits: fields written in every tick take
      // no allocation. (The text may lie inside the old value: memmove.)
      Entry *e = found;
      const size_t n = std::strlen(value) + 1;
      e->hasNumber = false;
      e->textPending = false;
      e->textOfNumber = false;
      e->length = (U32)(n - 1);
      if (n <= e->capacity)
      {
         std::memmove(e->mText, value, n);
         e->noteWholeNumber();
         return;
      }
      char *old = e->mText;
      const bool oldInline = old == e->mInline;
      e->capacity = (U32)((n + 15) & ~size_t(15));
      e->mText = new char[e->capacity];
      std::memcpy(e->mText, value, n);
      if (!oldInline)
         delete[] old;
      e->noteWholeNumber();
      return;
   }
   const U32 length = (U32)std::strlen(value);
   Entry *e = addEntry(walk, name, length);
   std::memcpy(e->mText, value, length + 1);
   e->noteWholeNumber();
}

DynamicFieldDictionary::Entry *DynamicFieldDictionary::addEntry(Entry **link, const char *name, U32 length)
{
   return linkEntry(newEntry(), link, name, length);
}

DynamicFieldDictionary::Entry *DynamicFieldDictionary::linkEntry(Entry *e, Entry **link, const char *name, U32 length)
{
   e->slotName = name;
   e->mText = e->mInline;
   e->length = length;
   e->reserveText(length + 1);
   e->mText[0] = 0;
   e->next = nullptr;
   *link = e;
   mVersion++;
   mCount++;
   if (mIndex && mCount * 2 <= mIndexMask + 1)
      indexAdd(e);
   else if (mCount >= IndexFrom)
      indexBuild();
   return e;
}

DynamicFieldDictionary::Entry *DynamicFieldDictionary::setNumber(const char *name, F64 number)
{
   Entry *e = mIndex ? indexed(name) : nullptr;
   if (!e)
   {
      Entry **walk = &mHashTable[bucketOf(name)];
      while (*walk && (*walk)->slotName != name)
         walk = &(*walk)->next;
      e = *walk ? *walk : addEntry(walk, name, 0);
   }
   storeNumber(e, number);
   return e;
}

void DynamicFieldDictionary::Entry::reserveText(size_t n)
{
   freeText();
   if (n <= InlineSize)
   {
      mText = mInline;
      capacity = InlineSize;
      return;
   }
   mText = new char[n];
   capacity = (U32)n;
}

void DynamicFieldDictionary::Entry::makeText()
{
   char buf[32];
   const U32 n = consoleFormatFloat(buf, number);
   if (n >= capacity)
      reserveText(n + 1);
   std::memcpy(mText, buf, n + 1);
   length = n;
   textPending = false;
}

bool DynamicFieldDictionary::keepsAsPrinted(F64 &number)
{
   if (!gScriptFastPaths || !std::isfinite(number))
      return false;
   number = consolePrintedNumber(number);
   return true;
}

S32 DynamicFieldDictionary::intOfText(Entry *e)
{
   return Con::textToS32(e->text());
}

F64 DynamicFieldDictionary::numberOf(Entry *e)
{
   if (!e->hasNumber)
   {
      // A plain integer of up to nine digits (the usual field) reads without the parser.
      const char *p = e->mText;
      const bool neg = *p == '-';
      p += neg;
      U32 acc = 0;
      const char *digits = p;
      while (*p >= '0' && *p <= '9' && p - digits < 9)
         acc = acc * 10 + (U32)(*p++ - '0');
      if (p > digits && !*p)
         e->number = neg ? -(F64)acc : (F64)acc;
      else
         e->number = Con::textToF64(e->mText);
      e->hasNumber = true;
   }
   return e->number;
}

bool DynamicFieldDictionary::overwrite(Entry *e, const char *text, U32 length, const F64 *number)
{
   // An empty text removes the field, a longer one needs a new buffer: setValue does both.
   if (!length || length >= e->capacity)
      return false;
   std::memmove(e->mText, text, length + 1);
   e->length = length;
   e->textPending = false;
   e->hasNumber = number != nullptr;
   if (number)
      e->number = *number;
   e->noteWholeNumber();
   return true;
}

void DynamicFieldDictionary::assignFrom(const DynamicFieldDictionary *other)
{
   if (!other || other == this)
      return;
   mVersion++;
   if (cloneSlotsFrom(*other))
      return;
   for (S32 i = 0; i < HashTableSize; i++)
      for (Entry *w = other->mHashTable[i]; w; w = w->next)
         setValue(w->slotName, w->text());
}

bool DynamicFieldDictionary::cloneSlotsFrom(const DynamicFieldDictionary &other)
{
   // What setValue of each field in turn makes (the same chains, so the same order for every
   // reader), with each entry in the slot it has in other: an object made from another (a
   // datablock derived from its parent) then keeps its fields where the other does, and a
   // look-up that remembered a field's slot in one finds it in the other at once. Only into
   // an empty dictionary, from one whose entries all have slots and hold text.
   if (mNextSlot || mOwnEntries || other.mOwnEntries)
      return false;
   for (S32 i = 0; i < HashTableSize; i++)
      for (const Entry *w = other.mHashTable[i]; w; w = w->next)
         if (w->length == 0 && !w->textPending)
            return false;   // (an empty text: setValue would make no field)
   for (U32 slot = PoolSize; slot < other.mNextSlot; slot += PoolSize << blockOf(slot))
      if (!mBlocks[blockOf(slot)])
         mBlocks[blockOf(slot)] = new Entry[PoolSize << blockOf(slot)]();
   mNextSlot = other.mNextSlot;
   for (S32 i = 0; i < HashTableSize; i++)
   {
      Entry **link = &mHashTable[i];
      for (Entry *w = other.mHashTable[i]; w; w = w->next)
      {
         const char *text = w->text();
         const U32 length = (U32)std::strlen(text);
         Entry *e = linkEntry(new (slotEntry(other.slotOf(w))) Entry, link, w->slotName, length);
         std::memcpy(e->mText, text, length + 1);
         e->noteWholeNumber();
         link = &e->next;
      }
   }
   // The other's free slots, free here too, in its order.
   Entry **freeLink = &mFreeSlots;
   for (const Entry *w = other.mFreeSlots; w; w = w->next)
   {
      Entry *e = slotEntry(other.slotOf(w));
      e->slotName = nullptr;
      *freeLink = e;
      freeLink = &e->next;
   }
   *freeLink = nullptr;
   return true;
}

U32 DynamicFieldDictionary::getFieldCount() const
{
   return mCount;
}

DynamicFieldIterator::DynamicFieldIterator(const DynamicFieldDictionary *dict)
   : mDict(dict), mBucket(-1), mEntry(nullptr)
{
   ++(*this);
}

DynamicFieldIterator &DynamicFieldIterator::operator++()
{
   if (!mDict)
      return *this;
   if (mEntry)
      mEntry = mEntry->next;
   while (!mEntry && mBucket < DynamicFieldDictionary::HashTableSize - 1)
      mEntry = mDict->mHashTable[++mBucket];
   return *this;
}
