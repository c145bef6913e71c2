/*
 * Catalogues loose files and the contents of .vlpk archives, and turns them into shared,
 * lock-counted instances through creation functions chosen by extension. Each entry sits in a hash
 * chain keyed by interned folder and name, and in a list of all entries; a lookup takes the first
 * match in the chain, so chain order decides which source of a name wins. Loading opens a stream,
 * builds the instance and takes a lock; the last unlock moves the entry to a timeout list, where
 * the instance stays cached until a purge. Files opened for writing are checked against the
 * writeable folders first, then registered as loose files.
 */
#include "core/resManager.h"

#include <cstring>
#include <deque>
#include <vector>
#include <strings.h>

#include "console/console.h"
#include "core/crc.h"
#include "core/fileStream.h"
#include "core/filterStream.h"
#include "core/findMatch.h"
#include "core/stringTable.h"
#include "core/zip/zipArchive.h"
#include "platform/platformString.h"

ResourceManager* gResourceManager = nullptr;

namespace
{
// Folder and file keys go through here, so equal names yield the same pointer; the dictionary
// hashes and compares pointers, never text.
StringTableEntry intern(const char* s)
{
   return internString(s, false);
}

// For disk paths, which go back to the file system; dictionary keys use intern instead.
StringTableEntry internExact(const char* s)
{
   return internString(s, true);
}

/// The full, '/'-separated form of a name with "." and ".." parts resolved.
std::string fullPathOf(const char* fileName)
{
   // Null is treated as an empty name, and backslashes become '/' before the path is completed and
   // split.
   std::string s = fileName ? fileName : "";
   for (char& c : s)
      if (c == '\\')
         c = '/';
   char buffer[2048];
   Platform::makeFullPath(s.c_str(), buffer, sizeof(buffer));
   std::vector<std::string> parts;
   std::string in = buffer;
   size_t pos = 0;
   while (pos <= in.size())
   {
      size_t end = in.find('/', pos);
      if (end == std::string::npos)
         end = in.size();
      std::string part = in.substr(pos, end - pos);
      pos = end + 1;
      if (part.empty() || part == ".")
         continue;
      // A ".." drops the part before it and is ignored at the root: "/game/a/../b.txt" ends as
      // "/game/b.txt", and "/../b.txt" as "/b.txt".
      if (part == "..")
      {
         if (!parts.empty())
            parts.pop_back();
         continue;
      }
      parts.push_back(part);
   }
   std::string out;
   for (const std::string& p : parts)
      out += "/" + p;
   return out.empty() ? "/" : out;
}

// Compares from the last dot and ignores case; ext must include its dot, and a name without a dot
// never matches.
bool hasExtension(const char* name, const char* ext)
{
   const char* dot = strrchr(name, '.');
   return dot && strcasecmp(dot, ext) == 0;
}

} // namespace

// === entries =================================================================================

void ResourceObject::destruct()
{
   // Only the instance goes; the entry stays listed and can be constructed again.
   delete mInstance;
   mInstance = nullptr;
}

// Takes the entry off the timeout list only; the list of all entries uses other links. Both
// pointers end as null, so a second call changes nothing.
void ResourceObject::unlink()
{
   if (next)
      next->prev = prev;
   if (prev)
      prev->next = next;
   next = prev = nullptr;
}

// The entry must be off the list already, since its old neighbours are not updated here.
void ResourceObject::linkAfter(ResourceObject* entry)
{
   if ((next = entry->next) != nullptr)
      next->prev = this;
   entry->next = this;
   prev = entry;
}

std::string ResourceObject::getFullPath() const
{
   // A loose file answers with its spelling on disk; other entries join folder and name, without
   // doubling the slash when the folder is the root.
   if (diskPath && (flags & File))
      return diskPath;
   std::string s = path ? path : "";
   if (s != "/")
      s += '/';
   s += name ? name : "";
   return s;
}

void ResourceObject::getFileTimes(Platform::FileTime* createTime, Platform::FileTime* modifyTime)
{
   if (!path || !name)
      return;
   std::string full = getFullPath();
   Platform::getFileTimes(full.c_str(), createTime, modifyTime);
}

// Opens the entry's stream, sets the checksum, then lets the creation function for the extension
// build the instance. The stream is closed on each way out once it is open. An instance already in
// mInstance would be overwritten, so callers clear it first.
bool ResourceObject::construct(bool computeCrc)
{
   if (!gResourceManager)
      return false;
   Stream* stream = gResourceManager->openEntryStream(this);
   if (!stream)
      return false;
   const char* dot = strrchr(name, '.');
   // The extension is searched for inside the list, so "hill.ter" gets a checksum even when none
   // was asked for, while "hill.png" gets one only on request and otherwise carries 0xFFFFFFFF.
   if (computeCrc || (dot && strstr(".ter.dif.dts", dot)))
      crc = computeCrc32OfStream(stream, 0xFFFFFFFF);
   else
      crc = 0xFFFFFFFF;
   RESOURCE_CREATE_FN fn = gResourceManager->getCreateFunction(name);
   if (!fn)
   {
      Con::printError("ResourceObject::construct: NULL resource create function for '%s'.", name);
      gResourceManager->closeStream(stream);
      return false;
   }
   mInstance = fn(*stream);
   // The back link lets an instance find the entry that holds it; loadUncached clears it again.
   if (mInstance)
      mInstance->mSourceResource = this;
   gResourceManager->closeStream(stream);
   return mInstance != nullptr;
}

// === handles =================================================================================

