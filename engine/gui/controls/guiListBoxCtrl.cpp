/*
 * Draws and edits a scrollable column of text rows, and fills such a column with the matching
 * files of a folder. The list owns its rows; the selection and the last clicked row are plain
 * pointers into them, so removing a row has to drop those pointers too. Text widths are cached per
 * font, and the control's size is worked out from them or from the enclosing scroll view once
 * waking has supplied a font. Mouse presses and script calls meet in the same selection methods,
 * whose callbacks run script that may change or delete the list.
 */
#include "gui/controls/guiListBoxCtrl.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/pathExpand.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "platform/platformFile.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiListBoxCtrl);
IMPLEMENT_CONOBJECT(GuiDirectoryFileListCtrl);
IMPLEMENT_CONOBJECT(GuiDirectoryTreeCtrl);

// The 10 by 20 row size only stands until updateSize runs with a font. A null measured font
// matches the null font of a sleeping list, so items added before the first wake keep width -1 and
// are measured on waking.
GuiListBoxCtrl::GuiListBoxCtrl()
   : mMultipleSelections(true), mFitParentWidth(true), mItemSize(10, 20), mLastClickItem(nullptr),
     mMeasuredFont(nullptr)
{
   mActive = true;
}

GuiListBoxCtrl::~GuiListBoxCtrl() = default;

void GuiListBoxCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("AllowMultipleSelections", TypeBool, Offset(mMultipleSelections, GuiListBoxCtrl));
   addField("FitParentWidth", TypeBool, Offset(mFitParentWidth, GuiListBoxCtrl));
}

bool GuiListBoxCtrl::onWake()
{
   // The font has to be taken before updateSize, which returns at once without one. Items added
   // while the list slept are measured and sized here.
   if (!Parent::onWake())
      return false;
   if (mProfile)
      mFont = mProfile->mFont;
   updateSize();
   return true;
}

void GuiListBoxCtrl::onSleep()
{
   // With no font, updateSize does nothing and measure leaves new items at -1. mMeasuredFont
   // stays, so waking with the same font measures only those items again.
   mFont = nullptr;
   Parent::onSleep();
}

void GuiListBoxCtrl::followParentResize(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::followParentResize(oldParentExtent, newParentExtent);
   // The scroll view may have a new width, and a list fitted to it has to take that width over.
   updateSize();
}

// Compares addresses without reading through the pointer, so it can be asked about an item that a
// callback has already deleted; the answer is then -1.
S32 GuiListBoxCtrl::indexOf(const LBItem* item) const
{
   for (size_t i = 0; i < mItems.size(); i++)
      if (mItems[i].get() == item)
         return S32(i);
   return -1;
}

//-----------------------------------------------------------------------------
// Size: the widest item is kept as items come and go
//-----------------------------------------------------------------------------

/// Whether the item width follows the items (not a scroll control's view).
static bool widthFollowsItems(GuiListBoxCtrl* list)
{
   // The same choice as in updateSize: true when the list is not fitted, or when its parent is no
   // scroll control. If the two tests differed, widths could be needed but never measured.
   return !list->mFitParentWidth || !dynamic_cast<GuiScrollCtrl*>(list->parentControl());
}

// Adds one item's width to the running record, so the item's earlier width must have been taken
// out first. An item is measured only with the font the other widths came from; otherwise it keeps
// -1 and is left to widestItem. Skipping the measurement for a fitted list saves work on long
// lists.
void GuiListBoxCtrl::measure(LBItem& item)
{
   GFont* font = mFont;
   if (font && font == mMeasuredFont && widthFollowsItems(this))
      item.width = S32(std::min<U32>(font->textWidth((const UTF8*)item.itemText), 0x3fffffff));
   mWidths.add(item.width);
}

