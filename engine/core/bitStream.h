#pragma once
// Bit-packed streams: network packets, chunk headers and object state.
//
// Bit n of the stream lives in byte n / 8 under the mask 1 << (n % 8): the least
// significant bit of each byte comes first, and multi-bit values are written least
// significant bit first. Strings use an optional 256-byte prefix buffer (a common prefix
// with the previous string is sent as a count) and a static Huffman code, so no table
// travels with the data. Any read or write that would pass its limit sets the error flag
// and does nothing; callers test getError() after reading.
#include "core/stream.h"
#include "core/tVector.h"
#include "math/mPoint.h"

struct NetAddressRecord;
typedef NetAddressRecord NetAddress;

class BitStream : public Stream
{
protected:
   U8* dataPtr;
   S32 bitNum;
   S32 bufSize;
   bool error;
   S32 maxReadBitNum;
   S32 maxWriteBitNum;
   char* stringBuffer;
   // Kept for the networking layer: a flag (cleared on attach and by clearReferenceFlag)
   // and a reference point.
   bool mReferenceFlag;
   Point3F mReferencePoint;

public:
   enum { PacketBufferSize = 1500 };

   BitStream(void* data, S32 byteSize, S32 writeLimit = -1)
   {
      stringBuffer = nullptr;
      mReferencePoint.set(0, 0, 0);
      attachBuffer(data, byteSize, writeLimit);
   }
   ~BitStream() override {}

   // --- Stream ------------------------------------------------------------------------------
   /// getBits(size * 8); always true (failures show in the error flag).
   bool readBytes(U32 size, void* dst) override;
   /// putBits(size * 8); always true (failures show in the error flag).
   bool writeBytes(U32 size, const void* src) override;
   bool supports(U32) const override { return true; }
   /// (bit position + 7) / 8.
   U32 getPosition() const override { return U32((bitNum + 7) >> 3); }
   /// bit position = byte position * 8.
   bool setPosition(U32 pos) override;
   U32 getStreamSize() override { return U32(bufSize); }
   void readString(char buffer[256]) override;
   void writeString(const char* text, S32 maxLen = 255) override;

   // --- raw bits ----------------------------------------------------------------------------
   virtual void putBits(S32 bitCount, const void* bitPtr);
   virtual void getBits(S32 bitCount, void* bitPtr);
   /// Writes one bit and returns it (false when the write limit is reached).
   virtual bool putFlag(bool val);
   /// Reads one bit (false when the read limit is reached).
   virtual bool getFlag();

   bool writeFlag(bool val) { return putFlag(val); }
   bool readFlag() { return getFlag(); }
   void writeBits(S32 bitCount, const void* bitPtr) { putBits(bitCount, bitPtr); }
   void readBits(S32 bitCount, void* bitPtr) { getBits(bitCount, bitPtr); }

   // --- buffer ------------------------------------------------------------------------------
   /// Position 0, read limit = size * 8, write limit = (limit < 0 ? size : limit) * 8,
   /// error and reference flags cleared.
   void attachBuffer(void* data, S32 byteSize, S32 writeLimit = -1);
   /// A 256-byte buffer for string prefix reuse, or null.
   void attachPrefixBuffer(char* buffer) { stringBuffer = buffer; }
   void clearReferenceFlag() { mReferenceFlag = false; }
   void setReferencePoint(const Point3F& p) { mReferencePoint = p; mReferenceFlag = true; }
   bool hasReferencePoint() const { return mReferenceFlag; }
   const Point3F& getReferencePoint() const { return mReferencePoint; }

   U8* getBuffer() { return dataPtr; }
   U8* getBytePtr() { return dataPtr + getPosition(); }
   S32 getCurPos() const { return bitNum; }
   void setCurPos(U32 bitPos);
   S32 getBitPosition() const { return bitNum; }
   S32 getReadBitLimit() const { return maxReadBitNum; }
   S32 getWriteBitLimit() const { return maxWriteBitNum; }
   void setMaxSizes(S32 readBytes, S32 writeBytes) { maxReadBitNum = readBytes << 3; maxWriteBitNum = writeBytes << 3; }
   void setMaxBitSizes(S32 readBits, S32 writeBits) { maxReadBitNum = readBits; maxWriteBitNum = writeBits; }
   /// read limit / 8 - getPosition().
   S32 getReadBytesLeft() const { return (maxReadBitNum >> 3) - S32(getPosition()); }
   /// True once the position has passed the whole buffer.
   bool isFull() const { return bitNum > (bufSize << 3); }
   bool getError() const { return error; }
   bool isValid() const { return !error; }
   void setError() { error = true; }
   void clearError() { error = false; }
   /// Writes the first getPosition() bytes of the buffer to another stream.
   void copyToStream(Stream* stream);

   // --- values ------------------------------------------------------------------------------
   /// The n low bits of value (n from 0 to 32).
   void writeUnsigned(U32 value, S32 n);
   /// n bits (0 to 32), masked to n bits.
   U32 readUnsigned(S32 n);
   void writeInt(S32 value, S32 n) { writeUnsigned(U32(value), n); }
   S32 readInt(S32 n) { return S32(readUnsigned(n)); }
   void writeSignedInt(S32 value, S32 n);
   S32 readSignedInt(S32 n);

