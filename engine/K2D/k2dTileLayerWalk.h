#pragma once
// The cell walks of tile layers, shared by the collision queries and the renderers: over an
// axis-aligned area of an unrotated layer, and over the cells of a rotated one that the area
// can meet.
#include "K2D/k2dTileLayer.h"
#include "K2D/k2dUtility.h"

#include <algorithm>
#include <cmath>

/// The steps of a walk that can show a cell: from `start` (a whole index) over `steps`
/// cells; a non-wrapping axis only visits the steps inside the grid. A walk past a few
/// million steps (tiles far smaller than the area) is refused.
inline bool visitRange(S32 start, F64 steps, U32 count, bool wrap, S64 &first, S64 &last)
{
   if (!(steps > 0.0) || !(steps < 1.0e12))
      return false;
   first = 0;
   last = S64(steps);
   if (!wrap)
   {
      first = std::max<S64>(first, -S64(start));
      last = std::min<S64>(last, S64(count) - S64(start));
   }
   return last - first <= (S64(1) << 24);
}

/// A walk's start moved on by `skip` steps (whole, 0 or more): wrapped on an axis that wraps;
/// false when it leaves the range of cell indices on one that does not (no cell shows).
inline bool shiftStart(S32 start, F64 skip, U32 count, bool wrap, S32 &moved)
{
   if (!(skip < 1.0e12))
      return false;
   const S64 at = S64(start) + S64(skip);
   if (wrap)
      moved = k2dTileLayer::wrapIndex(at, count);
   else if (at < S64(count))
      moved = S32(at);
   else
      return false;
   return true;
}

/// Walks `rows` x `columns` steps from the whole cell (nx, ny) of a grid of countX x countY
/// cells, wrapping the axes that wrap and skipping steps off the others:
/// step(x, y, row, column) with the cell's indices and the step's. Refuses huge walks.
template <class Step>
void walkCellSteps(S32 nx, S32 ny, F64 columns, F64 rows, U32 countX, U32 countY, bool wrapX, bool wrapY, Step step)
{
   S64 firstRow, lastRow, firstColumn, lastColumn;
   if (!visitRange(ny, rows, countY, wrapY, firstRow, lastRow) ||
       !visitRange(nx, columns, countX, wrapX, firstColumn, lastColumn) ||
       (lastRow - firstRow) * (lastColumn - firstColumn) > (S64(1) << 24))
      return;
   for (S64 r = firstRow; r < lastRow; r++)
   {
      const S64 uy = S64(ny) + r;
      if (!wrapY && (uy < 0 || uy >= S64(countY)))
         continue;
      const S32 y = k2dTileLayer::wrapIndex(uy, countY);
      for (S64 c = firstColumn; c < lastColumn; c++)
      {
         const S64 ux = S64(nx) + c;
         if (!wrapX && (ux < 0 || ux >= S64(countX)))
            continue;
         step(k2dTileLayer::wrapIndex(ux, countX), y, r, c);
      }
   }
}

/// Visits the cells over an axis-aligned area of an unrotated layer: visit(x, y, cellRect).
template <class Visit> void k2dTileLayer::walkArea(const RectF &areaIn, const Point2F &pan, Visit visit)
{
   if (mGrid.empty())
      return;
   const RectF &clip = getWorldClipRectangle();
   RectF area = areaIn;
   if (!area.intersectWith(clip) || !(area.extent.x > 0.0f) || !(area.extent.y > 0.0f))
      return;
   const Point2F corner0 = getWorldBoxCorners()[0];
   S32 nx, ny;
   F32 fx, fy;
   splitPan((area.point.x - corner0.x + pan.x) / mTileSizeX, nx, fx);
   splitPan((area.point.y - corner0.y + pan.y) / mTileSizeY, ny, fy);
   const F64 columns = std::ceil((area.extent.x + fx * mTileSizeX) / mTileSizeX);
   const F64 rows = std::ceil((area.extent.y + fy * mTileSizeY) / mTileSizeY);
   const F32 left = area.point.x - fx * mTileSizeX, top = area.point.y - fy * mTileSizeY;
   walkCellSteps(nx, ny, columns, rows, mTileCountX, mTileCountY, mWrapX, mWrapY, [&](S32 x, S32 y, S64 r, S64 c) {
      visit(x, y, RectF(left + F32(c) * mTileSizeX, top + F32(r) * mTileSizeY, mTileSizeX, mTileSizeY));
   });
}

