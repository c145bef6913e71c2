/*
 * Keeps scene data in a growable byte vector and puts finished bytes on disk in one step.
 * writeTarget turns a file name into a path, or into an empty string when it may not be written;
 * commitFile then replaces the file at such a path. The remaining helpers set and read dynamic
 * fields and expand script paths.
 */
#include "K2D/k2dStreamFile.h"
#include "console/console.h"
#include "console/pathExpand.h"
#include "console/simBase.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "platform/platformFile.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool k2dMemoryStream::readBytes(U32 size, void *dst)
{
   // mPosition never passes the end, so the subtraction cannot wrap. With 10 bytes at position 8,
   // a read of 3 copies nothing and leaves the position at 8.
   if (size > mBytes.size() - mPosition)
   {
      setStatus(EOS);
      return false;
   }
   if (size)
      std::memcpy(dst, mBytes.data() + mPosition, size);
   mPosition += size;
   return true;
}

bool k2dMemoryStream::writeBytes(U32 size, const void *src)
{
   if (mPosition + size > mBytes.size())
      mBytes.resize(size_t(mPosition) + size);
   if (size)
      std::memcpy(mBytes.data() + mPosition, src, size);
   mPosition += size;
   return true;
}

bool k2dMemoryStream::setPosition(U32 pos)
{
   if (pos > mBytes.size())
      return false;
   mPosition = pos;
   return true;
}

namespace k2dStream
{
std::string writeTarget(const char *fileName)
{
   if (!gResourceManager || !fileName || !strchr(fileName, '/') || !gResourceManager->isWriteableFileName(fileName))
      return std::string();
   std::string target = gResourceManager->resolveWriteTarget(fileName);
   if (target.empty() || !Platform::createPath(target.c_str()))
      return std::string();
   return target;
}

bool commitFile(const char *fileName, const std::string &target, const std::vector<U8> &bytes)
{
   // mkstemp fills in the six X's in place. The temporary file shares the target's directory, so
   // the rename stays within one file system.
   std::string temp = target + ".XXXXXX";
   const int fd = mkstemp(&temp[0]);
   if (fd < 0)
      return false;
   size_t done = 0;
   while (done < bytes.size())
   {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0)
         break;
      done += size_t(n);
   }
   // The data is forced to disk before the rename, so the target name is not given to bytes still
   // waiting in a cache.
   const bool written = done == bytes.size() && ::fsync(fd) == 0;
   // mkstemp creates the file readable by its owner alone.
   fchmod(fd, 0644);
   if (::close(fd) != 0 || !written || ::rename(temp.c_str(), target.c_str()) != 0)
   {
      ::unlink(temp.c_str());
      return false;
   }
   // Makes the file known to the resource manager (the file is opened, not truncated).
   FileStream known;
   if (gResourceManager->openForWriting(&known, fileName, FileStream::ReadWrite))
      known.close();
   return true;
}
} // namespace k2dStream

namespace k2dStream
{
void setDynamicField(SimObject *object, const char *name, const char *value)
{
   // The earlier flag state is remembered so that only a flag raised here is cleared again.
   const bool allowed = (object->getFlags() & SimObject::ModDynamicFields) != 0;
   object->setFlags(SimObject::ModDynamicFields);
   object->writeField(StringTable->insert(name), nullptr, value);
   if (!allowed)
      object->clearFlags(SimObject::ModDynamicFields);
}

const char *getDynamicField(SimObject *object, const char *name)
{
   DynamicFieldDictionary *fields = object->getFieldDictionary();
   const char *value = fields ? fields->findValue(StringTable->insert(name)) : nullptr;
   return value ? value : "";
}
} // namespace k2dStream

std::string k2dStream::expandScriptName(const char *fileName)
{
   char buffer[1024];
   if (!Con::expandScriptPath(buffer, sizeof(buffer), fileName) || !buffer[0])
      return fileName;
   return buffer;
}
