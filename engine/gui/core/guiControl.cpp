/*
 * Gives GUI controls their shared behaviour as nodes of a tree whose root is normally a canvas.
 * Joining an awake parent wakes a branch from its leaves up, which takes profile uses and picks a
 * first tab stop; leaving it sleeps the branch while its links still stand. Positions are relative
 * to the parent, so drawing and hit tests shift coordinates on the way down, while unhandled input
 * and key focus records climb from child to parent. Size changes pass down through the sizing
 * modes and are reported up. The script methods at the end are thin wrappers over the same calls.
 */
#include "gui/core/guiControl.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "console/codeBlock.h"
#include "console/console.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/editor/guiEditCtrl.h"
#include "i18n/lang.h"
#include "math/mathTypes.h"
#include "platform/platformGL.h"
#include "platform/platformInput.h"
#include "platform/platformString.h"
#include "platform/platformWindow.h"
#include "sim/actionMap.h"

IMPLEMENT_CONOBJECT(GuiControl);

// The cursor shape currently pushed on the platform's cursor stack, with -1 for none. It is shared
// by all controls, so a push made by one can be popped by another.
S32 GuiControl::smCursorChanged = -1;
// Scratch state for the tab order walks below. Being static, it carries results across the
// recursion, so a walk must be started with firstCall true to clear what the last one left.
GuiControl* GuiControl::smPrevResponder = nullptr;
GuiControl* GuiControl::smCurResponder = nullptr;

// The chosen value lands in mHorizSizing, which followAxis reads as a bare number, so the enum
// values and that switch have to change together. The vertical table shares the same switch.
static EnumTable::Enums gHorizEnums[] = {
   { GuiControl::horizResizeRight, "right" },
   { GuiControl::horizResizeWidth, "width" },
   { GuiControl::horizResizeLeft, "left" },
   { GuiControl::horizResizeCenter, "center" },
   { GuiControl::horizResizeRelative, "relative" },
};
static EnumTable gHorizSizingTable(5, gHorizEnums);

static EnumTable::Enums gVertEnums[] = {
   { GuiControl::vertResizeBottom, "bottom" },
   { GuiControl::vertResizeHeight, "height" },
   { GuiControl::vertResizeTop, "top" },
   { GuiControl::vertResizeCenter, "center" },
   { GuiControl::vertResizeRelative, "relative" },
};
static EnumTable gVertSizingTable(5, gVertEnums);

// A new control is visible but asleep and inactive: it takes no part in waking logic until awaken
// runs, and onAction ignores it until applyActiveState(true). The script file being executed is
// recorded here because it is known only while that script runs.
GuiControl::GuiControl()
   : SimGroup(LinkClassName | LinkSuperClassName), mScriptFile(CodeBlock::getCurrentFileName()), mProfile(nullptr),
     mTooltipProfile(nullptr), mTipHoverTime(1000), mVisible(true), mActive(false), mAwake(false), mCanSave(true),
     mIsContainer(false), mLayer(0), mBounds(0, 0, 64, 64), mMinExtent(8, 2),
     mLangTableName(StringTable->EmptyString()), mLangTable(nullptr), mFirstResponder(nullptr), mHorizSizing(0),
     mVertSizing(0), mConsoleVariable(StringTable->EmptyString()), mConsoleCommand(StringTable->EmptyString()),
     mAltConsoleCommand(StringTable->EmptyString()), mAcceleratorKey(StringTable->EmptyString()),
     mTooltip(StringTable->EmptyString())
{
}

// Clears the shared tab walk pointers so that they don't outlive the control they name.
GuiControl::~GuiControl()
{
   if (smPrevResponder == this)
      smPrevResponder = nullptr;
   if (smCurResponder == this)
      smCurResponder = nullptr;
}

// setFieldValueByName writes through these offsets straight into the members. Position, Extent or
// Visible set that way skip applyNewBounds and setVisible, so children are not refitted and no
// repaint is requested.
void GuiControl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Gui Editing");
   addField("isContainer", TypeBool, Offset(mIsContainer, GuiControl));
   endGroup("Gui Editing");

   addGroup("GuiControl");
   addField("Profile", TypeGuiProfile, Offset(mProfile, GuiControl));
   addField("HorizSizing", TypeEnum, Offset(mHorizSizing, GuiControl), 1, &gHorizSizingTable);
   addField("VertSizing", TypeEnum, Offset(mVertSizing, GuiControl), 1, &gVertSizingTable);
   addField("Position", TypePoint2I, Offset(mBounds.point, GuiControl));
   addField("Extent", TypePoint2I, Offset(mBounds.extent, GuiControl));
   addField("MinExtent", TypePoint2I, Offset(mMinExtent, GuiControl));
   addField("canSave", TypeBool, Offset(mCanSave, GuiControl));
   addField("Visible", TypeBool, Offset(mVisible, GuiControl));
   addDeprecatedField("Modal");
   addDeprecatedField("SetFirstResponder");
   addField("Variable", TypeString, Offset(mConsoleVariable, GuiControl));
   addField("Command", TypeString, Offset(mConsoleCommand, GuiControl));
   addField("AltCommand", TypeString, Offset(mAltConsoleCommand, GuiControl));
   addField("Accelerator", TypeString, Offset(mAcceleratorKey, GuiControl));
   endGroup("GuiControl");

   addGroup("ToolTip");
   addField("tooltipprofile", TypeGuiProfile, Offset(mTooltipProfile, GuiControl));
   addField("tooltip", TypeString, Offset(mTooltip, GuiControl));
   addField("hovertime", TypeS32, Offset(mTipHoverTime, GuiControl));
   endGroup("ToolTip");

   addGroup("Localization");
   addField("langTableMod", TypeString, Offset(mLangTableName, GuiControl));
   endGroup("Localization");
}

//-----------------------------------------------------------------------------
// Life in the simulation
//-----------------------------------------------------------------------------

