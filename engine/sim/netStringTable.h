#pragma once
// The network string table: texts registered once and passed around as tags (byte 1 and
// the id in decimal). Engine references (connections, events) and script references
// (addTaggedString, tagged literals) are counted apart; an id is free again when both are 0.
#include "platform/types.h"

#include <memory>
#include <vector>

/// The first byte of a tagged string's text.
static const char StringTagPrefixByte = 1;

class NetStringTable
{
public:
   enum { InitialSize = 16, BucketCount = 2128 };

   static void createGlobal();
   static void destroyGlobal();

   NetStringTable();
   ~NetStringTable();

   /// The id of the text (an existing one gets one more engine reference).
   U32 intern(const char* text);
   /// Interns for a script: the id is the one intern gives.
   U32 addFromScript(const char* text) { return intern(text); }
   void retain(U32 id);
   void retainForScript(U32 id);
   /// Drops one engine or script reference.
   void release(U32 id, bool script);
   /// The text of a live id, else null.
   const char* textOf(U32 id) const;
   U32 size() const { return U32(mEntries.size()); }
   U32 engineCount(U32 id) const { return id < mEntries.size() ? mEntries[id].engineCount : 0; }
   U32 scriptCount(U32 id) const { return id < mEntries.size() ? mEntries[id].scriptCount : 0; }

   /// Writes the tag, a blank and the text with %1..%9 replaced by the arguments (a tagged
   /// argument gives the text after its first blank); always terminated.
   static void expandTagged(U32 id, char* buffer, U32 size, S32 argc, const char** argv);

private:
   struct Entry
   {
      const char* text = nullptr;
      std::unique_ptr<char[]> storage; ///< the text, freed with the id (peers' texts come and go)
      U32 engineCount = 0;
      U32 scriptCount = 0;
      S32 next = -1;        ///< hash chain while live, free list while free
      S32 prevLive = -1;    ///< the live entries in order of creation
      S32 nextLive = -1;
   };

   void grow();
   void free(U32 id);

   std::vector<Entry> mEntries;
   std::vector<S32> mBuckets;
   S32 mFirstFree = -1;
   S32 mLiveHead = -1, mLiveTail = -1;
};

extern NetStringTable* gNetStringTable;

/// One engine reference to an id (0 holds nothing); copies take another.
class NetStringRef
{
public:
   NetStringRef() {}
   explicit NetStringRef(const char* text);
   /// A reference to a live id (nothing when the id holds no string).
   static NetStringRef fromId(U32 id);
   NetStringRef(const NetStringRef& other);
   NetStringRef& operator=(const NetStringRef& other);
   ~NetStringRef();
   U32 getIndex() const { return mIndex; }
   const char* getString() const;

private:
   U32 mIndex = 0;
};
