// The "Lists" page: a three-column text list sorted by its header buttons, a coloured list
// box taking several items, a folder list with a filter editor, popup menus (colour schemes,
// categories, one at the bottom that opens upward with its list reversed) and a console pane.
// The scroll controls use the 37-piece bar array art/scroll.png.

new GuiControlProfile(GalleryScrollProfile)
{
   bitmap = $Gallery::art @ "scroll";
   opaque = true;
   fillColor = "235 238 245";
   border = 1;
   borderColor = "60 60 80";
   modal = true;
};

new GuiControlProfile(GalleryListProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 14;
   fontColor = "20 20 40";
   fontColorHL = "255 255 255";
   fontColorNA = "140 140 150";
   fontColorSEL = "255 255 255";
   fillColorHL = "60 100 180";
   borderColorHL = "30 60 120";
   opaque = true;
   fillColor = "235 238 245";
   mouseOverSelected = false;
   canKeyFocus = true;
   tab = true;
   modal = true;
};

// The list box marks its selected items with the fill colour.
new GuiControlProfile(GalleryListBoxProfile : GalleryListProfile)
{
   opaque = false;
   fillColor = "160 190 240";
};

// The popup's button: idle in the NA colours, hovered in the HL ones.
new GuiControlProfile(GalleryPopupProfile : GalleryListProfile)
{
   border = 1;
   borderColor = "60 60 80";
   borderColorNA = "60 60 80";
   fillColor = "180 190 210";
   fillColorHL = "225 230 240";
   fillColorNA = "210 215 225";
   fontColorNA = "20 20 40";
   textOffset = "6 0";
   bitmap = $Gallery::art @ "scroll";
};

new GuiControlProfile(GalleryListsEditProfile : GalleryListProfile)
{
   border = 1;
   borderColor = "60 60 80";
   fillColor = "255 255 255";
   cursorColor = "0 0 0";
};

new GuiControlProfile(GalleryConsoleProfile)
{
   fontType = "DejaVu Sans Mono";
   fontSize = 12;
   fontColor = "210 210 210";
   fontColorHL = "240 200 80";
   fontColorNA = "255 110 110";
   opaque = true;
   fillColor = "15 15 25";
   modal = true;
};

new GuiControlProfile(GalleryConsoleScrollProfile : GalleryScrollProfile)
{
   fillColor = "15 15 25";
};

new GuiControlProfile(GalleryConsoleInputProfile : GalleryConsoleProfile)
{
   fillColor = "35 35 55";
   cursorColor = "255 255 255";
   canKeyFocus = true;
   border = 1;
   borderColor = "90 90 120";
};

$Gallery::listSort[0] = true;
$Gallery::listSort[1] = true;
$Gallery::listSort[2] = true;

/// A header button sorts the text list by its column, flipping the order each press;
/// the size column sorts as numbers.
function galleryListsSort(%column)
{
   %increasing = $Gallery::listSort[%column];
   $Gallery::listSort[%column] = !%increasing;
   if (%column == 2)
      GalleryListsTable.sortNumerical(%column, %increasing);
   else
      GalleryListsTable.sort(%column, %increasing);
}

function galleryListsHeader(%page, %x, %width, %column, %text)
{
   %b = galleryAdd(%page, GuiButtonCtrl, "", GalleryButtonProfile, %x SPC 30, %width SPC 22, %text);
   %b.Command = "galleryListsSort(" @ %column @ ");";
}

function galleryListsScroll(%page, %name, %position, %extent)
{
   %s = new GuiScrollCtrl(%name)
   {
      Profile = GalleryScrollProfile;
      Position = %position;
      Extent = %extent;
      hScrollBar = "dynamic";
      vScrollBar = "dynamic";
   };
   %page.add(%s);
   return %s;
}

/// A folder list starts at the game's root when it wakes: the page, woken after its
/// children, then points it at the art folder.
function GalleryListsPage::onWake(%this)
{
   GalleryListsFiles.setPath(getSubStr($Gallery::art, 0, strlen($Gallery::art) - 1), strreplace(GalleryListsFilter.getText(), ";", "\t"));
}

function GalleryListsFilter::onReturn(%this)
{
   GalleryListsFiles.setFilter(strreplace(%this.getText(), ";", "\t"));
}

