// Variable dictionaries: the globals and the locals of each call frame.
#include "console/consoleInternal.h"
#include "platform/platformMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/resManager.h"
#include "console/compiler.h"
#include "console/consoleTypes.h"
#include "console/stringStack.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

// Stores the variables of running scripts: one dictionary for the globals and one for each call
// frame on a stack. A dictionary can keep entries in an array of slots and in a hash table; add
// tries the slots first. An entry holds text, a number, or a binding to engine memory that is read
// and written through its console type's text form. Discarded entries and frames can go onto lists
// held by the ScriptState, from which add and takeFrame draw, so a dictionary must not outlive the
// state it points to. A table is freed only by the dictionary recorded as its owner; frames made
// by pushFrameRef borrow another's.
ScriptState gScriptState;

// ---------------------------------------------------------------------------------------
// VariableEntry

VariableEntry::~VariableEntry()
{
   free(sval);
}

void VariableEntry::releaseText()
{
   free(sval);
   // The pointer and bufferLen have to change together: reserveText looks at bufferLen alone to
   // decide whether the buffer is big enough, so a stale size would let it write through a freed
   // pointer.
   sval = nullptr;
   bufferLen = 0;
}

S32 VariableEntry::getBoundInt()
{
   // A bound value goes through its type's text form, so a bound value that prints as "2.7" reads
   // as 2 here.
   return Con::textToS32(Con::getTypedValue(type, dataPtr, 0));
}

F32 VariableEntry::getBoundFloat()
{
   return Con::textToF32(Con::getTypedValue(type, dataPtr, 0));
}

void VariableEntry::parseNumbers()
{
   // Cleared before any parsing, so the early return below also leaves the numbers marked as
   // current.
   numbersStale = false;
   // A plain decimal integer of up to nine digits (how numbers usually arrive: arguments and
   // results passed as text) is read once for both values.
   if (const char* p = sval)
   {
      const bool neg = *p == '-';
      if (neg)
         p++;
      const char* digits = p;
      U32 acc = 0;
      // Nine digits is at most 999999999, which fits an S32 with either sign. A tenth digit stays
      // unread, so the end-of-text test below fails and the general parser takes over.
      while (*p >= '0' && *p <= '9' && p - digits < 9)
         acc = acc * 10 + (U32)(*p++ - '0');
      // Needs at least one digit and nothing after the digits: "-42" gives -42 here, while "",
      // "-", "4.5" and "7x" go on to the general parser.
      if (p > digits && !*p)
      {
         ival = neg ? -(S32)acc : (S32)acc;
         fval = neg ? -(F32)acc : (F32)acc;
         return;
      }
   }
   // Numbers of a long text are 0, as the console has always read them.
   if (sval && strlen(sval) <= 255)
   {
      fval = Con::textToF32(sval);
      ival = Con::textToS32(sval);
   }
   else
   {
      fval = 0;
      ival = 0;
   }
}

const char* VariableEntry::getStringValue()
{
   // String entries hand out their own buffer, so the result is good only until the entry's text
   // changes or is freed. Numbers are formatted into the return buffer instead, which lasts until
   // the next script call.
   if (type == TypeInternalString)
      return sval ? sval : "";
   if (type == TypeInternalFloat)
   {
      char* buf = Con::allocReturnBuffer(StringStack::FormatBufferSize);
      consoleFormatFloat(buf, fval);
      return buf;
   }
   if (type == TypeInternalInt)
   {
      char* buf = Con::allocReturnBuffer(StringStack::FormatBufferSize);
      consoleFormatInt(buf, ival);
      return buf;
   }
   return Con::getTypedValue(type, dataPtr, 0);
}

void VariableEntry::setBoundInt(S32 val)
{
   // The longest S32 text, "-2147483648", takes 12 bytes with its terminator.
   char buf[16];
   consoleFormatInt(buf, val);
   const char* dptr = buf;
   Con::setTypedValue(type, dataPtr, 0, 1, &dptr);
}