/// Whether a cell quad overlaps an axis-aligned rectangle.
inline bool quadOverlapsRect(const Point2F *q, const RectF &rect, const F32 *inverse)
{
   const Point2F lo = rect.point, hi = rect.point + rect.extent;
   for (U32 i = 0; i < 4; i++)
      if (q[i].x >= lo.x && q[i].x <= hi.x && q[i].y >= lo.y && q[i].y <= hi.y)
         return true;
   for (U32 i = 0; i < 4; i++)
   {
      F32 entry;
      if (lineIntersectsBox2D(q[i], q[(i + 1) & 3], lo, hi, entry))
         return true;
   }
   // A rectangle corner inside the cell: compare in the layer's unrotated frame.
   const Point2F a = transformLocalToWorld(inverse, q[0], Point2F(0, 0));
   const Point2F b = transformLocalToWorld(inverse, q[2], Point2F(0, 0));
   const Point2F rc[4] = {lo, Point2F(hi.x, lo.y), hi, Point2F(lo.x, hi.y)};
   for (const Point2F &p : rc)
      if (isPointInBox2D(transformLocalToWorld(inverse, p, Point2F(0, 0)), a, b))
         return true;
   return false;
}

/// Visits every cell of a rotated layer whose quad overlaps the area: visit(x, y, corners). The
/// area's corners, taken into the layer's steps, bound the cells tested.
template <class Visit>
void k2dTileLayer::walkRotated(const RectF &areaIn, const Point2F &pan, F32 rotation, Visit visit)
{
   if (mGrid.empty())
      return;
   RectF area = areaIn;
   if (!area.intersectWith(getWorldClipRectangle()))
      return;
   S32 nx, ny;
   F32 fx, fy;
   splitPan(pan.x / mTileSizeX, nx, fx);
   splitPan(pan.y / mTileSizeY, ny, fy);
   const Point2F *corners = getWorldBoxCorners();
   Point2F X = corners[1] - corners[0], Y = corners[3] - corners[0];
   const F32 lx = X.len(), ly = Y.len();
   if (!(lx > 0.0f) || !(ly > 0.0f))
      return;
   F64 columns = std::ceil((F64(lx) + fx * mTileSizeX + 0.5) / mTileSizeX);
   F64 rows = std::ceil((F64(ly) + fy * mTileSizeY + 0.5) / mTileSizeY);
   if (std::fabs(fx * mTileSizeX) < 0.0001f)
      columns--;
   if (std::fabs(fy * mTileSizeY) < 0.0001f)
      rows--;
   X *= mTileSizeX / lx;
   Y *= mTileSizeY / ly;
   F32 matrix[4], inverse[4];
   k2dRotationMatrix(rotation, matrix, inverse);
   const Point2F start = corners[0] - (X * fx + Y * fy);
   // Only the steps whose cells can meet the area: its corners taken back into steps (and a
   // step more each way for cells that touch it), not every cell of the layer.
   F64 cLo = columns, cHi = 0.0, rLo = rows, rHi = 0.0;
   const Point2F lo = area.point, hi = area.point + area.extent;
   for (const Point2F &p : {lo, Point2F(hi.x, lo.y), hi, Point2F(lo.x, hi.y)})
   {
      const F64 dx = F64(p.x) - start.x, dy = F64(p.y) - start.y;
      const F64 c = (dx * X.x + dy * X.y) / (F64(X.x) * X.x + F64(X.y) * X.y);
      const F64 r = (dx * Y.x + dy * Y.y) / (F64(Y.x) * Y.x + F64(Y.y) * Y.y);
      cLo = std::min(cLo, c), cHi = std::max(cHi, c), rLo = std::min(rLo, r), rHi = std::max(rHi, r);
   }
   const F64 firstColumn = std::max(0.0, std::floor(cLo) - 1.0), firstRow = std::max(0.0, std::floor(rLo) - 1.0);
   columns = std::min(columns, std::floor(cHi) + 2.0) - firstColumn;
   rows = std::min(rows, std::floor(rHi) + 2.0) - firstRow;
   S32 sx, sy;
   if (!(columns > 0.0) || !(rows > 0.0) || !shiftStart(nx, firstColumn, mTileCountX, mWrapX, sx) ||
       !shiftStart(ny, firstRow, mTileCountY, mWrapY, sy))
      return;
   walkCellSteps(sx, sy, columns, rows, mTileCountX, mTileCountY, mWrapX, mWrapY, [&](S32 x, S32 y, S64 r, S64 c) {
      const Point2F c0 = start + X * F32(F64(c) + firstColumn) + Y * F32(F64(r) + firstRow);
      const Point2F q[4] = {c0, c0 + X, c0 + X + Y, c0 + Y};
      if (quadOverlapsRect(q, area, inverse))
         visit(x, y, q);
   });
}

