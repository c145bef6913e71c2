#pragma once
// One end of a connection between two engines: rate control, the data payload (rate
// blocks, events, ghost part), notify records, keep-alive, the datagram or in-process
// transport, simulated loss and latency, and the list of live connections. Events (ordered,
// guaranteed, unguaranteed) ride in the data packets; tagged strings are mapped to 5-bit
// connection indices before commands use them.
#include "console/simBase.h"
#include "platform/event.h"
#include "sim/connectionProtocol.h"
#include "sim/netStringTable.h"

class BitStream;
class Stream;
class NetConnection;
class ConnectionStringTable;

/// The global packet error text; readers test it after each item.
namespace Net
{
   void setPacketError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
   const char* getPacketError();
   void clearPacketError();
}

class NetEvent : public ConsoleObject
{
   typedef ConsoleObject Parent;

public:
   enum GuaranteeType { GuaranteedOrdered = 0, Guaranteed = 1, Unguaranteed = 2 };

   S32 mRefCount = 0;
   S32 mGuaranteeType = GuaranteedOrdered;
   SimObjectId mSourceId = 0;

   void incRef() { mRefCount++; }
   void decRef()
   {
      if (--mRefCount <= 0)
         delete this;
   }

   virtual void writeForDemo(NetConnection* connection, BitStream* stream) { writePayload(connection, stream); }
   virtual void writePayload(NetConnection* connection, BitStream* stream) = 0;
   virtual void readPayload(NetConnection* connection, BitStream* stream) = 0;
   virtual void execute(NetConnection* connection) = 0;
   virtual void onSent(NetConnection*) {}
   virtual void onDelivered(NetConnection*, bool) {}
};

/// A control message of the ghosting and download machinery.
class ConnectionMessageEvent : public NetEvent
{
   typedef NetEvent Parent;
   U32 mSequence = 0;
   U32 mMessage = 0;
   U32 mCount = 0;

public:
   ConnectionMessageEvent() {}
   ConnectionMessageEvent(U32 message, U32 sequence, U32 count)
      : mSequence(sequence), mMessage(message), mCount(count) {}
   void writePayload(NetConnection*, BitStream* stream) override;
   void readPayload(NetConnection*, BitStream* stream) override;
   void execute(NetConnection* connection) override;
   DECLARE_CONOBJECT(ConnectionMessageEvent);
};

struct EventEntry
{
   NetEvent* event = nullptr;
   S32 sequence = -1;
   EventEntry* next = nullptr;
};

/// Maps global tagged strings to the 32 indices of one connection (least recently used
/// first to go) and keeps what the peer's indices stand for.
class ConnectionStringTable
{
public:
   enum { EntryCount = 32, EntryBits = 5 };

   explicit ConnectionStringTable(NetConnection* owner);
   /// The index of the string, mapping it (and telling the peer) when it is new.
   U32 mapString(const NetStringRef& ref, bool* peerHasIt = nullptr);
   /// The index of a mapped string (-1 when it is not mapped); the use order stays.
   S32 indexOf(const NetStringRef& ref) const;
   void setPeerHasIt(U32 index, U32 globalId);
   void setRemote(U32 index, const NetStringRef& ref) { mRemote[index] = ref; }
   const NetStringRef& remote(U32 index) const { return mRemote[index]; }
   const NetStringRef& local(U32 index) const { return mEntries[index].string; }

private:
   struct Entry
   {
      NetStringRef string;
      U32 index = 0;
      S32 nextHash = -1;
      S32 prev = -1, next = -1;
      bool peerHasIt = false;
   };
   void unlinkUse(S32 i);
   void linkMostRecent(S32 i);

   NetConnection* mOwner;
   Entry mEntries[EntryCount];
   S32 mBuckets[EntryCount];
   S32 mLeastRecent = 0, mMostRecent = EntryCount - 1;
   NetStringRef mRemote[EntryCount];
};

class NetConnection : public SimGroup, public ConnectionProtocol
{
   typedef SimGroup Parent;

public:
   enum TypeFlags
   {
      ConnectionToServer = BIT(0),
      LocalClientConnection = BIT(2),
      NetworkConnection = BIT(3),
   };
   enum ConnectState { NotConnected = 0, AwaitingChallengeResponse = 1, AwaitingConnectResponse = 3 };
   enum { PingRetryLimit = 15, PingTimeout = 4500, MaxCredit = 1000, MaxWaitingEvents = 128,
          OrderedEventWindow = 126, MaxPacketBytes = 1500 };

   struct NetRate
   {
      U32 period = 102;
      U32 size = 200;
      bool changed = false;
   };

