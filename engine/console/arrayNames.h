#pragma once
// Array element names found without interning their text on every access.
//
// `$a[%i]` is the variable whose name is the array's name joined with the index's text
// ("$a5"), and `$a[%i, %j]` joins the two indexes with "_" ("$a1_2"): the same variable a
// by-name access finds, in the same table. The interpreter builds that text on the string
// stack and interns it. For indexes that are whole numbers written as they print ("5", "-3";
// not "05", "1.0", " 3" or "-0") the interned name is found instead in a table keyed by
// (array name, indexes), filled once per element: chunks for indexes from 0 up, a hash for
// the others. Each element also remembers the entry it was last found as, with the
// stamp of its table (which moves whenever an entry may leave it: deleteVariables, a frame
// emptied), so deleted, exported and local variables need nothing more; an entry that is no
// longer certain is looked up by its name as before. An index kept on the string stack as a
// number is used without parsing its text. Any other index takes the interned text.
#include "console/consoleInternal.h"
#include "console/stringStack.h"
#include "core/stringTable.h"
#include "platform/types.h"
#include "console/codeBlock.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CodeBlock;

namespace ArrayNames
{
#ifdef ORVANE_TEST_SEAMS
   extern U64 gElementsTaken;
#define ORV_COUNT_ARRAY_ELEMENT(found) (ArrayNames::gElementsTaken += (found) != nullptr)
#else
#define ORV_COUNT_ARRAY_ELEMENT(found) ((void)0)
#endif

   /// Whether element names are found through the table (on by default); off, or with the
   /// interpreter's fast paths off (gScriptFastPaths), every access interns its joined text.
   extern bool gEnabled;

#ifdef ORVANE_FUZZING
   /// (Fuzzing builds.) The bytes the tables' chunks of elements hold (see forgetElements).
   extern U64 gTableBytes;
#endif

   /// One element of an array: its interned name, and the entry a look-up last found for it
   /// in a table (trusted while that table's stamp holds, so never after the entry left it).
   struct Element
   {
      StringTableEntry name = nullptr;
      VariableEntry* entry = nullptr;
      U64 stamp = 0;

      VariableEntry* remembered(const VariableDictionary* dict) const
      {
         return entry && dict && dict->hashTable && dict->hashTable->stamp == stamp ? entry : nullptr;
      }
      // Only table entries: a frame slot's presence changes without a stamp.
      void remember(const VariableDictionary* dict, VariableEntry* found)
      {
         if (!found || !dict || !dict->hashTable || dict->isSlot(found))
            return;
         entry = found;
         stamp = dict->hashTable->stamp;
      }
   };

}

// The elements of one text an index is joined to: "$a" for `$a[i]`, "$a3_" for `$a[3, j]`.
// Indexes from 0 up sit in chunks made as the indexes reach them (while they stay near those
// made), others in a hash; the rows of a second index the same way. An element never moves
// once made.
struct ScriptArray
{
   enum : U32
   {
      ChunkBits = 8,
      ChunkSize = 1u << ChunkBits,
      DenseLimit = 1u << 24,
   };
   std::string text;
   StringTableEntry name = nullptr;   // text interned, for an array of a name
   std::vector<std::unique_ptr<ArrayNames::Element[]>> chunks;
   U32 chunksMade = 0;
   std::unordered_map<S32, ArrayNames::Element> sparse;
   std::vector<ScriptArray*> denseRows;
   std::unordered_map<S32, ScriptArray*> sparseRows;

   ArrayNames::Element& element(S32 i)
   {
      const size_t chunk = (size_t)(U32)i >> ChunkBits;
      if (i >= 0 && chunk < chunks.size() && chunks[chunk])
      {
         ArrayNames::Element& found = chunks[chunk][(U32)i & (ChunkSize - 1)];
         if (found.name)
            return found;
      }
      return make(i);
   }
   ScriptArray& row(S32 i)
   {
      if (i >= 0 && (size_t)i < denseRows.size() && denseRows[i])
         return *denseRows[i];
      return makeRow(i);
   }

private:
   // row's search when the row is not made yet or lies outside the dense rows.
   [[gnu::noinline]] ScriptArray& makeRow(S32 i);
   // element's search when the element is not made yet or lies outside the chunks.
   [[gnu::noinline]] ArrayNames::Element& make(S32 i)
   {
      ArrayNames::Element* found = nullptr;
      const size_t chunk = (size_t)(U32)i >> ChunkBits;
      if (i >= 0 && chunk < chunks.size() && chunks[chunk])
         found = &chunks[chunk][(U32)i & (ChunkSize - 1)];
      else if (i >= 0 && (U32)i < DenseLimit && chunk <= (size_t)chunksMade * 2 + 4)
      {
         if (chunk >= chunks.size())
            chunks.resize(chunk + 1);
         chunks[chunk].reset(new ArrayNames::Element[ChunkSize]);
         chunksMade++;
#ifdef ORVANE_FUZZING
         ArrayNames::gTableBytes += sizeof(ArrayNames::Element) * ChunkSize;
#endif
         found = &chunks[chunk][(U32)i & (ChunkSize - 1)];
      }
      else
         found = &sparse[i];
      if (!found->name)
         found->name = intern(i);
      return *found;
   }
   StringTableEntry intern(S32 i) const
   {
      char digits[16];
      const U32 length = consoleFormatInt(digits, i);
      std::string name = text;
      name.append(digits, length);
      return StringTable->insertWithLength(name.c_str(), (S32)name.size());
   }
};

