#pragma once
// The engine's growable array. Adding elements doubles the capacity when it runs out (in
// multiples of 16 elements), so appending n elements copies O(n) in all; reserve asks for
// exactly the next multiple of 16; shrinking the count keeps the storage. Elements of any type are handled correctly: trivially
// copyable ones move as raw bytes, others are move-constructed and destroyed one by one.
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>
#include <algorithm>
#include "platform/types.h"

template <class T>
class Vector
{
public:
   typedef T        value_type;
   typedef T*       iterator;
   typedef const T* const_iterator;
   typedef T&       reference;
   typedef const T& const_reference;
   typedef U32      size_type;

   enum { GrowStep = 16 };

   Vector() {}
   explicit Vector(U32 initialCapacity) { reserve(initialCapacity); }
   Vector(const Vector& o) { *this = o; }
   Vector(Vector&& o) noexcept : mElementCount(o.mElementCount), mArraySize(o.mArraySize), mArray(o.mArray)
   {
      o.mElementCount = o.mArraySize = 0;
      o.mArray = nullptr;
   }
   Vector(std::initializer_list<T> l)
   {
      reserve(U32(l.size()));
      for (const T& v : l) push_back(v);
   }
   ~Vector() { freeStorage(); }

   Vector& operator=(const Vector& o)
   {
      if (this == &o) return *this;
      clear();
      reserve(o.mElementCount);
      for (U32 i = 0; i < o.mElementCount; i++) new (&mArray[i]) T(o.mArray[i]);
      mElementCount = o.mElementCount;
      return *this;
   }
   Vector& operator=(Vector&& o) noexcept
   {
      if (this == &o) return *this;
      freeStorage();
      mElementCount = o.mElementCount; mArraySize = o.mArraySize; mArray = o.mArray;
      o.mElementCount = o.mArraySize = 0; o.mArray = nullptr;
      return *this;
   }

   // --- size and storage -------------------------------------------------------------
   U32  size() const { return mElementCount; }
   bool empty() const { return mElementCount == 0; }
   bool isEmpty() const { return mElementCount == 0; }
   U32  capacity() const { return mArraySize; }
   U32  memSize() const { return mArraySize; }
   T*       address() { return mArray; }
   const T* address() const { return mArray; }

   /// Grows the storage without changing the count.
   void reserve(U32 n) { if (n > mArraySize) reallocate(roundUp(n)); }
   /// Sets the count: new elements are value-initialised, removed ones destroyed; the
   /// storage never shrinks.
   void setSize(U32 n)
   {
      if (n > mElementCount)
      {
         if (n > mArraySize) grow(n);
         for (U32 i = mElementCount; i < n; i++) new (&mArray[i]) T();
      }
      else
         destroyRange(n, mElementCount);
      mElementCount = n;
   }
   void resize(U32 n) { setSize(n); }
   /// Adds n value-initialised elements at the end.
   void increment(U32 n = 1) { setSize(mElementCount + n); }
   /// Removes n elements from the end (not below 0).
   void decrement(U32 n = 1) { setSize(n > mElementCount ? 0 : mElementCount - n); }
   void clear() { destroyRange(0, mElementCount); mElementCount = 0; }
   /// Shrinks the storage to the smallest step that holds the count (0 frees it).
   void compact()
   {
      if (mElementCount == 0) { freeStorage(); return; }
      U32 want = roundUp(mElementCount);
      if (want < mArraySize) reallocate(want);
   }

   // --- access -------------------------------------------------------------------------
   template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
   T&       operator[](I i) { return mArray[i]; }
   template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
   const T& operator[](I i) const { return mArray[i]; }
   T&       first() { return mArray[0]; }
   const T& first() const { return mArray[0]; }
   T&       last() { return mArray[mElementCount - 1]; }
   const T& last() const { return mArray[mElementCount - 1]; }
   T&       front() { return first(); }
   const T& front() const { return first(); }
   T&       back() { return last(); }
   const T& back() const { return last(); }
   iterator       begin() { return mArray; }
   const_iterator begin() const { return mArray; }
   iterator       end() { return mArray + mElementCount; }
   const_iterator end() const { return mArray + mElementCount; }

   // --- adding -------------------------------------------------------------------------
   void push_back(const T& v)
   {
      if (mElementCount == mArraySize)
      {
         T copy(v); // v may live in our storage
         grow(mElementCount + 1);
         new (&mArray[mElementCount]) T(std::move(copy));
      }
      else
         new (&mArray[mElementCount]) T(v);
      mElementCount++;
   }
   void push_back(T&& v)
   {
      if (mElementCount == mArraySize)
      {
         T tmp(std::move(v));
         grow(mElementCount + 1);
         new (&mArray[mElementCount]) T(std::move(tmp));
      }
      else
         new (&mArray[mElementCount]) T(std::move(v));
      mElementCount++;
   }
   template <class... A> T& emplace_back(A&&... args)
   {
      if (mElementCount == mArraySize)
      {
         T tmp(std::forward<A>(args)...); // the arguments may live in our storage
         grow(mElementCount + 1);
         new (&mArray[mElementCount]) T(std::move(tmp));
      }
      else
         new (&mArray[mElementCount]) T(std::forward<A>(args)...);
      return mArray[mElementCount++];
   }
   void push_front(const T& v) { insert(0, v); }
   /// Inserts a value-initialised element at index (later elements move up).
   void insert(U32 index) { insert(index, T()); }
   void insert(U32 index, const T& v) { T copy(v); insertMove(index, std::move(copy)); }
   void insert(U32 index, T&& v) { T tmp(std::move(v)); insertMove(index, std::move(tmp)); }
   // Iterator forms accept only a T* (so erase(0) and insert(0, v) mean index 0).
   template <class It, std::enable_if_t<std::is_same_v<It, T*>, int> = 0>
   iterator insert(It it, const T& v) { U32 i = U32(it - mArray); insert(i, v); return mArray + i; }
   /// Appends every element of another vector.
   void merge(const Vector& o)
   {
      if (this == &o) { Vector copy(o); merge(copy); return; }
      reserve(mElementCount + o.mElementCount);
      for (U32 i = 0; i < o.mElementCount; i++) new (&mArray[mElementCount + i]) T(o.mArray[i]);
      mElementCount += o.mElementCount;
   }

