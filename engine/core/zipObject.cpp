/*
 * Gives scripts a zip archive whose open entries are handed out as StreamObjects, known to the
 * script by their ids. The entry methods fetch the archive pointer, which is null while nothing is
 * open, and those with a result then answer 0, false or an empty string. The archive opens the
 * entry streams, and createStreamObject wraps them and keeps the wrappers in a pool for reuse. On
 * closing, the entries go before the archive they came from. Pooled wrappers are watched, so one
 * deleted by a script leaves no dangling pointer in the pool.
 */
#include "core/zipObject.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "console/console.h"
#include "console/pathExpand.h"
#include "core/resManager.h"

IMPLEMENT_CONOBJECT(ZipObject);

ZipObject::~ZipObject()
{
   closeArchive();
}

void ZipObject::onRemove()
{
   closeArchive();
   Parent::onRemove();
}

bool ZipObject::openArchive(const char* fileName, Zip::ZipArchive::AccessMode mode)
{
   // The previous archive is closed before anything is checked, so a failed open leaves the object
   // with no archive at all.
   closeArchive();
   char path[1024];
   if (!Con::expandScriptPath(path, sizeof(path), fileName) || !path[0])
      return false;
   if (mode != Zip::ZipArchive::Read && (!gResourceManager || !gResourceManager->isWriteableFileName(path)))
   {
      Con::printError("ZipObject::openArchive - '%s' is not a writeable file name.", fileName);
      return false;
   }
   // Write and ReadWrite use the target the resource manager resolves, and an empty target is a
   // refusal. Read keeps the expanded path unless resolvePathCase returns a name for it.
   std::string target = path;
   if (mode != Zip::ZipArchive::Read)
   {
      target = gResourceManager->resolveWriteTarget(path);
      if (target.empty())
      {
         Con::printError("ZipObject::openArchive - refused: %s", fileName);
         return false;
      }
   }
   else if (StringTableEntry disk = Platform::resolvePathCase(path))
      target = disk;
   mZipArchive = new Zip::ZipArchive;
   if (!mZipArchive->openArchive(target.c_str(), mode))
   {
      // The pointer has to go back to null, since the console methods take a non-null archive for
      // an open one.
      delete mZipArchive;
      mZipArchive = nullptr;
      return false;
   }
   return true;
}

// Called by scripts, openArchive, onRemove and the destructor. A repeated call does nothing, as
// the pool is then empty and the archive pointer null.
void ZipObject::closeArchive()
{
   for (U32 i = 0; i < mStreamPool.size(); i++)
   {
      StreamObject* so = mStreamPool[i];
      mStreamPool[i] = nullptr;
      if (!so)
         continue;
      // Unwatching comes before the deletion below, so that this deletion is not reported back to
      // onWatchedObjectDeleted.
      unwatchDeletionOf(so);
      // Entries are closed through the archive, so this must happen before the archive is deleted
      // further down.
      if (so->getStream() && mZipArchive)
         mZipArchive->closeFile(so->getStream());
      so->setStream(nullptr);
      if (so->isProperlyAdded() && !so->isDeleted())
         so->deleteObject();
      else
         delete so;
   }
   mStreamPool.clear();
   if (mZipArchive)
   {
      mZipArchive->closeArchive();
      delete mZipArchive;
      mZipArchive = nullptr;
   }
}

void ZipObject::onWatchedObjectDeleted(SimObject* object)
{
   // A script deleted a wrapper: its entry stream is closed and its slot freed.
   for (U32 i = 0; i < mStreamPool.size(); i++)
      if (mStreamPool[i] == object)
      {
         if (mStreamPool[i]->getStream() && mZipArchive)
            mZipArchive->closeFile(mStreamPool[i]->getStream());
         mStreamPool[i]->setStream(nullptr);
         // The slot stays in the vector as null: closeArchive skips it and createStreamObject can
         // fill it again.
         mStreamPool[i] = nullptr;
      }
   Parent::onWatchedObjectDeleted(object);
}

StreamObject* ZipObject::createStreamObject(Stream* stream)
{
   if (!stream)
      return nullptr;
   S32 emptySlot = -1;
   // An idle wrapper is preferred to an empty slot, and an empty slot to growing the pool. With
   // the pool {open, null, idle} the third wrapper is reused under its old id; were it open too, a
   // new wrapper would go into slot 1.
   for (U32 i = 0; i < mStreamPool.size(); i++)
   {
      if (!mStreamPool[i])
      {
         if (emptySlot < 0)
            emptySlot = (S32)i;
         continue;
      }
      if (mStreamPool[i]->getStream() == nullptr)
      {
         mStreamPool[i]->setStream(stream);
         return mStreamPool[i];
      }
   }
   StreamObject* so = new StreamObject(stream);
   if (!so->registerObject())
   {
      // The stream is not closed here; the callers that opened it do that when they get null.
      delete so;
      return nullptr;
   }
   // A wrapper deleted by a script must not be touched again.
   watchDeletionOf(so);
   if (emptySlot >= 0)
      mStreamPool[emptySlot] = so;
   else
      mStreamPool.push_back(so);
   return so;
}

