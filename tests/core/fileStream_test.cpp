/*
 * Checks how FileStream buffers data on its way to and from a File: which transfers reach the
 * file, what status a short or refused call leaves, and where the position ends up. The fixture
 * makes a fresh temporary folder for each test and installs an observer that logs transfers into
 * gTransfers. Tests that count transfers clear that log after the open or seek, just before the
 * calls they measure. The last test replays pseudo-random operations against an in-memory copy of
 * the file.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>
#include <sys/stat.h>
#include "core/fileStream.h"

namespace
{
   // Holds the kind ('r' or 'w') and byte count of each reported transfer, in order. It is global
   // because the observer is a plain function and cannot carry a pointer to the fixture.
   std::vector<std::pair<char, U32>> gTransfers;
   void observe(char kind, U32 size) { gTransfers.emplace_back(kind, size); }

   struct FileStreamTest : ::testing::Test
   {
      std::string dir;
      void SetUp() override
      {
         // mkdtemp replaces the X characters in place, so this must be a writable array and not a
         // pointer to a literal.
         char tmpl[] = "/tmp/orvane_fs_XXXXXX";
         ASSERT_NE(mkdtemp(tmpl), nullptr);
         dir = tmpl;
         File::setTransferObserver(observe);
         gTransfers.clear();
      }
      void TearDown() override
      {
         File::setTransferObserver(nullptr);
         std::string cmd = dir + "/big";
         unlink(cmd.c_str());
         unlink((dir + "/f").c_str());
         // rmdir removes only an empty folder, so a test that creates a file under a name other
         // than "f" or "big" must unlink it itself.
         rmdir(dir.c_str());
      }
      // Byte i of the file is i % 251. Because 251 does not divide the 8192-byte block, the
      // pattern shifts from block to block (offset 0 holds 0, offset 8192 holds 160), so data
      // taken from the wrong block shows up.
      std::string makeFile(const char* name, U32 size)
      {
         std::string p = dir + "/" + name;
         FILE* f = fopen(p.c_str(), "wb");
         for (U32 i = 0; i < size; i++) fputc(int(i % 251), f);
         fclose(f);
         return p;
      }
   };
}

TEST_F(FileStreamTest, LargeWritesGoStraightToTheFile)
{
   std::vector<U8> data(10000);
   for (size_t i = 0; i < data.size(); i++) data[i] = U8(i % 251);
   std::string p = dir + "/f";
   {
      FileStream s;
      ASSERT_TRUE(s.open(p.c_str(), FileStream::Write));
      gTransfers.clear();
      // A write larger than a block skips the buffer, hence one transfer of 10000 bytes and not a
      // block plus a rest.
      EXPECT_TRUE(s.writeBytes(10000, data.data()));
      ASSERT_EQ(gTransfers.size(), 1u);
      EXPECT_EQ(gTransfers[0], std::make_pair('w', 10000u));
   }
   {
      FileStream s;
      ASSERT_TRUE(s.open(p.c_str(), FileStream::Write));
      gTransfers.clear();
      // After 81 writes 8100 bytes are pending, so the 82nd crosses the block end at 8192 and has
      // to be split between two blocks.
      for (int i = 0; i < 100; i++) EXPECT_TRUE(s.writeBytes(100, data.data() + i * 100));
      // Buffered bytes count in the size before they reach the file.
      EXPECT_EQ(s.getStreamSize(), 10000u);
      ASSERT_EQ(gTransfers.size(), 1u);
      EXPECT_EQ(gTransfers[0], std::make_pair('w', 8192u)); // one full block
      // Closing flushes the partly filled block: 10000 - 8192 = 1808 bytes.
      s.close();
      ASSERT_EQ(gTransfers.size(), 2u);
      EXPECT_EQ(gTransfers[1], std::make_pair('w', 10000u - 8192u));
   }
   FileStream r;
   ASSERT_TRUE(r.open(p.c_str(), FileStream::Read));
   std::vector<U8> back(10000);
   EXPECT_TRUE(r.readBytes(10000, back.data()));
   EXPECT_EQ(back, data);
}

TEST_F(FileStreamTest, SmallReadsFillOneBlockUpToItsEnd)
{
   std::string p = makeFile("big", 20000);
   FileStream s;
   ASSERT_TRUE(s.open(p.c_str(), FileStream::Read));
   U8 buf[100];
   ASSERT_TRUE(s.setPosition(8150));
   gTransfers.clear();
   EXPECT_TRUE(s.readBytes(100, buf)); // crosses 8192: read directly
   ASSERT_EQ(gTransfers.size(), 1u);
   EXPECT_EQ(gTransfers[0], std::make_pair('r', 100u));
   EXPECT_EQ(buf[0], U8(8150 % 251));

   // The direct read moved the position to 8250, so the seek is needed to approach the boundary
   // again, this time with a read that stops before it.
   ASSERT_TRUE(s.setPosition(8150));
   gTransfers.clear();
   EXPECT_TRUE(s.readBytes(20, buf)); // fills the 42 bytes up to the boundary
   ASSERT_EQ(gTransfers.size(), 1u);
   EXPECT_EQ(gTransfers[0], std::make_pair('r', 42u));
   EXPECT_EQ(buf[19], U8(8169 % 251));
   EXPECT_TRUE(s.readBytes(22, buf)); // served from the buffer
   EXPECT_EQ(gTransfers.size(), 1u);
   EXPECT_EQ(s.getPosition(), 8192u);
   EXPECT_EQ(buf[21], U8(8191 % 251));

   ASSERT_TRUE(s.setPosition(0));
   gTransfers.clear();
   // 80 reads of 100 bytes take 8000 bytes, which stay inside the first block, so a single fill of
   // 8192 serves them all.
   for (int i = 0; i < 80; i++) ASSERT_TRUE(s.readBytes(100, buf));
   ASSERT_EQ(gTransfers.size(), 1u);
   EXPECT_EQ(gTransfers[0], std::make_pair('r', 8192u));
   EXPECT_EQ(buf[99], U8(7999 % 251));
}

TEST_F(FileStreamTest, ShortReadsReportTheEnd)
{
   std::string p = makeFile("f", 24);
   FileStream s;
   ASSERT_TRUE(s.open(p.c_str(), FileStream::Read));
   U8 buf[32];
   ASSERT_TRUE(s.readBytes(20, buf));
   // The filler shows how far the next read writes: buf[3] receives the file's last byte, 23, and
   // buf[4] must keep 0xEE.
   memset(buf, 0xEE, sizeof(buf));
   // Only 4 bytes remain: they are delivered, and the short read is not a success.
   EXPECT_FALSE(s.readBytes(10, buf));
   EXPECT_EQ(s.getStatus(), Stream::EOS);
   EXPECT_EQ(buf[3], 23);
   EXPECT_EQ(buf[4], 0xEE);
   EXPECT_FALSE(s.readBytes(1, buf));
   // A seek back gives a fresh status.
   EXPECT_TRUE(s.setPosition(22));
   // The two last bytes, 22 and 23, are read low byte first: 22 + 23 * 256 = 5910.
   U16 last = 0;
   EXPECT_TRUE(s.read(&last));
   EXPECT_EQ(last, U16(22 | (23 << 8)));
   U32 tooWide = 0;
   EXPECT_TRUE(s.setPosition(22));
   // Four bytes are wanted but two remain after offset 22, so the typed read fails as a whole.
   EXPECT_FALSE(s.read(&tooWide));

   FileStream direct; // the same through a direct read from an empty buffer
   ASSERT_TRUE(direct.open(p.c_str(), FileStream::Read));
   // 9000 bytes exceed one block, which forces the unbuffered path; the 24 available bytes must
   // still arrive.
   std::vector<U8> big(9000);
   EXPECT_FALSE(direct.readBytes(9000, big.data()));
   EXPECT_EQ(direct.getStatus(), Stream::EOS);
   EXPECT_EQ(big[23], 23);
}

TEST_F(FileStreamTest, ModesAndRefusals)
{
   std::string p = makeFile("f", 10);
   {
      FileStream s;
      ASSERT_TRUE(s.open(p.c_str(), FileStream::WriteAppend));
      EXPECT_EQ(s.getPosition(), 10u); // appends after the existing contents
      // There is no explicit close, so the size of 11 found below also depends on the stream's
      // destructor flushing this byte.
      EXPECT_TRUE(s.write(U8(0x55)));
      U8 b;
      EXPECT_FALSE(s.read(&b));
      EXPECT_EQ(s.getStatus(), Stream::IllegalCall);
   }
   {
      File f;
      EXPECT_EQ(f.open(p.c_str(), File::WriteAppend), File::Ok);
      EXPECT_EQ(f.getPosition(), 0u); // the file itself starts at 0
      EXPECT_EQ(f.getSize(), 11u);
   }
   {
      FileStream s;
      ASSERT_TRUE(s.open(p.c_str(), FileStream::ReadWrite));
      EXPECT_TRUE(s.setPosition(2));
      EXPECT_TRUE(s.write(U8(0xAB)));
      // Seeking back after a buffered write must not lose it: the read below has to see 0xAB at
      // offset 2 along with the older bytes.
      EXPECT_TRUE(s.setPosition(0));
      U8 b[11];
      EXPECT_TRUE(s.readBytes(11, b));
      EXPECT_EQ(b[2], 0xAB);
      EXPECT_EQ(b[10], 0x55);
   }
   FileStream s;
   EXPECT_FALSE(s.open((dir + "/missing").c_str(), FileStream::Read));
   EXPECT_EQ(s.getStatus(), Stream::IOError);
   EXPECT_FALSE(s.open(dir.c_str(), FileStream::Read)); // a folder is not a file
   EXPECT_FALSE(s.open(nullptr, FileStream::Read));
   EXPECT_FALSE(s.open("", FileStream::Write));
   // Opening a FIFO for reading normally blocks until a writer appears, so a careless open would
   // stall the whole test run. TearDown does not know this name, so the test removes the pipe
   // itself.
   std::string fifo = dir + "/pipe";
   ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
   EXPECT_FALSE(s.open(fifo.c_str(), FileStream::Read)); // returns at once, no hang
   unlink(fifo.c_str());
   U8 b;
   EXPECT_FALSE(s.readBytes(1, &b));
}

TEST_F(FileStreamTest, FileStatuses)
{
   std::string p = makeFile("f", 4);
   File f;
   EXPECT_EQ(f.getStatus(), File::Closed);
   ASSERT_EQ(f.open(p.c_str(), File::Read), File::Ok);
   U8 buf[8];
   U32 got = 0;
   EXPECT_EQ(f.read(8, buf, &got), File::EOS);
   EXPECT_EQ(got, 4u);
   EXPECT_EQ(f.read(1, buf, &got), File::EOS); // stays at EOS, reads nothing
   EXPECT_EQ(got, 0u);
   EXPECT_EQ(f.setPosition(1), File::Ok);
   // With false the offset is relative: 1 + 3 = 4, the file size, which is a legal position but
   // reports EOS.
   EXPECT_EQ(f.setPosition(3, false), File::EOS);
   EXPECT_EQ(f.setPosition(-1), File::UnknownError);
   // The refused seek leaves an error status, and in that state the size reads as 0 although the
   // file holds 4 bytes.
   EXPECT_EQ(f.getSize(), 0u);
   EXPECT_EQ(f.close(), File::Closed);
   EXPECT_EQ(f.close(), File::Closed);
}

// Mixed reads, writes and seeks of every size against a plain model of the file.
TEST_F(FileStreamTest, MatchesAModelUnderMixedTransfers)
{
   std::string p = dir + "/f";
   // model, pos and eos mirror the stream's contents, position and end status. pos may lie beyond
   // the end of model after a seek.
   std::vector<U8> model;
   U32 pos = 0;
   bool eos = false;
   FileStream s;
   ASSERT_TRUE(s.open(p.c_str(), FileStream::ReadWrite));
   U32 seed = 12345;
   // A fixed seed makes each run take the same steps, so the step number printed on failure is
   // enough to reproduce it. The shift drops the low bits, which repeat quickly in this kind of
   // generator.
   auto rnd = [&](U32 n) { seed = seed * 1103515245u + 12345u; return (seed >> 8) % n; };
   // Three picks in four come from this list, which includes the sizes just below, at and just
   // above the block size; the others are 1 to 300 bytes.
   const U32 sizes[] = { 1, 3, 100, 4000, 8191, 8192, 8193, 20000 };
   std::vector<U8> buf(20000), expect(20000);
   for (int step = 0; step < 3000; step++)
   {
      U32 op = rnd(10);
      U32 n = rnd(4) ? sizes[rnd(8)] : 1 + rnd(300);
      if (op < 3)
      {
         // The target can lie up to 8999 bytes past the end. Such a seek succeeds but leaves EOS.
         pos = rnd(U32(model.size()) + 9000);
         ASSERT_TRUE(s.setPosition(pos));
         eos = pos >= model.size();
         ASSERT_EQ(s.getStatus(), eos ? Stream::EOS : Stream::Ok) << step;
      }
      else if (op < 6)
      {
         for (U32 i = 0; i < n; i++) buf[i] = U8(rnd(256));
         ASSERT_TRUE(s.writeBytes(n, buf.data())) << step;
         // Writing beyond the end leaves a gap that must read as zeros: with size 100, pos 150 and
         // n 10, bytes 100 to 149 become 0.
         if (model.size() < pos + n) model.resize(pos + n, 0);
         memcpy(model.data() + pos, buf.data(), n);
         pos += n;
      }
      else if (op < 9)
      {
         // The write branch leaves eos alone, so the flag may be stale here. The seek renews the
         // stream's status before the read, and eos is worked out again from the current size.
         if (eos) { ASSERT_TRUE(s.setPosition(pos)); eos = pos >= model.size(); }
         // Comparing first avoids an unsigned wrap when pos is past the end.
         U32 avail = pos < model.size() ? U32(model.size()) - pos : 0;
         U32 got = n < avail ? n : avail;
         bool ok = s.readBytes(n, buf.data());
         ASSERT_EQ(ok, got == n) << step;
         if (got)
         {
            ASSERT_EQ(memcmp(buf.data(), model.data() + pos, got), 0) << step;
         }
         pos += got;
         if (got < n) eos = true;
      }
      else
      {
         // The model keeps its contents across the reopen, so closing must flush everything and
         // ReadWrite must not truncate.
         s.close();
         ASSERT_TRUE(s.open(p.c_str(), FileStream::ReadWrite));
         pos = 0;
         eos = model.empty();
      }
      ASSERT_EQ(s.getPosition(), pos) << step;
      ASSERT_EQ(s.getStreamSize(), U32(model.size())) << step;
   }
   // Buffered bytes must be in the file before it is read through stdio.
   s.close();
   FILE* f = fopen(p.c_str(), "rb");
   // The spare byte lets fread return more than model.size() if the file is too long; an
   // exact-size buffer would hide that.
   std::vector<U8> disk(model.size() + 1);
   size_t n = fread(disk.data(), 1, disk.size(), f);
   fclose(f);
   ASSERT_EQ(n, model.size());
   disk.resize(n);
   EXPECT_EQ(disk, model);
}
