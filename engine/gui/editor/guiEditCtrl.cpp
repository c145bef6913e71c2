/*
 * Edits a tree of GUI controls in place: mouse presses select, size, move or band-select controls
 * below mRoot, while keys and script methods act on the same selection. The selection is a list of
 * tracked pointers that turn null when a control is deleted, so methods prune it before indexing
 * and test again after callbacks into script. mCurrentAddSet is the container that receives new
 * controls and whose children a band drag picks up; where it is null, mouse presses and additions
 * fall back to the root. Scripts follow the work through named callbacks, some of which bracket an
 * edit and pass the selection as a SimSet. A ruler control that follows a scroll control's content
 * comes last, before the script bindings.
 */
#include "gui/editor/guiEditCtrl.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "platform/platformGL.h"
#include "platform/platformString.h"
#include "util/undo.h"

IMPLEMENT_CONOBJECT(GuiEditCtrl);
IMPLEMENT_CONOBJECT(GuiEditorRuler);

//-----------------------------------------------------------------------------
// The current editor
//-----------------------------------------------------------------------------

static SimObjectPtr<SimObject> gCurrentEditor;
static bool gEditingGui = false;

// Passing null ends editing. The pointer is tracked, so an editor deleted while it is current
// reads back as null from getCurrent.
void GuiEditor::setCurrent(SimObject* editor)
{
   gCurrentEditor = editor;
   gEditingGui = editor != nullptr;
}

SimObject* GuiEditor::getCurrent() { return gEditingGui ? gCurrentEditor.getObject() : nullptr; }

// setCurrent takes any SimObject, so the cast gives null when the current editor is of another
// class, and the wrappers below then do nothing.
static GuiEditCtrl* currentEditCtrl() { return dynamic_cast<GuiEditCtrl*>(GuiEditor::getCurrent()); }

void GuiEditor::notifyInspectPreApply(GuiControl* control)
{
   if (GuiEditCtrl* editor = currentEditCtrl())
      editor->notifyInspectPreApply(control);
}

void GuiEditor::notifyInspectPostApply(GuiControl* control)
{
   if (GuiEditCtrl* editor = currentEditCtrl())
      editor->notifyInspectPostApply(control);
}

GuiControl* GuiEditor::getCurrentAddSet()
{
   GuiEditCtrl* editor = currentEditCtrl();
   return editor ? editor->getCurrentAddSet() : nullptr;
}

// False tells the caller that no edit control is current. True says the call was passed on, and a
// null control then just empties the selection.
bool GuiEditor::replaceSelection(GuiControl* control)
{
   GuiEditCtrl* editor = currentEditCtrl();
   if (!editor)
      return false;
   editor->replaceSelection(control);
   return true;
}

//-----------------------------------------------------------------------------
// Construction, wake and sleep
//-----------------------------------------------------------------------------

GuiEditCtrl::GuiEditCtrl()
   : mLastMousePos(0, 0), mSelectionAnchor(0, 0), mGridSnap(0, 0), mDragBeginPoint(-1, -1),
     mDefaultCursor(nullptr), mLeftRightCursor(nullptr), mUpDownCursor(nullptr), mNWSECursor(nullptr),
     mNESWCursor(nullptr), mMoveCursor(nullptr), mMouseMode(None), mSizingKnob(NoKnob)
{
   mActive = true;
}

bool GuiEditCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Held by tracked pointers: a script deleting one of them leaves the editor without it.
   mUndoManager = new UndoManager(100);
   // A group rather than a set: an object belongs to one group at a time, so adding a control here
   // takes it out of the GUI without deleting it.
   mTrash = new SimGroup;
   // A copy of mSelection in a form that scripts can read. It is refilled by refreshSelectionSet
   // and is not kept in step between those calls.
   mSelectedSet = new SimSet;
   mUndoManager->registerObject();
   mTrash->registerObject();
   mSelectedSet->registerObject();
   return true;
}

void GuiEditCtrl::onRemove()
{
   Parent::onRemove();
   // Each pointer is tested because a script may have deleted the object already. The casts give
   // the braced list a single element type.
   for (SimObject* obj : { (SimObject*)mSelectedSet.getObject(), (SimObject*)mTrash.getObject(),
                           (SimObject*)mUndoManager.getObject() })
      if (obj)
         obj->deleteObject();
}

bool GuiEditCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiEditor::setCurrent(this);
   setEditingActive(true);
   // The settings are read with defaults and written back, so both variables exist for scripts
   // from the first wake on. With nothing stored, snap is false and size is 8, and the grid passed
   // below is 0, meaning off.
   const bool snap = Con::getBoolVariable("$pref::GuiEditor::snap2grid", false);
   const S32 size = Con::getIntVariable("$pref::GuiEditor::snap2gridsize", 8);
   Con::setBoolVariable("$pref::GuiEditor::snap2grid", snap);
   Con::setIntVariable("$pref::GuiEditor::snap2gridsize", size);
   setSnapToGrid(snap ? size : 0);
   return true;
}

void GuiEditCtrl::onSleep()
{
   // Another editor may have become current since this one woke, and it must stay registered when
   // this one goes to sleep.
   if (gCurrentEditor.getObject() == this)
      GuiEditor::setCurrent(nullptr);
   Parent::onSleep();
}

// Switching either way drops the selection and tells scripts so, which means that setting the
// value it already has also clears the selection.
void GuiEditCtrl::setEditingActive(bool value)
{
   mActive = value;
   announceClearSelection();
   // With the add set gone, the next mouse press or load starts again from the root.
   if (mAwake)
      mCurrentAddSet = nullptr;
}

void GuiEditCtrl::notifyInspectPreApply(GuiControl* ctrl) { callback("onControlInspectPreApply", ctrl); }

void GuiEditCtrl::notifyInspectPostApply(GuiControl* ctrl) { callback("onControlInspectPostApply", ctrl); }

//-----------------------------------------------------------------------------
// Callbacks and the selection
//-----------------------------------------------------------------------------

void GuiEditCtrl::callback(const char* name) { Con::executeMethodArgs(this, 1, name); }

// A null object means no callback at all. Scripts receive the object's id as text, not a pointer.
void GuiEditCtrl::callback(const char* name, SimObject* obj)
{
   if (obj)
      Con::executeMethodArgs(this, 2, name, obj->getIdString());
}

// The callback still runs when the selection set has been deleted; the script then gets the id 0.
void GuiEditCtrl::callbackWithSet(const char* name)
{
   if (SimSet* set = refreshSelectionSet())
      Con::executeMethodArgs(this, 2, name, set->getIdString());
   else
      Con::executeMethodArgs(this, 2, name, "0");
}

// Drops entries whose control has been deleted and keeps the order of the rest. It must run before
// code dereferences entries, and again after a callback, since script code can delete controls.
void GuiEditCtrl::pruneSelection()
{
   mSelection.erase(std::remove_if(mSelection.begin(), mSelection.end(),
                                   [](const SimObjectPtr<GuiControl>& p) { return !p.getObject(); }),
                    mSelection.end());
}

S32 GuiEditCtrl::getSelectionCount()
{
   pruneSelection();
   return S32(mSelection.size());
}

