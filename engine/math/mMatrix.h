#pragma once
// 4 x 4 float transform, row-major: element (row r, column c) is m[4r + c]. A point p is
// transformed as M x (p, 1), so the translation sits in elements 3, 7 and 11.
#include "math/mPoint.h"
#include "math/mMathFn.h"

class Box3F;
class PlaneF;

class Matrix44F
{
public:
   F32 m[16];

   /// Builds the identity when asked; otherwise the elements are left undefined.
   explicit Matrix44F(bool identity = false) { if (identity) setIdentity(); }
   /// Rotation from Euler angles (radians).
   explicit Matrix44F(const EulerF& e) { set(e); }
   /// Rotation from Euler angles (radians) and translation.
   Matrix44F(const EulerF& e, const Point3F& p) { set(e, p); }

   Matrix44F& set(const EulerF& e) { mMatrixFSetEuler(&e.x, m); return *this; }
   Matrix44F& set(const EulerF& e, const Point3F& p) { mMatrixFSetEulerPoint(&e.x, &p.x, m); return *this; }

   Matrix44F& setIdentity() { mMatrixFIdentity(m); return *this; }
   Matrix44F& identity() { return setIdentity(); }
   bool isIdentity() const;
   /// Full inverse (3 x 3 by cofactors, then the translation).
   Matrix44F& inverse() { mMatrixFInverse(m); return *this; }
   /// Inverse of a rotation plus translation: the 3 x 3 transposed.
   Matrix44F& affineInverse() { mMatrixFAffineInverse(m); return *this; }
   Matrix44F& transpose() { mMatrixFTranspose(m); return *this; }
   /// Columns 0, 1 and 2 of every row multiplied by s.x, s.y, s.z.
   Matrix44F& scale(const Point3F& s) { mMatrixFScale(m, &s.x); return *this; }
   /// Re-orthonormalises the rotation part.
   Matrix44F& normalize() { mMatrixFNormalize(m); return *this; }
   /// Determinant of the 3 x 3 part.
   F32 determinant() const { return mMatrixFDeterminant(m); }

   void getColumn(S32 col, Point4F* v) const { v->set(m[col], m[col + 4], m[col + 8], m[col + 12]); }
   void setColumn(S32 col, const Point4F& v) { m[col] = v.x; m[col + 4] = v.y; m[col + 8] = v.z; m[col + 12] = v.w; }
   void getColumn(S32 col, Point3F* v) const { v->set(m[col], m[col + 4], m[col + 8]); }
   void setColumn(S32 col, const Point3F& v) { m[col] = v.x; m[col + 4] = v.y; m[col + 8] = v.z; }
   void getRow(S32 row, Point4F* v) const { v->set(m[4 * row], m[4 * row + 1], m[4 * row + 2], m[4 * row + 3]); }
   void setRow(S32 row, const Point4F& v) { F32* r = m + 4 * row; r[0] = v.x; r[1] = v.y; r[2] = v.z; r[3] = v.w; }
   void getRow(S32 row, Point3F* v) const { v->set(m[4 * row], m[4 * row + 1], m[4 * row + 2]); }
   void setRow(S32 row, const Point3F& v) { F32* r = m + 4 * row; r[0] = v.x; r[1] = v.y; r[2] = v.z; }
   Point3F getPosition() const { return Point3F(m[3], m[7], m[11]); }
   void setPosition(const Point3F& p) { m[3] = p.x; m[7] = p.y; m[11] = p.z; }

   /// this = this x a
   Matrix44F& mul(const Matrix44F& a);
   /// this = a x b
   Matrix44F& mul(const Matrix44F& a, const Matrix44F& b);
   /// All four rows applied to p.
   void mul(Point4F& p) const;
   /// M x (p, 1), first three rows.
   void mulPoint(Point3F& p) const;
   void mulPoint(const Point3F& p, Point3F* d) const;
   /// Upper-left 3 x 3 x v.
   void mulVector(Point3F& v) const;
   void mulVector(const Point3F& v, Point3F* d) const;
   /// Transforms an axis-aligned box into the axis-aligned box around the result.
   void mul(Box3F& b) const;

   F32& operator()(S32 row, S32 col) { return m[4 * row + col]; }
   F32 operator()(S32 row, S32 col) const { return m[4 * row + col]; }
   Matrix44F operator*(const Matrix44F& b) const { Matrix44F r; r.mul(*this, b); return r; }
   bool operator==(const Matrix44F& o) const;
   bool operator!=(const Matrix44F& o) const { return !(*this == o); }
};

typedef Matrix44F MatrixF;

/// Transforms a plane by a matrix with a scale (see mMatrixFxPlaneF).
void mTransformPlane(const MatrixF& mat, const Point3F& scale, const PlaneF& plane, PlaneF* result);
