// Ghosting on a connection: the sending side's records, scope and update packing with
// per-bit loss recovery, the receiving side's ghost table, and the start and end of
// ghosting with the ghost-always objects.
#include "sim/netConnection.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "core/resManager.h"
#include "sim/netObject.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

extern S32 gNetGhostUpdates;
// Equals hadNewFiles just while registerNextGhostAlwaysObject runs registerObject, so that code
// called from there can read it; it goes back to false right after the call, whatever the result.
bool NetConnection::gFilesDownloaded = false;

namespace
{
   bool packetFailed() { return Net::getPacketError()[0] != 0; }

   // Merges the stream's own error with the packet error. An overrun stream sets the generic text
   // unless a more specific error is already there, and a false return means one of the two
   // failed, so the caller has to stop reading.
   bool checkStream(BitStream* stream)
   {
      if (stream->getError() && !packetFailed())
         Net::setPacketError("Invalid packet.");
      return !packetFailed();
   }

   /// Bits needed for the highest index, at least 3.
   U32 indexWidth(U32 highest)
   {
      // Counts shifts until nothing is left: highest 100 gives 7, since 100 >> 6 is 1 and 100 >> 7
      // is 0. Highest 0 or 5 gives 3, the least width the packet header can express.
      U32 width = 0;
      while (highest >> width)
         width++;
      return width < 3 ? 3 : width;
   }

   /// Whether objects of this class can be named to the peer by class id.
   bool hasGhostClass(NetObject* object, U32 group)
   {
      // markInScope makes no record for an object that fails here. That matters later, when
      // writeGhostUpdates casts the class id to U32 and a negative one would become a huge number.
      AbstractClassRep* rep = object->getClassRep();
      return rep && rep->getClassType() == NetClassTypeObject && object->getClassId(group) >= 0;
   }
}

// ---- tables and regions ----------------------------------------------------------------------

void NetConnection::enableGhostSending(bool on)
{
   // A second call, or one with false, changes nothing. mGhostRecords stays in index order for
   // good, while mGhostArray points to the same records and is reordered, so that records change
   // region by swaps alone.
   if (!on || mGhostRecords)
      return;
   mGhostRecords = new GhostRecord[MaxGhostCount];
   mGhostArray = new GhostRecord*[MaxGhostCount];
   mGhostLookup = new GhostRecord*[GhostLookupTableSize];
   for (U32 i = 0; i < MaxGhostCount; i++)
   {
      mGhostRecords[i].index = i;
      mGhostRecords[i].arrayIndex = S32(i);
      mGhostRecords[i].connection = this;
      mGhostArray[i] = &mGhostRecords[i];
      mGhostLookup[i] = nullptr;
   }
   // mGhostArray has three regions: records in use with update bits pending lie below
   // mGhostZeroUpdateIndex, those in use without pending bits from there to mGhostFreeIndex, and
   // the free ones behind. With both borders at 0 the whole array is free.
   mGhostZeroUpdateIndex = mGhostFreeIndex = 0;
}

// The table is cleared because a null slot means that no ghost holds that index. A second call
// keeps the existing table.
void NetConnection::enableGhostReceiving(bool on)
{
   if (!on || mLocalGhosts)
      return;
   mLocalGhosts = new NetObject*[MaxGhostCount];
   std::memset(mLocalGhosts, 0, sizeof(NetObject*) * MaxGhostCount);
}

// Rewrites both back indexes after the trade, which keeps mGhostArray[r->arrayIndex] == r. The
// region tests in the push methods read arrayIndex alone and fail without this. Swapping a slot
// with itself works too.
void NetConnection::ghostSwap(S32 a, S32 b)
{
   GhostRecord* t = mGhostArray[a];
   mGhostArray[a] = mGhostArray[b];
   mGhostArray[b] = t;
   mGhostArray[a]->arrayIndex = a;
   mGhostArray[b]->arrayIndex = b;
}

// Swaps the record with the first one that has no pending bits, then raises the border over it.
// With borders 2 and 5, a record in slot 4 trades with slot 2 and the lower border becomes 3. A
// record in another region stays put; setting updateMask is up to the caller.
void NetConnection::ghostPushNonZero(GhostRecord* record)
{
   if (record->arrayIndex < mGhostZeroUpdateIndex || record->arrayIndex >= mGhostFreeIndex)
      return;
   ghostSwap(record->arrayIndex, mGhostZeroUpdateIndex);
   mGhostZeroUpdateIndex++;
}

// The reverse step: the record takes the last pending slot and the border drops below it. A loop
// over the pending region may do this to its current record if it runs downwards, as the one
// swapped in has then been visited.
void NetConnection::ghostPushToZero(GhostRecord* record)
{
   if (record->arrayIndex >= mGhostZeroUpdateIndex)
      return;
   ghostSwap(record->arrayIndex, mGhostZeroUpdateIndex - 1);
   mGhostZeroUpdateIndex--;
}

// Acts on the middle region alone, so a record with pending bits has to pass through
// ghostPushToZero first, as in freeGhostRecord.
void NetConnection::ghostPushZeroToFree(GhostRecord* record)
{
   if (record->arrayIndex < mGhostZeroUpdateIndex || record->arrayIndex >= mGhostFreeIndex)
      return;
   ghostSwap(record->arrayIndex, mGhostFreeIndex - 1);
   mGhostFreeIndex--;
}

