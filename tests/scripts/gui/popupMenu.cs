// Popup menus: item ids by menu number, item texts with accelerators, submenus, states,
// and the selection callback through the menu-command seam and the popup seam.
function PopupMenu::onSelectItem(%this, %pos, %text)
{
   echo(%this.getName() @ " selected " @ %pos @ " [" @ strreplace(%text, "\t", "<tab>") @ "]");
   return true;
}

new PopupMenu(FileMenu);
echo("ids: " @ FileMenu.insertItem(0, "Open", "Ctrl+O") SPC FileMenu.insertItem(1, "Save") SPC FileMenu.insertItem(2, "Quit", "Ctrl+Q"));
FileMenu.removeItem(2);
echo("after removal: " @ FileMenu.insertItem(2, "Exit"));
echo("separator: " @ FileMenu.insertItem(0));
FileMenu.removeItem(0);

FileMenu.attachToMenuBar(0, "File");
testSeamSelectMenuItem(1);
testSeamSelectMenuItem(4);

// A disabled item gives no callback; checking it enables it again.
FileMenu.enableItem(1, false);
testSeamSelectMenuItem(2);
FileMenu.checkItem(1, true);
echo("checked: " @ FileMenu.isItemChecked(1));
testSeamSelectMenuItem(2);
FileMenu.checkItem(1, false);
echo("checked: " @ FileMenu.isItemChecked(1));
FileMenu.checkRadioItem(0, 2, 2);
echo("radio: " @ FileMenu.isItemChecked(0) @ FileMenu.isItemChecked(1) @ FileMenu.isItemChecked(2));

// Submenus: their ids reach them through the parent.
new PopupMenu(RecentMenu) { isPopup = true; };
RecentMenu.insertItem(0, "a.txt");
echo("submenu: " @ FileMenu.insertSubMenu(3, "Recent", RecentMenu));
echo("twice: " @ FileMenu.insertSubMenu(4, "Recent", RecentMenu));
echo("not a menu: " @ FileMenu.insertSubMenu(4, "Bad", FileMenu.getId() + 1000));
echo("cycle: " @ RecentMenu.insertSubMenu(1, "Back", FileMenu));
testSeamSelectMenuItem(101);
testSeamSelectMenuItem(55);

// A popup answers through the seam.
new PopupMenu(Context) { isPopup = true; };
Context.insertItem(0, "Cut", "Ctrl+X");
testSeamPopupAnswer(201);
Context.showPopup();
Context.showPopup(10, 10);

// A menu takes 99 insertions; the 100th would take the next menu's first id.
for (%i = 0; %i < 98; %i++)
   %last = Context.insertItem(0, "x");
echo("last id: " @ %last @ ", refused: " @ Context.insertItem(0, "y"));

// Deleting a menu deletes its submenus and leaves the menu bar.
%recent = RecentMenu.getId();
FileMenu.delete();
echo("submenu gone: " @ !isObject(%recent));
testSeamSelectMenuItem(1);
quit();
