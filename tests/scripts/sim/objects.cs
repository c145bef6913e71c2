// Objects from script: names, ids, static and dynamic fields, namespaces, datablocks.
function onExit() {}

// Creation with fields and a name.
%o = new ScriptObject(Hero) { internalName = "main"; hp = 10; bag[2] = "rope"; };
echo(isObject(Hero) SPC (Hero.getId() == %o) SPC (%o >= 1091) SPC Hero.getName());
echo(Hero.getClassName() SPC Hero.getInternalName() SPC Hero.hp SPC Hero.bag2 SPC Hero.bag[2]);
echo((nameToID("Hero") == %o) SPC nameToID("NoSuchHero") SPC isObject(0) SPC isObject(""));

// Dynamic fields: write, count, remove by writing the empty text.
Hero.mana = 3;
Hero.setFieldValue("speed", "7");
echo(Hero.getFieldValue("mana") SPC Hero.speed SPC Hero.getDynamicFieldCount());
Hero.mana = "";
echo("[" @ Hero.mana @ "]" SPC Hero.getDynamicFieldCount());
echo("[" @ Hero.getDynamicField(99) @ "]");

// Static fields and their types.
echo(Hero.getFieldType("internalName") SPC Hero.getFieldType("canSaveDynamicFields") SPC "[" @ Hero.getFieldType("hp") @ "]");
echo(Hero.getFieldCount() SPC Hero.getField(0) SPC Hero.getField(1) SPC "[" @ Hero.getField(50) @ "]");
echo(Hero.isMemberOfClass("simobject") SPC Hero.isMemberOfClass("SimSet"));

// Names: renaming moves the object in the dictionary.
Hero.setName("Champion");
echo(isObject(Hero) SPC isObject(Champion) SPC Champion.getName());

// Namespaces from class and superclass; the object name comes first.
function Actor::describe(%this) { return "actor"; }
function Actor::kind(%this) { return "actor kind"; }
function Enemy::describe(%this) { return "enemy, " @ Parent::describe(%this); }
function Boss::describe(%this) { return "boss, " @ Parent::describe(%this); }
new ScriptObject(Boss) { class = "Enemy"; superclass = "Actor"; };
echo(Boss.describe() SPC "|" SPC Boss.kind());
echo(Boss.getClassNamespace() SPC Boss.getSuperClassNamespace() SPC Boss.isMethod("kind") SPC Boss.isMethod("fly"));
echo(Boss.call("describe"));

// A plain SimObject does not take a script class.
new SimObject(Plain) { class = "Enemy"; };
echo(Plain.isMethod("describe") SPC Plain.getClassNamespace());

// Datablocks take ids from 3 upward and join DataBlockGroup.
datablock SimDataBlock(FirstData) { speed = 4; };
datablock SimDataBlock(SecondData) { speed = 5; };
echo(FirstData.getId() SPC SecondData.getId() SPC (FirstData.getGroup() == DataBlockGroup.getId()) SPC SecondData.speed);
echo(DataBlockGroup.getCount());
deleteDataBlocks();
echo(isObject(FirstData) SPC DataBlockGroup.getCount());
datablock SimDataBlock(ThirdData) { speed = 1; };
echo(ThirdData.getId());

// Deleting an object removes its name.
Champion.delete();
echo(isObject(Champion) SPC isObject(%o));
quit();
