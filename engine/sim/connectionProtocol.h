#pragma once
// The lowest layer of a connection between two engines: the packet header (a 9-bit send
// sequence, the highest sequence received, a type and a mask of recent arrivals), pings and
// acks, and the delivered/lost report of every data packet sent, once each and in send order.
// It sends nothing by itself: the owner supplies the transport and the reactions.
#include "platform/types.h"

class BitStream;

class ConnectionProtocol
{
public:
   enum PacketType { DataPacket = 0, PingPacket = 1, AckPacket = 2, InvalidPacketType = 3 };
   enum { SendTimeEntries = 32, WindowLimit = 30 };

   ConnectionProtocol();
   virtual ~ConnectionProtocol() {}

   virtual void saveDemoState(BitStream* stream);
   virtual bool loadDemoState(BitStream* stream);
   /// Header checks, notifications and, for a new data packet, its payload.
   virtual void receiveRawPacket(BitStream* stream);
   virtual void transmitPacket(BitStream* stream) = 0;
   virtual void onPacketAccepted() = 0;
   virtual void onProtocolEstablished() = 0;
   virtual void onPacketNotify(bool delivered) = 0;
   virtual void readPacketPayload(BitStream* stream) = 0;

   /// A data packet first advances the send sequence.
   void writePacketHeader(BitStream* stream, PacketType type);
   void sendPingPacket();
   void sendAckPacket();
   /// True while 30 or more data packets wait for their report.
   bool isWindowFull() const { return mLastSendSeq - mHighestAckedSeq >= WindowLimit; }

   void setConnectSequence(U32 sequence) { mConnectSequence = sequence; }
   U32 getConnectSequence() const { return mConnectSequence; }
   U32 getLastSendSequence() const { return mLastSendSeq; }
   U32 getHighestReceived() const { return mLastSeqRecvd; }
   U32 getHighestAcked() const { return mHighestAckedSeq; }
   U32 getReceiveMask() const { return mAckMask; }
   bool isEstablished() const { return mConnectionEstablished; }

   static void setLogging(bool on);

protected:
   U32 mLastSeqRecvdAtSend[SendTimeEntries];
   U32 mLastSeqRecvd;
   U32 mHighestAckedSeq;
   U32 mLastSendSeq;
   U32 mAckMask;
   U32 mConnectSequence;
   U32 mLastRecvAckAck;
   bool mConnectionEstablished;

private:
   void sendControlPacket(PacketType type, const char* trace);
};
