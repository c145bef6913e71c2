// The drop-down menu without a window: entries with accelerators and colour boxes, ids by
// text, selection callbacks, sorting that keeps the selection, enumerated fields, and texts
// the colour-box syntax does not fit.
function Menu::onSelect(%this, %id, %text)
{
   echo("onSelect " @ %id @ " [" @ %text @ "]");
}

function Menu::onCancel(%this)
{
   echo("onCancel");
}

new GuiControlProfile(PopUpProfile) { fontType = "DejaVu Sans"; fontSize = 14; };
%m = new GuiPopUpMenuCtrl() { profile = PopUpProfile; class = Menu; Command = "echo(\"Command\");"; };
%m.add("~File", 10);
%m.add("Red|255|0|0", 20);
%m.add("green", 30);
%m.add("Apple", 40);
echo("size " @ %m.size() @ " findText " @ %m.findText("Red") @ " " @ %m.findText("green") @ " " @ %m.findText("GREEN") @ " " @ %m.findText("~File"));
echo("getSelected with none " @ %m.getSelected());
%m.setSelected(30);
echo("text [" @ %m.getText() @ "] selected " @ %m.getSelected());
%m.setSelected(99);
echo("after unknown [" @ %m.getText() @ "] selected " @ %m.getSelected());
%m.setSelected(99, false);
%m.setSelected(-1);

// Sorting keeps the selection on the entry it named.
%m.setSelected(20, false);
%m.sort();
echo("sorted: selected " @ %m.getSelected() @ " [" @ %m.getText() @ "]");
%m.sortID();
echo("by id: selected " @ %m.getSelected());
%m.setFirstSelected();

// replaceText reads its flag as a number: "true" turns replacing off.
%m.replaceText("true");
%m.setSelected(40);
echo("no replace [" @ %m.getText() @ "]");
%m.replaceText(1);
%m.setNoneSelected();
echo("none [" @ %m.getText() @ "] " @ %m.getSelected() @ " getTextById [" @ %m.getTextById(20) @ "] [" @ %m.getTextById(5) @ "]");

// Texts with one, two or three '|' and a 1 MB text.
%m.clear();
%m.add("|||", 1);
%m.add("a|7", 2);
%m.add("b|1|2", 3);
%big = "x";
for (%i = 0; %i < 20; %i++)
   %big = %big @ %big;
%m.add(%big, 4);
echo("odd texts [" @ %m.getTextById(1) @ "] [" @ %m.getTextById(2) @ "] [" @ %m.getTextById(3) @ "] " @ strlen(%m.getTextById(4)));
%m.setSelected(4, false);
echo("big text kept " @ (%m.findText(%big) == 4));
%m.clear();
%m.setFirstSelected();

// Enumerated fields.
%m.setEnumContent("guiscrollctrl", "VSCROLLBAR");
echo("enum " @ %m.size() @ " [" @ %m.getTextById(0) @ "] [" @ %m.getTextById(2) @ "]");
%m.setEnumContent("NoSuchClass", "x");
%m.setEnumContent("GuiScrollCtrl", "noSuchField");
%m.setEnumContent("GuiScrollCtrl", "childMargin");
echo("still " @ %m.size());

function MenuEx::onCancel(%this)
{
   echo("Ex onCancel");
}

%x = new GuiPopUpMenuCtrlEx() { profile = PopUpProfile; class = MenuEx; Command = "echo(\"Ex Command\");"; };
%x.addCategory("Fruit");
%x.add("Pear", 1);
echo("Ex size " @ %x.size() @ " category id " @ %x.findText("Fruit"));
%x.setSelected(5);
%x.setSelected(1);
echo("Ex text [" @ %x.getText() @ "]");
quit();
