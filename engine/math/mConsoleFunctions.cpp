// Script functions of the math library: vectors and transforms as text, boxes, the script
// random generator, the polynomial solvers, rounding and trigonometry.
#include "console/console.h"
#include "math/mMath.h"
#include "math/mathTypes.h"
#include "platform/gameInterface.h"
#include "platform/platformString.h"
#include <climits>
#include <cmath>
#include <cstdio>

// Turns script calls into math library calls: arguments arrive as text, are parsed into floats,
// vectors or matrices, and results go back as numbers or as text in a buffer from
// Con::allocReturnBuffer. Vectors and transforms mostly pass through the read and write helpers in
// the unnamed namespace, so the text one call returns can be an argument of the next. The rounding
// functions share toS32 to stay inside the S32 range. The state kept here is gScriptRandGen:
// setRandomSeed seeds it and getRandom draws from it, so the order of those calls decides the
// numbers a script sees.
MRandomLCG gScriptRandGen;

namespace
{
const U32 kReturnSize = 256;

Point3F readVector(const char* text)
{
   // The zeros matter: sscanf stops at the first thing that is not a number and leaves the rest
   // untouched, so "1 2" gives (1, 2, 0) and "1,2,3" gives (1, 0, 0).
   Point3F v(0, 0, 0);
   sscanf(text, "%g %g %g", &v.x, &v.y, &v.z);
   return v;
}

const char* writeVector(const Point3F& v)
{
   char* buf = Con::allocReturnBuffer(kReturnSize);
   // %g keeps six significant digits, so 1234567 is written as 1.23457e+06 and a chain of script
   // calls works on rounded values.
   dSprintf(buf, kReturnSize, "%g %g %g", v.x, v.y, v.z);
   return buf;
}

/// "px py pz ax ay az angle" (angle in radians) to a matrix.
MatrixF readTransform(const char* text)
{
   F32 v[7] = { 0, 0, 0, 0, 0, 0, 0 };
   sscanf(text, "%g %g %g %g %g %g %g", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
   MatrixF m;
   // The rotation goes in first and the position after it, so the position holds whatever
   // setMatrix writes to those elements.
   AngAxisF(Point3F(v[3], v[4], v[5]), v[6]).setMatrix(&m);
   m.setPosition(Point3F(v[0], v[1], v[2]));
   return m;
}

const char* writeTransform(const MatrixF& m)
{
   AngAxisF aa(m);
   // The axis is printed at unit length and the angle stays in radians, the form readTransform
   // takes.
   aa.axis.normalize();
   const Point3F p = m.getPosition();
   char* buf = Con::allocReturnBuffer(kReturnSize);
   dSprintf(buf, kReturnSize, "%g %g %g %g %g %g %g", p.x, p.y, p.z, aa.axis.x, aa.axis.y, aa.axis.z, aa.angle);
   return buf;
}

/// Float to int for the rounding functions: NaN gives 0 and values beyond the integer
/// range give its ends, where a plain conversion would be undefined.
S32 toS32(F64 v)
{
   if (std::isnan(v))
      return 0;
   // The limits are tested before the cast and are exact in F64, so 3e9 gives 2147483647; the
   // infinities are caught by this test and the next.
   if (v >= F64(S32_MAX))
      return S32_MAX;
   if (v <= F64(S32_MIN))
      return S32_MIN;
   return S32(v);
}
} // namespace

// ---- vectors -------------------------------------------------------------------------------

ConsoleFunctionGroupBegin(VectorMath, "Vector and matrix functions on script text.");

ConsoleFunction(VectorAdd, const char*, 3, 3, "( vecA , vecB ) Returns vecA + vecB.")
{
   return writeVector(readVector(argv[1]) + readVector(argv[2]));
}

ConsoleFunction(VectorSub, const char*, 3, 3, "( vecA , vecB ) Returns vecA - vecB.")
{
   return writeVector(readVector(argv[1]) - readVector(argv[2]));
}

ConsoleFunction(VectorScale, const char*, 3, 3, "( vec , scale ) Returns vec * scale.")
{
   return writeVector(readVector(argv[1]) * dAtof(argv[2]));
}

ConsoleFunction(VectorNormalize, const char*, 2, 2, "( vec ) Returns vec at unit length.")
{
   Point3F v = readVector(argv[1]);
   const F32 len = v.len();
   // A zero vector has no direction and would divide by zero, so it is returned unchanged.
   if (len != 0.0f)
      v *= 1.0f / len;
   return writeVector(v);
}

ConsoleFunction(VectorDot, F32, 3, 3, "( vecA , vecB ) Returns the dot product.")
{
   return mDot(readVector(argv[1]), readVector(argv[2]));
}

ConsoleFunction(VectorCross, const char*, 3, 3, "( vecA , vecB ) Returns the cross product.")
{
   return writeVector(mCross(readVector(argv[1]), readVector(argv[2])));
}

ConsoleFunction(VectorDist, F32, 3, 3, "(vecA, vecB) Returns the distance between two points.")
{
   return (readVector(argv[2]) - readVector(argv[1])).len();
}

ConsoleFunction(VectorLen, F32, 2, 2, "( vec ) Returns the length of the vector.")
{
   return readVector(argv[1]).len();
}

ConsoleFunction(VectorOrthoBasis, const char*, 2, 2,
                "( vec ) Returns the 3 x 3 rotation of an axis and angle (radians), column by column.")
{
   F32 v[4] = { 0, 0, 0, 0 };
   sscanf(argv[1], "%g %g %g %g", &v[0], &v[1], &v[2], &v[3]);
   MatrixF m;
   AngAxisF(Point3F(v[0], v[1], v[2]), v[3]).setMatrix(&m);
   char* buf = Con::allocReturnBuffer(kReturnSize);
   // The elements are stored row by row, so 0, 4, 8 are the first column. The translation (3, 7,
   // 11) and the bottom row are left out.
   dSprintf(buf, kReturnSize, "%g %g %g %g %g %g %g %g %g", m.m[0], m.m[4], m.m[8], m.m[1], m.m[5],
            m.m[9], m.m[2], m.m[6], m.m[10]);
   return buf;
}

// ---- transforms ----------------------------------------------------------------------------

ConsoleFunction(MatrixCreate, const char*, 3, 3,
                "( posVec , rotVec ) Returns the transform of a position and an axis and angle in degrees.")
{
   F32 p[3] = { 0, 0, 0 };
   F32 r[4] = { 0, 0, 0, 0 };
   sscanf(argv[1], "%g %g %g", &p[0], &p[1], &p[2]);
   sscanf(argv[2], "%g %g %g %g", &r[0], &r[1], &r[2], &r[3]);
   char* buf = Con::allocReturnBuffer(kReturnSize);
   // No matrix is built: the numbers are passed on as text, with only the angle converted. "1 2 3"
   // and "0 0 1 90" give "1 2 3 0 0 1 1.5708". The axis keeps the length it was given.
   dSprintf(buf, kReturnSize, "%g %g %g %g %g %g %g", p[0], p[1], p[2], r[0], r[1], r[2], mDegToRad(r[3]));
   return buf;
}

ConsoleFunction(MatrixCreateFromEuler, const char*, 2, 2,
                "( rotVec ) Returns the transform of Euler angles in radians.")
{
   // The three angles go through a quaternion to reach the axis and angle form; the position in
   // the result is fixed at the origin.
   const Point3F e = readVector(argv[1]);
   QuatF q;
   q.setEuler(e.x, e.y, e.z);
   AngAxisF aa(q);
   char* buf = Con::allocReturnBuffer(kReturnSize);
   dSprintf(buf, kReturnSize, "0 0 0 %g %g %g %g", aa.axis.x, aa.axis.y, aa.axis.z, aa.angle);
   return buf;
}

ConsoleFunction(MatrixMultiply, const char*, 3, 3,
                "( transformA , transformB ) Returns the transform of A x B.")
{
   // Both arguments are parsed into their own matrices and the product goes into a third, so no
   // input is overwritten while it is still being read.
   const MatrixF a = readTransform(argv[1]);
   const MatrixF b = readTransform(argv[2]);
   MatrixF product;
   product.mul(a, b);
   return writeTransform(product);
}

ConsoleFunction(MatrixMulVector, const char*, 3, 3,
                "( transform , vector ) Returns the vector turned by the transform's rotation.")
{
   const MatrixF m = readTransform(argv[1]);
   Point3F v = readVector(argv[2]);
   // The position part of the transform text is parsed but plays no part in the result;
   // MatrixMulPoint is the one to use for positions.
   m.mulVector(v);
   return writeVector(v);
}

ConsoleFunction(MatrixMulPoint, const char*, 3, 3,
                "( transform , point ) Returns the point through the whole transform.")
{
   const MatrixF m = readTransform(argv[1]);
   Point3F p = readVector(argv[2]);
   m.mulPoint(p);
   return writeVector(p);
}

ConsoleFunction(getBoxCenter, const char*, 2, 2, "( box ) Returns the center of \"xMin yMin zMin xMax yMax zMax\".")
{
   F32 b[6] = { 0, 0, 0, 0, 0, 0 };
   sscanf(argv[1], "%g %g %g %g %g %g", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
   // The midpoint is taken axis by axis: "0 0 0 2 4 6" gives "1 2 3". Swapping a minimum with its
   // maximum does not change the result.
   return writeVector(Point3F((b[0] + b[3]) * 0.5f, (b[1] + b[4]) * 0.5f, (b[2] + b[5]) * 0.5f));
}

ConsoleFunctionGroupEnd(VectorMath);

// ---- random numbers ------------------------------------------------------------------------

ConsoleFunctionGroupBegin(RandomNumbers, "The script random generator.");

ConsoleFunction(setRandomSeed, void, 1, 2,
                "( startSeed ) Seeds the script generator (the tick count when no seed is given).")
{
   // argc counts the function name, so a seed is present from 2 up. Text is read as a signed
   // integer and then reinterpreted as U32, the type the journal stores.
   U32 seed = argc > 1 ? U32(dAtoi(argv[1])) : Platform::getTickCount();
   // This has to come before setSeed. Saving writes one U32 per call and playing reads one back
   // over seed, replacing even a seed the script passed, so both runs must make the same calls in
   // the same order.
   if (gGame)
   {
      // A recorded run replays the seed it was given.
      if (gGame->getJournalMode() == GameInterface::JournalSave)
         GameInterface::journalWriteU32(seed);
      else if (gGame->getJournalMode() == GameInterface::JournalPlay)
         GameInterface::journalReadU32(&seed);
   }
   gScriptRandGen.setSeed(S32(seed));
}

ConsoleFunction(getRandomSeed, S32, 1, 1, "() Returns the script generator's current state.")
{
   return gScriptRandGen.getSeed();
}

ConsoleFunction(getRandom, const char*, 1, 3,
                "([ min ],[ max ]) A float in [0, 1) with no argument; an integer in [0, max] with one; "
                "an integer between the two, both included, with two.")
{
   // One buffer serves all three forms, so even the integers are returned as text. With one
   // argument a negative maximum is raised to 0, which makes the range [0, 0]; with two, the
   // bounds are handed over as the script gave them, without sorting.
   char* buf = Con::allocReturnBuffer(kReturnSize);
   if (argc == 1)
      dSprintf(buf, kReturnSize, "%g", gScriptRandGen.nextFloat());
   else if (argc == 2)
      dSprintf(buf, kReturnSize, "%d", gScriptRandGen.randI(0, getMax(dAtoi(argv[1]), 0)));
   else
      dSprintf(buf, kReturnSize, "%d", gScriptRandGen.randI(dAtoi(argv[1]), dAtoi(argv[2])));
   return buf;
}

ConsoleFunctionGroupEnd(RandomNumbers);

// ---- solvers, rounding and trigonometry ----------------------------------------------------

ConsoleFunctionGroupBegin(GeneralMath, "Solvers, rounding and trigonometry.");

ConsoleFunction(mSolveQuadratic, const char*, 4, 4,
                "(float a, float b, float c) Returns the root count and the roots of a x^2 + b x + c.")
{
   // The solver writes just the roots it finds, so the zeros fill the unused places. "1 0 -4"
   // gives "2 -2 2", while "0 2 -4" is linear and gives "1 2 0"; scripts must go by the count,
   // since 0 can also be a root.
   F32 x[2] = { 0, 0 };
   const U32 n = mSolveQuadratic(dAtof(argv[1]), dAtof(argv[2]), dAtof(argv[3]), x);
   char* buf = Con::allocReturnBuffer(kReturnSize);
   dSprintf(buf, kReturnSize, "%d %g %g", S32(n), x[0], x[1]);
   return buf;
}

ConsoleFunction(mSolveCubic, const char*, 5, 5,
                "(float a, float b, float c, float d) Returns the root count and the roots of a cubic.")
{
   // Three places are needed even though fewer roots may be found; the text has four numbers
   // whatever the count.
   F32 x[3] = { 0, 0, 0 };
   const U32 n = mSolveCubic(dAtof(argv[1]), dAtof(argv[2]), dAtof(argv[3]), dAtof(argv[4]), x);
   char* buf = Con::allocReturnBuffer(kReturnSize);
   dSprintf(buf, kReturnSize, "%d %g %g %g", S32(n), x[0], x[1], x[2]);
   return buf;
}

ConsoleFunction(mSolveQuartic, const char*, 6, 6,
                "(float a, float b, float c, float d, float e) Returns the root count and the roots of a quartic.")
{
   // The count can include equal roots: x^4 - 2x^2 + 1 gives -1, -1, 1, 1.
   F32 x[4] = { 0, 0, 0, 0 };
   const U32 n = mSolveQuartic(dAtof(argv[1]), dAtof(argv[2]), dAtof(argv[3]), dAtof(argv[4]),
                               dAtof(argv[5]), x);
   char* buf = Con::allocReturnBuffer(kReturnSize);
   dSprintf(buf, kReturnSize, "%d %g %g %g %g", S32(n), x[0], x[1], x[2], x[3]);
   return buf;
}

ConsoleFunction(mFloor, S32, 2, 2, "( val ) Returns the largest integer not above val.")
{
   // Rounding is done in F64 before the conversion, because a cast alone cuts towards zero: -1.5
   // must give -2, not -1.
   return toS32(std::floor(F64(Con::floatArgument(argv, 1))));
}
// Each function in this group that reads its arguments with Con::floatArgument is followed by this
// line; the solvers and mFloatLength, which use dAtof, are not. Keep the two together when adding
// a function.
ConsoleFunctionTakesFloats(mFloor);

ConsoleFunction(mRound, S32, 2, 2, "(float v) Returns v rounded to the nearest integer, halves away from zero.")
{
   // std::round ignores the current rounding mode: 2.5 gives 3 and -2.5 gives -3.
   return toS32(std::round(F64(Con::floatArgument(argv, 1))));
}
ConsoleFunctionTakesFloats(mRound);

ConsoleFunction(mCeil, S32, 2, 2, "( val ) Returns the smallest integer not below val.")
{
   // -1.5 gives -1, and 1.2 gives 2.
   return toS32(std::ceil(F64(Con::floatArgument(argv, 1))));
}
ConsoleFunctionTakesFloats(mCeil);

ConsoleFunction(mFloatLength, const char*, 3, 3, "( val , numDecimals ) Returns val with that many decimals (0-9).")
{
   S32 decimals = dAtoi(argv[2]);
   // One character of the format holds the count, so it must be a single digit; negative counts
   // and those above 9 become 9.
   if (decimals < 0 || decimals > 9)
      decimals = 9;
   char fmt[] = "%.9f";
   // Index 2 is the digit after "%.", so a count of 2 turns the format into "%.2f" and 3.14159 is
   // returned as 3.14.
   fmt[2] = char('0' + decimals);
   char* buf = Con::allocReturnBuffer(kReturnSize);
   dSprintf(buf, kReturnSize, fmt, dAtof(argv[1]));
   return buf;
}

ConsoleFunction(mAbs, F32, 2, 2, "( val ) Returns the absolute value.")
{
   return mFabsF32(Con::floatArgument(argv, 1));
}
ConsoleFunctionTakesFloats(mAbs);

ConsoleFunction(mSqrt, F32, 2, 2, "( val ) Returns the square root.")
{
   // A negative value gives NaN.
   return mSqrtF32(Con::floatArgument(argv, 1));
}
ConsoleFunctionTakesFloats(mSqrt);

ConsoleFunction(mPow, F32, 3, 3, "( val , power ) Returns val to the power.")
{
   // A negative base needs a whole power: -2 to the 3 is -8, but -2 to the 0.5 is NaN.
   return mPowF32(Con::floatArgument(argv, 1), Con::floatArgument(argv, 2));
}
ConsoleFunctionTakesFloats(mPow);

ConsoleFunction(mLog, F32, 2, 2, "( val ) Returns the natural logarithm.")
{
   // 0 gives minus infinity and negative values give NaN.
   return mLogF32(Con::floatArgument(argv, 1));
}
ConsoleFunctionTakesFloats(mLog);

ConsoleFunction(mSin, F32, 2, 2, "( val ) Returns the sine of an angle in radians.")
{
   return mSinF32(Con::floatArgument(argv, 1));
}
ConsoleFunctionTakesFloats(mSin);

ConsoleFunction(mCos, F32, 2, 2, "( val ) Returns the cosine of an angle in radians.")
{
   return mCosF32(Con::floatArgument(argv, 1));
}
ConsoleFunctionTakesFloats(mCos);

ConsoleFunction(mTan, F32, 2, 2, "( val ) Returns the tangent of an angle in radians.")
{
   return mTanF32(Con::floatArgument(argv, 1));
}
ConsoleFunctionTakesFloats(mTan);

ConsoleFunction(mAsin, F32, 2, 2, "( val ) Returns the arc sine in radians.")
{
   // Values outside [-1, 1] give NaN, so a dot product that rounding has pushed past 1 should be
   // clamped first.
   return mAsinF32(Con::floatArgument(argv, 1));
}
ConsoleFunctionTakesFloats(mAsin);

ConsoleFunction(mAcos, F32, 2, 2, "( val ) Returns the arc cosine in radians.")
{
   return mAcosF32(Con::floatArgument(argv, 1));
}
ConsoleFunctionTakesFloats(mAcos);

ConsoleFunction(mAtan, F32, 2, 3, "( val ) Returns the arc tangent; with two arguments (rise, run) atan2(rise, run).")
{
   // Two arguments keep the signs of rise and run apart, so the full circle is covered: (1, -1)
   // gives 2.35619, where the single ratio -1 gives -0.785398. A run of 0 is also allowed.
   if (argc == 3)
      return mAtan2F32(Con::floatArgument(argv, 1), Con::floatArgument(argv, 2));
   return mAtanF32(Con::floatArgument(argv, 1));
}
ConsoleFunctionTakesFloats(mAtan);

ConsoleFunction(mRadToDeg, F32, 2, 2, "( val ) Returns radians in degrees.")
{
   return Con::floatArgument(argv, 1) * (180.0f / M_PI_F);
}
ConsoleFunctionTakesFloats(mRadToDeg);

ConsoleFunction(mDegToRad, F32, 2, 2, "( val ) Returns degrees in radians.")
{
   return Con::floatArgument(argv, 1) * (M_PI_F / 180.0f);
}
ConsoleFunctionTakesFloats(mDegToRad);

ConsoleFunction(mClamp, F32, 4, 4, "(float number, float min, float max) Returns number held to [min, max].")
{
   // The upper limit is applied first and the lower one last, so 5 held to min 10 and max 0 gives
   // 10. NaN fails both compares and comes out as min.
   return mClampF32(Con::floatArgument(argv, 1), Con::floatArgument(argv, 2), Con::floatArgument(argv, 3));
}
ConsoleFunctionTakesFloats(mClamp);

ConsoleFunctionGroupEnd(GeneralMath);
