// Random bytes as the network form of a shape constructor datablock (a base shape and
// sequence files named by the server); the copy is prepared, which opens the files it names
// through the resource manager (from a scratch folder: none is found), and written back.
#include <cstdint>
#include <cstring>

#include "core/bitStream.h"
#include "core/resManager.h"
#include "quietEngine.h"
#include "ts/tsShapeConstructor.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   startQuietEngine(true);
   ResourceManager::create();
   gResourceManager->registerExtension(".dts", constructTSShape);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   std::vector<uint8_t> bytes(data, data + size);
   BitStream in(bytes.data(), U32(bytes.size()));
   TSShapeConstructor copy;
   copy.readFromBitStream(&in);
   char error[256];
   (void)copy.prepareForUse(false, error);
   if (std::strlen(error) > 255)
      __builtin_trap();

   U8 out[40000];
   BitStream back(out, sizeof(out));
   copy.writeToBitStream(&back);
   BitStream again(out, sizeof(out));
   TSShapeConstructor second;
   second.readFromBitStream(&again);
   // Sent again, the entries arrive in order with the empty ones squeezed out.
   U32 j = 0;
   for (StringTableEntry entry : copy.mSequences)
      if (entry && entry[0] && second.mSequences[j++] != entry)
         __builtin_trap();
   if (j < TSShapeConstructor::MaxSequences && second.mSequences[j])
      __builtin_trap();
   return 0;
}