bool GuiControl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The name is compared exactly, so plain GuiControl objects become containers while derived
   // classes keep their own setting.
   if (std::strcmp(getClassName(), "GuiControl") == 0)
      mIsContainer = true;
   // Fields may have been filled in before registration without the minimum being applied. With
   // the default minimum of 8 by 2, an extent of 4 by 50 becomes 8 by 50.
   mBounds.extent.setMax(mMinExtent);
   // A control starts in the general GUI group and moves when a parent adds it. Until then
   // parentControl sees a group that is not a control and returns null.
   Sim::getGuiGroup()->addObject(this);
   if (hasScriptMethod("onAdd"))
      Con::executeMethodArgs(this, 1, "onAdd");
   return true;
}

void GuiControl::onRemove()
{
   // The script hook runs first, while the control is still in its tree and can reach its parent.
   if (hasScriptMethod("onRemove"))
      Con::executeMethodArgs(this, 1, "onRemove");
   // Both the focus cleanup and the parent lookup follow the group link, so they come before the
   // base class removal; the saved pointer then serves for the notice afterwards.
   dropKeyFocusFromAncestors();
   GuiControl* parent = parentControl();
   Parent::onRemove();
   if (parent)
      parent->onChildRemoved(this);
}

// Puts the control itself, not its children, through a sleep before its fields are edited. This
// gives back the use held on the old profile before the edit can replace that pointer. The canvas
// is exempt.
void GuiControl::beforeInspectorApply()
{
   if (GuiEditor::getCurrent())
      GuiEditor::notifyInspectPreApply(this);
   if (mAwake && !dynamic_cast<GuiCanvas*>(this))
   {
      onSleep();
      // onSleep cleared the flag; setting it again tells afterInspectorApply that the control has
      // to be woken.
      mAwake = true;
   }
}

void GuiControl::afterInspectorApply()
{
   if (mAwake && !dynamic_cast<GuiCanvas*>(this))
   {
      // onWake refuses a control that is already awake, so the flag left by beforeInspectorApply
      // is cleared first. The wake then takes a use on whichever profile the edit chose.
      mAwake = false;
      onWake();
   }
   if (GuiEditor::getCurrent())
      GuiEditor::notifyInspectPostApply(this);
}

// The walk starts at the control and climbs, so one ancestor with canSave off keeps its whole
// branch out of the saved script.
void GuiControl::writeScript(Stream& stream, U32 indent, U32 flags)
{
   for (GuiControl* c = this; c; c = c->parentControl())
      if (!c->mCanSave)
         return;
   Parent::writeScript(stream, indent, flags);
}

void GuiControl::addObject(SimObject* obj)
{
   GuiControl* ctrl = dynamic_cast<GuiControl*>(obj);
   // Objects that are not controls are ignored, and so is a control that is already a child, which
   // keeps it from being woken or announced twice.
   if (!ctrl || ctrl->getGroup() == this)
      return;
   Parent::addObject(obj);
   // If the base class did not take the child, it must be neither woken nor announced.
   if (ctrl->getGroup() != this)
      return;
   // Waking waits until the child is linked, because onWake reads the parent's layer and searches
   // upward for the canvas.
   if (mAwake)
      ctrl->awaken();
   onChildAdded(ctrl);
}

// The child sleeps before it is unlinked. Its onSleep climbs the parent links to clear key focus
// and to reach the canvas for the mouse release, and after the removal neither could be found.
void GuiControl::removeMember(SimObject* obj)
{
   if (mAwake)
      if (GuiControl* ctrl = dynamic_cast<GuiControl*>(obj))
         ctrl->sleepTree();
   Parent::removeMember(obj);
}

GuiControl* GuiControl::parentControl()
{
   return dynamic_cast<GuiControl*>(getGroup());
}

// Climbs to the topmost control and returns null if that is not a canvas, as for a dialog tree
// that has not been pushed. Called on the canvas, it returns the canvas itself.
GuiCanvas* GuiControl::owningCanvas()
{
   GuiControl* top = this;
   while (GuiControl* p = top->parentControl())
      top = p;
   return dynamic_cast<GuiCanvas*>(top);
}

//-----------------------------------------------------------------------------
// Wake and sleep
//-----------------------------------------------------------------------------

void GuiControl::awaken()
{
   // Children wake before their parent, so when the parent's onWake looks for a first tab stop,
   // firstTabbable finds them already awake.
   if (mAwake)
      return;
   // A copy: a child deleted after a failed wake leaves the list while it is walked.
   for (SimObject* obj : snapshot())
   {
      GuiControl* child = dynamic_cast<GuiControl*>(obj);
      // Script run by an earlier sibling's wake may have changed this one, so its state is checked
      // again at its turn.
      if (child && !child->mAwake && !child->isDeleted())
         child->awaken();
   }
   // A false result counts as failure and deletes the control. An override of onWake must
   // therefore return true on success, even if it has nothing to do.
   if (!onWake())
   {
      Con::printError("GuiControl::awaken: failed onWake for obj: %s", getName() ? getName() : getIdString());
      deleteObject();
   }
}

// The children go first, while this control is still awake. A child that is already asleep is
// skipped together with its branch.
void GuiControl::sleepTree()
{
   if (!mAwake)
      return;
   for (SimObject* obj : snapshot())
   {
      GuiControl* child = dynamic_cast<GuiControl*>(obj);
      if (child && child->mAwake)
         child->sleepTree();
   }
   onSleep();
}

// Children prepare before their parent, so a parent's beforeRender can rely on what theirs has
// set. A sleeping control ends the walk for its branch.
void GuiControl::preRenderTree()
{
   if (!mAwake)
      return;
   for (SimObject* obj : snapshot())
      if (GuiControl* child = dynamic_cast<GuiControl*>(obj))
         child->preRenderTree();
   beforeRender();
}

