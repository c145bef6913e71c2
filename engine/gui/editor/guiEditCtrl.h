#pragma once
// The current GUI editor: while a GUI editor control is awake it registers itself here,
// and controls tell it before and after an inspector edit.
class SimObject;
class GuiControl;

namespace GuiEditor
{
   /// stub: the GUI editor control registers itself on wake and clears this on sleep.
   void setCurrent(SimObject* editor);
   SimObject* getCurrent();
   /// Fires "onControlInspectPreApply" / "onControlInspectPostApply" on the current editor
   /// with the control's id.
   void notifyInspectPreApply(GuiControl* control);
   void notifyInspectPostApply(GuiControl* control);

   /// The current editor's container for new controls; null when no editor is current.
   GuiControl* getCurrentAddSet();
   /// Makes the control the current editor's only selection; false when no editor is current.
   bool replaceSelection(GuiControl* control);
}
