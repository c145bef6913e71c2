/*
 * Passes a control's layout, child and focus events on to script callbacks. Each override runs the
 * Parent version first and then goes through notify, so the script is called after the Parent's
 * handling is done. notify is the single gate: it calls nothing unless the field switch is on and
 * the script defines the method. Focus can be gained by two routes, and both meet in
 * notifyGainedFocus, which checks the focus before reporting it.
 */
#include "gui/utility/guiScriptNotifyCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"

IMPLEMENT_CONOBJECT(GuiScriptNotifyCtrl);

// With every switch off at the start, a new control calls no script until a field is set.
GuiScriptNotifyCtrl::GuiScriptNotifyCtrl()
   : mOnChildAdded(false), mOnChildRemoved(false), mOnChildResized(false), mOnParentResized(false), mOnResize(false),
     mOnLoseFirstResponder(false), mOnGainFirstResponder(false)
{
}

void GuiScriptNotifyCtrl::initPersistFields()
{
   addGroup("Callbacks");
   addField("onChildAdded", TypeBool, Offset(mOnChildAdded, GuiScriptNotifyCtrl));
   addField("onChildRemoved", TypeBool, Offset(mOnChildRemoved, GuiScriptNotifyCtrl));
   addField("onChildResized", TypeBool, Offset(mOnChildResized, GuiScriptNotifyCtrl));
   addField("onParentResized", TypeBool, Offset(mOnParentResized, GuiScriptNotifyCtrl));
   addField("onResize", TypeBool, Offset(mOnResize, GuiScriptNotifyCtrl));
   addField("onLoseFirstResponder", TypeBool, Offset(mOnLoseFirstResponder, GuiScriptNotifyCtrl));
   addField("onGainFirstResponder", TypeBool, Offset(mOnGainFirstResponder, GuiScriptNotifyCtrl));
   endGroup("Callbacks");
   Parent::initPersistFields();
}

void GuiScriptNotifyCtrl::notify(bool enabled, const char* callback, GuiControl* child)
{
   if (!enabled || !hasScriptMethod(callback))
      return;
   // The count covers the callback name and its arguments: 2 with a child id, 1 without.
   if (child)
      Con::executeMethodArgs(this, 2, callback, child->formatIdText());
   else
      Con::executeMethodArgs(this, 1, callback);
}

void GuiScriptNotifyCtrl::applyNewBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::applyNewBounds(newPosition, newExtent);
   notify(mOnResize, "onResize");
}

void GuiScriptNotifyCtrl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   notify(mOnChildResized, "onChildResized", child);
}

void GuiScriptNotifyCtrl::followParentResize(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::followParentResize(oldParentExtent, newParentExtent);
   notify(mOnParentResized, "onParentResized");
}

void GuiScriptNotifyCtrl::onChildRemoved(GuiControl* child)
{
   // The child must outlive the Parent call, because notify reads its id afterwards.
   Parent::onChildRemoved(child);
   notify(mOnChildRemoved, "onChildRemoved", child);
}

void GuiScriptNotifyCtrl::onChildAdded(GuiControl* child)
{
   Parent::onChildAdded(child);
   notify(mOnChildAdded, "onChildAdded", child);
}

void GuiScriptNotifyCtrl::notifyGainedFocus()
{
   // Neither caller checks where the Parent call left the focus, so it is checked here, before the
   // script is told.
   if (hasKeyFocus())
      notify(mOnGainFirstResponder, "onGainFirstResponder");
}

void GuiScriptNotifyCtrl::takeKeyFocus()
{
   Parent::takeKeyFocus();
   notifyGainedFocus();
}

void GuiScriptNotifyCtrl::recordKeyFocusChild(GuiControl* descendant)
{
   Parent::recordKeyFocusChild(descendant);
   notifyGainedFocus();
}

void GuiScriptNotifyCtrl::onLoseFirstResponder()
{
   Parent::onLoseFirstResponder();
   notify(mOnLoseFirstResponder, "onLoseFirstResponder");
}
