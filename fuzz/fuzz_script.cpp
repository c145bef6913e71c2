// Fuzz target: random bytes as script text through the scanner, the parser and the code
// generator. Text that compiles must give the same code through the compiled file (written
// in memory and loaded back, which also passes the loader's checks); it is then run when it
// can neither loop nor call anything (no backward jumps, calls or object creation), so
// every input ends.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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
   StringTableEntry name = StringTable->insert("fuzz.cs", true);
   CodeBlock* block = new CodeBlock;
   if (!block->compileToMemory(name, text.data()))
   {
      delete block;
      return 0;
   }
   if (!Compiler::gSyntaxError)
   {
      std::vector<U8> image;
      if (CodeBlock::compileImage(name, text.data(), image))
      {
         CodeBlock* loaded = new CodeBlock;
         if (!loaded->readFromMemory(nullptr, image.data() + 4, (U32)image.size() - 4))
         {
            fprintf(stderr, "compiled file of a script that compiles was rejected\n");
            abort();
         }
         char* a = disassembleCodeBlock(block);
         char* b = disassembleCodeBlock(loaded);
         bool same = !strcmp(a, b);
         delete[] a;
         delete[] b;
         delete loaded;
         if (!same)
         {
            fprintf(stderr, "compiled file gives different code\n");
            abort();
         }
      }
   }
   if (!safeToRun(block))
   {
      delete block;
      return 0;
   }
   block->exec(0, "fuzz.cs", nullptr, 0, nullptr, true, nullptr, -1);
   return 0;
}
