#pragma once
// Zip archives: reading stored, deflated and traditionally encrypted entries, and writing
// new archives. Writes never patch an archive in place: new entries go to temporary files
// and closing the archive writes the whole archive anew, beside the old one, then renames
// it over the old one.
#include <string>
#include <unordered_map>
#include <vector>

#include "core/fileStream.h"
#include "core/filterStream.h"
#include "core/tVector.h"

namespace Zip
{
enum Signatures
{
   FileHeaderSignature = 0x04034B50,
   CentralDirSignature = 0x02014B50,
   EndOfCentralDirSignature = 0x06054B50,
};

/// The engine's own flags on an entry.
enum EntryFlags
{
   CDFileDirty = 1,   ///< new data waits in a temporary file
   CDFileDeleted = 4,
   CDFileOpen = 8,    ///< open for writing
};

/// The local file header in front of every entry's data.
struct FileHeader
{
   U32 mHeaderSig = FileHeaderSignature;
   U16 mExtractVer = 20;
   U16 mFlags = 0;
   U16 mCompressMethod = 0;
   U16 mModTime = 0;
   U16 mModDate = 0;
   U32 mCRC32 = 0;
   U32 mCompressedSize = 0;
   U32 mUncompressedSize = 0;
   std::string mFilename;

   virtual ~FileHeader() {}
   /// Reads the header and skips its extra fields; false on a bad signature or short data.
   virtual bool read(Stream* stream);
   virtual bool write(Stream* stream);
   bool isEncrypted() const { return (mFlags & 1) != 0; }
   bool hasDataDescriptor() const { return (mFlags & 8) != 0; }
};

class ZipTempStream;

/// A central-directory record.
struct CentralDir : public FileHeader
{
   U16 mVersionMadeBy = 14;
   U16 mDiskNumStart = 0;
   U16 mInternalFileAttr = 0;
   U32 mExternalFileAttr = 0;
   U32 mLocalHeadOffset = 0;
   std::string mFileComment;
   U32 mInternalFlags = 0;
   ZipTempStream* mTempStream = nullptr; ///< the new data of a dirty entry

   CentralDir() {}
   explicit CentralDir(const FileHeader& h) : FileHeader(h) {}
   bool read(Stream* stream) override;
   bool write(Stream* stream) override;
   bool isDirectory() const { return !mFilename.empty() && mFilename.back() == '/'; }
};

struct EndOfCentralDir
{
   U32 mHeaderSig = EndOfCentralDirSignature;
   U16 mDiskNum = 0;
   U16 mStartCDDiskNum = 0;
   U16 mNumEntriesInThisCD = 0;
   U16 mTotalEntriesInCD = 0;
   U32 mCDSize = 0;
   U32 mCDOffset = 0;
   std::string mZipComment;

   bool read(Stream* stream);
   bool write(Stream* stream);
   /// Finds the record searching backwards from the end: a candidate counts only when its
   /// comment ends exactly at the end of the stream (or, failing any such, inside it) and
   /// its directory lies before it. The stream is left at the record; false when none.
   static bool findInStream(Stream* stream);
};

/// A temporary file holding a new entry's compressed data. Its file is closed between
/// writing and the rebuild (so thousands of new entries do not hold thousands of open
/// files) and deleted when the stream is destroyed.
class ZipTempStream : public FileStream
{
public:
   explicit ZipTempStream(CentralDir* record) : mRecord(record) {}
   ~ZipTempStream() override;

   /// Creates the temporary file and opens it for writing.
   bool openTemp();
   /// Reopens the file for reading at position 0.
   bool reopenForRead();
   bool supports(U32 capabilityBits) const override;
   CentralDir* getRecord() const { return mRecord; }
   void setRecord(CentralDir* r) { mRecord = r; }
   const std::string& getFileName() const { return mFileName; }

private:
   CentralDir* mRecord;
   std::string mFileName;
   bool mReading = false;
};

/// A compression method: read and write streams over an entry's data.
class Compressor
{
public:
   Compressor(S32 method, const char* name);
   virtual ~Compressor() {}
   S32 getMethod() const { return mMethod; }
   const char* getName() const { return mName; }
   /// A read stream over the source, which is at the entry's compressed data.
   virtual Stream* createReadStream(const CentralDir* record, Stream* source) = 0;
   virtual Stream* createWriteStream(const CentralDir* record, Stream* target) = 0;

