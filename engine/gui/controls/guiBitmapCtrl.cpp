/*
 * Draws controls from textures: a frame put together from pieces of the profile's bitmap, a
 * picture stretched or tiled over its area, and a container that adds nothing of its own. Waking
 * takes the textures, sleeping drops them, and drawing copes when there is none. For the picture,
 * the field setter, the script method and waking all go through setBitmap, so name and texture
 * change together. The tiling start point is stored separately and reduced to the image's size
 * while drawing.
 */
#include "gui/controls/guiBitmapCtrl.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiBackgroundCtrl);
IMPLEMENT_CONOBJECT(GuiBitmapBorderCtrl);
IMPLEMENT_CONOBJECT(GuiBitmapCtrl);

//-----------------------------------------------------------------------------
// Background
//-----------------------------------------------------------------------------

GuiBackgroundCtrl::GuiBackgroundCtrl()
{
   mIsContainer = true;
}

void GuiBackgroundCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   drawVisibleChildren(offset, updateRect);
}

//-----------------------------------------------------------------------------
// Bitmap border
//-----------------------------------------------------------------------------

namespace
{
   // The order is that of the rectangles in the profile's bitmap array, so a piece serves directly
   // as an index; PieceCount comes to 8, the fewest pieces the bitmap must yield.
   enum BorderPiece
   {
      TopLeft = 0,
      TopRight,
      TopEdge,
      LeftEdge,
      RightEdge,
      BottomLeft,
      BottomEdge,
      BottomRight,
      PieceCount,
   };
}

bool GuiBitmapBorderCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Fewer than eight pieces makes the wake fail, since drawing indexes the array up to
   // BottomRight, 7.
   if (!mProfile || mProfile->splitBitmapArray() < PieceCount)
      return false;
   mTexture = mProfile->mTextureHandle;
   return true;
}

void GuiBitmapBorderCtrl::onSleep()
{
   mTexture = TextureRef();
   Parent::onSleep();
}

void GuiBitmapBorderCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   // Children come first, so the frame is painted over whatever of them reaches the border.
   drawVisibleChildren(offset, updateRect);
   if (!mTexture || !mProfile || mProfile->mBitmapArrayRects.size() < PieceCount)
      return;
   dgl::setClipRect(updateRect);
   const std::vector<RectI>& p = mProfile->mBitmapArrayRects;
   const S32 w = mBounds.extent.x, h = mBounds.extent.y;
   if (mProfile->mOpaque)
      dgl::fillRectOf(RectI(offset.x + p[LeftEdge].extent.x, offset.y + p[TopEdge].extent.y,
                            w - p[RightEdge].extent.x - p[LeftEdge].extent.x,
                            h - p[BottomEdge].extent.y - p[TopEdge].extent.y),
                      mProfile->mFillColor);
   dgl::resetModulationColor();
   dgl::drawTextureRegionAt(mTexture, offset, p[TopLeft]);
   dgl::drawTextureRegionAt(mTexture, Point2I(offset.x + w - p[TopRight].extent.x, offset.y), p[TopRight]);
   dgl::drawTextureRegionAt(mTexture, Point2I(offset.x, offset.y + h - p[BottomLeft].extent.y), p[BottomLeft]);
   dgl::drawTextureRegionAt(mTexture, offset + mBounds.extent - p[BottomRight].extent, p[BottomRight]);

   // Each edge piece stretched between its corners, its source inset one pixel along its length.
   const auto insetAlong = [](RectI r, bool horizontal) {
      // Stretching samples between texels, and at the ends of a piece that could mix in its
      // neighbours in the bitmap. A piece 16 wide at x 32 is therefore read from 33 for 14 pixels.
      if (horizontal)
      {
         r.point.x += 1;
         r.extent.x -= 2;
      }
      else
      {
         r.point.y += 1;
         r.extent.y -= 2;
      }
      return r;
   };
   dgl::drawTextureRegion(mTexture,
                          RectI(offset.x + p[TopLeft].extent.x, offset.y,
                                w - p[TopLeft].extent.x - p[TopRight].extent.x, p[TopEdge].extent.y),
                          insetAlong(p[TopEdge], true));
   dgl::drawTextureRegion(mTexture,
                          RectI(offset.x, offset.y + p[TopLeft].extent.y, p[LeftEdge].extent.x,
                                h - p[TopLeft].extent.y - p[BottomLeft].extent.y),
                          insetAlong(p[LeftEdge], false));
   dgl::drawTextureRegion(mTexture,
                          RectI(offset.x + w - p[RightEdge].extent.x, offset.y + p[TopRight].extent.y,
                                p[RightEdge].extent.x, h - p[TopRight].extent.y - p[BottomRight].extent.y),
                          insetAlong(p[RightEdge], false));
   dgl::drawTextureRegion(mTexture,
                          RectI(offset.x + p[BottomLeft].extent.x, offset.y + h - p[BottomEdge].extent.y,
                                w - p[BottomLeft].extent.x - p[BottomRight].extent.x, p[BottomEdge].extent.y),
                          insetAlong(p[BottomEdge], true));
}

//-----------------------------------------------------------------------------
// Bitmap
//-----------------------------------------------------------------------------

GuiBitmapCtrl::GuiBitmapCtrl() : mBitmapName(StringTable->EmptyString()), mWrap(false), mStartPoint(0, 0)
{
}