void NetConnection::ghostPushFreeToZero(GhostRecord* record)
{
   if (record->arrayIndex < mGhostFreeIndex)
      return;
   ghostSwap(record->arrayIndex, mGhostFreeIndex);
   mGhostFreeIndex++;
}

// ---- scope ----------------------------------------------------------------------------------------

void NetConnection::markInScope(NetObject* object)
{
   // Flags the object's existing record or claims a free one. Nothing happens unless mScoping is
   // set, which activateGhosting does and resetGhosting undoes.
   if (!mScoping || !isGhostSending() || !object || object->isDeleted())
      return;
   if (object->isScopeLocal() && !isLocalConnection())
      return;
   // The mask works as a modulo just while the table size is a power of two. killGhost has to
   // compute the same bucket to unhook the record.
   for (GhostRecord* walk = mGhostLookup[object->getId() & (GhostLookupTableSize - 1)]; walk; walk = walk->nextLookupInfo)
   {
      if (walk->obj == object)
      {
         walk->flags |= GhostRecord::InScope;
         return;
      }
   }
   // With the table full the object is skipped without an error; a later call tries again.
   if (mGhostFreeIndex >= MaxGhostCount || !hasGhostClass(object, mNetClassGroup))
      return;
   GhostRecord* record = mGhostArray[mGhostFreeIndex];
   ghostPushFreeToZero(record);
   // A peer without this ghost needs its full state, so the bits are all set before the record
   // moves on to the pending region.
   record->updateMask = 0xFFFFFFFF;
   ghostPushNonZero(record);
   record->flags = GhostRecord::NotYetGhosted | GhostRecord::InScope;
   if (object->isScopeAlways())
      record->flags |= GhostRecord::ScopeAlways;
   record->obj = object;
   record->updateSkipCount = 0;
   record->updateChain = nullptr;
   // One connection makes a single record per object, so this list joins the object's records on
   // different connections. killGhost unhooks through prevObjectRef, so both directions have to be
   // kept.
   record->prevObjectRef = nullptr;
   record->nextObjectRef = object->mFirstObjectRef;
   if (object->mFirstObjectRef)
      object->mFirstObjectRef->prevObjectRef = record;
   object->mFirstObjectRef = record;
   GhostRecord*& bucket = mGhostLookup[object->getId() & (GhostLookupTableSize - 1)];
   record->nextLookupInfo = bucket;
   bucket = record;
}

namespace
{
   GhostRecord* findRecord(GhostRecord** lookup, NetObject* object)
   {
      // Without a lookup table or an object there is no record, which turns pinning and unpinning
      // into no-ops.
      if (!lookup || !object)
         return nullptr;
      for (GhostRecord* walk = lookup[object->getId() & (NetConnection::GhostLookupTableSize - 1)]; walk; walk = walk->nextLookupInfo)
         if (walk->obj == object)
            return walk;
      return nullptr;
   }
}

void NetConnection::pinToScope(NetObject* object)
{
   // The record has to exist before it can be flagged; if none could be made, the pin is lost. The
   // flag keeps writeGhostUpdates from clearing InScope, so the ghost stays although no scope
   // query names the object.
   markInScope(object);
   if (GhostRecord* record = findRecord(mGhostLookup, object))
      record->flags |= GhostRecord::ScopeLocalAlways;
}

void NetConnection::unpinFromScope(NetObject* object)
{
   // InScope stays set here. The object has to be found in scope again from the next
   // writeGhostUpdates that sees its record with pending bits.
   if (GhostRecord* record = findRecord(mGhostLookup, object))
      record->flags &= ~GhostRecord::ScopeLocalAlways;
}

void NetConnection::setScopeObject(NetObject* object)
{
   mScopeObject = object;
}

// Turns the record into a pending kill and cuts it off from its object, which can then go away.
// The record itself stays in use, because its index must not pass to another object before the
// peer has dropped the ghost; freeGhostRecord ends that.
void NetConnection::killGhost(GhostRecord* record)
{
   record->flags &= ~GhostRecord::KillingGhost;
   record->flags |= GhostRecord::KillGhost;
   // The writer looks at the pending region alone, so an idle record needs bits to get there.
   // Their values don't matter, as a kill writes no state.
   if (!record->updateMask)
   {
      record->updateMask = 0xFFFFFFFF;
      ghostPushNonZero(record);
   }
   NetObject* object = record->obj;
   // A record cut off earlier ends here, for example when the scope pass meets a kill that is
   // still pending.
   if (!object)
      return;
   if (record->prevObjectRef)
      record->prevObjectRef->nextObjectRef = record->nextObjectRef;
   else
      object->mFirstObjectRef = record->nextObjectRef;
   if (record->nextObjectRef)
      record->nextObjectRef->prevObjectRef = record->prevObjectRef;
   record->prevObjectRef = record->nextObjectRef = nullptr;
   // Walking the addresses of the links lets one assignment remove the bucket's head or a later
   // entry. This has to run before obj is cleared, since the bucket comes from the object's id.
   for (GhostRecord** walk = &mGhostLookup[object->getId() & (GhostLookupTableSize - 1)]; *walk; walk = &(*walk)->nextLookupInfo)
   {
      if (*walk == record)
      {
         *walk = record->nextLookupInfo;
         break;
      }
   }
   record->nextLookupInfo = nullptr;
   record->obj = nullptr;
}

