#pragma once
// Quaternions and axis-angle rotations. A quaternion (x, y, z, w) made from an axis and an
// angle is (axis * sin(angle / 2), cos(angle / 2)); its matrix is the routine table's
// quaternion-to-matrix routine.
#include "math/mPoint.h"
#include "math/mMatrix.h"

class QuatF;

class AngAxisF
{
public:
   Point3F axis;
   F32 angle;

   AngAxisF() : axis(0, 0, 1), angle(0) {}
   AngAxisF(const Point3F& a, F32 ang) : axis(a), angle(ang) {}
   explicit AngAxisF(const QuatF& q) { setQuat(q); }
   explicit AngAxisF(const MatrixF& m) { setMatrix(m); }

   AngAxisF& set(const Point3F& a, F32 ang) { axis = a; angle = ang; return *this; }
   /// angle = 2 acos(w); axis = (x, y, z) / sqrt(1 - w^2), or (1, 0, 0) when that root is 0.
   AngAxisF& setQuat(const QuatF& q);
   AngAxisF& setMatrix(const MatrixF& m);
   /// The rotation matrix of this axis and angle (through a quaternion).
   MatrixF* setMatrix(MatrixF* m) const;
};

class QuatF
{
public:
   F32 x, y, z, w;

   QuatF() : x(0), y(0), z(0), w(1) {}
   QuatF(F32 in_x, F32 in_y, F32 in_z, F32 in_w) : x(in_x), y(in_y), z(in_z), w(in_w) {}
   explicit QuatF(const AngAxisF& a) { set(a); }
   explicit QuatF(const MatrixF& m) { set(m); }
   explicit QuatF(const EulerF& e) { setEuler(e.x, e.y, e.z); }

   QuatF& set(F32 in_x, F32 in_y, F32 in_z, F32 in_w) { x = in_x; y = in_y; z = in_z; w = in_w; return *this; }
   /// (axis * sin(angle / 2), cos(angle / 2)).
   QuatF& set(const AngAxisF& a);
   /// From the rotation part of a matrix.
   QuatF& set(const MatrixF& m);
   /// From Euler angles (radians) with the half angles negated.
   QuatF& setEuler(F32 ex, F32 ey, F32 ez);
   QuatF& identity() { return set(0, 0, 0, 1); }
   bool isIdentity() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 1.0f; }
   F32 len() const;
   /// Unit length; the zero quaternion becomes (0, 0, 0, 1).
   QuatF& normalize();
   QuatF& inverse() { x = -x; y = -y; z = -z; return *this; }
   /// this = a * b (Hamilton product).
   QuatF& mul(const QuatF& a, const QuatF& b);
   /// this = this * b.
   QuatF& mul(const QuatF& b) { QuatF a = *this; return mul(a, b); }
   F32 dot(const QuatF& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
   /// The rotation matrix: the identity when x^2 + y^2 + z^2 < 1e-19.
   MatrixF* setMatrix(MatrixF* m) const;
   /// Rotates a vector by this quaternion.
   void mulP(const Point3F& p, Point3F* r) const;

   bool operator==(const QuatF& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
   bool operator!=(const QuatF& o) const { return !(*this == o); }
};
