// Random bytes as a shape's material list: the first byte picks the file version (1-24),
// the rest is the list (binary or text names, then the per-material arrays).
#include <cstdint>

#include "quietEngine.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"

QUIET_FUZZ_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   if (size == 0)
      return 0;
   TSShape::smReadVersion = data[0] % 24 + 1;
   FuzzStream in(data + 1, size - 1);
   MemStream &stream = in.stream;
   TSMaterialList list;
   if (list.read(stream))
   {
      TSMaterialList copyOfList(list);
      for (U32 i = 0; i < copyOfList.size(); i++)
      {
         (void)copyOfList.getDetailMapTexture(i);
         (void)copyOfList.getReflectanceMapTexture(i);
         copyOfList.useFrameTexture(i, copyOfList.size() - 1 - i);
      }
      copyOfList.addMaterial("frame", TSMaterialList::IflFrame, -1, -1, -1);
   }
   return 0;
}