// Brings a record to the free region from either of the others. It does not unhook the object or
// the lookup chain, so killGhost has to run first.
void NetConnection::freeGhostRecord(GhostRecord* record)
{
   if (record->arrayIndex < mGhostZeroUpdateIndex)
   {
      record->updateMask = 0;
      ghostPushToZero(record);
   }
   ghostPushZeroToFree(record);
   // Refs still in flight no longer name the record (its index may be used again).
   for (GhostUpdateRef* ref = record->updateChain; ref; ref = ref->updateChain)
      ref->ghost = nullptr;
   record->updateChain = nullptr;
   record->flags = 0;
   record->updateMask = 0;
}

NetObject* NetConnection::getLocalGhost(S32 index) const
{
   if (!mLocalGhosts || index < 0 || index >= MaxGhostCount)
      return nullptr;
   return mLocalGhosts[index];
}

NetObject* NetConnection::getGhostedObject(S32 index) const
{
   if (!mGhostRecords || index < 0 || index >= MaxGhostCount)
      return nullptr;
   const GhostRecord& record = mGhostRecords[index];
   // Gives null for a free record, and also for one whose kill is under way, since killGhost has
   // cleared obj.
   return record.arrayIndex < mGhostFreeIndex ? record.obj : nullptr;
}

S32 NetConnection::findGhostIndex(NetObject* object) const
{
   // On the receiving side a ghost carries its own index. On the sending side -1 also covers a
   // ghost whose creation or kill by update is pending or unconfirmed, as the peer may not hold
   // that index.
   if (mLocalGhosts)
      return object->getNetIndex();
   GhostRecord* record = findRecord(mGhostLookup, object);
   if (!record || (record->flags & (GhostRecord::NotYetGhosted | GhostRecord::Ghosting |
                                     GhostRecord::KillGhost | GhostRecord::KillingGhost)))
      return -1;
   return S32(record->index);
}

// ---- writing -------------------------------------------------------------------------------------

void NetConnection::writeGhostUpdates(BitStream* stream, SentPacketRecord* packet)
{
   if (!isGhostSending())
      return;
   // The flag is written even while ghosting is off, because readGhostUpdates reads it first.
   if (!stream->writeFlag(mGhosting))
      return;

   // Clears InScope on records with pending bits, so that the query below has to set it anew. Idle
   // records are not touched: an object that left the scope keeps its ghost until its next change.
   for (S32 i = 0; i < mGhostZeroUpdateIndex; i++)
   {
      GhostRecord* r = mGhostArray[i];
      r->updateSkipCount++;
      if (!(r->flags & (GhostRecord::ScopeAlways | GhostRecord::ScopeLocalAlways)))
         r->flags &= ~GhostRecord::InScope;
   }
   CameraScopeInfo info;
   // Without a scope object nothing sets the flag again, and pending records that are neither
   // scope-always nor pinned are killed below.
   if (NetObject* scope = mScopeObject.getObject())
      scope->queryScope(this, &info);

   for (S32 i = mGhostZeroUpdateIndex - 1; i >= 0; i--)
      if (!(mGhostArray[i]->flags & GhostRecord::InScope))
         killGhost(mGhostArray[i]);

   U32 highest = 0;
   // Runs downwards because freeGhostRecord fills the slot with the region's last record, which
   // this loop has already visited.
   for (S32 i = mGhostZeroUpdateIndex - 1; i >= 0; i--)
   {
      GhostRecord* r = mGhostArray[i];
      // The peer does not hold this ghost, so there is no kill to send and the index can be used
      // again at once.
      if ((r->flags & GhostRecord::KillGhost) && (r->flags & GhostRecord::NotYetGhosted))
      {
         freeGhostRecord(r);
         continue;
      }
      if (r->index > highest)
         highest = r->index;
      // These two tests keep records with a null obj away from updatePriority. A kill may have
      // been asked for while the creation is still in flight, so the waiting state is tested
      // first.
      if (r->flags & (GhostRecord::Ghosting | GhostRecord::KillingGhost))
         r->priority = 0;
      else if (r->flags & GhostRecord::KillGhost)
         r->priority = 10000;
      else
         r->priority = r->obj->updatePriority(&info, r->updateMask, S32(r->updateSkipCount));
   }

   std::sort(mGhostArray, mGhostArray + mGhostZeroUpdateIndex,
             [](const GhostRecord* a, const GhostRecord* b) { return a->priority < b->priority; });
   // The sort moved the pointers without ghostSwap, so arrayIndex has to be rebuilt before the
   // next push. The order is ascending and the write loop starts at the end, with the highest
   // priority.
   for (S32 i = 0; i < mGhostZeroUpdateIndex; i++)
      mGhostArray[i]->arrayIndex = i;

   // One width serves the whole packet. A highest pending index of 100 needs 7 bits, which goes
   // out as 4 in the 4-bit field; the reader adds the 3 back.
   const U32 width = indexWidth(highest);
   stream->writeUnsigned(width - 3, 4);

   // mCurRate.size counts bytes. The limit is tested before a record is begun, so the last one may
   // run past it; records that found no room keep their bits for a later packet.
   const S32 limit = S32(mCurRate.size) * 8;
   for (S32 i = mGhostZeroUpdateIndex - 1; i >= 0 && stream->getBitPosition() <= limit; i--)
   {
      GhostRecord* r = mGhostArray[i];
      // The reader tells a creation from an update by whether the slot is empty. Updates therefore
      // wait until the creation is confirmed, or one that arrived without it would be misread.
      if (r->flags & (GhostRecord::Ghosting | GhostRecord::KillingGhost))
         continue;
      stream->writeFlag(true);
      stream->writeUnsigned(r->index, S32(width));

      // A ref sits in two lists: nextRef joins the refs of this packet, updateChain those of this
      // record with the newest first. The notifications walk the first, cutUpdateChain the second.
      GhostUpdateRef* ref = new GhostUpdateRef;
      ref->ghost = r;
      ref->nextRef = packet->ghosts;
      packet->ghosts = ref;
      ref->updateChain = r->updateChain;
      r->updateChain = ref;

      if (stream->writeFlag((r->flags & GhostRecord::KillGhost) != 0))
      {
         r->flags = (r->flags & ~GhostRecord::KillGhost) | GhostRecord::KillingGhost;
         // The mask moves to the ref, so that a drop can bring it back. The record then waits
         // without pending bits for the delivery notice.
         ref->mask = r->updateMask;
         ref->ghostInfoFlags = GhostRecord::KillingGhost;
         r->updateMask = 0;
         ghostPushToZero(r);
      }
      else
      {
         if (r->flags & GhostRecord::NotYetGhosted)
         {
            stream->writeClassIndex(U32(r->obj->getClassId(mNetClassGroup)), NetClassTypeObject, mNetClassGroup);
            r->flags = (r->flags & ~GhostRecord::NotYetGhosted) | GhostRecord::Ghosting;
            ref->ghostInfoFlags = GhostRecord::Ghosting;
         }
         // The returned bits stay pending and the others count as sent. With a mask of 0b111 and a
         // return of 0b100, the ref notes 0b011 and the record keeps 0b100.
         const U32 remaining = r->obj->writeUpdate(this, r->updateMask, stream);
         ref->mask = r->updateMask & ~remaining;
         r->updateMask = remaining;
         if (!remaining)
            ghostPushToZero(r);
      }
      // Counts the passes with bits pending since the last write, the current one included, and is
      // handed to updatePriority.
      r->updateSkipCount = 0;
   }
   stream->writeFlag(false);
}

