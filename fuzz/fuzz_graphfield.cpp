// Random bytes as a keyed graph block ("2DGF"): the graph loads or refuses, then evaluates
// and saves what it holds.
#include <cstdint>
#include <vector>

#include "K2D/k2dGraphField.h"
#include "core/memStream.h"
#include "quietEngine.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   startQuietEngine(false);
   Con::setBoolVariable("$pref::K2D::warnFileDeprecated", true);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   std::vector<uint8_t> copy(data, data + size);
   MemStream in((U32)copy.size(), copy.data(), true, false);
   k2dGraphField graph;
   graph.loadStream(in);
   for (F32 t : {0.0f, 0.25f, 0.5f, 1.0f, 100.0f})
      (void)graph.getGraphValue(t);
   std::vector<uint8_t> out(16 + 8 * size_t(graph.getDataKeyCount()) + 32);
   MemStream save((U32)out.size(), out.data(), false, true);
   graph.saveStream(save, 1);
   return 0;
}
