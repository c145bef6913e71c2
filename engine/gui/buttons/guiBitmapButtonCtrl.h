#pragma once
// Buttons drawn from images: one image per state found by the suffixes _n, _h, _d and _i
// of a base name (with the caption on top for the text form).
#include <string>

#include "gui/buttons/guiButtonCtrl.h"

/// A clamped plain texture of the named image; empty for an empty name or a file that
/// does not load.
TextureRef guiLoadButtonTexture(const std::string& name);
/// Drops every handle of the array.
void guiReleaseTextures(TextureRef* textures, size_t count);
/// Gives a control whose extent is 0 x 0 the image's size plus pad on each axis.
void guiSizeToImage(GuiControl* control, const TextureRef& image, S32 pad = 0);

class GuiBitmapButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   GuiBitmapButtonCtrl();
   DECLARE_CONOBJECT(GuiBitmapButtonCtrl);
   static void initPersistFields();

   /// Stores the base name; while awake loads the four state images (a missing one falls
   /// back to another state's).
   void setBitmap(const char* name);
   const char* getBitmap() const { return mBitmapName; }

   void afterInspectorApply() override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   enum State { Normal, Highlight, Depressed, Inactive, StateCount };
   const TextureRef& getTexture(State s) const { return mTextures[s]; }

protected:
   /// The image of the current state, or an empty handle.
   const TextureRef& currentTexture() const;

   StringTableEntry mBitmapName;
   TextureRef mTextures[StateCount];
};

/// A bitmap button with its caption drawn over the image.
class GuiBitmapButtonTextCtrl : public GuiBitmapButtonCtrl
{
   typedef GuiBitmapButtonCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiBitmapButtonTextCtrl);
   void drawControl(Point2I offset, const RectI& updateRect) override;
};
