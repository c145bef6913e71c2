// Tile layer geometry: the pan split, picking a cell under a world point, the collision
// queries over an area (unrotated and rotated) and the layer-wide polygon cut into cells.
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dTileLayer.h"
#include "K2D/k2dTileLayerWalk.h"
#include "K2D/k2dUtility.h"
#include "math/mMathFn.h"

#include <algorithm>
#include <cmath>

void k2dTileLayer::splitPan(F32 p, S32 &n, F32 &f)
{
   // NaN and infinity count as no pan, because converting them to S32 below would be undefined.
   if (!std::isfinite(p))
      p = 0.0f;
   // Indexes beyond the S32 range make no sense for a grid of at most 2^32 cells a side.
   p = mClamp(p, -1.0e9f, 1.0e9f);
   if (p >= 0.0f)
   {
      n = S32(std::floor(p));
      f = p - F32(n);
      if (f >= 1.0f)
         n++, f = 0.0f;
   }
   else
   {
      f = p - std::trunc(p) + 1.0f;
      // p - f is whole up to rounding, and the added half keeps the truncation off that boundary:
      // p = -1.25 has f = 0.75, -1.5 truncates to -1 and n becomes -2.
      n = S32(std::trunc(p - f + 0.5f)) - 1;
   }
}

S32 k2dTileLayer::wrapIndex(S64 i, U32 count)
{
   if (count == 0)
      return 0;
   // The remainder keeps the sign of i, so i = -1 with count 5 leaves -1, which the addition turns
   // into 4.
   S64 r = i % S64(count);
   if (r < 0)
      r += count;
   return S32(r);
}

U32 k2dTileLayer::collisionStamp() const
{
   return getSceneGraph() ? getSceneGraph()->getContainer().getQueryStamp() : 0;
}

void k2dTileLayer::placeTilePhysics(cTileObject *tile, const Point2F &centre, F32 rotation)
{
   const U32 stamp = collisionStamp();
   // Under one non-zero stamp the first placement holds, even if wrapping shows the cell again. A
   // stamp of 0 means there is no scene graph, and the tile is then placed on each call.
   if (tile->mPositionedStamp == stamp && stamp != 0)
      return;
   tile->mPositionedStamp = stamp;
   tile->mPhysics.setPosition(centre);
   tile->mPhysics.setRotation(rotation);
}

void k2dTileLayer::refreshCorners() const
{
   // Moves since the last tick are applied before the corners are read.
   k2dTileLayer *self = const_cast<k2dTileLayer *>(this);
   if (self->getParentPhysics().getSpatialDirty())
      self->updateSpatialConfig(false);
}

// The point is projected onto the layer's own sides, so rotation needs no separate case. With
// tiles 2 wide and a pan of 3, nx = 1 and fx = 0.5; a point 1.5 along the side has u = 2.5, step
// 1, and picks column 2.
bool k2dTileLayer::pickTile(const Point2F &worldPoint, Point2I &cell) const
{
   if (mGrid.empty())
      return false;
   refreshCorners();
   S32 nx, ny;
   F32 fx, fy;
   splitPan(mPanPosition.x / mTileSizeX, nx, fx);
   splitPan(mPanPosition.y / mTileSizeY, ny, fy);
   const S32 wx = wrapIndex(nx, mTileCountX), wy = wrapIndex(ny, mTileCountY);
   const Point2F *corners = getWorldBoxCorners();
   Point2F ax = corners[1] - corners[0], ay = corners[3] - corners[0];
   const F32 lx = ax.len(), ly = ay.len();
   if (!(lx > 0.0f) || !(ly > 0.0f))
      return false;
   ax /= lx;
   ay /= ly;
   const Point2F origin = corners[0] - (ax * (fx * mTileSizeX) + ay * (fy * mTileSizeY));
   const Point2F rel = worldPoint - origin;
   const F32 u = rel.x * ax.x + rel.y * ax.y, v = rel.x * ay.x + rel.y * ay.y;
   if (!(u >= 0.0f) || !(v >= 0.0f) || u >= lx || v >= ly)
      return false;
   const F64 fcx = std::trunc(F64(u) / mTileSizeX), fcy = std::trunc(F64(v) / mTileSizeY);
   if (!(fcx < 4.0e9) || !(fcy < 4.0e9))
      return false;
   const S64 cx = S64(fcx), cy = S64(fcy);
   // The bounds test needs the unwrapped index: nx = -1 is off a fixed axis, although wx has
   // already turned it into the last column.
   if (!mWrapX && (nx + cx < 0 || nx + cx >= S64(mTileCountX)))
      return false;
   if (!mWrapY && (ny + cy < 0 || ny + cy >= S64(mTileCountY)))
      return false;
   cell.set(wrapIndex(wx + cx, mTileCountX), wrapIndex(wy + cy, mTileCountY));
   return true;
}

