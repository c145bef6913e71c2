// Fuzz target: random bytes read as a trigger's "2DTR" block into a trigger outside any
// scene, then written back. A bad header, version or short body must fail cleanly.
#include <cstdint>
#include <vector>

#include "K2D/k2dTrigger.h"
#include "core/memStream.h"
#include "fuzzCommon.h"

static k2dTrigger *gTrigger;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   FuzzCommon::startQuietEngine();
   gTrigger = new k2dTrigger;
   gTrigger->registerObject("FuzzTrigger");
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   if (!gTrigger)
      LLVMFuzzerInitialize(nullptr, nullptr);
   std::vector<uint8_t> bytes(data, data + size);
   MemStream in(U32(bytes.size()), bytes.data(), true, false);
   if (gTrigger->loadTriggerBlock(in))
   {
      uint8_t out[16];
      MemStream save(sizeof out, out);
      static U32 key = 0;
      gTrigger->saveTriggerBlock(save, ++key);
   }
   gTrigger->checkCollisions();
   return 0;
}