ResourceRef& ResourceRef::operator=(ResourceObject* entry)
{
   // Without this test, reassigning the held entry could drop its count to 0 and put it on the
   // timeout list before it is locked again.
   if (entry == mObject)
      return *this;
   unlock();
   mObject = entry;
   if (mObject)
      mObject->lockCount++;
   return *this;
}

void ResourceRef::unlock()
{
   // Once the manager is gone its entries are freed too, so the handle may only forget the
   // pointer.
   if (mObject && gResourceManager)
      gResourceManager->unlock(mObject);
   mObject = nullptr;
}

void ResourceRef::purge()
{
   if (!mObject)
      return;
   // unlock clears mObject, so the entry is remembered first. If that was the last lock, the entry
   // now waits on the timeout list and is taken off before its instance is deleted; if others
   // still hold it, the instance stays.
   ResourceObject* entry = mObject;
   unlock();
   if (entry->lockCount == 0)
   {
      entry->unlink();
      entry->destruct();
   }
}

// === dictionary ==============================================================================

ResDictionary::ResDictionary()
{
   mHashTableSize = 1023;
   // The trailing parentheses zero the buckets; a null bucket is an empty chain.
   mHashTable = new ResourceObject*[mHashTableSize]();
   mEntryCount = 0;
}

ResDictionary::~ResDictionary()
{
   // The entries belong to the manager, which frees them through its own list; only the bucket
   // array goes here.
   delete[] mHashTable;
}

// Works on the addresses of the interned strings, so both arguments must come from intern. The
// result depends on the table size, which is why grow must rehash each entry.
U32 ResDictionary::hash(StringTableEntry path, StringTableEntry name) const
{
   return U32(((uintptr_t)path / 4 + (uintptr_t)name / 4) % mHashTableSize);
}

// A new entry goes to the front of its chain and would hide others of the same name, so callers
// that register a file or archive record follow up with pushBehind.
void ResDictionary::insert(ResourceObject* entry, StringTableEntry path, StringTableEntry name)
{
   entry->path = path;
   entry->name = name;
   U32 idx = hash(path, name);
   entry->nextEntry = mHashTable[idx];
   mHashTable[idx] = entry;
   mEntryCount++;
   // The first growth comes with entry 1024, when the count passes the 1023 buckets.
   if (mEntryCount > mHashTableSize)
      grow();
}

void ResDictionary::grow()
{
   U32 oldSize = mHashTableSize;
   ResourceObject** old = mHashTable;
   // Doubling less one keeps the size odd: 1023 becomes 2045.
   mHashTableSize = oldSize * 2 - 1;
   mHashTable = new ResourceObject*[mHashTableSize]();
   // Reinsert keeping each chain's order (loose files stay in front of archive entries).
   for (U32 i = 0; i < oldSize; i++)
   {
      ResourceObject* e = old[i];
      while (e)
      {
         // The link is read before it is cleared, or the rest of the old chain would be lost.
         ResourceObject* nextE = e->nextEntry;
         U32 idx = hash(e->path, e->name);
         e->nextEntry = nullptr;
         ResourceObject** walk = &mHashTable[idx];
         while (*walk)
            walk = &(*walk)->nextEntry;
         *walk = e;
         e = nextE;
      }
   }
   delete[] old;
}

// Returns the first match in the chain, which is the source that takes precedence for that name.
ResourceObject* ResDictionary::find(StringTableEntry path, StringTableEntry name)
{
   for (ResourceObject* e = mHashTable[hash(path, name)]; e; e = e->nextEntry)
      if (e->path == path && e->name == name)
         return e;
   return nullptr;
}

// Also tells sources of one name apart: the same file may exist loose and in several archives.
// Null for both archive arguments picks the entry that came from no archive.
ResourceObject* ResDictionary::find(StringTableEntry path, StringTableEntry name, StringTableEntry zipPath, StringTableEntry zipName)
{
   for (ResourceObject* e = mHashTable[hash(path, name)]; e; e = e->nextEntry)
      if (e->path == path && e->name == name && e->zipPath == zipPath && e->zipName == zipName)
         return e;
   return nullptr;
}

// Walks the links rather than the entries, so the head of a chain needs no special case. The
// entry's path and name must still be the ones it was inserted under, as they select the chain.
void ResDictionary::remove(ResourceObject* entry)
{
   ResourceObject** walk = &mHashTable[hash(entry->path, entry->name)];
   while (*walk)
   {
      if (*walk == entry)
      {
         *walk = entry->nextEntry;
         entry->nextEntry = nullptr;
         mEntryCount--;
         return;
      }
      walk = &(*walk)->nextEntry;
   }
}

// Moves an entry behind the leading run of entries that carry one of the mask's flags. With the
// File mask, a chain of archive entry A and loose files F1, F2 becomes F1, F2, A when A is moved.
// The chain may mix different names that share a bucket; their order among themselves is kept.
void ResDictionary::pushBehind(ResourceObject* entry, S32 mask)
{
   ResourceObject** walk = &mHashTable[hash(entry->path, entry->name)];
   // Unlink.
   for (ResourceObject** w = walk; *w; w = &(*w)->nextEntry)
      if (*w == entry)
      {
         *w = entry->nextEntry;
         break;
      }
   while (*walk && ((*walk)->flags & U32(mask)))
      walk = &(*walk)->nextEntry;
   entry->nextEntry = *walk;
   *walk = entry;
}

// === the manager =============================================================================

ResourceManager::ResourceManager()
{
   mWriteablePath.clear();
}

