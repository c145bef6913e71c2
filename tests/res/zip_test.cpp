// Zip archives against the real Info-ZIP tools and Python's zipfile: archives they make
// read back byte for byte, archives the engine writes pass their checks.
#include "resTestUtil.h"

#include <cstring>
#include <random>

#include "core/fileStream.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "core/zip/zipArchive.h"
#include "core/zip/zipSelfTest.h"
#include "core/zip/zipSubStream.h"

namespace
{
// Returns the entry's bytes or a marker text. ok starts as false, so the early return for a
// missing entry reports failure too, and a caller can tell a marker from real contents. An empty
// entry counts as read without a call to read.
std::string readEntry(Zip::ZipArchive &zip, const std::string &name, bool *ok = nullptr)
{
   if (ok)
      *ok = false;
   Stream *s = zip.openFile(name.c_str(), Zip::ZipArchive::Read);
   if (!s)
      return "<no entry>";
   std::string data(s->getStreamSize(), '\0');
   bool r = data.empty() || s->read((U32)data.size(), &data[0]);
   zip.closeFile(s);
   if (ok)
      *ok = r;
   return r ? data : "<read failed>";
}

/// Files of several kinds for the tools to pack.
void makeTree(const ScratchDir &dir)
{
   // The tree covers text that shrinks well, random bytes that do not, a file of no bytes, and a
   // nested name with mixed case and a CRLF ending. The fixed seed makes the random bytes the same
   // on each run.
   std::string text;
   for (int i = 0; i < 400; i++)
      text += "line " + std::to_string(i) + " of a text that compresses well\n";
   std::mt19937 rng(7);
   std::string random(200000, '\0');
   for (char &c : random)
      c = char(rng());
   writeFile(dir / "src/a.txt", text);
   writeFile(dir / "src/bin.dat", random);
   writeFile(dir / "src/empty.txt", "");
   writeFile(dir / "src/dir/Nested.TXT", "nested\r\n");
}

const char *kNames[] = {"a.txt", "bin.dat", "empty.txt", "dir/Nested.TXT"};
} // namespace

