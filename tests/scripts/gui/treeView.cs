// The tree view without a window: item ids and their reuse, the accessors and their errors,
// bad ids, moving items, the object browser over a group (members added once, selection of
// objects before their items exist, deleting the selection) and the selection callbacks.
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; };

function kids(%t, %item)
{
   %s = "";
   for (%c = %t.getChild(%item); %c != 0; %c = %t.getNextSibling(%c))
      %s = %s @ %t.getItemText(%c) @ " ";
   return %s;
}

function roots(%t)
{
   %s = "";
   for (%c = %t.getFirstRootItem(); %c != 0; %c = %t.getNextSibling(%c))
      %s = %s @ %t.getItemText(%c) @ " ";
   return %s;
}

function members(%set)
{
   %s = "";
   for (%i = 0; %i < %set.getCount(); %i++)
      %s = %s @ %set.getObject(%i).getName() @ " ";
   return %s;
}

// ---- script items
%t = new GuiTreeViewCtrl(T);
echo("ids " @ %t.insertItem(0, "A", "va", "") SPC %t.insertItem(0, "B", "vb", "") SPC %t.insertItem(1, "C", "vc", ""));
echo("roots " @ roots(%t) @ "| children of A " @ kids(%t, 1) @ "| count " @ %t.getItemCount());
echo("text to root [" @ %t.getTextToRoot(3, "/") @ "] parent " @ %t.getParent(3) @ " prev " @ %t.getPrevSibling(2));
echo("value " @ %t.getItemValue(3) @ ", by name " @ %t.findItemByName("C") SPC %t.findItemByName("c") SPC %t.findItemByName("none"));
echo("remove 1: " @ %t.removeItem(1) @ ", count " @ %t.getItemCount() @ ", roots " @ roots(%t));
echo("reused ids " @ %t.insertItem(0, "D", "", "") SPC %t.insertItem(0, "E", "", "") SPC %t.insertItem(0, "F", "", ""));
echo("roots " @ roots(%t));

// Bad ids: 0, -1, the largest id, freed ids.
%t.removeItem(5);
%ids = "0 -1 2147483647 5";
for (%w = 0; %w < getWordCount(%ids); %w++)
{
   %id = getWord(%ids, %w);
   echo("-- id " @ %id);
   echo("text [" @ %t.getItemText(%id) @ "] value [" @ %t.getItemValue(%id) @ "] child " @ %t.getChild(%id) @
        " parent " @ %t.getParent(%id) @ " next " @ %t.getNextSibling(%id) @ " prev " @ %t.getPrevSibling(%id));
   echo("edit " @ %t.editItem(%id, "x", "y") @ " expand " @ %t.expandItem(%id) @ " select " @ %t.selectItem(%id) @
        " root [" @ %t.getTextToRoot(%id, "/") @ "]");
   %t.moveItemUp(%id);
   %t.moveItemDown(%id);
   echo("insert under it " @ %t.insertItem(%id, "x", "", ""));
}
echo("remove freed " @ %t.removeItem(5) @ ", count " @ %t.getItemCount());

// Moving: the first child has no previous sibling, the last no next one, a root cannot move up.
%t.clear();
%r = %t.insertItem(0, "R", "", "");
%a = %t.insertItem(%r, "a", "", "");
%b = %t.insertItem(%r, "b", "", "");
%c = %t.insertItem(%r, "c", "", "");
%t.moveItemDown(%a);
%t.moveItemUp(%c);
echo("moved: " @ kids(%t, %r));
%t.moveItemUp(%b);
%t.moveItemDown(%a);
%t.moveItemUp(%r);
echo("after bad moves: " @ kids(%t, %r));
echo("edit " @ %t.editItem(%c, "cc", "vcc") @ " -> " @ %t.getItemText(%c) @ " " @ %t.getItemValue(%c));
echo("select by value:");
%t.addChildSelectionByValue(%r, "VCC");
echo("selected " @ %t.getSelectedItemList() @ "count " @ %t.getSelectedItemsCount());
%t.removeChildSelectionByValue(%r, "vcc");
echo("selected [" @ %t.getSelectedItemList() @ "] count " @ %t.getSelectedItemsCount());
%t.removeAllChildren(%r);
echo("after removeAllChildren: count " @ %t.getItemCount() @ " child " @ %t.getChild(%r));

