#pragma once
// The numeric spinner: a text editor holding a number in a range, with a 14-pixel column
// of up and down arrows that step it, repeat while held and speed up while the mouse is
// dragged above or below the control.
#include <string>

#include "gui/controls/guiTextEditCtrl.h"

class GuiTextEditSliderCtrl : public GuiTextEditCtrl
{
   typedef GuiTextEditCtrl Parent;

public:
   enum HitArea { None = 0, Slider = 1, ArrowUp = 2, ArrowDown = 3 };
   static const S32 ArrowColumn = 14;
   static const U32 RepeatDelayMs = 750;

   GuiTextEditSliderCtrl();
   DECLARE_CONOBJECT(GuiTextEditSliderCtrl);
   static void initPersistFields();

   void drawControl(Point2I offset, const RectI& updateRect) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void setText(const char* text) override;

   /// One draw's worth of repeating while an arrow is held or the mouse drags.
   void stepRepeat();
   /// The value printed with `format` (the default format when it is not a single float conversion).
   std::string formatValue(F32 value);
   /// True when format holds exactly one float conversion (f, e or g with flags, width and
   /// precision) besides "%%".
   static bool isFloatFormat(const char* format);
   F32 getValue() const { return mValue; }
   F32 getSpeed() const { return mMulInc; }
   HitArea getHitArea() const { return mTextAreaHit; }

   StringTableEntry mFormat;
   Point2F mRange;
   F32 mIncAmount;

protected:
   /// Clamps the value to the range and shows it.
   void showValue();

   F32 mValue;
   F32 mIncCounter;
   F32 mMulInc;
   U32 mMouseDownTime;
   HitArea mTextAreaHit;
   StringTableEntry mCheckedFormat;  ///< the format last checked, so a bad one warns once
   bool mFormatValid;
};
