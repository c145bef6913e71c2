// SimSet (an ordered list of objects it does not own) and SimGroup (a set that
// owns its members and finds them by name).
#include "console/simBase.h"
#include "console/console.h"
#include "console/simObjectText.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

#include <algorithm>
#include <cstring>

// Keeps ordered lists of objects, and finds, moves and removes members without searching the list
// where it can. A member's position is stored in the object itself for one set and in mSlots for
// further sets, so code that shifts the list must update these places. Removal from a long list
// leaves a null gap that is closed later. A SimSet watches its members for deletion, while a
// SimGroup links them through mGroup, indexes their names and deletes them in its destructor. Work
// that may run scripts goes over a snapshot and tests membership again before it touches a member.
IMPLEMENT_CONOBJECT(SimSet);
IMPLEMENT_CONOBJECT(SimGroup);

// Methods that hold this lock call others that take it again, as removeLast does with listErase,
// so SimSetLock must let the same thread lock it more than once.
typedef std::lock_guard<SimSetLock> SetLock;

void SimSet::initPersistFields() { Parent::initPersistFields(); }

SimSet::~SimSet()
{
   // Wait for a thread that may still hold the list.
   SetLock lock(mMutex);
   mObjectList.clear();
}

#ifdef ORVANE_TEST_SEAMS
// Counts the entries compared during member searches. The counter exists only in builds with the
// test seams; elsewhere the macro does nothing.
U64 SimSet::smMemberSearchSteps = 0;
#define COUNT_MEMBER_STEP() (SimSet::smMemberSearchSteps++)
#else
#define COUNT_MEMBER_STEP() ((void)0)
#endif

//-----------------------------------------------------------------------------
// SimMemberSlots
//-----------------------------------------------------------------------------

S32 SimMemberSlots::findIn(const SimObject *obj) const
{
#ifdef ORVANE_TEST_SEAMS
   const U32 *slot = mTable.find(obj, &SimSet::smMemberSearchSteps);
#else
   const U32 *slot = mTable.find(obj);
#endif
   return slot ? (S32)*slot : -1;
}

//-----------------------------------------------------------------------------
// The member list
//-----------------------------------------------------------------------------

static std::atomic<U64> sSetSerials{0};

// The increment comes first, so the first set gets 1 and 0 stays free to mean that no set uses the
// place stored in an object. A serial, unlike an address, is not taken over by a later set.
SimSet::SimSet(U8 namespaceLinkMask) : SimObject(namespaceLinkMask), mSetSerial(++sSetSerials) {}

// Must follow any change that shifts entries, starting at the first one that moved; otherwise
// placeOf would work with old positions. Gaps have no object to update and are passed over.
void SimSet::renumber(size_t from) const
{
   for (size_t i = from; i < mObjectList.size(); i++)
      if (SimObject *obj = mObjectList[i])
         setPlace(obj, (U32)i);
}

// Packs the list in place and keeps the order. With A, null, B, null, C and mFirstGap 1, B moves
// to 1, C to 2, and the size becomes 3. Call it only when mGaps is not 0: without gaps mFirstGap
// may be out of date, and the new size is counted from it.
void SimSet::closeGaps() const
{
   SetLock lock(mMutex);
   // (Members before the first gap keep their places.)
   U32 kept = mFirstGap;
   for (size_t i = mFirstGap; i < mObjectList.size(); i++)
   {
      SimObject *obj = mObjectList[i];
      if (!obj)
         continue;
      setPlace(obj, kept);
      mObjectList[kept++] = obj;
   }
   mObjectList.resize(kept);
   mGaps = 0;
}

// The object must not be in the list yet, or it would stand there twice; callers test placeOf or
// erase it first.
void SimSet::listAppend(SimObject *obj)
{
   SetLock lock(mMutex);
   const U32 place = (U32)mObjectList.size();
   // The first set to take the object uses the place stored in it, which needs no table entry. A
   // set that finds this taken records the position in its own mSlots.
   if (!obj->mPlaceSetSerial)
   {
      obj->mPlaceSetSerial = mSetSerial;
      obj->mPlace = place;
   }
   else
      mSlots.put(obj, place);
   mObjectList.push_back(obj);
}

