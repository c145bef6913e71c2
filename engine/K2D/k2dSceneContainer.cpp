// The wrapping bin grid of a scene.
#include "K2D/k2dObjectMarkers.h"
#include "K2D/k2dSceneContainer.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "platform/platformAssert.h"
#include "platform/profiler.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{
// Counts from 1, so an object whose list id is 0 belongs to no list yet.
U32 newStaleListId()
{
   static U32 lists = 0;
   return ++lists;
}
} // namespace

// Stands in for a reference in objects kept on the always-scope list. Its address tells them apart
// from objects in bins, while being non-null still marks them as entered. Its piece pointer is
// null, so code that follows references must test for it first.
k2dSceneBinReference *k2dSceneContainer::getAlwaysScopeMarker()
{
   static k2dSceneBinReference marker = {nullptr, nullptr, nullptr, 0, 0};
   return &marker;
}

namespace
{
/// A rectangle by its edges, as RectF::intersectWith computes them.
struct Edges
{
   F32 left, top, right, bottom;
   explicit Edges(const RectF &r)
      : left(r.point.x), top(r.point.y), right(r.point.x + r.extent.x), bottom(r.point.y + r.extent.y)
   {
   }
};

/// The same answer as RectF::intersectWith on a copy of a, for the rectangle with edges b,
/// without writing the clipped rectangle (and without a branch).
inline bool overlaps(const Edges &a, F32 bLeft, F32 bTop, F32 bRight, F32 bBottom)
{
   const F32 left = getMax(a.left, bLeft);
   const F32 top = getMax(a.top, bTop);
   const F32 right = getMin(a.right, bRight);
   const F32 bottom = getMin(a.bottom, bBottom);
   // Both tests are strict, so rectangles that merely touch do not overlap: 0 to 10 against 10 to
   // 20 leaves a width of 0.
   return (right - left > 0.0f) & (bottom - top > 0.0f);
}

/// One bit per filled slot of the piece whose rectangle overlaps a (overlaps() for each).
inline U32 overlapMask(const Edges &a, const k2dBinChunk &chunk)
{
   // Bit i stands for slot i, so the capacity may not exceed 32.
   U32 mask = 0;
#ifdef __SSE2__
   // _mm_max_ps(x, y) is x > y ? x : y and _mm_min_ps(x, y) is x < y ? x : y, as getMax and
   // getMin: the lanes give overlaps()' answers bit for bit.
   const __m128 left = _mm_set1_ps(a.left), top = _mm_set1_ps(a.top), right = _mm_set1_ps(a.right),
                bottom = _mm_set1_ps(a.bottom), zero = _mm_setzero_ps();
   // Four slots at a time: the capacity has to be a multiple of four, and the aligned loads need
   // the edge arrays on 16-byte boundaries.
   for (U32 i = 0; i < k2dBinChunk::Capacity; i += 4)
   {
      const __m128 w = _mm_sub_ps(_mm_min_ps(right, _mm_load_ps(chunk.mRight + i)),
                                  _mm_max_ps(left, _mm_load_ps(chunk.mLeft + i)));
      const __m128 h = _mm_sub_ps(_mm_min_ps(bottom, _mm_load_ps(chunk.mBottom + i)),
                                  _mm_max_ps(top, _mm_load_ps(chunk.mTop + i)));
      // The mask of four lanes is moved to its slots: lanes 0 and 2 at i = 4 set bits 4 and 6.
      mask |= U32(_mm_movemask_ps(_mm_and_ps(_mm_cmpgt_ps(w, zero), _mm_cmpgt_ps(h, zero)))) << i;
   }
#else
   for (U32 i = 0; i < k2dBinChunk::Capacity; i++)
      mask |= U32(overlaps(a, chunk.mLeft[i], chunk.mTop[i], chunk.mRight[i], chunk.mBottom[i])) << i;
#endif
   // Slots below mStart are empty.
   return mask & (~0u << chunk.mStart);
}

/// Calls visit for each object of a bin's packed list, newest first (holes skipped).
template <typename Visit> inline void forEachEntry(const k2dBinChunk *chunk, Visit &&visit)
{
   // packEntry() fills a piece from its last slot down and puts new pieces at the head, so walking
   // forwards gives the newest first. mpNext is read after the visits, so a visit must not release
   // the piece being walked.
   for (; chunk; chunk = chunk->mpNext)
      for (U32 slot = chunk->mStart; slot < k2dBinChunk::Capacity; slot++)
         if (k2dSceneObject *o = chunk->mpSceneObject[slot])
            visit(o);
}
} // namespace

k2dSceneContainer::k2dSceneContainer()
   : mOwner(nullptr), mBinSize(20.0f), mBinCount(0), mTotalSize(0.0f), mFreeList(nullptr),
     mBinChunks(nullptr), mFreeChunks(nullptr), mOverflowChunks(nullptr), mOverflowCount(0), mQueryStamp(1),
     mReferencesInUse(0)
{
   mStaleListId = newStaleListId();
}