// The index is not checked. Callers keep it from 0 to getSelectionCount() - 1, and that call also
// prunes, so the entry is a live control if nothing was deleted in between.
GuiControl* GuiEditCtrl::selectionAt(S32 i) { return mSelection[size_t(i)]; }

// Pass a real control: null would match an entry whose control has been deleted but not yet
// pruned.
bool GuiEditCtrl::isSelected(GuiControl* ctrl)
{
   for (const auto& p : mSelection)
      if (p.getObject() == ctrl)
         return true;
   return false;
}

// Rebuilds the set from scratch on each call, in selection order. The same set object is returned
// every time while it lives, so a script that wants to keep an earlier selection has to copy its
// members.
SimSet* GuiEditCtrl::refreshSelectionSet()
{
   SimSet* set = mSelectedSet.getObject();
   if (!set)
      return nullptr;
   pruneSelection();
   set->removeAll();
   for (const auto& p : mSelection)
      set->addObject(p);
   return set;
}

// The silent form: scripts get no onClearSelected, unlike with announceClearSelection.
void GuiEditCtrl::clearSelection() { mSelection.clear(); }

// The callback comes first, so the selection still holds the old controls while the script runs.
// That script may delete objects, which is why callers hold the control they are about to select
// in a tracked pointer.
void GuiEditCtrl::announceClearSelection()
{
   callback("onClearSelected");
   mSelection.clear();
}

// Appends without a callback and without looking for an existing entry. If a control was added
// twice, removeSelection takes out both entries.
void GuiEditCtrl::addSelection(GuiControl* ctrl)
{
   if (ctrl)
      mSelection.push_back(ctrl);
}

void GuiEditCtrl::removeSelection(GuiControl* ctrl)
{
   mSelection.erase(std::remove_if(mSelection.begin(), mSelection.end(),
                                   [ctrl](const SimObjectPtr<GuiControl>& p) { return p.getObject() == ctrl; }),
                    mSelection.end());
}

void GuiEditCtrl::setRoot(GuiControl* root)
{
   if (!root)
      return;
   // A drag climbs from the control under the mouse to the nearest container. This flag makes that
   // climb stop at the root at the latest.
   root->mIsContainer = true;
   mRoot = root;
   mCurrentAddSet = root;
   announceClearSelection();
}

// Setting the present add set again changes nothing, so the selection survives. A drag passes
// false for clearSelection, because it changes the container while the same controls stay
// selected.
void GuiEditCtrl::setCurrentAddSet(GuiControl* ctrl, bool clearSelection)
{
   if (!ctrl || ctrl == mCurrentAddSet.getObject())
      return;
   if (clearSelection)
      announceClearSelection();
   mCurrentAddSet = ctrl;
}

void GuiEditCtrl::addNewControl(GuiControl* ctrl)
{
   if (!ctrl)
      return;
   // With neither an add set nor a root, the control is still selected but gets no parent.
   GuiControl* set = mCurrentAddSet.getObject() ? mCurrentAddSet.getObject() : mRoot.getObject();
   if (set)
      set->addObject(ctrl);
   announceClearSelection();
   mSelection.push_back(ctrl);
   // The script behind onAddSelected may delete the new control, in which case onAddNewCtrl is
   // skipped.
   SimObjectPtr<GuiControl> held(ctrl);
   callback("onAddSelected", ctrl);
   if (held.getObject())
      callback("onAddNewCtrl", held);
}

void GuiEditCtrl::selectControl(GuiControl* ctrl)
{
   if (!ctrl)
      return;
   // The root is not put in the selection here, so it cannot be moved or trashed this way;
   // choosing it makes it the add set instead.
   if (ctrl == mRoot.getObject())
   {
      mCurrentAddSet = ctrl;
      announceClearSelection();
      return;
   }
   SimObjectPtr<GuiControl> held(ctrl);
   announceClearSelection();
   if (!held.getObject())
      return;
   // The add set follows the selected control's parent. Sizing depends on this, since it reads the
   // mouse in add set coordinates and writes the result as the control's position.
   if (GuiControl* parent = ctrl->parentControl())
      mCurrentAddSet = parent;
   mSelection.push_back(ctrl);
   callback("onAddSelected", ctrl);
}

// Unlike selectControl, this leaves the add set alone unless the control is the root. Null empties
// the selection and selects nothing.
void GuiEditCtrl::replaceSelection(GuiControl* ctrl)
{
   SimObjectPtr<GuiControl> held(ctrl);
   announceClearSelection();
   if (!held.getObject())
      return;
   if (ctrl == mRoot.getObject())
      mCurrentAddSet = ctrl;
   else
   {
      mSelection.push_back(ctrl);
      callback("onAddSelected", ctrl);
   }
}

void GuiEditCtrl::selectAll()
{
   GuiControl* set = mCurrentAddSet.getObject();
   if (!set)
      return;
   announceClearSelection();
   // Walking a snapshot keeps the iteration steady if a callback changes the container's child
   // list. Children that are not GUI controls are passed over.
   for (SimObject* obj : set->snapshot())
      if (GuiControl* ctrl = dynamic_cast<GuiControl*>(obj))
      {
         mSelection.push_back(ctrl);
         callback("onAddSelected", ctrl);
      }
}

//-----------------------------------------------------------------------------
// Geometry
//-----------------------------------------------------------------------------

RectI GuiEditCtrl::editorRect(GuiControl* ctrl)
{
   // The origin goes through screen coordinates because the control may be nested several levels
   // deep, with its own position relative to its parent.
   return RectI(screenToLocal(ctrl->localToScreen(Point2I(0, 0))), ctrl->getExtent());
}

// Tests the eight knobs around a control, with pt in the editor's coordinates. Knob centres lie 4
// pixels outside the edges and each accepts a 9 x 9 square. A control at (100, 100) of size 50 x
// 30 has its last pixel at (149, 129), so the top left knob is centred on (96, 96) and takes x and
// y from 92 to 100.
S32 GuiEditCtrl::hitSizingKnob(GuiControl* ctrl, const Point2I& pt)
{
   const RectI r = editorRect(ctrl);
   const S32 l = r.point.x, t = r.point.y, right = r.point.x + r.extent.x - 1, b = r.point.y + r.extent.y - 1;
   const S32 cx = (l + right) >> 1, cy = (t + b) >> 1;
   // A corner's code is the two edge flags combined, which lets the drag code treat the axes
   // separately. On small controls the squares overlap and the first match in this order wins.
   const struct { S32 x, y, code; } knobs[] = {
      { l - 4, t - 4, SizingLeft | SizingTop },        { cx, t - 4, SizingTop },
      { right + 4, t - 4, SizingRight | SizingTop },   { l - 4, b + 4, SizingLeft | SizingBottom },
      { cx, b + 4, SizingBottom },                     { right + 4, b + 4, SizingRight | SizingBottom },
      { l - 4, cy, SizingLeft },                       { right + 4, cy, SizingRight },
   };
   for (const auto& k : knobs)
      if (std::abs(pt.x - k.x) <= 4 && std::abs(pt.y - k.y) <= 4)
         return k.code;
   return NoKnob;
}

