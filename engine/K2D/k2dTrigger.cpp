// Triggers: contact sets of this tick and the previous one, the per-tick comparison, the
// callbacks and the "2DTR" stream block.
#include "K2D/k2dTrigger.h"
#include "K2D/k2dSceneObjectDatablock.h"
#include "K2D/k2dStreamVersionTable.h"
#include "console/consoleTypes.h"
#include "core/hashFunction.h"
#include "core/stringTable.h"
#include "platform/platformString.h"
#include "platform/profiler.h"

// Turns raw collision reports into enter, stay and leave events by keeping two contact sets and
// swapping their roles each tick. A tick has a fixed order: preIntegrate empties the current set,
// onCollision fills it, and onUpdate compares it with the other set, flips mCurrent and then runs
// the scripts. Contacts are held as ids rather than pointers, so an object deleted between contact
// and report is harmless. Scripts may delete the trigger itself, so the code checks that it is
// still alive after each callback.
IMPLEMENT_CONOBJECT(k2dTrigger);

//-----------------------------------------------------------------------------
// Contact sets
//-----------------------------------------------------------------------------

k2dTriggerContactSet::k2dTriggerContactSet() : mHeads(getNextPrimeTableSize(0), -1) {}

// Walks the chain of one bucket: mHeads gives the index of its newest entry, next leads to older
// ones and -1 ends it. With 7 buckets, ids 10 and 17 would both be looked up in bucket 3.
bool k2dTriggerContactSet::contains(SimObjectId id) const
{
   for (S32 i = mHeads[id % mHeads.size()]; i >= 0; i = mEntries[i].next)
      if (mEntries[i].id == id)
         return true;
   return false;
}

void k2dTriggerContactSet::insert(SimObjectId id)
{
   if (contains(id))
      return;
   // Grows before the entries could equal the buckets in number, which keeps chains short. With 11
   // buckets, the eleventh id triggers it, as 10 + 1 reaches 11.
   if (mEntries.size() + 1 >= mHeads.size())
      rehash(getNextPrimeTableSize(U32(mHeads.size())));
   // Taken only after a possible rehash, which changes both the bucket an id belongs to and the
   // storage the reference points into. The old head is copied into the new entry's next before
   // being overwritten.
   S32 &head = mHeads[id % mHeads.size()];
   mEntries.push_back({id, head});
   head = S32(mEntries.size() - 1);
}

void k2dTriggerContactSet::rehash(U32 buckets)
{
   // A size that isn't larger changes nothing; insert then goes on with the existing table and
   // longer chains.
   if (buckets <= mHeads.size())
      return;
   mHeads.assign(buckets, -1);
   // Oldest first, so the newest entry of each bucket ends up at its head again.
   for (U32 i = 0; i < mEntries.size(); i++)
   {
      // Every link is rebuilt because the bucket depends on the table size. The entries themselves
      // don't move, so their indices stay valid.
      S32 &head = mHeads[mEntries[i].id % buckets];
      mEntries[i].next = head;
      head = S32(i);
   }
}

void k2dTriggerContactSet::clear()
{
   if (mEntries.empty())
      return;
   // Resets just the buckets in use, so clearing costs as much as there were contacts, not
   // buckets. It needs the ids, so it must come before the entries are dropped. The table keeps
   // its size for the next tick.
   for (const Entry &e : mEntries)
      mHeads[e.id % mHeads.size()] = -1;
   mEntries.clear();
}

//-----------------------------------------------------------------------------
// The trigger
//-----------------------------------------------------------------------------

k2dTrigger::k2dTrigger()
   : mEnterCallback(true), mStayCallback(false), mLeaveCallback(true), mCurrent(0), mTriggerSerialiseKey(0)
{
   mNoResolve = true;
   // Gives the default datablock, if there is one, the same three values as the constructor's
   // initialisers; the two places have to be kept in step.
   if (k2dSceneObjectDatablock *defaults = k2dSceneObjectDatablock::getDefaultDatablock())
   {
      defaults->writeField(StringTable->insert("EnterCallback"), nullptr, "1");
      defaults->writeField(StringTable->insert("StayCallback"), nullptr, "0");
      defaults->writeField(StringTable->insert("LeaveCallback"), nullptr, "1");
   }
}

