// Script file names through the path expansions, from inside a running script whose file
// name comes from the input too. The input is: one byte for the output buffer's size, the
// running script's name up to the first new line, then the name to expand. Every result
// must end within its buffer (the buffers are exactly their size, so ASan sees a byte past).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/pathExpand.h"
#include "console/simBase.h"
#include "core/stringTable.h"
#include "fuzzCommon.h"

namespace
{
   std::string gName;
   U32 gSize = 1;

   void checkTerminated(const char* buffer, U32 size)
   {
      if (!memchr(buffer, 0, size))
         abort();
   }

   void expandAll()
   {
      for (int which = 0; which < 3; which++)
      {
         std::vector<char> buffer(gSize, 'x');
         bool ok = which == 0   ? Con::expandScriptPath(buffer.data(), gSize, gName.c_str())
                   : which == 1 ? Con::expandScriptFilename(buffer.data(), gSize, gName.c_str())
                                : Con::collapseScriptFilename(buffer.data(), gSize, gName.c_str());
         checkTerminated(buffer.data(), gSize);
         if (which == 0 && !ok && buffer[0])
            abort();   // a refused expansion leaves an empty name
      }
   }
}

ConsoleFunction(fuzzExpandPaths, void, 1, 1, "() Runs the path expansions on the fuzzed name.")
{
   expandAll();
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   FuzzCommon::startQuietEngine();
   Con::initPathExpandos();
   Con::addPathExpando("game", "/fuzz/game", false);
   Con::addPathExpando("tools", "/fuzz/tools", true);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 1)
      return 0;
   gSize = 1 + data[0] % 160;
   std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
   size_t cut = rest.find('\n');
   std::string script = cut == std::string::npos ? std::string() : rest.substr(0, cut);
   gName = cut == std::string::npos ? rest : rest.substr(cut + 1);
   script = script.c_str();   // names end at a NUL, as every engine text does

   // Outside any script, then inside one with the fuzzed file name.
   expandAll();
   if (!script.empty())
   {
      CodeBlock* block = new CodeBlock;
      block->compileExec(StringTable->insert(script.c_str(), true), "fuzzExpandPaths();", false);
   }
   return 0;
}
