// Packing image-map frames onto power-of-two pages: a binary placement tree per page kept in
// one index pool, and a size search that trial-packs the remaining frames.
#include "K2D/k2dImageMapDatablock.h"

#include <algorithm>
#include <cstdlib>

namespace
{
S32 nextPow2(S32 v)
{
   S32 p = 1;
   while (p < v)
      p <<= 1;
   return p;
}
} // namespace

k2dImagePacker::Node k2dImagePacker::leaf(S32 x, S32 y, S32 width, S32 height, S32 parent)
{
   return Node{x, y, width, height, false, -1, -1, width, height, parent};
}

void k2dImagePacker::resetPool(S32 width, S32 height)
{
   mPool.clear();
   mPool.push_back(leaf(0, 0, width, height, -1));
   mMinWidth = mMinHeight = 1;
}

S32 k2dImagePacker::insert(S32 root, S32 w, S32 h)
{
   // Depth first, first child first, into the first unused leaf the frame fits; a subtree
   // whose free sizes are too small is passed over. A first child with no free leaf that any
   // frame of the packing fits (none at all, or only slivers narrower or lower than the
   // smallest frame) stays full for good, so its parent may hand every later walk straight
   // to the second child: chains of such nodes (a row of equal cells splits into one) are cut
   // short as they are met, and many small frames cost about a constant each instead of the
   // row's length.
   const auto full = [this](S32 node) {
      return mPool[node].freeWidth < mMinWidth || mPool[node].freeHeight < mMinHeight;
   };
   mPending.clear();
   mPending.push_back(root);
   S32 result = -1;
   while (!mPending.empty() && result == -1)
   {
      const S32 node = mPending.last();
      mPending.pop_back();
      mNodeVisits++;
      if (mPool[node].freeWidth < w || mPool[node].freeHeight < h)
         continue;
      if (mPool[node].first != -1)
      {
         S32 second = mPool[node].second;
         while (full(mPool[node].first) && mPool[second].first != -1 && full(mPool[second].first))
            second = mPool[second].second;
         if (second != mPool[node].second)
         {
            mPool[node].second = second;
            mPool[second].parent = node;
         }
         mPending.push_back(second);
         mPending.push_back(mPool[node].first);
         continue;
      }
      const Node n = mPool[node];
      if (n.used || n.width < w || n.height < h)
         continue;
      if (n.width == w && n.height == h)
      {
         mPool[node].used = true;
         mPool[node].freeWidth = mPool[node].freeHeight = 0;
         result = node;
         break;
      }
      const S32 dw = n.width - w, dh = n.height - h;
      const S32 first = S32(mPool.size());
      if (dh < dw)
      {
         mPool.push_back(leaf(n.x, n.y, w, n.height, node));
         mPool.push_back(leaf(n.x + w, n.y, n.width - w, n.height, node));
      }
      else
      {
         mPool.push_back(leaf(n.x, n.y, n.width, h, node));
         mPool.push_back(leaf(n.x, n.y + h, n.width, n.height - h, node));
      }
      mPool[node].first = first;
      mPool[node].second = first + 1;
      mPending.push_back(first);   // it fits: the frame lands in it or in its own first child
   }
   // Only the placed leaf's ancestors change their free sizes.
   if (result != -1)
      for (S32 node = mPool[result].parent; node != -1 && node != mPool[root].parent; node = mPool[node].parent)
      {
         const Node &a = mPool[mPool[node].first], &b = mPool[mPool[node].second];
         mPool[node].freeWidth = std::max(a.freeWidth, b.freeWidth);
         mPool[node].freeHeight = std::max(a.freeHeight, b.freeHeight);
      }
   return result;
}

void k2dImagePacker::setSmallestFrame(const Vector<k2dImageInputFrame> &input)
{
   mMinWidth = mMinHeight = 1;
   if (input.empty())
      return;
   mMinWidth = mMinHeight = S32(0x7FFFFFFF);
   for (const k2dImageInputFrame &f : input)
   {
      mMinWidth = std::max(1, std::min(mMinWidth, f.paddedWidth));
      mMinHeight = std::max(1, std::min(mMinHeight, f.paddedHeight));
   }
}

U64 k2dImagePacker::testPackPage(const Vector<k2dImageInputFrame> &input, S32 width, S32 height, U32 &placed)
{
   resetPool(width, height);
   setSmallestFrame(input);
   U64 unused = U64(width) * U64(height);
   placed = 0;
   for (S32 i = S32(input.size()) - 1; i >= 0; i--)
   {
      const k2dImageInputFrame &f = input[i];
      if (insert(0, f.paddedWidth, f.paddedHeight) != -1)
      {
         unused -= U64(f.paddedWidth) * U64(f.paddedHeight);
         placed++;
      }
   }
   return unused;
}

