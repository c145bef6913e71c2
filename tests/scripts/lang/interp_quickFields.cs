//! mask: (?<![\d.])(1\d{3})(?![\d.])
// Functions of locals, constants, plain calls and field accesses (reads, stores, whole
// statements, indexes, components, text joins and `$=`) run in their compact form: each runs
// on every kind of object below (a plain one, a named one, a deleted one, a set with a static
// field, a datablock, an empty name, a name of nothing) and gives what the general path gives.
function onExit() {}

function fqUpdate(%o) { %o.x = %o.x + 1; %o.y = %o.y * 2; %o.z = %o.z - 0.5; return %o.x SPC %o.y SPC %o.z; }
function fqLocal(%o, %k) { %o.x = %o.x + %k; %o.y = %o.y / %k; return %o.x @ "/" @ %o.y; }
function fqOther(%o) { %o.x = %o.x + %o.y; %o.z = %o.x - %o.z; return %o.x TAB %o.z; }
function fqStore(%o) { %o.a = 7; %o.b = 2.5; %o.c = 1000000; %o.d = -0; %o.e = "t"; return %o.a + %o.b SPC %o.c SPC %o.d SPC %o.e; }
function fqOps(%o) { %o.x += 3; %o.y -= 1; %o.i = %o.x % 4; %o.j = %o.x | 8; %o.k = -%o.y; return %o.x SPC %o.y SPC %o.i SPC %o.j SPC %o.k; }
function fqText(%o) { %o.s = %o.s @ "ab"; %o.t = %o.s SPC %o.x; %o.u = %o.t NL "n"; return %o.s @ "|" @ %o.t @ "|" @ %o.u; }
function fqWord(%o)
{
   %r = "";
   if (getWord(%o.pos, 1) $= "mid")
      %r = %r @ "m";
   if (getWord(%o.pos, 1) !$= "MID")
      %r = %r @ "n";
   if (%o.s $= "")
      %r = %r @ "e";
   if (%o.pos $= %o.s)
      %r = %r @ "q";
   if ("" $= %o.nothing)
      %r = %r @ "z";
   return %r @ strlen(%o.pos) @ (getWord(%o.pos, 0) @ "x" $= "PX");
}
function fqIndex(%o, %i) { %o.a[%i] = %o.a[%i] + 1; %o.g[%i, 2] = %i; return %o.a[%i] SPC %o.a1 SPC %o.g[%i, 2] SPC %o.g1_2; }
function fqStatic(%o) { %o.internalName = %o.internalName + 1; %o.superclass = "FqSuper"; return %o.internalName SPC %o.superclass SPC %o.class; }
function fqParts(%o) { %r = %o.pos.y; %o.pos.z = %o.x + 1; %v = "1 2 3"; %v.y = 9; %w = %o.pos; %u = "4 5 6".y; return %r SPC %o.pos SPC %v SPC %v.z SPC %o.x.y SPC %u SPC %w; }
function fqFields(%o) { %o.x = %o.x + 1; %o.y = %o.y + %o.x; %o.y = %o.y + %o.x; return %o.x SPC %o.y SPC %o.w; }
function fqHits(%o)
{
   %o.x = %o.x + 1;
   %o.y = %o.y + 2;
   if (getWord(%o.pos, 1) $= "mid")
      %o.hits = %o.hits + 1;
   return %o.x SPC %o.y SPC %o.hits;
}

function fqObjects()
{
   if (isObject(FqNamed))
      FqNamed.delete();
   %p = new ScriptObject() { x = 1; y = 3; z = 2; pos = "p mid 3"; s = ""; };
   %n = new ScriptObject(FqNamed) { x = "abc"; y = 0.25; z = -1; pos = "P MID"; s = "P MID"; a1 = 4; };
   %gone = new ScriptObject() { x = 5; };
   %gone.delete();
   %s = new SimSet() { x = 2; pos = "a\tmid b"; internalName = 7; };
   datablock SimDataBlock(FqData) { x = 10; pos = "q mid"; s = "w"; };
   return %p TAB "FqNamed" TAB %gone TAB %s TAB "FqData" TAB "" TAB "no such" TAB %n;
}

$fqFunctions = "fqUpdate fqLocal fqOther fqStore fqOps fqText fqWord fqIndex fqStatic fqParts fqFields fqHits";

// Plain calls (the compact form runs for calls from script, not through call()).
function fqCall(%fn, %o)
{
   if (%fn $= "fqUpdate") return fqUpdate(%o);
   if (%fn $= "fqLocal") return fqLocal(%o, 4);
   if (%fn $= "fqOther") return fqOther(%o);
   if (%fn $= "fqStore") return fqStore(%o);
   if (%fn $= "fqOps") return fqOps(%o);
   if (%fn $= "fqText") return fqText(%o);
   if (%fn $= "fqWord") return fqWord(%o);
   if (%fn $= "fqIndex") return fqIndex(%o, 1);
   if (%fn $= "fqStatic") return fqStatic(%o);
   if (%fn $= "fqParts") return fqParts(%o);
   if (%fn $= "fqFields") return fqFields(%o);
   return fqHits(%o);
}

// Every function on every object, twice, with fields removed and added between the two
// rounds.
function fqRun()
{
   %objects = fqObjects();
   %out = "";
   for (%round = 0; %round < 2; %round++)
   {
      for (%fi = 0; %fi < getWordCount($fqFunctions); %fi++)
      {
         %fn = getWord($fqFunctions, %fi);
         %line = %fn @ ":";
         for (%oi = 0; %oi < getFieldCount(%objects); %oi++)
         {
            %obj = getField(%objects, %oi);
            %line = %line @ " [" @ fqCall(%fn, %obj) @ "]";
         }
         %out = %out @ %line @ "\n";
      }
      %first = getField(%objects, 0);
      %first.x = "";
      %first.w = "new";
      FqNamed.y = "";
   }
   getField(%objects, 0).delete();
   getField(%objects, 3).delete();
   FqData.delete();
   return %out;
}

echo(fqRun());
quit();
