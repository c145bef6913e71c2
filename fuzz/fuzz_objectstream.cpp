// Random bytes into the binary object loader.
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/simBase.h"
#include "core/memStream.h"
#include "core/stringTable.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   StringTable::create();
   Con::startUp();
   Sim::startUp();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   std::vector<uint8_t> copy(data, data + size);
   MemStream stream((U32)copy.size(), copy.data(), true, false);
   const SimObjectId first = Sim::peekNextObjectId();
   SimObject *obj = Sim::restoreObjectStream(stream);
   // Members of a loaded set stay registered when the set goes, and so do the members of its
   // member sets: every object registered by this input goes (each run starts from the same
   // state, and memory does not grow from run to run).
   if (obj && !obj->isProperlyAdded())
      delete obj;
   for (SimObjectId id = first; id < Sim::peekNextObjectId(); id++)
      if (SimObject *still = Sim::findObjectById(id))
         still->destroySelf();
   Con::clearLogBuffer();
   return 0;
}
