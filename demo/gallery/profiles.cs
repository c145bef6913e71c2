// The gallery's control profiles. Images come from art/ (made by art/make.sh).

new GuiControlProfile(GuiDefaultProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 14;
   fontColor = "230 230 240";
   fontColorHL = "255 220 120";
   fontColorNA = "140 140 150";
   fillColor = "40 50 70";
   modal = true;
};

new GuiControlProfile(GalleryBackProfile)
{
   opaque = true;
   fillColor = "40 50 70";
   modal = true;
};

new GuiControlProfile(GalleryLabelProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 16;
   fontColor = "255 220 120";
   modal = false;
};

// The page row: radio buttons whose pressed face is highlighted.
new GuiControlProfile(GalleryTabProfile)
{
   border = 1;
   fillColor = "200 205 215";
   fillColorHL = "90 120 180";
   borderColor = "120 125 140";
   borderColorHL = "40 60 110";
   fontColor = "20 20 30";
   fontColorHL = "0 60 160";
   justify = "center";
   canKeyFocus = true;
   tab = true;
};

// ---- buttons

// A plain face: a filled frame, highlighted while pressed or on.
new GuiControlProfile(GalleryButtonProfile)
{
   border = 1;
   fillColor = "240 200 120";
   fillColorHL = "200 120 40";
   borderColor = "90 60 20";
   borderColorHL = "60 30 0";
   fontColor = "30 20 10";
   fontColorHL = "120 40 0";
   fontColorNA = "150 140 130";
   justify = "center";
   canKeyFocus = true;
   tab = true;
};

// Four nine-piece frames: normal, pressed, hovered, inactive.
new GuiControlProfile(GalleryThemedProfile)
{
   bitmap = $Gallery::art @ "themed";
   fontColor = "255 255 255";
   fontColorHL = "255 240 160";
   fontColorNA = "210 210 210";
   justify = "center";
};

new GuiControlProfile(GalleryBorderProfile)
{
   fontColorHL = "200 30 30";
};

new GuiControlProfile(GalleryCheckBoxProfile)
{
   bitmap = $Gallery::art @ "checkbox";
   fontColor = "230 230 240";
   fontColorHL = "255 220 120";
};

new GuiControlProfile(GalleryRadioProfile)
{
   bitmap = $Gallery::art @ "radio";
   fontColor = "230 230 240";
   fontColorHL = "255 220 120";
};

new GuiControlProfile(GalleryImageButtonProfile)
{
   fontColor = "255 255 255";
   textOffset = "8 0";
   justify = "center";
};

// Icon buttons on the themed frames (border -2: nine pieces a state), and one without
// a bitmap array (a box in the inactive colours).
new GuiControlProfile(GalleryIconProfile)
{
   bitmap = $Gallery::art @ "themed";
   border = -2;
   fontColor = "255 255 255";
   fontColorNA = "210 210 210";
};

new GuiControlProfile(GalleryIconPlainProfile)
{
   fillColorNA = "180 220 180";
   borderColorNA = "40 90 40";
   fontColor = "20 40 20";
};

new GuiControlProfile(GalleryToolboxProfile)
{
   fontColor = "230 230 240";
};

// ---- the Bench page's labels, editors and sliders

new GuiControlProfile(GalleryBenchTextProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 14;
   fontColor = "230 230 240";
   modal = false;
};

new GuiControlProfile(GalleryBenchEditProfile)
{
   opaque = true;
   border = 1;
   fillColor = "250 250 255";
   fillColorHL = "255 255 255";
   borderColor = "120 125 140";
   fontColor = "20 20 30";
   fontColorHL = "255 255 255";
   fontColorSEL = "40 90 200";
   cursorColor = "0 0 0";
   canKeyFocus = true;
   tab = true;
};

new GuiControlProfile(GalleryBenchSliderProfile)
{
   fontSize = 12;
   fillColor = "190 190 200";
   fillColorHL = "220 220 230";
   borderColor = "60 60 80";
   bevelColorHL = "255 255 255";
   bevelColorLL = "60 60 80";
};
