/*
 * Paints the swatch, bar or square that the display mode asks for and finds the picked colour by
 * reading one pixel of that picture instead of computing it. Mouse handlers move the selector and
 * raise mPickPending; the next drawControl paints, reads the pixel into mPickColor and lowers the
 * flag, so the colour lags the mouse by one draw. Commands run from the mouse handlers, and also
 * from the draw when mActionOnMove is set. Pallet shows mBaseColor and reads nothing back, while
 * Dropper paints no colours and samples what is already there.
 */
#include "gui/controls/guiColorPickerCtrl.h"

#include <algorithm>
#include <cstdio>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "platform/platformGL.h"
#include "platform/platformWindow.h"

IMPLEMENT_CONOBJECT(GuiColorPickerCtrl);

namespace
{
   const ColorF kWhite(1.0f, 1.0f, 1.0f, 1.0f);
   const ColorF kBlack(0.0f, 0.0f, 0.0f, 1.0f);
   const ColorF kClear(0.0f, 0.0f, 0.0f, 0.0f);
   const ColorI kSelectorWhite(255, 255, 255, 191);

   // Seven stops make six shaded segments. The last runs from red to black, so the bar offers
   // black as well as hues; drawColorBox passes the count, 7, as a literal that must match.
   const ColorI kHueRange[7] = {
      ColorI(255, 0, 255), ColorI(0, 0, 255), ColorI(0, 255, 255), ColorI(0, 255, 0),
      ColorI(255, 255, 0), ColorI(255, 0, 0), ColorI(0, 0, 0),
   };
   // The doubled white makes the first of the eight segments solid, leaving a plain white area to
   // pick from.
   const ColorI kBrightnessRange[9] = {
      ColorI(255, 255, 255), ColorI(255, 255, 255), ColorI(255, 0, 255), ColorI(0, 0, 255), ColorI(0, 255, 255),
      ColorI(0, 255, 0),     ColorI(255, 255, 0),   ColorI(255, 0, 0),   ColorI(0, 0, 0),
   };

   EnumTable::Enums gPickModeEnums[] = {
      { GuiColorPickerCtrl::Pallet, "Pallet" },
      { GuiColorPickerCtrl::HorizColor, "HorizColor" },
      { GuiColorPickerCtrl::VertColor, "VertColor" },
      { GuiColorPickerCtrl::HorizBrightnessColor, "HorizBrightnessColor" },
      { GuiColorPickerCtrl::VertBrightnessColor, "VertBrightnessColor" },
      { GuiColorPickerCtrl::BlendColor, "BlendColor" },
      { GuiColorPickerCtrl::HorizAlpha, "HorizAlpha" },
      { GuiColorPickerCtrl::VertAlpha, "VertAlpha" },
      { GuiColorPickerCtrl::Dropper, "Dropper" },
   };
   EnumTable gPickModeTable(9, gPickModeEnums);

   void glColorF(const ColorF& c)
   {
      glColor4f(c.red, c.green, c.blue, c.alpha);
   }
}

GuiColorPickerCtrl::GuiColorPickerCtrl()
   : mBaseColor(1.0f, 0.0f, 1.0f, 1.0f), mPickColor(0.0f, 0.0f, 0.0f, 1.0f), mSelectorGap(1), mDisplayMode(Pallet),
     mActionOnMove(false), mSelectorPos(0, 0), mPickPending(false), mMouseOver(false), mMouseDown(false)
{
   mBounds.extent.set(140, 30);
   mActive = true;
   mValueText[0] = '\0';
}

void GuiColorPickerCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("ColorPicker");
   addField("BaseColor", TypeColorF, Offset(mBaseColor, GuiColorPickerCtrl));
   addField("PickColor", TypeColorF, Offset(mPickColor, GuiColorPickerCtrl));
   addField("SelectorGap", TypeS32, Offset(mSelectorGap, GuiColorPickerCtrl));
   addField("DisplayMode", TypeEnum, Offset(mDisplayMode, GuiColorPickerCtrl), 1, &gPickModeTable);
   addField("ActionOnMove", TypeBool, Offset(mActionOnMove, GuiColorPickerCtrl));
   endGroup("ColorPicker");
}

