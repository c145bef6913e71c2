// Array element names found without interning their text on every access (see arrayNames.h).
#include "console/arrayNames.h"

#include <cstring>
#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include "console/codeBlock.h"
#include "console/compiler.h"
#include "console/stringStack.h"

using namespace Compiler;

using ArrayNames::Element;

namespace
{
// Every array for the whole run (the string table keeps their names as long): those of an
// interned name, and the rows of second indexes (reached through their array).
struct Arrays
{
   std::unordered_map<StringTableEntry, ScriptArray*> byName;
   std::deque<ScriptArray> all;

   ScriptArray& make(std::string text)
   {
      all.emplace_back();
      all.back().text = std::move(text);
      return all.back();
   }
   ScriptArray& of(StringTableEntry base)
   {
      ScriptArray*& found = byName[base];
      if (!found)
      {
         found = &make(base);
         found->name = base;
      }
      return *found;
   }
};

Arrays& arrays()
{
   static Arrays all;
   return all;
}

// The element found for the SetVariableFromString about to run.
Element* sTaken = nullptr;

// The array an access site last named (made on first use).
ScriptArray*& siteOf(CodeBlock* block, U32 ip)
{
   if (!block->arraySites)
      block->arraySites = new ScriptArray*[block->codeSize]();
   return block->arraySites[ip];
}

// The variable a SetVariable names (its name operand at ip): a local's frame slot, or a
// global that exists; null for anything else.
const VariableEntry* indexVariable(const CodeBlock* block, U32 ip, VariableEntry* locals)
{
   if (const U32 local = block->variableSites[ip].local)
      return locals ? &locals[local - 1] : nullptr;
   const StringTableEntry name = (StringTableEntry)block->code[ip];
   return name && name[0] == '$' ? gScriptState.globalVars.lookup(name) : nullptr;
}

// Whether the array's text is the len bytes at text (a few bytes: compared in place).
inline bool spells(const ScriptArray* array, const char* text, U32 len)
{
   if (!array || array->text.size() != len)
      return false;
   const char* own = array->text.data();
   for (U32 i = 0; i < len; i++)
      if (own[i] != text[i])
         return false;
   return true;
}

// The indexes of an element name's tail ("5" or "1_2"); their count, or 0 for another text.
U32 parseIndexes(const char* text, U32 len, S32& first, S32& second)
{
   U32 head = 0;
   while (head < len && text[head] != '_')
      head++;
   if (!ArrayNames::parseIndex(text, head, first))
      return 0;
   if (head == len)
      return 1;
   return ArrayNames::parseIndex(text + head + 1, len - head - 1, second) ? 2 : 0;
}
} // namespace

ScriptArray& ScriptArray::makeRow(S32 i)
{
   ScriptArray** found;
   if (i >= 0 && (size_t)i < denseRows.size())
      found = &denseRows[i];
   else if (i >= 0 && (U32)i < DenseLimit && (size_t)i < denseRows.size() * 2 + 1024)
   {
      denseRows.resize(std::max((size_t)i + 1, denseRows.size() * 2));
      found = &denseRows[i];
   }
   else
      found = &sparseRows[i];
   if (!*found)
   {
      char digits[16];
      const U32 length = consoleFormatInt(digits, i);
      *found = &arrays().make(text + std::string(digits, length) + "_");
   }
   return **found;
}

