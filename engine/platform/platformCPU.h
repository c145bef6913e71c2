#pragma once
// Processor identification, clock measurement and the routines chosen by the processor.
#include "platform/types.h"

enum ProcessorProperties
{
   CPU_PROP_C     = 1 << 0,
   CPU_PROP_FPU   = 1 << 1,
   CPU_PROP_MMX   = 1 << 2,
   CPU_PROP_3DNOW = 1 << 3,
   CPU_PROP_SSE   = 1 << 4,
   CPU_PROP_RDTSC = 1 << 5,
};

struct PlatformSystemInfo
{
   struct
   {
      const char *name;       ///< "Unknown x86 Compatible" until identified
      U32         mhz;        ///< clock in MHz
      U32         properties; ///< ProcessorProperties bits
   } processor;
};

namespace Platform
{
   extern PlatformSystemInfo SystemInfo;
}

namespace Processor
{
   /// Identifies the processor, measures its clock (one second), prints the
   /// "Processor Init:" report and installs the image routines.
   void init();

   // The pieces of init, usable on their own.
   /// Name from vendor, family, model (and the whole signature for Cyrix).
   const char *nameFor(const char *vendor, U32 family, U32 model, U32 signature);
   /// Snaps a measured clock to the nearest multiple of 50 or of 66.67 MHz (666 becomes 667).
   U32 snapClock(U32 measuredMhz);
   /// The clock line(s) of the report for a measured clock (0: unknown).
   void printClock(const char *name, U32 measuredMhz);
}

/// Installs the math routines for the extensions (mask AND the detected properties, or the
/// detected properties when mask is 0) and prints the "Math Init:" report.
void MathInit(U32 mask);

// Integer a * b / c with a 64-bit intermediate.
extern S32 (*m_mulDivS32)(S32 a, S32 b, S32 c);
extern U32 (*m_mulDivU32)(S32 a, S32 b, U32 c);

// Image routines used for mipmaps and 16-bit textures.
/// 2x2 box-filter halving of a 16-bit 5-5-5-1 image (alpha bit cleared).
extern void (*bitmapExtrude5551)(const void *srcMip, void *mip, U32 height, U32 width);
/// 2x2 box-filter halving of a 24-bit RGB image.
extern void (*bitmapExtrudeRGB)(const void *srcMip, void *mip, U32 srcHeight, U32 srcWidth);
/// RGB888 to 5-5-5-1 (top five bits of each channel, alpha bit set), in place allowed.
extern void (*bitmapConvertRGB_to_5551)(U8 *src, U32 pixels);
