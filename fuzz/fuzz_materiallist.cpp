// Random bytes as a material list (binary or text form).
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "dgl/materialList.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   StringTable::create();
   Con::startUp();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   // A heap copy of the input's own size, so a read past its end leaves the block.
   std::vector<uint8_t> copy(data, data + size);
   MemStream stream((U32)copy.size(), copy.data(), true, false);
   MaterialList list;
   list.read(stream);
   // Runs however the read ended, so names from a partly read list are also walked to their
   // terminators.
   for (U32 i = 0; i < list.size(); i++)
      if (const char *name = list.getMaterialName(i))
         (void)strlen(name);
   // The console outlives each input, so its log would otherwise carry over between runs.
   Con::clearLogBuffer();
   return 0;
}