   struct SentPacketRecord
   {
      bool rateChanged = false;
      bool maxRateChanged = false;
      U32 sendTime = 0;
      EventEntry* events = nullptr;
      SentPacketRecord* next = nullptr;
   };

   NetConnection();
   ~NetConnection() override;
   bool onAdd() override;
   void onRemove() override;

   // ---- protocol side
   void saveDemoState(BitStream* stream) override;
   bool loadDemoState(BitStream* stream) override;
   void receiveRawPacket(BitStream* stream) override;
   void transmitPacket(BitStream* stream) override;
   void onPacketAccepted() override;
   void onProtocolEstablished() override {}
   void onPacketNotify(bool delivered) override;
   void readPacketPayload(BitStream* stream) override;

   // ---- connection hooks
   virtual bool isRemotelyCreatable() const { return false; }
   virtual void onConnectionTimedOut() {}
   virtual void onConnectRequestTimedOut() {}
   virtual void onConnectionDropped(const char*) {}
   virtual void onConnectRequestRejected(const char*) {}
   virtual void onHandshakeComplete(bool) {}
   virtual void onConnectAcceptFailed(const char*) {}
   virtual void writeRequestData(BitStream* stream);
   virtual bool readRequestData(BitStream* stream, const char** error);
   virtual void writeAcceptData(BitStream*) {}
   virtual bool readAcceptData(BitStream*, const char**) { return true; }
   virtual void onConnectionAdded();
   virtual SentPacketRecord* newNotifyRecord() { return new SentPacketRecord; }
   virtual void readPacketData(BitStream* stream);
   virtual void writePacketData(BitStream* stream, SentPacketRecord* record);
   virtual void onPacketDelivered(SentPacketRecord* record);
   virtual void onPacketDropped(SentPacketRecord* record);
   virtual void onPacketError(const char*) {}
   virtual void onControlMessage(U32 message, U32 sequence, U32 count);

   // ---- sending
   void applyRatePrefs();
   /// Sends a data packet when the rate and the window allow it (always with force).
   void trySendPacket(bool force);
   /// True when a silent peer has used up its pings.
   bool checkKeepAlive(U32 now);
   void setSimulatedNetParams(F32 loss, U32 latency) { mSimulatedLoss = loss; mSimulatedLatency = latency; }
   void sendDatagramNow(BitStream* stream);

   // ---- events
   bool postEvent(NetEvent* event);
   void postControlMessage(U32 message, U32 sequence, U32 count);
   void setEventSending(bool on) { mEventSending = on; }
   void writeEvents(BitStream* stream, SentPacketRecord* record);
   void readEvents(BitStream* stream);
   void onEventsDelivered(SentPacketRecord* record);
   void onEventsDropped(SentPacketRecord* record);
   void releaseEvents();
   S32 getNextSendEventSeq() const { return mNextSendEventSeq; }
   S32 getNextRecvEventSeq() const { return mNextRecvEventSeq; }
   S32 getLastAckedEventSeq() const { return mLastAckedEventSeq; }

   // ---- tagged strings
   void enableStringTranslation(bool on);
   bool translatesStrings() const { return mStringTable != nullptr; }
   ConnectionStringTable* getStringTable() { return mStringTable; }
   void prepareTaggedArgument(const char* text);
   NetStringRef remoteString(U32 index) const;

   // ---- demo streams (nothing in the engine attaches them yet)
   enum DemoBlockType { DemoPacketBlock = 0, DemoSendTickBlock = 1 };
   /// Appends U16 (size | type << 12) and the data to the record stream, when attached.
   void recordDemoBlock(U32 type, U32 size, const void* data);
   /// Plays a recorded block back: a received packet, or a forced send.
   virtual void replayDemoBlock(U32 type, U32 size, const void* data);
   void attachDemoStreams(Stream* record, Stream* playback) { mDemoRecordStream = record; mDemoPlaybackStream = playback; }

   // ---- ghost part (sending side writes only the ghosting flag)
   void setGhostSending(bool on) { mGhostSending = on; }
   void setGhostReceiving(bool on) { mGhostReceiving = on; }

   // ---- state
   U32 getTypeFlags() const { return mTypeFlags; }
   void setTypeFlag(U32 flag) { mTypeFlags |= flag; }
   bool isConnectionToServer() const { return (mTypeFlags & ConnectionToServer) != 0; }
   bool isNetworkConnection() const { return (mTypeFlags & NetworkConnection) != 0; }
   bool isLocalConnection() const { return mRemoteConnection.getObject() != nullptr; }
   const NetAddressRecord& getNetAddress() const { return mNetAddress; }
   void setNetAddress(const NetAddressRecord& address) { mNetAddress = address; }
   void setRemoteConnection(NetConnection* peer) { mRemoteConnection = peer; }
   NetConnection* getRemoteConnection() const { return mRemoteConnection.getObject(); }
   const NetRate& getCurrentRate() const { return mCurRate; }
   const NetRate& getMaxRate() const { return mMaxRate; }
   U32 getNotifyCount() const;
   F32 getRoundTripTime() const { return mRoundTripTime; }
   F32 getPacketLoss() const { return mPacketLoss; }
   bool isAddedToLiveList() const { return mAddedToLiveList; }
   void setProtocolVersion(U32 version) { mProtocolVersion = version; }
   U32 getProtocolVersion() const { return mProtocolVersion; }
   bool isBeingRemoved() const { return mRemoving; }

