// The "Text" page: a label bound to a variable, editors (history, password, digits only),
// sliders and spinners.

new GuiControlProfile(GalleryTextLabelProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 14;
   fontColor = "230 230 240";
};

new GuiControlProfile(GalleryTextBoundProfile : GalleryTextLabelProfile)
{
   fontSize = 18;
   fontColor = "255 220 120";
   autoSizeWidth = true;
   autoSizeHeight = true;
};

new GuiControlProfile(GalleryTextEditProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 14;
   tab = true;
   canKeyFocus = true;
   modal = true;
   opaque = true;
   fillColor = "210 215 225";
   fillColorHL = "255 255 255";
   fontColor = "10 10 30";
   fontColorHL = "255 255 255";
   fontColorNA = "120 120 120";
   fontColorSEL = "40 90 200";
   cursorColor = "0 0 0";
   border = 1;
   borderColor = "60 60 80";
};

new GuiControlProfile(GalleryTextDigitsProfile : GalleryTextEditProfile)
{
   numbersOnly = true;
   fillColor = "215 235 215";
};

new GuiControlProfile(GalleryTextSliderProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 12;
   fontColor = "230 230 240";
   modal = true;
   opaque = true;
   fillColor = "190 190 200";
   fillColorHL = "220 220 230";
   borderColor = "60 60 80";
   bevelColorHL = "255 255 255";
   bevelColorLL = "60 60 80";
};

new GuiControlProfile(GalleryTextSpinnerProfile : GalleryTextEditProfile)
{
   fillColor = "235 225 200";
};

$Gallery::labelText = "Type in the first field";
$Gallery::volume = 0.5;

function GalleryTextEcho::onReturn(%this)
{
   echo("Text page: " @ %this.getText());
}

function galleryTextCaption(%y, %text)
{
   return new GuiTextCtrl() { Profile = GalleryTextLabelProfile; Position = "20" SPC %y; Extent = "160 20"; text = %text; };
}

function galleryTextPage()
{
   %page = new GuiControl()
   {
      Position = "0 0";
      Extent = "640 400";
      HorizSizing = "width";
      VertSizing = "height";

      new GuiTextCtrl(GalleryTextBound)
      {
         Profile = GalleryTextBoundProfile;
         Position = "20 10";
         Extent = "300 24";
         Variable = "$Gallery::labelText";
      };
      new GuiTextEditCtrl(GalleryTextEcho)
      {
         Profile = GalleryTextEditProfile;
         Position = "180 50";
         Extent = "260 24";
         Variable = "$Gallery::labelText";
         historySize = 10;
         text = "Type in the first field";
      };
      new GuiTextEditCtrl(GalleryTextPassword)
      {
         Profile = GalleryTextEditProfile;
         Position = "180 90";
         Extent = "260 24";
         password = true;
         passwordMask = "*";
      };
      new GuiTextEditCtrl(GalleryTextDigits)
      {
         Profile = GalleryTextDigitsProfile;
         Position = "180 130";
         Extent = "260 24";
         maxLength = 8;
         text = "-42";
      };
      new GuiSliderCtrl(GalleryTextSlider)
      {
         Profile = GalleryTextSliderProfile;
         Position = "180 170";
         Extent = "260 36";
         range = "0 1";
         ticks = 3;
         value = 0.5;
         Variable = "$Gallery::volume";
      };
      new GuiSliderCtrl(GalleryTextVSlider)
      {
         Profile = GalleryTextSliderProfile;
         Position = "480 50";
         Extent = "30 200";
         range = "0 100";
         ticks = 4;
         value = 25;
      };
      new GuiTextEditSliderCtrl(GalleryTextSpinner)
      {
         Profile = GalleryTextSpinnerProfile;
         Position = "180 220";
         Extent = "120 24";
         range = "0 10";
         increment = 1;
         text = "5";
      };
      new GuiTextEditSliderCtrl(GalleryTextPercent)
      {
         Profile = GalleryTextSpinnerProfile;
         Position = "320 220";
         Extent = "120 24";
         range = "0 100";
         increment = 5;
         format = "%.0f%%";
         text = "50";
      };
   };
   %page.add(galleryTextCaption(52, "Editor with history"));
   %page.add(galleryTextCaption(92, "Password"));
   %page.add(galleryTextCaption(132, "Digits only"));
   %page.add(galleryTextCaption(178, "Slider"));
   %page.add(galleryTextCaption(222, "Spinners"));
   return %page;
}

galleryAddPage("Text", galleryTextPage());
