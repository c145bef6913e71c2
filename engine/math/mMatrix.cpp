// Matrix44F operations that go beyond one table routine.
#include "math/mMatrix.h"
#include "math/mBox.h"
#include "math/mPlane.h"

bool Matrix44F::isIdentity() const
{
   // The diagonal sits at indices 0, 5, 10 and 15, because row r and column r give 4r + r = 5r.
   // The test is exact, so a matrix that differs from the identity only by rounding returns false.
   for (S32 i = 0; i < 16; i++)
      if (m[i] != ((i % 5 == 0) ? 1.0f : 0.0f))
         return false;
   return true;
}

bool Matrix44F::operator==(const Matrix44F& o) const
{
   for (S32 i = 0; i < 16; i++)
      if (m[i] != o.m[i])
         return false;
   return true;
}

Matrix44F& Matrix44F::mul(const Matrix44F& a)
{
   // The product is built in tmp because m is still being read as the left factor, and a may be
   // this matrix too.
   F32 tmp[16];
   mMatrixFxMatrixF(m, a.m, tmp);
   for (S32 i = 0; i < 16; i++)
      m[i] = tmp[i];
   return *this;
}

Matrix44F& Matrix44F::mul(const Matrix44F& a, const Matrix44F& b)
{
   // Writing straight into m would overwrite a factor still in use, so the product goes through
   // tmp when a or b is this matrix.
   if (&a == this || &b == this)
   {
      F32 tmp[16];
      mMatrixFxMatrixF(a.m, b.m, tmp);
      for (S32 i = 0; i < 16; i++)
         m[i] = tmp[i];
   }
   else
      mMatrixFxMatrixF(a.m, b.m, m);
   return *this;
}

void Matrix44F::mul(Point4F& p) const
{
   F32 in[4] = { p.x, p.y, p.z, p.w };
   F32 out[4];
   mMatrixFxPoint4F(m, in, out);
   p.set(out[0], out[1], out[2], out[3]);
}

void Matrix44F::mulPoint(const Point3F& p, Point3F* d) const
{
   d->set(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3],
          m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
          m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]);
}

void Matrix44F::mulPoint(Point3F& p) const
{
   Point3F in = p;
   mulPoint(in, &p);
}

// Column 3 is left out, so a direction is turned and scaled but not translated.
void Matrix44F::mulVector(const Point3F& v, Point3F* d) const
{
   d->set(m[0] * v.x + m[1] * v.y + m[2] * v.z,
          m[4] * v.x + m[5] * v.y + m[6] * v.z,
          m[8] * v.x + m[9] * v.y + m[10] * v.z);
}

void Matrix44F::mulVector(Point3F& v) const
{
   Point3F in = v;
   mulVector(in, &v);
}

void Matrix44F::mul(Box3F& b) const
{
   mMatrixFxBox3F(m, &b.minExtents.x, &b.maxExtents.x);
}

void mTransformPlane(const MatrixF& mat, const Point3F& scale, const PlaneF& plane, PlaneF* result)
{
   // result is written only after out is filled, so it may be the same object as plane.
   const F32 in[4] = { plane.x, plane.y, plane.z, plane.d };
   F32 out[4];
   mMatrixFxPlaneF(mat.m, &scale.x, in, out);
   result->set(out[0], out[1], out[2], out[3]);
}
