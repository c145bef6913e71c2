// Bit streams: raw bits, value codings, the string coding with prefix reuse and the static
// Huffman code, the growable streams and the shared packet stream.
#include "core/bitStream.h"
#include "console/consoleObject.h"
#include "game/net/net.h"
#include "math/mMathFn.h"
#include "platform/platformMemory.h"
#include <cstring>

// The string methods of all streams share this one coder. Its tables are built by the first call
// that needs them, not by the constructor.
HuffmanStringCoder gHuffProcessor;
InfiniteBitStream gChunkBuffer;
InfiniteBitStream gConversionBuffer;

namespace
{
U8 gPacketBuffer[BitStream::PacketBufferSize];
BitStream gPacketStream(gPacketBuffer, BitStream::PacketBufferSize);

// The sum is taken in 64 bits, so a large count added to a position near S32_MAX cannot wrap round
// and pass the test.
inline bool fitsLimit(S32 bitNum, S64 count, S32 limit) { return S64(bitNum) + count <= S64(limit); }
}

// ---- buffer --------------------------------------------------------------------------------

void BitStream::attachBuffer(void* data, S32 byteSize, S32 writeLimit)
{
   if (byteSize < 0)
      byteSize = 0;
   // Only the pointer is stored: the contents are neither copied nor cleared. An attached prefix
   // buffer stays attached across this call.
   dataPtr = static_cast<U8*>(data);
   bitNum = 0;
   bufSize = byteSize;
   maxReadBitNum = byteSize << 3;
   // The two limits may differ. preparePacketStream sets the read limit from the size it is given
   // and still lets writes use the whole packet buffer.
   maxWriteBitNum = (writeLimit < 0 ? byteSize : writeLimit) << 3;
   error = false;
   mReferenceFlag = false;
}

bool BitStream::setPosition(U32 pos)
{
   // Positions whose bit number would not fit are refused rather than wrapped.
   if (pos > U32(S32_MAX >> 3))
      return false;
   bitNum = S32(pos << 3);
   return true;
}

void BitStream::setCurPos(U32 bitPos)
{
   // A bit position that does not fit is ignored: the stream stays where it was and no error is
   // set.
   if (bitPos <= U32(S32_MAX))
      bitNum = S32(bitPos);
}

void BitStream::copyToStream(Stream* stream)
{
   // getPosition rounds up, so a partly filled last byte is copied whole: after 13 bits, two bytes
   // are written.
   stream->writeBytes(getPosition(), dataPtr);
}

// ---- raw bits ------------------------------------------------------------------------------

void BitStream::putBits(S32 bitCount, const void* bitPtr)
{
   if (bitCount == 0)
      return;
   // The whole count is tested before the first bit is stored, so a refused write changes neither
   // the buffer nor the position.
   if (bitCount < 0 || !fitsLimit(bitNum, bitCount, maxWriteBitNum))
   {
      error = true;
      return;
   }
   const U8* src = static_cast<const U8*>(bitPtr);
   for (S32 i = 0; i < bitCount; i++, bitNum++)
   {
      // Each bit is set or cleared on its own. The target need not be zeroed beforehand, a write
      // may start at any bit, and the other bits of a shared byte keep their values.
      const U8 mask = U8(1u << (bitNum & 7));
      if (src[i >> 3] & (1u << (i & 7)))
         dataPtr[bitNum >> 3] |= mask;
      else
         dataPtr[bitNum >> 3] &= U8(~mask);
   }
}