// Returns false for an object that is not a member. The position comes from placeOf, and what
// happens to the slot then depends on whether it is the last one and on how long the list is.
bool SimSet::listErase(SimObject *obj)
{
   SetLock lock(mMutex);
   const S32 found = placeOf(obj);
   if (found < 0)
      return false;
   const size_t slot = (size_t)found;
   // Clearing the serial frees the object's stored place for the next set that appends it. Sets
   // that already keep it in mSlots go on using their table.
   if (obj->mPlaceSetSerial == mSetSerial)
      obj->mPlaceSetSerial = 0;
   else
      mSlots.erase(obj);
   if (slot + 1 == mObjectList.size())
   {
      // The last member: the list shortens, and so do the gaps before it.
      mObjectList.pop_back();
      // Keeps the rule that the last entry is not a gap, so back() gives a member of any non-empty
      // list. Erasing C from A, null, C leaves just A, with mGaps down from 1 to 0.
      while (!mObjectList.empty() && !mObjectList.back())
      {
         mObjectList.pop_back();
         mGaps--;
      }
   }
   else if (mObjectList.size() <= ShortList)
   {
      // Shifting a short list is cheap, so no gap is left. Gaps from a time when the list was
      // longer may still be there, and the first of them moves down by one if it stood after this
      // slot.
      mObjectList.erase(mObjectList.begin() + slot);
      if (mGaps && slot < mFirstGap)
         mFirstGap--;
      renumber(slot);
   }
   else
   {
      // The entries behind keep their positions, so nothing has to be renumbered now.
      mObjectList[slot] = nullptr;
      if (!mGaps || slot < mFirstGap)
         mFirstGap = (U32)slot;
      // The size includes the gaps. A long list of 1000 entries is packed at its 517th gap, since
      // 1000 / 2 + 16 is 516. The packing cost is thus spread over many removals.
      if (++mGaps > mObjectList.size() / 2 + 16)
         closeGaps();
   }
   return true;
}

void SimSet::listSortById()
{
   SetLock lock(mMutex);
   // The gaps must be closed first, because the comparison reads the id of both entries.
   settle();
   std::stable_sort(mObjectList.begin(), mObjectList.end(),
                    [](SimObject *a, SimObject *b) { return a->getId() < b->getId(); });
   renumber(0);
}

SimObject *SimSet::at(S32 index) const
{
   // Entries before the first gap already stand at their final index. With A, B, null, C, index 1
   // gives B directly, while index 2 closes the gap first and gives C. A negative index turns into
   // a large unsigned value here and is refused by the range test below.
   if (mGaps && (U32)index >= mFirstGap)
      closeGaps();
   if (index < 0 || index >= (S32)mObjectList.size())
      return nullptr;
   return mObjectList[index];
}

// For a pointer whose object may already be gone, use isMemberAt, which only compares it.
bool SimSet::isMember(SimObject *obj)
{
   SetLock lock(mMutex);
   return placeOf(obj) >= 0;
}

// The index is only a hint: the answer is true wherever in the list the object stands.
bool SimSet::isMemberAt(SimObject *obj, S32 index)
{
   return memberIndexFrom(obj, index) >= 0;
}

// Returns the object's current index or -1. It tries the hinted index, then the table, then the
// whole list, so a loop that passes the expected position finds an unmoved member with one
// comparison.
S32 SimSet::memberIndexFrom(SimObject *obj, S32 index)
{
   // The object may be gone already (callers ask whether a member they saw still is one):
   // it is only compared, never read.
   SetLock lock(mMutex);
   settle();
   if (index >= 0 && index < (S32)mObjectList.size() && mObjectList[index] == obj)
      return index;
   const S32 inTable = mSlots.find(obj);
   if (inTable >= 0)
      return inTable;
   // An object that stores its place itself is not in the table, and that place may not be read
   // here, so only the walk can find it.
   for (size_t i = 0; i < mObjectList.size(); i++)
   {
      COUNT_MEMBER_STEP();
      if (mObjectList[i] == obj)
         return (S32)i;
   }
   return -1;
}

// The copy has no gaps and does not change when scripts alter the set. It does not keep the
// members alive, so a loop that runs scripts must check each pointer again before using it.
SimSet::ObjectList SimSet::snapshot()
{
   SetLock lock(mMutex);
   settle();
   return mObjectList;
}

