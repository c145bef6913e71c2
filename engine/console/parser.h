#pragma once
// The script parser: reads the scanner's tokens and builds the syntax tree (console/ast.h).
// Each top-level declaration is appended to gStatementList as soon as it is complete, so
// the statements before a syntax error are there when the parser gives up.
#include "platform/types.h"

namespace ScriptParser
{
   enum Result { Ok = 0, SyntaxError = 1, StackOverflow = 2 };

   // Parses the scanner's input (ScriptScanner::setScanBuffer, restart); 0 on success,
   // 1 after a syntax error ("parse error"), 2 when the nesting is too deep ("parser
   // stack overflow").
   S32 parse();

   // Nesting limits: the parser's state stack holds up to this many entries, and no tree
   // may be deeper than MaxTreeHeight levels (the code generator walks it recursively).
   enum { MaxStackEntries = 10000, MaxTreeHeight = 10000 };
}

// The parse operation in the form the parser registry takes.
S32 ScriptParser_parse();