ResourceManager::~ResourceManager()
{
   // Cached instances go first; the loop below then frees the entries themselves, including those
   // still locked.
   purge();
   // Archive entries first, then the archives' own entries (which own the archives).
   while (ResourceObject* e = mResourceList.nextResource)
      freeResource(e);
   clearMissingFileLog();
   while (mExtensions)
   {
      Extension* e = mExtensions;
      mExtensions = e->next;
      delete e;
   }
}

// A second call does nothing, so the existing manager and its entries are kept.
void ResourceManager::create()
{
   if (!gResourceManager)
   {
      gResourceManager = new ResourceManager;
      // The default is written only when the preference is missing or empty, so a user's own list
      // survives.
      if (!Con::getGlobalVariable("$Pref::ResourceManager::excludedDirectories") ||
          !*Con::getGlobalVariable("$Pref::ResourceManager::excludedDirectories"))
         Con::setGlobalVariable("$Pref::ResourceManager::excludedDirectories", ".svn;CVS");
   }
}

void ResourceManager::destroy()
{
   // Deleting null does nothing, so this may be called without a manager.
   delete gResourceManager;
   gResourceManager = nullptr;
}

void ResourceManager::registerExtension(const char* extension, RESOURCE_CREATE_FN createFunction)
{
   if (!extension)
      return;
   const char* dot = strrchr(extension, '.');
   Extension* e = new Extension;
   // Text before the last dot is dropped, so "*.png" is stored as ".png".
   e->ext = intern(dot ? dot : extension);
   e->fn = createFunction;
   // Added at the front, so a later registration for the same extension replaces an earlier one in
   // lookups.
   e->next = mExtensions;
   mExtensions = e;
}

RESOURCE_CREATE_FN ResourceManager::getCreateFunction(const char* name)
{
   // Only the part from the last dot counts: "a.b.png" looks up ".png". A name without a dot has
   // no creation function.
   const char* dot = name ? strrchr(name, '.') : nullptr;
   if (!dot)
      return nullptr;
   StringTableEntry ext = intern(dot);
   for (Extension* e = mExtensions; e; e = e->next)
      if (e->ext == ext)
         return e->fn;
   return nullptr;
}

// Gives the interned folder and file name used as dictionary keys: "/game/data/a.txt" becomes
// "/game/data" and "a.txt", and "/a.txt" becomes "/" and "a.txt". Relative names are completed
// first, so different spellings of one path meet at the same entry.
void ResourceManager::splitPath(const char* fileName, StringTableEntry* path, StringTableEntry* name)
{
   std::string full = fullPathOf(fileName);
   size_t slash = full.rfind('/');
   // The folder before the last '/' ("/" for a file in the root).
   const std::string dir = slash == std::string::npos ? std::string() : full.substr(0, slash == 0 ? 1 : slash);
   *path = intern(dir.c_str());
   *name = intern(slash == std::string::npos ? full.c_str() : full.c_str() + slash + 1);
}

ResourceObject* ResourceManager::createResource(StringTableEntry path, StringTableEntry name, StringTableEntry zipPath, StringTableEntry zipName)
{
   ResourceObject* e = new ResourceObject;
   // Entries start as Added, meaning no source on disk is known. Scans replace the flag with File
   // or VolumeBlock; an entry that keeps it is deleted by purge rather than just emptied.
   e->flags = ResourceObject::Added;
   e->zipPath = zipPath;
   e->zipName = zipName;
   // Head of the list of all entries.
   e->nextResource = mResourceList.nextResource;
   if (e->nextResource)
      e->nextResource->prevResource = e;
   // The list head is itself an entry, so removing the first element works like removing any
   // other.
   e->prevResource = &mResourceList;
   mResourceList.nextResource = e;
   mDictionary.insert(e, path, name);
   return e;
}

// Null starts from the head, which is the newest entry.
ResourceObject* ResourceManager::nextResource(ResourceObject* previous)
{
   return previous ? previous->nextResource : mResourceList.nextResource;
}

// Deletes the entry for good, whatever its lock count, so callers check locks first. It must leave
// the timeout list, the dictionary and the list of all entries before the delete, or one of them
// would keep a dangling pointer.
void ResourceManager::freeResource(ResourceObject* entry)
{
   if (!entry)
      return;
   entry->destruct();
   entry->unlink();
   if (entry->mOwnsArchive && entry->mZipArchive)
   {
      // The archive goes with its file's entry: the entries inside it are dropped too (or
      // cut off from it when they still hold a loaded instance).
      Zip::ZipArchive* archive = entry->mZipArchive;
      for (ResourceObject* e = mResourceList.nextResource; e;)
      {
         ResourceObject* nextE = e->nextResource;
         if (e != entry && e->mZipArchive == archive)
         {
            // Cleared before the archive is deleted, because the record pointer leads into the
            // archive's directory. An entry that stays because it is loaded or locked can no
            // longer open a stream: openEntryStream needs both pointers.
            e->mZipArchive = nullptr;
            e->mCentralDir = nullptr;
            if (!e->mInstance && e->lockCount == 0)
            {
               // The entry being freed is still in the list here, so the walk steps over it.
               if (nextE == entry)
                  nextE = entry->nextResource;
               freeResource(e);
            }
         }
         e = nextE;
      }
      delete archive;
   }
   entry->mZipArchive = nullptr;
   mDictionary.remove(entry);
   if (entry->prevResource)
      entry->prevResource->nextResource = entry->nextResource;
   if (entry->nextResource)
      entry->nextResource->prevResource = entry->prevResource;
   delete entry;
}

// --- scanning ------------------------------------------------------------------------------

