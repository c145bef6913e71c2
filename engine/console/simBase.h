#pragma once
// The object model: SimObject and its safe references, sets and groups,
// datablocks, timed events, the id and name dictionaries and the Sim manager.

#include <atomic>
#include "console/consoleObject.h"
#include "console/stringStack.h"
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class Stream;
class BitStream;
class Namespace;
class SimObject;
class SimEvent;
class SimSet;
class SimGroup;
class SimDataBlock;
class SimDataBlockGroup;

typedef U32 SimTime;
typedef U32 SimObjectId;

/// Object id ranges.
enum SimObjectsConstants
{
   DataBlockObjectIdFirst = 3,
   DataBlockObjectIdBitSize = 10,
   DataBlockObjectIdLast = DataBlockObjectIdFirst + (1 << DataBlockObjectIdBitSize) - 1, // 1026

   MessageObjectIdFirst = DataBlockObjectIdLast + 1,                                     // 1027
   MessageObjectIdBitSize = 6,
   MessageObjectIdLast = MessageObjectIdFirst + (1 << MessageObjectIdBitSize) - 2,        // 1089

   DynamicObjectIdFirst = MessageObjectIdLast + 2,                                       // 1091
   InvalidEventId = 0,
   RootGroupId = 0xFFFFFFFF,
};

//-----------------------------------------------------------------------------
// Dictionaries
//-----------------------------------------------------------------------------

/// Objects by interned name; chained through a link field of each object chosen
/// at construction (the global dictionary and each group's own).
class SimNameDictionary
{
public:
   enum LinkKind { GlobalLink, GroupLink };

   explicit SimNameDictionary(LinkKind kind, S32 initialBuckets = 0);
   ~SimNameDictionary();

   /// Objects without a name (most) are in no name dictionary: both return at once.
   inline void insert(SimObject *obj);
   inline void remove(SimObject *obj);
   SimObject *find(const char *internedName);

   S32 getBucketCount() const { return mHashTableSize; }
   S32 getEntryCount() const { return mHashEntryCount; }

   /// Moves whenever the global dictionary (the one names are resolved in) is made, emptied
   /// or gains or loses an object, so an object found by its name earlier is still the one
   /// that name finds while it holds. Never 0.
   static U64 changes() { return sChanges.load(std::memory_order_relaxed); }

private:
   void insertNamed(SimObject *obj);
   void removeNamed(SimObject *obj);
   SimObject *&link(SimObject *obj);
   void grow();

   LinkKind mKind;
   SimObject **mHashTable;
   S32 mHashTableSize;
   S32 mHashEntryCount;
   std::recursive_mutex mMutex;
   static std::atomic<U64> sChanges;

   void changed()
   {
      if (mKind == GlobalLink)
         sChanges.fetch_add(1, std::memory_order_relaxed);
   }
};

/// A lock held for a few instructions at a time (a table probe): taking and leaving it is
/// one atomic step each; a thread that finds it held yields until it is free.
class SimShortLock
{
public:
   void lock()
   {
      while (mHeld.exchange(true, std::memory_order_acquire))
         wait();
   }
   void unlock() { mHeld.store(false, std::memory_order_release); }

private:
   void wait();
   std::atomic<bool> mHeld{false};
};

/// The lock of a set's member list: recursive (a set's callbacks may change it again). Sets
/// are all but always used by the main thread alone, so taking it when free is one atomic
/// step and leaving it one store; a thread that finds it held by another yields until it is free.
class SimSetLock
{
public:
   void lock()
   {
      const U32 me = threadTag();
      if (mOwner.load(std::memory_order_relaxed) == me)
      {
         mDepth++;
         return;
      }
      U32 expected = 0;
      while (!mOwner.compare_exchange_weak(expected, me, std::memory_order_acquire, std::memory_order_relaxed))
      {
         wait();
         expected = 0;
      }
      mDepth = 1;
   }
   void unlock()
   {
      if (--mDepth == 0)
         mOwner.store(0, std::memory_order_release);
   }

private:
   /// A number of the calling thread's own, never 0.
   static U32 threadTag()
   {
      thread_local U32 tag = 0;
      if (!tag) [[unlikely]]
         tag = newThreadTag();
      return tag;
   }
   static U32 newThreadTag();
   void wait();
   std::atomic<U32> mOwner{0};   // the holding thread's tag, 0 when free
   U32 mDepth = 0;               // written by the holder only
};

/// Registered objects by id: 4,096 buckets (id AND 0xFFF).
class SimIdDictionary
{
public:
   enum { TableSize = 4096 };   // the first size; the table doubles as the objects grow
   SimIdDictionary();
   ~SimIdDictionary();
   void insert(SimObject *obj);
   void remove(SimObject *obj);
   SimObject *find(U32 id);
   /// The highest id registered so far, the root group's left out: ids above it are free.
   U32 highestId() const { return mHighestId; }

   /// Moves whenever an object leaves any id dictionary: a holder that found an object by
   /// id knows it is still registered while the count has not moved.
   static U64 removals() { return sRemovals.load(std::memory_order_relaxed); }
   /// The same for the ids with the low bits of id (id AND 2047) alone: it moves when such an
   /// object leaves an id dictionary (and every one moves when a dictionary goes), so objects
   /// made and deleted elsewhere leave a holder of this id trusting what it found.
   static U32 removalsOf(U32 id) { return sRemovalsOf[id & (RemovalSlots - 1)].load(std::memory_order_relaxed); }
   static constexpr U32 RemovalSlots = 2048;

private:
   void grow();
   static std::atomic<U64> sRemovals;
   static std::atomic<U32> sRemovalsOf[RemovalSlots];
   std::vector<SimObject *> mTable;   // chains by id, a power of two of them
   U32 mCount = 0;
   U32 mHighestId = 0;
   SimShortLock mMutex;
};

