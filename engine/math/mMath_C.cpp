// The portable math routines and the routine table that points at them.
#include "math/mMathFn.h"
#include <cstring>

namespace
{

// Computes the library's vector, quaternion and 4 x 4 matrix operations on plain float arrays, and
// publishes them through a table of function pointers. Matrices are sixteen F32 stored row by row
// and applied to column vectors, with the translation at 3, 7 and 11. The table starts out at
// these routines, and mInstallStandardMath together with mInstallMulDiv sets it back to them.
// Routines here call each other directly, so replacing a table entry does not change what the
// others do.
S32 mulDivS32_C(S32 a, S32 b, S32 c)
{
   if (c == 0)
      return 0;
   // The product is formed in 64 bits: 100000 * 100000 / 50000 gives 200000, though the product
   // does not fit in 32. The quotient itself must fit, and it is cut towards zero.
   return S32((S64(a) * S64(b)) / S64(c));
}

U32 mulDivU32_C(U32 a, U32 b, U32 c)
{
   if (c == 0)
      return 0;
   return U32((U64(a) * U64(b)) / U64(c));
}

// The curve runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the slopes, which is (p2 -
// p0) / 2 at p1.
F32 catmullRom_C(F32 t, F32 p0, F32 p1, F32 p2, F32 p3)
{
   return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t * t +
                  (3.0f * p1 - 3.0f * p2 + p3 - p0) * t * t * t);
}

// The vector must have a length other than zero. (3, 4) becomes (0.6, 0.8).
void point2FNormalize_C(F32* p)
{
   F32 f = 1.0f / std::sqrt(p[0] * p[0] + p[1] * p[1]);
   p[0] *= f;
   p[1] *= f;
}

void point2FNormalizeToLength_C(F32* p, F32 len)
{
   F32 f = len / std::sqrt(p[0] * p[0] + p[1] * p[1]);
   p[0] *= f;
   p[1] *= f;
}

void point2DNormalize_C(F64* p)
{
   F64 f = 1.0 / std::sqrt(p[0] * p[0] + p[1] * p[1]);
   p[0] *= f;
   p[1] *= f;
}

void point2DNormalizeToLength_C(F64* p, F64 len)
{
   F64 f = len / std::sqrt(p[0] * p[0] + p[1] * p[1]);
   p[0] *= f;
   p[1] *= f;
}

void point3FNormalize_C(F32* p)
{
   F32 sq = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
   // A zero vector, or one so small that its squares underflow to 0, becomes the z axis, so
   // callers still get a unit vector.
   if (sq != 0.0f)
   {
      F32 f = 1.0f / std::sqrt(sq);
      p[0] *= f;
      p[1] *= f;
      p[2] *= f;
   }
   else
   {
      p[0] = 0.0f;
      p[1] = 0.0f;
      p[2] = 1.0f;
   }
}

void point3FNormalizeToLength_C(F32* p, F32 len)
{
   // Scales to the new length in one step, for a vector of non-zero length; a negative len also
   // turns it around.
   F32 f = len / std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
   p[0] *= f;
   p[1] *= f;
   p[2] *= f;
}

void point3DNormalize_C(F64* p)
{
   F64 sq = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
   if (sq != 0.0)
   {
      F64 f = 1.0 / std::sqrt(sq);
      p[0] *= f;
      p[1] *= f;
      p[2] *= f;
   }
   else
   {
      p[0] = 0.0;
      p[1] = 0.0;
      p[2] = 1.0;
   }
}

void point3DNormalizeToLength_C(F64* p, F64 len)
{
   F64 f = len / std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
   p[0] *= f;
   p[1] *= f;
   p[2] *= f;
}

// t is not clamped, so values outside [0, 1] extrapolate. Each component is read before it is
// written, so result may be the same array as from or to.
void point3FInterpolate_C(const F32* from, const F32* to, F32 t, F32* result)
{
   F32 inv = 1.0f - t;
   result[0] = from[0] * inv + to[0] * t;
   result[1] = from[1] * inv + to[1] * t;
   result[2] = from[2] * inv + to[2] * t;
}

