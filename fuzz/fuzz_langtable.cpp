// Reads random bytes as a language file: every string must stay within the data, and the
// strings read must be exactly those a straightforward reader of the format finds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "core/memStream.h"
#include "i18n/lang.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   // The file in a buffer of exactly its size, so any over-read is caught.
   uint8_t* copy = static_cast<uint8_t*>(malloc(size ? size : 1));
   if (size)
      memcpy(copy, data, size);
   MemStream stream(U32(size), copy, true, false);
   LangFile lang;
   lang.load(&stream);

   std::vector<std::string> expected;
   size_t pos = 0;
   while (pos < size)
   {
      size_t len = copy[pos];
      if (len > size - pos - 1)
         break;
      expected.emplace_back(reinterpret_cast<const char*>(copy + pos + 1), len);
      pos += 1 + len;
   }
   if (lang.getNumStrings() != expected.size())
      abort();
   for (size_t i = 0; i < expected.size(); i++)
   {
      // A string holding a NUL byte ends there, as every engine text does.
      std::string want = expected[i].c_str();
      if (want != lang.getString(S32(i)))
         abort();
   }
   if (lang.getString(-1) || lang.getString(S32(expected.size())))
      abort();
   free(copy);
   return 0;
}