   static Compressor* findCompressor(S32 method);

private:
   S32 mMethod;
   const char* mName;
   Compressor* mNext;
   static Compressor* smList;
};

/// Counts the size and CRC-32 of the data passing through into a record.
class ZipStatFilter : public FilterStream
{
public:
   explicit ZipStatFilter(CentralDir* record = nullptr) : mRecord(record) {}
   ~ZipStatFilter() override { detachStream(); }
   bool attachStream(Stream* inner) override;
   void detachStream() override;
   Stream* getStream() override { return mStream; }
   bool readBytes(U32 size, void* dst) override;
   bool writeBytes(U32 size, const void* src) override;
   void setRecord(CentralDir* r) { mRecord = r; }

private:
   Stream* mStream = nullptr;
   CentralDir* mRecord;
};

class ZipArchive
{
public:
   enum AccessMode { Read = 0, Write = 1, ReadWrite = 2 };

   ZipArchive();
   virtual ~ZipArchive();

   virtual bool openArchive(Stream* stream, AccessMode mode = Read);
   virtual bool openArchive(const char* path, AccessMode mode = Read);
   /// Rebuilds a written archive, then releases everything. False when the rebuild failed
   /// (the old archive is then untouched).
   virtual bool closeArchive();
   virtual Stream* openFile(const char* path, AccessMode mode = Read);
   virtual void closeFile(Stream* stream);

   /// Opens an entry for reading by its record (the resource manager's way in). Read front
   /// to back, its CRC-32 is checked as its last byte arrives (a mismatch fails the read
   /// with an error), unless checkCrc is false (for a caller checking it itself).
   Stream* openFileForRead(const CentralDir* record, bool checkCrc = true);

   bool addFile(const char* filename, const char* pathInZip, bool replace = true);
   bool extractFile(const char* pathInZip, const char* filename, bool* crcFail = nullptr);
   bool deleteFile(const char* filename);
   const CentralDir* findFileInfo(const char* filename);

   U32 numEntries() const { return (U32)mEntries.size(); }
   const CentralDir& operator[](U32 i) const { return *mEntries[i]; }
   AccessMode getMode() const { return mMode; }
   bool isOpen() const { return mStream != nullptr || mOpen; }
   const char* getFileName() const { return mFilename.empty() ? nullptr : mFilename.c_str(); }
   const EndOfCentralDir& getEndRecord() const { return mEOCD; }

   /// The password for traditionally encrypted entries ("$Pref::Zip::Password" when this
   /// was never set).
   static void setPassword(const char* password);
   static const char* getPassword();

private:
   bool readCentralDirectory();
   bool rebuildZip(Stream* target);
   bool writeTempEntry(ZipTempStream* temp, Stream* target);
   bool copyOldEntry(CentralDir* record, Stream* target);
   bool cutStreamTail(Stream* stream);
   CentralDir* findRecord(const char* path);
   void removeRecord(CentralDir* record);
   void addRecord(CentralDir* record);
   void releaseAll();
   void verbose(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
   const char* nameForMessages() const { return mFilename.empty() ? "<no filename>" : mFilename.c_str(); }

   Stream* mStream = nullptr;
   FileStream* mDiskStream = nullptr;  ///< owned when opened by path
   bool mOpen = false;
   AccessMode mMode = Read;
   EndOfCentralDir mEOCD;
   std::vector<CentralDir*> mEntries;
   std::unordered_map<std::string, CentralDir*> mByName;
   std::string mFilename;
   std::vector<ZipTempStream*> mTempFiles;
};

/// Normalises a name inside an archive: '\' becomes '/'.
std::string normaliseEntryName(const char* name);
/// True for names with a ".." part, a leading '/' or a drive-like prefix.
bool isUnsafeEntryName(const char* name);
} // namespace Zip