void point3DInterpolate_C(const F64* from, const F64* to, F64 t, F64* result)
{
   F64 inv = 1.0 - t;
   result[0] = from[0] * inv + to[0] * t;
   result[1] = from[1] * inv + to[1] * t;
   result[2] = from[2] * inv + to[2] * t;
}

inline const F32* pointAt(const F32* points, U32 stride, U32 i)
{
   // stride counts bytes, not floats, so points may sit inside larger vertex records: with a
   // stride of 32, point 3 starts at byte 96. The size_t cast widens the multiplication on 64-bit
   // builds.
   return reinterpret_cast<const F32*>(reinterpret_cast<const U8*>(points) + size_t(i) * stride);
}

void point3FBulkDot_C(const F32* ref, const F32* points, U32 count, U32 stride, F32* output)
{
   for (U32 i = 0; i < count; i++)
   {
      const F32* p = pointAt(points, stride, i);
      output[i] = ref[0] * p[0] + ref[1] * p[1] + ref[2] * p[2];
   }
}

void point3FBulkDotIndexed_C(const F32* ref, const F32* points, U32 count, U32 stride,
                             const U32* indices, F32* output)
{
   for (U32 i = 0; i < count; i++)
   {
      // The index picks the point but the output stays packed: indices 5, 2 put point 5 in
      // output[0] and point 2 in output[1].
      const F32* p = pointAt(points, stride, indices[i]);
      output[i] = ref[0] * p[0] + ref[1] * p[1] + ref[2] * p[2];
   }
}

void quatFSetMatrix_C(const F32* q, F32* m)
{
   mQuatFSetMatrixPortable(q, m);
}