void ResourceManager::addPath(const char* path, bool ignoreZips)
{
   scanPath(path, true, ignoreZips);
}

// Registers the files that the platform lists under a folder. With keepKnown, files already listed
// are left alone, as addPath wants; setModPaths passes false so that known files are refreshed and
// lose their Added mark.
void ResourceManager::scanPath(const char* path, bool keepKnown, bool ignoreZips)
{
   if (!path)
      return;
   std::string root = fullPathOf(path);
   Vector<Platform::FileInfo> files;
   Platform::dumpPath(root.c_str(), files, -1);
   for (U32 i = 0; i < files.size(); i++)
   {
      const Platform::FileInfo& info = files[i];
      std::string disk = std::string(info.pFullPath) + "/" + info.pFileName;
      StringTableEntry p, n;
      splitPath(disk.c_str(), &p, &n);
      // The null archive keys ask for the loose file only, never an archive record of the same
      // name.
      ResourceObject* e = mDictionary.find(p, n, nullptr, nullptr);
      if (e && keepKnown && (e->flags & ResourceObject::File))
         continue;
      if (!e)
         e = createResource(p, n);
      // Assigned rather than or-ed, so the Added mark goes and the sweep in setModPaths spares the
      // entry.
      e->flags = ResourceObject::File;
      // Puts the file after the other loose files in the chain but ahead of archive entries, so a
      // loose file overrides a packed one.
      mDictionary.pushBehind(e, ResourceObject::File);
      e->fileOffset = 0;
      e->fileSize = e->compressedFileSize = info.fileSize;
      e->diskPath = internExact(disk.c_str());
      if (!ignoreZips && hasExtension(info.pFileName, ".vlpk"))
      {
         e->zipPath = nullptr;
         scanZip(e);
      }
   }
}

// Lists the contents of an archive as entries. The archive is opened on the first scan and reused
// on later ones, which keeps the record pointers of its entries valid; the archive's own entry
// owns it, and freeResource deletes it.
bool ResourceManager::scanZip(ResourceObject* archiveEntry)
{
   std::string archiveFile = archiveEntry->getFullPath();
   if (!archiveEntry->mZipArchive)
   {
      Zip::ZipArchive* archive = new Zip::ZipArchive;
      if (!archive->openArchive(archiveFile.c_str(), Zip::ZipArchive::Read))
      {
         delete archive;
         return false;
      }
      archiveEntry->mZipArchive = archive;
      archiveEntry->mOwnsArchive = true;
   }
   Zip::ZipArchive* archive = archiveEntry->mZipArchive;
   size_t slash = archiveFile.rfind('/');
   StringTableEntry zipPath = intern(archiveFile.substr(0, slash).c_str());
   StringTableEntry zipName = intern(archiveFile.c_str() + slash + 1);
   // The contents appear in a folder named after the archive: "maps/a.ter" in "/game/base.vlpk" is
   // listed as "/game/base/maps/a.ter", the same name a loose file in "/game/base" would have.
   std::string base = archiveFile.substr(0, archiveFile.rfind('.'));
   for (U32 i = 0; i < archive->numEntries(); i++)
   {
      const Zip::CentralDir& record = (*archive)[i];
      std::string entryName = record.mFilename.substr(0, 1023);
      // Tested before the name is joined to the base, because splitPath resolves ".." and would
      // list such an entry under some other folder.
      if (Zip::isUnsafeEntryName(entryName.c_str()))
      {
         Con::printError("ResourceManager: refused the entry '%s' of %s (its name leaves the archive's folder)",
                         entryName.c_str(), archiveFile.c_str());
         continue;
      }
      std::string full = base + "/" + entryName;
      StringTableEntry p, n;
      splitPath(full.c_str(), &p, &n);
      // The archive's folder and name are part of the search, so a rescan updates its own entry
      // and not that of another archive.
      ResourceObject* e = mDictionary.find(p, n, zipPath, zipName);
      if (!e)
         e = createResource(p, n, zipPath, zipName);
      e->flags = ResourceObject::VolumeBlock;
      e->fileSize = record.mUncompressedSize;
      e->compressedFileSize = record.mCompressedSize;
      e->fileOffset = record.mLocalHeadOffset;
      e->mZipArchive = archive;
      // Points into the archive's directory and stays good only as long as the archive does.
      e->mCentralDir = &record;
      mDictionary.pushBehind(e, ResourceObject::File);
   }
   return true;
}

