#include "gui/controls/guiTextListCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiDefaultControlRender.h"
#include "platform/keyCodes.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiTextListCtrl);

GuiTextListCtrl::GuiTextListCtrl()
   : mEnumerate(false), mResizeCell(true), mFitParentWidth(true), mClipColumnText(false), mMeasuredFont(nullptr)
{
   mSize.set(1, 0);
   mColumnOffsets.push_back(0);
}

void GuiTextListCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("enumerate", TypeBool, Offset(mEnumerate, GuiTextListCtrl));
   addField("resizeCell", TypeBool, Offset(mResizeCell, GuiTextListCtrl));
   addField("columns", TypeS32Vector, Offset(mColumnOffsets, GuiTextListCtrl));
   addField("fitParentWidth", TypeBool, Offset(mFitParentWidth, GuiTextListCtrl));
   addField("clipColumnText", TypeBool, Offset(mClipColumnText, GuiTextListCtrl));
}

void GuiTextListCtrl::onRemove()
{
   mList.clear();
   Parent::onRemove();
}

bool GuiTextListCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setGridSize(mSize);
   return true;
}

//-----------------------------------------------------------------------------
// Row widths: the widest is kept as rows come and go, so adding a row measures only it
//-----------------------------------------------------------------------------

S32 GuiTextListCtrl::getRowWidth(const Entry& entry)
{
   GFont* font = mFont;
   S32 widest = 1;
   if (!font)
      return widest;
   const char* text = entry.text.c_str();
   for (S32 i = 0; i < S32(mColumnOffsets.size()) && text; i++)
   {
      const char* tab = std::strchr(text, '\t');
      const U32 length = U32(tab ? tab - text : std::strlen(text));
      if (mColumnOffsets[i] >= 0)
      {
         const S64 width = S64(mColumnOffsets[i]) + font->textWidthN((const UTF8*)text, length);
         widest = S32(std::clamp<S64>(width, widest, 0x3fffffff));
      }
      text = tab ? tab + 1 : nullptr;
   }
   return widest;
}

void GuiTextListCtrl::forgetWidth(S32 width)
{
   mWidths.remove(width, mList, [](const Entry& e) { return e.width; });
}

void GuiTextListCtrl::forgetAllWidths()
{
   for (Entry& e : mList)
      e.width = -1;
   mWidths.reset(S32(mList.size()));
}

static bool sameColumns(const Vector<S32>& a, const Vector<S32>& b)
{
   if (a.size() != b.size())
      return false;
   for (U32 i = 0; i < a.size(); i++)
      if (a[i] != b[i])
         return false;
   return true;
}

void GuiTextListCtrl::measureNew(Entry& entry)
{
   // Measured at once only when the kept widths are those of the current font and columns
   // (and the cell width will follow them); otherwise the next widestRow measures it.
   GFont* font = mFont;
   if (font && font == mMeasuredFont && sameColumns(mColumnOffsets, mMeasuredColumns) && !mFitParentWidth)
      entry.width = getRowWidth(entry);
   mWidths.add(entry.width);
}

S32 GuiTextListCtrl::widestRow()
{
   GFont* font = mFont;
   if (font != mMeasuredFont || !sameColumns(mColumnOffsets, mMeasuredColumns))
   {
      forgetAllWidths();
      mMeasuredFont = font;
      mMeasuredColumns = mColumnOffsets;
   }
   if (mWidths.unmeasured > 0)
   {
      mWidths.unmeasured = 0;
      for (Entry& e : mList)
         if (e.width < 0)
         {
            e.width = getRowWidth(e);
            mWidths.add(e.width);
         }
   }
   return std::max(mWidths.widest, 1);
}

//-----------------------------------------------------------------------------
// Rows
//-----------------------------------------------------------------------------

void GuiTextListCtrl::setGridSize(const Point2I& size)
{
   mSize = size;
   if (GFont* font = mFont)
   {
      if (size.x == 1 && mFitParentWidth)
      {
         if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(parentControl()))
            mCellSize.x = scroll->getView().extent.x;
      }
      else
         mCellSize.x = 8 + widestRow();
      mCellSize.y = S32(font->getHeight()) + 2;
   }
   Parent::setGridSize(size);
}

void GuiTextListCtrl::addEntry(S32 id, const char* text)
{
   insertEntry(id, text, S32(mList.size()));
}

void GuiTextListCtrl::insertEntry(S32 id, const char* text, S32 index)
{
   index = std::clamp(index, 0, S32(mList.size()));
   mList.insert(mList.begin() + index, Entry{ text ? text : "", id, true, -1 });
   measureNew(mList[index]);
   setGridSize(Point2I(1, S32(mList.size())));
}