TEST(ZipRead, ArchivesMadeByZipReadBackLikeUnzip)
{
   struct Case
   {
      const char *label;
      std::vector<std::string> options;
      const char *password;
   };
   const Case cases[] = {
      {"stored", {"-0"}, nullptr},
      {"deflated", {}, nullptr},
      {"best", {"-9"}, nullptr},
      {"encrypted", {"-P", "secret"}, "secret"},
      {"encrypted stored", {"-0", "-P", "secret"}, "secret"},
   };
   ScratchDir dir;
   makeTree(dir);
   for (const Case &c : cases)
   {
      SCOPED_TRACE(c.label);
      std::string archive = dir / (std::string(c.label) + ".zip");
      // The options go before the archive name, and "." is packed from inside src, so the entries
      // are named as in kNames.
      std::vector<std::string> args = {"zip", "-q", "-r"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.push_back(archive);
      args.push_back(".");
      ASSERT_EQ(runTool(args, dir / "src").status, 0);
      // The password is static, shared by all archives, so cases without one must set it to empty
      // or they would inherit the last case's.
      Zip::ZipArchive::setPassword(c.password ? c.password : "");
      Zip::ZipArchive zip;
      ASSERT_TRUE(zip.openArchive(archive.c_str(), Zip::ZipArchive::Read));
      for (const char *name : kNames)
      {
         // What unzip prints with -p is the reference, not the source tree, so the engine is
         // compared with a second reader of the same archive.
         std::vector<std::string> unzip = {"unzip", "-p"};
         if (c.password)
         {
            unzip.push_back("-P");
            unzip.push_back(c.password);
         }
         unzip.push_back(archive);
         unzip.push_back(name);
         ToolResult expected = runTool(unzip);
         ASSERT_EQ(expected.status, 0) << name;
         bool ok;
         EXPECT_EQ(readEntry(zip, name, &ok), expected.out) << name;
         // Checked apart from the text, so that a marker returned by readEntry cannot pass as
         // contents.
         EXPECT_TRUE(ok) << name;
      }
   }
   Zip::ZipArchive::setPassword("");
}

TEST(ZipRead, PipeCommentAndEmptyArchives)
{
   ScratchDir dir;
   std::string payload;
   for (int i = 0; i < 3000; i++)
      payload += "piped data " + std::to_string(i * 7) + "\n";

   // From a pipe: sizes follow the data in a descriptor; the entry is named "-".
   ToolResult piped = runTool({"zip", "-q", "-", "-"}, dir.path, payload);
   ASSERT_EQ(piped.status, 0);
   // With "-" as the archive name zip writes the archive to its standard output, which is what
   // piped.out holds.
   writeFile(dir / "pipe.zip", piped.out);
   {
      Zip::ZipArchive zip;
      ASSERT_TRUE(zip.openArchive((dir / "pipe.zip").c_str()));
      EXPECT_EQ(readEntry(zip, "-"), payload);
   }

   // Encrypted from a pipe: the password check byte comes from the time, not the CRC.
   ToolResult sealed = runTool({"zip", "-q", "-P", "pipes", "-", "-"}, dir.path, payload);
   ASSERT_EQ(sealed.status, 0);
   writeFile(dir / "sealed.zip", sealed.out);
   for (const char *password : {"pipes", "wrong"})
   {
      Zip::ZipArchive::setPassword(password);
      Zip::ZipArchive zip;
      ASSERT_TRUE(zip.openArchive((dir / "sealed.zip").c_str()));
      // Confirms that the archive really has a descriptor, since that is the case this part is
      // about.
      ASSERT_TRUE(zip[0].hasDataDescriptor());
      if (std::string(password) == "pipes")
         EXPECT_EQ(readEntry(zip, "-"), payload);
      else
         EXPECT_EQ(zip.openFile("-", Zip::ZipArchive::Read), nullptr);
   }
   Zip::ZipArchive::setPassword("");

   // An archive comment that itself holds the end-record signature.
   writeFile(dir / "c.txt", "commented entry");
   ASSERT_EQ(runTool({"zip", "-q", "c.zip", "c.txt"}, dir.path).status, 0);
   std::string comment = std::string("archive comment PK\x05\x06", 19) + std::string(30, 'z') + "\n";
   ASSERT_EQ(runTool({"zip", "-q", "-z", "c.zip"}, dir.path, comment).status, 0);
   {
      Zip::ZipArchive zip;
      ASSERT_TRUE(zip.openArchive((dir / "c.zip").c_str()));
      EXPECT_EQ(readEntry(zip, "c.txt"), "commented entry");
      EXPECT_NE(zip.getEndRecord().mZipComment.find("archive comment"), std::string::npos);
   }

   // A stored entry whose data holds a complete fake end record.
   std::string fake = std::string("PK\x05\x06", 4) + std::string(18, '\0');
   writeFile(dir / "fake.bin", "before" + fake);
   // -0 stores the bytes as they are, so the false record stands in the archive ahead of the real
   // one. A search that took the first match would find an archive with no entries.
   ASSERT_EQ(runTool({"zip", "-q", "-0", "f.zip", "fake.bin"}, dir.path).status, 0);
   {
      Zip::ZipArchive zip;
      ASSERT_TRUE(zip.openArchive((dir / "f.zip").c_str()));
      EXPECT_EQ(readEntry(zip, "fake.bin"), "before" + fake);
   }

   // Python's empty archive and its archive with Info-ZIP style extra fields.
   ASSERT_EQ(runTool({"python3", "-c",
                      "import zipfile,sys\n"
                      "zipfile.ZipFile(sys.argv[1],'w').close()\n"
                      "z=zipfile.ZipFile(sys.argv[2],'w',zipfile.ZIP_DEFLATED)\n"
                      "i=zipfile.ZipInfo('x/extra.txt');i.extra=b'UT\\x05\\x00\\x03\\x01\\x02\\x03\\x04'\n"
                      "z.writestr(i,'extra fields skipped '*20,zipfile.ZIP_DEFLATED);z.close()\n",
                      dir / "empty.zip", dir / "extra.zip"})
                .status,
             0);
   {
      Zip::ZipArchive zip;
      ASSERT_TRUE(zip.openArchive((dir / "empty.zip").c_str()));
      // Such an archive is an end record and nothing else; it opens normally and has no entries.
      EXPECT_EQ(zip.numEntries(), 0u);
   }
   {
      Zip::ZipArchive zip;
      ASSERT_TRUE(zip.openArchive((dir / "extra.zip").c_str()));
      // The extra field is 9 bytes: a 2-byte id, a 2-byte length of 5, and 5 bytes of data. The
      // reader has to step over them to reach the compressed data, or the text would not match.
      std::string expected;
      for (int i = 0; i < 20; i++)
         expected += "extra fields skipped ";
      EXPECT_EQ(readEntry(zip, "x/extra.txt"), expected);
   }
}

TEST(ZipRead, WrongPasswordIsAnError)
{
   ScratchDir dir;
   makeTree(dir);
   ASSERT_EQ(runTool({"zip", "-q", "-r", "-P", "right", dir / "p.zip", "."}, dir / "src").status, 0);
   Zip::ZipArchive::setPassword("wrong");
   Zip::ZipArchive zip;
   // Opening succeeds with the wrong password, because this encryption covers the entries' data
   // and not the directory.
   ASSERT_TRUE(zip.openArchive((dir / "p.zip").c_str()));
   // Refused at the password check byte, or (one time in 256, when the wrong password
   // passes it) at the CRC when the data has been read.
   for (const char *name : {"a.txt", "bin.dat"})
   {
      Stream *s = zip.openFile(name, Zip::ZipArchive::Read);
      if (!s)
         continue;
      // Reached only when the check byte happened to match. The read has to fail then, whether in
      // inflating or at the CRC.
      std::string data(s->getStreamSize(), '\0');
      EXPECT_FALSE(s->read((U32)data.size(), &data[0])) << name;
      zip.closeFile(s);
   }
   // Many passwords: none of them reads the entry as if it were right.
   for (int i = 0; i < 600; i++)
   {
      // At one chance in 256 for each guess, 600 guesses let about two past the check byte, so the
      // later check is likely to be exercised as well.
      Zip::ZipArchive::setPassword(("guess" + std::to_string(i)).c_str());
      Stream *s = zip.openFile("a.txt", Zip::ZipArchive::Read);
      if (!s)
         continue;
      std::string data(s->getStreamSize(), '\0');
      EXPECT_FALSE(s->read((U32)data.size(), &data[0])) << i;
      zip.closeFile(s);
   }
   Zip::ZipArchive::setPassword("");
}

TEST(ZipRead, DeflatedEntryInPiecesAndSeeks)
{
   ScratchDir dir;
   makeTree(dir);
   ASSERT_EQ(runTool({"zip", "-q", "-r", dir / "d.zip", "."}, dir / "src").status, 0);
   std::string whole = readFile(dir / "src/a.txt");
   Zip::ZipArchive zip;
   ASSERT_TRUE(zip.openArchive((dir / "d.zip").c_str()));
   Stream *s = zip.openFile("a.txt", Zip::ZipArchive::Read);
   ASSERT_NE(s, nullptr);
   std::string bytes;
   char c;
   // The loop also ends at a failed read, so a stream that stops early shows up as a mismatch
   // below and not as an endless loop.
   while (bytes.size() < whole.size() && s->read(1, &c))
      bytes += c;
   EXPECT_EQ(bytes, whole);
   // The whole entry has been read, so one more byte must fail with EOS, the plain end of data,
   // and not with an error status.
   EXPECT_FALSE(s->read(1, &c));
   EXPECT_EQ(s->getStatus(), Stream::EOS);
   // Goes back from the end to byte 100. Deflated data cannot be entered in the middle, so this
   // takes more than moving the source's position, and the end status must not block the reads
   // that follow.
   ASSERT_TRUE(s->setPosition(100));
   std::string tail(whole.size() - 100, '\0');
   ASSERT_TRUE(s->read((U32)tail.size(), &tail[0]));
   EXPECT_EQ(tail, whole.substr(100));
   ASSERT_TRUE(s->setPosition(0));
   std::string again(whole.size(), '\0');
   ASSERT_TRUE(s->read((U32)again.size(), &again[0]));
   EXPECT_EQ(again, whole);
   zip.closeFile(s);
}

TEST(ZipRead, DamagedDeflateDataFailsWithoutLooping)
{
   // Every seventh letter varies: positions 0, 7, 14 and 21 get a, h, o and v, and 28 wraps round
   // to c. The text still compresses, but not to a single repeated run.
   std::string plain(50000, 'q');
   for (size_t i = 0; i < plain.size(); i += 7)
      plain[i] = char('a' + i % 26);
   // Raw deflate of the text through the engine's own writer.
   std::vector<U8> out(200000);
   MemStream target((U32)out.size(), out.data());
   U32 compressed;
   {
      ZipSubWStream w;
      ASSERT_TRUE(w.attachStream(&target));
      ASSERT_TRUE(w.write((U32)plain.size(), plain.data()));
      w.detachStream();
      // Read after detachStream, because a deflate stream is complete only once it has been
      // finished; a position taken earlier could miss its last bytes.
      compressed = target.getPosition();
   }
   struct Case
   {
      const char *label;
      U32 keep;          ///< compressed bytes kept
      int corruptAt;     ///< byte flipped, or -1
      U32 claimedSize;   ///< uncompressed size the directory claims
   };
   // Only the first case is sound. The others lose the second half of the data, have bytes changed
   // near the start, or promise 50100 bytes where the data yields 50000.
   const Case cases[] = {
      {"intact", compressed, -1, (U32)plain.size()},
      {"truncated", compressed / 2, -1, (U32)plain.size()},
      {"corrupt", compressed, 5, (U32)plain.size()},
      {"claims more", compressed, -1, (U32)plain.size() + 100},
   };
   // Read whole, in pieces served from the reader's buffer, byte by byte, and in pieces of
   // sizes in turn (some from the buffer, some straight, some both).
   const std::vector<std::vector<U32>> pieceLists = {{0}, {1000}, {1}, {7, 20000, 1, 16384, 300}};
   for (const Case &c : cases)
      for (const std::vector<U32> &pieces : pieceLists)
      {
         SCOPED_TRACE(std::string(c.label) + " in pieces of " + std::to_string(pieces[0]) + "...");
         // Each run gets its own copy, so the changes made for one do not reach the next.
         std::vector<U8> data(out.begin(), out.begin() + c.keep);
         // Eight bytes in a row, 5 to 12, are changed with the same mask.
         if (c.corruptAt >= 0)
            for (int k = 0; k < 8; k++)
               data[c.corruptAt + k] ^= 0xA5;
         MemStream source((U32)data.size(), data.data(), true, false);
         ZipSubRStream r;
         // Both sizes are given before the source is attached.
         r.setUncompressedSize(c.claimedSize);
         r.setCompressedSize((U32)data.size());
         ASSERT_TRUE(r.attachStream(&source));
         std::string got(c.claimedSize, '\0');
         bool ok = true;
         // Stops at the first failed read; at grows after each read whether or not it succeeded,
         // so the loop ends in either case.
         for (U32 at = 0, i = 0; ok && at < c.claimedSize; i++)
         {
            const U32 piece = pieces[i % pieces.size()];
            // The last piece is cut to what remains. With the mixed list and 50000 bytes the reads
            // are 7, 20000, 1, 16384, 300, 7, and then 13301 in place of 20000. A piece of 0 means
            // the full claimed size at once.
            const U32 n = piece ? std::min(piece, c.claimedSize - at) : c.claimedSize;
            ok = r.read(n, &got[at]);
            at += n;
         }
         if (std::string(c.label) == "intact")
         {
            EXPECT_TRUE(ok);
            EXPECT_EQ(got, plain);
         }
         else
         {
            EXPECT_FALSE(ok);
            // All three kinds of damage must end as IOError. An early end of the data counts as an
            // error too, not as a normal end of stream.
            EXPECT_EQ(r.getStatus(), Stream::IOError);
         }
      }
}

TEST(ZipRead, DamagedEntriesAreRefusedAtTheirCrc)
{
   // A stored entry with one data byte changed, and a deflated one whose directory CRC no
   // longer matches its data: data that inflates (or copies) without complaint yet is not
   // what was packed.
   ScratchDir dir;
   // The first 'stored.txt' is in the local header, so skipping its 10 letters and 500 more
   // reaches the data, which is 36 * 300 = 10800 bytes long. The last 'deflated.txt' is in the
   // directory, where the name follows a fixed part of 46 bytes with the CRC at offset 16.
   ASSERT_EQ(runTool({"python3", "-c",
                      "import zipfile,sys\n"
                      "z=zipfile.ZipFile(sys.argv[1],'w')\n"
                      "text='line of a text that compresses well\\n'*300\n"
                      "z.writestr(zipfile.ZipInfo('stored.txt'),text)\n"
                      "z.writestr('deflated.txt',text,compress_type=zipfile.ZIP_DEFLATED)\n"
                      "z.writestr('intact.txt',text,compress_type=zipfile.ZIP_DEFLATED)\n"
                      "z.close()\n"
                      "b=bytearray(open(sys.argv[1],'rb').read())\n"
                      "b[b.index(b'stored.txt')+10+500]^=1\n"
                      "b[b.rindex(b'deflated.txt')-46+16]^=0x40\n"
                      "open(sys.argv[1],'wb').write(b)\n",
                      dir / "damaged.zip"})
                .status,
             0);
   Zip::ZipArchive zip;
   ASSERT_TRUE(zip.openArchive((dir / "damaged.zip").c_str()));
   struct Case
   {
      const char *name;
      U32 piece;   ///< bytes a read
      bool intact;
   };
   // Each entry is read in two ways, so that the CRC has to be right both for one large read and
   // for a sum built up over many small ones.
   const Case cases[] = {
      {"stored.txt", 0, false}, {"stored.txt", 1000, false}, {"deflated.txt", 0, false},
      {"deflated.txt", 1, false}, {"intact.txt", 0, true}, {"intact.txt", 777, true},
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(c.piece));
      ConsoleCapture capture;
      Stream *s = zip.openFile(c.name, Zip::ZipArchive::Read);
      // Damaged entries still open: the CRC can be judged only after the data has been read.
      ASSERT_NE(s, nullptr);
      // Read to the end in pieces (0: all at once), twice: rewound, it is checked again.
      for (int pass = 0; pass < 2; pass++)
      {
         const U32 size = s->getStreamSize();
         std::string data(size, '\0');
         bool ok = true;
         for (U32 at = 0; ok && at < size;)
         {
            // With pieces of 777 the 10800 bytes take 13 full reads, 10101 bytes, and a last one
            // of 699.
            const U32 n = c.piece ? std::min(c.piece, size - at) : size;
            ok = s->read(n, &data[at]);
            at += n;
         }
         EXPECT_EQ(ok, c.intact);
         // An intact entry reports EOS as soon as its last byte is read, with no further read
         // needed to find the end.
         EXPECT_EQ(s->getStatus(), c.intact ? Stream::EOS : Stream::IOError);
         // Rewinding has to work even after IOError. The second pass then shows that damage is
         // reported again and that an intact entry's running CRC starts afresh.
         ASSERT_TRUE(s->setPosition(0));
      }
      zip.closeFile(s);
      // Compared in both directions: a damaged entry must be named together with its archive, and
      // an intact one must not produce the message.
      EXPECT_EQ(capture.contains(std::string("ZipArchive: ") + c.name + " in " + (dir / "damaged.zip") +
                                 " is damaged"),
                !c.intact)
         << capture.text();
   }
}

