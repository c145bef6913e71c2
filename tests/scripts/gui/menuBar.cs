// The menu bar's script methods without a window: every refusal and not-found message,
// menus and items named by id or by text, and two items of one text.
%bar = new GuiMenuBar();

// Digit-led texts are refused; ids name menus and items.
%bar.addMenu("1File", 1);
%bar.addMenu("File", 5);
%bar.addMenu("Edit", 6);
%bar.setMenuText(5, "2nd");
%bar.setMenuText(5, "Document");
%bar.setMenuText("file", "Nothing");
%bar.addMenuItem("Document", "9Open", 10);
%bar.addMenuItem("Nowhere", "Open", 10);
%bar.addMenuItem("document", "Open", 10, "ctrl o");
%bar.addMenuItem(5, "Dup", 11);
%bar.addMenuItem(5, "Dup", 12, "", 1);
%bar.addMenuItem(5, "-", 13);
%bar.setMenuItemEnable(5, "open", 0);
%bar.setMenuItemEnable(5, 10, 1);
%bar.setMenuItemEnable(7, 10, 1);
%bar.setMenuItemEnable(5, "Close", 1);

// Two items of one text: the first is found, then the second.
echo("-- duplicates");
%bar.setMenuItemText(5, "Dup", "First");
%bar.setMenuItemText(5, "Dup", "Second");
%bar.setMenuItemText(5, "Dup", "Third");
%bar.setMenuItemText(5, 11, "3rd");
%bar.setMenuItemText(5, 12, "Twelve");
%bar.setMenuItemText("Nowhere", 12, "Twelve");

echo("-- every other message");
%bar.setMenuItemChecked("Nowhere", 10, 1);
%bar.setMenuItemChecked(5, 99, 1);
%bar.setMenuBitmapIndex("Nowhere", 1, 0, 1);
%bar.setMenuVisible("Nowhere", 1);
%bar.setMenuItemVisible("Nowhere", 10, 1);
%bar.setMenuItemVisible(5, 99, 1);
%bar.setMenuItemBitmap("Nowhere", 10, 1);
%bar.setMenuItemBitmap(5, 99, 1);
%bar.removeMenuItem("Nowhere", 10);
%bar.removeMenuItem(5, 99);
%bar.setMenuItemSubmenuState("Nowhere", 10, 1);
%bar.setMenuItemSubmenuState(5, 99, 1);
%bar.addSubmenuItem(5, 10, "4Recent", 20);
%bar.addSubmenuItem("Nowhere", 10, "Recent", 20);
%bar.addSubmenuItem(5, 99, "Recent", 20);
%bar.addSubmenuItem(5, 10, "Recent", 20);
%bar.clearSubmenuItems("Nowhere", 10);
%bar.clearSubmenuItems(5, 99);
%bar.clearSubmenuItems(5, 10);
%bar.setSubmenuItemChecked("Nowhere", 10, "Recent", 1);
%bar.setSubmenuItemChecked(5, 99, "Recent", 1);
%bar.setSubmenuItemChecked(5, 10, "Recent", 1);
%bar.setMenuItemSubmenuState(5, 10, 1);
%bar.addSubmenuItem(5, 10, "Recent", 20, "", 2);
%bar.addSubmenuItem(5, "open", "Older", 21);
%bar.setSubmenuItemChecked(5, 10, "recent", 1);
%bar.setSubmenuItemChecked(5, 10, 21, 1);
%bar.setSubmenuItemChecked(5, 10, "Newest", 1);
%bar.clearSubmenuItems(5, 10);
%bar.setSubmenuItemChecked(5, 10, "Recent", 1);

echo("-- silent removals");
%bar.clearMenuItems("Nowhere");
%bar.removeMenu("Nowhere");
%bar.removeMenuItem(5, "Open");
%bar.removeMenuItem(5, "Open");
%bar.clearMenuItems(5);
%bar.setMenuItemEnable(5, "Twelve", 1);
%bar.removeMenu("edit");
%bar.setMenuVisible("Edit", 1);
%bar.clearMenus();
%bar.setMenuVisible(5, 0);
%bar.setMenuMargins(4, 2, 3);
%bar.setCheckmarkBitmapIndex(2);
%bar.addMenu("Again", 5);
%bar.setMenuVisible(5, 0);
echo("padding " @ %bar.Padding);
%bar.delete();
quit();
