#include "gui/controls/guiTextEditSliderCtrl.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiClock.h"
#include "math/mathTypes.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiTextEditSliderCtrl);

static const char* const kDefaultFormat = "%3.2f";

GuiTextEditSliderCtrl::GuiTextEditSliderCtrl()
   : mFormat(StringTable->insert(kDefaultFormat)), mRange(0.0f, 1.0f), mIncAmount(1.0f), mValue(0.0f),
     mIncCounter(0.0f), mMulInc(0.0f), mMouseDownTime(0), mTextAreaHit(None), mCheckedFormat(nullptr),
     mFormatValid(true)
{
}

void GuiTextEditSliderCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("format", TypeString, Offset(mFormat, GuiTextEditSliderCtrl));
   addField("range", TypePoint2F, Offset(mRange, GuiTextEditSliderCtrl));
   addField("increment", TypeF32, Offset(mIncAmount, GuiTextEditSliderCtrl));
}

//-----------------------------------------------------------------------------
// Value and format
//-----------------------------------------------------------------------------

bool GuiTextEditSliderCtrl::isFloatFormat(const char* format)
{
   if (!format)
      return false;
   S32 conversions = 0;
   for (const char* p = format; *p; p++)
   {
      if (*p != '%')
         continue;
      p++;
      if (*p == '%')
         continue;
      while (*p && std::strchr("-+ #0", *p))
         p++;
      // Width and precision of at most three digits each: the text stays a sane size.
      S32 digits = 0;
      while (std::isdigit(U8(*p)) && digits <= 3)
         p++, digits++;
      if (digits > 3)
         return false;
      if (*p == '.')
      {
         p++;
         digits = 0;
         while (std::isdigit(U8(*p)) && digits <= 3)
            p++, digits++;
         if (digits > 3)
            return false;
      }
      if (!*p || !std::strchr("feg", *p))
         return false;
      conversions++;
   }
   return conversions == 1;
}

std::string GuiTextEditSliderCtrl::formatValue(F32 value)
{
   if (mCheckedFormat != mFormat)
   {
      mCheckedFormat = mFormat;
      mFormatValid = isFloatFormat(mFormat);
      if (!mFormatValid)
         Con::printWarning("GuiTextEditSliderCtrl: format \"%s\" is not one float conversion; using \"%s\".",
                    mFormat ? mFormat : "", kDefaultFormat);
   }
   const char* format = mFormatValid ? mFormat : kDefaultFormat;
   const S32 size = std::snprintf(nullptr, 0, format, F64(value));
   if (size <= 0)
      return std::string();
   std::vector<char> text(size_t(size) + 1);
   std::snprintf(text.data(), text.size(), format, F64(value));
   return std::string(text.data(), size_t(size));
}

void GuiTextEditSliderCtrl::showValue()
{
   if (!std::isfinite(mValue))
      mValue = mRange.x;
   if (mValue > mRange.y)
      mValue = mRange.y;
   if (mValue < mRange.x)
      mValue = mRange.x;
   Parent::setText(formatValue(mValue).c_str());
}

void GuiTextEditSliderCtrl::setText(const char* text)
{
   mValue = text ? dAtof(text) : 0.0f;
   showValue();
}

//-----------------------------------------------------------------------------
// Mouse and repeat
//-----------------------------------------------------------------------------

void GuiTextEditSliderCtrl::onMouseDown(const GuiEvent& event)
{
   mValue = dAtof((const char*)mEdit.getUtf8());
   mMouseDownTime = GuiClock::now();
   const Point2I at = screenToLocal(event.mousePoint);
   if (at.x <= mBounds.extent.x - ArrowColumn)
   {
      Parent::onMouseDown(event);
      return;
   }
   if (at.y > mBounds.extent.y / 2)
   {
      mTextAreaHit = ArrowDown;
      mValue -= mIncAmount;
      mMulInc = -0.15f;
   }
   else
   {
      mTextAreaHit = ArrowUp;
      mValue += mIncAmount;
      mMulInc = 0.15f;
   }
   showValue();
   captureMouse();
}

