#pragma once
// The resource manager: every file under the game's folders and inside the ".vlpk" zip
// archives mounted among them, streams on them, and the objects made from them (bitmaps,
// fonts, chunk files, shapes) through create functions registered by file extension.
// Loaded objects are lock-counted through ResourceRef handles and stay cached after their
// last unlock until a purge. Loose files shadow archive entries of the same path.
//
// Names are found without regard to case (they are interned case-insensitively) and plain
// files are opened by the spelling that exists on disk.
#include <string>

#include "platform/types.h"
#include "platform/platformFile.h"
#include "core/tVector.h"

class Stream;
class FileStream;
class FindMatch;
class ResourceObject;
class ResourceManager;
namespace Zip
{
class ZipArchive;
struct CentralDir;
}

/// Base of every loaded resource.
class ResourceInstance
{
public:
   ResourceObject* mSourceResource = nullptr;
   virtual ~ResourceInstance() {}
};

/// Makes a resource from a stream; null on failure.
typedef ResourceInstance* (*RESOURCE_CREATE_FN)(Stream& stream);

/// One known file.
class ResourceObject
{
   friend class ResDictionary;
   friend class ResourceManager;

public:
   enum Flags
   {
      VolumeBlock = 1,  ///< an entry inside an archive
      File = 2,         ///< a plain file on disk
      Added = 4,        ///< new or stale: set at creation and by a mod-path change
   };

   ResourceObject* prev = nullptr;          ///< timeout list
   ResourceObject* next = nullptr;
   ResourceObject* nextEntry = nullptr;     ///< dictionary chain
   ResourceObject* nextResource = nullptr;  ///< list of all entries
   ResourceObject* prevResource = nullptr;

   U32 flags = 0;
   StringTableEntry path = nullptr;         ///< absolute directory, no trailing '/'
   StringTableEntry name = nullptr;
   StringTableEntry zipPath = nullptr;      ///< the archive's directory (archive entries and the archive itself)
   StringTableEntry zipName = nullptr;
   StringTableEntry diskPath = nullptr;     ///< the plain file's full path as spelt on disk
   U32 fileOffset = 0;
   U32 fileSize = 0;
   U32 compressedFileSize = 0;
   ResourceInstance* mInstance = nullptr;
   S32 lockCount = 0;
   U32 crc = 0xFFFFFFFF;
   Zip::ZipArchive* mZipArchive = nullptr;
   bool mOwnsArchive = false;
   const Zip::CentralDir* mCentralDir = nullptr;

   void destruct();
   bool construct(bool computeCrc);
   void unlink();
   void linkAfter(ResourceObject* entry);
   bool isLoaded() const { return mInstance != nullptr; }
   /// "path/name" (the disk spelling for plain files).
   std::string getFullPath() const;
   /// File times of a plain file; nothing for entries without path and name.
   void getFileTimes(Platform::FileTime* createTime, Platform::FileTime* modifyTime);
};

/// A lock-counting handle on a resource.
class ResourceRef
{
public:
   ResourceRef() {}
   ResourceRef(ResourceObject* entry) { *this = entry; }
   ResourceRef(const ResourceRef& other) { *this = other.mObject; }
   ~ResourceRef() { unlock(); }
   ResourceRef& operator=(ResourceObject* entry);
   ResourceRef& operator=(const ResourceRef& other) { return *this = other.mObject; }

   void unlock();
   /// Unlocks; when no lock remains the instance is freed at once.
   void purge();
   bool isNull() const { return mObject == nullptr; }
   bool isLoaded() const { return mObject && mObject->mInstance; }
   ResourceObject* getObject() const { return mObject; }
   ResourceInstance* getInstance() const { return mObject ? mObject->mInstance : nullptr; }
   StringTableEntry getFilePath() const { return mObject ? mObject->path : nullptr; }
   StringTableEntry getFileName() const { return mObject ? mObject->name : nullptr; }

private:
   ResourceObject* mObject = nullptr;
};

/// A typed handle: Resource<GBitmap> bmp = ResourceManager->load("a.png");
template <class T> class Resource : public ResourceRef
{
public:
   Resource() {}
   Resource(ResourceObject* entry) : ResourceRef(entry) {}
   Resource& operator=(ResourceObject* entry) { ResourceRef::operator=(entry); return *this; }
   T* operator->() const { return static_cast<T*>(getInstance()); }
   T& operator*() const { return *static_cast<T*>(getInstance()); }
   operator T*() const { return static_cast<T*>(getInstance()); }
};

/// The chained hash table of entries keyed by interned (path, name).
class ResDictionary
{
public:
   ResDictionary();
   ~ResDictionary();
   void insert(ResourceObject* entry, StringTableEntry path, StringTableEntry name);
   ResourceObject* find(StringTableEntry path, StringTableEntry name);
   ResourceObject* find(StringTableEntry path, StringTableEntry name, StringTableEntry zipPath, StringTableEntry zipName);
   /// Moves the entry before the first chain entry with none of the mask's flags.
   void pushBehind(ResourceObject* entry, S32 mask);
   void remove(ResourceObject* entry);
   U32 getBucketCount() const { return mHashTableSize; }
   U32 getEntryCount() const { return mEntryCount; }

private:
   U32 hash(StringTableEntry path, StringTableEntry name) const;
   void grow();

