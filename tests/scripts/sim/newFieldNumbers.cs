// A field an object does not have yet, first written with a number (a new object's fields,
// mostly): each kind of store makes it, and every reader then sees the number's text, as it
// would after the same text was written: by name, by `@`, arithmetic, field walks, saved files.
function onExit() {}

function one() { return 1; }
function third() { return 1 / 3; }

function fill(%o, %i)
{
   %o.int = %i + 1;                 // an integer computed in place
   %o.neg = -%i - 5;
   %o.frac = %i / 4 + 0.1;          // a fraction
   %o.big = %i + 2000000;           // beyond the numbers kept as they are
   %o.huge = 1e30 * (%i + 1);
   %o.call = one();                 // a call's whole-number result
   %o.callFrac = third();
   %o.local = %i;                   // a local holding a number
   %o.text = "12";                  // a text that reads as a number
   %o.el[%i] = %i * 2;              // an element
   %chained = %o.chain = %i + 7;
   return %chained;
}

// How many fields a walk finds, and which of the names it finds (in name order; "-" marks one
// not found).
function show(%o)
{
   %names = "big call callFrac chain el" @ %o.local SPC "frac huge int local neg text";
   %found = "";
   for (%k = 0; %k < %o.getDynamicFieldCount(); %k++)
      %found = %found SPC %o.getDynamicField(%k);
   %line = %o.getDynamicFieldCount();
   for (%k = 0; %k < getWordCount(%names); %k++)
      %line = %line SPC (strstr(%found @ " ", " " @ getWord(%names, %k) @ " ") >= 0 ? "" : "-") @ getWord(%names, %k);
   return %line;
}

for (%i = 0; %i < 3; %i++)
{
   %o = new ScriptObject();
   echo("chained " @ fill(%o, %i));
   echo(%o.int SPC %o.neg SPC %o.frac SPC %o.big SPC %o.huge SPC %o.call SPC %o.callFrac SPC %o.local SPC %o.text
        SPC %o.el[%i] SPC %o.chain);
   echo((%o.int + %o.frac) SPC (%o.big - 1) SPC (%o.call * 3) SPC (%o.el[%i] | 0) SPC (%o.int $= (%i + 1)));
   echo(%o.getFieldValue("int") SPC %o.getFieldValue("el" @ %i) SPC %o.getFieldValue("callFrac"));
   echo(show(%o));
   %o.delete();
}

// A class with a static field of that name: the store goes to the static field.
%p = new FieldTypeProbe();
%p.intField = 3 + 4;
%p.floatField = 1 / 8;
echo("static " @ %p.intField SPC %p.floatField SPC %p.getDynamicFieldCount());
%p.delete();

// Any value stored into a field from a local's object, fields new and present: whole numbers
// from calls and locals, texts, numbers that are texts ("007"), fractions, an object with a
// static field of the name, a deleted object, and a function ending in the store.
function word() { return "abc"; }
function padded() { return "007"; }
function big() { return 1234567; }
function endsInStore(%o) { %o.last = one(); }
function storeAll(%o, %v)
{
   %o.a = one();
   %o.b = %v;
   %o.c = word();
   %o.d = padded();
   %o.e = third();
   %o.f = big();
   %o.g = -%v;
   return %o.a SPC %o.b SPC %o.c SPC %o.d SPC %o.e SPC %o.f SPC %o.g SPC %o.getDynamicFieldCount();
}
%o = new ScriptObject();
echo(storeAll(%o, 5) @ " | " @ storeAll(%o, "x") @ " | " @ storeAll(%o, 0));
echo(endsInStore(%o) SPC %o.last SPC eval("%q = " @ %o @ "; %q.last = one();"));
%p = new FieldTypeProbe();
echo(storeAll(%p, 9) SPC %p.intField);
function storeStatic(%p) { %p.intField = big(); %p.floatField = one(); return %p.intField SPC %p.floatField; }
echo(storeStatic(%p) SPC %p.getDynamicFieldCount());
%p.delete();
%gone = %o;
%o.delete();
echo("deleted " @ storeAll(%gone, 1));

// New fields made in one order and read in another, on objects made alike and not, one of
// them a value kept as text only (infinity): each read finds its own field.
function makeFields(%o, %v) { %o.p = %v + 1; %o.q = %v * 2; %o.r = 1 / %v; return %o.q SPC %o.p SPC %o.r; }
function makeOther(%o, %v) { %o.q = %v - 1; %o.p = %v / 2; return %o.p SPC %o.q SPC %o.r; }
%a = new ScriptObject();
%b = new ScriptObject();
%c = new ScriptObject();
echo(makeFields(%a, 2) @ " | " @ makeOther(%b, 3) @ " | " @ makeFields(%c, 0) @ " | " @ makeFields(%b, 5));
echo(%a.p SPC %a.q SPC %a.r SPC %b.p SPC %b.q SPC %b.r SPC %c.p SPC %c.q SPC %c.r SPC %c.getDynamicFieldCount());
%a.delete();
%b.delete();
%c.delete();

// Saved as script: the numbers' texts.
%s = new ScriptObject(Saved) { };
fill(%s, 5);
%s.save("saved.cs");
%s.delete();
%f = new FileObject();
%f.openForRead("saved.cs");
while (!%f.isEOF())
   echo(%f.readLine());
%f.close();
%f.delete();
quit();
