// Fuzz target: random bytes as script text through the scanner, the parser and the code
// generator; code that compiles is run when it can neither loop nor call anything (no
// backward jumps, calls or object creation), so every input ends.
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/codeBlock.h"
#include "console/compiler.h"
#include "console/console.h"
#include "console/simBase.h"
#include "core/stringTable.h"

static void quiet(U32, const char*) {}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   if (!StringTable)
      StringTable::create();
   Con::startUp();
   Sim::startUp();
   Con::setLogMode(0);
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   Con::addOutputListener(quiet);
   return 0;
}

static bool safeToRun(const CodeBlock* block)
{
   for (U32 ip = 0; ip < block->codeSize;)
   {
      U32 op = (U32)block->code[ip];
      S32 n = Compiler::getOperandCount(block->code, ip, block->codeSize);
      if (n < 0)
         return false;
      switch (op)
      {
      case Compiler::CallResolve: case Compiler::Call: case Compiler::CreateObject:
      case Compiler::DefineFunction:
         return false;
      case Compiler::JumpIfFloatFalse: case Compiler::JumpIfIntFalse: case Compiler::JumpIfFloatTrue:
      case Compiler::JumpIfIntTrue: case Compiler::JumpIfIntFalseKeep: case Compiler::JumpIfIntTrueKeep:
      case Compiler::Jump:
         if (block->code[ip + 1] <= ip)
            return false;
         break;
      default:
         break;
      }
      ip += 1 + (U32)n;
   }
   return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   std::vector<char> text(data, data + size);
   text.push_back(0);
   CodeBlock* block = new CodeBlock;
   if (!block->compileToMemory(StringTable->insert("fuzz.cs", true), text.data()))
   {
      delete block;
      return 0;
   }
   if (!safeToRun(block))
   {
      delete block;
      return 0;
   }
   block->exec(0, "fuzz.cs", nullptr, 0, nullptr, true, nullptr, -1);
   return 0;
}