// Works as mark and sweep: all entries are marked Added, scanning the given folders and archives
// overwrites the flags of what is found, and what still carries the mark is freed at the end.
void ResourceManager::setModPaths(U32 numPaths, const char** paths)
{
   if (mUsingVFS)
      return;
   for (ResourceObject* e = mResourceList.nextResource; e; e = e->nextResource)
      e->flags |= ResourceObject::Added;
   const char* cwd = Platform::getCurrentDirectory();
   std::string valid;
   bool any = false;
   for (U32 i = 0; i < numPaths; i++)
   {
      const char* name = paths[i];
      std::string folder = std::string(cwd) + "/" + name;
      std::string archive = folder + ".vlpk";
      // The folder must be a single name directly below the current directory, neither "." nor
      // ".." and not on the excluded list. The folder and the archive of the same name are judged
      // separately; either one is enough.
      bool isFolder = name && *name && !strchr(name, '/') && strcmp(name, "..") != 0 &&
                      strcmp(name, ".") != 0 && Platform::isDirectory(folder.c_str()) &&
                      !Platform::isExcludedDirectory(name);
      bool isArchive = name && *name && Platform::isFile(archive.c_str());
      if (!isFolder && !isArchive)
      {
         Con::printError("setModPaths: invalid mod path directory name: '%s'", name ? name : "");
         continue;
      }
      if (isArchive)
      {
         StringTableEntry p, n;
         splitPath(archive.c_str(), &p, &n);
         ResourceObject* e = mDictionary.find(p, n, nullptr, nullptr);
         if (!e)
            e = createResource(p, n);
         e->flags = ResourceObject::File;
         e->diskPath = internExact(archive.c_str());
         e->fileSize = e->compressedFileSize = (U32)Platform::getFileSize(archive.c_str());
         scanZip(e);
      }
      if (isFolder)
         scanPath(folder.c_str(), false, false);
      if (any)
         valid += ";";
      valid += name;
      any = true;
   }
   // If no name was valid, the former mod path string stays and nothing is freed.
   if (!any)
      return;
   mModPaths = valid;
   for (ResourceObject* e = mResourceList.nextResource; e;)
   {
      ResourceObject* nextE = e->nextResource;
      // Entries in use are spared but keep the mark, so purge deletes them once their last lock is
      // gone.
      if ((e->flags & ResourceObject::Added) && !e->mInstance && e->lockCount == 0)
      {
         // Freeing an archive's own entry may free entries after it too.
         if (e->mOwnsArchive)
         {
            freeResource(e);
            // The saved neighbour may have been freed with the archive, so the walk starts over.
            // It ends because each restart follows the removal of at least one entry.
            e = mResourceList.nextResource;
            continue;
         }
         freeResource(e);
      }
      e = nextE;
   }
}

void ResourceManager::setModPaths(const char* text)
{
   std::string t = text ? text : "";
   // Longer text is cut at 511 characters, which may shorten the last name.
   if (t.size() > 511)
      t.resize(511);
   std::vector<std::string> names;
   size_t pos = 0;
   while (pos <= t.size())
   {
      size_t end = t.find(';', pos);
      if (end == std::string::npos)
         end = t.size();
      // Empty parts are skipped: "base;;mods" gives "base" and "mods".
      if (end > pos)
         names.push_back(t.substr(pos, end - pos));
      pos = end + 1;
   }
   // The pointers are taken once the list of names is complete, since growing it could move the
   // strings.
   std::vector<const char*> ptrs;
   for (auto& n : names)
      ptrs.push_back(n.c_str());
   setModPaths((U32)ptrs.size(), ptrs.data());
}

// --- lookups -------------------------------------------------------------------------------

void ResourceManager::logMissing(const char* fileName)
{
   if (!mLoggingMissing || !fileName)
      return;
   // The list owns this copy until takeMissingFiles hands it to a caller or clearMissingFileLog
   // deletes it.
   char* copy = new char[strlen(fileName) + 1];
   strcpy(copy, fileName);
   mMissing.push_back(copy);
}

ResourceObject* ResourceManager::discoverOnDisk(const char* fullPath)
{
   // A file that appeared after the scans (written by a tool, or spelt in another case).
   StringTableEntry disk = Platform::resolvePathCase(fullPath);
   if (!disk || !Platform::isFile(disk))
      return nullptr;
   StringTableEntry p, n;
   // The keys come from the spelling found on disk, not from the one asked for.
   splitPath(disk, &p, &n);
   ResourceObject* e = mDictionary.find(p, n, nullptr, nullptr);
   if (!e)
      e = createResource(p, n);
   e->flags = ResourceObject::File;
   mDictionary.pushBehind(e, ResourceObject::File);
   e->diskPath = disk;
   S32 size = Platform::getFileSize(disk);
   // A negative size, which the platform call may return, is stored as 0.
   e->fileSize = e->compressedFileSize = size < 0 ? 0 : U32(size);
   return e;
}

// Turns a name into its entry without locking it. The dictionary is asked first; a name it lacks
// is then looked for on disk, unless the virtual file system is in use. Failed lookups are logged
// when logging is on, except for null or empty names.
ResourceObject* ResourceManager::find(const char* fileName)
{
   if (!fileName || !*fileName)
      return nullptr;
   StringTableEntry p, n;
   splitPath(fileName, &p, &n);
   ResourceObject* e = mDictionary.find(p, n);
   if (e && (e->flags & ResourceObject::File) && e->diskPath && !Platform::isFile(e->diskPath))
   {
      // The file is gone from disk: an archive entry of the same name shows again.
      ResourceObject* behind = nullptr;
      // The chain also holds other names that share the bucket, so path and name are compared
      // again.
      for (ResourceObject* w = e->nextEntry; w; w = w->nextEntry)
         if (w->path == p && w->name == n && (w->flags & ResourceObject::VolumeBlock))
         {
            behind = w;
            break;
         }
      if (behind)
         return behind;
      // Removed from disk since it was listed.
      logMissing(fileName);
      // The stale entry stays in the dictionary, so the file is found again if it returns.
      return nullptr;
   }
   if (!e && !mUsingVFS)
      e = discoverOnDisk(fullPathOf(fileName).c_str());
   if (!e)
      logMissing(fileName);
   return e;
}

StringTableEntry ResourceManager::getEntryPath(const char* fileName)
{
   ResourceObject* e = find(fileName);
   return e ? e->path : nullptr;
}

U32 ResourceManager::getFileSize(const char* fileName)
{
   ResourceObject* e = find(fileName);
   // 0 means either no such entry or an empty file.
   return e ? e->fileSize : 0;
}