   // --- removing -----------------------------------------------------------------------
   void pop_back() { if (mElementCount) { mElementCount--; mArray[mElementCount].~T(); } }
   void pop_front() { if (mElementCount) erase(U32(0)); }
   /// Order-keeping erase (later elements move down). Out-of-range indices do nothing.
   void erase(U32 index) { erase(index, 1); }
   void erase(U32 index, U32 count)
   {
      if (index >= mElementCount || count == 0) return;
      if (count > mElementCount - index) count = mElementCount - index;
      if constexpr (std::is_trivially_copyable_v<T>)
         std::memmove((void*)&mArray[index], (const void*)&mArray[index + count], sizeof(T) * (mElementCount - index - count));
      else
      {
         for (U32 i = index; i + count < mElementCount; i++) mArray[i] = std::move(mArray[i + count]);
         destroyRange(mElementCount - count, mElementCount);
      }
      mElementCount -= count;
   }
   template <class It, std::enable_if_t<std::is_same_v<It, T*>, int> = 0>
   iterator erase(It it) { U32 i = U32(it - mArray); erase(i); return mArray + i; }
   /// Erase by moving the last element into the hole (order not kept).
   void erase_fast(U32 index)
   {
      if (index >= mElementCount) return;
      if (index != mElementCount - 1) mArray[index] = std::move(mArray[mElementCount - 1]);
      pop_back();
   }
   template <class It, std::enable_if_t<std::is_same_v<It, T*>, int> = 0>
   iterator erase_fast(It it) { U32 i = U32(it - mArray); erase_fast(i); return mArray + i; }
   /// Removes the first element equal to v; true when one was found.
   bool remove(const T& v)
   {
      S32 i = find_next(v);
      if (i < 0) return false;
      erase(U32(i));
      return true;
   }

   // --- searching and ordering ---------------------------------------------------------
   S32 find_next(const T& v, U32 start = 0) const
   {
      for (U32 i = start; i < mElementCount; i++)
         if (mArray[i] == v) return S32(i);
      return -1;
   }
   bool contains(const T& v) const { return find_next(v) >= 0; }
   template <class Less> void sort(Less less) { std::stable_sort(begin(), end(), less); }
   /// qsort-style ordering with a comparison returning <0, 0, >0.
   void sort(int (*cmp)(const T*, const T*))
   {
      std::stable_sort(begin(), end(), [cmp](const T& a, const T& b) { return cmp(&a, &b) < 0; });
   }
   void reverse() { std::reverse(begin(), end()); }
   void swap(Vector& o)
   {
      std::swap(mElementCount, o.mElementCount);
      std::swap(mArraySize, o.mArraySize);
      std::swap(mArray, o.mArray);
   }

private:
   static U32 roundUp(U32 n) { return (n + (GrowStep - 1)) & ~U32(GrowStep - 1); }
   void grow(U32 needed)
   {
      U64 want = U64(mArraySize) * 2;
      if (want < needed) want = needed;
      const U64 largest = U64(0xFFFFFFFFu) & ~U64(GrowStep - 1);
      reallocate(U32(want > largest ? (needed > largest ? needed : largest) : roundUp(U32(want))));
   }
   void reallocate(U32 newCap)
   {
      T* fresh = static_cast<T*>(::operator new(sizeof(T) * size_t(newCap)));
      if (mArray)
      {
         if constexpr (std::is_trivially_copyable_v<T>)
            std::memcpy((void*)fresh, (const void*)mArray, sizeof(T) * mElementCount);
         else
            for (U32 i = 0; i < mElementCount; i++)
            {
               new (&fresh[i]) T(std::move(mArray[i]));
               mArray[i].~T();
            }
         ::operator delete((void*)mArray);
      }
      mArray = fresh;
      mArraySize = newCap;
   }
   void insertMove(U32 index, T&& v)
   {
      if (index > mElementCount) index = mElementCount;
      if (mElementCount == mArraySize) grow(mElementCount + 1);
      if constexpr (std::is_trivially_copyable_v<T>)
      {
         std::memmove((void*)&mArray[index + 1], (const void*)&mArray[index], sizeof(T) * (mElementCount - index));
         new (&mArray[index]) T(std::move(v));
      }
      else
      {
         if (index == mElementCount)
            new (&mArray[index]) T(std::move(v));
         else
         {
            new (&mArray[mElementCount]) T(std::move(mArray[mElementCount - 1]));
            for (U32 i = mElementCount - 1; i > index; i--) mArray[i] = std::move(mArray[i - 1]);
            mArray[index] = std::move(v);
         }
      }
      mElementCount++;
   }
   void destroyRange(U32 from, U32 to)
   {
      if constexpr (!std::is_trivially_destructible_v<T>)
         for (U32 i = from; i < to; i++) mArray[i].~T();
   }
   void freeStorage()
   {
      destroyRange(0, mElementCount);
      if (mArray) ::operator delete((void*)mArray);
      mArray = nullptr;
      mElementCount = mArraySize = 0;
   }

   U32 mElementCount = 0;
   U32 mArraySize = 0;
   T*  mArray = nullptr;
};
