#pragma once
// A colour picker: draws hue and brightness bars, alpha ramps, a blend square or a plain
// swatch, and reads the colour under its selector back from the frame it has just drawn.
#include "core/color.h"
#include "gui/core/guiControl.h"

class GuiColorPickerCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum PickMode
   {
      Pallet = 0,
      HorizColor,
      VertColor,
      HorizBrightnessColor,
      VertBrightnessColor,
      BlendColor,
      HorizAlpha,
      VertAlpha,
      Dropper,
   };

   GuiColorPickerCtrl();
   DECLARE_CONOBJECT(GuiColorPickerCtrl);
   static void initPersistFields();

   void drawControl(Point2I offset, const RectI& updateRect) override;
   const char* getValueText() override;
   void setValueText(const char* value) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;

   /// Moves the selector to the point (local), clamped into the pickable area, and asks
   /// for the colour under it at the next draw.
   void setSelectorPos(const Point2I& pos);
   const Point2I& getSelectorPos() const { return mSelectorPos; }
   /// Reads the colour under the selector at the next draw.
   void updateColor() { mPickPending = true; }

   ColorF mBaseColor;
   ColorF mPickColor;
   S32 mSelectorGap;
   S32 mDisplayMode;
   bool mActionOnMove;

protected:
   /// Three shaded quads: the top row, the middle and the bottom row.
   static void drawBlendBox(const RectI& box, const ColorF& topLeft, const ColorF& topRight,
                            const ColorF& bottomRight, const ColorF& bottomLeft);
   /// Segments shading from each colour to the next along the box; the last segment ends at
   /// the box's last pixel.
   static void drawRangeBox(const RectI& box, bool vertical, const ColorI* colors, S32 count);
   void drawSelector(const RectI& inner, bool horizontal);
   void drawColorBox(const RectI& bounds);
   /// The control's local point under the mouse, moved into the selector area.
   void followMouse(const GuiEvent& event);

   Point2I mSelectorPos;
   bool mPickPending;
   bool mMouseOver;
   bool mMouseDown;
   char mValueText[256];
};