//-----------------------------------------------------------------------------
// Value and selector
//-----------------------------------------------------------------------------

const char* GuiColorPickerCtrl::getValueText()
{
   const ColorF& c = mDisplayMode == Pallet ? mBaseColor : mPickColor;
   std::snprintf(mValueText, sizeof(mValueText), "%f %f %f %f", c.red, c.green, c.blue, c.alpha);
   return mValueText;
}

void GuiColorPickerCtrl::setValueText(const char* value)
{
   ColorF c = mBaseColor;
   // Parts missing from the text keep their present value: "0.5 0.2" changes red and green only,
   // and text that starts with no number changes nothing. The result goes to mBaseColor in every
   // mode, though getValueText reports mPickColor outside Pallet.
   if (value && std::sscanf(value, "%f %f %f %f", &c.red, &c.green, &c.blue, &c.alpha) > 0)
      mBaseColor = c;
}

void GuiColorPickerCtrl::setSelectorPos(const Point2I& pos)
{
   // At 140 by 30 the selector may lie at 1 to 137 across and 1 to 28 down, inside the frame;
   // Dropper, which has no picture to stay inside, may use 0 to 139 and 0 to 29.
   const RectI area = mDisplayMode == Dropper ? RectI(Point2I(0, 0), mBounds.extent)
                                              : RectI(1, 1, mBounds.extent.x - 3, mBounds.extent.y - 2);
   // Clamped to [start, end - 1]; an area too small for that keeps its start.
   const auto clampInto = [](S32 v, S32 start, S32 length) {
      return std::max(start, std::min(v, start + length - 1));
   };
   mSelectorPos.set(clampInto(pos.x, area.point.x, area.extent.x), clampInto(pos.y, area.point.y, area.extent.y));
   mPickPending = true;
   markDirty();
}

//-----------------------------------------------------------------------------
// Mouse
//-----------------------------------------------------------------------------

void GuiColorPickerCtrl::followMouse(const GuiEvent& event)
{
   setSelectorPos(screenToLocal(event.mousePoint));
}

void GuiColorPickerCtrl::onMouseDown(const GuiEvent& event)
{
   // Dropper follows the mouse without a press, so this neither captures the mouse nor sets
   // mMouseDown for it; onMouseDragged and onMouseUp test for the mode instead.
   if (!mActive || mDisplayMode == Dropper)
      return;
   captureMouse();
   if (mProfile && mProfile->mCanKeyFocus)
      takeKeyFocus();
   if (mDisplayMode != Pallet)
      followMouse(event);
   mMouseDown = true;
}

void GuiColorPickerCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!mActive)
      return;
   if ((mMouseDown || mDisplayMode == Dropper) && mDisplayMode != Pallet)
      followMouse(event);
   // With mActionOnMove set the draw runs the action instead, once the new colour is read. The
   // command here runs before that draw, so mPickColor still holds the last colour read.
   if (!mActionOnMove)
      evalAltCommand();
}

void GuiColorPickerCtrl::onMouseMove(const GuiEvent& event)
{
   if (mActive && mDisplayMode == Dropper)
      followMouse(event);
}

void GuiColorPickerCtrl::onMouseUp(const GuiEvent&)
{
   if (!mActive)
      return;
   // A release counts as a choice only after a press on this control; Dropper has no press to wait
   // for and runs its alternate command.
   if (mMouseDown && mDisplayMode != Dropper)
   {
      onAction();
      mMouseDown = false;
   }
   else if (mDisplayMode == Dropper)
      evalAltCommand();
   releaseMouse();
}

void GuiColorPickerCtrl::onMouseEnter(const GuiEvent&)
{
   mMouseOver = true;
}

void GuiColorPickerCtrl::onMouseLeave(const GuiEvent&)
{
   mMouseOver = false;
}

//-----------------------------------------------------------------------------
// Drawing
//-----------------------------------------------------------------------------