static bool setBitmapField(void* obj, const char* data)
{
   static_cast<GuiBitmapCtrl*>(obj)->setBitmap(data);
   // False tells the field code not to store the raw text itself; setBitmap has already stored the
   // name.
   return false;
}

void GuiBitmapCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("GuiBitmapCtrl");
   addProtectedField("bitmap", TypeFilename, Offset(mBitmapName, GuiBitmapCtrl), &setBitmapField);
   addField("wrap", TypeBool, Offset(mWrap, GuiBitmapCtrl));
   endGroup("GuiBitmapCtrl");
}

void GuiBitmapCtrl::setBitmap(const char* name)
{
   mBitmapName = StringTable->insert(name ? name : "");
   if (*mBitmapName)
      mTexture = TextureRef(mBitmapName, PlainTexture, true);
   else
      mTexture = TextureRef();
   markDirty();
}

void GuiBitmapCtrl::setValue(S32 x, S32 y)
{
   // The remainder of a negative number is negative in C++, so 256 is added and the remainder
   // taken again: -10 becomes 246.
   const auto wrap256 = [](S64 v) { return S32(((v % 256) + 256) % 256); };
   // The halves come from the image loaded now and are 0 without one: x 200 with an image 128 wide
   // gives 264, stored as 8. A later setBitmap leaves the stored point alone.
   const S64 halfW = mTexture ? S64(mTexture.getBitmapWidth() / 2) : 0;
   const S64 halfH = mTexture ? S64(mTexture.getBitmapHeight() / 2) : 0;
   mStartPoint.set(wrap256(S64(x) + halfW), wrap256(S64(y) + halfH));
   markDirty();
}

bool GuiBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mActive = true;
   setBitmap(mBitmapName);
   return true;
}

void GuiBitmapCtrl::onSleep()
{
   mTexture = TextureRef();
   Parent::onSleep();
}

void GuiBitmapCtrl::afterInspectorApply()
{
   Parent::afterInspectorApply();
   // An extent of 0 by 0 is taken as a request for the image's own size; with tiling on or no
   // image loaded it stays as it is.
   if (!mWrap && mBounds.extent.x == 0 && mBounds.extent.y == 0 && mTexture)
      resizeTo(Point2I(S32(mTexture.getBitmapWidth()), S32(mTexture.getBitmapHeight())));
}

void GuiBitmapCtrl::drawTiles(const RectI& bounds, const RectI& updateRect)
{
   // Both sizes must be above zero, which drawControl checks, because they divide below.
   const S32 tw = S32(mTexture.getBitmapWidth()), th = S32(mTexture.getBitmapHeight());
   // One tile more than the extent needs, to make up for the shift to the left: 100 over 64 gives
   // 2.56, so tiles 0, 1 and 2 are considered.
   const F32 nx = F32(bounds.extent.x) / F32(tw) + 1.0f;
   const F32 ny = F32(bounds.extent.y) / F32(th) + 1.0f;
   // setValue keeps the start point from being negative, so the shift lies in 0 to tw - 1: 200
   // with an image 64 wide moves the first tile 8 pixels left.
   const S32 sx = mStartPoint.x % tw, sy = mStartPoint.y % th;
   // Tiles wholly outside the update rectangle draw nothing there: they are skipped, so a
   // huge control with a tiny image costs only the visible tiles.
   const auto firstVisible = [](S32 clipStart, S32 origin, S32 size) {
      return std::max<S64>(0, (S64(clipStart) - origin) / size);
   };
   // With tiles starting at -8, each 64 wide, and an update rectangle from 300, 308 / 64 gives
   // tile 4, which spans 248 to 311.
   const S64 i0 = firstVisible(updateRect.point.x, bounds.point.x - sx, tw);
   const S64 j0 = firstVisible(updateRect.point.y, bounds.point.y - sy, th);
   const S64 clipRight = S64(updateRect.point.x) + updateRect.extent.x;
   const S64 clipBottom = S64(updateRect.point.y) + updateRect.extent.y;
   for (S64 j = j0; F32(j) < ny; j++)
   {
      const S64 y = bounds.point.y + j * th - sy;
      if (y >= clipBottom)
         break;
      for (S64 i = i0; F32(i) < nx; i++)
      {
         const S64 x = bounds.point.x + i * tw - sx;
         if (x >= clipRight)
            break;
         dgl::drawTexture(mTexture, Point2I(S32(x), S32(y)));
      }
   }
}

void GuiBitmapCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, mBounds.extent);
   if (mTexture && mTexture.getBitmapWidth() > 0 && mTexture.getBitmapHeight() > 0)
   {
      dgl::resetModulationColor();
      if (mWrap)
         drawTiles(bounds, updateRect);
      else
         dgl::drawTextureStretched(mTexture, bounds);
   }
   // Without a texture the outline is drawn even if the profile has no border, so the control
   // still shows where it is.
   if (mProfile && (mProfile->mBorder || !mTexture))
      dgl::drawRectOutlineOf(bounds, mProfile->mBorderColor);
   drawVisibleChildren(offset, updateRect);
}

ConsoleMethod(GuiBitmapCtrl, setBitmap, void, 3, 3, "(string path) Shows the image.")
{
   object->setBitmap(argv[2]);
}

ConsoleMethod(GuiBitmapCtrl, setValue, void, 4, 4, "(int x, int y) Sets the tiling start point.")
{
   object->setValue(dAtoi(argv[2]), dAtoi(argv[3]));
}
