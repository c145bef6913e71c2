/*
 * Checks the Stream interface mainly through MemStream over small arrays: positions and statuses,
 * typed values, strings, lines, colours and stream copies. Values are written in sequence, then
 * read back in the same order after a seek to 0, so a change to one write shifts all reads after
 * it. The last test covers ResizeFilterStream, which shows a section of another stream as a stream
 * of its own.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "core/memStream.h"
#include "core/resizeStream.h"

TEST(MemStream, PositionsAndShortTransfers)
{
   U8 mem[16];
   MemStream s(sizeof(mem), mem);
   EXPECT_EQ(s.getStatus(), Stream::Ok);
   // Position 16 is just past the last byte: legal, but at the end. Position 17 is refused, yet it
   // is still stored.
   EXPECT_TRUE(s.setPosition(16));
   EXPECT_EQ(s.getStatus(), Stream::EOS);
   EXPECT_FALSE(s.setPosition(17));
   EXPECT_EQ(s.getStatus(), Stream::UnknownError);
   EXPECT_EQ(s.getPosition(), 17u);

   // Past the end nothing is read or written, and the failure is reported.
   U8 guard[8];
   memset(guard, 0xAA, sizeof(guard));
   EXPECT_FALSE(s.readBytes(4, guard));
   EXPECT_EQ(s.getStatus(), Stream::EOS);
   EXPECT_EQ(guard[0], 0xAA);
   EXPECT_FALSE(s.writeBytes(4, guard));
   EXPECT_EQ(s.getPosition(), 17u);

   s.setPosition(12);
   // At offset 12 the low four bytes, 08 07 06 05, are stored before the space runs out, so a
   // failed write can still change memory.
   EXPECT_FALSE(s.write(U64(0x0102030405060708ull))); // only 4 of 8 bytes fit
   EXPECT_EQ(s.getStatus(), Stream::EOS);
   EXPECT_EQ(mem[12], 0x08); // little-endian
   s.setPosition(14);
   U32 v = 0xFFFFFFFF;
   EXPECT_FALSE(s.read(&v));
   // A transfer of zero bytes succeeds even with a null pointer and right after a failed read.
   EXPECT_TRUE(s.writeBytes(0, nullptr));

   MemStream ro(sizeof(mem), mem, true, false);
   EXPECT_FALSE(ro.write(U8(1)));
   EXPECT_EQ(ro.getStatus(), Stream::IllegalCall);
   EXPECT_TRUE(ro.supports(Stream::StreamPosition));
   EXPECT_FALSE(ro.supports(Stream::StreamWrite));
}

TEST(Stream, TypedValuesAndStrings)
{
   U8 mem[1200];
   MemStream s(sizeof(mem), mem);
   s.write(S16(-2));
   s.write(F32(1.5f));
   s.write(F64(-0.25));
   s.write(true);
   // The length prefix is one byte, so 300 characters are cut to 255. The null string that follows
   // is stored as an empty one.
   s.writeString(std::string(300, 'x').c_str());
   s.writeString(nullptr);
   s.writeString("abc", 2);
   s.writeLongString(4, "abcdefgh");
   s.writeLongString(1000, std::string(600, 'L').c_str());
   s.writeLine("line");

   s.setPosition(0);
   S16 a; F32 b; F64 c; bool d = false;
   EXPECT_TRUE(s.read(&a)); EXPECT_EQ(a, -2);
   EXPECT_TRUE(s.read(&b)); EXPECT_EQ(b, 1.5f);
   EXPECT_TRUE(s.read(&c)); EXPECT_EQ(c, -0.25);
   EXPECT_TRUE(s.read(&d)); EXPECT_TRUE(d);
   U8 len = 0;
   U32 at = s.getPosition();
   s.read(&len);
   EXPECT_EQ(len, 255);
   // Looking at the length byte consumed it; readString needs to start on it again.
   s.setPosition(at);
   char buf[256];
   s.readString(buf);
   EXPECT_EQ(std::string(buf), std::string(255, 'x'));
   s.readString(buf);
   EXPECT_STREQ(buf, "");
   s.readString(buf);
   EXPECT_STREQ(buf, "ab");
   char lbuf[1001];
   s.readLongString(4, lbuf);
   EXPECT_STREQ(lbuf, "abcd");
   U32 before = s.getPosition();
   // The marker text shows that a refused read does not touch the buffer.
   strcpy(lbuf, "keep");
   s.readLongString(100, lbuf); // 600 > 100: refused after the length
   EXPECT_EQ(s.getStatus(), Stream::IOError);
   EXPECT_STREQ(lbuf, "keep");
   EXPECT_EQ(s.getPosition(), before + 4);
   // The refused call moved past the four-byte length only, so the 600 characters are skipped by
   // hand to reach the line. The seek also clears the error.
   s.setPosition(before + 4 + 600);
   s.readLine(lbuf, sizeof(lbuf));
   EXPECT_STREQ(lbuf, "line");

   // A bool whose byte is missing leaves the destination alone.
   MemStream empty(0, mem);
   bool untouched = true;
   EXPECT_FALSE(empty.read(&untouched));
   EXPECT_TRUE(untouched);
   empty.readString(buf);
   EXPECT_STREQ(buf, "");
}

TEST(Stream, ReadLine)
{
   struct Case { const char* bytes; U32 size; const char* first; const char* second; };
   // A size of 3 leaves room for two characters and the terminator, so "abcd" comes out in two
   // pieces. A lone '\r' is dropped without ending the line.
   const Case cases[] = {
      { "ab\r\ncd", 64, "ab", "cd" },
      { "abcd\n", 3, "ab", "cd" },
      { "a\rb\n\n", 64, "ab", "" },
      { "", 64, "", "" },
   };
   for (const Case& c : cases)
   {
      // strlen keeps the terminator out of the stream. Casting away const is acceptable because
      // writing is switched off.
      MemStream s(U32(strlen(c.bytes)), (void*)c.bytes, true, false);
      char buf[64];
      s.readLine(buf, c.size);
      EXPECT_STREQ(buf, c.first) << c.bytes;
      s.readLine(buf, c.size);
      EXPECT_STREQ(buf, c.second) << c.bytes;
   }
}

TEST(Stream, ColoursAndCopy)
{
   U8 mem[16];
   MemStream s(sizeof(mem), mem);
   s.write(ColorI(1, 2, 3, 4));
   s.write(ColorF(1.0f, 0.5f, 0.0f, 2.0f)); // 2.0 * 255 + 0.5 = 510 -> low byte 254
   EXPECT_EQ(mem[4], 255);
   EXPECT_EQ(mem[5], 128);
   EXPECT_EQ(mem[6], 0);
   EXPECT_EQ(mem[7], 254);
   s.setPosition(0);
   ColorI ci;
   ColorF cf;
   s.read(&ci);
   s.read(&cf);
   EXPECT_EQ(ci, ColorI(1, 2, 3, 4));
   EXPECT_NEAR(cf.green, 128 / 255.0f, 1e-6);

   U8 src[3000], dst[3000];
   for (int i = 0; i < 3000; i++) src[i] = U8(i * 7);
   MemStream from(sizeof(src), src, true, false), to(sizeof(dst), dst);
   // The copy starts at the source's current position, so 3000 - 100 = 2900 bytes are expected.
   from.setPosition(100);
   EXPECT_TRUE(to.copyFrom(&from));
   EXPECT_EQ(to.getPosition(), 2900u);
   EXPECT_EQ(memcmp(dst, src + 100, 2900), 0);
   MemStream tooSmall(10, dst);
   from.setPosition(0);
   EXPECT_FALSE(tooSmall.copyFrom(&from));
}

TEST(ResizeFilterStream, Window)
{
   U8 mem[100];
   for (int i = 0; i < 100; i++) mem[i] = U8(i);
   MemStream inner(sizeof(mem), mem, true, false);
   ResizeFilterStream w;
   EXPECT_TRUE(w.attachStream(&inner));
   EXPECT_EQ(w.getStreamSize(), 100u);
   EXPECT_FALSE(w.setStreamOffset(100, 0));
   EXPECT_FALSE(w.setStreamOffset(90, 11));
   // In 32 bits 50 + 0xFFFFFFF0 wraps to 34, which would pass a plain comparison with the size of
   // 100.
   EXPECT_FALSE(w.setStreamOffset(50, 0xFFFFFFF0u)); // start + size would wrap around
   EXPECT_TRUE(w.setStreamOffset(90, 10));
   inner.setPosition(5);
   U8 buf[20];
   memset(buf, 0, sizeof(buf));
   // Unlike MemStream, a read cut short by the window counts as success; only the next read, which
   // gets nothing, reports EOS.
   EXPECT_TRUE(w.readBytes(20, buf)); // cut to the window's 10 bytes
   EXPECT_EQ(buf[0], 90);
   EXPECT_EQ(buf[9], 99);
   EXPECT_EQ(buf[10], 0);
   // The window reads at its own offset and puts the inner stream's position back to 5.
   EXPECT_EQ(inner.getPosition(), 5u);
   EXPECT_FALSE(w.readBytes(1, buf));
   EXPECT_EQ(w.getStatus(), Stream::EOS);
   // The window's end is stored as the position, but the call returns false, where MemStream
   // returns true.
   EXPECT_FALSE(w.setPosition(10));
   EXPECT_EQ(w.getPosition(), 10u);
   EXPECT_TRUE(w.setPosition(3));
   EXPECT_FALSE(w.writeBytes(1, buf));
   w.detachStream();
   EXPECT_EQ(w.getStatus(), Stream::Closed);
   EXPECT_FALSE(w.readBytes(1, buf));
   EXPECT_FALSE(w.setStreamOffset(0, 1));
}