TEST(ZipWrite, EngineArchivesPassUnzipAndZipfile)
{
   ScratchDir dir;
   std::string archive = dir / "w.zip";
   std::string big;
   for (int i = 0; i < 20000; i++)
      big += std::to_string(i) + ",";
   {
      Zip::ZipArchive zip;
      ASSERT_TRUE(zip.openArchive(archive.c_str(), Zip::ZipArchive::Write));
      // The entries include a short one, a long one in a folder, an empty one and one with a
      // backslash in its name, which must be stored with a forward slash as the list below shows.
      for (auto [name, data] : std::vector<std::pair<std::string, std::string>>{
              {"one.txt", "first entry"}, {"deep/two.txt", big}, {"empty.txt", ""}, {"back\\slash.txt", "slash"}})
      {
         Stream *s = zip.openFile(name.c_str(), Zip::ZipArchive::Write);
         ASSERT_NE(s, nullptr);
         // Nothing is written for the empty entry; opening and closing it must be enough to create
         // it.
         ASSERT_TRUE(data.empty() || s->write((U32)data.size(), data.data()));
         zip.closeFile(s);
      }
      // Closed explicitly so that the result can be checked, and before the outside tools look at
      // the file.
      ASSERT_TRUE(zip.closeArchive());
   }
   EXPECT_EQ(runTool({"unzip", "-t", "-q", archive}).status, 0);
   ToolResult py = runTool({"python3", "-c",
                            "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1])\n"
                            "print(z.testzip());print(sorted(z.namelist()))",
                            archive});
   // "None" is testzip's answer when no entry is bad. The names are sorted in Python, so the order
   // in the archive does not matter here.
   EXPECT_EQ(py.out, "None\n['back/slash.txt', 'deep/two.txt', 'empty.txt', 'one.txt']\n");
   EXPECT_EQ(runTool({"unzip", "-p", archive, "deep/two.txt"}).out, big);

   // Delete one entry and replace another in place of the archive.
   {
      Zip::ZipArchive zip;
      ASSERT_TRUE(zip.openArchive(archive.c_str(), Zip::ZipArchive::ReadWrite));
      EXPECT_TRUE(zip.deleteFile("one.txt"));
      EXPECT_FALSE(zip.deleteFile("missing.txt"));
      // Opening an existing name for writing replaces that entry. Until the stream is closed, the
      // entry cannot be opened again in any of the three modes.
      Stream *s = zip.openFile("empty.txt", Zip::ZipArchive::Write);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(zip.openFile("empty.txt", Zip::ZipArchive::Write), nullptr);
      EXPECT_EQ(zip.openFile("empty.txt", Zip::ZipArchive::Read), nullptr);
      EXPECT_EQ(zip.openFile("empty.txt", Zip::ZipArchive::ReadWrite), nullptr);
      s->write(9, "now full.");
      zip.closeFile(s);
      // The new contents can be read as soon as the entry is closed, before the archive itself is
      // closed.
      EXPECT_EQ(readEntry(zip, "empty.txt"), "now full.");
      ASSERT_TRUE(zip.closeArchive());
   }
   ToolResult list = runTool({"unzip", "-l", archive});
   // deep/two.txt was not touched in this session, so it has to be carried over into the new
   // archive, while the deleted name must be gone.
   EXPECT_EQ(list.out.find("one.txt"), std::string::npos);
   EXPECT_NE(list.out.find("deep/two.txt"), std::string::npos);
   EXPECT_EQ(runTool({"unzip", "-p", archive, "empty.txt"}).out, "now full.");
   EXPECT_EQ(runTool({"unzip", "-t", "-q", archive}).status, 0);
   // The new archive is built beside the old one under this name, and nothing of it may remain
   // after success.
   EXPECT_FALSE(std::filesystem::exists(archive + ".new"));
}

