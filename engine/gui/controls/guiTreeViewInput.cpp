// The tree view's drawing, mouse, keys and drag and drop (items and selection are in
// guiTreeViewCtrl.cpp).
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "dgl/dgl.h"
#include "gui/controls/guiTreeViewCtrl.h"
#include "platform/keyCodes.h"
#include "platform/platformGL.h"

// Turns mouse and key events into changes of the selection, the expansion and the item links, and
// draws the rows that result. Rows are looked up by index in mVisibleItems, so drawing and most
// handlers call flushRebuild before they read it. A drag runs from onMouseDown, which resets the
// drop state, through onMouseDragged, which picks the row and band, to onMouseUp, which hands both
// to dropSelection. Moving an item relinks it first and then makes the SimSets behind it follow.
// Script callbacks can delete items or the whole control, so the code takes a SimObjectPtr to
// itself and tests it before it touches members or item records again.
typedef GuiTreeViewCtrl::Item Item;

static const U32 HoverFlags = Item::MouseOverBmp | Item::MouseOverText;

//-----------------------------------------------------------------------------
// Hit test
//-----------------------------------------------------------------------------

/// The width of a piece of the profile's bitmap array, 0 when the array has no such piece.
static S32 pieceWidth(const GuiControlProfile* profile, S32 index)
{
   // Image numbers are signed and come from item data, so both ends of the range are checked. A
   // missing piece counts as 0 pixels wide, which leaves the text zone starting right at the
   // indent.
   if (!profile || index < 0 || size_t(index) >= profile->mBitmapArrayRects.size())
      return 0;
   return profile->mBitmapArrayRects[index].extent.x;
}

S32 GuiTreeViewCtrl::imageWidth(const Item* item) const
{
   // Pieces 3 and 7 are the plain expanded and collapsed connectors of renderCell (3, and 3 + 4),
   // used here for their width whatever connector the row really shows.
   if (item->isInspectorData())
      return pieceWidth(mProfile, item->isExpanded() ? 3 : 7);
   return pieceWidth(mProfile, item->isExpanded() ? item->mExpandedImage : item->mNormalImage);
}

// Finds the row by dividing the local y by the cell height, then walks right through indent, image
// and text to set the flags. The flags are written on every path. A null return may still carry
// OnRow, when the point is on a grid row that has no item.
Item* GuiTreeViewCtrl::hitTest(const Point2I& screenPoint, U32* flags)
{
   *flags = 0;
   // Both sizes are divisors below.
   if (mCellSize.x <= 0 || mCellSize.y <= 0)
      return nullptr;
   const Point2I local = screenToLocal(screenPoint);
   // Tested before the division, which rounds towards zero: with 20-pixel rows, y = -5 would give
   // row 0 and hit the first item.
   if (local.x < 0 || local.y < 0)
      return nullptr;
   const Point2I cell(local.x / mCellSize.x, local.y / mCellSize.y);
   if (cell.x >= mSize.x || cell.y >= mSize.y)
      return nullptr;
   *flags = OnRow;
   if (size_t(cell.y) >= mVisibleItems.size())
      return nullptr;
   Item* item = mVisibleItems[cell.y];
   if (item->mFree)
      return nullptr;
   // With level 2 and a tab size of 16, pixels 0 to 31 are indent. If the image is 16 wide, it
   // takes 32 to 47, and the text zone starts at 48 and runs for mTextOffset plus the text width.
   const S32 indent = item->mTabLevel * mTabSize;
   if (local.x < indent)
   {
      *flags |= OnIndent;
      return item;
   }
   const S32 image = imageWidth(item);
   const S32 x = local.x - indent;
   if (x < image)
      *flags |= OnImage;
   else if (x - image < mTextOffset + itemTextWidth(item))
      *flags |= OnText;
   return item;
}

//-----------------------------------------------------------------------------
// Drawing
//-----------------------------------------------------------------------------

