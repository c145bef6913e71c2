#pragma once
// A CodeBlock is one compiled unit of script: a file, or text given to eval. It owns the
// code, the string and float tables and the line-break pairs. Blocks come from source
// (compile / compileExec) or from a compiled ".dso" file (read), and the loaded ones are
// kept in a list by file name for the debugger and for breakpoints.
//
// In memory the code is an array of 64-bit CodeWords (see console/compiler.h): identifier
// operands hold interned pointers and a resolved call holds its Namespace::Entry*. The
// ".dso" file keeps 32-bit little-endian words with identifier fix-ups.
#include <vector>

#include "platform/types.h"
#include "console/compiler.h"

class Stream;
class Namespace;
struct ScriptArray;

// Whether the interpreter may take its fast paths (quick forms, fused runs,
// in-place appends). Every place that chooses a fast path over the general interpreter checks
// it. Test builds read it once from the environment (ORVANE_TEST_NO_FAST_PATHS set turns them
// all off, so a script's output can be compared with and without them); elsewhere it is
// always on.
#ifdef ORVANE_TEST_SEAMS
extern const bool gScriptFastPaths;
#else
constexpr bool gScriptFastPaths = true;
#endif

class CodeBlock
{
public:
   // Compiled file version written and read.
   enum { Version = 41 };

   StringTableEntry name = nullptr;      // file name relative to the main/current folder (case kept)
   StringTableEntry fullPath = nullptr;  // absolute path (case kept)
   StringTableEntry modPath = nullptr;   // Con::modNameOfPath of the path

   char* globalStrings = nullptr;        // table image; the text at an offset is NUL-terminated
   char* functionStrings = nullptr;
   // The length of the text at every offset of each string table (made on first run; see
   // textLengths), so loading or appending a text constant never measures it.
   U32* globalStringLengths = nullptr;
   U32* functionStringLengths = nullptr;
   F64* globalFloats = nullptr;
   F64* functionFloats = nullptr;

   U32 codeSize = 0;                     // in words
   // codeSize words and one more holding Invalid: a run that falls off the end finds an
   // instruction that ends it, so the interpreter makes no end test per instruction.
   CodeWord* code = nullptr;