void GuiColorPickerCtrl::drawBlendBox(const RectI& box, const ColorF& topLeft, const ColorF& topRight,
                                      const ColorF& bottomRight, const ColorF& bottomLeft)
{
   const S32 l = box.point.x, r = box.point.x + box.extent.x;
   const S32 t = box.point.y, b = box.point.y + box.extent.y;
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   glShadeModel(GL_SMOOTH);
   glBegin(GL_QUADS);
   // The top row.
   glColorF(topLeft);
   glVertex2i(l, t);
   glColorF(topRight);
   glVertex2i(r, t);
   // GL keeps the last colour set, so this vertex shares topRight with the one before it, and the
   // one-pixel row shades sideways only.
   glVertex2i(r, t + 1);
   glColorF(topLeft);
   glVertex2i(l, t + 1);
   // The middle, from the top colours to the bottom ones.
   glVertex2i(l, t + 1);
   glColorF(topRight);
   glVertex2i(r, t + 1);
   glColorF(bottomRight);
   glVertex2i(r, b - 1);
   glColorF(bottomLeft);
   glVertex2i(l, b - 1);
   // The bottom row.
   glVertex2i(l, b - 1);
   glColorF(bottomRight);
   glVertex2i(r, b - 1);
   glVertex2i(r, b);
   glColorF(bottomLeft);
   glVertex2i(l, b);
   glEnd();
}

void GuiColorPickerCtrl::drawRangeBox(const RectI& box, bool vertical, const ColorI* colors, S32 count)
{
   const S32 length = vertical ? box.extent.y : box.extent.x;
   if (count < 2 || length < 2)
      return;
   // Whole pixels per segment, the rest going to the last one: length 139 with 9 colours gives
   // steps of 17, and the eighth segment runs from 119 to 138.
   const S32 step = (length - 1) / (count - 1);
   const S32 start = vertical ? box.point.y : box.point.x;
   const S32 across0 = vertical ? box.point.x : box.point.y;
   const S32 across1 = across0 + (vertical ? box.extent.x : box.extent.y);
   const auto vertex = [vertical](S32 along, S32 across) {
      if (vertical)
         glVertex2i(across, along);
      else
         glVertex2i(along, across);
   };
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   glShadeModel(GL_SMOOTH);
   glBegin(GL_QUADS);
   for (S32 i = 0; i < count - 1; i++)
   {
      const S32 from = start + i * step;
      const S32 to = i == count - 2 ? start + length - 1 : from + step;
      glColor4ub(colors[i].red, colors[i].green, colors[i].blue, colors[i].alpha);
      vertex(from, across0);
      vertex(from, across1);
      glColor4ub(colors[i + 1].red, colors[i + 1].green, colors[i + 1].blue, colors[i + 1].alpha);
      vertex(to, across1);
      vertex(to, across0);
   }
   glEnd();
}

void GuiColorPickerCtrl::drawSelector(const RectI& inner, bool horizontal)
{
   const Point2I s = localToScreen(mSelectorPos) + Point2I(1, 1);
   // The lines are painted before the pixel is read back, so they must leave it free: a gap of 1
   // keeps them 2 pixels away from the selector, while 0 would let them tint the pick.
   const S32 g = 2 * mSelectorGap;
   const S32 left = inner.point.x, right = inner.point.x + inner.extent.x;
   const S32 top = inner.point.y, bottom = inner.point.y + inner.extent.y;
   if (horizontal)
   {
      dgl::drawLine(left, s.y - 1, s.x - g, s.y - 1, kSelectorWhite);
      dgl::drawLine(s.x + g, s.y - 1, right, s.y - 1, kSelectorWhite);
   }
   else
   {
      // With the selector in its topmost row there is no room for an upper arm.
      if (mSelectorPos.y != 1)
         dgl::drawLine(s.x, top, s.x, s.y - g - 1, kSelectorWhite);
      dgl::drawLine(s.x, s.y + g, s.x, bottom, kSelectorWhite);
   }
}

