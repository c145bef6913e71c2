/*
 * Builds, sends and reads the packets of a connection, and moves events and ghost updates across
 * it. Outgoing events wait in a send queue, move to the record of the packet that carries them,
 * and are released or requeued when that packet's fate is known. Records form a first-in,
 * first-out queue, so delivery notices must arrive once per data packet and in send order.
 * Incoming packets are read in the order they were written: rates, events, then ghosts. Script
 * code run while reading may delete the connection, so the readers watch themselves through a
 * SimObjectPtr. Malformed input is reported through one error text shared by all connections.
 */
#include "sim/netConnection.h"

#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "game/net/net.h"
#include "math/mRandom.h"
#include "platform/platformString.h"
#include "sim/netInterface.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

// ---- packet error text and statistics --------------------------------------------------------

namespace
{
   // An empty text means no error. The buffer is shared by all connections, which is why
   // readPacketPayload clears it before it reads anything.
   char gPacketError[256] = "";

   S32 gPacketRateToServer = 32;
   S32 gPacketRateToClient = 10;
   S32 gPacketSize = 200;
   // Milliseconds between packets to the server, derived from gPacketRateToServer in
   // applyRatePrefs: 1024 / 32 = 32.
   U32 gToServerPeriod = 32;
   S32 gNetBitsSent = 0;
   S32 gMaxConnections = 64;
}
S32 gNetGhostUpdates = 0;
extern S32 gNetBitsReceived;

void Net::setPacketError(const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   // vsnprintf cuts a long message to 255 characters and still terminates it.
   std::vsnprintf(gPacketError, sizeof(gPacketError), fmt, args);
   va_end(args);
}

const char* Net::getPacketError()
{
   return gPacketError;
}

void Net::clearPacketError()
{
   gPacketError[0] = 0;
}

namespace
{
   bool packetFailed() { return gPacketError[0] != 0; }

   /// The stream ran past its data: the packet is malformed.
   bool checkStream(BitStream* stream)
   {
      // An error that is already set is kept, so the first cause survives. The result is also
      // false when the error came from elsewhere, such as an event's readPayload, even if the
      // stream itself is intact.
      if (stream->getError() && !packetFailed())
         Net::setPacketError("Invalid packet.");
      return !packetFailed();
   }
}

// ---- event entry pool --------------------------------------------------------------------------

namespace
{
   enum { PoolBlockBytes = 16376 };
   EventEntry* gFreeEntries = nullptr;
   // Owns the memory behind the free list. Blocks are not given back while the program runs, so
   // entry pointers stay valid as the vector grows.
   std::vector<std::unique_ptr<EventEntry[]>> gEntryBlocks;
}

// Takes the head of the free list, first carving a new block into entries if the list is empty.
// The entry comes back reset to its defaults.
EventEntry* EventEntryPool::allocate()
{
   if (!gFreeEntries)
   {
      const U32 count = PoolBlockBytes / sizeof(EventEntry);
      gEntryBlocks.emplace_back(new EventEntry[count]);
      EventEntry* block = gEntryBlocks.back().get();
      for (U32 i = 0; i < count; i++)
      {
         block[i].next = gFreeEntries;
         gFreeEntries = &block[i];
      }
   }
   EventEntry* entry = gFreeEntries;
   // The link must be read before the entry is reset below, or the rest of the free list would be
   // lost.
   gFreeEntries = entry->next;
   *entry = EventEntry();
   return entry;
}

// Drops the event pointer without releasing its reference. The caller must call decRef itself, or
// save the pointer first, as readEvents does.
void EventEntryPool::free(EventEntry* entry)
{
   entry->event = nullptr;
   entry->next = gFreeEntries;
   gFreeEntries = entry;
}

// ---- connection list -----------------------------------------------------------------------------

NetConnection* NetConnection::gConnectionList = nullptr;
NetConnection* NetConnection::gHashTable[127] = {};
SimObjectPtr<NetConnection> NetConnection::gLocalClientConnection;
SimObjectPtr<NetConnection> NetConnection::gServerConnection;

namespace
{
   U32 hashAddress(const NetAddressRecord& address)
   {
      const U32 word = U32(address.netNum[0]) | U32(address.netNum[1]) << 8 |
                       U32(address.netNum[2]) << 16 | U32(address.netNum[3]) << 24;
      return word % 127;
   }
}

IMPLEMENT_CONOBJECT(NetConnection);

NetConnection::NetConnection()
{
   // Counting starts at creation, so the first keep-alive ping is not due until a full PingTimeout
   // has passed.
   mLastPingSendTime = Platform::getGameMilliseconds();
   applyRatePrefs();
}

NetConnection::~NetConnection()
{
   // Does nothing if onRemove has already unlinked the connection. Likewise the record loop below
   // finds work only if onRemove has not drained the queue.
   unlinkLive();
   delete mStringTable;
   for (SentPacketRecord* r = mNotifyQueueHead; r;)
   {
      SentPacketRecord* next = r->next;
      onGhostsDelivered(r);
      delete r;
      r = next;
   }
   for (GhostSave& save : mGhostAlwaysSaveList)
      delete save.object;
   closeFileTransfers();
   delete[] mGhostRecords;
   delete[] mGhostArray;
   delete[] mGhostLookup;
   delete[] mLocalGhosts;
}

