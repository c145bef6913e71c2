/*
 * Loads an image while the control is awake, drops it on sleep and paints it tile by tile. The
 * name comes either from the stored field or from the bound variable, and is read at wake time.
 * drawControl hands renderRegion the full control once for a stretched image, or one image-sized
 * region after another for a repeated one. Children are drawn last so that they lie over the
 * image.
 */
#include "gui/game/guiChunkedBitmapCtrl.h"

#include <algorithm>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiChunkedBitmapCtrl);

GuiChunkedBitmapCtrl::GuiChunkedBitmapCtrl()
   : mBitmapName(StringTable->EmptyString()), mUseVariable(false), mTile(false)
{
}

void GuiChunkedBitmapCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("GuiChunkedBitmapCtrl");
   addField("bitmap", TypeFilename, Offset(mBitmapName, GuiChunkedBitmapCtrl));
   addField("useVariable", TypeBool, Offset(mUseVariable, GuiChunkedBitmapCtrl));
   addField("tile", TypeBool, Offset(mTile, GuiChunkedBitmapCtrl));
   endGroup("GuiChunkedBitmapCtrl");
}

bool GuiChunkedBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The variable is read only here, so a later change to it shows after the next wake. An empty
   // name loads nothing and still counts as a successful wake, as does a failed load.
   const char* name = mUseVariable ? readVariable() : mBitmapName;
   if (name && name[0])
   {
      mTexture = ChunkedTextureRef(name);
      if (mTexture.isNull())
         Con::printError("GuiChunkedBitmapCtrl: could not load the image %s.", name);
   }
   return true;
}

void GuiChunkedBitmapCtrl::onSleep()
{
   // Assigning an empty reference gives up this control's hold on the texture.
   mTexture = ChunkedTextureRef();
   Parent::onSleep();
}

// An awake control is put through a full sleep and wake, because onWake is where the texture is
// loaded. With mUseVariable set, that reload still takes its name from the variable. A null name
// is stored as the empty string.
void GuiChunkedBitmapCtrl::setBitmap(const char* name)
{
   const bool awake = mAwake;
   if (awake)
      onSleep();
   mBitmapName = StringTable->insert(name ? name : "");
   if (awake)
      onWake();
   markDirty();
}

/// A pixel coordinate truncated from a wide value, held within what an S32 holds.
static S32 toPixel(F64 v)
{
   // Clamping comes first because converting a double outside the S32 range is undefined.
   return S32(std::clamp(v, -2147483648.0, 2147483647.0));
}

void GuiChunkedBitmapCtrl::renderRegion(const Point2I& point, const Point2I& extent)
{
   const U32 columns = mTexture.getTextureCountWidth(), rows = mTexture.getTextureCountHeight();
   const U32 width = mTexture.getWidth(), height = mTexture.getHeight();
   if (!columns || !rows || !width || !height)
      return;
   // Screen pixels per image pixel: an image 600 wide drawn 300 wide gives sx = 0.5, which puts
   // the tile columns at 0, 128 and 256.
   const F64 sx = F32(extent.x) / F32(width), sy = F32(extent.y) / F32(height);
   const F64 px = point.x, py = point.y;
   dgl::resetModulationColor();
   for (U32 i = 0; i < columns; i++)
   {
      for (U32 j = 0; j < rows; j++)
      {
         const TextureRef tile = mTexture.tileTexture(i, j);
         const S32 x0 = toPixel(px + sx * F64(256 * i));
         const S32 y0 = toPixel(py + sy * F64(256 * j));
         // The last column and row end at the region's edge, so rounding leaves no gap there.
         const S32 w = i == columns - 1 ? toPixel(px + extent.x - x0)
                                        : toPixel(px + sx * F64(256 * i + tile.getBitmapWidth()) - x0);
         const S32 h = j == rows - 1 ? toPixel(py + extent.y - y0)
                                     : toPixel(py + sy * F64(256 * j + tile.getBitmapHeight()) - y0);
         dgl::drawTextureStretched(tile, RectI(x0, y0, w, h));
      }
   }
}

void GuiChunkedBitmapCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   if (mTexture.isNull())
   {
      Parent::drawControl(offset, updateRect);
      return;
   }
   if (!mTile)
      renderRegion(offset, mBounds.extent);
   else
   {
      // The wide type keeps the sums and the loop steps from overflowing near the S32 limits.
      const S64 w = mTexture.getWidth(), h = mTexture.getHeight();
      // Copies beyond the update rectangle are cut by the clip, so they are not drawn at all.
      const S64 right = S64(updateRect.point.x) + updateRect.extent.x - offset.x;
      // Like right, this is relative to the control: an update rectangle ending at 250 with the
      // control at 100 gives 150.
      const S64 bottom = S64(updateRect.point.y) + updateRect.extent.y - offset.y;
      for (S64 y = 0; y < mBounds.extent.y && y < bottom; y += h)
         for (S64 x = 0; x < mBounds.extent.x && x < right; x += w)
            renderRegion(offset + Point2I(S32(x), S32(y)), Point2I(S32(w), S32(h)));
   }
   drawVisibleChildren(offset, updateRect);
}

ConsoleMethod(GuiChunkedBitmapCtrl, setBitmap, void, 3, 3, "(string file) Shows the image.")
{
   object->setBitmap(argv[2]);
}