bool GuiControl::onWake()
{
   if (mAwake)
      return false;
   // Forgets the cached language table, so the next getLocalizedText looks it up again by name.
   mLangTable = nullptr;

   if (!mProfile)
   {
      // "GuiSliderCtrl" looks for "GuiSliderProfile"; a name without "Ctrl" adds "Profile".
      const char* cls = getClassName();
      const char* ctrl = std::strstr(cls, "Ctrl");
      // A class name that begins with "Ctrl" would leave an empty stem, so it goes straight to the
      // default profile.
      if (ctrl != cls)
      {
         char name[256];
         // The stem is cut at 240 characters. With the 7 letters of "Profile" and the terminator
         // that makes at most 248 bytes, which fits the 256-byte buffer.
         const size_t len = ctrl ? size_t(ctrl - cls) : std::strlen(cls);
         std::snprintf(name, sizeof(name), "%.*sProfile", int(len < 240 ? len : 240), cls);
         GuiControlProfile* profile = nullptr;
         if (Sim::findObject(name, profile))
            mProfile = profile;
      }
      if (!mProfile)
         Sim::findObject("GuiDefaultProfile", mProfile);
   }

   mAwake = true;
   GuiControl* parent = parentControl();
   // Direct children of the canvas keep their own layer number; deeper controls copy their
   // parent's. hitTestChildren compares these numbers when it is given a layer limit.
   if (parent && parent != (GuiControl*)owningCanvas())
      mLayer = parent->mLayer;
   // A responder already on record is kept; the search runs only when there is none.
   if (!mFirstResponder)
      mFirstResponder = firstTabbable();
   // This use is matched by the release in onSleep. assignProfile moves it when the profile
   // changes while the control is awake.
   if (mProfile)
      mProfile->addUse();
   // The script hook comes last, so the script sees an awake control with its profile and layer in
   // place.
   if (hasScriptMethod("onWake"))
      Con::executeMethodArgs(this, 1, "onWake");
   return true;
}

void GuiControl::onSleep()
{
   if (!mAwake)
      return;
   if (mProfile)
      mProfile->releaseUse();
   // Focus and mouse capture are given up before the script hook runs. The awake flag falls last,
   // so script called from here still sees the control as awake.
   dropKeyFocusFromAncestors();
   releaseMouse();
   if (hasScriptMethod("onSleep"))
      Con::executeMethodArgs(this, 1, "onSleep");
   mAwake = false;
}

//-----------------------------------------------------------------------------
// Bounds
//-----------------------------------------------------------------------------

void GuiControl::scrollLineSizes(U32* rowHeight, U32* columnWidth)
{
   *rowHeight = 30;
   *columnWidth = 30;
}

void GuiControl::chooseCursor(GuiCursor*&, bool&, const GuiEvent&)
{
   // Restores the normal cursor once a pushed shape is no longer wanted. While this control holds
   // the mouse the shape stays, so a drag that leaves the control's edge keeps its cursor.
   if (smCursorChanged != -1 && !hasMouseCapture())
   {
      Input::popCursor();
      smCursorChanged = -1;
   }
}

void GuiControl::showCursorShape(S32 shape)
{
   if (shape == smCursorChanged)
      return;
   // The old shape is popped before the new one is pushed, so these calls keep at most one entry
   // on the stack. Passing -1 only pops.
   if (smCursorChanged != -1)
      Input::popCursor();
   if (shape != -1)
      Input::pushCursorId(shape);
   smCursorChanged = shape;
}

void GuiControl::applyNewBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   Point2I extent = newExtent;
   extent.setMax(mMinExtent);
   // A pure move ends here: the children's positions are relative, so they need no refit, and the
   // parent's childResized is not called. The comparison uses the clamped extent, so a request
   // below the minimum can also count as a move.
   if (extent == mBounds.extent)
   {
      mBounds.point = newPosition;
      return;
   }
   // Marked once with the old bounds and again at the end with the new ones, so both the area left
   // behind and the area now covered get repainted.
   markDirty();
   const Point2I oldExtent = mBounds.extent;
   // Children are refitted while mBounds still holds the old size, which is why both extents are
   // passed to them rather than read from the parent.
   for (SimObject* obj : snapshot())
      if (GuiControl* child = dynamic_cast<GuiControl*>(obj))
         child->followParentResize(oldExtent, extent);
   mBounds.point = newPosition;
   mBounds.extent = extent;
   // The parent is told after the new bounds are stored, so a layout done in childResized reads
   // current values.
   if (GuiControl* parent = parentControl())
      parent->childResized(this);
   markDirty();
}

void GuiControl::moveTo(const Point2I& p) { applyNewBounds(p, mBounds.extent); }
void GuiControl::resizeTo(const Point2I& e) { applyNewBounds(mBounds.point, e); }
void GuiControl::setBoundsRect(const RectI& r) { applyNewBounds(r.point, r.extent); }
void GuiControl::setX(S32 v) { applyNewBounds(Point2I(v, mBounds.point.y), mBounds.extent); }
void GuiControl::setY(S32 v) { applyNewBounds(Point2I(mBounds.point.x, v), mBounds.extent); }
void GuiControl::setWidth(S32 v) { applyNewBounds(mBounds.point, Point2I(v, mBounds.extent.y)); }
void GuiControl::setHeight(S32 v) { applyNewBounds(mBounds.point, Point2I(mBounds.extent.x, v)); }
void GuiControl::childResized(GuiControl*) {}

