#pragma once
// An editor tool button: a radio button that draws its icon centred over a "lowered" or
// "hover" image by state, or its caption when it has no icon.
#include "gui/buttons/guiButtonCtrl.h"

class GuiToolboxButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   GuiToolboxButtonCtrl();
   DECLARE_CONOBJECT(GuiToolboxButtonCtrl);
   static void initPersistFields();

   enum Image { NormalImage, LoweredImage, HoverImage, ImageCount };
   /// Stores the image's name; while awake loads it again.
   void setImage(Image which, const char* name);
   const TextureRef& getTexture(Image which) const { return mTextures[which]; }

   void afterInspectorApply() override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

protected:
   StringTableEntry mNames[ImageCount];
   TextureRef mTextures[ImageCount];
};
