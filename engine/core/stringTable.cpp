// The global string table: chained hash of interned names, text carved from 16 KB blocks.
#include "core/stringTable.h"
#include <cstring>
#include <string>

class StringTable* StringTable = nullptr;

namespace
{
   const U32 csInitialBuckets = 29;

   inline U8 lowerAscii(U8 c) { return (c >= 'A' && c <= 'Z') ? U8(c + ('a' - 'A')) : c; }

   struct HashTable
   {
      U8 t[256];
      HashTable()
      {
         for (U32 i = 0; i < 256; i++)
         {
            U32 l = lowerAscii(U8(i));
            t[i] = U8((l * l) & 0xFF);
         }
      }
   };
   const HashTable& hashTable()
   {
      static const HashTable table;
      return table;
   }

   // Where a name lives in the table: a case-folding FNV-1a hash, which spreads names that
   // differ only in their last characters (array elements "$a1", "$a2", ...) over the
   // buckets; hashString's values, which other tables use, stay as they are. The length is
   // counted on the way.
   inline U32 bucketHash(const char* text, dsize_t& len)
   {
      U32 h = 2166136261u;
      const U8* p = (const U8*)text;
      for (; *p; p++)
         h = (h ^ lowerAscii(*p)) * 16777619u;
      len = dsize_t(p - (const U8*)text);
      return h;
   }
   inline U32 bucketHashn(const char* text, dsize_t len)
   {
      U32 h = 2166136261u;
      for (dsize_t i = 0; i < len; i++)
         h = (h ^ lowerAscii(U8(text[i]))) * 16777619u;
      return h;
   }

   // Equality of the first len bytes, exactly or ignoring ASCII case only.
   bool sameText(const char* a, const char* b, dsize_t len, bool caseSensitive)
   {
      if (caseSensitive) return std::strncmp(a, b, len) == 0;  // stops at the shorter text's end
      // Names mostly come back in the spelling they were interned with: equal bytes are
      // passed over without folding their case.
      dsize_t i = 0;
      while (i < len && a[i] == b[i]) i++;
      for (; i < len; i++)
         if (lowerAscii(U8(a[i])) != lowerAscii(U8(b[i]))) return false;
      return true;
   }
}

U32 StringTable::hashString(const char* text)
{
   if (!text) return 0;
   const U8* t = hashTable().t;
   U32 h = 0;
   for (const U8* p = (const U8*)text; *p; p++) h = (h * 2) ^ t[*p];
   return h;
}

U32 StringTable::hashStringn(const char* text, S32 length)
{
   if (!text) return 0;
   const U8* t = hashTable().t;
   U32 h = 0;
   for (const U8* p = (const U8*)text; length > 0 && *p; p++, length--) h = (h * 2) ^ t[*p];
   return h;
}

StringTable::StringTable()
   : mBuckets(nullptr), mNumBuckets(csInitialBuckets), mItemCount(0), mMempool(DataChunker::DefaultBlockSize), mEmpty(nullptr)
{
   mBuckets = new Node*[mNumBuckets];
   for (U32 i = 0; i < mNumBuckets; i++) mBuckets[i] = nullptr;
   mEmpty = insert("", false);
}

StringTable::~StringTable()
{
   delete[] mBuckets;
   mBuckets = nullptr;
   mMempool.freeBlocks();
}

void StringTable::create()
{
   if (!::StringTable) ::StringTable = new class StringTable;
}

void StringTable::destroy()
{
   delete ::StringTable;
   ::StringTable = nullptr;
}

StringTableEntry StringTable::insert(const char* text, bool caseSensitive)
{
   if (!text) text = "";
   dsize_t len;
   Node** walk = &mBuckets[bucketHash(text, len) % mNumBuckets];
   for (; *walk; walk = &(*walk)->next)
      if (sameText((*walk)->val, text, len + 1, caseSensitive)) return (*walk)->val;

   return addNode(walk, text, len);
}

StringTableEntry StringTable::addNode(Node** walk, const char* text, dsize_t len)
{
   Node* node = static_cast<Node*>(mMempool.alloc(sizeof(Node)));
   node->val = static_cast<char*>(mMempool.alloc(U32(len + 1)));
   std::memcpy(node->val, text, len);
   node->val[len] = 0;
   node->next = nullptr;
   *walk = node; // end of the chain: the first spelling stays first
   mItemCount++;
   StringTableEntry added = node->val;
   if (mItemCount > 2 * mNumBuckets) resize(4 * mNumBuckets - 1);
   return added;
}

StringTableEntry StringTable::lookup(const char* text, bool caseSensitive) const
{
   if (!text) text = "";
   dsize_t len;
   for (Node* n = mBuckets[bucketHash(text, len) % mNumBuckets]; n; n = n->next)
      if (sameText(n->val, text, len + 1, caseSensitive)) return n->val;
   return nullptr;
}

StringTableEntry StringTable::insertWithLength(const char* text, S32 length, bool caseSensitive)
{
   if (!text) text = "";
   if (length < 0) length = 0;
   // Hashed and compared in place: the text need not end at length.
   const dsize_t len = strnlen(text, dsize_t(length));
   Node** walk = &mBuckets[bucketHashn(text, len) % mNumBuckets];
   for (; *walk; walk = &(*walk)->next)
      if (sameText((*walk)->val, text, len, caseSensitive) && (*walk)->val[len] == 0) return (*walk)->val;
   return addNode(walk, text, len);
}

StringTableEntry StringTable::lookupWithLength(const char* text, S32 length, bool caseSensitive) const
{
   if (!text) text = "";
   if (length < 0) length = 0;
   dsize_t len = strnlen(text, dsize_t(length));
   for (Node* n = mBuckets[bucketHashn(text, len) % mNumBuckets]; n; n = n->next)
      if (sameText(n->val, text, len, caseSensitive) && n->val[len] == 0) return n->val;
   return nullptr;
}

void StringTable::resize(U32 newSize)
{
   // Unlink every node in bucket order, then chain order.
   Node* list = nullptr; // built reversed: the last unlinked node first
   for (U32 i = 0; i < mNumBuckets; i++)
   {
      Node* n = mBuckets[i];
      while (n)
      {
         Node* next = n->next;
         n->next = list;
         list = n;
         n = next;
      }
   }
   delete[] mBuckets;
   mNumBuckets = newSize;
   mBuckets = new Node*[mNumBuckets];
   for (U32 i = 0; i < mNumBuckets; i++) mBuckets[i] = nullptr;
   // Re-insert at chain heads in reverse of unlinking order: chains keep their order.
   while (list)
   {
      Node* next = list->next;
      dsize_t len;
      Node** head = &mBuckets[bucketHash(list->val, len) % mNumBuckets];
      list->next = *head;
      *head = list;
      list = next;
   }
}

StringTableEntry internString(const char* text, bool caseSensitive)
{
   StringTable::create();
   return StringTable->insert(text, caseSensitive);
}
