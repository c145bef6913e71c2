// The 4 x 4 matrix product with SSE: each row of the result is a sum of the rows of B
// weighted by one row of A, four lanes at a time. Same product as the portable routine.
#include "math/mMathFn.h"
#include <xmmintrin.h>

void mMatrixFxMatrixF_SSE(const F32* a, const F32* b, F32* out)
{
   const __m128 b0 = _mm_loadu_ps(b);
   const __m128 b1 = _mm_loadu_ps(b + 4);
   const __m128 b2 = _mm_loadu_ps(b + 8);
   const __m128 b3 = _mm_loadu_ps(b + 12);
   for (S32 r = 0; r < 4; r++)
   {
      __m128 row = _mm_mul_ps(_mm_set1_ps(a[4 * r]), b0);
      row = _mm_add_ps(row, _mm_mul_ps(_mm_set1_ps(a[4 * r + 1]), b1));
      row = _mm_add_ps(row, _mm_mul_ps(_mm_set1_ps(a[4 * r + 2]), b2));
      row = _mm_add_ps(row, _mm_mul_ps(_mm_set1_ps(a[4 * r + 3]), b3));
      _mm_storeu_ps(out + 4 * r, row);
   }
}
