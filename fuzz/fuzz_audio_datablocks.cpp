// Random bits read as the network forms of the four audio datablocks, then written again
// and read back: no read may go wild, and a written form reads back into one of the same
// shape (quantised floats may move by a step, so only the lengths are compared).
#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/audioDataBlock.h"
#include "console/console.h"
#include "core/bitStream.h"
#include "core/stringTable.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   StringTable::create();
   Con::startUp();
   Sim::startUp();
   return 0;
}

namespace
{
template <class T> void roundTrip(const U8 *data, size_t size)
{
   std::vector<U8> copy(data, data + size);
   BitStream in(copy.empty() ? nullptr : copy.data(), S32(copy.size()));
   T first;
   first.readFromBitStream(&in);

   U8 once[512] = {}, twice[512] = {};
   BitStream out(once, sizeof(once));
   first.writeToBitStream(&out);
   T second;
   BitStream back(once, sizeof(once));
   second.readFromBitStream(&back);
   BitStream again(twice, sizeof(twice));
   second.writeToBitStream(&again);
   if (out.getCurPos() != again.getCurPos() || out.getError() || again.getError())
      __builtin_trap();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   if (size == 0)
      return 0;
   switch (data[0] % 4)
   {
      case 0: roundTrip<AudioEnvironment>(data + 1, size - 1); break;
      case 1: roundTrip<AudioSampleEnvironment>(data + 1, size - 1); break;
      case 2: roundTrip<AudioDescription>(data + 1, size - 1); break;
      case 3: roundTrip<AudioProfile>(data + 1, size - 1); break;
   }
   Con::clearLogBuffer();
   return 0;
}
