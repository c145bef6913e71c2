#pragma once
// The script compiler's shared vocabulary: the instruction set written by the code
// generator and run by the interpreter, the constant tables (strings, floats,
// identifiers) that go with a compiled unit, and the compiler's scratch allocator.
//
// Code words
// ----------
// In memory a compiled unit is an array of 64-bit `CodeWord`s. A word is either an
// opcode, a plain operand (a 32-bit value: flag, count, jump target, string offset,
// float index, character, integer literal), or a pointer: identifier operands hold the
// interned text (`StringTableEntry`), and a `Call` instruction's namespace operand holds
// the resolved `Namespace::Entry*` after its first run. Integer literals (`LoadInt`) are
// 32-bit signed values: read them as (S32)(U32)word. Pointers are stored as uintptr_t.
//
// The compiled file keeps the 32-bit little-endian form: each word is written as one byte
// (0..254) or 255 followed by a U32; identifier operands are written as 0 and listed in a
// fix-up table, patched with interned pointers when the file is loaded.
#include <string>
#include <unordered_map>

#include "platform/types.h"

typedef const char* StringTableEntry;

class Stream;
struct StmtNode;

typedef U64 CodeWord;

namespace Compiler
{
   // Instruction numbers of compiled file version 41.
   enum CompiledInstructions
   {
      DefineFunction = 0,        // name, namespace, package, has-body, end ip, argc, argc identifiers
      CreateObject,              // parent name, datablock, internal name, message, failure ip
      AddObject,                 // place-at-root
      EndObject,                 // keep value
      JumpIfFloatFalse,          // target
      JumpIfIntFalse,
      JumpIfFloatTrue,
      JumpIfIntTrue,
      JumpIfIntFalseKeep,
      JumpIfIntTrueKeep,
      Jump,                      // 10
      Return,
      CompareEqual,              // 12
      CompareGreater,
      CompareGreaterEqual,
      CompareLess,
      CompareLessEqual,
      CompareNotEqual,
      Xor,                       // 18
      Mod,
      BitAnd,
      BitOr,
      Not,                       // 22
      NotFloat,
      Complement,
      ShiftRight,                // 25
      ShiftLeft,
      LogicalAnd,                // 27 (never generated)
      LogicalOr,
      Add,                       // 29
      Subtract,
      Multiply,
      Divide,
      Negate,
      SetVariable,               // 34: name
      SetVariableCreate,         // name
      SetVariableFromString,
      SetVariableFromStringCreate,
      LoadVariableInt,           // 38
      LoadVariableFloat,
      LoadVariableString,
      SaveVariableInt,           // 41
      SaveVariableFloat,
      SaveVariableString,
      SetObject,                 // 44
      SetObjectNew,
      SetObjectChild,            // recursive flag
      SetField,                  // 47: field name
      SetFieldIndex,
      LoadFieldInt,              // 49
      LoadFieldFloat,
      LoadFieldString,
      SaveFieldInt,              // 52
      SaveFieldFloat,
      SaveFieldString,
      StringToInt,               // 55
      StringToFloat,
      StringToNone,
      FloatToInt,                // 58
      FloatToString,
      FloatToNone,
      IntToFloat,                // 61
      IntToString,
      IntToNone,
      LoadInt,                   // 64: value
      LoadFloat,                 // float index
      LoadTaggedString,          // string offset
      LoadString,                // string offset
      DocString,                 // string offset
      LoadIdentifier,            // 69: identifier
      CallResolve,               // 70: name, namespace, call kind
      Call,                      // name, namespace or resolved entry, call kind
      AdvanceString,             // 72
      AdvanceStringWithChar,     // character
      AdvanceStringWithUnderscore,
      AdvanceStringWithNul,
      RewindString,              // 76
      TerminateRewindString,
      CompareStrings,
      PushArgument,              // 79
      PushFrame,
      Breakpoint,                // 81 (written by the debugger only)
      Invalid,                   // 82: no instruction / no conversion
      NumInstructions = Invalid
   };

   // Call kinds of CallResolve / Call.
   enum CallKind { FunctionCall = 0, MethodCall = 1, ParentCall = 2 };

   // Expression result types.
   enum TypeReq { TypeReqNone = 0, TypeReqUInt = 1, TypeReqFloat = 2, TypeReqString = 3 };

   // Printable name of an opcode ("Add", "LoadFloat", ...), "?" when out of range.
   const char* getOpcodeName(U32 op);

   // Number of operand words that follow the opcode at code[ip] (DefineFunction depends on
   // its parameter count); -1 for a word that is not an instruction.
   S32 getOperandCount(const CodeWord* code, U32 ip, U32 codeSize);