void k2dTrigger::initPersistFields()
{
   Parent::initPersistFields();
   addField("EnterCallback", TypeBool, Offset(mEnterCallback, k2dTrigger));
   addField("StayCallback", TypeBool, Offset(mStayCallback, k2dTrigger));
   addField("LeaveCallback", TypeBool, Offset(mLeaveCallback, k2dTrigger));
}

bool k2dTrigger::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A trigger depends on collision reports, so both collision directions are switched on at
   // registration, whatever was set before. mNoResolve is set again for the same reason.
   setCollisionActive(true, true);
   mNoResolve = true;
   return true;
}

bool k2dTrigger::copy(k2dSceneObject *source, bool copyFields)
{
   if (!Parent::copy(source, copyFields))
      return false;
   // A source that isn't a trigger still copies successfully, leaving the flags as they were. The
   // contacts aren't copied, so the copy starts its own history.
   if (k2dTrigger *trigger = dynamic_cast<k2dTrigger *>(source))
   {
      mEnterCallback = trigger->mEnterCallback;
      mStayCallback = trigger->mStayCallback;
      mLeaveCallback = trigger->mLeaveCallback;
   }
   return true;
}

void k2dTrigger::onCollision(k2dCollisionStatus *status)
{
   PROFILE_SCOPE(K2D_k2dTrigger_onCollision);
   // The trigger may be on either side of the collision, so the other side is picked. Several
   // reports of one object in a tick collapse into one entry in the set.
   k2dSceneObject *other = status->mSrcObject == this ? status->mDstObject : status->mSrcObject;
   if (other && other != this)
      mContacts[mCurrent].insert(other->getId());
}

void k2dTrigger::preIntegrate(F32 sceneTime, F32 elapsed, k2dDebugStats *stats)
{
   Parent::preIntegrate(sceneTime, elapsed, stats);
   if (mEnterCallback || mStayCallback || mLeaveCallback)
   {
      // After last tick's flip this is the older set. Tick 1 fills set 0 and flips to 1; tick 2
      // empties set 1, fills it and compares it with set 0. Clearing the other set instead would
      // make every contact look new.
      mContacts[mCurrent].clear();
      mEntered.clear();
      mStayed.clear();
      mLeft.clear();
   }
   else
   {
      mContacts[0].clear();
      mContacts[1].clear();
      mCurrent = 0;
   }
}

void k2dTrigger::onUpdate(F32 sceneTime, F32 elapsed, k2dDebugStats *stats)
{
   // A callback run by checkCollisions may delete this trigger, so the parent's update is reached
   // only if it still exists.
   const k2dLiveObject self(this);
   checkCollisions();
   if (!self.isDeleted())
      Parent::onUpdate(sceneTime, elapsed, stats);
}

bool k2dTrigger::report(const std::vector<SimObjectId> &ids, const char *callback, bool mustExist)
{
   const k2dLiveObject self(this);
   for (SimObjectId id : ids)
   {
      // The ids are resolved again: an earlier callback may have deleted the object. A left
      // object is reported by its id alone and never touched.
      if (mustExist && !Sim::findObjectById(id))
         continue;
      // The largest id, 4294967295, takes ten digits and a terminator, so 16 bytes are enough.
      char text[16];
      dSprintf(text, sizeof(text), "%u", id);
      Con::executeMethodArgs(this, 2, callback, text);
      // The list being walked is a member of the trigger, so the loop must stop before touching it
      // again once the trigger is gone.
      if (self.isDeleted())
         return false;
   }
   return true;
}

