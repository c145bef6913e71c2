#pragma once
// One page of a tab book: a text control whose text is its tab's title. A press on it goes
// on to the child under the mouse, and tab navigation cycles inside the page that holds
// the key focus.
#include "gui/controls/guiTextCtrl.h"

class GuiTabPageCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   GuiTabPageCtrl();
   DECLARE_CONOBJECT(GuiTabPageCtrl);

   void drawControl(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   bool editorMouseDown(const GuiEvent& event, Point2I offset) override;
   GuiControl* prevTabbable(GuiControl* curResponder, bool firstCall = true) override;
   GuiControl* nextTabbable(GuiControl* curResponder, bool firstCall = true) override;
   /// Also marks the book dirty, so its tabs are laid out for the new title.
   void setText(const char* text) override;
};
