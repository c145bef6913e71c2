// The list box without a window: selections and their callbacks, the misuse warnings word
// for word, and the folder list's filters (TAB-separated patterns, case ignored).
function TestBox::onSelect(%this, %index, %text)
{
   echo("onSelect " @ %index @ " " @ %text);
}

function TestBox::onUnSelect(%this, %index, %text)
{
   echo("onUnSelect " @ %index @ " " @ %text);
}

%b = new GuiListBoxCtrl() { class = TestBox; };
for (%i = 0; %i < 8; %i++)
   %b.addItem("item" @ %i);
%b.setSelected(4);
%b.setSelected(1);
%b.setSelected(7);
echo("getSelectedItems [" @ %b.getSelectedItems() @ "] count " @ %b.getSelCount() @ " first " @ %b.getSelectedItem());
%b.setSelected(4, false);
echo("after deselect [" @ %b.getSelectedItems() @ "]");
%b.clearSelection();
echo("cleared [" @ %b.getSelectedItems() @ "]");
%b.setCurSelRange(5);
echo("range [" @ %b.getSelectedItems() @ "]");
%b.setCurSel(-1);
%b.setMultipleSelection(false);
%b.setCurSel(2);
%b.setCurSel(3);
echo("single [" @ %b.getSelectedItems() @ "]");

// Misuse: each prints its warning and changes nothing.
%b.setSelected(99);
%b.setSelected(-1, false);
%b.setCurSel(8);
echo("findItemText " @ %b.findItemText("") @ " " @ %b.findItemText("ITEM2") @ " " @ %b.findItemText("ITEM2", true));
%b.addItem("two numbers", "1 0");
%b.addItem("null colour", "-1 -1 -1");
%b.setItemColor(99, "1 0 0");
%b.setItemColor(0, "1 0");
%b.clearItemColor(-3);
echo("getItemText [" @ %b.getItemText(42) @ "]");
%b.setItemText(42, "x");
%b.deleteItem(8);
echo("count " @ %b.getItemCount());

// Insertion places; a deleted selected item leaves the selection.
%b.insertItem("first", -4);
%b.insertItem("last", 1000);
%b.setItemText(1, "renamed");
echo("texts " @ %b.getItemText(0) @ " " @ %b.getItemText(1) @ " " @ %b.getItemText(%b.getItemCount() - 1));
%b.deleteItem(4);
echo("after deleting the selected item [" @ %b.getSelectedItems() @ "] count " @ %b.getItemCount());
%b.clearItems();
echo("cleared count " @ %b.getItemCount());
%b.delete();

// The folder list over A.PNG, b.png and c.txt.
%f = new GuiDirectoryFileListCtrl();
echo("setPath missing " @ %f.setPath("missing"));
echo("setPath files " @ %f.setPath("files", "*.png"));
function names(%f)
{
   %s = "";
   for (%i = 0; %i < %f.getItemCount(); %i++)
      %s = %s @ %f.getItemText(%i) @ " ";
   return %s;
}
echo("*.png: " @ names(%f));
%f.setFilter("*.png *.txt");
echo("blank-separated: " @ names(%f));
%f.setFilter("*.png\t*.txt");
echo("TAB-separated: " @ names(%f));
%f.setCurSelRange(0, 2);
echo("getSelectedFiles [" @ %f.getSelectedFiles() @ "] getSelectedFile [" @ %f.getSelectedFile() @ "]");
echo("setPath / " @ %f.setPath("/files/"));
%f.delete();
new GuiDirectoryTreeCtrl(Tree);
echo("tree registered " @ isObject(Tree));
Tree.delete();
quit();