void NetConnection::consoleInit()
{
   Con::bindVariable("pref::Net::PacketRateToServer", TypeS32, &gPacketRateToServer);
   Con::bindVariable("pref::Net::PacketRateToClient", TypeS32, &gPacketRateToClient);
   Con::bindVariable("pref::Net::PacketSize", TypeS32, &gPacketSize);
   Con::bindVariable("Stats::netBitsSent", TypeS32, &gNetBitsSent);
   Con::bindVariable("Stats::netBitsReceived", TypeS32, &gNetBitsReceived);
   Con::bindVariable("Stats::netGhostUpdates", TypeS32, &gNetGhostUpdates);
   Con::bindVariable("pref::Net::MaxConnections", TypeS32, &gMaxConnections);
   NetDownload::consoleInit();
}

bool NetConnection::onAdd()
{
   return Parent::onAdd();
}

// Counts only network connections that do not lead to a server. With a limit of 64, the answer is
// false at 63 and true at 64.
bool NetConnection::atConnectionLimit()
{
   S32 count = 0;
   for (NetConnection* walk = gConnectionList; walk; walk = walk->mNextConnection)
      if (walk->isNetworkConnection() && !walk->isConnectionToServer())
         count++;
   return count >= gMaxConnections;
}

U32 NetConnection::getToServerPeriod()
{
   return gToServerPeriod;
}

// Clamps the preferences in place, so the bound console variables show the corrected values too.
// The lower bounds also keep the divisors above zero. A client rate of 10 gives a period of 1024 /
// 10 = 102 ms.
void NetConnection::applyRatePrefs()
{
   auto clamp = [](S32& v, S32 lo, S32 hi) { v = v < lo ? lo : (v > hi ? hi : v); };
   clamp(gPacketRateToServer, 8, 32);
   clamp(gPacketRateToClient, 1, 32);
   clamp(gPacketSize, 100, 450);
   gToServerPeriod = 1024 / U32(gPacketRateToServer);
   const U32 period = 1024 / U32(gPacketRateToClient);
   // The flag makes the next packet carry the new maximum, so it is set only when a value really
   // differs.
   if (period != mMaxRate.period || U32(gPacketSize) != mMaxRate.size)
   {
      mMaxRate.period = period;
      mMaxRate.size = U32(gPacketSize);
      mMaxRate.changed = true;
   }
}

void NetConnection::onConnectionAdded()
{
   // Linking twice would make the list point back at itself, so a repeated call is ignored.
   if (mAddedToLiveList)
      return;
   mAddedToLiveList = true;
   mNextConnection = gConnectionList;
   mPrevConnection = nullptr;
   if (gConnectionList)
      gConnectionList->mPrevConnection = this;
   gConnectionList = this;
   // The address must be set before this point and stay the same while linked, because unlinkLive
   // recomputes the hash to find the bucket.
   if (isNetworkConnection())
   {
      NetConnection*& bucket = gHashTable[hashAddress(mNetAddress)];
      mNextTableHash = bucket;
      bucket = this;
   }
}

void NetConnection::unlinkLive()
{
   if (!mAddedToLiveList)
      return;
   mAddedToLiveList = false;
   if (mPrevConnection)
      mPrevConnection->mNextConnection = mNextConnection;
   else if (gConnectionList == this)
      gConnectionList = mNextConnection;
   if (mNextConnection)
      mNextConnection->mPrevConnection = mPrevConnection;
   mNextConnection = mPrevConnection = nullptr;
   // Walks the links themselves rather than the connections, so the bucket head needs no special
   // case. A connection that was never hashed is not found, and the walk simply ends.
   for (NetConnection** walk = &gHashTable[hashAddress(mNetAddress)]; *walk; walk = &(*walk)->mNextTableHash)
   {
      if (*walk == this)
      {
         *walk = mNextTableHash;
         break;
      }
   }
   mNextTableHash = nullptr;
}

NetConnection* NetConnection::findByAddress(const NetAddressRecord& address)
{
   for (NetConnection* walk = gHashTable[hashAddress(address)]; walk; walk = walk->mNextTableHash)
      if (Net::sameAddress(&walk->mNetAddress, &address))
         return walk;
   return nullptr;
}

// Tears down in a fixed order. The connection leaves the lists first, so findByAddress no longer
// returns it while the rest is released.
void NetConnection::onRemove()
{
   mRemoving = true;
   unlinkLive();
   clearGhostRecords();
   deleteLocalGhosts();
   closeFileTransfers();
   // Each call removes one record, so the loop ends. Dropped guaranteed events go back to the send
   // queues here, which is why releaseEvents must come afterwards.
   while (mNotifyQueueHead)
      onPacketNotify(false);
   releaseEvents();
   if (gLocalClientConnection.getObject() == this)
      gLocalClientConnection = nullptr;
   if (GNet)
      GNet->removePendingConnection(this);
   Parent::onRemove();
}

