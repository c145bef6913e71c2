#pragma once
// Colours: ColorI holds 8-bit channels, ColorF float channels (nominally 0..1).
#include "platform/types.h"

class ColorI;

class ColorF
{
public:
   F32 red, green, blue, alpha;

   ColorF() : red(0), green(0), blue(0), alpha(1) {}
   ColorF(F32 r, F32 g, F32 b, F32 a = 1.0f) : red(r), green(g), blue(b), alpha(a) {}
   inline ColorF(const ColorI& c);

   void set(F32 r, F32 g, F32 b, F32 a = 1.0f) { red = r; green = g; blue = b; alpha = a; }
   bool operator==(const ColorF& o) const { return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha; }
   bool operator!=(const ColorF& o) const { return !(*this == o); }

   /// Each channel becomes truncate(c * 255 + 0.5), keeping its low 8 bits (no clamping).
   inline ColorI toColorI() const;
};

class ColorI
{
public:
   U8 red, green, blue, alpha;

   ColorI() : red(0), green(0), blue(0), alpha(255) {}
   ColorI(U8 r, U8 g, U8 b, U8 a = 255) : red(r), green(g), blue(b), alpha(a) {}
   inline ColorI(const ColorF& c);

   void set(U8 r, U8 g, U8 b, U8 a = 255) { red = r; green = g; blue = b; alpha = a; }
   bool operator==(const ColorI& o) const { return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha; }
   bool operator!=(const ColorI& o) const { return !(*this == o); }

   /// Each channel divided by 255.
   ColorF toColorF() const
   {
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
      if (!(v > -9.2e18 && v < 9.2e18)) return 0; // NaN or huge: defined result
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