void matrixFIdentity_C(F32* m)
{
   // The diagonal of a 4 x 4 array is at 0, 5, 10 and 15, the multiples of 5.
   for (S32 i = 0; i < 16; i++)
      m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void matrixFSetEuler_C(const F32* e, F32* m)
{
   // No rotation gives the exact identity and skips the six sine and cosine calls.
   if (e[0] == 0.0f && e[1] == 0.0f && e[2] == 0.0f)
   {
      matrixFIdentity_C(m);
      return;
   }
   const F32 sx = std::sin(e[0]), cx = std::cos(e[0]);
   const F32 sy = std::sin(e[1]), cy = std::cos(e[1]);
   const F32 sz = std::sin(e[2]), cz = std::cos(e[2]);

   // This is the product Ry x Rx x Rz, so a point is turned about z first, then x, then y. A z
   // angle of a quarter turn takes (1, 0, 0) to (0, -1, 0); code that builds or reads back angles
   // has to keep this order and direction.
   m[0] = cz * cy - sz * sy * sx;
   m[1] = sx * cz * sy + cy * sz;
   m[2] = -cx * sy;
   m[3] = 0.0f;
   m[4] = -cx * sz;
   m[5] = cz * cx;
   m[6] = sx;
   m[7] = 0.0f;
   m[8] = sx * cy * sz + cz * sy;
   m[9] = sz * sy - sx * cz * cy;
   m[10] = cy * cx;
   m[11] = 0.0f;
   m[12] = 0.0f;
   m[13] = 0.0f;
   m[14] = 0.0f;
   m[15] = 1.0f;
}

void matrixFSetEulerPoint_C(const F32* e, const F32* p, F32* m)
{
   // The translation must be written after this call, which clears 3, 7 and 11.
   matrixFSetEuler_C(e, m);
   m[3] = p[0];
   m[7] = p[1];
   m[11] = p[2];
}

F32 matrixFDeterminant_C(const F32* m)
{
   // Expands down the first column of the 3 x 3 part; the translation and the bottom row do not
   // count.
   return m[0] * (m[5] * m[10] - m[6] * m[9]) +
          m[4] * (m[2] * m[9] - m[1] * m[10]) +
          m[8] * (m[1] * m[6] - m[2] * m[5]);
}

// Inverts in place. The bottom row is neither read nor changed, so it must be 0 0 0 1, and the 3 x
// 3 part must have a determinant other than zero.
void matrixFInverse_C(F32* m)
{
   // Cofactors of the 3 x 3 part, transposed (the adjugate), over the determinant.
   F32 inv[9];
   inv[0] = m[5] * m[10] - m[6] * m[9];
   inv[1] = m[2] * m[9] - m[1] * m[10];
   inv[2] = m[1] * m[6] - m[2] * m[5];
   inv[3] = m[6] * m[8] - m[4] * m[10];
   inv[4] = m[0] * m[10] - m[2] * m[8];
   inv[5] = m[2] * m[4] - m[0] * m[6];
   inv[6] = m[4] * m[9] - m[5] * m[8];
   inv[7] = m[1] * m[8] - m[0] * m[9];
   inv[8] = m[0] * m[5] - m[1] * m[4];

   // The first row times the first column of the adjugate gives the determinant without further
   // cofactors.
   const F32 det = m[0] * inv[0] + m[1] * inv[3] + m[2] * inv[6];
   const F32 invDet = 1.0f / det;
   for (S32 i = 0; i < 9; i++)
      inv[i] *= invDet;

   // The old translation is saved because m[3] is overwritten before the later rows need it. The
   // new one is minus the inverse times the old: a scale of 2 with a translation of 6 inverts to
   // 0.5 and -3.
   const F32 t0 = m[3], t1 = m[7], t2 = m[11];
   m[0] = inv[0]; m[1] = inv[1]; m[2] = inv[2];
   m[4] = inv[3]; m[5] = inv[4]; m[6] = inv[5];
   m[8] = inv[6]; m[9] = inv[7]; m[10] = inv[8];
   m[3] = -(inv[0] * t0 + inv[1] * t1 + inv[2] * t2);
   m[7] = -(inv[3] * t0 + inv[4] * t1 + inv[5] * t2);
   m[11] = -(inv[6] * t0 + inv[7] * t1 + inv[8] * t2);
}

inline void swapF(F32& a, F32& b)
{
   F32 t = a;
   a = b;
   b = t;
}

// Works only for a pure rotation and translation, where the transpose of the 3 x 3 part is its
// inverse. A matrix with scale needs matrixFInverse_C.
void matrixFAffineInverse_C(F32* m)
{
   swapF(m[1], m[4]);
   swapF(m[2], m[8]);
   swapF(m[6], m[9]);
   const F32 t0 = m[3], t1 = m[7], t2 = m[11];
   // The swaps above must come first, since these rows are read as the already transposed
   // rotation.
   m[3] = -(m[0] * t0 + m[1] * t1 + m[2] * t2);
   m[7] = -(m[4] * t0 + m[5] * t1 + m[6] * t2);
   m[11] = -(m[8] * t0 + m[9] * t1 + m[10] * t2);
}

void matrixFTranspose_C(F32* m)
{
   // Swaps all six pairs across the diagonal, so unlike the affine inverse it moves the
   // translation into the bottom row.
   swapF(m[1], m[4]);
   swapF(m[2], m[8]);
   swapF(m[3], m[12]);
   swapF(m[6], m[9]);
   swapF(m[7], m[13]);
   swapF(m[11], m[14]);
}

void matrixFScale_C(F32* m, const F32* s)
{
   // Multiplies the columns, which applies the scale to a point before the rotation. The fourth
   // column, and so the translation, is left alone.
   for (S32 r = 0; r < 4; r++)
   {
      m[4 * r + 0] *= s[0];
      m[4 * r + 1] *= s[1];
      m[4 * r + 2] *= s[2];
   }
}

void matrixFNormalize_C(F32* m)
{
   F32 a[3] = { m[0], m[4], m[8] };
   F32 b[3] = { m[1], m[5], m[9] };
   // Rebuilds a right-handed set of axes: the first column keeps its direction, the third becomes
   // first x second, and the second is then replaced by third x first. The old third column is
   // never read, so a mirrored matrix loses its mirroring.
   F32 c[3] = { a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0] };
   b[0] = c[1] * a[2] - c[2] * a[1];
   b[1] = c[2] * a[0] - c[0] * a[2];
   b[2] = c[0] * a[1] - c[1] * a[0];
   point3FNormalize_C(a);
   point3FNormalize_C(b);
   point3FNormalize_C(c);
   m[0] = a[0]; m[4] = a[1]; m[8] = a[2];
   m[1] = b[0]; m[5] = b[1]; m[9] = b[2];
   m[2] = c[0]; m[6] = c[1]; m[10] = c[2];
}

