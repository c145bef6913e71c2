/*
 * Lays a control's visible children end to end in a row or a column and fits the control's own
 * size to them. Adding, removing, reordering or resizing a child, waking, and the script's
 * updateStack all lead to restackChildren, which picks the direction and runs stackHorizontal or
 * stackVertical. These place the children through applyNewBounds, and any report that comes back
 * through childResized meanwhile is stopped by mResizing, the same flag that freeze sets.
 */
#include "gui/containers/guiStackCtrl.h"

#include "console/console.h"

IMPLEMENT_CONOBJECT(GuiStackControl);

static EnumTable::Enums gStackTypeEnums[] = {
   { GuiStackControl::stackingTypeVert, "Vertical" },
   { GuiStackControl::stackingTypeHoriz, "Horizontal" },
   { GuiStackControl::stackingTypeDyn, "Dynamic" },
};
// The entry count is given by hand, here and for the two tables below, so it must change together
// with its array.
static EnumTable gStackTypeTable(3, gStackTypeEnums);

static EnumTable::Enums gHorizStackEnums[] = {
   { GuiStackControl::horizStackLeft, "Left to Right" },
   { GuiStackControl::horizStackRight, "Right to Left" },
};
static EnumTable gHorizStackTable(2, gHorizStackEnums);

static EnumTable::Enums gVertStackEnums[] = {
   { GuiStackControl::vertStackTop, "Top to Bottom" },
   { GuiStackControl::vertStackBottom, "Bottom to Top" },
};
static EnumTable gVertStackTable(2, gVertStackEnums);

GuiStackControl::GuiStackControl()
   : mStackingType(stackingTypeVert), mHorizStacking(horizStackLeft), mVertStacking(vertStackTop), mPadding(0),
     mResizing(false)
{
   mMinExtent.set(24, 24);
   mIsContainer = true;
}

void GuiStackControl::initPersistFields()
{
   addGroup("Stacking");
   addField("StackingType", TypeEnum, Offset(mStackingType, GuiStackControl), 1, &gStackTypeTable);
   addField("HorizStacking", TypeEnum, Offset(mHorizStacking, GuiStackControl), 1, &gHorizStackTable);
   addField("VertStacking", TypeEnum, Offset(mVertStacking, GuiStackControl), 1, &gVertStackTable);
   addField("Padding", TypeS32, Offset(mPadding, GuiStackControl));
   endGroup("Stacking");
   Parent::initPersistFields();
}

void applyLayoutBounds(GuiControl* ctrl, const Point2I& newPosition, const Point2I& newExtent)
{
   // Marked before and after the change, so that both the area left behind and the area newly
   // covered are redrawn.
   ctrl->markDirty();
   ctrl->mBounds.point = newPosition;
   ctrl->mBounds.extent = newExtent;
   ctrl->mBounds.extent.setMax(ctrl->mMinExtent);
   // Told only after the new bounds are stored, because a parent that is itself a stack reads them
   // to restack.
   if (GuiControl* parent = ctrl->parentControl())
      parent->childResized(ctrl);
   ctrl->markDirty();
}

bool GuiStackControl::moveBefore(SimObject* obj, SimObject* target)
{
   if (!Parent::moveBefore(obj, target))
      return false;
   restackChildren();
   return true;
}

void GuiStackControl::addObject(SimObject* obj)
{
   Parent::addObject(obj);
   restackChildren();
}

void GuiStackControl::removeMember(SimObject* obj)
{
   Parent::removeMember(obj);
   restackChildren();
}

void GuiStackControl::applyNewBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   // The children follow every change of their own; the same bounds leave them where they are.
   Point2I extent = newExtent;
   // Raised to the minimum before comparing, as the stored extent will be: a 24x24 stack asked for
   // 10x10 at its present position counts as unchanged and returns.
   extent.setMax(mMinExtent);
   if (newPosition == mBounds.point && extent == mBounds.extent)
      return;
   applyLayoutBounds(this, newPosition, newExtent);
   restackChildren();
}