/// The dynamic fields of one object: 19 buckets of {interned name, owned value}.
class DynamicFieldDictionary
{
public:
   /// One field. A short text lives in the entry itself (mText then points at mInline), so
   /// the entry and its value share a cache line and a store takes no allocation; a longer
   /// one has its own buffer.
   struct Entry
   {
      enum { InlineSize = 17 };
      const char *slotName;
      Entry *next;
      F64 number = 0;
      char *mText;
      U32 capacity = 0;   // bytes of mText; a shorter or equal new text is written in place
      // The interpreter's note that the owner's class has no static field of this name (the
      // field lists' generation then, plus one; 0: not looked at).
      U32 plainSince = 0;
      U32 length = 0;   // strlen(mText), kept by every write of the text
      bool hasNumber = false;   // number holds what the text reads as (Con::textToF64)
      // Written as a number only (storeNumber): mText is made from number when first read.
      bool textPending = false;
      // The text is (or, pending, will be) the number's own ("%g"), made from it: the text of
      // a whole number below a million is then that number's "%d" too.
      bool textOfNumber = false;
      char mInline[InlineSize];

      /// The field's text (made here from the number when it was written as one).
      const char *text()
      {
         if (textPending)
            makeText();
         return mText;
      }
      void makeText();
      /// After its text was written: notes whether it is a whole number's own text, and
      /// then that number.
      void noteWholeNumber()
      {
         S32 value;
         textOfNumber = consoleWholeNumberText(mText, value);
         if (textOfNumber)
         {
            number = value;
            hasNumber = true;
         }
      }
      /// Makes room for a text of n bytes (its NUL included), dropping the old one.
      void reserveText(size_t n);
      void freeText()
      {
         if (mText != mInline)
            delete[] mText;
      }
   };
   static_assert(sizeof(Entry) == 64, "a dictionary's own entries take a cache line each");
   enum { HashTableSize = 19 };
   /// Every entry has a slot, numbered in the order fields are first made (a slot is free
   /// again when its field is removed, and the next new field takes it): objects made alike
   /// keep a field in the same slot, which the interpreter remembers per access. The first
   /// PoolSize slots live in the dictionary itself, the next ones in blocks of 4, 8, ... 128
   /// entries allocated as they are needed; fields beyond SlotLimit have entries of their own.
   enum { PoolSize = 4, BlockCount = 6, SlotLimit = PoolSize << BlockCount };

   DynamicFieldDictionary();
   ~DynamicFieldDictionary();
   DynamicFieldDictionary(const DynamicFieldDictionary &) = delete;
   DynamicFieldDictionary &operator=(const DynamicFieldDictionary &) = delete;

   /// An empty dictionary, as a new one: one that this thread gave back through release
   /// when there is one (with a serial of its own again), else a new allocation.
   static DynamicFieldDictionary *acquire();
   /// Deletes a dictionary from acquire (or new); null does nothing. Emptied, it is kept
   /// for reuse while this thread keeps fewer than SpareLimit.
   static void release(DynamicFieldDictionary *dict);
   /// The dictionaries a thread keeps for reuse, at most (512 bytes each: a game that deletes
   /// thousands of objects with fields at once makes as many again soon after).
   enum { SpareLimit = 4096 };
   /// A kept dictionary's link to the one kept before it (null while in use).
   DynamicFieldDictionary *mNextSpare = nullptr;
   /// Whether release keeps dictionaries on this thread (it does from the start); false
   /// also deletes the ones kept (for the end of the simulation, when none is made again).
   static void keepSpares(bool keep);
   /// The dictionaries this thread keeps now.
   static U32 spareCount();

   /// Replaces, appends, or (for an empty value) removes.
   void setValue(const char *internedName, const char *value);
   /// Writes a number that keepsAsNumber kept (see storeNumber), the field made when missing:
   /// its entry.
   Entry *setNumber(const char *internedName, F64 number);
   /// The value, or null when the field does not exist.
   const char *findValue(const char *internedName) const;
   Entry *findDynamicField(const char *internedName) const;
   /// The entry's text read as a number; read once per text.
   static F64 numberOf(Entry *e);
   /// Writes a non-empty text of `length` bytes in place when it fits the entry's buffer;
   /// false (nothing written) otherwise. `number`, unless null, is what the text reads as.
   static bool overwrite(Entry *e, const char *text, U32 length, const F64 *number);
   /// Whether `number` may be written without its text, and the number then kept: what its
   /// text (the console's "%g") reads back as, whose text is the same, so arithmetic reads and
   /// text reads agree. Every finite number is kept so (a whole number below a million as it
   /// is); infinity and NaN are written as text.
   ORV_HOT_FORCE_INLINE static bool keepsAsNumber(F64 number, F64 &kept)
   {
      kept = number;
      return consoleKeepsAsWholeNumber(number) || keepsAsPrinted(kept);
   }
   static bool keepsAsPrinted(F64 &number);
   /// The entry's value read as an integer (Con::textToS32 of its text): a whole number below
   /// a million whose own text the field holds, or will make, is that number.
   static S32 intOf(Entry *e)
   {
      return e->textOfNumber && consoleKeepsAsWholeNumber(e->number) ? (S32)e->number : intOfText(e);
   }
   static S32 intOfText(Entry *e);
   /// Writes a number that keepsAsNumber kept; its text is made when something reads it.
   static void storeNumber(Entry *e, F64 number)
   {
      e->number = number;
      e->hasNumber = true;
      e->textPending = true;
      e->textOfNumber = true;
   }
   /// Sets every field of the other dictionary here.
   void assignFrom(const DynamicFieldDictionary *other);
   U32 getFieldCount() const;
   S32 getVersion() const { return mVersion; }
   /// The entry in slot `slot`, null when this dictionary has no such slot (yet); a free
   /// slot's slotName is null.
   ORV_HOT_FORCE_INLINE Entry *slotEntry(U32 slot)
   {
      if (slot < PoolSize)
         return &mPool[slot];
      const U32 block = blockOf(slot);
      if (block >= BlockCount || !mBlocks[block])
         return nullptr;
      return mBlocks[block] + (slot - (PoolSize << block));
   }
   /// The slot of an entry of this dictionary; SlotLimit for one allocated on its own.
   U32 slotOf(const Entry *e) const;
   /// The block holding a slot of PoolSize or more: block b holds slots [4 << b, 8 << b).
   static U32 blockOf(U32 slot) { return (U32)(31 - __builtin_clz(slot)) - 2; }

