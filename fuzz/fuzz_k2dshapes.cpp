// Fuzz target: random bytes as the blocks of the drawn shape objects. The first byte picks
// the block (2: the shape vector's "2DSV"; every value reads a "2DSV" until other drawn
// types join); the rest is read into a fresh headless object. Reading must fail cleanly or succeed, and a loaded object must draw its polygon
// data, answer getPoly and save again.
#include <cstdint>
#include <vector>

#include "K2D/k2dShapeVector.h"
#include "core/memStream.h"
#include "quietEngine.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   startQuietEngine(true);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   if (size < 1 || size > 4096)
      return 0;
   std::vector<U8> bytes(data + 1, data + size);
   MemStream in(U32(bytes.size()), bytes.data(), true, false);
   std::vector<U8> out(bytes.size() + 64);
   MemStream saved(U32(out.size()), out.data(), false, true);
   k2dShapeVector shape;
   shape.setSize(Point2F(3, 2));
   if (shape.loadBlock(in))
   {
      shape.setFlip(true, false);
      shape.getPoly();
      shape.saveBlock(saved, 2);
   }
   return 0;
}
