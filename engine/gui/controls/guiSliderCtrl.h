#pragma once
// A horizontal or vertical slider over a range, with tick marks it can snap to, an
// optional value read-out under the thumb and an optional bitmap look from its profile.
#include "gui/core/guiControl.h"

class GuiSliderCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiSliderCtrl();
   DECLARE_CONOBJECT(GuiSliderCtrl);
   static void initPersistFields();

   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void setValueText(const char* value) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;

   /// Sets the value (snapped to the ticks when asked), moves the thumb, writes the
   /// Variable and, unless waking, runs AltCommand.
   void placeThumb(F32 value, bool snap, bool waking = false);
   F32 getValue() const { return mValue; }
   const RectI& getThumb() const { return mThumb; }
   bool isDepressed() const { return mDepressed; }

   Point2F mRange;
   S32 mTicks;
   F32 mValue;

protected:
   bool isVertical() const { return mBounds.extent.x < mBounds.extent.y; }
   /// The value under a mouse point, clamped to the range (snapped unless Shift is held).
   F32 valueAt(const GuiEvent& event);
   void drawTicks(Point2I offset, S32 trackLength, S32 centre, const ColorI& color);

   RectI mThumb;
   Point2I mThumbSize;   ///< length along the track x thickness
   S32 mShiftPoint;
   S32 mShiftExtent;
   bool mDisplayValue;
   bool mDepressed;
   bool mMouseOver;
   bool mHasTexture;
};
