#pragma once
// Axis-aligned box as its minimum and maximum corners.
#include "math/mPoint.h"

class Box3F
{
public:
   Point3F minExtents;
   Point3F maxExtents;

   Box3F() {}
   Box3F(const Point3F& mn, const Point3F& mx) : minExtents(mn), maxExtents(mx) {}
   Box3F(F32 xMin, F32 yMin, F32 zMin, F32 xMax, F32 yMax, F32 zMax)
      : minExtents(xMin, yMin, zMin), maxExtents(xMax, yMax, zMax) {}

   void set(const Point3F& mn, const Point3F& mx) { minExtents = mn; maxExtents = mx; }

   /// True when the point is inside or on the faces.
   bool isContained(const Point3F& p) const
   {
      return p.x >= minExtents.x && p.x <= maxExtents.x &&
             p.y >= minExtents.y && p.y <= maxExtents.y &&
             p.z >= minExtents.z && p.z <= maxExtents.z;
   }
   /// True when the two boxes overlap (touching faces count).
   bool isOverlapped(const Box3F& o) const
   {
      return !(o.minExtents.x > maxExtents.x || o.maxExtents.x < minExtents.x ||
               o.minExtents.y > maxExtents.y || o.maxExtents.y < minExtents.y ||
               o.minExtents.z > maxExtents.z || o.maxExtents.z < minExtents.z);
   }
   bool isValidBox() const
   {
      return minExtents.x <= maxExtents.x && minExtents.y <= maxExtents.y &&
             minExtents.z <= maxExtents.z;
   }
   F32 len_x() const { return maxExtents.x - minExtents.x; }
   F32 len_y() const { return maxExtents.y - minExtents.y; }
   F32 len_z() const { return maxExtents.z - minExtents.z; }
   void getCenter(Point3F* center) const
   {
      center->set((minExtents.x + maxExtents.x) * 0.5f, (minExtents.y + maxExtents.y) * 0.5f,
                  (minExtents.z + maxExtents.z) * 0.5f);
   }
   Point3F getCenter() const { Point3F c; getCenter(&c); return c; }
   /// Grows the box to hold the point.
   void extend(const Point3F& p) { minExtents.setMin(p); maxExtents.setMax(p); }
   /// Grows the box to hold the other box.
   void unionWith(const Box3F& o) { minExtents.setMin(o.minExtents); maxExtents.setMax(o.maxExtents); }
   /// Shrinks the box to its overlap with the other (invalid when they do not overlap).
   void intersect(const Box3F& o) { minExtents.setMax(o.minExtents); maxExtents.setMin(o.maxExtents); }

   bool operator==(const Box3F& o) const { return minExtents == o.minExtents && maxExtents == o.maxExtents; }
   bool operator!=(const Box3F& o) const { return !(*this == o); }
};