   // (The version and serial come first: every field access reads them.)
   S32 mVersion;   // moves when an entry is added or removed (entries never move)
   U64 mSerial;   // unique to this dictionary (to each of its uses, when reused) for the whole run
   Entry *mHashTable[HashTableSize];

private:
   Entry *newEntry();
   /// A new entry for `name` with room for a text of `length` bytes (empty for now), linked
   /// at `link`, the end of its bucket's chain.
   Entry *addEntry(Entry **link, const char *name, U32 length);
   /// The same for an entry already placed (e, freshly constructed).
   Entry *linkEntry(Entry *e, Entry **link, const char *name, U32 length);
   void dropEntry(Entry *e);
   /// Frees every field's text and the entries allocated on their own (the table and the
   /// pool's names are left as they were).
   void freeFields();
   /// Empties every bucket and slot (without freeing anything); version 0.
   void clearTable();

   /// Gives back the blocks from `first` on (their entries hold no field).
   void freeBlocks(U32 first);
   // assignFrom into an empty dictionary: each entry in the slot it has in other (false, with
   // nothing done, where that cannot be).
   bool cloneSlotsFrom(const DynamicFieldDictionary &other);

   /// A dictionary of many fields (an array field's elements, "v0" to "v399") also finds
   /// them through an open-addressed index by name, so a look-up costs the same however
   /// many fields there are; the buckets keep every field in the order readers walk.
   enum { IndexFrom = 24 };
   Entry *indexed(const char *name) const;
   void indexAdd(Entry *e);
   void indexRemove(const Entry *e);
   void indexBuild();
   void indexDrop();

   U32 mCount = 0;        // fields
   U32 mIndexMask = 0;    // the index's size less one (a power of two), 0: no index
   Entry **mIndex = nullptr;
   U32 mOwnEntries = 0;   // entries allocated on their own (beyond SlotLimit)
   U32 mNextSlot = 0;     // slots below it have been handed out
   Entry *mFreeSlots = nullptr;   // freed slots below mNextSlot, linked through next
   Entry *mBlocks[BlockCount] = {};
   alignas(64) Entry mPool[PoolSize];   // (an entry per cache line)
};
typedef DynamicFieldDictionary SimFieldDictionary;

/// Walks the fields bucket by bucket, each chain in order.
class DynamicFieldIterator
{
public:
   explicit DynamicFieldIterator(const DynamicFieldDictionary *dict);
   DynamicFieldDictionary::Entry *operator->() const { return mEntry; }
   DynamicFieldDictionary::Entry &operator*() const { return *mEntry; }
   DynamicFieldDictionary::Entry *get() const { return mEntry; }
   DynamicFieldIterator &operator++();
   bool atEnd() const { return mEntry == nullptr; }

private:
   const DynamicFieldDictionary *mDict;
   S32 mBucket;
   DynamicFieldDictionary::Entry *mEntry;
};
typedef DynamicFieldIterator SimFieldDictionaryIterator;

//-----------------------------------------------------------------------------
// SimObject
//-----------------------------------------------------------------------------

class SimObject : public ConsoleObject
{
   typedef ConsoleObject Parent;
   friend class SimNameDictionary;
   friend class SimIdDictionary;
   friend class SimSet;
   friend class SimGroup;

public:
   /// Flags of an object.
   enum SimObjectFlags
   {
      Deleted          = BIT(0),
      Removed          = BIT(1),
      Added            = BIT(3),
      Selected         = BIT(4),
      Expanded         = BIT(5),
      ModStaticFields  = BIT(6),
      ModDynamicFields = BIT(7),
   };

   /// Namespace link mask bits.
   enum { LinkClassName = BIT(0), LinkSuperClassName = BIT(1) };

   /// A deletion-notification node. Lists are linked both ways (`prevNext` is the link
   /// that points at the node: the list head or the previous node's `next`), and the two
   /// halves of a watch are made together, the watcher's ClearNotify right before the
   /// watched object's DeleteNotify, so each finds the other and a watch is dropped from
   /// both lists in constant time.
   struct Notify
   {
      enum Type { ClearNotify = 0, DeleteNotify = 1, ObjectRef = 2 } type;
      void *ptr;
      Notify *next;
      Notify **prevNext;
   };
#ifdef ORVANE_TEST_SEAMS
   /// Test builds: notification nodes visited or unlinked by watching, unwatching,
   /// tracking and deleting objects, so far.
   static U64 smNotifySteps;
#endif

