#pragma once
// The widest of a list's row widths, kept as rows come and go: each row keeps its measured
// width (-1 until measured), and the rows are walked again only when the last row of the
// widest width leaves.
#include <algorithm>

#include "platform/types.h"

struct GuiWidestRow
{
   S32 widest = 0;      ///< widest measured row, 0 when none
   S32 count = 0;       ///< rows of that width
   S32 unmeasured = 0;  ///< rows not measured yet

   /// A width joins (-1: an unmeasured row).
   void add(S32 width)
   {
      if (width < 0)
         unmeasured++;
      else if (width > widest)
      {
         widest = width;
         count = 1;
      }
      else if (width == widest)
         count++;
   }

   /// A width no row holds any more; the rows' kept widths are walked when it was the last
   /// of the widest. widthOf gives a row's kept width.
   template <class Rows, class WidthOf> void remove(S32 width, const Rows& rows, WidthOf widthOf)
   {
      if (width < 0)
      {
         unmeasured--;
         return;
      }
      if (width != widest || --count > 0)
         return;
      widest = count = 0;
      for (const auto& row : rows)
         if (widthOf(row) >= 0)
            add(widthOf(row));
   }

   /// Every kept width is forgotten (a new font or new columns): rows rows wait to be measured.
   void reset(S32 rows)
   {
      widest = count = 0;
      unmeasured = rows;
   }
};
