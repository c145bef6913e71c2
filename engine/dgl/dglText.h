#pragma once
// Text as vertices: the walk that turns UTF-16 text into one textured quad per glyph image,
// with in-line colour codes, in the 20-byte vertex layout the text drawing sends to GL.
// Runs of glyphs on one sheet are handed to a flush callback (sheet, first vertex, vertex
// count) as soon as the sheet changes, and the last run at the end.
//
// Colour codes: 1-7, 11, 12 and 14 choose entries 0-9 of the colour table (when given and
// within the highest index); 15 returns to the text base colour; 16 saves the current
// colour and 17 brings the saved one back. A tab advances by three spaces. The current
// colour keeps what the text set after it is drawn.
#include <cmath>

#include "core/color.h"
#include "dgl/gFont.h"
#include "math/mPoint.h"

namespace dgl
{
   struct TextVertex
   {
      F32 x, y;
      F32 u, v;
      U8 color[4];
   };
   static_assert(sizeof(TextVertex) == 20, "the text vertex layout is 20 bytes");

   /// The drawing colours: current (bitmaps and running text), text base, saved.
   struct ColorState
   {
      ColorI current = ColorI(255, 255, 255, 255);
      ColorI textBase = ColorI(255, 255, 255, 255);
      ColorI saved = ColorI(255, 255, 255, 255);
   };
   ColorState& colorState();

   /// Table entry of a colour code, or -1 for a unit that is no colour code.
   inline S32 colorCodeIndex(UTF16 c)
   {
      if (c >= 1 && c <= 7)
         return S32(c) - 1;
      if (c == 11)
         return 7;
      if (c == 12)
         return 8;
      if (c == 14)
         return 9;
      return -1;
   }

   /// Walks the text (count units or to its NUL) and writes at most 4 × count vertices;
   /// returns the pen advance in pixels.
   template <class Flush>
   U32 buildTextVertices(GFont& font, const Point2I& at, const UTF16* text, U32 count, const ColorI* colorTable,
                         U32 maxColorIndex, F32 angleDegrees, TextVertex* out, Flush&& flush)
   {
      ColorState& colors = colorState();
      const bool rotated = angleDegrees != 0.0f;
      const F32 rad = angleDegrees * F32(M_PI / 180.0);
      const F32 cs = rotated ? std::cos(rad) : 1.0f, sn = rotated ? std::sin(rad) : 0.0f;
      const F32 ox = F32(at.x), oy = F32(at.y);
      const F32 baseline = F32(font.getBaseline());
      const F32 invSheet = 1.0f / F32(GFont::SheetSize);

      S32 pen = 0;
      S32 batchSheet = -1;
      U32 batchStart = 0, used = 0;
      for (U32 i = 0; i < count && text[i]; i++)
      {
         const UTF16 c = text[i];
         const S32 code = colorCodeIndex(c);
         if (code >= 0)
         {
            if (colorTable && U32(code) <= maxColorIndex)
               colors.current = colorTable[code];
            continue;
         }
         switch (c)
         {
            case '\t':
               pen += GFont::TabWidthInSpaces * font.getCharInfo(' ').xIncrement;
               continue;
            case 15:
               colors.current = colors.textBase;
               continue;
            case 16:
               colors.saved = colors.current;
               continue;
            case 17:
               colors.current = colors.saved;
               continue;
            default:
               break;
         }
         if (!font.isValidChar(c))
            continue;
         const CharInfo& ci = font.getCharInfo(c);
         if (ci.bitmapIndex < 0)
         {
            pen += ci.xIncrement + ci.xOrigin;
            continue;
         }
         if (ci.width > 0 && ci.height > 0)
         {
            // A glyph without image (a space) draws nothing, so it never splits a run.
            if (ci.bitmapIndex != batchSheet)
            {
               if (used > batchStart)
                  flush(batchSheet, batchStart, used - batchStart);
               batchSheet = ci.bitmapIndex;
               batchStart = used;
            }
            const F32 left = F32(pen + ci.xOrigin), top = baseline - F32(ci.yOrigin);
            const F32 right = left + F32(ci.width), bottom = top + F32(ci.height);
            const F32 u0 = F32(ci.xOffset) * invSheet, v0 = F32(ci.yOffset) * invSheet;
            const F32 u1 = F32(ci.xOffset + ci.width) * invSheet, v1 = F32(ci.yOffset + ci.height) * invSheet;
            const F32 px[4] = { left, right, right, left };
            const F32 py[4] = { top, top, bottom, bottom };
            const F32 pu[4] = { u0, u1, u1, u0 };
            const F32 pv[4] = { v0, v0, v1, v1 };
            TextVertex* v = out + used;
            for (U32 k = 0; k < 4; k++)
            {
               v[k].x = ox + px[k] * cs - py[k] * sn;
               v[k].y = oy + px[k] * sn + py[k] * cs;
               v[k].u = pu[k];
               v[k].v = pv[k];
               v[k].color[0] = colors.current.red;
               v[k].color[1] = colors.current.green;
               v[k].color[2] = colors.current.blue;
               v[k].color[3] = colors.current.alpha;
            }
            used += 4;
         }
         pen += ci.xIncrement;
      }
      if (used > batchStart)
         flush(batchSheet, batchStart, used - batchStart);
      return U32(pen < 0 ? 0 : pen);
   }
}