k2dSceneContainer::~k2dSceneContainer()
{
   freeAll();
}

// Returns the container to the state before initialise(), apart from owner and sizes. The objects
// themselves are not touched, so their reference pointers are not cleared here.
void k2dSceneContainer::freeAll()
{
   for (U32 i = 0; i < mReferenceBlocks.size(); i++)
      delete[] mReferenceBlocks[i];
   mReferenceBlocks.clear();
   // The free entries live inside the blocks just deleted, so dropping the head is enough.
   mFreeList = nullptr;
   for (U32 i = 0; i < mChunkBlocks.size(); i++)
      delete[] mChunkBlocks[i];
   mChunkBlocks.clear();
   mFreeChunks = nullptr;
   // The table comes from calloc, so it goes back through free and not delete[].
   std::free(mBinChunks);
   mBinChunks = nullptr;
   mOverflowChunks = nullptr;
   mOverflowCount = 0;
   mReferencesInUse = 0;
   mStaleBinRects.clear();
   // A new id makes the slots that objects still remember from the old list meaningless, without
   // visiting those objects.
   mStaleListId = newStaleListId();
   mDeferredMoves.clear();
}

void k2dSceneContainer::initialise(k2dSceneGraph *owner, F32 binSize, U32 binCount)
{
   // The old table and pools go first, so a second call starts clean instead of leaking them.
   freeAll();
   mOwner = owner;
   mBinSize = binSize;
   mBinCount = binCount;
   // The distance after which positions wrap: 64 bins of 20 units give 1280.
   mTotalSize = binSize * F32(binCount);
   // The bin table starts zeroed, and a large container touches only the bins objects reach:
   // zeroed pages from the system cost nothing until they are used, where clearing 4096x4096
   // bins up front would write a great deal before the first object is read.
   const size_t bins = size_t(binCount) * binCount;
   mBinChunks = static_cast<k2dBinChunk **>(std::calloc(bins, sizeof(k2dBinChunk *)));
   AssertISV(mBinChunks, "k2dSceneContainer: out of memory for the bins");
}

k2dDebugStats &k2dSceneContainer::stats()
{
   // A container without a scene counts into its own statistics.
   return mOwner ? mOwner->getCurrentStats() : mLocalStats;
}

//-----------------------------------------------------------------------------
// Pool
//-----------------------------------------------------------------------------

void k2dSceneContainer::addSceneReferenceBlock()
{
   PROFILE_SCOPE(k2dSceneContainer_addSceneReferenceBlock);
   k2dSceneBinReference *block = new k2dSceneBinReference[ReferenceBlockSize];
   memset(static_cast<void *>(block), 0, sizeof(k2dSceneBinReference) * ReferenceBlockSize);
   mReferenceBlocks.push_back(block);
   // Each entry is pushed on the free list, so the last of the block is handed out first.
   for (U32 i = 0; i < ReferenceBlockSize; i++)
   {
      block[i].mpNextObjectReference = mFreeList;
      mFreeList = &block[i];
   }
   // Pieces grow with the references (one piece per four references), so that a scene whose
   // references fit needs no new piece block while its objects move between bins.
   addChunkBlock();
}

// Gives out a reference with its object link cleared. The caller fills in the object, and
// packEntry() fills in the piece, slot and bin.
k2dSceneBinReference *k2dSceneContainer::allocateSceneBinReference()
{
   if (!mFreeList)
      addSceneReferenceBlock();
   k2dSceneBinReference *ref = mFreeList;
   mFreeList = ref->mpNextObjectReference;
   ref->mpNextObjectReference = nullptr;
   mReferencesInUse++;
   return ref;
}

// Takes a pool reference that unpackEntry() has already dealt with: the piece pointer is dropped
// here, and mpNextObjectReference now links the free list.
void k2dSceneContainer::freeSceneBinReference(k2dSceneBinReference *ref)
{
   ref->mpSceneObject = nullptr;
   ref->mpChunk = nullptr;
   ref->mpNextObjectReference = mFreeList;
   mFreeList = ref;
   mReferencesInUse--;
}

void k2dSceneContainer::addChunkBlock()
{
   // Zeroed: the empty slots a query tests along with the filled ones hold plain numbers.
   k2dBinChunk *block = new k2dBinChunk[ChunkBlockSize];
   memset(static_cast<void *>(block), 0, sizeof(k2dBinChunk) * ChunkBlockSize);
   mChunkBlocks.push_back(block);
   for (U32 i = 0; i < ChunkBlockSize; i++)
   {
      block[i].mpNext = mFreeChunks;
      mFreeChunks = &block[i];
   }
}