// The mouse may be on either side of the anchor, so the ends are sorted first. Both end pixels
// count: an anchor at x 10 and the mouse at x 4 give a start of 4 and a width of 7.
RectI GuiEditCtrl::getDragRect() const
{
   const S32 x0 = std::min(mSelectionAnchor.x, mLastMousePos.x), x1 = std::max(mSelectionAnchor.x, mLastMousePos.x);
   const S32 y0 = std::min(mSelectionAnchor.y, mLastMousePos.y), y1 = std::max(mSelectionAnchor.y, mLastMousePos.y);
   return RectI(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

GuiControl* GuiEditCtrl::hitAt(const Point2I& pt, S32 layer)
{
   GuiControl* root = mRoot.getObject();
   if (!root)
      return nullptr;
   // The root's children are tested in the root's own coordinates.
   return root->hitTestChildren(root->screenToLocal(localToScreen(pt)), layer);
}

// Rounds towards zero: with a grid of 8, 23 becomes 16 and -3 becomes 0. A grid of 0 returns the
// value unchanged.
static S32 snapDown(S32 value, S32 grid) { return grid ? value - value % grid : value; }

// Takes a coordinate that has already been moved and puts it on the next grid line in the
// direction of travel. With a grid of 8, going from 10 by +1 gives 11, which becomes 16; going
// from 10 by -1 gives 9, which becomes 8. An axis with no movement is left as it is, even off the
// grid.
S32 GuiEditCtrl::snapNudged(S32 value, S32 delta, S32 grid)
{
   if (!grid || !delta)
      return value;
   const S32 rest = value % grid;
   value -= rest;
   if (delta > 0 && rest != 0)
      value += grid;
   return value;
}

//-----------------------------------------------------------------------------
// Mouse and keys
//-----------------------------------------------------------------------------

void GuiEditCtrl::onMouseDown(const GuiEvent& event)
{
   // With editing off, the editor behaves as an ordinary control and passes the event to its
   // parent class.
   if (!mActive)
   {
      Parent::onMouseDown(event);
      return;
   }
   if (!mRoot.getObject())
      return;
   takeKeyFocus();
   captureMouse();
   mLastMousePos = screenToLocal(event.mousePoint);
   pruneSelection();

   // Knobs are tested before controls because they lie outside the selected control, where the hit
   // test would find whatever is behind them. They work for a single selected control.
   if (mSelection.size() == 1)
   {
      mSizingKnob = hitSizingKnob(mSelection[0], mLastMousePos);
      if (mSizingKnob)
      {
         mMouseMode = Sizing;
         callbackWithSet("onPreEdit");
         return;
      }
   }
   if (!mCurrentAddSet.getObject())
      mCurrentAddSet = mRoot;
   GuiControl* hit = hitAt(mLastMousePos, mCurrentAddSet->getLayer());
   // The control under the mouse gets the first say. A true result means it has used the press,
   // and the editor's selection and mode stay as they are.
   if (!hit || hit->editorMouseDown(event, localToScreen(Point2I(0, 0))))
      return;
   SimObjectPtr<GuiControl> held(hit);
   const bool shift = (event.modifier & SI_SHIFT) != 0;
   if (!isSelected(hit))
   {
      // A press on the add set's own area starts a band. Shift keeps the present selection, so the
      // band adds to it.
      if (hit == mCurrentAddSet.getObject())
      {
         if (!shift)
            announceClearSelection();
         mSelectionAnchor = mLastMousePos;
         mMouseMode = DragSelecting;
         return;
      }
      // Shift extends the selection only among children of the add set. A plain press, or one on a
      // control elsewhere, starts over in that control's parent, so mouse selection stays within
      // one container.
      if (!shift || hit->parentControl() != mCurrentAddSet.getObject())
      {
         if (hit == mRoot.getObject())
         {
            mMouseMode = None;
            return;
         }
         mCurrentAddSet = hit->parentControl();
         announceClearSelection();
      }
      // The clear callback above may have deleted the control that was hit.
      if (!held.getObject())
         return;
      mSelection.push_back(hit);
      callback("onAddSelected", hit);
      // This press only selects. Moving needs a second press on the control once it is selected.
      mMouseMode = None;
      return;
   }
   if (!shift)
   {
      // Kept in screen coordinates, unlike mLastMousePos, because the axis lock compares it with
      // the raw event position.
      mDragBeginPoint = event.mousePoint;
      mDragBeginPoints.clear();
      // Start positions go in the same order as the selection, since the axis lock pairs them by
      // index.
      for (const auto& p : mSelection)
         mDragBeginPoints.push_back(p->getPosition());
      mMouseMode = Moving;
      // Sent on the press, before the controls move, so a script can record the old state.
      // onMouseUp sends the matching onPostEdit.
      callbackWithSet("onPreEdit");
   }
   else
   {
      // Shift on a control that is already selected takes it out of the selection.
      removeSelection(hit);
      callback("onRemoveSelected", hit);
      mMouseMode = None;
   }
}

void GuiEditCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!mActive || !mRoot.getObject() || !mCurrentAddSet.getObject())
   {
      Parent::onMouseDragged(event);
      return;
   }
   const Point2I p = screenToLocal(event.mousePoint);
   if (GuiControl* hit = hitAt(p, mCurrentAddSet->getLayer()))
      if (hit->editorMouseDragged(event, localToScreen(Point2I(0, 0))))
         return;
   pruneSelection();
   // One step serves both axes during a drag.
   const S32 grid = mGridSnap.x;

   if (mMouseMode == Sizing && !mSelection.empty())
   {
      GuiControl* ctrl = mSelection[0];
      if (ctrl->isLockedByField())
         return;
      // Positions are relative to the parent, so the mouse is converted to the add set's space
      // before it is compared with them.
      Point2I q = mCurrentAddSet->screenToLocal(event.mousePoint);
      q.set(snapDown(q.x, grid), snapDown(q.y, grid));
      Point2I pos = ctrl->getPosition(), ext = ctrl->getExtent();
      const Point2I minExt = ctrl->getMinExtent();
      if (mSizingKnob & SizingLeft)
      {
         pos.x = q.x;
         // The right edge stays put while the left one moves. With x 40 and width 60 that edge is
         // at 100, so dragging to 16 gives x 16 and width 84.
         ext.x = ctrl->getPosition().x + ctrl->getExtent().x - q.x;
         // Past the minimum width the left edge stops and the right one still holds. With the edge
         // at 100, a minimum of 20 and the mouse at 90, the width would be 10, so x becomes 90 +
         // 10 - 20 = 80 and the width 20.
         if (ext.x < minExt.x)
         {
            pos.x = q.x + ext.x - minExt.x;
            ext.x = minExt.x;
         }
      }
      else if (mSizingKnob & SizingRight)
         ext.x = std::max(snapDown(q.x - pos.x, grid), minExt.x);
      if (mSizingKnob & SizingTop)
      {
         pos.y = q.y;
         ext.y = ctrl->getPosition().y + ctrl->getExtent().y - q.y;
         if (ext.y < minExt.y)
         {
            pos.y = q.y + ext.y - minExt.y;
            ext.y = minExt.y;
         }
      }
      else if (mSizingKnob & SizingBottom)
         ext.y = std::max(q.y - pos.y, minExt.y);
      if (grid)
      {
         pos.set(snapDown(pos.x, grid), snapDown(pos.y, grid));
         ext.set(snapDown(ext.x, grid), snapDown(ext.y, grid));
      }
      // The control is tracked through the resize and the container's response to it, as either
      // may end with the control deleted.
      SimObjectPtr<GuiControl> held(ctrl);
      ctrl->applyNewBounds(pos, ext);
      if (held.getObject() && mCurrentAddSet.getObject())
         mCurrentAddSet->childResized(ctrl);
      if (held.getObject())
         callback("onSelect", ctrl);
      return;
   }
   // In the other modes a drag just records the mouse, which is enough to stretch the band from
   // its anchor.
   if (mMouseMode != Moving || mSelection.empty())
   {
      mLastMousePos = p;
      return;
   }

   // The smallest x and y among unlocked controls serve as the reference corner. Snapping that one
   // corner, not each control, keeps the controls' distances from one another.
   Point2I minPos(INT_MAX, INT_MAX);
   for (const auto& sel : mSelection)
      if (!sel->isLockedByField())
      {
         minPos.x = std::min(minPos.x, sel->getPosition().x);
         minPos.y = std::min(minPos.y, sel->getPosition().y);
      }
   // If the whole selection is locked, INT_MAX would overflow in the sum below.
   if (minPos.x == INT_MAX)
      minPos.set(0, 0);
   // The corner's new place is snapped and then turned back into a step. With a grid of 8, a
   // corner at 10 and the mouse moving from 50 to 57, 17 snaps to 16 and the step is 6.
   Point2I delta = p - mLastMousePos + minPos;
   delta.set(snapDown(delta.x, grid), snapDown(delta.y, grid));
   delta -= minPos;

   // If a control was deleted during the drag, the start positions no longer match the selection
   // by index, so the lock is skipped.
   if ((event.modifier & SI_SHIFT) && mDragBeginPoints.size() == mSelection.size())
   {
      // Axis lock: within 9 pixels of the start on one axis, the selection keeps that axis.
      auto lockAxis = [&](S32 Point2I::*axis) {
         // The two axes are tested separately. While the mouse is within 9 pixels of the start on
         // both, the selection rests at its starting place; beyond that on one axis, it slides
         // along that axis alone.
         if (std::abs(event.mousePoint.*axis - mDragBeginPoint.*axis) > 9)
            return;
         for (size_t i = 0; i < mSelection.size(); i++)
         {
            GuiControl* sel = mSelection[i];
            Point2I pos = sel->getPosition();
            if (!sel->isLockedByField() && pos.*axis != mDragBeginPoints[i].*axis)
            {
               pos.*axis = mDragBeginPoints[i].*axis;
               sel->moveTo(pos);
            }
         }
         delta.*axis = 0;
      };
      lockAxis(&Point2I::y);
      lockAxis(&Point2I::x);
   }
   moveSelectionBy(delta);
   // moveSelectionBy can call script, which may have deleted selected controls or the root.
   pruneSelection();
   if (mSelection.empty() || !mRoot.getObject())
      return;

   // The container under the mouse, found with the selection hidden.
   for (const auto& sel : mSelection)
      sel->mVisible = false;
   // Without the hiding, the hit test would find the dragged controls themselves instead of what
   // lies behind them. An early return between the two loops would leave them invisible.
   GuiControl* under = hitAt(p, mCurrentAddSet.getObject() ? mCurrentAddSet->getLayer() : -1);
   for (const auto& sel : mSelection)
      sel->mVisible = true;
   while (under && !under->mIsContainer)
      under = under->parentControl();
   // The first selected control stands for the whole selection when deciding whether the container
   // has changed.
   if (under && under != mSelection[0]->parentControl())
   {
      reparentSelection(under);
      setCurrentAddSet(under, false);
   }
   // Adding the step rather than storing the mouse position carries unused travel forward. With a
   // grid of 8 and a corner on a grid line, moving 5 pixels gives a step of 0, and 3 more pixels
   // then give 8.
   mLastMousePos += delta;
}