U32 NetConnection::getNotifyCount() const
{
   U32 count = 0;
   for (SentPacketRecord* r = mNotifyQueueHead; r; r = r->next)
      count++;
   return count;
}

// ---- request data ---------------------------------------------------------------------------------

namespace
{
   // One value per class group. Each end sends its own entry, and readRequestData demands an exact
   // match.
   const U32 gClassSetCheck[NetClassGroupsCount] = {0xFFFFFFFF, 0, 0, 0};
}

void NetConnection::writeRequestData(BitStream* stream)
{
   stream->write(mNetClassGroup);
   stream->write(gClassSetCheck[mNetClassGroup]);
}

// On a short read or a mismatch it sets *error and returns false. On success *error is left
// untouched.
bool NetConnection::readRequestData(BitStream* stream, const char** error)
{
   U32 group = 0, check = 0;
   stream->read(&group);
   stream->read(&check);
   if (stream->getError() || group != mNetClassGroup || check != gClassSetCheck[mNetClassGroup])
   {
      *error = "CHR_INVALID";
      return false;
   }
   return true;
}

// ---- sending ----------------------------------------------------------------------------------------

void NetConnection::trySendPacket(bool force)
{
   // A true result means this connection has been deleted, so no member may be touched after it.
   if (dropIfTooManyRequests())
      return;
   const U32 now = Platform::getGameMilliseconds();
   // Towards a server the local preference sets the pace. In the other direction it is the rate
   // agreed with the peer.
   const U32 period = isConnectionToServer() ? gToServerPeriod : mCurRate.period;
   if (!force)
   {
      if (S64(now) < S64(mLastUpdateTime) + S64(period) - S64(mSendCredit))
         return;
      // Time by which this send is late is credited to the next one, which holds the average rate.
      // With a period of 100, no earlier credit and a last send at 1000, a call at 1130 earns 30,
      // so the next packet is due at 1200 instead of 1230. MaxCredit limits bursts after a long
      // stall, and the 64-bit arithmetic keeps the subtraction from wrapping.
      S64 credit = S64(now) - (S64(mLastUpdateTime) + S64(period) - S64(mSendCredit));
      mSendCredit = U32(credit > S64(MaxCredit) ? S64(MaxCredit) : credit);
      recordDemoBlock(DemoSendTickBlock, 0, nullptr);
   }
   // Checked before the header and the record are made, so a full window consumes no events and no
   // change flags.
   if (isWindowFull())
      return;

   BitStream* stream = BitStream::preparePacketStream(S32(mCurRate.size));
   writePacketHeader(stream, DataPacket);
   mLastUpdateTime = now;

   // The record remembers what the packet carried, so that onPacketNotify can undo or confirm it.
   // It joins the tail because notices are matched to records by order alone.
   SentPacketRecord* record = newNotifyRecord();
   record->sendTime = now;
   record->rateChanged = mCurRate.changed;
   record->maxRateChanged = mMaxRate.changed;
   record->next = nullptr;
   if (mNotifyQueueTail)
      mNotifyQueueTail->next = record;
   else
      mNotifyQueueHead = record;
   mNotifyQueueTail = record;

   // The flag is cleared once the rate is written. If the packet is lost, record->rateChanged sets
   // it again.
   if (stream->writeFlag(mCurRate.changed))
   {
      stream->writeUnsigned(mCurRate.period, 10);
      stream->writeUnsigned(mCurRate.size, 10);
      mCurRate.changed = false;
   }
   if (stream->writeFlag(mMaxRate.changed))
   {
      stream->writeUnsigned(mMaxRate.period, 10);
      stream->writeUnsigned(mMaxRate.size, 10);
      mMaxRate.changed = false;
   }
   writePacketData(stream, record);

   // The packet is discarded only after its record is queued, so its events are requeued through
   // the same notice path as after a real loss.
   if (mSimulatedLoss > 0 && gRandGen.randF() < mSimulatedLoss)
      return;
   if (mSimulatedLatency)
   {
      // The event takes its own copy of the bytes, because the packet stream's buffer is reused
      // for later packets.
      Sim::postEvent(this, new NetDelayEvent(stream->getBuffer(), stream->getPosition()),
                     S64(Sim::getCurrentTime()) + mSimulatedLatency);
      return;
   }
   transmitPacket(stream);
}

NetDelayEvent::NetDelayEvent(const U8* data, U32 size)
{
   // Data beyond the buffer is cut off, so mSize never exceeds what mBuffer holds.
   mSize = size > sizeof(mBuffer) ? U32(sizeof(mBuffer)) : size;
   std::memcpy(mBuffer, data, mSize);
}

void NetDelayEvent::fire(SimObject* object)
{
   BitStream stream(mBuffer, S32(mSize));
   // transmitPacket takes the length from the write position, so the position is moved to the end:
   // mSize bytes are mSize * 8 bits.
   stream.setCurPos(mSize * 8);
   static_cast<NetConnection*>(object)->transmitPacket(&stream);
}

