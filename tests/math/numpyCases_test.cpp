// The matrix, quaternion and solver routines against reference values computed by numpy
// (tests/math/data/make_numpy_cases.py made data/numpy_cases.txt).
#include <gtest/gtest.h>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "math/mMath.h"

namespace
{

// One line of the data file: a kind word, the inputs, a "|" and the expected outputs.
struct Case
{
   std::string kind;
   // Inputs are narrowed to the F32 the routines take. The expected values stay F64, so the
   // reference itself loses nothing.
   std::vector<F32> in;
   std::vector<F64> out;
   int line;
};

std::vector<Case> loadCases()
{
   std::vector<Case> cases;
   std::ifstream file(ORVANE_SOURCE_DIR "/tests/math/data/numpy_cases.txt");
   std::string text;
   int line = 0;
   // A file that cannot be opened fails the first getline and yields an empty list, which
   // AllCasesAgree refuses.
   while (std::getline(file, text))
   {
      line++;
      Case c;
      c.line = line;
      std::istringstream words(text);
      words >> c.kind;
      std::string w;
      bool out = false;
      while (words >> w)
      {
         if (w == "|")
            out = true;
         else if (out)
            c.out.push_back(std::stod(w));
         else
            c.in.push_back(F32(std::stod(w)));
      }
      // Each line becomes a case, so a blank one arrives with an empty kind and is reported as
      // unknown by runCase.
      cases.push_back(c);
   }
   return cases;
}

void expectNear(const F32* got, const std::vector<F64>& want, size_t count, const Case& c)
{
   ASSERT_GE(want.size(), count) << "line " << c.line;
   // The tolerance is absolute up to magnitude 1 and relative above it: 1e-5 for an expected 0.2,
   // but 0.0025 for an expected 250.
   for (size_t i = 0; i < count; i++)
      EXPECT_NEAR(got[i], want[i], 1e-5 * std::max(1.0, std::fabs(want[i])))
         << c.kind << " at line " << c.line << ", element " << i;
}

MatrixF matrixFrom(const F32* v)
{
   MatrixF m;
   for (int i = 0; i < 16; i++)
      m.m[i] = v[i];
   return m;
}

// Inputs are read by fixed index, so a line must carry as many numbers as its kind uses: 32 for
// "mul" (two matrices), 16 for "inverse", 22 for "box", 23 for "plane".
void runCase(const Case& c)
{
   const F32* in = c.in.data();
   if (c.kind == "mul")
   {
      MatrixF a = matrixFrom(in), b = matrixFrom(in + 16), r;
      r.mul(a, b);
      expectNear(r.m, c.out, 16, c);
      // The SSE routine is called directly on the raw arrays and held to the same reference as
      // MatrixF::mul.
      F32 sse[16];
      mMatrixFxMatrixF_SSE(a.m, b.m, sse);
      expectNear(sse, c.out, 16, c);
   }
   else if (c.kind == "inverse")
   {
      MatrixF m = matrixFrom(in);
      m.inverse();
      expectNear(m.m, c.out, 16, c);
   }
   else if (c.kind == "affine")
   {
      // The same matrix goes through the affine shortcut and the general inverse, and both must
      // match one reference.
      MatrixF a = matrixFrom(in), b = matrixFrom(in);
      a.affineInverse();
      b.inverse();
      expectNear(a.m, c.out, 16, c);
      expectNear(b.m, c.out, 16, c);
   }
   else if (c.kind == "angaxis")
   {
      AngAxisF aa(Point3F(in[0], in[1], in[2]), in[3]);
      MatrixF m;
      aa.setMatrix(&m);
      expectNear(m.m, c.out, 16, c);
      // Back through a quaternion: the same rotation (the axis may flip with the angle).
      AngAxisF back(m);
      MatrixF again;
      back.setMatrix(&again);
      expectNear(again.m, c.out, 16, c);
   }
   else if (c.kind == "euler")
   {
      MatrixF m(EulerF(in[0], in[1], in[2]), Point3F(in[3], in[4], in[5]));
      expectNear(m.m, c.out, 16, c);
   }
   else if (c.kind == "qeuler")
   {
      QuatF q;
      q.setEuler(in[0], in[1], in[2]);
      MatrixF m;
      q.setMatrix(&m);
      expectNear(m.m, c.out, 16, c);
   }
   else if (c.kind == "box")
   {
      MatrixF m = matrixFrom(in);
      Box3F b(Point3F(in[16], in[17], in[18]), Point3F(in[19], in[20], in[21]));
      // Transforms b in place, so the result is read back out of b, minimum corner first.
      m.mul(b);
      const F32 got[6] = { b.minExtents.x, b.minExtents.y, b.minExtents.z,
                           b.maxExtents.x, b.maxExtents.y, b.maxExtents.z };
      expectNear(got, c.out, 6, c);
   }
   else if (c.kind == "plane")
   {
      MatrixF m = matrixFrom(in);
      PlaneF p(Point3F(in[19], in[20], in[21]), in[22]), r;
      mTransformPlane(m, Point3F(in[16], in[17], in[18]), p, &r);
      const F32 got[4] = { r.x, r.y, r.z, r.d };
      expectNear(got, c.out, 4, c);
   }
   else if (c.kind == "quadratic" || c.kind == "cubic" || c.kind == "quartic")
   {
      F32 roots[4] = { 0, 0, 0, 0 };
      U32 n;
      if (c.kind == "quadratic")
         n = mSolveQuadratic(in[0], in[1], in[2], roots);
      else if (c.kind == "cubic")
         n = mSolveCubic(in[0], in[1], in[2], in[3], roots);
      else
         n = mSolveQuartic(in[0], in[1], in[2], in[3], in[4], roots);
      // The first output is the root count and the rest are the roots. They are compared by index,
      // so the solver's order matters too. A wrong count leaves this case, and the loop in the
      // test goes on with the next.
      ASSERT_EQ(n, U32(c.out[0])) << c.kind << " at line " << c.line;
      std::vector<F64> want(c.out.begin() + 1, c.out.end());
      expectNear(roots, want, n, c);
   }
   else
      ADD_FAILURE() << "unknown case kind " << c.kind;
}

} // namespace

TEST(NumpyReference, AllCasesAgree)
{
   std::vector<Case> cases = loadCases();
   // Without this, a missing data file would run no cases and pass.
   ASSERT_FALSE(cases.empty());
   for (const Case& c : cases)
      runCase(c);
}
