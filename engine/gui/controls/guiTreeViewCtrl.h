#pragma once
// The tree view: a hierarchy of items shown as the rows of a one-column grid inside a scroll
// control. Items are script items (text and value given by scripts) or object items that
// mirror objects; an object item of a set is a virtual parent whose children are made from
// the set's members when it is expanded, which makes the control an object browser. Items
// keep their ids in a table with a free list (ids are recycled), the selection may name
// objects before their items exist, and an editable tree moves items (and the objects
// behind them, between and within their sets) by keys and by drag and drop.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gui/controls/guiArrayCtrl.h"

class GuiTreeViewCtrl : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   struct alignas(64) Item
   {
      enum ItemState : U32
      {
         Selected = 0x01,
         Expanded = 0x02,
         MouseOverBmp = 0x08,
         MouseOverText = 0x10,
         InspectorData = 0x20,
         VirtualParent = 0x40,
      };
      // (What a rebuild reads of every item comes first, in one cache line.)
      U32 mState = 0;
      S32 mId = 0;
      Item* mParent = nullptr;
      Item* mChild = nullptr;
      Item* mNext = nullptr;
      SimObjectPtr<SimObject> mObject;
      S32 mObjectId = 0;  ///< the object's id when the item was made
      S32 mTextWidth = -1;  ///< measured display text width, -1 until measured
      U16 mTabLevel = 0;
      bool mFree = false;            ///< on the free list (its table entry is empty)
      bool mInSelectedList = false;  ///< in the control's selected-item list
      // What an object item's width was measured from (interned names, the id).
      const char* mWidthName = nullptr;
      const char* mWidthInternal = nullptr;
      S32 mWidthObjectId = 0;
      S32 mIcon = 0;
      U32 mGeneration = 0;  ///< counts the record's uses, so a record made again is told apart
      Item* mLastChild = nullptr;  ///< kept with the links, so appending is quick
      Item* mPrevious = nullptr;
      GuiControlProfile* mProfile = nullptr;
      S8 mNormalImage = 0;
      S8 mExpandedImage = 0;
      std::string mText, mValue;

      bool isInspectorData() const { return mState & InspectorData; }
      bool isVirtualParent() const { return mState & VirtualParent; }
      bool isSelected() const { return mState & Selected; }
      SimObject* getObject() const { return mObject.getObject(); }
      /// Object items keep their expansion on the object, so it survives rebuilds.
      bool isExpanded() const;
      void setExpanded(bool expand);
      bool isParent() const;
      /// The display text: a script item's text, or "id: class - name" for an object.
      std::string getDisplayText() const;

      // Script data of script items and the object of object items; used on the other
      // kind they print an error and do nothing (getters answer "", 0 or null).
      const char* getText() const;
      const char* getValue() const;
      void setText(const char* text);
      void setValue(const char* value);
      S8 getNormalImage() const;
      S8 getExpandedImage() const;
      void setNormalImage(S8 image);
      void setExpandedImage(S8 image);
      SimObject* getInspectedObject() const;
      void setInspectedObject(SimObject* object);
   };

   enum HitFlags : U32
   {
      OnIndent = 0x01,
      OnImage = 0x02,
      OnText = 0x04,
      OnRow = 0x08,
   };
   enum TreeFlags : U32
   {
      RebuildVisible = 0x01,
      IsEditable = 0x04,
      ShowTreeLines = 0x08,
      BuildingVisTree = 0x10,
   };
   enum { MaxIcons = 32, DefaultIcon = 29 };
   enum DropBand { DropOnto = 0, DropAbove = 1, DropBelow = 2 };

   GuiTreeViewCtrl();
   ~GuiTreeViewCtrl() override;
   DECLARE_CONOBJECT(GuiTreeViewCtrl);
   static void initPersistFields();

   // ---- new virtual operations
   virtual bool onVirtualParentBuild(Item* item, bool force = false);
   virtual bool onVirtualParentExpand(Item* item);
   virtual bool onVirtualParentCollapse(Item* item);
   virtual void onItemSelected(Item* item);

   // ---- overrides
   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void beforeRender() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onMiddleMouseDown(const GuiEvent&) override {}
   bool onKeyDown(const GuiEvent& event) override;
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   // ---- items
   Item* getItem(S32 id) const;
   S32 insertItem(S32 parentId, const char* text, const char* value, const char* iconClass, S16 normalImage = 0,
                  S16 expandedImage = 0);
   bool removeItem(S32 id);
   bool editItem(S32 id, const char* text, const char* value);
   bool moveItemUp(S32 id);
   bool moveItemDown(S32 id);
   bool setItemExpanded(S32 id, bool expand);
   bool destroyChildren(Item* item) { return destroyChildren(item, true); }
   void destroyTree();
   void inspectObject(SimObject* object, bool okToEdit);
   S32 addInspectorDataItem(Item* parent, SimObject* object);
   bool buildIconTable(const char* icons);
   static S32 iconIndexForClass(const char* className);
   std::string getTextToRoot(S32 id, const char* delimiter);
   S32 findItemByName(const char* name) const;
   S32 findItemByObjectId(S32 objectId) const;
   bool scrollVisible(Item* item);
   bool scrollVisible(S32 id) { return scrollVisible(getItem(id)); }
   bool scrollVisibleByObjectId(S32 objectId);
   void buildVisibleTree(bool force = false);
   /// Rebuilds the visible rows when a change asked for it (before they are read).
   void flushRebuild();
   S32 getItemCount() const { return mItemCount; }
   Item* getFirstRootItem() const { return mRoot; }
   const std::vector<Item*>& getVisibleItems() const { return mVisibleItems; }
   /// The item's row in the visible list, -1 when it is not shown.
   S32 rowOf(const Item* item) const;
   const TextureRef& getIcon(S32 index) const { return mIconTable[index]; }
   bool isEditable() const { return mFlags & IsEditable; }

   // ---- selection
   // (Those answering bool answer false when a script callback deleted the control.)
   bool addSelection(S32 id);
   bool removeSelection(S32 id);
   bool setItemSelected(S32 id, bool select);
   bool clearSelection();
   bool deleteSelection();
   void lockSelection(bool lock);
   const std::vector<Item*>& getSelectedItems() const { return mSelectedItems; }
   const std::vector<S32>& getSelectedIds() const { return mSelected; }
   S32 getSelectedItem() const { return mSelectedItem; }
   S32 getInstantGroupItem() const { return mInstantGroup; }

   // ---- mouse and drag state (read by tests)
   /// The item under a screen point and where on its row the point lies (OnRow... flags).
   Item* hitTest(const Point2I& screenPoint, U32* flags);
   S32 getDropBand() const { return mDragMidPoint; }
   S32 getCurrentDragRow() const { return mCurrentDragCell; }

   // ---- persistent fields
   S32 mTabSize;
   S32 mTextOffset;
   bool mFullRowSelect;
   S32 mItemHeight;
   bool mDestroyOnSleep;
   bool mSupportMouseDragging;
   bool mMultipleSelections;
   bool mDeleteObjectAllowed;
   bool mDragToItemAllowed;