TEST(ZipWrite, FiveThousandEntriesRoundTrip)
{
   ScratchDir dir;
   std::string archive = dir / "WriteTons.zip";
   {
      Zip::ZipArchive zip;
      ASSERT_TRUE(zip.openArchive(archive.c_str(), Zip::ZipArchive::Write));
      for (int i = 0; i < 5000; i++)
      {
         char name[32];
         // The number is in hexadecimal with at least four digits, so the last name, for 4999, is
         // file1387.txt.
         snprintf(name, sizeof(name), "file%04x.txt", i);
         Stream *s = zip.openFile(name, Zip::ZipArchive::Write);
         ASSERT_NE(s, nullptr) << i;
         std::string text = "This is entry " + std::to_string(i);
         s->write((U32)text.size(), text.data());
         zip.closeFile(s);
      }
      ASSERT_TRUE(zip.closeArchive());
   }
   EXPECT_EQ(runTool({"unzip", "-t", "-q", archive}).status, 0);
   Zip::ZipArchive zip;
   ASSERT_TRUE(zip.openArchive(archive.c_str()));
   // The count shows that no entry was lost or merged; the loop then finds each one by name and
   // checks that it holds its own text.
   ASSERT_EQ(zip.numEntries(), 5000u);
   for (int i = 0; i < 5000; i += 1)
   {
      char name[32];
      snprintf(name, sizeof(name), "file%04x.txt", i);
      ASSERT_EQ(readEntry(zip, name), "This is entry " + std::to_string(i));
   }
}

