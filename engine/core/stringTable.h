#pragma once
// The global string table. Names are interned once; the pointer is the name's identity.
// Case-insensitive by default: the first spelling interned is the one returned afterwards.
// Usage: StringTable->insert("name"), StringTable->insert("Caption", true),
//        StringTable->find("name"), StringTable::hashString("name").
#include "platform/types.h"
#include "core/dataChunker.h"
#include <cstring>

typedef const char* StringTableEntry;

class StringTable
{
public:
   struct Node
   {
      char* val;
      Node* next;
   };

   StringTable();
   ~StringTable();
   StringTable(const StringTable&) = delete;
   StringTable& operator=(const StringTable&) = delete;

   /// Interns the text. Null is treated as "".
   StringTableEntry insert(const char* text, bool caseSensitive = false);
   StringTableEntry intern(const char* text, bool caseSensitive = false) { return insert(text, caseSensitive); }
   /// The interned text or null; never inserts.
   StringTableEntry lookup(const char* text, bool caseSensitive = false) const;
   StringTableEntry find(const char* text, bool caseSensitive = false) const { return lookup(text, caseSensitive); }
   /// insert(text) (case-insensitive) for a caller that interns the same few texts again and
   /// again (method names of events and callbacks): a text equal to the one interned last
   /// by this call takes that entry without hashing.
   StringTableEntry insertRepeated(const char* text)
   {
      if (!text)
         return insert(text);
      if (!mLastRepeated || std::strcmp(mLastRepeated, text) != 0)
         mLastRepeated = insert(text);
      return mLastRepeated;
   }
   /// Interns the first length characters (stops early at a terminator).
   StringTableEntry insertWithLength(const char* text, S32 length, bool caseSensitive = false);
   StringTableEntry lookupWithLength(const char* text, S32 length, bool caseSensitive = false) const;

   /// Case-folding hash: names differing only in ASCII case hash alike.
   static U32 hashString(const char* text);
   static U32 hashStringn(const char* text, S32 length);
   static U32 hashString(const char* text, S32 length) { return hashStringn(text, length); }

   U32 getBucketCount() const { return mNumBuckets; }
   U32 getEntryCount() const { return mItemCount; }

   /// The interned empty string.
   StringTableEntry EmptyString() const { return mEmpty; }

   /// Creates / destroys the global table (start-up and shut-down).
   static void create();
   static void destroy();

private:
   void resize(U32 newSize);
   // Appends a node holding the len bytes at text (and a NUL) where walk points.
   StringTableEntry addNode(Node** walk, const char* text, dsize_t len);

   Node**           mBuckets;
   U32              mNumBuckets;
   U32              mItemCount;
   DataChunker      mMempool;
   StringTableEntry mEmpty;
   StringTableEntry mLastRepeated = nullptr;
};

/// The global table (null before start-up).
extern class StringTable* StringTable;

/// Convenience: intern case-insensitively in the global table, creating it on first use.
StringTableEntry internString(const char* text, bool caseSensitive = false);
