// The "Layout" page: rollouts stacked in a scroll control (a click on a header folds it), a
// pane that folds, a 3 x 2 frame set whose dividers drag, and credits that scroll upward by
// themselves, pausing at each end.

new GuiControlProfile(GalleryRolloutProfile)
{
   bitmap = $Gallery::art @ "rollout";
   fontType = "DejaVu Sans";
   fontSize = 14;
   fontColor = "255 255 255";
   textOffset = "8 2";
};

new GuiControlProfile(GalleryPaneProfile)
{
   bitmap = $Gallery::art @ "pane";
   fontType = "DejaVu Sans";
   fontSize = 14;
   fontColor = "255 220 120";
   fontColorHL = "255 255 255";
};

new GuiControlProfile(GalleryLayoutBoxProfile)
{
   opaque = true;
   fillColor = "200 210 225";
   border = 1;
   borderColor = "60 70 90";
   fontType = "DejaVu Sans";
   fontSize = 14;
   fontColor = "20 20 40";
};

new GuiControlProfile(GalleryLayoutScrollProfile)
{
   bitmap = $Gallery::art @ "scroll";
   opaque = true;
   fillColor = "30 38 55";
   border = 1;
   borderColor = "60 60 80";
};

new GuiControlProfile(GalleryCreditsProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 16;
   fontColor = "230 230 240";
   justify = "center";
};

new GuiControlProfile(GalleryLayoutCaptionProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 14;
   fontColor = "20 20 40";
   justify = "center";
};

/// A box of the colour with a centred caption that follows its size, as content for the
/// layouts.
function galleryLayoutBox(%extent, %color, %text)
{
   %p = new GuiControlProfile() { opaque = true; fillColor = %color; border = 1; borderColor = "40 40 60"; };
   %box = new GuiControl() { Profile = %p; Extent = %extent; };
   %box.add(new GuiTextCtrl() { Profile = GalleryLayoutCaptionProfile; Position = "0" SPC (getWord(%extent, 1) / 2 - 9);
                                Extent = getWord(%extent, 0) SPC 18; HorizSizing = "width"; VertSizing = "center"; text = %text; });
   return %box;
}

function galleryLayoutPage()
{
   %page = new GuiControl(GalleryLayoutPage) { Profile = GalleryBackProfile; Extent = "1024 724"; };
   %page.add(new GuiTextCtrl() { Profile = GalleryLabelProfile; Position = "20 6"; Extent = "300 20"; text = "Rollouts in a stack"; });
   %scroll = new GuiScrollCtrl()
   {
      Profile = GalleryLayoutScrollProfile;
      Position = "20 30";
      Extent = "300 400";
      hScrollBar = "alwaysOff";
      vScrollBar = "dynamic";
   };
   %page.add(%scroll);
   %stack = new GuiStackControl(GalleryLayoutStack) { Position = "1 1"; Extent = "282 10"; Padding = 4; };
   %scroll.add(%stack);
   %colors = "190 220 190;220 200 170;200 190 230;230 190 190";
   for (%i = 0; %i < 4; %i++)
   {
      %r = new GuiRolloutCtrl() { Profile = GalleryRolloutProfile; Extent = "282 100"; Caption = "Group " @ (%i + 1);
                                  Margin = "6 4"; ClickCollapse = true; };
      %r.add(galleryLayoutBox("270" SPC (60 + 20 * %i), getField(strreplace(%colors, ";", "\t"), %i), "Contents " @ (%i + 1)));
      %stack.add(%r);
   }

   %page.add(new GuiTextCtrl() { Profile = GalleryLabelProfile; Position = "360 6"; Extent = "300 20"; text = "A pane"; });
   %pane = new GuiPaneControl(GalleryLayoutPane) { Profile = GalleryPaneProfile; Position = "360 30"; Extent = "280 140";
                                                  caption = "Details"; collapsable = true; };
   %box = galleryLayoutBox("270 110", "210 225 240", "Folds under its caption");
   %box.setPosition(4, 22);
   %pane.add(%box);
   %page.add(%pane);

   %page.add(new GuiTextCtrl() { Profile = GalleryLabelProfile; Position = "360 230"; Extent = "300 20"; text = "A 3 x 2 frame set"; });
   %frames = new GuiFrameSetCtrl(GalleryLayoutFrames)
   {
      Position = "360 254";
      Extent = "300 200";
      columns = "0 100 200";
      rows = "0 100";
      borderWidth = 4;
      borderColor = "20 20 30";
   };
   %page.add(%frames);
   %frameColors = "230 190 190;190 230 190;190 190 230;230 230 170;170 230 230;230 170 230";
   for (%i = 0; %i < 6; %i++)
      %frames.add(galleryLayoutBox("96 96", getField(strreplace(%frameColors, ";", "\t"), %i), "Frame " @ (%i + 1)));

   %page.add(new GuiTextCtrl() { Profile = GalleryLabelProfile; Position = "700 6"; Extent = "300 20"; text = "Credits"; });
   %credits = new GuiAutoScrollCtrl(GalleryLayoutCredits)
   {
      Profile = GalleryLayoutScrollProfile;
      Position = "700 30";
      Extent = "300 200";
      startDelay = 1;
      resetDelay = 2;
      childBorder = 10;
      scrollSpeed = 20;
   };
   %lines = new GuiStackControl() { Extent = "280 10"; Padding = 6; };
   %names = "Orvane;the engine;;Scripts;the game makers;;Art;ImageMagick;;Sound;sox and oggenc;;Thanks;for playing";
   for (%i = 0; %i < getFieldCount(strreplace(%names, ";", "\t")); %i++)
      %lines.add(new GuiTextCtrl() { Profile = GalleryCreditsProfile; Extent = "280 20"; text = getField(strreplace(%names, ";", "\t"), %i); });
   %credits.add(%lines);
   %page.add(%credits);
   galleryAddPage("Layout", %page);
}

galleryLayoutPage();
