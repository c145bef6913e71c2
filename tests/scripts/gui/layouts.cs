// Stacks and arrays place their children from script, without a window.
function bounds(%c)
{
   return %c.getPosition() SPC %c.getExtent();
}

// A vertical stack with padding places three 20-pixel children and fits their height.
new GuiStackControl(Stack) { Position = "0 0"; Extent = "100 24"; Padding = 4; };
for (%i = 0; %i < 3; %i++)
   Stack.add(new GuiControl("Cell" @ %i) { Extent = "30 20"; });
echo("stack: " @ bounds(Cell0) @ " | " @ bounds(Cell1) @ " | " @ bounds(Cell2) @ " | " @ Stack.getExtent());
Cell1.delete();
echo("removed: " @ bounds(Cell2) @ " | " @ Stack.getExtent());
// Hidden children are skipped and keep their bounds.
Cell0.setVisible(false);
Cell0.resize(5, 6, 40, 10);
Stack.updateStack();
echo("hidden: " @ bounds(Cell0) @ " | " @ bounds(Cell2) @ " | " @ Stack.getExtent());
// Bottom to top mirrors: the first child sits at the bottom edge.
Cell0.setVisible(true);
Stack.VertStacking = "Bottom to Top";
Stack.updateStack();
echo("bottom to top: " @ bounds(Cell0) @ " | " @ bounds(Cell2) @ " | " @ Stack.getExtent());

// Horizontal stacks grow and never shrink; right to left puts the first child at the right.
new GuiStackControl(Row) { StackingType = "Horizontal"; Extent = "30 30"; Padding = 2; };
Row.add(new GuiControl(RowA) { Extent = "20 10"; });
Row.add(new GuiControl(RowB) { Extent = "10 10"; });
echo("row: " @ bounds(RowA) @ " | " @ bounds(RowB) @ " | " @ Row.getExtent());
Row.HorizStacking = "Right to Left";
Row.resize(0, 0, 60, 30);
echo("right to left: " @ bounds(RowA) @ " | " @ bounds(RowB) @ " | " @ Row.getExtent());

// A dynamic stack follows its shape; a square one lays nothing out.
new GuiStackControl(Dyn) { StackingType = "Dynamic"; Extent = "50 50"; };
Dyn.add(new GuiControl(DynA) { Position = "7 7"; Extent = "20 20"; });
echo("square: " @ bounds(DynA));
Dyn.resize(0, 0, 100, 50);
echo("wide: " @ bounds(DynA) @ " | " @ Dyn.getExtent());
Dyn.resize(0, 0, 50, 100);
echo("tall: " @ bounds(DynA) @ " | " @ Dyn.getExtent());

// A dynamic array flows cells into the columns that fit and takes the rows' height.
new GuiDynamicCtrlArrayControl(Flow) { Extent = "200 10"; };
for (%i = 0; %i < 7; %i++)
   Flow.add(new GuiControl("Flow" @ %i));
echo("flow: " @ Flow.colCount @ " columns, " @ Flow.getExtent() @ " | " @ bounds(Flow4) @ " | " @ bounds(Flow6));
Flow.colSize = 0;
Flow.refresh();
echo("no cell width: " @ Flow.colCount @ " columns, " @ Flow.getExtent());

// A control array: fixed columns, the -1 column takes the rest.
new GuiControlArrayControl(Grid) { colCount = 2; colSizes = "50 -1"; rowSpacing = 0; };
for (%i = 0; %i < 3; %i++)
   Grid.add(new GuiControl("Grid" @ %i) { MinExtent = "0 0"; });
Grid.resize(0, 0, 200, 100);
echo("grid: " @ bounds(Grid0) @ " | " @ bounds(Grid1) @ " | " @ bounds(Grid2));
// Fewer sizes than columns: the rest is shared; after a -1 the columns sit at the right, 0 wide.
Grid.colCount = 3;
Grid.colSizes = "50";
Grid.resize(0, 0, 200, 100);
echo("shared: " @ bounds(Grid0) @ " | " @ bounds(Grid1) @ " | " @ bounds(Grid2));
Grid.colSizes = "-1 50";
Grid.resize(0, 0, 200, 100);
echo("after rest: " @ bounds(Grid0) @ " | " @ bounds(Grid1) @ " | " @ bounds(Grid2));

// Sizes past any screen are kept within a billion pixels instead of overflowing.
new GuiStackControl(Huge) { Padding = 2000000000; StackingType = "Horizontal"; HorizStacking = "Right to Left"; };
Huge.add(new GuiControl(HugeA));
Huge.add(new GuiControl(HugeB));
echo("huge stack: " @ bounds(HugeB) @ " | " @ Huge.getExtent());
new GuiDynamicCtrlArrayControl(HugeFlow) { Extent = "10 10"; colSize = 2000000000; colSpacing = 2000000000;
   rowSize = 2000000000; rowSpacing = 2000000000; };
HugeFlow.add(new GuiControl());
HugeFlow.add(new GuiControl(HugeCell));
echo("huge flow: " @ bounds(HugeCell) @ " | " @ HugeFlow.getExtent());
new GuiControlArrayControl(HugeGrid) { colCount = 3; colSizes = "2000000000"; colSpacing = 2000000000;
   rowSize = 2000000000; rowSpacing = 2000000000; };
for (%i = 0; %i < 4; %i++)
   HugeGrid.add(new GuiControl("HugeGrid" @ %i));
HugeGrid.resize(0, 0, 200, 100);
echo("huge grid: " @ bounds(HugeGrid2) @ " | " @ bounds(HugeGrid3));
quit();
