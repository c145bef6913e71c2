// Bit streams: bit order, every value coding at its edges, strings with prefix reuse and the
// Huffman code, limits, growth and the shared packet stream.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include "console/consoleObject.h"
#include "core/bitStream.h"
#include "core/memStream.h"

namespace
{
// Writes values through a BitStream over a small zeroed array, reads them back through a second
// stream over the same bytes, and checks both the values and the exact number of bits used. The
// reader covers just the bytes the writer has reached, so it must be made after the writing is
// done. Failures are observed through the sticky error flag, because the reads themselves hand
// back zeros. The Huffman tests compare against the code table in gHuffProcessor, and the class
// index and packet tests work on process-wide tables and buffers.
struct Buffer
{
   U8 bytes[256];
   BitStream stream;
   // The array is cleared so that bits not yet written are 0, which the comparisons of whole bytes
   // rely on.
   Buffer() : stream(bytes, sizeof(bytes)) { memset(bytes, 0, sizeof(bytes)); }
   // A reader over what was written.
   BitStream reader() { return BitStream(bytes, S32(stream.getPosition())); }
};
}

TEST(BitStream, BitOrderLeastSignificantFirst)
{
   Buffer b;
   // The flags 1, 0, 1 take bits 0 to 2 and give 5. The value 5 starts at bit 3 and adds 5 << 3 =
   // 40, so the byte is 45, or 0b00101101.
   b.stream.writeFlag(true);
   b.stream.writeFlag(false);
   b.stream.writeFlag(true);
   b.stream.writeUnsigned(5, 3);
   EXPECT_EQ(b.bytes[0], 0b00101101);
   EXPECT_EQ(b.stream.getCurPos(), 6);
   // The byte position counts a started byte as whole: 6 bits are 1 byte.
   EXPECT_EQ(b.stream.getPosition(), 1u);

   // A value across a byte boundary keeps the bits of its neighbours.
   b.stream.writeUnsigned(0x3FF, 10);
   // Two of the ten bits fill bits 6 and 7 here and the other eight fill the next byte, for 16
   // bits in all.
   EXPECT_EQ(b.bytes[0], 0b11101101);
   EXPECT_EQ(b.bytes[1], 0xFF);
   EXPECT_EQ(b.stream.getPosition(), 2u);
}

TEST(BitStream, UnsignedAndRangedIntsAtTheirEdges)
{
   // Width 0 writes nothing and reads back as 0. Width 32 is an edge of its own, because a 32-bit
   // mask cannot be built by shifting 1 by 32.
   const struct { U32 value; S32 bits; } unsignedCases[] = {
      { 0, 0 }, { 1, 1 }, { 0x7F, 7 }, { 0xFF, 8 }, { 0x1FF, 9 }, { 0x7FFFFFFF, 31 },
      { 0xFFFFFFFF, 32 }, { 0x80000001, 32 }, { 0, 32 },
   };
   Buffer b;
   b.stream.writeFlag(true); // odd start so every value straddles bytes
   for (const auto& c : unsignedCases)
      b.stream.writeUnsigned(c.value, c.bits);
   b.stream.writeUnsigned(0xFFFFFFFF, 5); // only the low bits are kept
   BitStream r = b.reader();
   EXPECT_TRUE(r.readFlag());
   for (const auto& c : unsignedCases)
      EXPECT_EQ(r.readUnsigned(c.bits), c.value) << c.bits;
   EXPECT_EQ(r.readUnsigned(5), 31u);
   EXPECT_FALSE(r.getError());

   // The width follows from max - min: 0..63 needs 6 bits, 0..64 needs 7, and a range of one value
   // needs none. For S32_MIN..0 and -1..S32_MAX the difference is 2^31, which overflows a signed
   // subtraction and takes all 32 bits.
   const struct { S32 min, max, bits; } ranges[] = {
      { 0, 9, 4 }, { 0, 0, 0 }, { 0, 31, 5 }, { 0, 63, 6 }, { 0, 64, 7 }, { -5, 5, 4 },
      { 1000, 1001, 1 }, { S32_MIN, S32_MAX, 32 }, { S32_MIN, 0, 32 }, { -1, S32_MAX, 32 },
      { 0, S32_MAX, 31 },
   };
   for (const auto& c : ranges)
   {
      EXPECT_EQ(BitStream::rangedIntBits(c.min, c.max), c.bits) << c.min << ".." << c.max;
      Buffer rb;
      rb.stream.writeRangedInt(c.min, c.min, c.max);
      rb.stream.writeRangedInt(c.max, c.min, c.max);
      EXPECT_EQ(rb.stream.getCurPos(), 2 * c.bits);
      // A fixed view of 16 bytes, because the range 0..0 writes no bits and reader() would cover
      // no bytes at all.
      BitStream rr(rb.bytes, 16);
      EXPECT_EQ(rr.readRangedInt(c.min, c.max), c.min);
      EXPECT_EQ(rr.readRangedInt(c.min, c.max), c.max);
   }

   // The width includes the sign, so 10 bits reach 2^9 - 1 = 511 in both directions.
   const S32 signedCases[] = { 0, 1, -1, 511, -511 };
   Buffer sb;
   for (S32 v : signedCases)
      sb.stream.writeSignedInt(v, 10);
   BitStream sr = sb.reader();
   for (S32 v : signedCases)
      EXPECT_EQ(sr.readSignedInt(10), v);

   // A width beyond 32 bits is refused, not read past the value.
   Buffer eb;
   eb.stream.writeUnsigned(1, 33);
   EXPECT_TRUE(eb.stream.getError());
}