k2dBinChunk *k2dSceneContainer::allocateChunk()
{
   if (!mFreeChunks)
      addChunkBlock();
   k2dBinChunk *chunk = mFreeChunks;
   mFreeChunks = chunk->mpNext;
   chunk->mpNext = nullptr;
   chunk->mpPrevious = nullptr;
   // A start equal to the capacity means empty, as slots are used from the top down. Rectangles
   // from an earlier use may remain, which is why overlapMask() cuts off the slots below the
   // start.
   chunk->mStart = k2dBinChunk::Capacity;
   chunk->mLive = 0;
   return chunk;
}

// Puts the object in the next slot down of the bin's first piece. With capacity C the first entry
// takes slot C - 1. Holes left by removed entries are not filled again, which keeps the
// newest-first order. The slot's rectangle is not written here; refreshStaleBinRects() does that.
void k2dSceneContainer::packEntry(U32 bin, k2dSceneBinReference *ref)
{
   k2dBinChunk *&head = chunkHead(bin);
   // A start of 0 means that every slot has been used, even if some are holes by now.
   if (!head || head->mStart == 0)
   {
      k2dBinChunk *chunk = allocateChunk();
      chunk->mpNext = head;
      if (head)
         head->mpPrevious = chunk;
      head = chunk;
   }
   const U32 slot = --head->mStart;
   head->mpSceneObject[slot] = ref->mpSceneObject;
   head->mLive++;
   // The reference remembers its place, so unpackEntry() needs no search.
   ref->mpChunk = head;
   ref->mSlot = slot;
   ref->mBin = bin;
}

// Leaves a hole by clearing the slot, and unlinks the piece when its last live entry goes. The
// hole keeps its old rectangle, so a rectangle test can still hit it and the object pointer has to
// be checked.
void k2dSceneContainer::unpackEntry(k2dSceneBinReference *ref)
{
   k2dBinChunk *chunk = ref->mpChunk;
   ref->mpChunk = nullptr;
   chunk->mpSceneObject[ref->mSlot] = nullptr;
   if (--chunk->mLive != 0)
      return;
   (chunk->mpPrevious ? chunk->mpPrevious->mpNext : chunkHead(ref->mBin)) = chunk->mpNext;
   if (chunk->mpNext)
      chunk->mpNext->mpPrevious = chunk->mpPrevious;
   // mpPrevious may stay as it is, because allocateChunk() clears it.
   chunk->mpNext = mFreeChunks;
   mFreeChunks = chunk;
}

//-----------------------------------------------------------------------------
// Ranges
//-----------------------------------------------------------------------------

F32 k2dSceneContainer::wrap(F32 v) const
{
   // fmod gives a value smaller than the grid's extent back unchanged.
   F32 w = v > -mTotalSize && v < mTotalSize ? v : std::fmod(v, mTotalSize);
   // With an extent of 1280, -30 becomes 1250. A tiny negative value such as -0.000001 rounds to
   // 1280 itself when the extent is added, which would name a bin past the end, so it is pulled
   // back to 1279.99.
   if (w < 0.0f)
   {
      w += mTotalSize;
      if (w >= mTotalSize)
         w = mTotalSize - 0.01f;
   }
   return w;
}

// Gives the bins of an interval as a rising range that may run past the last bin, with binIndex()
// taking such values. With 64 bins of 20, the interval -30 to 10 starts in bin 62 and ends in bin
// 0, which becomes 64: bins 62, 63 and 0.
void k2dSceneContainer::getWrappedAxisRange(F32 a, F32 b, S32 &minBin, S32 &maxBin) const
{
   // A non-finite interval never makes a bin index: it covers the whole axis.
   if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(b - a) || b - a >= mTotalSize)
   {
      // An interval as long as the grid or longer gets exactly mBinCount bins, beginning at the
      // bin of a, or at 0 when a is not finite.
      minBin = std::isfinite(a) ? binOf(wrap(a)) : 0;
      maxBin = minBin + S32(mBinCount) - 1;
      return;
   }
   const F32 wa = wrap(a), wb = wrap(b);
   minBin = binOf(wa);
   maxBin = binOf(wb);
   // A start that wraps to a higher place than the end means the interval crosses the seam. From 5
   // to 1284 on an extent of 1280 this gives 0 to 64, so bin 0 comes up twice; the query stamp
   // keeps an object from being reported twice.
   if (a != b && wa > wb)
      maxBin += S32(mBinCount);
}

k2dBinRange k2dSceneContainer::getBinRange(const RectF &rect) const
{
   k2dBinRange r;
   getAxisRange(rect.point.x, rect.point.x + rect.extent.x, r.minX, r.maxX);
   getAxisRange(rect.point.y, rect.point.y + rect.extent.y, r.minY, r.maxY);
   return r;
}

//-----------------------------------------------------------------------------
// Entering, removing, relocating
//-----------------------------------------------------------------------------