void GuiStackControl::childResized(GuiControl*)
{
   restackChildren();
}

bool GuiStackControl::onWake()
{
   if (!Parent::onWake())
      return false;
   restackChildren();
   return true;
}

void GuiStackControl::restackChildren()
{
   // Set while frozen and during a layout. Without it, a child or the stack itself changing bounds
   // in mid-layout would start another layout inside this one.
   if (mResizing)
      return;
   mResizing = true;
   const Point2I ext = mBounds.extent;
   // The dynamic type follows the longer side. When both sides are equal neither flag is set and
   // the children stay where they are.
   const bool horizontal =
      mStackingType == stackingTypeHoriz || (mStackingType == stackingTypeDyn && ext.x > ext.y);
   const bool vertical = mStackingType == stackingTypeVert || (mStackingType == stackingTypeDyn && ext.y > ext.x);
   if (horizontal)
      stackHorizontal();
   else if (vertical)
      stackVertical();
   mResizing = false;
}

/// The visible child controls, in child order.
template <class Fn> static void forVisibleChildren(GuiControl* ctrl, Fn fn)
{
   for (SimObject* obj : *ctrl)
      if (GuiControl* child = dynamic_cast<GuiControl*>(obj); child && child->isVisible())
         fn(child);
}

/// Moves a child to its place; a child already there is left alone (and not re-measured).
static void placeChild(GuiControl* child, const Point2I& pos, const Point2I& ext)
{
   if (child->getPosition() != pos || child->getExtent() != ext)
      child->applyNewBounds(pos, ext);
}

// Right to left and bottom to top mirror the other directions: the first child sits at the
// right (bottom) edge of the stack, once the stack has grown to hold them all.

void GuiStackControl::stackHorizontal()
{
   // Widths 30 and 50 with padding 5 give positions 0 and 35 and end at x = 90, as padding also
   // follows the last child.
   S32 x = 0;
   forVisibleChildren(this, [&](GuiControl* child) {
      placeChild(child, Point2I(x, 0), Point2I(child->getExtent().x, mBounds.extent.y));
      // The width is read again after placing, so the next child starts after the size this one
      // really took.
      x = layoutPixel(S64(x) + child->getExtent().x + mPadding);
   });
   // A row widens the stack but never narrows it. The restack that applyNewBounds asks for returns
   // at once, since mResizing is set.
   if (mBounds.extent.x < x)
      applyNewBounds(mBounds.point, Point2I(x, mBounds.extent.y));
   if (mHorizStacking == horizStackRight)
      forVisibleChildren(this, [&](GuiControl* child) {
         // Mirrors the place just given by the first pass: in a stack 90 wide, the children at 0
         // and 35 go to 60 and 5.
         const Point2I pos(layoutPixel(S64(mBounds.extent.x) - child->getPosition().x - child->getExtent().x),
                           child->getPosition().y);
         placeChild(child, pos, child->getExtent());
      });
}

void GuiStackControl::stackVertical()
{
   S32 y = 0;
   forVisibleChildren(this, [&](GuiControl* child) {
      placeChild(child, Point2I(0, y), Point2I(mBounds.extent.x, child->getExtent().y));
      y = layoutPixel(S64(y) + child->getExtent().y + mPadding);
   });
   // Unlike the row, a column also shrinks the stack to its children, down to the minimum height.
   // With no visible child y stays 0 and the minimum is used.
   const S32 height = y > mMinExtent.y ? y : mMinExtent.y;
   if (mBounds.extent.y != height)
      applyNewBounds(mBounds.point, Point2I(mBounds.extent.x, height));
   if (mVertStacking == vertStackBottom)
      forVisibleChildren(this, [&](GuiControl* child) {
         const Point2I pos(child->getPosition().x,
                           layoutPixel(S64(mBounds.extent.y) - child->getPosition().y - child->getExtent().y));
         placeChild(child, pos, child->getExtent());
      });
}

ConsoleMethod(GuiStackControl, updateStack, void, 2, 2, "%stackCtrl.updateStack() - Restacks controls it owns")
{
   object->restackChildren();
}