TEST(BitStream, UnitFloatsAndDirections)
{
   // The value is scaled to 0..2^bits - 1 and cut, not rounded: 0.5 * 255 = 127.5 is stored as
   // 127. In the signed form 0 is lost as well: it becomes 511 of 1023 and reads back as 2 * 511 /
   // 1023 - 1 = -1/1023. NaN must end at the bottom of the range instead of reaching an integer
   // conversion.
   const struct { F32 f; S32 bits; bool isSigned; F32 want; } cases[] = {
      { 0.0f, 8, false, 0.0f },  { 1.0f, 8, false, 1.0f },   { 0.5f, 8, false, 127.0f / 255.0f },
      { 1.0f, 1, false, 1.0f },  { 1.0f, 32, false, 1.0f },  { 2.0f, 8, false, 1.0f }, // held to the range
      { -0.5f, 8, false, 0.0f }, { -1.0f, 10, true, -1.0f }, { 1.0f, 10, true, 1.0f },
      { 0.0f, 10, true, -1.0f / 1023.0f }, { NAN, 8, true, -1.0f },
   };
   for (const auto& c : cases)
   {
      Buffer b;
      if (c.isSigned)
         b.stream.writeSignedUnitFloat(c.f, c.bits);
      else
         b.stream.writeUnitFloat(c.f, c.bits);
      EXPECT_EQ(b.stream.getCurPos(), c.bits);
      // Eight bytes are enough for the widest case, 32 bits.
      BitStream r(b.bytes, 8);
      const F32 got = c.isSigned ? r.readSignedUnitFloat(c.bits) : r.readUnitFloat(c.bits);
      EXPECT_NEAR(got, c.want, 1e-6) << c.f << " in " << c.bits;
   }

   // All are unit vectors. The two along z have x and y both 0, where an angle about z is
   // undefined.
   const Point3F dirs[] = { Point3F(0, 1, 0), Point3F(1, 0, 0), Point3F(0, 0, 1), Point3F(0, 0, -1),
                            Point3F(-0.6f, -0.8f, 0), Point3F(0.48f, 0.6f, 0.64f) };
   for (const Point3F& d : dirs)
   {
      Buffer b;
      b.stream.writeDirection(d, 12);
      // A width of 12 costs 2 * 12 + 1 = 25 bits for the whole vector.
      EXPECT_EQ(b.stream.getCurPos(), 25);
      BitStream r = b.reader();
      Point3F got;
      r.readDirection(&got, 12);
      EXPECT_NEAR(got.x, d.x, 2e-3);
      EXPECT_NEAR(got.y, d.y, 2e-3);
      EXPECT_NEAR(got.z, d.z, 2e-3);
   }
}