void k2dImagePacker::findPageSize(Vector<k2dImageInputFrame> &input, S32 &outWidth, S32 &outHeight,
                                  k2dImagePackStats &stats)
{
   const S32 M = mMaxSize;
   if (input.size() > 1)
      std::sort(input.begin(), input.end(), [](const k2dImageInputFrame &a, const k2dImageInputFrame &b) {
         return a.paddedHeight > b.paddedHeight;
      });
   U64 total = 0;
   S32 widest = 0;
   for (const k2dImageInputFrame &f : input)
   {
      total += U64(f.paddedWidth) * U64(f.paddedHeight);
      widest = std::max(widest, f.paddedWidth);
   }
   S32 w = M;
   S32 h = nextPow2(input.last().paddedHeight);

   struct Best
   {
      S32 width, height;
      U32 placed;
      U64 unused;
      S32 squareness;
      bool tried;
   } best{M, M, 0, U64(M) * U64(M), M, false};

   S32 minWidth = 0;
   S32 minWidthFor = -1;
   while (h <= M && w >= widest)
   {
      stats.iterations++;
      if (U64(w) * U64(h) < total)
      {
         h *= 2;
         continue;
      }
      if (minWidthFor != h)
      {
         // The two smallest frames stacked within h: the smallest frame's width; otherwise
         // no two frames stack and every frame stands in one row.
         minWidthFor = h;
         minWidth = 0;
         for (S32 i = S32(input.size()) - 1; i >= 0; i--)
         {
            minWidth += input[i].paddedWidth;
            if (i == 0 || input[i].paddedHeight + input[i - 1].paddedHeight <= h)
               break;
         }
      }
      if (w < minWidth || minWidth > M)
      {
         h *= 2;
         continue;
      }
      U32 placed = 0;
      const U64 unused = testPackPage(input, w, h, placed);
      const S32 squareness = std::abs(w - h);
      bool better;
      if (!best.tried)
         better = true;
      else if (mPreferPerf)
         better = placed > best.placed ||
                  (placed == best.placed && (squareness < best.squareness || unused < best.unused));
      else
         better = unused < best.unused ||
                  (unused == best.unused && (squareness < best.squareness || placed > best.placed));
      if (better)
         best = Best{w, h, placed, unused, squareness, true};
      w /= 2;
   }
   outWidth = best.width;
   outHeight = best.height;
}

U64 k2dImagePacker::packPage(Vector<k2dImageInputFrame> &input, S32 page, S32 W, S32 H, Vector<k2dImageFrame> &output,
                             U32 &placed)
{
   resetPool(W, H);
   setSmallestFrame(input);
   U64 unused = U64(W) * U64(H);
   placed = 0;
   Vector<k2dImageInputFrame> side;
   while (!input.empty())
   {
      const k2dImageInputFrame f = input.last();
      input.pop_back();
      const S32 node = insert(0, f.paddedWidth, f.paddedHeight);
      if (node == -1)
      {
         side.push_back(f);
         continue;
      }
      unused -= U64(f.paddedWidth) * U64(f.paddedHeight);
      placed++;
      const Node &n = mPool[node];
      k2dImageFrame out;
      out.frame = f.frame;
      out.page = page;
      out.srcX = f.x;
      out.srcY = f.y;
      out.srcWidth = f.width;
      out.srcHeight = f.height;
      out.pageX = n.x;
      out.pageY = n.y;
      out.pageWidth = n.width;
      out.pageHeight = n.height;
      if (mFilterPad)
      {
         out.pageX += 1;
         out.pageY += 1;
         out.pageWidth -= 2;
         out.pageHeight -= 2;
      }
      out.u0 = F32(out.pageX) / F32(W);
      out.v0 = F32(out.pageY) / F32(H);
      out.du = F32(out.pageWidth) / F32(W);
      out.dv = F32(out.pageHeight) / F32(H);
      out.u1 = out.u0 + out.du;
      out.v1 = out.v0 + out.dv;
      output.push_back(out);
   }
   // The side list was filled smallest first: put it back largest first.
   for (S32 i = S32(side.size()) - 1; i >= 0; i--)
      input.push_back(side[i]);
   return unused;
}

void k2dImagePacker::packFrames(Vector<k2dImageInputFrame> &input, Vector<k2dImageFrame> &output,
                                Vector<PageSize> &pages, k2dImagePackStats &stats)
{
   for (S32 p = 0; !input.empty(); p++)
   {
      S32 w = 0, h = 0;
      findPageSize(input, w, h, stats);
      U32 placed = 0;
      const U64 unused = packPage(input, p, w, h, output, placed);
      stats.totalTexels += U64(w) * U64(h);
      stats.unusedTexels += unused;
      pages.push_back(PageSize{w, h, S32(placed)});
      if (placed == 0)
         break; // cannot happen after validation; never loop forever
   }
   std::sort(output.begin(), output.end(),
             [](const k2dImageFrame &a, const k2dImageFrame &b) { return a.frame < b.frame; });
}