void GuiTextListCtrl::removeEntry(S32 index)
{
   if (index < 0 || index >= S32(mList.size()))
      return;
   const S32 width = mList[index].width;
   mList.erase(mList.begin() + index);
   forgetWidth(width);
   setGridSize(Point2I(1, S32(mList.size())));
   setSelectedCell(-1, -1);
}

S32 GuiTextListCtrl::findEntryById(S32 id) const
{
   for (size_t i = 0; i < mList.size(); i++)
      if (mList[i].id == id)
         return S32(i);
   return -1;
}

S32 GuiTextListCtrl::findEntryByText(const char* text) const
{
   for (size_t i = 0; i < mList.size(); i++)
      if (!dStricmp(mList[i].text.c_str(), text))
         return S32(i);
   return -1;
}

void GuiTextListCtrl::setEntry(S32 id, const char* text)
{
   const S32 row = findEntryById(id);
   if (row == -1)
      addEntry(id, text);
   else
   {
      Entry& e = mList[row];
      const S32 width = e.width;
      e.text = text ? text : "";
      e.width = -1;
      forgetWidth(width);
      measureNew(e);
      setGridSize(Point2I(1, S32(mList.size())));
   }
   markDirty();
}

void GuiTextListCtrl::setEntryActive(S32 id, bool active)
{
   const S32 row = findEntryById(id);
   if (row == -1 || mList[row].active == active)
      return;
   mList[row].active = active;
   if (!active && mSelectedCell.y == row)
      setSelectedCell(-1, -1);
   markDirty();
}

bool GuiTextListCtrl::isEntryActive(S32 id) const
{
   const S32 row = findEntryById(id);
   return row != -1 && mList[row].active;
}

void GuiTextListCtrl::clear()
{
   // The same end as removing the rows one by one, in one step.
   mList.clear();
   mWidths.reset(0);
   setGridSize(Point2I(1, 0));
   mMouseOverCell.set(-1, -1);
   setSelectedCell(-1, -1);
}

const char* GuiTextListCtrl::getSelectedText() const
{
   const S32 row = mSelectedCell.y;
   return row >= 0 && row < S32(mList.size()) ? mList[row].text.c_str() : nullptr;
}

S32 GuiTextListCtrl::getSelectedId() const
{
   const S32 row = mSelectedCell.y;
   return row >= 0 && row < S32(mList.size()) ? mList[row].id : -1;
}

const char* GuiTextListCtrl::getValueText()
{
   return getSelectedText();
}

void GuiTextListCtrl::setValueText(const char* text)
{
   const S32 row = text ? findEntryByText(text) : -1;
   setSelectedCell(row == -1 ? -1 : 0, row);
}

void GuiTextListCtrl::cellSelected(Point2I cell)
{
   if (cell.y < 0 || cell.y >= S32(mList.size()))
      return;
   char id[16];
   std::snprintf(id, sizeof(id), "%d", mList[cell.y].id);
   const std::string text = mList[cell.y].text;
   SimObjectPtr<GuiTextListCtrl> self(this);
   Con::executeMethodArgs(this, 3, "onSelect", id, text.c_str());
   if (self.getObject() && mConsoleCommand && mConsoleCommand[0])
      Con::evaluateScript(mConsoleCommand, false);
}

//-----------------------------------------------------------------------------
// Sorting
//-----------------------------------------------------------------------------

/// A row's sort key: its text after the column-th TAB, or the empty text.
static const char* sortKey(const std::string& text, U32 column)
{
   const char* p = text.c_str();
   for (U32 i = 0; i < column; i++)
   {
      p = std::strchr(p, '\t');
      if (!p)
         return "";
      p++;
   }
   return p;
}

void GuiTextListCtrl::sortRows(U32 column, bool increasing, bool numeric)
{
   if (mList.size() < 2)
      return;
   struct Key
   {
      size_t row;
      const char* text;
      F32 number;
   };
   std::vector<Key> keys(mList.size());
   for (size_t i = 0; i < mList.size(); i++)
   {
      const char* key = sortKey(mList[i].text, column);
      F32 number = numeric ? dAtof(key) : 0.0f;
      if (std::isnan(number))
         number = 0.0f;
      keys[i] = Key{ i, key, number };
   }
   auto less = [numeric](const Key& a, const Key& b) {
      return numeric ? a.number < b.number : dStricmp(a.text, b.text) < 0;
   };
   if (increasing)
      std::stable_sort(keys.begin(), keys.end(), less);
   else
      std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) { return less(b, a); });

   // The selection stays on the row it named.
   const S32 selected = mSelectedCell.y;
   std::vector<Entry> sorted;
   sorted.reserve(mList.size());
   for (size_t i = 0; i < keys.size(); i++)
   {
      if (selected >= 0 && keys[i].row == size_t(selected))
         mSelectedCell.y = S32(i);
      sorted.push_back(std::move(mList[keys[i].row]));
   }
   mList.swap(sorted);
   markDirty();
}