/// One axis of following the parent: position and length by the sizing mode.
static void followAxis(S32 mode, S32 oldExt, S32 newExt, S32& pos, S32& len)
{
   // Mode 1 stretches the length and keeps both margins. Mode 2 shifts the position and keeps the
   // far margin. When a parent grows from 100 to 150, an item at 10 with length 20 becomes length
   // 70 in mode 1 and moves to 60 in mode 2.
   const S32 delta = newExt - oldExt;
   switch (mode)
   {
   case 1:
      len += delta;
      break;
   case 2:
      pos += delta;
      break;
   case 3:
      // The old position is discarded: length 50 in a parent of 200 lands at 75.
      pos = (newExt - len) >> 1;
      break;
   case 4:
      // A parent that had no size gives no ratio, so the item is left as it is instead of dividing
      // by zero.
      if (oldExt != 0)
      {
         // Scales both edges and takes the length as their difference, so neighbours that share an
         // edge still meet after rounding. From 100 to 150, an item at 10 with length 25 gets
         // edges 15 and 52, hence length 37; a neighbour starting at 35 also moves to 52.
         const S32 newPos = newExt * pos / oldExt;
         len = newExt * (pos + len) / oldExt - newPos;
         pos = newPos;
      }
      break;
   default:
      break;
   }
}

void GuiControl::followParentResize(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   // Works on copies, because applyNewBounds compares against the stored bounds to detect a size
   // change. That call also applies the minimum extent and carries the resize on to the
   // grandchildren.
   Point2I pos = mBounds.point, ext = mBounds.extent;
   followAxis(mHorizSizing, oldParentExtent.x, newParentExtent.x, pos.x, ext.x);
   followAxis(mVertSizing, oldParentExtent.y, newParentExtent.y, pos.y, ext.y);
   applyNewBounds(pos, ext);
}

//-----------------------------------------------------------------------------
// Drawing
//-----------------------------------------------------------------------------

void GuiControl::drawControl(Point2I offset, const RectI& updateRect)
{
   // offset is the control's screen position, already summed by the caller. Fill and border are
   // drawn first, so children appear on top of them.
   const RectI rect(offset, mBounds.extent);
   if (mProfile)
   {
      if (mProfile->mOpaque)
         dgl::fillRectOf(rect, mProfile->mFillColor);
      if (mProfile->mBorder)
         guiDrawProfileBorder(rect, mProfile);
   }
   drawVisibleChildren(offset, updateRect);
}

void GuiControl::drawVisibleChildren(Point2I offset, const RectI& updateRect)
{
   // List order is paint order, so later children cover earlier ones; hitTestChildren walks the
   // list backwards to match.
   for (SimObject* obj : snapshot())
   {
      GuiControl* child = dynamic_cast<GuiControl*>(obj);
      if (!child || !child->mVisible)
         continue;
      const Point2I childPos = offset + child->mBounds.point;
      // The child's rectangle is cut down to the parent's update area and handed on as the child's
      // own, so nesting can only narrow it. A child with no overlap is not drawn.
      RectI clip(childPos, child->mBounds.extent);
      if (clip.intersectWith(updateRect))
      {
         // Clip and culling are set again for each child because drawing the previous sibling may
         // have changed them.
         dgl::setClipRect(clip);
         glDisable(GL_CULL_FACE);
         child->drawControl(childPos, clip);
      }
   }
}

void GuiControl::drawAlignedText(S32 x, S32 y, S32 width, S32 height, const char* text)
{
   if (!mProfile || !text)
      return;
   GFont* font = mProfile->mFont;
   if (!font)
      return;
   const S32 textWidth = S32(font->textWidth((const UTF8*)text));
   S32 startX = x;
   // Alignment applies only to text that fits; wider text starts at the left edge so that its
   // beginning shows. For text 60 wide in a width of 100, right alignment adds 40 and centring
   // adds 20.
   if (textWidth <= width)
   {
      if (mProfile->mAlignment == GuiControlProfile::RightJustify)
         startX = x + width - textWidth;
      else if (mProfile->mAlignment == GuiControlProfile::CenterJustify)
         startX = x + (width - textWidth) / 2;
   }
   const S32 startY = y + ((height - S32(font->getHeight())) >> 1);
   dgl::drawTextUtf8(font, Point2I(startX, startY), text, mProfile->mFontColors, 9);
}

void GuiControl::drawAlignedText(const Point2I& offset, const Point2I& extent, const char* text)
{
   drawAlignedText(offset.x, offset.y, extent.x, extent.y, text);
}

bool GuiControl::drawTooltip(Point2I cursorPos, const char* tipText)
{
   if (!mAwake)
      return false;
   // Text passed in by the caller wins over the control's own tooltip; an empty string counts as
   // not given.
   const char* text = (tipText && tipText[0]) ? tipText : mTooltip;
   if (!text || !text[0] || !owningCanvas())
      return false;
   // The fallback is stored, so later tooltips keep this profile even after assignProfile gives
   // the control another one.
   if (!mTooltipProfile)
      mTooltipProfile = mProfile;
   if (!mTooltipProfile)
      return false;
   GFont* font = mTooltipProfile->mFont;
   if (!font && mProfile)
      font = mProfile->mFont;
   if (!font)
      return false;
   const S32 tw = S32(font->textWidth((const UTF8*)text));
   const S32 fh = S32(font->getHeight());
   S32 winW = 0, winH = 0;
   Platform::getWindowExtent(&winW, &winH);
   S32 x = cursorPos.x;
   S32 y = cursorPos.y + 22;
   // Slides the box left to stay inside the window. With a window 800 wide, text 100 wide and the
   // cursor at 750, x becomes 687 and the box ends at 795.
   if (x + tw + 13 > winW)
      x = winW - tw - 13;
   // Flips the box above the cursor when there is no room below. In a window 600 high with a font
   // height of 16 and the cursor at 580, y becomes 555 and the box ends at 575.
   if (cursorPos.y + fh + 31 > winH)
      y = cursorPos.y - fh - 9;
   const RectI box(x, y, tw + 8, fh + 4);
   // The tooltip may lie outside the area being drawn, so it sets a clip of its own and puts the
   // caller's back afterwards.
   const RectI oldClip = dgl::getClipRect();
   dgl::setClipRect(box);
   dgl::fillRectOf(box, mTooltipProfile->mFillColor);
   dgl::drawRectOutlineOf(box, mTooltipProfile->mBorderColor);
   dgl::setModulationColor(ColorF(mTooltipProfile->mFontColor));
   dgl::drawTextUtf8(font, Point2I(x + 4, y + 2), text, mProfile ? mProfile->mFontColors : nullptr, 9);
   dgl::setClipRect(oldClip);
   return true;
}