// Ids are S32: 40,000 items take ids up to 40,000.
%t.clear();
for (%i = 0; %i < 40000; %i++)
   %last = %t.insertItem(0, "n", "", "");
echo("40000 inserts: last id " @ %last @ ", count " @ %t.getItemCount() @ ", item 40000 [" @ %t.getItemText(40000) @ "]");
%t.clear();
echo("cleared: count " @ %t.getItemCount() @ " first " @ %t.getFirstRootItem() @ " next id " @ %t.insertItem(0, "x", "", ""));
%t.delete();

// Icons: a long list, empty names and missing files fill what they can.
%list = "";
for (%i = 0; %i < 100; %i++)
   %list = %list @ "nothing" @ %i @ ":";
%u = new GuiTreeViewCtrl();
echo("icon table " @ %u.buildIconTable(%list) SPC %u.buildIconTable("::") SPC %u.buildIconTable(""));
%u.delete();

// ---- the object browser: an awake tree in a scroll control
function Browser::onSelect(%this, %id) { echo("onSelect " @ %id.getName()); }
function Browser::onInspect(%this, %id) { echo("onInspect " @ %id.getName()); }
function Browser::onUnSelect(%this, %id) { echo("onUnSelect " @ %id.getName()); }
function Browser::onAddSelection(%this, %id) { echo("onAddSelection " @ %id.getName()); }
function Browser::onRemoveSelection(%this, %id) { echo("onRemoveSelection " @ %id.getName()); }
function Browser::onClearSelection(%this) { echo("onClearSelection"); }
function Browser::onDeleteSelection(%this) { echo("onDeleteSelection"); }
function Browser::onObjectDeleteCompleted(%this) { echo("onObjectDeleteCompleted"); }
function Browser::onWake(%this) { echo("onWake"); }
function Browser::onDefineIcons(%this) { echo("onDefineIcons"); return true; }

new GuiCanvas(Canvas);
new GuiScrollCtrl(Scroll) { extent = "300 200";
   new GuiTreeViewCtrl(Tree) { class = Browser; };
};
Canvas.setContent(Scroll);
new SimGroup(Grp) { new ScriptObject(M1); new ScriptObject(M2) { internalName = "inner"; }; new SimObject(M3); };
new SimSet(Set);
Set.add(M3);

// A member that a set also holds is shown only once below the group.
Grp.add(Set);
Tree.open(Grp);
echo("open: count " @ Tree.getItemCount() @ " root value " @ (Tree.getItemValue(1) == Grp.getId()));
Tree.addSelection(M2.getId());
echo("pending: items " @ Tree.getSelectedItemsCount() @ " list " @ (Tree.getSelectedItemList() $= (M2.getId() @ " ")));
Tree.expandItem(1);
Tree.buildVisibleTree();
echo("expanded: count " @ Tree.getItemCount() @ ", selected items " @ Tree.getSelectedItemsCount());
%m2 = Tree.findItemByObjectId(M2.getId());
echo("M2 item " @ (%m2 > 1) @ " parent " @ Tree.getParent(%m2) @ " text [" @ Tree.getItemText(%m2) @ "]");
echo("text to root [" @ Tree.getTextToRoot(%m2, "/") @ "]");
echo("edit object item " @ Tree.editItem(%m2, "x", "y"));
// Expanding the set shows its member M3 below it too, once however often the tree is rebuilt.
Tree.expandItem(Tree.findItemByObjectId(Set.getId()));
Tree.buildVisibleTree();
%n = Tree.getItemCount();
Tree.buildVisibleTree();
echo("set expanded: count " @ %n SPC Tree.getItemCount());

