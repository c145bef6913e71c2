#pragma once
// A large image (a title or loading screen) kept by the texture manager as 256 x 256 tiles,
// stretched over the control or repeated at its own size.
#include "dgl/gTexManager.h"
#include "gui/core/guiControl.h"

class GuiChunkedBitmapCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiChunkedBitmapCtrl();
   DECLARE_CONOBJECT(GuiChunkedBitmapCtrl);
   static void initPersistFields();

   bool onWake() override;
   void onSleep() override;
   void drawControl(Point2I offset, const RectI& updateRect) override;

   /// Names the image; an awake control loads it at once.
   void setBitmap(const char* name);
   /// The whole image stretched into the region at point with extent.
   void renderRegion(const Point2I& point, const Point2I& extent);

   StringTableEntry mBitmapName;
   bool mUseVariable;
   bool mTile;

protected:
   ChunkedTextureRef mTexture;
};
