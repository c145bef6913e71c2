/*
 * Paints the stock looks of GUI controls: bevelled boxes, one-pixel frames, stretchable bitmap
 * frames and numbered profile borders, plus a helper for placing justified text. The drawing
 * functions take a rectangle and draw at once through dgl, keeping no state of their own. Colours,
 * piece rectangles and the texture come from the control's profile, which must not be null except
 * in the justify helper. The bitmap paths check that enough pieces and a texture exist and
 * otherwise draw nothing, so a missing skin leaves the area as it was.
 */
#include "gui/core/guiDefaultControlRender.h"

#include "dgl/dgl.h"
#include "gui/core/guiTypes.h"

namespace
{
   struct Line
   {
      S32 x1, y1, x2, y2;
   };

   void drawLines(std::initializer_list<Line> lines, const ColorI& color)
   {
      for (const Line& l : lines)
         dgl::drawLine(l.x1, l.y1, l.x2, l.y2, color);
   }

   // Turns a rectangle into its edge coordinates. The right and bottom are the last pixels inside
   // it, hence the -1: x 10 with width 5 gives r = 14.
   struct Corners
   {
      S32 x, y, r, b;
      explicit Corners(const RectI& rc)
         : x(rc.point.x), y(rc.point.y), r(rc.point.x + rc.extent.x - 1), b(rc.point.y + rc.extent.y - 1) {}
   };

   /// Nine pieces (or eight, without the centre) placed as a frame around the rectangle.
   void drawPatchFrame(const RectI& bounds, const RectI* p, bool withCenter, const TextureRef& tex)
   {
      // Clears the modulation colour first, so a tint left by earlier drawing doesn't carry over
      // to the pieces.
      dgl::resetModulationColor();
      const RectI& tl = p[0];
      const RectI& top = p[1];
      const RectI& tr = p[2];
      const RectI& left = p[3];
      // Pieces run row by row. Without a centre every later piece moves down one index, so right
      // is 4 instead of 5 and the last corner is 7 instead of 8.
      const RectI* center = withCenter ? &p[4] : nullptr;
      const RectI& right = p[withCenter ? 5 : 4];
      const RectI& bl = p[withCenter ? 6 : 5];
      const RectI& bottom = p[withCenter ? 7 : 6];
      const RectI& br = p[withCenter ? 8 : 7];
      const S32 x = bounds.point.x, y = bounds.point.y;
      const S32 w = bounds.extent.x, h = bounds.extent.y;
      dgl::drawTextureRegionAt(tex, Point2I(x, y), tl);
      dgl::drawTextureRegionAt(tex, Point2I(x + w - tr.extent.x, y), tr);
      dgl::drawTextureRegionAt(tex, Point2I(x, y + h - bl.extent.y), bl);
      dgl::drawTextureRegionAt(tex, Point2I(x + w - br.extent.x, y + h - br.extent.y), br);
      // Stretched pieces lose one pixel at both ends of the stretched axis, so their end pixels
      // are not smeared along the edge. The corners are drawn unstretched and need no inset.
      auto insetX = [](RectI r) { r.point.x += 1; r.extent.x -= 2; return r; };
      auto insetY = [](RectI r) { r.point.y += 1; r.extent.y -= 2; return r; };
      // Each edge fills what the two corners beside it leave: with a width of 100 and corners 8
      // wide, the top edge is 84 wide and starts at x + 8.
      dgl::drawTextureRegion(tex, RectI(x + tl.extent.x, y, w - tl.extent.x - tr.extent.x, top.extent.y), insetX(top));
      dgl::drawTextureRegion(tex, RectI(x + bl.extent.x, y + h - bottom.extent.y, w - bl.extent.x - br.extent.x,
                                        bottom.extent.y), insetX(bottom));
      dgl::drawTextureRegion(tex, RectI(x, y + tl.extent.y, left.extent.x, h - tl.extent.y - bl.extent.y), insetY(left));
      dgl::drawTextureRegion(tex, RectI(x + w - right.extent.x, y + tr.extent.y, right.extent.x,
                                        h - tr.extent.y - br.extent.y), insetY(right));
      if (center)
         dgl::drawTextureRegion(tex, RectI(x + left.extent.x, y + top.extent.y, w - left.extent.x - right.extent.x,
                                           h - top.extent.y - bottom.extent.y), insetY(insetX(*center)));
   }
}

