#pragma once
// A libFuzzer mutator for Ogg files: after libFuzzer's own mutation, every whole page gets the
// checksum of its new bytes, so a mutated page reaches the codec instead of being dropped by
// the page reader. One mutation in sixteen keeps its checksums as they are, so the readers'
// handling of bad pages is still tried.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace OggPages
{
inline uint32_t crc(const uint8_t *data, size_t size)
{
   static uint32_t table[256];
   static bool made = false;
   if (!made)
   {
      for (uint32_t i = 0; i < 256; i++)
      {
         uint32_t r = i << 24;
         for (int k = 0; k < 8; k++)
            r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
         table[i] = r;
      }
      made = true;
   }
   uint32_t c = 0;
   for (size_t i = 0; i < size; i++)
      c = (c << 8) ^ table[((c >> 24) ^ data[i]) & 0xFF];
   return c;
}

/// Rewrites the checksum of every page that lies whole inside the bytes.
inline void fixChecksums(uint8_t *data, size_t size)
{
   for (size_t at = 0; at + 27 <= size;)
   {
      if (std::memcmp(data + at, "OggS", 4) != 0)
      {
         at++;
         continue;
      }
      const size_t segments = data[at + 26];
      size_t length = 27 + segments;
      if (at + length > size)
         return;
      for (size_t s = 0; s < segments; s++)
         length += data[at + 27 + s];
      if (at + length > size)
         return;
      std::memset(data + at + 22, 0, 4);
      const uint32_t c = crc(data + at, length);
      for (int k = 0; k < 4; k++)
         data[at + 22 + k] = uint8_t(c >> (8 * k));
      at += length;
   }
}
}

#ifdef ORVANE_FUZZING
extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
   size = LLVMFuzzerMutate(data, size, maxSize);
   if (seed % 16 != 0)
      OggPages::fixChecksums(data, size);
   return size;
}
#endif