void GuiTextListCtrl::sort(U32 column, bool increasing)
{
   sortRows(column, increasing, false);
}

void GuiTextListCtrl::sortNumerical(U32 column, bool increasing)
{
   sortRows(column, increasing, true);
}

//-----------------------------------------------------------------------------
// Drawing and keys
//-----------------------------------------------------------------------------

void GuiTextListCtrl::renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   if (!mProfile || cell.y < 0 || cell.y >= S32(mList.size()))
      return;
   const Entry& entry = mList[cell.y];
   ColorI color = mProfile->mFontColor;
   if (!entry.active)
      color = mProfile->mFontColorNA;
   else if (selected || (mouseOver && mProfile->mMouseOverSelected))
   {
      guiDrawFilledFrame(RectI(offset.x, offset.y - 1, mCellSize.x, mCellSize.y + 2), mProfile->mBorderColorHL,
                         mProfile->mFillColorHL);
      color = mProfile->mFontColorHL;
   }
   else if (mouseOver)
      color = mProfile->mFontColorHL;
   dgl::setModulationColor(ColorF(color));

   GFont* font = mFont;
   if (!font)
      return;
   const char* text = entry.text.c_str();
   const S32 columns = S32(mColumnOffsets.size());
   for (S32 i = 0; i < columns && text; i++)
   {
      const char* tab = std::strchr(text, '\t');
      const U32 length = U32(tab ? tab - text : std::strlen(text));
      const S32 columnOffset = mColumnOffsets[i];
      if (columnOffset >= 0)
      {
         const Point2I at(offset.x + 4 + columnOffset, offset.y);
         if (mClipColumnText && i + 1 < columns)
         {
            const RectI saved = dgl::getClipRect();
            RectI clip(at.x, offset.y, mColumnOffsets[i + 1] - columnOffset - 4, mCellSize.y);
            if (clip.intersectWith(saved))
            {
               dgl::setClipRect(clip);
               DrawText_UTF8(font, at, (const UTF8*)text, length, mProfile->mFontColors, 9);
               dgl::setClipRect(saved);
            }
         }
         else
            DrawText_UTF8(font, at, (const UTF8*)text, length, mProfile->mFontColors, 9);
      }
      text = tab ? tab + 1 : nullptr;
   }
}