TEST(ZipWrite, NonArchivesAreNeverReplaced)
{
   ScratchDir dir;
   writeFile(dir / "notes.txt", "precious notes, not a zip archive");
   // A file that has contents but is no archive is refused in both writing modes, and its bytes
   // must be unchanged after the attempt.
   for (auto mode : {Zip::ZipArchive::Write, Zip::ZipArchive::ReadWrite})
   {
      Zip::ZipArchive zip;
      EXPECT_FALSE(zip.openArchive((dir / "notes.txt").c_str(), mode));
      EXPECT_EQ(readFile(dir / "notes.txt"), "precious notes, not a zip archive");
   }
   // A file of zero length has nothing to lose, so it is accepted and becomes a new archive.
   writeFile(dir / "empty.zip", "");
   Zip::ZipArchive zip;
   ASSERT_TRUE(zip.openArchive((dir / "empty.zip").c_str(), Zip::ZipArchive::Write));
   Stream *s = zip.openFile("a.txt", Zip::ZipArchive::Write);
   s->write(3, "abc");
   zip.closeFile(s);
   EXPECT_TRUE(zip.closeArchive());
   EXPECT_EQ(runTool({"unzip", "-p", dir / "empty.zip", "a.txt"}).out, "abc");
}

TEST(ZipWrite, FailedRebuildLeavesTheOldArchive)
{
   ScratchDir dir;
   writeFile(dir / "src/keep.txt", "keep me");
   ASSERT_EQ(runTool({"zip", "-q", dir / "k.zip", "keep.txt"}, dir / "src").status, 0);
   // Kept to compare byte for byte after the failed close.
   std::string before = readFile(dir / "k.zip");
   Zip::ZipArchive zip;
   ASSERT_TRUE(zip.openArchive((dir / "k.zip").c_str(), Zip::ZipArchive::ReadWrite));
   zip.deleteFile("keep.txt");
   // The folder cannot take the new archive beside the old one.
   std::filesystem::create_directory(dir / "k.zip.new");
   // The file inside matters: an empty folder could be removed to make room for the new archive,
   // but a folder with something in it cannot be removed so simply.
   writeFile(dir / "k.zip.new/block", "x");
   ConsoleCapture capture;
   EXPECT_FALSE(zip.closeArchive());
   EXPECT_EQ(readFile(dir / "k.zip"), before);
}