void VariableEntry::setBoundFloat(F32 val)
{
   char buf[32];
   consoleFormatFloat(buf, val);
   const char* dptr = buf;
   Con::setTypedValue(type, dataPtr, 0, 1, &dptr);
}

void VariableEntry::setStringValue(const char* value)
{
   if (!value)
      value = "";
   // Types above TypeInternalString are bindings to engine memory. They keep their type and pass
   // the text to the console type's setter; the entry's own buffer is not touched.
   if (type > TypeInternalString)
   {
      Con::setTypedValue(type, dataPtr, 0, 1, &value);
      return;
   }
   const U32 len = (U32)strlen(value);
   setStringValue(value, len);
   // The overload just called leaves the length marked unknown. It was measured here, so it is put
   // back; setting it before the call would lose it.
   textLen = len;
}

// Makes room for len characters and the terminator. The buffer may move, but realloc keeps the old
// text, which appendText relies on.
void VariableEntry::reserveText(U32 len)
{
   if (len + 1 <= bufferLen)
      return;
   // Room to grow: a string built piece by piece is not reallocated each time.
   U32 newLen = ((len + 16) & ~15u);
   if (newLen < len + 1)
      newLen += 16;
   // From 256 bytes up, a buffer grows by at least half. With bufferLen 256 and len 256, the
   // rounded size would be 272, but this raises it to 384, so repeated appends reallocate less
   // often.
   if (bufferLen >= 256 && newLen < bufferLen + bufferLen / 2)
      newLen = (bufferLen + bufferLen / 2 + 15) & ~15u;
   char* nb = (char*)realloc(sval, newLen);
   sval = nb;
   bufferLen = newLen;
}

void VariableEntry::setStringValue(const char* value, U32 len)
{
   if (type > TypeInternalString)
   {
      // The setter takes terminated strings, while value is only a slice of len characters, so it
      // gets a terminated copy.
      std::string copy(value, len);
      const char* v = copy.c_str();
      Con::setTypedValue(type, dataPtr, 0, 1, &v);
      return;
   }
   type = TypeInternalString;
   reserveText(len);
   // The value may be a piece of this entry's own text, as when a variable is assigned part of
   // itself. Such a piece already fits the buffer, so reserveText has not moved it, but source and
   // target can overlap.
   dCopyMaybeOverlapping(sval, value, len);
   sval[len] = 0;
   textLen = UnknownLength;
   numbersStale = true;
   namedChanges = 0;
}

// Adds to the text in place and returns the new length. The entry's type is not set here, so it
// must already be a string entry, and text must not point into its own buffer: reserveText may
// move that buffer before the copy.
U32 VariableEntry::appendText(const char* text, U32 len)
{
   const U32 have = textLength();
   reserveText(have + len);
   memcpy(sval + have, text, len);
   sval[have + len] = 0;
   textLen = have + len;
   // The cached numbers belong to the text before the append: "1" followed by "2" must now read as
   // 12.
   numbersStale = true;
   namedChanges = 0;
   return textLen;
}

// ---------------------------------------------------------------------------------------
// VariableDictionary

U64 VariableDictionary::sStampCounter = 0;

VariableDictionary::VariableDictionary()
{
}

VariableDictionary::VariableDictionary(ScriptState* state, VariableDictionary* ref)
{
   setState(state, ref);
}

VariableDictionary::~VariableDictionary()
{
   if (hashTable && hashTable->owner == this)
   {
      // The entries have to go before the bucket array, because reset uses the table to find and
      // unlink them.
      reset();
      delete[] hashTable->data;
      delete hashTable;
   }
   hashTable = nullptr;
   // A capacity of zero means that the slots are borrowed from another frame or that there are
   // none, so there is nothing to free.
   if (slotCapacity)
      delete[] slots;
}

void VariableDictionary::makeTable()
{
   if (hashTable)
      return;
   hashTable = new HashTableData;
   hashTable->owner = this;
   hashTable->count = 0;
   hashTable->size = 15;
   hashTable->fastMod = fastModFor(hashTable->size);
   hashTable->stamp = newStamp();
   // The trailing parentheses set every bucket to null; lookups and inserts depend on empty chains
   // ending that way.
   hashTable->data = new VariableEntry*[hashTable->size]();
}