// Returns the entry locked once, and the caller must give that lock back through unlock. A cached
// instance is reused without touching the disk.
ResourceObject* ResourceManager::load(const char* fileName, bool computeCrc)
{
   ResourceObject* e = find(fileName);
   if (!e)
      return nullptr;
   // The checksum is computed only while constructing, so asking for one drops an instance that
   // nobody holds and builds it anew.
   if (e->lockCount == 0 && e->mInstance && computeCrc)
      e->destruct();
   e->lockCount++;
   // Off the timeout list while locked, or a purge would delete an instance in use.
   e->unlink();
   if (e->mInstance)
      return e;
   if (!e->construct(computeCrc))
   {
      // A failed load returns its lock. The entry then waits on the timeout list without an
      // instance, where purge can delete it if it is marked Added.
      e->lockCount--;
      if (e->lockCount == 0)
         e->linkAfter(&mTimeoutList);
      return nullptr;
   }
   return e;
}

// Builds a separate instance that the caller owns. The cached one is set aside during construct
// and put back afterwards, so handles to it notice nothing, and no lock is taken.
ResourceInstance* ResourceManager::loadUncached(const char* fileName, bool computeCrc)
{
   ResourceObject* e = find(fileName);
   if (!e)
      return nullptr;
   ResourceInstance* saved = e->mInstance;
   e->mInstance = nullptr;
   ResourceInstance* made = nullptr;
   if (e->construct(computeCrc))
      made = e->mInstance;
   e->mInstance = saved;
   // The entry does not hold this instance, so the link that construct set must not remain.
   if (made)
      made->mSourceResource = nullptr;
   return made;
}

void ResourceManager::unlock(ResourceObject* entry)
{
   // Surplus unlocks are ignored, so the count never drops below 0.
   if (!entry || entry->lockCount <= 0)
      return;
   if (--entry->lockCount == 0)
   {
      // The instance is kept here for a later load; only purge, or a call that needs the entry
      // emptied, deletes it.
      entry->unlink();
      entry->linkAfter(&mTimeoutList);
   }
}

// Puts an instance made in memory under a name. False means the name already has one, and the new
// instance then remains the caller's.
bool ResourceManager::addInstance(const char* fileName, ResourceInstance* instance, bool extraLock)
{
   StringTableEntry p, n;
   splitPath(fileName, &p, &n);
   ResourceObject* e = mDictionary.find(p, n);
   if (!e)
      e = createResource(p, n);
   if (e->mInstance)
      return false;
   // In-memory entries sit behind the loose and archive ones at the front of the chain.
   mDictionary.pushBehind(e, ResourceObject::File | ResourceObject::VolumeBlock);
   e->mInstance = instance;
   if (instance)
      instance->mSourceResource = e;
   e->unlink();
   // Set one too high on purpose, as the unlock below takes one off: with extraLock 2 becomes 1
   // and the entry stays locked; without it 1 becomes 0 and unlock places the entry on the timeout
   // list.
   e->lockCount = extraLock ? 2 : 1;
   unlock(e);
   return true;
}

void ResourceManager::purge()
{
   // The head is read anew each round, because deleting an instance may release handles and add
   // more entries to the list.
   while (ResourceObject* e = mTimeoutList.next)
   {
      e->unlink();
      e->destruct();
      // An entry with a source stays listed for the next load; one marked Added is dropped
      // altogether.
      if (e->flags & ResourceObject::Added)
         freeResource(e);
   }
}

// Frees the entries whose full path matches the pattern; those that are loaded or locked stay.
void ResourceManager::removePath(const char* pattern)
{
   if (!pattern)
      return;
   for (ResourceObject* e = mResourceList.nextResource; e;)
   {
      ResourceObject* nextE = e->nextResource;
      std::string full = e->getFullPath();
      if (!e->mInstance && e->lockCount == 0 && FindMatch::wildcardMatch(pattern, full.c_str()))
      {
         if (e->mOwnsArchive)
         {
            freeResource(e);
            // Start over, because the entries freed with the archive may include the saved
            // neighbour.
            e = mResourceList.nextResource;
            continue;
         }
         freeResource(e);
      }
      e = nextE;
   }
}

// --- streams -------------------------------------------------------------------------------

Stream* ResourceManager::openStream(const char* fileName)
{
   ResourceObject* e = find(fileName);
   return e ? openEntryStream(e) : nullptr;
}

// Opens the entry's bytes from disk or from its archive, or returns null. The caller releases the
// stream with closeStream.
Stream* ResourceManager::openEntryStream(ResourceObject* entry)
{
   if (!entry)
      return nullptr;
   if (mEcho)
      Con::printMessage("FILE ACCESS: %s/%s", entry->path, entry->name);
   if (entry->flags & ResourceObject::File)
   {
      std::string full = entry->getFullPath();
      FileStream* s = new FileStream;
      if (!s->open(full.c_str(), FileStream::Read))
      {
         delete s;
         return nullptr;
      }
      // The file may have changed since it was scanned; getFileCrc relies on this fresh size.
      entry->fileSize = s->getStreamSize();
      return s;
   }
   if ((entry->flags & ResourceObject::VolumeBlock) && entry->mZipArchive && entry->mCentralDir)
      return entry->mZipArchive->openFileForRead(entry->mCentralDir);
   return nullptr;
}

