// PopupMenu: script-built native menus, their item ids and the selection callbacks.
#include "platform/popupMenu.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "platform/platformString.h"
#include "platform/platformWindow.h"
#include "util/messaging/message.h"

#include "platformLinux/linuxSDL.h"
#include <string>

// Building calls go straight to a native menu, while the object keeps what routing a choice needs:
// a block of item ids and the set of submenus. A chosen id is passed down the submenu tree, with
// canHandleID picking the branch, until handleSelect reaches the menu that owns it and calls the
// script with position and text. The native menu is made in onAdd, so items can be inserted only
// once the object is registered. A menu owns the submenus in its set and deletes them with itself.
IMPLEMENT_CONOBJECT(PopupMenu);

// Counts up and takes no number back when a menu dies, so a later menu does not reuse the id block
// of an earlier one.
S32 PopupMenu::smNextMenuNumber = 0;

namespace
{
   /// Submenus may be nested into each other by scripts: walks stop at this depth.
   const U32 kMaxMenuDepth = 32;
}

PopupMenu::PopupMenu() : SimObject(LinkClassName | LinkSuperClassName)
{
   // The number fixes the id block: menu 3 owns 300 to 399 and hands out 301 to 399.
   mMenuNumber = smNextMenuNumber++;
   SimSet* set = new SimSet;
   set->registerObject();
   mSubMenus = set;
}

PopupMenu::~PopupMenu()
{
   // Deleting a submenu can run script code that deletes its siblings or this set. The loop
   // therefore walks a snapshot and checks both the set and the membership before it touches each
   // entry.
   if (SimSet* set = mSubMenus.getObject())
   {
      // Deleting a menu deletes the menus it opens.
      for (SimObject* sub : set->snapshot())
         if (mSubMenus.isValid() && set->isMember(sub))
            sub->deleteObject();
      if (mSubMenus.isValid())
         set->deleteObject();
   }
   Platform::destroyMenu(mMenu);
   mMenu = nullptr;
   leaveAllQueues();
}

void PopupMenu::initPersistFields()
{
   Parent::initPersistFields();
   addField("isPopup", TypeBool, Offset(mIsPopup, PopupMenu), "true for a popup menu, false for a menu of the menu bar");
}

bool PopupMenu::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Made here and not in the constructor because isPopup is a script field that is set in
   // between. Changing the field later does not change the native menu.
   mMenu = Platform::createMenu(mIsPopup);
   // The native menu exists by now, so the script's onAdd can already insert items.
   Con::executeMethodArgs(this, 1, "onAdd");
   return true;
}

void PopupMenu::onRemove()
{
   Con::executeMethodArgs(this, 1, "onRemove");
   // The bar entry carries a pointer to this object as its data, so it has to go before the object
   // does.
   removeFromMenuBar();
   Parent::onRemove();
}

bool PopupMenu::onMessageReceived(const char* queue, const char* event, const char* data)
{
   return dAtob(Con::executeMethodArgs(this, 4, "onMessageReceived", queue, event, data));
}

bool PopupMenu::onMessageObjectReceived(const char* queue, Message* msg)
{
   // The script method is the same as for plain messages, but it gets the message object's id, or
   // 0 for null, in place of the event name, and no data argument.
   std::string id = msg ? msg->formatIdText() : "0";
   return dAtob(Con::executeMethodArgs(this, 3, "onMessageReceived", queue, id.c_str()));
}

S32 PopupMenu::nextItemId()
{
   // The 100th insertion would take the first id of the next menu.
   if (mItemCounter >= IdsPerMenu - 1)
      return -1;
   // Items and submenus share the counter, and removing an item does not lower it. Menu 2 hands
   // out 201 to 299 over its whole life and then returns -1.
   return mMenuNumber * IdsPerMenu + ++mItemCounter;
}

S32 PopupMenu::insertItem(S32 pos, const char* title, const char* accelerator)
{
   // Title and accelerator are joined by a tab, as in "Open", tab, "Ctrl+O". With an empty title
   // the text stays empty and the accelerator is dropped.
   std::string text;
   if (title && title[0])
      text = std::string(title) + "\t" + (accelerator ? accelerator : "");
   const S32 id = nextItemId();
   if (id < 0 || !Platform::insertMenuItem(mMenu, pos, id, text.c_str()))
      return -1;
   Platform::redrawMenuBar();
   return id;
}

