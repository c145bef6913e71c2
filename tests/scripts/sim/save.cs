// Saved forms: script text (kept around the markers, CR LF line ends) and binary streams.
function onExit() {}

new SimGroup(Stage) {
   new ScriptObject(Door) { class = "Gate"; internalName = "front"; note = "say \"hi\"\tthen\nleave"; zeta = 1; Alpha = 2; };
   new SimObject() { canSaveDynamicFields = false; secret = "not saved"; };
};

// The text form goes to the preferences folder; the runner keeps it in the scratch folder.
$saved = ".local/share/Belmoth/Orvane/stage.cs";
echo(Stage.save("stage.cs"));
echo(fileSize($saved));

// Saving again replaces only the block between the markers.
Door.hp = 9;
echo(Stage.save("stage.cs") SPC fileSize($saved));

// The saved text parses back to the same objects.
Stage.delete();
exec($saved);
echo(isObject(Stage) SPC Stage.getCount() SPC (Door.getGroup() == Stage.getId()));
echo(Door.getClassNamespace() SPC Door.getInternalName() SPC Door.hp SPC Door.zeta SPC Door.Alpha);
echo(Door.note $= "say \"hi\"\tthen\nleave");
echo("[" @ Stage.getObject(1).secret @ "]");

// Binary streams: saveObject and loadObject.
new ScriptObject(Packed) { class = "Crate"; weight = 12; label = "heavy box"; };
echo(saveObject(Packed, "data/packed.bin") SPC saveObject(NoSuchThing, "data/x.bin"));
Packed.delete();
%id = loadObject("data/packed.bin");
echo(isObject(Packed) SPC (%id == Packed.getId()) SPC Packed.weight SPC Packed.label SPC Packed.getClassNamespace());
echo(loadObject("missing.bin"));
Packed.delete();

// The filter list is rebuilt by the object's script before each binary write.
function Crate::buildFilterList(%this) { %this.addFieldFilter("weight"); }
new ScriptObject(Filtered) { class = "Crate"; weight = 3; label = "kept"; };
saveObject(Filtered, "data/filtered.bin");
Filtered.delete();
loadObject("data/filtered.bin");
echo("[" @ Filtered.weight @ "] " @ Filtered.label);
Filtered.delete();

// A member whose script deletes a later member while the set is written.
function Dropper::buildFilterList(%this) { if (isObject(Victim)) Victim.delete(); }
new SimSet(Box);
Box.add(new ScriptObject(DropperOne) { class = "Dropper"; }, new ScriptObject(Victim));
echo(saveObject(Box, "data/box.bin") SPC Box.getCount());
Box.delete();
DropperOne.delete();
%box = loadObject("data/box.bin");
echo(%box.getCount() SPC %box.getObject(0).getName());
%box.getObject(0).delete();
%box.delete();
Stage.delete();
quit();
