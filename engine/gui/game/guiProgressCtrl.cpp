/*
 * Keeps a fraction from 0 to 1 and paints it as a filled bar beneath the parent's text. The value
 * arrives through setValueText or from the bound variable, which beforeRender polls; both go
 * through parseValue, so mProgress stays in range.
 */
#include "gui/game/guiProgressCtrl.h"

#include <cmath>
#include <cstdio>

#include "console/console.h"
#include "dgl/dgl.h"
#include "math/mMathFn.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiProgressCtrl);

GuiProgressCtrl::GuiProgressCtrl() : mProgress(0.0f)
{
}

F32 GuiProgressCtrl::parseValue(const char* text)
{
   const F32 v = text ? dAtof(text) : 0.0f;
   // Infinities clamp to the ends; NaN has no place on the bar and reads as empty.
   return std::isnan(v) ? 0.0f : mClampF32(v, 0.0f, 1.0f);
}

const char* GuiProgressCtrl::getValueText()
{
   char* ret = Con::allocReturnBuffer(64);
   std::snprintf(ret, 64, "%g", mProgress);
   return ret;
}

void GuiProgressCtrl::setValueText(const char* value)
{
   mProgress = parseValue(value);
   markDirty();
}

void GuiProgressCtrl::beforeRender()
{
   const char* value = readVariable();
   // An unset or empty variable leaves the value given by setValueText in place.
   if (!value || !value[0])
      return;
   const F32 v = parseValue(value);
   // Redraws only on a real change. The comparison can be trusted to settle because parseValue
   // never returns NaN.
   if (v != mProgress)
   {
      mProgress = v;
      markDirty();
   }
}

void GuiProgressCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   // The fraction is cut, not rounded: 0.5 of 101 pixels fills 50.
   const S32 width = S32(F64(mProgress) * F64(mBounds.extent.x));
   if (mProfile && width > 0)
      dgl::fillRectOf(RectI(offset, Point2I(width, mBounds.extent.y)), mProfile->mFillColor);
   if (mProfile && mProfile->mBorder)
      dgl::drawRectOutlineOf(RectI(offset, mBounds.extent), mProfile->mBorderColor);
   // The parent draws last so that the label stays on top of the fill and the border.
   Parent::drawControl(offset, updateRect);
}
