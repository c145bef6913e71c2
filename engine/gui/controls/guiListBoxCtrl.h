#pragma once
// The list box: a vertical list of text items, each optionally marked by a small colour box,
// with single or multiple selection by mouse (Ctrl toggles, Shift selects a range). It sizes
// itself to its items and sits in a scroll control. The folder list fills it with the files
// of one folder that match a filter.
#include <memory>
#include <vector>

#include "gui/controls/guiWidestRow.h"
#include "gui/core/guiControl.h"

class GuiListBoxCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   struct LBItem
   {
      StringTableEntry itemText;
      bool isSelected;
      uintptr_t itemData;
      ColorF color;
      bool hasColor;
      S32 width;   ///< measured text width, -1 until measured
   };

   GuiListBoxCtrl();
   ~GuiListBoxCtrl() override;
   DECLARE_CONOBJECT(GuiListBoxCtrl);
   static void initPersistFields();

   virtual void onRenderItem(RectI itemRect, LBItem* item);

   void followParentResize(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;

   void addSelection(LBItem* item, S32 index);
   void removeSelection(LBItem* item, S32 index);
   void clearSelection();
   S32 getSelectedItem() const;
   S32 findItemText(const char* text, bool caseSensitive) const;
   void setCurSel(S32 index);
   void setCurSelRange(S32 start, S32 stop);
   /// Inserts before index (a negative index inserts first, past the end appends); -1 when refused.
   S32 insertItem(const char* text, S32 index, const ColorF* color = nullptr);
   S32 addItem(const char* text, const ColorF* color = nullptr) { return insertItem(text, getItemCount(), color); }
   void deleteItem(S32 index);
   void clearItems();
   void setItemColor(S32 index, const ColorF& color);
   void clearItemColor(S32 index);
   const char* getItemText(S32 index) const;
   void setItemText(S32 index, const char* text);
   void updateSize();

   S32 getItemCount() const { return S32(mItems.size()); }
   S32 getSelCount() const { return S32(mSelectedItems.size()); }
   LBItem* itemAt(S32 index) const { return mItems[index].get(); }
   const Point2I& getItemSize() const { return mItemSize; }
   /// The indexes of the selected items in list order.
   std::vector<S32> selectedIndexes() const;

   bool mMultipleSelections;
   bool mFitParentWidth;

protected:
   S32 indexOf(const LBItem* item) const;
   void measure(LBItem& item);
   S32 widestItem();

   std::vector<std::unique_ptr<LBItem>> mItems;
   std::vector<LBItem*> mSelectedItems;   ///< newest first
   Point2I mItemSize;
   LBItem* mLastClickItem;
   Resource<GFont> mFont;
   GFont* mMeasuredFont;
   GuiWidestRow mWidths;
};

class GuiDirectoryFileListCtrl : public GuiListBoxCtrl
{
   typedef GuiListBoxCtrl Parent;

public:
   GuiDirectoryFileListCtrl();
   DECLARE_CONOBJECT(GuiDirectoryFileListCtrl);

   bool onWake() override;
   void onMouseDown(const GuiEvent& event) override;

   /// Lists path (under the working folder) with the filter; false when it is no folder.
   bool setCurrentPath(const char* path, const char* filter);
   /// Lists the folder again: every file whose name matches one of the filter's
   /// TAB-separated patterns, ignoring case.
   void update();
   void setFilter(const char* filter) { mFilter = StringTable->insert(filter); }

   StringTableEntry mFilePath;
   StringTableEntry mFilter;
};

/// Registered so that GUI files naming it load; it cannot be shown (its wake fails).
class GuiDirectoryTreeCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiDirectoryTreeCtrl);
   bool onWake() override { return false; }
};
