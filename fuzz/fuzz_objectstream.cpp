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
   SimObject *obj = Sim::restoreObjectStream(stream);
   if (obj)
   {
      // Members of a loaded set stay registered when the set goes; remove them too.
      std::vector<SimObjectId> members;
      if (SimSet *set = dynamic_cast<SimSet *>(obj))
         for (SimObject *m : set->snapshot())
            members.push_back(m->getId());
      obj->destroySelf();
      for (SimObjectId id : members)
         if (SimObject *still = Sim::findObjectById(id))
            still->destroySelf();
   }
   Con::clearLogBuffer();
   return 0;
}
