#pragma once
// A plane as its unit normal and distance: points p on it satisfy normal . p + d = 0.
#include "math/mPoint.h"

class PlaneF : public Point3F
{
public:
   F32 d;

   PlaneF() : d(0) {}
   PlaneF(const Point3F& normal, F32 dist) : Point3F(normal), d(dist) {}
   /// The plane through a point with the given normal (distance = -(point . normal)).
   PlaneF(const Point3F& p, const Point3F& n) { set(p, n); }

   void set(const Point3F& p, const Point3F& n)
   {
      x = n.x; y = n.y; z = n.z;
      d = -(p.x * n.x + p.y * n.y + p.z * n.z);
   }
   void set(F32 nx, F32 ny, F32 nz, F32 dist) { x = nx; y = ny; z = nz; d = dist; }
   F32 distToPlane(const Point3F& p) const { return x * p.x + y * p.y + z * p.z + d; }
};