TEST(BitStream, LimitsSetTheErrorFlag)
{
   U8 data[2] = { 0xFF, 0xFF };
   BitStream r(data, 2);
   r.readUnsigned(9); // 7 bits left
   // Preset to a pattern that is not zero, so that the cleared low byte after the failed read is
   // visible. The position stays at 9, so a failed read uses up nothing.
   U32 v = 0xDEADBEEF;
   r.readBits(8, &v);
   EXPECT_TRUE(r.getError());
   EXPECT_EQ(v & 0xFF, 0u);
   EXPECT_EQ(r.getCurPos(), 9);

   BitStream f(data, 1);
   f.readUnsigned(8);
   // Reading up to the exact end is no error. The flag is set by the first bit beyond it.
   EXPECT_FALSE(f.getError());
   // The data is all ones, so false can come just from the refusal.
   EXPECT_FALSE(f.readFlag());
   EXPECT_TRUE(f.getError());

   U8 out[2] = { 0, 0 };
   BitStream w(out, 2, 1); // write limit one byte
   w.writeUnsigned(0x7F, 7);
   EXPECT_TRUE(w.writeFlag(true));
   // writeFlag returns the flag it wrote. Getting false for a true flag therefore means that the
   // ninth bit was refused.
   EXPECT_FALSE(w.writeFlag(true));
   EXPECT_TRUE(w.getError());
   // The error stays set until it is cleared. Without this the check after the next write would
   // pass on the old failure.
   w.clearError();
   w.setPosition(0);
   w.writeUnsigned(0x1FF, 9);
   EXPECT_TRUE(w.getError());
   // This byte was already 0xFF from the 7 bits and the flag above, so the zero in out[1] is what
   // shows that no part was written.
   EXPECT_EQ(out[0], 0xFF); // nothing of the failed write landed
   EXPECT_EQ(out[1], 0x00);
   // The read limit is still the full two bytes, independent of the write limit of one.
   EXPECT_EQ(w.getReadBytesLeft(), 2);

   // Byte reads through the Stream interface share the limit.
   BitStream s(data, 2);
   // Starts at 1 so that the zero left by the failed four-byte read shows.
   U32 word = 1;
   EXPECT_TRUE(s.read(&word)); // always true; the flag tells
   EXPECT_TRUE(s.getError());
   EXPECT_EQ(word, 0u);
   // This many bytes is 2^32 bits, which would wrap to 0 in 32 bits and look like a valid
   // position.
   EXPECT_FALSE(s.setPosition(0x20000000u));
}

TEST(BitStream, BytesAtBitPositionsAndCopy)
{
   Buffer b;
   // Three odd bits first, so that neither of the following values starts on a byte boundary.
   b.stream.writeUnsigned(3, 3);
   b.stream.writeU32(0x12345678);
   b.stream.write(U16(0xBEEF));
   EXPECT_EQ(b.stream.getPosition(), 7u); // 51 bits
   BitStream r = b.reader();
   U32 word;
   U16 half;
   EXPECT_EQ(r.readUnsigned(3), 3u);
   r.readU32(&word);
   r.read(&half);
   EXPECT_EQ(word, 0x12345678u);
   EXPECT_EQ(half, 0xBEEF);

   U8 copy[16] = {};
   MemStream mem(sizeof(copy), copy, false, true);
   b.stream.copyToStream(&mem);
   // Whole bytes are copied: 51 bits take 7 bytes, the last with 5 unused bits.
   EXPECT_EQ(mem.getPosition(), 7u);
   EXPECT_EQ(memcmp(copy, b.bytes, 7), 0);
}

