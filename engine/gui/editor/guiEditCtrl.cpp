#include "gui/editor/guiEditCtrl.h"

#include "console/console.h"
#include "gui/core/guiControl.h"

// stub: only the registration; the GUI editor control itself replaces this file's owner.
static SimObjectPtr<SimObject> gCurrentEditor;

void GuiEditor::setCurrent(SimObject* editor) { gCurrentEditor = editor; }
SimObject* GuiEditor::getCurrent() { return gCurrentEditor; }

void GuiEditor::notifyInspectPreApply(GuiControl* control)
{
   if (gCurrentEditor && control)
      Con::executeMethodArgs(gCurrentEditor, 2, "onControlInspectPreApply", control->getIdString());
}

void GuiEditor::notifyInspectPostApply(GuiControl* control)
{
   if (gCurrentEditor && control)
      Con::executeMethodArgs(gCurrentEditor, 2, "onControlInspectPostApply", control->getIdString());
}

// stub: the GUI editor control answers these; until it exists there is no editor.
GuiControl* GuiEditor::getCurrentAddSet() { return nullptr; }

// stub: the GUI editor control answers these; until it exists there is no editor.
bool GuiEditor::replaceSelection(GuiControl*) { return false; }
