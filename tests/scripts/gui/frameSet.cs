// A frame set's offsets, layout and script errors, without a window.
function bounds(%c)
{
   return %c.getPosition() SPC %c.getExtent();
}
function offsets(%f)
{
   %t = "";
   for (%i = 0; %i < %f.getColumnCount(); %i++)
      %t = %t @ %f.getColumnOffset(%i) @ " ";
   %t = %t @ "/";
   for (%i = 0; %i < %f.getRowCount(); %i++)
      %t = %t @ " " @ %f.getRowOffset(%i);
   return %t;
}

// One frame fills a new set; two columns added on 300 spread at 0 101 202.
new GuiFrameSetCtrl(Frames) { Extent = "300 200"; };
Frames.add(new GuiControl(FrameA) { MinExtent = "0 0"; });
Frames.add(new GuiControl(FrameB) { MinExtent = "0 0"; });
Frames.add(new GuiControl(FrameC) { MinExtent = "0 0"; });
Frames.resize(0, 0, 300, 200);
echo("one frame: " @ bounds(FrameA) @ " | beyond: " @ bounds(FrameB));
Frames.addColumn();
Frames.addColumn();
echo("offsets: " @ offsets(Frames));
echo("frames: " @ bounds(FrameA) @ " | " @ bounds(FrameB) @ " | " @ bounds(FrameC));
echo("border colour: " @ Frames.borderColor);

// setColumnOffset between its neighbours resizes the two frames beside it.
Frames.setColumnOffset(1, 150);
echo("moved: " @ offsets(Frames) @ " | " @ bounds(FrameA) @ " | " @ bounds(FrameB));

// The errors, word for word, and nothing changed.
Frames.setColumnOffset(1, 250);
Frames.setColumnOffset(3, 10);
echo("column 3: " @ Frames.getColumnOffset(3));
Frames.setRowOffset(1, 5);
echo("row 1: " @ Frames.getRowOffset(1));
Frames.frameMinExtent(7, 1, 1);
echo("unchanged: " @ offsets(Frames));

// Without autoBalance a resize spreads the columns again; with it they keep proportions.
Frames.resize(0, 0, 600, 200);
echo("spread: " @ offsets(Frames));
Frames.setColumnOffset(1, 100);
Frames.autoBalance = true;
Frames.resize(0, 0, 300, 200);
echo("balanced: " @ offsets(Frames));
Frames.autoBalance = false;

// Rows: one added, then both removed; removing more than there are reports it.
Frames.addRow();
echo("rows: " @ offsets(Frames) @ " | " @ bounds(FrameA) @ " | " @ bounds(FrameC));
Frames.removeRow();
Frames.removeRow();
Frames.removeRow();
echo("no rows: " @ Frames.getRowCount() @ " | " @ bounds(FrameA));
while (Frames.getColumnCount() > 0)
   Frames.removeColumn();
Frames.removeColumn();
Frames.addColumn();
Frames.addRow();
echo("rebuilt: " @ offsets(Frames) @ " | " @ bounds(FrameA));

// Frame records follow the children; a minimum size pushes the divider left.
Frames.addColumn();
Frames.frameMinExtent(1, 200, -3);
FrameC.delete();
Frames.frameMinExtent(2, 10, 10);
Frames.setColumnOffset(1, 250);
echo("minimum: " @ offsets(Frames) @ " | " @ bounds(FrameB));
Frames.frameBorder(0, "alwaysOff");
Frames.frameMovable(0, "sometimes");
Frames.frameMovable(0);

// A set with no width and odd borders still lays out without dividing by zero.
new GuiFrameSetCtrl(Thin) { MinExtent = "0 0"; Extent = "0 0"; borderWidth = -7; };
Thin.add(new GuiControl(ThinA));
Thin.addColumn();
Thin.addColumn();
Thin.autoBalance = true;
Thin.resize(0, 0, 90, 0);
Thin.resize(0, 0, 0, 0);
echo("thin: " @ offsets(Thin) @ " | " @ bounds(ThinA));

// Borders and offsets past any screen are kept within a billion pixels.
new GuiFrameSetCtrl(Wide) { Extent = "300 300"; borderWidth = 2000000000; fudgeFactor = -2000000000; };
Wide.add(new GuiControl(WideA));
Wide.add(new GuiControl(WideB));
Wide.addColumn();
Wide.columns = "-2000000000 2000000000";
Wide.setColumnOffset(0, -2100000000);
Wide.frameMinExtent(1, 2000000000, 2000000000);
Wide.resize(0, 0, 2000000000, 300);
echo("wide: " @ offsets(Wide) @ " | " @ bounds(WideA) @ " | " @ bounds(WideB));
quit();