TEST(BitStreamHuffman, CodeIsPrefixFreeAndRoundTripsEveryByte)
{
   // Every code is at most 32 bits, and the code lengths fill the tree exactly.
   F64 kraft = 0;
   for (U32 s = 0; s < 256; s++)
   {
      const HuffmanStringCoder::Leaf& leaf = gHuffProcessor.getLeaf(s);
      ASSERT_GE(leaf.numBits, 1);
      ASSERT_LE(leaf.numBits, 32);
      EXPECT_EQ(leaf.symbol, s);
      // Adds up 2^-length over all codes. A tree without unused branches gives exactly 1, as
      // lengths 1, 2 and 2 give 0.5 + 0.25 + 0.25. Powers down to 2^-32 add without rounding in a
      // double.
      kraft += std::ldexp(1.0, -leaf.numBits);
      for (U32 t = 0; t < 256; t++)
      {
         const HuffmanStringCoder::Leaf& other = gHuffProcessor.getLeaf(t);
         // A longer code cannot be a prefix of a shorter one, and that pair is tested when the
         // roles are swapped. Codes of equal length go on, which also catches duplicates.
         if (t == s || other.numBits < leaf.numBits)
            continue;
         // Codes are sent from the lowest bit, so a prefix is the low part of the longer code. The
         // mask is 64 bits wide because numBits may be 32.
         const U64 mask = (U64(1) << leaf.numBits) - 1;
         EXPECT_NE(other.code & mask, leaf.code) << s << " is a prefix of " << t;
      }
   }
   EXPECT_DOUBLE_EQ(kraft, 1.0);
   // Frequent letters get short codes.
   EXPECT_LT(gHuffProcessor.getLeaf('e').numBits, gHuffProcessor.getLeaf('Q').numBits);
   // A rare byte costs more than its 8 raw bits, which is why strings can also be sent raw.
   EXPECT_GT(gHuffProcessor.getLeaf(0xFF).numBits, 8);

   // Each byte value's code decodes back to it through the tree.
   for (U32 s = 0; s < 256; s++)
   {
      const HuffmanStringCoder::Leaf& leaf = gHuffProcessor.getLeaf(s);
      U8 bytes[8] = {};
      BitStream w(bytes, 8);
      w.writeUnsigned(leaf.code, leaf.numBits);
      BitStream r(bytes, 8);
      const Vector<HuffmanStringCoder::Node>& nodes = gHuffProcessor.getNodes();
      // The walk starts at the root, node 0. A negative index is a leaf holding symbol s as -(s +
      // 1), so symbol 0 becomes -1 and stays distinct from the root.
      S32 index = 0;
      while (index >= 0)
         index = r.readFlag() ? nodes[U32(index)].index1 : nodes[U32(index)].index0;
      EXPECT_EQ(U32(-(index + 1)), s);
      EXPECT_EQ(r.getCurPos(), leaf.numBits);
   }

   // Strings of all non-zero byte values, in pieces that go raw and coded.
   std::string all;
   for (int c = 1; c < 256; c++)
      all += char(c);
   // Cuts the 255 characters into three pieces of 85, each small enough for the buffer even when
   // sent raw. Zero is left out because it ends a C string.
   for (size_t start = 0; start < all.size(); start += 85)
   {
      const std::string piece = all.substr(start, 85);
      Buffer b;
      b.stream.writeString(piece.c_str());
      BitStream r = b.reader();
      char got[256];
      r.readString(got);
      EXPECT_EQ(std::string(got), piece);
      EXPECT_FALSE(r.getError());
   }
}

TEST(BitStreamHuffman, CodedOrRawByTheFirstBit)
{
   const struct { const char* text; bool coded; } cases[] = {
      { "etao", true }, { "zzqx", false }, { "", false }, { "hello world", true }, { "\x80\x81", false },
   };
   for (const auto& c : cases)
   {
      Buffer b;
      b.stream.writeString(c.text);
      U32 huffBits = 0;
      for (const char* p = c.text; *p; p++)
         huffBits += gHuffProcessor.getLeaf(U8(*p)).numBits;
      const U32 len = U32(strlen(c.text));
      // Coding is chosen when it is strictly shorter. The empty text compares 0 < 0 and so goes
      // raw.
      EXPECT_EQ(huffBits < len * 8, c.coded) << c.text;
      BitStream r = b.reader();
      EXPECT_EQ(r.readFlag(), c.coded) << c.text;
      EXPECT_EQ(r.readUnsigned(8), len);
      // The header is 9 bits, one flag and an 8-bit length. Raw "zzqx" therefore takes 9 + 32 = 41
      // bits.
      EXPECT_EQ(b.stream.getCurPos(), S32(9 + (c.coded ? huffBits : len * 8)));
   }

   // A null text is written as the empty one; longer texts stop at the maximum.
   Buffer n;
   n.stream.writeString(nullptr);
   // The text is cut to 255, the most an 8-bit length can tell. Sent raw it would need 9 + 2040
   // bits, one bit more than the buffer has, so it fits because 'a' has a short code.
   n.stream.writeString(std::string(300, 'a').c_str());
   n.stream.writeString("abcdef", 3);
   BitStream r = n.reader();
   char got[256];
   r.readString(got);
   EXPECT_STREQ(got, "");
   r.readString(got);
   EXPECT_EQ(std::string(got), std::string(255, 'a'));
   r.readString(got);
   EXPECT_STREQ(got, "abc");
}

