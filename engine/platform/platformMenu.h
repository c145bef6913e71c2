#pragma once
// Native menus: a popup (context) menu or a pull-down menu of the main window's menu bar.
// Items are kept by position; each has an id, a text, and may open a submenu and carry
// item data (the script object that owns the submenu or the menu-bar entry).
#include "platform/types.h"

class SimObject;

namespace Platform
{
   struct NativeMenu;

   NativeMenu* createMenu(bool popup);
   void destroyMenu(NativeMenu* menu);

   /// Inserts before position pos (at the end when pos is past it); an empty text makes a
   /// separator. False when the menu is not valid.
   bool insertMenuItem(NativeMenu* menu, S32 pos, S32 id, const char* text,
                       NativeMenu* subMenu = nullptr, SimObject* data = nullptr);
   bool removeMenuItem(NativeMenu* menu, S32 pos);
   S32 getMenuItemCount(NativeMenu* menu);
   /// -1 when there is no item at pos.
   S32 getMenuItemId(NativeMenu* menu, S32 pos);
   /// Null when there is no item at pos.
   const char* getMenuItemText(NativeMenu* menu, S32 pos);
   NativeMenu* getMenuItemSubMenu(NativeMenu* menu, S32 pos);
   SimObject* getMenuItemData(NativeMenu* menu, S32 pos);
   bool isMenuItemEnabled(NativeMenu* menu, S32 pos);
   void enableMenuItem(NativeMenu* menu, S32 pos, bool enabled);
   /// Sets the item's whole state: checked or plain (enabled, unchecked).
   void checkMenuItem(NativeMenu* menu, S32 pos, bool checked);
   /// Checks the item at checkPos as a radio item and clears the others of the range.
   void checkMenuRadioItem(NativeMenu* menu, S32 first, S32 last, S32 checkPos);
   bool isMenuItemChecked(NativeMenu* menu, S32 pos);
   /// Forgets every item data pointing at the object (it is going away).
   void clearMenuItemData(NativeMenu* menu, SimObject* data);

   /// The main window's menu bar: made and attached by attachMenuBar (the client area
   /// keeps its size), null until then.
   NativeMenu* getMenuBar();
   void attachMenuBar();
   void destroyMenuBar();
   void redrawMenuBar();
   /// Height of the strip the menu bar takes above the client area (0 without one).
   S32 getMenuBarHeight();

   /// Shows a popup menu at the screen position and returns the chosen item's id (0 when
   /// nothing was chosen). Modal.
   S32 trackPopupMenu(NativeMenu* menu, S32 x, S32 y);
   /// A menu command from the menu bar: offered to every menu-bar entry's menu.
   void handleMenuCommand(S32 id);

#ifdef ORVANE_TEST_SEAMS
   /// Test seam: trackPopupMenu answers with this id without showing the menu (-1: show it).
   void setPopupMenuAnswer(S32 id);
#endif
}