S32 GuiListBoxCtrl::widestItem()
{
   GFont* font = mFont;
   // Widths from two fonts cannot be compared, so a font change discards every one and starts the
   // record again with all items unmeasured.
   if (font != mMeasuredFont)
   {
      for (auto& item : mItems)
         item->width = -1;
      mWidths.reset(getItemCount());
      mMeasuredFont = font;
   }
   if (mWidths.unmeasured > 0)
   {
      // The count is cleared first because measure adds each of these items to the record again;
      // otherwise they would be counted twice.
      mWidths.unmeasured = 0;
      for (auto& item : mItems)
         if (item->width < 0)
         {
            item->width = -1;
            measure(*item);
         }
   }
   return mWidths.widest;
}

// Sets the row size and resizes the control to hold all rows. Without a profile or font the old
// size stays.
void GuiListBoxCtrl::updateSize()
{
   GFont* font = mFont;
   if (!mProfile || !font)
      return;
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(parentControl());
   // A fitted list takes the view's width, so no text needs measuring. Otherwise the widest text
   // gets 6 pixels of room, with a minimum of 7: a widest text of 100 gives 106, one of 0 gives 7.
   if (mFitParentWidth && scroll)
      mItemSize.x = scroll->getView().extent.x;
   else
      mItemSize.x = std::max(widestItem() + 6, 7);
   mItemSize.y = S32(font->getHeight()) + 2;
   // The product is formed in 64 bits and capped before narrowing, so a huge list cannot wrap to a
   // negative height. A font height of 14 gives rows of 16, and 10 items give 160.
   const S64 height = S64(getItemCount()) * mItemSize.y;
   resizeTo(Point2I(mItemSize.x, S32(std::min<S64>(height, 0x3fffffff))));
}

//-----------------------------------------------------------------------------
// Items and selection
//-----------------------------------------------------------------------------

void GuiListBoxCtrl::addSelection(LBItem* item, S32 index)
{
   // An item that is already selected is left alone in both modes, so onSelect is not repeated for
   // it. In single mode the previous selection goes without an onUnSelect call.
   if (mMultipleSelections)
   {
      if (std::find(mSelectedItems.begin(), mSelectedItems.end(), item) != mSelectedItems.end())
         return;
   }
   else
   {
      if (!mSelectedItems.empty() && mSelectedItems.front() == item)
         return;
      clearSelection();
   }
   // The flag and the list must change together, since the index lookups read the flags but rely
   // on the list's size. The script call comes last because it may delete the item or the control.
   item->isSelected = true;
   mSelectedItems.insert(mSelectedItems.begin(), item);
   char number[16];
   std::snprintf(number, sizeof(number), "%d", index);
   Con::executeMethodArgs(this, 3, "onSelect", number, item->itemText);
}

void GuiListBoxCtrl::removeSelection(LBItem* item, S32 index)
{
   auto it = std::find(mSelectedItems.begin(), mSelectedItems.end(), item);
   // Deselecting an item that is not selected does nothing and calls no script.
   if (it == mSelectedItems.end())
      return;
   mSelectedItems.erase(it);
   item->isSelected = false;
   char number[16];
   std::snprintf(number, sizeof(number), "%d", index);
   Con::executeMethodArgs(this, 3, "onUnSelect", number, item->itemText);
}

void GuiListBoxCtrl::clearSelection()
{
   // The flags are reset through the list, so this has to happen before the list is emptied. No
   // onUnSelect is called.
   for (LBItem* item : mSelectedItems)
      item->isSelected = false;
   mSelectedItems.clear();
}

// Gives the lowest selected index, not the newest selection: after selecting row 5 and then row 2,
// or the other way round, the answer is 2.
S32 GuiListBoxCtrl::getSelectedItem() const
{
   if (mSelectedItems.empty())
      return -1;
   for (size_t i = 0; i < mItems.size(); i++)
      if (mItems[i]->isSelected)
         return S32(i);
   return -1;
}