   /// Bits needed for the range: floorLog2(roundUpToPowerOf2(max - min + 1)).
   static S32 rangedIntBits(S32 min, S32 max);
   void writeRangedInt(S32 value, S32 min, S32 max);
   S32 readRangedInt(S32 min, S32 max);
   void writeRangedU32(U32 value, U32 min, U32 max) { writeRangedInt(S32(value), S32(min), S32(max)); }
   U32 readRangedU32(U32 min, U32 max) { return U32(readRangedInt(S32(min), S32(max))); }

   /// truncate(f * (2^n - 1)) in n bits; f in [0, 1].
   void writeUnitFloat(F32 f, S32 n);
   F32 readUnitFloat(S32 n);
   /// truncate((f + 1) * 0.5 * (2^n - 1)) in n bits; f in [-1, 1].
   void writeSignedUnitFloat(F32 f, S32 n);
   F32 readSignedUnitFloat(S32 n);
   void writeFloat(F32 f, S32 n) { writeUnitFloat(f, n); }
   F32 readFloat(S32 n) { return readUnitFloat(n); }
   void writeSignedFloat(F32 f, S32 n) { writeSignedUnitFloat(f, n); }
   F32 readSignedFloat(S32 n) { return readSignedUnitFloat(n); }

   /// A unit vector as two angles: n + 1 bits of heading, n bits of pitch.
   void writeDirection(const Point3F& v, S32 n);
   void readDirection(Point3F* v, S32 n);

   /// A class id in the width the class registry gives its group and type.
   void writeClassIndex(U32 classId, U32 classType, U32 classGroup);
   /// -1 when the value is not a registered class id of that group and type.
   S32 readClassIndex(U32 classType, U32 classGroup);

   /// A string straight through the Huffman step (no prefix reuse).
   void writeHuffString(const char* text, S32 maxLen = 255);
   void readHuffString(char buffer[256]);

   // --- the shared packet stream ------------------------------------------------------------
   /// Attaches the shared 1,500-byte buffer with size n (1,500 when n is 0) and write limit
   /// 1,500, position 0, and returns the shared stream.
   static BitStream* preparePacketStream(S32 byteSize = 0);
   /// Sends the written bytes of the shared stream as one datagram.
   static void sendPacketBuffer(const NetAddress* address);
   static U8* getPacketBuffer();
   static BitStream* getPacketStream();
};

/// A bit stream that owns its buffer and can grow it.
class ResizeBitStream : public BitStream
{
protected:
   U32 mMinSpace;

   void resizeTo(U32 newSize);

public:
   /// Allocates initialSize bytes (twice minSpace when 0), limits at its end.
   ResizeBitStream(U32 minSpace = 1500, U32 initialSize = 0);
   ~ResizeBitStream() override;

   /// When position + minimum space passes the buffer, grows it to position + 2 x minimum
   /// space and sets both limits to the new size.
   void growForWrite();
   /// After a rewind to 0: size and both limits = position + 2 x minimum space.
   void shrinkAfterRewind();
   U32 getMinSpace() const { return mMinSpace; }
};

/// A growable stream whose writes never run out of room.
class InfiniteBitStream : public ResizeBitStream
{
   void ensureRoom(U32 bytes);

public:
   InfiniteBitStream() : ResizeBitStream(1500, 3000) {}

   void putBits(S32 bitCount, const void* bitPtr) override;
   bool putFlag(bool val) override;
   /// Rewinds to 0 and clears the error flag.
   void reset() { bitNum = 0; error = false; }
};

/// The static Huffman code of the string coding.
class HuffmanStringCoder
{
public:
   struct Node
   {
      U32 weight;
      S16 index0; ///< child for bit 0: a node index, or -(k + 1) for leaf k
      S16 index1; ///< child for bit 1
   };
   struct Leaf
   {
      U32 weight;
      U8 numBits;
      U8 symbol;
      U32 code;
   };

   HuffmanStringCoder() : mTablesBuilt(false) {}

   void buildTables();
   /// Writes text (at most maxLen bytes) with the Huffman step; null writes flag 0, length 0.
   bool compressAndWriteString(BitStream* stream, const char* text, S32 maxLen = 255);
   /// Reads one Huffman-step string into buffer at most capacity - 1 bytes long; a longer one
   /// sets the stream's error flag, stores "" and reads nothing more.
   bool readString(BitStream* stream, char* buffer, S32 capacity = 256);

   const Leaf& getLeaf(U32 symbol) { buildTables(); return mHuffLeaves[symbol]; }
   const Vector<Node>& getNodes() { buildTables(); return mHuffNodes; }

   static const U32 csm_charFreqs[256];

private:
   bool mTablesBuilt;
   Vector<Node> mHuffNodes;
   Vector<Leaf> mHuffLeaves;

   void generateCodes(BitStream& scratch, S32 index, S32 depth);
};

extern HuffmanStringCoder gHuffProcessor;

/// Growable streams for the chunk-file code.
extern InfiniteBitStream gChunkBuffer;
extern InfiniteBitStream gConversionBuffer;