void guiDrawRaisedBox(const RectI& bounds, GuiControlProfile* p)
{
   const Corners c(bounds);
   dgl::fillRectOf(bounds, p->mFillColor);
   // The light left and top lines stop one short of the far corners, which belong to the dark
   // bottom and right lines. The border colour then forms an inner shadow one pixel in from those
   // two.
   drawLines({ { c.x, c.y, c.x, c.b - 1 }, { c.x, c.y, c.r - 1, c.y } }, p->mBevelColorHL);
   drawLines({ { c.x, c.b, c.r, c.b }, { c.r, c.b - 1, c.r, c.y } }, p->mBevelColorLL);
   drawLines({ { c.x + 1, c.b - 1, c.r - 1, c.b - 1 }, { c.r - 1, c.b - 2, c.r - 1, c.y + 1 } }, p->mBorderColor);
}

void guiDrawSunkenBox(const RectI& bounds, GuiControlProfile* p)
{
   const Corners c(bounds);
   dgl::fillRectOf(bounds, p->mFillColor);
   // Mirrors the raised box: light falls on the bottom and right, dark on the top and left, and
   // the inner line sits at the top left.
   drawLines({ { c.x, c.b, c.r, c.b }, { c.r, c.b - 1, c.r, c.y } }, p->mBevelColorHL);
   drawLines({ { c.x, c.y, c.r - 1, c.y }, { c.x, c.y + 1, c.x, c.b - 1 } }, p->mBevelColorLL);
   drawLines({ { c.x + 1, c.y + 1, c.r - 2, c.y + 1 }, { c.x + 1, c.y + 2, c.x + 1, c.b - 2 } }, p->mBorderColor);
}

void guiDrawThinSunkenBox(const RectI& bounds, GuiControlProfile* p)
{
   const Corners c(bounds);
   dgl::fillRectOf(bounds, p->mFillColor);
   drawLines({ { c.x, c.b, c.r, c.b }, { c.r, c.y, c.r, c.b - 1 } }, p->mBevelColorHL);
   drawLines({ { c.x, c.y, c.x, c.b - 1 }, { c.x + 1, c.y, c.r - 1, c.y } }, p->mBorderColor);
}

void guiDrawFilledFrame(const RectI& bounds, const ColorI& outline, const ColorI& fill)
{
   dgl::drawRectOutlineOf(bounds, outline);
   // The fill is inset by one pixel on every side so it leaves the outline visible: a 10 by 6
   // frame gets an 8 by 4 fill.
   dgl::fillRectOf(RectI(bounds.point.x + 1, bounds.point.y + 1, bounds.extent.x - 2, bounds.extent.y - 2), fill);
}

void guiDrawProfileFilledFrame(const RectI& bounds, GuiControlProfile* p)
{
   guiDrawFilledFrame(bounds, p->mBorderColor, p->mFillColor);
}

void guiDrawNinePatchFrom(const RectI& bounds, S32 first, GuiControlProfile* p)
{
   // All nine rectangles from first onward must exist: with 18 loaded, first = 9 passes and first
   // = 10 draws nothing.
   if (first < 0 || S32(p->mBitmapArrayRects.size()) < first + 9 || !p->mTextureHandle)
      return;
   drawPatchFrame(bounds, &p->mBitmapArrayRects[size_t(first)], true, p->mTextureHandle);
}

// States count from 1, each owning nine consecutive pieces: state 2 starts at piece 9. State 0
// gives -9, which the range check rejects.
void guiDrawNinePatchForState(const RectI& bounds, S32 state, GuiControlProfile* p)
{
   guiDrawNinePatchFrom(bounds, 9 * (state - 1), p);
}