void k2dSceneContainer::enterObject(k2dSceneObject *object)
{
   // Moves still queued go in first, so the entries of a bin keep the order in which the calls
   // were made.
   applyDeferredMoves();
   enterObject(object, getBinRange(object->mWorldBinRectangle));
}

// Sends the object to one of three places: the always-scope list, the overflow list for very large
// ranges, or a reference in each bin of its range. Any earlier references must have been released,
// since mpFirstBinReference is overwritten.
void k2dSceneContainer::enterObject(k2dSceneObject *object, const k2dBinRange &range)
{
   if (object->mAlwaysInScope)
   {
      mAlwaysScopeList.push_back(object);
      object->mpFirstBinReference = getAlwaysScopeMarker();
      return;
   }
   object->mBinRange = range;
   if (isOverflowRange(range))
   {
      // One of the object's own references is enough here. The rectangle is not marked stale,
      // because collision searches test overflow objects on their own rectangle.
      k2dSceneBinReference *ref = takeReference(object, 0, true);
      packEntry(OverflowBin, ref);
      mOverflowCount++;
      object->mpFirstBinReference = ref;
      return;
   }
   k2dSceneBinReference *last = nullptr;
   // The cells are counted in 64 bits, so a wide range cannot overflow the product.
   const bool useOwn = S64(range.maxX - range.minX + 1) * S64(range.maxY - range.minY + 1) <= InlineReferences;
   U32 index = 0;
   for (S32 y = range.minY; y <= range.maxY; y++)
      for (S32 x = range.minX; x <= range.maxX; x++)
      {
         k2dSceneBinReference *ref = takeReference(object, index++, useOwn);
         packEntry(binIndex(x, y), ref);
         // The references are chained through the object, so releasing it needs no look at the
         // bins.
         if (last)
            last->mpNextObjectReference = ref;
         else
            object->mpFirstBinReference = ref;
         last = ref;
      }   // The packed rectangles are written before the next collision search reads them.
   markBinRectsStale(object);
}

// An object goes to the overflow list when it covers more than 1/64 of the bins, with that limit
// held between InlineReferences and MaxOverflowThreshold. For 64 x 64 bins the share is 64 cells:
// if the bounds leave it alone, 64 cells stay in the bins and 65 do not.
bool k2dSceneContainer::isOverflowRange(const k2dBinRange &range) const
{
   const U64 n = mBinCount, cells = U64(S64(range.maxX) - range.minX + 1) * U64(S64(range.maxY) - range.minY + 1);
   U64 threshold = n * n / 64;
   if (threshold > MaxOverflowThreshold)
      threshold = MaxOverflowThreshold;
   if (threshold < InlineReferences)
      threshold = InlineReferences;
   return cells > threshold;
}

// Takes a reference from the object itself or from the pool. With useOwn the index must be below
// InlineReferences. Both kinds count as in use, and releaseReferences() takes both off again.
k2dSceneBinReference *k2dSceneContainer::takeReference(k2dSceneObject *object, U32 index, bool useOwn)
{
   k2dSceneBinReference *ref;
   if (useOwn)
   {
      ref = &object->mOwnBinReferences[index];
      ref->mpNextObjectReference = nullptr;
      mReferencesInUse++;
   }
   else
      ref = allocateSceneBinReference();
   ref->mpSceneObject = object;
   return ref;
}

bool k2dSceneContainer::isOwnReference(const k2dSceneObject *object, const k2dSceneBinReference *ref)
{
   // The address alone tells an object's own reference from a pooled one, which decides how it is
   // given back.
   return ref >= object->mOwnBinReferences && ref < object->mOwnBinReferences + InlineReferences;
}

void k2dSceneContainer::removeSceneObject(k2dSceneObject *object)
{
   applyDeferredMoves();
   removeEnteredObject(object);
}

// Removes without applying queued moves first; removeSceneObject() does that before it calls. An
// object that was not entered has no references, so the release loop does nothing.
void k2dSceneContainer::removeEnteredObject(k2dSceneObject *object)
{
   if (object->mAlwaysInScope && object->mpFirstBinReference == getAlwaysScopeMarker())
   {
      for (U32 i = 0; i < mAlwaysScopeList.size(); i++)
         if (mAlwaysScopeList[i] == object)
         {
            // The last entry fills the gap, so removal does not keep the list's order.
            mAlwaysScopeList[i] = mAlwaysScopeList.last();
            mAlwaysScopeList.pop_back();
            object->mpFirstBinReference = nullptr;
            return;
         }
      Con::printWarning("k2dSceneContainer::removeSceneObject() - Object 'Always Scope' but not in Scope-List! (%s)",
                        object->getIdString());
      return;
   }
   if (object->mpFirstBinReference == getAlwaysScopeMarker())
   {
      // The flag was cleared after the object was entered: it still sits in the list.
      for (U32 i = 0; i < mAlwaysScopeList.size(); i++)
         if (mAlwaysScopeList[i] == object)
         {
            mAlwaysScopeList[i] = mAlwaysScopeList.last();
            mAlwaysScopeList.pop_back();
            break;
         }
      object->mpFirstBinReference = nullptr;
      return;
   }
   // Comes before the references go, because refreshStaleBinRects() follows the references of
   // every object still listed.
   forgetStaleBinRects(object);
   releaseReferences(object);
}

