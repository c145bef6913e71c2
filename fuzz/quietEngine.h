#pragma once
// Start-up shared by fuzz targets: the string table, the console with nothing printed or
// logged, and (when asked) the object model.
#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/simBase.h"
#include "core/memStream.h"
#include "core/stringTable.h"

inline void startQuietEngine(bool objects)
{
   if (!StringTable)
      StringTable::create();
   Con::startUp();
   if (objects)
      Sim::startUp();
   Con::setLogMode(0);
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   Con::addOutputListener([](U32, const char*) {});
}

/// A read-only stream over a copy of the fuzzer's bytes.
struct FuzzStream
{
   std::vector<uint8_t> bytes;
   MemStream stream;
   FuzzStream(const uint8_t* data, size_t size)
      : bytes(data, data + size), stream(U32(bytes.size()), bytes.data(), true, false) {}
};

/// The initialiser of targets that need only a quiet console.
#define QUIET_FUZZ_INITIALIZE()                                  \
   extern "C" int LLVMFuzzerInitialize(int*, char***)            \
   {                                                             \
      startQuietEngine(false);                                   \
      return 0;                                                  \
   }