void GuiColorPickerCtrl::drawColorBox(const RectI& bounds)
{
   const RectI inner(bounds.point + Point2I(1, 1), bounds.extent - Point2I(1, 1));
   if (mProfile && mProfile->mBorder)
      dgl::drawRectOutlineOf(bounds, mProfile->mBorderColor);

   bool horizontalLine = false, verticalLine = false;
   switch (mDisplayMode)
   {
   case Pallet:
      dgl::fillRectOf(inner, ColorI(mBaseColor));
      break;
   case HorizColor:
      drawRangeBox(inner, false, kHueRange, 7);
      verticalLine = true;
      break;
   case VertColor:
      drawRangeBox(inner, true, kHueRange, 7);
      horizontalLine = true;
      break;
   case HorizBrightnessColor:
   {
      drawRangeBox(inner, false, kBrightnessRange, 9);
      const RectI shade(inner.point.x, inner.point.y + 1, inner.extent.x, inner.extent.y - 2);
      // Clear at the top and black at the bottom, blended over the hues already drawn, so going
      // down darkens the hue.
      drawBlendBox(shade, kClear, kClear, kBlack, kBlack);
      dgl::drawRectOutline(Point2I(shade.point.x, shade.point.y + shade.extent.y - 2),
                           shade.point + shade.extent - Point2I(1, 1), ColorI(0, 0, 0));
      horizontalLine = verticalLine = true;
      break;
   }
   case VertBrightnessColor:
      drawRangeBox(inner, true, kBrightnessRange, 9);
      drawBlendBox(inner, kClear, kBlack, kBlack, kClear);
      horizontalLine = verticalLine = true;
      break;
   case BlendColor:
      // White, the base colour and black sit at the corners: going right strengthens the base
      // colour, going down darkens it.
      drawBlendBox(inner, kWhite, mBaseColor, kBlack, kBlack);
      horizontalLine = verticalLine = true;
      break;
   case HorizAlpha:
      // Alpha is shown as an opaque grey ramp, so the picked strength is found in the red, green
      // and blue of mPickColor; its own alpha is 1 after a read.
      drawBlendBox(inner, kBlack, kWhite, kWhite, kBlack);
      verticalLine = true;
      break;
   case VertAlpha:
      drawBlendBox(inner, kBlack, kBlack, kWhite, kWhite);
      horizontalLine = true;
      break;
   default:   // Dropper: nothing, the picker reads what lies under it
      break;
   }
   if (horizontalLine)
      drawSelector(inner, true);
   if (verticalLine)
      drawSelector(inner, false);
}

void GuiColorPickerCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   drawColorBox(RectI(offset, mBounds.extent));
   if (mPickPending)
   {
      // Lowered before onAction, so a script that moves the selector from there has its new
      // request served by the next draw.
      mPickPending = false;
      if (mDisplayMode != Pallet)
      {
         S32 winWidth = 0, winHeight = 0;
         Platform::getWindowExtent(&winWidth, &winHeight);
         U8 rgb[3] = { 0, 0, 0 };
         glPixelStorei(GL_PACK_ALIGNMENT, 1);
         glReadBuffer(GL_BACK);
         // GL counts rows from the bottom: in a window 600 high, offset.y 100 and selector y 10
         // give 600 - 100 - 10 - 1 = 489, which is row 110 from the top.
         glReadPixels(offset.x + mSelectorPos.x + 1, winHeight - offset.y - mSelectorPos.y - 1, 1, 1, GL_RGB,
                      GL_UNSIGNED_BYTE, rgb);
         mPickColor = ColorF(ColorI(rgb[0], rgb[1], rgb[2], 255));
         if (mActionOnMove)
            onAction();
      }
   }
   // Children come after the read, so they can't colour the pick.
   drawVisibleChildren(offset, updateRect);
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(GuiColorPickerCtrl, getSelectorPos, const char*, 2, 2, "() The selector's position as \"x y\".")
{
   char* ret = Con::allocReturnBuffer(32);
   const Point2I& pos = object->getSelectorPos();
   std::snprintf(ret, 32, "%d %d", pos.x, pos.y);
   return ret;
}

ConsoleMethod(GuiColorPickerCtrl, setSelectorPos, void, 3, 3, "(\"x y\") Moves the selector.")
{
   // Numbers that can't be read stay 0, and setSelectorPos clamps them into the area.
   Point2I pos(0, 0);
   std::sscanf(argv[2], "%d %d", &pos.x, &pos.y);
   object->setSelectorPos(pos);
}

ConsoleMethod(GuiColorPickerCtrl, updateColor, void, 2, 2, "() Reads the colour under the selector at the next draw.")
{
   object->updateColor();
}