   explicit SimObject(U8 namespaceLinkMask = 0);
   ~SimObject() override;

   DECLARE_CONOBJECT(SimObject);
   static void initPersistFields();

   // ---- virtual operations (in slot order)
   virtual bool saveToFile(const char *fileName, bool selectedOnly = false);
   virtual bool hasScriptMethod(const char *name);
   virtual void printClassHierarchy();
   virtual bool processArguments(S32 argc, const char **argv);
   virtual bool onAdd();
   virtual void onRemove();
   virtual void onGroupJoined();
   virtual void onGroupLeft();
   virtual void onUnusedHook1(SimObject *) {}
   virtual void onStaticFieldModified(const char *fieldName, const char *value);
   virtual void beforeInspectorApply();
   virtual void afterInspectorApply();
   virtual void onWatchedObjectDeleted(SimObject *object);
   virtual void onUnusedHook2() {}
   virtual void onUnusedHook3() {}
   virtual SimObject *findChildByPath(const char *path);
   virtual bool mayWriteField(const char *fieldName, const char *value);
   virtual void writeScript(Stream &stream, U32 indent, U32 flags = 0);
   virtual void writeFieldAssignments(Stream &stream, U32 indent);
   virtual bool writeBinary(Stream &stream);
   virtual bool readBinary(Stream &stream);
   virtual void buildFilterList();
   virtual void onUnusedHook4(void *, void *) {}
   virtual void copyStateTo(SimObject *other);
   virtual bool routeScriptMethod(const char *name, S32 *code);

   // ---- fields
   const char *readField(const char *internedName, const char *arrayIndex = nullptr);
   void writeField(const char *internedName, const char *arrayIndex, const char *value);
   /// What writeField does with the text of a number that DynamicFieldDictionary::keepsAsNumber
   /// kept, where it writes a dynamic field (dynamicName: the field's name, or its element's):
   /// the number stored without its text. False, with nothing done, where writeField would
   /// write a static field (or nothing).
   bool writeDynamicNumber(const char *internedName, const char *dynamicName, F64 number);
   /// Writes dynamic field `internedName` as a number that DynamicFieldDictionary::keepsAsNumber
   /// kept, made when missing, for a caller that knows writeField would write it there (dynamic
   /// fields allowed, no static field of the name): its entry.
   DynamicFieldDictionary::Entry *addDynamicNumber(const char *internedName, F64 number)
   {
      if (!mFieldDictionary)
         mFieldDictionary = DynamicFieldDictionary::acquire();
      return mFieldDictionary->setNumber(internedName, number);
   }
   S32 fieldTypeOf(const char *internedName);
   void copyFieldsFrom(SimObject *other);
   void copyDynamicFieldsFrom(SimObject *other);
   DynamicFieldDictionary *getFieldDictionary() { return mFieldDictionary; }
   bool isLockedByField();
   bool isHiddenByField();
   void setLockedField(bool locked);
   bool getCanSaveDynamicFields() const { return mCanSaveFieldDictionary; }
   void setCanSaveDynamicFields(bool can) { mCanSaveFieldDictionary = can; }
   void addFieldFilter(const char *internedName);
   void removeFieldFilter(const char *internedName);
   void clearFieldFilters() { mFieldFilter.clear(); }
   bool isFiltered(const char *internedName) const;

   // ---- identity
   SimObjectId getId() const { return mId; }
   const char *getIdString() { return formatIdText(); }
   const char *formatIdText();
   void setId(SimObjectId id);
   const char *getName() const { return mObjectName; }
   void assignName(const char *name);
   const char *readInternalName() const { return mInternalName; }
   const char *getInternalName() const { return mInternalName; }
   void setInternalName(const char *name);
   SimGroup *getGroup() const { return mGroup; }
   U32 getFlags() const { return mFlags; }
   void setFlags(U32 f) { mFlags |= f; }
   void clearFlags(U32 f) { mFlags &= ~f; }
   bool isProperlyAdded() const { return (mFlags & Added) != 0; }
   bool isDeleted() const { return (mFlags & Deleted) != 0; }
   bool isRemoved() const { return (mFlags & (Deleted | Removed)) != 0; }
   bool isSelected() const { return (mFlags & Selected) != 0; }
   void setSelected(bool sel) { if (sel) mFlags |= Selected; else mFlags &= ~Selected; }
   bool isExpanded() const { return (mFlags & Expanded) != 0; }
   void setExpanded(bool e) { if (e) mFlags |= Expanded; else mFlags &= ~Expanded; }
   U32 getType() const { return mTypeMask; }
   void setTypeMask(U32 mask) { mTypeMask = mask; }
   /// True when this object is the group or lies in it or below it.
   bool isChildOfGroup(SimGroup *group);

   // ---- namespaces
   Namespace *getNamespace() const { return mNameSpace; }
   void setNamespace(Namespace *ns) { mNameSpace = ns; }
   const char *getClassNamespace() const { return mClassName; }
   const char *getSuperClassNamespace() const { return mSuperClassName; }
   void setClassNamespace(const char *name);
   void setSuperClassNamespace(const char *name);
   void linkScriptNamespaces();
   void unlinkScriptNamespaces();
   U8 getNamespaceLinkMask() const { return mNSLinkMask; }

   // ---- registration (the Sim manager)
   bool attachToSim();
   bool attachToSimWithId(SimObjectId id);
   bool attachToSimNamed(const char *name);
   void detachFromSim();
   void destroySelf();
   // Short forms.
   bool registerObject() { return attachToSim(); }
   bool registerObject(U32 id) { return attachToSimWithId(id); }
   bool registerObject(const char *name) { return attachToSimNamed(name); }
   void unregisterObject() { detachFromSim(); }
   void deleteObject() { destroySelf(); }

