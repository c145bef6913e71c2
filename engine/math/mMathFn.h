#pragma once
// Scalar helpers, integer helpers, polynomial solvers and the table of replaceable math
// routines. The table's pointers start out at the portable routines (so they are usable
// from static constructors) and MathInit installs the processor-specific ones.
#include "platform/types.h"
#include <cmath>

static const F32 M_PI_F     = 3.14159265358979323846f;
static const F32 M_2PI_F    = 6.28318530717958647692f;
static const F32 M_HALFPI_F = 1.57079632679489661923f;
static const F64 M_PI_D     = 3.14159265358979323846;

// ---- processor extensions --------------------------------------------------------------
enum MathExtension
{
   MATH_EXT_C     = 1 << 0,
   MATH_EXT_FPU   = 1 << 1,
   MATH_EXT_MMX   = 1 << 2,
   MATH_EXT_3DNOW = 1 << 3,
   MATH_EXT_SSE   = 1 << 4,
};

/// Installs the math routines. The extensions used are mask AND the processor's detected
/// ones, or the detected ones when mask is 0. Prints the "Math Init:" report.
void MathInit(U32 mask = 0);
/// The processor features the math library can use (MathExtension bits), as detected.
U32 mathDetectedExtensions();

// ---- routine table --------------------------------------------------------------------
extern S32 (*mMulDivS32)(S32 a, S32 b, S32 c);
extern U32 (*mMulDivU32)(U32 a, U32 b, U32 c);
extern F32 (*mCatmullRom)(F32 t, F32 p0, F32 p1, F32 p2, F32 p3);

extern void (*mPoint2FNormalize)(F32* p);
extern void (*mPoint2FNormalizeToLength)(F32* p, F32 len);
extern void (*mPoint2DNormalize)(F64* p);
extern void (*mPoint2DNormalizeToLength)(F64* p, F64 len);
extern void (*mPoint3FNormalize)(F32* p);
extern void (*mPoint3FNormalizeToLength)(F32* p, F32 len);
extern void (*mPoint3DNormalize)(F64* p);
extern void (*mPoint3DNormalizeToLength)(F64* p, F64 len);
extern void (*mPoint3FInterpolate)(const F32* from, const F32* to, F32 t, F32* result);
extern void (*mPoint3DInterpolate)(const F64* from, const F64* to, F64 t, F64* result);
/// For count points spaced stride bytes apart, output[i] = point i . ref.
extern void (*mPoint3FBulkDot)(const F32* ref, const F32* points, U32 count, U32 stride, F32* output);
/// As above, the points picked by an index list.
extern void (*mPoint3FBulkDotIndexed)(const F32* ref, const F32* points, U32 count, U32 stride,
                                      const U32* indices, F32* output);

/// Quaternion (x, y, z, w) to a rotation matrix.
extern void (*mQuatFSetMatrix)(const F32* q, F32* m);
/// The portable rotation matrix of a quaternion (x, y, z, w), written out for callers that
/// want it without the table's indirect call.
inline void mQuatFSetMatrixPortable(const F32* q, F32* m)
{
   const F32 x = q[0], y = q[1], z = q[2], w = q[3];
   const F32 xs = x * 2.0f, ys = y * 2.0f, zs = z * 2.0f;
   const F32 wx = w * xs, wy = w * ys, wz = w * zs;
   const F32 xx = x * xs, xy = x * ys, xz = x * zs;
   const F32 yy = y * ys, yz = y * zs, zz = z * zs;

   m[0] = 1.0f - (yy + zz);
   m[1] = xy + wz;
   m[2] = xz - wy;
   m[3] = 0.0f;
   m[4] = xy - wz;
   m[5] = 1.0f - (xx + zz);
   m[6] = yz + wx;
   m[7] = 0.0f;
   m[8] = xz + wy;
   m[9] = yz - wx;
   m[10] = 1.0f - (xx + yy);
   m[11] = 0.0f;
   m[12] = 0.0f;
   m[13] = 0.0f;
   m[14] = 0.0f;
   m[15] = 1.0f;
}
/// Euler angles (radians) to a rotation matrix.
extern void (*mMatrixFSetEuler)(const F32* e, F32* m);
/// Euler angles (radians) and translation to a transform.
extern void (*mMatrixFSetEulerPoint)(const F32* e, const F32* p, F32* m);
extern void (*mMatrixFIdentity)(F32* m);
extern void (*mMatrixFInverse)(F32* m);
extern void (*mMatrixFAffineInverse)(F32* m);
extern void (*mMatrixFTranspose)(F32* m);
extern void (*mMatrixFScale)(F32* m, const F32* s);
extern void (*mMatrixFNormalize)(F32* m);
extern F32  (*mMatrixFDeterminant)(const F32* m);
/// out = a x b (out must not alias a or b).
extern void (*mMatrixFxMatrixF)(const F32* a, const F32* b, F32* out);
/// out = m x p over all four rows.
extern void (*mMatrixFxPoint4F)(const F32* m, const F32* p, F32* out);
/// Transforms the axis-aligned box (min, max) in place.
extern void (*mMatrixFxBox3F)(const F32* m, F32* min, F32* max);
/// Transforms a plane (nx, ny, nz, d) by a matrix with a scale.
extern void (*mMatrixFxPlaneF)(const F32* m, const F32* scale, const F32* plane, F32* result);

