// The inspector from script on a canvas without a window: invalid objects, dynamic fields
// numbered, renamed (refusing names that cannot stand in a command) and removed, and every
// warning of the dynamic rows.
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; };
new GuiCanvas(InspCanvas);
InspCanvas.setContent(new GuiControl(InspContent) { new GuiInspector(Insp) { Extent = "300 20"; }; });
new SimObject(Target) { color = "red"; };

function dynamicGroup() { return Insp.getObject(Insp.getCount() - 1); }
function rowOf(%name)
{
   %stack = dynamicGroup().getObject(0);
   for (%i = 0; %i < %stack.getCount(); %i++)
      if (%stack.getObject(%i).getClassName() $= "GuiInspectorDynamicField" &&
          %stack.getObject(%i).getObject(0).getText() $= %name)
         return %stack.getObject(%i);
   return 0;
}

Insp.inspect(999999);
Insp.inspect(0);
Insp.inspect("");
echo("inspected [" @ Insp.getInspectObject() @ "]");
Insp.inspect(Target);
echo("inspected " @ (Insp.getInspectObject() == Target.getId()));

// Dynamic fields: "dynamicField", then numbered with three digits.
for (%i = 0; %i < 3; %i++)
   dynamicGroup().addDynamicField();
echo("fields " @ Target.dynamicField SPC Target.dynamicField001 SPC Target.dynamicField002);

// Renaming: refused names change nothing, a new name keeps the value.
%row = rowOf("color");
%row.renameField("");
%row.renameField("has\"quote");
%row.renameField("semi;colon");
%row.renameField("1digit");
%row.renameField("COLOR");
echo("after refusals " @ Target.color);
%row.renameField("tint");
echo("renamed [" @ Target.color @ "] [" @ Target.tint @ "]");
%row.apply("blue\\\";echo(\"ran\");");
echo("applied [" @ Target.tint @ "]");

// The inspected object deleted: the rows stay without a target.
%stale = %row;
Target.delete();
%stale.renameField("other");
dynamicGroup().addDynamicField();
echo("target [" @ Insp.getInspectObject() @ "]");
Insp.setName("Nobody");
InspCanvas.delete();
quit();
