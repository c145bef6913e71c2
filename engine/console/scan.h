#pragma once
// The script scanner: turns script text into tokens for the parser, converts the escapes of
// string literals, counts lines, and writes the syntax error report.
#include "platform/types.h"

typedef const char* StringTableEntry;

namespace ScriptScanner
{
   // Token kinds. One-character operators and punctuation are their character code.
   enum Token
   {
      TokEnd = 0,
      TokIdent = 258,     // value: interned text
      TokVar,             // interned text with its sigil
      TokInt,             // integer
      TokFloat,           // double
      TokString,          // text (compiler memory)
      TokTag,             // text (compiler memory)
      TokDoc,             // text (compiler memory)
      TokConcat,          // separator character: 0 '@', 10 NL, 9 TAB, 32 SPC
      TokIllegal,
      // keywords (value: line number)
      KwOr, KwBreak, KwReturn, KwElse, KwWhile, KwDo, KwIf, KwFor, KwContinue, KwFunction,
      KwNew, KwDatablock, KwNewmsg, KwCase, KwSwitchStr, KwSwitch, KwDefault, KwPackage,
      KwNamespace,
      // multi-character operators
      OpEQ, OpNE, OpGE, OpLE, OpAND, OpOR, OpCOLONCOLON, OpMINUSMINUS, OpPLUSPLUS, OpSTREQ,
      OpSTRNE, OpSHL, OpSHR, OpPLASN, OpMIASN, OpMLASN, OpDVASN, OpMODASN, OpANDASN, OpXORASN,
      OpORASN, OpSLASN, OpSRASN, OpINTNAME, OpINTNAMER,
      TokLast
   };

   struct Value
   {
      S32 i = 0;               // integers, concatenation separator, keyword line, character
      F64 f = 0;
      const char* s = nullptr;
   };

   // Makes text (ending at its first NUL) the input, read offset 0, line 1.
   void setScanBuffer(const char* text, const char* fileName);
   // Discards buffered input (called before each parse).
   void restart();

   StringTableEntry currentFile();
   S32 currentLine();

   // The next token and its value; TokEnd (0) at the end of the input.
   S32 nextToken(Value& value);

   // Byte offsets of the last token returned (for tests and the tree dump).
   U32 tokenStart();
   U32 tokenEnd();

   // The syntax error report: the message with file and line, the "##" context and
   // $ScriptError / $ScriptErrorHash.
   void reportSyntaxError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

   // Printable name of a token kind (for diagnostics and tests).
   const char* tokenName(S32 token);

   // Registration with the parser registry under "cs" (done by the console at start-up).
   void registerParser();
}