void GuiTreeViewCtrl::beforeRender()
{
   flushRebuild();
   if (!mRoot)
      return;
   // The counter is raised before the test, so after a reset every 31st call rebuilds without
   // force, even when no change asked for it.
   if (++mRebuildCounter >= 31)
   {
      mRebuildCounter = 0;
      buildVisibleTree(false);
   }
}

/// An icon drawn after moving x right by its width, centred in the row when the row is at
/// least two pixels taller.
static void drawIcon(const TextureRef& icon, S32* x, S32 top, S32 rowHeight)
{
   if (icon.isNull())
      return;
   // A 16-pixel icon in a 20-pixel row is drawn 2 pixels down; a 19-pixel one stays at the top.
   // The caller's x keeps the shift, so icons drawn one after another line up side by side.
   const S32 height = S32(icon.getBitmapHeight());
   *x += S32(icon.getBitmapWidth());
   const S32 y = rowHeight >= height + 2 ? top + (rowHeight - height) / 2 : top;
   dgl::drawTexture(icon, Point2I(*x, y));
}

// The two bool arguments of the grid are ignored: selection and hover are read from the item's own
// state bits. The pen position x moves right through connector, icons and text.
void GuiTreeViewCtrl::renderCell(Point2I offset, Point2I cell, bool, bool)
{
   if (!mProfile || cell.y < 0 || size_t(cell.y) >= mVisibleItems.size())
      return;
   Item* item = mVisibleItems[cell.y];
   if (item->mFree)
      return;
   SimObject* obj = item->isInspectorData() ? item->getObject() : nullptr;
   // An object item whose object is gone leaves its row blank.
   if (item->isInspectorData() && !obj)
      return;
   dgl::resetModulationColor();
   const std::vector<RectI>& pieces = mProfile->mBitmapArrayRects;
   const TextureRef& texture = mProfile->mTextureHandle;
   auto drawPiece = [&](S32 index, S32 x) {
      if (index >= 0 && size_t(index) < pieces.size() && !texture.isNull())
         dgl::drawTextureRegionAt(texture, Point2I(x, offset.y), pieces[index]);
   };
   const S32 indent = offset.x + item->mTabLevel * mTabSize;

   // Lines where an ancestor has a later sibling.
   if (mFlags & ShowTreeLines)
   {
      // Walks up from the parent, one tab to the left for each level. For an item of level 2 the
      // parent's line is at indent minus one tab and the grandparent's at indent minus two. The
      // test of up ends the walk if the links run out before the level count does.
      S32 x = indent;
      Item* up = item->mParent;
      for (U32 level = 0; level < item->mTabLevel && up; level++, up = up->mParent)
      {
         x -= mTabSize;
         if (up->mNext)
            drawPiece(11, x);
      }
   }

   S32 x = indent;
   const bool parent = item->isParent();
   const bool expanded = item->isExpanded();
   // Drawn before the connector, so the hover piece lies beneath it.
   if (parent && (item->mState & Item::MouseOverBmp))
      drawPiece(12, x);
   S32 connector;
   // Parents use pieces 3 to 10: 2 is added when something is above to join to, 1 when a sibling
   // follows, 4 when collapsed. A collapsed child with a later sibling gives 3 + 2 + 1 + 4 = 10; a
   // lone expanded root gives 3. Items without children use 2 or 1.
   if (parent)
      connector = 3 + ((item->mParent || item->mPrevious) ? 2 : 0) + (item->mNext ? 1 : 0) + (expanded ? 0 : 4);
   else
      connector = item->mNext ? 2 : 1;
   drawPiece(connector, x);

   const bool instantGroup = item->mId == mInstantGroup;
   if (obj)
   {
      // Both marks may show at once; each pushes x on, so the item's own icon and text shift
      // right.
      if (obj->isLockedByField())
         drawIcon(mIconTable[14], &x, offset.y, mItemHeight);
      if (obj->isHiddenByField())
         drawIcon(mIconTable[11], &x, offset.y, mItemHeight);
      const bool group = dynamic_cast<SimGroup*>(obj) != nullptr;
      S32 icon = item->mIcon;
      // The instant group's icons win over the general parent icons, and those win over the item's
      // own icon. Icon 1 needs an expanded group; any other parent gets 2.
      if (instantGroup && group)
         icon = expanded ? 3 : 4;
      else if (parent)
         icon = group && expanded ? 1 : 2;
      if (icon >= 0 && icon < MaxIcons)
         drawIcon(mIconTable[icon], &x, offset.y, mItemHeight);
   }
   else
   {
      const S32 icon = expanded ? item->mExpandedImage : item->mNormalImage;
      // For script items 0, the default image number, means no icon, while object items may use
      // icon 0.
      if (icon > 0 && icon < MaxIcons)
         drawIcon(mIconTable[icon], &x, offset.y, mItemHeight);
   }
   // The connector's width is added after the icons because drawIcon steps before it draws. With a
   // connector and an icon both 16 wide at x = 32, the icon is drawn at 48 and x ends at 64, just
   // past it.
   x += pieceWidth(mProfile, connector);

   GFont* font = mFont;
   const S32 textWidth = itemTextWidth(item);
   const RectI highlight(x + mTextOffset, offset.y, textWidth + 2 * mTextOffset, mItemHeight);
   ColorI color = mProfile->mFontColor;
   // Selection takes precedence over hover for the bar. The instant group then overrides the text
   // colour in either case but leaves the bar as it is.
   if (item->isSelected())
   {
      dgl::fillRectOf(highlight, mProfile->mFillColorHL);
      color = mProfile->mFontColorSEL;
   }
   else if (item->mState & Item::MouseOverText)
   {
      dgl::fillRectOf(highlight, mProfile->mFontColorNA);
      color = mProfile->mFontColorHL;
   }
   if (instantGroup)
      color = mProfile->mFontColorHL;
   // Without a font the bar and the icons are still drawn, but no text.
   if (!font)
      return;
   const std::string text = item->getDisplayText();
   const S32 fontHeight = S32(font->getHeight());
   const S32 y = mItemHeight >= fontHeight + 2 ? offset.y + (mItemHeight - fontHeight) / 2 : offset.y;
   dgl::setModulationColor(ColorF(color));
   DrawText_UTF8(font, Point2I(x + mTextOffset + 2, y), (const UTF8*)text.c_str(), U32(text.size()),
                 mProfile->mFontColors, 9);
   dgl::resetModulationColor();
}

void GuiTreeViewCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   flushRebuild();
   // The pointer turns null if the control is deleted while the parent class draws, and no member
   // may be read after that.
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   Parent::drawControl(offset, updateRect);
   if (!self.getObject())
      return;
   // The insertion line is shown for drops between rows; a drop onto an item is shown by the hover
   // bar instead.
   if (!mMouseDragged || !mSupportMouseDragging || (mDragMidPoint != DropAbove && mDragMidPoint != DropBelow) ||
       mCurrentDragCell < 0)
      return;
   // The line lies on the row's top edge, or on the next row's top for a drop below: with 20-pixel
   // rows, row 3 gives 60 or 80. The product is formed in 64 bits and clamped before it is
   // narrowed, so a huge row number cannot overflow.
   const S64 row = mDragMidPoint == DropAbove ? mCurrentDragCell : S64(mCurrentDragCell) + 1;
   const S32 y = S32(std::clamp<S64>(offset.y + row * mItemHeight, -0x3fffffff, 0x3fffffff));
   dgl::setClipRect(updateRect);
   const ColorI grey(128, 128, 128, 255);
   glLineWidth(2.0f);
   dgl::drawLine(offset.x, y, offset.x + 250, y, grey);
   glDisable(GL_TEXTURE_2D);
   glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
   dgl::drawRotatedQuad(Point2F(F32(offset.x + 125), F32(y)), 6.0f, 90.0f);
   glLineWidth(1.0f);
}