   // --- Constant tables -----------------------------------------------------------------
   struct CompilerStringTable
   {
      struct Entry
      {
         char* string;   // copy of the text (in compiler memory)
         U32 start;      // byte offset in the table image
         U32 len;        // bytes including the NUL; at least 7 for tagged strings
         bool tag;
         Entry* next;
      };
      U32 totalLen = 0;
      Entry* list = nullptr;
      Entry* tail = nullptr;
      // First entry of each text (tag flag in front), exact and folded to lower case.
      std::unordered_map<std::string, U32> exact, folded;

      // Offset of an equal entry with the same tag flag, or of a new one.
      U32 add(const char* str, bool caseSens = true, bool tag = false);
      U32 addIntString(U32 value);
      U32 addFloatString(F64 value);
      void reset();
      // A new[]-allocated image of totalLen bytes (the caller owns it); null when empty.
      char* build();
      void write(Stream& st);
   };

   struct CompilerFloatTable
   {
      struct Entry { F64 val; Entry* next; };
      U32 count = 0;
      Entry* list = nullptr;
      Entry* tail = nullptr;
      std::unordered_map<U64, U32> index;   // bit pattern -> first index

      U32 add(F64 value);
      void reset();
      F64* build();           // new[]-allocated; null when empty
      void write(Stream& st);
   };

   // Identifiers of a unit compiled to a file: per identifier (by its offset in the global
   // string table) the code positions that hold it.
   struct CompilerIdentTable
   {
      struct Entry
      {
         U32 offset;
         U32 ip;
         Entry* next;
         Entry* nextIdent;
      };
      Entry* list = nullptr;
      Entry* lastIdent = nullptr;
      struct Chain { Entry* head; Entry* tail; };
      std::unordered_map<U32, Chain> byOffset;
      void add(StringTableEntry ste, U32 ip);
      void reset();
      void write(Stream& st);
   };

   CompilerStringTable* getCurrentStringTable();
   CompilerStringTable& getGlobalStringTable();
   CompilerStringTable& getFunctionStringTable();
   void setCurrentStringTable(CompilerStringTable* cst);

   CompilerFloatTable* getCurrentFloatTable();
   CompilerFloatTable& getGlobalFloatTable();
   CompilerFloatTable& getFunctionFloatTable();
   void setCurrentFloatTable(CompilerFloatTable* cft);

   CompilerIdentTable& getIdentTable();

   // Current tables back to the global ones, every table emptied.
   void resetTables();

   // True while compiling to a file: identifier operands are then written as 0 and
   // recorded in the fix-up table; otherwise they hold interned pointers.
   extern bool gCompileToFile;

   // Writes an identifier operand at code[ip] (pointer, or 0 plus a fix-up).
   void writeIdent(StringTableEntry ste, CodeWord* code, U32 ip);

   // Numeric value of a string constant: atof, "true" 1, "false" 0, else 0 with the
   // warning "%s (%d): string always evaluates to 0.".
   F64 consoleStringToNumber(const char* str, StringTableEntry file = 0, U32 line = 0);

   // Decimal, locale-independent text to number (the longest numeric prefix; no hexadecimal,
   // "inf" or "nan"); 0 when the text does not begin with a number.
   F64 decimalAtof(const char* str);

   // --- Statement lists -----------------------------------------------------------------
   U32 precompileBlock(StmtNode* block, U32 loopCount);
   U32 compileBlock(StmtNode* block, CodeWord* code, U32 ip, U32 continuePoint, U32 breakPoint);

   // Line-break pairs of the unit being compiled: {line, ip} per compiled statement. Without
   // a target (the precompile pass) only the count goes up.
   void addBreakLine(U32 line, U32 ip);
   U32 getBreakLineCount();
   void setBreakLineTarget(U32* pairs, U32 count);   // where compile records the pairs
   void resetBreakLines();

   // --- Compiler memory -----------------------------------------------------------------
   // Chunked allocator for syntax tree nodes, table entries and literal text; 16,376-byte
   // blocks, larger requests get a block of their own. Freed all at once.
   void* consoleAlloc(U32 size);
   void consoleAllocReset();

   // Set by the scanner's syntax error report; a file is then not written.
   extern bool gSyntaxError;
}

// Escape converters (script string literals, expandEscape/collapseEscape script functions,
// variable export).
// Writes src with its escapes spelled out; dst needs room for 4 * strlen(src) + 1 bytes
// (a control byte becomes "\x08", four characters).
void expandEscape(char* dst, const char* src);
// The same into a buffer of dstSize bytes: stops before an escape that would not fit and
// always terminates (when dstSize > 0). Returns false when the text was cut.
bool expandEscape(char* dst, U32 dstSize, const char* src);
// Collapses the escape sequences of text in place; false when an escape is invalid.
bool collapseEscape(char* text);
