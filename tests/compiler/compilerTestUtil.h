/*
 * Turns script text into strings a test can compare: token lists, tree dumps, disassembly and
 * opcode names. scanAll and parseText drive the global scanner, setting the buffer before they
 * restart it, and reset the compiler's allocator before and after, so callers receive copies and
 * never live tokens or nodes. disassemble goes through a CodeBlock instead, and its text can be
 * fed to opcodes. A Printed object records console output from its construction to its
 * destruction.
 */
#pragma once
// Helpers for the compiler tests: tokens, trees and code of a text as strings, and a
// listener that records what the console prints.
#include <string>
#include <vector>

#include "console/ast.h"
#include "console/codeBlock.h"
#include "console/compiler.h"
#include "console/console.h"
#include "console/parser.h"
#include "console/scan.h"
#include "core/stringTable.h"

struct Printed
{
   static std::vector<std::string>& lines()
   {
      // The listener is a static function with no object to write to, so the lines live in one
      // static list. Constructing a Printed empties it, even if another one is still alive.
      static std::vector<std::string> l;
      return l;
   }
   static void listener(U32, const char* text) { lines().push_back(text); }
   Printed()
   {
      lines().clear();
      Con::addOutputListener(&Printed::listener);
   }
   ~Printed() { Con::removeOutputListener(&Printed::listener); }
   std::string all() const
   {
      std::string s;
      for (auto& l : lines())
         s += l + "\n";
      return s;
   }
};

// "kind:value" for each token, space separated.
inline std::string scanAll(const std::string& text)
{
   Compiler::consoleAllocReset();
   ScriptScanner::setScanBuffer(text.c_str(), nullptr);
   ScriptScanner::restart();
   std::string out;
   ScriptScanner::Value v;
   // TokEnd ends the loop without being recorded, so text that holds no tokens gives an empty
   // string.
   for (S32 t; (t = ScriptScanner::nextToken(v)) != ScriptScanner::TokEnd;)
   {
      if (!out.empty())
         out += ' ';
      out += ScriptScanner::tokenName(t);
      char buf[64];
      switch (t)
      {
      case ScriptScanner::TokIdent: case ScriptScanner::TokVar: case ScriptScanner::TokString:
      case ScriptScanner::TokTag: case ScriptScanner::TokDoc:
         out += ":";
         out += v.s;
         break;
      case ScriptScanner::TokInt: case ScriptScanner::TokConcat:
         snprintf(buf, sizeof(buf), ":%d", v.i);
         out += buf;
         break;
      case ScriptScanner::TokFloat:
         snprintf(buf, sizeof(buf), ":%g", v.f);
         out += buf;
         break;
      default:
         break;
      }
   }
   Compiler::consoleAllocReset();
   return out;
}

// Parses text; returns the parse result and fills the tree dump.
inline S32 parseText(const std::string& text, std::string* tree = nullptr, const char* file = nullptr)
{
   Compiler::consoleAllocReset();
   ScriptScanner::setScanBuffer(text.c_str(), file ? StringTable->insert(file, true) : nullptr);
   ScriptScanner::restart();
   S32 r = ScriptParser::parse();
   if (tree)
   {
      // The dump is taken before the allocator is reset below. Its buffer belongs to the caller,
      // hence the copy and the delete[].
      char* t = dumpSyntaxTree(gStatementList);
      *tree = t;
      delete[] t;
   }
   Compiler::consoleAllocReset();
   return r;
}

// The disassembly of text compiled in memory (without running it).
inline std::string disassemble(const std::string& text, const char* file = nullptr)
{
   CodeBlock* block = new CodeBlock;
   block->compileToMemory(file ? StringTable->insert(file, true) : nullptr, text.c_str());
   char* t = disassembleCodeBlock(block);
   std::string s = t;
   delete[] t;
   delete block;
   return s;
}

// Only the opcode names of a disassembly, space separated.
inline std::string opcodes(const std::string& disasm)
{
   std::string out;
   size_t pos = 0;
   while (pos < disasm.size())
   {
      size_t eol = disasm.find('\n', pos);
      std::string line = disasm.substr(pos, eol - pos);
      size_t colon = line.find(": ");
      // In "    0: Return" the ": " is found at 5, so the name starts at 7. With no operand after
      // it, find gives npos and substr takes the whole rest.
      std::string rest = line.substr(colon + 2);
      std::string name = rest.substr(0, rest.find(' '));
      if (!out.empty())
         out += ' ';
      out += name;
      pos = eol + 1;
   }
   return out;
}
