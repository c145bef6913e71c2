// The control class popup.
#include "gui/editor/guiControlListPopUp.h"

#include "gui/core/guiCanvas.h"

IMPLEMENT_CONOBJECT(GuiControlListPopUp);

bool GuiControlListPopUp::onAdd()
{
   if (!Parent::onAdd())
      return false;
   clearEntries();
   const AbstractClassRep* control = GuiControl::getStaticClassRep();
   const AbstractClassRep* canvas = GuiCanvas::getStaticClassRep();
   // Input controls take over the keyboard: no control to place in a dialog.
   const AbstractClassRep* input = AbstractClassRep::findClassRep("GuiInputCtrl");
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
      if (rep->isClass(control) && !rep->isClass(canvas) && !(input && rep->isClass(input)))
         addEntry(rep->getClassName(), 0, 0);
   sortByText();
   return true;
}
