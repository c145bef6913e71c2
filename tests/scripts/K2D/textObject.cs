// Text objects from script: font sizes and their messages, the fields (text as UTF-8, the
// alignment names, the size list), fitting to the text and a copied object.
function onExit() {}

$GUI::fontCacheDirectory = "fonts";
new k2dSceneGraph(Scene);
new k2dTextObject(Txt) { scenegraph = Scene; };
Txt.setSize("10 10");
echo("add before font " @ Txt.addFontSize(20));
Txt.font = "DejaVu Sans";
echo("font '" @ Txt.font @ "'");
echo("add " @ Txt.addFontSize(20) SPC Txt.addFontSize(20));
echo("auto " @ Txt.addAutoFontSize(768, 75, 3) SPC Txt.addAutoFontSize(0, 75, 3));
echo("sizes '" @ Txt.fontSizes @ "'");
Txt.removeFontSize(7);
Txt.removeFontSize(20);
echo("sizes '" @ Txt.fontSizes @ "'");
Txt.fontSizes = "16 24";
echo("sizes '" @ Txt.fontSizes @ "'");
Txt.removeAllFontSizes();
echo("sizes '" @ Txt.fontSizes @ "'");
Txt.fontSizes = "24";

Txt.textAlign = "Right";
echo("align " @ Txt.textAlign);
Txt.lineHeight = 2;
Txt.text = "caf\xc3\xa9\nline";
echo("text " @ Txt.text @ ", height " @ getWord(Txt.getSize(), 1));
Txt.noUnicode = true;
Txt.text = "caf\xc3\xa9";
echo("bytes " @ strlen(Txt.text));
Txt.lineSpacing = 1;
Txt.text = "one\ntwo";
echo("spaced height above 4: " @ (getWord(Txt.getSize(), 1) > 4));

Txt.wordWrap = true;
echo("wrap: autoSize " @ Txt.autoSize);
Txt.setSize("7 3");
Txt.text = "a longer text than fits";
echo("wrapped size " @ Txt.getSize());

%copy = Txt.clone(true);
echo("copy " @ %copy.text @ " | " @ %copy.font @ " | " @ %copy.fontSizes @ " | " @ %copy.textAlign);
quit();