// Takes the object out of its bins or the overflow list and gives its references back. The
// prefetches are hints and do not affect the result.
void k2dSceneContainer::releaseReferences(k2dSceneObject *object)
{
   k2dSceneBinReference *ref = object->mpFirstBinReference;
   object->mpFirstBinReference = nullptr;
   // The object's own references and then the pieces are asked for first, so that their
   // cache misses overlap.
   const char *own = reinterpret_cast<const char *>(object->mOwnBinReferences);
   for (U32 offset = 0; offset < sizeof(object->mOwnBinReferences); offset += 64)
      __builtin_prefetch(own + offset);
   for (const k2dSceneBinReference *r = ref; r; r = r->mpNextObjectReference)
   {
      __builtin_prefetch(r->mpChunk, 1);
      __builtin_prefetch(&r->mpChunk->mpSceneObject[r->mSlot], 1);
   }
   while (ref)
   {
      // Saved first, since freeSceneBinReference() reuses the link for the free list.
      k2dSceneBinReference *nextOfObject = ref->mpNextObjectReference;
      if (ref->mBin == OverflowBin)
         mOverflowCount--;
      unpackEntry(ref);
      if (isOwnReference(object, ref))
      {
         ref->mpSceneObject = nullptr;
         ref->mpChunk = nullptr;
         mReferencesInUse--;
      }
      else
         freeSceneBinReference(ref);
      ref = nextOfObject;
   }
}

// Brings the bins in line with the object's rectangle. True means the object was entered, moved or
// queued for a move; false means that it is disabled, always in scope or still in the same bins.
bool k2dSceneContainer::relocateObject(k2dSceneObject *object)
{
   K2D_OBJECT_PROFILE_SCOPE(k2dSceneContainer_BinRelocation);
   if (!object->isEnabled())
      return false;
   if (!object->mpFirstBinReference)
   {
      enterObject(object);
      return true;
   }
   if (object->mpFirstBinReference == getAlwaysScopeMarker())
      return false;
   const k2dBinRange range = getBinRange(object->mWorldBinRectangle);
   // The usual case of a small move: the references stay and just the packed rectangles need
   // renewing.
   if (range == object->mBinRange)
   {
      markBinRectsStale(object);
      return false;
   }
   stats().objectBinRelocations++;
   // While moves are deferred the bins are left alone. An object that moves twice is queued twice,
   // and as the queue runs in order, the later range is the one it ends up with.
   if (mDeferDepth)
   {
      // The object keeps its old references until the queue is applied; its range is the
      // new one already, so that a second move in the meantime compares with it.
      object->mBinRange = range;
      mDeferredMoves.push_back({object, range});
      return true;
   }
   // The object stays in the list of stale packed rectangles: entering marks it again.
   releaseReferences(object);
   enterObject(object, range);
   return true;
}

void k2dSceneContainer::applyQueuedMoves()
{
   // Two stages ahead of the move being made: first the object's references and the bin
   // table's entries of its new range, then (those having arrived) the pieces they name.
   enum { Near = 4, Far = 8 };
   const U32 count = mDeferredMoves.size();
   auto forNewBins = [&](const DeferredMove &m, auto &&visit) {
      const k2dBinRange &r = m.range;
      // Larger objects are left to the move itself.
      if (S64(r.maxX - r.minX + 1) * S64(r.maxY - r.minY + 1) > InlineReferences)
         return;
      for (S32 y = r.minY; y <= r.maxY; y++)
         for (S32 x = r.minX; x <= r.maxX; x++)
            visit(binIndex(x, y));
   };
   for (U32 i = 0; i < count; i++)
   {
      // Move 8 is looked at when i is 0, its pieces are fetched when i is 4, and it is made when i
      // is 8.
      if (i + Far < count)
      {
         const DeferredMove &m = mDeferredMoves[i + Far];
         __builtin_prefetch(&m.object->mpFirstBinReference);
         const char *own = reinterpret_cast<const char *>(m.object->mOwnBinReferences);
         for (U32 offset = 0; offset < sizeof(m.object->mOwnBinReferences); offset += 64)
            __builtin_prefetch(own + offset);
         forNewBins(m, [&](U32 bin) { __builtin_prefetch(&mBinChunks[bin]); });
      }
      if (i + Near < count)
      {
         const DeferredMove &m = mDeferredMoves[i + Near];
         // The marker has no piece, so the walk must stop before following it.
         for (const k2dSceneBinReference *r = m.object->mpFirstBinReference;
              r && r != getAlwaysScopeMarker(); r = r->mpNextObjectReference)
         {
            __builtin_prefetch(r->mpChunk, 1);
            __builtin_prefetch(&r->mpChunk->mpSceneObject[r->mSlot], 1);
         }
         // The bin table is read here, four moves after its entries were asked for. An empty bin
         // has no piece to fetch.
         forNewBins(m, [&](U32 bin) {
            if (const k2dBinChunk *head = mBinChunks[bin])
               __builtin_prefetch(head, 1);
         });
      }
      const DeferredMove &m = mDeferredMoves[i];
      releaseReferences(m.object);
      // The overload with a range is used because the other one applies the queue first and would
      // come back here.
      enterObject(m.object, m.range);
   }
   mDeferredMoves.clear();
}