   // What a variable instruction last found, by the ip of its name operand: the entry and
   // the stamp of the table it was found in (made on first use, codeSize entries).
   // local: at a %name operand inside a function body, its frame slot + 1; at the name
   // operand of a function with a body, its index in functionLocals + 1; else 0.
   // fuse: a run of instructions on a local that starts here (at the operand of its first
   // instruction) and that the interpreter does as one step; op is the arithmetic or
   // comparison of the run. No jump and no breakable line lands inside a run.
   enum LocalRun : U8
   {
      RunNone,
      // At a local's SetVariable(Create): ... LoadVariableFloat / LoadVariableInt.
      RunLoadFloat,
      RunLoadInt,
      // At a local's SetVariableCreate: ... SaveVariableFloat FloatToNone (or the Int pair).
      RunStoreFloat,
      RunStoreInt,
      // At LoadFloat c: SetVariable %x, LoadVariableFloat, compare, JumpIfInt(True|False).
      RunCompareJump,
      // At LoadFloat c: SetVariableCreate %x, LoadVariableFloat, op, SaveVariableFloat,
      // FloatToNone (%x++ and the like).
      RunUpdate,
      // At LoadFloat c: SetVariable %x, LoadVariableFloat, op, SetVariableCreate %x,
      // SaveVariableFloat, FloatToNone (%x = %x + c).
      RunUpdateAssign,
      // At LoadFloat c: SetVariable %x, LoadVariableFloat, op (the value %x op c pushed).
      RunArithmetic,
      // At a local's SetVariable: LoadVariableString, SetObject, SetField f, then
      // LoadFieldFloat / LoadFieldInt / LoadFieldString (a read of `%x.f`).
      RunFieldLoadFloat,
      RunFieldLoadInt,
      RunFieldLoadString,
      // At the AdvanceString behind a FloatToString / IntToString: SetVariable %x,
      // LoadVariableString, SetObject, SetField f, TerminateRewindString, SaveFieldString,
      // StringToNone (the tail of `%x.f = <number>;`).
      RunFieldStoreFloat,
      RunFieldStoreInt,
      // At the word behind an AdvanceString that begins the same tail (after any value: a
      // call's result, mostly), for a value that is a whole number.
      RunFieldStoreText,
      // A whole statement `%x.f = %x.f op <right>;` (op an arithmetic, the value a number),
      // at the push of its right side: LoadFloat c, the read of f, op, the store of f ...
      RunFieldUpdateConst,
      // ... at a local's SetVariable: LoadVariableFloat, the read of f, op, the store ...
      RunFieldUpdateLocal,
      // ... or at a read of %x.g, then the read of f, op, the store.
      RunFieldUpdateField,
      // The rest of a compound statement `%x.f op= <value>;` (`%x.f++;`, `%x.f--;`: op an
      // arithmetic), at a local's SetVariable behind the push of the value: the read of f,
      // op, SaveFieldFloat, FloatToNone.
      RunFieldCompound,
      // At a local's SetVariable: LoadVariableString, PushArgument (the local as an
      // argument) or LoadVariableString, Return (`return %x;`).
      RunArgLoad,
      RunReturnLoad,
      // At a local's SetVariableCreate: SaveVariableString, StringToNone (`%x = <text>;`).
      RunStoreString,
      // At LoadFloat c: SetVariable %x, LoadVariableFloat, op, FloatToString, then
      // PushArgument (`%x op c` as an argument) or Return (`return %x op c;`).
      RunArgArithmetic,
      RunReturnArithmetic,
   };
   // A run that starts with LoadFloat keeps its constant, its local's slot + 1 and (for a
   // compare run) its jump target and whether it jumps on true, where a variable site keeps
   // what it found. A field run keeps its object's local slot + 1 and the index of its
   // FieldRun in target.
   struct VariableSite
   {
      union
      {
         U64 stamp;
         F64 constant;
      };
      union
      {
         class VariableEntry* entry;
         U32 target;
      };
      U32 local;
      U8 fuse;
      U8 op;
      U8 jumpOnTrue;
   };
   VariableSite* variableSites = nullptr;
   // What a field run found last: the last class seen to have no static field of that name
   // (with the field lists' generation then), and the dictionary slot the field's entry
   // had there, so objects of one class made alike and met in turn find their own entry of
   // the name at once.
   struct FieldRun
   {
      StringTableEntry name = nullptr;
      const class AbstractClassRep* rep = nullptr;
      U64 repGeneration = 0;
      U32 slot = ~0u;   // a DynamicFieldDictionary slot (~0u: none)
      // For the read of f in a statement `%x.f = %x.f op <right>;`: what the statement found
      // last. The object a local's whole number named (while no object has left the id
      // dictionary since, in the same outermost run), its dictionary's serial and version
      // and the field lists' generation then, with the entries of f and (for `op %x.g`) g.
      struct Statement
      {
         S64 id = 0;
         class SimObject* object = nullptr;
         U64 removals = 0;
         U64 run = 0;
         U64 serial = 0;
         U64 generation = 0;
         S32 version = 0;
         void* field = nullptr;   // DynamicFieldDictionary::Entry
         void* other = nullptr;
      } statement;
   };
   std::vector<FieldRun> fieldRuns;
   // What the interpreter learnt of the statements that append to a string variable, by the
   // ip of their variable load (made on first use, codeSize entries; see compiledEval.cpp).
   U32* appendSites = nullptr;
   // The array each element access last named, by the ip of its SetVariableFromString (made
   // on first use, codeSize entries; see arrayNames.h).
   ScriptArray** arraySites = nullptr;

   // The frame layout of a function: the distinct %names its code uses, and the slot of each
   // parameter (NoSlot for a missing name).
   struct FunctionLocals
   {
      enum : U32 { NoSlot = ~0u };
      std::vector<StringTableEntry> names;
      std::vector<U32> argSlots;
      // Names this layout among all layouts ever made (never 0): a reused frame whose slots
      // were last named for the same layout keeps their names.
      U64 serial = nextSerial();
      static U64 nextSerial()
      {
         static U64 last = 0;
         return ++last;
      }
   };
   std::vector<FunctionLocals> functionLocals;
   // Makes variableSites and resolves the locals of every function (once, in memory).
   void prepareSites();
private:
   void fuseLocalRuns();
public:

   // The quick forms of the functions (console/quickEval.inl), by index in functionLocals, made
   // on a function's first call (a marker for a function that has none). Once a breakpoint has
   // been written into the code, quickOff sends every call to the general interpreter.
   std::vector<struct QuickFunction*> quickForms;
   bool quickOff = false;
   void freeQuickForms();

   U32 refCount = 0;
   U32 lineBreakPairCount = 0;
   // 2 * lineBreakPairCount words {line, ip}; after loading/compiling for execution the
   // first word of each pair holds line * 256 + the opcode found at ip before any break.
   U32* lineBreakPairs = nullptr;

   U32 breakListSize = 0;                // alternating gap/run counts of breakable lines
   U32* breakList = nullptr;

   CodeBlock* nextFile = nullptr;        // link in the list of loaded blocks
   StringTableEntry mRoot = nullptr;     // first folder of the name ("" unless read from a file)

   // Sizes of the tables above (the images carry a NUL after their last byte).
   U32 globalStringsSize = 0;
   U32 functionStringsSize = 0;
   U32 globalFloatsCount = 0;
   U32 functionFloatsCount = 0;

   CodeBlock();
   ~CodeBlock();