// out must not be p, because out[0] is written before the later rows read p[0].
void matrixFxPoint4F_C(const F32* m, const F32* p, F32* out)
{
   for (S32 r = 0; r < 4; r++)
      out[r] = m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3] * p[3];
}

void matrixFxBox3F_C(const F32* m, F32* min, F32* max)
{
   // The old corners are copied because min and max are overwritten row by row while each row
   // needs all of them.
   const F32 oldMin[3] = { min[0], min[1], min[2] };
   const F32 oldMax[3] = { max[0], max[1], max[2] };
   for (S32 r = 0; r < 3; r++)
   {
      // Each output axis starts at the translation and adds the smaller and larger product per
      // input axis, which bounds all eight corners without transforming them. With an element of
      // -2, a range of 1 to 3 and a translation of 10, the products are -2 and -6, giving 4 to 8.
      min[r] = max[r] = m[4 * r + 3];
      for (S32 c = 0; c < 3; c++)
      {
         const F32 a = m[4 * r + c] * oldMin[c];
         const F32 b = m[4 * r + c] * oldMax[c];
         if (a < b)
         {
            min[r] += a;
            max[r] += b;
         }
         else
         {
            min[r] += b;
            max[r] += a;
         }
      }
   }
}

void matrixFxPlaneF_C(const F32* m, const F32* scale, const F32* plane, F32* result)
{
   // A point on the plane, scaled, then through the whole transform.
   const F32 q[3] = { plane[0] * -plane[3] * scale[0], plane[1] * -plane[3] * scale[1],
                      plane[2] * -plane[3] * scale[2] };
   F32 p[3];
   for (S32 r = 0; r < 3; r++)
      p[r] = m[4 * r] * q[0] + m[4 * r + 1] * q[1] + m[4 * r + 2] * q[2] + m[4 * r + 3];

   // The normal through the rotation whose columns are divided by the scale.
   F32 n[3];
   for (S32 r = 0; r < 3; r++)
      n[r] = m[4 * r] / scale[0] * plane[0] + m[4 * r + 1] / scale[1] * plane[1] +
             m[4 * r + 2] / scale[2] * plane[2];
   // Dividing by the scale changes the normal's length, so it is normalized before the new d is
   // worked out from it. The result is written last, so it may share the plane's array.
   point3FNormalize_C(n);

   result[0] = n[0];
   result[1] = n[1];
   result[2] = n[2];
   result[3] = -(p[0] * n[0] + p[1] * n[1] + p[2] * n[2]);
}

} // namespace

void mMatrixFxMatrixF_C(const F32* a, const F32* b, F32* out)
{
   // Each element is a row of a times a column of b, so on a point b acts first and a second.
   for (S32 r = 0; r < 4; r++)
      for (S32 c = 0; c < 4; c++)
         out[4 * r + c] = a[4 * r] * b[c] + a[4 * r + 1] * b[4 + c] + a[4 * r + 2] * b[8 + c] +
                          a[4 * r + 3] * b[12 + c];
}