//-----------------------------------------------------------------------------
// Mouse
//-----------------------------------------------------------------------------

void GuiTreeViewCtrl::clearHover(S32 row)
{
   // The row may be -1 or left over from a longer list, so it is checked against the current one.
   if (row < 0 || size_t(row) >= mVisibleItems.size())
      return;
   mVisibleItems[row]->mState &= ~HoverFlags;
   markCellDirty(Point2I(0, row));
}

void GuiTreeViewCtrl::onMouseMove(const GuiEvent& event)
{
   if (!isUsable())
      return;
   flushRebuild();
   // The order matters: the old row must lose its hover bits before trackMouseOver replaces
   // mMouseOverCell, which is the record of where they were set.
   clearHover(mMouseOverCell.y);
   trackMouseOver(event);
   if (mMouseOverCell.y < 0)
      return;
   U32 flags;
   if (Item* item = hitTest(event.mousePoint, &flags))
   {
      if (flags & OnImage)
         item->mState |= Item::MouseOverBmp;
      if (flags & OnText)
         item->mState |= Item::MouseOverText;
   }
   markCellDirty(mMouseOverCell);
}

void GuiTreeViewCtrl::onMouseEnter(const GuiEvent& event)
{
   if (!isUsable())
      return;
   Parent::onMouseEnter(event);
   // Treated as a move too, so the row under the pointer lights up at once.
   onMouseMove(event);
}

void GuiTreeViewCtrl::onMouseLeave(const GuiEvent&)
{
   if (!isUsable())
      return;
   // Needs the row that the next line forgets.
   clearHover(mMouseOverCell.y);
   mMouseOverCell.set(-1, -1);
   cellHighlighted(mMouseOverCell);
}

void GuiTreeViewCtrl::onMouseDown(const GuiEvent& event)
{
   if (!isUsable())
      return;
   if (mProfile && mProfile->mCanKeyFocus)
      takeKeyFocus();
   // Lets the next release drop on any row, since onMouseUp skips the row stored here.
   mLastDropRow = -1;
   mDragMidPoint = DropOnto;
   flushRebuild();
   U32 flags;
   Item* item = hitTest(event.mousePoint, &flags);
   if (!item)
      return;
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   // The ids are taken before any callback runs: a script may free the item or delete its object,
   // and the record may then be used again under another id.
   const S32 id = item->mId;
   SimObject* obj = item->isInspectorData() ? item->getObject() : nullptr;
   const S32 objectId = obj ? S32(obj->getId()) : 0;

   if (event.modifier & SI_CTRL)
   {
      if (item->isSelected())
      {
         // A false answer means the control was deleted, so the handler leaves at once. The other
         // selection branches follow the same rule.
         if (!removeSelection(id) || (obj && !fireId("onRemoveSelection", objectId)))
            return;
      }
      else if (!addSelection(id) || (obj && !fireId("onAddSelection", objectId)))
         return;
   }
   else if (event.modifier & SI_SHIFT)
   {
      // The first selected item is the anchor of the range. If nothing is selected, or the anchor
      // is not shown, nothing is added.
      const S32 first = mSelectedItems.empty() ? -1 : rowOf(mSelectedItems.front());
      const S32 row = rowOf(item);
      if (first >= 0 && row >= 0)
      {
         // The range is copied because callbacks may rebuild mVisibleItems during the loop. The
         // anchor is left out, as it is already selected: from anchor row 5, a click on row 2 adds
         // rows 2 to 4 and a click on row 8 adds rows 6 to 8.
         std::vector<Item*> range;
         if (row < first)
            range.assign(mVisibleItems.begin() + row, mVisibleItems.begin() + first);
         else
            range.assign(mVisibleItems.begin() + first + 1, mVisibleItems.begin() + row + 1);
         for (Item* add : range)
         {
            // An earlier callback in this loop may have freed the item or selected it.
            if (add->mFree || add->isSelected())
               continue;
            SimObject* addObj = add->isInspectorData() ? add->getObject() : nullptr;
            const S32 addObjId = addObj ? S32(addObj->getId()) : 0;
            if (!addSelection(add->mId) || (addObj && !fireId("onAddSelection", addObjId)))
               return;
         }
      }
   }
   else if (event.modifier & SI_ALT)
   {
      // The cast gives null for script items and for objects that are not groups. The script
      // variable and the callback are then skipped, but the item is still marked as the instant
      // group.
      if (SimGroup* group = dynamic_cast<SimGroup*>(obj))
      {
         Con::setIntVariable("$instantGroup", S32(group->getId()));
         if (!fireId("onInstantGroupSelected", S32(group->getId())))
            return;
      }
      mInstantGroup = id;
   }
   else if (!(flags & OnImage) && !item->isSelected())
   {
      // Reached for an unselected item only. Pressing on a selected one keeps the whole selection,
      // so several items can be dragged together; pressing on the image leaves the selection to
      // the expand step.
      if (!clearSelection() || !setItemSelected(id, true))
         return;
   }
   // The callbacks above may have freed the record or given it to another item; the id tells the
   // second case.
   if (item->mFree || item->mId != id)
      return;

   if ((flags & OnText) && event.mouseClickCount >= 2 && mAltConsoleCommand && mAltConsoleCommand[0])
   {
      Con::evaluateScript(mAltConsoleCommand, false);
      // The control is tested first because it owns the memory of the item records.
      if (!self.getObject() || item->mFree)
         return;
   }
   if (item->isParent() && ((flags & OnImage) || mFullRowSelect))
   {
      // The wanted state is worked out before onVirtualParentExpand runs for a virtual parent made
      // by script, so that call cannot turn the toggle round.
      const bool expand = !item->isExpanded();
      if (expand && item->isVirtualParent() && !item->isInspectorData())
         onVirtualParentExpand(item);
      setItemExpanded(id, expand);
      scrollVisible(item);
   }
}

