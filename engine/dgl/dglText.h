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
#include <cstring>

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
      ColorI current = colors.current, saved = colors.saved;
      // The current colour as the four bytes every vertex gets.
      U32 rgba = 0;
      std::memcpy(&rgba, &current, 4);
      const bool rotated = angleDegrees != 0.0f;
      const F32 rad = angleDegrees * F32(M_PI / 180.0);
      const F32 cs = rotated ? std::cos(rad) : 1.0f, sn = rotated ? std::sin(rad) : 0.0f;
      const F32 ox = F32(at.x), oy = F32(at.y);

      // Kept in locals: the colour bytes written below may alias anything in memory.
      const S32* remap = font.getRemapTable();
      const GFont::GlyphQuad* quads = font.getGlyphQuads();
      // An integer pen stays in a register that survives the flush calls.
      S32 pen = 0;
      S32 batchSheet = -1;
      TextVertex* cursor = out;
      TextVertex* batchStart = out;
      for (U32 i = 0; i < count && text[i]; i++)
      {
         const UTF16 c = text[i];
         if (c < 0x20) [[unlikely]]
         {
            const S32 code = colorCodeIndex(c);
            if (code >= 0)
            {
               if (colorTable && U32(code) <= maxColorIndex)
               {
                  current = colorTable[code];
                  std::memcpy(&rgba, &current, 4);
               }
               continue;
            }
            if (c == '\t')
            {
               pen += GFont::TabWidthInSpaces * font.getCharInfo(' ').xIncrement;
               quads = font.getGlyphQuads();  // the space may have just been made
               continue;
            }
            if (c == 15 || c == 16 || c == 17)
            {
               if (c == 15)
                  current = colors.textBase;
               else if (c == 16)
                  saved = current;
               else
                  current = saved;
               std::memcpy(&rgba, &current, 4);
               continue;
            }
         }
         S32 glyph = remap[c];
         if (glyph < 0) [[unlikely]]
         {
            // Made on first use; units the font cannot make are skipped.
            if (!font.isValidChar(c))
               continue;
            font.getCharInfo(c);
            quads = font.getGlyphQuads();
            glyph = remap[c];
            if (glyph < 0)
               continue;
         }
         const GFont::GlyphQuad& q = quads[glyph];
         if (q.hasImage)
         {
            // A glyph without image (a space) draws nothing, so it never splits a run.
            if (q.sheet != batchSheet) [[unlikely]]
            {
               if (cursor > batchStart)
                  flush(batchSheet, U32(batchStart - out), U32(cursor - batchStart));
               batchSheet = q.sheet;
               batchStart = cursor;
            }
            const F32 left = F32(pen) + q.left, top = q.top;
            const F32 right = left + q.width, bottom = top + q.height;
            const F32 px[4] = { left, right, right, left };
            const F32 py[4] = { top, top, bottom, bottom };
            const F32 pu[4] = { q.u0, q.u1, q.u1, q.u0 };
            const F32 pv[4] = { q.v0, q.v0, q.v1, q.v1 };
            TextVertex* v = cursor;
            for (U32 k = 0; k < 4; k++)
            {
               if (!rotated)
               {
                  v[k].x = ox + px[k];
                  v[k].y = oy + py[k];
               }
               else
               {
                  v[k].x = ox + px[k] * cs - py[k] * sn;
                  v[k].y = oy + px[k] * sn + py[k] * cs;
               }
               v[k].u = pu[k];
               v[k].v = pv[k];
               std::memcpy(v[k].color, &rgba, 4);
            }
            cursor += 4;
         }
         pen += q.advance;
      }
      if (cursor > batchStart)
         flush(batchSheet, U32(batchStart - out), U32(cursor - batchStart));
      colors.current = current;
      colors.saved = saved;
      return U32(pen < 0 ? 0 : pen);
   }
}