// Moving object items reorders the group.
Tree.moveItemDown(Tree.findItemByObjectId(M1.getId()));
echo("group after moveItemDown(M1): " @ members(Grp));
Tree.moveItemUp(Tree.findItemByObjectId(Set.getId()));
echo("group after moveItemUp(Set): " @ members(Grp));

// Selecting and deleting: the root stays, the members go with their objects.
Tree.clearSelection();
Tree.selectItem(1);
Tree.selectItem(Tree.findItemByObjectId(M1.getId()));
echo("selected objects " @ Tree.getSelectedItemsCount() @ ", last " @ Tree.getSelectedObject().getName());
Tree.deleteSelection();
echo("after deleteSelection: count " @ Tree.getItemCount() @ " M1 " @ isObject(M1) @ " Grp " @ isObject(Grp) @
     " root " @ Tree.getFirstRootItem());

// A member deleted by a script leaves the tree at the next rebuild; a new one joins.
M2.delete();
new ScriptObject(M4);
Grp.add(M4);
Tree.buildVisibleTree();
echo("after script changes: count " @ Tree.getItemCount() @ " M4 item " @ (Tree.findItemByObjectId(M4.getId()) > 0));
echo("scroll to M4: " @ Tree.scrollVisibleByObjectId(M4.getId()) @ ", to a stranger: " @ Tree.scrollVisibleByObjectId(Canvas.getId()));

// With the selection empty, deleteSelection deletes the objects the id list names.
Tree.addSelection(M4.getId());
Tree.removeSelection(M4.getId());
new ScriptObject(Loose);
Tree.addSelection(Loose.getId());
Tree.deleteSelection();
echo("loose object deleted: " @ !isObject(Loose));
// Sets that hold each other: a forced rebuild shows each once below the other and ends.
new SimSet(LoopA);
new SimSet(LoopB);
LoopA.add(LoopB);
LoopB.add(LoopA);
Tree.open(LoopA);
Tree.buildVisibleTree(true);
Tree.buildVisibleTree(true);
echo("sets holding each other: count " @ Tree.getItemCount());

// A set deleted while shown takes its item away, not the objects shown below it.
new SimGroup(Keep) { new ScriptObject(Kept); };
new SimSet(Doomed);
Doomed.add(Kept);
Keep.add(Doomed);
Tree.open(Keep);
Tree.buildVisibleTree(true);
echo("before: count " @ Tree.getItemCount());
Doomed.delete();
Tree.buildVisibleTree(true);
echo("after the set went: count " @ Tree.getItemCount() @ ", Kept " @ isObject(Kept));

// Scripts that delete the tree from its callbacks, or from an object's deletion (a tree that
// is not awake builds rows only with a profile of its own).
function Doom::onSelect(%this, %id) { %this.delete(); }
%d = new GuiTreeViewCtrl() { class = Doom; };
%d.selectItem(%d.insertItem(0, "a", "", ""));
echo("deleted from onSelect: " @ !isObject(%d));
function Bomb::onRemove(%this) { if (isObject(BombTree)) BombTree.delete(); }
new SimGroup(BombGroup) { new ScriptObject(BombObj) { class = Bomb; }; new ScriptObject(); };
new GuiTreeViewCtrl(BombTree) { profile = GuiDefaultProfile; };
BombTree.open(BombGroup);
BombTree.expandItem(1);
BombTree.buildVisibleTree();
BombTree.selectItem(BombTree.findItemByObjectId(BombObj.getId()));
BombTree.deleteSelection();
echo("deleted from onRemove: " @ !isObject(BombTree) @ ", group count " @ BombGroup.getCount());
BombGroup.delete();

Scroll.delete();
Canvas.delete();
Grp.delete();
Keep.delete();
LoopA.delete();
LoopB.delete();
quit();
