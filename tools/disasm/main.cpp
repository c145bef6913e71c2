// orvane-disasm: developer views of the script compiler.
//   orvane-disasm [--tokens|--tree|--code] file.cs     tokens, syntax tree or code (default)
//   orvane-disasm --compile file.cs out.dso             writes the compiled file
//   orvane-disasm file.dso                               disassembles a compiled file
// Exit code 0 on success, 1 on a syntax error or a bad compiled file, 2 on usage errors.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/ast.h"
#include "console/codeBlock.h"
#include "console/compiler.h"
#include "console/console.h"
#include "console/parser.h"
#include "console/scan.h"
#include "core/stringTable.h"

// Appends the file to out in chunks of up to 64 KB, keeping whatever out already holds. An empty
// file still returns true and adds nothing; false means the file could not be opened.
static bool readFile(const char* path, std::vector<char>& out)
{
   FILE* f = fopen(path, "rb");
   if (!f)
      return false;
   char buf[65536];
   size_t n;
   while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
      out.insert(out.end(), buf, buf + n);
   fclose(f);
   return true;
}

// Console lines go to stderr, so stdout carries just the listing and can be redirected on its own.
static void printer(U32, const char* text)
{
   fprintf(stderr, "%s\n", text);
}

// The length test comes first so that s + n - m cannot point before the string. For "a.dso" and
// ".dso", n is 5 and m is 4, so the comparison starts at index 1.
static bool endsWith(const char* s, const char* suffix)
{
   size_t n = strlen(s), m = strlen(suffix);
   return n >= m && !strcmp(s + n - m, suffix);
}

int main(int argc, char** argv)
{
   std::string mode = "--code";
   int arg = 1;
   // One leading option is taken at most. A word that matches no mode below ends up in the final
   // else, the code listing.
   if (arg < argc && argv[arg][0] == '-' && argv[arg][1] == '-')
      mode = argv[arg++];
   if (arg >= argc || (mode == "--compile" && arg + 1 >= argc))
   {
      fprintf(stderr, "usage: orvane-disasm [--tokens|--tree|--code] file.cs | --compile file.cs out.dso | file.dso\n");
      return 2;
   }
   const char* path = argv[arg];

   if (!StringTable)
      StringTable::create();
   Con::startUp();
   Con::addOutputListener(printer);

   std::vector<char> data;
   if (!readFile(path, data))
   {
      fprintf(stderr, "cannot read %s\n", path);
      return 2;
   }
   StringTableEntry fileName = StringTable->insert(path, true);
   int rc = 0;

   // The suffix outranks the mode: a .dso path is disassembled even after --tokens. The match is
   // case-sensitive.
   if (endsWith(path, ".dso") || endsWith(path, ".edso"))
   {
      U32 version = 0;
      if (data.size() >= 4)
         memcpy(&version, data.data(), 4);
      CodeBlock* block = new CodeBlock;
      // The size test must stay first: it keeps the unsigned size - 4 from wrapping on a short
      // file. A 10-byte file with the right version hands over the 6 bytes after the version word.
      if (data.size() < 4 || version != CodeBlock::Version ||
          !block->readFromMemory(fileName, (const U8*)data.data() + 4, (U32)data.size() - 4))
      {
         fprintf(stderr, "%s: not a compiled script of version %d\n", path, (int)CodeBlock::Version);
         rc = 1;
      }
      else
      {
         char* text = disassembleCodeBlock(block);
         fputs(text, stdout);
         delete[] text;
      }
      delete block;
      Con::shutDown();
      return rc;
   }

   // The scanner and compiler get a bare pointer with no length, so the text needs this
   // terminating zero.
   data.push_back(0);
   if (mode == "--tokens")
   {
      ScriptScanner::setScanBuffer(data.data(), fileName);
      ScriptScanner::restart();
      ScriptScanner::Value v;
      for (S32 t; (t = ScriptScanner::nextToken(v)) != ScriptScanner::TokEnd;)
         printf("%d %s\n", ScriptScanner::currentLine(), ScriptScanner::tokenName(t));
      Compiler::consoleAllocReset();
   }
   else if (mode == "--tree")
   {
      Compiler::consoleAllocReset();
      ScriptScanner::setScanBuffer(data.data(), fileName);
      ScriptScanner::restart();
      // A failed parse sets the exit code, yet the tree is still dumped.
      rc = ScriptParser::parse() ? 1 : 0;
      char* text = dumpSyntaxTree(gStatementList);
      fputs(text, stdout);
      delete[] text;
      Compiler::consoleAllocReset();
   }
   else if (mode == "--compile")
   {
      CodeBlock* block = new CodeBlock;
      rc = block->compile(argv[arg + 1], fileName, data.data()) ? 0 : 1;
      delete block;
   }
   else
   {
      CodeBlock* block = new CodeBlock;
      // Either sign of failure gives exit code 1, and the listing is printed regardless.
      if (!block->compileToMemory(fileName, data.data()) || Compiler::gSyntaxError)
         rc = 1;
      char* text = disassembleCodeBlock(block);
      fputs(text, stdout);
      delete[] text;
      delete block;
   }
   Con::shutDown();
   return rc;
}