   ResourceObject** mHashTable;
   U32 mHashTableSize;
   U32 mEntryCount;
};

class ResourceManager
{
public:
   ResourceManager();
   ~ResourceManager();

   static void create();
   static void destroy();

   void registerExtension(const char* extension, RESOURCE_CREATE_FN createFunction);
   RESOURCE_CREATE_FN getCreateFunction(const char* name);

   /// Scans a folder tree, keeping known entries; ".vlpk" archives are mounted unless
   /// ignored.
   void addPath(const char* path, bool ignoreZips = false);
   void setModPaths(U32 numPaths, const char** paths);
   /// ';'-separated names, cut to 511 characters.
   void setModPaths(const char* text);
   const char* getModPaths() const { return mModPaths.c_str(); }

   ResourceObject* find(const char* fileName);
   /// The entry for an archive-relative lookup (all four names).
   ResourceObject* load(const char* fileName, bool computeCrc = false);
   ResourceInstance* loadUncached(const char* fileName, bool computeCrc = false);
   void unlock(ResourceObject* entry);
   bool addInstance(const char* fileName, ResourceInstance* instance, bool extraLock = false);

   Stream* openStream(const char* fileName);
   Stream* openStream(ResourceObject* entry) { return openEntryStream(entry); }
   Stream* openEntryStream(ResourceObject* entry);
   void closeStream(Stream* stream);

   /// Opens a file for writing when the path may be written: folders are created and the
   /// entry becomes a plain file.
   /// The path must contain a '/' and pass isWriteableFileName.
   bool openForWriting(FileStream* stream, const char* fileName, U32 accessMode = 1);
   /// A name with an extension that lands inside the writeable folders.
   bool isWriteableFileName(const char* fileName);
   /// Whether a write, create, rename or delete of the path really lands (symbolic links and
   /// ".." resolved) inside one of the writeable folders or the preferences folder.
   bool isInsideWriteableFolders(const char* fileName);
   /// Where a write to the path lands (the spelling on disk, links and ".." resolved), or ""
   /// when that is outside the writeable folders.
   std::string resolveWriteTarget(const char* fileName);
   void setWriteablePath(const char* path);

   U32 getFileSize(const char* fileName);
   StringTableEntry getEntryPath(const char* fileName);
   bool getFileCrc(const char* fileName, U32* crc, U32 initial = 0xFFFFFFFF);

   ResourceObject* findNextMatch(const char* pattern, const char** fullName, ResourceObject* previous = nullptr);
   ResourceObject* findNextMultiMatch(const char* patterns, const char** fullName, ResourceObject* previous = nullptr);
   S32 collectMatches(FindMatch* match);

   /// Frees every unlocked instance (and the entries flagged stale).
   void purge();
   void freeResource(ResourceObject* entry);
   /// Frees entries without instance whose full names match the pattern.
   void removePath(const char* pattern);

   void setMissingFileLogging(bool on);
   bool takeMissingFiles(Vector<char*>& names);
   void clearMissingFileLog();
   void setEchoFileLoads(bool on) { mEcho = on; }
   bool isUsingVFS() const { return mUsingVFS; }

   /// Walks all entries (null starts).
   ResourceObject* nextResource(ResourceObject* previous);
   ResDictionary& getDictionary() { return mDictionary; }

private:
   struct Extension
   {
      StringTableEntry ext;
      RESOURCE_CREATE_FN fn;
      Extension* next;
   };

   ResourceObject* createResource(StringTableEntry path, StringTableEntry name, StringTableEntry zipPath, StringTableEntry zipName);
   ResourceObject* createResource(StringTableEntry path, StringTableEntry name) { return createResource(path, name, nullptr, nullptr); }
   void scanPath(const char* path, bool keepKnown, bool ignoreZips);
   bool scanZip(ResourceObject* archiveEntry);
   void splitPath(const char* fileName, StringTableEntry* path, StringTableEntry* name);
   ResourceObject* discoverOnDisk(const char* fullPath);
   void logMissing(const char* fileName);
   ResourceObject* findMatch(const char* pattern, const char** fullName, ResourceObject* previous, bool multi);

   std::string mWriteablePath;
   std::string mModPaths;
   ResourceObject mTimeoutList;
   ResourceObject mResourceList;
   ResDictionary mDictionary;
   bool mEcho = false;
   bool mUsingVFS = false;
   bool mLoggingMissing = false;
   Vector<char*> mMissing;
   Extension* mExtensions = nullptr;
};

typedef ResourceManager ResManager;
/// The one resource manager (null before start-up and after shut-down).
extern ResourceManager* gResourceManager;

/// The gate of every write, create, rename and delete that scripts can cause: true when the
/// resource manager lets the path be written (or when there is none, as in tool code);
/// otherwise prints "<function> - refused: <path>" and returns false.
bool checkWriteTarget(const char* path, const char* function);
