// Buttons driven from script without a window: the click of each button type, a toggle's
// variable, the check box's inactive state, captions and the methods' argument checks.

// A push button runs its Command with $ThisControl set, or onAction when it has none.
new GuiButtonCtrl(Push) { Command = "echo(\"command of \" @ ($ThisControl == Push.getId() ? \"Push\" : $ThisControl));"; };
Push.performClick();
Push.Command = "";
function Push::onAction(%this) { echo("onAction of " @ (%this == Push.getId() ? "Push" : %this)); }
function Push::onClick(%this) { echo("onClick of " @ (%this == Push.getId() ? "Push" : %this)); }
Push.performClick();
echo("push value: " @ Push.getValue() @ ", default text [" @ Push.getText() @ "], extent " @ Push.getExtent());

// A toggle with a variable writes 1 then 0.
new GuiButtonBaseCtrl(Toggle) { buttonType = "ToggleButton"; Variable = "$toggled"; };
echo("base default text: " @ Toggle.getText());
Toggle.performClick();
echo("toggle: " @ $toggled);
Toggle.performClick();
echo("toggle: " @ $toggled);
Toggle.setValue("1");
echo("setValue: " @ Toggle.getValue() @ " " @ $toggled);

// A check box with useInactiveState cycles off, inactive, on, off.
new GuiCheckBoxCtrl(Box) { useInactiveState = true; Variable = "$box"; Command = "echo(\"box command \" @ $ThisControl);"; };
$ThisControl = "untouched";
%values = Box.getValue();
for (%i = 0; %i < 3; %i++)
{
   Box.performClick();
   %values = %values SPC Box.getValue();
}
echo("inactive state: " @ %values @ ", variable " @ $box @ ", active " @ Box.isActive());
echo("check box: type " @ Box.buttonType @ ", extent " @ Box.getExtent());

// The check box's setStateOn takes true, false or a number; negative makes it inactive.
%args = "TRUE false -1 5 0 -3 1";
for (%i = 0; %i < getWordCount(%args); %i++)
{
   %arg = getWord(%args, %i);
   Box.setStateOn(%arg);
   %states = %states SPC %arg @ ":" @ Box.getValue();
}
echo("setStateOn:" @ %states);
new GuiCheckBoxCtrl(PlainBox);
PlainBox.setStateOn(-1);
echo("without inactive state: " @ PlainBox.getValue() @ " active " @ PlainBox.isActive());

// A push button stores no state; setStateOn on an inactive toggle changes nothing.
Push.setStateOn(true);
Toggle.setActive(false);
Toggle.setStateOn(false);
echo("stored: push " @ Push.getValue() @ ", inactive toggle " @ Toggle.getValue());

// Radio controls default to the radio type; a click turns the group off.
new GuiControl(Group)
{
   new GuiRadioCtrl(R1) { groupNum = 3; };
   new GuiRadioCtrl(R2) { groupNum = 3; };
   new GuiRadioCtrl(R3) { groupNum = -1; };
   new GuiRadioCtrl(R4) { groupNum = -1; };
};
R2.performClick();
R4.performClick();
R1.performClick();
R3.performClick();
echo("radios: " @ R1.getValue() @ R2.getValue() @ R3.getValue() @ R4.getValue() @ " type " @ R1.buttonType);

// Captions.
Push.setText("Caption");
echo("text: " @ Push.getText() @ " / " @ Push.text);
Push.setTextID("$noSuchVariable");
echo("textID: [" @ Push.textID @ "] " @ Push.getText());
// A string id from a variable, looked up in the language table of the control's module
// (english.lng is the language tests' fixture).
%table = new LangTable();
%table.addLanguage("english.lng", "English");
$I18N::Menu = %table;
$greetingId = 2;
new GuiButtonCtrl(Localized) { langTableMod = "Menu"; text = "before"; };
Localized.setTextID("$greetingId");
echo("localized: " @ Localized.getText() @ " [" @ Localized.textID @ "] = " @ %table.getString(2));

// Image buttons' defaults.
new GuiBitmapButtonCtrl(Bmp);
new GuiIconButtonCtrl(Icon);
new GuiToolboxButtonCtrl(Tool);
echo("bitmap: " @ Bmp.getExtent() @ " [" @ Bmp.getText() @ "]");
echo("icon: " @ Icon.getExtent() @ " " @ Icon.buttonMargin @ " " @ Icon.iconLocation @ " " @ Icon.textLocation @ " " @ Icon.textMargin @ " " @ Icon.sizeIconToButton);
echo("toolbox: " @ Tool.getExtent() @ " " @ Tool.getMinExtent() @ " " @ Tool.buttonType @ " " @ Tool.hovertime @ " " @ Tool.loweredBitmap @ " " @ Tool.hoverBitmap);

// Bad input: unknown enum names, missing arguments.
Push.buttonType = "Sideways";
echo("unknown type: " @ Push.buttonType);
Icon.textLocation = "Nowhere";
echo("unknown location: " @ Icon.textLocation);
Push.setText();
Box.setStateOn();
echo("done");
quit();