   // The list of loaded blocks.
   static CodeBlock* getCodeBlockList();
   static CodeBlock* find(StringTableEntry name);
   void addToCodeList();
   void removeFromCodeList();

   // Block now executing (set by the interpreter) and its names; null when none.
   static CodeBlock* smCurrentCodeBlock;
   static StringTableEntry getCurrentFileName();
   static StringTableEntry getCurrentFullPath();
   static StringTableEntry getCurrentModPath();
   static CodeBlock* getCurrentBlock() { return smCurrentCodeBlock; }

   // Compiles text to the compiled file at codeFileName; true on success. No file is written
   // after a syntax error.
   bool compile(const char* codeFileName, StringTableEntry fileName, const char* script);

   // Compiles text in memory and runs it from ip 0 (frame selector as for exec); returns
   // the result string ("" when nothing compiled). fileName may be null.
   const char* compileExec(StringTableEntry fileName, const char* script, bool noCalls,
                           S32 setFrame = -1);

   // The compiled file's bytes for text (version word first), without writing a file;
   // false after a syntax error.
   static bool compileImage(StringTableEntry fileName, const char* script, std::vector<U8>& image);

   // The compile half of compileExec, without running (tools and tests); false when nothing
   // compiled (the block is then empty but not deleted).
   bool compileToMemory(StringTableEntry fileName, const char* script);

   // Loads from a compiled file whose version word has been read already. Every size,
   // offset, index, jump target, fix-up and opcode is checked against the file; false
   // with a warning when the file is malformed (the block is then unusable).
   bool read(StringTableEntry fileName, Stream& st);
   // The same from a byte image of the file after its version word.
   bool readFromMemory(StringTableEntry fileName, const U8* data, U32 size);

   // Runs the code from ip (the interpreter; console/compiledEval.cpp). argv is null for
   // top-level code; setFrame < 0 pushes a new frame, >= 0 shares the variables of the frame
   // that many levels below the innermost. Returns the current string.
   // argNumbers (optional, argc entries) holds for each argument the whole number its text
   // spells (StringStack::NoNumber for other texts); such arguments are stored as numbers.
   const char* exec(U32 ip, const char* functionName, Namespace* thisNamespace, U32 argc,
                    const char** argv, bool noCalls, StringTableEntry packageName,
                    S32 setFrame = -1, const S64* argNumbers = nullptr);
   // A call of the function at ip made by native code (argv[0] its name): its quick form when
   // a call may run it now, else exec; the result as exec gives it to native code.
   // argNumbers as exec's.
   const char* execFunction(U32 ip, const char* functionName, Namespace* thisNamespace, U32 argc,
                            const char** argv, StringTableEntry packageName, const S64* argNumbers = nullptr);
   const char* run(U32 ip, const char* functionName, Namespace* thisNamespace, U32 argc,
                   const char** argv, bool noCalls, StringTableEntry packageName,
                   S32 setFrame = -1)
   {
      return exec(ip, functionName, thisNamespace, argc, argv, noCalls, packageName, setFrame);
   }

   void incRef() { refCount++; }
   // Deletes the block at 0 (removing it from the list, clearing breaks).
   void decRef()
   {
      if (refCount > 1)
         refCount--;
      else
         dropLastReference();
   }
   void dropLastReference();

   // Breakpoints.
   bool setBreakpoint(U32 lineNumber);
   void clearBreakpoint(U32 lineNumber);
   void setAllBreaks();
   void clearAllBreaks();
   void clearAllBreakpoints() { clearAllBreaks(); }
   U32 findFirstBreakLine(U32 lineNumber);
   void findBreakLine(U32 ip, U32& line, U32& instruction);

   // "%s (%d)" with the name ("<input>" without one) and the line of ip; shared buffer.
   const char* getFileLine(U32 ip);
   // "var %a, var %b" style parameter list of the DefineFunction at ip, into buffer.
   void getFunctionArgs(char buffer[1024], U32 ip);

   // Frees the global tables once the top-level code has run.
   void freeGlobalTables();
   // The lengths of the texts of the global or function string table, by offset (null for a
   // block without that table).
   const U32* textLengths(bool inFunction);
   // The text at offset was rewritten in place (a tagged string's tag): its lengths again.
   void textRewritten(bool inFunction, U32 offset);

   // Sets name, full path, mod path (and mod root when fromFile) from a file name.
   void setNames(StringTableEntry fileName, bool fromFile);

private:
   void calcBreakList();
   // Structural check of code loaded from a file (patched marks the fixed-up words).
   bool validateLoaded(const std::vector<U8>& patched);

   static CodeBlock* smCodeBlockList;
};

// Escape hatch for tools and tests: the disassembly of a block, one instruction a line
// ("%5u: Name operand, operand ..."), into a growing string. Returns the text (new[]).
char* disassembleCodeBlock(const CodeBlock* block);
