#pragma once
// The 2D float vector of all scene code, and the 2x2 rotation matrices the scene keeps
// (row-major, four F32; applied to column vectors as M·v).
#include "math/mPoint.h"
#include <cmath>

class k2dVector : public Point2F
{
public:
   k2dVector() {}
   k2dVector(F32 ix, F32 iy) : Point2F(ix, iy) {}
   k2dVector(const Point2F &p) : Point2F(p) {}

   void assign(F32 ix, F32 iy) { x = ix; y = iy; }
   F32 length() const { return std::sqrt(x * x + y * y); }
   F32 lengthSquared() const { return x * x + y * y; }
   /// Makes the vector unit length when it is not zero; the old length.
   F32 normalise();
   /// Scales the vector to the given length when it is not zero; the old length.
   F32 normaliseToLength(F32 l);
   k2dVector perpendicular() const { return k2dVector(-y, x); }
   /// Rotates by degrees (positive turns clockwise on screen, y pointing down).
   k2dVector rotate(F32 degrees) const;
   k2dVector multiplyByMatrix(const F32 *m) const { return k2dVector(m[0] * x + m[1] * y, m[2] * x + m[3] * y); }
   k2dVector multiplyByTranspose(const F32 *m) const { return k2dVector(m[0] * x + m[2] * y, m[1] * x + m[3] * y); }
   bool isEqualWithin(const k2dVector &o, F32 epsilon) const { return (*this - o).len() <= epsilon; }

   /// One shared zero vector.
   static const k2dVector &getZero();
};

/// True when both components are finite numbers.
inline bool k2dIsFinite(const Point2F &p) { return std::isfinite(p.x) && std::isfinite(p.y); }
