#pragma once
// The broad phase of one scene: a square grid of bins that repeats in both directions
// (world positions wrap modulo the grid's extent). Objects are entered by their world bin
// rectangle through pooled bin references; rectangle, line and swept queries visit only
// the bins they cover and report each object once per query.
#include "K2D/k2dDebugStats.h"
#include "core/tVector.h"
#include "math/mPoint.h"
#include "math/mRect.h"

class k2dSceneObject;
class k2dSceneGraph;

struct k2dSceneBinReference;

/// A piece of a bin's packed list, the bin's only list of its objects. A bin's pieces hold
/// its objects newest first (every query walks them in that order): each piece fills from
/// its end towards mStart, and the newest piece leads. Each slot keeps the edges of its
/// object's bin rectangle (equal to the object's, so that collision queries can reject it
/// without reading the object), in columns that a query tests four at a time. A removed
/// entry leaves a hole (no object; its stale edges are ignored) so that the others stay
/// where they are; a piece goes back to the pool when its last entry leaves. The links and
/// counts lead, beside the first objects, so that a removal touches few cache lines.
struct alignas(64) k2dBinChunk
{
   enum { Capacity = 16 };
   k2dBinChunk *mpNext;
   k2dBinChunk *mpPrevious;   ///< none for the bin's first piece
   U32 mStart;
   U32 mLive;   ///< entries that are not holes
   k2dSceneObject *mpSceneObject[Capacity];
   alignas(16) F32 mLeft[Capacity];
   F32 mTop[Capacity], mRight[Capacity], mBottom[Capacity];
   void setRect(U32 slot, const RectF &rect)
   {
      mLeft[slot] = rect.point.x;
      mTop[slot] = rect.point.y;
      mRight[slot] = rect.point.x + rect.extent.x;
      mBottom[slot] = rect.point.y + rect.extent.y;
   }
};

/// One bin an object is entered in: its place in that bin's packed list. An object's
/// references are chained through mpNextObjectReference; the bins themselves are walked
/// through their packed lists only.
struct k2dSceneBinReference
{
   k2dSceneObject *mpSceneObject;
   k2dSceneBinReference *mpNextObjectReference;
   k2dBinChunk *mpChunk;
   U32 mSlot;
   U32 mBin;   ///< the bin's index, or k2dSceneContainer::OverflowBin
};

/// The bin range an object was entered with (unwrapped indices).
struct k2dBinRange
{
   S32 minX, minY, maxX, maxY;
   bool operator==(const k2dBinRange &o) const
   { return minX == o.minX && minY == o.minY && maxX == o.maxX && maxY == o.maxY; }
};

class k2dSceneContainer
{
public:
   typedef void (*FindCallback)(k2dSceneObject *object, void *userData);
   enum { ReferenceBlockSize = 4096, ChunkBlockSize = ReferenceBlockSize / 4 };
   /// The bin index of the list that holds objects too large for the bins: those whose range
   /// covers more than a 64th of the grid's bins (at most 1,024 bins, at least 9). Queries
   /// test them on their own rectangles, so each costs one reference and one test per query
   /// instead of one reference per bin.
   static constexpr U32 OverflowBin = ~0u;
   enum { MaxOverflowThreshold = 1024 };
   bool isOverflowRange(const k2dBinRange &range) const;
   /// An object entered in at most this many bins keeps its references in itself (a 32x32
   /// sprite in the default 20-unit bins covers 9 at most); a larger one takes them from
   /// the pool.
   enum { InlineReferences = 9 };

   k2dSceneContainer();
   virtual ~k2dSceneContainer();
   /// Changes with every search (each collision search of an object is one).
   U32 getQueryStamp() const { return mQueryStamp; }

   /// Frees every reference and the bins, then lays out a grid of binCount x binCount bins.
   void initialise(k2dSceneGraph *owner, F32 binSize, U32 binCount);

   void enterObject(k2dSceneObject *object);
   void removeSceneObject(k2dSceneObject *object);
   /// Re-files the object when its bin range changed; true when it moved.
   bool relocateObject(k2dSceneObject *object);

   /// Between these two calls (they nest) a relocation that changes an object's bins is
   /// queued and its new range kept as the object's, and the queue is applied in the order
   /// the relocations came, with the bins it touches asked of the cache ahead. Everything
   /// else that reads or changes the bins (queries, entering, removing) applies the queue
   /// first, so it sees what it would have seen with every relocation made at once.
   void beginDeferredMoves() { mDeferDepth++; }
   void endDeferredMoves()
   {
      if (mDeferDepth && --mDeferDepth == 0)
         applyDeferredMoves();
   }
   /// Makes every queued relocation now.
   void applyDeferredMoves()
   {
      if (!mDeferredMoves.empty())
         applyQueuedMoves();
   }
   U32 getDeferredMoveCount() const { return mDeferredMoves.size(); }

   U32 findObjects(const RectF &rect, U32 layerMask, U32 groupMask, bool showInvisible, bool requirePickable,
                   FindCallback callback, void *userData, k2dSceneObject *excluded = nullptr,
                   bool testClipRects = false);
   /// Objects whose physics the segment hits; each object's pick hit time and normal are set.
   U32 findObjectsOnLine(const Point2F &start, const Point2F &end, U32 layerMask, U32 groupMask,
                         bool showInvisible, FindCallback callback, void *userData,
                         k2dSceneObject *excluded = nullptr);
   U32 findPotentialCollisions(k2dSceneObject *object, F32 elapsed, FindCallback callback, void *userData,
                               RectF &sweptBounds);

