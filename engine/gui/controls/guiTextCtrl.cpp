#include "gui/controls/guiTextCtrl.h"

#include "core/stringTable.h"

IMPLEMENT_CONOBJECT(GuiTextCtrl);

GuiTextCtrl::GuiTextCtrl() : mText(StringTable->EmptyString()) {}

void GuiTextCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("text", TypeCaseString, Offset(mText, GuiTextCtrl));
}

void GuiTextCtrl::setValueText(const char* value)
{
   mText = StringTable->insert(value ? value : "", true);
   markDirty();
}

void GuiTextCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   Parent::drawControl(offset, updateRect);
   if (mProfile)
      drawAlignedText(offset + mProfile->mTextOffset, mBounds.extent, mText);
}