   // ---- deletion notifications
   void watchDeletionOf(SimObject *other);
   void unwatchDeletionOf(SimObject *other);
   void deleteNotify(SimObject *other) { watchDeletionOf(other); }
   void clearNotify(SimObject *other) { unwatchDeletionOf(other); }
   void trackPointer(SimObject **address);
   void untrackPointer(SimObject **address);
   /// The same for a variable of a derived type (its value is only ever cleared).
   template <class T> void trackPointer(T **address)
   { static_assert(std::is_base_of_v<SimObject, T>); trackPointer(reinterpret_cast<SimObject **>(address)); }
   template <class T> void untrackPointer(T **address)
   { static_assert(std::is_base_of_v<SimObject, T>); untrackPointer(reinterpret_cast<SimObject **>(address)); }
   void dropOwnWatches();
   void notifyDeletion();

   // ---- saved forms
   /// Writes the object as script text; false when a name cannot be written.
   bool writeScriptChecked(Stream &stream, U32 indent, U32 flags = 0);
   void dumpToConsole();

protected:
   void linkNamespaceSelf(const char *parent, const char *child);

private:
   /// linkScriptNamespaces for an object that links a superclass, class or name of its own.
   void linkOwnNamespaces();

public:
   // ---- state
   // What every script call and field access on the object reads comes first, next to the
   // object's class pointer: one cache line for the usual method call.
   DynamicFieldDictionary *mFieldDictionary;
   Namespace *mNameSpace;
   SimObjectId mId;
   U32 mFlags;
   U32 mTypeMask;
   bool mCanSaveFieldDictionary;
   /// Set by classes whose routeScriptMethod may route a call (to components): script method
   /// calls ask only those.
   bool mRoutesScriptMethods = false;
   const char *mObjectName;
   SimObject *nextNameObject;
   SimObject *nextManagerNameObject;
   SimObject *nextIdObject;
   SimGroup *mGroup;
   /// The object's place in the list of one set it is in (the first it joined, usually its
   /// group), kept here so that set needs no table look-up; the set is named by its serial,
   /// which no other set ever has. Its places in other sets are in their tables.
   U64 mPlaceSetSerial = 0;
   U32 mPlace = 0;
   /// The first of the events queued on the object (a list kept under the queue's lock), so
   /// its deletion drops them without a walk of the queue. Atomic so that deleting an object
   /// with nothing queued (all but always) can see that without taking the lock.
   std::atomic<SimEvent *> mQueuedEvents{nullptr};
   Notify *mNotifyList;
   std::vector<const char *> mFieldFilter;
   const char *mInternalName;
   const char *mClassName;
   const char *mSuperClassName;
   U8 mNSLinkMask;
   /// The namespace links this object made (parent, child), undone exactly by
   /// unlinkScriptNamespaces, whatever happened to its names in between.
   const char *mNSLinks[3][2];
   U8 mNSLinkCount;

   static bool setParentGroup(void *obj, const char *data);
   static bool setSuperClass(void *obj, const char *data);
   static bool setClass(void *obj, const char *data);
};

inline void SimNameDictionary::insert(SimObject *obj)
{
   if (obj && obj->mObjectName)
      insertNamed(obj);
}

inline void SimNameDictionary::remove(SimObject *obj)
{
   if (obj && obj->mObjectName && mHashTable)
      removeNamed(obj);
}

/// A pointer to an object that becomes null when the object is deleted.
class SimObjectRef
{
public:
   SimObjectRef() : mObj(nullptr) {}
   SimObjectRef(SimObject *obj) : mObj(nullptr) { assign(obj); }
   SimObjectRef(const SimObjectRef &other) : mObj(nullptr) { assign(other.mObj); }
   ~SimObjectRef() { unregister(); }
   SimObjectRef &operator=(const SimObjectRef &other) { assign(other.mObj); return *this; }
   SimObjectRef &operator=(SimObject *obj) { assign(obj); return *this; }

   void assign(SimObject *obj);
   void unregister();
   SimObject *getObject() const { return mObj; }
   bool isNull() const { return mObj == nullptr; }
   bool isValid() const { return mObj != nullptr; }
   operator SimObject *() const { return mObj; }
   SimObject *operator->() const { return mObj; }

protected:
   SimObject *mObj;
};

/// Typed form of SimObjectRef.
template <class T>
class SimObjectPtr : public SimObjectRef
{
public:
   SimObjectPtr() {}
   SimObjectPtr(T *obj) : SimObjectRef(obj) {}
   SimObjectPtr(const SimObjectPtr &other) : SimObjectRef(other) {}
   SimObjectPtr &operator=(const SimObjectPtr &other) { assign(other.mObj); return *this; }
   SimObjectPtr &operator=(T *obj) { assign(obj); return *this; }
   T *operator->() const { return static_cast<T *>(mObj); }
   T &operator*() const { return *static_cast<T *>(mObj); }
   operator T *() const { return static_cast<T *>(mObj); }
   T *getObject() const { return static_cast<T *>(mObj); }
};

//-----------------------------------------------------------------------------
// Sets and groups
//-----------------------------------------------------------------------------