// Locked controls stay where they are. onSelectionMoved is sent when exactly one control is
// selected and it is not locked, even for a step of zero.
void GuiEditCtrl::moveSelectionBy(const Point2I& delta)
{
   pruneSelection();
   S32 moved = 0;
   for (const auto& sel : mSelection)
      if (!sel->isLockedByField())
      {
         sel->moveTo(sel->getPosition() + delta);
         moved++;
      }
   if (mSelection.size() == 1 && moved)
      callback("onSelectionMoved", mSelection[0]);
}

void GuiEditCtrl::reparentSelection(GuiControl* container)
{
   // The loop uses a copy of the list, so changes to mSelection made along the way cannot disturb
   // it.
   for (const auto& sel : std::vector<SimObjectPtr<GuiControl>>(mSelection))
   {
      GuiControl* ctrl = sel;
      if (!ctrl || ctrl->isLockedByField() || ctrl->parentControl() == container)
         continue;
      // Never into itself or its own children.
      bool inside = false;
      // Climbs from the new container to the top. Meeting the control on the way means the move
      // would make the tree loop back on itself.
      for (GuiControl* c = container; c; c = c->parentControl())
         inside |= c == ctrl;
      if (inside)
         continue;
      // Must be read before the move, while the old parent still defines the position. A control
      // at screen (120, 80) that enters a container at screen (100, 50) ends up at (20, 30), so it
      // does not jump.
      const Point2I screen = ctrl->localToScreen(Point2I(0, 0));
      container->addObject(ctrl);
      ctrl->moveTo(container->screenToLocal(screen));
   }
   callback("onSelectionParentChange");
}

void GuiEditCtrl::onMouseUp(const GuiEvent& event)
{
   if (!mActive || !mRoot.getObject() || !mCurrentAddSet.getObject())
   {
      Parent::onMouseUp(event);
      return;
   }
   // The hit test uses the last stored mouse position, not the one in this event, and the control
   // found may use the release itself.
   if (GuiControl* hit = hitAt(mLastMousePos, mCurrentAddSet->getLayer()))
      if (hit->editorMouseUp(event, localToScreen(Point2I(0, 0))))
         return;
   releaseMouse();
   mDragBeginPoint.set(-1, -1);
   mDragBeginPoints.clear();
   // Must come before the band is measured, because getDragRect takes this as its moving corner.
   mLastMousePos = screenToLocal(event.mousePoint);

   if (mMouseMode == DragSelecting)
   {
      const RectI band = getDragRect();
      for (SimObject* obj : mCurrentAddSet->snapshot())
      {
         GuiControl* ctrl = dynamic_cast<GuiControl*>(obj);
         // A callback in this loop can delete the add set, so it is tested on each pass. Skipping
         // controls that are already selected avoids double entries.
         if (!ctrl || isSelected(ctrl) || !mCurrentAddSet.getObject())
            continue;
         const RectI r = editorRect(ctrl);
         // A control must lie wholly inside the band. Its last pixel is position + extent - 1, so
         // one at x 10 with width 5 needs both 10 and 14 covered.
         if (band.pointInRect(r.point) && band.pointInRect(r.point + r.extent - Point2I(1, 1)))
         {
            mSelection.push_back(ctrl);
            callback("onAddSelected", ctrl);
         }
      }
   }
   pruneSelection();
   if (mSelection.size() == 1)
      callback("onSelect", mSelection[0]);
   // Completes the pair begun by onPreEdit, and is sent even if the mouse did not move. The mode
   // is reset after this, since the test reads it.
   if (mMouseMode == Moving || mMouseMode == Sizing)
      callbackWithSet("onPostEdit");
   takeKeyFocus();
   mMouseMode = None;
}

