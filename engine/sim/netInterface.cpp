/*
 * Sorts incoming packets: traffic of an established connection goes to it by address, info packets
 * go to a handler, and the rest drive the connect handshake and disconnects. A client queues its
 * connection as pending, asks for a challenge, returns the digest with its request and waits for
 * an accept or a reject. The server recomputes the digest from address, sequence and secret, so it
 * builds no connection before a request verifies. Resends and time-outs happen in
 * expireStaleConnections, which has to be called again and again. connectLocal runs the same
 * exchange inside one process, without packets.
 */
#include "sim/netInterface.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "game/net/net.h"
#include "game/net/serverQuery.h"
#include "platform/gameInterface.h"
#include "platform/platformString.h"
#include "sim/netConnection.h"
#include "sim/netLog.h"

#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>
#include <sys/random.h>

static DemoNetInterface gNetInterface;
NetInterface* GNet = &gNetInterface;

NetInterface::NetInterface()
{
   mLastTimeoutCheck = 0;
}

// ---- challenge digest ----------------------------------------------------------------------------

namespace
{
   /// Deletes the connection unless a script callback already did.
   void deleteUnlessGone(const SimObjectPtr<NetConnection>& connection)
   {
      if (connection.isValid() && !connection->isDeleted())
         connection->deleteObject();
   }

   // c has to lie between 1 and 31, because a shift by 32 is undefined; the values in gMd5Shift
   // run from 4 to 23.
   inline U32 rotl(U32 x, U32 c) { return (x << c) | (x >> (32 - c)); }