TEST(BitStreamHuffman, PrefixReuse)
{
   // Both ends must start from the same text, and each needs its own copy because every string
   // replaces it.
   char writerPrefix[256] = "player1";
   char readerPrefix[256] = "player1";
   Buffer b;
   b.stream.attachPrefixBuffer(writerPrefix);
   // Six characters match the prefix, so the number 6 and the text "2" are sent. The buffer then
   // holds "player2", which the next string is compared with.
   b.stream.writeString("player2");
   b.stream.writeString("plaza");   // common prefix "pla": reused
   b.stream.writeString("pig");     // common prefix of 1: sent whole
   // The buffer follows each string, including one that was sent whole.
   EXPECT_STREQ(writerPrefix, "pig");

   // Read without a prefix buffer to see the layout itself: a flag, then an 8-bit reuse count if
   // it is set, then the remaining text.
   BitStream raw = b.reader();
   EXPECT_TRUE(raw.readFlag());
   EXPECT_EQ(raw.readUnsigned(8), 6u);
   char piece[256];
   raw.readHuffString(piece);
   EXPECT_STREQ(piece, "2");
   EXPECT_TRUE(raw.readFlag());
   EXPECT_EQ(raw.readUnsigned(8), 3u);
   raw.readHuffString(piece);
   EXPECT_STREQ(piece, "za");
   EXPECT_FALSE(raw.readFlag());
   raw.readHuffString(piece);
   EXPECT_STREQ(piece, "pig");

   BitStream r = b.reader();
   r.attachPrefixBuffer(readerPrefix);
   const char* want[] = { "player2", "plaza", "pig" };
   for (const char* w : want)
   {
      char got[256];
      r.readString(got);
      EXPECT_STREQ(got, w);
   }
   EXPECT_FALSE(r.getError());
}

TEST(BitStreamHuffman, BadPrefixLengthsFailSafely)
{
   // The limit is offset + len <= 255, which leaves room for the terminator in 256 bytes: 250 + 5
   // passes and 250 + 6 does not.
   const struct { U32 offset; U32 len; bool ok; } cases[] = {
      { 250, 5, true }, { 250, 6, false }, { 255, 0, true }, { 255, 1, false }, { 3, 255, false },
   };
   for (const auto& c : cases)
   {
      // The header is put together by hand, so that it can claim combinations of lengths that do
      // not fit.
      Buffer b;
      b.stream.writeFlag(true);
      b.stream.writeUnsigned(c.offset, 8);
      b.stream.writeFlag(false);
      b.stream.writeUnsigned(c.len, 8);
      for (U32 i = 0; i < c.len; i++)
         b.stream.writeUnsigned('x', 8);
      b.stream.writeUnsigned(0x5A, 8); // what follows must stay unread on failure
      char prefix[256];
      // Fills the prefix to its full 255 characters, so every offset in the table points into real
      // text.
      memset(prefix, 'p', sizeof(prefix) - 1);
      prefix[255] = 0;
      BitStream r = b.reader();
      r.attachPrefixBuffer(prefix);
      char got[256];
      r.readString(got);
      EXPECT_EQ(r.getError(), !c.ok) << c.offset << "+" << c.len;
      if (c.ok)
         EXPECT_EQ(strlen(got), c.offset + c.len);
      else
      {
         EXPECT_STREQ(got, "");
         // The reader stops after the 1 + 8 + 1 + 8 = 18 header bits and takes none of the
         // characters.
         EXPECT_EQ(r.getCurPos(), 18);
      }
   }
}

namespace
{
// Derives from AbstractClassRep to reach its static class tables; no object of it is made. The
// tables belong to the whole program.
struct ClassCounts : AbstractClassRep
{
   // Count and width are stored separately and not checked against each other, so the caller has
   // to pass a width that can hold every index.
   static void set(U32 group, U32 type, U32 count, U32 bits)
   {
      NetClassCount[group][type] = count;
      NetClassBitSize[group][type] = bits;
   }
   static U32 count(U32 group, U32 type) { return NetClassCount[group][type]; }
   static U32 bits(U32 group, U32 type) { return NetClassBitSize[group][type]; }
};
}