// The returned list is a member that the next call clears, and its pointers lead into the cells
// themselves, so use it before querying again or changing tiles.
Vector<k2dPhysics *> &k2dTileLayer::getCollisionAreaPhysics(const RectF &area)
{
   mCollisionPhysicsList.clear();
   refreshCorners();
   const F32 rotation = getParentPhysics().getRotation();
   if (mIsZeroF32(rotation) || std::fabs(rotation) < 0.0001f)
      walkArea(area, mPanPosition, [&](S32 x, S32 y, const RectF &cell) {
         cTileObject *tile = mGrid[x + size_t(y) * mTileCountX];
         if (!tile || !tile->mCollisionActive)
            return;
         placeTilePhysics(tile, cell.point + cell.extent * 0.5f, 0.0f);
         mCollisionPhysicsList.push_back(&tile->mPhysics);
      });
   else
      walkRotated(area, mPanPosition, rotation, [&](S32 x, S32 y, const Point2F *q) {
         cTileObject *tile = mGrid[x + size_t(y) * mTileCountX];
         if (!tile || !tile->mCollisionActive)
            return;
         // Corners 0 and 2 are opposite, so their midpoint is the centre of the rotated cell.
         placeTilePhysics(tile, (q[0] + q[2]) * 0.5f, rotation);
         mCollisionPhysicsList.push_back(&tile->mPhysics);
      });
   return mCollisionPhysicsList;
}

//-----------------------------------------------------------------------------
// The layer-wide polygon cut into cells
//-----------------------------------------------------------------------------

namespace
{
/// Segment intersection: 1 with the point, 0 for none, -1 for collinear segments.
S32 segmentIntersect(const Point2F &a0, const Point2F &a1, const Point2F &b0, const Point2F &b1, Point2F &out)
{
   const F32 den = (b1.y - b0.y) * (a1.x - a0.x) - (b1.x - b0.x) * (a1.y - a0.y);
   const F32 na = (b1.x - b0.x) * (a0.y - b0.y) - (b1.y - b0.y) * (a0.x - b0.x);
   const F32 nb = (a1.x - a0.x) * (a0.y - b0.y) - (a1.y - a0.y) * (a0.x - b0.x);
   // Nearly parallel segments stop here, before the division by den. The caller accepts only a
   // result of 1, so collinear edges add no point.
   if (std::fabs(den) < 0.0001f)
      return (na == 0.0f && nb == 0.0f) ? -1 : 0;
   const F32 ua = na / den, ub = nb / den;
   if (ua < 0.0f || ua > 1.0f || ub < 0.0f || ub > 1.0f)
      return 0;
   out = a0 + (a1 - a0) * ua;
   return 1;
}

bool insidePolygon(const Point2F &p, const std::vector<Point2F> &poly)
{
   // Even-odd test: each edge crossed to the right of p flips the result. The y comparison also
   // rules out horizontal edges, which would divide by zero.
   bool inside = false;
   for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
      if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
          p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
         inside = !inside;
   return inside;
}

bool convex(const std::vector<Point2F> &pts)
{
   return pts.size() < 3 || isConvexPolygon(U32(pts.size()), pts.data());
}
} // namespace

// The points span the whole layer as -1..1 on both axes. Each cell clips that polygon against its
// own -1..1 square and hands the piece to its tile's physics.
void k2dTileLayer::setCollisionPolyCustom(U32 count, const Point2F *points)
{
   if (mGrid.empty() || count == 0 || !points)
      return;
   static const Point2F square[4] = {Point2F(-1, -1), Point2F(1, -1), Point2F(1, 1), Point2F(-1, 1)};
   for (U32 x = 0; x < mTileCountX; x++)
      for (U32 y = 0; y < mTileCountY; y++)
      {
         std::vector<Point2F> poly(count);
         // Moves the points into this cell's space. With 4 columns, x = 0 lies at 2 cells: it
         // becomes -1 in column 2 and 1 in column 1, their shared edge.
         for (U32 i = 0; i < count; i++)
            poly[i].set(2.0f * (F32(mTileCountX) * (points[i].x + 1.0f) / 2.0f - F32(x)) - 1.0f,
                        2.0f * (F32(mTileCountY) * (points[i].y + 1.0f) / 2.0f - F32(y)) - 1.0f);
         std::vector<Point2F> result;
         for (U32 e = 0; e < 4; e++)
         {
            const size_t before = result.size();
            for (U32 i = 0; i < count; i++)
            {
               Point2F hit;
               if (segmentIntersect(square[e], square[(e + 1) & 3], poly[i], poly[(i + 1) % count], hit) == 1)
                  result.push_back(hit);
            }
            if (insidePolygon(square[(e + 1) & 3], poly))
               result.push_back(square[(e + 1) & 3]);
            // Hits arrive in the polygon's edge order, which can run against the walk round the
            // square; swapping the pair restores the outline's order.
            if (e >= 2 && result.size() - before == 2 && !convex(result))
               std::swap(result[before], result[before + 1]);
         }
         for (const Point2F &p : poly)
         {
            if (p.x < -1.0f || p.x > 1.0f || p.y < -1.0f || p.y > 1.0f)
               continue;
            if (result.empty())
            {
               result.push_back(p);
               continue;
            }
            // A polygon corner inside the cell goes into the first position that keeps the outline
            // convex, and is dropped if no position does.
            for (size_t at = 0; at <= result.size(); at++)
            {
               std::vector<Point2F> trial = result;
               trial.insert(trial.begin() + at, p);
               if (convex(trial))
               {
                  result.swap(trial);
                  break;
               }
            }
         }
         // A cell skipped here or below keeps the collision shape and active flag it had.
         if (result.empty() || result.size() > k2dPhysics::MaxPolygonPoints)
            continue;
         cTileObject *tile = mGrid[x + size_t(y) * mTileCountX];
         if (!tile)
            continue;
         tile->mCollisionActive = true;
         tile->mPhysics.setCollisionPolyCustom(U32(result.size()), result.data());
      }
}
