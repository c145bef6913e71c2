#pragma once
// Rectangles as a corner point and an extent (width, height).
#include "math/mPoint.h"

class RectI
{
public:
   Point2I point;
   Point2I extent;

   RectI() {}
   RectI(const Point2I& p, const Point2I& e) : point(p), extent(e) {}
   RectI(S32 x, S32 y, S32 w, S32 h) : point(x, y), extent(w, h) {}

   void set(const Point2I& p, const Point2I& e) { point = p; extent = e; }
   void set(S32 x, S32 y, S32 w, S32 h) { point.set(x, y); extent.set(w, h); }

   /// True when the extent is at least 1 x 1.
   bool isValidRect() const { return extent.x > 0 && extent.y > 0; }
   /// Clips this rectangle to the other in place; true when the result is at least 1 x 1.
   bool intersectWith(const RectI& other);
   /// Grows this rectangle to cover the other as well.
   void unionRects(const RectI& other);
   /// True when the point lies inside (the right and bottom edges are outside).
   bool pointInRect(const Point2I& pt) const
   {
      return pt.x >= point.x && pt.x < point.x + extent.x &&
             pt.y >= point.y && pt.y < point.y + extent.y;
   }
   /// True when the two rectangles share at least one pixel.
   bool overlaps(const RectI& other) const
   {
      RectI r = *this;
      return r.intersectWith(other);
   }
   /// True when the other rectangle lies wholly inside this one.
   bool contains(const RectI& other) const
   {
      return other.point.x >= point.x && other.point.y >= point.y &&
             other.point.x + other.extent.x <= point.x + extent.x &&
             other.point.y + other.extent.y <= point.y + extent.y;
   }
   void inset(S32 x, S32 y) { point.x += x; point.y += y; extent.x -= 2 * x; extent.y -= 2 * y; }
   S32 len_x() const { return extent.x; }
   S32 len_y() const { return extent.y; }

   bool operator==(const RectI& o) const { return point == o.point && extent == o.extent; }
   bool operator!=(const RectI& o) const { return !(*this == o); }
};

class RectF
{
public:
   Point2F point;
   Point2F extent;

   RectF() {}
   RectF(const Point2F& p, const Point2F& e) : point(p), extent(e) {}
   RectF(F32 x, F32 y, F32 w, F32 h) : point(x, y), extent(w, h) {}

   void set(const Point2F& p, const Point2F& e) { point = p; extent = e; }
   void set(F32 x, F32 y, F32 w, F32 h) { point.set(x, y); extent.set(w, h); }
   bool isValidRect() const { return extent.x > 0.0f && extent.y > 0.0f; }
   /// Clips this rectangle to the other in place; true when the result has a positive area.
   bool intersectWith(const RectF& other);
   void unionRects(const RectF& other);
   bool pointInRect(const Point2F& pt) const
   {
      return pt.x >= point.x && pt.x < point.x + extent.x &&
             pt.y >= point.y && pt.y < point.y + extent.y;
   }
   bool overlaps(const RectF& other) const
   {
      RectF r = *this;
      return r.intersectWith(other);
   }
   F32 len_x() const { return extent.x; }
   F32 len_y() const { return extent.y; }

   bool operator==(const RectF& o) const { return point == o.point && extent == o.extent; }
   bool operator!=(const RectF& o) const { return !(*this == o); }
};