bool GuiTextListCtrl::onKeyDown(const GuiEvent& event)
{
   if (!isUsable())
      return true;
   const S32 count = S32(mList.size());
   const S32 row = mSelectedCell.y;
   S64 scroll = 0;
   switch (event.keyCode)
   {
   case KEY_RETURN:
      if (mAltConsoleCommand && mAltConsoleCommand[0])
         Con::evaluateScript(mAltConsoleCommand, false);
      return true;
   case KEY_LEFT:
   case KEY_UP:
      if (row > 0)
      {
         mSelectedCell.y = row - 1;
         scroll = -mCellSize.y;
      }
      break;
   case KEY_RIGHT:
   case KEY_DOWN:
      if (row < count - 1)
      {
         mSelectedCell.set(0, row + 1);
         scroll = mCellSize.y;
      }
      break;
   case KEY_HOME:
      if (count > 0)
      {
         mSelectedCell.set(0, 0);
         scroll = -(S64(mCellSize.y) * count + 1);
      }
      break;
   case KEY_END:
      if (count > 0)
      {
         mSelectedCell.set(0, count - 1);
         scroll = S64(mCellSize.y) * count + 1;
      }
      break;
   case KEY_DELETE:
      if (row >= 0 && row < count)
      {
         char id[16];
         std::snprintf(id, sizeof(id), "%d", mList[row].id);
         Con::executeMethodArgs(this, 2, "onDeleteKey", id);
      }
      return true;
   default:
      return Parent::onKeyDown(event);
   }
   markDirty();
   if (GuiScrollCtrl* parent = dynamic_cast<GuiScrollCtrl*>(parentControl()))
      parent->scrollDelta(0, S32(std::clamp<S64>(scroll, -0x7fffffff, 0x7fffffff)));
   return true;
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(GuiTextListCtrl, getSelectedId, S32, 2, 2, "() The id of the selected row, -1 when none.")
{
   return object->getSelectedId();
}

ConsoleMethod(GuiTextListCtrl, setSelectedById, void, 3, 3, "(id) Selects the first row with the id.")
{
   const S32 row = object->findEntryById(dAtoi(argv[2]));
   if (row != -1)
      object->setSelectedCell(0, row);
}

ConsoleMethod(GuiTextListCtrl, setSelectedRow, void, 3, 3, "(row) Selects the row; an invalid row clears the selection.")
{
   object->setSelectedCell(0, dAtoi(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, getSelectedRow, S32, 2, 2, "() The selected row, -1 when none.")
{
   return object->getSelectedCell().y;
}

ConsoleMethod(GuiTextListCtrl, clearSelection, void, 2, 2, "() Selects nothing.")
{
   object->setSelectedCell(-1, -1);
}

ConsoleMethod(GuiTextListCtrl, addRow, S32, 4, 5, "(id, text [, index]) Adds a row; returns the row count before.")
{
   const S32 before = object->rowCount();
   if (argc == 5)
      object->insertEntry(dAtoi(argv[2]), argv[3], dAtoi(argv[4]));
   else
      object->addEntry(dAtoi(argv[2]), argv[3]);
   return before;
}

ConsoleMethod(GuiTextListCtrl, setRowById, void, 4, 4, "(id, text) Sets the text of the row with the id, or adds it.")
{
   object->setEntry(dAtoi(argv[2]), argv[3]);
}

ConsoleMethod(GuiTextListCtrl, sort, void, 3, 4, "(column [, increasing]) Sorts the rows by a column's text.")
{
   object->sort(U32(dAtoi(argv[2])), argc == 4 ? dAtob(argv[3]) : true);
}

ConsoleMethod(GuiTextListCtrl, sortNumerical, void, 3, 4, "(column [, increasing]) Sorts the rows by a column's number.")
{
   object->sortNumerical(U32(dAtoi(argv[2])), argc == 4 ? dAtob(argv[3]) : true);
}

ConsoleMethod(GuiTextListCtrl, clear, void, 2, 2, "() Removes every row.")
{
   object->clear();
}

ConsoleMethod(GuiTextListCtrl, rowCount, S32, 2, 2, "() The number of rows.")
{
   return object->rowCount();
}

ConsoleMethod(GuiTextListCtrl, getRowId, S32, 3, 3, "(row) The id of the row, -1 when there is no such row.")
{
   const U32 row = U32(dAtoi(argv[2]));
   return row < U32(object->rowCount()) ? object->entryAt(S32(row)).id : -1;
}

ConsoleMethod(GuiTextListCtrl, getRowTextById, const char*, 3, 3, "(id) The text of the first row with the id.")
{
   const S32 row = object->findEntryById(dAtoi(argv[2]));
   return row == -1 ? "" : object->entryAt(row).text.c_str();
}

ConsoleMethod(GuiTextListCtrl, getRowNumById, S32, 3, 3, "(id) The index of the first row with the id, -1 when none.")
{
   return object->findEntryById(dAtoi(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, getRowText, const char*, 3, 3, "(row) The text of the row.")
{
   const U32 row = U32(dAtoi(argv[2]));
   return row < U32(object->rowCount()) ? object->entryAt(S32(row)).text.c_str() : "";
}

ConsoleMethod(GuiTextListCtrl, removeRowById, void, 3, 3, "(id) Removes the first row with the id.")
{
   object->removeEntryById(dAtoi(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, removeRow, void, 3, 3, "(row) Removes the row.")
{
   object->removeEntry(dAtoi(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, scrollVisible, void, 3, 3, "(row) Scrolls the row into view.")
{
   object->scrollCellVisible(0, dAtoi(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, findTextIndex, S32, 3, 3, "(text) The first row whose text is this, -1 when none.")
{
   return object->findEntryByText(argv[2]);
}

ConsoleMethod(GuiTextListCtrl, setRowActive, void, 4, 4, "(id, active) Makes the row with the id active or inactive.")
{
   object->setEntryActive(dAtoi(argv[2]), dAtob(argv[3]));
}

ConsoleMethod(GuiTextListCtrl, isRowActive, bool, 3, 3, "(id) Whether the row with the id is active.")
{
   return object->isEntryActive(dAtoi(argv[2]));
}
