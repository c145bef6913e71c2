// The control gallery's functions: the page row, the pages and the shots. The gallery's
// own main.cs runs it as a game; another game can exec this file and call galleryBuild
// with the gallery's folder, then show GalleryContent.
//
// A row of radio buttons at the top switches pages. Each file in pages/ (run in sorted
// order) builds one page and hands it to galleryAddPage(%name, %control); %control is a
// GuiControl holding the page, placed below the row.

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
      Position = (10 + 90 * %index) SPC 8;
      Extent = "84 28";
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

/// A control of the class on the page; fields beyond these are set on the result.
function galleryAdd(%page, %class, %name, %profile, %position, %extent, %text)
{
   %c = new (%class)(%name) { Position = %position; Extent = %extent; };
   if (%profile !$= "")
      %c.setProfile(%profile);
   if (%text !$= "")
      %c.text = %text;
   %page.add(%c);
   return %c;
}

/// Runs every page file in sorted order. A page file's top-level locals would be this
/// function's, so the list and the loop live in globals.
function galleryLoadPages()
{
   %count = 0;
   %pattern = $Gallery::root @ "pages/*.cs";
   for (%file = findFirstFile(%pattern); %file !$= ""; %file = findNextFile(%pattern))
   {
      // Insertion into the sorted list.
      for (%i = %count; %i > 0 && stricmp($Gallery::pageFile[%i - 1], %file) > 0; %i--)
         $Gallery::pageFile[%i] = $Gallery::pageFile[%i - 1];
      $Gallery::pageFile[%i] = %file;
      %count++;
   }
   $Gallery::pageFileCount = %count;
   for ($Gallery::loading = 0; $Gallery::loading < $Gallery::pageFileCount; $Gallery::loading++)
      exec($Gallery::pageFile[$Gallery::loading]);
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

/// Builds GalleryContent from the gallery in the folder %root ("" for the working folder):
/// its profiles, then its pages. Pages find their images under $Gallery::art.
function galleryBuild(%root)
{
   $Gallery::root = %root $= "" ? "" : %root @ "/";
   $Gallery::art = $Gallery::root @ "art/";
   $Gallery::pageCount = 0;
   exec($Gallery::root @ "profiles.cs");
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