TEST(ZipWrite, RewritingOnACallersStreamLeavesNoOldCopies)
{
   // An archive that lists "dup.txt" twice, with a large entry to drop: the rebuilt archive
   // is much shorter than the old one and names "dup.txt" once, with the new data.
   ScratchDir dir;
   std::string archive = dir / "d.zip";
   ASSERT_EQ(runTool({"python3", "-c",
                      "import zipfile,sys,warnings,random\nwarnings.simplefilter('ignore')\n"
                      "random.seed(3)\nz=zipfile.ZipFile(sys.argv[1],'w')\n"
                      "z.writestr('dup.txt','first');z.writestr('dup.txt','second')\n"
                      "z.writestr('big.bin',bytes(random.getrandbits(8) for _ in range(30000)))\nz.close()",
                      archive})
                .status,
             0);
   // The same steps run on a file stream and then on a memory stream. They differ at the end: the
   // file can be shortened, the memory buffer cannot.
   for (bool inMemory : {false, true})
   {
      std::string image = readFile(archive);
      std::vector<U8> buffer(image.begin(), image.end());
      FileStream file;
      MemStream memory(U32(buffer.size()), buffer.data());
      std::string copy = dir / "copy.zip";
      writeFile(copy, image);
      // The file is opened only in the first run; in the memory run the condition is already true
      // and file stays closed.
      ASSERT_TRUE(inMemory || file.open(copy.c_str(), FileStream::ReadWrite));
      Stream *stream = inMemory ? static_cast<Stream *>(&memory) : &file;
      {
         Zip::ZipArchive zip;
         // The archive works on a stream that the test owns. The inner block ends the archive's
         // life before the stream is closed or its bytes are examined.
         ASSERT_TRUE(zip.openArchive(stream, Zip::ZipArchive::ReadWrite));
         EXPECT_TRUE(zip.deleteFile("big.bin"));
         // One write has to take the place of both entries called "dup.txt"; otherwise an old copy
         // would still be listed.
         Stream *s = zip.openFile("dup.txt", Zip::ZipArchive::Write);
         ASSERT_NE(s, nullptr);
         s->write(5, "third");
         zip.closeFile(s);
         ASSERT_TRUE(zip.closeArchive()) << (inMemory ? "memory" : "file");
      }
      if (!inMemory)
      {
         file.close();
         // The dropped entry alone held 30000 random bytes, so a size below 1000 proves that the
         // file was shortened and not just overwritten from the start.
         EXPECT_LT(readFile(copy).size(), 1000u) << "the old tail is cut off";
         EXPECT_EQ(runTool({"unzip", "-t", "-q", copy}).status, 0);
         EXPECT_EQ(runTool({"python3", "-c", "import zipfile,sys\nprint(zipfile.ZipFile(sys.argv[1]).namelist())", copy}).out,
                   "['dup.txt']\n");
      }
      // The buffer still has its old length, so the reader sees whatever lies behind the new
      // archive. It must find the new directory with one entry, not the remains of the old one.
      MemStream again(U32(buffer.size()), buffer.data());
      Zip::ZipArchive zip;
      ASSERT_TRUE(inMemory ? zip.openArchive(&again, Zip::ZipArchive::Read) : zip.openArchive(copy.c_str()));
      EXPECT_EQ(zip.numEntries(), 1u);
      EXPECT_EQ(readEntry(zip, "dup.txt"), "third");
   }
}