void PopupMenu::removeItem(S32 pos)
{
   // The submenu is found through the native item's data, so this must happen before the item is
   // removed. The submenu object lives on, but this menu no longer routes to it or deletes it.
   if (mSubMenus.isValid() && Platform::getMenuItemSubMenu(mMenu, pos))
      if (SimObject* sub = Platform::getMenuItemData(mMenu, pos))
         mSubMenus->removeObject(sub);
   Platform::removeMenuItem(mMenu, pos);
   Platform::redrawMenuBar();
}

S32 PopupMenu::insertSubMenu(S32 pos, const char* title, PopupMenu* subMenu)
{
   if (!subMenu)
   {
      Con::printError("PopupMenu::insertSubMenu - Invalid PopupMenu object specified for submenu");
      return -1;
   }
   if (mSubMenus.isNull())
   {
      SimSet* set = new SimSet;
      set->registerObject();
      mSubMenus = set;
   }
   if (mSubMenus->isMember(subMenu))
   {
      Con::printError("PopupMenu::insertSubMenu - Attempting to add submenu twice");
      return -1;
   }
   // Asks the candidate about the first id of this menu's block. For menu 4 that is 400, which the
   // candidate accepts if it is menu 4 itself or has menu 4 somewhere below it.
   if (subMenu->canHandleID(mMenuNumber * IdsPerMenu))
   {
      // A menu that opens itself would never end a walk through its submenus.
      Con::printError("PopupMenu::insertSubMenu - Invalid PopupMenu object specified for submenu");
      return -1;
   }
   const S32 id = nextItemId();
   if (id < 0 || !Platform::insertMenuItem(mMenu, pos, id, title ? title : "", subMenu->getNativeMenu(), subMenu))
      return -1;
   // Added only after the native insertion worked, so a failed call leaves no submenu in the set
   // without an item that opens it.
   mSubMenus->addObject(subMenu);
   Platform::redrawMenuBar();
   return id;
}

void PopupMenu::enableItem(S32 pos, bool enabled)
{
   Platform::enableMenuItem(mMenu, pos, enabled);
}

void PopupMenu::checkItem(S32 pos, bool checked)
{
   Platform::checkMenuItem(mMenu, pos, checked);
}

void PopupMenu::checkRadioItem(S32 firstPos, S32 lastPos, S32 checkPos)
{
   Platform::checkMenuRadioItem(mMenu, firstPos, lastPos, checkPos);
}

bool PopupMenu::isItemChecked(S32 pos)
{
   return Platform::isMenuItemChecked(mMenu, pos);
}

void PopupMenu::attachToMenuBar(S32 pos, const char* title)
{
   if (!Platform::getMenuBar())
      Platform::attachMenuBar();
   // The entry's id is the bare menu number; its data pointer is what removeFromMenuBar later
   // searches for.
   Platform::insertMenuItem(Platform::getMenuBar(), pos, mMenuNumber, title ? title : "", mMenu, this);
   Platform::redrawMenuBar();
}

void PopupMenu::removeFromMenuBar()
{
   Platform::NativeMenu* bar = Platform::getMenuBar();
   const S32 count = Platform::getMenuItemCount(bar);
   for (S32 i = 0; i < count; i++)
      if (Platform::getMenuItemData(bar, i) == this)
      {
         Platform::removeMenuItem(bar, i);
         Platform::redrawMenuBar();
         return;
      }
}

void PopupMenu::showPopup(S32 x, S32 y)
{
   S32 sx, sy;
   SDL_Window* window = Platform::getMainWindow();
   // Only the pair -1, -1 means the cursor. A script call with x alone leaves y at -1, which then
   // counts as a real coordinate.
   if (x == -1 && y == -1)
      SDL_GetGlobalMouseState(&sx, &sy);
   else
   {
      S32 wx = 0, wy = 0;
      if (window)
         SDL_GetWindowPosition(window, &wx, &wy);
      // Client to screen: with the window at 100, 50 and a menu bar 20 high, the point 10, 10
      // becomes 110, 80.
      sx = wx + x;
      sy = wy + y + Platform::getMenuBarHeight();
   }
   // The old state is put back at the end instead of false, because the cursor may already have
   // been released before the popup opened.
   const bool released = Platform::isCursorReleased();
   Platform::setCursorReleased(true);
   // The menu object may be deleted while the popup is open, so the choice is delivered only if
   // the reference still finds it.
   SimObjectRef self(this);
   const S32 id = Platform::trackPopupMenu(mMenu, sx, sy);
   if (id != 0 && self.getObject())
      handleSelect(id);
   Platform::setCursorReleased(released);
}

