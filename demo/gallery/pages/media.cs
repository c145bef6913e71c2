// The "Media" page: a bitmap stretched and one tiled, a bitmap border around content, every
// colour picker mode, a 600 x 300 image in chunks shown at half size, a splash that fades in
// and out, a progress bar that fills by itself, and a Theora clip (art/clip.ogv, made by
// ffmpeg in art/make.sh) that plays in a loop.

// Not opaque: the border's fill would cover its content, which is drawn first.
new GuiControlProfile(GalleryMediaBorderProfile)
{
   bitmap = $Gallery::art @ "border";
};

new GuiControlProfile(GalleryProgressProfile)
{
   opaque = true;
   fillColor = "90 170 90";
   border = 1;
   borderColor = "20 40 20";
};

new GuiControlProfile(GalleryMediaCaptionProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 12;
   fontColor = "200 200 210";
};

function galleryMediaCaption(%page, %x, %y, %text)
{
   %page.add(new GuiTextCtrl() { Profile = GalleryMediaCaptionProfile; Position = %x SPC %y; Extent = "160 16"; text = %text; });
}

/// The progress bar fills in 5 s, then starts again.
function galleryMediaProgress()
{
   if (!isObject(GalleryMediaBar))
      return;
   %v = GalleryMediaBar.getValue() + 0.02;
   GalleryMediaBar.setValue(%v > 1 ? 0 : %v);
   schedule(100, 0, "galleryMediaProgress");
}

function GalleryMediaVideo::onWake(%this)
{
   %this.setFile($Gallery::art @ "clip.ogv");
}

function galleryMediaPage()
{
   %page = new GuiControl(GalleryMediaPage) { Profile = GalleryBackProfile; Extent = "1024 724"; };
   %modes = "HorizColor VertColor HorizBrightnessColor VertBrightnessColor BlendColor HorizAlpha VertAlpha";
   for (%i = 0; %i < 7; %i++)
   {
      %x = 20 + 140 * %i;
      galleryMediaCaption(%page, %x, 6, getWord(%modes, %i));
      %p = new GuiColorPickerCtrl() { Position = %x SPC 24; Extent = "130 60"; DisplayMode = getWord(%modes, %i);
                                      BaseColor = "0.2 0.5 0.9 1"; };
      %page.add(%p);
      %p.setSelectorPos("40 20");
   }

   galleryMediaCaption(%page, 20, 100, "Stretched");
   %page.add(new GuiBitmapCtrl() { Position = "20 118"; Extent = "200 100"; bitmap = $Gallery::art @ "tile"; });
   galleryMediaCaption(%page, 240, 100, "Tiled, started 12 pixels left");
   %tiled = new GuiBitmapCtrl() { Position = "240 118"; Extent = "200 100"; bitmap = $Gallery::art @ "tile"; wrap = true; };
   %page.add(%tiled);
   %tiled.setValue(300, 0);
   galleryMediaCaption(%page, 460, 100, "Bitmap border");
   %page.add(new GuiBitmapBorderCtrl() { Profile = GalleryMediaBorderProfile; Position = "460 118"; Extent = "200 100";
      new GuiTextCtrl() { Profile = GalleryMediaCaptionProfile; Position = "20 40"; Extent = "160 20"; text = "Framed content"; }; });

   galleryMediaCaption(%page, 20, 240, "600 x 300 in chunks, at 300 x 150");
   %page.add(new GuiChunkedBitmapCtrl() { Position = "20 258"; Extent = "300 150"; bitmap = $Gallery::art @ "chunky"; });
   galleryMediaCaption(%page, 340, 240, "Fade in, wait, fade out");
   %page.add(new GuiFadeinBitmapCtrl(GalleryMediaFade) { Position = "340 258"; Extent = "320 120"; bitmap = $Gallery::art @ "splash";
                                                         fadeinTime = 1500; waitTime = 2000; fadeoutTime = 1500; });
   galleryMediaCaption(%page, 340, 390, "Progress");
   %page.add(new GuiProgressCtrl(GalleryMediaBar) { Profile = GalleryProgressProfile; Position = "340 408"; Extent = "320 20"; });
   galleryMediaCaption(%page, 700, 240, "Theora clip");
   %page.add(new GuiTheoraCtrl(GalleryMediaVideo) { Position = "700 258"; Extent = "320 240"; backgroundColor = "0 0 0"; });
   galleryAddPage("Media", %page);
   galleryMediaProgress();
}

galleryMediaPage();