void GuiTreeViewCtrl::onRightMouseDown(const GuiEvent& event)
{
   if (!mActive)
   {
      Parent::onRightMouseDown(event);
      return;
   }
   if (!isUsable())
      return;
   flushRebuild();
   U32 flags;
   Item* item = hitTest(event.mousePoint, &flags);
   if (!item)
      return;
   // An S32 needs at most 11 characters, so 16 bytes hold one, and 32 hold two with the space and
   // the end mark (24).
   char id[16], point[32], objectId[16];
   std::snprintf(id, sizeof(id), "%d", item->mId);
   std::snprintf(point, sizeof(point), "%d %d", event.mousePoint.x, event.mousePoint.y);
   SimObject* obj = item->isInspectorData() ? item->getObject() : nullptr;
   if (obj)
   {
      std::snprintf(objectId, sizeof(objectId), "%d", S32(obj->getId()));
      // The count passed to fire includes the callback's name, so three strings make 4.
      fire("onRightMouseDown", 4, id, point, objectId);
   }
   else
      fire("onRightMouseDown", 3, id, point);
}

void GuiTreeViewCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!isUsable() || !mSupportMouseDragging || mSelectedItems.empty())
      return;
   trackMouseOver(event);
   // With the mouse captured, the drag's later events still come here when the pointer leaves the
   // control; onMouseUp releases it.
   captureMouse();
   mCurrentDragCell = mMouseOverCell.y;
   mMouseDragged = true;
   clearHover(mPreviousDragCell);
   if (mCurrentDragCell < 0)
   {
      mDragMidPoint = DropOnto;
      return;
   }
   const S32 h = mItemHeight;
   // The distance from the row's middle picks the band, and up to a fifth of the height either way
   // means onto. In row 2 of 20-pixel rows the middle is y = 50: 46 to 54 is onto, 45 is above and
   // 55 is below.
   const S64 d = S64(screenToLocal(event.mousePoint).y) - (S64(mCurrentDragCell) * h + h / 2);
   if (std::llabs(d) > h / 5)
   {
      mDragMidPoint = d < 0 ? DropAbove : DropBelow;
      markDirty();
      return;
   }
   mDragMidPoint = DropOnto;
   // Remembered so that the next drag event can take the hover bits off this row again.
   mPreviousDragCell = mCurrentDragCell;
   U32 flags;
   if (Item* item = hitTest(event.mousePoint, &flags))
   {
      if (flags & OnImage)
         item->mState |= Item::MouseOverBmp;
      if (flags & OnText)
         item->mState |= Item::MouseOverText;
   }
   markDirty();
}

