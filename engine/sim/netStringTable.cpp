/*
 * Stores each distinct text once under a small id and counts who uses it, so a short tag can stand
 * for the text. Interning finds the text through a hash bucket or fills an entry from the free
 * list. Engine users hold counts through NetStringRef and scripts through the console functions;
 * both give them back through release, which recycles the entry when neither count is left.
 * Expansion goes the other way, from id and arguments to finished text. References and script
 * functions reach the table through gNetStringTable and test it for null, so createGlobal must run
 * before they can obtain ids.
 */
#include "sim/netStringTable.h"

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

#include <cstdio>
#include <cstring>
#include <string>

NetStringTable* gNetStringTable = nullptr;

void NetStringTable::createGlobal()
{
   if (!gNetStringTable)
      gNetStringTable = new NetStringTable;
}

void NetStringTable::destroyGlobal()
{
   delete gNetStringTable;
   // Cleared so that references destroyed after the table see null and skip their release.
   gNetStringTable = nullptr;
}

NetStringTable::NetStringTable() : mBuckets(BucketCount, -1)
{
   mEntries.resize(InitialSize);
   // Entry 0 is never used: ids start at 1.
   for (U32 i = 1; i < InitialSize; i++)
      mEntries[i].next = i + 1 < InitialSize ? S32(i + 1) : -1;
   // With InitialSize 16 the free list runs 1, 2, ... 15 and ends in -1, so fresh ids are handed
   // out in rising order.
   mFirstFree = 1;
}

NetStringTable::~NetStringTable() {}

// Doubles the table and appends the new half to the free list. The list must hold at least one
// entry, because the walk to its tail starts at mFirstFree. Resizing may move the entries, so no
// Entry reference may be kept across this call; the texts are separate heap blocks and stay where
// they are.
void NetStringTable::grow()
{
   const U32 oldSize = U32(mEntries.size());
   mEntries.resize(oldSize * 2);
   // The new entries join the free list behind the entry about to be taken, in index order.
   for (U32 i = oldSize; i < oldSize * 2; i++)
      mEntries[i].next = i + 1 < oldSize * 2 ? S32(i + 1) : -1;
   S32 tail = mFirstFree;
   while (mEntries[tail].next != -1)
      tail = mEntries[tail].next;
   mEntries[tail].next = S32(oldSize);
}

U32 NetStringTable::intern(const char* text)
{
   // Null shares the entry of the empty text, which gets an ordinary id like any other.
   if (!text)
      text = "";
   const U32 bucket = StringTable::hashString(text) % BucketCount;
   for (S32 i = mBuckets[bucket]; i != -1; i = mEntries[i].next)
      if (std::strcmp(mEntries[i].text, text) == 0)
      {
         mEntries[i].engineCount++;
         return U32(i);
      }

   // The last free entry is not handed out before the table has grown, so mFirstFree stays a valid
   // index. At size 16, ids 1 to 14 go out without growth; the next new text grows the table to
   // 32, takes 15 and leaves 16 as the first free.
   if (mEntries[mFirstFree].next == -1)
      grow();
   const S32 id = mFirstFree;
   Entry& e = mEntries[id];
   // Must be read before next is reused below as the hash chain link.
   mFirstFree = e.next;
   const size_t length = std::strlen(text) + 1;
   e.storage.reset(new char[length]);
   std::memcpy(e.storage.get(), text, length);
   e.text = e.storage.get();
   e.engineCount = 1;
   e.scriptCount = 0;
   e.next = mBuckets[bucket];
   mBuckets[bucket] = id;
   e.prevLive = mLiveTail;
   e.nextLive = -1;
   if (mLiveTail != -1)
      mEntries[mLiveTail].nextLive = id;
   else
      mLiveHead = id;
   mLiveTail = id;
   return U32(id);
}

void NetStringTable::retain(U32 id)
{
   // A dead id is ignored, so a count cannot revive an entry that is on the free list.
   if (textOf(id))
      mEntries[id].engineCount++;
}

void NetStringTable::retainForScript(U32 id)
{
   if (textOf(id))
      mEntries[id].scriptCount++;
}