void GuiEditCtrl::onRightMouseDown(const GuiEvent& event)
{
   if (!mActive || !mRoot.getObject())
   {
      Parent::onRightMouseDown(event);
      return;
   }
   takeKeyFocus();
   GuiControl* hit = hitAt(screenToLocal(event.mousePoint), mLayer - 1);
   if (!hit)
      return;
   SimObjectPtr<GuiControl> held(hit);
   hit->editorRightMouseDown(event, localToScreen(Point2I(0, 0)));
   if (!held.getObject())
      return;
   // A first right press makes the control the add set. Repeating it on the same control steps
   // outwards: the parent becomes the add set and the control is selected. The root has no such
   // second step.
   if (hit != mCurrentAddSet.getObject())
   {
      announceClearSelection();
      mCurrentAddSet = hit;
   }
   else if (hit != mRoot.getObject())
   {
      mCurrentAddSet = hit->parentControl();
      replaceSelection(hit);
   }
}

bool GuiEditCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mActive)
      return Parent::onKeyDown(event);
   // False leaves the key unhandled. Backspace and Delete count only without Ctrl.
   if ((event.modifier & SI_CTRL) || (event.keyCode != KEY_BACKSPACE && event.keyCode != KEY_DELETE))
      return false;
   trashSelection();
   callback("onDelete");
   return true;
}

//-----------------------------------------------------------------------------
// Selection edits
//-----------------------------------------------------------------------------

void GuiEditCtrl::trashSelection()
{
   // Sent while the controls are still in their containers, so a script can note where each one
   // came from.
   callbackWithSet("onTrashSelection");
   pruneSelection();
   // The controls are moved, not deleted, so they can be taken back out of the trash. The loop
   // walks a copy because mSelection may change meanwhile.
   for (const auto& sel : std::vector<SimObjectPtr<GuiControl>>(mSelection))
      if (sel.getObject() && mTrash.getObject())
         mTrash->addObject(sel);
   // Emptied without onClearSelected; scripts were told by onTrashSelection.
   mSelection.clear();
}

void GuiEditCtrl::nudgeSelection(const Point2I& delta)
{
   callbackWithSet("onPreSelectionNudged");
   pruneSelection();
   const S32 grid = mGridSnap.x;
   for (const auto& sel : mSelection)
   {
      // Unlike in a drag, each control snaps by itself, so spacing can change. With a grid of 8
      // and a nudge of +1, controls at 10 and 13 both land on 16.
      const Point2I to = sel->getPosition() + delta;
      sel->moveTo(Point2I(snapNudged(to.x, delta.x, grid), snapNudged(to.y, delta.y, grid)));
   }
   callbackWithSet("onPostSelectionNudged");
   pruneSelection();
   if (mSelection.size() == 1)
      callback("onSelectionMoved", mSelection[0]);
}

void GuiEditCtrl::justifySelection(S32 mode)
{
   pruneSelection();
   // A lone control has nothing to line up with, and the spreading below divides by the count less
   // one.
   if (mSelection.size() < 2)
      return;
   // The rectangle around the whole selection. Right and bottom are one past the last pixel, so
   // subtracting an extent from them gives a position directly.
   S32 left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
   S64 totalWidth = 0, totalHeight = 0;
   for (const auto& sel : mSelection)
   {
      const RectI& b = sel->getBounds();
      left = std::min(left, b.point.x);
      right = std::max(right, b.point.x + b.extent.x);
      top = std::min(top, b.point.y);
      bottom = std::max(bottom, b.point.y + b.extent.y);
      totalWidth += b.extent.x;
      totalHeight += b.extent.y;
   }
   auto spread = [&](bool vertical) {
      // Ordered by the axis, stable: a control goes before the first ordered one further on.
      std::vector<GuiControl*> ordered;
      for (const auto& sel : mSelection)
      {
         const S32 v = vertical ? sel->getPosition().y : sel->getPosition().x;
         auto at = std::find_if(ordered.begin(), ordered.end(), [&](GuiControl* o) {
            return (vertical ? o->getPosition().y : o->getPosition().x) > v;
         });
         ordered.insert(at, sel.getObject());
      }
      // The free space left once the controls' own sizes are taken out. It is negative when they
      // overlap more than they leave free, and the gap then becomes an overlap.
      const S64 span = vertical ? S64(bottom) - top - totalHeight : S64(right) - left - totalWidth;
      // For controls at 0, 50 and 100 with widths 20, 10 and 40, the range is 140 and the widths
      // total 70, so the gap is 35 and they go to 0, 55 and 100. Division drops the remainder, so
      // the last control can end a few pixels short.
      const S32 gap = S32(span / S64(ordered.size() - 1));
      S32 next = vertical ? top : left;
      for (GuiControl* ctrl : ordered)
      {
         const Point2I pos = ctrl->getPosition();
         ctrl->moveTo(vertical ? Point2I(pos.x, next) : Point2I(next, pos.y));
         next += (vertical ? ctrl->getExtent().y : ctrl->getExtent().x) + gap;
      }
   };
   switch (mode)
   {
      case JUSTIFY_LEFT:
      case JUSTIFY_CENTER:
      case JUSTIFY_RIGHT:
      case JUSTIFY_TOP:
      case JUSTIFY_BOTTOM:
         // Positions are computed from the rectangle gathered above, so moving one control does
         // not affect the next. Centring a control of width 30 between 0 and 100 puts it at 35.
         for (const auto& sel : mSelection)
         {
            Point2I pos = sel->getPosition();
            const Point2I ext = sel->getExtent();
            if (mode == JUSTIFY_LEFT)
               pos.x = left;
            else if (mode == JUSTIFY_CENTER)
               pos.x = left + ((right - left - ext.x) >> 1);
            else if (mode == JUSTIFY_RIGHT)
               pos.x = right - ext.x;
            else if (mode == JUSTIFY_TOP)
               pos.y = top;
            else
               pos.y = bottom - ext.y;
            sel->moveTo(pos);
         }
         break;
      case SPACING_VERTICAL:
         spread(true);
         break;
      case SPACING_HORIZONTAL:
         spread(false);
         break;
      // Modes come straight from script, and an unknown number changes nothing.
      default:
         break;
   }
}

