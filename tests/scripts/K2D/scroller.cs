// Scrollers from script: the default datablock values written at construction, argument
// rules and warnings, offsets in world units, and the fields a saved level keeps.
function onExit() {}

datablock k2dSceneObjectDatablock(Defaults) { Layer = 0; };
setDefaultSceneObjectDatablock(Defaults);
new k2dScroller(Scr) { size = "10 4"; };
echo("defaults " @ Defaults.repeatX SPC Defaults.repeatY SPC Defaults.scrollX SPC Defaults.scrollY SPC
     Defaults.scrollPositionX SPC Defaults.scrollPositionY);

Scr.setRepeat(0, 2);
echo("repeat " @ Scr.getRepeatX() SPC Scr.getRepeatY());
Scr.setRepeat("1 1 1");
Scr.setScroll();
Scr.setScrollPosition(1, 2, 3);
Scr.setImageMap(NoSuchMap);
echo("image map '" @ Scr.getImageMap() @ "'");

Scr.setRepeat(1, 1);
Scr.setScrollPosition(5, 0);
echo("offset " @ Scr.getScrollPositionX() SPC Scr.getScrollPositionY());
Scr.scrollPositionY = -3;
echo("offset " @ Scr.getScrollPositionX() SPC Scr.getScrollPositionY() @ ", field " @ Scr.scrollPositionX);
Scr.setScrollPolar(90, 4);
echo("scroll " @ Scr.getScrollX() SPC mFloor(Scr.getScrollY() * 1000 + 0.5) / 1000);
Scr.sourceRect = "1 2 3 4";
echo("source " @ Scr.sourceRect @ ", on " @ Scr.useSourceRect);
Scr.setSourceRect(0, 0, 0, 5);
echo("source " @ Scr.sourceRect @ ", on " @ Scr.useSourceRect);

// Values equal to the default datablock's stay out of a saved level.
Scr.setRepeat(2, 1);
Scr.setScroll(0, 0);
Scr.save("scroller.cs");
%file = new FileObject();
%file.openForRead(".local/share/Belmoth/Orvane/scroller.cs");
while (!%file.isEOF())
{
   %line = trim(%file.readLine());
   if (strstr(%line, "repeat") == 0 || strstr(%line, "scroll") == 0)
      echo("saved " @ %line);
}
%file.close();
quit();
