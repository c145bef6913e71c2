// MathInit's report and the routines it installs for each extension set.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "console/console.h"
#include "math/mMathFn.h"

namespace
{
// Runs MathInit with fixed extension masks and checks the console lines it prints and the matrix
// product it installs. While registered, listen appends to gLines, which is cleared before each
// case.
std::vector<std::string> gLines;
void listen(U32, const char* line) { gLines.push_back(line); }
}

TEST(MathInit, ReportAndInstalledProduct)
{
   const struct { U32 mask; bool sse; std::vector<std::string> lines; } cases[] = {
      { MATH_EXT_C, false,
        { "Math Init:", "   Installing Standard C extensions", "   Installing Assembly extensions", " " } },
      { MATH_EXT_C | MATH_EXT_FPU | MATH_EXT_SSE, true,
        { "Math Init:", "   Installing Standard C extensions", "   Installing Assembly extensions",
          "   Installing FPU extensions", "   Installing SSE extensions", " " } },
   };
   Con::addOutputListener(listen);
   for (const auto& c : cases)
   {
      gLines.clear();
      MathInit(c.mask);
      EXPECT_EQ(gLines, c.lines);
      EXPECT_EQ(mMatrixFxMatrixF == mMatrixFxMatrixF_SSE, c.sse);
   }
   // The installed routines are process-wide, so another run replaces the last case's choice
   // before later tests use them.
   MathInit(0);
   Con::removeOutputListener(listen);
   Con::clearLogBuffer();
}