void GuiControl::markDirty()
{
   markDirtyRegion(Point2I(0, 0), mBounds.extent);
}

void GuiControl::markDirtyRegion(Point2I pos, Point2I ext)
{
   // Outside a canvas there is no surface to repaint, so the request is dropped.
   GuiCanvas* canvas = owningCanvas();
   if (!canvas)
      return;
   const Point2I at = localToScreen(pos);
   canvas->addDirtyRect(at.x, at.y, ext.x, ext.y);
}

Point2I GuiControl::localToScreen(const Point2I& src)
{
   // Adds this control's position and those of its ancestors. Point (5, 5) in a control at (10,
   // 20), inside a parent at (100, 50) under a canvas at the origin, gives (115, 75).
   // screenToLocal subtracts the same offsets.
   Point2I p = src;
   for (GuiControl* c = this; c; c = c->parentControl())
      p += c->mBounds.point;
   return p;
}

Point2I GuiControl::screenToLocal(const Point2I& src)
{
   Point2I p = src;
   for (GuiControl* c = this; c; c = c->parentControl())
      p -= c->mBounds.point;
   return p;
}

//-----------------------------------------------------------------------------
// Profile, variable, command
//-----------------------------------------------------------------------------

void GuiControl::assignProfile(GuiControlProfile* prof)
{
   if (prof == mProfile)
      return;
   // Profile uses are held only while awake, so the count moves from the old profile to the new
   // one here; a sleeping control just swaps the pointer and onWake counts it later.
   if (mAwake && mProfile)
      mProfile->releaseUse();
   mProfile = prof;
   if (mAwake && mProfile)
      mProfile->addUse();
}

bool GuiControl::setFieldValueByName(const char* name, const char* value)
{
   if (!name || !name[0] || !value)
      return false;
   AbstractClassRep* rep = getClassRep();
   if (!rep)
      return false;
   const AbstractClassRep::Field* field = rep->findField(StringTable->insert(name));
   if (!field || field->type < 0 || field->elementCount < 1)
      return false;
   // A field with a set callback stores the value itself when the callback says so.
   const std::string keep(value);
   // The value is copied first because the callback may run code that reuses the buffer it came
   // from. A callback that returns false has dealt with the value, so the result is still true and
   // the generic write is skipped.
   if (field->setDataFn && !field->setDataFn(this, keep.c_str()))
      return true;
   const char* argv[1] = { keep.c_str() };
   Con::setTypedValue(field->type, (char*)this + field->offset, 0, 1, argv, field->table, field->flag);
   return true;
}

void GuiControl::writeVariableString(const char* value)
{
   if (mConsoleVariable && mConsoleVariable[0])
      Con::setGlobalVariable(mConsoleVariable, value);
}

void GuiControl::writeVariableInt(S32 value)
{
   if (mConsoleVariable && mConsoleVariable[0])
      Con::setIntVariable(mConsoleVariable, value);
}

void GuiControl::writeVariableFloat(F32 value)
{
   if (mConsoleVariable && mConsoleVariable[0])
      Con::setFloatVariable(mConsoleVariable, value);
}

const char* GuiControl::readVariable()
{
   // Null means that no variable is bound, which callers can tell apart from a bound variable
   // holding an empty string.
   if (!mConsoleVariable || !mConsoleVariable[0])
      return nullptr;
   return Con::getGlobalVariable(mConsoleVariable);
}

const char* GuiControl::evalCommand()
{
   if (!mConsoleCommand || !mConsoleCommand[0])
      return "";
   // The command finds its control through this global. Another control's command run from inside
   // it overwrites the value, so a script should read it early.
   Con::setIntVariable("$ThisControl", S32(getId()));
   return Con::evaluateScript(mConsoleCommand, false);
}

const char* GuiControl::evalAltCommand()
{
   if (!mAltConsoleCommand || !mAltConsoleCommand[0])
      return "";
   Con::setIntVariable("$ThisControl", S32(getId()));
   return Con::evaluateScript(mAltConsoleCommand, false);
}

const UTF8* GuiControl::getLocalizedText(S32 id)
{
   for (GuiControl* c = this; c; c = c->parentControl())
   {
      // The table is looked up on first need and cached until the next wake. A lookup that finds
      // nothing is not remembered, so it is tried again on the next call, and the search moves on
      // to the parent.
      if (!c->mLangTable && c->mLangTableName && c->mLangTableName[0])
         c->mLangTable = LangTable::findForModule(c->mLangTableName);
      // The nearest table answers for the id; tables farther up are not consulted.
      if (c->mLangTable)
         return c->mLangTable->getString(id);
   }
   return nullptr;
}

void GuiControl::messageSiblings(S32 message)
{
   GuiControl* parent = parentControl();
   if (!parent)
      return;
   for (SimObject* obj : parent->snapshot())
   {
      GuiControl* sibling = dynamic_cast<GuiControl*>(obj);
      if (sibling && sibling != this)
         sibling->receiveMessage(this, message);
   }
}

//-----------------------------------------------------------------------------
// Visibility, hits, mouse
//-----------------------------------------------------------------------------

void GuiControl::setVisible(bool value)
{
   mVisible = value;
   markDirty();
   // A direct child that is the recorded responder gives up the key focus, on showing as well as
   // on hiding.
   for (SimObject* obj : snapshot())
      if (GuiControl* child = dynamic_cast<GuiControl*>(obj))
         child->dropKeyFocusFromAncestors();
   // Visibility changes go through the same hook as size changes, so a parent that arranges its
   // children can close or open the gap.
   if (GuiControl* parent = parentControl())
      parent->childResized(this);
}