// ---- notifications -------------------------------------------------------------------------------------

namespace
{
   /// Unhooks ref, the oldest of its record's refs in flight, from the record's chain;
   /// returns the bits that newer refs still in flight carry.
   U32 cutUpdateChain(GhostRecord* record, GhostUpdateRef* ref)
   {
      // New refs enter at the head, so what lies ahead of ref is newer. Cutting the chain at ref
      // drops whatever is behind it, which is why notices have to come in sending order.
      U32 carried = 0;
      for (GhostUpdateRef** walk = &record->updateChain; *walk; walk = &(*walk)->updateChain)
      {
         if (*walk == ref)
         {
            *walk = nullptr;
            break;
         }
         carried |= (*walk)->mask;
      }
      return carried;
   }

   /// Runs fn on each ref of the packet whose record is still in use, then frees the refs.
   template <class F> void takeGhostRefs(NetConnection::SentPacketRecord* packet, F fn)
   {
      // The packet gives up its list first, so a second notice for the same packet finds no refs.
      // clearGhostRecords needs this.
      GhostUpdateRef* ref = packet->ghosts;
      packet->ghosts = nullptr;
      while (ref)
      {
         GhostUpdateRef* next = ref->nextRef;
         if (ref->ghost)
            fn(ref->ghost, ref, cutUpdateChain(ref->ghost, ref));
         delete ref;
         ref = next;
      }
   }
}

// A delivered creation opens the record for further updates, and a delivered kill frees it with
// its index. For a plain update it is enough that the ref is unhooked.
void NetConnection::onGhostsDelivered(SentPacketRecord* packet)
{
   takeGhostRefs(packet, [this](GhostRecord* r, GhostUpdateRef* ref, U32) {
      if (ref->ghostInfoFlags & GhostRecord::Ghosting)
         r->flags &= ~GhostRecord::Ghosting;
      else if (ref->ghostInfoFlags & GhostRecord::KillingGhost)
         freeGhostRecord(r);
   });
}

// Gives the record back what the lost packet carried, less what a newer one in flight also
// carries. If 0b011 is lost and a newer ref has 0b001, then 0b010 is sent again; should the newer
// packet be lost too, its own ref brings back 0b001.
void NetConnection::onGhostsDropped(SentPacketRecord* packet)
{
   takeGhostRefs(packet, [this](GhostRecord* r, GhostUpdateRef* ref, U32 carried) {
      U32 lost = ref->mask & ~carried;
      if (ref->ghostInfoFlags & GhostRecord::Ghosting)
      {
         // The next write has to be a creation with its class id again. If the object was killed
         // meanwhile, writeGhostUpdates sees both flags and frees the record without sending.
         r->flags = (r->flags & ~GhostRecord::Ghosting) | GhostRecord::NotYetGhosted;
         // A ghost made again needs all of its state.
         lost = 0xFFFFFFFF;
      }
      else if (ref->ghostInfoFlags & GhostRecord::KillingGhost)
      {
         r->flags = (r->flags & ~GhostRecord::KillingGhost) | GhostRecord::KillGhost;
         // Without bits the record would stay outside the pending region, and the kill would not
         // be sent again.
         if (!lost)
            lost = 0xFFFFFFFF;
      }
      if (lost)
      {
         const bool wasZero = r->updateMask == 0;
         r->updateMask |= lost;
         if (wasZero)
            ghostPushNonZero(r);
      }
   });
}

