/*
 * Draws a button in layers: a face for its state, then an optional icon, then an optional caption,
 * then the children. The face comes from the profile's bitmap pieces if it has any, otherwise from
 * plain boxes. The icon is loaded by setIconBitmap, which onWake calls again with the stored name,
 * and is dropped in onSleep. Its size feeds into the caption's position, so drawControl works out
 * the icon before the text.
 */
#include "gui/buttons/guiIconButtonCtrl.h"

#include <cstring>
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "gui/buttons/guiBitmapButtonCtrl.h"
#include "gui/core/guiDefaultControlRender.h"
#include "math/mathTypes.h"
#include "platform/platformFile.h"

IMPLEMENT_CONOBJECT(GuiIconButtonCtrl);

static EnumTable::Enums gIconLocEnums[] = {
   { GuiIconButtonCtrl::IconLocLeft, "Left" },
   { GuiIconButtonCtrl::IconLocRight, "Right" },
   { GuiIconButtonCtrl::IconLocNone, "None" },
};
// The count must match the number of entries above; the same holds for the text location table.
static EnumTable gIconLocTable(3, gIconLocEnums);

static EnumTable::Enums gTextLocEnums[] = {
   { GuiIconButtonCtrl::TextLocNone, "None" },     { GuiIconButtonCtrl::TextLocBottom, "Bottom" },
   { GuiIconButtonCtrl::TextLocRight, "Right" },   { GuiIconButtonCtrl::TextLocTop, "Top" },
   { GuiIconButtonCtrl::TextLocLeft, "Left" },     { GuiIconButtonCtrl::TextLocCenter, "Center" },
};
static EnumTable gTextLocTable(6, gTextLocEnums);

GuiIconButtonCtrl::GuiIconButtonCtrl()
   : mButtonMargin(4, 4), mIconBitmapName(StringTable->EmptyString()), mIconLocation(IconLocLeft),
     mFitBitmapToButton(false), mTextLocation(TextLocLeft), mTextMargin(4)
{
   mBounds.extent.set(140, 30);
}

void GuiIconButtonCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("buttonMargin", TypePoint2I, Offset(mButtonMargin, GuiIconButtonCtrl));
   addField("iconBitmap", TypeFilename, Offset(mIconBitmapName, GuiIconButtonCtrl));
   addField("iconLocation", TypeEnum, Offset(mIconLocation, GuiIconButtonCtrl), 1, &gIconLocTable);
   addField("sizeIconToButton", TypeBool, Offset(mFitBitmapToButton, GuiIconButtonCtrl));
   addField("textLocation", TypeEnum, Offset(mTextLocation, GuiIconButtonCtrl), 1, &gTextLocTable);
   addField("textMargin", TypeS32, Offset(mTextMargin, GuiIconButtonCtrl));
}

void GuiIconButtonCtrl::setIconBitmap(const char* name)
{
   mIconBitmapName = StringTable->insert(name ? name : "");
   // While asleep only the name is stored, and onWake comes back here to load the texture. An
   // empty name yields an empty handle, which removes the icon.
   if (mAwake)
      mIconTexture = guiLoadButtonTexture(mIconBitmapName);
   markDirty();
}

bool GuiIconButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   applyActiveState(true);
   // Fills the piece list that drawControl checks to choose between bitmap faces and plain boxes.
   if (mProfile)
      mProfile->splitBitmapArray();
   setIconBitmap(mIconBitmapName);
   return true;
}

void GuiIconButtonCtrl::onSleep()
{
   mIconTexture = TextureRef();
   Parent::onSleep();
}

void GuiIconButtonCtrl::afterInspectorApply()
{
   Parent::afterInspectorApply();
   // Only a 0 x 0 control is resized: a 32 x 16 icon then gives 36 x 20.
   guiSizeToImage(this, mIconTexture, 4);
}

void GuiIconButtonCtrl::drawFaceState(const RectI& bounds, S32 state)
{
   // A border of -2 selects nine-piece frames; other values use three pieces. The caller must have
   // checked mProfile.
   if (mProfile->mBorder == -2)
      guiDrawNinePatchForState(bounds, state, mProfile);
   else
      guiDrawThreePatchForState(bounds, state, mProfile);
}

void GuiIconButtonCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   if (!mProfile)
   {
      drawVisibleChildren(offset, updateRect);
      return;
   }
   const ColorI& fontColor = mActive ? mProfile->mFontColor : mProfile->mFontColorNA;
   const RectI bounds(offset, mBounds.extent);
   const bool hasArray = !mProfile->mBitmapArrayRects.empty();

   // Face numbers here are 1 idle, 2 hovered, 3 pressed or on, and 4 inactive; GuiButtonCtrl has 2
   // and 3 the other way round. Because this test comes first, a button that is on keeps the
   // pressed face even while inactive.
   if (mDepressed || mStateOn)
   {
      if (hasArray)
         drawFaceState(bounds, 3);
      else
         guiDrawSunkenBox(bounds, mProfile);
   }
   else if (mMouseOver && mActive)
   {
      if (hasArray)
         drawFaceState(bounds, 2);
      else
         guiDrawRaisedBox(bounds, mProfile);
   }
   else if (!hasArray)
   {
      dgl::fillRectOf(bounds, mProfile->mFillColorNA);
      dgl::drawRectOutlineOf(bounds, mProfile->mBorderColorNA);
   }
   else
      drawFaceState(bounds, mActive ? 1 : 4);

   const S32 x = offset.x, y = offset.y, w = mBounds.extent.x, h = mBounds.extent.y;
   const S32 mx = mButtonMargin.x, my = mButtonMargin.y;
   // When no icon is drawn, its width and height count as 0 and the caption gets no space set
   // aside for it.
   const bool iconDrawn = mIconTexture && mIconLocation != IconLocNone;
   const S32 iw = iconDrawn ? S32(mIconTexture.getBitmapWidth()) : 0;
   const S32 ih = iconDrawn ? S32(mIconTexture.getBitmapHeight()) : 0;
   if (iconDrawn)
   {
      RectI dest;
      // Fitting ignores the icon's location and stretches it to the margins: 140 x 30 with margins
      // of 4 gives 132 x 22. Otherwise a right icon sits in the bottom right corner and a left one
      // in the top left: a 16 x 16 icon lands at (120, 10) or (4, 4).
      if (mFitBitmapToButton)
         dest = RectI(x + mx, y + my, w - 2 * mx, h - 2 * my);
      else if (mIconLocation == IconLocRight)
         dest = RectI(x + w - iw - mx, y + h - ih - my, iw, ih);
      else
         dest = RectI(x + mx, y + my, iw, ih);
      dgl::resetModulationColor();
      dgl::drawTextureStretched(mIconTexture, dest);
   }

   GFont* font = mProfile->mFont;
   // The font is checked because measuring and drawing the text both need it.
   if (mTextLocation != TextLocNone && font && mButtonText)
   {
      dgl::setModulationColor(ColorF(fontColor));
      const S32 tw = S32(font->textWidth((const UTF8*)mButtonText));
      const S32 fh = S32(font->getHeight());
      Point2I at;
      switch (mTextLocation)
      {
      case TextLocCenter:
         // With an icon, the text is centred in the space to the right of the icon's width. For w
         // = 140, iw = 16 and tw = 40 it starts at 58, and without an icon at 50.
         at.set(iconDrawn ? x + iw + (w - iw - tw) / 2 : x + (w - tw) / 2, y + (h - fh) / 2);
         break;
      case TextLocTop:
         // Top and bottom captions are centred over the full width, whether or not there is an
         // icon.
         at.set(x + (w - tw) / 2, y + mTextMargin);
         break;
      case TextLocBottom:
         // The margin is measured up from the bottom edge: height 30, font height 14 and margin 4
         // put the text at 12.
         at.set(x + (w - tw) / 2, y + h - fh - mTextMargin);
         break;
      default:  // Right, and Left drawn as Right
         // The text follows the icon: margin 4, icon width 16 and button margin 4 start it at 24,
         // or at 4 without an icon.
         at.set(x + mTextMargin + (iconDrawn ? iw + mx : 0), y + (h - fh) / 2);
         break;
      }
      dgl::drawTextUtf8(font, at, mButtonText, mProfile->mFontColors, 9);
   }
   drawVisibleChildren(offset, updateRect);
}

ConsoleMethod(GuiIconButtonCtrl, setBitmap, void, 3, 3, "(filepath name)")
{
   // Room for the working folder and the whole name: names of any length are taken.
   std::vector<char> full(std::strlen(argv[2]) + 4096 + 2);
   // The name is resolved to a full path before it is stored, whereas the setBitmap of
   // GuiBitmapButtonCtrl passes its argument on unchanged.
   Platform::makeFullPath(argv[2], full.data(), U32(full.size()));
   object->setIconBitmap(full.data());
}
