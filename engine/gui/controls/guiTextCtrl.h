#pragma once
// A control that shows one line of text in its profile's font, aligned by the profile.
#include "gui/core/guiControl.h"

// stub: the first form of the text control (field "text", drawn aligned); the full text
// control of the GUI controls (localised ids, auto-sizing, max length) replaces it.
class GuiTextCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiTextCtrl();
   DECLARE_CONOBJECT(GuiTextCtrl);
   static void initPersistFields();

   const char* getValueText() override { return mText; }
   void setValueText(const char* value) override;
   void drawControl(Point2I offset, const RectI& updateRect) override;

   StringTableEntry mText;
};