namespace ArrayNames
{
   /// At a LoadIdentifier (at ip of block) that begins `$a[%i]` or `$a[%i, %j]` with locals
   /// of the running function (frame slots at locals) or existing globals holding whole
   /// numbers as they print: finds the element at once and returns how many words up to the
   /// SetVariableFromString that takes it, which then runs as if the name were built (the
   /// element kept for it, see take; the string stack is left as it was, since nothing reads
   /// the name's text after that instruction). 0, with nothing done, for anything else.
   U32 elementOfVariables(CodeBlock* block, U32 ip, VariableEntry* locals);

   /// The element of base (an interned array name) at first, or at (first, second) when
   /// count is 2, through the array the access site whose SetVariableFromString is at ip of
   /// block last named; null when the table is off.
   Element* elementAtSite(CodeBlock* block, U32 ip, StringTableEntry base, U32 count, S32 first, S32 second);
   /// The same, inline where the site already names the array and the element is made.
   inline Element* elementAt(CodeBlock* block, U32 ip, StringTableEntry base, U32 count, S32 first, S32 second)
   {
      ScriptArray* const array = block->arraySites ? block->arraySites[ip] : nullptr;
      if (array && array->name == base && base && gEnabled && gScriptFastPaths)
      {
         Element* found = count == 1 ? &array->element(first) : &array->row(first).element(second);
         ORV_COUNT_ARRAY_ELEMENT(found);
         return found;
      }
      return elementAtSite(block, ip, base, count, first, second);
   }

   /// The rewind of the string stack that ends an element's name: the instruction at ip of
   /// block is the SetVariableFromString that takes it. Rewinds, leaving the string stack as
   /// a plain rewind does, and keeps the element for take when it was found without interning
   /// the joined text. An element stays where it is for the whole run.
   void rewindToElement(CodeBlock* block, U32 ip);
   /// The element found for the SetVariableFromString about to run, or null (its name is then
   /// the string stack's text); given once.
   Element* take();

#ifdef ORVANE_TEST_SEAMS
   /// Elements found through the table for an access since start-up (tests).
   U64 elementsTaken();
#endif
#ifdef ORVANE_FUZZING
   /// (Fuzzing builds.) The tables' emptying: every array kept (access sites remember arrays)
   /// but its elements and rows forgotten, to be found again, since one process runs millions
   /// of inputs, each naming arrays of its own.
   void forgetElements();
#endif

   /// Whether text[0..len) is a whole number as it prints ("%d"); its value in value.
   bool parseIndex(const char* text, U32 len, S32& value);
   /// Whether a variable is present and holds a whole number as it prints (an integer, a float
   /// that prints as one, or such a text); which, in value.
   inline bool indexOf(const VariableEntry* variable, S32& value)
   {
      if (!variable || !variable->present)
         return false;
      switch (variable->type)
      {
         case VariableEntry::TypeInternalInt:
            value = variable->ival;
            return true;
         case VariableEntry::TypeInternalFloat:
            return consoleWholeNumber(variable->fval, value);
         case VariableEntry::TypeInternalString:
            return variable->sval &&
                   parseIndex(variable->sval, const_cast<VariableEntry*>(variable)->textLength(), value);
         default:
            return false;
      }
   }

   /// The interned name of base joined with one index, or two separated by "_".
   StringTableEntry elementName(StringTableEntry base, S32 i);
   StringTableEntry elementName(StringTableEntry base, S32 i, S32 j);
   /// The interned name of base joined with an index text (len bytes at index) that is one
   /// whole number as it prints or two joined by "_" ("5", "1_2": an indexed field's `v[5]`
   /// or `v[1, 2]`), found in the same tables; null for any other index, or with the table
   /// or the fast paths off (the caller then joins and interns the text).
   StringTableEntry indexedName(StringTableEntry base, const char* index, U32 len);
}