bool GuiControl::containsPoint(const Point2I& p)
{
   // The point is in the parent's coordinates. The far edges are outside: at x 10 with width 20,
   // 10 to 29 hit and 30 misses, so adjacent controls don't both claim a pixel.
   const Point2I d = p - mBounds.point;
   return d.x >= 0 && d.y >= 0 && d.x < mBounds.extent.x && d.y < mBounds.extent.y;
}

GuiControl* GuiControl::hitTestChildren(const Point2I& pt, S32 initialLayer)
{
   // Walks from the topmost child down; pt is in this control's own coordinates.
   for (S32 i = size() - 1; i >= 0; i--)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(at(i));
      if (!child || !child->mVisible)
         continue;
      // A negative limit accepts all layers. The recursive call passes -1, so the limit applies to
      // direct children only.
      if (initialLayer >= 0 && child->mLayer > initialLayer)
         continue;
      if (child->containsPoint(pt))
      {
         // A child with nothing under the point returns itself. A result whose profile is not
         // modal is passed over, and the search goes on to the siblings beneath it; if none
         // accepts, this control is the answer.
         GuiControl* hit = child->hitTestChildren(pt - child->mBounds.point, -1);
         if (hit && hit->mProfile && hit->mProfile->mModal)
            return hit;
      }
   }
   return this;
}

void GuiControl::onMouseMove(const GuiEvent& event)
{
   // Unhandled moves climb to the parent, but stop at a control that is hidden or asleep.
   GuiControl* parent = parentControl();
   if (parent && mVisible && mAwake)
      parent->onMouseMove(event);
}

bool GuiControl::onMouseWheelUp(const GuiEvent& event)
{
   // A hidden or sleeping control reports the event as handled, which ends the climb. False comes
   // back only when the top is reached with no taker.
   if (!mVisible || !mAwake)
      return true;
   GuiControl* parent = parentControl();
   return parent ? parent->onMouseWheelUp(event) : false;
}

bool GuiControl::onMouseWheelDown(const GuiEvent& event)
{
   if (!mVisible || !mAwake)
      return true;
   GuiControl* parent = parentControl();
   return parent ? parent->onMouseWheelDown(event) : false;
}

bool GuiControl::isCursorInside()
{
   GuiCanvas* canvas = owningCanvas();
   if (!canvas)
      return false;
   const Point2I cursor = canvas->getCursorPos();
   // Only the rectangle is tested, so this is true even when another control covers the cursor.
   return RectI(localToScreen(Point2I(0, 0)), mBounds.extent).pointInRect(cursor);
}

bool GuiControl::hasMouseCapture()
{
   GuiCanvas* canvas = owningCanvas();
   return canvas && canvas->getLockedControl() == this;
}

void GuiControl::captureMouse()
{
   if (GuiCanvas* canvas = owningCanvas())
      canvas->lockMouse(this);
}

void GuiControl::captureMouseFor(GuiControl* lockingControl)
{
   if (GuiCanvas* canvas = owningCanvas())
      canvas->lockMouse(lockingControl);
}

void GuiControl::releaseMouse()
{
   if (GuiCanvas* canvas = owningCanvas())
      canvas->unlockMouse(this);
}

//-----------------------------------------------------------------------------
// Tab order and key focus
//-----------------------------------------------------------------------------

static bool isTabbable(GuiControl* c)
{
   return c->getProfile() && c->getProfile()->mTabable;
}

GuiControl* GuiControl::firstTabbable()
{
   // Descendants are tried before the control itself, so a field wins over the panel around it.
   // The levels above the find record it in mFirstResponder on the way back.
   for (SimObject* obj : snapshot())
   {
      GuiControl* child = dynamic_cast<GuiControl*>(obj);
      if (!child)
         continue;
      if (GuiControl* found = child->firstTabbable())
      {
         mFirstResponder = found;
         return found;
      }
   }
   if (isTabbable(this) && mAwake && mVisible)
      return this;
   return nullptr;
}

GuiControl* GuiControl::lastTabbable(bool firstCall)
{
   if (firstCall)
      smPrevResponder = nullptr;
   // Visits the tree in paint order and overwrites the shared pointer at each tab stop, so the one
   // left at the end is the last. Only the profile is tested here, not the awake, visible or
   // active state.
   if (isTabbable(this))
      smPrevResponder = this;
   for (SimObject* obj : snapshot())
      if (GuiControl* child = dynamic_cast<GuiControl*>(obj))
         child->lastTabbable(false);
   mFirstResponder = smPrevResponder;
   return smPrevResponder;
}

GuiControl* GuiControl::nextTabbable(GuiControl* curResponder, bool firstCall)
{
   if (firstCall)
      smCurResponder = nullptr;
   // Reaching the current control arms the search, and the next eligible control in tree order is
   // returned. With siblings A, B and C and B current, A is passed, B arms and C is the result; if
   // C is current, the result is null.
   if (curResponder == this)
      smCurResponder = this;
   else if (smCurResponder && isTabbable(this) && mAwake && mVisible && mActive)
      return this;
   GuiControl* found = nullptr;
   for (SimObject* obj : snapshot())
   {
      GuiControl* child = dynamic_cast<GuiControl*>(obj);
      if (!child)
         continue;
      found = child->nextTabbable(curResponder, false);
      if (found)
         break;
   }
   // Levels where the search found nothing have their recorded responder cleared, not left as it
   // was.
   mFirstResponder = found;
   return found;
}

