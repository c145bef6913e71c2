// The "Buttons" page: every button class, in each of its states, radio groups and the
// bitmap sets.

// Built inside a function: a page file's own locals would be those of the script that
// runs it.
function galleryButtonsPage()
{
   new GuiControl(GalleryButtonsPage)
   {
      Profile = GalleryBackProfile;
      Extent = "1024 724";
   };
   %p = GalleryButtonsPage;

   // ---- push, toggle, themed and border buttons
   galleryAdd(%p, GuiTextCtrl, "", GalleryLabelProfile, "20 10", "180 24", "Push buttons");
   %c = galleryAdd(%p, GuiButtonCtrl, GalleryPlainButton, GalleryButtonProfile, "20 40", "140 30", "Plain");
   %c.Command = "echo(\"Gallery: Plain clicked\");";
   %c = galleryAdd(%p, GuiButtonCtrl, GalleryToggleButton, GalleryButtonProfile, "20 80", "140 30", "Toggle (on)");
   %c.buttonType = "ToggleButton";
   galleryAdd(%p, GuiButtonCtrl, GalleryInactiveButton, GalleryButtonProfile, "20 120", "140 30", "Inactive");
   galleryAdd(%p, GuiButtonCtrl, GalleryThemedButton, GalleryThemedProfile, "20 160", "140 30", "Themed");
   galleryAdd(%p, GuiButtonCtrl, GalleryThemedInactive, GalleryThemedProfile, "20 200", "140 30", "Themed inactive");
   %c = galleryAdd(%p, GuiBorderButtonCtrl, GalleryBorderButton, GalleryBorderProfile, "20 240", "140 30", "");
   %c.buttonType = "ToggleButton";

   // ---- check boxes and radios: a group of radio controls, one of radio-type buttons
   galleryAdd(%p, GuiTextCtrl, "", GalleryLabelProfile, "200 10", "180 24", "Check boxes, radios");
   galleryAdd(%p, GuiCheckBoxCtrl, GalleryCheckOff, GalleryCheckBoxProfile, "200 40", "160 30", "Off");
   galleryAdd(%p, GuiCheckBoxCtrl, GalleryCheckOn, GalleryCheckBoxProfile, "200 75", "160 30", "On");
   %c = galleryAdd(%p, GuiCheckBoxCtrl, GalleryCheckThird, GalleryCheckBoxProfile, "200 110", "160 30", "Third state");
   %c.useInactiveState = true;
   for (%i = 0; %i < 3; %i++)
   {
      %c = galleryAdd(%p, GuiRadioCtrl, "GalleryRadio" @ %i, GalleryRadioProfile, 200 SPC (160 + 35 * %i), "160 30",
                      getWord("First Second Third", %i));
      %c.groupNum = 1;
      %c = galleryAdd(%p, GuiButtonCtrl, "GalleryRadioButton" @ %i, GalleryButtonProfile, (200 + 50 * %i) SPC 275,
                      "45 30", getWord("A B C", %i));
      %c.groupNum = 2;
      %c.buttonType = "RadioButton";
   }

   // ---- bitmap buttons: a full set (_n _h _d _i) and a pair (_n _h)
   galleryAdd(%p, GuiTextCtrl, "", GalleryLabelProfile, "400 10", "180 24", "Bitmap buttons");
   %names = "GalleryBitmapFull GalleryBitmapInactive GalleryBitmapPair GalleryBitmapPairOn";
   for (%i = 0; %i < 4; %i++)
   {
      %c = galleryAdd(%p, GuiBitmapButtonCtrl, getWord(%names, %i), "", 400 SPC (40 + 40 * %i), "120 32", "");
      %c.bitmap = $Gallery::art @ (%i < 2 ? "full" : "pair");
   }
   GalleryBitmapPairOn.buttonType = "ToggleButton";
   %c = galleryAdd(%p, GuiBitmapButtonTextCtrl, GalleryBitmapText, GalleryImageButtonProfile, "400 200", "120 32",
                   "With text");
   %c.bitmap = $Gallery::art @ "full";

   // ---- icon buttons: icon and caption places, a profile without bitmap array, a fitted icon
   galleryAdd(%p, GuiTextCtrl, "", GalleryLabelProfile, "580 10", "180 24", "Icon buttons");
   %c = galleryAdd(%p, GuiIconButtonCtrl, GalleryIconLeft, GalleryIconProfile, "580 40", "160 32", "Icon left");
   %c.iconBitmap = $Gallery::art @ "icon";
   %c = galleryAdd(%p, GuiIconButtonCtrl, GalleryIconRight, GalleryIconProfile, "580 80", "160 32", "Icon right");
   %c.iconBitmap = $Gallery::art @ "icon";
   %c.iconLocation = "Right";
   %c.textLocation = "Center";
   %c = galleryAdd(%p, GuiIconButtonCtrl, GalleryIconPlain, GalleryIconPlainProfile, "580 120", "160 32",
                   "No bitmap array");
   %c.iconLocation = "None";
   %c.textLocation = "Center";
   %c = galleryAdd(%p, GuiIconButtonCtrl, GalleryIconTop, GalleryIconProfile, "580 160", "76 48", "Top");
   %c.textLocation = "Top";
   %c = galleryAdd(%p, GuiIconButtonCtrl, GalleryIconBottom, GalleryIconProfile, "664 160", "76 48", "Bottom");
   %c.textLocation = "Bottom";
   %c = galleryAdd(%p, GuiIconButtonCtrl, GalleryIconFitted, GalleryIconProfile, "580 216", "48 48", "");
   %c.iconBitmap = $Gallery::art @ "icon";
   %c.sizeIconToButton = true;
   %c.textLocation = "None";
   %c = galleryAdd(%p, GuiIconButtonCtrl, GalleryIconInactive, GalleryIconProfile, "636 216", "104 48", "Inactive");
   %c.iconBitmap = $Gallery::art @ "icon";

   // ---- toolbox buttons: a radio group with icons over the lowered and hover images, and
   // one without an icon showing its caption
   galleryAdd(%p, GuiTextCtrl, "", GalleryLabelProfile, "780 10", "180 24", "Toolbox buttons");
   for (%i = 0; %i < 4; %i++)
   {
      if (%i < 3)
      {
         %c = galleryAdd(%p, GuiToolboxButtonCtrl, "GalleryTool" @ %i, GalleryToolboxProfile, (780 + 54 * %i) SPC 40,
                         "48 48", "");
         %c.normalBitmap = $Gallery::art @ "tool";
      }
      else
         %c = galleryAdd(%p, GuiToolboxButtonCtrl, "GalleryTool" @ %i, GalleryToolboxProfile, "780 100", "100 48",
                         "Caption");
      %c.loweredBitmap = $Gallery::art @ "tool_lowered";
      %c.hoverBitmap = $Gallery::art @ "tool_hover";
   }

   galleryAddPage("Buttons", GalleryButtonsPage);

   // States that need the controls awake (waking reads variables and activates images).
   GalleryToggleButton.setStateOn(true);
   GalleryInactiveButton.setActive(false);
   GalleryThemedInactive.setActive(false);
   GalleryBorderButton.setStateOn(true);
   GalleryCheckOn.setStateOn(true);
   GalleryCheckThird.setStateOn(-1);
   GalleryRadio1.setStateOn(true);
   GalleryRadioButton1.setStateOn(true);
   GalleryBitmapInactive.setActive(false);
   GalleryBitmapPairOn.setStateOn(true);
   GalleryIconInactive.setActive(false);
   GalleryTool1.setStateOn(true);
}

galleryButtonsPage();
