#pragma once
// The menu bar drawn by the GUI: a row of menus, each with a drop-down list of items that may
// open a submenu, show check marks in check groups and bitmaps from the profile's bitmap array,
// and carry keyboard accelerators. An open drop-down is a canvas-wide background dialog holding
// a frame with the list, pushed one layer above the bar; a submenu is a second such layer.
// Scripts build the menus by id or text and hear the choices through onMenuSelect,
// onMenuItemSelect, onSubmenuSelect and onMouseInMenu.
#include <memory>
#include <string>
#include <vector>

#include "gui/containers/guiTickCtrl.h"
#include "gui/controls/guiTextListCtrl.h"

class GuiCanvas;
class GuiMenuBar;

/// The list of an open drop-down or submenu: rows are chosen on press or release, Return keeps
/// the current row, Escape closes without a choice.
class GuiMenuTextListCtrl : public GuiTextListCtrl
{
   typedef GuiTextListCtrl Parent;

public:
   GuiMenuTextListCtrl() : mMenuBar(nullptr), isSubmenu(false) {}
   DECLARE_CONOBJECT(GuiMenuTextListCtrl);

   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   void cellHighlighted(Point2I cell) override;
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;
   /// The cell size the bar set stays: the grid only sets the row count.
   void setGridSize(const Point2I& size) override;

   GuiMenuBar* mMenuBar;
   bool isSubmenu;

private:
   /// Selects the row under the mouse; true when a row was hit (the menu is then closed).
   bool chooseAt(const GuiEvent& event);
};

/// The canvas-wide layer behind an open drop-down: a press on it closes the menu without a
/// choice, moving over the bar switches to the menu under the mouse.
class GuiMenuBackgroundCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiMenuBackgroundCtrl() : mMenuBar(nullptr), mTextList(nullptr) {}
   DECLARE_CONOBJECT(GuiMenuBackgroundCtrl);

   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override { onMouseMove(event); }

   GuiMenuBar* mMenuBar;
   GuiMenuTextListCtrl* mTextList;
};

/// A submenu's layer: it holds only the points over its children, so presses beside the
/// submenu reach the drop-down's layer below.
class GuiSubmenuBackgroundCtrl : public GuiMenuBackgroundCtrl
{
   typedef GuiMenuBackgroundCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiSubmenuBackgroundCtrl);
   bool containsPoint(const Point2I& parentCoordPoint) override;
   /// The canvas gives presses to the top dialog: one beside the submenu goes on to the
   /// control under it in the drop-down's layer.
   void onMouseDown(const GuiEvent& event) override;
};

class GuiMenuBar : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   struct Menu;

   struct MenuItem
   {
      std::string text;
      S32 id = 0;
      std::string accelerator;   ///< empty: none
      S32 acceleratorIndex = -1;
      bool enabled = true;
      bool visible = true;
      S32 bitmapIndex = -1;
      S32 checkGroup = -1;
      bool isSubmenu = false;
      std::vector<std::unique_ptr<MenuItem>> submenuItems;
      Menu* submenuParentMenu = nullptr; ///< for submenu items: the menu holding their parent item
   };

   struct Menu
   {
      std::string text;
      S32 id = 0;
      RectI bounds;
      bool visible = true;
      S32 bitmapIndex = -1;
      bool bitmapOnly = false;
      bool drawBorder = true;
      std::vector<std::unique_ptr<MenuItem>> items;
   };
   typedef std::vector<std::unique_ptr<MenuItem>> ItemList;

   GuiMenuBar();
   ~GuiMenuBar() override;
   DECLARE_CONOBJECT(GuiMenuBar);
   static void initPersistFields();

   // ---- overrides
   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onRemove() override;
   void beforeRender() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void registerAcceleratorsRecursive() override;
   void onAcceleratorPress(U32 index) override;
   void onAction() override;
   void processTick() override { countHoverTick(); }

   // ---- menus and items
   Menu* findMenu(const char* idOrText);
   MenuItem* findMenuItem(Menu* menu, const char* idOrText);
   MenuItem* findSubmenuItem(MenuItem* item, const char* idOrText);
   Menu* addMenu(const char* text, S32 id);
   MenuItem* addMenuItem(Menu* menu, const char* text, S32 id, const char* accelerator, S32 checkGroup);
   MenuItem* addSubmenuItem(MenuItem* item, const char* text, S32 id, const char* accelerator, S32 checkGroup);
   void removeMenu(Menu* menu);
   void removeMenuItem(Menu* menu, MenuItem* item);
   void clearMenuItems(Menu* menu);
   void clearSubmenuItems(MenuItem* item);
   void clearMenus();
   /// Check marks: checking an item of a check group first unchecks the group's checked items.
   void setItemChecked(ItemList& list, MenuItem* item, bool checked);
   void setMenuText(Menu* menu, const char* text);
   void setMenuBitmapIndex(Menu* menu, S32 index, bool bitmapOnly, bool drawBorder);
   void setMenuVisible(Menu* menu, bool visible);
   void setMenuMargins(S32 horizontal, S32 vertical, S32 bitmapToText);
   void setCheckmarkBitmapIndex(S32 index) { mCheckmarkBitmapIndex = index; }
   S32 getCheckmarkBitmapIndex() const { return mCheckmarkBitmapIndex; }

   // ---- the open drop-down
   Menu* findHitMenu(const Point2I& screenPoint);
   void highlightMenuItem(S32 row);
   void openSubmenu();
   void closeSubmenu();
   /// Closes the drop-down (and submenu); selected rows choose their items.
   void closeMenu();
   /// Closes the drop-down without a choice and opens the menu under the mouse when it differs.
   void switchMenu(const Point2I& screenPoint);
   void countHoverTick();
   bool isMenuOpen() const { return mDropDownBackground.getObject() != nullptr; }
   GuiMenuTextListCtrl* getDropDown() const { return mDropDown.getObject(); }
   GuiMenuBackgroundCtrl* getDropDownBackground() const { return mDropDownBackground.getObject(); }
   GuiMenuTextListCtrl* getSubmenuList() const { return mSubmenuList.getObject(); }
   S32 getMaxBitmapWidth() const { return mMaxBitmapWidth; }
   S32 getMaxBitmapHeight() const { return mMaxBitmapHeight; }
   /// True when the profile's bitmap array holds the three images of that index.
   bool hasBitmapTriplet(S32 index) const;
   const std::vector<std::unique_ptr<Menu>>& menus() const { return mMenus; }

   S32 mPadding;