void NetConnection::transmitPacket(BitStream* stream)
{
   // During demo playback packets are still built, with their records, but nothing leaves the
   // machine.
   if (mDemoPlaybackStream)
      return;
   gNetBitsSent = S32(stream->getStreamSize());
   const U32 bytes = stream->getPosition();
   if (NetConnection* peer = getRemoteConnection())
   {
      // The peer reads the bytes inside this call; a copy keeps the shared buffer free.
      U8 copy[MaxPacketBytes];
      const U32 size = bytes > sizeof(copy) ? U32(sizeof(copy)) : bytes;
      std::memcpy(copy, stream->getBuffer(), size);
      BitStream in(copy, S32(size));
      peer->receiveRawPacket(&in);
      return;
   }
   if (isNetworkConnection())
      Net::sendDatagram(&mNetAddress, stream->getBuffer(), bytes);
}

// Records the packet before handling it. Replay calls the base class version directly and so does
// not pass through the recording step again.
void NetConnection::receiveRawPacket(BitStream* stream)
{
   recordDemoBlock(DemoPacketBlock, stream->getStreamSize(), stream->getBuffer());
   ConnectionProtocol::receiveRawPacket(stream);
}

void NetConnection::recordDemoBlock(U32 type, U32 size, const void* data)
{
   if (!mDemoRecordStream || type > 15 || size > 4095)
      return;
   // The low 12 bits hold the size and the high 4 bits the type, which is where the limits 4095
   // and 15 come from. Type 1 with size 200 is written as 4096 + 200 = 4296. Blocks beyond the
   // limits are silently left out.
   mDemoRecordStream->write(U16(size | type << 12));
   if (size)
      mDemoRecordStream->write(size, data);
}

void NetConnection::replayDemoBlock(U32 type, U32 size, const void* data)
{
   if (type == DemoPacketBlock)
   {
      U8 copy[MaxPacketBytes];
      const U32 n = size > sizeof(copy) ? U32(sizeof(copy)) : size;
      std::memcpy(copy, data, n);
      BitStream stream(copy, S32(n));
      ConnectionProtocol::receiveRawPacket(&stream);
   }
   else if (type == DemoSendTickBlock)
      trySendPacket(true);
}

void NetConnection::onPacketAccepted()
{
   mPingSendCount = 0;
   mLastPingSendTime = Platform::getGameMilliseconds();
}

// Returns true once the peer has stayed silent through every retry. Pings go out one at a time,
// each after more than PingTimeout of silence, so with n retries the result turns true after
// roughly n + 1 timeouts. onPacketAccepted restarts the count.
bool NetConnection::checkKeepAlive(U32 now)
{
   if (mLastPingSendTime + PingTimeout >= now)
      return false;
   if (mPingSendCount >= mPingRetryCount)
      return true;
   mLastPingSendTime = now;
   mPingSendCount++;
   sendPingPacket();
   return false;
}

// Settles the oldest outstanding packet and frees its record. With no record left the call does
// nothing.
void NetConnection::onPacketNotify(bool delivered)
{
   SentPacketRecord* record = mNotifyQueueHead;
   if (!record)
      return;
   mNotifyQueueHead = record->next;
   if (!mNotifyQueueHead)
      mNotifyQueueTail = nullptr;
   if (!delivered)
   {
      // The peer never saw the rate in this packet, so it is marked to go out again.
      if (record->rateChanged)
         mCurRate.changed = true;
      if (record->maxRateChanged)
         mMaxRate.changed = true;
      onPacketDropped(record);
   }
   else
   {
      const U32 now = Platform::getGameMilliseconds();
      // Averages the old value with the new sample, so recent packets weigh most: 100 ms followed
      // by a sample of 60 ms gives 80.
      mRoundTripTime = (mRoundTripTime + F32(U32(now - record->sendTime))) * 0.5f;
      onPacketDelivered(record);
   }
   delete record;
}

// Reads the optional rate changes, then the packet data, and reports any error once at the end.
// The fields must be read in the order trySendPacket writes them.
void NetConnection::readPacketPayload(BitStream* stream)
{
   // Text left over from an earlier packet, even one of another connection, would otherwise make
   // this one fail.
   Net::clearPacketError();
   if (stream->readFlag())
   {
      const U32 period = stream->readUnsigned(10);
      const U32 size = stream->readUnsigned(10);
      // Applied as sent, within what this side allows.
      mCurRate.period = period < mMaxRate.period ? mMaxRate.period : period;
      mCurRate.size = size > mMaxRate.size ? mMaxRate.size : size;
      if (mCurRate.size < 1)
         mCurRate.size = 1;
   }
   if (stream->readFlag())
   {
      const U32 period = stream->readUnsigned(10);
      const U32 size = stream->readUnsigned(10);
      NetRate rate;
      // Takes the slower of the two maxima: the longer period and the smaller size. A peer maximum
      // of 102 ms and 200 bytes against a local 32 ms and 450 bytes gives 102 and 200.
      rate.period = period > mMaxRate.period ? period : mMaxRate.period;
      rate.size = size < mMaxRate.size ? size : mMaxRate.size;
      if (rate.size < 1)
         rate.size = 1;
      // The agreed rate is sent back only if it differs from the one in use.
      if (rate.period != mCurRate.period || rate.size != mCurRate.size)
      {
         mCurRate.period = rate.period;
         mCurRate.size = rate.size;
         mCurRate.changed = true;
      }
   }
   SimObjectPtr<NetConnection> self(this);
   if (checkStream(stream))
      readPacketData(stream);
   // The null test must come first, because the second test already reads members of this
   // connection.
   if (self.isNull() || dropIfTooManyRequests())
      return;
   if (packetFailed())
   {
      // The handler gets its own copy, which stays intact if the shared text is cleared or
      // replaced meanwhile.
      char text[256];
      std::snprintf(text, sizeof(text), "%s", gPacketError);
      onPacketError(text);
   }
}

