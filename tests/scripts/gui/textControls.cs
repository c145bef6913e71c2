// Labels, editors, sliders and spinners from script, without a window.
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; };

// A spinner clamps to its range and shows the value with its format.
new GuiTextEditSliderCtrl(Spin) { Profile = GuiDefaultProfile; range = "0 10"; increment = 1; };
Spin.setText(15);
echo("spinner: " @ Spin.getText());
Spin.setText(-3);
echo("spinner: " @ Spin.getText());
Spin.format = "%5.1e";
Spin.setText(2.5);
echo("spinner: " @ Spin.getText());
// A format that is not one float conversion warns once and falls back.
Spin.format = "%s%n";
Spin.setText(4);
Spin.setText(5);
echo("spinner: " @ Spin.getText());
// Longer texts than twenty bytes are kept whole.
Spin.format = "%.25f";
Spin.setText(1);
echo("spinner: " @ Spin.getText());
Spin.format = "%.0f%% done";
Spin.setText(7);
echo("spinner: " @ Spin.getText());

// setValue runs AltCommand, not Command; the value snaps to nothing and is clamped.
new GuiSliderCtrl(Slide) { range = "0 1"; ticks = 3; Variable = "$slid";
   Command = "echo(\"command\");"; AltCommand = "echo(\"alt \" @ $ThisControl.getValue());"; };
Slide.setValue(0.3);
Slide.setValue(7);
echo("slider: " @ Slide.getValue() @ " variable: " @ $slid);
// An empty range keeps its only value.
Slide.range = "1 1";
Slide.setValue(0.5);
echo("slider: " @ Slide.getValue());

// The editor's text and cursor; a long text comes back cut to 1,024 bytes.
new GuiTextEditCtrl(Edit) { Profile = GuiDefaultProfile; text = "hello"; };
echo("edit: " @ Edit.getText() @ " cursor " @ Edit.getCursorPos());
Edit.setCursorPos(-4);
echo("cursor " @ Edit.getCursorPos());
Edit.setCursorPos(400);
echo("cursor " @ Edit.getCursorPos());
%long = "";
for (%i = 0; %i < 1100; %i++)
   %long = %long @ "x";
Edit.setText(%long);
echo("length " @ strlen(Edit.getText()) @ " cursor " @ Edit.getCursorPos());
Edit.setValue("");
echo("empty: [" @ Edit.getText() @ "] cursor " @ Edit.getCursorPos());
Edit.validate = "echo(\"validated \" @ $ThisControl.getText());";
Edit.setValue("abc");
Edit.forceValidateText();

// A label keeps its written text until it has a profile.
new GuiTextCtrl(Label) { text = "first"; };
echo("label: " @ Label.text);
new GuiTextCtrl(Label2) { Profile = GuiDefaultProfile; text = "second"; Variable = "$labelVar"; };
Label2.setText("third");
echo("label: " @ Label2.text @ " variable: " @ $labelVar);

// A label's text from the language table of its module, through the variable naming the id.
$I18N::Menu = new LangTable();
$I18N::Menu.addLanguage("english.lng", "English");
new GuiTextCtrl(Local) { Profile = GuiDefaultProfile; langTableMod = "Menu"; };
$titleId = 2;
Local.setTextID("$titleId");
echo("localised: " @ Local.text @ " id: " @ Local.textID);
$titleId = "";
Local.setTextID("$titleId");
echo("unchanged: " @ Local.text);
quit();
