/*
 * Draws two kinds of button from the profile alone. GuiButtonCtrl asks the profile on waking how
 * many bitmap pieces it has, then paints either a themed frame or a plain bordered fill, followed
 * by the caption and the children. GuiBorderButtonCtrl paints outlines and children only. Both
 * read the flags that GuiButtonBaseCtrl keeps and change none of them while drawing.
 */
#include "gui/buttons/guiButtonCtrl.h"

#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "gui/core/guiDefaultControlRender.h"

IMPLEMENT_CONOBJECT(GuiButtonCtrl);
IMPLEMENT_CONOBJECT(GuiBorderButtonCtrl);

GuiButtonCtrl::GuiButtonCtrl() : mThemed(false)
{
   mBounds.extent.set(140, 30);
   // Replaces the "Button" caption that the base constructor sets.
   mButtonText = StringTable->EmptyString();
}

bool GuiButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Four nine-piece frames: normal, pressed, hovered, inactive.
   mThemed = mProfile && mProfile->splitBitmapArray() > 35;
   return true;
}

void GuiButtonCtrl::drawCaption(Point2I offset)
{
   // Inactive beats hover in the choice of colour. The caller must have checked mProfile, as
   // drawControl does.
   const ColorI& color = !mActive ? mProfile->mFontColorNA : mMouseOver ? mProfile->mFontColorHL : mProfile->mFontColor;
   dgl::setModulationColor(ColorF(color));
   if (mDepressed)
      offset += Point2I(1, 1);
   drawAlignedText(offset, mBounds.extent, mButtonText);
}

void GuiButtonCtrl::drawCaptionAtTextOffset(Point2I offset)
{
   // With offset (10, 10) and a text offset of (4, 2), a pressed caption starts at (15, 13).
   Point2I at = offset + mProfile->mTextOffset;
   if (mDepressed)
      at += Point2I(1, 1);
   dgl::setModulationColor(ColorF(mProfile->mFontColor));
   drawAlignedText(at, mBounds.extent, mButtonText);
}

void GuiButtonCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   if (!mProfile)
   {
      drawVisibleChildren(offset, updateRect);
      return;
   }
   const RectI rect(offset, mBounds.extent);
   const bool down = mDepressed || mStateOn;
   // Inactive wins over pressed, and pressed or on wins over hover, so a held button under the
   // pointer uses frame 2. Without a theme, a border of 0 draws neither frame nor fill.
   if (mThemed)
      guiDrawNinePatchForState(rect, !mActive ? 4 : down ? 2 : mMouseOver ? 3 : 1, mProfile);
   else if (mProfile->mBorder != 0)
   {
      if (down)
         guiDrawFilledFrame(rect, mProfile->mBorderColorHL, mProfile->mFillColorHL);
      else
         guiDrawFilledFrame(rect, mProfile->mBorderColor, mProfile->mFillColor);
   }
   drawCaption(offset);
   drawVisibleChildren(offset, updateRect);
}

void GuiBorderButtonCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   if (mActive && mProfile)
   {
      const RectI rect(offset, mBounds.extent);
      const ColorI& color = mProfile->mFontColorHL;
      // Inset by two pixels to leave room for the two pressed outlines at insets 0 and 1: a 100 x
      // 30 button gets a 96 x 26 hover outline.
      if (mMouseOver)
         dgl::drawRectOutlineOf(RectI(rect.point + Point2I(2, 2), rect.extent - Point2I(4, 4)), color);
      if (mStateOn || mDepressed)
      {
         dgl::drawRectOutlineOf(rect, color);
         dgl::drawRectOutlineOf(RectI(rect.point + Point2I(1, 1), rect.extent - Point2I(2, 2)), color);
      }
   }
   drawVisibleChildren(offset, updateRect);
}