// Builds each output byte from two neighbouring source bytes. Reading 6 bits at position 5 takes
// three bits from byte 0 (shifted down by 5) and the rest from byte 1 (shifted up by 3). The last
// output byte is not masked: here its top two bits are stream bits 11 and 12, so a caller that
// needs exactly bitCount bits must mask them off, as readUnsigned does.
void BitStream::getBits(S32 bitCount, void* bitPtr)
{
   if (bitCount == 0)
      return;
   U8* dst = static_cast<U8*>(bitPtr);
   if (bitCount < 0 || !fitsLimit(bitNum, bitCount, maxReadBitNum))
   {
      // A failed read yields zeros rather than whatever the destination held.
      error = true;
      if (bitCount > 0)
         memset(dst, 0, size_t((bitCount + 7) >> 3));
      return;
   }
   const S32 byteCount = (bitCount + 7) >> 3;
   const S32 shift = bitNum & 7;
   const U8* src = dataPtr + (bitNum >> 3);
   // The last source byte that holds any of the bits: never read past it.
   const U8* last = dataPtr + ((bitNum + bitCount - 1) >> 3);
   for (S32 i = 0; i < byteCount; i++)
   {
      U32 v = U32(src[i]) >> shift;
      if (shift && src + i + 1 <= last)
         v |= U32(src[i + 1]) << (8 - shift);
      dst[i] = U8(v);
   }
   bitNum += bitCount;
}

bool BitStream::putFlag(bool val)
{
   if (!fitsLimit(bitNum, 1, maxWriteBitNum))
   {
      // The result is false here even when val is true, so a caller that branches on it, such as
      // writeString, goes on as if it had written a clear flag.
      error = true;
      return false;
   }
   const U8 mask = U8(1u << (bitNum & 7));
   if (val)
      dataPtr[bitNum >> 3] |= mask;
   else
      dataPtr[bitNum >> 3] &= U8(~mask);
   bitNum++;
   return val;
}

bool BitStream::getFlag()
{
   if (!fitsLimit(bitNum, 1, maxReadBitNum))
   {
      error = true;
      return false;
   }
   const bool ret = (dataPtr[bitNum >> 3] & (1u << (bitNum & 7))) != 0;
   bitNum++;
   return ret;
}

bool BitStream::readBytes(U32 size, void* dst)
{
   // The largest accepted size is 268,435,455 bytes, whose bit count of 2,147,483,640 still fits
   // an S32.
   if (size > U32(S32_MAX >> 3))
   {
      error = true;
      return true;
   }
   getBits(S32(size << 3), dst);
   return true;
}

bool BitStream::writeBytes(U32 size, const void* src)
{
   if (size > U32(S32_MAX >> 3))
   {
      error = true;
      return true;
   }
   putBits(S32(size << 3), src);
   return true;
}

// ---- values --------------------------------------------------------------------------------

void BitStream::writeUnsigned(U32 value, S32 n)
{
   if (n < 0 || n > 32)
   {
      error = true;
      return;
   }
   // Bits are stored little-endian, so the value's bytes in memory order are its bits in order.
   const U8 bytes[4] = { U8(value), U8(value >> 8), U8(value >> 16), U8(value >> 24) };
   putBits(n, bytes);
}

U32 BitStream::readUnsigned(S32 n)
{
   if (n < 0 || n > 32)
   {
      error = true;
      return 0;
   }
   U8 bytes[4] = { 0, 0, 0, 0 };
   getBits(n, bytes);
   U32 v = U32(bytes[0]) | (U32(bytes[1]) << 8) | (U32(bytes[2]) << 16) | (U32(bytes[3]) << 24);
   // Clears the stream bits that getBits may leave above the n requested ones. A width of 32 is
   // left out because shifting a 32-bit value by 32 is undefined.
   if (n != 32)
      v &= (1u << n) - 1;
   return v;
}

// Writes a sign flag and then the magnitude in n - 1 bits, n bits in total, so n must be at least
// 1. With n = 8 the range is -127 to 127, and -5 becomes a set flag followed by 5 in seven bits.
void BitStream::writeSignedInt(S32 value, S32 n)
{
   if (writeFlag(value < 0))
      writeUnsigned(U32(-S64(value)), n - 1);
   else
      writeUnsigned(U32(value), n - 1);
}

S32 BitStream::readSignedInt(S32 n)
{
   if (readFlag())
      return S32(-S64(readUnsigned(n - 1)));
   return S32(readUnsigned(n - 1));
}

