/*
 * Writes and checks the header of sequences and acknowledgements, and turns the peer's
 * acknowledgements into delivered or lost reports. writePacketHeader notes in mLastSeqRecvdAtSend
 * what had been received when a data packet left; once receiveRawPacket learns that packet
 * arrived, it moves mLastRecvAckAck up to the noted value, and later headers need fewer mask
 * bytes. A packet that fails a header check is dropped before any sequence state changes. The demo
 * functions save and restore this state in one fixed order.
 */
#include "sim/connectionProtocol.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "platform/platformString.h"

#include <cstring>

namespace
{
   bool gLogging = false;
   const char* const gTypeNames[] = {"DataPacket", "PingPacket", "AckPacket", "Invalid"};

   /// A 9-bit value widened against a running number: at or above it, less than 512 ahead.
   U32 widen(U32 bits, U32 reference)
   {
      // Only the low 9 bits travel. With bits 5 and reference 510 the first guess is 5, which lies
      // below 510, so the result is 517.
      U32 value = bits | (reference & ~U32(511));
      if (value < reference)
         value += 512;
      return value;
   }
}

S32 gNetBitsReceived = 0;

ConnectionProtocol::ConnectionProtocol()
{
   std::memset(mLastSeqRecvdAtSend, 0, sizeof(mLastSeqRecvdAtSend));
   // writePacketHeader increments before writing, so the first data packet carries sequence 1 and
   // 0 means nothing sent or received.
   mLastSeqRecvd = mHighestAckedSeq = mLastSendSeq = mAckMask = 0;
   mConnectSequence = mLastRecvAckAck = 0;
   mConnectionEstablished = false;
}

void ConnectionProtocol::setLogging(bool on)
{
   gLogging = on;
}

void ConnectionProtocol::writePacketHeader(BitStream* stream, PacketType type)
{
   // Pings and acks repeat the last data sequence, so they take no slot in the window and get no
   // report of their own.
   if (type == DataPacket)
      mLastSendSeq++;
   if (gLogging)
      Con::printMessage("build hdr %d %d", mLastSendSeq, S32(type));

   // Rounds the arrivals the peer may not know are acknowledged up to whole mask bytes: 10 of them
   // give (10 + 7) >> 3 = 2. Four bytes send the mask unmasked below, because shifting a 32-bit
   // value by 32 is undefined.
   U32 ackByteCount = (mLastSeqRecvd - mLastRecvAckAck + 7) >> 3;
   if (ackByteCount > 4)
      ackByteCount = 4;
   stream->writeFlag(true);
   stream->writeUnsigned(mConnectSequence & 1, 1);
   stream->writeUnsigned(mLastSendSeq & 511, 9);
   stream->writeUnsigned(mLastSeqRecvd & 511, 9);
   stream->writeUnsigned(U32(type), 2);
   stream->writeUnsigned(ackByteCount, 3);
   if (ackByteCount)
      stream->writeUnsigned(ackByteCount == 4 ? mAckMask : mAckMask & ((1u << (ackByteCount * 8)) - 1),
                            S32(ackByteCount * 8));
   if (type == DataPacket)
      mLastSeqRecvdAtSend[mLastSendSeq % SendTimeEntries] = mLastSeqRecvd;
}

void ConnectionProtocol::sendControlPacket(PacketType type, const char* trace)
{
   U8 buffer[16] = {};   // the bits after the header go to the peer too
   BitStream stream(buffer, sizeof(buffer));
   writePacketHeader(&stream, type);
   if (gLogging)
      Con::printMessage("%s %d", trace, mLastSendSeq);
   transmitPacket(&stream);
}

void ConnectionProtocol::sendPingPacket()
{
   sendControlPacket(PingPacket, "send ping");
}

void ConnectionProtocol::sendAckPacket()
{
   sendControlPacket(AckPacket, "send ack");
}

