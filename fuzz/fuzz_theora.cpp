// Arbitrary bytes as an Ogg Theora file: its headers, then a bounded number of frames decoded
// and converted into plain bitmaps (no thread, no sound, no textures).
#include <cstdint>
#include <vector>

#include "audio/theoraTexture.h"
#include "core/memStream.h"
#include "oggPages.h"
#include "quietEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   static bool started = (startQuietEngine(false), true);
   (void)started;
   std::vector<U8> copy(data, data + size);
   MemStream s(U32(copy.size()), copy.empty() ? nullptr : copy.data(), true, false);
   TheoraTexture video;
   if (video.openForDecoding(&s))
      for (int frame = 0; frame < 16 && video.decodeNextFrame(); ++frame)
      {
      }
   return 0;
}