void GuiTreeViewCtrl::onMouseUp(const GuiEvent& event)
{
   // The mouse is let go even when the tree was hidden or deactivated during the drag.
   releaseMouse();
   if (!isUsable())
   {
      mMouseDragged = false;
      return;
   }
   if (mSelectedItems.empty())
   {
      mDragMidPoint = DropOnto;
      return;
   }
   if (!mMouseDragged)
      return;
   mMouseDragged = false;
   if (isEditable())
   {
      trackMouseOver(event);
      // When the pointer is over no row the tracked row is -1, the value onMouseDown stored, so
      // nothing is dropped.
      if (mMouseOverCell.y != mLastDropRow)
      {
         mLastDropRow = mMouseOverCell.y;
         U32 flags;
         if (Item* target = hitTest(event.mousePoint, &flags))
         {
            // Moving items can run scripts that delete the control, in which case the drag state
            // below is gone too.
            SimObjectPtr<GuiTreeViewCtrl> self(this);
            dropSelection(target, mDragMidPoint);
            if (!self.getObject())
               return;
         }
      }
   }
   mDragMidPoint = DropOnto;
   markDirty();
}

//-----------------------------------------------------------------------------
// Moving items and the objects behind them
//-----------------------------------------------------------------------------

void GuiTreeViewCtrl::changeObjectSet(SimObject* object, SimSet* from, SimSet* to)
{
   // Without a new set (the item became a root) the object stays where it is.
   if (!to || from == to || object == to)
      return;
   if (from && from->isMember(object))
      from->removeObject(object);
   to->addObject(object);
}

void GuiTreeViewCtrl::moveSubtreeObjects(Item* item, SimSet* from, SimSet* to)
{
   // The descendants are gathered first, so the walk does not depend on the tree while objects
   // change sets. The moved item is not an object item here, so the search for a nested one stops
   // below it.
   std::vector<Item*> below;
   collectDescendants(item, &below);
   for (Item* at : below)
   {
      if (!at->isInspectorData())
         continue;
      // Only the top object items move: what lies below them follows their sets.
      bool nested = false;
      for (Item* up = at->mParent; up && up != item; up = up->mParent)
         nested |= up->isInspectorData();
      if (!nested && at->getObject())
         changeObjectSet(at->getObject(), from, to);
   }
}

/// The object of the item's nearest sibling with one, looking forwards or backwards.
static SimObject* siblingObject(Item* item, bool forwards)
{
   // Script items and object items whose object is gone are passed over, as they have no place in
   // a set's order.
   for (Item* at = forwards ? item->mNext : item->mPrevious; at; at = forwards ? at->mNext : at->mPrevious)
      if (at->isInspectorData() && at->getObject())
         return at->getObject();
   return nullptr;
}

