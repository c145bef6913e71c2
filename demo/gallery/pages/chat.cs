// The "Chat" page: a chat view in a scroll control fed by a timer with coloured lines and
// links (a click on a link shows it), a mouse-event pad that shows every event it gets, and
// a label that opens a help bubble when clicked.

new GuiControlProfile(GalleryChatProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 14;
   fontColor = "20 20 30";
   fontColorHL = "200 40 40";
   fontColorNA = "30 130 60";
   fontColorSEL = "120 60 170";
   opaque = true;
   fillColor = "235 235 225";
   modal = true;
};

new GuiControlProfile(GalleryChatScrollProfile)
{
   opaque = true;
   fillColor = "235 235 225";
   border = true;
   borderColor = "20 20 30";
   fillColorHL = "90 120 200";
   fillColorNA = "200 200 210";
   modal = true;
};

new GuiControlProfile(GalleryChatPadProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 14;
   fontColor = "230 230 240";
   opaque = true;
   fillColor = "60 80 110";
   border = true;
   borderColor = "150 170 200";
   modal = true;
};

new GuiControlProfile(GalleryChatLabelProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 14;
   fontColor = "230 230 240";
   modal = false;
};

// The help bubble's three profiles: the modeless layer, the popup's frame and its text.
if (!isObject(GuiModelessDialogProfile))
   new GuiControlProfile(GuiModelessDialogProfile) { modal = false; };
if (!isObject(GuiBubblePopupProfile))
   new GuiControlProfile(GuiBubblePopupProfile)
   {
      opaque = true;
      fillColor = "255 250 200";
      border = true;
      borderColor = "80 70 20";
      modal = true;
   };
if (!isObject(GuiBubbleTextProfile))
   new GuiControlProfile(GuiBubbleTextProfile)
   {
      fontType = "DejaVu Sans";
      fontSize = 14;
      fontColor = "40 30 0";
      modal = true;
   };

$GalleryChat::lines[0] = "\c1Ada:\c0 anyone up for a match on the new map?";
$GalleryChat::lines[1] = "\c2Bo:\c0 sure, the map is at http://maps.example.org/ridge if you need it";
$GalleryChat::lines[2] = "\c3Cy:\c0 join me at game://10.0.0.7/arena, the server is up";
$GalleryChat::lines[3] = "\c1Ada:\c0 a long line wraps onto the next rows, each indented a little so the reader sees it goes on from the row before";
$GalleryChat::lines[4] = "\c2Bo:\c0 two links in one line: http://a.example.org and https://b.example.org/x";
$GalleryChat::count = 5;

function galleryChatSay()
{
   GalleryChatVector.pushBackLine($GalleryChat::lines[$GalleryChat::next % $GalleryChat::count], $GalleryChat::next);
   $GalleryChat::next++;
   // The chat keeps its last hundred lines.
   if (GalleryChatVector.getNumLines() > 100)
      GalleryChatVector.popFrontLine();
}

function galleryChatTimer()
{
   galleryChatSay();
   $GalleryChat::timer = schedule(2000, 0, galleryChatTimer);
}

function GalleryChatLog::urlClickCallback(%this, %url)
{
   GalleryChatLink.setText("Link clicked: " @ %url);
}

/// Every event of the pad, shown on the pad's label.
function galleryChatPadEvent(%name, %modifier, %point, %count)
{
   GalleryChatPadText.setText(%name @ "  modifiers " @ %modifier @ "  at " @ %point @ "  clicks " @ %count);
}

function GalleryChatPad::onMouseDown(%this, %m, %p, %c) { galleryChatPadEvent("onMouseDown", %m, %p, %c); }
function GalleryChatPad::onMouseUp(%this, %m, %p, %c) { galleryChatPadEvent("onMouseUp", %m, %p, %c); }
function GalleryChatPad::onMouseMove(%this, %m, %p, %c) { galleryChatPadEvent("onMouseMove", %m, %p, %c); }
function GalleryChatPad::onMouseDragged(%this, %m, %p, %c) { galleryChatPadEvent("onMouseDragged", %m, %p, %c); }
function GalleryChatPad::onMouseEnter(%this, %m, %p, %c) { galleryChatPadEvent("onMouseEnter", %m, %p, %c); }
function GalleryChatPad::onMouseLeave(%this, %m, %p, %c) { galleryChatPadEvent("onMouseLeave", %m, %p, %c); }
function GalleryChatPad::onRightMouseDown(%this, %m, %p, %c) { galleryChatPadEvent("onRightMouseDown", %m, %p, %c); }
function GalleryChatPad::onRightMouseUp(%this, %m, %p, %c) { galleryChatPadEvent("onRightMouseUp", %m, %p, %c); }
function GalleryChatPad::onRightMouseDragged(%this, %m, %p, %c) { galleryChatPadEvent("onRightMouseDragged", %m, %p, %c); }

function galleryChatPage()
{
   %page = new GuiControl(GalleryChatPage) { Profile = GalleryBackProfile; Extent = "1024 724"; };
   galleryAdd(%page, GuiTextCtrl, "", GalleryLabelProfile, "20 10", "400 22", "Chat (a new line every 2 s)");
   %scroll = galleryAdd(%page, GuiScrollCtrl, "", GalleryChatScrollProfile, "20 40", "460 300", "");
   %scroll.hScrollBar = "alwaysOff";
   %scroll.vScrollBar = "dynamic";
   %log = new GuiMessageVectorCtrl(GalleryChatLog)
   {
      Profile = GalleryChatProfile;
      Position = "1 1";
      Extent = "440 20";
      allowedMatches[0] = "http";
      allowedMatches[1] = "https";
      allowedMatches[2] = "game";
      matchColor = "20 60 220 255";
      lineSpacing = 2;
   };
   %scroll.add(%log);
   galleryAdd(%page, GuiTextCtrl, GalleryChatLink, GalleryChatLabelProfile, "20 350", "460 20", "Click a link in the chat.");

   galleryAdd(%page, GuiTextCtrl, "", GalleryLabelProfile, "520 10", "400 22", "Mouse events");
   %pad = galleryAdd(%page, GuiMouseEventCtrl, GalleryChatPad, GalleryChatPadProfile, "520 40", "460 300", "");
   %pad.lockMouse = true;
   galleryAdd(%pad, GuiTextCtrl, GalleryChatPadText, GalleryChatLabelProfile, "10 10", "440 20", "Move, click or drag here.");

   galleryAdd(%page, GuiTextCtrl, "", GalleryLabelProfile, "20 400", "400 22", "Help bubble");
   galleryAdd(%page, GuiBubbleTextCtrl, "", GalleryChatPadProfile, "20 430", "240 24",
              "Click me for help; click again to close.");
   galleryAddPage("Chat", %page);

   new MessageVector(GalleryChatVector);
   GalleryChatLog.attach(GalleryChatVector);
   for (%i = 0; %i < $GalleryChat::count; %i++)
      galleryChatSay();
   galleryChatTimer();
}

galleryChatPage();
