// The text list without a window: sorting by a column as text and as numbers (the selection
// stays on its row), rows by index and id, insertion places, callbacks, and bad input.
function ids(%list)
{
   %s = "";
   for (%i = 0; %i < %list.rowCount(); %i++)
      %s = %s @ %list.getRowId(%i) @ " ";
   return %s;
}

function TestList::onSelect(%this, %id, %text)
{
   echo("onSelect " @ %id @ " [" @ %text @ "]");
}

function TestList::onDeleteKey(%this, %id)
{
   echo("onDeleteKey " @ %id);
}

%l = new GuiTextListCtrl(List) { class = TestList; Command = "echo(\"command\");"; };
%l.addRow(1, "b\t2");
%l.addRow(2, "a\t10");
%l.addRow(3, "c");
%l.sort(1);
echo("sort(1): " @ ids(%l));
%l.sortNumerical(1);
echo("sortNumerical(1): " @ ids(%l));
%l.sortNumerical(1, false);
echo("sortNumerical(1, false): " @ ids(%l));
%l.sort(0, false);
echo("sort(0, false): " @ ids(%l));

// The selection follows its row through a sort.
%l.setSelectedById(2);
echo("selected row " @ %l.getSelectedRow() @ " id " @ %l.getSelectedId());
%l.sort(0);
echo("after sort(0): row " @ %l.getSelectedRow() @ " id " @ %l.getSelectedId() @ " order " @ ids(%l));

// Insertion: past the end appends and answers the count before; negative goes first.
echo("addRow(7, x, 100): " @ %l.addRow(7, "x", 100) @ " -> " @ ids(%l));
%l.addRow(8, "y", -5);
%l.addRow(9, "z", 2);
echo("inserted: " @ ids(%l));

// Out-of-range rows and ids.
echo("getRowId(-1) " @ %l.getRowId(-1) @ ", getRowId(99) " @ %l.getRowId(99));
echo("getRowText(-1) [" @ %l.getRowText(-1) @ "], getRowTextById(42) [" @ %l.getRowTextById(42) @ "]");
echo("getRowNumById(42) " @ %l.getRowNumById(42) @ ", findTextIndex(A) " @ %l.findTextIndex("A\t10"));
%l.removeRow(-1);
%l.removeRow(99);
%l.removeRowById(42);
%l.setSelectedRow(99);
echo("after bad removals: " @ ids(%l) @ "selected " @ %l.getSelectedRow());

// setRowById on a new id appends; removing any row clears the selection.
%l.setRowById(5, "new");
%l.setRowById(9, "zz");
echo("rows: " @ %l.getRowText(%l.getRowNumById(5)) @ " " @ %l.getRowTextById(9) @ " count " @ %l.rowCount());
%l.setSelectedRow(0);
%l.removeRowById(5);
echo("selected after a removal: " @ %l.getSelectedRow());

// Inactive rows: deactivating the selected row clears the selection.
%l.setSelectedById(9);
%l.setRowActive(9, false);
echo("active " @ %l.isRowActive(9) @ " " @ %l.isRowActive(1) @ " " @ %l.isRowActive(42) @ ", selected " @ %l.getSelectedRow());

// A 1 MB row and a list emptied.
%big = "w";
for (%i = 0; %i < 20; %i++)
   %big = %big @ %big;
%l.addRow(10, %big);
echo("big row length " @ strlen(%l.getRowTextById(10)));
%l.clear();
echo("cleared: count " @ %l.rowCount() @ ", selected " @ %l.getSelectedId());
%l.sort(0);
%l.delete();
quit();
