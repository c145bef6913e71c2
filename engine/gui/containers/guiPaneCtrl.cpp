/*
 * Shows one child under a header that folds the pane when clicked. Waking measures the header from
 * the profile's bitmap pieces and font, and hit tests, layout and drawing use that size. A press
 * in the header captures the mouse, the move, enter and leave handlers track whether the pointer
 * is still over it, and the release folds or unfolds through setCollapsed. Folding shrinks the
 * pane and hides the child; the remembered size brings it back.
 */
#include "gui/containers/guiPaneCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mathTypes.h"
#include "platform/platformString.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "math/mMathFn.h"
#include "gui/containers/guiStackCtrl.h"

IMPLEMENT_CONOBJECT(GuiPaneControl);

GuiPaneControl::GuiPaneControl()
   : mCaption(StringTable->insert("A Pane")), mCaptionID(StringTable->EmptyString()), mCollapsable(true),
     mBarBehindText(true), mCollapsed(false), mOriginalExtents(10, 10), mThumbSize(20, 20), mMouseOver(false),
     mDepressed(false), mFont(nullptr)
{
   mMinExtent.set(10, 10);
   mActive = true;
   mIsContainer = true;
}

void GuiPaneControl::initPersistFields()
{
   Parent::initPersistFields();
   addField("caption", TypeString, Offset(mCaption, GuiPaneControl));
   addField("captionID", TypeString, Offset(mCaptionID, GuiPaneControl));
   addField("collapsable", TypeBool, Offset(mCollapsable, GuiPaneControl));
   addField("barBehindText", TypeBool, Offset(mBarBehindText, GuiPaneControl));
}

bool GuiPaneControl::onWake()
{
   if (!Parent::onWake())
      return false;
   mFont = mProfile ? (GFont*)mProfile->mFont : nullptr;
   if (mCaptionID && mCaptionID[0])
      applyCaptionID(mCaptionID);
   const S32 pieces = mProfile ? mProfile->splitBitmapArray() : 0;
   if (pieces >= 2)
   {
      const std::vector<RectI>& rects = mProfile->mBitmapArrayRects;
      // Pieces 0 and 1 mark the folded and the unfolded state; taking the larger of each side
      // keeps the header the same size in both. Marks of 16x16 and 18x14 with a font height of 20
      // give 18x20.
      mThumbSize.set(getMax(rects[0].extent.x, rects[1].extent.x), getMax(rects[0].extent.y, rects[1].extent.y));
      if (mFont)
         mThumbSize.y = getMax(mThumbSize.y, S32(mFont->getHeight()));
   }
   else
      mThumbSize.set(20, 20);
   return true;
}

void GuiPaneControl::onSleep()
{
   mFont = nullptr;
   Parent::onSleep();
}

void GuiPaneControl::applyCaptionID(const char* variableName)
{
   if (!variableName)
      return;
   const char* value = Con::getGlobalVariable(variableName);
   // An unset or empty variable counts as -1, and the caption and mCaptionID then stay as they
   // were.
   const S32 id = value && value[0] ? dAtoi(value) : -1;
   if (id == -1)
      return;
   mCaptionID = StringTable->insert(variableName);
   applyCaptionID(id);
}

void GuiPaneControl::applyCaptionID(S32 id)
{
   if (const UTF8* text = getLocalizedText(id))
      mCaption = StringTable->insert((const char*)text, true);
}

void GuiPaneControl::setCollapsed(bool collapsed)
{
   GuiControl* child = firstChildControl(this);
   // Asking for the current state must do nothing: folding twice would save the header's height as
   // the size to return to.
   if (!child || !mCollapsable || collapsed == mCollapsed)
      return;
   if (collapsed)
   {
      mOriginalExtents = mBounds.extent;
      // The flag changes before the resize because applyNewBounds reads it to decide whether to
      // lay out the child. A 200x150 pane with a header 20 high becomes 200x20.
      mCollapsed = true;
      resizeTo(Point2I(mBounds.extent.x, mThumbSize.y));
      child->setVisible(false);
   }
   else
   {
      mCollapsed = false;
      resizeTo(mOriginalExtents);
      child->setVisible(true);
   }
}

void GuiPaneControl::applyNewBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   applyLayoutBounds(this, newPosition, newExtent);
   // The width is followed even while folded, so only the height is restored: a pane folded at
   // 200x150 and widened to 300 unfolds to 300x150.
   mOriginalExtents.x = mBounds.extent.x;
   if (mCollapsed)
      return;
   if (GuiControl* child = firstChildControl(this))
      child->applyNewBounds(Point2I(0, mThumbSize.y),
                            Point2I(newExtent.x, layoutPixel(S64(newExtent.y) - mThumbSize.y)));
}