void SimSet::addObject(SimObject *obj)
{
   if (!obj)
      return;
   if (obj == this)
   {
      Con::printError("SimSet::addObject - (%d) can't add self!", getId());
      return;
   }
   {
      SetLock lock(mMutex);
      // Adding a member again leaves it at its old position.
      if (placeOf(obj) < 0)
         listAppend(obj);
   }
   watchDeletionOf(obj);
}

void SimSet::addRestoredMember(SimObject *obj)
{
   addObject(obj);
}

void SimSet::removeMember(SimObject *obj)
{
   // An object that was not in the list keeps whatever watch it has.
   if (!listErase(obj))
      return;
   unwatchDeletionOf(obj);
}

void SimSet::appendOrMoveToEnd(SimObject *obj)
{
   if (!obj || obj == this)
      return;
   {
      // The lock covers both steps, so no other thread that takes it sees the list without the
      // object. For an object that is no member yet, listErase changes nothing and this is a plain
      // append.
      SetLock lock(mMutex);
      listErase(obj);
      listAppend(obj);
   }
   watchDeletionOf(obj);
}

void SimSet::removeLast()
{
   SimObject *obj;
   {
      SetLock lock(mMutex);
      settle();
      if (mObjectList.empty())
         return;
      obj = mObjectList.back();
      listErase(obj);
   }
   unwatchDeletionOf(obj);
}

void SimSet::removeAll()
{
   for (;;)
   {
      SimObject *obj;
      {
         SetLock lock(mMutex);
         settle();
         if (mObjectList.empty())
            return;
         obj = mObjectList.back();
      }
      // Counts members without gaps. If a removal does not lower the number, for instance because
      // a callback put the object back, the loop stops instead of running forever.
      size_t before = mObjectList.size() - mGaps;
      removeMember(obj);
      if (mObjectList.size() - mGaps >= before)
         return;  // nothing left that can be removed
   }
}

void SimSet::onWatchedObjectDeleted(SimObject *object)
{
   // The deleting object has already dropped both ends of the watch (looking for them
   // again would walk every member's entry): only the list changes.
   listErase(object);
}

void SimSet::onRemove()
{
   ObjectList copy;
   {
      SetLock lock(mMutex);
      listSortById();
      copy = mObjectList;
   }
   for (S32 i = (S32)copy.size() - 1; i >= 0; i--)
      unwatchDeletionOf(copy[i]);
   SimObject::onRemove();
}

// Places obj directly before target, or at the end when target is null. Returns false, with the
// order unchanged, when either one is not in the set.
bool SimSet::moveBefore(SimObject *obj, SimObject *target)
{
   SetLock lock(mMutex);
   settle();
   const S32 from = placeOf(obj);
   if (from < 0)
      return false;
   if (target == obj)
      return true;
   if (target)
   {
      S32 to = placeOf(target);
      if (to < 0)
         return false;
      mObjectList.erase(mObjectList.begin() + from);
      // Taking obj out moves a later target down by one. To put A before D in A, B, C, D, from is
      // 0 and to goes from 3 to 2, which gives B, C, A, D. The places are then renewed from the
      // lower of the two positions.
      if (to > from)
         to--;
      mObjectList.insert(mObjectList.begin() + to, obj);
      renumber((size_t)std::min(from, to));
      return true;
   }
   if (mObjectList.back() != obj)
   {
      mObjectList.erase(mObjectList.begin() + from);
      mObjectList.push_back(obj);
      renumber((size_t)from);
   }
   return true;
}

/// The first segment of a path, already interned (never inserted), and the rest.
static const char *pathSegment(const char *path, const char *&rest)
{
   // "a/b/c" gives the segment "a" and the rest "b/c"; without a slash the rest is null, which
   // tells the caller that this is the last segment.
   const char *slash = std::strchr(path, '/');
   rest = slash ? slash + 1 : nullptr;
   if (!StringTable)
      return nullptr;
   // A name that the string table does not know gives null, and callers then stop without looking
   // at any member.
   return slash ? StringTable->lookupWithLength(path, (S32)(slash - path)) : StringTable->lookup(path);
}

