// Integer helpers and the polynomial solvers.
#include "math/mMathFn.h"

// Rounds and measures integers by powers of two, and finds real roots of polynomials up to degree
// four. The public solvers pass F32 coefficients to F64 versions that write to a local array, then
// copyRoots narrows the results. A leading coefficient near zero hands the work to the next lower
// degree, and the quartic also uses the cubic and quadratic solvers for its own reduction.
U32 roundUpToPowerOf2(U32 n)
{
   // 0 has no power of two below it and values above 2^31 have none above them in 32 bits:
   // both give the largest power.
   if (n == 0 || n > 0x80000000u)
      return 0x80000000u;
   // The decrement keeps exact powers as they are: 8 becomes 7, fills to 7 and returns 8, while 5
   // becomes 4, fills to 7 and returns 8.
   n--;
   n |= n >> 1;
   n |= n >> 2;
   n |= n >> 4;
   n |= n >> 8;
   n |= n >> 16;
   return n + 1;
}

S32 floorLog2(U32 n)
{
   // __builtin_clz is undefined for 0.
   if (n == 0)
      return -1;
   return 31 - __builtin_clz(n);
}

namespace
{

// An absolute limit, not scaled to the coefficients.
const F64 kZeroTolerance = 1e-8;

inline bool isZero(F64 v) { return v > -kZeroTolerance && v < kZeroTolerance; }

void sortRoots(F64* x, U32 n)
{
   for (U32 i = 1; i < n; i++)
      for (U32 j = i; j > 0 && x[j] < x[j - 1]; j--)
      {
         F64 t = x[j];
         x[j] = x[j - 1];
         x[j - 1] = t;
      }
}

U32 solveQuadraticD(F64 a, F64 b, F64 c, F64* x)
{
   if (isZero(a))
   {
      // Constant equations report no roots, even when c is 0 too.
      if (isZero(b))
         return 0;
      x[0] = -c / b;
      return 1;
   }
   const F64 disc = b * b - 4.0 * a * c;
   // A double root is reported once.
   if (isZero(disc))
   {
      x[0] = -b / (2.0 * a);
      return 1;
   }
   if (disc < 0.0)
      return 0;
   const F64 s = std::sqrt(disc);
   x[0] = (-b - s) / (2.0 * a);
   x[1] = (-b + s) / (2.0 * a);
   // A negative a reverses the order: -x^2 + 4 yields 2, then -2.
   sortRoots(x, 2);
   return 2;
}

U32 solveCubicD(F64 a, F64 b, F64 c, F64 d, F64* x)
{
   if (isZero(a))
      return solveQuadraticD(b, c, d, x);

   // x^3 + A x^2 + B x + C = 0, then x = y - A / 3 gives y^3 + 3p y + 2q = 0.
   const F64 A = b / a, B = c / a, C = d / a;
   const F64 sqA = A * A;
   const F64 p = (1.0 / 3.0) * (-(1.0 / 3.0) * sqA + B);
   const F64 q = 0.5 * ((2.0 / 27.0) * A * sqA - (1.0 / 3.0) * A * B + C);
   const F64 cbP = p * p * p;
   // The sign of D picks the case: zero for repeated roots, negative for three real roots,
   // positive for one.
   const F64 D = q * q + cbP;

   U32 n;
   if (isZero(D))
   {
      if (isZero(q))
      {
         x[0] = 0.0;
         n = 1;
      }
      else
      {
         // x^3 - 3x + 2 has p = -1, q = 1 and u = -1, giving -2 and the double root 1.
         const F64 u = mCbrt(-q);
         x[0] = 2.0 * u;
         x[1] = -u;
         n = 2;
      }
   }
   else if (D < 0.0)
   {
      F64 arg = -q / std::sqrt(-cbP);
      // Rounding can push arg just past 1, where acos gives NaN.
      if (arg > 1.0)
         arg = 1.0;
      else if (arg < -1.0)
         arg = -1.0;
      const F64 phi = (1.0 / 3.0) * std::acos(arg);
      const F64 t = 2.0 * std::sqrt(-p);
      x[0] = t * std::cos(phi);
      x[1] = -t * std::cos(phi + M_PI_D / 3.0);
      x[2] = -t * std::cos(phi - M_PI_D / 3.0);
      n = 3;
   }
   else
   {
      const F64 sqrtD = std::sqrt(D);
      x[0] = mCbrt(sqrtD - q) - mCbrt(sqrtD + q);
      n = 1;
   }

   const F64 sub = A / 3.0;
   for (U32 i = 0; i < n; i++)
      x[i] -= sub;
   sortRoots(x, n);
   return n;
}

U32 solveQuarticD(F64 a, F64 b, F64 c, F64 d, F64 e, F64* x)
{
   if (isZero(a))
      return solveCubicD(b, c, d, e, x);

   // x^4 + A x^3 + B x^2 + C x + D = 0, then x = y - A / 4 gives y^4 + p y^2 + q y + r = 0.
   const F64 A = b / a, B = c / a, C = d / a, D = e / a;
   const F64 sqA = A * A;
   const F64 p = -(3.0 / 8.0) * sqA + B;
   const F64 q = (1.0 / 8.0) * sqA * A - 0.5 * A * B + C;
   const F64 r = -(3.0 / 256.0) * sqA * sqA + (1.0 / 16.0) * sqA * B - 0.25 * A * C + D;

   // The resolvent cubic; its first root splits the quartic into two quadratics.
   F64 s[3];
   U32 n = solveCubicD(1.0, -0.5 * p, -r, 0.5 * r * p - (1.0 / 8.0) * q * q, s);
   if (n == 0)
      return 0;
   const F64 z = s[0];

   F64 u = z * z - r;
   F64 v = 2.0 * z - p;
   if (isZero(u))
      u = 0.0;
   else if (u > 0.0)
      u = std::sqrt(u);
   else
      return 0;
   if (isZero(v))
      v = 0.0;
   else if (v > 0.0)
      v = std::sqrt(v);
   else
      return 0;

   // The sign of v follows q so that the two factors multiply back to the right linear term. For
   // x^4 - 5x^2 + 4, z = -2.5, u = 1.5 and v = 0, giving y^2 - 4 and y^2 - 1.
   n = solveQuadraticD(1.0, q < 0.0 ? -v : v, z - u, x);
   // Written after the first factor's roots; a root of both factors counts twice.
   n += solveQuadraticD(1.0, q < 0.0 ? v : -v, z + u, x + n);

   const F64 sub = 0.25 * A;
   for (U32 i = 0; i < n; i++)
      x[i] -= sub;
   sortRoots(x, n);
   return n;
}

template <U32 N> U32 copyRoots(const F64* src, U32 n, F32* x)
{
   for (U32 i = 0; i < n && i < N; i++)
      x[i] = F32(src[i]);
   return n;
}

} // namespace

U32 mSolveQuadratic(F32 a, F32 b, F32 c, F32* x)
{
   F64 r[2];
   return copyRoots<2>(r, solveQuadraticD(a, b, c, r), x);
}

U32 mSolveCubic(F32 a, F32 b, F32 c, F32 d, F32* x)
{
   F64 r[3];
   return copyRoots<3>(r, solveCubicD(a, b, c, d, r), x);
}

U32 mSolveQuartic(F32 a, F32 b, F32 c, F32 d, F32 e, F32* x)
{
   F64 r[4];
   return copyRoots<4>(r, solveQuarticD(a, b, c, d, e, r), x);
}
