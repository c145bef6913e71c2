// Random bytes as a zip archive: the directory is read and every entry is opened and read
// to its end (stored, deflated and encrypted entries).
#include <cstdint>
#include <vector>

#include "console/console.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "core/zip/zipArchive.h"
#include "fuzzCommon.h"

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
      FuzzCommon::readEveryEntry(zip);
   zip.closeArchive();
   Con::clearLogBuffer();
   return 0;
}
