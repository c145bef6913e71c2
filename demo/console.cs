// The demo's console: the tilde key opens and closes a dialog over the game with the log
// (coloured by level, following new lines while it is scrolled to the bottom) and an input
// line whose text runs as script on Return. Tab completes names, Page Up and Page Down
// scroll the log, Escape closes it too.

function buildDemoConsole()
{
   new GuiControlProfile(DemoConsoleProfile)
   {
      fontType = "DejaVu Sans Mono";
      fontSize = 13;
      fontColor = "220 220 220";     // normal lines
      fontColorHL = "240 200 80";    // warnings
      fontColorNA = "255 110 110";   // errors
   };
   new GuiControlProfile(DemoConsoleBackProfile)
   {
      opaque = true;
      fillColor = "10 10 20 230";
      border = 1;
      borderColor = "120 120 160";
   };
   new GuiControlProfile(DemoConsoleInputProfile : DemoConsoleProfile)
   {
      opaque = true;
      fillColor = "30 30 50";
      cursorColor = "255 255 255";
      canKeyFocus = true;
   };
   new GuiControl(DemoConsoleDialog)
   {
      Profile = DemoConsoleBackProfile;
      Position = "0 0";
      Extent = "1024 300";
      HorizSizing = "width";

      new GuiScrollCtrl(DemoConsoleScroll)
      {
         Profile = DemoConsoleBackProfile;
         Position = "0 0";
         Extent = "1024 276";
         HorizSizing = "width";
         hScrollBar = "dynamic";
         vScrollBar = "alwaysOn";

         new GuiConsole(DemoConsoleLog) { Profile = DemoConsoleProfile; Position = "1 1"; };
      };
      new GuiConsoleEditCtrl(DemoConsoleInput)
      {
         Profile = DemoConsoleInputProfile;
         Position = "0 278";
         Extent = "1024 22";
         HorizSizing = "width";
         historySize = 20;
         // The input line has the keys while the console is open: tilde and Escape close it.
         Command = "demoConsoleTyped();";
         escapeCommand = "toggleDemoConsole();";
      };
   };
}

function DemoConsoleInput::onReturn(%this)
{
   %text = %this.getValue();
   %this.setValue("");
   echo("==>" @ %text);
   eval(%text);
}

/// A tilde typed into the input line closes the console instead.
function demoConsoleTyped()
{
   %text = DemoConsoleInput.getValue();
   if (strpos(%text, "`") < 0)
      return;
   DemoConsoleInput.setValue(strreplace(%text, "`", ""));
   toggleDemoConsole();
}

function toggleDemoConsole()
{
   if (!isObject(DemoConsoleDialog))
      buildDemoConsole();
   if (DemoConsoleDialog.isAwake())
   {
      Canvas.popDialog(DemoConsoleDialog);
      return;
   }
   Canvas.pushDialog(DemoConsoleDialog, 99);
   DemoConsoleInput.setValue("");
   DemoConsoleInput.makeFirstResponder(true);
}