void NetConnection::writePacketData(BitStream* stream, SentPacketRecord* record)
{
   writeEvents(stream, record);
   writeGhostUpdates(stream, record);
}

void NetConnection::readPacketData(BitStream* stream)
{
   SimObjectPtr<NetConnection> self(this);
   readEvents(stream);
   // Ghost data follows the events in the stream, so its start is unknown once an event has failed
   // to read.
   if (self.isValid() && !packetFailed())
      readGhostUpdates(stream);
}

void NetConnection::onPacketDelivered(SentPacketRecord* record)
{
   onEventsDelivered(record);
   onGhostsDelivered(record);
}

void NetConnection::onPacketDropped(SentPacketRecord* record)
{
   onEventsDropped(record);
   onGhostsDropped(record);
}

// ---- events --------------------------------------------------------------------------------------------

bool NetConnection::postEvent(NetEvent* event)
{
   // Taking and dropping a reference frees a new event that nobody else holds. Callers such as
   // postControlMessage can therefore pass a fresh event and ignore the result.
   if (!mEventSending || mTooManyRequests)
   {
      event->incRef();
      event->decRef();
      return false;
   }
   // A remote peer's requests are bounded; an in-process pair empties its queue every tick.
   if (mQueuedEvents >= MaxQueuedEvents && !isLocalConnection())
   {
      event->incRef();
      event->decRef();
      onTooManyRequests();
      return false;
   }
   mQueuedEvents++;
   EventEntry* entry = EventEntryPool::allocate();
   event->incRef();
   entry->event = event;
   entry->next = nullptr;
   if (event->mGuaranteeType == NetEvent::GuaranteedOrdered)
   {
      // Sequence numbers are given at posting time, so the order of the postEvent calls is the
      // order in which the peer runs the events.
      entry->sequence = mNextSendEventSeq++;
      if (mSendEventQueueTail)
         mSendEventQueueTail->next = entry;
      else
         mSendEventQueueHead = entry;
      mSendEventQueueTail = entry;
   }
   else
   {
      entry->sequence = -1;
      if (mUnorderedSendEventQueueTail)
         mUnorderedSendEventQueueTail->next = entry;
      else
         mUnorderedSendEventQueueHead = entry;
      mUnorderedSendEventQueueTail = entry;
   }
   return true;
}

// Only sets a flag. Deletion waits for dropIfTooManyRequests, so code that is busy posting events
// does not lose the connection under its feet.
void NetConnection::onTooManyRequests()
{
   mTooManyRequests = true;
}

// Deletes the connection if it was flagged and is still registered. After a true result the caller
// must return without touching it.
bool NetConnection::dropIfTooManyRequests()
{
   if (!mTooManyRequests || isBeingRemoved() || isDeleted() || !isProperlyAdded())
      return false;
   Con::printMessage("Connection %d dropped: too many requests.", S32(getId()));
   setDisconnectReason("too many requests");
   deleteObject();
   return true;
}

void NetConnection::postControlMessage(U32 message, U32 sequence, U32 count)
{
   postEvent(new ConnectionMessageEvent(message, sequence, count));
}

// Moves events from the send queues into the packet and onto its record, unordered ones first.
// Each section is a run of true flags, each followed by an event, and ends with a false flag.
void NetConnection::writeEvents(BitStream* stream, SentPacketRecord* record)
{
   // The limit is in bits: 200 bytes are 1600 bits. It is tested before each event, so the last
   // event may run past it.
   const S32 limit = S32(mCurRate.size) * 8;
   EventEntry** packetTail = &record->events;
   while (*packetTail)
      packetTail = &(*packetTail)->next;

   while (mUnorderedSendEventQueueHead && stream->getBitPosition() <= limit)
   {
      EventEntry* entry = mUnorderedSendEventQueueHead;
      mUnorderedSendEventQueueHead = entry->next;
      if (!mUnorderedSendEventQueueHead)
         mUnorderedSendEventQueueTail = nullptr;
      mQueuedEvents--;
      stream->writeFlag(true);
      stream->writeClassIndex(U32(entry->event->getClassId(mNetClassGroup)), NetClassTypeEvent, mNetClassGroup);
      entry->event->writePayload(this, stream);
      entry->next = nullptr;
      *packetTail = entry;
      packetTail = &entry->next;
   }
   stream->writeFlag(false);

   // No sequence is ever -1, so the first ordered event of a packet cannot pass as a successor and
   // is always written with its number.
   S32 previous = -2;
   // Ordered events stay within a window beyond the last acknowledged one. Only 7 bits of the
   // sequence travel, and the receiver needs this bound to restore the rest.
   while (mSendEventQueueHead && stream->getBitPosition() <= limit &&
          mSendEventQueueHead->sequence <= mLastAckedEventSeq + OrderedEventWindow)
   {
      EventEntry* entry = mSendEventQueueHead;
      mSendEventQueueHead = entry->next;
      if (!mSendEventQueueHead)
         mSendEventQueueTail = nullptr;
      mQueuedEvents--;
      entry->next = nullptr;
      *packetTail = entry;
      packetTail = &entry->next;
      stream->writeFlag(true);
      // A direct successor costs a single bit. After 129, event 130 is just a true flag, while as
      // the first in a packet it is a false flag followed by 130 & 127 = 2.
      if (!stream->writeFlag(entry->sequence == previous + 1))
         stream->writeUnsigned(U32(entry->sequence) & 127, 7);
      stream->writeClassIndex(U32(entry->event->getClassId(mNetClassGroup)), NetClassTypeEvent, mNetClassGroup);
      entry->event->writePayload(this, stream);
      previous = entry->sequence;
   }
   stream->writeFlag(false);

   for (EventEntry* e = record->events; e; e = e->next)
      e->event->onSent(this);
}