// A plain stream is simply deleted. For a stack of filters, each filter is removed from the
// outside in, and the plain stream at the bottom is not deleted.
void ResourceManager::closeStream(Stream* stream)
{
   if (!stream)
      return;
   if (!dynamic_cast<FilterStream*>(stream))
   {
      delete stream;
      return;
   }
   Stream* current = stream;
   while (FilterStream* f = dynamic_cast<FilterStream*>(current))
   {
      // The inner stream is fetched before detaching, since the filter lets go of it there;
      // detaching first also keeps the filter's deletion from reaching it.
      Stream* inner = f->getStream();
      f->detachStream();
      delete f;
      current = inner;
   }
}

// --- writing -------------------------------------------------------------------------------

void ResourceManager::setWriteablePath(const char* path)
{
   // A ';'-separated list of folders; an empty one lifts the folder restriction.
   mWriteablePath = path ? path : "";
   if (mWriteablePath.size() > 1023)
      mWriteablePath.resize(1023);
}

bool ResourceManager::isWriteableFileName(const char* fileName)
{
   if (!fileName || !*fileName || mUsingVFS)
      return false;
   if (mWriteablePath.empty())
      return true;
   const char* slash = strrchr(fileName, '/');
   // With writeable folders set, a name with a folder needs a dot in its last part: "data/readme"
   // is refused here, while "data/readme.txt" goes on to the folder test.
   if (slash && !strchr(slash + 1, '.'))
      return false;
   return isInsideWriteableFolders(fileName);
}

bool ResourceManager::isInsideWriteableFolders(const char* fileName)
{
   if (!fileName || !*fileName || mUsingVFS)
      return false;
   if (mWriteablePath.empty())
      return true;
   // Compared as the system will resolve them, on folder boundaries: "/game-other" is not
   // inside "/game", nor is "/game/../etc" or a link inside the game that leads elsewhere.
   const std::string real = Platform::resolveRealPath(fileName);
   // A path that cannot be resolved is refused.
   if (real.empty())
      return false;
   auto inside = [&real](const char* folder) {
      std::string root = Platform::resolveRealPath(folder);
      // An empty root would count as a prefix of every absolute path, so a folder that cannot be
      // resolved must match nothing.
      if (root.empty())
         return false;
      // The root needs its own case: in "/a" the character after the prefix "/" is 'a', so the
      // boundary test below would reject it.
      if (root == "/")
         return true;
      return real.compare(0, root.size(), root) == 0 && (real.size() == root.size() || real[root.size()] == '/');
   };
   size_t pos = 0;
   while (pos <= mWriteablePath.size())
   {
      size_t end = mWriteablePath.find(';', pos);
      if (end == std::string::npos)
         end = mWriteablePath.size();
      if (end > pos && inside(mWriteablePath.substr(pos, end - pos).c_str()))
         return true;
      pos = end + 1;
   }
   // The preferences folder is writeable in addition to the listed ones.
   const char* prefs = getPrefsPath(nullptr);
   return prefs && *prefs && inside(prefs);
}

// Returns the resolved path to open, or an empty string for a refusal. Callers open the returned
// path, not the name they were given, so the place that was tested is the place that is written.
std::string ResourceManager::resolveWriteTarget(const char* fileName)
{
   std::string full = fullPathOf(fileName);
   // The spelling on disk when the file exists in another case, then where that really
   // lands, which must still be a writeable place.
   if (StringTableEntry disk = Platform::resolvePathCase(full.c_str()))
      full = disk;
   std::string real = Platform::resolveRealPath(full.c_str());
   if (real.empty() || !isInsideWriteableFolders(real.c_str()))
      return std::string();
   return real;
}

// Without a manager there are no folders to compare with, so the path is accepted. The function
// name only serves the message.
bool checkWriteTarget(const char* path, const char* function)
{
   if (!gResourceManager || gResourceManager->isInsideWriteableFolders(path))
      return true;
   Con::printError("%s - refused: %s", function, path ? path : "");
   return false;
}

bool ResourceManager::openForWriting(FileStream* stream, const char* fileName, U32 accessMode)
{
   // The name must contain a slash of either kind; a bare file name is refused.
   if (!stream || !fileName || !strpbrk(fileName, "/\\") || !isWriteableFileName(fileName))
      return false;
   const std::string real = resolveWriteTarget(fileName);
   if (real.empty())
      return false;
   // Folders are created only after the checks, so a refused name leaves nothing behind on disk.
   if (!Platform::createPath(real.c_str()))
      return false;
   if (!stream->open(real.c_str(), FileStream::AccessMode(accessMode)))
      return false;
   StringTableEntry p, n;
   // The entry is listed under the name asked for, while its disk path below is the resolved one;
   // later lookups use the former and opening uses the latter.
   splitPath(fullPathOf(fileName).c_str(), &p, &n);
   ResourceObject* e = mDictionary.find(p, n, nullptr, nullptr);
   if (!e)
      e = createResource(p, n);
   e->flags = ResourceObject::File;
   mDictionary.pushBehind(e, ResourceObject::File);
   e->fileOffset = 0;
   // Nothing is written yet; openEntryStream sets the real size when the file is next read.
   e->fileSize = e->compressedFileSize = 0;
   e->diskPath = internExact(real.c_str());
   return true;
}

