/*
 * Draws a button as a single stretched image picked from the control's state. setBitmap stores the
 * base name and, while the control is awake, fills mTextures; onWake calls it again to load the
 * images and onSleep drops them. currentTexture maps the pressed, on, hovered and active flags to
 * one of those handles on each draw. When that handle is empty, drawing falls back to the profile
 * face of GuiButtonCtrl.
 */
#include "gui/buttons/guiBitmapButtonCtrl.h"

#include "console/console.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiBitmapButtonCtrl);
IMPLEMENT_CONOBJECT(GuiBitmapButtonTextCtrl);

TextureRef guiLoadButtonTexture(const std::string& name)
{
   if (name.empty())
      return TextureRef();
   return TextureRef(name.c_str(), PlainTexture, true);
}

void guiReleaseTextures(TextureRef* textures, size_t count)
{
   for (size_t i = 0; i < count; i++)
      textures[i] = TextureRef();
}

void guiSizeToImage(GuiControl* control, const TextureRef& image, S32 pad)
{
   // The constructor sets 140 x 30, so this acts only after something has set the extent to 0 x 0.
   if (control->getExtent().isZero() && image)
      control->resizeTo(Point2I(S32(image.getBitmapWidth()) + pad, S32(image.getBitmapHeight()) + pad));
}

GuiBitmapButtonCtrl::GuiBitmapButtonCtrl() : mBitmapName(StringTable->EmptyString())
{
   mBounds.extent.set(140, 30);
}

void GuiBitmapButtonCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("bitmap", TypeFilename, Offset(mBitmapName, GuiBitmapButtonCtrl));
}

void GuiBitmapButtonCtrl::setBitmap(const char* name)
{
   mBitmapName = StringTable->insert(name ? name : "");
   // A sleeping control only remembers the name; onWake passes it back here to load the images.
   if (!mAwake)
      return;
   // The old handles go first, so an empty name leaves all four empty and the profile face is
   // drawn.
   guiReleaseTextures(mTextures, StateCount);
   if (mBitmapName[0])
   {
      const std::string base = mBitmapName;
      TextureRef& normal = mTextures[Normal];
      normal = guiLoadButtonTexture(base);
      if (!normal)
         normal = guiLoadButtonTexture(base + "_n");
      mTextures[Highlight] = guiLoadButtonTexture(base + "_h");
      if (!mTextures[Highlight])
         mTextures[Highlight] = normal;
      // Highlight must be settled before this step because Depressed falls back to it. With only
      // "ok" and "ok_h" on disk, pressed shows ok_h while inactive shows ok.
      mTextures[Depressed] = guiLoadButtonTexture(base + "_d");
      if (!mTextures[Depressed])
         mTextures[Depressed] = mTextures[Highlight];
      mTextures[Inactive] = guiLoadButtonTexture(base + "_i");
      if (!mTextures[Inactive])
         mTextures[Inactive] = normal;
   }
   markDirty();
}

bool GuiBitmapButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   applyActiveState(true);
   setBitmap(mBitmapName);
   return true;
}

void GuiBitmapButtonCtrl::onSleep()
{
   guiReleaseTextures(mTextures, StateCount);
   Parent::onSleep();
}

void GuiBitmapButtonCtrl::afterInspectorApply()
{
   Parent::afterInspectorApply();
   // Images are held only while awake, so a sleeping control has an empty handle here and keeps
   // its size.
   guiSizeToImage(this, mTextures[Normal]);
}

const TextureRef& GuiBitmapButtonCtrl::currentTexture() const
{
   const TextureRef& normal = mTextures[Normal];
   if (!mActive)
      return mTextures[Inactive] ? mTextures[Inactive] : normal;
   // Pressed or on wins over hover. No fallback is needed here, since setBitmap has already put
   // the highlight or normal image in this slot.
   if (mDepressed || mStateOn)
      return mTextures[Depressed];
   if (mMouseOver)
      return mTextures[Highlight] ? mTextures[Highlight] : normal;
   return normal;
}

void GuiBitmapButtonCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   const TextureRef& texture = currentTexture();
   if (!texture)
   {
      // The parent draws the visible children too, so returning here keeps them from being drawn
      // twice.
      Parent::drawControl(offset, updateRect);
      return;
   }
   dgl::resetModulationColor();
   dgl::drawTextureStretched(texture, RectI(offset, mBounds.extent));
   drawVisibleChildren(offset, updateRect);
}

void GuiBitmapButtonTextCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   const TextureRef& texture = currentTexture();
   // drawCaptionAtTextOffset reads mProfile without a check. With an image but no profile, the
   // parent still draws the image, just without a caption.
   if (!texture || !mProfile)
   {
      Parent::drawControl(offset, updateRect);
      return;
   }
   dgl::resetModulationColor();
   dgl::drawTextureStretched(texture, RectI(offset, mBounds.extent));
   drawCaptionAtTextOffset(offset);
   drawVisibleChildren(offset, updateRect);
}

ConsoleMethod(GuiBitmapButtonCtrl, setBitmap, void, 3, 3, "(filepath name)")
{
   object->setBitmap(argv[2]);
}
