#pragma once
// PopupMenu: the script object of one native menu, a popup (context) menu or a pull-down
// menu of the main window's menu bar. A chosen item is reported to "onSelectItem".
#include "console/simBase.h"
#include "platform/platformMenu.h"
#include "util/messaging/dispatcher.h"

class PopupMenu : public SimObject, public virtual Dispatcher::IMessageListener
{
   typedef SimObject Parent;

public:
   /// Ids a menu gives its items: menu number x 100 + 1 ... + 99.
   enum { IdsPerMenu = 100 };

   PopupMenu();
   ~PopupMenu() override;
   DECLARE_CONOBJECT(PopupMenu);
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;

   bool onMessageReceived(const char* queue, const char* event, const char* data) override;
   bool onMessageObjectReceived(const char* queue, Message* msg) override;

   /// The new item's id, or -1.
   S32 insertItem(S32 pos, const char* title, const char* accelerator);
   void removeItem(S32 pos);
   S32 insertSubMenu(S32 pos, const char* title, PopupMenu* subMenu);
   void enableItem(S32 pos, bool enabled);
   void checkItem(S32 pos, bool checked);
   void checkRadioItem(S32 firstPos, S32 lastPos, S32 checkPos);
   bool isItemChecked(S32 pos);
   void attachToMenuBar(S32 pos, const char* title);
   void removeFromMenuBar();
   /// At the cursor (x and y -1) or at a point of the window's client area.
   void showPopup(S32 x = -1, S32 y = -1);

   /// True when the id is one of this menu's or of its submenus' (recursively).
   bool canHandleID(S32 id, U32 depth = 0);
   /// Reports the item with the id to "onSelectItem"; false for a disabled item.
   bool handleSelect(S32 id, U32 depth = 0);

   Platform::NativeMenu* getNativeMenu() const { return mMenu; }
   S32 getMenuNumber() const { return mMenuNumber; }
   SimSet* getSubMenus() const { return mSubMenus.getObject(); }

#ifdef ORVANE_TEST_SEAMS
   /// Test builds: the next menu number (so a test can start from menu number 0).
   static void resetMenuNumbers() { smNextMenuNumber = 0; }
#endif

protected:
   bool mIsPopup = false;
   Platform::NativeMenu* mMenu = nullptr;
   S32 mMenuNumber = 0;
   S32 mItemCounter = 0;
   /// A registered set: scripts can reach it, so it is held by a reference that clears.
   SimObjectPtr<SimSet> mSubMenus;

   static S32 smNextMenuNumber;

   /// The next item id, or -1 once the menu has given out all of its ids.
   S32 nextItemId();
   bool ownsId(S32 id) const { return id >= mMenuNumber * IdsPerMenu && id < (mMenuNumber + 1) * IdsPerMenu; }
};
