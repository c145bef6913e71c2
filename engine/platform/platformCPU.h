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
   /// Identifies the processor, measures its clock (about 20 ms against the monotonic clock), prints the
   /// "Processor Init:" report and installs the image routines.
   void init();

   // The pieces of init, usable on their own.
   struct Identity
   {
      char        vendor[13]; ///< the 12-character vendor string ("" without identification)
      U32         signature;  ///< the processor signature (family bits 8-11, model bits 4-7)
      U32         family;
      U32         model;
      U32         properties; ///< ProcessorProperties bits
      const char *name;
   };
   /// Reads the identification instruction.
   Identity identify();
   /// Name from vendor, family, model (and the signature for Cyrix).
   const char *nameFor(const char *vendor, U32 family, U32 model, U32 signature);
   /// Snaps a measured clock to the nearest multiple of 50 or of 66.67 MHz (666 becomes 667).
   U32 snapClock(U32 measuredMhz);
   /// The report after "Processor Init:": clock line(s) and the feature lines, then " ".
   /// Returns the clock to record (200 when the measured clock is 0).
   U32 report(const char *name, U32 properties, U32 measuredMhz, void (*emit)(const char *line));
}

// MathInit (mask) installs the math routines: see math/mMathFn.h.

// Image routines, reached through pointers that processor start-up may point at vector
// versions with the same results. Each halving is called with (source, destination, source
// height, source width).
/// 2x2 average of 3-byte RGB pixels, (a + b + c + d + 2) >> 2 per channel; a level one
/// pixel high or wide averages pairs, (a + b + 1) >> 1.
void halveRgbMip(const U8 *src, U8 *dst, U32 srcHeight, U32 srcWidth);
/// The same for 4-byte RGBA pixels.
void halveRgbaMip(const U8 *src, U8 *dst, U32 srcHeight, U32 srcWidth);
/// 2x2 halving of 16-bit 5-5-5-1 words (red 11-15, green 6-10, blue 1-5, alpha bit 0): each
/// field is the sum of the four (or two) fields divided by four (or two), alpha bit 0.
void halveRgb5551Mip(const U8 *src, U8 *dst, U32 srcHeight, U32 srcWidth);
/// Converts count 3-byte RGB pixels in place to 5-5-5-1 words with the alpha bit set.
void convertRgbToRgb5551(U8 *pixels, U32 count);

extern void (*bitmapHalveRgbMip)(const U8 *src, U8 *dst, U32 srcHeight, U32 srcWidth);
extern void (*bitmapHalveRgb5551Mip)(const U8 *src, U8 *dst, U32 srcHeight, U32 srcWidth);
extern void (*bitmapConvertRgbToRgb5551)(U8 *pixels, U32 count);

/// Installs the image routines for the processor properties (vector versions with MMX).
void installImageRoutines(U32 properties);