S32 BitStream::rangedIntBits(S32 min, S32 max)
{
   // floorLog2(roundUpToPowerOf2(max - min + 1)), counted in 64 bits: a range wider than
   // 2^31 values needs all 32 bits, which the 32-bit power of two cannot express.
   const S64 span = S64(max) - S64(min) + 1;
   // A range with a single value takes no bits at all: the reader gets it back from min alone. For
   // 0 to 100 the span is 101, rounded up to 128, which gives 7 bits.
   if (span <= 1)
      return 0;
   if (span > S64(0x80000000u))
      return 32;
   return floorLog2(roundUpToPowerOf2(U32(span)));
}

void BitStream::writeRangedInt(S32 value, S32 min, S32 max)
{
   // Sends the offset from min, so both ends must pass the same min and max. The unsigned
   // subtraction wraps harmlessly for ranges wider than S32_MAX. For -5 in -10 to 10 the offset 5
   // goes out in 5 bits. The value must lie in the range, as it is not clamped.
   writeUnsigned(U32(value) - U32(min), rangedIntBits(min, max));
}

S32 BitStream::readRangedInt(S32 min, S32 max)
{
   return S32(readUnsigned(rangedIntBits(min, max)) + U32(min));
}

namespace
{
// The shift is done in 64 bits so that n = 32 gives 2^32 - 1.
inline F64 unitScale(S32 n) { return F64((U64(1) << n) - 1); }

// truncate(v) for a value that should lie in [0, top]; out-of-range values and NaN are
// held to the range instead of overflowing the conversion.
inline U32 truncateTo(F64 v, F64 top)
{
   // Written as a negated comparison so that NaN, which fails every ordered comparison, also ends
   // up as 0.
   if (!(v > 0.0))
      return 0;
   if (v > top)
      return U32(top);
   return U32(v);
}
}

void BitStream::writeUnitFloat(F32 f, S32 n)
{
   if (n < 0 || n > 32)
   {
      error = true;
      return;
   }
   const F64 top = unitScale(n);
   // With n = 8, 0.5 becomes 127.5, is stored as 127 and reads back as about 0.498. With n = 32
   // the scale rounds up to 2^32 as an F32, so 1.0 lands above top and truncateTo holds it there.
   writeUnsigned(truncateTo(F64(F32(f * F32(top))), top), n);
}

F32 BitStream::readUnitFloat(S32 n)
{
   // Zero bits are refused here, though the writer accepts them, because the scale would be 0 and
   // the division below would have no meaning.
   if (n <= 0 || n > 32)
   {
      error = true;
      return 0.0f;
   }
   return F32(readUnsigned(n)) / F32(unitScale(n));
}

void BitStream::writeSignedUnitFloat(F32 f, S32 n)
{
   if (n < 0 || n > 32)
   {
      error = true;
      return;
   }
   const F64 top = unitScale(n);
   // Maps -1..1 onto 0..top. Both ends of the range come back exactly, but 0 does not: with n = 8
   // it is stored as 127 and reads back as about -0.004.
   writeUnsigned(truncateTo(F64((f + 1.0f) * 0.5f * F32(top)), top), n);
}

F32 BitStream::readSignedUnitFloat(S32 n)
{
   if (n <= 0 || n > 32)
   {
      error = true;
      return 0.0f;
   }
   return F32(readUnsigned(n)) * 2.0f / F32(unitScale(n)) - 1.0f;
}

// Only the direction survives; readDirection returns a vector of length one. The heading spans
// twice the angle of the pitch, so its extra bit keeps the steps nearly equal: with n = 8 both are
// about 0.7 degrees.
void BitStream::writeDirection(const Point3F& v, S32 n)
{
   const F32 a = mAtan2F32(v.x, v.y) / M_PI_F;
   const F32 b = mAtan2F32(v.z, mSqrtF32(v.x * v.x + v.y * v.y)) / M_HALFPI_F;
   writeSignedUnitFloat(a, n + 1);
   writeSignedUnitFloat(b, n);
}

