/*
 * A page of a tab book, whose text is the title on its tab. It passes mouse presses on to its
 * children, tells its parent when the title changes, and keeps keyboard tabbing inside the page.
 */
#include "gui/containers/guiTabPageCtrl.h"

#include "gui/editor/guiEditCtrl.h"

IMPLEMENT_CONOBJECT(GuiTabPageCtrl);

GuiTabPageCtrl::GuiTabPageCtrl()
{
   mInitialText = StringTable->insert("TabPage", true);
   mText = "TabPage";
   mBounds.extent.set(100, 200);
   mActive = true;
   mIsContainer = true;
}

void GuiTabPageCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   GuiControl::drawControl(offset, updateRect);
}

void GuiTabPageCtrl::onMouseDown(const GuiEvent& event)
{
   markDirty();
   // The hit test may give the page itself, and passing the press on then would call this method
   // without end.
   GuiControl* hit = hitTestChildren(screenToLocal(event.mousePoint));
   if (hit && hit != this)
      hit->onMouseDown(event);
}

bool GuiTabPageCtrl::editorMouseDown(const GuiEvent&, Point2I)
{
   GuiEditor::replaceSelection(this);
   return false;
}

void GuiTabPageCtrl::setText(const char* text)
{
   Parent::setText(text);
   // The book's markDirty lays the tabs out again, so the tab is refitted to the new title.
   if (GuiControl* book = parentControl())
      book->markDirty();
}

GuiControl* GuiTabPageCtrl::nextTabbable(GuiControl* curResponder, bool firstCall)
{
   if (!curResponder || curResponder == this || !containsControl(curResponder))
      return Parent::nextTabbable(curResponder, firstCall);
   GuiControl* found = Parent::nextTabbable(curResponder, firstCall);
   // Past the last control the search finds nothing or the same control, and focus wraps to the
   // page's first one.
   if (!found || found == curResponder)
      found = firstTabbable();
   return found;
}

GuiControl* GuiTabPageCtrl::prevTabbable(GuiControl* curResponder, bool firstCall)
{
   if (!curResponder || curResponder == this || !containsControl(curResponder))
      return Parent::prevTabbable(curResponder, firstCall);
   GuiControl* found = Parent::prevTabbable(curResponder, firstCall);
   if (!found || found == curResponder)
      found = lastTabbable(true);
   return found;
}
