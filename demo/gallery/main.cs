// Orvane control gallery: every GUI control the engine has, one page per family.
//
//    tools/run demo/gallery                 opens the gallery; Escape quits
//    tools/run demo/gallery -shots DIR      saves each page as DIR/<page>.png and quits
//                                           (DIR: an existing folder inside this one,
//                                           where the engine lets the game write)
//
// A row of radio buttons at the top switches pages. Each file in pages/ (run in sorted
// order) builds one page and hands it to galleryAddPage(%name, %control); %control is a
// GuiControl holding the page, placed below the row.

$Game::CompanyName = "Orvane";
$Game::ProductName = "Orvane Gallery";

$Gallery::pageCount = 0;

function exit()
{
   quit();
}

/// Adds a page and its button in the row; the first page added is shown.
function galleryAddPage(%name, %control)
{
   %index = $Gallery::pageCount;
   $Gallery::pageCount++;
   $Gallery::pageName[%index] = %name;
   $Gallery::page[%index] = %control;
   %button = new GuiButtonCtrl()
   {
      Profile = GalleryTabProfile;
      Position = (10 + 110 * %index) SPC 8;
      Extent = "100 28";
      buttonType = "RadioButton";
      groupNum = 1;
      text = %name;
      Command = "galleryShowPage(" @ %index @ ");";
   };
   $Gallery::tab[%index] = %button;
   GalleryTabs.add(%button);
   %control.setPosition(0, 0);
   %control.setVisible(false);
   GalleryPages.add(%control);
   if (%index == 0)
      galleryShowPage(0);
}

function galleryShowPage(%index)
{
   for (%i = 0; %i < $Gallery::pageCount; %i++)
      $Gallery::page[%i].setVisible(%i == %index);
   $Gallery::tab[%index].setStateOn(true);
   $Gallery::current = %index;
}

/// Runs every page file in sorted order.
function galleryLoadPages()
{
   %count = 0;
   for (%file = findFirstFile("pages/*.cs"); %file !$= ""; %file = findNextFile("pages/*.cs"))
   {
      // Insertion into the sorted list.
      for (%i = %count; %i > 0 && stricmp(%files[%i - 1], %file) > 0; %i--)
         %files[%i] = %files[%i - 1];
      %files[%i] = %file;
      %count++;
   }
   for (%i = 0; %i < %count; %i++)
      exec(%files[%i]);
}

/// Saves each page as DIR/<lowercased name>.png.
function galleryShots(%dir)
{
   for (%i = 0; %i < $Gallery::pageCount; %i++)
   {
      galleryShowPage(%i);
      Canvas.repaint();
      %file = %dir @ "/" @ strlwr($Gallery::pageName[%i]) @ ".png";
      if (isFile(%file))
         fileDelete(%file);
      screenShot(%file, "PNG");
      if (isFile(%file))
         echo("Gallery: saved " @ %file);
      else
         echo("Gallery: could not save " @ %file @ " (is " @ %dir @ " a folder inside the gallery?)");
   }
}

function galleryBuild()
{
   exec("profiles.cs");
   new GuiControl(GalleryContent)
   {
      Profile = GalleryBackProfile;
      Position = "0 0";
      Extent = "1024 768";
      HorizSizing = "width";
      VertSizing = "height";

      new GuiControl(GalleryTabs)
      {
         Profile = GalleryBackProfile;
         Position = "0 0";
         Extent = "1024 44";
         HorizSizing = "width";
      };
      new GuiControl(GalleryPages)
      {
         Profile = GalleryBackProfile;
         Position = "0 44";
         Extent = "1024 724";
         HorizSizing = "width";
         VertSizing = "height";
      };
   };
   Canvas.setContent(GalleryContent);
   galleryLoadPages();
}

// The directory after -shots, or "".
$Gallery::shots = "";
for (%i = 1; %i < $Game::argc - 1; %i++)
   if ($Game::argv[%i] $= "-shots")
      $Gallery::shots = $Game::argv[%i + 1];

$pref::Video::windowedRes = "1024 768 32";
if (!createCanvas("Orvane Gallery"))
{
   echo("The gallery needs a display.");
   quit();
}
else
{
   galleryBuild();
   if ($Gallery::shots !$= "")
   {
      galleryShots($Gallery::shots);
      quit();
   }
   else
      GlobalActionMap.bindCmd(keyboard, "escape", "quit();", "");
}