void GuiTreeViewCtrl::dropSelection(Item* target, S32 band)
{
   // Onto, above or below one of the dragged items or anything below them: nothing moves.
   for (Item* at = target; at; at = at->mParent)
      if (at->mInSelectedList)
      {
         mDragMidPoint = DropOnto;
         return;
      }
   Item* onto = target;
   // When drops onto plain items are not allowed, the item's parent takes the drop instead; a root
   // without children has no parent to offer, so nothing moves.
   if (band == DropOnto && !mDragToItemAllowed && !target->isParent())
   {
      if (!target->mParent || !target->mParent->isParent())
      {
         mDragMidPoint = DropOnto;
         return;
      }
      onto = target->mParent;
   }

   // A copy, because expanding a parent below may change the selection. Dragging A and then B
   // above a target gives A, B, target; onto or below, each later item lands in front of the
   // earlier one.
   const std::vector<Item*> dragged = mSelectedItems;
   for (Item* item : dragged)
   {
      if (item->mFree || target->mFree || onto->mFree)
         break;
      Item* oldParent = item->mParent;
      // Read before the item is unlinked, while its old place is still known.
      SimSet* oldSet = parentSetOf(oldParent);
      item->mState &= ~HoverFlags;
      unlinkItem(item);
      if (band == DropOnto)
         linkFirstChild(item, onto);
      else if (band == DropAbove)
      {
         // Linking after the target's previous sibling puts the item right before the target. A
         // target that is first has none, so the item becomes the first child of the same parent.
         if (target->mPrevious)
            linkAfter(item, target->mPrevious);
         else
            linkFirstChild(item, target->mParent);
      }
      else if (target->isParent() && target->isExpanded())
         linkFirstChild(item, target);
      else if (!target->mNext && target->mParent && target->mParent->mParent)
         linkAfter(item, target->mParent);
      else
         linkAfter(item, target);

      // A collapsed new parent would hide the item just dropped.
      if (item->mParent && !item->mParent->isExpanded())
         setItemExpanded(item->mParent->mId, true);

      SimSet* newSet = parentSetOf(item->mParent);
      SimObject* obj = item->isInspectorData() ? item->getObject() : nullptr;
      if (obj)
      {
         if (item->mParent != oldParent)
            changeObjectSet(obj, oldSet, newSet);
         // Makes the set's order match the tree, also for a move within one parent. The first
         // argument of reOrder is the object that comes first: the item goes before its next
         // object sibling or, when there is none, after the previous one.
         if (newSet && newSet->isMember(obj))
         {
            if (SimObject* next = siblingObject(item, true))
               newSet->reOrder(obj, next);
            else if (SimObject* previous = siblingObject(item, false))
               newSet->reOrder(previous, obj);
         }
      }
      else if (newSet)
         moveSubtreeObjects(item, oldSet, newSet);
   }
   scrollVisible(onto);
   buildVisibleTree();
}

//-----------------------------------------------------------------------------
// Keys
//-----------------------------------------------------------------------------

bool GuiTreeViewCtrl::moveSelectionTo(Item* from, Item* to)
{
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   // Deselecting runs scripts, so the target's id is kept to tell whether its record is still the
   // same item afterwards. False means the selection must not be followed any further.
   const S32 toId = to->mId;
   setItemSelected(from->mId, false);
   if (!self.getObject() || to->mFree || to->mId != toId)
      return false;
   setItemSelected(toId, true);
   return self.getObject() != nullptr;
}

bool GuiTreeViewCtrl::altKeyMove(U32 keyCode, Item* item)
{
   switch (keyCode)
   {
   case KEY_LEFT:
   {
      Item* parent = item->mParent;
      // Left puts the item right after its parent, one level up. Children of a root stay put, so
      // this key does not make new roots.
      if (!parent || !parent->mParent)
         return true;
      SimSet* oldSet = parentSetOf(parent);
      unlinkItem(item);
      linkAfter(item, parent);
      SimSet* newSet = parentSetOf(item->mParent);
      if (SimObject* obj = item->isInspectorData() ? item->getObject() : nullptr)
      {
         changeObjectSet(obj, oldSet, newSet);
         if (newSet && newSet->isMember(obj))
            if (SimObject* next = siblingObject(item, true))
               newSet->reOrder(obj, next);
      }
      else if (newSet)
         moveSubtreeObjects(item, oldSet, newSet);
      buildVisibleTree();
      return true;
   }
   case KEY_RIGHT:
   {
      // Right makes the item the last child of the sibling above it, so a first child cannot move.
      // The new parent is opened to keep the item in view.
      Item* previous = item->mPrevious;
      if (!previous)
         return true;
      SimSet* oldSet = parentSetOf(item->mParent);
      unlinkItem(item);
      appendChild(previous, item);
      if (!previous->isExpanded())
         setItemExpanded(previous->mId, true);
      SimSet* newSet = parentSetOf(previous);
      if (SimObject* obj = item->isInspectorData() ? item->getObject() : nullptr)
         changeObjectSet(obj, oldSet, newSet);
      else if (newSet)
         moveSubtreeObjects(item, oldSet, newSet);
      buildVisibleTree();
      return true;
   }
   case KEY_UP:
      if (item->mPrevious)
         moveItemUp(item->mId);
      return true;
   case KEY_DOWN:
      // Moving down is the next sibling moving up: in A, B, Down on A moves B up and gives B, A.
      if (item->mNext)
         moveItemUp(item->mNext->mId);
      return true;
   default:
      return true;
   }
}

