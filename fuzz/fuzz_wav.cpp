// Arbitrary bytes as a WAV file: the buffer reader's chunk walk (reading the samples) and
// the stream reader's (stopping at the samples), both on a seekable and an unseekable stream.
#include <cstdint>
#include <vector>

#include "audio/audioBuffer.h"
#include "console/console.h"
#include "core/memStream.h"
#include "core/stringTable.h"

namespace
{
class UnseekableStream : public MemStream
{
public:
   using MemStream::MemStream;
   bool supports(U32 bits) const override { return (bits & StreamPosition) == 0 && MemStream::supports(bits); }
};
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   StringTable::create();
   Con::startUp();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   std::vector<U8> copy(data, data + size);
   void *bytes = copy.empty() ? nullptr : copy.data();
   WavFormat fmt;
   std::vector<U8> pcm;
   {
      MemStream s(U32(copy.size()), bytes, true, false);
      if (AudioBuffer::readWAVChunks(s, fmt, &pcm, "fuzz.wav"))
         if (pcm.size() != fmt.dataLength || pcm.size() > size)
            __builtin_trap();
   }
   {
      UnseekableStream s(U32(copy.size()), bytes, true, false);
      AudioBuffer::readWAVChunks(s, fmt, &pcm, "fuzz.wav");
   }
   {
      MemStream s(U32(copy.size()), bytes, true, false);
      if (AudioBuffer::readWAVChunks(s, fmt, nullptr, "fuzz.wav"))
         if (U64(s.getPosition()) + fmt.dataLength > size)
            __builtin_trap();
   }
   Con::clearLogBuffer();
   return 0;
}