std::vector<S32> GuiListBoxCtrl::selectedIndexes() const
{
   std::vector<S32> indexes;
   // Stops as soon as as many flags are found as there are selected items. With rows 0 and 2
   // selected among 1000, the walk ends after row 2.
   for (size_t i = 0; i < mItems.size() && indexes.size() < mSelectedItems.size(); i++)
      if (mItems[i]->isSelected)
         indexes.push_back(S32(i));
   return indexes;
}

S32 GuiListBoxCtrl::findItemText(const char* text, bool caseSensitive) const
{
   if (!text || !text[0])
   {
      Con::printWarning("GuiListBoxCtrl::findItemText - No Text Specified!");
      return -1;
   }
   for (size_t i = 0; i < mItems.size(); i++)
      if (caseSensitive ? !std::strcmp(mItems[i]->itemText, text) : !dStricmp(mItems[i]->itemText, text))
         return S32(i);
   return -1;
}

// Only -1 means "select nothing"; other indexes out of range give a warning and leave the
// selection as it was.
void GuiListBoxCtrl::setCurSel(S32 index)
{
   if (index == -1)
   {
      clearSelection();
      return;
   }
   if (index < 0 || index >= getItemCount())
   {
      Con::printWarning("GuiListBoxCtrl::setCurSel - index out of range!");
      return;
   }
   addSelection(mItems[index].get(), index);
}

void GuiListBoxCtrl::setCurSelRange(S32 start, S32 stop)
{
   // An empty list must leave here, because clamping to a top index of -1 would give clamp a range
   // whose low end is above its high end.
   if (mItems.empty())
      return;
   // Both ends are brought into the list and may come in either order: with 10 items, 12 and 3
   // become 9 and 3, then 3 to 9. In single mode each step replaces the one before, so the higher
   // end stays selected.
   start = std::clamp(start, 0, getItemCount() - 1);
   stop = std::clamp(stop, 0, getItemCount() - 1);
   if (start > stop)
      std::swap(start, stop);
   SimObjectPtr<GuiListBoxCtrl> self(this);
   // Each onSelect may change the items: the index is checked again every time.
   for (S32 i = start; i <= stop && self.getObject() && i < getItemCount(); i++)
      addSelection(mItems[i].get(), i);
}

S32 GuiListBoxCtrl::insertItem(const char* text, S32 index, const ColorF* color)
{
   if (!text)
   {
      Con::printWarning("GuiListBoxCtrl::insertItem - cannot add NULL string");
      return -1;
   }
   // The colour -1, -1, -1 with alpha 1 counts as "no colour" and refuses the whole item. A null
   // pointer is the way to add an item without a box.
   if (color && color->red == -1.0f && color->green == -1.0f && color->blue == -1.0f && color->alpha == 1.0f)
   {
      Con::printWarning("GuiListBoxCtrl::insertItem - cannot add NULL color");
      return -1;
   }
   // With 5 items, an index of -3 becomes 0 and 9 becomes 5, which appends.
   index = std::clamp(index, 0, getItemCount());
   auto item = std::make_unique<LBItem>(LBItem{ StringTable->insert(text, true), false, 0,
                                                color ? *color : ColorF(0, 0, 0, 1), color != nullptr, -1 });
   // The width has to be in the record before updateSize reads the widest, or a new longest text
   // would not widen the list.
   measure(*item);
   mItems.insert(mItems.begin() + index, std::move(item));
   updateSize();
   return index;
}