ConsoleMethod(ZipObject, openArchive, bool, 3, 4, "(filename, [accessMode = Read]) Open a zip file")
{
   Zip::ZipArchive::AccessMode mode = Zip::ZipArchive::Read;
   // The mode is compared without regard to case, and an unknown word leaves the archive
   // read-only.
   if (argc > 3)
   {
      if (strcasecmp(argv[3], "write") == 0)
         mode = Zip::ZipArchive::Write;
      else if (strcasecmp(argv[3], "readwrite") == 0)
         mode = Zip::ZipArchive::ReadWrite;
   }
   return object->openArchive(argv[2], mode);
}

ConsoleMethod(ZipObject, closeArchive, void, 2, 2, "() Close the zip file")
{
   object->closeArchive();
}

ConsoleMethod(ZipObject, openFileForRead, S32, 3, 3, "(filename) Open a file within the zip for reading")
{
   Zip::ZipArchive* zip = object->getArchive();
   if (!zip)
      return 0;
   Stream* s = zip->openFile(argv[2], Zip::ZipArchive::Read);
   if (!s)
      return 0;
   StreamObject* so = object->createStreamObject(s);
   if (!so)
   {
      // Without a wrapper the script could not reach the stream, so it is closed at once and the
      // result is 0, as for an entry that did not open.
      zip->closeFile(s);
      return 0;
   }
   return (S32)so->getId();
}

ConsoleMethod(ZipObject, openFileForWrite, S32, 3, 3, "(filename) Open a file within the zip for writing")
{
   Zip::ZipArchive* zip = object->getArchive();
   if (!zip)
      return 0;
   Stream* s = zip->openFile(argv[2], Zip::ZipArchive::Write);
   if (!s)
      return 0;
   StreamObject* so = object->createStreamObject(s);
   if (!so)
   {
      zip->closeFile(s);
      return 0;
   }
   return (S32)so->getId();
}

ConsoleMethod(ZipObject, closeFile, void, 3, 3, "(stream) Close a file within the zip")
{
   StreamObject* so = dynamic_cast<StreamObject*>(Sim::findObject(argv[2]));
   if (!so)
   {
      Con::printError("ZipObject::closeFile - Invalid stream specified");
      return;
   }
   Zip::ZipArchive* zip = object->getArchive();
   if (zip && so->getStream())
      zip->closeFile(so->getStream());
   // The wrapper stays registered and pooled; its null stream is what marks it as idle for
   // createStreamObject.
   so->setStream(nullptr);
}

ConsoleMethod(ZipObject, addFile, bool, 4, 5, "(filename, pathInZip[, replace = true]) Add a file to the zip")
{
   Zip::ZipArchive* zip = object->getArchive();
   if (!zip)
      return false;
   char path[1024];
   if (!Con::expandScriptPath(path, sizeof(path), argv[2]))
      return false;
   // A non-zero number or the word "true" in any case means replace, and so does leaving the
   // argument out.
   return zip->addFile(path, argv[3], argc > 4 ? Con::textToS32(argv[4]) != 0 || strcasecmp(argv[4], "true") == 0 : true);
}

ConsoleMethod(ZipObject, extractFile, bool, 4, 4, "(pathInZip, filename) Extract a file from the zip")
{
   Zip::ZipArchive* zip = object->getArchive();
   if (!zip)
      return false;
   char path[1024];
   if (!Con::expandScriptPath(path, sizeof(path), argv[3]))
      return false;
   if (!gResourceManager || gResourceManager->resolveWriteTarget(path).empty())
   {
      Con::printError("ZipObject::extractFile - refused: %s", argv[3]);
      return false;
   }
   return zip->extractFile(argv[2], path);
}

ConsoleMethod(ZipObject, deleteFile, bool, 3, 3, "(pathInZip) Delete a file from the zip")
{
   Zip::ZipArchive* zip = object->getArchive();
   return zip && zip->deleteFile(argv[2]);
}

ConsoleMethod(ZipObject, getFileEntryCount, S32, 2, 2, "() Get number of files in the zip")
{
   Zip::ZipArchive* zip = object->getArchive();
   return zip ? (S32)zip->numEntries() : 0;
}

ConsoleMethod(ZipObject, getFileEntry, const char*, 3, 3, "(index) Get file entry information")
{
   Zip::ZipArchive* zip = object->getArchive();
   S32 index = Con::textToS32(argv[2]);
   // The sign is tested before the cast, because -1 as a U32 would be a huge index.
   if (!zip || index < 0 || U32(index) >= zip->numEntries())
      return "";
   const Zip::CentralDir& r = (*zip)[U32(index)];
   // The 64 extra bytes cover everything but the name: four tabs, three numbers of at most 11
   // characters, eight hex digits and the terminator make 46.
   U32 size = U32(r.mFilename.size() + 64);
   char* ret = Con::allocReturnBuffer(size);
   snprintf(ret, size, "%s\t%d\t%d\t%d\t%08x", r.mFilename.c_str(), (S32)r.mUncompressedSize,
            (S32)r.mCompressedSize, (S32)r.mCompressMethod, r.mCRC32);
   return ret;
}