/// A table from keys that are never 0 (object addresses, event ids) to values: open
/// addressing with linear probing, keys spread by a multiplicative hash, a power of two of
/// cells at most three quarters used. A removal moves later cells of its run back into the
/// hole when their home lies at or before it, so no search ever stops early at an empty cell
/// and none walks over removed ones.
template <class Key, class Value>
class SimKeyTable
{
public:
   /// The value kept for key, or null; steps, when given, counts the cells read.
   const Value *find(Key key, U64 *steps = nullptr) const
   {
      if (!mCount)
         return nullptr;
      for (size_t i = home(key);; i = (i + 1) & mMask)
      {
         if (steps)
            ++*steps;
         const Cell &c = mCells[i];
         if (c.key == key)
            return &c.value;
         if (!c.key)
            return nullptr;
      }
   }
   /// Keeps value for key unless the key is there already; the value kept for it, and
   /// whether it is new.
   std::pair<Value *, bool> insert(Key key, Value value)
   {
      if ((mCount + 1) * 4 > mCells.size() * 3)
         grow();
      for (size_t i = home(key);; i = (i + 1) & mMask)
      {
         Cell &c = mCells[i];
         if (c.key == key)
            return {&c.value, false};
         if (!c.key)
         {
            c = Cell{key, value};
            mCount++;
            return {&c.value, true};
         }
      }
   }
   void erase(Key key)
   {
      if (!mCount)
         return;
      size_t hole = home(key);
      for (; mCells[hole].key != key; hole = (hole + 1) & mMask)
         if (!mCells[hole].key)
            return;
      for (size_t next = (hole + 1) & mMask; mCells[next].key; next = (next + 1) & mMask)
         if (((next - home(mCells[next].key)) & mMask) >= ((next - hole) & mMask))
         {
            mCells[hole] = mCells[next];
            hole = next;
         }
      mCells[hole] = Cell{};
      mCount--;
   }
   void clear()
   {
      mCells.clear();
      mCount = 0;
   }
   size_t size() const { return mCount; }

private:
   struct Cell
   {
      Key key{};
      Value value{};
   };
   size_t home(Key key) const
   {
      U64 bits;
      if constexpr (std::is_pointer_v<Key>)
         bits = (U64)(uintptr_t)key;
      else
         bits = (U64)key;
      return (size_t)((bits * 0x9E3779B97F4A7C15ull) >> mShift);
   }
   void grow()
   {
      std::vector<Cell> old;
      old.swap(mCells);
      const size_t size = old.empty() ? 8 : old.size() * 2;
      mCells.assign(size, Cell{});
      mMask = size - 1;
      mShift = 64 - (U32)__builtin_ctzll(size);
      mCount = 0;
      for (const Cell &c : old)
         if (c.key)
            insert(c.key, c.value);
   }
   std::vector<Cell> mCells;
   size_t mMask = 0;
   size_t mCount = 0;
   U32 mShift = 64;
};

/// Where members of a set stand in its list: (object, place) for those whose place is not
/// kept in the object itself, so membership, removal and joining take constant time in a
/// set of any size.
class SimMemberSlots
{
public:
   /// The object's place; -1 when it is no member. (Most sets keep every place in their
   /// members: their table is empty and never probed.) Test builds count the cells read.
   S32 find(const SimObject *obj) const { return mTable.size() ? findIn(obj) : -1; }
   /// Records the place of a member, or of a new one.
   void put(const SimObject *obj, U32 slot) { *mTable.insert(obj, slot).first = slot; }
   void erase(const SimObject *obj) { mTable.erase(obj); }

private:
   S32 findIn(const SimObject *obj) const;
   SimKeyTable<const SimObject *, U32> mTable;
};

/// An ordered list of objects that it does not own.
class SimSet : public SimObject
{
   typedef SimObject Parent;

public:
   typedef std::vector<SimObject *> ObjectList;
   typedef ObjectList::iterator iterator;

   SimSet(U8 namespaceLinkMask = 0);
   ~SimSet() override;
   DECLARE_CONOBJECT(SimSet);
   static void initPersistFields();

   void onRemove() override;
   void onWatchedObjectDeleted(SimObject *object) override;
   SimObject *findChildByPath(const char *path) override;
   void writeScript(Stream &stream, U32 indent, U32 flags = 0) override;
   bool writeBinary(Stream &stream) override;
   bool readBinary(Stream &stream) override;

   virtual bool moveBefore(SimObject *obj, SimObject *target);
   virtual void addObject(SimObject *obj);
   virtual void removeMember(SimObject *obj);
   virtual void appendOrMoveToEnd(SimObject *obj);
   virtual void removeLast();
   /// Adds an object that the stream loader has just made: it cannot be a member yet, so
   /// nothing walks the list to check (loading a set stays linear in its size).
   virtual void addRestoredMember(SimObject *obj);
#ifdef ORVANE_TEST_SEAMS
   /// Test builds: list entries and slot table cells visited by membership searches of
   /// every set, so far.
   static U64 smMemberSearchSteps;
#endif

   // Short forms.
   void removeObject(SimObject *obj) { removeMember(obj); }
   void pushObject(SimObject *obj) { appendOrMoveToEnd(obj); }
   void popObject() { removeLast(); }
   bool reOrder(SimObject *obj, SimObject *target = nullptr) { return moveBefore(obj, target); }
   /// Removes every member, last to first.
   void removeAll();