void k2dTrigger::checkCollisions()
{
   PROFILE_SCOPE(K2D_k2dTrigger_checkCollisions);
   if (!mEnterCallback && !mStayCallback && !mLeaveCallback)
   {
      // Nothing to report: the contacts are forgotten, so that an object touching the
      // trigger once a callback is switched on again counts as entering.
      mContacts[0].clear();
      mContacts[1].clear();
      mCurrent = 0;
      return;
   }
   // Lists filled by an earlier tick whose flags were switched off meanwhile are not reported twice.
   mEntered.clear();
   mStayed.clear();
   mLeft.clear();
   // With previous {5, 8} and current {8, 9}, object 5 has left, 8 has stayed and 9 has entered.
   // An event whose flag is off is simply not collected.
   const k2dTriggerContactSet &current = mContacts[mCurrent], &previous = mContacts[mCurrent ^ 1];
   if (!current.empty())
   {
      previous.forEach([&](SimObjectId id) {
         if (current.contains(id))
         {
            if (mStayCallback)
               mStayed.push_back(id);
         }
         else if (mLeaveCallback)
            mLeft.push_back(id);
      });
      if (mEnterCallback)
         current.forEach([&](SimObjectId id) {
            // An empty previous set makes every contact an entry without any lookup.
            if (previous.empty() || !previous.contains(id))
               mEntered.push_back(id);
         });
   }
   else if (mLeaveCallback)
      previous.forEach([&](SimObjectId id) { mLeft.push_back(id); });

   // This tick's contacts become the previous ones before any script runs.
   mCurrent ^= 1;
   if (mEnterCallback && !mEntered.empty())
   {
      PROFILE_SCOPE(K2D_k2dTrigger_onEnterCallback);
      // Stops at once when the trigger is gone, since the flags and lists tested next are its
      // members.
      if (!report(mEntered, "onEnter", true))
         return;
   }
   // The flag is read again here, so an enter script that switches the stay callback off takes
   // effect within the same tick.
   if (mStayCallback && !mStayed.empty())
   {
      PROFILE_SCOPE(K2D_k2dTrigger_onStayCallback);
      if (!report(mStayed, "onStay", true))
         return;
   }
   if (mLeaveCallback && !mLeft.empty())
   {
      PROFILE_SCOPE(K2D_k2dTrigger_onLeaveCallback);
      report(mLeft, "onLeave", false);
   }
}

//-----------------------------------------------------------------------------
// Stream block
//-----------------------------------------------------------------------------

static bool readTriggerV3(k2dTrigger &trigger, Stream &stream)
{
   // All three bytes are read before any flag is set, so a stream that ends early leaves the
   // trigger unchanged. Any value other than 0 counts as on.
   U8 enter = 0, stay = 0, leave = 0;
   if (!stream.read(&enter) || !stream.read(&stay) || !stream.read(&leave))
      return false;
   trigger.mEnterCallback = enter != 0;
   trigger.mStayCallback = stay != 0;
   trigger.mLeaveCallback = leave != 0;
   return true;
}

static bool writeTriggerV3(k2dTrigger &trigger, Stream &stream)
{
   // The order has to match readTriggerV3, as the bytes carry no labels. The first failed write
   // ends the chain.
   return stream.write(U8(trigger.mEnterCallback)) && stream.write(U8(trigger.mStayCallback)) &&
          stream.write(U8(trigger.mLeaveCallback));
}

static const k2dStreamVersionTable<k2dTrigger> gTriggerVersions("k2dTrigger", k2dStream::headerId("2DTR"), 3,
                                                                 {{3, false, readTriggerV3, writeTriggerV3}});

bool k2dTrigger::loadTriggerBlock(Stream &stream) { return gTriggerVersions.load(*this, stream); }

bool k2dTrigger::saveTriggerBlock(Stream &stream, U32 serialiseKey)
{
   return gTriggerVersions.save(*this, stream, mTriggerSerialiseKey, serialiseKey);
}

bool k2dTrigger::loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                            bool keepDrawOrder)
{
   // The parent's data comes first in the stream, here and in saveStream; reading the trigger
   // block before it would start at the wrong position.
   if (!Parent::loadStream(stream, graph, loadedObjects, keepDrawOrder))
      return false;
   return loadTriggerBlock(stream);
}

bool k2dTrigger::saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey)
{
   if (!Parent::saveStream(stream, serialiseId, serialiseKey))
      return false;
   return saveTriggerBlock(stream, serialiseKey);
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

#define K2D_TRIGGER_FLAG(Name)                                                                      \
   ConsoleMethod(k2dTrigger, set##Name, void, 2, 3, "([setting]) Switches the callback (on when omitted).") \
   {                                                                                                \
      object->set##Name(argc < 3 || dAtob(argv[2]));                                               \
   }                                                                                                \
   ConsoleMethod(k2dTrigger, get##Name, bool, 2, 2, "() Whether the callback is on.")               \
   {                                                                                                \
      return object->get##Name();                                                                   \
   }

// Each use creates a setter and a getter script method named after the flag. A setter called
// without an argument has argc 2, so the test is true before argv[2] would be read and the
// callback is switched on.
K2D_TRIGGER_FLAG(EnterCallback)
K2D_TRIGGER_FLAG(StayCallback)
K2D_TRIGGER_FLAG(LeaveCallback)
