#pragma once
// A hash table with a fixed number of buckets, keyed by the byte hash of a name (lower-cased
// first unless the table is case-sensitive). Entries keep their name as well as its hash, so
// two names with the same hash never stand for each other. Values are not owned.
#include <cstring>
#include <string>
#include "platform/types.h"
#include "core/hashFunction.h"

template <class T>
class SparseArray
{
public:
   explicit SparseArray(U32 numBuckets = 64, bool caseSensitive = false)
      : mNumBuckets(numBuckets ? numBuckets : 64), mCaseSensitive(caseSensitive)
   {
      mBuckets = new Node*[mNumBuckets];
      for (U32 i = 0; i < mNumBuckets; i++) mBuckets[i] = nullptr;
   }
   ~SparseArray()
   {
      clearTables();
      delete[] mBuckets;
   }
   SparseArray(const SparseArray&) = delete;
   SparseArray& operator=(const SparseArray&) = delete;

   /// The key of a name: hashBytes of the name (lower-cased unless case-sensitive).
   U32 keyOf(const char* name) const
   {
      std::string k = keyText(name);
      return hashBytes(k.c_str(), U32(k.size()), 0);
   }

   T* find(const char* name) const
   {
      std::string k = keyText(name);
      U32 key = hashBytes(k.c_str(), U32(k.size()), 0);
      for (Node* n = mBuckets[key % mNumBuckets]; n; n = n->next)
         if (n->key == key && n->name == k) return n->value;
      return nullptr;
   }
   /// Adds an entry at the head of its chain (a later insert of the same name hides the
   /// earlier one until it is removed).
   void insert(T* value, const char* name)
   {
      std::string k = keyText(name);
      U32 key = hashBytes(k.c_str(), U32(k.size()), 0);
      Node* n = new Node;
      n->key = key;
      n->name = k;
      n->value = value;
      n->next = mBuckets[key % mNumBuckets];
      mBuckets[key % mNumBuckets] = n;
   }
   void insert(const char* name, T* value) { insert(value, name); }
   /// Removes the first entry for the name and returns its value (null when none).
   T* remove(const char* name)
   {
      std::string k = keyText(name);
      U32 key = hashBytes(k.c_str(), U32(k.size()), 0);
      for (Node** w = &mBuckets[key % mNumBuckets]; *w; w = &(*w)->next)
         if ((*w)->key == key && (*w)->name == k)
         {
            Node* n = *w;
            *w = n->next;
            T* v = n->value;
            delete n;
            return v;
         }
      return nullptr;
   }
   /// Forgets every entry (values are not deleted).
   void clearTables()
   {
      for (U32 i = 0; i < mNumBuckets; i++)
      {
         Node* n = mBuckets[i];
         while (n) { Node* next = n->next; delete n; n = next; }
         mBuckets[i] = nullptr;
      }
   }
   /// Calls fn(value) for every entry.
   template <class F> void forEach(F fn) const
   {
      for (U32 i = 0; i < mNumBuckets; i++)
         for (Node* n = mBuckets[i]; n; n = n->next) fn(n->value);
   }
   bool isCaseSensitive() const { return mCaseSensitive; }

private:
   struct Node
   {
      U32         key;
      std::string name;
      T*          value;
      Node*       next;
   };
   std::string keyText(const char* name) const
   {
      std::string k(name ? name : "");
      if (!mCaseSensitive)
         for (char& c : k)
            if (c >= 'A' && c <= 'Z') c = char(c + ('a' - 'A'));
      return k;
   }

   Node** mBuckets;
   U32    mNumBuckets;
   bool   mCaseSensitive;
};
