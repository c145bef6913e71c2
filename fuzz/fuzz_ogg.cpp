// Arbitrary bytes as an Ogg Vorbis file, decoded whole through vorbisfile over engine
// streams, seekable and not.
#include <cstdint>
#include <vector>

#include "audio/audioBuffer.h"
#include "core/memStream.h"
#include "oggPages.h"
#include "quietEngine.h"

namespace
{
class UnseekableStream : public MemStream
{
public:
   using MemStream::MemStream;
   bool supports(U32 bits) const override { return (bits & StreamPosition) == 0 && MemStream::supports(bits); }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   // The decoder reads its length limit from the console and reports there.
   static bool started = (startQuietEngine(false), true);
   (void)started;
   std::vector<U8> copy(data, data + size);
   void *bytes = copy.empty() ? nullptr : copy.data();
   std::vector<U8> pcm;
   ALenum format = 0;
   U32 rate = 0;
   {
      MemStream s(U32(copy.size()), bytes, true, false);
      AudioBuffer::decodeOggVorbis(s, pcm, format, rate);
   }
   {
      UnseekableStream s(U32(copy.size()), bytes, true, false);
      AudioBuffer::decodeOggVorbis(s, pcm, format, rate);
   }
   return 0;
}
