// Fuzz target: random bytes as a compiled script file (after its version word) through the
// loader, which must reject what it cannot run safely; what loads is disassembled.
#include <cstdint>

#include "console/codeBlock.h"
#include "console/console.h"
#include "core/stringTable.h"

static void quiet(U32, const char*) {}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   if (!StringTable)
      StringTable::create();
   Con::startUp();
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   Con::addOutputListener(quiet);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   CodeBlock* block = new CodeBlock;
   if (block->readFromMemory(nullptr, data, (U32)size))
   {
      char* text = disassembleCodeBlock(block);
      delete[] text;
      block->setAllBreaks();
      block->clearAllBreaks();
   }
   delete block;
   return 0;
}
