#pragma once
// The net interface: every datagram of the engine's UDP port arrives here and goes to its
// live connection, to the server query, or to the challenge handshake that creates
// connections. It also resends and times out handshakes, runs the keep-alive checks and
// builds the two halves of an in-process connection.
#include "platform/types.h"
#include "platform/event.h"

class BitStream;
class NetConnection;

class NetInterface
{
public:
   enum PacketTypes
   {
      MaxInfoPacketType = 22,
      ConnectChallengeRequest = 26,
      ConnectChallengeResponse = 30,
      ConnectRequest = 32,
      ConnectReject = 34,
      ConnectAccept = 36,
      Disconnect = 38,
   };
   enum { CheckInterval = 1500, ResendInterval = 2500, MaxHandshakeResends = 4, SecretWords = 12 };

   NetInterface();
   virtual ~NetInterface() {}
   virtual void dispatchPacket(const PacketEvent* event);
   /// Server-query packets (types up to 22).
   virtual void handleInfoPacket(const NetAddressRecord* address, U8 type, BitStream* stream);
   /// Handles one datagram's bytes from an address.
   void processPacket(const NetAddressRecord& address, const U8* data, U32 size);

   void addPendingConnection(NetConnection* connection);
   void removePendingConnection(NetConnection* connection);
   NetConnection* findPendingConnection(const NetAddressRecord& address, U32 sequence);
   void requestChallenge(NetConnection* connection);
   void requestConnection(NetConnection* connection);
   void sendConnectAccept(NetConnection* connection);
   void sendConnectReject(NetConnection* connection, const char* reason);
   void sendConnectReject(const NetAddressRecord& address, U32 sequence, const char* reason);
   void sendDisconnectNotice(NetConnection* connection, const char* reason);
   /// Resends and time-outs; keep-alive checks of live connections.
   void expireStaleConnections();

   void setAllowConnections(bool allow) { mAllowConnections = allow; }
   bool getAllowConnections() const { return mAllowConnections; }
   void computeChallengeDigest(const NetAddressRecord& address, U32 sequence, U32 digest[4]);
   void setSecret(const U32 words[SecretWords]);

   /// The MD5 block transform of one 16-word block from the standard start values.
   static void md5Block(const U32 block[16], U32 out[4]);

private:
   void generateSecret();
   void answerChallenge(const NetAddressRecord& address, BitStream* stream);
   void onConnectionRequest(const NetAddressRecord& address, BitStream* stream);
   void onChallengeAnswer(const NetAddressRecord& address, BitStream* stream);
   void onRequestAccepted(const NetAddressRecord& address, BitStream* stream);
   void onRequestRefused(const NetAddressRecord& address, BitStream* stream);
   void onDisconnectNotice(const NetAddressRecord& address, BitStream* stream);

   NetConnection* mPendingConnections = nullptr;
   U32 mLastTimeoutCheck = 0;
   bool mSecretGenerated = false;
   bool mAllowConnections = true;
   U32 mSecret[SecretWords] = {};
};

/// The engine's net interface (the server query rides on its info packets).
class DemoNetInterface : public NetInterface
{
public:
   void handleInfoPacket(const NetAddressRecord* address, U8 type, BitStream* stream) override;
};

/// The global net interface.
extern NetInterface* GNet;
