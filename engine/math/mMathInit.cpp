// Math start-up: installs the portable routines, then the ones the processor allows.
#include "math/mMathFn.h"
#include "platform/platformCPU.h"
#include "console/console.h"

U32 mathDetectedExtensions()
{
   U32 props = Platform::SystemInfo.processor.properties;
   if (props != 0)
      return props;
   // The processor has not been identified yet: ask the compiler's run-time check.
   props = MATH_EXT_C;
#if defined(__x86_64__) || defined(__i386__)
   __builtin_cpu_init();
   props |= MATH_EXT_FPU;
   if (__builtin_cpu_supports("mmx"))
      props |= MATH_EXT_MMX;
   if (__builtin_cpu_supports("sse"))
      props |= MATH_EXT_SSE;
#endif
   return props;
}

void MathInit(U32 mask)
{
   U32 props = mathDetectedExtensions();
   if (mask != 0)
      props &= mask;

   Con::printMessage("Math Init:");
   Con::printMessage("   Installing Standard C extensions");
   mInstallStandardMath();
   Con::printMessage("   Installing Assembly extensions");
   mInstallMulDiv();

   if (props & MATH_EXT_FPU)
      Con::printMessage("   Installing FPU extensions");
   if (props & MATH_EXT_MMX)
   {
      Con::printMessage("   Installing MMX extensions");
      if (props & MATH_EXT_3DNOW)
      {
         // No separate 3DNow product exists here; the portable product computes the same.
         Con::printMessage("   Installing 3DNow extensions");
         mMatrixFxMatrixF = mMatrixFxMatrixF_C;
      }
   }
#if defined(__x86_64__) || defined(__i386__)
   if (props & MATH_EXT_SSE)
   {
      Con::printMessage("   Installing SSE extensions");
      mMatrixFxMatrixF = mMatrixFxMatrixF_SSE;
   }
#endif
   Con::printMessage(" ");
}