GuiControl* GuiControl::prevTabbable(GuiControl* curResponder, bool firstCall)
{
   if (firstCall)
      smPrevResponder = nullptr;
   // The mirror of nextTabbable: eligible controls are remembered as they pass, and reaching the
   // current one returns the latest. If nothing eligible came before it, the result is null.
   if (curResponder == this)
      return smPrevResponder;
   if (isTabbable(this) && mAwake && mVisible && mActive)
      smPrevResponder = this;
   GuiControl* found = nullptr;
   for (SimObject* obj : snapshot())
   {
      GuiControl* child = dynamic_cast<GuiControl*>(obj);
      if (!child)
         continue;
      found = child->prevTabbable(curResponder, false);
      if (found)
         break;
   }
   mFirstResponder = found;
   return found;
}

bool GuiControl::containsControl(GuiControl* child)
{
   // The walk starts at child itself, so a control contains itself; null gives false.
   for (GuiControl* c = child; c; c = c->parentControl())
      if (c == this)
         return true;
   return false;
}

void GuiControl::takeKeyFocus()
{
   if (!mAwake || !mVisible || !mProfile || !mProfile->mCanKeyFocus)
      return;
   // Focus is recorded in the ancestors, not in the control, so a control without a parent has
   // nowhere to take it. hasKeyFocus later asks the canvas at the top of that chain.
   if (GuiControl* parent = parentControl())
      parent->recordKeyFocusChild(this);
   markDirty();
}

void GuiControl::recordKeyFocusChild(GuiControl* descendant)
{
   // The same descendant is stored at each level on the way up, which lets
   // dropKeyFocusFromAncestors recognise and undo its own entries.
   if (descendant && descendant->mProfile && descendant->mProfile->mCanKeyFocus)
      mFirstResponder = descendant;
   if (GuiControl* parent = parentControl())
      parent->recordKeyFocusChild(descendant);
}

void GuiControl::setKeyFocus(bool value)
{
   if (value)
      takeKeyFocus();
   else
      dropKeyFocusFromAncestors();
}

void GuiControl::onLoseFirstResponder()
{
   markDirty();
}

bool GuiControl::hasKeyFocus()
{
   GuiCanvas* canvas = owningCanvas();
   return canvas && canvas->getFirstResponder() == this;
}

void GuiControl::dropKeyFocusFromAncestors()
{
   for (GuiControl* parent = parentControl(); parent; parent = parent->parentControl())
   {
      // Stops at the first ancestor that names another control, so a control that has already lost
      // the focus doesn't clear its successor's record.
      if (parent->mFirstResponder != this)
         break;
      parent->mFirstResponder = nullptr;
   }
}

void GuiControl::applyActiveState(bool value)
{
   mActive = value;
   // An inactive control must not go on receiving keys, so it gives up the focus.
   if (!value)
      dropKeyFocusFromAncestors();
   if (mVisible && mAwake)
      markDirty();
}

//-----------------------------------------------------------------------------
// Keys, accelerators and actions
//-----------------------------------------------------------------------------

void GuiControl::registerAccelerator()
{
   if (!mAcceleratorKey || mAcceleratorKey == StringTable->EmptyString() || !mAcceleratorKey[0])
      return;
   ActionMap::EventDescriptor desc;
   // A key text that cannot be parsed is ignored, leaving the control without an accelerator.
   if (!ActionMap::parseEventDescriptor(mAcceleratorKey, &desc))
      return;
   if (GuiCanvas* canvas = owningCanvas())
      canvas->addAccelerator(this, 0, desc.action, desc.modifiers);
}

void GuiControl::registerAcceleratorsRecursive()
{
   registerAccelerator();
   for (SimObject* obj : snapshot())
      if (GuiControl* child = dynamic_cast<GuiControl*>(obj))
         child->registerAcceleratorsRecursive();
}

void GuiControl::onAcceleratorPress(U32) { onAction(); }

bool GuiControl::onKeyDown(const GuiEvent& event)
{
   // Unhandled keys climb the tree; false from the top tells the caller that no control used the
   // key.
   GuiControl* parent = parentControl();
   return parent ? parent->onKeyDown(event) : false;
}

bool GuiControl::handleKeyRelease(const GuiEvent& event)
{
   GuiControl* parent = parentControl();
   return parent ? parent->handleKeyRelease(event) : false;
}

// A held key acts like repeated presses, and a class that overrides onKeyDown gets the repeats
// too.
bool GuiControl::handleKeyRepeat(const GuiEvent& event) { return onKeyDown(event); }

void GuiControl::onAction()
{
   if (!mActive)
      return;
   // Command text takes precedence; the script method onAction is called only when there is none.
   if (mConsoleCommand && mConsoleCommand[0])
      evalCommand();
   else
      Con::executeMethodArgs(this, 1, "onAction");
}

void GuiControl::onDialogPush()
{
   if (hasScriptMethod("onDialogPush"))
      Con::executeMethodArgs(this, 1, "onDialogPush");
}

void GuiControl::onDialogPop()
{
   if (hasScriptMethod("onDialogPop"))
      Con::executeMethodArgs(this, 1, "onDialogPop");
}

//-----------------------------------------------------------------------------
// Lookup
//-----------------------------------------------------------------------------