private:
   /// An item's choice copied out before callbacks run (they may change the menus).
   struct Choice
   {
      bool valid = false;
      std::string menuId, menuText, itemId, itemText;
   };
   Choice choiceOf(Menu* menu, MenuItem* item) const;
   /// The choice of the open submenu's row (none for -1).
   Choice submenuChoice(S32 row) const;
   void fireChoice(const Choice& choice);
   /// A callback with a menu's or item's id and text.
   void fireIdAndText(const char* callback, S32 id, const std::string& text);
   /// Registers a layer, its frame and list, pushes it above the bar and focuses the list.
   void pushLayer(GuiCanvas* canvas, GuiMenuBackgroundCtrl* background, GuiControl* frame, GuiMenuTextListCtrl* list);
   /// The row-th visible item of a list, or null.
   static MenuItem* visibleItem(const ItemList& list, S32 row);
   /// Builds a list with rows for the visible items; its background and frame (not yet placed).
   GuiMenuTextListCtrl* buildList(const ItemList& list, bool submenu, S32 cellHeight);
   /// The frame around a list at a screen point, the list at (3, 3) inside it.
   GuiControl* frameList(GuiMenuTextListCtrl* list, const Point2I& at);
   /// Pops and deletes a background layer with its frame and list.
   static void dropLayer(GuiControl* background);
   /// The layer open lists are pushed on: above the bar's own dialog.
   S32 popupLayer();
   /// Forgets pointers into a menu or item that is going.
   void forgetMenu(Menu* menu);
   void forgetItem(MenuItem* item);
   S32 textWidth(const std::string& text) const;
   S32 bitmapWidth(S32 index) const;
   void fireMouseInMenu(const char* flag);

   std::vector<std::unique_ptr<Menu>> mMenus;
   bool mMenusRevised;
   Menu* mMouseDownMenu;
   Menu* mMouseOverMenu;
   MenuItem* mSubmenuParentItem;
   SimObjectPtr<GuiMenuTextListCtrl> mDropDown;
   SimObjectPtr<GuiMenuBackgroundCtrl> mDropDownBackground;
   SimObjectPtr<GuiMenuTextListCtrl> mSubmenuList;
   SimObjectPtr<GuiSubmenuBackgroundCtrl> mSubmenuBackground;
   S32 mNextAcceleratorIndex;
   S32 mMaxBitmapWidth, mMaxBitmapHeight;
   S32 mCheckmarkBitmapIndex;
   S32 mHorizontalMargin, mVerticalMargin, mBitmapToTextSpacing;
   S32 mHoverTicks;
   bool mMouseInMenu;
   S32 mTicksBeforeMouseInMenu;
};
