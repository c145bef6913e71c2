// Markup text from script, without a window: stripping tags, the cursor, the text limit
// and a reflow asked of a control that is not awake.
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; };

function strip(%t) { echo("[" @ StripMLControlChars(%t) @ "]"); }
strip("<font:Arial:14>Hi<br>");
strip("a<color:ff0000>b<color:ff000080>c<shadow:1:1>d<bitmapk:x>e<bitmap:x>f");
strip("<just:center><lmargin%:10><a:page>link</a><tag:3><clip:5>x</clip><div:1><tab:1,2>y<spush><spop><sbreak>");
strip("<font:Arial>no size <a:http://x> <" @ "tab:" @ "\tz");
%s = "";
for (%i = 0; %i < 10; %i++)
   %s = %s @ "0123456789";
%r = StripMLControlChars(%s);
echo(strlen(%r) SPC %r);
// A cut falls on a character boundary: 31 two-byte characters, not 31.5.
%e = "";
for (%i = 0; %i < 40; %i++)
   %e = %e @ "\xc3\xa9";
echo(strlen(StripMLControlChars(%e)));

new GuiMLTextCtrl(ML) { Profile = GuiDefaultProfile; text = "<b>Hello</b>"; };
echo("initial: " @ ML.getText());
ML.setText("hello");
echo("cursor: " @ ML.setCursorPosition(-3) SPC ML.setCursorPosition(5) SPC ML.setCursorPosition(1));
ML.addText(" world", true);
echo("added: " @ ML.getText());
ML.maxChars = 8;
ML.addText("!!!!", false);
echo("limited: " @ ML.getText());
ML.maxChars = 0;
ML.setText("abc");
echo("maxChars 0: [" @ ML.getText() @ "]");
ML.forceReflow();
ML.addText("x");
ML.setAlpha(2.5);
quit();
