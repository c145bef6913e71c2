// Orvane demo game: the entry script.
//
// The demo greets the player on the console, then opens a window on its title splash
// (splash.cs; a click or key skips it) and then its main menu: the
// title, a name field (Return greets the name typed), a "Sound" check box and a volume
// slider kept as preferences, and buttons that play the game (game/), show the control
// gallery, open the options window (options.cs), quit and show the help page (help.cs); a 3D
// cube spins beside it (shape.cs). Escape (past the splash) or closing the window quits; the
// tilde key opens the console (console.cs). Without
// a display it greets and quits.

$Game::CompanyName = "Orvane";
$Game::ProductName = "Orvane Demo";
exec("game/game.cs");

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

function DemoName::onReturn(%this)
{
   echo("Hello, " @ %this.getText() @ "!");
}

/// The control gallery (demo/gallery) in this window, with a button back to the menu.
function showGallery()
{
   if (!isObject(GalleryContent))
   {
      exec("gallery/gallery.cs");
      galleryBuild("gallery");
      GalleryTabs.add(new GuiButtonCtrl(DemoBackButton)
      {
         Profile = GalleryTabProfile;
         Position = "914 8";
         Extent = "100 28";
         HorizSizing = "left";
         text = "Menu";
         Command = "Canvas.setContent(DemoContent);";
      });
   }
   Canvas.setContent(GalleryContent);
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
      modal = true;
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
   new GuiControlProfile(DemoLabelProfile)
   {
      fontType = "DejaVu Sans";
      fontSize = 16;
      fontColor = "230 235 245";
   };
   new GuiControlProfile(DemoEditProfile)
   {
      fontType = "DejaVu Sans";
      fontSize = 16;
      opaque = true;
      border = 1;
      fillColor = "235 240 250";
      fillColorHL = "255 255 255";
      borderColor = "200 200 220";
      fontColor = "10 10 30";
      fontColorHL = "255 255 255";
      fontColorSEL = "40 90 200";
      cursorColor = "0 0 0";
      canKeyFocus = true;
      tab = true;
      modal = true;
   };
   new GuiControlProfile(DemoCheckProfile)
   {
      fontType = "DejaVu Sans";
      fontSize = 16;
      fontColor = "230 235 245";
      fontColorHL = "255 255 200";
      bitmap = "gallery/art/checkbox";
      modal = true;
   };
   new GuiControlProfile(DemoSliderProfile)
   {
      fontType = "DejaVu Sans";
      fontSize = 12;
      fontColor = "230 235 245";
      fillColor = "190 200 220";
      fillColorHL = "230 235 245";
      borderColor = "20 30 50";
      bevelColorHL = "255 255 255";
      bevelColorLL = "20 30 50";
      modal = true;
   };
   new GuiControlProfile(DemoButtonProfile)
   {
      fontType = "DejaVu Sans";
      fontSize = 16;
      border = 1;
      fillColor = "90 130 190";
      fillColorHL = "50 80 130";
      borderColor = "200 210 230";
      borderColorHL = "255 255 255";
      fontColor = "255 255 255";
      fontColorHL = "255 255 200";
      justify = "center";
      canKeyFocus = true;
      tab = true;
      modal = true;
   };
   new GuiControl(DemoContent)
   {
      Profile = DemoPanelProfile;
      Position = "0 0";
      Extent = "1024 768";
      HorizSizing = "width";
      VertSizing = "height";

      new GuiControl(DemoLabelBox)
      {
         Profile = DemoTextProfile;
         Position = "312 100";
         Extent = "400 60";
         HorizSizing = "center";

         new GuiTextCtrl(DemoLabel)
         {
            Profile = DemoTextProfile;
            Position = "0 0";
            Extent = "400 60";
            text = "Hello from Orvane";
         };
      };
      new GuiControl(DemoMenu)
      {
         Position = "362 220";
         Extent = "300 320";
         HorizSizing = "center";
         VertSizing = "center";

         new GuiTextCtrl() { Profile = DemoLabelProfile; Position = "0 0"; Extent = "100 30"; text = "Your name"; };
         new GuiTextEditCtrl(DemoName)
         {
            Profile = DemoEditProfile;
            Position = "100 0";
            Extent = "200 30";
            maxLength = 40;
         };
         new GuiCheckBoxCtrl(DemoSound)
         {
            Profile = DemoCheckProfile;
            Position = "0 50";
            Extent = "300 30";
            text = "Sound";
            Variable = "$pref::Demo::sound";
         };
         new GuiTextCtrl() { Profile = DemoLabelProfile; Position = "0 100"; Extent = "100 30"; text = "Volume"; };
         new GuiSliderCtrl(DemoVolume)
         {
            Profile = DemoSliderProfile;
            Position = "100 100";
            Extent = "200 30";
            range = "0 1";
            ticks = 9;
            value = $pref::Demo::volume;
            Variable = "$pref::Demo::volume";
         };
         new GuiButtonCtrl(DemoGalleryButton)
         {
            Profile = DemoButtonProfile;
            Position = "0 170";
            Extent = "300 40";
            text = "Gallery";
            Command = "showGallery();";
         };
         new GuiButtonCtrl(DemoQuitButton)
         {
            Profile = DemoButtonProfile;
            Position = "0 230";
            Extent = "300 40";
            text = "Quit";
            Command = "quit();";
         };
      };
   };
}

greet("player");
if ($pref::Demo::sound $= "")
   $pref::Demo::sound = 1;
if ($pref::Demo::volume $= "")
   $pref::Demo::volume = 0.8;
$pref::Video::windowedRes = "1024 768 32";
if (gameCommandLine() && createCanvas("Orvane Demo"))
{
   buildGui();
   exec("options.cs");
   optionsAddMenuEntry();
   gameHookMenu();
   exec("help.cs");
   helpAddMenuEntry();
   exec("shape.cs");
   shapeAddToMenu();
   exec("splash.cs");
   splashShow();
   GlobalActionMap.bindCmd(keyboard, "escape", "quit();", "");
   exec("console.cs");
   GlobalActionMap.bindCmd(keyboard, "tilde", "toggleDemoConsole();", "");
}
else
   quit();
