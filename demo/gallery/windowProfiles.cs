// Profiles of windows and tab books, shared by the gallery's "Windows" page and the demo's
// options window; images come from $Gallery::art. Made once, whoever runs this first.
if (!isObject(GalleryWindowProfile))
{
   new GuiControlProfile(GalleryWindowTextProfile)
   {
      fontType = "DejaVu Sans";
      fontSize = 13;
      fontColor = "30 30 50";
      modal = false;
   };

   new GuiControlProfile(GalleryWindowProfile : GalleryWindowTextProfile)
   {
      fontColor = "255 255 255";
      fillColor = "225 228 235";
      textOffset = "6 3";
      bitmap = $Gallery::art @ "window";
      modal = true;
   };

   new GuiControlProfile(GalleryTabBookProfile : GalleryWindowTextProfile)
   {
      fontColor = "20 20 40";
      justify = "center";
      fillColor = "170 190 230";
      fillColorHL = "140 160 200";
      fillColorNA = "110 120 150";
      modal = true;
   };

   new GuiControlProfile(GuiTabPageProfile) { opaque = true; fillColor = "170 190 230"; modal = true; };
}
