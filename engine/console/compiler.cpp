// Compiler tables and memory: the string, float and identifier tables of the unit being
// compiled, the line-break pairs, and the chunked allocator that holds the syntax tree.
#include "console/compiler.h"

#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "console/ast.h"
#include "console/console.h"
#include "core/stream.h"
#include "core/stringTable.h"

namespace Compiler
{
bool gSyntaxError = false;
// While this is set, writeIdent leaves zeros in the code and records positions for later patching;
// while it is clear, the code holds the identifier pointers themselves.
bool gCompileToFile = false;

// ---- memory ------------------------------------------------------------------------------
namespace
{
// The header and its payload are one malloc: data is declared with one byte but runs on for size
// bytes. The alignas puts the payload on a 16-byte boundary relative to the block start.
struct Block
{
   Block* next;
   U32 used;
   U32 size;
   alignas(16) U8 data[1];
};
// Requests are rounded to 16 before they are compared with this limit, so the largest that shares
// a block is 16368 bytes; 16370 rounds to 16384 and gets its own.
enum { BlockSize = 16376 };
Block* gBlocks = nullptr;
// Kept apart from gBlocks so that a large request doesn't replace the partly filled block at the
// head of that list.
Block* gBigBlocks = nullptr;
} // namespace

// Hands out uninitialised memory by bumping an offset in the newest block. Pieces can't be freed
// singly and no destructors run; everything goes at once in consoleAllocReset.
void* consoleAlloc(U32 size)
{
   // Rounds up to a multiple of 16, so 20 becomes 32. This keeps used a multiple of 16 and the
   // next piece aligned.
   size = (size + 15) & ~15u;
   if (size > BlockSize)
   {
      // Requests larger than a block get a block of their own.
      Block* b = (Block*)malloc(sizeof(Block) + size);
      b->next = gBigBlocks;
      b->used = size;
      b->size = size;
      gBigBlocks = b;
      return b->data;
   }
   // Only the head block is tried. With 16000 bytes used, a request of 400 would reach 16400, so a
   // new block is started and the rest of the old one stays unused until the reset.
   if (!gBlocks || gBlocks->used + size > gBlocks->size)
   {
      Block* b = (Block*)malloc(sizeof(Block) + BlockSize);
      b->next = gBlocks;
      b->used = 0;
      b->size = BlockSize;
      gBlocks = b;
   }
   void* p = gBlocks->data + gBlocks->used;
   gBlocks->used += size;
   return p;
}

// Invalidates every pointer consoleAlloc has returned, including the entries of the string, float
// and identifier tables. Those tables must be reset as well before they are used again, since
// their lists and tails would point into freed memory.
void consoleAllocReset()
{
   for (Block** list : {&gBlocks, &gBigBlocks})
      while (*list)
      {
         // The list head has to move on before the free, because b->next can't be read afterwards.
         Block* b = *list;
         *list = b->next;
         free(b);
      }
}

// ---- opcode names ------------------------------------------------------------------------
static const char* gOpNames[] = {
   "DefineFunction", "CreateObject", "AddObject", "EndObject", "JumpIfFloatFalse",
   "JumpIfIntFalse", "JumpIfFloatTrue", "JumpIfIntTrue", "JumpIfIntFalseKeep",
   "JumpIfIntTrueKeep", "Jump", "Return", "CompareEqual", "CompareGreater",
   "CompareGreaterEqual", "CompareLess", "CompareLessEqual", "CompareNotEqual", "Xor", "Mod",
   "BitAnd", "BitOr", "Not", "NotFloat", "Complement", "ShiftRight", "ShiftLeft", "LogicalAnd",
   "LogicalOr", "Add", "Subtract", "Multiply", "Divide", "Negate", "SetVariable",
   "SetVariableCreate", "SetVariableFromString", "SetVariableFromStringCreate",
   "LoadVariableInt", "LoadVariableFloat", "LoadVariableString", "SaveVariableInt",
   "SaveVariableFloat", "SaveVariableString", "SetObject", "SetObjectNew", "SetObjectChild",
   "SetField", "SetFieldIndex", "LoadFieldInt", "LoadFieldFloat", "LoadFieldString",
   "SaveFieldInt", "SaveFieldFloat", "SaveFieldString", "StringToInt", "StringToFloat",
   "StringToNone", "FloatToInt", "FloatToString", "FloatToNone", "IntToFloat", "IntToString",
   "IntToNone", "LoadInt", "LoadFloat", "LoadTaggedString", "LoadString", "DocString",
   "LoadIdentifier", "CallResolve", "Call", "AdvanceString", "AdvanceStringWithChar",
   "AdvanceStringWithUnderscore", "AdvanceStringWithNul", "RewindString",
   "TerminateRewindString", "CompareStrings", "PushArgument", "PushFrame", "Breakpoint",
};
// Catches a missing or extra name but not two swapped ones, so the names must be kept in the order
// of the opcode values.
static_assert(sizeof(gOpNames) / sizeof(gOpNames[0]) == Invalid, "one name per opcode");

const char* getOpcodeName(U32 op)
{
   return op < Invalid ? gOpNames[op] : "?";
}

// Gives the number of words after the opcode, so the next instruction is at ip + 1 + result. An ip
// past the end or an unknown opcode gives -1. The operands themselves aren't checked against
// codeSize, which is left to the caller.
S32 getOperandCount(const CodeWord* code, U32 ip, U32 codeSize)
{
   if (ip >= codeSize)
      return -1;
   switch (code[ip])
   {
   case DefineFunction:
      // The sixth word after the opcode says how many more follow the fixed six: a 2 there gives 8
      // operands. It must lie inside the code before it is read.
      if (ip + 6 >= codeSize || code[ip + 6] > codeSize)
         return -1;
      return 6 + (S32)code[ip + 6];
   case CreateObject:
      return 5;
   case CallResolve: case Call:
      return 3;
   case AddObject: case EndObject: case JumpIfFloatFalse: case JumpIfIntFalse:
   case JumpIfFloatTrue: case JumpIfIntTrue: case JumpIfIntFalseKeep: case JumpIfIntTrueKeep:
   case Jump: case SetVariable: case SetVariableCreate: case SetObjectChild: case SetField:
   case LoadInt: case LoadFloat: case LoadTaggedString: case LoadString: case DocString:
   case LoadIdentifier: case AdvanceStringWithChar:
      return 1;
   default:
      // Opcodes not listed above count as having no operands, so a new opcode that takes some
      // needs its own case or a walk over the code will go out of step.
      return code[ip] < Invalid ? 0 : -1;
   }
}

// ---- string tables -----------------------------------------------------------------------
static std::string foldedKey(const char* str, bool tag)
{
   // The leading letter keeps tagged and untagged strings apart, so the same text can have one
   // entry of each kind.
   std::string k(1, tag ? 'T' : 'S');
   for (const char* p = str; *p; p++)
      k += (*p >= 'A' && *p <= 'Z') ? (char)(*p + 32) : *p;
   return k;
}

// Returns the byte offset of the string in the finished table, reusing a match if there is one.
// After "Foo" is added, "foo" without case sensitivity returns the offset of "Foo", while "foo"
// with it makes a new entry.
U32 CompilerStringTable::add(const char* str, bool caseSens, bool tag)
{
   // The first entry in insertion order that matches, found through the two indexes.
   std::string exactKey = std::string(1, tag ? 'T' : 'S') + str;
   std::string foldKey = foldedKey(str, tag);
   if (caseSens)
   {
      auto it = exact.find(exactKey);
      if (it != exact.end())
         return it->second;
   }
   else
   {
      auto it = folded.find(foldKey);
      if (it != folded.end())
         return it->second;
   }
   U32 len = (U32)strlen(str) + 1;
   Entry* e = (Entry*)consoleAlloc(sizeof(Entry));
   e->string = (char*)consoleAlloc(len);
   memcpy(e->string, str, len);
   // Only the reserved length grows, not the allocated text: "ab" owns 3 bytes but takes up 7 in
   // the table. Code that copies an entry must therefore measure the text instead of relying on
   // len.
   if (tag && len < 7)
      len = 7;   // room for byte 1, a network string id and a NUL
   e->start = totalLen;
   e->len = len;
   e->tag = tag;
   e->next = nullptr;
   totalLen += len;
   if (tail)
      tail->next = e;
   else
      list = e;
   tail = e;
   // emplace leaves an existing key alone, so when a case-sensitive add brings in a second
   // spelling, the folded index still leads to the first.
   exact.emplace(exactKey, e->start);
   folded.emplace(foldKey, e->start);
   return e->start;
}

U32 CompilerStringTable::addIntString(U32 value)
{
   char buf[32];
   // Printed as signed, so 4294967295 becomes "-1".
   snprintf(buf, sizeof(buf), "%d", (S32)value);
   return add(buf);
}

U32 CompilerStringTable::addFloatString(F64 value)
{
   char buf[64];
   // %g keeps six significant digits: 0.1234567 and 0.1234568 both become "0.123457" and share an
   // entry.
   snprintf(buf, sizeof(buf), "%g", value);
   return add(buf);
}

// Only forgets the entries; their memory belongs to consoleAlloc. Offsets handed out earlier no
// longer mean anything.
void CompilerStringTable::reset()
{
   list = tail = nullptr;
   totalLen = 0;
   exact.clear();
   folded.clear();
}

// The caller owns the result and releases it with delete[]; an empty table gives null.
char* CompilerStringTable::build()
{
   if (!totalLen)
      return nullptr;
   char* ret = new char[totalLen + 1];
   // The zero fill supplies the padding of short tagged entries and one extra NUL at the end.
   memset(ret, 0, totalLen + 1);
   for (Entry* walk = list; walk; walk = walk->next)
      memcpy(ret + walk->start, walk->string, strlen(walk->string) + 1);
   return ret;
}

void CompilerStringTable::write(Stream& st)
{
   st.write(totalLen);
   for (Entry* walk = list; walk; walk = walk->next)
   {
      // The padding of a tagged entry is written as NULs.
      char pad[8] = {};
      U32 textLen = (U32)strlen(walk->string) + 1;
      st.write(textLen, walk->string);
      // At most 6 bytes, for an empty tagged string (7 reserved, 1 written), so pad is large
      // enough. Without them, later strings would no longer sit at their start offsets.
      if (walk->len > textLen)
         st.write(walk->len - textLen, pad);
   }
}

// ---- float tables ------------------------------------------------------------------------
U32 CompilerFloatTable::add(F64 value)
{
   // Equal values share an entry (0 and -0 stay apart; NaN never matches).
   U64 bits;
   // The index is keyed on the bit pattern, which is what separates 0 from -0.
   memcpy(&bits, &value, sizeof(bits));
   if (!std::isnan(value))
   {
      auto it = index.find(bits);
      if (it != index.end())
         return it->second;
      // count is still the position the new entry is about to take; it is raised only on return.
      index.emplace(bits, count);
   }
   Entry* e = (Entry*)consoleAlloc(sizeof(Entry));
   e->val = value;
   e->next = nullptr;
   if (tail)
      tail->next = e;
   else
      list = e;
   tail = e;
   return count++;
}

void CompilerFloatTable::reset()
{
   list = tail = nullptr;
   count = 0;
   index.clear();
}

F64* CompilerFloatTable::build()
{
   if (!count)
      return nullptr;
   F64* ret = new F64[count];
   U32 i = 0;
   // Entries are appended in order, so each value lands at the index that add returned for it.
   for (Entry* walk = list; walk; walk = walk->next)
      ret[i++] = walk->val;
   return ret;
}

void CompilerFloatTable::write(Stream& st)
{
   st.write(count);
   for (Entry* walk = list; walk; walk = walk->next)
      st.write(walk->val);
}

// ---- identifier fix-ups ------------------------------------------------------------------
void CompilerIdentTable::add(StringTableEntry ste, U32 ip)
{
   // Names always go to the global strings, even while a function's table is current, and ignore
   // case, so spellings that differ only in case share a chain. As this can lengthen the global
   // table, write that table only after the last identifier is added.
   U32 offset = getGlobalStringTable().add(ste, false);
   Entry* e = (Entry*)consoleAlloc(sizeof(Entry));
   e->offset = offset;
   e->ip = ip;
   e->next = nullptr;
   e->nextIdent = nullptr;
   auto it = byOffset.find(offset);
   if (it != byOffset.end())
   {
      // Positions stay in code order.
      it->second.tail->next = e;
      it->second.tail = e;
      return;
   }
   // The first use of a name heads a chain: next links further positions of that name, nextIdent
   // links the heads of different names. With a at 5, b at 9 and a at 12, the list is a (5, 12),
   // then b (9).
   byOffset.emplace(offset, Chain{e, e});
   if (lastIdent)
      lastIdent->nextIdent = e;
   else
      list = e;
   lastIdent = e;
}

void CompilerIdentTable::reset()
{
   list = nullptr;
   lastIdent = nullptr;
   byOffset.clear();
}

// Writes the number of names, then for each its string offset, its number of positions and the
// positions. The lists are walked once beforehand to count, because each count precedes its data.
void CompilerIdentTable::write(Stream& st)
{
   U32 count = 0;
   for (Entry* walk = list; walk; walk = walk->nextIdent)
      count++;
   st.write(count);
   for (Entry* walk = list; walk; walk = walk->nextIdent)
   {
      U32 ec = 0;
      for (Entry* el = walk; el; el = el->next)
         ec++;
      st.write(walk->offset);
      st.write(ec);
      for (Entry* el = walk; el; el = el->next)
         st.write(el->ip);
   }
}

// ---- current tables ----------------------------------------------------------------------
namespace
{
CompilerStringTable gGlobalStrings, gFunctionStrings;
CompilerFloatTable gGlobalFloats, gFunctionFloats;
CompilerIdentTable gIdents;
// Point at either the global or the function tables; resetTables brings them back to the global
// ones.
CompilerStringTable* gCurrentStrings = &gGlobalStrings;
CompilerFloatTable* gCurrentFloats = &gGlobalFloats;

// An array supplied through setBreakLineTarget, never freed here. The capacity counts pairs, not
// words, and the line count may run past it.
U32* gBreakPairs = nullptr;
U32 gBreakPairCapacity = 0;
U32 gBreakLineCount = 0;
} // namespace

CompilerStringTable* getCurrentStringTable() { return gCurrentStrings; }
CompilerStringTable& getGlobalStringTable() { return gGlobalStrings; }
CompilerStringTable& getFunctionStringTable() { return gFunctionStrings; }
void setCurrentStringTable(CompilerStringTable* cst) { gCurrentStrings = cst; }
CompilerFloatTable* getCurrentFloatTable() { return gCurrentFloats; }
CompilerFloatTable& getGlobalFloatTable() { return gGlobalFloats; }
CompilerFloatTable& getFunctionFloatTable() { return gFunctionFloats; }
void setCurrentFloatTable(CompilerFloatTable* cft) { gCurrentFloats = cft; }
CompilerIdentTable& getIdentTable() { return gIdents; }

// Empties the tables without releasing memory, which takes a separate consoleAllocReset.
void resetTables()
{
   gCurrentStrings = &gGlobalStrings;
   gCurrentFloats = &gGlobalFloats;
   gGlobalStrings.reset();
   gFunctionStrings.reset();
   gGlobalFloats.reset();
   gFunctionFloats.reset();
   gIdents.reset();
   resetBreakLines();
}

// A pointer is useless outside this process, so file output gets 0 plus an entry in the identifier
// table. A null name gets the 0 but no entry. In memory the word holds the pointer itself.
void writeIdent(StringTableEntry ste, CodeWord* code, U32 ip)
{
   if (gCompileToFile)
   {
      if (ste)
         gIdents.add(ste, ip);
      code[ip] = 0;
   }
   else
      code[ip] = (CodeWord)(uintptr_t)ste;
}

// Decimal, locale-independent text to number: the longest prefix of the form
// [space][sign]digits[.digits][(e|E)[sign]digits]; 0 when there is none.
F64 decimalAtof(const char* str)
{
   const char* p = str;
   while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
      p++;
   const char* start = p;
   if (*p == '+' || *p == '-')
      p++;
   const char* digits = p;
   while (*p >= '0' && *p <= '9')
      p++;
   bool any = p != digits;
   if (*p == '.')
   {
      const char* q = p + 1;
      while (*q >= '0' && *q <= '9')
         q++;
      // Accepts "5." and ".5", but a lone "." has no digit on either side and ends up as 0.
      if (q != p + 1 || any)
      {
         any = any || q != p + 1;
         p = q;
      }
   }
   if (!any)
      return 0;
   if (*p == 'e' || *p == 'E')
   {
      const char* q = p + 1;
      if (*q == '+' || *q == '-')
         q++;
      // The exponent counts only if it has a digit; otherwise p stays before the e, and "3e+"
      // reads as 3.
      if (*q >= '0' && *q <= '9')
      {
         while (*q >= '0' && *q <= '9')
            q++;
         p = q;
      }
   }
   // strtod sees just the accepted prefix, which keeps out forms it would take by itself: "0x10"
   // is cut to "0", and "inf" has already returned 0.
   size_t n = (size_t)(p - start);
   char local[128];
   // Up to 127 characters fit on the stack with their NUL; longer numbers use the heap and are
   // freed below.
   char* buf = n < sizeof(local) ? local : (char*)malloc(n + 1);
   memcpy(buf, start, n);
   buf[n] = 0;
   F64 v = strtod(buf, nullptr);
   if (buf != local)
      free(buf);
   return v;
}

F64 consoleStringToNumber(const char* str, StringTableEntry file, U32 line)
{
   F64 val = decimalAtof(str);
   // decimalAtof also gives 0 for text without a number, so a zero goes on to the word checks.
   // Trailing text is ignored: "12abc" returns 12 with no warning.
   if (val != 0)
      return val;
   if (!strcasecmp(str, "true"))
      return 1;
   if (!strcasecmp(str, "false"))
      return 0;
   Con::printWarning("%s (%d): string always evaluates to 0.", file ? file : "<input>", (S32)line);
   return 0;
}

U32 precompileBlock(StmtNode* block, U32 loopCount)
{
   U32 sum = 0;
   for (StmtNode* walk = block; walk; walk = walk->next)
      sum += walk->precompileStmt(loopCount);
   return sum;
}

// Each statement starts at the ip the previous one returned, so list order is code order; an empty
// block returns ip unchanged.
U32 compileBlock(StmtNode* block, CodeWord* code, U32 ip, U32 continuePoint, U32 breakPoint)
{
   for (StmtNode* walk = block; walk; walk = walk->next)
      ip = walk->compileStmt(code, ip, continuePoint, breakPoint);
   return ip;
}

// Counts every call but stores a pair only while there is room. A pass without a target therefore
// measures how many pairs are needed; with room for 2 and three calls, 2 are stored and the count
// is 3.
void addBreakLine(U32 line, U32 ip)
{
   if (gBreakPairs && gBreakLineCount < gBreakPairCapacity)
   {
      gBreakPairs[gBreakLineCount * 2] = line;
      gBreakPairs[gBreakLineCount * 2 + 1] = ip;
   }
   gBreakLineCount++;
}

U32 getBreakLineCount() { return gBreakLineCount; }

// The array needs room for count * 2 words and must stay alive until the target is changed or
// reset. Counting restarts at zero.
void setBreakLineTarget(U32* pairs, U32 count)
{
   gBreakPairs = pairs;
   gBreakPairCapacity = count;
   gBreakLineCount = 0;
}

void resetBreakLines()
{
   // Dropping the pointer keeps later addBreakLine calls from writing to an array its owner may
   // have freed.
   gBreakPairs = nullptr;
   gBreakPairCapacity = 0;
   gBreakLineCount = 0;
}
} // namespace Compiler
