// Arbitrary bytes as a text file read line by line through a file object: every line is
// free of line ends, peeking shows the start of the line that follows, and the lines with
// their separators account for every byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/simBase.h"
#include "core/fileObject.h"
#include "core/memStream.h"
#include "core/stringTable.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   StringTable::create();
   Con::startUp();
   Sim::startUp();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   std::vector<U8> copy(data, data + size);
   MemStream stream(U32(copy.size()), copy.data(), true, false);
   FileObject file;
   if (!file.readStream(&stream))
      abort();
   size_t consumed = 0;
   // Each line takes at least one byte, so the text ends within size + 1 lines.
   for (size_t n = 0; n <= size + 1 && !file.isEOF(); n++)
   {
      char peek[512];
      file.peekLine(peek, sizeof(peek));
      const char* line = reinterpret_cast<const char*>(file.readLine());
      const size_t len = strlen(line);
      if (strpbrk(line, "\r\n") || strncmp(peek, line, sizeof(peek) - 1) != 0)
         abort();
      // The line (up to a NUL it holds) is where the text was; then "\r\n", "\r" or "\n".
      if (memcmp(line, data + consumed, len) != 0)
         abort();
      size_t end = consumed + len;
      while (end < size && data[end] != '\r' && data[end] != '\n')
         end++;
      if (end < size)
         end += (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ? 2 : 1;
      consumed = end;
   }
   if (!file.isEOF() || consumed != size)
      abort();
   // Past the end every read gives an empty line.
   if (*file.readLine())
      abort();
   return 0;
}
