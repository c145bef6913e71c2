#pragma once
// A button with a face from the profile's bitmap array (or bevelled boxes), an icon
// image and a caption, each placed by a field.
#include <string>

#include "gui/buttons/guiButtonCtrl.h"

class GuiIconButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   enum IconLocation { IconLocLeft = 0, IconLocRight = 1, IconLocNone = 2 };
   enum TextLocation { TextLocNone = 0, TextLocBottom, TextLocRight, TextLocTop, TextLocLeft, TextLocCenter };

   GuiIconButtonCtrl();
   DECLARE_CONOBJECT(GuiIconButtonCtrl);
   static void initPersistFields();

   /// Stores the icon's name; while awake loads it (an empty name drops it).
   void setIconBitmap(const char* name);
   const TextureRef& getIconTexture() const { return mIconTexture; }

   void afterInspectorApply() override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

protected:
   /// The face state s from the bitmap array: nine pieces when the border is -2, else three.
   void drawFaceState(const RectI& bounds, S32 state);

   Point2I mButtonMargin;
   StringTableEntry mIconBitmapName;
   S32 mIconLocation;
   bool mFitBitmapToButton;
   S32 mTextLocation;
   S32 mTextMargin;
   TextureRef mIconTexture;
};