void BitStream::readDirection(Point3F* v, S32 n)
{
   const F32 a = readSignedUnitFloat(n + 1) * M_PI_F;
   const F32 b = readSignedUnitFloat(n) * M_HALFPI_F;
   // The heading is measured from the y axis towards x, which is why x takes the sine and y the
   // cosine.
   v->x = mCosF32(b) * mSinF32(a);
   v->y = mCosF32(b) * mCosF32(a);
   v->z = mSinF32(b);
}

void BitStream::writeClassIndex(U32 classId, U32 classType, U32 classGroup)
{
   if (classGroup >= U32(NetClassGroupsCount) || classType >= U32(NetClassTypesCount))
   {
      error = true;
      return;
   }
   writeUnsigned(classId, S32(AbstractClassRep::getClassIdBitSize(classGroup, classType)));
}

S32 BitStream::readClassIndex(U32 classType, U32 classGroup)
{
   // A bad group or type sets the error flag and reads nothing. An id out of range has already
   // been read when -1 is returned, and it leaves the error flag alone.
   if (classGroup >= U32(NetClassGroupsCount) || classType >= U32(NetClassTypesCount))
   {
      error = true;
      return -1;
   }
   const U32 v = readUnsigned(S32(AbstractClassRep::getClassIdBitSize(classGroup, classType)));
   // Ids run from 0 to count - 1: the count itself is out of range too.
   if (v >= AbstractClassRep::getClassCount(classGroup, classType))
      return -1;
   return S32(v);
}

// ---- strings -------------------------------------------------------------------------------

void BitStream::writeString(const char* text, S32 maxLen)
{
   if (!text)
      text = "";
   // The length travels in 8 bits and the prefix buffer holds 256 bytes.
   if (maxLen < 0)
      maxLen = 0;
   if (maxLen > 255)
      maxLen = 255;

   // The reuse flag is written only when a prefix buffer is attached. Writer and reader must
   // therefore both have one, holding the same previous string, or the reader takes the wrong bits
   // for the flag.
   if (stringBuffer)
   {
      S32 j = 0;
      while (j < maxLen && text[j] && stringBuffer[j] == text[j])
         j++;
      // The buffer is updated whether or not the prefix is reused, and cut at maxLen, so it holds
      // the same string the reader ends up with.
      strncpy(stringBuffer, text, size_t(maxLen));
      stringBuffer[maxLen] = 0;
      // Reuse needs at least three matching characters. After "weapon_a", the string "weapon_b"
      // matches seven, so the count 7 and then "b" are sent.
      if (writeFlag(j > 2))
      {
         writeUnsigned(U32(j), 8);
         gHuffProcessor.compressAndWriteString(this, text + j, maxLen - j);
         return;
      }
   }
   gHuffProcessor.compressAndWriteString(this, text, maxLen);
}

void BitStream::readString(char buffer[256])
{
   if (stringBuffer)
   {
      if (readFlag())
      {
         const S32 offset = S32(readUnsigned(8));
         if (error)
         {
            buffer[0] = 0;
            return;
         }
         // The rest goes after the reused prefix and must still fit the 256-byte buffer.
         if (!gHuffProcessor.readString(this, stringBuffer + offset, 256 - offset))
         {
            buffer[0] = 0;
            return;
         }
         strcpy(buffer, stringBuffer);
         return;
      }
   }
   gHuffProcessor.readString(this, buffer, 256);
   // A string sent without reuse must also be remembered, to match what writeString stored on its
   // side.
   if (stringBuffer)
      strcpy(stringBuffer, buffer);
}

void BitStream::writeHuffString(const char* text, S32 maxLen)
{
   gHuffProcessor.compressAndWriteString(this, text, maxLen);
}

void BitStream::readHuffString(char buffer[256])
{
   gHuffProcessor.readString(this, buffer, 256);
}

// ---- the shared packet stream --------------------------------------------------------------

