#pragma once
// Fixed-width scalar types used throughout the engine.
#include <cstddef>
#include <cstdint>

typedef int8_t   S8;
typedef uint8_t  U8;
typedef int16_t  S16;
typedef uint16_t U16;
typedef int32_t  S32;
typedef uint32_t U32;
typedef int64_t  S64;
typedef uint64_t U64;
typedef float    F32;
typedef double   F64;
typedef char     UTF8;
typedef uint16_t UTF16;
typedef uint32_t UTF32;
typedef size_t   dsize_t;

static const S8  S8_MIN  = INT8_MIN;   static const S8  S8_MAX  = INT8_MAX;
static const U8  U8_MAX  = UINT8_MAX;
static const S16 S16_MIN = INT16_MIN;  static const S16 S16_MAX = INT16_MAX;
static const U16 U16_MAX = UINT16_MAX;
static const S32 S32_MIN = INT32_MIN;  static const S32 S32_MAX = INT32_MAX;
static const U32 U32_MAX = UINT32_MAX;
static const F32 F32_MAX = 3.402823466e+38F;
static const F32 F32_MIN = 1.175494351e-38F;

#define BIT(x) (1u << (x))

template <class T> inline T getMin(T a, T b) { return a < b ? a : b; }
template <class T> inline T getMax(T a, T b) { return a > b ? a : b; }

// The interpreter's small hot helpers (frames, the string stack's pushes): inline in normal
// builds; out of line under the sanitizers, where every inlined helper's locals take slots
// of their own in the interpreter's frame, and a script recursion 1,024 deep must still fit
// the stack.
#if defined(ORVANE_SANITIZE)
#define ORV_HOT_INLINE inline __attribute__((noinline))
#define ORV_HOT_FORCE_INLINE inline __attribute__((noinline))
#else
#define ORV_HOT_INLINE inline
#define ORV_HOT_FORCE_INLINE inline __attribute__((always_inline))
#endif