// Does nothing unless exactly one control is selected and there is an add set, whose child order
// is what changes.
void GuiEditCtrl::bringToFront()
{
   pruneSelection();
   if (mSelection.size() != 1 || !mCurrentAddSet.getObject())
      return;
   mCurrentAddSet->moveBefore(mSelection[0], nullptr);
}

void GuiEditCtrl::pushToBack()
{
   pruneSelection();
   // The empty test matters because the move below needs a first child to go in front of.
   if (mSelection.size() != 1 || !mCurrentAddSet.getObject() || mCurrentAddSet->empty())
      return;
   mCurrentAddSet->moveBefore(mSelection[0], mCurrentAddSet->first());
}

//-----------------------------------------------------------------------------
// The clipboard: a script file defining the SimSet "guiClipboard"
//-----------------------------------------------------------------------------

void GuiEditCtrl::saveSelection(const char* fileName)
{
   pruneSelection();
   if (mSelection.empty() || !fileName || !fileName[0])
      return;
   FileStream stream;
   // Opened before the set is created, so a failure leaves nothing to tidy up.
   if (!gResourceManager || !gResourceManager->openForWriting(&stream, fileName, FileStream::Write))
      return;
   SimSet* clipboard = new SimSet;
   clipboard->registerObject();
   Sim::getRootGroup()->addObject(clipboard);
   // The name is written into the file with the set, and loadSelection finds the set by it.
   clipboard->assignName("guiClipboard");
   // A set only refers to its members, so the controls stay in their GUI and outlive the deletion
   // below.
   for (const auto& sel : mSelection)
      clipboard->addObject(sel);
   clipboard->writeScript(stream, 0);
   clipboard->deleteObject();
}

void GuiEditCtrl::loadSelection(const char* fileName)
{
   if (!mCurrentAddSet.getObject())
      mCurrentAddSet = mRoot;
   // Running the file creates the clipboard set and its controls. If it defines no such set, the
   // selection is left untouched.
   Con::executeFunctionArgs(2, "exec", fileName ? fileName : "");
   SimSet* clipboard = nullptr;
   if (!Sim::findObject("guiClipboard", clipboard) || !clipboard)
      return;
   SimObjectPtr<SimSet> held(clipboard);
   // An empty clipboard also keeps the present selection.
   if (!clipboard->empty())
   {
      announceClearSelection();
      for (SimObject* obj : clipboard->snapshot())
      {
         GuiControl* ctrl = dynamic_cast<GuiControl*>(obj);
         if (!ctrl || !held.getObject())
            continue;
         if (mCurrentAddSet.getObject())
            mCurrentAddSet->addObject(ctrl);
         mSelection.push_back(ctrl);
         callback("onAddSelected", ctrl);
      }
      // Sent once after the loop, so a script can treat the whole paste as one step.
      callbackWithSet("onAddNewCtrlSet");
   }
   // Removed so that a later load cannot pick up this set when its own file defines none.
   if (held.getObject())
      held->deleteObject();
}

//-----------------------------------------------------------------------------
// Drawing
//-----------------------------------------------------------------------------

/// The selection's drawing gathered for a few GL batches: guide lines that share a row or
/// column are merged into the longest one, knob fills and outlines go out together.
struct GuiEditCtrl::SelectionBatch
{
   std::map<S32, S32> strongH;  ///< y -> line from x 0 to the largest x
   std::map<S32, S32> strongV;  ///< x -> line from y 0 to the largest y
   std::map<S32, S32> weakV;    ///< x -> line from the smallest y down to the editor's bottom
   std::map<S32, S32> weakH;    ///< y -> line from the smallest x right to the editor's edge
   // Centres in screen coordinates, eight for each selected control.
   std::vector<Point2I> knobs;

   // Keeps one line for each key. Controls with tops at y 40 and left edges at 10 and 90 share a
   // single line to 90; drawn separately, the translucent lines would blend twice where they
   // overlap.
   static void longest(std::map<S32, S32>& lines, S32 key, S32 end)
   {
      auto it = lines.find(key);
      if (it == lines.end())
         lines.emplace(key, end);
      else
         it->second = std::max(it->second, end);
   }
   static void shortest(std::map<S32, S32>& lines, S32 key, S32 start)
   {
      auto it = lines.find(key);
      if (it == lines.end())
         lines.emplace(key, start);
      else
         it->second = std::min(it->second, start);
   }
};

// Collects guides and knobs without drawing. Strong lines run from the screen's left and top to
// the control's edges, weak ones from there to the editor's right and bottom. The comparisons
// leave out lines that would have no length or run backwards.
void GuiEditCtrl::drawSelectionGuides(GuiControl* ctrl, SelectionBatch& batch)
{
   const Point2I at = ctrl->localToScreen(Point2I(0, 0));
   const Point2I ext = ctrl->getExtent();
   const S32 l = at.x, t = at.y, r = at.x + ext.x - 1, b = at.y + ext.y - 1;
   const S32 cx = (l + r) >> 1, cy = (t + b) >> 1;
   const Point2I corner = localToScreen(mBounds.extent);
   const S32 ex = corner.x, ey = corner.y;
   if (l > 0 && t > 0)
   {
      SelectionBatch::longest(batch.strongH, t, l);
      SelectionBatch::longest(batch.strongV, l, t);
   }
   if (l > 0 && b > 0)
      SelectionBatch::longest(batch.strongH, b, l);
   if (r > 0 && t > 0)
      SelectionBatch::longest(batch.strongV, r, t);
   if (l < ex && b < ey)
      SelectionBatch::shortest(batch.weakV, l, b);
   if (r < ex && b < ey)
   {
      SelectionBatch::shortest(batch.weakV, r, b);
      SelectionBatch::shortest(batch.weakH, b, r);
   }
   if (r < ex && t < ey)
      SelectionBatch::shortest(batch.weakH, t, r);
   // These offsets match the ones in hitSizingKnob and must change together with them, or the
   // knobs would be drawn in one place and react in another.
   const Point2I knobs[] = { { l - 4, t - 4 }, { cx, t - 4 }, { r + 4, t - 4 }, { l - 4, b + 4 },
                             { cx, b + 4 },     { r + 4, b + 4 }, { l - 4, cy }, { r + 4, cy } };
   batch.knobs.insert(batch.knobs.end(), std::begin(knobs), std::end(knobs));
}

namespace
{
   /// Vertices of one GL batch, at pixel centres (or corners, for fills).
   struct Batch
   {
      std::vector<F32> xy;
      // Half a pixel in, so that a line or point lands on the intended pixel and not on the border
      // between two.
      void centre(S32 x, S32 y)
      {
         xy.push_back(F32(x) + 0.5f);
         xy.push_back(F32(y) + 0.5f);
      }
      void corner(S32 x, S32 y)
      {
         xy.push_back(F32(x));
         xy.push_back(F32(y));
      }
      // Needs the vertex array state that beginBatches switches on. An empty batch makes no GL
      // calls.
      void draw(GLenum mode, const ColorI& color) const
      {
         if (xy.empty())
            return;
         glColor4ub(color.red, color.green, color.blue, color.alpha);
         glVertexPointer(2, GL_FLOAT, 0, xy.data());
         glDrawArrays(mode, 0, GLsizei(xy.size() / 2));
      }
   };

