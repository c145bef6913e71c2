// The "Bench" page: 100 buttons, 100 check boxes, 100 labels, 50 line editors and 50
// sliders in ten columns; bench/gui/run times it beside Dear ImGui drawing the same.
// Columns are 102 pixels apart and rows 18, from (2, 2) on the page.

/// One 98 x 16 control of the class in column %c, row %row.
function galleryBenchAdd(%page, %class, %profile, %c, %row, %text)
{
   return galleryAdd(%page, %class, "", %profile, (2 + 102 * %c) SPC (2 + 18 * %row), "98 16", %text);
}

function galleryBenchPage()
{
   %page = new GuiControl(GalleryBenchPage) { Profile = GalleryBackProfile; Extent = "1024 724"; };
   for (%c = 0; %c < 10; %c++)
   {
      for (%i = 0; %i < 10; %i++)
      {
         galleryBenchAdd(%page, GuiButtonCtrl, GalleryButtonProfile, %c, %i, "Button");
         galleryBenchAdd(%page, GuiCheckBoxCtrl, GalleryCheckBoxProfile, %c, 10 + %i, "Check");
         galleryBenchAdd(%page, GuiTextCtrl, GalleryBenchTextProfile, %c, 20 + %i, "Label" SPC (%c * 10 + %i));
      }
      for (%i = 0; %i < 5; %i++)
      {
         galleryBenchAdd(%page, GuiTextEditCtrl, GalleryBenchEditProfile, %c, 30 + %i, "editor" SPC (%c * 5 + %i));
         %slider = galleryBenchAdd(%page, GuiSliderCtrl, GalleryBenchSliderProfile, %c, 35 + %i, "");
         %slider.range = "0 1";
         %slider.setValue(%i / 10);
      }
   }
   galleryAddPage("Bench", %page);
}

galleryBenchPage();