// ---- reading -------------------------------------------------------------------------------------------

void NetConnection::readGhostUpdates(BitStream* stream)
{
   if (!isGhostReceiving())
      return;
   if (!stream->readFlag())
   {
      checkStream(stream);
      return;
   }
   const U32 width = stream->readUnsigned(4) + 3;
   if (!checkStream(stream))
      return;
   // The index read below goes straight into mLocalGhosts, so its width is capped. The 4-bit field
   // alone could ask for 18 bits.
   if (width > GhostIdBitSize)
   {
      Net::setPacketError("Invalid packet.");
      return;
   }
   // Ghost code called in the loop may delete this connection; once self is null, no member may be
   // touched.
   SimObjectPtr<NetConnection> self(this);
   while (stream->readFlag())
   {
      if (!checkStream(stream))
         return;
      gNetGhostUpdates++;
      const U32 index = stream->readUnsigned(S32(width));
      const bool kill = stream->readFlag();
      if (!checkStream(stream))
         return;
      if (kill)
      {
         NetObject* ghost = mLocalGhosts[index];
         if (!ghost)
         {
            Net::setPacketError("Invalid packet.");
            return;
         }
         // The slot is emptied before the deletion, so code run by it finds no ghost at this
         // index.
         mLocalGhosts[index] = nullptr;
         mGhostsActive--;
         ghost->deleteObject();
      }
      else if (NetObject* ghost = mLocalGhosts[index])
         ghost->readUpdate(this, stream);
      else
      {
         // An empty slot makes this a creation, the one case in which a class id follows the
         // index.
         const S32 classId = stream->readClassIndex(NetClassTypeObject, mNetClassGroup);
         if (!checkStream(stream))
            return;
         ConsoleObject* made = classId < 0 ? nullptr : ConsoleObject::create(mNetClassGroup, NetClassTypeObject, U32(classId));
         NetObject* object = dynamic_cast<NetObject*>(made);
         if (!object)
         {
            delete made;
            Net::setPacketError("Invalid packet.");
            return;
         }
         // Flags, index and slot are set before readUpdate, so the object already counts as a
         // ghost while it reads its first state.
         object->mNetFlags = NetObject::IsGhost;
         object->mNetIndex = S32(index);
         mLocalGhosts[index] = object;
         object->readUpdate(this, stream);
         if (!checkStream(stream) || !object->registerObject())
         {
            if (self.isNull())
               return;
            mLocalGhosts[index] = nullptr;
            // Registration can fail after the object was added. Such an object has to leave
            // through deleteObject, an unregistered one through plain delete.
            if (object->isProperlyAdded())
               object->deleteObject();
            else
               delete object;
            if (!packetFailed())
               Net::setPacketError("Invalid packet.");
            return;
         }
         if (self.isNull())
            return;
         mGhostsActive++;
         // A peer in this process numbers its records as this table does, so the same index leads
         // to the server's object.
         if (NetConnection* peer = getRemoteConnection())
            object->mServerObject = peer->getGhostedObject(S32(index));
         addObject(object);
      }
      // Catches errors from an existing ghost's readUpdate too, before the next flag is read.
      if (self.isNull() || packetFailed())
         return;
   }
   checkStream(stream);
}

// ---- start and end of ghosting ------------------------------------------------------------------------------