protected:
   Item* newItem(S32 icon);
   /// Frees the item; deleteObject false leaves an object item's object alone.
   void destroyItem(Item* item, bool deleteObject = true);
   /// False when a script run by an object's deletion deleted the control.
   bool destroyChildren(Item* item, bool deleteObjects);
   bool removeItem(Item* item, bool deleteObjects);
   /// Appends the item to the visible rows; true when its children follow.
   bool buildItem(Item* item, U32 level, bool force);
   void collectDescendants(Item* item, std::vector<Item*>* out) const;
   /// Selects a visible item whose id (an object item: its object's id) the selected-id
   /// list names.
   void syncItem(Item* item);
   /// Links an item as its parent's last child (or the last root without a parent).
   void appendChild(Item* parent, Item* item);
   void unlinkItem(Item* item);
   void linkAfter(Item* item, Item* sibling);
   void linkFirstChild(Item* item, Item* parent);
   void linkBefore(Item* item, Item* sibling);
   /// The set of the nearest object item at or above the item, or null.
   static SimSet* parentSetOf(Item* item);
   /// Moves the objects of the item's object-item descendants from one set to another.
   void moveSubtreeObjects(Item* item, SimSet* from, SimSet* to);
   /// The object of the item leaves its old set (order kept) and joins the new one.
   static void changeObjectSet(SimObject* object, SimSet* from, SimSet* to);
   /// The item's display text width, measured again when its text or object changed (or,
   /// with checkNames, its object's name or internal name).
   S32 itemTextWidth(Item* item, bool checkNames = true);
   S32 imageWidth(const Item* item) const;
   void selectedListAdd(Item* item);
   void selectedListRemove(Item* item);
   void selectedIdAdd(S32 id);
   void selectedIdRemove(S32 id);
   void clearSelectedIds();
   /// Fires a script callback; false when the script deleted the control.
   bool fire(const char* name, S32 argc, const char* a = nullptr, const char* b = nullptr, const char* c = nullptr);
   bool fireId(const char* name, S32 id);
   /// The first item showing the object, or null.
   Item* itemShowing(S32 objectId) const;
   bool selectedIdHas(S32 id) const;
   void callDefineIcons();
   void clearHover(S32 row);
   void dropSelection(Item* target, S32 band);
   bool moveSelectionTo(Item* from, Item* to);
   bool altKeyMove(U32 keyCode, Item* item);

   std::vector<Item*> mItems;
   std::vector<Item*> mItemFreeList;
   Item* mRoot;
   Item* mLastRoot;
   std::vector<Item*> mSpareItems;  ///< item records of a destroyed tree, kept for reuse
   static constexpr U32 ItemBlockSize = 256;
   std::vector<std::unique_ptr<Item[]>> mItemBlocks;  ///< every item record the control made
   U32 mItemBlockUsed = 0;
   S32 mItemCount;
   std::vector<Item*> mVisibleItems;
   std::vector<Item*> mSelectedItems;
   std::vector<S32> mSelected;
   std::unordered_map<S32, U32> mSelectedCounts;  ///< how often each id is in mSelected
   /// One bit for every id in mSelected by its low 16 bits (a bit may outlive its ids), so
   /// most ids a rebuild asks about are answered without the map.
   std::vector<U64> mSelectedBits;
   S32 mSelectedItem;
   S32 mInstantGroup;
   TextureRef mIconTable[MaxIcons];
   U32 mFlags;
   S32 mMaxWidth;
   // Drag state.
   S32 mCurrentDragCell;
   S32 mPreviousDragCell;
   S32 mDragMidPoint;
   S32 mLastDropRow;
   bool mMouseDragged;
   S32 mRebuildCounter;
   GFont* mMeasuredFont;  ///< the font the items' kept widths belong to
};
