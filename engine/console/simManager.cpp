// The Sim manager: registration, lookup, the group tree and the timed event queue.
#include "console/simBase.h"
#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
   // Private flag bits (above those scripts and other code see).
   const U32 Detaching = BIT(8);
   const U32 DeleteRequested = BIT(9);

   /// The timed events: a binary heap ordered by (time, posting order), so events of one
   /// time run in the order they were posted, a table from id to event, and on each object
   /// the list of its events. Posting, cancelling, finding and running an event each cost at
   /// most a walk up or down the heap. Used under the state's queue lock.
   class EventQueue
   {
   public:
      bool empty() const { return mHeap.empty(); }
      SimEvent *first() const { return mHeap.front().event; }
      size_t size() const { return mHeap.size(); }

      /// Takes the event under a fresh id (ids wrap around past 2^32 - 1, skipping 0 and any
      /// still pending); the id.
      U32 push(SimEvent *e, U32 &nextId)
      {
         do
         {
            e->sequenceCount = nextId++;
            if (nextId == 0)
               nextId = 1;
         } while (!mById.insert(e->sequenceCount, e).second);
         e->heapIndex = (U32)mHeap.size();
         mHeap.push_back(Slot{e->time, mNextOrder++, e});
         siftUp(e->heapIndex);
         SimObject *obj = e->destObject;
         e->objectPrev = nullptr;
         e->objectNext = obj->mQueuedEvents.load(std::memory_order_relaxed);
         if (e->objectNext)
            e->objectNext->objectPrev = e;
         obj->mQueuedEvents.store(e, std::memory_order_relaxed);
         return e->sequenceCount;
      }

      SimEvent *find(U32 id) const
      {
         SimEvent *const *e = mById.find(id);
         return e ? *e : nullptr;
      }

      /// Takes the event out of the heap, the id table and its object's list.
      void remove(SimEvent *e)
      {
         mById.erase(e->sequenceCount);
         const U32 at = e->heapIndex;
         const Slot last = mHeap.back();
         mHeap.pop_back();
         if (last.event != e)
         {
            // The hole goes down to a leaf by the earlier child (one comparison a level), and
            // the last entry climbs from there: it all but always belongs near the bottom.
            place(last, holeDownToLeaf(at));
            siftUp(last.event->heapIndex);
         }
         if (e->objectPrev)
            e->objectPrev->objectNext = e->objectNext;
         else if (e->destObject && e->destObject->mQueuedEvents.load(std::memory_order_relaxed) == e)
            e->destObject->mQueuedEvents.store(e->objectNext, std::memory_order_relaxed);
         if (e->objectNext)
            e->objectNext->objectPrev = e->objectPrev;
         e->objectPrev = e->objectNext = nullptr;
      }

      /// Takes every event queued on the object out; they are chained through objectNext.
      SimEvent *removeAllOf(SimObject *obj)
      {
         SimEvent *dead = nullptr;
         while (SimEvent *e = obj->mQueuedEvents.load(std::memory_order_relaxed))
         {
            remove(e);
            e->objectNext = dead;
            dead = e;
         }
         return dead;
      }

      /// Takes every event out; they are chained through objectNext.
      SimEvent *removeAll()
      {
         SimEvent *dead = nullptr;
         for (const Slot &slot : mHeap)
         {
            SimEvent *e = slot.event;
            if (e->destObject)
               e->destObject->mQueuedEvents.store(nullptr, std::memory_order_relaxed);
            e->objectNext = dead;
            dead = e;
         }
         mHeap.clear();
         mById.clear();
         return dead;
      }

#ifdef ORVANE_TEST_SEAMS
      U64 steps = 0;
#endif

   private:
      /// A heap entry holds its event's order keys, so a walk compares without reading
      /// the events.
      struct Slot
      {
         SimTime time;
         U64 order;
         SimEvent *event;
      };

      static bool before(const Slot &a, const Slot &b)
      {
         // (Both keys as one 128-bit number: compared without a branch on the time.)
         return ((unsigned __int128)a.time << 64 | a.order) < ((unsigned __int128)b.time << 64 | b.order);
      }

      void place(const Slot &slot, U32 at)
      {
         mHeap[at] = slot;
         slot.event->heapIndex = at;
      }

      void siftUp(U32 at)
      {
         const Slot e = mHeap[at];
         while (at > 0)
         {
#ifdef ORVANE_TEST_SEAMS
            steps++;
#endif
            const U32 parent = (at - 1) / 2;
            if (!before(e, mHeap[parent]))
               break;
            place(mHeap[parent], at);
            at = parent;
         }
         place(e, at);
      }

      /// Moves the earlier child up into the hole at at, level by level; the leaf left empty.
      U32 holeDownToLeaf(U32 at)
      {
         const U32 n = (U32)mHeap.size();
         for (;;)
         {
#ifdef ORVANE_TEST_SEAMS
            steps++;
#endif
            U32 child = 2 * at + 1;
            if (child >= n)
               return at;
            if (child + 1 < n && before(mHeap[child + 1], mHeap[child]))
               child++;
            place(mHeap[child], at);
            at = child;
         }
      }

      std::vector<Slot> mHeap;
      SimKeyTable<U32, SimEvent *> mById;   // (ids are never 0)
      U64 mNextOrder = 0;
   };

   struct SimState
   {
      bool started = false;
      SimTime currentTime = 0;
      SimTime targetTime = 0;
      U32 nextEventId = 1;
      EventQueue events;
      // Recursive, as before, but taken in one atomic step when free and left with one store
      // (the main thread all but always takes it alone): a system mutex cost two library
      // calls for every event posted, fired or cancelled.
      SimSetLock queueMutex;

      SimIdDictionary *idDictionary = nullptr;
      SimNameDictionary *nameDictionary = nullptr;
      SimObjectId nextObjectId = DynamicObjectIdFirst;
      SimObjectId nextDataBlockId = DataBlockObjectIdFirst;

      // Safe references: a script may delete any of these; the accessors then
      // give null rather than a freed object.
      SimObjectPtr<SimGroup> root;
      SimObjectPtr<SimSet> activeActionMapSet, ghostAlwaysSet, lightSet, wayPointSet,
         fxReplicatorSet, fxFoliageSet, behaviorSet;
      SimObjectPtr<SimGroup> actionMapGroup, clientGroup, guiGroup, guiDataGroup, tcpGroup,
         clientConnectionGroup, chunkFileGroup;
      SimObjectPtr<SimDataBlockGroup> dataBlockGroup;
   };

   SimState &state()
   {
      static SimState s;
      return s;
   }
}