bool GuiPaneControl::inHeader(const GuiEvent& event)
{
   // Only y is compared, so the header responds along its whole width, not just on the mark.
   return screenToLocal(event.mousePoint).y < mThumbSize.y;
}

void GuiPaneControl::onMouseMove(const GuiEvent& event)
{
   mMouseOver = inHeader(event);
   if (hasMouseCapture())
      mDepressed = mMouseOver;
}

void GuiPaneControl::onMouseEnter(const GuiEvent&)
{
   markDirty();
   mMouseOver = true;
   if (hasMouseCapture())
      mDepressed = true;
}

void GuiPaneControl::onMouseLeave(const GuiEvent&)
{
   markDirty();
   mMouseOver = false;
   if (hasMouseCapture())
      mDepressed = false;
}

void GuiPaneControl::onMouseDown(const GuiEvent& event)
{
   if (!mCollapsable || !inHeader(event))
      return;
   captureMouse();
   mDepressed = true;
   markDirty();
}

void GuiPaneControl::onMouseUp(const GuiEvent& event)
{
   if (!mActive || !mCollapsable)
      return;
   releaseMouse();
   markDirty();
   // Sliding off the header before letting go cancels the click.
   if (inHeader(event) && mDepressed)
      setCollapsed(!mCollapsed);
}

void GuiPaneControl::drawControl(Point2I offset, const RectI& updateRect)
{
   const std::vector<RectI>* pieces = mProfile ? &mProfile->mBitmapArrayRects : nullptr;
   const size_t count = pieces ? pieces->size() : 0;
   if (count > 1 && mCollapsable)
   {
      dgl::resetModulationColor();
      dgl::drawTextureRegionAt(mProfile->mTextureHandle, offset, (*pieces)[mCollapsed ? 0 : 1]);
   }

   S32 barStart = layoutPixel(S64(offset.x) + mThumbSize.x);
   const S32 barRight = layoutPixel(S64(offset.x) + mBounds.extent.x);
   const ColorI* colors = mProfile ? mProfile->mFontColors : nullptr;
   auto drawCaption = [&]() -> S32 {
      // mFont is taken from the profile on waking and cleared on sleeping, so this test also
      // covers the uses of mProfile below.
      if (!mFont || !mCaption)
         return 0;
      const ColorI color = mMouseOver ? mProfile->mFontColorHL : mProfile->mFontColor;
      dgl::setModulationColor(ColorF(color));
      return S32(dgl::drawTextUtf8(mFont, Point2I(barStart, offset.y), (const UTF8*)mCaption, colors));
   };

   // With the bar beside the text, the caption must be drawn first because its result sets where
   // the bar starts.
   if (!mBarBehindText)
      barStart = getMax(barStart, drawCaption());
   if (count > 4)
   {
      dgl::resetModulationColor();
      const RectI& left = (*pieces)[2];
      const RectI& mid = (*pieces)[3];
      const RectI& right = (*pieces)[4];
      const S32 y = offset.y + mThumbSize.y / 2 - mid.extent.y / 2;
      dgl::drawTextureRegionAt(mProfile->mTextureHandle, Point2I(barStart, y), left);
      const S32 midStart = layoutPixel(S64(barStart) + left.extent.x);
      const S32 midEnd = layoutPixel(S64(barRight) - right.extent.x);
      // The stretched middle leaves out the outer pixel column on each side, so a piece 8 wide
      // supplies 6. It is skipped when the two ends leave no room.
      if (midEnd > midStart && mid.extent.x > 2)
         dgl::drawTextureRegion(mProfile->mTextureHandle, RectI(midStart, y, midEnd - midStart, mid.extent.y),
                                RectI(mid.point.x + 1, mid.point.y, mid.extent.x - 2, mid.extent.y));
      dgl::drawTextureRegionAt(mProfile->mTextureHandle, Point2I(midEnd, y), right);
   }
   if (mBarBehindText)
      drawCaption();

   if (!mCollapsed)
      drawVisibleChildren(offset, updateRect);
}

ConsoleMethod(GuiPaneControl, setCollapsed, void, 3, 3, "(collapsed) Folds or unfolds the pane.")
{
   object->setCollapsed(dAtob(argv[2]));
}
