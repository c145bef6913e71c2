// Random bytes as a sequence file (".dsq") imported into dtsgen's version 24 test shape (read
// fresh for every input, since an import changes it); a shape that took the file plays the
// new sequences.
#include <cstdint>
#include <fstream>
#include <iterator>

#include "quietEngine.h"
#include "shapeFuzz.h"

namespace
{
std::vector<uint8_t> gBase;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   startQuietEngine(false);
   std::ifstream in(ORVANE_SOURCE_DIR "/fuzz/corpus/dts/shape-v24.dts", std::ios::binary);
   gBase.assign(std::istreambuf_iterator<char>(in), {});
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   FuzzStream base(gBase.data(), gBase.size());
   TSShape *shape = TSShape::createFromStream(base.stream);
   if (!shape)
      __builtin_trap();  // the base shape must load
   FuzzStream in(data, size);
   const U32 before = shape->sequences.size();
   const bool imported = shape->importSequences(in.stream);
   if (!imported && shape->sequences.size() != before)
      __builtin_trap();  // a failed import leaves no sequence behind
   const S32 sum = imported ? playShapeSequences(shape, S32(before)) : 0;
   delete shape;
   volatile S32 sink = 0;
   sink = sink + sum;
   return 0;
}