/// Deletes a chain of events taken out of the queue (outside its lock: an event's
/// destructor may release a waiting thread).
static void deleteEvents(SimEvent *dead)
{
   while (dead)
   {
      SimEvent *n = dead->objectNext;
      delete dead;
      dead = n;
   }
}

//-----------------------------------------------------------------------------
// Registration
//-----------------------------------------------------------------------------

bool SimObject::attachToSim()
{
   SimState &s = state();
   mFlags &= ~(Deleted | Removed | DeleteRequested);
   if (!s.idDictionary)
   {
      Con::printError("SimObject::registerObject - the object model is not started.");
      return false;
   }
   if (mId == 0)
      mId = Sim::nextObjectId();
   else if (SimObject *other = s.idDictionary->find(mId))
   {
      if (other != this)
      {
         Con::printError("SimObject::registerObject - id %u is already in use by another object.", mId);
         return false;
      }
      return true;  // already registered
   }
   s.idDictionary->insert(this);
   if (mObjectName)
      s.nameDictionary->insert(this);
   if (!onAdd())
   {
      detachFromSim();
      return false;
   }
   return true;
}

bool SimObject::attachToSimWithId(SimObjectId id)
{
   setId(id);
   return attachToSim();
}

bool SimObject::attachToSimNamed(const char *name)
{
   assignName(name);
   return attachToSim();
}

void SimObject::setId(SimObjectId id)
{
   SimState &s = state();
   if (isProperlyAdded() && s.idDictionary)
   {
      SimObjectId newId = id ? id : Sim::nextObjectId();
      SimObject *other = s.idDictionary->find(newId);
      if (other && other != this)
      {
         Con::printError("SimObject::setId - id %u is already in use by another object.", newId);
         return;
      }
      s.idDictionary->remove(this);
      mId = newId;
      s.idDictionary->insert(this);
   }
   else
      mId = id;
}