   // handshake state (kept by the net interface)
   U32 mHandshakeSequence = 0;
   U32 mConnectState = NotConnected;
   U32 mHandshakeSendCount = 0;
   U32 mHandshakeSendTime = 0;
   U32 mChallengeDigest[4] = {0, 0, 0, 0};
   NetConnection* mNextPending = nullptr;

   static NetConnection* getConnectionList() { return gConnectionList; }
   NetConnection* getNext() const { return mNextConnection; }
   static NetConnection* findByAddress(const NetAddressRecord& address);
   static NetConnection* getLocalClientConnection() { return gLocalClientConnection; }
   static void setLocalClientConnection(NetConnection* c) { gLocalClientConnection = c; }
   /// The client's connection to its server (null when there is none).
   static NetConnection* getServerConnection() { return gServerConnection.getObject(); }
   static void setServerConnection(NetConnection* c) { gServerConnection = c; }
   static U32 getToServerPeriod();

   DECLARE_CONOBJECT(NetConnection);
   static void consoleInit();

protected:
   U32 mTypeFlags = 0;
   bool mAddedToLiveList = false;
   U32 mNetClassGroup = 0;
   U32 mProtocolVersion = 0;
   NetAddressRecord mNetAddress = {};
   SimObjectPtr<NetConnection> mRemoteConnection;
   bool mRemoving = false;

   U32 mLastUpdateTime = 0;
   U32 mSendCredit = 0;
   NetRate mCurRate, mMaxRate;
   F32 mRoundTripTime = 0;
   F32 mPacketLoss = 0;
   U32 mSimulatedLatency = 0;
   F32 mSimulatedLoss = 0;
   U32 mPingSendCount = 0;
   U32 mPingRetryCount = PingRetryLimit;
   U32 mLastPingSendTime = 0;

   SentPacketRecord* mNotifyQueueHead = nullptr;
   SentPacketRecord* mNotifyQueueTail = nullptr;

   EventEntry* mSendEventQueueHead = nullptr;
   EventEntry* mSendEventQueueTail = nullptr;
   EventEntry* mUnorderedSendEventQueueHead = nullptr;
   EventEntry* mUnorderedSendEventQueueTail = nullptr;
   EventEntry* mWaitSeqEvents = nullptr;
   EventEntry* mNotifyEventList = nullptr;
   bool mEventSending = true;
   S32 mNextSendEventSeq = 0;
   S32 mNextRecvEventSeq = 0;
   S32 mLastAckedEventSeq = -1;

   ConnectionStringTable* mStringTable = nullptr;
   Stream* mDemoRecordStream = nullptr;
   Stream* mDemoPlaybackStream = nullptr;
   bool mGhostSending = false;
   bool mGhostReceiving = false;

   NetConnection* mNextConnection = nullptr;
   NetConnection* mPrevConnection = nullptr;
   NetConnection* mNextTableHash = nullptr;

   static NetConnection* gConnectionList;
   static NetConnection* gHashTable[127];
   static SimObjectPtr<NetConnection> gLocalClientConnection;
   static SimObjectPtr<NetConnection> gServerConnection;

   void writeGhostPart(BitStream* stream);
   void readGhostPart(BitStream* stream);
   void unlinkLive();
};

/// A written packet held back for simulated latency.
class NetDelayEvent : public SimEvent
{
   U8 mBuffer[NetConnection::MaxPacketBytes];
   U32 mSize;

public:
   NetDelayEvent(const U8* data, U32 size);
   void fire(SimObject* object) override;
};

/// Pooled queue entries shared by every connection.
namespace EventEntryPool
{
   EventEntry* allocate();
   void free(EventEntry* entry);
}

/// Posts a remote command (argv[0] a tag) on the connection.
void postRemoteCommand(NetConnection* connection, S32 argc, const char** argv);

/// One argument kind of a remote command, written and read as the packets carry it.
void writeRemoteArgument(BitStream* stream, const char* text);
/// Reads one argument into buffer (256 bytes); false on an unknown form.
void readRemoteArgument(BitStream* stream, char* buffer);