   void beginBatches()
   {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      // A texture still enabled from earlier drawing would tint the plain colours. endBatches does
      // not switch it back on.
      glDisable(GL_TEXTURE_2D);
      glEnableClientState(GL_VERTEX_ARRAY);
   }

   void endBatches()
   {
      glDisableClientState(GL_VERTEX_ARRAY);
      glDisable(GL_BLEND);
   }
}

void GuiEditCtrl::drawSelection(const SelectionBatch& batch, bool single, bool focused)
{
   const Point2I corner = localToScreen(mBounds.extent);
   Batch strong, weak, frames;
   for (const auto& [y, x] : batch.strongH)
      strong.centre(0, y), strong.centre(x, y);
   for (const auto& [x, y] : batch.strongV)
      strong.centre(x, 0), strong.centre(x, y);
   for (const auto& [x, y] : batch.weakV)
      weak.centre(x, y), weak.centre(x, corner.y);
   for (const auto& [y, x] : batch.weakH)
      weak.centre(x, y), weak.centre(corner.x, y);
   // Knobs: a 6 x 6 fill from centre - 3 inside an 8 x 8 outline from centre - 4, drawn as
   // square points of those sizes at the centre's corner (an even-sized point covers the
   // pixels within half its size before and after that corner): the same pixels as the
   // outline's full square under the fill, one primitive each.
   for (const Point2I& k : batch.knobs)
      frames.corner(k.x, k.y);
   // A single selection has white outlines with black fills, several have the reverse, and grey
   // fills show that the editor lacks key focus.
   const ColorI outline = single ? ColorI(255, 255, 255, 255) : ColorI(0, 0, 0, 255);
   const ColorI fill = !focused ? ColorI(128, 128, 128, 255) : single ? ColorI(0, 0, 0, 255) : ColorI(255, 255, 255, 255);
   beginBatches();
   strong.draw(GL_LINES, ColorI(0, 255, 0, U8(0.6f * 255.0f)));
   weak.draw(GL_LINES, ColorI(0, 255, 0, U8(0.3f * 255.0f)));
   glDisable(GL_BLEND);  // the knobs are opaque
   glPointSize(8.0f);
   // The larger points go first, so the fills cover their middle and leave a one-pixel rim.
   frames.draw(GL_POINTS, outline);
   glPointSize(6.0f);
   frames.draw(GL_POINTS, fill);
   // Point size is global GL state, and the grid dots are drawn as points without setting it.
   glPointSize(1.0f);
   endBatches();
}

void GuiEditCtrl::drawGridDots()
{
   GuiControl* set = mCurrentAddSet.getObject();
   if (!set || !mGridSnap.x || !mGridSnap.y || (mMouseMode != Moving && mMouseMode != Sizing))
      return;
   Point2I step = mGridSnap;
   // Widens the spacing of a fine grid to keep the dots apart: 4 becomes 8, and 2 is first doubled
   // to 4, still under 6, so it becomes 8. Snapping keeps the real step.
   if (step.x < 6)
   {
      step *= 2;
      if (step.x < 6)
         step = mGridSnap * 4;
   }
   const Point2I origin = set->localToScreen(Point2I(0, 0));
   const Point2I ext = set->getExtent();
   Batch dots;
   for (S32 x = step.x; x < ext.x; x += step.x)
      for (S32 y = step.y; y < ext.y; y += step.y)
         dots.centre(origin.x + x, origin.y + y);
   beginBatches();
   dots.draw(GL_POINTS, ColorI(50, 50, 254, 200));
   endBatches();
}

void GuiEditCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   if (mActive)
   {
      pruneSelection();
      if (GuiControl* set = mCurrentAddSet)
      {
         const Point2I at = set->localToScreen(Point2I(0, 0));
         const Point2I ext = set->getExtent();
         // Five nested outlines mark the add set, from 5 pixels outside it with alpha 160 to 1
         // pixel outside with alpha 200.
         for (S32 i = 0; i < 5; i++)
            dgl::drawRectOutlineOf(RectI(at.x - 5 + i, at.y - 5 + i, ext.x + 10 - 2 * i, ext.y + 10 - 2 * i),
                                   ColorI(50, 101, 152, U8(160 + 10 * i)));
      }
      SelectionBatch batch;
      for (const auto& sel : mSelection)
         drawSelectionGuides(sel, batch);
      // Drawn before the children, which therefore cover the guides where they overlap. The grid
      // dots come after the children and lie on top.
      if (!mSelection.empty())
         drawSelection(batch, mSelection.size() == 1, hasKeyFocus());
      if (mMouseMode == DragSelecting)
      {
         RectI band = getDragRect();
         // The band is kept in the editor's own coordinates and must be shifted to where the
         // editor is drawn.
         band.point += offset;
         dgl::drawRectOutlineOf(band, ColorI(255, 255, 255, 255));
      }
   }
   drawVisibleChildren(offset, updateRect);
   if (mActive)
   {
      dgl::setClipRect(updateRect);  // the children left theirs
      drawGridDots();
   }
}

// Refreshes the cursor pointers and reports whether they were all found. One missing name is
// enough for chooseCursor to leave the default cursor.
bool GuiEditCtrl::findCursors()
{
   const struct { GuiCursor** slot; const char* name; } cursors[] = {
      { &mMoveCursor, "MoveCursor" },   { &mUpDownCursor, "UpDownCursor" }, { &mLeftRightCursor, "LeftRightCursor" },
      { &mDefaultCursor, "DefaultCursor" }, { &mNESWCursor, "NESWCursor" }, { &mNWSECursor, "NWSECursor" },
   };
   bool all = true;
   for (const auto& c : cursors)
   {
      // Looked up each time: a script may delete or replace a cursor object.
      GuiCursor* found = nullptr;
      Sim::findObject(c.name, found);
      *c.slot = found;
      all &= found != nullptr;
   }
   return all;
}

void GuiEditCtrl::chooseCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastGuiEvent)
{
   // Null leaves the canvas's default cursor.
   showCursor = true;
   cursor = nullptr;
   pruneSelection();
   if (mSelection.size() == 1 && findCursors())
   {
      // While sizing, the knob that was pressed decides, so the cursor holds even when the mouse
      // runs ahead of the control's edge.
      const S32 knob = mMouseMode == Sizing ? mSizingKnob
                                            : hitSizingKnob(mSelection[0], screenToLocal(lastGuiEvent.mousePoint));
      switch (knob)
      {
         case SizingLeft:
         case SizingRight:
            cursor = mLeftRightCursor;
            break;
         case SizingTop:
         case SizingBottom:
            cursor = mUpDownCursor;
            break;
         case SizingLeft | SizingTop:
         case SizingRight | SizingBottom:
            cursor = mNWSECursor;
            break;
         case SizingRight | SizingTop:
         case SizingLeft | SizingBottom:
            cursor = mNESWCursor;
            break;
         default:
            break;
      }
      // A knob's cursor takes precedence over the move cursor.
      if (!cursor && mMouseMode == Moving)
         cursor = mMoveCursor;
   }
}