void SimObject::detachFromSim()
{
   if (mFlags & Detaching)
      return;
   SimState &s = state();
   mFlags |= Removed | Detaching;
   onRemove();
   // (Most objects watch and are watched by nothing: both walks are skipped.)
   if (mNotifyList)
      dropOwnWatches();
   if (mGroup)
      mGroup->removeMember(this);
   if (mNotifyList)
      notifyDeletion();
   if (s.nameDictionary)
      s.nameDictionary->remove(this);
   if (s.idDictionary)
      s.idDictionary->remove(this);
   if (mQueuedEvents.load(std::memory_order_relaxed))
      Sim::cancelObjectEvents(this);
   mFlags &= ~Detaching;
}

void SimObject::destroySelf()
{
   if (mFlags & Deleted)
      return;
   mFlags |= Deleted;
   if (mFlags & Detaching)
   {
      // Asked to delete itself while it is being unregistered: whoever
      // unregisters it (its owning group) deletes it.
      mFlags |= DeleteRequested;
      return;
   }
   if ((mFlags & Removed) && !isProperlyAdded())
   {
      // Already unregistered (a child its group unregistered, say): only the
      // links that remain are dropped.
      if (mGroup)
         mGroup->removeMember(this);
      dropOwnWatches();
      notifyDeletion();
      Sim::cancelObjectEvents(this);
      delete this;
      return;
   }
   detachFromSim();
   delete this;
}

//-----------------------------------------------------------------------------
// Ids and lookup
//-----------------------------------------------------------------------------

SimObjectId Sim::nextObjectId()
{
   SimState &s = state();
   // Ids are never reused within a run; skip any that code took explicitly (none lies above
   // the highest id registered).
   while (s.idDictionary && s.nextObjectId <= s.idDictionary->highestId() &&
          s.idDictionary->find(s.nextObjectId))
      s.nextObjectId++;
   return s.nextObjectId++;
}

SimObjectId Sim::peekNextObjectId() { return state().nextObjectId; }

SimObjectId Sim::nextDataBlockId()
{
   SimState &s = state();
   while (s.nextDataBlockId <= (SimObjectId)DataBlockObjectIdLast && s.idDictionary &&
          s.idDictionary->find(s.nextDataBlockId))
      s.nextDataBlockId++;
   if (s.nextDataBlockId > (SimObjectId)DataBlockObjectIdLast)
      return 0;
   return s.nextDataBlockId++;
}

void Sim::resetDataBlockIds() { state().nextDataBlockId = DataBlockObjectIdFirst; }

SimObject *Sim::findObjectById(SimObjectId id)
{
   SimState &s = state();
   return s.idDictionary ? s.idDictionary->find(id) : nullptr;
}

void Sim::unregisterId(SimObject *obj)
{
   SimState &s = state();
   if (s.idDictionary)
      s.idDictionary->remove(obj);
}

SimNameDictionary *Sim::globalNameDictionary() { return state().nameDictionary; }

SimObject *Sim::findObjectByName(const char *internedName)
{
   SimState &s = state();
   return s.nameDictionary ? s.nameDictionary->find(internedName) : nullptr;
}

SimObject *Sim::resolveObject(const char *text)
{
   if (!text)
      return nullptr;
   SimState &s = state();
   if (!s.idDictionary)
      return nullptr;
   if (text[0] == '/')
   {
      SimGroup *root = s.root;
      return root ? root->findChildByPath(text + 1) : nullptr;
   }
   const char *slash = std::strchr(text, '/');
   if (text[0] >= '0' && text[0] <= '9')
   {
      SimObject *obj = findObjectById((SimObjectId)std::strtoul(text, nullptr, 10));
      if (!slash)
         return obj;
      return obj ? obj->findChildByPath(slash + 1) : nullptr;
   }
   if (!StringTable)
      return nullptr;
   const char *name = slash ? StringTable->lookupWithLength(text, (S32)(slash - text))
                            : StringTable->lookup(text);
   if (!name)
      return nullptr;
   SimObject *obj = findObjectByName(name);
   if (!slash)
      return obj;
   return obj ? obj->findChildByPath(slash + 1) : nullptr;
}

bool Sim::resolveSet(const char *text, SimSet *&set)
{
   set = dynamic_cast<SimSet *>(resolveObject(text));
   return set != nullptr;
}

