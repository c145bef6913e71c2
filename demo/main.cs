// Orvane demo game: the entry script.
//
// The demo greets the player on the console, then opens a window with a small GUI.
// Escape or closing the window quits. Without a display it greets and quits.

$Game::CompanyName = "Orvane";
$Game::ProductName = "Orvane Demo";

function greet(%who)
{
   %line = "Hello, " @ %who @ "!";
   echo(%line);
   echo("Orvane runs this game's script; press Escape or close the window to quit.");
}

function onExit()
{
   echo("Goodbye.");
}

// Called by the window's close button and by the display code.
function exit()
{
   quit();
}

function resetCanvas()
{
   if (isObject(Canvas))
      Canvas.repaint();
}

function buildGui()
{
   new GuiControlProfile(GuiDefaultProfile)
   {
      opaque = false;
      fontType = "DejaVu Sans";
      fontSize = 14;
      fontColor = "0 0 0";
   };
   new GuiControlProfile(DemoPanelProfile)
   {
      opaque = true;
      fillColor = "40 60 90";
      border = 1;
      borderColor = "200 200 220";
   };
   new GuiControlProfile(DemoTextProfile)
   {
      fontType = "DejaVu Sans";
      fontSize = 24;
      fontColor = "255 255 255";
      justify = "center";
      border = 5;
      opaque = true;
      fillColor = "70 100 150";
      borderColor = "230 230 250";
   };
   new GuiControl(DemoContent)
   {
      Profile = DemoPanelProfile;
      Position = "0 0";
      Extent = "640 480";
      HorizSizing = "width";
      VertSizing = "height";

      new GuiControl(DemoLabelBox)
      {
         Profile = DemoTextProfile;
         Position = "120 200";
         Extent = "400 60";
         HorizSizing = "center";
         VertSizing = "center";

         new GuiTextCtrl(DemoLabel)
         {
            Profile = DemoTextProfile;
            Position = "0 0";
            Extent = "400 60";
            text = "Hello from Orvane";
         };
      };
   };
}

greet("player");
$pref::Video::windowedRes = "640 480 32";
if (createCanvas("Orvane Demo"))
{
   buildGui();
   Canvas.setContent(DemoContent);
   GlobalActionMap.bindCmd(keyboard, "escape", "quit();", "");
}
else
   quit();
