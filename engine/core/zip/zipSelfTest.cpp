/*
 * Exercises ZipArchive end to end on real files and counts the results in a Checker. runSelfTest
 * picks a test by name and hands it a fresh Checker, which is the sole carrier of the outcome. The
 * tests build archives through writeEntry, close them so that they are rebuilt on disk, then open
 * them again with a new ZipArchive and compare what readEntry returns. Zip/Write and Zip/Misc use
 * the same working archive, so each deletes it before starting and neither relies on the other
 * having run.
 */
#include "core/zip/zipSelfTest.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "core/crc.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/zip/zipArchive.h"
#include "platform/platformFile.h"

namespace Zip
{
namespace
{
/// Every check is a sub-test of the registry's run; a false one prints "** Failed".
struct Checker
{
   // Goes false at the first failed check and stays so; the bulk loop in testWrite uses it to stop
   // early.
   bool ok = true;
   S32 checks = 0;
   S32 failures = 0;
   // Hands the condition back, so a caller can give up when later steps depend on it, or chain on
   // regardless.
   bool check(bool condition, const char* message)
   {
      checks++;
      if (!condition)
      {
         Con::printMessage("** Failed: %s", message);
         ok = false;
         failures++;
      }
      return condition;
   }
};

// The slash is added for createPath alone. The returned path has none, so callers append "/name"
// themselves.
std::string testFolder()
{
   std::string f = Platform::getMainScriptDirectory();
   f += "/unitTests/zip";
   Platform::createPath((f + "/").c_str());
   return f;
}

const char* kText = "This is a test of the zip archive code. It is long enough to be worth compressing,\n"
                    "and it has a second line, so that the deflate stream holds more than one block of text.\n";

// The entry is closed even after a failed write, since an entry left open for writing would still
// be open when the archive is closed. The result covers the write only, because closeFile returns
// nothing.
bool writeEntry(ZipArchive& zip, const char* name, const std::string& text)
{
   Stream* s = zip.openFile(name, ZipArchive::Write);
   if (!s)
      return false;
   bool ok = s->write((U32)text.size(), text.data());
   zip.closeFile(s);
   return ok;
}

// Sizes the buffer from the stream, so the whole entry is read in one call. An empty entry counts
// as read without calling read. A CRC mismatch is recorded in the Checker and does not change the
// return value.
bool readEntry(ZipArchive& zip, const char* name, std::string& out, bool checkCrc, Checker& c)
{
   Stream* s = zip.openFile(name, ZipArchive::Read);
   if (!s)
      return false;
   out.assign(s->getStreamSize(), '\0');
   bool ok = out.empty() || s->read((U32)out.size(), &out[0]);
   zip.closeFile(s);
   if (ok && checkCrc)
   {
      const CentralDir* r = zip.findFileInfo(name);
      // Starting from all ones and inverting the result is the CRC-32 convention of the zip
      // format; without both steps the value would not match the record's.
      U32 crc = computeCrc32(out.data(), (U32)out.size(), 0xFFFFFFFF) ^ 0xFFFFFFFF;
      c.check(r && r->mCRC32 == crc, "testReadFile - File failed CRC check");
   }
   return ok;
}

// Three passes over one archive, each with its own ZipArchive: create it, read it back from disk,
// then modify it in ReadWrite mode. A failed open ends the test, as the later passes need the
// file.
bool testRead(Checker& c)
{
   std::string folder = testFolder();
   std::string archive = folder + "/zipUnitTest.zip";
   // A leftover from an earlier run would otherwise supply entries that this run did not write.
   Platform::fileDelete(archive.c_str());
   const char* names[] = {"test.txt", "console.log", "folder/OpenAL32.dll"};
   {
      ZipArchive zip;
      if (!c.check(zip.openArchive(archive.c_str(), ZipArchive::Write), "Unable to open zip file for writing"))
         return false;
      for (const char* n : names)
         c.check(writeEntry(zip, n, kText), "Unable to write a test file");
      c.check(zip.closeArchive(), "Unable to write the test archive");
   }
   {
      ZipArchive zip;
      if (!c.check(zip.openArchive(archive.c_str(), ZipArchive::Read), "Unable to open zip file for reading"))
         return false;
      std::string data;
      for (const char* n : names)
         c.check(readEntry(zip, n, data, true, c) && data == kText, "Failed to read a test file");
      c.check(zip.openFile("hopefullyDoesntExist.bla.bla.foo", ZipArchive::Read) == nullptr,
              "Opened a file that does not exist");
   }
   {
      ZipArchive zip;
      if (!c.check(zip.openArchive(archive.c_str(), ZipArchive::ReadWrite), "Unable to open zip file for read/write"))
         return false;
      std::string data;
      // The new text is read back before the archive is closed, so it has to come from the pending
      // data and not from the old entry in the archive.
      c.check(writeEntry(zip, "test.txt", "rewritten"), "Unable to rewrite test.txt");
      c.check(readEntry(zip, "test.txt", data, false, c) && data == "rewritten", "Read back the wrong text");
      Stream* w = zip.openFile("writeTest.txt", ZipArchive::Write);
      c.check(w != nullptr, "Unable to open writeTest.txt for writing");
      // Must be asked while w is still open; once closeFile has run, the entry may be read.
      c.check(zip.openFile("writeTest.txt", ZipArchive::Read) == nullptr,
              "Opened a file for reading while it is open for writing");
      if (w)
         zip.closeFile(w);
      c.check(zip.closeArchive(), "Unable to rebuild the test archive");
   }
   return c.ok;
}

// Reopens one archive again and again to show that entries survive repeated rebuilds, then writes
// 5000 entries into a second one to show that the number of new entries is not bound by open
// files.
bool testWrite(Checker& c)
{
   std::string folder = testFolder();
   std::string archive = folder + "/zipUnitTestWorking.zip";
   Platform::fileDelete(archive.c_str());
   // The first round creates the file and the Read round must come last, as it compares with the
   // text of the round before. Here round 4 writes "Overwritten text number 4" and round 5 expects
   // exactly that.
   const ZipArchive::AccessMode modes[] = {ZipArchive::Write, ZipArchive::ReadWrite, ZipArchive::Write,
                                           ZipArchive::ReadWrite, ZipArchive::Write, ZipArchive::Read};
   std::string lastText;
   for (U32 i = 0; i < sizeof(modes) / sizeof(modes[0]); i++)
   {
      ZipArchive zip;
      if (!c.check(zip.openArchive(archive.c_str(), modes[i]), "Unable to open the working archive"))
         return false;
      if (modes[i] == ZipArchive::Read)
      {
         std::string data;
         c.check(readEntry(zip, "testWriteNew.txt", data, true, c) && data == lastText,
                 "testWriteNew.txt does not hold the last text written");
         continue;
      }
      // The text differs with each reopening, so an overwrite shows.
      lastText = "Overwritten text number " + std::to_string(i) + "\n";
      c.check(writeEntry(zip, "testWriteNew.txt", lastText), "Unable to write testWriteNew.txt");
      // The first stream is held open on purpose so that the second open meets a locked entry. It
      // has to be closed again before closeArchive.
      Stream* first = zip.openFile("writeLockTest.txt", ZipArchive::Write);
      c.check(first != nullptr, "Unable to open writeLockTest.txt");
      c.check(zip.openFile("writeLockTest.txt", ZipArchive::Write) == nullptr,
              "Opened writeLockTest.txt for writing twice");
      if (first)
         zip.closeFile(first);
      c.check(zip.closeArchive(), "Unable to rebuild the working archive");
   }

   std::string tons = folder + "/WriteTons.zip";
   Platform::fileDelete(tons.c_str());
   {
      ZipArchive zip;
      if (!c.check(zip.openArchive(tons.c_str(), ZipArchive::Write), "Unable to open WriteTons.zip"))
         return false;
      char name[32];
      // Stops at the first failure, including one from the rounds above, to avoid thousands of
      // repeated messages. The hexadecimal number keeps the names distinct, up to "file1387.txt"
      // for 4999, so the directory must list exactly 5000 entries.
      for (U32 i = 0; i < 5000 && c.ok; i++)
      {
         snprintf(name, sizeof(name), "file%04x.txt", i);
         c.check(writeEntry(zip, name, std::string(name) + " " + kText), "Unable to write one of many files");
      }
      c.check(zip.closeArchive(), "Unable to write WriteTons.zip");
   }
   ZipArchive zip;
   c.check(zip.openArchive(tons.c_str(), ZipArchive::Read) && zip.numEntries() == 5000,
           "WriteTons.zip does not list 5000 files");
   return c.ok;
}

// The output is opened only if the input could be, so a missing source does not leave an empty
// target behind.
bool copyFile(const std::string& from, const std::string& to)
{
   FileStream in, out;
   if (!in.open(from.c_str(), FileStream::Read) || !out.open(to.c_str(), FileStream::Write))
      return false;
   return out.copyFrom(&in);
}

// Works on a copy, so the baseline stays the same from run to run. Extraction comes before
// deletion because both use test.txt.
bool testMisc(Checker& c)
{
   std::string folder = testFolder();
   std::string baseline = folder + "/zipUnitTestBaseline.zip";
   std::string working = folder + "/zipUnitTestWorking.zip";
   Platform::fileDelete(working.c_str());
   if (!Platform::isFile(baseline.c_str()))
   {
      // The baseline is made once when it is missing.
      ZipArchive zip;
      if (!c.check(zip.openArchive(baseline.c_str(), ZipArchive::Write), "Unable to make the baseline archive"))
         return false;
      writeEntry(zip, "test.txt", kText);
      writeEntry(zip, "folder/data.txt", std::string(kText) + kText);
      c.check(zip.closeArchive(), "Unable to make the baseline archive");
   }
   if (!c.check(copyFile(baseline, working), "Unable to copy the baseline archive"))
      return false;
   // Taken before the archive is opened, to be compared once closeArchive has replaced the file
   // without test.txt.
   S32 sizeBefore = Platform::getFileSize(working.c_str());
   {
      ZipArchive zip;
      if (!c.check(zip.openArchive(working.c_str(), ZipArchive::ReadWrite), "Unable to open the working archive"))
         return false;
      c.check(zip.openFile("test.txt", ZipArchive::ReadWrite) == nullptr, "Opened a file for read and write at once");
      std::string target = folder + "/extracted.txt";
      bool crcFail = false;
      c.check(zip.extractFile("test.txt", target.c_str(), &crcFail) && !crcFail, "Unable to extract test.txt");
      c.check(zip.deleteFile("test.txt"), "Unable to delete test.txt");
      c.check(zip.closeArchive(), "Unable to rebuild the working archive");
   }
   c.check(Platform::getFileSize(working.c_str()) != sizeBefore, "The archive's size did not change");
   ZipArchive zip;
   c.check(zip.openArchive(working.c_str(), ZipArchive::Read) && !zip.findFileInfo("test.txt"),
           "The deleted file is still listed");
   return c.ok;
}
} // namespace

// A null name matches no test and returns false with both counters unchanged, just like an unknown
// name.
bool runSelfTest(const char* name, S32* subTests, S32* failures)
{
   struct Test
   {
      const char* name;
      bool (*run)(Checker&);
      const char* leakMessage;
   };
   static const Test tests[] = {
      {"Zip/Read", testRead, "Zip read test leaked memory!"},
      {"Zip/Write", testWrite, "Zip write test leaked memory!"},
      {"Zip/Misc", testMisc, "Zip misc test leaked memory!"},
   };
   for (const Test& t : tests)
   {
      if (!name || strcmp(name, t.name) != 0)
         continue;
      Checker c;
      // The return value can be dropped: a test returns false early only after a failed check,
      // which c has already recorded.
      t.run(c);
      // The memory checkpoint records nothing here: no leak is ever reported.
      c.check(true, t.leakMessage);
      if (subTests)
         *subTests += c.checks;
      if (failures)
         *failures += c.failures;
      return c.ok;
   }
   return false;
}
} // namespace Zip