BitStream* BitStream::preparePacketStream(S32 byteSize)
{
   // Never a size beyond the buffer itself: reads would run past it.
   if (byteSize <= 0 || byteSize > PacketBufferSize)
      byteSize = PacketBufferSize;
   // There is one shared stream for incoming and outgoing packets, so each call abandons whatever
   // the previous user had in it.
   gPacketStream.attachBuffer(gPacketBuffer, byteSize, PacketBufferSize);
   gPacketStream.setPosition(0);
   return &gPacketStream;
}

void BitStream::sendPacketBuffer(const NetAddress* address)
{
   // The length comes from the shared stream's current position, so the packet must be written
   // through that stream and sent before it is prepared again or moved.
   Net::sendDatagram(address, gPacketBuffer, gPacketStream.getPosition());
}

U8* BitStream::getPacketBuffer()
{
   return gPacketBuffer;
}

BitStream* BitStream::getPacketStream()
{
   return &gPacketStream;
}

// ---- growable streams ----------------------------------------------------------------------

ResizeBitStream::ResizeBitStream(U32 minSpace, U32 initialSize)
   : BitStream(nullptr, 0, 0)
{
   mMinSpace = minSpace;
   if (initialSize == 0)
      initialSize = minSpace * 2;
   U8* buf = static_cast<U8*>(dMalloc(initialSize ? initialSize : 1));
   memset(buf, 0, initialSize ? initialSize : 1);
   // The buffer can be attached only after the allocation; the base constructor ran with a null
   // pointer and zero limits.
   attachBuffer(buf, S32(initialSize));
}

ResizeBitStream::~ResizeBitStream()
{
   dFree(dataPtr);
}

// Moves the buffer, so pointers taken earlier from getBuffer or getBytePtr may no longer be valid.
// The bit position is kept, and bytes past the old size are zeroed.
void ResizeBitStream::resizeTo(U32 newSize)
{
   U8* buf = static_cast<U8*>(dRealloc(dataPtr, newSize ? newSize : 1));
   if (newSize > U32(bufSize))
      memset(buf + bufSize, 0, newSize - U32(bufSize));
   dataPtr = buf;
   bufSize = S32(newSize);
   maxReadBitNum = maxWriteBitNum = S32(newSize) << 3;
}

void ResizeBitStream::growForWrite()
{
   // With a minimum of 1500 and a 3000-byte buffer, position 1500 does not grow it, while position
   // 1501 grows it to 4501 bytes.
   if (getPosition() + mMinSpace > U32(bufSize))
      resizeTo(getPosition() + 2 * mMinSpace);
}

void ResizeBitStream::shrinkAfterRewind()
{
   const U32 size = getPosition() + 2 * mMinSpace;
   // Only ever a shrink: the allocation is kept and must hold the new size.
   if (size <= U32(bufSize))
   {
      bufSize = S32(size);
      maxReadBitNum = maxWriteBitNum = S32(size) << 3;
   }
}

void InfiniteBitStream::ensureRoom(U32 bytes)
{
   // Computed in 64 bits. If the needed size is too large for a bit position, nothing grows, and
   // the base class write then meets its limit and sets the error flag.
   const U64 need = U64(getPosition()) + mMinSpace + bytes;
   if (need > U64(bufSize) && need <= U64(S32_MAX >> 3))
      resizeTo(U32(need));
}

void InfiniteBitStream::putBits(S32 bitCount, const void* bitPtr)
{
   // An eighth of the count plus one byte covers a partial last byte, such as 2 bytes for 12 bits.
   // The value and string writers all end in putBits or putFlag, so these two overrides are enough
   // to make them grow.
   if (bitCount > 0)
      ensureRoom(U32(bitCount >> 3) + 1);
   BitStream::putBits(bitCount, bitPtr);
}

bool InfiniteBitStream::putFlag(bool val)
{
   ensureRoom(1);
   return BitStream::putFlag(val);
}

// ---- the Huffman code ----------------------------------------------------------------------