void VariableDictionary::setState(ScriptState* state, VariableDictionary* ref)
{
   exprState = state;
   if (hashTable && hashTable->owner == this)
   {
      reset();
      delete[] hashTable->data;
      delete hashTable;
   }
   hashTable = nullptr;
   if (ref)
   {
      // The other dictionary's table is made now even if it has no entries yet. Otherwise each
      // side would later make its own, and variables added by one would not be seen by the other.
      // The owner stays ref, which must outlive this dictionary's use of the table.
      ref->makeTable();
      hashTable = ref->hashTable;
      return;
   }
   makeTable();
}

// Returns the entry for name, creating it if needed. The pointer is stored as the entry's name
// without a copy, so it has to be an interned string.
VariableEntry* VariableDictionary::add(StringTableEntry name)
{
   if (slotCount)
      if (VariableEntry* slot = findSlot(name))
      {
         slot->present = true;
         return slot;
      }
   VariableEntry* ret = lookup(name);
   if (ret)
      return ret;
   makeTable();
   // Grows when there are more than two entries per bucket: with 15 buckets, the add that finds 31
   // entries moves to 59. Entries are relinked, not copied, so pointers to them stay valid and the
   // stamp need not change.
   if (hashTable->count > hashTable->size * 2)
   {
      // Grow to 4 * size - 1 buckets and redistribute.
      S32 newSize = hashTable->size * 4 - 1;
      VariableEntry** newData = new VariableEntry*[newSize]();
      HashTableData sized;
      sized.size = newSize;
      sized.fastMod = fastModFor(newSize);
      for (S32 i = 0; i < hashTable->size; i++)
      {
         VariableEntry* walk = hashTable->data[i];
         while (walk)
         {
            VariableEntry* next = walk->nextEntry;
            U32 idx = bucketOf(walk->name, &sized);
            walk->nextEntry = newData[idx];
            newData[idx] = walk;
            walk = next;
         }
      }
      delete[] hashTable->data;
      hashTable->data = newData;
      hashTable->size = newSize;
      hashTable->fastMod = sized.fastMod;
   }
   if (exprState && exprState->mFreeEntries)
   {
      ret = exprState->mFreeEntries;
      exprState->mFreeEntries = ret->nextEntry;
      // A recycled entry still has its old value, because reset puts it on the free list as it is.
      ret->clearValue();
      ret->name = name;
   }
   else
      ret = new VariableEntry(name);
   hashTable->count++;
   U32 idx = bucketOf(name, hashTable);
   ret->nextEntry = hashTable->data[idx];
   hashTable->data[idx] = ret;
   ret->listNext = hashTable->first;
   if (ret->listNext)
      ret->listNext->listLink = &ret->listNext;
   // listLink holds the address of whichever pointer leads to this entry, the list head or the
   // previous entry's listNext, so remove can unlink it without walking the list.
   ret->listLink = &hashTable->first;
   hashTable->first = ret;
   return ret;
}

void VariableDictionary::remove(VariableEntry* entry)
{
   if (isSlot(entry))
   {
      if (exprState && exprState->currentVariable == entry)
         exprState->currentVariable = nullptr;
      // A slot is part of an array and cannot be deleted on its own. It is emptied and marked
      // absent, and add marks it present again when the name is next used.
      entry->clearValue();
      entry->present = false;
      return;
   }
   if (!hashTable)
      return;
   VariableEntry** walk = &hashTable->data[bucketOf(entry->name, hashTable)];
   while (*walk != entry)
   {
      if (!*walk)
         return;
      walk = &((*walk)->nextEntry);
   }
   *walk = entry->nextEntry;
   *entry->listLink = entry->listNext;
   if (entry->listNext)
      entry->listNext->listLink = entry->listLink;
   // Entries are about to be freed, so the table takes a new stamp, as reset does too; add does
   // not, since it frees none.
   hashTable->stamp = newStamp();
   if (exprState && exprState->currentVariable == entry)
      exprState->currentVariable = nullptr;
   delete entry;
   hashTable->count--;
}