   iterator begin() { settle(); return mObjectList.begin(); }
   iterator end() { settle(); return mObjectList.end(); }
   S32 size() const { return (S32)(mObjectList.size() - mGaps); }
   bool empty() const { return mObjectList.size() == mGaps; }
   SimObject *at(S32 index) const;
   SimObject *operator[](S32 index) const { return at(index); }
   SimObject *first() const { return at(0); }
   SimObject *last() const { settle(); return mObjectList.empty() ? nullptr : mObjectList.back(); }
   bool isMember(SimObject *obj);
   /// isMember, looking first at the given place in the list.
   bool isMemberAt(SimObject *obj, S32 index);
   /// The object's place in the list, looking first at the given place; -1 when it is no member.
   /// The object may have been deleted (it is compared, never read).
   S32 memberIndexFrom(SimObject *obj, S32 index);
   /// A copy of the member list, for walks during which scripts may change it.
   ObjectList snapshot();

   SimObject *findObjectByInternalName(const char *internedName, bool searchChildren = false);
   /// True when the set, or a set nested in it, holds the object (cycles are safe).
   bool containsDeep(SimObject *obj);

   SimSetLock &getMutex() { return mMutex; }

protected:
   /// Closes the gaps that members leaving leave in the list (the rest keep their order);
   /// everything that reads the list by place settles it first, except a read before the
   /// first gap, whose place closing would not move.
   void settle() const
   {
      if (mGaps)
         closeGaps();
   }
   void closeGaps() const;

   // Every change of the list goes through these, which keep the members' places.
   /// Appends an object that is no member.
   void listAppend(SimObject *obj);
   /// Takes a member out of the list; false when the object is no member. In a list longer
   /// than ShortList a member leaving from inside leaves a gap.
   bool listErase(SimObject *obj);
   /// Orders the members by id, the order of equal ids kept.
   void listSortById();
   /// Lists up to this long close up at once when a member leaves.
   static constexpr size_t ShortList = 32;

   mutable SimSetLock mMutex;

   /// A member's place in the list (-1: no member), from the member itself or the table.
   /// Under the list's lock.
   S32 placeOf(const SimObject *obj) const
   {
      return obj->mPlaceSetSerial == mSetSerial ? (S32)obj->mPlace : mSlots.find(obj);
   }

private:
   void setPlace(SimObject *obj, U32 place) const
   {
      if (obj->mPlaceSetSerial == mSetSerial)
         obj->mPlace = place;
      else
         mSlots.put(obj, place);
   }
   /// Records the places of the members from `from` on.
   void renumber(size_t from) const;

   const U64 mSetSerial;   // unique to this set for the whole run
   mutable ObjectList mObjectList;
   /// Null entries in mObjectList, and the place of the first (meaningful while there are
   /// any); the list never ends with one.
   mutable U32 mGaps = 0;
   mutable U32 mFirstGap = 0;
   mutable SimMemberSlots mSlots;
};

/// A set that owns its members and finds them by name.
class SimGroup : public SimSet
{
   typedef SimSet Parent;
   friend class SimObject;

public:
   SimGroup(U8 namespaceLinkMask = 0);
   ~SimGroup() override;
   DECLARE_CONOBJECT(SimGroup);

   /// Groups nest at most this deep (the root group counts): deleting, waking or saving a
   /// group walks its tree recursively, and a deeper chain would overflow the stack.
   static const U32 MaxNestingDepth = 4096;
   static void initPersistFields();

   bool processArguments(S32 argc, const char **argv) override;
   void onRemove() override;
   SimObject *findChildByPath(const char *path) override;
   void addObject(SimObject *obj) override;
   void removeMember(SimObject *obj) override;
   void addRestoredMember(SimObject *obj) override { addObject(obj); }

   void addObject(SimObject *obj, const char *name);
   SimObject *findObject(const char *internedName);
   SimNameDictionary &getNameDictionary() { return mNameDictionary; }

protected:
   /// Unregisters the children, the highest id first (they stay in the list).
   void detachChildren();
   SimNameDictionary mNameDictionary;
};

/// The group of all datablocks.
class SimDataBlockGroup : public SimGroup
{
public:
   SimDataBlockGroup() : mLastModifiedKey(0) {}
   S32 mLastModifiedKey;
};

/// Depth-first walk over a set and every set nested in it, parents first.
class SimSetTreeIterator
{
public:
   explicit SimSetTreeIterator(SimSet *set);
   SimObject *operator*() const { return mCurrent; }
   SimObject *get() const { return mCurrent; }
   SimObject *advance();
   SimSetTreeIterator &operator++() { advance(); return *this; }
   bool atEnd() const { return mCurrent == nullptr; }

private:
   struct Level { SimSet *set; S32 pos; };
   std::vector<Level> mStack;
   std::vector<SimObject *> mVisited;
   SimObject *mCurrent;
};

//-----------------------------------------------------------------------------
// Datablocks
//-----------------------------------------------------------------------------

class SimDataBlock : public SimObject
{
   typedef SimObject Parent;

public:
   SimDataBlock();
   DECLARE_CONOBJECT(SimDataBlock);
   static void initPersistFields();

   bool onAdd() override;
   void onStaticFieldModified(const char *fieldName, const char *value) override;

   virtual void writeToBitStream(BitStream *stream);
   virtual void readFromBitStream(BitStream *stream);
   virtual bool prepareForUse(bool server, char errorBuffer[256]);

   /// Gives a datablock outside 3..1026 the next datablock id; false (with an
   /// error) when the range is used up.
   bool assignId();
   S32 getModifiedKey() const { return mModifiedKey; }

   static S32 getNextModifiedKey();
   static void resetModifiedKey();

   S32 mModifiedKey;
};

//-----------------------------------------------------------------------------
// Events
//-----------------------------------------------------------------------------