TEST(BitStream, ClassIndexes)
{
   // Saved first, because the real registrations must be put back at the end.
   const U32 oldCount = ClassCounts::count(NetClassGroupGame, NetClassTypeEvent);
   const U32 oldBits = ClassCounts::bits(NetClassGroupGame, NetClassTypeEvent);
   ClassCounts::set(NetClassGroupGame, NetClassTypeEvent, 5, 3);

   // Three bits can carry 0 to 7 but just five classes exist, so 5 and 7 arrive intact and must
   // still be turned down with -1.
   const struct { U32 id; S32 want; } cases[] = { { 0, 0 }, { 4, 4 }, { 5, -1 }, { 7, -1 } };
   for (const auto& c : cases)
   {
      Buffer b;
      b.stream.writeClassIndex(c.id, NetClassTypeEvent, NetClassGroupGame);
      EXPECT_EQ(b.stream.getCurPos(), 3);
      BitStream r = b.reader();
      EXPECT_EQ(r.readClassIndex(NetClassTypeEvent, NetClassGroupGame), c.want) << c.id;
   }
   Buffer bad;
   // The number of types is one past the last valid type, so it must be refused before it indexes
   // the tables.
   bad.stream.writeClassIndex(1, NetClassTypesCount, NetClassGroupGame);
   EXPECT_TRUE(bad.stream.getError());
   // The checks above do not stop the test when they fail, so this restore is reached in any case.
   ClassCounts::set(NetClassGroupGame, NetClassTypeEvent, oldCount, oldBits);
}

TEST(BitStream, GrowableStreams)
{
   InfiniteBitStream inf;
   EXPECT_EQ(inf.getStreamSize(), 3000u);
   // Each round writes 14 bits, 70000 in all or 8750 bytes, so the stream has to grow well past
   // its first 3000.
   for (U32 i = 0; i < 5000; i++)
   {
      inf.writeUnsigned(i, 13);
      inf.writeFlag(i & 1);
   }
   EXPECT_FALSE(inf.getError());
   // Growth keeps at least 1500 bytes free after the current position.
   EXPECT_GE(inf.getStreamSize(), inf.getPosition() + 1500);
   BitStream r(inf.getBuffer(), S32(inf.getPosition()));
   for (U32 i = 0; i < 5000; i++)
   {
      ASSERT_EQ(r.readUnsigned(13), i & 0x1FFF);
      ASSERT_EQ(r.readFlag(), bool(i & 1));
   }

   ResizeBitStream rs(100, 0);
   EXPECT_EQ(rs.getStreamSize(), 200u);
   // At 150 of 200 bytes just 50 are left, less than the 100 asked for, so the stream grows to
   // 350.
   rs.setPosition(150);
   rs.growForWrite();
   EXPECT_EQ(rs.getStreamSize(), 350u);
   EXPECT_EQ(rs.getWriteBitLimit(), 350 * 8);
   // The position goes back to 0 first, so no written data lies beyond the smaller size.
   rs.setPosition(0);
   rs.shrinkAfterRewind();
   EXPECT_EQ(rs.getStreamSize(), 200u);
   EXPECT_EQ(rs.getReadBitLimit(), 200 * 8);
}

TEST(BitStream, SharedPacketStream)
{
   // Asking for 0 gives the full 1500 bytes, and larger requests are held to that size.
   const struct { S32 asked, size; } cases[] = { { 0, 1500 }, { 100, 100 }, { 1500, 1500 }, { 5000, 1500 } };
   for (const auto& c : cases)
   {
      BitStream* s = BitStream::preparePacketStream(c.asked);
      // Every call returns the same object, rewound, so preparing a packet ends the use of the one
      // before.
      EXPECT_EQ(s, BitStream::getPacketStream());
      EXPECT_EQ(s->getStreamSize(), U32(c.size));
      EXPECT_EQ(s->getReadBitLimit(), c.size * 8);
      // The asked size limits reading, while writing may go on to the end of the whole buffer.
      EXPECT_EQ(s->getWriteBitLimit(), 1500 * 8);
      EXPECT_EQ(s->getCurPos(), 0);
      EXPECT_EQ(s->getBuffer(), BitStream::getPacketBuffer());
   }
   BitStream* s = BitStream::preparePacketStream(10);
   // Byte 10 is the end of the asked size. One more bit still lands, since the write limit is 1500
   // bytes, yet isFull goes by the asked size.
   s->setPosition(10);
   s->writeFlag(true);
   EXPECT_TRUE(s->isFull());
   EXPECT_FALSE(s->getError());
}