TEST(ZipExtract, ExtractChecksCrcAndRefusesUnsafeNames)
{
   ScratchDir dir;
   ASSERT_EQ(runTool({"python3", "-c",
                      "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n"
                      "z.writestr('ok.txt','fine');z.writestr('../evil.txt','bad');z.writestr('/abs.txt','bad')\n"
                      "z.close()",
                      dir / "u.zip"})
                .status,
             0);
   gResourceManager->setWriteablePath(dir.path.c_str());
   Zip::ZipArchive zip;
   ASSERT_TRUE(zip.openArchive((dir / "u.zip").c_str()));
   // Starts as true, so the check below passes only if extractFile really clears it.
   bool crcFail = true;
   EXPECT_TRUE(zip.extractFile("ok.txt", (dir / "out/ok.txt").c_str(), &crcFail));
   EXPECT_FALSE(crcFail);
   EXPECT_EQ(readFile(dir / "out/ok.txt"), "fine");
   ConsoleCapture capture;
   // The target lies inside the scratch folder, so the refusal comes from the name stored in the
   // archive, not from where the file would be written.
   EXPECT_FALSE(zip.extractFile("../evil.txt", (dir / "out/evil.txt").c_str()));
   EXPECT_FALSE(zip.extractFile("/abs.txt", (dir / "out/abs.txt").c_str()));
   EXPECT_FALSE(std::filesystem::exists(dir / "out/evil.txt"));
   gResourceManager->setWriteablePath("");
}

