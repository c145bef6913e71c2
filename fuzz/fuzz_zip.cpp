// Random bytes as a zip archive: the directory is read and every entry is opened and read
// to its end (stored, deflated and encrypted entries).
#include <cstdint>
#include <vector>

#include "console/console.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "core/zip/zipArchive.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   StringTable::create();
   Con::startUp();
   Zip::ZipArchive::setPassword("fuzz");
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   std::vector<uint8_t> copy(data, data + size);
   MemStream stream((U32)copy.size(), copy.data(), true, false);
   Zip::ZipArchive zip;
   if (zip.openArchive(&stream, Zip::ZipArchive::Read))
   {
      U8 buffer[4096];
      for (U32 i = 0; i < zip.numEntries() && i < 64; i++)
      {
         Stream *s = zip.openFileForRead(&zip[i]);
         if (!s)
            continue;
         // Bounded work per entry whatever size the directory claims.
         for (U32 round = 0; round < 64; round++)
         {
            U32 left = s->getStreamSize() - s->getPosition();
            if (left == 0 || !s->read(left < sizeof(buffer) ? left : U32(sizeof(buffer)), buffer))
               break;
         }
         if (s->getStreamSize() > 10)
            s->setPosition(3);
         zip.closeFile(s);
      }
   }
   zip.closeArchive();
   Con::clearLogBuffer();
   return 0;
}
