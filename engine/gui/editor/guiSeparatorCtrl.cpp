// The separator control.
#include "gui/editor/guiSeparatorCtrl.h"

#include <cstring>

#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "gui/core/guiDefaultControlRender.h"

IMPLEMENT_CONOBJECT(GuiSeparatorCtrl);

namespace
{
// Each row ties a stored mSeparatorType value to the word scripts use for it. The count given to
// gSeparatorTypeTable must change with the number of rows.
EnumTable::Enums separatorTypes[] = {{GuiSeparatorCtrl::Vertical, "Vertical"},
                                           {GuiSeparatorCtrl::Horizontal, "Horizontal"}};
EnumTable gSeparatorTypeTable(2, separatorTypes);
}

GuiSeparatorCtrl::GuiSeparatorCtrl()
   : mText(StringTable->insert("")), mSeparatorType(Vertical), mMargin(2), mInvisible(false), mTextLeftMargin(0)
{
   mBounds.extent.set(12, 35);
}

void GuiSeparatorCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("Caption", TypeString, Offset(mText, GuiSeparatorCtrl));
   addField("Type", TypeEnum, Offset(mSeparatorType, GuiSeparatorCtrl), 1, &gSeparatorTypeTable);
   addField("BorderMargin", TypeS32, Offset(mMargin, GuiSeparatorCtrl));
   addField("Invisible", TypeBool, Offset(mInvisible, GuiSeparatorCtrl));
   addField("LeftMargin", TypeS32, Offset(mTextLeftMargin, GuiSeparatorCtrl));
}

void GuiSeparatorCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   Parent::drawControl(offset, updateRect);
   // The flag hides only the line and caption; whatever the parent draws has already been drawn.
   if (mInvisible)
      return;
   const Point2I ext = mBounds.extent;
   GFont* font = mProfile->mFont;
   // The caption needs a Horizontal type, non-empty text and a font. A horizontal control lacking
   // text or font falls back to one plain line, and a vertical one ignores its caption.
   if (mText && mText[0] && mSeparatorType == Horizontal && font)
   {
      S32 x = offset.x + mMargin;
      // Centres the 2-pixel line on the text height, not on the control: a font height of 18 gives
      // an offset of 8, so the line covers rows 8 and 9.
      const S32 lineY = offset.y + (S32(font->getHeight()) - 2) / 2;
      if (mTextLeftMargin > 0)
      {
         guiDrawThinSunkenBox(RectI(x, lineY, mTextLeftMargin, 2), mProfile);
         x += mTextLeftMargin;
      }
      dgl::setModulationColor(ColorF(mProfile->mFontColor));
      dgl::drawTextUtf8(font, Point2I(x, offset.y), mText, mProfile->mFontColors);
      x += S32(font->textWidth(mText));
      // The line fills what is left up to the control's right edge. With extent 200, margin 2,
      // left margin 10 and text 50 wide, it starts at 62 and is 138 wide.
      guiDrawThinSunkenBox(RectI(x, lineY, offset.x + ext.x - x, 2), mProfile);
   }
   else if (mSeparatorType == Horizontal)
      guiDrawThinSunkenBox(RectI(offset.x + mMargin, offset.y + ext.y / 2, ext.x - 2 * mMargin, 2), mProfile);
   else
      guiDrawThinSunkenBox(RectI(offset.x + ext.x / 2, offset.y + mMargin, 2, ext.y - 2 * mMargin), mProfile);
}