namespace
{
   // Creates the event named by the class index and returns it with one reference, which the
   // caller must release. Any failure sets the packet error and returns null.
   NetEvent* readEventHeader(NetConnection* connection, BitStream* stream, U32 group)
   {
      const S32 classId = stream->readClassIndex(NetClassTypeEvent, group);
      if (stream->getError() || classId < 0)
      {
         Net::setPacketError("Invalid packet.");
         return nullptr;
      }
      ConsoleObject* object = ConsoleObject::create(group, NetClassTypeEvent, U32(classId));
      // The cast rejects an object that is not an event. Deleting a null object in that branch
      // does no harm.
      NetEvent* event = dynamic_cast<NetEvent*>(object);
      if (!event)
      {
         delete object;
         Net::setPacketError("Invalid packet.");
         return nullptr;
      }
      // An event restricted to one direction is accepted only from the matching side:
      // server-to-client events need a connection that leads to a server.
      const S32 dir = event->getClassRep()->getNetEventDir();
      if ((dir == NetEventDirServerToClient && !connection->isConnectionToServer()) ||
          (dir == NetEventDirClientToServer && connection->isConnectionToServer()))
      {
         delete event;
         Net::setPacketError("Invalid Packet.");
         return nullptr;
      }
      event->mSourceId = connection->getId();
      event->incRef();
      return event;
   }
}

// Runs unordered events as they are read, but sorts ordered ones into mWaitSeqEvents and runs them
// only when no earlier sequence is absent.
void NetConnection::readEvents(BitStream* stream)
{
   // A script run by an event may delete this connection.
   SimObjectPtr<NetConnection> self(this);
   bool ordered = false;
   S32 previous = -2;
   // Events still waiting from earlier packets count towards MaxWaitingEvents, which bounds the
   // list across packets.
   S32 waiting = 0;
   for (EventEntry* e = mWaitSeqEvents; e; e = e->next)
      waiting++;
   EventEntry* insertAfter = nullptr;
   S32 lastInserted = -1;

   for (;;)
   {
      bool more = stream->readFlag();
      // The first false flag ends the unordered section, and the next flag already belongs to the
      // ordered one. A second false flag ends the loop.
      if (!ordered && !more)
      {
         ordered = true;
         more = stream->readFlag();
      }
      if (!checkStream(stream) || !more)
         break;

      S32 sequence = 0;
      if (ordered)
      {
         if (stream->readFlag())
            sequence = (previous + 1) & 127;
         else
            sequence = S32(stream->readUnsigned(7));
         previous = sequence;
         if (!checkStream(stream))
            break;
      }
      NetEvent* event = readEventHeader(this, stream, mNetClassGroup);
      if (!event)
         break;
      event->readPayload(this, stream);
      if (!checkStream(stream))
      {
         event->decRef();
         break;
      }
      if (!ordered)
      {
         // This runs before the rest of the packet is read, so its effects remain even if a later
         // event turns out malformed.
         event->execute(this);
         event->decRef();
         if (self.isNull())
            return;
         if (packetFailed())
            break;
         continue;
      }

      // Restores the full number from 7 bits, as the first match at or above the next expected
      // one. If 250 is expected, the base is 128: a received 125 becomes 253, while a 3 becomes
      // 131, which is too low, and so 259.
      sequence |= mNextRecvEventSeq & ~127;
      if (sequence < mNextRecvEventSeq)
         sequence += 128;
      // A sequence past the sender's window has run already; one already waiting is a repeat.
      bool duplicate = sequence > mNextRecvEventSeq + OrderedEventWindow - 1;
      EventEntry** walk = &mWaitSeqEvents;
      // writeEvents sends ordered events in ascending order, so the search resumes after the last
      // insertion. The entry is still linked, since entries leave the list only after this loop.
      if (insertAfter && lastInserted <= sequence)
         walk = &insertAfter->next;
      while (*walk && (*walk)->sequence < sequence)
         walk = &(*walk)->next;
      if (*walk && (*walk)->sequence == sequence)
         duplicate = true;
      if (duplicate)
      {
         event->decRef();
         continue;
      }
      if (++waiting > MaxWaitingEvents)
      {
         event->decRef();
         Net::setPacketError("Invalid packet.");
         break;
      }
      EventEntry* entry = EventEntryPool::allocate();
      entry->event = event;
      entry->sequence = sequence;
      entry->next = *walk;
      *walk = entry;
      insertAfter = entry;
      lastInserted = sequence;
   }
   // After a failure none of the waiting events run, not even those that were read completely.
   if (packetFailed())
      return;

   while (mWaitSeqEvents && mWaitSeqEvents->sequence == mNextRecvEventSeq)
   {
      // The counter is advanced and the entry unlinked before the event runs. If the event deletes
      // the connection, releaseEvents then does not release the same entry a second time.
      mNextRecvEventSeq++;
      EventEntry* entry = mWaitSeqEvents;
      mWaitSeqEvents = entry->next;
      NetEvent* event = entry->event;
      EventEntryPool::free(entry);
      event->execute(this);
      event->decRef();
      if (self.isNull() || packetFailed())
         return;
   }
}