GuiControl* Sim::findGuiControl(const char* name)
{
   GuiControl* ctrl = nullptr;
   // An unknown name and an object of another type both give null, so the script methods below
   // test one result.
   if (!name || !Sim::findObject(name, ctrl))
      return nullptr;
   return ctrl;
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

static const char* formatPoint(const Point2I& p)
{
   // Two 32-bit numbers take at most 11 characters each, so with the space and terminator 24 bytes
   // are enough.
   char* buffer = Con::allocReturnBuffer(64);
   std::snprintf(buffer, 64, "%d %d", p.x, p.y);
   return buffer;
}

ConsoleMethod(GuiControl, setCanSave, void, 3, 3, "(bool canSave)")
{
   object->setCanSaveFlag(dAtob(argv[2]));
}

ConsoleMethod(GuiControl, pointInControl, bool, 4, 4, "(int x, int y)")
{
   return object->containsPoint(Point2I(dAtoi(argv[2]), dAtoi(argv[3])));
}

ConsoleMethod(GuiControl, addGuiControl, void, 3, 3, "(int controlId)")
{
   if (GuiControl* ctrl = Sim::findGuiControl(argv[2]))
      object->addObject(ctrl);
}

ConsoleMethod(GuiControl, reorderChild, void, 4, 4, "(child1, child2)")
{
   GuiControl* a = Sim::findGuiControl(argv[2]);
   GuiControl* b = Sim::findGuiControl(argv[3]);
   if (a && b)
      object->reOrder(a, b);
}

ConsoleMethod(GuiControl, getParent, S32, 2, 2, "()")
{
   GuiControl* parent = object->parentControl();
   return parent ? S32(parent->getId()) : 0;
}

ConsoleMethod(GuiControl, setValue, void, 3, 3, "(value)")
{
   object->setValueText(argv[2]);
}

ConsoleMethod(GuiControl, getValue, const char*, 2, 2, "()")
{
   return object->getValueText();
}

ConsoleMethod(GuiControl, setActive, void, 3, 3, "(isActive)")
{
   object->applyActiveState(dAtob(argv[2]));
}

ConsoleMethod(GuiControl, isActive, bool, 2, 2, "()") { return object->isActive(); }
ConsoleMethod(GuiControl, setVisible, void, 3, 3, "(isVisible)") { object->setVisible(dAtob(argv[2])); }
ConsoleMethod(GuiControl, makeFirstResponder, void, 3, 3, "(isFirst)") { object->setKeyFocus(dAtob(argv[2])); }
ConsoleMethod(GuiControl, isVisible, bool, 2, 2, "()") { return object->isVisible(); }
ConsoleMethod(GuiControl, isAwake, bool, 2, 2, "()") { return object->isAwake(); }

ConsoleMethod(GuiControl, setProfile, void, 3, 3, "(GuiControlProfile p)")
{
   GuiControlProfile* profile = nullptr;
   if (Sim::findObject(argv[2], profile))
      object->assignProfile(profile);
}

ConsoleMethod(GuiControl, resize, void, 6, 6, "(int x, int y, int w, int h)")
{
   object->applyNewBounds(Point2I(dAtoi(argv[2]), dAtoi(argv[3])), Point2I(dAtoi(argv[4]), dAtoi(argv[5])));
}

ConsoleMethod(GuiControl, getPosition, const char*, 2, 2, "()") { return formatPoint(object->getPosition()); }

ConsoleMethod(GuiControl, getCenter, const char*, 2, 2, "()")
{
   const Point2I& p = object->getPosition();
   const Point2I& e = object->getExtent();
   // The centre is in the parent's coordinates, and halves are rounded down: x 10 with width 25
   // gives 22. setCenter subtracts the same half, 12, and returns to 10.
   return formatPoint(Point2I(p.x + e.x / 2, p.y + e.y / 2));
}

ConsoleMethod(GuiControl, setCenter, void, 4, 4, "(int x, int y)")
{
   const Point2I& e = object->getExtent();
   object->moveTo(Point2I(dAtoi(argv[2]) - e.x / 2, dAtoi(argv[3]) - e.y / 2));
}

ConsoleMethod(GuiControl, getGlobalCenter, const char*, 2, 2, "()")
{
   const Point2I at = object->localToScreen(Point2I(0, 0));
   const Point2I& e = object->getExtent();
   return formatPoint(Point2I(at.x + e.x / 2, at.y + e.y / 2));
}

ConsoleMethod(GuiControl, getGlobalPosition, const char*, 2, 2, "()")
{
   return formatPoint(object->localToScreen(Point2I(0, 0)));
}

ConsoleMethod(GuiControl, setPositionGlobal, void, 4, 4, "(int x, int y)")
{
   Point2I p(dAtoi(argv[2]), dAtoi(argv[3]));
   // Positions are stored relative to the parent, so the screen point is converted in the parent's
   // space, not the control's own. Without a parent it is stored unchanged.
   if (GuiControl* parent = object->parentControl())
      p = parent->screenToLocal(p);
   object->mBounds.point = p;
}

ConsoleMethod(GuiControl, setPosition, void, 4, 4, "(int x, int y)")
{
   // Writes the point directly, bypassing applyNewBounds; the extent and the children stay
   // untouched.
   object->mBounds.point.set(dAtoi(argv[2]), dAtoi(argv[3]));
}

ConsoleMethod(GuiControl, getExtent, const char*, 2, 2, "()") { return formatPoint(object->getExtent()); }

ConsoleMethod(GuiControl, setExtent, void, 4, 4, "(int width, int height)")
{
   object->resizeTo(Point2I(dAtoi(argv[2]), dAtoi(argv[3])));
}

ConsoleMethod(GuiControl, getMinExtent, const char*, 2, 2, "()") { return formatPoint(object->getMinExtent()); }

ConsoleMethod(GuiControl, findHitControl, S32, 4, 4, "(int x, int y)")
{
   // The point is in this control's coordinates and layers are not limited. A miss gives this
   // control's own id.
   GuiControl* hit = object->hitTestChildren(Point2I(dAtoi(argv[2]), dAtoi(argv[3])), -1);
   return hit ? S32(hit->getId()) : 0;
}

ConsoleMethod(GuiControl, setFirstResponder, void, 2, 2, "()") { object->takeKeyFocus(); }

ConsoleMethod(GuiControl, getScriptFile, const char*, 2, 2, "()")
{
   return object->mScriptFile ? object->mScriptFile : "";
}

ConsoleMethod(GuiControl, setFieldValueByName, bool, 3, 4, "(string name, string value) Sets a field of the class from text.")
{
   // A missing value is passed as null, which the method rejects with false; an empty string is a
   // real value and is stored.
   return object->setFieldValueByName(argv[2], argc > 3 ? argv[3] : nullptr);
}