class GhostAlwaysObjectEvent : public NetEvent
{
   typedef NetEvent Parent;
   // Stays 0 in a received event. This decides who owns mObject and which object writeForDemo
   // writes.
   SimObjectId mObjectId = 0;
   U32 mIndex = 0;
   NetObject* mObject = nullptr;

public:
   GhostAlwaysObjectEvent() {}
   GhostAlwaysObjectEvent(NetObject* object, U32 index) : mObjectId(object->getId()), mIndex(index), mObject(object) {}
   ~GhostAlwaysObjectEvent() override
   {
      // Only a received object is owned (it was never registered).
      if (mObjectId == 0)
         delete mObject;
   }
   // readPayload reads the same order, with class group 0 on both sides. When the object is gone,
   // just the index and a false flag go out.
   void write(NetConnection* connection, BitStream* stream, NetObject* object)
   {
      stream->writeUnsigned(mIndex, NetConnection::GhostIdBitSize);
      if (stream->writeFlag(object != nullptr))
      {
         stream->writeClassIndex(U32(object->getClassId(0)), NetClassTypeObject, 0);
         object->writeUpdate(connection, 0xFFFFFFFF, stream);
      }
   }
   /// The server's object, looked up when the packet is written (gone when deleted since).
   NetObject* current() const
   {
      NetObject* object = nullptr;
      Sim::findObject(mObjectId, object);
      return object;
   }
   void writePayload(NetConnection* connection, BitStream* stream) override { write(connection, stream, current()); }
   void writeForDemo(NetConnection* connection, BitStream* stream) override
   {
      write(connection, stream, mObjectId ? current() : mObject);
   }
   void readPayload(NetConnection* connection, BitStream* stream) override
   {
      mIndex = stream->readUnsigned(NetConnection::GhostIdBitSize);
      // Without an object in the stream, a bare NetObject takes its place. The slot still gets
      // filled, and a later kill for this index would fail the packet if it were empty.
      if (stream->readFlag())
      {
         const S32 classId = stream->readClassIndex(NetClassTypeObject, 0);
         if (stream->getError())
            return;
         ConsoleObject* made = classId < 0 ? nullptr : ConsoleObject::create(0, NetClassTypeObject, U32(classId));
         mObject = dynamic_cast<NetObject*>(made);
         if (!mObject)
         {
            delete made;
            Net::setPacketError("Invalid packet.");
            return;
         }
         mObject->setNetFlags(NetObject::IsGhost);
         mObject->mNetIndex = S32(mIndex);
         mObject->readUpdate(connection, stream);
      }
      else
         mObject = new NetObject;
   }
   void execute(NetConnection* connection) override
   {
      Con::executeFunctionArgs(1, "onGhostAlwaysObjectReceived");
      // The pointer is taken out before it is handed on: onGhostAlwaysObject owns the object from
      // there, and the destructor would otherwise delete it as well.
      NetObject* object = mObject;
      mObject = nullptr;
      if (object)
         connection->onGhostAlwaysObject(object, mIndex);
   }
   DECLARE_CONOBJECT(GhostAlwaysObjectEvent);
};

IMPLEMENT_CO_CLIENTEVENT_V1(GhostAlwaysObjectEvent);

// Starts a round: message 3 with a count, one event per ghost-always object, then message 0. The
// client answers with message 1 when it has registered them, and until then mGhosting stays false
// and no updates go out.
void NetConnection::activateGhosting()
{
   if (!isGhostSending())
      return;
   if (mGhostFreeIndex != 0 || mGhosting || mScoping)
      resetGhosting();
   // With a new number, a late message 1 from an earlier round no longer matches in
   // onControlMessage.
   mGhostingSequence++;
   SimSet* always = Sim::getGhostAlwaysSet();
   S32 n = always ? always->size() : 0;
   if (n > MaxGhostCount)
      n = MaxGhostCount;
   // The first n slots get the highest indexes: with n = 3 these are MaxGhostCount - 3 to
   // MaxGhostCount - 1, and slot 3 gets record 0. Objects scoped later start at the low indexes,
   // which keeps the packets' index width small. The records must be free for this, hence the
   // reset above.
   for (S32 i = 0; i < n; i++)
      mGhostArray[i] = &mGhostRecords[MaxGhostCount - n + i];
   for (S32 i = n; i < MaxGhostCount; i++)
      mGhostArray[i] = &mGhostRecords[i - n];
   for (S32 i = 0; i < MaxGhostCount; i++)
      mGhostArray[i]->arrayIndex = i;
   mScoping = true;
   if (always)
      for (SimObject* member : always->snapshot())
         if (NetObject* object = dynamic_cast<NetObject*>(member))
            if (object->isGhostable())
               markInScope(object);
   postControlMessage(3, mGhostingSequence, U32(n));
   for (S32 i = mGhostZeroUpdateIndex - 1; i >= 0; i--)
   {
      GhostRecord* r = mGhostArray[i];
      // The event carries the full state, so the pending bits and NotYetGhosted from markInScope
      // are withdrawn; otherwise writeGhostUpdates would create the ghost a second time.
      r->updateMask = 0;
      ghostPushToZero(r);
      r->flags = (r->flags & ~GhostRecord::NotYetGhosted) | GhostRecord::ScopedEvent;
      postEvent(new GhostAlwaysObjectEvent(r->obj, r->index));
   }
   postControlMessage(0, mGhostingSequence, 0);
}

// Message 2 has the client delete its ghosts while the records here are freed. The raised sequence
// leaves an answer to the ended round without effect.
void NetConnection::resetGhosting()
{
   if (!isGhostSending())
      return;
   mGhosting = false;
   mScoping = false;
   postControlMessage(2, mGhostingSequence, 0);
   mGhostingSequence++;
   clearGhostRecords();
}

void NetConnection::clearGhostRecords()
{
   if (!isGhostSending())
      return;
   // Treating queued packets as delivered frees their refs. When the real notice comes, it finds
   // none and cannot touch a record that has been given out again.
   for (SentPacketRecord* r = mNotifyQueueHead; r; r = r->next)
      onGhostsDelivered(r);
   // Each pass moves the last record in use into the free region.
   while (mGhostFreeIndex > 0)
   {
      GhostRecord* r = mGhostArray[mGhostFreeIndex - 1];
      killGhost(r);
      freeGhostRecord(r);
   }
}

