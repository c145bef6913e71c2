/*
 * Draws an editor tool button from three images whose names and textures sit in parallel arrays
 * indexed by Image. The names last as long as the object; the textures are loaded from them on
 * wake and released on sleep, so drawing works only with what onWake or setImage has loaded. The
 * state image goes down first, then the normal image or the caption, then the children. The script
 * methods all go through setImage.
 */
#include "gui/buttons/guiToolboxButtonCtrl.h"

#include "console/console.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "gui/buttons/guiBitmapButtonCtrl.h"

IMPLEMENT_CONOBJECT(GuiToolboxButtonCtrl);

GuiToolboxButtonCtrl::GuiToolboxButtonCtrl()
{
   mNames[NormalImage] = StringTable->EmptyString();
   mNames[LoweredImage] = StringTable->insert("sceneeditor/client/images/buttondown");
   mNames[HoverImage] = StringTable->insert("sceneeditor/client/images/buttonup");
   mButtonType = ButtonTypeRadio;
   mBounds.extent.set(48, 48);
   mMinExtent.set(16, 16);
   mTipHoverTime = 100;
}

void GuiToolboxButtonCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("normalBitmap", TypeFilename, Offset(mNames[NormalImage], GuiToolboxButtonCtrl));
   addField("loweredBitmap", TypeFilename, Offset(mNames[LoweredImage], GuiToolboxButtonCtrl));
   addField("hoverBitmap", TypeFilename, Offset(mNames[HoverImage], GuiToolboxButtonCtrl));
}

void GuiToolboxButtonCtrl::setImage(Image which, const char* name)
{
   // A null name is stored as an empty string. Asleep, only the name changes and the next onWake
   // loads it.
   mNames[which] = StringTable->insert(name ? name : "");
   if (mAwake)
   {
      mTextures[which] = guiLoadButtonTexture(mNames[which]);
      markDirty();
   }
}

bool GuiToolboxButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   applyActiveState(true);
   for (S32 i = 0; i < ImageCount; i++)
      mTextures[i] = guiLoadButtonTexture(mNames[i]);
   return true;
}

void GuiToolboxButtonCtrl::onSleep()
{
   guiReleaseTextures(mTextures, ImageCount);
   Parent::onSleep();
}

void GuiToolboxButtonCtrl::afterInspectorApply()
{
   Parent::afterInspectorApply();
   guiSizeToImage(this, mTextures[NormalImage]);
}

void GuiToolboxButtonCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, mBounds.extent);
   if (mActive)
   {
      // Pressed or switched on wins over hover, so a selected tool keeps its lowered image while
      // the mouse passes over it. An inactive button gets neither.
      const TextureRef* overlay = mDepressed || mStateOn ? &mTextures[LoweredImage]
                                  : mMouseOver          ? &mTextures[HoverImage]
                                                        : nullptr;
      if (overlay && *overlay)
      {
         dgl::resetModulationColor();
         dgl::drawTextureStretched(*overlay, bounds);
      }
   }
   const TextureRef& normal = mTextures[NormalImage];
   if (normal)
   {
      const S32 tw = S32(normal.getBitmapWidth()), th = S32(normal.getBitmapHeight());
      dgl::resetModulationColor();
      // Half the button less half the image: a 32 pixel icon on a 48 pixel button starts at 24 -
      // 16 = 8. A larger image gets a negative start and overhangs on both sides.
      dgl::drawTexture(normal, Point2I(offset.x + mBounds.extent.x / 2 - tw / 2, offset.y + mBounds.extent.y / 2 - th / 2));
   }
   else if (mProfile)
      drawCaptionAtTextOffset(offset);
   drawVisibleChildren(offset, updateRect);
}

ConsoleMethod(GuiToolboxButtonCtrl, setNormalBitmap, void, 3, 3, "(filepath name)")
{
   object->setImage(GuiToolboxButtonCtrl::NormalImage, argv[2]);
}

ConsoleMethod(GuiToolboxButtonCtrl, setLoweredBitmap, void, 3, 3, "(filepath name)")
{
   object->setImage(GuiToolboxButtonCtrl::LoweredImage, argv[2]);
}

ConsoleMethod(GuiToolboxButtonCtrl, setHoverBitmap, void, 3, 3, "(filepath name)")
{
   object->setImage(GuiToolboxButtonCtrl::HoverImage, argv[2]);
}
