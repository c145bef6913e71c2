#pragma once
// Bitmap controls: an invisible container, a frame drawn from eight profile bitmap pieces
// around its content, and an image stretched over the control or tiled from a start point.
#include "dgl/gTexManager.h"
#include "gui/core/guiControl.h"

/// Draws nothing but its children.
class GuiBackgroundCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiBackgroundCtrl();
   DECLARE_CONOBJECT(GuiBackgroundCtrl);
   void drawControl(Point2I offset, const RectI& updateRect) override;
};

/// A frame of profile bitmap pieces: 0 top-left, 1 top-right, 2 top edge, 3 left edge,
/// 4 right edge, 5 bottom-left, 6 bottom edge, 7 bottom-right.
class GuiBitmapBorderCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiBitmapBorderCtrl);
   bool onWake() override;
   void onSleep() override;
   void drawControl(Point2I offset, const RectI& updateRect) override;

protected:
   TextureRef mTexture;
};

class GuiBitmapCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiBitmapCtrl();
   DECLARE_CONOBJECT(GuiBitmapCtrl);
   static void initPersistFields();

   bool onWake() override;
   void onSleep() override;
   void afterInspectorApply() override;
   void drawControl(Point2I offset, const RectI& updateRect) override;

   /// Names the image (an empty name drops it); the extent stays as it is.
   void setBitmap(const char* name);
   /// The tiling start point: the point plus half the image, each taken mod 256.
   void setValue(S32 x, S32 y);
   const Point2I& getStartPoint() const { return mStartPoint; }
   const TextureRef& getTexture() const { return mTexture; }

   StringTableEntry mBitmapName;
   bool mWrap;

protected:
   void drawTiles(const RectI& bounds, const RectI& updateRect);

   TextureRef mTexture;
   Point2I mStartPoint;
};