void GuiListBoxCtrl::deleteItem(S32 index)
{
   if (index < 0 || index >= getItemCount())
   {
      Con::printWarning("GuiListBoxCtrl::deleteItem - index out of range!");
      return;
   }
   LBItem* item = mItems[index].get();
   if (!item)
   {
      Con::printWarning("GuiListBoxCtrl::deleteItem - Bad Item Data!");
      return;
   }
   // The selection and the last clicked item are plain pointers, so both are dropped before the
   // erase frees the item. No onUnSelect is called.
   auto selected = std::find(mSelectedItems.begin(), mSelectedItems.end(), item);
   if (selected != mSelectedItems.end())
      mSelectedItems.erase(selected);
   if (mLastClickItem == item)
      mLastClickItem = nullptr;
   // Copied now because the item is gone after the erase. The record is updated afterwards, so it
   // is handed only the items that remain.
   const S32 width = item->width;
   mItems.erase(mItems.begin() + index);
   mWidths.remove(width, mItems, [](const std::unique_ptr<LBItem>& i) { return i->width; });
}

void GuiListBoxCtrl::clearItems()
{
   // Deleting item 0 until none is left, in one step.
   mItems.clear();
   // These pointers refer to items that have just been freed and must not outlive them.
   mSelectedItems.clear();
   mLastClickItem = nullptr;
   mWidths.reset(0);
}

void GuiListBoxCtrl::setItemColor(S32 index, const ColorF& color)
{
   if (index < 0 || index >= getItemCount())
   {
      Con::printWarning("GuiListBoxCtrl::setItemColor - invalid index");
      return;
   }
   mItems[index]->color = color;
   mItems[index]->hasColor = true;
}

void GuiListBoxCtrl::clearItemColor(S32 index)
{
   if (index < 0 || index >= getItemCount())
   {
      Con::printWarning("GuiListBoxCtrl::setItemColor - invalid index");
      return;
   }
   mItems[index]->hasColor = false;
}

const char* GuiListBoxCtrl::getItemText(S32 index) const
{
   if (index < 0 || index >= getItemCount())
   {
      Con::printWarning("GuiListBoxCtrl::getItemText - index out of range!");
      return "";
   }
   return mItems[index]->itemText;
}

void GuiListBoxCtrl::setItemText(S32 index, const char* text)
{
   if (!text)
   {
      Con::printWarning("GuiListBoxCtrl::setItemText - Invalid Text Specified!");
      return;
   }
   if (index < 0 || index >= getItemCount())
   {
      Con::printWarning("GuiListBoxCtrl::getItemText - index out of range!");
      return;
   }
   LBItem& item = *mItems[index];
   // The old width is kept aside and the item marked unmeasured before the record drops that
   // width, so the old value is no longer found in this row. measure then adds the new one.
   const S32 width = item.width;
   item.itemText = StringTable->insert(text, true);
   item.width = -1;
   mWidths.remove(width, mItems, [](const std::unique_ptr<LBItem>& i) { return i->width; });
   measure(item);
}

//-----------------------------------------------------------------------------
// Drawing and mouse
//-----------------------------------------------------------------------------

void GuiListBoxCtrl::onRenderItem(RectI itemRect, LBItem* item)
{
   // Uses the profile without a test; drawControl has checked it before calling.
   if (item->isSelected)
      dgl::fillRectOf(itemRect, mProfile->mFillColor);
   dgl::setModulationColor(ColorF(mProfile->mFontColor));
   drawAlignedText(itemRect.point.x + 2, itemRect.point.y, itemRect.extent.x, itemRect.extent.y, item->itemText);
}

void GuiListBoxCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   if (!mProfile || mItemSize.y <= 0)
      return;
   const S32 updateTop = updateRect.point.y, updateBottom = updateRect.point.y + updateRect.extent.y;
   // Rows that end above the update rectangle are skipped without a walk.
   const S64 skip = std::max<S64>(0, (S64(updateTop) - offset.y) / mItemSize.y - 1);
   // The estimate starts one row early and the loop's own test settles the edge. With rows of 20,
   // an offset of -100 and an update top of 0, it starts at row 4, which ends at 0 and is passed
   // over; row 5 is the first drawn.
   const S32 first = S32(std::min<S64>(skip, getItemCount()));
   SimObjectPtr<GuiListBoxCtrl> self(this);
   for (S32 i = first; i < getItemCount(); i++)
   {
      const S64 top = S64(offset.y) + S64(i) * mItemSize.y;
      if (top + mItemSize.y <= updateTop)
         continue;
      // Row tops only grow, so nothing further down can be visible.
      if (top >= updateBottom)
         break;
      LBItem* item = mItems[i].get();
      S32 x = offset.x + mProfile->mTextOffset.x;
      if (item->hasColor)
      {
         // A 7 by 7 black square with a 5 by 5 coloured one inside leaves a border of one pixel.
         // For x 10 and top 40 the black square covers 10 to 16 across and 45 to 51 down; the text
         // then starts at 18.
         const Point2I centre(x + 3, S32(top) + 8);
         dgl::fillRectOf(RectI(centre - Point2I(3, 3), Point2I(7, 7)), ColorI(0, 0, 0, 255));
         dgl::fillRectOf(RectI(centre - Point2I(2, 2), Point2I(5, 5)), ColorI(item->color));
         x += 6;
      }
      onRenderItem(RectI(x, S32(top), mItemSize.x, mItemSize.y), item);
      // onRenderItem is virtual, so the control is checked before its members are used again. The
      // clip rectangle is set back in case drawing the row changed it.
      if (!self.getObject())
         return;
      dgl::setClipRect(updateRect);
   }
}

void GuiListBoxCtrl::onMouseDragged(const GuiEvent& event)
{
   Parent::onMouseDragged(event);
   if (hasScriptMethod("onMouseDragged"))
      Con::executeMethodArgs(this, 1, "onMouseDragged");
}

void GuiListBoxCtrl::onMouseDown(const GuiEvent& event)
{
   if (mItemSize.y <= 0)
      return;
   const Point2I local = screenToLocal(event.mousePoint);
   // Division rounds toward zero, so -5 / 20 would give row 0; a press above the list needs its
   // own case. With rows of 20, a y of 45 is row 2.
   const S32 row = local.y < 0 ? -1 : local.y / mItemSize.y;
   if (row < 0 || row >= getItemCount())
      return;
   LBItem* item = mItems[row].get();
   SimObjectPtr<GuiListBoxCtrl> self(this);
   // Callbacks may delete the control or its items: both are checked before each use.
   auto alive = [&]() { return self.getObject() && indexOf(item) == row; };

   if (mMultipleSelections)
   {
      // Ctrl toggles one row and keeps the others. Deselecting returns early, so the last clicked
      // item stays the starting point for a later Shift click.
      if (event.modifier & SI_CTRL)
      {
         if (item->isSelected)
         {
            removeSelection(item, row);
            return;
         }
         addSelection(item, row);
      }
      else if (event.modifier & SI_SHIFT)
      {
         // The range runs from the last clicked row to this one and adds to the selection. This
         // row then becomes the new starting point: click 2, Shift 5 and Shift 8 select 2 to 5 and
         // then 5 to 8. Without a last clicked row only this one is selected.
         const S32 last = mLastClickItem ? indexOf(mLastClickItem) : -1;
         if (last == -1)
            addSelection(item, row);
         else
            setCurSelRange(last, row);
      }
      else
      {
         if (!mSelectedItems.empty() && getSelectedItem() != row)
            clearSelection();
         addSelection(item, row);
      }
      if (!alive())
         return;
      // Compared before the pointer is overwritten, so a double click counts only when the earlier
      // click was on the same item.
      const bool again = mLastClickItem == item;
      mLastClickItem = item;
      if (again && event.mouseClickCount == 2 && hasScriptMethod("onDoubleClick"))
         Con::executeMethodArgs(this, 1, "onDoubleClick");
      return;
   }

   // Read before the selection changes: the double-click actions below need a row that was already
   // selected before this press.
   const S32 selected = getSelectedItem();
   if (selected != -1 && selected != row)
      clearSelection();
   setCurSel(row);
   if (!alive())
      return;
   mLastClickItem = item;
   if (selected == row)
   {
      // The callback runs on exactly the second click, the command on the second and every further
      // one. onDoubleClick may delete the control, hence the check before the command is read.
      if (event.mouseClickCount == 2 && hasScriptMethod("onDoubleClick"))
         Con::executeMethodArgs(this, 1, "onDoubleClick");
      if (self.getObject() && event.mouseClickCount >= 2 && mAltConsoleCommand && mAltConsoleCommand[0])
         Con::evaluateScript(mAltConsoleCommand, false);
   }
}