// The table starts at the portable routines so it is usable before MathInit runs.
S32 (*mMulDivS32)(S32, S32, S32) = mulDivS32_C;
U32 (*mMulDivU32)(U32, U32, U32) = mulDivU32_C;
F32 (*mCatmullRom)(F32, F32, F32, F32, F32) = catmullRom_C;
void (*mPoint2FNormalize)(F32*) = point2FNormalize_C;
void (*mPoint2FNormalizeToLength)(F32*, F32) = point2FNormalizeToLength_C;
void (*mPoint2DNormalize)(F64*) = point2DNormalize_C;
void (*mPoint2DNormalizeToLength)(F64*, F64) = point2DNormalizeToLength_C;
void (*mPoint3FNormalize)(F32*) = point3FNormalize_C;
void (*mPoint3FNormalizeToLength)(F32*, F32) = point3FNormalizeToLength_C;
void (*mPoint3DNormalize)(F64*) = point3DNormalize_C;
void (*mPoint3DNormalizeToLength)(F64*, F64) = point3DNormalizeToLength_C;
void (*mPoint3FInterpolate)(const F32*, const F32*, F32, F32*) = point3FInterpolate_C;
void (*mPoint3DInterpolate)(const F64*, const F64*, F64, F64*) = point3DInterpolate_C;
void (*mPoint3FBulkDot)(const F32*, const F32*, U32, U32, F32*) = point3FBulkDot_C;
void (*mPoint3FBulkDotIndexed)(const F32*, const F32*, U32, U32, const U32*, F32*) = point3FBulkDotIndexed_C;
void (*mQuatFSetMatrix)(const F32*, F32*) = quatFSetMatrix_C;
void (*mMatrixFSetEuler)(const F32*, F32*) = matrixFSetEuler_C;
void (*mMatrixFSetEulerPoint)(const F32*, const F32*, F32*) = matrixFSetEulerPoint_C;
void (*mMatrixFIdentity)(F32*) = matrixFIdentity_C;
void (*mMatrixFInverse)(F32*) = matrixFInverse_C;
void (*mMatrixFAffineInverse)(F32*) = matrixFAffineInverse_C;
void (*mMatrixFTranspose)(F32*) = matrixFTranspose_C;
void (*mMatrixFScale)(F32*, const F32*) = matrixFScale_C;
void (*mMatrixFNormalize)(F32*) = matrixFNormalize_C;
F32 (*mMatrixFDeterminant)(const F32*) = matrixFDeterminant_C;
void (*mMatrixFxMatrixF)(const F32*, const F32*, F32*) = mMatrixFxMatrixF_C;
void (*mMatrixFxPoint4F)(const F32*, const F32*, F32*) = matrixFxPoint4F_C;
void (*mMatrixFxBox3F)(const F32*, F32*, F32*) = matrixFxBox3F_C;
void (*mMatrixFxPlaneF)(const F32*, const F32*, const F32*, F32*) = matrixFxPlaneF_C;

// Overwrites any processor-specific entry, so MathInit calls it before choosing a matrix product.
// The two multiply-divide pointers are left to mInstallMulDiv. A new routine needs an entry here
// as well as in the initial table.
void mInstallStandardMath()
{
   mCatmullRom = catmullRom_C;
   mPoint2FNormalize = point2FNormalize_C;
   mPoint2FNormalizeToLength = point2FNormalizeToLength_C;
   mPoint2DNormalize = point2DNormalize_C;
   mPoint2DNormalizeToLength = point2DNormalizeToLength_C;
   mPoint3FNormalize = point3FNormalize_C;
   mPoint3FNormalizeToLength = point3FNormalizeToLength_C;
   mPoint3DNormalize = point3DNormalize_C;
   mPoint3DNormalizeToLength = point3DNormalizeToLength_C;
   mPoint3FInterpolate = point3FInterpolate_C;
   mPoint3DInterpolate = point3DInterpolate_C;
   mPoint3FBulkDot = point3FBulkDot_C;
   mPoint3FBulkDotIndexed = point3FBulkDotIndexed_C;
   mQuatFSetMatrix = quatFSetMatrix_C;
   mMatrixFSetEuler = matrixFSetEuler_C;
   mMatrixFSetEulerPoint = matrixFSetEulerPoint_C;
   mMatrixFIdentity = matrixFIdentity_C;
   mMatrixFInverse = matrixFInverse_C;
   mMatrixFAffineInverse = matrixFAffineInverse_C;
   mMatrixFTranspose = matrixFTranspose_C;
   mMatrixFScale = matrixFScale_C;
   mMatrixFNormalize = matrixFNormalize_C;
   mMatrixFDeterminant = matrixFDeterminant_C;
   mMatrixFxMatrixF = mMatrixFxMatrixF_C;
   mMatrixFxPoint4F = matrixFxPoint4F_C;
   mMatrixFxBox3F = matrixFxBox3F_C;
   mMatrixFxPlaneF = matrixFxPlaneF_C;
}

void mInstallMulDiv()
{
   mMulDivS32 = mulDivS32_C;
   mMulDivU32 = mulDivU32_C;
}