class SimEvent
{
public:
   SimTime startTime;
   SimTime time;
   U32 sequenceCount;  ///< the event's id
   SimObject *destObject;
   // The queue's own links (under its lock): the place in its heap and the list of events
   // queued on the same object.
   U32 heapIndex = 0;
   SimEvent *objectPrev = nullptr, *objectNext = nullptr;

   SimEvent() : startTime(0), time(0), sequenceCount(0), destObject(nullptr) {}
   virtual ~SimEvent() {}
   virtual void fire(SimObject *object) = 0;
};

/// A script call queued for later: a method on the object, or a function.
class SimConsoleEvent : public SimEvent
{
protected:
   S32 mArgc;
   char **mArgv;
   bool mOnObject;

public:
   SimConsoleEvent(S32 argc, const char **argv, bool onObject);
   ~SimConsoleEvent() override;
   void fire(SimObject *object) override;
   /// Runs the call and gives its result text (copied by the caller).
   const char *run(SimObject *object);
};

/// Where a call made from another thread waits for its result.
struct SimConsoleThreadExecCallback
{
   SimConsoleThreadExecCallback();
   ~SimConsoleThreadExecCallback();
   /// Blocks until the event ran (or was destroyed unrun); the result text.
   const char *waitForResult();
   void handleCallback(const char *ret);

   struct Impl;
   Impl *mImpl;
};

class SimConsoleThreadExecEvent : public SimConsoleEvent
{
   SimConsoleThreadExecCallback *cb;

public:
   SimConsoleThreadExecEvent(S32 argc, const char **argv, bool onObject,
                             SimConsoleThreadExecCallback *callback);
   ~SimConsoleThreadExecEvent() override;
   void fire(SimObject *object) override;
};

//-----------------------------------------------------------------------------
// The Sim manager
//-----------------------------------------------------------------------------

namespace Sim
{
   void startUp();
   void tearDown();
   bool isStarted();

   // ---- lookup
   SimObject *findObjectById(SimObjectId id);
   SimObject *resolveObject(const char *text);
   bool resolveSet(const char *text, SimSet *&set);
   bool findSimSetById(SimObjectId id, SimSet *&set);
   SimNameDictionary *globalNameDictionary();
   SimObject *findObjectByName(const char *internedName);
   /// Takes an object out of the id dictionary (for objects destroyed while registered).
   void unregisterId(SimObject *obj);

   inline SimObject *findObject(SimObjectId id) { return findObjectById(id); }
   inline SimObject *findObject(const char *text) { return resolveObject(text); }
   template <class T> inline bool findObject(SimObjectId id, T *&t)
   { t = dynamic_cast<T *>(findObjectById(id)); return t != nullptr; }
   template <class T> inline bool findObject(const char *text, T *&t)
   { t = dynamic_cast<T *>(resolveObject(text)); return t != nullptr; }

   // ---- ids
   SimObjectId nextObjectId();
   SimObjectId peekNextObjectId();
   SimObjectId nextDataBlockId();
   void resetDataBlockIds();

   // ---- named sets and groups
   SimGroup *rootGroup();
   SimDataBlockGroup *dataBlockGroup();
   SimGroup *getRootGroup();
   SimDataBlockGroup *getDataBlockGroup();
   SimSet *getActiveActionMapSet();
   SimSet *getGhostAlwaysSet();
   SimSet *getLightSet();
   SimSet *getWayPointSet();
   SimSet *getfxReplicatorSet();
   SimSet *getfxFoliageSet();
   SimGroup *getActionMapGroup();
   SimGroup *getClientGroup();
   SimGroup *getGuiGroup();
   SimGroup *getGuiDataGroup();
   SimGroup *getTCPGroup();
   SimGroup *getClientConnectionGroup();
   SimGroup *getChunkFileGroup();
   SimSet *getBehaviorSet();

   // ---- events and time
   /// Queues the event on the object at the given time (-1: now); the event id, 0 when
   /// the object is null (the event is destroyed).
   U32 queueEvent(SimObject *obj, SimEvent *event, S64 time = -1);
   inline U32 postEvent(SimObject *obj, SimEvent *event, S64 time = -1) { return queueEvent(obj, event, time); }
   void cancelQueuedEvent(U32 eventId);
   inline void cancelEvent(U32 eventId) { cancelQueuedEvent(eventId); }
   void cancelObjectEvents(SimObject *obj);
   inline void cancelPendingEvents(SimObject *obj) { cancelObjectEvents(obj); }
   bool isEventPending(U32 eventId);
   S32 getEventTimeLeft(U32 eventId);
   S32 getScheduleDuration(U32 eventId);
   S32 getTimeSinceStart(U32 eventId);
#ifdef ORVANE_TEST_SEAMS
   /// Test builds: heap levels and list entries the event queue visited, so far.
   U64 eventQueueSteps();
#endif
   void advanceToTime(SimTime time);
   void advanceTimeBy(SimTime delta);
   inline void advanceTime(SimTime delta) { advanceTimeBy(delta); }
   SimTime currentTime();
   inline SimTime getCurrentTime() { return currentTime(); }
   SimTime targetTime();
   inline SimTime getTargetTime() { return targetTime(); }

   /// Queues a global function call (onObject false) or a method call from another
   /// thread and blocks until the main loop ran it; the result text.
   std::string executeOnMainThread(SimObject *obj, S32 argc, const char **argv, bool onObject);

   // ---- binary object streams
   bool writeObjectStream(SimObject *obj, Stream &stream);
   SimObject *restoreObjectStream(Stream &stream);
   bool saveObjectToFile(SimObject *obj, const char *fileName);
   SimObject *loadObjectFromFile(const char *fileName);
}