//-----------------------------------------------------------------------------
// The ruler
//-----------------------------------------------------------------------------

GuiEditorRuler::GuiEditorRuler() : mRefCtrl(StringTable->EmptyString()) {}

void GuiEditorRuler::initPersistFields()
{
   Parent::initPersistFields();
   addField("refCtrl", TypeString, Offset(mRefCtrl, GuiEditorRuler));
}

void GuiEditorRuler::drawControl(Point2I offset, const RectI& updateRect)
{
   dgl::fillRectOf(updateRect, ColorI(255, 255, 255, 255));
   Point2I scroll(0, 0);
   GuiScrollCtrl* ref = nullptr;
   // Looked up by name on each draw, so the scroll control can be created or replaced later.
   // Without it, or without content in it, the ruler starts at 0.
   if (mRefCtrl && mRefCtrl[0] && Sim::findObject(mRefCtrl, ref) && ref)
      if (GuiControl* content = ref->empty() ? nullptr : ref->childAt(0))
         scroll = content->getPosition();
   const ColorI black(0, 0, 0, 255);
   // The longer side sets the direction; a square ruler counts as vertical.
   const bool horizontal = mBounds.extent.x > mBounds.extent.y;
   const S32 length = horizontal ? mBounds.extent.x : mBounds.extent.y;
   const S32 start = horizontal ? scroll.x : scroll.y;
   for (S32 p = 0; p < length; p++)
   {
      // Turns a ruler pixel into a content coordinate. With the content scrolled to -30, pixel 0
      // reads 30 and the first mark for 100 falls on pixel 70.
      const S32 v = p - start;
      if (v % 10 != 0)
         continue;
      // Ticks end at 10 and start nearer the edge for rounder values: 200 starts at 1, 120 at 4
      // and 130 at 6.
      const S32 k = v % 100 == 0 ? 1 : v % 20 == 0 ? 4 : 6;
      if (horizontal)
         dgl::drawLine(offset.x + p, offset.y + k, offset.x + p, offset.y + 10, black);
      else
         dgl::drawLine(offset.x + k, offset.y + p, offset.x + 10, offset.y + p, black);
   }
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

static GuiControl* controlArg(const char* arg) { return Sim::findGuiControl(arg); }

ConsoleMethod(GuiEditCtrl, setRoot, void, 3, 3, "(GuiControl root) Sets the GUI being edited.")
{
   object->setRoot(controlArg(argv[2]));
}

ConsoleMethod(GuiEditCtrl, addNewCtrl, void, 3, 3, "(GuiControl ctrl) Adds a control to the add set and selects it.")
{
   object->addNewControl(controlArg(argv[2]));
}

ConsoleMethod(GuiEditCtrl, addSelection, void, 3, 3, "(ctrlID) Appends a control to the selection.")
{
   object->addSelection(controlArg(argv[2]));
}

ConsoleMethod(GuiEditCtrl, removeSelection, void, 3, 3, "(ctrlID) Removes a control from the selection.")
{
   // Tested here because removeSelection does not check for null itself.
   if (GuiControl* ctrl = controlArg(argv[2]))
      object->removeSelection(ctrl);
}

ConsoleMethod(GuiEditCtrl, clearSelection, void, 2, 2, "() Empties the selection.")
{
   object->clearSelection();
}

ConsoleMethod(GuiEditCtrl, select, void, 3, 3, "(GuiControl ctrl) Selects a control alone.")
{
   object->selectControl(controlArg(argv[2]));
}

ConsoleMethod(GuiEditCtrl, setCurrentAddSet, void, 3, 3, "(GuiControl ctrl) Sets the container new controls go to.")
{
   GuiControl* ctrl = controlArg(argv[2]);
   // A bad argument is reported here, while setRoot, addNewCtrl, addSelection and select ignore
   // one silently.
   if (!ctrl)
   {
      Con::printError("%s(): Invalid control: %s", argv[0], argv[2]);
      return;
   }
   object->setCurrentAddSet(ctrl);
}

ConsoleMethod(GuiEditCtrl, getCurrentAddSet, S32, 2, 2, "() The add set's id, else the root's, else 0.")
{
   // The root stands in for a missing add set, as it does when a control is added.
   GuiControl* set = object->getCurrentAddSet() ? object->getCurrentAddSet() : object->getRoot();
   return set ? S32(set->getId()) : 0;
}

ConsoleMethod(GuiEditCtrl, toggle, void, 2, 2, "() Switches editing on or off.")
{
   object->setEditingActive(!object->isActive());
}

ConsoleMethod(GuiEditCtrl, justify, void, 3, 3, "(int mode) Aligns (0-4) or spreads (5, 6) the selection.")
{
   object->justifySelection(dAtoi(argv[2]));
}

ConsoleMethod(GuiEditCtrl, bringToFront, void, 2, 2, "() Moves the selected control to the front.")
{
   object->bringToFront();
}

ConsoleMethod(GuiEditCtrl, pushToBack, void, 2, 2, "() Moves the selected control to the back.")
{
   object->pushToBack();
}

ConsoleMethod(GuiEditCtrl, deleteSelection, void, 2, 2, "() Moves the selection to the trash.")
{
   // Sends onTrashSelection but not onDelete, which belongs to the key press.
   object->trashSelection();
}

ConsoleMethod(GuiEditCtrl, moveSelection, void, 4, 4, "(int deltax, int deltay) Nudges the selection.")
{
   // Goes through the snapping nudge with its pre and post callbacks, not the step used by mouse
   // drags.
   object->nudgeSelection(Point2I(dAtoi(argv[2]), dAtoi(argv[3])));
}

ConsoleMethod(GuiEditCtrl, saveSelection, void, 3, 3, "(string fileName) Writes the selection to a clipboard file.")
{
   object->saveSelection(argv[2]);
}

ConsoleMethod(GuiEditCtrl, loadSelection, void, 3, 3, "(string fileName) Adds the controls of a clipboard file.")
{
   object->loadSelection(argv[2]);
}

ConsoleMethod(GuiEditCtrl, selectAll, void, 2, 2, "() Selects every child of the add set.")
{
   object->selectAll();
}

ConsoleMethod(GuiEditCtrl, getSelected, S32, 2, 2, "() The id of the set holding the selection.")
{
   // Reading the selection refills the shared set, so its contents are current as of this call.
   SimSet* set = object->refreshSelectionSet();
   return set ? S32(set->getId()) : 0;
}

ConsoleMethod(GuiEditCtrl, getTrash, S32, 2, 2, "() The id of the trash group.")
{
   return object->getTrash() ? S32(object->getTrash()->getId()) : 0;
}

ConsoleMethod(GuiEditCtrl, getUndoManager, S32, 2, 2, "() The id of the editor's undo manager.")
{
   return object->getUndoManager() ? S32(object->getUndoManager()->getId()) : 0;
}

ConsoleMethod(GuiEditCtrl, setSnapToGrid, void, 3, 3, "(gridsize) Snaps to a grid of that size; 0 switches it off.")
{
   object->setSnapToGrid(dAtoi(argv[2]));
}
