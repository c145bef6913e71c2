/*
 * Toggles a help bubble on mouse presses, with mInAction telling whether one is open. openBubble
 * builds three controls, nests them as dialog, popup and text, pushes the dialog on the canvas and
 * captures the mouse. closeBubble undoes this in reverse and leaves the deletion to deleteBubble,
 * which onRemove also calls directly.
 */
#include "gui/utility/guiBubbleTextCtrl.h"

#include "console/console.h"
#include "core/stringTable.h"
#include "gui/controls/guiMLTextCtrl.h"
#include "gui/core/guiCanvas.h"

IMPLEMENT_CONOBJECT(GuiBubbleTextCtrl);

GuiBubbleTextCtrl::GuiBubbleTextCtrl() : mInAction(false) {}

namespace
{
   // Creates a control by class name and sets its fields as text, before it is registered. The
   // caller owns the result and must attach it to the sim or delete it; an object that is not a
   // GuiControl yields null.
   GuiControl* makeControl(const char* className, std::initializer_list<std::pair<const char*, const char*>> fields)
   {
      GuiControl* ctrl = dynamic_cast<GuiControl*>(ConsoleObject::create(className));
      if (!ctrl)
         return nullptr;
      for (const auto& f : fields)
         ctrl->writeField(StringTable->insert(f.first), nullptr, f.second);
      return ctrl;
   }
}

void GuiBubbleTextCtrl::onRemove()
{
   // A label deleted with its bubble open takes the bubble with it.
   if (mInAction)
   {
      mInAction = false;
      deleteBubble();
   }
   Parent::onRemove();
}

void GuiBubbleTextCtrl::onMouseDown(const GuiEvent& event)
{
   if (mInAction)
      closeBubble();
   else
      openBubble(event.mousePoint);
}

void GuiBubbleTextCtrl::openBubble(const Point2I& at)
{
   GuiCanvas* canvas = owningCanvas();
   // Without a canvas nothing is made and mInAction stays false, so the next press tries again.
   if (!canvas)
      return;
   GuiControl* ml = makeControl("GuiMLTextCtrl",
                                { { "profile", "GuiBubbleTextProfile" }, { "position", "2 2" }, { "extent", "296 51" } });
   GuiControl* popup = makeControl("GuiControl", { { "profile", "GuiBubblePopupProfile" } });
   GuiControl* dlg = makeControl("GuiControl", { { "profile", "GuiModelessDialogProfile" },
                                                 { "horizSizing", "width" },
                                                 { "vertSizing", "height" },
                                                 { "extent", "1 1" } });
   if (!ml->attachToSim() || !popup->attachToSim() || !dlg->attachToSim())
   {
      Con::printError("GuiBubbleTextCtrl: could not make the bubble.");
      // The test above stops at the first failure, so some controls may be registered and others
      // not. Registered ones go through deleteObject, the rest are plainly deleted, and the
      // members are not yet set.
      for (GuiControl* c : { ml, popup, dlg })
         if (c->isProperlyAdded())
            c->deleteObject();
         else
            delete c;
      return;
   }
   mMLText = ml;
   mPopup = popup;
   mDlg = dlg;
   static_cast<GuiMLTextCtrl*>(ml)->setText(mText.c_str(), U32(mText.size()));
   popup->addObject(ml);
   dlg->addObject(popup);
   // The popup opens at the mouse point. Its 300 x 55 leaves a 2-pixel rim around the text: 2 +
   // 296 + 2 and 2 + 51 + 2.
   popup->applyNewBounds(at, Point2I(300, 55));
   canvas->pushDialog(dlg, 0);
   captureMouse();
   mInAction = true;
}

void GuiBubbleTextCtrl::closeBubble()
{
   mInAction = false;
   releaseMouse();
   GuiControl* dlg = mDlg;
   GuiControl* popup = mPopup;
   GuiControl* ml = mMLText;
   // The canvas and each of the three controls may be gone by now, so every step checks what it
   // needs.
   if (GuiCanvas* canvas = owningCanvas())
      if (dlg)
         canvas->popDialog(dlg);
   if (dlg && popup)
      dlg->removeObject(popup);
   if (popup && ml)
      popup->removeObject(ml);
   deleteBubble();
}

void GuiBubbleTextCtrl::deleteBubble()
{
   // Works from the innermost control outward, since on the onRemove path the three are still
   // nested. Each handle is cleared afterwards, so a second call does nothing.
   for (SimObjectPtr<GuiControl>* c : { &mMLText, &mPopup, &mDlg })
   {
      if (GuiControl* ctrl = *c)
         ctrl->deleteObject();
      *c = nullptr;
   }
}
