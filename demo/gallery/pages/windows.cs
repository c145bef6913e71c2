// The "Windows" page: three windows (one that cannot close, one of fixed size), a form
// whose caption shortens as its window narrows, colour swatches to drag onto targets that
// say what was dropped, and tab books with their tabs on each side.

exec($Gallery::root @ "windowProfiles.cs");

new GuiControlProfile(GalleryFormProfile : GalleryWindowProfile)
{
   fontColorHL = "255 230 150";
   opaque = true;
   fillColor = "190 200 215";
   border = 1;
   borderColor = "60 70 90";
   textOffset = "0 0";
   bitmap = $Gallery::art @ "form";
};

new GuiControlProfile(GalleryDragProfile) { modal = true; };

new GuiControlProfile(GalleryTargetProfile : GalleryWindowTextProfile)
{
   fontColor = "20 20 30";
   justify = "center";
   opaque = true;
   fillColor = "235 235 210";
   border = 1;
   borderColor = "120 120 90";
   modal = true;
};

/// A label inside a window or page.
function galleryWindowText(%parent, %position, %text)
{
   %parent.add(new GuiTextCtrl()
   {
      Profile = GalleryWindowTextProfile;
      Position = %position;
      Extent = "220 20";
      text = %text;
   });
}

/// A swatch of one colour that can be dragged onto the targets.
function galleryAddSwatch(%page, %index, %name, %rgb)
{
   %profile = new GuiControlProfile() { opaque = true; fillColor = %rgb; border = 1; borderColor = "30 30 30"; };
   %drag = new GuiDragAndDropControl()
   {
      Profile = GalleryDragProfile;
      Position = (20 + 50 * %index) SPC 250;
      Extent = "40 40";
   };
   %swatch = new GuiControl() { Position = "0 0"; Extent = "40 40"; };
   %swatch.setProfile(%profile);
   %swatch.colourName = %name;
   %drag.add(%swatch);
   %page.add(%drag);
}

/// A drop target: it tells what was dropped, and where.
function GalleryDropTarget::onControlDropped(%this, %swatch, %at)
{
   %text = "Dropped " @ %swatch.colourName;
   %this.getObject(0).setText(%text);
   echo("Gallery: " @ %text @ " on " @ %this.getName() @ " at " @ %at);
}

function galleryAddTarget(%page, %name, %position)
{
   %target = new GuiControl(%name)
   {
      Profile = GalleryTargetProfile;
      class = GalleryDropTarget;
      Position = %position;
      Extent = "150 60";
   };
   %target.add(new GuiTextCtrl()
   {
      Profile = GalleryTargetProfile;
      Position = "1 20";
      Extent = "148 20";
      text = "Drop a colour here";
   });
   %page.add(%target);
}

/// A tab book with three pages and its tabs on the given side.
function galleryAddTabBook(%page, %side, %position)
{
   %book = new GuiTabBookCtrl()
   {
      Profile = GalleryTabBookProfile;
      Position = %position;
      Extent = "230 180";
      TabPosition = %side;
      TabHeight = 24;
      MinTabWidth = 60;
   };
   %page.add(%book);
   for (%i = 0; %i < 3; %i++)
   {
      %book.addPage();
      %tab = %book.getObject(%i);
      %tab.setText(getWord("Video Sound Controls", %i));
      galleryWindowText(%tab, "10 10", %side SPC "tabs, page" SPC %i + 1);
   }
   %book.selectPage(0);
}

function galleryWindowsPage()
{
   %page = new GuiControl() { Profile = GalleryBackProfile; Extent = "1024 724"; };

   %page.add(new GuiWindowCtrl(GalleryWindowMain)
   {
      Profile = GalleryWindowProfile;
      Position = "20 20";
      Extent = "300 200";
      MinExtent = "120 80";
      text = "Resizable";
      closeCommand = "GalleryWindowMain.setVisible(false);";
   });
   galleryWindowText(GalleryWindowMain, "10 30", "Drag its edges to narrow the form.");
   GalleryWindowMain.add(new GuiFormCtrl(GalleryForm)
   {
      Profile = GalleryFormProfile;
      Position = "10 60";
      Extent = "280 120";
      HorizSizing = "width";
      Caption = "A form whose caption shortens as its window narrows";
   });

   %page.add(new GuiWindowCtrl()
   {
      Profile = GalleryWindowProfile;
      Position = "340 20";
      Extent = "260 200";
      text = "Fixed size";
      resizeWidth = false;
      resizeHeight = false;
      canMaximize = false;
   });
   galleryWindowText(%page.getObject(1), "10 30", "No edge resizes this one.");

   %page.add(new GuiWindowCtrl()
   {
      Profile = GalleryWindowProfile;
      Position = "620 20";
      Extent = "260 200";
      text = "Cannot close";
      canClose = false;
   });
   galleryWindowText(%page.getObject(2), "10 30", "It has no close button.");

   %names = "Red Green Blue Yellow Purple";
   %colours = "200 50 50" TAB "50 160 70" TAB "50 90 200" TAB "230 200 40" TAB "150 60 170";
   for (%i = 0; %i < 5; %i++)
      galleryAddSwatch(%page, %i, getWord(%names, %i), getField(%colours, %i));
   galleryAddTarget(%page, GalleryTargetA, "300 240");
   galleryAddTarget(%page, GalleryTargetB, "470 240");

   galleryAddTabBook(%page, "Top", "20 330");
   galleryAddTabBook(%page, "Bottom", "270 330");
   galleryAddTabBook(%page, "Left", "520 330");
   galleryAddTabBook(%page, "Right", "770 330");
   return %page;
}

galleryAddPage("Windows", galleryWindowsPage());
