#pragma once
// The text list: a one-column grid of text rows, each with the caller's id and an active
// flag, drawn as TAB-separated columns at the `columns` offsets, sortable by a column as
// text or as numbers. The cell width follows the parent scroll control or the widest row.
#include <string>
#include <vector>

#include "core/tVector.h"
#include "gui/controls/guiArrayCtrl.h"
#include "gui/controls/guiWidestRow.h"

class GuiTextListCtrl : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   struct Entry
   {
      std::string text;
      S32 id;
      bool active;
      S32 width;   ///< measured row width, -1 until measured
   };

   GuiTextListCtrl();
   DECLARE_CONOBJECT(GuiTextListCtrl);
   static void initPersistFields();

   // ---- new virtual operations
   virtual void setCellSize(const Point2I& size) { mCellSize = size; }
   virtual Point2I getCellSize() const { return mCellSize; }
   virtual void addEntry(S32 id, const char* text);
   /// Inserts before index (a negative index inserts first, one past the end appends).
   virtual void insertEntry(S32 id, const char* text, S32 index);
   virtual void removeEntry(S32 index);
   virtual void sort(U32 column, bool increasing = true);
   virtual void sortNumerical(U32 column, bool increasing = true);

   // ---- overrides
   void onRemove() override;
   bool onWake() override;
   const char* getValueText() override;
   void setValueText(const char* text) override;
   bool onKeyDown(const GuiEvent& event) override;
   void cellSelected(Point2I cell) override;
   void setGridSize(const Point2I& size) override;
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   // ---- operations
   S32 findEntryById(S32 id) const;
   S32 findEntryByText(const char* text) const;
   void removeEntryById(S32 id) { removeEntry(findEntryById(id)); }
   void setEntry(S32 id, const char* text);
   void setEntryActive(S32 id, bool active);
   bool isEntryActive(S32 id) const;
   void clear();
   const char* getSelectedText() const;
   S32 getSelectedId() const;
   /// The widest of the row's visible columns: offset plus text width, at least 1.
   S32 getRowWidth(const Entry& entry);

   S32 rowCount() const { return S32(mList.size()); }
   const Entry& entryAt(S32 row) const { return mList[row]; }

   bool mEnumerate;
   bool mResizeCell;
   bool mFitParentWidth;
   bool mClipColumnText;
   Vector<S32> mColumnOffsets;

protected:
   /// Sorts the rows by a key, keeping the selection on the row it named.
   void sortRows(U32 column, bool increasing, bool numeric);
   /// The widest row's width, measured only for rows not measured yet.
   S32 widestRow();
   /// A row new or changed (width -1): measured now when the kept widths allow.
   void measureNew(Entry& entry);
   /// A width no row holds any more (its row is gone or unmeasured again).
   void forgetWidth(S32 width);
   /// Every kept width goes (the font or the columns changed).
   void forgetAllWidths();

   std::vector<Entry> mList;
   GuiWidestRow mWidths;
   GFont* mMeasuredFont; ///< the font the kept widths belong to
   Vector<S32> mMeasuredColumns;
};