function galleryListsPage()
{
   %page = new GuiControl(GalleryListsPage) { Profile = GalleryBackProfile; Extent = "1024 724"; };
   %page.add(new GuiTextCtrl() { Profile = GalleryLabelProfile; Position = "20 6"; Extent = "300 20"; text = "Sortable text list"; });
   galleryListsHeader(%page, 20, 120, 0, "Name");
   galleryListsHeader(%page, 140, 120, 1, "Kind");
   galleryListsHeader(%page, 260, 100, 2, "Size");
   %scroll = galleryListsScroll(%page, GalleryListsTableScroll, "20 52", "340 200");
   %list = new GuiTextListCtrl(GalleryListsTable)
   {
      Profile = GalleryListProfile;
      Position = "1 1";
      columns = "0 120 240";
      fitParentWidth = true;
      clipColumnText = true;
   };
   %scroll.add(%list);
   %names = "apple banana cherry date elderberry fig grape honeydew kiwi lemon mango nectarine olive papaya quince";
   %kinds = "pome berry drupe drupe berry fig berry melon berry citrus drupe drupe drupe berry pome";
   for (%i = 0; %i < getWordCount(%names); %i++)
      %list.addRow(%i + 1, getWord(%names, %i) TAB getWord(%kinds, %i) TAB (%i * 37 % 101) + 1);

   %page.add(new GuiTextCtrl() { Profile = GalleryLabelProfile; Position = "400 6"; Extent = "300 20"; text = "Colours, several at once"; });
   %boxScroll = galleryListsScroll(%page, GalleryListsBoxScroll, "400 30", "240 222");
   %box = new GuiListBoxCtrl(GalleryListsBox) { Profile = GalleryListBoxProfile; Position = "1 1"; AllowMultipleSelections = true; };
   %boxScroll.add(%box);
   %colors = "1 0 0;1 0.5 0;1 1 0;0 0.8 0;0 0.6 1;0.3 0.3 1;0.7 0.2 0.9;0.5 0.5 0.5";
   %colorNames = "red orange yellow green sky blue violet grey";
   for (%i = 0; %i < 8; %i++)
      %box.addItem(getWord(%colorNames, %i), getField(strreplace(%colors, ";", "\t"), %i));
   %box.setSelected(1);
   %box.setSelected(4);

   %page.add(new GuiTextCtrl() { Profile = GalleryLabelProfile; Position = "680 6"; Extent = "300 20"; text = "Folder list"; });
   %filter = new GuiTextEditCtrl(GalleryListsFilter)
   {
      Profile = GalleryListsEditProfile;
      Position = "680 30";
      Extent = "320 22";
      text = "*.png";
   };
   %page.add(%filter);
   %fileScroll = galleryListsScroll(%page, GalleryListsFileScroll, "680 56", "320 196");
   %files = new GuiDirectoryFileListCtrl(GalleryListsFiles) { Profile = GalleryListProfile; Position = "1 1"; };
   %fileScroll.add(%files);

   %page.add(new GuiTextCtrl() { Profile = GalleryLabelProfile; Position = "20 270"; Extent = "300 20"; text = "Popup menus"; });
   %schemes = new GuiPopUpMenuCtrl(GalleryListsSchemes) { Profile = GalleryPopupProfile; Position = "20 296"; Extent = "200 24"; maxPopupHeight = 200; };
   %page.add(%schemes);
   %schemes.addScheme(1, "180 30 30", "255 120 120", "255 255 255");
   %schemes.addScheme(2, "30 120 30", "120 255 120", "255 255 255");
   %schemes.add("Warm", 1, 1);
   %schemes.add("Cool", 2, 2);
   %schemes.add("Plain", 3);
   %schemes.add("Red box|255|0|0", 4);
   %schemes.setSelected(1);

   %ex = new GuiPopUpMenuCtrlEx(GalleryListsCategories) { Profile = GalleryPopupProfile; Position = "240 296"; Extent = "200 24"; };
   %page.add(%ex);
   %ex.addCategory("Fruit");
   %ex.add("Apple", 1);
   %ex.add("Pear", 2);
   %ex.addCategory("Vegetables");
   %ex.add("Leek", 3);
   %ex.add("Onion", 4);
   %ex.setSelected(3);

   %low = new GuiPopUpMenuCtrl(GalleryListsReversed)
   {
      Profile = GalleryPopupProfile;
      Position = "20 690";
      Extent = "200 24";
      reverseTextList = true;
   };
   %page.add(%low);
   for (%i = 1; %i <= 6; %i++)
      %low.add("Opens upward " @ %i, %i);
   %low.setSelected(1);

   %page.add(new GuiTextCtrl() { Profile = GalleryLabelProfile; Position = "480 270"; Extent = "300 20"; text = "Console"; });
   %console = galleryListsScroll(%page, GalleryListsConsoleScroll, "480 296", "520 360");
   %console.vScrollBar = "alwaysOn";
   %console.setProfile(GalleryConsoleScrollProfile);
   %console.add(new GuiConsole(GalleryListsConsole) { Profile = GalleryConsoleProfile; Position = "1 1"; });
   %page.add(new GuiConsoleEditCtrl(GalleryListsConsoleInput)
   {
      Profile = GalleryConsoleInputProfile;
      Position = "480 660";
      Extent = "520 22";
      AltCommand = "eval(GalleryListsConsoleInput.getValue()); GalleryListsConsoleInput.setValue(\"\");";
   });
   galleryAddPage("Lists", %page);
}

galleryListsPage();
