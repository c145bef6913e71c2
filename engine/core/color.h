/*
 * Stores, blends and converts colours in float and 8-bit form. Arithmetic on ColorF may leave the
 * 0 to 1 range, and conversion to bytes wraps instead of limiting, so call clamp() first when a
 * result may be out of range. Both converting constructors go through toColorF and toColorI, which
 * keeps the rounding in one place.
 */
#pragma once
// Colours: ColorI holds 8-bit channels, ColorF float channels (nominally 0..1).
#include "platform/types.h"

// Declared early because ColorF names ColorI in its conversions; their bodies follow at the end,
// where both classes are complete.
class ColorI;

class ColorF
{
public:
   F32 red, green, blue, alpha;

   // The default is opaque black, as it is for ColorI.
   ColorF() : red(0), green(0), blue(0), alpha(1) {}
   ColorF(F32 r, F32 g, F32 b, F32 a = 1.0f) : red(r), green(g), blue(b), alpha(a) {}
   inline ColorF(const ColorI& c);

   void set(F32 r, F32 g, F32 b, F32 a = 1.0f) { red = r; green = g; blue = b; alpha = a; }
   // Compares exactly, without a tolerance, so a NaN channel makes a colour unequal even to
   // itself.
   bool operator==(const ColorF& o) const { return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha; }
   bool operator!=(const ColorF& o) const { return !(*this == o); }

   /// Each channel becomes truncate(c * 255 + 0.5), keeping its low 8 bits (no clamping).
   inline ColorI toColorI() const;

   // Channel-wise arithmetic (alpha included).
   ColorF operator+(const ColorF& o) const { return ColorF(red + o.red, green + o.green, blue + o.blue, alpha + o.alpha); }
   // Alpha takes part too: subtracting two opaque colours leaves alpha 0.
   ColorF operator-(const ColorF& o) const { return ColorF(red - o.red, green - o.green, blue - o.blue, alpha - o.alpha); }
   ColorF operator*(F32 s) const { return ColorF(red * s, green * s, blue * s, alpha * s); }
   ColorF operator*(const ColorF& o) const { return ColorF(red * o.red, green * o.green, blue * o.blue, alpha * o.alpha); }
   ColorF& operator+=(const ColorF& o) { red += o.red; green += o.green; blue += o.blue; alpha += o.alpha; return *this; }
   ColorF& operator-=(const ColorF& o) { red -= o.red; green -= o.green; blue -= o.blue; alpha -= o.alpha; return *this; }
   ColorF& operator*=(F32 s) { red *= s; green *= s; blue *= s; alpha *= s; return *this; }
   /// a * (1 - t) + b * t, every channel.
   void interpolate(const ColorF& a, const ColorF& b, F32 t)
   {
      // t is not limited here: from 0.2 to 0.6 with t = 2 gives 1.0. Each channel depends only on
      // its own inputs, so a or b may be this same object.
      const F32 u = 1.0f - t;
      red = a.red * u + b.red * t; green = a.green * u + b.green * t;
      blue = a.blue * u + b.blue * t; alpha = a.alpha * u + b.alpha * t;
   }
   /// Every channel held to [0, 1].
   void clamp()
   {
      F32* c[4] = { &red, &green, &blue, &alpha };
      // A NaN fails both comparisons and stays NaN.
      for (F32* v : c) *v = *v < 0.0f ? 0.0f : (*v > 1.0f ? 1.0f : *v);
   }
};

class ColorI
{
public:
   U8 red, green, blue, alpha;

   ColorI() : red(0), green(0), blue(0), alpha(255) {}
   ColorI(U8 r, U8 g, U8 b, U8 a = 255) : red(r), green(g), blue(b), alpha(a) {}
   inline ColorI(const ColorF& c);

   void set(U8 r, U8 g, U8 b, U8 a = 255) { red = r; green = g; blue = b; alpha = a; }
   /// a * (1 - t) + b * t per channel, rounded to the nearest step; t is held to [0, 1].
   void interpolate(const ColorI& a, const ColorI& b, F32 t)
   {
      // Testing t > 0 first also turns NaN into 0, so the sums below stay within a byte.
      t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
      const F32 u = 1.0f - t;
      // Adding 0.5 before the cut rounds to nearest: 10 to 20 at t = 0.25 gives 12.5 + 0.5 = 13.
      red = U8(F32(a.red) * u + F32(b.red) * t + 0.5f); green = U8(F32(a.green) * u + F32(b.green) * t + 0.5f);
      blue = U8(F32(a.blue) * u + F32(b.blue) * t + 0.5f); alpha = U8(F32(a.alpha) * u + F32(b.alpha) * t + 0.5f);
   }
   bool operator==(const ColorI& o) const { return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha; }
   bool operator!=(const ColorI& o) const { return !(*this == o); }

   /// Each channel divided by 255.
   ColorF toColorF() const
   {
      // The rounded form of 1/255. Its tiny error disappears in toColorI's rounding, so a byte
      // converted to float and back is unchanged.
      const F32 k = 0.003921569f;
      return ColorF(F32(red) * k, F32(green) * k, F32(blue) * k, F32(alpha) * k);
   }
};

namespace ColorConvert
{
   /// truncate(c * 255 + 0.5), low 8 bits; values out of the range of S64 give 0.
   inline U8 channelToByte(F32 c)
   {
      F64 v = F64(c) * 255.0 + 0.5;
      // The limits lie just inside the S64 range, since converting a float beyond that range is
      // undefined in C++.
      if (!(v > -9.2e18 && v < 9.2e18)) return 0; // NaN or huge: defined result
      // Values past 1 wrap: 1.5 gives 383, whose low 8 bits are 127.
      return U8(S64(v) & 0xFF);
   }
}

inline ColorI ColorF::toColorI() const
{
   return ColorI(ColorConvert::channelToByte(red), ColorConvert::channelToByte(green),
                 ColorConvert::channelToByte(blue), ColorConvert::channelToByte(alpha));
}
inline ColorF::ColorF(const ColorI& c) { *this = c.toColorF(); }
inline ColorI::ColorI(const ColorF& c) { *this = c.toColorI(); }
