// Objects named by text at field and method sites that run many times: renames, deletions,
// a name made again, a name that becomes an id, paths, and texts that are no names.
function Thing::hello(%this) { return "hello from " @ %this.getName(); }

function readSpeed(%name)
{
   return %name.speed;
}

function readThree(%a, %b, %c)
{
   %out = "";
   for (%i = 0; %i < 3; %i++)
      %out = %out SPC readSpeed(%a) @ "/" @ readSpeed(%b) @ "/" @ readSpeed(%c);
   return %out;
}

function byLiteral()
{
   return Alpha.speed @ ":" @ Beta.speed;
}

function greet(%name)
{
   return %name.hello();
}

function bump(%name)
{
   %name.speed += 1;
   %name.tag = "t" @ %name.speed;
   return %name.tag;
}

new ScriptObject(Alpha) { class = Thing; speed = 1; };
new ScriptObject(Beta) { class = Thing; speed = 2; };
new ScriptObject(Gamma) { speed = 3; };
echo("plain" @ readThree(Alpha, Beta, Gamma) @ " | " @ byLiteral());
echo("case " @ readSpeed("ALPHA") @ readSpeed("alpha") @ " method " @ greet(Alpha));
echo("store " @ bump(Alpha) @ " " @ bump(Alpha) @ " " @ Alpha.speed);

// A rename: the old name finds nothing, the new one the object.
Alpha.setName("Delta");
echo("renamed [" @ readSpeed(Alpha) @ "] [" @ Delta.speed @ "] [" @ byLiteral() @ "]");
greet(Alpha);
// A name taken over by another object.
Gamma.setName("Alpha");
echo("taken " @ readSpeed(Alpha) @ " " @ byLiteral());
// Deleted, then made again under the same name.
Beta.delete();
echo("deleted [" @ readSpeed(Beta) @ "] [" @ byLiteral() @ "]");
greet(Beta);
new ScriptObject(Beta) { class = Thing; speed = 20; };
echo("made again " @ readSpeed(Beta) @ " " @ byLiteral() @ " " @ greet(Beta));
// A name that was never an object, then is one.
echo("later [" @ readSpeed(Later) @ "]");
new ScriptObject(Later) { speed = 9; };
echo("later [" @ readSpeed(Later) @ "]");
// The same variable holding a name, then the object's id, then a text with a space.
%v = "Beta";
echo("var " @ readSpeed(%v) @ " " @ %v.speed);
%v = Beta.getId();
echo("id " @ readSpeed(%v) @ " " @ %v.speed @ " " @ (readSpeed(%v @ "") == 20));
%v = "Beta ";
echo("space [" @ readSpeed(%v) @ "] [" @ readSpeed("") @ "] [" @ readSpeed("0") @ "]");
// Paths: a group's children by name, from the root and from a named group.
new SimGroup(Pack) { new ScriptObject(Inner) { speed = 7; }; };
echo("paths " @ readSpeed("Pack/Inner") @ " " @ readSpeed("/Pack/Inner") @ " " @ readSpeed(Pack.getId() @ "/Inner"));
Inner.setName("Outer");
echo("paths [" @ readSpeed("Pack/Inner") @ "] " @ readSpeed("Pack/Outer"));
// A name longer than most.
new ScriptObject(AVeryLongObjectNameThatGoesOnAndOnAndOn) { speed = 11; };
echo("long " @ readSpeed(AVeryLongObjectNameThatGoesOnAndOnAndOn) @ readSpeed(AVeryLongObjectNameThatGoesOnAndOnAndOn));
// Datablocks by name, one derived from another.
datablock SimDataBlock(Grunt) { speed = 2; faction = "horde"; };
datablock SimDataBlock(Archer : Grunt) { speed = 4; };
echo("datablocks " @ readThree(Grunt, Archer, Grunt) @ " " @ Archer.faction);

// Indexed fields: `%o.v[i]` is the field `%o.vi`, whatever writes it.
function setAt(%o, %i, %value) { %o.v[%i] = %value; }
function getAt(%o, %i) { return %o.v[%i]; }
function setAt2(%o, %i, %j, %value) { %o.m[%i, %j] = %value; }
function getAt2(%o, %i, %j) { return %o.m[%i, %j]; }
function sumTo(%o, %n)
{
   %sum = 0;
   for (%i = 0; %i < %n; %i++)
      %sum += %o.v[%i];
   return %sum;
}

%o = new ScriptObject();
for (%i = 0; %i < 6; %i++)
   setAt(%o, %i, %i * 1.5);
echo("written " @ %o.v0 SPC %o.v1 SPC %o.v5 SPC sumTo(%o, 6));
%o.v3 = 100;
echo("by name " @ getAt(%o, 3) SPC %o.v[3] SPC sumTo(%o, 6));
%indexes = "5 05 -1 1.5 x -0 007 2147483647 2147483648";
for (%w = 0; %w < getWordCount(%indexes); %w++)
{
   %index = getWord(%indexes, %w);
   setAt(%o, %index, "at" @ %index);
   echo(%index @ ": " @ getAt(%o, %index) @ " [" @ %o.getFieldValue("v" @ %index) @ "]");
}
echo("forms " @ %o.v05 SPC %o.v5 SPC %o.getFieldValue("v-1") SPC %o.getFieldValue("v1.5") SPC %o.vx);
%o.v[7] += 2;
%o.v[7] += 2;
echo("update " @ %o.v7 @ " missing [" @ getAt(%o, 99) @ "] [" @ %o.v[-99] @ "]");
%o.v[4] = "";
echo("emptied [" @ getAt(%o, 4) @ "] [" @ %o.v4 @ "]");
for (%i = 0; %i < 2; %i++)
   for (%j = 0; %j < 2; %j++)
      setAt2(%o, %i, %j, %i @ "." @ %j);
echo("two " @ %o.m0_0 SPC %o.m0_1 SPC %o.m1_0 SPC getAt2(%o, 1, 1) SPC getAt2(%o, "1", "01"));
%o.m1_01 = "odd";
echo("two odd " @ getAt2(%o, 1, "01") SPC getAt2(%o, 1, 1) SPC getAt2(%o, "1_0", ""));
// A number kept as text in a local works the same.
%k = "2";
echo("text index " @ %o.v[%k] SPC %o.v[%k @ ""] SPC %o.v["2"]);
// A static field with an index is the class's field, not a dynamic one.
%s = new ScriptObject();
for (%i = 0; %i < 2; %i++)
   %s.internalName[%i] = "kid" @ %i;
echo("static [" @ %s.internalName[0] @ "] [" @ %s.internalName @ "] [" @ %s.internalName[1] @ "] [" @
     %s.getFieldValue("internalName0") @ "] [" @ %s.getFieldValue("internalName1") @ "]");
quit();