void GuiTextEditSliderCtrl::onMouseDragged(const GuiEvent& event)
{
   if (mTextAreaHit == ArrowUp || mTextAreaHit == ArrowDown)
      return;
   mTextAreaHit = Slider;
   const S32 top = localToScreen(Point2I(0, 0)).y;
   const S32 height = mBounds.extent.y;
   const S32 mouseY = event.mousePoint.y;
   if (mouseY < top)
   {
      if (top <= 0)
         mMulInc = 1.0f;
      else
      {
         const F32 d = F32(std::min(top, 100));
         mMulInc = 1.0f - F32(mouseY - (top - S32(d))) / d;
      }
   }
   else if (mouseY < top + height)
   {
      mTextAreaHit = None;
      Parent::onMouseDragged(event);
      return;
   }
   else
   {
      GuiCanvas* canvas = owningCanvas();
      const S32 canvasHeight = canvas ? canvas->getExtent().y : 0;
      const S32 d = std::min(canvasHeight - height - top, 100);
      mMulInc = d <= 0 ? -1.0f : -F32(mouseY - height - top) / F32(d);
   }
   mMulInc = std::clamp(mMulInc, -1.0f, 1.0f);
}

void GuiTextEditSliderCtrl::onMouseUp(const GuiEvent& event)
{
   mMulInc = 0.0f;
   releaseMouse();
   Parent::onMouseUp(event);
   if (!isCursorInside() && mConsoleCommand && mConsoleCommand[0])
      Con::evaluateScript(mConsoleCommand, false);
   mTextAreaHit = None;
}

void GuiTextEditSliderCtrl::stepRepeat()
{
   if (mTextAreaHit == None)
      return;
   const U32 elapsed = GuiClock::now() - mMouseDownTime;
   if (elapsed <= RepeatDelayMs && mTextAreaHit != Slider)
      return;
   if (mTextAreaHit != Slider)
   {
      const F32 sign = mTextAreaHit == ArrowUp ? 1.0f : -1.0f;
      mMulInc = std::clamp(sign * 0.15f * F32(elapsed / RepeatDelayMs), -1.0f, 1.0f);
   }
   mIncCounter += mMulInc;
   if (mIncCounter >= 1.0f || mIncCounter <= -1.0f)
   {
      const F32 direction = mMulInc >= 0.0f ? 1.0f : -1.0f;
      mValue += mIncAmount * direction;
      mIncCounter += mIncCounter > 0.0f ? -1.0f : 1.0f;
      showValue();
   }
}

//-----------------------------------------------------------------------------
// Drawing
//-----------------------------------------------------------------------------

/// A filled triangle with a horizontal base, drawn as one line per row.
static void drawArrow(S32 apexX, S32 apexY, S32 baseY, S32 baseLeft, S32 baseRight, const ColorI& color)
{
   const S32 rows = std::abs(baseY - apexY);
   const S32 step = baseY >= apexY ? 1 : -1;
   const S32 half = (baseRight - baseLeft) / 2;
   for (S32 r = 0; r <= rows; r++)
   {
      const S32 spread = rows ? half * r / rows : half;
      const S32 y = apexY + r * step;
      dgl::drawLine(apexX - spread, y, apexX + spread, y, color);
   }
}

void GuiTextEditSliderCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   stepRepeat();
   Parent::drawControl(offset, updateRect);
   if (!mProfile)
      return;
   const S32 right = offset.x + mBounds.extent.x;
   const S32 top = offset.y, bottom = offset.y + mBounds.extent.y;
   const S32 middle = offset.y + mBounds.extent.y / 2;
   dgl::fillRect(Point2I(right - 13, top + 1), Point2I(right - 1, bottom - 1), mProfile->mFillColor);
   dgl::drawLine(right - 14, top, right - 14, bottom, mProfile->mFontColor);
   dgl::drawLine(right - 14, middle, right, middle, mProfile->mFontColor);
   const ColorI black(0, 0, 0, 255);
   const S32 upShift = mTextAreaHit == ArrowUp ? -1 : 0;
   const S32 downShift = mTextAreaHit == ArrowDown ? 1 : 0;
   drawArrow(right - 7, top + 2 + upShift, middle - 1 + upShift, right - 11, right - 3, black);
   drawArrow(right - 7, bottom - 2 + downShift, middle + 2 + downShift, right - 11, right - 3, black);
}
