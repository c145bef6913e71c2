// Chunk files: packed values, the engine's CRC-32, and saved bytes checked against an
// encoder written here from the format's tables.
#include "resTestUtil.h"

#include <zlib.h>

#include <random>
#include <vector>

#include "console/console.h"
#include "core/chunkFile.h"
#include "core/crc.h"
#include "core/memStream.h"

namespace
{
/// Bits least significant first, as the chunk headers pack them.
struct BitWriter
{
   // A byte is added only when a bit lands past the end, so the size is the bit count rounded up
   // to whole bytes. encodeChunk relies on this when it writes the header's length.
   std::string bytes;
   U32 bit = 0;
   void put(U32 value, U32 count)
   {
      for (U32 i = 0; i < count; i++, bit++)
      {
         if (bit / 8 >= bytes.size())
            bytes.push_back('\0');
         // New bytes start as zero, so only the one bits need writing. For example put(5, 4)
         // appends 1, 0, 1, 0.
         if ((value >> i) & 1)
            bytes[bit / 8] = char(U8(bytes[bit / 8]) | (1u << (bit % 8)));
      }
   }
   // Writes a zero flag, then one "fits" flag for each width tried, then the value in the first
   // width that holds it. For 16 that is zero flag 0, 4-bit flag 0, 8-bit flag 1 and 8 value bits,
   // 11 bits in all.
   void packed(U32 v)
   {
      const U32 widths[] = {4, 8, 16, 24};
      put(v == 0, 1);
      if (v == 0)
         return;
      for (U32 k = 0; k < 4; k++)
      {
         bool fits = v < (1u << widths[k]);
         put(fits, 1);
         if (fits)
         {
            put(v, widths[k]);
            return;
         }
      }
      // Values from 2^24 up take 31 bits with no flag of their own: 1 + 4 + 31 = 36 bits. Bit 31
      // would be dropped, so the largest value that survives is 0x7FFFFFFF.
      put(v, 31);
   }
   /// A string: flag, 8-bit length, then the characters' codes from the bit stream's code
   /// table when they are shorter than plain bytes, else the plain bytes.
   void string(const std::string &s)
   {
      // The total is needed before anything is written, because the flag comes first. A tie goes
      // to plain bytes, and so does the empty string, since 0 < 0 is false.
      U32 bits = 0;
      for (char c : s)
         bits += gHuffProcessor.getLeaf(U8(c)).numBits;
      bool coded = bits < s.size() * 8;
      put(coded, 1);
      // Only the low 8 bits of the length are kept, so the string must not exceed 255 characters.
      put(U32(s.size()), 8);
      for (char c : s)
      {
         if (coded)
            put(gHuffProcessor.getLeaf(U8(c)).code, gHuffProcessor.getLeaf(U8(c)).numBits);
         else
            put(U8(c), 8);
      }
   }
};

// Builds the bytes by shifting, so the result does not depend on the host's byte order: le32(2) is
// 02 00 00 00.
std::string le32(U32 v)
{
   return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

U32 engineCrc(const std::string &data)
{
   // The engine's CRC is zlib's without the final inversion.
   return U32(crc32(0, (const Bytef *)data.data(), (uInt)data.size())) ^ 0xFFFFFFFFu;
}

// A chunk is one length byte that does not count itself, the packed header bits, then the data.
// Children are not part of the data: the header only gives their number, and callers append their
// encodings right after the parent, depth first.
std::string encodeChunk(const std::string &code, U32 version, const std::string &data, U32 children, bool goodCrc = true)
{
   BitWriter h;
   h.packed(version);
   h.packed(U32(data.size()));
   h.string(code);
   h.packed(children);
   // The CRC covers the data alone, not the header or the children. Flipping its lowest bit is
   // enough to make a chunk whose only fault is the checksum.
   h.put(goodCrc ? engineCrc(data) : engineCrc(data) ^ 1, 32);
   return std::string(1, char(h.bytes.size())) + h.bytes + data;
}

// The default, 2, is the file version that loads; BadFilesFailWithAMessage passes 1 and 3 to get
// the two version errors.
std::string fileOf(const std::string &root, U32 version = 2)
{
   return "TCHK" + le32(version) + root;
}

// The bytes and the stream end with this call, while the returned root lives on and is deleted by
// the caller. Empty input still gives a valid pointer, because &copy[0] is then the string's
// terminator.
SimChunk *loadBytes(const std::string &bytes, ChunkFile &file)
{
   std::string copy = bytes;
   MemStream s((U32)copy.size(), &copy[0], true, false);
   return file.load(s) ? file.getRoot() : nullptr;
}

// Version 2 text data: the length twice, then the characters without a terminator. "hello" gives 4
// + 4 + 5 = 13 bytes.
std::string textData(const std::string &t)
{
   return le32(U32(t.size())) + le32(U32(t.size())) + t;
}
} // namespace

TEST(ChunkFile, PackedValuesTakeTheirWidths)
{
   struct Case
   {
      U32 value;
      S32 bits;
   };
   // The values sit on both sides of each width limit. 255 takes 1 zero flag + 2 width flags + 8
   // bits = 11, and 256 takes 1 + 3 + 16 = 20.
   const Case cases[] = {{0, 1}, {1, 6}, {15, 6}, {16, 11}, {255, 11}, {256, 20}, {65535, 20},
                         {65536, 29}, {16777215, 29}, {16777216, 36}, {0x7FFFFFFF, 36}};
   for (const Case &c : cases)
   {
      U8 buffer[16] = {0};
      BitStream s(buffer, sizeof(buffer));
      writePackedU32(&s, c.value);
      EXPECT_EQ(s.getCurPos(), c.bits) << c.value;
      s.setCurPos(0);
      EXPECT_EQ(readPackedU32(&s), c.value);
   }
}

TEST(ChunkFile, EngineCrcHasNoFinalInversion)
{
   // The ordinary CRC-32 of "abc" is 0x352441C2; this is its bitwise complement. For no data the
   // starting value comes back unchanged.
   EXPECT_EQ(computeCrc32("abc", 3, 0xFFFFFFFF), 0xCADBBE3Du);
   EXPECT_EQ(computeCrc32("", 0, 0xFFFFFFFF), 0xFFFFFFFFu);
   std::string big(10000, 'x');
   EXPECT_EQ(computeCrc32(big.data(), (U32)big.size(), 0xFFFFFFFF), engineCrc(big));
   MemStream s((U32)big.size(), &big[0]);
   // Starting at 17 shows that the stream version reads from the beginning wherever the position
   // stands. It also has to leave the position at 0, not at the end.
   s.setPosition(17);
   EXPECT_EQ(computeCrc32OfStream(&s, 0xFFFFFFFF), engineCrc(big));
   EXPECT_EQ(s.getPosition(), 0u);
}

TEST(ChunkFile, EngineCrcMatchesTheBytewiseDefinition)
{
   // Long runs take a faster path: every length around its steps, at every alignment, from
   // several starting values, and split anywhere, gives the byte-by-byte result.
   auto bytewise = [](const U8 *p, size_t n, U32 crc) {
      for (size_t i = 0; i < n; i++)
      {
         // The inner loop handles one bit a turn: 0u - (crc & 1) is all ones when the low bit is
         // set and zero otherwise, so the constant is mixed in only for a set bit.
         crc ^= p[i];
         for (int k = 0; k < 8; k++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
      }
      return crc;
   };
   std::mt19937 rng(3);
   // The 16 spare bytes keep the longest run inside the buffer at the largest offset: 200000 + 13
   // is below 200016.
   std::vector<U8> data(200000 + 16);
   for (U8 &b : data)
      b = U8(rng());
   std::vector<size_t> lengths = {65536, 65536 + 15, 100003, 200000};
   for (size_t n = 0; n <= 700; n++)
      lengths.push_back(n);
   for (size_t n : lengths)
      for (size_t offset : {size_t(0), size_t(1), size_t(7), size_t(13)})
      {
         const U32 initial = n % 3 == 0 ? 0xFFFFFFFFu : n % 3 == 1 ? 0u : U32(rng());
         const U8 *p = data.data() + offset;
         const U32 expected = bytewise(p, n, initial);
         ASSERT_EQ(computeCrc32(p, U32(n), initial), expected) << n << " bytes at +" << offset;
         // Without a final inversion the CRC of the first part serves directly as the starting
         // value of the second. For n = 700 the parts are 233 and 467 bytes; for n below 3 the
         // first part is empty and must hand the starting value through.
         const size_t cut = n / 3;
         ASSERT_EQ(computeCrc32(p + cut, U32(n - cut), computeCrc32(p, U32(cut), initial)), expected) << n;
      }
}

TEST(ChunkFile, SavedTextChunkMatchesTheFormat)
{
   ScratchDir dir;
   gResourceManager->setWriteablePath(dir.path.c_str());
   TextChunk *root = new TextChunk;
   ASSERT_TRUE(root->registerObject());
   root->mText = internString("hello");
   TextChunk *child = new TextChunk;
   ASSERT_TRUE(child->registerObject());
   child->mText = internString("child text");
   root->addObject(child);

   std::string path = dir / "saved.chunk";
   std::string cmd = "return saveChunkFile(" + std::to_string(root->getId()) + ", \"" + path + "\");";
   EXPECT_STREQ(Con::evaluateScript(cmd.c_str()), "1");
   // The parent's header says one child, and that child's full encoding follows the parent's data.
   // The comparison covers the whole file, header bits included.
   std::string expected = fileOf(encodeChunk("TEXT", 2, textData("hello"), 1) +
                                 encodeChunk("TEXT", 2, textData("child text"), 0));
   EXPECT_EQ(readFile(path), expected);
   EXPECT_EQ(textData("hello").size(), 13u);
   root->deleteObject();

   std::string load = "return loadChunkFile(\"" + path + "\");";
   // The script call returns the new root's id as text, so the object is looked up by number
   // before its class is checked.
   S32 id = atoi(Con::evaluateScript(load.c_str()));
   TextChunk *loaded = dynamic_cast<TextChunk *>(Sim::findObject(SimObjectId(id)));
   ASSERT_NE(loaded, nullptr);
   EXPECT_STREQ(loaded->mText, "hello");
   ASSERT_EQ(loaded->size(), 1);
   EXPECT_STREQ(static_cast<TextChunk *>((*loaded)[0])->mText, "child text");
   EXPECT_EQ(loaded->getGroup(), Sim::getChunkFileGroup());
   loaded->deleteObject();
   // The writeable path belongs to the shared resource manager, so it is cleared here for the
   // tests that run later.
   gResourceManager->setWriteablePath("");
}

TEST(ChunkFile, UnknownChunksKeepTheirIdentity)
{
   ConsoleCapture capture;
   std::string original = fileOf(encodeChunk("ABCD", 3, "raw bytes", 1) + encodeChunk("TEXT", 2, textData("kid"), 0));
   ChunkFile file;
   SimChunk *root = loadBytes(original, file);
   ASSERT_NE(root, nullptr);
   EXPECT_TRUE(capture.contains("SimChunk::createChunkFromFourCC - encountered unknown fourCC 'ABCD'"));
   UnknownChunk *unknown = dynamic_cast<UnknownChunk *>(root);
   // An unknown code does not stop the load: the chunk keeps its code and version, and its child
   // is still read as an ordinary TextChunk.
   ASSERT_NE(unknown, nullptr);
   EXPECT_STREQ(unknown->getRealFourCCString(), "ABCD");
   EXPECT_EQ(unknown->getRealVersion(), 3u);
   ASSERT_EQ(root->size(), 1);
   EXPECT_NE(dynamic_cast<TextChunk *>((*root)[0]), nullptr);

   // Saved again, byte for byte the same.
   ScratchDir dir;
   gResourceManager->setWriteablePath(dir.path.c_str());
   ChunkFile out;
   // Both file and out now point at the same root, which the test deletes once, after saving.
   out.mRoot = root;
   ASSERT_TRUE(out.save((dir / "again.chunk").c_str()));
   EXPECT_EQ(readFile(dir / "again.chunk"), original);
   root->deleteObject();
   gResourceManager->setWriteablePath("");
}

TEST(ChunkFile, NewerVersionsAndNonChunkMembers)
{
   {
      ConsoleCapture capture;
      ChunkFile file;
      SimChunk *root = loadBytes(fileOf(encodeChunk("TEXT", 3, "future data", 0)), file);
      ASSERT_NE(root, nullptr);
      EXPECT_NE(dynamic_cast<UnknownChunk *>(root), nullptr);
      EXPECT_TRUE(capture.contains("ChunkFile::loadInner - found a 'TEXT' chunk with version 3; highest supported version is 2. Treating as unknown chunk..."));
      root->deleteObject();
   }
   {
      // Version 1 text: one length byte.
      ChunkFile file;
      // The data is the length byte 3 and three letters, 4 bytes in all, unlike the two 32-bit
      // lengths that textData writes for version 2.
      SimChunk *root = loadBytes(fileOf(encodeChunk("TEXT", 1, std::string("\x03old", 4), 0)), file);
      ASSERT_NE(dynamic_cast<TextChunk *>(root), nullptr);
      EXPECT_STREQ(static_cast<TextChunk *>(root)->mText, "old");
      root->deleteObject();
   }
   {
      ScratchDir dir;
      gResourceManager->setWriteablePath(dir.path.c_str());
      SimChunk *root = new SimChunk;
      ASSERT_TRUE(root->registerObject());
      SimGroup *stranger = new SimGroup;
      ASSERT_TRUE(stranger->registerObject());
      root->addObject(stranger);
      ConsoleCapture capture;
      ChunkFile out;
      out.mRoot = root;
      ASSERT_TRUE(out.save((dir / "odd.chunk").c_str()));
      EXPECT_TRUE(capture.contains("ChunkFile::saveInner - got unexpected class 'SimGroup' as child of object"));
      root->deleteObject();
      ChunkFile in;
      // The group is not dropped on saving: it takes a child's place in the file, so the parent's
      // count stays right, and it comes back as an UnknownChunk.
      SimChunk *loaded = loadBytes(readFile(dir / "odd.chunk"), in);
      ASSERT_NE(loaded, nullptr);
      ASSERT_EQ(loaded->size(), 1);
      EXPECT_NE(dynamic_cast<UnknownChunk *>((*loaded)[0]), nullptr);
      loaded->deleteObject();
      gResourceManager->setWriteablePath("");
   }
}

TEST(ChunkFile, BadFilesFailWithAMessage)
{
   // A chain of 200 chunks, each announcing one child except the last. Plain concatenation nests
   // them, because a child follows its parent directly.
   std::string nested;
   for (int i = 0; i < 200; i++)
      nested += encodeChunk("SCHK", 1, "", i == 199 ? 0 : 1);
   struct Case
   {
      const char *label;
      std::string bytes;
      const char *message;
   };
   // The "data past end" case keeps 12 bytes. Its header takes at most 86 bits, so 11 bytes plus
   // the length byte; the header is complete but the 11 data bytes are not. The two child cases
   // both end after the parent: a count of 1000 is refused as impossible, a count of 1 fails when
   // the child is looked for.
   const Case cases[] = {
      {"magic", "TCHX" + le32(2) + encodeChunk("SCHK", 1, "", 0), "ChunkFile::load - unexpected header value!"},
      {"past", fileOf(encodeChunk("SCHK", 1, "", 0), 1), "ChunkFile::load - encountered file header version from the past!"},
      {"future", fileOf(encodeChunk("SCHK", 1, "", 0), 3), "ChunkFile::load - encountered file header version from the future!"},
      {"crc", fileOf(encodeChunk("TEXT", 2, textData("abc"), 0, false)), "CRC mismatch"},
      {"data past end", fileOf(encodeChunk("TEXT", 2, textData("abc"), 0).substr(0, 12)), "runs past the file"},
      {"children past end", fileOf(encodeChunk("SCHK", 1, "", 1000)), "cannot fit"},
      {"missing child", fileOf(encodeChunk("SCHK", 1, "", 1)), "ChunkFile::loadInner"},
      {"too deep", fileOf(nested), "nested deeper"},
      {"empty", "", "ChunkFile::load - unexpected header value!"},
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE(c.label);
      // A new capture for each case starts with an empty record, so a message from an earlier case
      // cannot satisfy this one.
      ConsoleCapture capture;
      ChunkFile file;
      EXPECT_EQ(loadBytes(c.bytes, file), nullptr);
      EXPECT_TRUE(capture.contains(c.message));
   }
}