const char* NetStringTable::textOf(U32 id) const
{
   if (id == 0 || id >= mEntries.size())
      return nullptr;
   const Entry& e = mEntries[id];
   return e.engineCount || e.scriptCount ? e.text : nullptr;
}

void NetStringTable::release(U32 id, bool script)
{
   if (!textOf(id))
      return;
   Entry& e = mEntries[id];
   U32& count = script ? e.scriptCount : e.engineCount;
   // The counts are unsigned, so a decrement at 0 would wrap and keep the entry alive. This is
   // reached when only the other kind of reference is left; scripts get a message, engine callers
   // do not.
   if (count == 0)
   {
      if (script)
         Con::printError("removeTaggedString failed!  Ref count is already 0 for string: %s", e.text);
      return;
   }
   count--;
   if (!e.engineCount && !e.scriptCount)
      free(id);
}

void NetStringTable::free(U32 id)
{
   Entry& e = mEntries[id];
   // The bucket comes from the text, so it has to be worked out before the storage is dropped.
   const U32 bucket = StringTable::hashString(e.text) % BucketCount;
   // Walking the links rather than the entries lets the bucket head and a middle link be unhooked
   // by the same assignment.
   for (S32* link = &mBuckets[bucket]; *link != -1; link = &mEntries[*link].next)
      if (*link == S32(id))
      {
         *link = e.next;
         break;
      }
   if (e.prevLive != -1)
      mEntries[e.prevLive].nextLive = e.nextLive;
   else
      mLiveHead = e.nextLive;
   if (e.nextLive != -1)
      mEntries[e.nextLive].prevLive = e.prevLive;
   else
      mLiveTail = e.prevLive;
   e.prevLive = e.nextLive = -1;
   e.storage.reset();
   e.text = nullptr;
   // Freed ids go to the front and are the next to be reused, so an id kept without a reference
   // may soon name another text.
   e.next = mFirstFree;
   mFirstFree = S32(id);
}

void NetStringTable::expandTagged(U32 id, char* buffer, U32 size, S32 argc, const char** argv)
{
   if (!size)
      return;
   const char* text = gNetStringTable ? gNetStringTable->textOf(id) : nullptr;
   U32 at = U32(std::snprintf(buffer, size, "\x01%u ", id));
   // snprintf returns the length it wanted, so a value of size or more means that even the tag was
   // cut.
   if (at >= size)
   {
      buffer[size - 1] = 0;
      return;
   }
   auto put = [&](char c) {
      if (at < size)
         buffer[at++] = c;
   };
   if (!text)
      for (const char* p = "<NULL>"; *p; p++)
         put(*p);
   else
      for (const char* p = text; *p && at < size; p++)
      {
         if (*p != '%')
         {
            put(*p);
            continue;
         }
         // A lone % at the end is dropped. Otherwise %1 to %9 insert an argument, and % before
         // another character gives that character, so %% becomes a single %.
         if (!p[1])
            break;
         p++;
         if (*p < '1' || *p > '9')
         {
            put(*p);
            continue;
         }
         const S32 index = *p - '1';
         // A missing or null argument leaves nothing in its place and expansion goes on.
         if (index >= argc || !argv[index])
            continue;
         const char* arg = argv[index];
         if (arg[0] == 1)
         {
            const char* blank = std::strchr(arg, ' ');
            arg = blank ? blank + 1 : "";
         }
         while (*arg && at < size)
            put(*arg++);
      }
   // When the buffer is full, at equals size and the last character gives way to the terminator.
   buffer[at < size ? at : size - 1] = 0;
}

// ---- references ------------------------------------------------------------------------------

NetStringRef::NetStringRef(const char* text)
{
   if (gNetStringTable)
      mIndex = gNetStringTable->intern(text);
}

NetStringRef NetStringRef::fromId(U32 id)
{
   NetStringRef ref;
   if (id && gNetStringTable && gNetStringTable->textOf(id))
   {
      gNetStringTable->retain(id);
      ref.mIndex = id;
   }
   return ref;
}

NetStringRef::NetStringRef(const NetStringRef& other) : mIndex(other.mIndex)
{
   if (mIndex && gNetStringTable)
      gNetStringTable->retain(mIndex);
}