/// The portable routines, one by one (the SIMD products are checked against these).
void mInstallStandardMath();
/// Installs the 64-bit-intermediate multiply-divide routines.
void mInstallMulDiv();
void mMatrixFxMatrixF_C(const F32* a, const F32* b, F32* out);
void mMatrixFxMatrixF_SSE(const F32* a, const F32* b, F32* out);

inline F32 catmullRom(F32 t, F32 p0, F32 p1, F32 p2, F32 p3) { return mCatmullRom(t, p0, p1, p2, p3); }
inline S32 mMulDiv(S32 a, S32 b, S32 c) { return mMulDivS32(a, b, c); }
inline U32 mMulDiv(U32 a, U32 b, U32 c) { return mMulDivU32(a, b, c); }

// ---- scalar helpers --------------------------------------------------------------------
inline F32 mFabsF32(F32 v) { return std::fabs(v); }
inline F64 mFabsD(F64 v) { return std::fabs(v); }
inline S32 mAbs(S32 v) { return v < 0 ? -v : v; }
inline F32 mFmodF32(F32 a, F32 b) { return std::fmod(a, b); }
inline F32 mSqrtF32(F32 v) { return std::sqrt(v); }
inline F64 mSqrtD(F64 v) { return std::sqrt(v); }
inline F32 mPowF32(F32 a, F32 b) { return std::pow(a, b); }
inline F32 mSinF32(F32 v) { return std::sin(v); }
inline F32 mCosF32(F32 v) { return std::cos(v); }
inline F32 mTanF32(F32 v) { return std::tan(v); }
inline void mSinCosF32(F32 angle, F32* s, F32* c) { *s = std::sin(angle); *c = std::cos(angle); }
inline F32 mAsinF32(F32 v) { return std::asin(v); }
inline F32 mAcosF32(F32 v) { return std::acos(v); }
inline F32 mAtanF32(F32 v) { return std::atan(v); }
inline F32 mAtan2F32(F32 y, F32 x) { return std::atan2(y, x); }
inline F32 mLogF32(F32 v) { return std::log(v); }
inline F32 mFloorF32(F32 v) { return std::floor(v); }
inline F32 mCeilF32(F32 v) { return std::ceil(v); }
inline F32 mDegToRad(F32 d) { return d * (M_PI_F / 180.0f); }
inline F32 mRadToDeg(F32 r) { return r * (180.0f / M_PI_F); }
inline F64 mDegToRad(F64 d) { return d * (M_PI_D / 180.0); }
inline F64 mRadToDeg(F64 r) { return r * (180.0 / M_PI_D); }

/// b when b < a, else a.
inline F32 mMinF32(F32 a, F32 b) { return b < a ? b : a; }
/// a when b < a, else b.
inline F32 mMaxF32(F32 a, F32 b) { return b < a ? a : b; }
/// max(min(v, max), min): min wins when min > max.
inline F32 mClampF32(F32 v, F32 min, F32 max) { return mMaxF32(mMinF32(v, max), min); }
inline S32 mMinS32(S32 a, S32 b) { return b < a ? b : a; }
inline S32 mMaxS32(S32 a, S32 b) { return b < a ? a : b; }
inline S32 mClampS32(S32 v, S32 min, S32 max) { return mMaxS32(mMinS32(v, max), min); }
inline U32 mClampU32(U32 v, U32 min, U32 max) { return getMax(getMin(v, max), min); }
inline F32 mClamp(F32 v, F32 min, F32 max) { return mClampF32(v, min, max); }
inline F32 mLerp(F32 a, F32 b, F32 t) { return a * (1.0f - t) + b * t; }

inline bool mIsZeroF32(F32 v) { return std::fabs(v) < 0.0001f; }
inline bool mIsNotZeroF32(F32 v) { return !mIsZeroF32(v); }
inline bool mIsEqualF32(F32 a, F32 b) { return std::fabs(a - b) < 0.0001f; }
inline bool mLessThanF32(const F32& a, const F32& b) { return a < b; }
inline bool mGreaterThanF32(const F32& a, const F32& b) { return a > b; }
inline bool mLessOrEqualF32(const F32& a, const F32& b) { return a <= b; }
inline bool mGreaterOrEqualF32(const F32& a, const F32& b) { return a >= b; }

/// Signed cube root: sign(x) * |x|^(1/3).
inline F64 mCbrt(F64 x) { return x < 0 ? -std::pow(-x, 1.0 / 3.0) : std::pow(x, 1.0 / 3.0); }

/// The smallest power of two >= n; 0 gives 0x80000000 (as does any n above it).
U32 roundUpToPowerOf2(U32 n);
/// Index of the highest set bit; 0 gives -1.
S32 floorLog2(U32 n);
inline bool isPow2(U32 n) { return n != 0 && (n & (n - 1)) == 0; }

// ---- polynomial solvers: coefficients highest power first; roots ascending ------------
U32 mSolveQuadratic(F32 a, F32 b, F32 c, F32* x);
U32 mSolveCubic(F32 a, F32 b, F32 c, F32 d, F32* x);
U32 mSolveQuartic(F32 a, F32 b, F32 c, F32 d, F32 e, F32* x);
inline U32 solveQuadratic(F32 a, F32 b, F32 c, F32* x) { return mSolveQuadratic(a, b, c, x); }
inline U32 solveCubic(F32 a, F32 b, F32 c, F32 d, F32* x) { return mSolveCubic(a, b, c, d, x); }
inline U32 solveQuartic(F32 a, F32 b, F32 c, F32 d, F32 e, F32* x) { return mSolveQuartic(a, b, c, d, e, x); }