//-----------------------------------------------------------------------------
// Folder list
//-----------------------------------------------------------------------------

GuiDirectoryFileListCtrl::GuiDirectoryFileListCtrl()
   : mFilePath(StringTable->EmptyString()), mFilter(StringTable->insert("*.*"))
{
}

bool GuiDirectoryFileListCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Each wake lists the working folder again with "*.*", replacing a path or filter set earlier.
   setCurrentPath("/", "*.*");
   return true;
}

void GuiDirectoryFileListCtrl::onMouseDown(const GuiEvent& event)
{
   SimObjectPtr<GuiDirectoryFileListCtrl> self(this);
   // The base class runs selection callbacks that may delete this list, so it is checked before
   // any further use.
   Parent::onMouseDown(event);
   if (self.getObject() && event.mouseClickCount == 2 && hasScriptMethod("onDoubleClick"))
      Con::executeMethodArgs(this, 1, "onDoubleClick");
}

bool GuiDirectoryFileListCtrl::setCurrentPath(const char* path, const char* filter)
{
   if (!path)
      return false;
   char expanded[1024];
   if (!Con::expandScriptPath(expanded, sizeof(expanded), path))
      return false;
   // The path is placed under the working folder even when it starts with a slash. With "/game" as
   // working folder, "art/" becomes "/game/art" and "/" becomes "/game"; a lone "/" is not
   // shortened further.
   std::string full = Platform::getCurrentDirectory();
   if (expanded[0] != '/')
      full += '/';
   full += expanded;
   while (full.size() > 1 && full.back() == '/')
      full.pop_back();
   // Every refusal comes before the first assignment, so a failed call leaves the path, the filter
   // and the listed files as they were.
   if (!Platform::isDirectory(full.c_str()) && !Platform::hasSubDirectory(full.c_str()))
      return false;
   mFilePath = StringTable->insert(full.c_str(), true);
   // A null or empty filter keeps the current one. It has to be stored before update, which reads
   // both members.
   if (filter && filter[0])
      mFilter = StringTable->insert(filter, true);
   update();
   return true;
}