void NetConnection::deleteLocalGhosts()
{
   if (mLocalGhosts)
   {
      for (U32 i = 0; i < MaxGhostCount; i++)
      {
         NetObject* ghost = mLocalGhosts[i];
         mLocalGhosts[i] = nullptr;
         if (ghost)
            ghost->deleteObject();
      }
   }
   mGhostsActive = 0;
   // These objects are still waiting for registration, so plain delete fits; for the end marker it
   // gets a null.
   for (GhostSave& save : mGhostAlwaysSaveList)
      delete save.object;
   mGhostAlwaysSaveList.clear();
}

// Takes ownership: the object is deleted here or queued. A queue that already had entries has its
// own run to finish, so registration starts here just for the first one and the order of arrival
// holds.
void NetConnection::onGhostAlwaysObject(NetObject* object, U32 index)
{
   if (!mLocalGhosts || index >= MaxGhostCount)
   {
      delete object;
      Net::setPacketError("Invalid packet.");
      return;
   }
   object->mNetFlags = NetObject::IsGhost;
   object->mNetIndex = S32(index);
   if (NetConnection* peer = getRemoteConnection())
      object->mServerObject = peer->getGhostedObject(S32(index));
   const bool wasEmpty = mGhostAlwaysSaveList.empty();
   mGhostAlwaysSaveList.push_back({object, index});
   if (wasEmpty)
      registerNextGhostAlwaysObject(true);
}

// Registers queued objects in order until the queue is empty, the end marker comes up or one
// fails. When files are missing, downloads start and the object stays at the head for
// stepGhostAlwaysQueue to try again. A failure with hadNewFiles false is final, as nothing has
// changed since the last attempt.
void NetConnection::registerNextGhostAlwaysObject(bool hadNewFiles)
{
   ResourceManager* res = gResourceManager;
   SimObjectPtr<NetConnection> self(this);
   while (!mGhostAlwaysSaveList.empty())
   {
      if (res)
      {
         if (hadNewFiles)
            res->setMissingFileLogging(true);
         res->clearMissingFileLog();
      }
      GhostSave head = mGhostAlwaysSaveList.front();
      // The end marker: what came before it is registered, so the server gets its message 1, with
      // the sequence that message 0 brought.
      if (!head.object)
      {
         mGhostAlwaysSaveList.erase(mGhostAlwaysSaveList.begin());
         postControlMessage(1, mGhostingSequence, 0);
         if (res)
            res->setMissingFileLogging(false);
         return;
      }
      gFilesDownloaded = hadNewFiles;
      const bool ok = head.object->registerObject();
      gFilesDownloaded = false;
      if (self.isNull())
         return;
      if (ok)
      {
         if (res)
            res->setMissingFileLogging(false);
         mGhostAlwaysSaveList.erase(mGhostAlwaysSaveList.begin());
         if (NetObject* old = mLocalGhosts[head.index])
         {
            // The server named this index twice: the older ghost goes.
            mLocalGhosts[head.index] = nullptr;
            mGhostsActive--;
            old->deleteObject();
         }
         addObject(head.object);
         mLocalGhosts[head.index] = head.object;
         mGhostsActive++;
         // The next object has not been tried yet, so its first failure may ask for files.
         hadNewFiles = true;
         continue;
      }
      if (!packetFailed())
         Net::setPacketError("Invalid packet.");
      if (!hadNewFiles)
      {
         if (mFileError[0])
            Net::setPacketError("%s", mFileError);
         if (res)
            res->setMissingFileLogging(false);
         return;
      }
      Vector<char*> names;
      if (res)
         res->takeMissingFiles(names);
      for (U32 i = 0; i < names.size(); i++)
      {
         mMissingFiles.emplace_back(names[i]);
         delete[] names[i];
      }
      if (!mMissingFiles.empty())
      {
         // The error is put aside and cleared, so that the connection can go on while files
         // arrive. The count restarts at 0 to show at the next step whether one did.
         std::snprintf(mFileError, sizeof(mFileError), "%s", Net::getPacketError());
         Net::clearPacketError();
         mFilesDownloaded = 0;
         requestNextDownload();
         return;
      }
      // No missing file explains the failure, so the packet error stays set.
      if (res)
         res->setMissingFileLogging(false);
      return;
   }
}

void NetConnection::stepGhostAlwaysQueue()
{
   if (!mGhostAlwaysSaveList.empty())
      registerNextGhostAlwaysObject(mFilesDownloaded != 0);
}

// ---- control messages ----------------------------------------------------------------------------------------

void NetConnection::onControlMessage(U32 message, U32 sequence, U32 count)
{
   // Message 1 goes to the sending side, the others to the receiving side; one that arrives at the
   // wrong end fails the packet.
   if (message == 1)
   {
      if (!isGhostSending())
      {
         Net::setPacketError("Invalid packet.");
         return;
      }
      if (sequence != mGhostingSequence)
         return;
      Con::executeMethodArgs(this, 1, "onGhostAlwaysObjectsReceived");
      Con::printMessage("Ghost Always objects received.");
      mGhosting = true;
      for (S32 i = 0; i < mGhostFreeIndex; i++)
      {
         GhostRecord* r = mGhostArray[i];
         if (r->flags & GhostRecord::ScopedEvent)
            r->flags &= ~(GhostRecord::ScopedEvent | GhostRecord::Ghosting);
      }
      return;
   }
   if (!isGhostReceiving() || !isConnectionToServer())
   {
      Net::setPacketError("Invalid packet.");
      return;
   }
   switch (message)
   {
   case 0:
   {
      // Kept because registerNextGhostAlwaysObject returns it with message 1 once it gets to the
      // null entry.
      mGhostingSequence = sequence;
      const bool wasEmpty = mGhostAlwaysSaveList.empty();
      mGhostAlwaysSaveList.push_back({nullptr, 0});
      if (wasEmpty)
         registerNextGhostAlwaysObject(true);
      break;
   }
   case 2:
      deleteLocalGhosts();
      break;
   case 3:
   {
      char text[16];
      std::snprintf(text, sizeof(text), "%u", count);
      Con::executeFunctionArgs(2, "onGhostAlwaysStarted", text);
      break;
   }
   case 4:
      requestNextDownload();
      break;
   case 5:
      // Here the sequence argument carries a file size, not the number of a round.
      onFileSize(sequence);
      break;
   default:
      Net::setPacketError("Invalid packet.");
      break;
   }
}

