// Fuzz target: random bytes as script text through the scanner, the parser and the code
// generator. Text that compiles must give the same code through the compiled file (written
// in memory and loaded back, which also passes the loader's checks). Then it runs:
// - in the libFuzzer build (ORVANE_FUZZING) every script runs, loops, calls and object
//   creation included, under an instruction budget that ends every run; the functions that
//   reach outside the process (shell, files, sockets, quitting) are replaced by no-ops, and
//   the objects a run made are deleted after it, and the array tables' elements forgotten
//   once they hold 64 MB;
// - elsewhere only scripts that can neither loop nor call anything run (no backward jumps,
//   calls or object creation), so every input ends.
// In both, the global variables a run made are dropped after it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "console/arrayNames.h"
#include "console/codeBlock.h"
#include "console/compiler.h"
#include "console/console.h"
#include "console/simBase.h"
#include "console/consoleInternal.h"
#include "core/stringTable.h"
#include "fuzzCommon.h"

#ifdef ORVANE_FUZZING
static const char* doNothing(SimObject*, S32, const char**) { return ""; }

// Script functions and methods with effects outside the process, or whole-machine work.
static void disarm()
{
   static const char* functions[] = {
      "shellExecute", "gotoWebPage", "quit", "quitWithErrorMessage", "telnetSetParameters",
      "dbgSetParameters", "fileDelete", "saveObject", "saveChunkFile", "saveJournal",
      "playJournal", "setLogMode", "profilerDumpToFile", "profilerDump", "screenShot", "export",
      "compile", "exec", "setModPaths", "addResPath", "removeResPath", "purgeResources",
      "findFirstFile", "findNextFile", "getFileCount", "findFirstFileMultiExpr",
      "findNextFileMultiExpr", "getFileCountMultiExpr", "getDirectoryList", "getFileCRC",
      "unitTest_runTests", "enableWinConsole", "setClipboard", "lockMouse", "setNetPort",
      "activateDirectInput", "schedule", "setCompanyAndProduct", "dumpConsoleFunctions",
      "dumpConsoleClasses", "FreeMemoryDump", "backtrace", "trace", "cls",
   };
   for (const char* f : functions)
      Namespace::global()->addCommand(StringTable->insert(f), doNothing, "", 0, 0);
   static const char* methods[][2] = {
      { "SimObject", "save" }, { "SimObject", "schedule" }, { "SimObject", "dump" },
      { "FileObject", "openForWrite" }, { "FileObject", "openForAppend" },
      { "FileStreamObject", "open" }, { "ZipObject", "openArchive" },
      { "SimXMLDocument", "saveFile" }, { "ConsoleLogger", "attach" },
      { "UndoManager", "clearAll" },
   };
   for (auto& m : methods)
      if (Namespace* ns = Namespace::find(StringTable->insert(m[0])))
         ns->addCommand(StringTable->insert(m[1]), doNothing, "", 0, 0);
}
#endif

// The global variables the engine has before any input runs.
static std::unordered_set<StringTableEntry> gEngineGlobals;

// Drops the global variables an input made (bound ones are the engine's): a long run would
// otherwise gather them without end, and an input that walks them all (deleteVariables,
// export) would take longer and longer (one took 21 s after 870,000 inputs).
static void dropInputGlobals()
{
   std::vector<VariableEntry*> all;
   gScriptState.globalVars.getEntries(all);
   for (VariableEntry* e : all)
      if (e->type <= VariableEntry::TypeInternalString && !gEngineGlobals.count(e->name))
         gScriptState.globalVars.remove(e);
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   FuzzCommon::startQuietEngine();
#ifdef ORVANE_FUZZING
   disarm();
#endif
   std::vector<VariableEntry*> all;
   gScriptState.globalVars.getEntries(all);
   for (VariableEntry* e : all)
      gEngineGlobals.insert(e->name);
   return 0;
}

#ifndef ORVANE_FUZZING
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
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   // Each syntax error adds a line to $ScriptError (a game clears it itself): emptied for
   // every input, or a long run spends its time copying the errors of earlier inputs.
   Con::setGlobalVariable("$ScriptError", "");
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
#ifdef ORVANE_FUZZING
   const SimObjectId firstNew = Sim::peekNextObjectId();
   Con::setInstructionBudget(5000);   // loops end soon: time goes to new inputs
   block->exec(0, "fuzz.cs", nullptr, 0, nullptr, false, nullptr, -1);
   Con::setInstructionBudget(-1);
   // What the run made goes again (newest first, so groups go before their members' ids).
   for (SimObjectId id = Sim::peekNextObjectId(); id-- > firstNew;)
      if (SimObject* obj = Sim::findObjectById(id))
         obj->deleteObject();
#else
   if (!safeToRun(block))
   {
      delete block;
      return 0;
   }
   block->exec(0, "fuzz.cs", nullptr, 0, nullptr, true, nullptr, -1);
#endif
   dropInputGlobals();
#ifdef ORVANE_FUZZING
   // The array tables keep every element an input named (6 KB a chunk of 256): emptied now
   // and then, or a long run fills its memory (1.4 GB after 3 million inputs).
   if (ArrayNames::gTableBytes > (U64(64) << 20))
      ArrayNames::forgetElements();
#endif
   return 0;
}