bool Sim::findSimSetById(SimObjectId id, SimSet *&set)
{
   set = dynamic_cast<SimSet *>(findObjectById(id));
   return set != nullptr;
}

SimGroup *Sim::rootGroup() { return state().root; }
SimGroup *Sim::getRootGroup() { return state().root; }
SimDataBlockGroup *Sim::dataBlockGroup() { return state().dataBlockGroup; }
SimDataBlockGroup *Sim::getDataBlockGroup() { return state().dataBlockGroup; }
SimSet *Sim::getActiveActionMapSet() { return state().activeActionMapSet; }
SimSet *Sim::getGhostAlwaysSet() { return state().ghostAlwaysSet; }
SimSet *Sim::getLightSet() { return state().lightSet; }
SimSet *Sim::getWayPointSet() { return state().wayPointSet; }
SimSet *Sim::getfxReplicatorSet() { return state().fxReplicatorSet; }
SimSet *Sim::getfxFoliageSet() { return state().fxFoliageSet; }
SimGroup *Sim::getActionMapGroup() { return state().actionMapGroup; }
SimGroup *Sim::getClientGroup() { return state().clientGroup; }
SimGroup *Sim::getGuiGroup() { return state().guiGroup; }
SimGroup *Sim::getGuiDataGroup() { return state().guiDataGroup; }
SimGroup *Sim::getTCPGroup() { return state().tcpGroup; }
SimGroup *Sim::getClientConnectionGroup() { return state().clientConnectionGroup; }
SimGroup *Sim::getChunkFileGroup() { return state().chunkFileGroup; }
SimSet *Sim::getBehaviorSet() { return state().behaviorSet; }

//-----------------------------------------------------------------------------
// Start and end
//-----------------------------------------------------------------------------

bool Sim::isStarted() { return state().started; }

template <class T>
static T *makeNamed(const char *name)
{
   T *obj = new T;
   if (!obj->attachToSimNamed(name))
   {
      delete obj;
      return nullptr;
   }
   if (SimGroup *root = state().root)
      root->addObject(obj);
   return obj;
}

void Sim::startUp()
{
   SimState &s = state();
   if (s.started)
      return;
   {
      std::lock_guard<SimSetLock> lock(s.queueMutex);
      s.currentTime = 0;
      s.targetTime = 0;
      s.nextEventId = 1;
      deleteEvents(s.events.removeAll());
   }
   s.idDictionary = new SimIdDictionary;
   s.nameDictionary = new SimNameDictionary(SimNameDictionary::GlobalLink, 29);
   s.nextDataBlockId = DataBlockObjectIdFirst;
   SimDataBlock::resetModifiedKey();

   SimGroup *root = new SimGroup;
   root->setId(RootGroupId);
   root->assignName("RootGroup");
   root->attachToSim();
   s.root = root;
   s.nextObjectId = DynamicObjectIdFirst;

   s.activeActionMapSet = makeNamed<SimSet>("ActiveActionMapSet");
   s.ghostAlwaysSet = makeNamed<SimSet>("GhostAlwaysSet");
   s.lightSet = makeNamed<SimSet>("LightSet");
   s.wayPointSet = makeNamed<SimSet>("WayPointSet");
   s.fxReplicatorSet = makeNamed<SimSet>("fxReplicatorSet");
   s.fxFoliageSet = makeNamed<SimSet>("fxFoliageSet");
   s.actionMapGroup = makeNamed<SimGroup>("ActionMapGroup");
   s.clientGroup = makeNamed<SimGroup>("ClientGroup");
   s.guiGroup = makeNamed<SimGroup>("GuiGroup");
   s.guiDataGroup = makeNamed<SimGroup>("GuiDataGroup");
   s.tcpGroup = makeNamed<SimGroup>("TCPGroup");
   s.clientConnectionGroup = makeNamed<SimGroup>("ClientConnectionGroup");
   s.chunkFileGroup = makeNamed<SimGroup>("ChunkFileGroup");
   s.behaviorSet = makeNamed<SimSet>("BehaviorSet");
   s.dataBlockGroup = makeNamed<SimDataBlockGroup>("DataBlockGroup");
   s.started = true;
}

