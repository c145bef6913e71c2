// getFieldType gives each console type's script name, for every type the engine registers,
// and "" for names that are no static field.
function onExit() {}
%p = new FieldTypeProbe();
%fields = "stringField caseStringField filenameField charField intField floatField" SPC
          "boolField enumField flagField colorFField colorIField objectField objectNameField" SPC
          "intListField floatListField boolListField point2IField point2FField point3FField" SPC
          "point4FField rectIField rectFField positionField rotationField boxField";
for (%i = 0; %i < getWordCount(%fields); %i++)
{
   %f = getWord(%fields, %i);
   echo(%f SPC %p.getFieldType(%f));
}
%p.dynamicOne = 5;
echo("[" @ %p.getFieldType("dynamicOne") @ "][" @ %p.getFieldType("noSuchField") @ "]");
%p.delete();

// The same on the fields of the engine's own classes.
%o = new ScriptObject();
echo(%o.getFieldType("canSaveDynamicFields") SPC %o.getFieldType("internalName") SPC
     %o.getFieldType("parentGroup") SPC %o.getFieldType("class"));
%o.delete();
quit();
