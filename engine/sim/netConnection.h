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
#include "sim/netObject.h"

#include <string>
#include <vector>

class BitStream;
class Stream;
class NetConnection;
class ConnectionStringTable;
class NetObject;
struct GhostRecord;
struct GhostUpdateRef;
struct CameraScopeInfo;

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
          OrderedEventWindow = 126, MaxPacketBytes = 1500, MaxQueuedEvents = 4096 };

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
      GhostUpdateRef* ghosts = nullptr;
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
   /// The reason the peer is told when this side deletes the connection.
   virtual void setDisconnectReason(const char*) {}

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
   /// Marks the connection to be dropped with "too many requests" (its queue is full, or the
   /// peer asked for a file while one is in flight); nothing more is queued on it.
   void onTooManyRequests();
   /// Drops a connection marked by onTooManyRequests (logged once); true when it went.
   bool dropIfTooManyRequests();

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

   // ---- ghosting (sending side: records, scope, updates; receiving side: the ghost table)
   enum { MaxGhostCount = 4096, GhostIdBitSize = 12, GhostLookupTableSize = 4096 };
   void setGhostSending(bool on) { enableGhostSending(on); }
   void setGhostReceiving(bool on) { enableGhostReceiving(on); }
   void enableGhostSending(bool on);
   void enableGhostReceiving(bool on);
   bool isGhostSending() const { return mGhostRecords != nullptr; }
   bool isGhostReceiving() const { return mLocalGhosts != nullptr; }
   bool isGhosting() const { return mGhosting; }
   void markInScope(NetObject* object);
   void pinToScope(NetObject* object);
   void unpinFromScope(NetObject* object);
   void killGhost(GhostRecord* record);
   void freeGhostRecord(GhostRecord* record);
   NetObject* getLocalGhost(S32 index) const;
   NetObject* getGhostedObject(S32 index) const;
   S32 findGhostIndex(NetObject* object) const;
   S32 getGhostsActive() const { return mGhostsActive; }
   void setScopeObject(NetObject* object);
   void activateGhosting();
   void resetGhosting();
   void clearGhostRecords();
   void writeGhostUpdates(BitStream* stream, SentPacketRecord* record);
   void readGhostUpdates(BitStream* stream);
   void onGhostsDelivered(SentPacketRecord* record);
   void onGhostsDropped(SentPacketRecord* record);
   void onGhostAlwaysObject(NetObject* object, U32 index);
   void registerNextGhostAlwaysObject(bool hadNewFiles);
   void stepGhostAlwaysQueue();
   void deleteLocalGhosts();
   /// Set while a ghost-always object registers after a download segment brought files.
   static bool filesDownloadedFlag() { return gFilesDownloaded; }
   void saveGhostDemoState(BitStream* stream);
   bool loadGhostDemoState(BitStream* stream);

   // ---- file downloads
   void requestNextDownload();
   bool startSendingFile(const char* name);
   void sendNextFileChunk();
   void onFileChunk(const U8* data, U32 length);
   void onFileSize(U32 size);
   bool isDownloadOutstanding() const { return !mMissingFiles.empty(); }
   /// A file is being sent and not all of it is queued yet.
   bool isSendingFile() const { return mSendingFile && mSendingOffset < mSendingSize; }
   void closeFileTransfers();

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
   /// True when the live network connections of clients reach `$Pref::Net::MaxConnections`.
   static bool atConnectionLimit();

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
   S32 mQueuedEvents = 0;       ///< entries on the two send queues
   bool mTooManyRequests = false;
   S32 mNextSendEventSeq = 0;
   S32 mNextRecvEventSeq = 0;
   S32 mLastAckedEventSeq = -1;

   ConnectionStringTable* mStringTable = nullptr;
   Stream* mDemoRecordStream = nullptr;
   Stream* mDemoPlaybackStream = nullptr;
   // ghosting
   GhostRecord** mGhostArray = nullptr;
   GhostRecord* mGhostRecords = nullptr;
   GhostRecord** mGhostLookup = nullptr;
   S32 mGhostZeroUpdateIndex = 0;
   S32 mGhostFreeIndex = 0;
   NetObject** mLocalGhosts = nullptr;
   bool mGhosting = false;
   bool mScoping = false;
   U32 mGhostingSequence = 0;
   S32 mGhostsActive = 0;
   SimObjectPtr<NetObject> mScopeObject;
   struct GhostSave
   {
      NetObject* object;
      U32 index;
   };
   std::vector<GhostSave> mGhostAlwaysSaveList;
   static bool gFilesDownloaded;
   friend class NetObject;
   void ghostPushNonZero(GhostRecord* record);
   void ghostPushToZero(GhostRecord* record);
   void ghostPushZeroToFree(GhostRecord* record);
   void ghostPushFreeToZero(GhostRecord* record);
   void ghostSwap(S32 a, S32 b);

   // downloads
   std::vector<std::string> mMissingFiles;
   Stream* mSendingFile = nullptr;
   U32 mSendingSize = 0, mSendingOffset = 0;
   std::vector<U8> mReceiveBuffer;
   U32 mReceiveSize = 0, mReceived = 0;
   bool mReceiveSizeKnown = false;
   bool mDownloadRequested = false;
   U32 mFilesDownloaded = 0;
   char mFileError[256] = "";

   NetConnection* mNextConnection = nullptr;
   NetConnection* mPrevConnection = nullptr;
   NetConnection* mNextTableHash = nullptr;

   static NetConnection* gConnectionList;
   static NetConnection* gHashTable[127];
   static SimObjectPtr<NetConnection> gLocalClientConnection;
   static SimObjectPtr<NetConnection> gServerConnection;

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

namespace NetDownload
{
   void consoleInit();
   /// Whether a file of this name may be sent or saved by a download.
   bool isTransferableName(const char* name);
}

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
