// Quaternion and axis-angle conversions.
#include "math/mQuat.h"

QuatF& QuatF::set(const AngAxisF& a)
{
   // The axis is used as given, so it must have unit length for the quaternion to have unit
   // length.
   const F32 half = a.angle * 0.5f;
   const F32 s = std::sin(half);
   x = a.axis.x * s;
   y = a.axis.y * s;
   z = a.axis.z * s;
   w = std::cos(half);
   return *this;
}

QuatF& QuatF::set(const MatrixF& mat)
{
   // Element (row r, column c) of the rotation.
   auto m = [&mat](S32 r, S32 c) { return mat.m[4 * r + c]; };
   // For a rotation matrix the trace equals 4w^2 - 1, so a positive trace means w is far enough
   // from 0 to divide by. Then s = 2w and k = 1 / (4w); the identity gives trace 3, s = 2 and w =
   // 1.
   const F32 trace = m(0, 0) + m(1, 1) + m(2, 2);
   if (trace > 0.0f)
   {
      const F32 s = std::sqrt(trace + 1.0f);
      w = s * 0.5f;
      const F32 k = 0.5f / s;
      x = (m(1, 2) - m(2, 1)) * k;
      y = (m(2, 0) - m(0, 2)) * k;
      z = (m(0, 1) - m(1, 0)) * k;
   }
   else
   {
      // With w small, the largest diagonal element picks the largest of x, y and z as the divisor
      // instead. A half turn about x, diagonal (1, -1, -1), gives i = 0, s = 2 and q = (1, 0, 0)
      // with w = 0.
      S32 i = 0;
      if (m(1, 1) > m(0, 0))
         i = 1;
      if (m(2, 2) > m(i, i))
         i = 2;
      // j and k follow i cyclically, which keeps the sign of w consistent with the branch above.
      const S32 j = (i + 1) % 3;
      const S32 k = (j + 1) % 3;
      F32 q[3];
      const F32 s = std::sqrt(m(i, i) - m(j, j) - m(k, k) + 1.0f);
      q[i] = s * 0.5f;
      const F32 f = (s != 0.0f) ? 0.5f / s : 0.0f;
      q[j] = (m(i, j) + m(j, i)) * f;
      q[k] = (m(i, k) + m(k, i)) * f;
      w = (m(j, k) - m(k, j)) * f;
      x = q[0];
      y = q[1];
      z = q[2];
   }
   return *this;
}

QuatF& QuatF::setEuler(F32 ex, F32 ey, F32 ez)
{
   // With only ex = pi / 2 the result is about x = -0.707, w = 0.707.
   const F32 sx = std::sin(-ex * 0.5f), cx = std::cos(-ex * 0.5f);
   const F32 sy = std::sin(-ey * 0.5f), cy = std::cos(-ey * 0.5f);
   const F32 sz = std::sin(-ez * 0.5f), cz = std::cos(-ez * 0.5f);
   w = cx * cy * cz + sx * sy * sz;
   x = sx * cy * cz + cx * sy * sz;
   y = cx * sy * cz - sx * cy * sz;
   z = cx * cy * sz - sx * sy * cz;
   return *this;
}

F32 QuatF::len() const
{
   return std::sqrt(x * x + y * y + z * z + w * w);
}

QuatF& QuatF::normalize()
{
   const F32 l = len();
   if (l == 0.0f)
      return identity();
   const F32 f = 1.0f / l;
   x *= f;
   y *= f;
   z *= f;
   w *= f;
   return *this;
}

QuatF& QuatF::mul(const QuatF& a, const QuatF& b)
{
   // All four results are computed before any member is written, so a or b may be this object.
   const F32 rw = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
   const F32 rx = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
   const F32 ry = a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x;
   const F32 rz = a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w;
   x = rx;
   y = ry;
   z = rz;
   w = rw;
   return *this;
}

MatrixF* QuatF::setMatrix(MatrixF* m) const
{
   if (x * x + y * y + z * z < 1e-19f)
      m->setIdentity();
   else
   {
      const F32 q[4] = { x, y, z, w };
      mQuatFSetMatrix(q, m->m);
   }
   return m;
}

void QuatF::mulP(const Point3F& p, Point3F* r) const
{
   // The matrix is rebuilt on every call; for many vectors, call setMatrix() once and reuse
   // mulVector().
   MatrixF m;
   setMatrix(&m);
   m.mulVector(p, r);
}

AngAxisF& AngAxisF::setQuat(const QuatF& q)
{
   // Clamped so that a quaternion a rounding step past unit length still gives an angle.
   F32 w = q.w;
   if (w > 1.0f)
      w = 1.0f;
   else if (w < -1.0f)
      w = -1.0f;
   angle = 2.0f * std::acos(w);
   // This is sin(angle / 2), which for a unit quaternion is also the length of (x, y, z), so
   // dividing by it gives a unit axis. At w = 1 or -1 no axis can be recovered.
   const F32 root = std::sqrt(1.0f - w * w);
   if (root == 0.0f)
      axis.set(1.0f, 0.0f, 0.0f);
   else
   {
      const F32 f = 1.0f / root;
      axis.set(q.x * f, q.y * f, q.z * f);
   }
   return *this;
}

AngAxisF& AngAxisF::setMatrix(const MatrixF& m)
{
   QuatF q(m);
   return setQuat(q);
}

MatrixF* AngAxisF::setMatrix(MatrixF* m) const
{
   QuatF q(*this);
   return q.setMatrix(m);
}