TEST(ZipSafety, NameChecks)
{
   struct Case
   {
      const char *name;
      bool unsafe;
   };
   // ".." is unsafe only as a whole part of the path, so "a..b/c" is accepted. A backslash
   // separates parts just like a slash, and absolute names, drive letters and the empty name are
   // refused.
   const Case cases[] = {{"a/b.txt", false}, {"a..b/c", false}, {"..", true}, {"../x", true},
                         {"a/../../x", true}, {"a\\..\\x", true}, {"/etc/passwd", true},
                         {"c:/x", true}, {"", true}};
   for (const Case &c : cases)
      EXPECT_EQ(Zip::isUnsafeEntryName(c.name), c.unsafe) << c.name;
}

TEST(ZipSelfTest, ReadWriteMisc)
{
   ScratchDir dir;
   // Copied to a string so that the shared setting can be put back at the end.
   std::string saved = Platform::getMainScriptDirectory();
   // The self tests put their files under the main script directory, as the path of WriteTons.zip
   // below shows, so it is pointed at the scratch folder.
   Platform::setMainScriptDirectory(dir.path.c_str());
   gResourceManager->setWriteablePath(dir.path.c_str());
   ConsoleCapture capture;
   for (const char *name : {"Zip/Read", "Zip/Write", "Zip/Misc"})
      EXPECT_TRUE(Zip::runSelfTest(name)) << name;
   // The output is searched as well as the result, so a failed step that was only printed still
   // fails this test.
   for (const std::string &line : ConsoleCapture::lines())
      EXPECT_EQ(line.find("** Failed"), std::string::npos) << line;
   // An unknown name has to return false, or a misspelt test would count as passed.
   EXPECT_FALSE(Zip::runSelfTest("Zip/Nothing"));
   EXPECT_EQ(runTool({"unzip", "-t", "-q", dir / "unitTests/zip/WriteTons.zip"}).status, 0);
   gResourceManager->setWriteablePath("");
   Platform::setMainScriptDirectory(saved.c_str());
}