void VariableDictionary::reset()
{
   if (slotCapacity)
      clearSlots();
   if (!hashTable || hashTable->owner != this || hashTable->count == 0)
      return;
   hashTable->stamp = newStamp();
   VariableEntry* walk = hashTable->first;
   while (walk)
   {
      VariableEntry* next = walk->listNext;
      // Nulling the bucket of each entry empties the whole table at a cost that follows the number
      // of entries, not of buckets. Chains need no unlinking because every entry goes.
      hashTable->data[bucketOf(walk->name, hashTable)] = nullptr;
      if (exprState && exprState->currentVariable == walk)
         exprState->currentVariable = nullptr;
      // Only unbound entries with buffers of up to 256 bytes are recycled, so the free list does
      // not hold on to large texts.
      if (exprState && walk->type <= VariableEntry::TypeInternalString && walk->bufferLen <= 256)
      {
         walk->nextEntry = exprState->mFreeEntries;
         exprState->mFreeEntries = walk;
      }
      else
         delete walk;
      walk = next;
   }
   hashTable->first = nullptr;
   hashTable->count = 0;
}

// Appends present slots first, then table entries in bucket order, which is not sorted. The
// pointers are the live entries, so removing one makes its pointer in the list unusable.
void VariableDictionary::getEntries(std::vector<VariableEntry*>& out) const
{
   for (U32 i = 0; i < slotCount; i++)
      if (slots[i].present)
         out.push_back(&slots[i]);
   if (!hashTable)
      return;
   for (S32 i = 0; i < hashTable->size; i++)
      for (VariableEntry* walk = hashTable->data[i]; walk; walk = walk->nextEntry)
         out.push_back(walk);
}

void VariableDictionary::setVariable(StringTableEntry name, const char* value)
{
   VariableEntry* ent = add(name);
   ent->setStringValue(value ? value : "");
}

// Reading an undefined variable does not create it: the result is "" and, if the caller passed
// valid, false is stored there.
const char* VariableDictionary::getVariable(StringTableEntry name, bool* valid)
{
   VariableEntry* ent = lookup(name);
   if (ent)
   {
      if (valid)
         *valid = true;
      return ent->getStringValue();
   }
   if (valid)
      *valid = false;
   if (Con::gWarnUndefinedScriptVariables)
      Con::printWarning(" *** Accessed undefined variable '%s'", name);
   return "";
}

void VariableDictionary::addVariable(const char* name, S32 type, void* dataPtr)
{
   std::string full;
   if (name[0] != '$')
   {
      full = "$";
      full += name;
      name = full.c_str();
   }
   // Interning gives the entry a name that outlasts the local string the prefixed name may point
   // into.
   VariableEntry* ent = add(StringTable->insert(name));
   // If the variable already existed, its script value is dropped, and from here on it shows what
   // the engine memory holds.
   free(ent->sval);
   ent->sval = nullptr;
   ent->bufferLen = 0;
   ent->textLen = 0;
   ent->type = type;
   ent->dataPtr = dataPtr;
}

bool VariableDictionary::removeVariable(StringTableEntry name)
{
   VariableEntry* ent = lookup(name);
   if (!ent)
      return false;
   remove(ent);
   return true;
}

static bool sortByNameNoCase(const VariableEntry* a, const VariableEntry* b)
{
   return dStricmp(a->name, b->name) < 0;
}