// Computes the checksum of the entry's bytes, starting from the given initial value. On failure
// crcOut is left untouched.
bool ResourceManager::getFileCrc(const char* fileName, U32* crcOut, U32 initial)
{
   ResourceObject* e = find(fileName);
   // A locked entry is refused because the cached instance is deleted below, and someone still
   // uses it.
   if (!e || !crcOut || e->lockCount > 0 || !(e->flags & (ResourceObject::File | ResourceObject::VolumeBlock)))
      return false;
   e->unlink();
   e->destruct();
   Stream* s = openEntryStream(e);
   if (!s)
      return false;
   U32 crc = initial;
   U8 buffer[8192];
   // Read after opening, which refreshes the size of a loose file.
   U32 size = e->fileSize;
   bool ok = true;
   while (size > 0)
   {
      // 20000 bytes are read as 8192, 8192 and 3616.
      U32 piece = size < sizeof(buffer) ? size : U32(sizeof(buffer));
      if (!s->read(piece, buffer))
      {
         ok = false;
         break;
      }
      crc = computeCrc32(buffer, piece, crc);
      size -= piece;
   }
   closeStream(s);
   if (ok)
      *crcOut = crc;
   return ok;
}

// --- searches ------------------------------------------------------------------------------

ResourceObject* ResourceManager::findMatch(const char* pattern, const char** fullName, ResourceObject* previous, bool multi)
{
   // Holds the name handed out through fullName, which is therefore valid only until the next
   // match.
   static std::string sName;
   // Every entry counts, also one added in memory that is not on disk yet (a new font).
   for (ResourceObject* e = nextResource(previous); e; e = e->nextResource)
   {
      std::string full = e->getFullPath();
      // Patterns are compared with the path below the base folder, but the caller receives the
      // full path.
      const char* stripped = Platform::stripBasePath(full.c_str());
      bool hit = multi ? FindMatch::wildcardMatchAny(pattern, stripped) : FindMatch::wildcardMatch(pattern, stripped);
      if (hit)
      {
         sName = full;
         if (fullName)
            *fullName = sName.c_str();
         return e;
      }
   }
   return nullptr;
}

ResourceObject* ResourceManager::findNextMatch(const char* pattern, const char** fullName, ResourceObject* previous)
{
   return findMatch(pattern, fullName, previous, false);
}

ResourceObject* ResourceManager::findNextMultiMatch(const char* patterns, const char** fullName, ResourceObject* previous)
{
   return findMatch(patterns, fullName, previous, true);
}

S32 ResourceManager::collectMatches(FindMatch* match)
{
   // A deque does not move its strings when more are added at the end, so the pointers given to
   // the match object stay good until the next call.
   static std::deque<std::string> sNames;
   static U32 sUsed = 0;
   sNames.clear();
   sUsed = 0;
   if (!match)
      return 0;
   for (ResourceObject* e = mResourceList.nextResource; e && !match->isFull(); e = e->nextResource)
   {
      std::string full = e->getFullPath();
      // The collected text, with one terminator per name, is limited to 16379 bytes; a path of 19
      // characters uses 20. The first name that does not fit ends the search.
      if (sUsed + full.size() + 1 > 16379)
         break;
      // Stored before it is offered, so that the pointer passed on already belongs to the lasting
      // copy; a refused name is removed again.
      sNames.push_back(full);
      if (match->offerName(sNames.back().c_str()))
         sUsed += (U32)full.size() + 1;
      else
         sNames.pop_back();
   }
   return (S32)match->numMatches();
}

// --- missing files -------------------------------------------------------------------------

void ResourceManager::setMissingFileLogging(bool on)
{
   mLoggingMissing = on;
   // Switching logging off also discards the names gathered so far.
   if (!on)
      clearMissingFileLog();
}

// Moves the logged names into the caller's list, and the caller must then free them with delete[].
// A name already there is freed instead, which also removes repeats within the log. True means
// something had been logged, even if all of it was repeated.
bool ResourceManager::takeMissingFiles(Vector<char*>& names)
{
   if (mMissing.size() == 0)
      return false;
   for (U32 i = 0; i < mMissing.size(); i++)
   {
      bool dup = false;
      for (U32 j = 0; j < names.size(); j++)
         if (strcmp(names[j], mMissing[i]) == 0)
            dup = true;
      if (dup)
         delete[] mMissing[i];
      else
         names.push_back(mMissing[i]);
   }
   // Clears the pointers only, as each string has been handed over or freed by now.
   mMissing.clear();
   return true;
}

void ResourceManager::clearMissingFileLog()
{
   // The list holds raw pointers, so the copies are freed one by one before it is cleared.
   for (U32 i = 0; i < mMissing.size(); i++)
      delete[] mMissing[i];
   mMissing.clear();
}

// === script functions ========================================================================

ConsoleFunction(addResPath, void, 2, 3, "(path, [ignoreZips=false]) Add a path to the resource manager")
{
   // The second argument is optional, so argc is tested before argv[2] is read.
   if (gResourceManager)
      gResourceManager->addPath(argv[1], argc > 2 && (dAtob(argv[2])));
}

ConsoleFunction(removeResPath, void, 2, 2, "(pathExpression) Remove a path from the resource manager. Path is an expression as in findFirstFile()")
{
   if (gResourceManager)
      gResourceManager->removePath(argv[1]);
}

ConsoleFunction(setModPaths, void, 2, 2, "( path )")
{
   // Takes folder names separated by ';'.
   if (gResourceManager)
      gResourceManager->setModPaths(argv[1]);
}

ConsoleFunction(getModPaths, const char*, 1, 1, "()")
{
   return gResourceManager ? gResourceManager->getModPaths() : "";
}

ConsoleFunction(purgeResources, void, 1, 1, "Purge resources from the resource manager.")
{
   // Resources that are still locked are not affected.
   if (gResourceManager)
      gResourceManager->purge();
}

ConsoleFunction(isUsingVFS, bool, 1, 1, "()")
{
   // Without a manager the answer is false.
   return gResourceManager && gResourceManager->isUsingVFS();
}