SimObject *SimSet::findChildByPath(const char *path)
{
   if (!path)
      return nullptr;
   const char *rest;
   const char *name = pathSegment(path, rest);
   if (!name)
      return nullptr;
   for (SimObject *obj : snapshot())
   {
      // Names are interned, so comparing pointers is enough. The first member with the name
      // decides: if the rest of the path fails below it, later members of the same name are not
      // tried.
      if (obj->getName() == name)
         return rest ? obj->findChildByPath(rest) : obj;
   }
   return nullptr;
}

static SimObject *findInternal(SimSet *set, const char *name, bool searchChildren,
                               std::vector<SimSet *> &visited)
{
   // Sets may hold each other or be reached by several ways; searching each one once ends the
   // recursion.
   if (std::find(visited.begin(), visited.end(), set) != visited.end())
      return nullptr;
   visited.push_back(set);
   for (SimObject *obj : set->snapshot())
   {
      if (obj->getInternalName() == name)
         return obj;
      // The search goes deep first, so a match inside an earlier member wins over a later direct
      // member.
      if (searchChildren)
         if (SimSet *sub = dynamic_cast<SimSet *>(obj))
            if (SimObject *found = findInternal(sub, name, true, visited))
               return found;
   }
   return nullptr;
}

SimObject *SimSet::findObjectByInternalName(const char *internedName, bool searchChildren)
{
   // Objects without an internal name could match a null name, so null is refused before the
   // search.
   if (!internedName)
      return nullptr;
   std::vector<SimSet *> visited;
   return findInternal(this, internedName, searchChildren, visited);
}

static bool containsDeepImpl(SimSet *set, SimObject *obj, std::vector<SimSet *> &visited)
{
   if (std::find(visited.begin(), visited.end(), set) != visited.end())
      return false;
   visited.push_back(set);
   for (SimObject *m : set->snapshot())
   {
      if (m == obj)
         return true;
      if (SimSet *sub = dynamic_cast<SimSet *>(m))
         if (containsDeepImpl(sub, obj, visited))
            return true;
   }
   return false;
}

// The set itself counts only when it is reached as a member, directly or through other sets.
bool SimSet::containsDeep(SimObject *obj)
{
   std::vector<SimSet *> visited;
   return containsDeepImpl(this, obj, visited);
}

// Sets being written by the current thread (a set that holds itself through
// other sets is written once).
static thread_local std::vector<SimObject *> tWriting;

void SimSet::writeScript(Stream &stream, U32 indent, U32 flags)
{
   // A set that is not selected is left out with everything below it, even when members of it are
   // selected.
   if ((flags & 1) && !isSelected())
      return;
   if (std::find(tWriting.begin(), tWriting.end(), this) != tWriting.end())
      return;
   // Entered before any member is written, so a member that leads back here finds it. The early
   // returns stand above this line, which keeps the push and the pop at the end paired.
   tWriting.push_back(this);
   SimObjectText::writeOpening(stream, this, indent);
   writeFieldAssignments(stream, indent + 1);
   S32 place = 0;   // where the next member stands while no script changes the list
   for (SimObject *obj : snapshot())
   {
      const S32 at = memberIndexFrom(obj, place);
      // Membership is tested before obj is used, since a script run for an earlier member may have
      // deleted it. If writing A deletes B from A, B, C, B gives -1 and place stays 1, which is
      // just where C now stands.
      if (at < 0 || std::find(tWriting.begin(), tWriting.end(), obj) != tWriting.end())
         continue;
      place = at + 1;
      obj->writeScript(stream, indent + 1, flags);
   }
   SimObjectText::writeIndent(stream, indent);
   stream.write(4, "};\r\n");
   tWriting.pop_back();
}

//-----------------------------------------------------------------------------
// SimGroup
//-----------------------------------------------------------------------------

void SimGroup::initPersistFields() { Parent::initPersistFields(); }

SimGroup::SimGroup(U8 namespaceLinkMask)
   : SimSet(namespaceLinkMask), mNameDictionary(SimNameDictionary::GroupLink, 0)
{
}