void VariableDictionary::exportVariables(const char* varString, const char* fileName, bool append)
{
   std::string pattern = varString[0] == '$' ? varString : std::string("$") + varString;

   std::vector<VariableEntry*> sortList;
   std::vector<VariableEntry*> all;
   getEntries(all);
   for (VariableEntry* e : all)
      if (Con::wildcardMatch(pattern.c_str(), e->name))
         sortList.push_back(e);
   // Leaves before the file is opened, so a pattern that matches nothing does not truncate an
   // existing file.
   if (sortList.empty())
      return;
   std::sort(sortList.begin(), sortList.end(), sortByNameNoCase);

   FILE* f = nullptr;
   if (fileName)
   {
      if (!checkWriteTarget(fileName, "export"))
         return;
      f = fopen(fileName, append ? "ab" : "wb");
      if (!f)
      {
         Con::printError("Unable to open file '%s for writing.", fileName);
         return;
      }
   }
   // The file is opened in binary mode, so the line ending is written out in full. Console
   // printing gets none from here.
   const char* cat = fileName ? "\r\n" : "";
   std::string line;
   std::string escaped;
   char num[32];
   for (VariableEntry* e : sortList)
   {
      line = e->name;
      switch (e->type)
      {
         case VariableEntry::TypeInternalInt:
            consoleFormatInt(num, e->ival);
            line += " = ";
            line += num;
            line += ";";
            break;
         case VariableEntry::TypeInternalFloat:
            consoleFormatFloat(num, e->fval);
            line += " = ";
            line += num;
            line += ";";
            break;
         // Strings and bound variables are written quoted, as in $name = "text"; while internal
         // numbers are written bare, as in $count = 5; and so a bound integer is quoted too.
         default:
         {
            const char* value = e->getStringValue();
            // Allows four output characters for each input character plus the terminator: a value
            // of 10 characters gets 41 bytes.
            escaped.assign(strlen(value) * 4 + 1, '\0');
            expandEscape(&escaped[0], value);
            line += " = \"";
            line += escaped.c_str();
            line += "\";";
            break;
         }
      }
      line += cat;
      if (f)
         fwrite(line.data(), 1, line.size(), f);
      else
         Con::printMessage("%s", line.c_str());
   }
   if (f)
      fclose(f);
}

void VariableDictionary::deleteVariables(const char* varString)
{
   std::string pattern = varString[0] == '$' || varString[0] == '%' ? varString : std::string("$") + varString;
   // The matches are gathered before anything is removed, since remove frees table entries and
   // would break a walk along their chains.
   std::vector<VariableEntry*> all;
   getEntries(all);
   for (VariableEntry* e : all)
      if (Con::wildcardMatch(pattern.c_str(), e->name))
         remove(e);
}

// Steps through the names that share the first baseLen characters of prevText, ignoring case. With
// $a1, $a2 and $a3 and only "$a" typed, forward gives $a1 and backward gives $a3; from $a2 they
// give $a3 and $a1. Returns null past either end.
const char* VariableDictionary::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
   const char* bestMatch = nullptr;
   std::vector<VariableEntry*> all;
   getEntries(all);
   for (VariableEntry* e : all)
   {
      if (dStrnicmp(prevText, e->name, baseLen))
         continue;
      if (forward)
      {
         if (dStricmp(e->name, prevText) > 0 && (!bestMatch || dStricmp(e->name, bestMatch) < 0))
            bestMatch = e->name;
      }
      else
      {
         if ((dStricmp(e->name, prevText) < 0 || (S32)strlen(prevText) == baseLen) &&
             (!bestMatch || dStricmp(e->name, bestMatch) > 0))
         {
            if ((S32)strlen(prevText) == baseLen || dStricmp(e->name, prevText) < 0)
               bestMatch = e->name;
         }
      }
   }
   return bestMatch;
}

// ---------------------------------------------------------------------------------------
// ScriptState

ScriptState::ScriptState()
{
   globalVars.setState(this);
}

ScriptState::~ScriptState()
{
   for (VariableDictionary* d : stack)
      delete d;
   while (VariableDictionary* d = mFramePool)
   {
      mFramePool = d->poolNext;
      delete d;
   }
   mFramePoolSize = 0;
   stack.clear();
   // Resetting the globals can add entries to the free list, so that list is emptied only
   // afterwards.
   globalVars.reset();
   // The globals dictionary is destroyed after this body ends, when the state's lists are already
   // gone, so it is cut off from them first.
   globalVars.exprState = nullptr;
   while (mFreeEntries)
   {
      VariableEntry* next = mFreeEntries->nextEntry;
      delete mFreeEntries;
      mFreeEntries = next;
   }
}