// Draws a horizontal strip of left, middle and right pieces, three per state counted from 1. Only
// the middle stretches, and only in width; the pieces keep their own height, so the height of
// bounds has no effect.
void guiDrawThreePatchForState(const RectI& bounds, S32 state, GuiControlProfile* p)
{
   const S32 first = 3 * (state - 1);
   if (first < 0 || S32(p->mBitmapArrayRects.size()) < first + 3 || !p->mTextureHandle)
      return;
   const RectI* pieces = &p->mBitmapArrayRects[size_t(first)];
   const Corners c(bounds);
   dgl::resetModulationColor();
   const TextureRef& tex = p->mTextureHandle;
   dgl::drawTextureRegionAt(tex, Point2I(c.x, c.y), pieces[0]);
   // c.r is the last pixel inside, so + 1 gives the outer edge. For x 10, width 100 and end pieces
   // 8 wide, the right piece starts at 102 and the middle covers 84 pixels from 18.
   const S32 rightX = c.r + 1 - pieces[2].extent.x;
   dgl::drawTextureRegionAt(tex, Point2I(rightX, c.y), pieces[2]);
   RectI mid = pieces[1];
   mid.point.x += 1;
   mid.extent.x -= 2;
   const S32 midX = c.x + pieces[0].extent.x;
   dgl::drawTextureRegion(tex, RectI(midX, c.y, rightX - midX, pieces[1].extent.y), mid);
}

void guiDrawProfileBorder(const RectI& bounds, GuiControlProfile* p)
{
   const Corners c(bounds);
   // Positive values draw lines in profile colours, negative ones use the bitmap pieces, and any
   // other value, 0 included, draws nothing. Cases 1 to 4 leave the interior alone, while 5 also
   // fills it.
   switch (p->mBorder)
   {
   case 1:
      dgl::drawRectOutlineOf(bounds, p->mBorderColor);
      break;
   case 2:
      drawLines({ { c.x + 1, c.y + 1, c.x + 1, c.b - 2 }, { c.x + 2, c.y + 1, c.r - 2, c.y + 1 },
                  { c.r, c.y, c.r, c.b }, { c.x, c.b, c.r - 1, c.b } }, p->mBevelColorHL);
      drawLines({ { c.x, c.y, c.r - 1, c.y }, { c.x, c.y + 1, c.x, c.b - 1 },
                  { c.x + 1, c.b - 1, c.r - 1, c.b - 1 }, { c.r - 1, c.y + 1, c.r - 1, c.b - 2 } }, p->mBorderColorNA);
      break;
   case 3:
      drawLines({ { c.x, c.b, c.r, c.b }, { c.r, c.y, c.r, c.b - 1 } }, p->mBevelColorHL);
      drawLines({ { c.x + 1, c.b - 1, c.r - 1, c.b - 1 }, { c.r - 1, c.y + 1, c.r - 1, c.b - 2 } }, p->mFillColor);
      drawLines({ { c.x, c.y, c.x, c.b - 1 }, { c.x + 1, c.y, c.r - 1, c.y } }, p->mBorderColorNA);
      drawLines({ { c.x + 1, c.y + 1, c.x + 1, c.b - 2 }, { c.x + 2, c.y + 1, c.r - 2, c.y + 1 } }, p->mBevelColorLL);
      break;
   case 4:
      drawLines({ { c.x, c.y, c.x, c.b - 1 }, { c.x + 1, c.y, c.r, c.y } }, p->mBevelColorHL);
      drawLines({ { c.x, c.b, c.r, c.b }, { c.r, c.y + 1, c.r, c.b - 1 } }, p->mBevelColorLL);
      drawLines({ { c.x + 1, c.b - 1, c.r - 1, c.b - 1 }, { c.r - 1, c.y + 1, c.r - 1, c.b - 2 } }, p->mBorderColor);
      break;
   case 5:
      guiDrawProfileFilledFrame(bounds, p);
      break;
   case -1:
      // This layout has eight pieces and no centre, so whatever was drawn inside the frame before
      // stays visible.
      if (p->mBitmapArrayRects.size() > 7 && p->mTextureHandle)
         drawPatchFrame(bounds, p->mBitmapArrayRects.data(), false, p->mTextureHandle);
      break;
   case -2:
      guiDrawNinePatchForState(bounds, 1, p);
      break;
   case -3:
      guiDrawThreePatchForState(bounds, 1, p);
      break;
   default:
      break;
   }
}

S32 guiJustifyOffset(const GuiControlProfile* profile, S32 room, S32 textWidth)
{
   // Text wider than the room starts at 0 whatever the alignment, so its beginning stays in view
   // and the offset is never negative. With room 100 and text 40, right gives 60 and centre gives
   // 30.
   if (!profile || textWidth > room)
      return 0;
   if (profile->mAlignment == GuiControlProfile::RightJustify)
      return room - textWidth;
   if (profile->mAlignment == GuiControlProfile::CenterJustify)
      return (room - textWidth) / 2;
   return 0;
}