   k2dSceneBinReference *allocateSceneBinReference();
   void freeSceneBinReference(k2dSceneBinReference *reference);
   void addSceneReferenceBlock();

   /// The bin range of a rectangle under this grid.
   k2dBinRange getBinRange(const RectF &rect) const;

   F32 getBinSize() const { return mBinSize; }
   U32 getBinCount() const { return mBinCount; }
   F32 getTotalSize() const { return mTotalSize; }
   /// References handed out of the pool (entered references, always-scope excluded).
   U32 getReferencesInUse() const { return mReferencesInUse; }
   U32 getOverflowCount() const { return mOverflowCount; }
   U32 getReferenceBlockCount() const { return mReferenceBlocks.size(); }
   U32 getAlwaysScopeCount() const { return mAlwaysScopeList.size(); }
   bool hasBins() const { return mBinChunks != nullptr; }

   /// The marker an always-in-scope object holds as its first bin reference.
   static k2dSceneBinReference *getAlwaysScopeMarker();

private:
   void getAxisRange(F32 a, F32 b, S32 &minBin, S32 &maxBin) const
   {
      // An ordered interval inside the grid's first extent needs no wrapping (NaN fails the
      // tests): the common case, with the same bins as the general one.
      if (a >= 0.0f && b < mTotalSize && a <= b)
      {
         minBin = binOf(a);
         maxBin = binOf(b);
         return;
      }
      getWrappedAxisRange(a, b, minBin, maxBin);
   }
   void getWrappedAxisRange(F32 a, F32 b, S32 &minBin, S32 &maxBin) const;
   F32 wrap(F32 v) const;
   S32 binOf(F32 wrapped) const
   {
      // Float rounding may land on the grid's end; with tiny bins the quotient may not even
      // fit an integer: it is clamped before it is converted.
      const F32 q = wrapped / mBinSize;
      return !(q < F32(mBinCount)) ? S32(mBinCount) - 1 : (q < 0.0f ? 0 : S32(q));
   }
   U32 binIndex(S32 x, S32 y) const { return U32(x) % mBinCount + mBinCount * (U32(y) % mBinCount); }
   k2dBinChunk *&chunkHead(U32 bin) { return bin == OverflowBin ? mOverflowChunks : mBinChunks[bin]; }
   /// Puts a new reference at the front of its bin's packed list. Its rectangle is written
   /// later, with the stale ones (the caller notes the object).
   void packEntry(U32 bin, k2dSceneBinReference *ref);
   /// Takes a reference out of its bin's packed list (the others keep their places).
   void unpackEntry(k2dSceneBinReference *ref);
   /// Notes that an object moved within its bins: its packed rectangles are refreshed before
   /// the next collision search reads them.
   void markBinRectsStale(k2dSceneObject *object);
   void forgetStaleBinRects(k2dSceneObject *object);
   /// Writes the current bin rectangle of every object noted as moved into its packed slots.
   void refreshStaleBinRects();
   k2dBinChunk *allocateChunk();
   void addChunkBlock();
   void enterObject(k2dSceneObject *object, const k2dBinRange &range);
   /// The next reference for an object being entered: its own while they last, else pooled.
   k2dSceneBinReference *takeReference(k2dSceneObject *object, U32 index, bool useOwn);
   static bool isOwnReference(const k2dSceneObject *object, const k2dSceneBinReference *ref);
   void removeEnteredObject(k2dSceneObject *object);
   /// Takes an entered object out of its bins (leaving its stale rectangle mark).
   void releaseReferences(k2dSceneObject *object);
   void applyQueuedMoves();
   void freeAll();
   k2dDebugStats &stats();
   bool skip(k2dSceneObject *object, U32 layerMask, U32 groupMask, bool showInvisible, bool requirePickable,
             k2dSceneObject *excluded);
   void lineVisitBin(S32 x, S32 y, const Point2F &start, const Point2F &end, U32 layerMask, U32 groupMask,
                     bool showInvisible, FindCallback callback, void *userData, k2dSceneObject *excluded, U32 &count);
   bool lineHit(k2dSceneObject *object, const Point2F &start, const Point2F &end);

   k2dSceneGraph *mOwner;
   F32 mBinSize;
   U32 mBinCount;
   F32 mTotalSize;
   Vector<k2dSceneBinReference *> mReferenceBlocks;
   k2dSceneBinReference *mFreeList;
   /// Each bin's packed list (its first piece).
   k2dBinChunk **mBinChunks;
   Vector<k2dBinChunk *> mChunkBlocks;
   k2dBinChunk *mFreeChunks;
   /// The packed list of the objects covering the whole grid, and how many it holds.
   k2dBinChunk *mOverflowChunks;
   U32 mOverflowCount;
   Vector<k2dSceneObject *> mAlwaysScopeList;
   /// Objects whose packed rectangles are older than their bin rectangle.
   Vector<k2dSceneObject *> mStaleBinRects;
   /// Names this list apart from the ones of other containers and of earlier layouts.
   U32 mStaleListId = 0;
   /// A relocation waiting to be made: the object and the bin range it goes to.
   struct DeferredMove
   {
      k2dSceneObject *object;
      k2dBinRange range;
   };
   Vector<DeferredMove> mDeferredMoves;
   U32 mDeferDepth = 0;
   U32 mQueryStamp;
   U32 mReferencesInUse;
   k2dDebugStats mLocalStats;
};
