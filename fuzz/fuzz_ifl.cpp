// Random bytes as an animated-texture (".ifl") file.
#include <cstdint>

#include "quietEngine.h"
#include "ts/tsShape.h"

QUIET_FUZZ_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   FuzzStream in(data, size);
   MemStream &stream = in.stream;
   U64 total = 0;
   // Adding up counts and name lengths makes the run use every parsed frame.
   for (const IflFrameLine &frame : readIflFrames(stream))
      total += frame.count + frame.name.size();
   // Volatile accesses must be kept, so the sum cannot be optimised away.
   volatile U64 sink = 0;
   sink = sink + total;
   return 0;
}