void GuiDirectoryFileListCtrl::update()
{
   Vector<Platform::FileInfo> files;
   Platform::dumpPath(mFilePath, files, 0);
   clearItems();
   std::vector<std::string> patterns;
   // Splits the filter at tabs: "*.cs\t*.gui" gives two patterns, and a filter without a tab gives
   // one.
   for (const char* p = mFilter;;)
   {
      const char* tab = std::strchr(p, '\t');
      patterns.emplace_back(p, tab ? size_t(tab - p) : std::strlen(p));
      if (!tab)
         break;
      p = tab + 1;
   }
   // Listed in name order, ignoring case, whatever order the folder gives them in.
   std::vector<const char*> names;
   // The first matching pattern ends the search, so a file that fits several is listed once. "*.*"
   // takes only names containing a dot. The names point into the files vector, which must live
   // until they have been added.
   for (const Platform::FileInfo& f : files)
      for (const std::string& pattern : patterns)
         if (fnmatch(pattern.c_str(), f.pFileName, FNM_CASEFOLD) == 0)
         {
            names.push_back(f.pFileName);
            break;
         }
   // Names that differ only in case are ordered by their bytes, which puts "A.txt" before "a.txt"
   // and keeps the order the same on every listing.
   std::sort(names.begin(), names.end(), [](const char* a, const char* b) {
      const S32 c = dStricmp(a, b);
      return c != 0 ? c < 0 : std::strcmp(a, b) < 0;
   });
   for (const char* name : names)
      addItem(name);
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

/// A colour from script: exactly three blank-separated numbers (red, green, blue, 0 to 1).
static bool scriptColor(const char* text, ColorF* color)
{
   F32 c[3] = { 0, 0, 0 };
   S32 words = 0;
   for (const char* p = text; *p;)
   {
      while (*p == ' ' || *p == '\t')
         p++;
      if (!*p)
         break;
      // Words past the third are counted but not stored, so "1 0.5 0" is accepted with alpha 1
      // while "1 0 0 1" counts four and is refused. On refusal the caller's colour is left
      // untouched.
      if (words < 3)
         c[words] = dAtof(p);
      words++;
      while (*p && *p != ' ' && *p != '\t')
         p++;
   }
   if (words != 3)
   {
      Con::printWarning("GuiListBoxCtrl::addItem() - Invalid number of parameters for the color!");
      return false;
   }
   *color = ColorF(c[0], c[1], c[2], 1.0f);
   return true;
}

/// A text in a return buffer of its size.
static const char* returnText(const std::string& text)
{
   // The caller's string ends with the script method, so the text is copied, with one extra byte
   // for the terminator.
   char* out = Con::allocReturnBuffer(U32(text.size() + 1));
   std::memcpy(out, text.c_str(), text.size() + 1);
   return out;
}

// In these script methods argv[0] and argv[1] are the method name and the object, so the arguments
// start at argv[2] and the two numbers in each declaration count those first two as well.
ConsoleMethod(GuiListBoxCtrl, setMultipleSelection, void, 3, 3, "(flag) Allows several items selected at once.")
{
   object->mMultipleSelections = dAtob(argv[2]);
}

ConsoleMethod(GuiListBoxCtrl, clearItems, void, 2, 2, "() Removes every item.")
{
   object->clearItems();
}

ConsoleMethod(GuiListBoxCtrl, clearSelection, void, 2, 2, "() Selects nothing, without callbacks.")
{
   object->clearSelection();
}

ConsoleMethod(GuiListBoxCtrl, setSelected, void, 3, 4, "(index [, setting]) Selects or deselects an item.")
{
   const S32 index = dAtoi(argv[2]);
   const bool setting = argc == 4 ? dAtob(argv[3]) : true;
   // Checked here because itemAt indexes the vector without a range test.
   if (index < 0 || index >= object->getItemCount())
   {
      Con::printWarning(setting ? "GuiListBoxCtrl::addSelection- index out of range!"
                                : "GuiListBoxCtrl::removeSelection - index out of range!");
      return;
   }
   if (setting)
      object->addSelection(object->itemAt(index), index);
   else
      object->removeSelection(object->itemAt(index), index);
}

ConsoleMethod(GuiListBoxCtrl, getItemCount, S32, 2, 2, "() The number of items.")
{
   return object->getItemCount();
}

ConsoleMethod(GuiListBoxCtrl, getSelCount, S32, 2, 2, "() The number of selected items.")
{
   return object->getSelCount();
}

ConsoleMethod(GuiListBoxCtrl, getSelectedItem, S32, 2, 2, "() The first selected index, -1 when none.")
{
   return object->getSelectedItem();
}

ConsoleMethod(GuiListBoxCtrl, getSelectedItems, const char*, 2, 2, "() The selected indexes in list order.")
{
   const std::vector<S32> indexes = object->selectedIndexes();
   // No selection gives "-1" and a single one gives just its number. Several are each followed by
   // a blank, so rows 1, 3 and 7 give "1 3 7 " with a blank at the end.
   if (indexes.empty())
      return "-1";
   if (indexes.size() == 1)
      return returnText(std::to_string(indexes[0]));
   std::string text;
   for (S32 i : indexes)
      text += std::to_string(i) + " ";
   return returnText(text);
}

ConsoleMethod(GuiListBoxCtrl, findItemText, S32, 3, 4, "(text [, caseSensitive]) The first item with the text, -1 when none.")
{
   return object->findItemText(argv[2], argc == 4 ? dAtob(argv[3]) : false);
}

ConsoleMethod(GuiListBoxCtrl, setCurSel, void, 3, 3, "(index) Selects the item; -1 selects nothing.")
{
   object->setCurSel(dAtoi(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, setCurSelRange, void, 3, 4, "(start [, stop]) Selects the items from start to stop.")
{
   // Without a stop the large number is clamped to the last item, which selects to the end of
   // lists up to a million items.
   object->setCurSelRange(dAtoi(argv[2]), argc == 4 ? dAtoi(argv[3]) : 999999);
}

ConsoleMethod(GuiListBoxCtrl, addItem, void, 3, 4, "(text [, color]) Adds an item, with a colour box when a colour is given.")
{
   ColorF color;
   if (argc == 4)
   {
      // A colour that cannot be read adds no item at all, rather than one without a box.
      if (scriptColor(argv[3], &color))
         object->addItem(argv[2], &color);
   }
   else
      object->addItem(argv[2]);
}

ConsoleMethod(GuiListBoxCtrl, setItemColor, void, 4, 4, "(index, color) Gives the item a colour box.")
{
   ColorF color;
   if (scriptColor(argv[3], &color))
      object->setItemColor(dAtoi(argv[2]), color);
}

ConsoleMethod(GuiListBoxCtrl, clearItemColor, void, 3, 3, "(index) Removes the item's colour box.")
{
   object->clearItemColor(dAtoi(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, insertItem, void, 4, 4, "(text, index) Inserts an item before the index.")
{
   object->insertItem(argv[2], dAtoi(argv[3]));
}

ConsoleMethod(GuiListBoxCtrl, deleteItem, void, 3, 3, "(index) Removes the item.")
{
   object->deleteItem(dAtoi(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, getItemText, const char*, 3, 3, "(index) The item's text.")
{
   return object->getItemText(dAtoi(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, setItemText, void, 4, 4, "(index, text) Replaces the item's text.")
{
   object->setItemText(dAtoi(argv[2]), argv[3]);
}

ConsoleMethod(GuiDirectoryFileListCtrl, setFilter, void, 3, 3, "(mask) Lists the files matching the TAB-separated patterns.")
{
   // setFilter only stores the patterns; the list changes when update reads the folder again.
   object->setFilter(argv[2]);
   object->update();
}

ConsoleMethod(GuiDirectoryFileListCtrl, setPath, bool, 3, 4, "(path [, filter]) Lists a folder of the game; false when it is none.")
{
   // Without a filter argument the null pointer keeps the current patterns.
   return object->setCurrentPath(argv[2], argc == 4 ? argv[3] : nullptr);
}

ConsoleMethod(GuiDirectoryFileListCtrl, getSelectedFiles, const char*, 2, 2, "() The selected file names, blank-separated.")
{
   std::string text;
   const std::vector<S32> indexes = object->selectedIndexes();
   for (size_t n = 0; n < indexes.size(); n++)
   {
      // The blank goes between names only, so unlike getSelectedItems the text has none at its
      // end. With nothing selected it is empty.
      if (n > 0)
         text += ' ';
      text += object->itemAt(indexes[n])->itemText;
   }
   return returnText(text);
}

ConsoleMethod(GuiDirectoryFileListCtrl, getSelectedFile, const char*, 2, 2, "() The first selected file name.")
{
   const S32 index = object->getSelectedItem();
   // The -1 case has to be caught before itemAt, which would index outside the vector.
   return index == -1 ? "" : object->itemAt(index)->itemText;
}