bool PopupMenu::canHandleID(S32 id, U32 depth)
{
   // The whole block counts, including ids not handed out yet, so true does not promise that such
   // an item exists.
   if (ownsId(id))
      return true;
   if (depth >= kMaxMenuDepth || mSubMenus.isNull())
      return false;
   for (SimObject* obj : mSubMenus->snapshot())
      if (PopupMenu* sub = dynamic_cast<PopupMenu*>(obj))
         if (sub->canHandleID(id, depth + 1))
            return true;
   return false;
}

bool PopupMenu::handleSelect(S32 id, U32 depth)
{
   // Submenus go first, and the first one that accepts the id gives the final answer. The menu's
   // own items are searched only when none does.
   if (depth < kMaxMenuDepth && mSubMenus.isValid())
      for (SimObject* obj : mSubMenus->snapshot())
         if (PopupMenu* sub = dynamic_cast<PopupMenu*>(obj))
            if (sub->canHandleID(id, depth + 1))
               return sub->handleSelect(id, depth + 1);

   // The id is turned back into a position by searching, since the script is told the item's
   // current position, not its id.
   const S32 count = Platform::getMenuItemCount(mMenu);
   for (S32 pos = 0; pos < count; pos++)
   {
      if (Platform::getMenuItemId(mMenu, pos) != id)
         continue;
      if (!Platform::isMenuItemEnabled(mMenu, pos))
         return false;
      // Interned so that the text stays valid even if the callback changes or removes the item.
      const char* text = StringTable->insert(Platform::getMenuItemText(mMenu, pos));
      char posText[16];
      dSprintf(posText, sizeof(posText), "%d", pos);
      return dAtob(Con::executeMethodArgs(this, 3, "onSelectItem", posText, text));
   }
   Con::printError("PopupMenu::handleSelect - Could not find menu item position for ID %d ... this shouldn't happen!", id);
   return false;
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(PopupMenu, insertItem, S32, 3, 5, "(pos[, title][, accelerator])")
{
   return object->insertItem(dAtoi(argv[2]), argc > 3 ? argv[3] : "", argc > 4 ? argv[4] : "");
}

ConsoleMethod(PopupMenu, removeItem, void, 3, 3, "(pos)")
{
   object->removeItem(dAtoi(argv[2]));
}

ConsoleMethod(PopupMenu, insertSubMenu, S32, 5, 5, "(pos, title, subMenu)")
{
   // An unknown name or an object of another class ends up as null here, which insertSubMenu
   // reports as an error.
   PopupMenu* sub = dynamic_cast<PopupMenu*>(Sim::findObject(argv[4]));
   return object->insertSubMenu(dAtoi(argv[2]), argv[3], sub);
}

ConsoleMethod(PopupMenu, enableItem, void, 4, 4, "(pos, enabled)")
{
   object->enableItem(dAtoi(argv[2]), dAtob(argv[3]));
}

ConsoleMethod(PopupMenu, checkItem, void, 4, 4, "(pos, checked)")
{
   object->checkItem(dAtoi(argv[2]), dAtob(argv[3]));
}

ConsoleMethod(PopupMenu, checkRadioItem, void, 5, 5, "(firstPos, lastPos, checkPos)")
{
   object->checkRadioItem(dAtoi(argv[2]), dAtoi(argv[3]), dAtoi(argv[4]));
}

ConsoleMethod(PopupMenu, isItemChecked, bool, 3, 3, "(pos)")
{
   return object->isItemChecked(dAtoi(argv[2]));
}

ConsoleMethod(PopupMenu, attachToMenuBar, void, 4, 4, "(pos, title)")
{
   object->attachToMenuBar(dAtoi(argv[2]), argv[3]);
}

ConsoleMethod(PopupMenu, removeFromMenuBar, void, 2, 2, "()")
{
   object->removeFromMenuBar();
}

ConsoleMethod(PopupMenu, showPopup, void, 2, 4, "([x, y])")
{
   const S32 x = argc > 2 ? dAtoi(argv[2]) : -1;
   const S32 y = argc > 3 ? dAtoi(argv[3]) : -1;
   object->showPopup(x, y);
}

#ifdef ORVANE_TEST_SEAMS
ConsoleFunction(testSeamSelectMenuItem, void, 2, 2, "(id) Test builds: delivers a menu command with the id, as a chosen menu-bar item does.")
{
   Platform::handleMenuCommand(dAtoi(argv[1]));
}

ConsoleFunction(testSeamPopupAnswer, void, 2, 2, "(id) Test builds: popup menus answer with the id without being shown (-1: shown).")
{
   Platform::setPopupMenuAnswer(dAtoi(argv[1]));
}
#endif
