/*
 * Reads and rewrites zip archives over the engine's streams. Opening finds the end record in the
 * stream's tail and loads the directory into records that are looked up by name. Reading an entry
 * stacks decryption, decompression and a CRC check over the archive stream or a temporary file.
 * Writing deflates into a temporary file, and closeFile marks the record dirty. The archive itself
 * is put together in closeArchive, which copies the unchanged entries, adds the dirty ones and
 * writes a new directory. An entry being written must therefore pass through closeFile before
 * closeArchive, or it is left out.
 */
#include "core/zip/zipArchive.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "console/console.h"
#include "core/crc.h"
#include "core/resManager.h"
#include "core/resizeStream.h"
#include "core/zip/zipSubStream.h"
#include "platform/platformFile.h"

namespace Zip
{

// === names ===================================================================================

std::string normaliseEntryName(const char* name)
{
   // Null gives an empty name. Stored names and looked-up paths both pass through here, so
   // "data\a.txt" and "data/a.txt" find the same entry; letter case is kept.
   std::string s = name ? name : "";
   for (char& c : s)
      if (c == '\\')
         c = '/';
   return s;
}

// True for a name that is empty, starts with a slash, has a colon as its second character or has
// ".." as a whole segment, since joining such a name to a folder could lead elsewhere. Backslashes
// are folded first, so "a\..\b" is treated like "a/../b".
bool isUnsafeEntryName(const char* name)
{
   std::string s = normaliseEntryName(name);
   if (s.empty() || s[0] == '/')
      return true;
   if (s.size() >= 2 && s[1] == ':')
      return true;
   size_t pos = 0;
   // In "a/../b" the segments start at 0, 2 and 5, and the second one matches. "a/..b" does not
   // match, because its last segment is three characters long. After a trailing slash pos equals
   // the size, which gives one empty segment before the loop ends.
   while (pos <= s.size())
   {
      size_t end = s.find('/', pos);
      if (end == std::string::npos)
         end = s.size();
      if (s.compare(pos, end - pos, "..") == 0 && end - pos == 2)
         return true;
      pos = end + 1;
   }
   return false;
}

// === records =================================================================================

namespace
{
// The length comes from the stream itself, so it is checked against the bytes left before reading.
// Testing pos > size first keeps the unsigned subtraction from wrapping. After a failure out may
// hold len zeros.
bool readString(Stream* s, U16 len, std::string& out)
{
   out.assign(len, 0);
   if (len == 0)
      return true;
   U32 pos = s->getPosition(), size = s->getStreamSize();
   if (pos > size || size - pos < len)
      return false;
   return s->read(len, &out[0]);
}

// Skipping nothing succeeds without touching the stream. Otherwise the target must lie within the
// stream, so a damaged length makes the record fail instead of seeking past the end.
bool skipBytes(Stream* s, U32 n)
{
   if (n == 0)
      return true;
   U32 pos = s->getPosition(), size = s->getStreamSize();
   if (pos > size || size - pos < n)
      return false;
   return s->setPosition(pos + n);
}
} // namespace

// Must start at the signature. On success the stream stands at the first byte of the entry's data,
// and openFileForRead and copyOldEntry take the data position from there.
bool FileHeader::read(Stream* s)
{
   U16 nameLen = 0, extraLen = 0;
   if (!s->read(&mHeaderSig) || mHeaderSig != FileHeaderSignature)
      return false;
   if (!s->read(&mExtractVer) || !s->read(&mFlags) || !s->read(&mCompressMethod) ||
       !s->read(&mModTime) || !s->read(&mModDate) || !s->read(&mCRC32) ||
       !s->read(&mCompressedSize) || !s->read(&mUncompressedSize) || !s->read(&nameLen) ||
       !s->read(&extraLen))
      return false;
   if (!readString(s, nameLen, mFilename))
      return false;
   // No extra-field kinds are registered: they are skipped.
   return skipBytes(s, extraLen);
}

// The length field has 16 bits: a name of 65,536 bytes would be stored with length 0, so it is
// refused before anything is written. The extra length is written as 0, so extra fields skipped on
// reading are not carried over.
bool FileHeader::write(Stream* s)
{
   if (mFilename.size() > 0xFFFF)
      return false;
   return s->write(U32(FileHeaderSignature)) && s->write(mExtractVer) && s->write(mFlags) &&
          s->write(mCompressMethod) && s->write(mModTime) && s->write(mModDate) &&
          s->write(mCRC32) && s->write(mCompressedSize) && s->write(mUncompressedSize) &&
          s->write(U16(mFilename.size())) && s->write(U16(0)) &&
          (mFilename.empty() || s->write(U32(mFilename.size()), mFilename.data()));
}

// The three lengths stand in the middle of the fixed fields, but the data they describe follows
// all of those fields, in the order name, extra field, comment. Success leaves the stream at the
// next directory record.
bool CentralDir::read(Stream* s)
{
   U16 nameLen = 0, extraLen = 0, commentLen = 0;
   if (!s->read(&mHeaderSig) || mHeaderSig != CentralDirSignature)
      return false;
   if (!s->read(&mVersionMadeBy) || !s->read(&mExtractVer) || !s->read(&mFlags) ||
       !s->read(&mCompressMethod) || !s->read(&mModTime) || !s->read(&mModDate) ||
       !s->read(&mCRC32) || !s->read(&mCompressedSize) || !s->read(&mUncompressedSize) ||
       !s->read(&nameLen) || !s->read(&extraLen) || !s->read(&commentLen) ||
       !s->read(&mDiskNumStart) || !s->read(&mInternalFileAttr) ||
       !s->read(&mExternalFileAttr) || !s->read(&mLocalHeadOffset))
      return false;
   if (!readString(s, nameLen, mFilename) || !skipBytes(s, extraLen) ||
       !readString(s, commentLen, mFileComment))
      return false;
   // A compressed entry of no bytes at all is read as stored.
   if (mCompressMethod != 0 && mCompressedSize == 0 && mUncompressedSize == 0)
      mCompressMethod = 0;
   return true;
}

// The signature is written from the constant and not from mHeaderSig, so a record that was made by
// openFile and not read from a stream is written correctly too. Like the local header, it carries
// no extra field.
bool CentralDir::write(Stream* s)
{
   if (mFilename.size() > 0xFFFF || mFileComment.size() > 0xFFFF)
      return false;
   return s->write(U32(CentralDirSignature)) && s->write(mVersionMadeBy) &&
          s->write(mExtractVer) && s->write(mFlags) && s->write(mCompressMethod) &&
          s->write(mModTime) && s->write(mModDate) && s->write(mCRC32) &&
          s->write(mCompressedSize) && s->write(mUncompressedSize) &&
          s->write(U16(mFilename.size())) && s->write(U16(0)) &&
          s->write(U16(mFileComment.size())) && s->write(mDiskNumStart) &&
          s->write(mInternalFileAttr) && s->write(mExternalFileAttr) &&
          s->write(mLocalHeadOffset) &&
          (mFilename.empty() || s->write(U32(mFilename.size()), mFilename.data())) &&
          (mFileComment.empty() || s->write(U32(mFileComment.size()), mFileComment.data()));
}

// Must start at the signature, which is where findInStream leaves the stream. The fixed part takes
// 22 bytes, and the comment follows it.
bool EndOfCentralDir::read(Stream* s)
{
   U16 commentLen = 0;
   if (!s->read(&mHeaderSig) || mHeaderSig != EndOfCentralDirSignature)
      return false;
   if (!s->read(&mDiskNum) || !s->read(&mStartCDDiskNum) || !s->read(&mNumEntriesInThisCD) ||
       !s->read(&mTotalEntriesInCD) || !s->read(&mCDSize) || !s->read(&mCDOffset) ||
       !s->read(&commentLen))
      return false;
   return readString(s, commentLen, mZipComment);
}

bool EndOfCentralDir::write(Stream* s)
{
   if (mZipComment.size() > 0xFFFF)
      return false;
   return s->write(U32(EndOfCentralDirSignature)) && s->write(mDiskNum) &&
          s->write(mStartCDDiskNum) && s->write(mNumEntriesInThisCD) &&
          s->write(mTotalEntriesInCD) && s->write(mCDSize) && s->write(mCDOffset) &&
          s->write(U16(mZipComment.size())) &&
          (mZipComment.empty() || s->write(U32(mZipComment.size()), mZipComment.data()));
}

// Searches backwards, because a comment of unknown length may follow the record. On success the
// stream stands at the record's signature, ready for read(); on failure it is put back where it
// was.
bool EndOfCentralDir::findInStream(Stream* s)
{
   U32 size = s->getStreamSize();
   if (size < 22)
      return false;
   U32 oldPos = s->getPosition();
   // The tail that can hold the record: 22 bytes and a comment of at most 65,535.
   U32 tailStart = size > 22 + 65535 ? size - 22 - 65535 : 0;
   // For a stream of 100,000 bytes tailStart is 34,443 and tailLen 65,557; a stream of 1,000 bytes
   // is taken whole.
   U32 tailLen = size - tailStart;
   std::vector<U8> tail(tailLen);
   if (!s->setPosition(tailStart) || !s->read(tailLen, tail.data()))
   {
      s->setPosition(oldPos);
      return false;
   }
   // Values are put together byte by byte from little-endian order, so neither the host's byte
   // order nor alignment matters: bytes 0x34, 0x12 give 0x1234.
   auto u16 = [&](U32 at) { return U32(tail[at]) | (U32(tail[at + 1]) << 8); };
   auto u32 = [&](U32 at) { return u16(at) | (u16(at + 2) << 16); };
   S64 fallback = -1;
   // The index is signed so that the loop can end below 0. Starting 22 bytes before the end keeps
   // the reads of the fixed fields inside the tail.
   for (S64 i = S64(tailLen) - 22; i >= 0; i--)
   {
      U32 at = U32(i);
      if (u32(at) != EndOfCentralDirSignature)
         continue;
      U32 recordPos = tailStart + at;
      U32 commentLen = u16(at + 20);
      U32 cdSize = u32(at + 12), cdOffset = u32(at + 16);
      // The directory must lie before the record.
      if (U64(cdOffset) + cdSize > recordPos)
         continue;
      // A record whose comment ends exactly at the end of the stream is taken at once, ahead of a
      // remembered fallback.
      if (U64(recordPos) + 22 + commentLen == size)
      {
         s->setPosition(recordPos);
         return true;
      }
      // Bytes may follow the archive, so a record whose comment merely fits is remembered. Only
      // the first one met, the nearest to the end, is kept.
      if (fallback < 0 && U64(recordPos) + 22 + commentLen <= size)
         fallback = recordPos;
   }
   if (fallback >= 0)
   {
      s->setPosition(U32(fallback));
      return true;
   }
   s->setPosition(oldPos);
   return false;
}

// === temporary files =========================================================================

ZipTempStream::~ZipTempStream()
{
   // Closed before deleting, because some platforms refuse to delete an open file.
   close();
   if (!mFileName.empty())
      Platform::fileDelete(mFileName.c_str());
}

// The name is kept even when the open fails, so the destructor still removes whatever was created
// under it.
bool ZipTempStream::openTemp()
{
   mFileName = Platform::getTemporaryFileName();
   if (mFileName.empty())
      return false;
   return open(mFileName.c_str(), FileStream::Write);
}

// The first call ends the writing side and opens the file for reading; later calls find it open
// and only rewind. Either way success leaves the stream at position 0, which writeTempEntry and
// openFileForRead rely on.
bool ZipTempStream::reopenForRead()
{
   if (mReading && getStatus() != Closed)
      return setPosition(0);
   close();
   mReading = true;
   return open(mFileName.c_str(), FileStream::Read);
}

bool ZipTempStream::supports(U32 bits) const
{
   // Written once front to back: no seeking while it is written.
   if (!mReading)
      bits &= ~U32(StreamPosition);
   return FileStream::supports(bits);
}

// === compressors =============================================================================

Compressor* Compressor::smList = nullptr;

// Each compressor links itself in at the front, and nothing here unlinks it, so it must live as
// long as lookups are made. smList gets its null before constructors of static objects run, so
// registering during startup works.
Compressor::Compressor(S32 method, const char* name) : mMethod(method), mName(name)
{
   mNext = smList;
   smList = this;
}

// The list runs from newest to oldest, so the compressor built last wins if two share a method.
// Null means that the method is not supported.
Compressor* Compressor::findCompressor(S32 method)
{
   for (Compressor* c = smList; c; c = c->mNext)
      if (c->mMethod == method)
         return c;
   return nullptr;
}

/// Checks the CRC-32 of an entry read front to back (from position 0 on, piece after piece):
/// when the last byte has been read and the CRC differs from the record's, the read fails
/// with IOError and an error is printed, so damaged data (or a wrong password that passed
/// the one-byte check) is never taken for the entry. A stream moved elsewhere than 0 is
/// not checked until it is rewound.
class ZipCrcCheckFilter : public FilterStream
{
public:
   ZipCrcCheckFilter(U32 expected, const char* entry, const char* archive)
      : mExpected(expected), mEntry(entry), mArchive(archive)
   {
   }
   bool attachStream(Stream* inner) override
   {
      mStream = inner;
      m_streamStatus = inner ? inner->getStatus() : Closed;
      return inner != nullptr;
   }
   void detachStream() override { mStream = nullptr; m_streamStatus = Closed; }
   Stream* getStream() override { return mStream; }
   // The bytes delivered are counted by how far the inner position moved, so a short read at the
   // end counts too. Reading a 5,000-byte entry in pieces of 4,096 moves mNext to 4,096 and then
   // 5,000, where the comparison is made.
   bool readBytes(U32 size, void* dst) override
   {
      if (!mStream)
         return false;
      U32 before = mStream->getPosition();
      bool ok = mStream->readBytes(size, dst);
      m_streamStatus = mStream->getStatus();
      U32 after = mStream->getPosition();
      if (mTracking && before == mNext && after >= before)
      {
         // mCrc stays in its running form so that the next piece can continue from it; the closing
         // xor is applied only for the comparison and the message.
         mCrc = computeCrc32(dst, after - before, mCrc);
         mNext = after;
         if (after == mStream->getStreamSize() && (mCrc ^ 0xFFFFFFFF) != mExpected)
         {
            Con::printError("ZipArchive: %s in %s is damaged (CRC %08x, expected %08x); it was not read.",
                            mEntry.c_str(), mArchive.c_str(), mCrc ^ 0xFFFFFFFF, mExpected);
            // With tracking off, the damage is reported once and not again on further reads, until
            // a rewind to 0 turns it back on.
            mTracking = false;
            m_streamStatus = IOError;
            return false;
         }
      }
      else
         mTracking = false;
      return ok;
   }
   // The CRC depends on all bytes before the current one, so a checked read can only begin at 0. A
   // move there restarts the sum, and a move elsewhere gives up checking.
   bool setPosition(U32 pos) override
   {
      if (pos == 0)
      {
         mTracking = true;
         mCrc = 0xFFFFFFFF;
         mNext = 0;
      }
      else
         mTracking = false;
      return mStream && mStream->setPosition(pos);
   }

private:
   Stream* mStream = nullptr;
   U32 mExpected;
   std::string mEntry, mArchive;
   U32 mCrc = 0xFFFFFFFF;
   U32 mNext = 0;
   bool mTracking = true;
};

/// The read stream of an entry of no bytes: at its end from the start.
class EmptyEntryStream : public FilterStream
{
public:
   // The inner stream is not read, but it is kept so that closeFile can go on to it through
   // getStream().
   bool attachStream(Stream* inner) override
   {
      mStream = inner;
      m_streamStatus = EOS;
      return true;
   }
   void detachStream() override { mStream = nullptr; m_streamStatus = Closed; }
   Stream* getStream() override { return mStream; }
   bool readBytes(U32 size, void*) override
   {
      m_streamStatus = EOS;
      return size == 0;
   }
   bool supports(U32 bits) const override { return (bits & ~U32(StreamRead | StreamPosition)) == 0; }
   U32 getPosition() const override { return 0; }
   bool setPosition(U32 pos) override { return pos == 0; }
   U32 getStreamSize() override { return 0; }

private:
   Stream* mStream = nullptr;
};

// Method 0: the entry's bytes stand in the archive as they are, so reading needs only a window of
// mCompressedSize bytes that begins at the source's current position.
class CompressorStored : public Compressor
{
public:
   CompressorStored() : Compressor(0, "Stored") {}
   Stream* createReadStream(const CentralDir* record, Stream* source) override
   {
      ResizeFilterStream* s = new ResizeFilterStream;
      if (!s->attachStream(source))
      {
         delete s;
         return nullptr;
      }
      U32 start = source->getPosition();
      if (record->mCompressedSize == 0)
      {
         // No window is set for zero bytes: the source is released from the resize filter and
         // handed to EmptyEntryStream instead.
         s->detachStream();
         delete s;
         EmptyEntryStream* e = new EmptyEntryStream;
         e->attachStream(source);
         return e;
      }
      if (!s->setStreamOffset(start, record->mCompressedSize))
      {
         // The source still belongs to the caller on failure, so the filter lets go of it before
         // being deleted.
         s->detachStream();
         delete s;
         return nullptr;
      }
      return s;
   }
   // Stored entries can be read but not written; openFile asks for method 8 for every new entry.
   Stream* createWriteStream(const CentralDir*, Stream*) override { return nullptr; }
};

class CompressorDeflate : public Compressor
{
public:
   CompressorDeflate() : Compressor(8, "Deflate") {}
   Stream* createReadStream(const CentralDir* record, Stream* source) override
   {
      ZipSubRStream* s = new ZipSubRStream;
      // Both sizes are copied out and set before attaching. The record passed in is a local copy
      // in openFileForRead, so the stream must not keep a pointer to it.
      s->setUncompressedSize(record->mUncompressedSize);
      s->setCompressedSize(record->mCompressedSize);
      if (!s->attachStream(source))
      {
         delete s;
         return nullptr;
      }
      return s;
   }
   Stream* createWriteStream(const CentralDir*, Stream* target) override
   {
      ZipSubWStream* s = new ZipSubWStream;
      if (!s->attachStream(target))
      {
         delete s;
         return nullptr;
      }
      return s;
   }
};

// Constructing these two objects registers methods 0 and 8. Nothing refers to them by name, yet
// without them findCompressor would find nothing.
static CompressorStored gCompressorStored;
static CompressorDeflate gCompressorDeflate;

// === statistics filter =======================================================================

bool ZipStatFilter::attachStream(Stream* inner)
{
   // Attaching restarts the record's size and CRC. From here until detachStream mCRC32 holds the
   // running form and must not be compared or written out.
   mStream = inner;
   if (mRecord)
   {
      mRecord->mUncompressedSize = 0;
      mRecord->mCRC32 = 0xFFFFFFFF;
   }
   m_streamStatus = inner ? inner->getStatus() : Closed;
   return inner != nullptr;
}

// The closing xor turns the running value into the final CRC-32; with no bytes passed, 0xFFFFFFFF
// becomes 0. It depends on mStream, so a second detach does not flip the value back.
void ZipStatFilter::detachStream()
{
   if (mStream && mRecord)
      mRecord->mCRC32 ^= 0xFFFFFFFF;
   mStream = nullptr;
   m_streamStatus = Closed;
}

bool ZipStatFilter::readBytes(U32 size, void* dst)
{
   if (!mStream)
      return false;
   U32 before = mStream->getPosition();
   bool ok = mStream->readBytes(size, dst);
   m_streamStatus = mStream->getStatus();
   // A failed read may still have delivered bytes. If 50 were asked for and the position moved
   // from 100 to 130, those 30 are counted and added to the CRC.
   U32 got = ok ? size : 0;
   if (!ok && mStream->getPosition() > before && mStream->getPosition() - before <= size)
      got = mStream->getPosition() - before;
   if (mRecord && got)
   {
      mRecord->mUncompressedSize += got;
      mRecord->mCRC32 = computeCrc32(dst, got, mRecord->mCRC32);
   }
   return ok;
}

// The filter sits above the deflater, so it counts and sums the bytes before compression. A failed
// write adds nothing.
bool ZipStatFilter::writeBytes(U32 size, const void* src)
{
   if (!mStream)
      return false;
   bool ok = mStream->writeBytes(size, src);
   m_streamStatus = mStream->getStatus();
   if (ok && mRecord)
   {
      mRecord->mUncompressedSize += size;
      mRecord->mCRC32 = computeCrc32(src, size, mRecord->mCRC32);
   }
   return ok;
}

// === the archive =============================================================================

static std::string gPassword;
// Tells a password that was set to empty from one that was not set at all.
static bool gPasswordSet = false;

// After one call, even with null, the script variable is no longer consulted. The password is
// shared by all archives.
void ZipArchive::setPassword(const char* password)
{
   gPassword = password ? password : "";
   gPasswordSet = true;
}

const char* ZipArchive::getPassword()
{
   if (gPasswordSet)
      return gPassword.c_str();
   const char* v = Con::getGlobalVariable("$Pref::Zip::Password");
   return v ? v : "";
}

ZipArchive::ZipArchive() {}

ZipArchive::~ZipArchive()
{
   closeArchive();
}

// Silent unless the preference is on, so callers must signal failure through their return value as
// well. vsnprintf cuts a message to 2,047 characters and the terminator.
void ZipArchive::verbose(const char* fmt, ...)
{
   if (!Con::getBoolVariable("$Pref::Zip::Verbose", false))
      return;
   char buffer[2048];
   va_list args;
   va_start(args, fmt);
   vsnprintf(buffer, sizeof(buffer), fmt, args);
   va_end(args);
   Con::printError("%s", buffer);
}

// The archive takes ownership of the record. Its name is normalised in place first, because
// removeRecord later finds the map entry through the record's own name.
void ZipArchive::addRecord(CentralDir* record)
{
   record->mFilename = normaliseEntryName(record->mFilename.c_str());
   auto it = mByName.find(record->mFilename);
   if (it != mByName.end())
   {
      // A second record of the same name replaces the first in lookups.
      it->second = record;
   }
   else
      mByName.emplace(record->mFilename, record);
   // Records of the same name all stay in this list, even though lookups see only the last one
   // added.
   mEntries.push_back(record);
}

// Unlinks the record and frees it, so pointers to it or to its temporary stream are dead
// afterwards. The map entry goes only if it points at this very record, since another of the same
// name may hold it.
void ZipArchive::removeRecord(CentralDir* record)
{
   auto it = mByName.find(record->mFilename);
   if (it != mByName.end() && it->second == record)
      mByName.erase(it);
   for (size_t i = 0; i < mEntries.size(); i++)
      if (mEntries[i] == record)
      {
         mEntries.erase(mEntries.begin() + i);
         break;
      }
   for (size_t i = 0; i < mTempFiles.size(); i++)
      if (mTempFiles[i] == record->mTempStream)
      {
         mTempFiles.erase(mTempFiles.begin() + i);
         break;
      }
   // Deleting the temporary stream also removes its file from disk.
   delete record->mTempStream;
   delete record;
}

// Records marked deleted or still open are returned too, so callers must look at mInternalFlags.
CentralDir* ZipArchive::findRecord(const char* path)
{
   auto it = mByName.find(normaliseEntryName(path));
   return it == mByName.end() ? nullptr : it->second;
}

const CentralDir* ZipArchive::findFileInfo(const char* filename)
{
   return findRecord(filename);
}

// Needs mStream to be set. Besides the records it fills mEOCD, whose comment rebuildZip writes
// into the new archive.
bool ZipArchive::readCentralDirectory()
{
   for (CentralDir* r : mEntries)
   {
      delete r->mTempStream;
      delete r;
   }
   mEntries.clear();
   mByName.clear();
   if (!EndOfCentralDir::findInStream(mStream) || !mEOCD.read(mStream))
      return false;
   if (mEOCD.mDiskNum != mEOCD.mStartCDDiskNum ||
       mEOCD.mNumEntriesInThisCD != mEOCD.mTotalEntriesInCD)
   {
      verbose("ZipArchive::readCentralDirectory - %s: Zips that span multiple disks are not supported.", nameForMessages());
      return false;
   }
   // The offset counts from the start of the stream, and the loop trusts the end record's count:
   // one record that cannot be read fails the whole directory.
   if (!mStream->setPosition(mEOCD.mCDOffset))
      return false;
   for (U32 i = 0; i < mEOCD.mTotalEntriesInCD; i++)
   {
      CentralDir* record = new CentralDir;
      if (!record->read(mStream))
      {
         delete record;
         verbose("ZipArchive::readCentralDirectory - %s: Error reading central directory.", nameForMessages());
         return false;
      }
      // A name is text up to its first NUL: one that starts with a NUL is as empty as no
      // name at all.
      record->mFilename = normaliseEntryName(record->mFilename.c_str());
      // Directories get no record, so they cannot be looked up and a rebuild does not write them.
      if (record->isDirectory() || record->mFilename.empty())
      {
         delete record;
         continue;
      }
      addRecord(record);
   }
   return true;
}

// An archive still open on this object is closed first, which writes it out if it was open for
// writing. After a failure the object is closed and empty.
bool ZipArchive::openArchive(const char* path, AccessMode mode)
{
   closeArchive();
   if (!path || !*path || (mode != Read && mode != Write && mode != ReadWrite))
      return false;
   mFilename = path;
   bool exists = Platform::isFile(path);
   bool nonEmpty = exists && Platform::getFileSize(path) > 0;

   // For a new or empty file being written mStream stays null; there are no old entries that would
   // need it.
   if (mode == Read || nonEmpty)
   {
      mDiskStream = new FileStream;
      if (!mDiskStream->open(path, FileStream::Read))
      {
         closeArchive();
         return false;
      }
      mStream = mDiskStream;
   }
   if (mode == Read)
   {
      mMode = Read;
      mOpen = true;
      if (!readCentralDirectory())
      {
         closeArchive();
         return false;
      }
      return true;
   }
   // Writing: an existing non-empty file must be a zip archive; it is never replaced by an
   // empty one. The new archive is written beside it on close.
   if (nonEmpty)
   {
      if (!readCentralDirectory())
      {
         Con::printError("ZipArchive::openArchive - %s is not a zip archive; it is left untouched.", path);
         // mOpen is still false here, so closeArchive only releases memory and does not rebuild
         // over the file.
         closeArchive();
         return false;
      }
      // Write starts with no entries, but mEOCD stays, so the old archive's comment is carried
      // into the new one. These records come straight from the directory and have no temporary
      // streams to free.
      if (mode == Write)
      {
         for (CentralDir* r : mEntries)
            delete r;
         mEntries.clear();
         mByName.clear();
      }
   }
   else
   {
      // Create the file now so that a folder or permission problem shows at once.
      FileStream probe;
      if (!exists && !probe.open(path, FileStream::Write))
      {
         closeArchive();
         return false;
      }
      probe.close();
   }
   mMode = mode;
   mOpen = true;
   return true;
}

// The stream remains the caller's: mDiskStream stays null, so releaseAll neither closes nor
// deletes it. In the writing modes it must outlive closeArchive, which writes to it.
bool ZipArchive::openArchive(Stream* stream, AccessMode mode)
{
   closeArchive();
   if (!stream || (mode != Read && mode != Write && mode != ReadWrite))
      return false;
   mStream = stream;
   mMode = mode;
   mOpen = true;
   if (mode == Write)
      return true;
   bool ok = readCentralDirectory();
   // ReadWrite accepts a stream without a readable directory, so a new archive can be started on
   // it; Read needs an existing one.
   if (mode == Read && !ok)
   {
      closeArchive();
      return false;
   }
   return true;
}

// Returns the object to its initial state without writing anything. Temporary streams are owned
// through their records, so mTempFiles is only cleared; deleting through it as well would free
// them twice.
void ZipArchive::releaseAll()
{
   for (ZipTempStream* t : mTempFiles)
      (void)t;
   for (CentralDir* r : mEntries)
   {
      delete r->mTempStream;
      delete r;
   }
   mTempFiles.clear();
   mEntries.clear();
   mByName.clear();
   if (mDiskStream)
   {
      mDiskStream->close();
      delete mDiskStream;
   }
   mDiskStream = nullptr;
   mStream = nullptr;
   mFilename.clear();
   mOpen = false;
   mMode = Read;
   mEOCD = EndOfCentralDir();
}

// Both writing modes rebuild the archive even if no entry changed. Everything is released whatever
// the result, so a failed close cannot be tried again.
bool ZipArchive::closeArchive()
{
   if (!mOpen)
   {
      releaseAll();
      return true;
   }
   bool ok = true;
   if (mMode == Write || mMode == ReadWrite)
   {
      // With a path, the new archive goes into a file beside the old one, because unchanged
      // entries are still being read from the old file during the rebuild.
      if (!mFilename.empty())
      {
         std::string newName = mFilename + ".new";
         FileStream target;
         if (!target.open(newName.c_str(), FileStream::Write))
            ok = false;
         else
         {
            ok = rebuildZip(&target);
            target.close();
         }
         // The rebuild needs the old file open, and the rename that replaces it comes after it is
         // closed.
         if (mDiskStream)
            mDiskStream->close();
         if (ok && !Platform::fileRename(newName.c_str(), mFilename.c_str()))
            ok = false;
         if (!ok)
         {
            Platform::fileDelete(newName.c_str());
            Con::printError("ZipArchive::closeArchive - could not write %s; the old archive is unchanged.", mFilename.c_str());
         }
      }
      else if (mMode == Write)
         ok = rebuildZip(mStream);
      else
      {
         // An archive on a caller's stream: build it aside, then copy it over the stream.
         std::string tmpName = Platform::getTemporaryFileName();
         FileStream tmp;
         // The caller's stream is also the source of the old entries; writing straight into it
         // could overwrite data not yet copied.
         ok = !tmpName.empty() && tmp.open(tmpName.c_str(), FileStream::ReadWrite) && rebuildZip(&tmp);
         if (ok)
         {
            // rebuildZip ends with the end record, so the position is the archive's size. 20,000
            // bytes are then copied back as 8,192, 8,192 and 3,616.
            U32 size = tmp.getPosition();
            tmp.setPosition(0);
            ok = mStream->setPosition(0);
            std::vector<U8> buf(8192);
            while (ok && size > 0)
            {
               U32 piece = size < buf.size() ? size : U32(buf.size());
               ok = tmp.read(piece, buf.data()) && mStream->write(piece, buf.data());
               size -= piece;
            }
            if (ok)
               ok = cutStreamTail(mStream);
         }
         tmp.close();
         if (!tmpName.empty())
            Platform::fileDelete(tmpName.c_str());
      }
   }
   releaseAll();
   return ok;
}

// After a rebuilt archive was copied over the start of a caller's stream, the old archive's
// tail must not stay behind it: readers look for the directory record from the end.
bool ZipArchive::cutStreamTail(Stream* stream)
{
   // Counts on the stream standing right behind the copied archive. If the new archive is at least
   // as long as the old stream, nothing needs cutting.
   const U32 end = stream->getPosition();
   const U32 size = stream->getStreamSize();
   if (size <= end || stream->truncate(end))
      return true;
   // A stream that cannot be shortened gets its tail overwritten and taken into the
   // archive's comment, so the directory record still ends exactly at the end of the stream.
   // The fill is 0xFF, not zeros: a record signature inside the old comment whose length
   // field fell in a zeroed tail would itself seem to end exactly at the end.
   const U32 tail = size - end;
   const U32 commentLen = U32(mEOCD.mZipComment.size());
   // With end 1,000, size 1,200 and a 10-byte comment, the record stands at 968 and the tail is
   // 200 bytes. The new comment length is 210, and 968 + 22 + 210 is again 1,200.
   const U32 recordAt = end - 22 - commentLen;
   // The longer comment must fit its 16-bit length field. The second test keeps a recordAt that
   // wrapped below zero from being used.
   bool ok = commentLen + tail <= 0xFFFF && end >= 22 + commentLen;
   std::vector<U8> fill(8192, 0xFF);
   for (U32 left = tail; ok && left > 0;)
   {
      U32 piece = left < fill.size() ? left : U32(fill.size());
      ok = stream->write(piece, fill.data());
      left -= piece;
   }
   // The comment length is the last fixed field, 20 bytes into the record.
   ok = ok && stream->setPosition(recordAt + 20) && stream->write(U16(commentLen + tail));
   // A record signature carried in the comment could still end exactly at the end of the
   // stream and be found before the real record: such signatures are broken in the stream.
   if (ok)
   {
      std::vector<U8> comment(commentLen + tail);
      ok = stream->setPosition(recordAt + 22) && stream->read(U32(comment.size()), comment.data());
      for (U32 i = 0; ok && i + 4 <= comment.size(); i++)
         if (comment[i] == 'P' && comment[i + 1] == 'K' && comment[i + 2] == 5 && comment[i + 3] == 6)
         {
            const U8 broken = 0xFF;
            // Overwriting the first byte is enough to break a signature, and the comment's length
            // stays the same.
            ok = stream->setPosition(recordAt + 22 + i) && stream->write(broken);
         }
   }
   ok = ok && stream->setPosition(size);
   if (!ok)
      Con::printError("ZipArchive::closeArchive - the stream could not be shortened to the new archive's %u bytes.", end);
   return ok;
}

// Copies the entry's data as stored, without decompressing it, so method and CRC stay valid. The
// record's offset is changed to the place in target, so it no longer locates the entry in the old
// stream.
bool ZipArchive::copyOldEntry(CentralDir* record, Stream* target)
{
   if (!mStream || !mStream->setPosition(record->mLocalHeadOffset))
      return false;
   FileHeader local;
   if (!local.read(mStream))
      return false;
   // The local header can differ in length from the directory record, for instance through its
   // extra field, so the data position is known only after reading it.
   U32 dataPos = mStream->getPosition();
   U32 size = mStream->getStreamSize();
   if (dataPos > size || size - dataPos < record->mCompressedSize)
      return false;
   // The local header is written from the directory record, so that entries whose sizes
   // followed their data (data descriptors) get their sizes in front.
   FileHeader header = static_cast<const FileHeader&>(*record);
   header.mFlags &= ~U16(8);
   record->mFlags &= ~U16(8);
   record->mLocalHeadOffset = target->getPosition();
   if (!header.write(target))
      return false;
   std::vector<U8> buf(65536);
   // An entry of 150,000 bytes is copied as 65,536, 65,536 and 18,928.
   U32 left = record->mCompressedSize;
   while (left > 0)
   {
      U32 piece = left < buf.size() ? left : U32(buf.size());
      if (!mStream->read(piece, buf.data()) || !target->write(piece, buf.data()))
         return false;
      left -= piece;
   }
   return true;
}

// The temporary file holds only the deflated data; the header in front of it comes from the
// record, which closeFile completed with sizes, CRC and time.
bool ZipArchive::writeTempEntry(ZipTempStream* temp, Stream* target)
{
   CentralDir* record = temp->getRecord();
   if (!temp->reopenForRead())
      return false;
   // Stored before the header goes out, and needed later when rebuildZip writes the directory
   // record.
   record->mLocalHeadOffset = target->getPosition();
   // The qualified call writes the local header form; the record's own write() would produce a
   // directory record here.
   if (!static_cast<FileHeader*>(record)->FileHeader::write(target))
      return false;
   std::vector<U8> buf(65536);
   U32 left = record->mCompressedSize;
   while (left > 0)
   {
      U32 piece = left < buf.size() ? left : U32(buf.size());
      if (!temp->read(piece, buf.data()) || !target->write(piece, buf.data()))
         return false;
      left -= piece;
   }
   return true;
}

// Writes entry data, then the directory, then the end record. The order matters: copying the data
// is what stores each record's new offset, and the directory repeats those offsets.
bool ZipArchive::rebuildZip(Stream* target)
{
   // Old entries first (deleted ones are dropped), then the new ones.
   for (CentralDir* r : mEntries)
   {
      if (r->mInternalFlags & (CDFileDirty | CDFileDeleted | CDFileOpen))
         continue;
      if (!copyOldEntry(r, target))
      {
         Con::printError("ZipArchive::closeArchive - could not copy %s", r->mFilename.c_str());
         return false;
      }
   }
   for (CentralDir* r : mEntries)
   {
      if (!(r->mInternalFlags & CDFileDirty) || (r->mInternalFlags & CDFileDeleted) || !r->mTempStream)
         continue;
      if (!writeTempEntry(r->mTempStream, target))
      {
         Con::printError("ZipArchive::closeArchive - could not write %s", r->mFilename.c_str());
         return false;
      }
   }
   EndOfCentralDir eocd;
   eocd.mCDOffset = target->getPosition();
   U32 count = 0;
   for (CentralDir* r : mEntries)
   {
      // These tests match those of the two loops above, so a record is listed exactly when its
      // data was written.
      if (r->mInternalFlags & (CDFileDeleted | CDFileOpen))
         continue;
      if ((r->mInternalFlags & CDFileDirty) && !r->mTempStream)
         continue;
      if (!r->write(target))
         return false;
      count++;
   }
   // The end record's counts have 16 bits; 65,536 entries would be stored as 0.
   if (count > 0xFFFF)
   {
      Con::printError("ZipArchive::closeArchive - too many entries (%u)", count);
      return false;
   }
   eocd.mCDSize = target->getPosition() - eocd.mCDOffset;
   eocd.mNumEntriesInThisCD = eocd.mTotalEntriesInCD = U16(count);
   eocd.mZipComment = mEOCD.mZipComment;
   return eocd.write(target);
}

// Builds the stack of read streams from the inside out. The result must go back through closeFile,
// which takes the stack apart. Passing checkCrc as false leaves the comparison to the caller, as
// extractFile does.
Stream* ZipArchive::openFileForRead(const CentralDir* constRecord, bool checkCrc)
{
   CentralDir* record = const_cast<CentralDir*>(constRecord);
   // A dirty entry is read from its own temporary file, so it needs no archive stream; mStream is
   // null when the archive is new.
   if (!mOpen || (!mStream && !(record->mInternalFlags & CDFileDirty)))
      return nullptr;
   if (mMode != Read && mMode != ReadWrite)
      return nullptr;
   if (record->mInternalFlags & (CDFileDeleted | CDFileOpen))
      return nullptr;
   const char* name = record->mFilename.c_str();
   Stream* source = nullptr;
   if (record->mInternalFlags & CDFileDirty)
   {
      if (!record->mTempStream)
      {
         verbose("ZipArchive::openFile - %s: %s is dirty, but no temporary file found?", nameForMessages(), name);
         return nullptr;
      }
      if (!record->mTempStream->reopenForRead())
      {
         verbose("ZipArchive::openFile - %s: %s is dirty, but could not rewind temporary file?", nameForMessages(), name);
         return nullptr;
      }
      source = record->mTempStream;
   }
   else
   {
      if (!mStream->setPosition(record->mLocalHeadOffset))
      {
         verbose("ZipArchive::openFile - %s: Could not locate local header for file %s", nameForMessages(), name);
         return nullptr;
      }
      FileHeader local;
      if (!local.read(mStream))
      {
         verbose("ZipArchive::openFile - %s: Could not read local header for file %s", nameForMessages(), name);
         return nullptr;
      }
      source = mStream;
   }
   // In both cases the source now stands at the first data byte. The size comes from the directory
   // record, because a local header may hold zeros when the sizes follow the data.
   U32 dataPos = source->getPosition();
   U32 size = source->getStreamSize();
   if (dataPos > size || size - dataPos < record->mCompressedSize)
   {
      verbose("ZipArchive::openFile - %s: Could not read local header for file %s", nameForMessages(), name);
      return nullptr;
   }
   ZipCryptRStream* crypt = nullptr;
   if (record->isEncrypted())
   {
      if (record->mCompressMethod == 99)
      {
         Con::printError("ZipArchive::openFile - %s: File %s is AES encrypted, but AES is not supported in this version.", nameForMessages(), name);
         return nullptr;
      }
      crypt = new ZipCryptRStream;
      crypt->setPassword(getPassword());
      crypt->setEndPosition(dataPos + record->mCompressedSize);
      // Zip encryption checks the password against one known byte: the top byte of the CRC, or of
      // the modification time when the CRC follows the data. CRC 0x12345678 gives 0x12, and time
      // 0x6DAF gives 0x6D.
      crypt->setCheckByte(record->hasDataDescriptor() ? U8(record->mModTime >> 8) : U8(record->mCRC32 >> 24));
      if (!crypt->attachStream(source))
      {
         Con::printError("ZipArchive::openFile - %s: wrong password for %s", nameForMessages(), name);
         delete crypt;
         return nullptr;
      }
      source = crypt;
   }
   Compressor* c = Compressor::findCompressor(record->mCompressMethod);
   if (!c)
   {
      verbose("ZipArchive::openFile - %s: Unsupported compression method (%d) for file %s", nameForMessages(), record->mCompressMethod, name);
      delete crypt;
      return nullptr;
   }
   // The compressor gets a copy, so the size can be adjusted without changing the archive's
   // record. The copy lasts only for this call.
   CentralDir view = *record;
   view.mTempStream = nullptr;
   // The 12-byte encryption header counts towards the stored size but is not part of the
   // compressed data: 112 stored bytes leave 100.
   if (crypt)
      view.mCompressedSize = record->mCompressedSize - 12;
   Stream* s = c->createReadStream(&view, source);
   if (!s)
   {
      delete crypt;
      return nullptr;
   }
   // An entry of size 0 is returned without the CRC filter.
   if (!checkCrc || s->getStreamSize() == 0)
      return s;
   ZipCrcCheckFilter* check = new ZipCrcCheckFilter(record->mCRC32, name, nameForMessages());
   check->attachStream(s);
   return check;
}

// Read gives the stack built by openFileForRead. Write gives a counting filter over a deflater
// over a temporary file; the archive's own stream is not touched. Both kinds must be ended with
// closeFile.
Stream* ZipArchive::openFile(const char* path, AccessMode mode)
{
   if (!mOpen || !path)
      return nullptr;
   if (mode == Read)
   {
      CentralDir* record = findRecord(path);
      if (!record)
         return nullptr;
      return openFileForRead(record);
   }
   if (mode != Write)
   {
      verbose("ZipArchive::openFile - Files within zips can only be opened as read or write, but not both at the same time.");
      return nullptr;
   }
   if (mMode != Write && mMode != ReadWrite)
      return nullptr;
   std::string name = normaliseEntryName(path);
   // A trailing slash would name a directory, which readCentralDirectory drops, and a longer name
   // would not fit the 16-bit length field.
   if (name.empty() || name.back() == '/' || name.size() > 0xFFFF)
      return nullptr;
   // A name the archive lists more than once is replaced as a whole: no older copy of the
   // entry survives the rebuild.
   std::vector<CentralDir*> existing;
   for (CentralDir* r : mEntries)
      if (r->mFilename == name)
      {
         if (r->mInternalFlags & CDFileOpen)
         {
            verbose("ZipArchive::openFile - File %s is already open", name.c_str());
            return nullptr;
         }
         existing.push_back(r);
      }
   // Removal waits until the scan is over, because removeRecord changes mEntries and because one
   // open copy must stop the replacement before any is removed.
   for (CentralDir* r : existing)
      removeRecord(r);
   CentralDir* record = new CentralDir;
   record->mFilename = name;
   record->mCompressMethod = 8;
   // The open mark keeps the entry from being read, replaced or written into a rebuilt archive
   // until closeFile clears it.
   record->mInternalFlags = CDFileOpen;
   ZipTempStream* temp = new ZipTempStream(record);
   if (!temp->openTemp())
   {
      delete temp;
      delete record;
      return nullptr;
   }
   record->mTempStream = temp;
   Stream* deflater = Compressor::findCompressor(8)->createWriteStream(record, temp);
   if (!deflater)
   {
      delete temp;
      delete record;
      return nullptr;
   }
   ZipStatFilter* stat = new ZipStatFilter(record);
   stat->attachStream(deflater);
   // The record joins the lists only after every step that can fail, so the failure paths above
   // can free it without unlinking it.
   addRecord(record);
   return stat;
}

// Takes apart what openFile returned, from the outermost filter inwards. getStream() must be asked
// before detachStream(), which clears the link to the next stream.
void ZipArchive::closeFile(Stream* stream)
{
   Stream* current = stream;
   while (FilterStream* f = dynamic_cast<FilterStream*>(current))
   {
      Stream* inner = f->getStream();
      f->detachStream();
      delete f;
      current = inner;
   }
   ZipTempStream* temp = dynamic_cast<ZipTempStream*>(current);
   // Entries read from the archive end here at its own stream, which stays open for further
   // entries.
   if (!temp)
      return;
   CentralDir* record = temp->getRecord();
   // Reading back a dirty entry ends at a temporary stream as well. Only the open mark shows that
   // a write is being finished, so the record's sizes and time are left alone after a read.
   if (!record || !(record->mInternalFlags & CDFileOpen))
      return;
   temp->flush();
   // The file holds nothing but deflated data, so its size is the compressed size. This must come
   // after the filters above were detached and the stream flushed.
   record->mCompressedSize = temp->getStreamSize();
   temp->close();
   record->mInternalFlags &= ~U32(CDFileOpen);
   record->mInternalFlags |= CDFileDirty;
   record->mVersionMadeBy = 14;
   record->mExtractVer = 20;
   time_t now = time(nullptr);
   struct tm lt;
   localtime_r(&now, &lt);
   // The date field counts years from 1980, so an earlier clock is raised to that year to keep the
   // value from going negative.
   S32 year = lt.tm_year + 1900 < 1980 ? 1980 : lt.tm_year + 1900;
   // Hours, minutes and two-second steps share 16 bits: 13:45:30 gives 26,624 + 1,440 + 15 =
   // 28,079. An odd second is rounded down.
   record->mModTime = U16((lt.tm_hour << 11) | (lt.tm_min << 5) | (lt.tm_sec / 2));
   // 15 March 2024 gives (44 << 9) + (3 << 5) + 15 = 22,639; tm_mon counts from 0, hence the added
   // 1.
   record->mModDate = U16(((year - 1980) << 9) | ((lt.tm_mon + 1) << 5) | lt.tm_mday);
   mTempFiles.push_back(temp);
}

// Takes the source through the resource manager and stores it deflated under pathInZip. Like other
// writes, it reaches the archive itself only when closeArchive rebuilds it.
bool ZipArchive::addFile(const char* filename, const char* pathInZip, bool replace)
{
   if (!gResourceManager || !filename || !pathInZip)
      return false;
   Stream* source = gResourceManager->openStream(filename);
   if (!source)
      return false;
   CentralDir* existing = findRecord(pathInZip);
   // An entry marked deleted counts as absent, so its name can be used again without replace.
   if (!replace && existing && !(existing->mInternalFlags & CDFileDeleted))
   {
      gResourceManager->closeStream(source);
      return false;
   }
   Stream* dest = openFile(pathInZip, Write);
   if (!dest)
   {
      gResourceManager->closeStream(source);
      return false;
   }
   bool ok = dest->copyFrom(source);
   closeFile(dest);
   gResourceManager->closeStream(source);
   return ok;
}

// crcFail separates damaged data from other failures: it is cleared first and set only when the
// copy succeeded but the CRC differs.
bool ZipArchive::extractFile(const char* pathInZip, const char* filename, bool* crcFail)
{
   if (crcFail)
      *crcFail = false;
   CentralDir* record = pathInZip ? findRecord(pathInZip) : nullptr;
   if (!record || !gResourceManager)
      return false;
   // The stored name is tested although the target path comes from the caller, so such an entry is
   // refused whatever filename says.
   if (isUnsafeEntryName(record->mFilename.c_str()))
   {
      Con::printError("ZipArchive::extractFile - refused unsafe entry name %s", record->mFilename.c_str());
      return false;
   }
   FileStream target;
   if (!gResourceManager->openForWriting(&target, filename, FileStream::Write))
      return false;
   // The copy below checks the CRC itself, reporting a mismatch through crcFail.
   Stream* source = openFileForRead(record, false);
   if (!source)
   {
      target.close();
      return false;
   }
   CentralDir stats;
   // stats is a scratch record: the filter sums the extracted bytes into it, and the archive's own
   // record stays unchanged for the comparison.
   ZipStatFilter filter(&stats);
   filter.attachStream(source);
   bool ok = target.copyFrom(&filter);
   // Detaching applies the closing xor, so it must come before the CRCs are compared.
   filter.detachStream();
   // closeFile deletes the filters it is given, so it gets source and not the filter on the stack,
   // which has already let go of it.
   closeFile(source);
   target.close();
   if (ok && stats.mCRC32 != record->mCRC32)
   {
      if (crcFail)
         *crcFail = true;
      verbose("ZipArchive::extractFile - CRC failure extracting file %s", record->mFilename.c_str());
      return false;
   }
   return ok;
}

// Only marks the records; the data stays in the archive until closeArchive rebuilds it without
// them. Reading the name fails from now on, and writing it again makes a new record.
bool ZipArchive::deleteFile(const char* filename)
{
   if (!mOpen || (mMode != Write && mMode != ReadWrite))
      return false;
   CentralDir* record = filename ? findRecord(filename) : nullptr;
   if (!record)
      return false;
   // A directory may list a name more than once: every record of it goes, or an older
   // copy would reappear in the rebuilt archive.
   for (CentralDir* r : mEntries)
      if (r->mFilename == record->mFilename)
         r->mInternalFlags |= CDFileDeleted;
   return true;
}

} // namespace Zip