// Takes a pooled frame or makes a new one with room for slotCount slots, at least 8 when
// allocating. It does not push the frame or set its slotCount or names.
VariableDictionary* ScriptState::takeFrame(U32 slotCount)
{
   VariableDictionary* dict = mFramePool;
   if (dict)
   {
      mFramePool = dict->poolNext;
      mFramePoolSize--;
   }
   else
   {
      dict = new VariableDictionary();
      // Set directly because setState would also make a hash table, which a frame without one can
      // skip.
      dict->exprState = this;
   }
   if (slotCount > dict->slotCapacity)
   {
      delete[] dict->slots;
      dict->slotCapacity = slotCount < 8 ? 8 : slotCount;
      dict->slots = new VariableEntry[dict->slotCapacity];
      for (U32 i = 0; i < dict->slotCapacity; i++)
         dict->slots[i].present = false;
      dict->slotLayout = 0;
   }
   return dict;
}

// Pushes a frame that sees the variables of the one at stackIndex, which must be a valid index. It
// owns none of them, so it has to be popped before its target.
void ScriptState::pushFrameRef(S32 stackIndex)
{
   VariableDictionary* target = stack[stackIndex];
   VariableDictionary* dict = new VariableDictionary(this, target);
   // The same variables: the target's slots and (now made) table.
   dict->slots = target->slots;
   dict->slotNames = target->slotNames;
   dict->slotCount = target->slotCount;
   // Zero capacity marks the slots as borrowed, which keeps the destructor from freeing them and
   // lets popFrameSlow recognise such a frame.
   dict->slotCapacity = 0;
   dict->scopeName = target->scopeName;
   dict->scopeNamespace = target->scopeNamespace;
   stack.push_back(dict);
}

void ScriptState::popFrameSlow()
{
   VariableDictionary* last = stack.back();
   stack.pop_back();
   if (!last->hashTable)
   {
      // A frame of the common kind that is too big or finds the pool full.
      last->clearSlots();
      delete last;
      return;
   }
   if (!last->slotCapacity && last->slotCount)
   {
      // Another frame's slots and table: not ours to clear or free.
      last->slots = nullptr;
      last->slotCount = 0;
      last->hashTable = nullptr;
      delete last;
      return;
   }
   // Reached when the frame referred to has no slots, so only the table is shared.
   if (last->hashTable->owner != last)
   {
      last->hashTable = nullptr;   // shared table: not ours to free
      delete last;
      return;
   }
   last->reset();
   last->slotCount = 0;
   last->slotNames = nullptr;
   // Small frames are kept for reuse without their table: most calls make none, and a pooled
   // frame holding one would take this slower way out again at every call that reuses it
   // (a file's top-level frame, say, reused by every later callback). Big ones go back to
   // the heap.
   if (last->slotCapacity <= PooledSlotLimit && mFramePoolSize < FramePoolLimit)
   {
      delete[] last->hashTable->data;
      delete last->hashTable;
      last->hashTable = nullptr;
      poolFrame(last);
      return;
   }
   delete last;
}

void ScriptState::reset()
{
   // Frames go from the top down, so one that borrows variables is gone before the frame that owns
   // them.
   while (!stack.empty())
      popFrame();
   globalVars.reset();
   currentVariable = nullptr;
   thisObject = nullptr;
   setTrace(false);
}

// slowRuns is a stored copy of this test, so it has to be refreshed whenever traceOn or
// debuggerConnected changes.
void ScriptState::noteRunMode()
{
   slowRuns = traceOn || debuggerConnected;
}

void printBacktrace()
{
   std::string buf;
   // Goes from the outermost call to the innermost, giving for example "->main->Player::jump".
   for (VariableDictionary* d : gScriptState.stack)
   {
      buf += "->";
      if (d->scopeNamespace && d->scopeNamespace->mName)
      {
         buf += d->scopeNamespace->mName;
         buf += "::";
      }
      if (d->scopeName)
         buf += d->scopeName;
   }
   Con::printMessage("BackTrace: %s", buf.c_str());
}