   const U32 gMd5Shift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                              5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                              4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                              6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
   const U32 gMd5Table[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
      0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
      0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
      0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
      0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
      0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
      0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
}

// Runs the MD5 rounds over exactly one block of 16 words, from the standard start values. No
// padding or length is added, so the result differs from the MD5 of the same bytes taken as a
// message.
void NetInterface::md5Block(const U32 block[16], U32 out[4])
{
   const U32 start[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
   U32 a = start[0], b = start[1], c = start[2], d = start[3];
   for (U32 i = 0; i < 64; i++)
   {
      U32 f, g;
      if (i < 16)
      {
         f = (b & c) | (~b & d);
         g = i;
      }
      else if (i < 32)
      {
         f = (d & b) | (~d & c);
         // Each group of 16 steps reads every word of the block once, in its own order: this one
         // starts with words 1, 6, 11 and 0.
         g = (5 * i + 1) % 16;
      }
      else if (i < 48)
      {
         f = b ^ c ^ d;
         g = (3 * i + 5) % 16;
      }
      else
      {
         f = c ^ (b | ~d);
         g = (7 * i) % 16;
      }
      // The sum for the new b still needs the old a, so a is overwritten last and temp holds the
      // old d until then.
      const U32 temp = d;
      d = c;
      c = b;
      b = b + rotl(a + f + gMd5Table[i] + block[g], gMd5Shift[i]);
      a = temp;
   }
   out[0] = start[0] + a;
   out[1] = start[1] + b;
   out[2] = start[2] + c;
   out[3] = start[3] + d;
}

void NetInterface::generateSecret()
{
   mSecretGenerated = true;
   const S32 mode = gGame ? gGame->getJournalMode() : S32(GameInterface::JournalOff);
   // In playback the secret comes from the journal instead of the system, so the digests match
   // those of the recorded run.
   if (mode == GameInterface::JournalPlay)
   {
      for (U32& word : mSecret)
         GameInterface::journalReadU32(&word);
      return;
   }
   U8* bytes = reinterpret_cast<U8*>(mSecret);
   size_t got = 0;
   for (U32 tries = 0; got < sizeof(mSecret) && tries < 16; tries++)
   {
      const ssize_t n = getrandom(bytes + got, sizeof(mSecret) - got, 0);
      if (n > 0)
         got += size_t(n);
   }
   // Written in word order, as the playback loop above reads it.
   if (mode == GameInterface::JournalSave)
      for (U32 word : mSecret)
         GameInterface::journalWriteU32(word);
}

// Also marks the secret as generated, or the next digest would replace it with a random one.
// Digests handed out under the earlier secret no longer verify.
void NetInterface::setSecret(const U32 words[SecretWords])
{
   std::memcpy(mSecret, words, sizeof(mSecret));
   mSecretGenerated = true;
}

// Equal address, sequence and secret give an equal digest. The server can therefore check a
// request by computing the digest again and needs no list of the challenges it gave out.
void NetInterface::computeChallengeDigest(const NetAddressRecord& address, U32 sequence, U32 digest[4])
{
   if (!mSecretGenerated)
      generateSecret();
   U32 block[16];
   block[0] = address.type;
   // Packs the bytes with the first one highest: 1, 2, 3, 4 becomes 0x01020304.
   block[1] = U32(address.netNum[0]) << 24 | U32(address.netNum[1]) << 16 |
              U32(address.netNum[2]) << 8 | U32(address.netNum[3]);
   block[2] = address.port;
   block[3] = sequence;
   // Four words are taken, so the secret may have at most 12 to fit the block of 16.
   std::memcpy(block + 4, mSecret, sizeof(mSecret));
   md5Block(block, digest);
}

// ---- dispatch ----------------------------------------------------------------------------------------------

void NetInterface::dispatchPacket(const PacketEvent* event)
{
   // event->size includes the event's own header. A smaller size gives 0 instead of wrapping
   // round, and the cap matches the copy that processPacket makes.
   const U32 size = event->size > PacketEvent::sizeFor(0) ? U32(event->size - PacketEvent::sizeFor(0)) : 0;
   processPacket(event->sourceAddress, event->data, size > MaxPacketDataSize ? MaxPacketDataSize : size);
}

// size must not exceed MaxPacketDataSize, the length of the copy below; dispatchPacket sees to
// that, and another caller would have to do the same.
void NetInterface::processPacket(const NetAddressRecord& address, const U8* data, U32 size)
{
   if (!size)
      return;
   // The stream reads a private copy: handlers write their replies into the shared buffer.
   U8 copy[MaxPacketDataSize];
   std::memcpy(copy, data, size);
   BitStream stream(copy, S32(size));
   // The lowest bit of the first byte marks traffic of a connection, so the info and handshake
   // types have to be even numbers to get past this. Such traffic from an address without a
   // connection is dropped.
   if (copy[0] & 1)
   {
      if (NetConnection* connection = NetConnection::findByAddress(address))
         connection->receiveRawPacket(&stream);
      return;
   }
   U8 type = 0;
   stream.read(&type);
   // Tested before the switch, so a handshake type has to lie above MaxInfoPacketType to be seen
   // there.
   if (type <= MaxInfoPacketType)
   {
      handleInfoPacket(&address, type, &stream);
      return;
   }
   switch (type)
   {
   case ConnectChallengeRequest: answerChallenge(address, &stream); break;
   case ConnectRequest: onConnectionRequest(address, &stream); break;
   case ConnectChallengeResponse: onChallengeAnswer(address, &stream); break;
   case ConnectAccept: onRequestAccepted(address, &stream); break;
   case ConnectReject: onRequestRefused(address, &stream); break;
   case Disconnect: onDisconnectNotice(address, &stream); break;
   default: break;
   }
}

// The base class drops info packets. GNet points to a DemoNetInterface, whose override hands them
// to ServerQuery.
void NetInterface::handleInfoPacket(const NetAddressRecord*, U8, BitStream*)
{
}

void DemoNetInterface::handleInfoPacket(const NetAddressRecord* address, U8 type, BitStream* stream)
{
   ServerQuery::handleInfoPacket(address, type, stream);
}

// ---- client side --------------------------------------------------------------------------------------------

void NetInterface::addPendingConnection(NetConnection* connection)
{
   Con::printMessage("Adding a pending connection");
   connection->mNextPending = mPendingConnections;
   mPendingConnections = connection;
   connection->mHandshakeSendCount = 0;
   // The clock value names this attempt in the packets that follow. A later attempt from the same
   // process gets a higher number, and onConnectionRequest goes by that order when it replaces an
   // older connection.
   connection->mHandshakeSequence = Platform::getGameMilliseconds();
   connection->mConnectState = NetConnection::AwaitingChallengeResponse;
   connection->setTypeFlag(NetConnection::ConnectionToServer);
   requestChallenge(connection);
}

// Walking the addresses of the links lets the head and later entries be removed alike. A
// connection that is not in the list is left as it is.
void NetInterface::removePendingConnection(NetConnection* connection)
{
   for (NetConnection** walk = &mPendingConnections; *walk; walk = &(*walk)->mNextPending)
   {
      if (*walk == connection)
      {
         *walk = connection->mNextPending;
         connection->mNextPending = nullptr;
         return;
      }
   }
}

// The sequence has to match as well, so an answer to an earlier attempt at the same address finds
// nothing.
NetConnection* NetInterface::findPendingConnection(const NetAddressRecord& address, U32 sequence)
{
   for (NetConnection* walk = mPendingConnections; walk; walk = walk->mNextPending)
      if (Net::sameAddress(&walk->getNetAddress(), &address) && walk->mHandshakeSequence == sequence)
         return walk;
   return nullptr;
}

// Sends the first request and the resends alike. The count and time set here are what
// expireStaleConnections goes by.
void NetInterface::requestChallenge(NetConnection* connection)
{
   Con::printMessage("Sending Connect challenge Request");
   BitStream* out = BitStream::preparePacketStream();
   out->write(U8(ConnectChallengeRequest));
   out->write(connection->mHandshakeSequence);
   BitStream::sendPacketBuffer(&connection->getNetAddress());
   connection->mHandshakeSendCount++;
   connection->mHandshakeSendTime = Platform::getGameMilliseconds();
}

// The order of sequence, digest, class name and request data has to match the reads in
// onConnectionRequest. Resends come through here too, so writeRequestData may run several times
// for one connection.
void NetInterface::requestConnection(NetConnection* connection)
{
   BitStream* out = BitStream::preparePacketStream();
   out->write(U8(ConnectRequest));
   out->write(connection->mHandshakeSequence);
   for (U32 word : connection->mChallengeDigest)
      out->write(word);
   out->writeString(connection->getClassName());
   connection->writeRequestData(out);
   BitStream::sendPacketBuffer(&connection->getNetAddress());
   connection->mHandshakeSendCount++;
   connection->mHandshakeSendTime = Platform::getGameMilliseconds();
}

void NetInterface::onChallengeAnswer(const NetAddressRecord& address, BitStream* stream)
{
   U32 sequence = 0;
   stream->read(&sequence);
   if (stream->getError())
      return;
   if (NetLog::allow(NetLog::Traffic, address))
      Con::printMessage("Got Connect challenge Response");
   NetConnection* connection = findPendingConnection(address, sequence);
   // A repeated answer finds the connection in its next state and is dropped, so it does not
   // trigger another request.
   if (!connection || connection->mConnectState != NetConnection::AwaitingChallengeResponse)
      return;
   // Read into a local copy first, so a packet that is cut short leaves the stored digest
   // unchanged.
   U32 digest[4];
   for (U32& word : digest)
      stream->read(&word);
   if (stream->getError())
      return;
   std::memcpy(connection->mChallengeDigest, digest, sizeof(digest));
   // The request phase starts with a fresh count, so the resends spent on the challenge do not
   // shorten it.
   connection->mHandshakeSendCount = 0;
   connection->mConnectState = NetConnection::AwaitingConnectResponse;
   Con::printMessage("Sending Connect Request");
   requestConnection(connection);
}

void NetInterface::onRequestAccepted(const NetAddressRecord& address, BitStream* stream)
{
   U32 sequence = 0;
   stream->read(&sequence);
   if (stream->getError())
      return;
   NetConnection* connection = findPendingConnection(address, sequence);
   if (!connection || connection->mConnectState != NetConnection::AwaitingConnectResponse)
      return;
   const char* error = "";
   if (!connection->readAcceptData(stream, &error))
   {
      // Off the list before the callbacks run, so that the list does not point to an object they
      // delete. The success path below keeps the same order.
      removePendingConnection(connection);
      SimObjectPtr<NetConnection> keep(connection);
      connection->onConnectAcceptFailed(error);
      deleteUnlessGone(keep);
      return;
   }
   removePendingConnection(connection);
   connection->mConnectState = NetConnection::NotConnected;
   connection->setTypeFlag(NetConnection::NetworkConnection);
   SimObjectPtr<NetConnection> keep(connection);
   connection->onHandshakeComplete(true);
   // onHandshakeComplete may have deleted the connection, and then the remaining steps have
   // nothing to work on.
   if (keep.isNull())
      return;
   connection->onConnectionAdded();
   connection->setConnectSequence(sequence);
}

void NetInterface::onRequestRefused(const NetAddressRecord& address, BitStream* stream)
{
   U32 sequence = 0;
   stream->read(&sequence);
   if (stream->getError())
      return;
   NetConnection* connection = findPendingConnection(address, sequence);
   if (!connection)
      return;
   // A refusal is taken in either phase of the handshake, hence no test of the state. If the
   // reason cannot be read, the callback gets an empty text and the connection is dropped all the
   // same.
   removePendingConnection(connection);
   char reason[256];
   stream->readString(reason);
   SimObjectPtr<NetConnection> keep(connection);
   connection->onConnectRequestRejected(stream->getError() ? "" : reason);
   deleteUnlessGone(keep);
}

// ---- server side ------------------------------------------------------------------------------------------------

void NetInterface::answerChallenge(const NetAddressRecord& address, BitStream* stream)
{
   if (NetLog::allow(mAllowConnections ? NetLog::Traffic : NetLog::Refused, address))
   {
      char text[Net::MaxAddressText];
      Net::formatAddress(&address, text);
      Con::printMessage("Got Connect challenge Request from %s", text);
   }
   // The host gets no answer at all, not even a refusal; its client resends until it times out.
   if (!mAllowConnections)
      return;
   U32 sequence = 0;
   stream->read(&sequence);
   if (stream->getError())
      return;
   U32 digest[4];
   // The digest goes to the address it was computed from, so a host has to receive packets there
   // to be able to return it.
   computeChallengeDigest(address, sequence, digest);
   BitStream* out = BitStream::preparePacketStream();
   out->write(U8(ConnectChallengeResponse));
   out->write(sequence);
   for (U32 word : digest)
      out->write(word);
   BitStream::sendPacketBuffer(&address);
}

void NetInterface::sendConnectAccept(NetConnection* connection)
{
   BitStream* out = BitStream::preparePacketStream();
   out->write(U8(ConnectAccept));
   out->write(connection->mHandshakeSequence);
   connection->writeAcceptData(out);
   BitStream::sendPacketBuffer(&connection->getNetAddress());
}

void NetInterface::sendConnectReject(NetConnection* connection, const char* reason)
{
   sendConnectReject(connection->getNetAddress(), connection->mHandshakeSequence, reason);
}

void NetInterface::sendConnectReject(const NetAddressRecord& address, U32 sequence, const char* reason)
{
   // Without a text nothing is sent, and the client goes on resending until its own time-out.
   if (!reason || !reason[0])
      return;
   BitStream* out = BitStream::preparePacketStream();
   out->write(U8(ConnectReject));
   out->write(sequence);
   out->writeString(reason);
   BitStream::sendPacketBuffer(&address);
}

// Turns a verified request into a connection: first the digest, then an older connection at the
// address, the limit, the class, and last the game's reading of the request. A full server and a
// failed readRequestData are the two cases answered with a refusal; the other failures end without
// a reply.
void NetInterface::onConnectionRequest(const NetAddressRecord& address, BitStream* stream)
{
   if (!mAllowConnections)
      return;
   U32 sequence = 0;
   stream->read(&sequence);
   const bool sequenceRead = !stream->getError();
   U32 received[4] = {}, expected[4] = {};
   for (U32& word : received)
      stream->read(&word);
   bool verified = false;
   if (sequenceRead && !stream->getError())
   {
      computeChallengeDigest(address, sequence, expected);
      // Compared without an early exit, so the time taken tells nothing about the digest.
      U32 difference = 0;
      for (U32 i = 0; i < 4; i++)
         difference |= received[i] ^ expected[i];
      verified = difference == 0;
   }
   NetConnection* existing = sequenceRead ? NetConnection::findByAddress(address) : nullptr;
   const bool repeated = existing && existing->mHandshakeSequence == sequence;
   // Requests refused before a connection exists are logged at most once a minute per host.
   if (NetLog::allow(repeated || verified ? NetLog::Traffic : NetLog::Refused, address))
      Con::printMessage("Got Connect Request");
   // The same address and sequence mean that this request has been granted before, for example
   // when the accept was lost. It is sent again instead of building a second connection.
   if (repeated)
   {
      sendConnectAccept(existing);
      return;
   }
   if (!verified)
      return;

   if (existing)
   {
      // With an existing sequence of 5000, a request numbered 4000 is a late one and ignored,
      // while 9000 is a new attempt and replaces the connection.
      if (existing->mHandshakeSequence > sequence)
         return;
      existing->deleteObject();
   }

   char className[256];
   stream->readString(className);
   if (stream->getError())
      return;
   // Each connection holds several hundred kilobytes: their number is bounded.
   if (NetConnection::atConnectionLimit())
   {
      sendConnectReject(address, sequence, "CR_SERVERFULL");
      return;
   }
   // The class is checked before anything is built: only remotely creatable connections.
   AbstractClassRep* rep = AbstractClassRep::findClassRep(className);
   if (!rep || !AbstractClassRep::isDerivedFrom(rep, NetConnection::getStaticClassRep()))
      return;
   ConsoleObject* object = rep->create();
   NetConnection* connection = dynamic_cast<NetConnection*>(object);
   // Until registerObject has succeeded the object goes by plain delete; after that it has to go
   // through deleteObject.
   if (!connection || !connection->isRemotelyCreatable())
   {
      delete object;
      return;
   }
   if (!connection->registerObject())
   {
      delete connection;
      return;
   }
   connection->setNetAddress(address);
   connection->setTypeFlag(NetConnection::NetworkConnection);
   // Needed before the reject or accept is written, as both carry it; later it is how a repeated
   // request is recognized.
   connection->mHandshakeSequence = sequence;

   // The game's callbacks run inside these steps and may delete the object.
   SimObjectPtr<NetConnection> keep(connection);
   const char* error = "";
   const bool accepted = connection->readRequestData(stream, &error);
   if (keep.isNull())
      return;
   if (!accepted)
   {
      // Has to come before the deletion, since address and sequence are read from the connection.
      sendConnectReject(connection, error);
      connection->deleteObject();
      return;
   }
   connection->onHandshakeComplete(false);
   if (keep.isNull())
      return;
   connection->onConnectionAdded();
   connection->setConnectSequence(sequence);
   // Sent last, so a connection that onHandshakeComplete deleted is not announced to the client.
   sendConnectAccept(connection);
}

// ---- disconnect ---------------------------------------------------------------------------------------------------

void NetInterface::sendDisconnectNotice(NetConnection* connection, const char* reason)
{
   Con::printMessage("Issuing Disconnect packet.");
   BitStream* out = BitStream::preparePacketStream();
   out->write(U8(Disconnect));
   out->write(connection->mHandshakeSequence);
   out->writeString(reason ? reason : "");
   BitStream::sendPacketBuffer(&connection->getNetAddress());
}

void NetInterface::onDisconnectNotice(const NetAddressRecord& address, BitStream* stream)
{
   U32 sequence = 0;
   stream->read(&sequence);
   char reason[256];
   stream->readString(reason);
   if (stream->getError())
      return;
   NetConnection* connection = NetConnection::findByAddress(address);
   // The notice has to carry this connection's number, so a late one meant for an earlier
   // connection from the same address does not end the present one.
   if (!connection || connection->mHandshakeSequence != sequence)
      return;
   SimObjectPtr<NetConnection> keep(connection);
   connection->onConnectionDropped(reason);
   deleteUnlessGone(keep);
}

// ---- time-outs ------------------------------------------------------------------------------------------------------

void NetInterface::expireStaleConnections()
{
   NetLog::sweep();
   const U32 now = Platform::getGameMilliseconds();
   // The log sweep runs on each call, the checks below at most once per CheckInterval.
   if (now <= mLastTimeoutCheck + CheckInterval)
      return;
   // Callbacks may delete other connections: the lists are copied as tracked pointers.
   std::vector<SimObjectPtr<NetConnection>> pending;
   for (NetConnection* walk = mPendingConnections; walk; walk = walk->mNextPending)
      pending.emplace_back(walk);
   for (const SimObjectPtr<NetConnection>& walk : pending)
   {
      if (walk.isNull() || now <= walk->mHandshakeSendTime + ResendInterval)
         continue;
      // The first send already counts as 1. A limit of 3 would allow four sends in a phase: the
      // fourth makes the count 4, and the next check after ResendInterval gives up.
      if (walk->mHandshakeSendCount > MaxHandshakeResends)
      {
         removePendingConnection(walk);
         walk->onConnectRequestTimedOut();
         deleteUnlessGone(walk);
      }
      else if (walk->mConnectState == NetConnection::AwaitingChallengeResponse)
         requestChallenge(walk);
      else if (walk->mConnectState == NetConnection::AwaitingConnectResponse)
         requestConnection(walk);
   }
   mLastTimeoutCheck = now;

   std::vector<SimObjectPtr<NetConnection>> live;
   for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
      live.emplace_back(walk);
   for (const SimObjectPtr<NetConnection>& walk : live)
   {
      // A true result from checkKeepAlive means that the connection has timed out. isValid comes
      // first because an earlier callback in this loop may have deleted the object.
      if (walk.isValid() && walk->isNetworkConnection() && walk->checkKeepAlive(now))
      {
         walk->onConnectionTimedOut();
         deleteUnlessGone(walk);
      }
   }
}

// ---- script surface -------------------------------------------------------------------------------------------------

ConsoleFunction(allowConnections, void, 2, 2, "(bool) Whether this engine answers connect requests.")
{
   GNet->setAllowConnections(dAtob(argv[1]));
}

ConsoleMethod(NetConnection, connect, void, 3, 3, "(address) Connects to a server.")
{
   NetAddressRecord address;
   if (!Net::parseAddress(argv[2], &address))
   {
      Con::printError("NetConnection::connect: invalid address - %s", argv[2]);
      return;
   }
   // addPendingConnection sends its first packet at once, so the address has to be set before it.
   object->setNetAddress(address);
   GNet->addPendingConnection(object);
}

namespace
{
   // Returns an empty text on success and the reason otherwise. On failure both ends are deleted,
   // the caller's own object included.
   const char* connectLocal(NetConnection* clientObject)
   {
      // The game's callbacks run inside these steps and may delete either object.
      SimObjectPtr<NetConnection> client(clientObject);
      SimObjectPtr<NetConnection> server;
      const char* error = nullptr;
      // The server end is made from the client's own class name and has to pass the same
      // isRemotelyCreatable test as a request from the network.
      ConsoleObject* object = ConsoleObject::create(clientObject->getClassName());
      NetConnection* created = dynamic_cast<NetConnection*>(object);
      if (!created || !created->isRemotelyCreatable())
         delete object;
      else if (!created->registerObject())
         delete created;
      else
         server = created;
      if (server.isValid())
      {
         server->setTypeFlag(NetConnection::LocalClientConnection);
         server->mHandshakeSequence = client->mHandshakeSequence = 0;
         client->setRemoteConnection(server);
         server->setRemoteConnection(client);

         BitStream* stream = BitStream::preparePacketStream();
         client->writeRequestData(stream);
         // Back to the start, so that the other end reads what was just written; nothing is sent.
         // The accept data can go through the stream afterwards, because the request has been read
         // by then.
         stream->setPosition(0);
         // readRequestData has to run first: callbacks inside it may delete either object, which
         // the two tests after it then show.
         bool ok = server->readRequestData(stream, &error) && client.isValid() && server.isValid();
         if (ok)
         {
            stream = BitStream::preparePacketStream();
            server->writeAcceptData(stream);
            stream->setPosition(0);
            ok = client->readAcceptData(stream, &error);
         }
         if (ok)
         {
            client->onHandshakeComplete(true);
            if (server.isValid())
               server->onHandshakeComplete(false);
            // Both callbacks are done by now, and either may have deleted an end. In that case the
            // code falls through to the failure path, which deletes the one that is left.
            if (client.isValid() && server.isValid())
            {
               client->onConnectionAdded();
               server->onConnectionAdded();
               client->setConnectSequence(0);
               server->setConnectSequence(0);
               NetConnection::setLocalClientConnection(server);
               server->assignName("LocalClientConnection");
               return "";
            }
         }
      }
      // The text may live in an object about to go.
      static std::string failure;
      // Being static, the text outlives the call, but the next failure overwrites it, so a caller
      // has to copy it before connecting again.
      failure = error && error[0] ? error : "Unknown Error";
      deleteUnlessGone(server);
      deleteUnlessGone(client);
      return failure.c_str();
   }
}

ConsoleMethod(NetConnection, connectLocal, const char*, 2, 2, "() Connects to a server in this process.")
{
   // After a failure object is gone, so the lines below work with result alone.
   const char* result = connectLocal(object);
   char* buffer = Con::allocReturnBuffer(U32(std::strlen(result) + 1));
   std::strcpy(buffer, result);
   return buffer;
}

#ifdef ORVANE_TEST_SEAMS
ConsoleFunction(netSetChallengeSecret, void, 13, 13, "(w0 ... w11) Test builds: fixes the challenge secret.")
{
   // The 13 arguments are the function's name and 12 words. Base 0 lets strtoul take decimal as
   // well as 0x notation.
   U32 words[NetInterface::SecretWords];
   for (U32 i = 0; i < NetInterface::SecretWords; i++)
      words[i] = U32(std::strtoul(argv[1 + i], nullptr, 0));
   GNet->setSecret(words);
}

ConsoleFunction(netListEventClasses, const char*, 1, 1, "() Test builds: \"name id width\" lines of the event classes.")
{
   std::string out;
   const U32 count = AbstractClassRep::getClassCount(NetClassGroupGame, NetClassTypeEvent);
   const U32 width = AbstractClassRep::getClassIdBitSize(NetClassGroupGame, NetClassTypeEvent);
   for (U32 i = 0; i < count; i++)
   {
      AbstractClassRep* rep = AbstractClassRep::getClassByIndex(NetClassGroupGame, NetClassTypeEvent, i);
      // A class with id 3, where ids take 5 bits, gives a line such as "SomeEvent 3 5". An index
      // without a class rep still gets its line, with a question mark as the name.
      out += std::string(rep ? rep->getClassName() : "?") + " " + std::to_string(i) + " " +
             std::to_string(width) + "\n";
   }
   char* buffer = Con::allocReturnBuffer(U32(out.size() + 1));
   // The extra byte copies the terminator along with the text.
   std::memcpy(buffer, out.c_str(), out.size() + 1);
   return buffer;
}
#endif
