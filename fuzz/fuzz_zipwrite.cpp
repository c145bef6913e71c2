// A mutated archive opened for writing: one entry is deleted (the first input byte picks
// it) and the archive is rebuilt. The rebuilt archive must open again and hold exactly the
// entries that were kept, each readable to its end.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "core/zip/zipArchive.h"
#include "fuzzCommon.h"

namespace
{
   // A stream over a growable byte vector; remembers how far the last writes reached.
   class VectorStream : public Stream
   {
   public:
      std::vector<U8> bytes;
      U32 pos = 0;
      U32 written = 0;

      explicit VectorStream(std::vector<U8> b) : bytes(std::move(b)) { setStatus(Ok); }
      bool readBytes(U32 size, void* dst) override
      {
         if (size > bytes.size() - std::min<size_t>(pos, bytes.size()))
         {
            setStatus(EOS);
            return false;
         }
         if (size)
            memcpy(dst, bytes.data() + pos, size);
         pos += size;
         setStatus(pos == bytes.size() ? EOS : Ok);
         return true;
      }
      bool writeBytes(U32 size, const void* src) override
      {
         if (size == 0)
            return true;
         if (pos + size > bytes.size())
            bytes.resize(size_t(pos) + size);
         memcpy(bytes.data() + pos, src, size);
         pos += size;
         written = std::max(written, pos);
         setStatus(Ok);
         return true;
      }
      bool supports(U32 bits) const override { return (bits & (StreamRead | StreamWrite | StreamPosition)) != 0; }
      U32 getPosition() const override { return pos; }
      bool setPosition(U32 p) override
      {
         if (p > bytes.size())
            return false;
         pos = p;
         setStatus(Ok);
         return true;
      }
      U32 getStreamSize() override { return U32(bytes.size()); }
   };

   std::vector<std::string> entryNames(Zip::ZipArchive& zip)
   {
      std::vector<std::string> names;
      for (U32 i = 0; i < zip.numEntries(); i++)
         names.push_back(zip[i].mFilename);
      return names;
   }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   FuzzCommon::startQuietEngine();
   Zip::ZipArchive::setPassword("fuzz");
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 1)
      return 0;
   VectorStream stream(std::vector<U8>(data + 1, data + size));
   Zip::ZipArchive zip;
   if (!zip.openArchive(&stream, Zip::ZipArchive::ReadWrite))
      return 0;
   std::vector<std::string> kept = entryNames(zip);
   if (!kept.empty())
   {
      size_t victim = data[0] % kept.size();
      std::string name = kept[victim];
      if (!zip.deleteFile(name.c_str()))
         abort();
      // Every record of that name goes; the directory may hold the name more than once.
      std::vector<std::string> rest;
      for (const std::string& n : kept)
         if (n != name)
            rest.push_back(n);
      kept.swap(rest);
   }
   stream.written = 0;
   if (!zip.closeArchive())
      return 0;   // the old archive had entries that cannot be copied: refused whole

   // The rebuilt archive is what the last writes put at the start of the stream.
   stream.bytes.resize(stream.written);
   stream.pos = 0;
   Zip::ZipArchive again;
   if (!again.openArchive(&stream, Zip::ZipArchive::Read))
      abort();
   if (entryNames(again) != kept)
      abort();
   FuzzCommon::readEveryEntry(again);
   again.closeArchive();
   return 0;
}