const U32 HuffmanStringCoder::csm_charFreqs[256] = {
   0,    0,    0,    0,    0,    0,    0,    0,    0,    329,  21,   0,    0,    0,    0,    0,
   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
   2809, 68,   0,    27,   0,    58,   3,    62,   4,    7,    0,    0,    15,   65,   554,  3,
   394,  404,  189,  117,  30,   51,   27,   15,   34,   32,   80,   1,    142,  3,    142,  39,
   0,    144,  125,  44,   122,  275,  70,   135,  61,   127,  8,    12,   113,  246,  122,  36,
   185,  1,    149,  309,  335,  12,   11,   14,   54,   151,  0,    0,    2,    0,    0,    211,
   0,    2090, 344,  736,  993,  2872, 701,  605,  646,  1552, 328,  305,  1240, 735,  1533, 1713,
   562,  3,    1775, 1149, 1469, 979,  407,  553,  59,   279,  31,   0,    0,    0,    68,   0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// Repeatedly joins the two lightest entries of a work list into a node until one root is left,
// then walks the tree to give each leaf its code. No table travels with the data, so both ends
// must build identical trees: changing the frequencies, the tie-breaking or the list order changes
// the codes and makes existing strings unreadable.
void HuffmanStringCoder::buildTables()
{
   if (mTablesBuilt)
      return;
   mTablesBuilt = true;

   mHuffLeaves.setSize(256);
   mHuffNodes.reserve(256);
   // Slot 0 is held back for the root, so the nodes made below start at index 1. The 255 joins and
   // this slot fill the 256 reserved entries.
   mHuffNodes.increment();
   for (U32 i = 0; i < 256; i++)
   {
      Leaf& leaf = mHuffLeaves[i];
      // Adding one gives symbols with a frequency of 0 a weight too, so each of the 256 byte
      // values gets a code.
      leaf.weight = csm_charFreqs[i] + 1;
      leaf.symbol = U8(i);
      leaf.code = 0;
      leaf.numBits = 0;
   }

   // The work list: node indexes, or -(k + 1) for leaf k.
   S16 work[256];
   S32 workCount = 256;
   for (S32 i = 0; i < 256; i++)
      work[i] = S16(-(i + 1));
   auto weightOf = [this](S16 entry) {
      return entry >= 0 ? mHuffNodes[U32(entry)].weight : mHuffLeaves[U32(-(entry + 1))].weight;
   };

   while (workCount > 1)
   {
      U32 m1 = 0xFFFFFFFFu, m2 = 0xFFFFFFFFu;
      S32 i1 = -1, i2 = -1;
      for (S32 i = 0; i < workCount; i++)
      {
         const U32 w = weightOf(work[i]);
         // The strict comparison lets the earlier entry win a tie, which is part of what fixes the
         // codes.
         if (w < m1)
         {
            m2 = m1;
            i2 = i1;
            m1 = w;
            i1 = i;
         }
         else if (w < m2)
         {
            m2 = w;
            i2 = i;
         }
      }

      Node node;
      node.weight = m1 + m2;
      node.index0 = work[i1];
      node.index1 = work[i2];
      mHuffNodes.push_back(node);

      // The new node takes the lower of the two places, and the last entry fills the higher one,
      // so the list stays packed while it shrinks by one.
      const S32 lo = i1 < i2 ? i1 : i2;
      const S32 hi = i1 < i2 ? i2 : i1;
      work[lo] = S16(mHuffNodes.size() - 1);
      if (hi != workCount - 1)
         work[hi] = work[workCount - 1];
      workCount--;
   }

   // The last node made is the root. Copying it to slot 0 lets decoding and generateCodes start at
   // index 0.
   mHuffNodes[0] = mHuffNodes[mHuffNodes.size() - 1];

   U32 scratchWord = 0;
   BitStream scratch(&scratchWord, 4);
   generateCodes(scratch, 0, 0);
}

// Walks the tree depth first, using scratch as the path from the root: one bit per level, 0 for
// index0 and 1 for index1. The path 0, 1, 1 gives code 6 with 3 bits, as the root's branch is the
// lowest bit and so the first one sent.
void HuffmanStringCoder::generateCodes(BitStream& scratch, S32 index, S32 depth)
{
   if (index < 0)
   {
      Leaf& leaf = mHuffLeaves[U32(-(index + 1))];
      const U8* bytes = scratch.getBuffer();
      U32 code = U32(bytes[0]) | (U32(bytes[1]) << 8) | (U32(bytes[2]) << 16) | (U32(bytes[3]) << 24);
      // Only the first depth bits are the code.
      if (depth < 32)
         code &= (1u << depth) - 1;
      leaf.code = code;
      leaf.numBits = U8(depth);
      return;
   }
   const Node node = mHuffNodes[U32(index)];
   const S32 pos = scratch.getCurPos();

   scratch.writeFlag(false);
   generateCodes(scratch, node.index0, depth + 1);

   // Steps back to this node's level so that the 1 overwrites the 0. Deeper bits from the first
   // branch remain in scratch, hence the mask at the leaf.
   scratch.setCurPos(U32(pos));
   scratch.writeFlag(true);
   generateCodes(scratch, node.index1, depth + 1);

   scratch.setCurPos(U32(pos));
}

// Writes a flag, the length in characters as 8 bits, and then either codes or plain bytes. Write
// failures show only in the stream's error flag, not in the result.
bool HuffmanStringCoder::compressAndWriteString(BitStream* stream, const char* text, S32 maxLen)
{
   buildTables();
   if (!text)
   {
      stream->writeFlag(false);
      stream->writeUnsigned(0, 8);
      return true;
   }
   if (maxLen < 0)
      maxLen = 0;
   if (maxLen > 255)
      maxLen = 255;
   const S32 len = S32(strnlen(text, size_t(maxLen)));

   S32 numBits = 0;
   for (S32 i = 0; i < len; i++)
      numBits += mHuffLeaves[U8(text[i])].numBits;

   // Plain bytes are used unless the codes are strictly shorter. Four characters needing 32 bits
   // go out plain, and 31 bits go out coded. An empty string takes the plain path.
   if (numBits >= len * 8)
   {
      stream->writeFlag(false);
      stream->writeUnsigned(U32(len), 8);
      stream->writeBytes(U32(len), text);
   }
   else
   {
      stream->writeFlag(true);
      stream->writeUnsigned(U32(len), 8);
      for (S32 i = 0; i < len; i++)
      {
         const Leaf& leaf = mHuffLeaves[U8(text[i])];
         const U8 code[4] = { U8(leaf.code), U8(leaf.code >> 8), U8(leaf.code >> 16), U8(leaf.code >> 24) };
         stream->writeBits(leaf.numBits, code);
      }
   }
   return true;
}

bool HuffmanStringCoder::readString(BitStream* stream, char* buffer, S32 capacity)
{
   buildTables();
   buffer[0] = 0;
   const bool compressed = stream->readFlag();
   const S32 len = S32(stream->readUnsigned(8));
   // The error flag is sticky, so a failure earlier in the stream also makes this return false,
   // with an empty string in the buffer.
   if (stream->getError())
      return false;
   if (len > capacity - 1)
   {
      stream->setError();
      return false;
   }
   if (compressed)
   {
      for (S32 i = 0; i < len; i++)
      {
         // Follows one bit per level from the root until a negative index marks a leaf. If the
         // stream runs out, readFlag keeps giving false, so the walk still reaches a leaf and the
         // loop ends; the result is then false.
         S32 index = 0;
         while (index >= 0)
            index = stream->readFlag() ? mHuffNodes[U32(index)].index1 : mHuffNodes[U32(index)].index0;
         buffer[i] = char(mHuffLeaves[U32(-(index + 1))].symbol);
      }
   }
   else
      stream->readBytes(U32(len), buffer);
   buffer[len] = 0;
   return !stream->getError();
}
