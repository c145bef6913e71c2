// The demo's "Options" window: a window over the menu with a tab book of three pages
// (Video, Sound, Controls). Its close button closes it.

function optionsBuild()
{
   if ($Gallery::art $= "")
      $Gallery::art = "gallery/art/";
   exec("gallery/windowProfiles.cs");

   new GuiControl(DemoOptionsDialog)
   {
      Position = "0 0";
      Extent = "1024 768";
      HorizSizing = "width";
      VertSizing = "height";

      new GuiWindowCtrl(DemoOptionsWindow)
      {
         Profile = GalleryWindowProfile;
         Position = "262 184";
         Extent = "500 400";
         MinExtent = "300 200";
         HorizSizing = "center";
         VertSizing = "center";
         text = "Options";
         canMinimize = false;
         canMaximize = false;
         closeCommand = "optionsClose();";

         new GuiTabBookCtrl(DemoOptionsBook)
         {
            Profile = GalleryTabBookProfile;
            Position = "8 28";
            Extent = "484 362";
            HorizSizing = "width";
            VertSizing = "height";
            TabHeight = 26;
            MinTabWidth = 100;
         };
      };
   };
   %texts = "Video" TAB "Sound" TAB "Controls";
   %lines[0] = "Window: 1024 x 768, 32 bits.";
   %lines[1] = "Sound and volume are set on the menu.";
   %lines[2] = "Escape quits; Tab moves between fields.";
   for (%i = 0; %i < 3; %i++)
   {
      %page = new GuiTabPageCtrl() { Profile = GuiTabPageProfile; text = getField(%texts, %i); };
      %page.add(new GuiTextCtrl()
      {
         Profile = GalleryWindowTextProfile;
         Position = "16 16";
         Extent = "440 24";
         text = %lines[%i];
      });
      DemoOptionsBook.add(%page);
   }
   DemoOptionsBook.selectPage(0);
}

function optionsOpen()
{
   if (!isObject(DemoOptionsDialog))
      optionsBuild();
   Canvas.pushDialog(DemoOptionsDialog);
   echo("Options opened.");
}

function optionsClose()
{
   Canvas.popDialog(DemoOptionsDialog);
   echo("Options closed.");
}

/// The menu's "Options" button, under the others.
function optionsAddMenuEntry()
{
   DemoMenu.add(new GuiButtonCtrl(DemoOptionsButton)
   {
      Profile = DemoButtonProfile;
      Position = "0 290";
      Extent = "300 30";
      text = "Options";
      Command = "optionsOpen();";
   });
}