SimGroup::~SimGroup()
{
   ObjectList children;
   {
      SetLock lock(mMutex);
      listSortById();
      children = snapshot();
      // The names are taken out while all children still exist; later in this destructor some may
      // already have been deleted.
      for (SimObject *obj : children)
         mNameDictionary.remove(obj);
   }
   // The children go from the last (the list's end, where each is found at once).
   for (S32 i = (S32)children.size() - 1; i >= 0; i--)
   {
      SimObject *child = children[i];
      if (memberIndexFrom(child, i) < 0)
         continue;  // went away while an earlier child was destroyed
      // The child leaves the list and loses its group link before it is destroyed, so its own
      // teardown does not lead back into this half-destroyed group.
      listErase(child);
      child->mGroup = nullptr;
      // A child still registered (the group was destroyed without being
      // unregistered) is unregistered first so that nothing refers to it.
      if (!(child->getFlags() & Removed) && child->getId() && Sim::findObjectById(child->getId()) == child)
         child->detachFromSim();
      delete child;
   }
}

bool SimGroup::processArguments(S32, const char **) { return true; }

/// Groups in the deepest chain from the object down (0 for an object that is no group).
static U32 groupHeight(SimObject *obj)
{
   SimGroup *top = dynamic_cast<SimGroup *>(obj);
   if (!top)
      return 0;
   U32 height = 0;
   std::vector<std::pair<SimGroup *, U32>> pending = {{top, 1}};
   while (!pending.empty())
   {
      auto [group, depth] = pending.back();
      pending.pop_back();
      height = std::max(height, depth);
      if (depth > SimGroup::MaxNestingDepth)
         break;  // already too deep: the exact height does not matter
      for (SimObject *child : *group)
         if (SimGroup *g = dynamic_cast<SimGroup *>(child))
            pending.push_back({g, depth + 1});
   }
   return height;
}

void SimGroup::addObject(SimObject *obj)
{
   if (!obj)
      return;
   if (obj == this)
   {
      Con::printError("SimGroup::addObject - (%d) can't add self!", getId());
      return;
   }
   if (SimGroup *asGroup = cachedDynamicCast<SimGroup>(obj))
   {
      // Refusing an ancestor keeps the groups a tree; a group inside its own descendant would make
      // walks along mGroup endless.
      if (isChildOfGroup(asGroup))
      {
         Con::printError("SimGroup::addObject - (%d) can't add its own ancestor (%d)!", getId(),
                         obj->getId());
         return;
      }
      U32 depth = groupHeight(asGroup);
      // Adds this group and each group above it to the height of the new one. A group of height 2
      // added to the third level of a tree gives 2 + 3 = 5, which is compared with the limit.
      for (SimObject *walk = this; walk && depth <= MaxNestingDepth; walk = walk->mGroup)
         depth++;
      if (depth > MaxNestingDepth)
      {
         Con::printError("SimGroup::addObject - (%d) can't add (%d): groups may nest at most %u deep!", getId(),
                         obj->getId(), MaxNestingDepth);
         return;
      }
   }
   if (obj->mGroup == this)
      return;
   // An object has one group at a time, so the old one must let it go, with its callback and name
   // entry, before the new link is set.
   if (obj->mGroup)
      obj->mGroup->removeMember(obj);
   {
      SetLock lock(mMutex);
      mNameDictionary.insert(obj);
      obj->mGroup = this;
      // While detachChildren unregisters a child, the child is in the list but has no group link.
      // This test keeps such an object from being listed twice.
      if (placeOf(obj) < 0)
         listAppend(obj);
   }
   // Called after the lock is released, when the list, the names and mGroup agree, so the callback
   // meets a complete membership.
   obj->onGroupJoined();
}

void SimGroup::addObject(SimObject *obj, const char *name)
{
   addObject(obj);
   // The name is given only if the object really ended up here; a refused add leaves its name
   // alone.
   if (obj && obj->mGroup == this)
      obj->assignName(name);
}

// Lets the object go without deleting it; afterwards no group owns it. The callback comes first,
// while the object still belongs here.
void SimGroup::removeMember(SimObject *obj)
{
   if (!obj || obj->mGroup != this)
      return;
   obj->onGroupLeft();
   if (obj->mGroup != this)
      return;  // the callback moved it already
   SetLock lock(mMutex);
   mNameDictionary.remove(obj);
   listErase(obj);
   obj->mGroup = nullptr;
}