NetStringRef& NetStringRef::operator=(const NetStringRef& other)
{
   if (this != &other)
   {
      // Retained before the old id is released, so the count does not dip when both references
      // name the same id.
      if (other.mIndex && gNetStringTable)
         gNetStringTable->retain(other.mIndex);
      if (mIndex && gNetStringTable)
         gNetStringTable->release(mIndex, false);
      mIndex = other.mIndex;
   }
   return *this;
}

NetStringRef::~NetStringRef()
{
   if (mIndex && gNetStringTable)
      gNetStringTable->release(mIndex, false);
}

const char* NetStringRef::getString() const
{
   return gNetStringTable ? gNetStringTable->textOf(mIndex) : nullptr;
}

// ---- script functions --------------------------------------------------------------------------

namespace
{
   /// The id of a tag (the leading byte 1 optional).
   U32 tagId(const char* tag)
   {
      if (tag[0] == 1)
         tag++;
      return U32(std::strtoul(tag, nullptr, 10));
   }

   const char* returnText(const char* text)
   {
      // The copy lets callers pass local buffers, such as a tag or a std::string, that end with
      // the calling function.
      const size_t n = std::strlen(text);
      char* ret = Con::allocReturnBuffer(U32(n + 1));
      std::memcpy(ret, text, n + 1);
      return ret;
   }
}

ConsoleFunctionGroupBegin(NetStrings, "Tagged strings of the network string table.");

ConsoleFunction(addTaggedString, const char*, 2, 2, "(string) Adds the text to the network string table; returns its tag.")
{
   if (!gNetStringTable)
      return "";
   const U32 id = gNetStringTable->intern(argv[1]);
   // The script reference is added before the engine one from intern is dropped. For a new text
   // the counts go 1/0, 1/1, 0/1; in the other order they would reach 0/0 and free the entry.
   gNetStringTable->retainForScript(id);
   gNetStringTable->release(id, false);
   char tag[16];
   std::snprintf(tag, sizeof(tag), "\x01%u", id);
   return returnText(tag);
}

ConsoleFunction(removeTaggedString, void, 2, 2, "(tag) Drops a script reference to a tagged string.")
{
   if (gNetStringTable && argv[1][0])
      gNetStringTable->release(U32(std::strtoul(argv[1] + 1, nullptr, 10)), true);
}

ConsoleFunction(getTaggedString, const char*, 2, 2, "(tag) The text of a tagged string.")
{
   const char* text = gNetStringTable ? gNetStringTable->textOf(tagId(argv[1])) : nullptr;
   return text ? returnText(text) : "";
}

ConsoleFunction(buildTaggedString, const char*, 2, 11, "(format, ...) The format's text with %1..%9 replaced by the arguments.")
{
   // The format is a tag with its leading byte 1, or a tag's digits without it (when that
   // tag exists); any other text is the format itself.
   const char* format = argv[1];
   // Digits count as a tag only if the id is live, so "42" stays plain text when no entry 42
   // exists. A format with the leading byte and a dead id becomes empty.
   const bool digits = format[0] && std::strspn(format, "0123456789") == std::strlen(format);
   if (format[0] == 1 || digits)
   {
      const char* text = gNetStringTable ? gNetStringTable->textOf(tagId(format)) : nullptr;
      if (text || !digits)
         format = text ? text : "";
   }
   enum { ResultSize = 512 };
   std::string result;
   const S32 given = argc - 2;
   for (const char* p = format; *p && result.size() < ResultSize - 1; p++)
   {
      if (p[0] == '%' && p[1] >= '1' && p[1] <= '9')
      {
         const S32 index = p[1] - '1';
         // Unlike expandTagged, a missing argument ends the result here. An argument that would
         // take it past 511 characters also ends it, and is left out whole rather than cut.
         if (index >= given)
            break;
         const char* arg = argv[2 + index];
         if (result.size() + std::strlen(arg) > ResultSize - 1)
            break;
         result += arg;
         p++;
         continue;
      }
      result += *p;
   }
   return returnText(result.c_str());
}

ConsoleFunctionGroupEnd(NetStrings);