// ---- demo state ------------------------------------------------------------------------------------------------

void NetConnection::saveGhostDemoState(BitStream* stream)
{
   // Writes index and class id per ghost, a closing false flag, then the full states in the same
   // index order. The states carry no index, so loading has to keep that order.
   stream->write(mGhostingSequence);
   if (!mLocalGhosts)
   {
      stream->writeFlag(false);
      return;
   }
   for (U32 i = 0; i < MaxGhostCount; i++)
   {
      if (NetObject* ghost = mLocalGhosts[i])
      {
         stream->writeFlag(true);
         stream->writeUnsigned(i, GhostIdBitSize);
         stream->writeClassIndex(U32(ghost->getClassId(mNetClassGroup)), NetClassTypeObject, mNetClassGroup);
      }
   }
   stream->writeFlag(false);
   for (U32 i = 0; i < MaxGhostCount; i++)
      if (NetObject* ghost = mLocalGhosts[i])
         ghost->writeUpdate(this, 0xFFFFFFFF, stream);
}

bool NetConnection::loadGhostDemoState(BitStream* stream)
{
   stream->read(&mGhostingSequence);
   std::vector<std::pair<U32, NetObject*>> made;
   while (!stream->getError() && stream->readFlag())
   {
      const U32 index = stream->readUnsigned(GhostIdBitSize);
      const S32 classId = stream->readClassIndex(NetClassTypeObject, mNetClassGroup);
      ConsoleObject* object = classId < 0 ? nullptr : ConsoleObject::create(mNetClassGroup, NetClassTypeObject, U32(classId));
      NetObject* ghost = dynamic_cast<NetObject*>(object);
      if (!ghost || !mLocalGhosts || mLocalGhosts[index])
      {
         // What was made so far is neither registered nor in the table, so plain deletes undo it.
         delete object;
         for (auto& m : made)
            delete m.second;
         return false;
      }
      ghost->mNetFlags = NetObject::IsGhost;
      ghost->mNetIndex = S32(index);
      made.emplace_back(index, ghost);
   }
   bool ok = !stream->getError();
   for (auto& m : made)
   {
      // After a failure the place of the next state in the stream is unknown, so the remaining
      // objects are deleted unread. Ghosts registered before it stay.
      if (ok)
         m.second->readUpdate(this, stream);
      if (!ok || stream->getError() || !m.second->registerObject())
      {
         ok = false;
         if (m.second->isProperlyAdded())
            m.second->deleteObject();
         else
            delete m.second;
         continue;
      }
      addObject(m.second);
      mLocalGhosts[m.first] = m.second;
      mGhostsActive++;
   }
   return ok;
}

// ---- script methods ---------------------------------------------------------------------------------------------

ConsoleMethod(NetConnection, getGhostsActive, S32, 2, 2, "() The number of ghosts this client holds.")
{
   return object->getGhostsActive();
}

ConsoleMethod(NetConnection, resolveGhostID, S32, 3, 3, "(ghostID) The client ghost with that index, or 0.")
{
   const S32 index = Con::textToS32(argv[2]);
   NetObject* ghost = object->getLocalGhost(index);
   return ghost ? S32(ghost->getId()) : 0;
}

ConsoleMethod(NetConnection, resolveObjectFromGhostIndex, S32, 3, 3, "(ghostIdx) The server object with that ghost index, or 0.")
{
   const S32 index = Con::textToS32(argv[2]);
   NetObject* ghosted = object->getGhostedObject(index);
   return ghosted ? S32(ghosted->getId()) : 0;
}

// The answer is also -1 for an existing object whose ghost is not settled; the printed error alone
// tells the cases apart.
ConsoleMethod(NetConnection, getGhostID, S32, 3, 3, "(realID) The ghost index of a server object on this connection, or -1.")
{
   NetObject* target;
   if (!Sim::findObject(argv[2], target))
   {
      Con::printError("NetConnection::serverToGhostID - could not find specified object");
      return -1;
   }
   return object->findGhostIndex(target);
}

ConsoleMethod(NetConnection, activateGhosting, void, 2, 2, "() Starts ghosting to this client.")
{
   object->activateGhosting();
}

ConsoleMethod(NetConnection, resetGhosting, void, 2, 2, "() Ends ghosting to this client and deletes its ghosts.")
{
   object->resetGhosting();
}