// Unordered events are confirmed at once. Ordered ones are confirmed strictly by sequence: if 5
// was lost and 6 arrived, 6 waits in mNotifyEventList until the resent 5 is delivered, and then
// both are reported.
void NetConnection::onEventsDelivered(SentPacketRecord* record)
{
   EventEntry* entry = record->events;
   record->events = nullptr;
   while (entry)
   {
      EventEntry* next = entry->next;
      if (entry->event->mGuaranteeType != NetEvent::GuaranteedOrdered)
      {
         entry->event->onDelivered(this, true);
         entry->event->decRef();
         EventEntryPool::free(entry);
      }
      else
      {
         EventEntry** walk = &mNotifyEventList;
         while (*walk && (*walk)->sequence < entry->sequence)
            walk = &(*walk)->next;
         entry->next = *walk;
         *walk = entry;
      }
      entry = next;
   }
   while (mNotifyEventList && mNotifyEventList->sequence == mLastAckedEventSeq + 1)
   {
      // Moving this mark forward also opens the send window in writeEvents.
      mLastAckedEventSeq++;
      EventEntry* head = mNotifyEventList;
      mNotifyEventList = head->next;
      head->event->onDelivered(this, true);
      head->event->decRef();
      EventEntryPool::free(head);
   }
}

// Requeues what must arrive and gives up the rest. Requeued events count in mQueuedEvents again,
// without the limit test that postEvent applies.
void NetConnection::onEventsDropped(SentPacketRecord* record)
{
   EventEntry* entry = record->events;
   record->events = nullptr;
   while (entry)
   {
      EventEntry* next = entry->next;
      switch (entry->event->mGuaranteeType)
      {
      case NetEvent::GuaranteedOrdered:
      {
         // The event keeps its sequence and goes back to its sorted place, ahead of newer events.
         // The tail changes only if it lands at the end.
         EventEntry** walk = &mSendEventQueueHead;
         while (*walk && (*walk)->sequence < entry->sequence)
            walk = &(*walk)->next;
         entry->next = *walk;
         *walk = entry;
         if (!entry->next)
            mSendEventQueueTail = entry;
         mQueuedEvents++;
         break;
      }
      case NetEvent::Guaranteed:
         // Goes to the front, so it is resent before newer events. Two dropped events A and B end
         // up as B, A, which is acceptable because they carry no order.
         entry->next = mUnorderedSendEventQueueHead;
         mUnorderedSendEventQueueHead = entry;
         if (!entry->next)
            mUnorderedSendEventQueueTail = entry;
         mQueuedEvents++;
         break;
      default:
         // Other events are not sent again; they learn of the loss and are released.
         entry->event->onDelivered(this, false);
         entry->event->decRef();
         EventEntryPool::free(entry);
         break;
      }
      entry = next;
   }
}

// Empties all event lists at shutdown. Outgoing events are reported as delivered even if they were
// never sent, while received ones that were still waiting are released without a report.
void NetConnection::releaseEvents()
{
   auto releaseList = [this](EventEntry*& head, bool report) {
      while (head)
      {
         EventEntry* entry = head;
         head = entry->next;
         if (report)
            entry->event->onDelivered(this, true);
         entry->event->decRef();
         EventEntryPool::free(entry);
      }
   };
   releaseList(mNotifyEventList, true);
   releaseList(mUnorderedSendEventQueueHead, true);
   releaseList(mSendEventQueueHead, true);
   releaseList(mWaitSeqEvents, false);
   // The helper moves only the heads, so the tails would otherwise point at entries already
   // returned to the pool.
   mUnorderedSendEventQueueTail = mSendEventQueueTail = nullptr;
   mQueuedEvents = 0;
}

// ---- demo state -------------------------------------------------------------------------------------------