void k2dSceneContainer::markBinRectsStale(k2dSceneObject *object)
{
   // Read from the object alone: the list is touched only to add it.
   if (object->mStaleBinRectSlot >= 0 && object->mStaleBinRectList == mStaleListId)
      return;
   // The slot is the index the object is about to get, so it is taken before the push.
   object->mStaleBinRectSlot = S32(mStaleBinRects.size());
   object->mStaleBinRectList = mStaleListId;
   mStaleBinRects.push_back(object);
}

void k2dSceneContainer::forgetStaleBinRects(k2dSceneObject *object)
{
   const S32 slot = object->mStaleBinRectSlot;
   object->mStaleBinRectSlot = -1;
   // A slot from another list (before the bins were laid out again, or of another scene)
   // names nothing here.
   if (slot < 0 || object->mStaleBinRectList != mStaleListId || U32(slot) >= mStaleBinRects.size() ||
       mStaleBinRects[slot] != object)
      return;
   mStaleBinRects[slot] = mStaleBinRects.last();
   mStaleBinRects[slot]->mStaleBinRectSlot = slot;
   mStaleBinRects.pop_back();
}

// Copies each listed object's rectangle into the slots of all its references, so a collision
// search can test the packed copies without reading the objects. Queued moves have to be applied
// before this, as they change the slots.
void k2dSceneContainer::refreshStaleBinRects()
{
   for (U32 i = 0; i < mStaleBinRects.size(); i++)
   {
      k2dSceneObject *object = mStaleBinRects[i];
      object->mStaleBinRectSlot = -1;
      for (k2dSceneBinReference *ref = object->mpFirstBinReference; ref; ref = ref->mpNextObjectReference)
         ref->mpChunk->setRect(ref->mSlot, object->mWorldBinRectangle);
   }
   mStaleBinRects.clear();
}

//-----------------------------------------------------------------------------
// Queries
//-----------------------------------------------------------------------------

bool k2dSceneContainer::skip(k2dSceneObject *o, U32 layerMask, U32 groupMask, bool showInvisible,
                             bool requirePickable, k2dSceneObject *excluded)
{
   // These tests come before the stamp and so run again in every bin the object shares with the
   // query.
   if (o == excluded || !o->isEnabled() || o->mDeletePending || (requirePickable && !o->mPickable) ||
       (!showInvisible && !o->mVisible))
      return true;
   // An object in several bins is handled once: the stamp is raised for each query, and an equal
   // key means it was met before.
   if (o->mContainerSequenceKey == mQueryStamp)
      return true;
   // Set before the masks are tested, so an object they reject is turned away by the key in later
   // bins.
   o->mContainerSequenceKey = mQueryStamp;
   return (groupMask & o->mGraphGroupMask) == 0 || (layerMask & o->mLayerMask) == 0;
}

U32 k2dSceneContainer::findObjects(const RectF &rect, U32 layerMask, U32 groupMask, bool showInvisible,
                                   bool requirePickable, FindCallback callback, void *userData,
                                   k2dSceneObject *excluded, bool testClipRects)
{
   // The queue is emptied before any bin is read, since queued objects still sit in their old
   // bins.
   applyDeferredMoves();
   mQueryStamp++;
   U32 count = 0;
   k2dDebugStats &st = stats();
   auto visit = [&](k2dSceneObject *o) {
      if (skip(o, layerMask, groupMask, showInvisible, requirePickable, excluded))
         return;
      // intersectWith() clips the rectangle it is called on, so each object gets a fresh copy.
      RectF r = rect;
      if (!r.intersectWith(testClipRects ? o->mWorldClipRectangle : o->mWorldBinRectangle))
         return;
      callback(o, userData);
      count++;
   };
   // Before initialise() there is no table, and the search covers just the two lists.
   if (mBinChunks)
   {
      const k2dBinRange range = getBinRange(rect);
      for (S32 y = range.minY; y <= range.maxY; y++)
         for (S32 x = range.minX; x <= range.maxX; x++)
         {
            st.objectBinSearches++;
            forEachEntry(mBinChunks[binIndex(x, y)], visit);
         }
   }
   st.objectBinSearches += mOverflowCount;
   forEachEntry(mOverflowChunks, visit);
   // These objects get no rectangle test: once skip() lets them through they are reported,
   // wherever rect is.
   for (U32 i = 0; i < mAlwaysScopeList.size(); i++)
   {
      st.objectBinSearches++;
      k2dSceneObject *o = mAlwaysScopeList[i];
      if (skip(o, layerMask, groupMask, showInvisible, requirePickable, excluded))
         continue;
      callback(o, userData);
      count++;
   }
   return count;
}

