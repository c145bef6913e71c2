#pragma once
// A label that opens a help bubble at the mouse when clicked: a modeless dialog holding a
// popup with a markup text control showing the label's text. The label then holds the
// mouse, so the next press anywhere reaches it and closes the bubble.
#include "console/simBase.h"
#include "gui/controls/guiTextCtrl.h"

class GuiBubbleTextCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   GuiBubbleTextCtrl();
   DECLARE_CONOBJECT(GuiBubbleTextCtrl);

   void onRemove() override;
   void onMouseDown(const GuiEvent& event) override;

   bool isBubbleOpen() const { return mInAction; }

private:
   void openBubble(const Point2I& at);
   void closeBubble();
   /// Deletes the bubble's controls: the markup control, the popup, the dialog.
   void deleteBubble();

   bool mInAction;
   SimObjectPtr<GuiControl> mDlg;
   SimObjectPtr<GuiControl> mPopup;
   SimObjectPtr<GuiControl> mMLText;
};