void SimGroup::detachChildren()
{
   ObjectList children;
   {
      SetLock lock(mMutex);
      listSortById();
      children = snapshot();
   }
   for (S32 i = (S32)children.size() - 1; i >= 0; i--)
   {
      SimObject *child = children[i];
      // Scripts run by earlier children may have deleted or moved this one
      // (membership is tested first: a deleted child is no member any more). Unless they
      // did, each child is still at its place in the list.
      if (!isMemberAt(child, i) || child->mGroup != this)
         continue;
      child->onGroupLeft();
      // onGroupLeft may itself delete or move the child, so both tests are repeated before the
      // pointer is used again.
      if (!isMemberAt(child, i) || child->mGroup != this)
         continue;
      // Without a group link the child can be unregistered without being taken out of this group.
      // The link is then put back, and the child stays in the list for the destructor to delete.
      child->mGroup = nullptr;
      child->detachFromSim();
      child->mGroup = this;
   }
}

void SimGroup::onRemove()
{
   detachChildren();
   SimObject::onRemove();
}

SimObject *SimGroup::findObject(const char *internedName)
{
   return mNameDictionary.find(internedName);
}

SimObject *SimGroup::findChildByPath(const char *path)
{
   if (!path)
      return nullptr;
   const char *rest;
   const char *name = pathSegment(path, rest);
   if (!name)
      return nullptr;
   // Uses the name index where SimSet's version has to walk over the members.
   SimObject *obj = mNameDictionary.find(name);
   if (!obj)
      return nullptr;
   return rest ? obj->findChildByPath(rest) : obj;
}

//-----------------------------------------------------------------------------
// SimSetTreeIterator
//-----------------------------------------------------------------------------

SimSetTreeIterator::SimSetTreeIterator(SimSet *set) : mCurrent(nullptr)
{
   if (set)
   {
      // The starting set counts as visited, so a cycle that leads back to it does not yield it.
      mVisited.push_back(set);
      mStack.push_back({set, 0});
      mCurrent = set->at(0);
      if (mCurrent)
         mVisited.push_back(mCurrent);
      else
         mStack.clear();
   }
}