// Writes the hit time and normal to the object, and only on a hit, so the callback can read them
// from there.
bool k2dSceneContainer::lineHit(k2dSceneObject *object, const Point2F &start, const Point2F &end)
{
   Point2F normal(0, 0);
   F32 t = 0.0f;
   if (!object->mPhysics.lineTest(start, end, normal, t))
      return false;
   object->mPickHitTime = t;
   object->mPickHitNormal = normal;
   return true;
}

void k2dSceneContainer::lineVisitBin(S32 x, S32 y, const Point2F &start, const Point2F &end, U32 layerMask,
                                     U32 groupMask, bool showInvisible, FindCallback callback, void *userData,
                                     k2dSceneObject *excluded, U32 &count)
{
   stats().objectBinSearches++;
   forEachEntry(mBinChunks[binIndex(x, y)], [&](k2dSceneObject *o) {
      if (skip(o, layerMask, groupMask, showInvisible, true, excluded))
         return;
      // The cheap box test spares the exact line test for objects that are in the bin but away
      // from the line.
      const RectF &b = o->mWorldBinRectangle;
      F32 entry;
      if (!lineIntersectsBox2D(start, end, b.point, b.point + b.extent, entry))
         return;
      if (!lineHit(o, start, end))
         return;
      callback(o, userData);
      count++;
   });
}

// Searches the overflow list first and then the bins the segment crosses, choosing the bins by the
// shape of the walk. The always-scope list is not searched. Each callback finds its object's hit
// data already stored by lineHit().
U32 k2dSceneContainer::findObjectsOnLine(const Point2F &startIn, const Point2F &endIn, U32 layerMask,
                                         U32 groupMask, bool showInvisible, FindCallback callback, void *userData,
                                         k2dSceneObject *excluded)
{
   applyDeferredMoves();
   mQueryStamp++;
   U32 count = 0;
   forEachEntry(mOverflowChunks, [&](k2dSceneObject *o) {
      if (skip(o, layerMask, groupMask, showInvisible, true, excluded))
         return;
      if (!lineHit(o, startIn, endIn))
         return;
      callback(o, userData);
      count++;
   });
   // A segment that is not finite has no usable path through the bins, so the search ends after
   // the overflow list.
   if (!mBinChunks || !k2dIsFinite(startIn) || !k2dIsFinite(endIn))
      return count;

   // Hit times run from the caller's start; only the walk is oriented towards increasing x.
   Point2F s = startIn, e = endIn;
   if (s.x > e.x)
   {
      s = endIn;
      e = startIn;
   }
   S32 minX, maxX, minY, maxY;
   getAxisRange(s.x, e.x, minX, maxX);
   getAxisRange(getMin(s.y, e.y), getMax(s.y, e.y), minY, maxY);
   const S32 n = S32(mBinCount);
   auto visitColumn = [&](S32 column, S32 rowMin, S32 rowMax) {
      for (S32 y = rowMin; y <= rowMax; y++)
         lineVisitBin(column, y, startIn, endIn, layerMask, groupMask, showInvisible, callback, userData,
                      excluded, count);
   };
   // A segment within one column, a vertical one included, visits that column's rows.
   if (minX == maxX)
      visitColumn(minX, minY, maxY);
   else if (minY == maxY)
   {
      // Likewise within one row: no cutting is needed, as each column has the same single row.
      for (S32 x = minX; x <= maxX; x++)
         lineVisitBin(x, minY, startIn, endIn, layerMask, groupMask, showInvisible, callback, userData, excluded,
                      count);
   }
   else if (maxX - minX + 1 >= n || !std::isfinite(e.x - s.x) || e.x - s.x >= mTotalSize)
   {
      // The segment spans the whole wrap along x: every column over the segment's rows.
      for (S32 x = minX; x < minX + n; x++)
         visitColumn(x, minY, maxY);
   }
   else
   {
      // Cut at each vertical bin boundary; each piece visits its column between its y ends.
      const F32 dx = e.x - s.x, dy = e.y - s.y;
      F32 pieceStart = s.x;
      // With bins of 20, the segment from (5, 0) to (45, 40) is cut at x = 20 and 40. Its pieces
      // span y 0 to 15, 15 to 35 and 35 to 40, so column 0 visits row 0, column 1 rows 0 and 1,
      // and column 2 rows 1 and 2.
      F32 boundary = (std::floor(s.x / mBinSize) + 1.0f) * mBinSize;
      const S32 columns = getMin(maxX - minX + 1, n + 1);
      for (S32 k = 0; k < columns; k++)
      {
         // The last piece runs to e.x itself, so rounding in the boundary sum cannot drop the end
         // of the segment.
         const F32 pieceEnd = k == columns - 1 ? e.x : getMin(e.x, boundary);
         const F32 y0 = s.y + dy * ((pieceStart - s.x) / dx);
         const F32 y1 = s.y + dy * ((pieceEnd - s.x) / dx);
         S32 rowMin, rowMax;
         // The y ends are sorted because the segment may run up or down.
         getAxisRange(getMin(y0, y1), getMax(y0, y1), rowMin, rowMax);
         visitColumn(minX + k, rowMin, rowMax);
         pieceStart = pieceEnd;
         boundary += mBinSize;
      }
   }
   return count;
}