bool GuiTreeViewCtrl::onKeyDown(const GuiEvent& event)
{
   // True means the key was dealt with here; the arrow keys answer false when there is nowhere to
   // go.
   if (!isUsable())
      return true;
   flushRebuild();
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   if (!event.modifier)
   {
      if (event.keyCode == KEY_RETURN)
      {
         if (mAltConsoleCommand && mAltConsoleCommand[0])
            Con::evaluateScript(mAltConsoleCommand, false);
         return true;
      }
      if (event.keyCode == KEY_DELETE && mDeleteObjectAllowed)
      {
         if (!mSelectedItems.empty())
         {
            deleteSelection();
            return true;
         }
      }
      else
      {
         char modifier[16], key[16];
         std::snprintf(modifier, sizeof(modifier), "%d", event.modifier);
         std::snprintf(key, sizeof(key), "%d", event.keyCode);
         // Unmodified keys other than Return, and Delete where it is allowed, go to the script
         // first and then still steer the selection below. The selection is read after this call,
         // since the script may have changed it.
         if (!fire("onKeyDown", 3, modifier, key))
            return true;
      }
   }
   // Moving by keys needs one clear starting item.
   if (mSelectedItems.size() != 1)
      return true;
   Item* item = mSelectedItems.front();

   if ((event.modifier & SI_ALT) && isEditable())
   {
      altKeyMove(event.keyCode, item);
      if (self.getObject() && !item->mFree)
         scrollVisible(item);
      return true;
   }

   // The item the selection moves to, if any.
   Item* to = nullptr;
   switch (event.keyCode)
   {
   case KEY_LEFT:
      // The first press closes an open parent and the next one goes to the item above it in the
      // tree. Right mirrors this by opening first and then entering the first child.
      if (item->isParent() && item->isExpanded())
         setItemExpanded(item->mId, false);
      else if (!(to = item->mParent))
         return false;
      break;
   case KEY_UP:
      // The row above is the deepest open last child of the previous sibling. If A is open and its
      // last child B is closed, Up from A's next sibling selects B, not A.
      if ((to = item->mPrevious))
         while (to->isExpanded() && to->mLastChild)
            to = to->mLastChild;
      else if (!(to = item->mParent))
         return false;
      break;
   case KEY_RIGHT:
      if (!item->isParent())
         return false;
      if (item->isExpanded())
         to = item->mChild;
      else
         setItemExpanded(item->mId, true);
      break;
   case KEY_DOWN:
      if (item->isParent() && item->isExpanded() && item->mChild)
         to = item->mChild;
      else
         for (Item* at = item; at && !to; at = at->mParent)
            to = at->mNext;
      if (!to)
         return false;
      break;
   default:
      return Parent::onKeyDown(event);
   }
   if (to)
   {
      // The key still counts as handled when scripts removed the target or the control.
      if (!moveSelectionTo(item, to))
         return true;
      item = to;
   }
   if (self.getObject() && !item->mFree)
      scrollVisible(item);
   return true;
}
