/*
 * Turns mouse positions or script text into a number within a range, and that number into a thumb
 * rectangle. Nearly every change goes through placeThumb, which limits the value, recomputes the
 * thumb, writes the console variable and runs AltCommand; Command runs on mouse release. Waking
 * decides whether a read-out fits and whether the profile's bitmap pieces can be used, and drawing
 * relies on both results. Orientation isn't stored: a control taller than it is wide is vertical.
 */
#include "gui/controls/guiSliderCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/audio.h"
#include "console/console.h"
#include "dgl/dgl.h"
#include "gui/core/guiDefaultControlRender.h"
#include "math/mathTypes.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiSliderCtrl);

GuiSliderCtrl::GuiSliderCtrl()
   : mRange(0.0f, 1.0f), mTicks(10), mValue(0.5f), mThumb(0, 0, 0, 0), mThumbSize(8, 20), mShiftPoint(5),
     mShiftExtent(10), mDisplayValue(false), mDepressed(false), mMouseOver(false), mHasTexture(false)
{
   mActive = true;
}

// Script writes to these fields reach the members without passing through placeThumb, so a value
// given here is limited to the range when the control wakes.
void GuiSliderCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Slider");
   addField("range", TypePoint2F, Offset(mRange, GuiSliderCtrl));
   addField("ticks", TypeS32, Offset(mTicks, GuiSliderCtrl));
   addField("value", TypeF32, Offset(mValue, GuiSliderCtrl));
   endGroup("Slider");
}

/// A pixel position from a float, kept within what an extent from scripts can reach.
static S32 toPixel(F32 v)
{
   // Converting a float outside the integer's range is undefined in C++, so the limit comes before
   // the cast; 1e9 also leaves room for the offsets added afterwards.
   return S32(std::clamp(v, -1.0e9f, 1.0e9f));
}

// Order matters: snapping can land outside the range, so the limits follow it, and the thumb is
// computed from the final value. The variable is written before AltCommand runs, so the script
// sees the new number.
void GuiSliderCtrl::placeThumb(F32 value, bool snap, bool waking)
{
   const F32 lo = mRange.x, hi = mRange.y;
   if (!std::isfinite(value))
      value = lo;
   if (snap && mTicks > 1)
   {
      // N ticks split the range into N + 1 steps. With range 0 to 1 and 10 ticks the step is 1/11,
      // so 0.3 gives 3.3 + 0.5, truncated to 3, and becomes about 0.273.
      const F32 step = (hi - lo) / (F32(mTicks) + 1.0f);
      if (step != 0.0f && std::isfinite(step))
         value = lo + step * std::trunc((value - lo) / step + 0.5f);
   }
   if (value > hi)
      value = hi;
   if (value < lo)
      value = lo;
   // A range with non-finite ends can still leave a bad value after the limits, hence this last
   // fallback to zero.
   if (!std::isfinite(value))
      value = 0.0f;
   mValue = value;

   const F32 span = hi - lo;
   // An empty or non-finite span puts the thumb at the start instead of dividing by it.
   const F32 fraction = span != 0.0f && std::isfinite(span) ? std::clamp((mValue - lo) / span, 0.0f, 1.0f) : 0.0f;
   const S32 w = mBounds.extent.x, h = mBounds.extent.y;
   const S32 length = mThumbSize.x, thickness = mThumbSize.y;
   const F32 track = F32(w) - F32(mShiftExtent + length) / 2.0f;
   if (!isVertical())
   {
      const S32 centre = mDisplayValue ? thickness / 2 : h / 2;
      // The stored rectangle leaves out mShiftPoint, which drawControl adds along the track. At
      // fraction 0 with length 8, x is -4 here and 1 when drawn, centring the thumb on the track's
      // start at 5.
      mThumb.point.set(toPixel(track * fraction) - length / 2, centre - thickness / 2);
      mThumb.extent.set(length, thickness);
   }
   else
   {
      mThumb.point.set(toPixel(track / 2.0f) - thickness / 2, toPixel(F32(h) * fraction) - length / 2);
      mThumb.extent.set(thickness, length);
   }
   writeVariableFloat(mValue);
   markDirty();
   if (!waking)
      evalAltCommand();
}

