// Random bytes as a BM8 file through the bitmap reader.
#include "imageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   return fuzzImageReader(data, size, &GBitmap::readBm8);
}
