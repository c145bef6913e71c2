// An XML document built by script, saved, loaded back and walked.
%x = new SimXMLDocument();
%x.addHeader();
%x.addComment("settings");
%x.pushNewElement("Settings");
%x.setAttribute("version", "2");
%x.setAttribute("scale", "1.5");
%x.pushNewElement("Player");
%x.setAttribute("name", "Ann \"the\" <best>");
%x.addText("first & only");
%x.popElement();
%x.pushNewElement("Object");
new ScriptObject(Saved) { internalName = "inner"; };
%x.setObjectAttributes("Saved");
echo("save " @ %x.saveFile("settings.xml") SPC %x.saveFile(""));
%x.delete();

%y = new SimXMLDocument();
echo("load " @ %y.loadFile("settings.xml") SPC "[" @ %y.getErrorDesc() @ "]" SPC %y.loadFile("nowhere.xml"));
echo("load again " @ %y.loadFile("settings.xml"));
echo("comment " @ %y.readComment(1) SPC "[" @ %y.readComment(0) @ "]");
echo("root " @ %y.pushFirstChildElement("Settings") SPC %y.elementValue() SPC %y.attributeS32("version") SPC %y.attributeF32("scale") SPC %y.attributeExists("nope"));
echo("attributes " @ %y.firstAttribute() SPC %y.nextAttribute() SPC "[" @ %y.nextAttribute() @ "]" SPC %y.lastAttribute() SPC %y.prevAttribute());
echo("player " @ %y.pushChildElement(0) SPC %y.attribute("name") SPC %y.getText());
%y.removeText();
echo("removed [" @ %y.getText() @ "]");
echo("object " @ %y.nextSiblingElement("Object") SPC %y.attribute("Name"));
%n = 0;
for (%ok = %y.pushFirstChildElement("Property"); %ok; %ok = %y.nextSiblingElement("Property"))
   if (%y.attribute("name") $= "internalName")
      echo("property " @ %y.attribute("type") SPC %y.attribute("data"));
echo("past the last [" @ %y.elementValue() @ "]");
%y.popElement();
echo("top " @ %y.elementValue());
quit();