void Sim::tearDown()
{
   SimState &s = state();
   if (!s.idDictionary)
      return;
   // Every object goes now: their field dictionaries are not kept for reuse.
   DynamicFieldDictionary::keepSpares(false);
   if (SimGroup *root = s.root)
      root->destroySelf();
   DynamicFieldDictionary::keepSpares(true);
   for (SimObjectRef *ref : {(SimObjectRef *)&s.root, (SimObjectRef *)&s.activeActionMapSet,
                             (SimObjectRef *)&s.ghostAlwaysSet, (SimObjectRef *)&s.lightSet,
                             (SimObjectRef *)&s.wayPointSet, (SimObjectRef *)&s.fxReplicatorSet,
                             (SimObjectRef *)&s.fxFoliageSet, (SimObjectRef *)&s.behaviorSet,
                             (SimObjectRef *)&s.actionMapGroup, (SimObjectRef *)&s.clientGroup,
                             (SimObjectRef *)&s.guiGroup, (SimObjectRef *)&s.guiDataGroup,
                             (SimObjectRef *)&s.tcpGroup, (SimObjectRef *)&s.clientConnectionGroup,
                             (SimObjectRef *)&s.chunkFileGroup, (SimObjectRef *)&s.dataBlockGroup})
      ref->unregister();

   delete s.nameDictionary;
   s.nameDictionary = nullptr;
   delete s.idDictionary;
   s.idDictionary = nullptr;

   std::lock_guard<SimSetLock> lock(s.queueMutex);
   deleteEvents(s.events.removeAll());
   s.started = false;
}

//-----------------------------------------------------------------------------
// Events and time
//-----------------------------------------------------------------------------

U32 Sim::queueEvent(SimObject *obj, SimEvent *event, S64 time)
{
   if (!event)
      return 0;
   SimState &s = state();
   std::unique_lock<SimSetLock> lock(s.queueMutex);
   event->time = time == -1 ? s.currentTime : (SimTime)time;
   event->startTime = s.currentTime;
   event->destObject = obj;
   if (!obj)
   {
      lock.unlock();
      delete event;
      return 0;
   }
   return s.events.push(event, s.nextEventId);
}

void Sim::cancelQueuedEvent(U32 eventId)
{
   SimState &s = state();
   SimEvent *found;
   {
      std::lock_guard<SimSetLock> lock(s.queueMutex);
      found = s.events.find(eventId);
      if (found)
         s.events.remove(found);
   }
   delete found;
}

void Sim::cancelObjectEvents(SimObject *obj)
{
   // Nothing queued on the object (all but always): nothing to take, and the lock is not
   // needed to know it. An event another thread queued before this call (in any way this
   // thread can see) is in the list already; one queued during it races with the object's
   // deletion with or without the lock.
   if (!obj->mQueuedEvents.load(std::memory_order_relaxed))
      return;
   SimState &s = state();
   SimEvent *dead;
   {
      std::lock_guard<SimSetLock> lock(s.queueMutex);
      dead = s.events.removeAllOf(obj);
   }
   deleteEvents(dead);
}

bool Sim::isEventPending(U32 eventId)
{
   std::lock_guard<SimSetLock> lock(state().queueMutex);
   return state().events.find(eventId) != nullptr;
}

S32 Sim::getEventTimeLeft(U32 eventId)
{
   std::lock_guard<SimSetLock> lock(state().queueMutex);
   SimEvent *e = state().events.find(eventId);
   return e ? (S32)(e->time - state().currentTime) : 0;
}

S32 Sim::getScheduleDuration(U32 eventId)
{
   std::lock_guard<SimSetLock> lock(state().queueMutex);
   SimEvent *e = state().events.find(eventId);
   return e ? (S32)(e->time - e->startTime) : 0;
}

S32 Sim::getTimeSinceStart(U32 eventId)
{
   std::lock_guard<SimSetLock> lock(state().queueMutex);
   SimEvent *e = state().events.find(eventId);
   return e ? (S32)(state().currentTime - e->startTime) : 0;
}

#ifdef ORVANE_TEST_SEAMS
U64 Sim::eventQueueSteps()
{
   std::lock_guard<SimSetLock> lock(state().queueMutex);
   return state().events.steps;
}
#endif

