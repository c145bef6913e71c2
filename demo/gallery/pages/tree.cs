// The "Tree" page: three tree views drawn from the tree pieces and icons of art/ (made by
// art/make.sh). Left, a browser of RootGroup; middle, an editable tree of script items;
// right, an editable tree over GalleryTreeGroup, whose order is echoed ("Tree order: ...")
// whenever a drop or an Alt+arrow changes it.

new GuiControlProfile(GalleryTreeProfile)
{
   bitmap = $Gallery::art @ "tree";
   fontType = "DejaVu Sans";
   fontSize = 14;
   fontColor = "230 230 240";
   fontColorHL = "255 220 120";
   fontColorNA = "70 90 130";
   fontColorSEL = "30 20 10";
   fillColorHL = "240 200 120";
   canKeyFocus = true;
   modal = true;
};

new GuiControlProfile(GalleryTreeScrollProfile)
{
   opaque = true;
   fillColor = "40 50 70";
   border = 1;
   borderColor = "90 100 130";
   modal = true;
};

/// The gallery's icons in the slots the tree draws: groups 1-4, hidden 11, locked 14 and
/// the icon of objects without one of their own, 29.
function GalleryTree::onDefineIcons(%this)
{
   %art = $Gallery::art;
   %icons = %art @ "tree_default:" @ %art @ "tree_group_open:" @ %art @ "tree_group_closed:" @
            %art @ "tree_instant_open:" @ %art @ "tree_instant_closed:";
   for (%i = 5; %i < 11; %i++)
      %icons = %icons @ ":";
   %icons = %icons @ %art @ "tree_hidden:::" @ %art @ "tree_locked:";
   for (%i = 15; %i < 29; %i++)
      %icons = %icons @ ":";
   %icons = %icons @ %art @ "tree_object";
   %this.buildIconTable(%icons);
   return true;
}

/// A labelled tree view in a scroll control at x on the page.
function galleryTreeAdd(%page, %name, %x, %label)
{
   galleryAdd(%page, GuiTextCtrl, "", GalleryLabelProfile, %x SPC 10, "320 20", %label);
   %scroll = new GuiScrollCtrl()
   {
      Profile = GalleryTreeScrollProfile;
      Position = %x SPC 36;
      Extent = "320 420";
      hScrollBar = "dynamic";
      vScrollBar = "dynamic";
   };
   %tree = new GuiTreeViewCtrl(%name)
   {
      Profile = GalleryTreeProfile;
      class = GalleryTree;
      Position = "1 1";
      destroyTreeOnSleep = false;
   };
   %scroll.add(%tree);
   %page.add(%scroll);
   return %tree;
}

/// The members' names of a set, in order.
function galleryTreeOrder(%set)
{
   %s = "";
   for (%i = 0; %i < %set.getCount(); %i++)
   {
      %o = %set.getObject(%i);
      %s = %s @ %o.getName();
      if (%o.isMemberOfClass("SimSet"))
         %s = %s @ "(" @ galleryTreeOrder(%o) @ ")";
      if (%i + 1 < %set.getCount())
         %s = %s @ " ";
   }
   return %s;
}

/// Echoes the group's order when it has changed, every tenth of a second.
function galleryTreeWatch()
{
   %order = galleryTreeOrder(GalleryTreeGroup);
   if (%order !$= $Gallery::treeOrder)
   {
      if ($Gallery::treeOrder !$= "")
         echo("Tree order: " @ %order);
      $Gallery::treeOrder = %order;
   }
   schedule(100, 0, galleryTreeWatch);
}

function galleryTreePage()
{
   %page = new GuiControl(GalleryTreePage) { Profile = GalleryBackProfile; Extent = "1024 724"; };

   %browser = galleryTreeAdd(%page, GalleryTreeBrowser, 12, "RootGroup");
   %browser.open(RootGroup, false);

   // Script items: an editable tree is one that open() made so; clear() keeps that.
   %items = galleryTreeAdd(%page, GalleryTreeItems, 348, "Script items");
   %items.open(GalleryTreePage);
   %items.clear();
   %fruit = %items.insertItem(0, "Fruit", "fruit", "", 2, 1);
   %items.insertItem(%fruit, "Apple", "apple", "", 29, 29);
   %berries = %items.insertItem(%fruit, "Berries", "berries", "", 2, 1);
   %items.insertItem(%berries, "Strawberry", "", "", 29, 29);
   %items.insertItem(%berries, "Blueberry", "", "", 29, 29);
   %items.insertItem(%fruit, "Pear", "pear", "", 29, 29);
   %greens = %items.insertItem(0, "Greens", "greens", "", 2, 1);
   %items.insertItem(%greens, "Kale", "", "", 29, 29);
   %items.insertItem(0, "Bread", "bread", "", 0, 0);
   %items.expandItem(%berries);
   %items.buildVisibleTree();
   %items.selectItem(%items.findItemByName("Blueberry"));

   // A group the editable tree rearranges: drops and Alt+arrows move the objects too.
   new SimGroup(GalleryTreeGroup)
   {
      new ScriptObject(Red);
      new ScriptObject(Green) { locked = true; };
      new SimGroup(Blues)
      {
         new ScriptObject(Navy);
         new ScriptObject(Sky) { hidden = true; };
      };
      new ScriptObject(Yellow);
      new ScriptObject(Orange);
   };
   %group = galleryTreeAdd(%page, GalleryTreeObjects, 684, "GalleryTreeGroup (editable)");
   %group.open(GalleryTreeGroup);
   %group.expandItem(1);
   %group.buildVisibleTree();
   %group.expandItem(%group.findItemByObjectId(Blues.getId()));
   %group.buildVisibleTree();
   $Gallery::treeOrder = "";
   galleryTreeWatch();

   galleryAddPage("Tree", %page);
}

galleryTreePage();