// Stretches the object's rectangle along its movement in the elapsed time and reports the objects
// whose rectangles overlap the result. The stretched rectangle is handed back in swept, which is
// left unset when the object is disabled or does not send collisions.
U32 k2dSceneContainer::findPotentialCollisions(k2dSceneObject *object, F32 elapsed, FindCallback callback,
                                               void *userData, RectF &swept)
{
   if (!object->isEnabled() || !object->getCollisionActiveSend())
      return 0;
   swept = object->mWorldBinRectangle;
   Point2F d;
   const k2dPhysics &ph = object->mPhysics;
   // A forward-only object moves by its speed along its own (0, -1) direction, whatever way its
   // velocity points.
   if (ph.getForwardOnly())
   {
      const F32 speed = ph.getLinearVelocity().len();
      d = transformLocalToWorld(ph.getRotationMatrix(), Point2F(0, -speed * elapsed), Point2F(0, 0));
   }
   else
      d = ph.getLinearVelocity() * elapsed;
   // Moving left shifts the edge and widens by the same amount: x 10 with width 4 and a step of -3
   // becomes x 7 with width 7, covering 7 to 14. A step of +3 just widens it, covering 10 to 17.
   if (d.x < 0)
      swept.point.x += d.x;
   swept.extent.x += std::fabs(d.x);
   if (d.y < 0)
      swept.point.y += d.y;
   swept.extent.y += std::fabs(d.y);

   // The order matters: queued moves give objects new slots, the refresh then writes the
   // rectangles into those slots, and only then may the packed copies be searched.
   applyDeferredMoves();
   refreshStaleBinRects();
   mQueryStamp++;
   U32 count = 0;
   k2dDebugStats &st = stats();
   const Edges sweptEdges(swept);
   // The searching object's collision masks are held against the groups and layers of the others;
   // their own collision masks are not looked at.
   const U32 groups = object->mCollisionGroupMask, layers = object->mCollisionLayerMask;
   // The rectangle test comes first, on the packed copy: an object it rejects fails it in every
   // bin of this query, so the candidates and their order are those of testing it last.
   auto candidate = [&](k2dSceneObject *o) {
      // Unlike skip(), this does not ask whether the object is visible or pickable.
      if (o == object || !o->isEnabled() || o->mDeletePending || o->mContainerSequenceKey == mQueryStamp)
         return;
      o->mContainerSequenceKey = mQueryStamp;
      if ((o->mGraphGroupMask & groups) == 0 || (o->mLayerMask & layers) == 0)
         return;
      callback(o, userData);
      count++;
   };
   if (mBinChunks)
   {
      const k2dBinRange range = getBinRange(swept);
      for (S32 y = range.minY; y <= range.maxY; y++)
         for (S32 x = range.minX; x <= range.maxX; x++)
         {
            st.objectBinCollisionSearches++;
            // hits &= hits - 1 clears the lowest set bit, so a mask of binary 1010 visits slot 1
            // and then slot 3, newest first as in forEachEntry(). The null check is needed because
            // a hole keeps the rectangle of the entry that left it.
            for (const k2dBinChunk *chunk = mBinChunks[binIndex(x, y)]; chunk; chunk = chunk->mpNext)
               for (U32 hits = overlapMask(sweptEdges, *chunk); hits; hits &= hits - 1)
                  if (k2dSceneObject *o = chunk->mpSceneObject[__builtin_ctz(hits)])
                     candidate(o);
         }
   }
   // The overflow list's objects are tested on their own rectangles.
   forEachEntry(mOverflowChunks, [&](k2dSceneObject *o) {
      // Counted for each overflow object tested, where the loop above counts bins.
      st.objectBinCollisionSearches++;
      const Edges e(o->mWorldBinRectangle);
      if (overlaps(sweptEdges, e.left, e.top, e.right, e.bottom))
         candidate(o);
   });
   return count;
}