bool GuiSliderCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GFont* font = mProfile ? (GFont*)mProfile->mFont : nullptr;
   // This must precede placeThumb, which moves a horizontal thumb to the top when there is a
   // read-out. With a thumb 20 thick and a font 14 high, the control needs at least 30 pixels of
   // height.
   mDisplayValue = font && mBounds.extent.y >= S32(font->getHeight()) + mThumbSize.y - 4;
   placeThumb(mValue, false, true);
   mHasTexture = mProfile && mProfile->splitBitmapArray() > 4;
   return true;
}

// Text values aren't snapped to ticks but do run AltCommand; null counts as zero before the range
// is applied.
void GuiSliderCtrl::setValueText(const char* value)
{
   placeThumb(value ? dAtof(value) : 0.0f, false);
}

// The result isn't limited: a point beyond the track gives a fraction below 0 or above 1, and
// placeThumb brings it back. For a width of 110 the track is 100, so x = 55 gives (55 - 5) / 100 =
// 0.5.
F32 GuiSliderCtrl::valueAt(const GuiEvent& event)
{
   const Point2I at = screenToLocal(event.mousePoint);
   F32 fraction = 0.0f;
   if (isVertical())
      fraction = mBounds.extent.y > 0 ? F32(at.y) / F32(mBounds.extent.y) : 0.0f;
   else
   {
      const S32 track = mBounds.extent.x - mShiftExtent;
      fraction = track > 0 ? F32(at.x - mShiftPoint) / F32(track) : 0.0f;
   }
   return mRange.x + fraction * (mRange.y - mRange.x);
}

void GuiSliderCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   captureMouse();
   takeKeyFocus();
   mDepressed = true;
   placeThumb(valueAt(event), !(event.modifier & SI_SHIFT));
}

void GuiSliderCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   // The value is taken before the script callback, so a callback that moves or resizes the
   // control doesn't alter this drag step. During the callback getValue still returns the previous
   // value.
   const F32 value = valueAt(event);
   if (hasScriptMethod("onMouseDragged"))
      Con::executeMethodArgs(this, 1, "onMouseDragged");
   placeThumb(value, !(event.modifier & SI_SHIFT));
}

void GuiSliderCtrl::onMouseUp(const GuiEvent&)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   mDepressed = false;
   releaseMouse();
   evalCommand();
}

void GuiSliderCtrl::onMouseEnter(const GuiEvent&)
{
   markDirty();
   // With the mouse captured, re-entering resumes the drag's pressed state without playing the
   // hover sound; leaving clears that state but keeps the capture.
   if (hasMouseCapture())
      mDepressed = true;
   else if (mActive && mProfile && mProfile->mSoundButtonOver)
      alxPlayHandle(alxCreateSourceFromProfile(mProfile->mSoundButtonOver));
   mMouseOver = true;
}

void GuiSliderCtrl::onMouseLeave(const GuiEvent&)
{
   markDirty();
   if (hasMouseCapture())
      mDepressed = false;
   mMouseOver = false;
}

//-----------------------------------------------------------------------------
// Drawing
//-----------------------------------------------------------------------------

void GuiSliderCtrl::drawTicks(Point2I offset, S32 trackLength, S32 centre, const ColorI& color)
{
   // Both track ends get a mark, so N ticks draw N + 2 lines. A track of 100 with 10 ticks has
   // spacing 99 / 11 = 9, placing marks from 5 to 104.
   const F32 spacing = F32(trackLength - 1) / F32(std::max(mTicks, 0) + 1);
   for (S32 i = 0; i <= std::max(mTicks, 0) + 1; i++)
   {
      const S32 along = mShiftPoint + S32(spacing * F32(i));
      if (isVertical())
         dgl::drawLine(offset.x + centre - 5, offset.y + along, offset.x + centre + 5, offset.y + along, color);
      else
         dgl::drawLine(offset.x + along, offset.y + centre - 5, offset.x + along, offset.y + centre + 5, color);
   }
}

void GuiSliderCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   if (!mProfile)
      return;
   const bool vertical = isVertical();
   // Only horizontal sliders have a read-out; clearing the flag also skips the text at the end.
   if (vertical)
      mDisplayValue = false;
   const S32 w = mBounds.extent.x, h = mBounds.extent.y;
   const S32 trackLength = (vertical ? h : w) - mShiftExtent;
   // A vertical track runs down the thumb's middle.
   const S32 centre = vertical ? mThumb.point.x + mThumb.extent.x / 2 : (mDisplayValue ? mThumbSize.y / 2 : h / 2);
   const ColorI black(0, 0, 0, 255);
   const Point2I trackStart = vertical ? Point2I(0, mShiftPoint) : Point2I(mShiftPoint, 0);
   const RectI thumb(offset + mThumb.point + trackStart, mThumb.extent);
   // The tick count comes from scripts: an absurd one draws no ticks rather than stalling.
   const bool drawTickMarks = mTicks >= 0 && mTicks <= 1000;

   // mHasTexture dates from waking, so the texture and piece count are checked again before pieces
   // 0 to 4 are indexed.
   if (mHasTexture && mProfile->mTextureHandle && mProfile->mBitmapArrayRects.size() > 4)
   {
      const std::vector<RectI>& pieces = mProfile->mBitmapArrayRects;
      if (drawTickMarks)
      {
         drawTicks(offset, trackLength, centre, black);
         // A light copy one pixel down and right gives the black marks an engraved look.
         drawTicks(offset + Point2I(1, 1), trackLength, centre, ColorI(230, 230, 230, 255));
      }
      const S32 barY = offset.y + h / 4;
      const RectI& left = pieces[0];
      const RectI& right = pieces[2];
      RectI middle = pieces[1];
      // The middle piece is stretched between the two end caps; trimming a column from each side
      // keeps its edge columns out of the stretch.
      middle.point.x += 1;
      middle.extent.x -= 2;
      dgl::resetModulationColor();
      dgl::drawTextureRegionAt(mProfile->mTextureHandle, Point2I(offset.x, barY), left);
      dgl::drawTextureRegionAt(mProfile->mTextureHandle, Point2I(offset.x + w - right.extent.x, barY), right);
      dgl::drawTextureRegion(mProfile->mTextureHandle,
                             RectI(offset.x + left.extent.x, barY, w - left.extent.x - right.extent.x, middle.extent.y),
                             middle);
      dgl::drawTextureRegionAt(mProfile->mTextureHandle, thumb.point, pieces[mMouseOver ? 4 : 3]);
   }
   else
   {
      if (vertical)
         dgl::drawLine(offset.x + centre, offset.y + mShiftPoint, offset.x + centre, offset.y + mShiftPoint + trackLength,
                       black);
      else
         dgl::drawLine(offset.x + mShiftPoint, offset.y + centre, offset.x + mShiftPoint + trackLength, offset.y + centre,
                       black);
      if (drawTickMarks)
         drawTicks(offset, trackLength, centre, black);
      guiDrawRaisedBox(thumb, mProfile);
   }

   GFont* font = mProfile->mFont;
   if (mDisplayValue && font)
   {
      char text[32];
      // Three significant digits are shown, so 0.54545 reads 0.545.
      std::snprintf(text, sizeof(text), "%0.3g", mValue);
      const S32 textW = S32(font->textWidth((const UTF8*)text));
      S32 x = thumb.point.x + thumb.extent.x / 2 - textW / 2;
      // The text is centred on the thumb but kept inside the control; if it is wider than the
      // control, the left edge wins.
      x = std::max(std::min(x, offset.x + w - textW), offset.x);
      dgl::setModulationColor(ColorF(mProfile->mFontColor));
      dgl::drawTextUtf8(font, Point2I(x, thumb.point.y + thumb.extent.y - 2), text, mProfile->mFontColors, 9);
   }
   drawVisibleChildren(offset, updateRect);
}

// The counts include the method name and the object, so scripts pass no arguments.
ConsoleMethod(GuiSliderCtrl, getValue, F32, 2, 2, "() The slider's value.")
{
   return object->getValue();
}