void ConnectionProtocol::receiveRawPacket(BitStream* stream)
{
   gNetBitsReceived = S32(stream->getStreamSize());

   stream->readFlag();
   const U32 parity = stream->readUnsigned(1);
   const U32 seqBits = stream->readUnsigned(9);
   const U32 ackBits = stream->readUnsigned(9);
   const U32 type = stream->readUnsigned(2);
   const U32 ackByteCount = stream->readUnsigned(3);
   if (stream->getError() || parity != (mConnectSequence & 1) || ackByteCount > 4 ||
       type == InvalidPacketType)
      return;
   const U32 peerMask = ackByteCount ? stream->readUnsigned(S32(ackByteCount * 8)) : 0;
   if (stream->getError())
      return;

   // An old sequence widens to a far higher one and fails the next test: after 100, an incoming 99
   // becomes 611, above the limit of 131.
   const U32 seq = widen(seqBits, mLastSeqRecvd);
   if (seq > mLastSeqRecvd + 31)
      return;
   const U32 highestAck = widen(ackBits, mHighestAckedSeq);
   if (highestAck > mLastSendSeq)
      return;

   if (gLogging)
   {
      for (U32 skipped = mLastSeqRecvd + 1; skipped < seq; skipped++)
         Con::printMessage("Not recv %d", skipped);
      Con::printMessage("Recv %d %s", seq, gTypeNames[type]);
   }

   // Bit n of the mask stands for sequence seq - n. If the mask is 1 and a data packet arrives two
   // ahead, it becomes binary 101, and the 0 marks the skipped packet.
   const U32 shift = seq - mLastSeqRecvd;
   mAckMask = shift >= 32 ? 0 : mAckMask << shift;
   if (type == DataPacket)
      mAckMask |= 1;

   // Reports run from the oldest unreported packet up to highestAck, whose own bit is bit 0.
   for (U32 j = mHighestAckedSeq + 1; j <= highestAck; j++)
   {
      const U32 back = highestAck - j;
      const bool delivered = back < 32 && ((peerMask >> back) & 1) != 0;
      if (gLogging)
         Con::printMessage("Ack %d %d", j, delivered ? 1 : 0);
      onPacketNotify(delivered);
      if (delivered)
      {
         mLastRecvAckAck = mLastSeqRecvdAtSend[j % SendTimeEntries];
         if (!mConnectionEstablished)
         {
            mConnectionEstablished = true;
            onProtocolEstablished();
         }
      }
   }
   // The mask remembers 32 arrivals, so older ones are given up.
   if (seq - mLastRecvAckAck > 32)
      mLastRecvAckAck = seq - 32;
   mHighestAckedSeq = highestAck;

   if (type == PingPacket)
      sendAckPacket();
   onPacketAccepted();

   if (seq != mLastSeqRecvd)
   {
      mLastSeqRecvd = seq;
      if (type == DataPacket)
         readPacketPayload(stream);
   }
}

void ConnectionProtocol::saveDemoState(BitStream* stream)
{
   // loadDemoState must read the same fields in the same order and widths.
   for (U32 entry : mLastSeqRecvdAtSend)
      stream->write(entry);
   stream->write(mLastSeqRecvd);
   stream->write(mHighestAckedSeq);
   stream->write(mLastSendSeq);
   stream->write(mAckMask);
   stream->write(mConnectSequence);
   stream->write(mLastRecvAckAck);
   stream->write(U8(mConnectionEstablished));
}

bool ConnectionProtocol::loadDemoState(BitStream* stream)
{
   for (U32& entry : mLastSeqRecvdAtSend)
      stream->read(&entry);
   stream->read(&mLastSeqRecvd);
   stream->read(&mHighestAckedSeq);
   stream->read(&mLastSendSeq);
   stream->read(&mAckMask);
   stream->read(&mConnectSequence);
   stream->read(&mLastRecvAckAck);
   U8 established = 0;
   stream->read(&established);
   mConnectionEstablished = established != 0;
   return true;
}

ConsoleFunction(DNetSetLogging, void, 2, 2, "(bool) Switches the connection packet traces on or off.")
{
   ConnectionProtocol::setLogging(dAtob(argv[1]));
}