void Sim::advanceToTime(SimTime t)
{
   SimState &s = state();
   std::unique_lock<SimSetLock> lock(s.queueMutex);
   s.targetTime = t;
   while (!s.events.empty() && s.events.first()->time <= t)
   {
      SimEvent *e = s.events.first();
      s.events.remove(e);
      s.currentTime = e->time;
      // Fire without holding the queue lock, so that other threads can post
      // (and wait for) events while a script runs.
      lock.unlock();
      SimObject *dest = e->destObject;
      if (dest && !dest->isDeleted())
         e->fire(dest);
      delete e;
      lock.lock();
   }
   s.currentTime = t;
}

void Sim::advanceTimeBy(SimTime delta)
{
   SimTime now;
   {
      std::lock_guard<SimSetLock> lock(state().queueMutex);
      now = state().currentTime;
   }
   advanceToTime(now + delta);
}

SimTime Sim::currentTime()
{
   std::lock_guard<SimSetLock> lock(state().queueMutex);
   return state().currentTime;
}

SimTime Sim::targetTime()
{
   std::lock_guard<SimSetLock> lock(state().queueMutex);
   return state().targetTime;
}

//-----------------------------------------------------------------------------
// Script functions
//-----------------------------------------------------------------------------

/// The time of an event scheduled after a delay in milliseconds: never in the
/// past, never beyond the clock's range.
static S64 scheduleTime(const char *delayText)
{
   double d = Platform::strtod(delayText);
   S64 delay = 0;
   if (d > 0)
      delay = d >= 4294967295.0 ? (S64)4294967295LL : (S64)d;
   S64 t = (S64)Sim::currentTime() + delay;
   if (t > (S64)0xFFFFFFFFLL)
      t = (S64)0xFFFFFFFFLL;
   return t;
}

ConsoleFunction(schedule, S32, 4, 0, "schedule(time, refobject|0, command, <arg1...argN>)")
{
   SimObject *refObject = Sim::resolveObject(argv[2]);
   if (!refObject)
   {
      if (argv[2][0] != '0')
         return 0;
      refObject = Sim::rootGroup();
   }
   SimConsoleEvent *evt = new SimConsoleEvent(argc - 3, argv + 3, false);
   return (S32)Sim::queueEvent(refObject, evt, scheduleTime(argv[1]));
}

ConsoleFunction(cancel, void, 2, 2, "cancel(eventId)")
{
   Sim::cancelQueuedEvent((U32)dAtoi(argv[1]));
}

ConsoleFunction(isEventPending, bool, 2, 2, "isEventPending(scheduleId)")
{
   return Sim::isEventPending((U32)dAtoi(argv[1]));
}

ConsoleFunction(getEventTimeLeft, S32, 2, 2, "getEventTimeLeft(scheduleId) Get the time left in ms until this event will trigger.")
{
   return Sim::getEventTimeLeft((U32)dAtoi(argv[1]));
}

ConsoleFunction(getScheduleDuration, S32, 2, 2, "getScheduleDuration(%scheduleId)")
{
   return Sim::getScheduleDuration((U32)dAtoi(argv[1]));
}

ConsoleFunction(getTimeSinceStart, S32, 2, 2, "getTimeSinceStart(%scheduleId)")
{
   return Sim::getTimeSinceStart((U32)dAtoi(argv[1]));
}

ConsoleFunction(nameToID, S32, 2, 2, "nameToID(object)")
{
   SimObject *obj = Sim::resolveObject(argv[1]);
   return obj ? (S32)obj->getId() : -1;
}

ConsoleFunction(isObject, bool, 2, 2, "isObject(object)")
{
   if (!std::strcmp(argv[1], "0") || !std::strcmp(argv[1], ""))
      return false;
   return Sim::resolveObject(argv[1]) != nullptr;
}

ConsoleMethod(SimObject, schedule, S32, 4, 0, "object.schedule(time, command, <arg1...argN>);")
{
   // Arguments of the call: method name, object id, then the script's arguments (the event
   // copies them).
   const S32 count = argc - 2;
   const char *few[8];
   std::vector<const char *> many(count > 8 ? (size_t)count : 0);
   const char **args = count > 8 ? many.data() : few;
   char idText[16];
   std::memcpy(idText, object->formatIdText(), sizeof(idText));
   args[0] = argv[3];
   args[1] = idText;
   for (S32 i = 4; i < argc; i++)
      args[i - 2] = argv[i];
   SimConsoleEvent *evt = new SimConsoleEvent(count, args, true);
   return (S32)Sim::queueEvent(object, evt, scheduleTime(argv[2]));
}