namespace ArrayNames
{
bool gEnabled = true;

bool parseIndex(const char* text, U32 len, S32& value)
{
   U32 at = 0;
   const bool negative = len > 0 && text[0] == '-';
   if (negative)
      at = 1;
   // "0" alone; otherwise no leading zero, and not "-0"
   if (at >= len || len - at > 10 || (text[at] == '0' && (len - at > 1 || negative)))
      return false;
   S64 number = 0;
   for (; at < len; at++)
   {
      const char c = text[at];
      if (c < '0' || c > '9')
         return false;
      number = number * 10 + (c - '0');
   }
   if (negative)
      number = -number;
   if (number < S32_MIN || number > S32_MAX)
      return false;
   value = (S32)number;
   return true;
}

StringTableEntry elementName(StringTableEntry base, S32 i) { return arrays().of(base).element(i).name; }

StringTableEntry elementName(StringTableEntry base, S32 i, S32 j)
{
   return arrays().of(base).row(i).element(j).name;
}

StringTableEntry indexedName(StringTableEntry base, const char* index, U32 len)
{
   S32 first, second = 0;
   if (!gEnabled || !gScriptFastPaths || !base)
      return nullptr;
   const U32 count = parseIndexes(index, len, first, second);
   if (!count)
      return nullptr;
   // Field arrays are few and one is usually met many times in turn.
   static ScriptArray* last = nullptr;
   if (!last || last->name != base)
      last = &arrays().of(base);
   return count == 1 ? last->element(first).name : last->row(first).element(second).name;
}

#ifdef ORVANE_FUZZING
U64 gTableBytes = 0;

void forgetElements()
{
   for (ScriptArray& array : arrays().all)
   {
      std::vector<std::unique_ptr<Element[]>>().swap(array.chunks);
      array.chunksMade = 0;
      std::unordered_map<S32, Element>().swap(array.sparse);
      std::vector<ScriptArray*>().swap(array.denseRows);
      std::unordered_map<S32, ScriptArray*>().swap(array.sparseRows);
   }
   sTaken = nullptr;
   gTableBytes = 0;
}
#endif

#ifdef ORVANE_TEST_SEAMS
U64 gElementsTaken = 0;
U64 elementsTaken() { return gElementsTaken; }
#define ORV_COUNT_ELEMENT(found) ORV_COUNT_ARRAY_ELEMENT(found)
#else
#define ORV_COUNT_ELEMENT(found) ((void)0)
#endif

Element* take()
{
   Element* element = sTaken;
   sTaken = nullptr;
   return element;
}

void rewindToElement(CodeBlock* block, U32 ip)
{
   sTaken = nullptr;
   StringStack& stack = STR;
   if (!gEnabled || !gScriptFastPaths || stack.mStartStackSize == 0 || ip >= block->codeSize ||
       stack.mStartOffsets[stack.mStartStackSize - 1] > stack.mStart)
      return stack.rewind();
   ScriptArray*& array = siteOf(block, ip);
   const U32 from = stack.mStartOffsets[stack.mStartStackSize - 1];
   const U32 baseLength = stack.mStart - from;
   const bool known = spells(array, stack.mBuffer + from, baseLength);

   // A whole number index kept as a number is taken as it is.
   S32 first;
   if (known && stack.currentNumber(first))
   {
      stack.rewind();
      sTaken = &array->element(first);
      ORV_COUNT_ELEMENT(sTaken);
      return;
   }
   stack.rewind();
   S32 second = 0;
   const U32 count = parseIndexes(stack.mBuffer + from + baseLength, stack.mLen - baseLength, first, second);
   if (!count)
      return;
   if (!known)
   {
      // A new array at this access: its name is interned once (kept only when spelt the
      // same, since the string table may hold it in another case).
      ScriptArray& found = arrays().of(StringTable->insertWithLength(stack.mBuffer + from, (S32)baseLength));
      if (!spells(&found, stack.mBuffer + from, baseLength))
         return;
      array = &found;
   }
   sTaken = count == 1 ? &array->element(first) : &array->row(first).element(second);
   ORV_COUNT_ELEMENT(sTaken);
}

U32 elementOfVariables(CodeBlock* block, U32 ip, VariableEntry* locals)
{
   // LoadIdentifier a, AdvanceString, SetVariable %i, LoadVariableString, then RewindString or
   // AdvanceStringWithUnderscore, SetVariable %j, LoadVariableString, RewindString,
   // RewindString; then SetVariableFromString(Create).
   const CodeWord* code = block->code;
   const CodeBlock::VariableSite* sites = block->variableSites;
   if (!gEnabled || !gScriptFastPaths || !sites || ip + 8 > block->codeSize || code[ip + 2] != AdvanceString || code[ip + 3] != SetVariable ||
       code[ip + 5] != LoadVariableString)
      return 0;
   U32 end = ip + 7;
   U32 count = 1;
   if (code[ip + 6] != RewindString)
   {
      if (ip + 13 > block->codeSize || code[ip + 6] != AdvanceStringWithUnderscore || code[ip + 7] != SetVariable || !sites[ip + 8].local ||
          code[ip + 9] != LoadVariableString || code[ip + 10] != RewindString || code[ip + 11] != RewindString)
         return 0;
      end = ip + 12;
      count = 2;
   }
   if (code[end] != SetVariableFromString && code[end] != SetVariableFromStringCreate)
      return 0;
   S32 first, second = 0;
   if (!indexOf(indexVariable(block, ip + 4, locals), first) ||
       (count == 2 && !indexOf(indexVariable(block, ip + 8, locals), second)))
      return 0;
   sTaken = elementAt(block, end, (StringTableEntry)code[ip + 1], count, first, second);
   return sTaken ? end - ip : 0;
}

Element* elementAtSite(CodeBlock* block, U32 ip, StringTableEntry base, U32 count, S32 first, S32 second)
{
   if (!gEnabled || !gScriptFastPaths || !base)
      return nullptr;
   ScriptArray*& array = siteOf(block, ip);
   if (!array || array->name != base)
      array = &arrays().of(base);
   Element* found = count == 1 ? &array->element(first) : &array->row(first).element(second);
   ORV_COUNT_ELEMENT(found);
   return found;
}
} // namespace ArrayNames