// Yields a set before its members. For a root with A, S and C, where S holds B, the order is A, S,
// B, C. Each stack level remembers the position it reached, so the walk goes on behind a set once
// its members are done.
SimObject *SimSetTreeIterator::advance()
{
   if (!mCurrent)
      return nullptr;
   // Descend into a non-empty set seen for the first time.
   SimSet *asSet = dynamic_cast<SimSet *>(mCurrent);
   if (asSet && asSet->size() > 0)
   {
      // Starts at -1 because the loop below raises the position before reading, which makes the
      // first member index 0.
      mStack.push_back({asSet, -1});
   }
   while (!mStack.empty())
   {
      Level &lvl = mStack.back();
      lvl.pos++;
      if (lvl.pos < lvl.set->size())
      {
         SimObject *next = lvl.set->at(lvl.pos);
         if (std::find(mVisited.begin(), mVisited.end(), next) != mVisited.end())
            continue;  // already yielded (a set reached twice, or a cycle)
         mVisited.push_back(next);
         mCurrent = next;
         return mCurrent;
      }
      mStack.pop_back();
   }
   mCurrent = nullptr;
   return nullptr;
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(SimSet, listObjects, void, 2, 2, "set.listObjects();")
{
   for (SimObject *obj : object->snapshot())
   {
      const char *isSet = dynamic_cast<SimSet *>(obj) ? "(g)" : "";
      const char *name = obj->getName();
      if (name)
         Con::printMessage("   %d,\"%s\": %s %s", obj->getId(), name, obj->getClassName(), isSet);
      else
         Con::printMessage("   %d: %s %s", obj->getId(), obj->getClassName(), isSet);
   }
}

ConsoleMethod(SimSet, add, void, 3, 0, "set.add(obj1,...)")
{
   for (S32 i = 2; i < argc; i++)
   {
      // Each argument is handled by itself: a name that cannot be resolved prints an error, and
      // the rest are still added.
      SimObject *obj = Sim::resolveObject(argv[i]);
      if (obj)
         object->addObject(obj);
      else
         Con::printError("Set::add: Object \"%s\" doesn't exist", argv[i]);
   }
}

ConsoleMethod(SimSet, remove, void, 3, 0, "set.remove(obj1,...)")
{
   for (S32 i = 2; i < argc; i++)
   {
      SimObject *obj = Sim::resolveObject(argv[i]);
      // An unknown object and one that is not in this set give the same error.
      if (obj && object->isMember(obj))
         object->removeMember(obj);
      else
         Con::printError("Set::remove: Object \"%s\" does not exist in set", argv[i]);
   }
}

ConsoleMethod(SimSet, clear, void, 2, 2, "set.clear()")
{
   // The objects are only taken out, not deleted.
   object->removeAll();
}

ConsoleMethod(SimSet, reorderChild, void, 4, 4, "set.reorderChild(child1, child2) -- places child1 before child2")
{
   SimObject *a = Sim::resolveObject(argv[2]);
   SimObject *b = Sim::resolveObject(argv[3]);
   if (a && b)
      object->moveBefore(a, b);
}

ConsoleMethod(SimSet, getCount, S32, 2, 2, "set.getCount()")
{
   return object->size();
}

/// An index argument as dAtoi reads it; a short plain decimal (the usual loop counter) without
/// the library call.
static inline S32 indexArg(const char *text)
{
   U32 value = 0;
   const char *p = text;
   // At most nine digits are read, so the value fits into S32. "12" gives 12 here; empty text,
   // "-1", "2.5" or a tenth digit fail the test below and go to dAtoi.
   while (*p >= '0' && *p <= '9' && p - text < 9)
      value = value * 10 + U32(*p++ - '0');
   return p > text && !*p ? S32(value) : dAtoi(text);
}

/// The id of the set's object at index; -1, with a warning, when there is none.
static S32 objectIdAt(SimSet *set, S32 index)
{
   SimObject *obj = set->at(index);
   if (!obj)
   {
      Con::printWarning("Set::getObject index out of range.");
      return -1;
   }
   return (S32)obj->getId();
}

ConsoleMethod(SimSet, getObject, S32, 3, 3, "set.getObject(objIndex)")
{
   S32 index;
   if (!STR.frameArgNumber(argv, 2, index))
      index = indexArg(argv[2]);
   return objectIdAt(object, index);
}
ConsoleMethodTakesNumbers(SimSet, getObject);
static S32 getObjectOfNumber(SimObject *object, S32 index)
{
   // The cast is not checked. It relies on the registration below, which ties this function to
   // SimSet.
   return objectIdAt(static_cast<SimSet *>(object), index);
}
ConsoleMethodOfNumber(SimSet, getObject, getObjectOfNumber);

ConsoleMethod(SimSet, isMember, bool, 3, 3, "set.isMember(object)")
{
   SimObject *obj = Sim::resolveObject(argv[2]);
   if (!obj)
   {
      Con::printError("SimSet::isMember: %s is not an object.", argv[2]);
      return false;
   }
   return object->isMember(obj);
}

ConsoleMethod(SimSet, findObjectByInternalName, S32, 3, 4, "set.findObjectByInternalName(name, [searchChildren])")
{
   // The search compares pointers, so the name must be interned first.
   const char *name = internString(argv[2]);
   bool searchChildren = argc > 3 && Platform::parseBool(argv[3]);
   SimObject *obj = object->findObjectByInternalName(name, searchChildren);
   // Returns 0 when nothing is found, where getObject returns -1.
   return obj ? (S32)obj->getId() : 0;
}

ConsoleMethod(SimSet, bringToFront, void, 3, 3, "set.bringToFront(object)")
{
   SimObject *obj = Sim::resolveObject(argv[2]);
   // first() needs a non-empty set. An object that is no member is turned away by moveBefore and
   // nothing changes.
   if (!obj || object->empty())
      return;
   object->moveBefore(obj, object->first());
}

ConsoleMethod(SimSet, pushToBack, void, 3, 3, "set.pushToBack(object)")
{
   SimObject *obj = Sim::resolveObject(argv[2]);
   if (!obj)
      return;
   object->moveBefore(obj, nullptr);
}