void NetConnection::saveDemoState(BitStream* stream)
{
   ConnectionProtocol::saveDemoState(stream);
   stream->write(mRoundTripTime);
   stream->write(mPacketLoss);
   // One flag is written per entry even without a string table, so the reader can rely on a fixed
   // count.
   for (U32 i = 0; i < ConnectionStringTable::EntryCount; i++)
   {
      const char* text = mStringTable ? mStringTable->remote(i).getString() : nullptr;
      if (stream->writeFlag(text != nullptr))
         stream->writeString(text);
   }
   // Only the number of outstanding packets is saved. loadDemoState creates that many blank
   // records, so the notices in the recording find one each.
   stream->write(getNotifyCount());
   stream->write(U32(mNextRecvEventSeq));
   for (EventEntry* e = mWaitSeqEvents; e; e = e->next)
   {
      stream->writeFlag(true);
      stream->writeClassIndex(U32(e->event->getClassId(mNetClassGroup)), NetClassTypeEvent, mNetClassGroup);
      e->event->writeForDemo(this, stream);
   }
   stream->writeFlag(false);
   saveGhostDemoState(stream);
}

// Reads the fields in exactly the order saveDemoState writes them. It returns false on a stream
// error, an unreadable event or a failed ghost state.
bool NetConnection::loadDemoState(BitStream* stream)
{
   ConnectionProtocol::loadDemoState(stream);
   stream->read(&mRoundTripTime);
   stream->read(&mPacketLoss);
   for (U32 i = 0; i < ConnectionStringTable::EntryCount; i++)
   {
      if (stream->readFlag())
      {
         char text[256];
         // The text is read even when there is no table to store it in, because the stream must
         // move past it.
         stream->readString(text);
         if (mStringTable)
            mStringTable->setRemote(i, NetStringRef(text));
      }
   }
   U32 records = 0;
   stream->read(&records);
   // The count comes from the file, so it is capped at 1024 and the loop stops at the first stream
   // error.
   for (U32 i = 0; i < records && i < 1024 && !stream->getError(); i++)
   {
      SentPacketRecord* record = newNotifyRecord();
      if (mNotifyQueueTail)
         mNotifyQueueTail->next = record;
      else
         mNotifyQueueHead = record;
      mNotifyQueueTail = record;
   }
   U32 nextRecv = 0;
   stream->read(&nextRecv);
   mNextRecvEventSeq = S32(nextRecv);
   EventEntry** tail = &mWaitSeqEvents;
   while (!stream->getError() && stream->readFlag())
   {
      NetEvent* event = readEventHeader(this, stream, mNetClassGroup);
      if (!event)
         return false;
      event->readPayload(this, stream);
      EventEntry* entry = EventEntryPool::allocate();
      entry->event = event;
      entry->sequence = -1;
      *tail = entry;
      tail = &entry->next;
   }
   return !stream->getError() && loadGhostDemoState(stream);
}

// ---- control messages -----------------------------------------------------------------------------------------

IMPLEMENT_CO_NETEVENT_V1(ConnectionMessageEvent);

// The message must fit 3 bits (0 to 7) and the count 13 bits (0 to 8191). readPayload has to use
// the same widths and order.
void ConnectionMessageEvent::writePayload(NetConnection*, BitStream* stream)
{
   stream->write(mSequence);
   stream->writeUnsigned(mMessage, 3);
   stream->writeUnsigned(mCount, 13);
}

void ConnectionMessageEvent::readPayload(NetConnection*, BitStream* stream)
{
   stream->read(&mSequence);
   mMessage = stream->readUnsigned(3);
   mCount = stream->readUnsigned(13);
}

void ConnectionMessageEvent::execute(NetConnection* connection)
{
   connection->onControlMessage(mMessage, mSequence, mCount);
}

// ---- script methods ---------------------------------------------------------------------------------------------

ConsoleMethod(NetConnection, getAddress, const char*, 2, 2, "() The peer's address, or \"local\".")
{
   if (object->isLocalConnection())
      return "local";
   char* buffer = Con::allocReturnBuffer(Net::MaxAddressText);
   Net::formatAddress(&object->getNetAddress(), buffer);
   return buffer;
}

ConsoleMethod(NetConnection, setSimulatedNetParams, void, 4, 4, "(packetLoss, delay) Simulates loss and latency.")
{
   // The first two arguments are the method name and the object, so the script's own values start
   // at index 2. trySendPacket compares the loss with a random number from 0 to 1, so 0.25 drops
   // about a quarter of the packets.
   object->setSimulatedNetParams(Con::textToF32(argv[2]), U32(Con::textToS32(argv[3])));
}

ConsoleMethod(NetConnection, getPing, S32, 2, 2, "() Round-trip time in ms.")
{
   return S32(object->getRoundTripTime());
}

ConsoleMethod(NetConnection, getPacketLoss, S32, 2, 2, "() Packet loss in percent.")
{
   // The stored loss is a fraction and the conversion cuts off decimals: 0.057 is shown as 5.
   return S32(object->getPacketLoss() * 100);
}

ConsoleMethod(NetConnection, checkMaxRate, void, 2, 2, "() Applies the packet rate preferences.")
{
   object->applyRatePrefs();
}
