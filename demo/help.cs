// The demo's Help screen: a markup page in a scroll control. The contents at the top link
// to the sections below; a link's "onURL" scrolls the page to the section's line tag.

function helpText()
{
   %t = "<tag:1><spush><font:DejaVu Sans:26><color:ffd070>Orvane demo help<spop><br><br>" @
        "Contents (click a line to jump to its section):<br>" @
        "<lmargin:30><a:section2>1. Playing the demo</a><br>" @
        "<a:section3>2. The control gallery</a><br>" @
        "<a:section4>3. Writing a game</a><br>" @
        "<a:section5>4. Markup text</a><lmargin:0><br><br>";
   %t = %t @ helpSection(2, "1. Playing the demo",
      "Type your name in the field of the main menu and press Return: the game greets you on its " @
      "console. The Sound check box and the volume slider are preferences that the game keeps. " @
      "Escape or the window's close button quit at once.");
   %t = %t @ helpSection(3, "2. The control gallery",
      "The Gallery button shows every GUI control the engine has, one page per family. Each page " @
      "is an ordinary script file in the gallery's pages folder, so it doubles as an example of the " @
      "control's fields and methods. The Menu button at the top right comes back here.");
   %t = %t @ helpSection(4, "3. Writing a game",
      "A game is a folder of scripts and assets. The engine runs its main.cs, which loads the rest: " @
      "profiles that give controls their look, the controls themselves, scenes of sprites and their " @
      "behaviour as script callbacks such as onMouseDown or onCollision.");
   %t = %t @ helpSection(5, "4. Markup text",
      "This page is one markup control. Tags in angle brackets change the font, the colour and the " @
      "margins, place bitmaps, mark links like the contents above and mark lines that a script can " @
      "scroll to with scrollToTag.");
   return %t @ "<br><a:section1>Back to the top</a><br>";
}

/// A section: its line tag, a title and a body long enough to need scrolling between them.
function helpSection(%tag, %title, %body)
{
   %text = "<tag:" @ %tag @ "><spush><font:DejaVu Sans:20><color:a0d0ff>" @ %title @ "<spop><br>";
   for (%i = 0; %i < 6; %i++)
      %text = %text @ %body @ "<br><br>";
   return %text;
}

function buildHelp()
{
   new GuiControlProfile(HelpScrollProfile)
   {
      modal = true;
      opaque = true;
      fillColor = "25 35 55";
      fillColorHL = "120 130 160";
      fillColorNA = "60 70 95";
      border = 1;
      borderColor = "200 200 220";
   };
   new GuiControlProfile(HelpTextProfile)
   {
      modal = true;
      fontType = "DejaVu Sans";
      fontSize = 16;
      fontColor = "230 235 245";
      fontColorHL = "20 20 30";
      fontColorLink = "140 200 255";
      fontColorLinkHL = "255 255 255";
      fillColorHL = "200 210 230";
   };
   new GuiControl(HelpContent)
   {
      Profile = DemoPanelProfile;
      Position = "0 0";
      Extent = "1024 768";
      HorizSizing = "width";
      VertSizing = "height";

      new GuiButtonCtrl(HelpBackButton)
      {
         Profile = DemoButtonProfile;
         Position = "112 12";
         Extent = "100 36";
         text = "Menu";
         Command = "Canvas.setContent(DemoContent);";
      };
      new GuiScrollCtrl(HelpScroll)
      {
         Profile = HelpScrollProfile;
         Position = "112 60";
         Extent = "800 680";
         hScrollBar = "alwaysOff";
         vScrollBar = "dynamic";

         new GuiMLTextCtrl(HelpPage)
         {
            Profile = HelpTextProfile;
            Position = "1 1";
            Extent = "780 20";
         };
      };
   };
   HelpPage.setText(helpText());
}

function showHelp()
{
   if (!isObject(HelpContent))
      buildHelp();
   Canvas.setContent(HelpContent);
}

/// Links name their section ("section3" jumps to line tag 3).
function HelpPage::onURL(%this, %target)
{
   if (getSubStr(%target, 0, 7) $= "section")
      %this.scrollToTag(getSubStr(%target, 7, 4));
}

/// The main menu's "Help" button, below its other buttons.
function helpAddMenuEntry()
{
   DemoMenu.setExtent(300, 360);
   DemoMenu.add(new GuiButtonCtrl(DemoHelpButton)
   {
      Profile = DemoButtonProfile;
      Position = "0 330";
      Extent = "300 30";
      text = "Help";
      Command = "showHelp();";
   });
}
