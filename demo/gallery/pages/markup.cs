// The "Markup" page: a markup view in a scroll control using every tag (fonts, colour runs,
// shadows, a floated bitmap and one that breaks below it, links, margins, tab stops,
// clipping, justification, a div background and a line tag), and a markup editor.

new GuiControlProfile(GalleryMarkupScrollProfile)
{
   modal = true;
   opaque = true;
   fillColor = "30 32 44";
   fillColorHL = "120 130 160";
   fillColorNA = "60 62 80";
   border = 1;
   borderColor = "90 90 120";
};

new GuiControlProfile(GalleryMarkupProfile)
{
   modal = true;
   canKeyFocus = true;  // a selection is copied with Ctrl+C
   fontType = "DejaVu Sans";
   fontSize = 14;
   fontColor = "230 230 240";
   fontColorHL = "20 20 30";
   fontColorLink = "120 190 255";
   fontColorLinkHL = "255 255 255";
   fillColorHL = "70 80 120";
};

new GuiControlProfile(GalleryMarkupEditProfile : GalleryMarkupProfile)
{
   canKeyFocus = true;
   tab = true;
   opaque = true;
   fillColor = "210 215 225";
   fontColor = "10 10 30";
   fontColorHL = "255 255 255";
   fillColorHL = "40 90 200";
   cursorColor = "0 0 0";
};

/// The markup the view shows (also the fuzz target's first seed).
function galleryMarkupText()
{
   return "<tag:1><spush><font:DejaVu Sans:22><shadowcolor:000000c0><shadow:2:2><color:ffd070>Markup text<spop><br>" @
      "<bitmap:art/tool_hover>Plain text flows beside a floated bitmap until it has passed it. Colour runs: " @
      "<color:ff6060>red, <color:60ff60>green, <color:6090ff>blue<color:e6e6f0> and back again.<br>" @
      "Links: <a:gallery-link>press this link</a> or <a:gamelink-quiet>a game link without underline</a>.<br>" @
      "<spush><linkcolor:ffa040><linkcolorhl:ffff00>Another colour: <a:orange>an orange link</a><spop><br>" @
      "<sbreak><div:1>A line with a div background.<br>" @
      "<lmargin:40>Indented by 40 pixels. <lmargin%:25>Then by a quarter of the width, wrapping on.<lmargin:0><br>" @
      "<rmargin%:60>A right margin at 60 percent wraps this sentence early.<rmargin%:100><br>" @
      "<clip:150>Clipped to 150 pixels: this text never fits</clip> after the clip.<br>" @
      "<tab:120,260>Name\tScore\tTime<br>Ada\t9100\t3:12<br>" @
      "<just:center>Centred text<br><just:right>Right-justified text<br><just:left>" @
      "<bitmapk:art/tool>Below every bitmap again.<tag:2>";
}

function galleryMarkupPage()
{
   new GuiControl(GalleryMarkupPage)
   {
      Profile = GalleryBackProfile;
      Extent = "1024 724";
   };
   %p = GalleryMarkupPage;

   galleryAdd(%p, GuiTextCtrl, "", GalleryLabelProfile, "20 10", "300 24", "Markup view");
   %scroll = new GuiScrollCtrl(GalleryMarkupScroll)
   {
      Profile = GalleryMarkupScrollProfile;
      Position = "20 40";
      Extent = "480 420";
      hScrollBar = "alwaysOff";
      vScrollBar = "dynamic";
   };
   %p.add(%scroll);
   %view = new GuiMLTextCtrl(GalleryMarkupView)
   {
      Profile = GalleryMarkupProfile;
      Position = "1 1";
      Extent = "460 20";
   };
   %scroll.add(%view);
   %view.setText(galleryMarkupText());

   galleryAdd(%p, GuiTextCtrl, "", GalleryLabelProfile, "530 10", "300 24", "Markup editor");
   %editScroll = new GuiScrollCtrl(GalleryMarkupEditScroll)
   {
      Profile = GalleryMarkupScrollProfile;
      Position = "530 40";
      Extent = "460 160";
      hScrollBar = "alwaysOff";
      vScrollBar = "dynamic";
   };
   %p.add(%editScroll);
   %edit = new GuiMLTextEditCtrl(GalleryMarkupEdit)
   {
      Profile = GalleryMarkupEditProfile;
      Position = "1 1";
      Extent = "440 158";
   };
   %editScroll.add(%edit);
   %edit.setText("Type <color:c03030>markup<color:0a0a1e> here.");

   // ---- Chat, mouse-event pad and bubble label: wired in here once their controls exist.

   return %p;
}

function GalleryMarkupView::onURL(%this, %target)
{
   echo("Gallery: link " @ %target);
}

galleryAddPage("Markup", galleryMarkupPage());
