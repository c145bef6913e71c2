//! mask: (?<![\d.])(1\d{3})(?![\d.])
// Field reads and whole field statements of compact functions, on what their direct path must
// leave to the general one: an id held as text, an unset local, an object whose id shares its
// table slot with another's, a field made text, a result no whole number, and a function whose
// first statement is an update run after one that left an index in the field state.
function onExit() {}

function feConst(%o) { %o.x = %o.x + 1; %o.y = %o.y * 3; return %o.x SPC %o.y SPC %o.x % 5; }
function feLocal(%o, %k) { %o.x = %o.x - %k; return %o.x SPC %o.pos; }
function feOther(%o) { %o.x = %o.x + %o.y; %o.y = %o.y - %o.x; return %o.x SPC %o.y; }
function feUnset(%o) { %o.x = %o.x + %unset; return %o.x; }
function feIndex(%o) { %o.a[1] = %o.a[1] + 1; %r = %o.pos.y; return %o.a1 SPC %r; }
function feAfter(%o) { %o.x = %o.x + 1; %o.pos.y = %o.x; return %o.pos SPC %o.a[1]; }

function feTwo(%a, %b) { return feConst(%a) @ "|" @ feConst(%b) @ "|" @ feOther(%a) @ "|" @ feOther(%b); }

function feShow(%label, %o)
{
   echo(%label @ ":" SPC feConst(%o) @ "|" @ feLocal(%o, 0.5) @ "|" @ feOther(%o) @ "|" @ feUnset(%o) @ "|" @
        feIndex(%o) @ "|" @ feAfter(%o));
}

new SimSet(FeObjects);
for (%i = 0; %i < 2049; %i++)
   FeObjects.add(new ScriptObject() { x = %i; y = 2; pos = "p q r"; a1 = 0; });
%first = FeObjects.getObject(0);
%twin = FeObjects.getObject(2048);
echo(%twin.getId() - %first.getId());
for (%round = 0; %round < 2; %round++)
{
   feShow("first", %first);
   feShow("twin", %twin);
   echo("both:" SPC feTwo(%first, %twin));
   feShow("text", %first @ "");
   feShow("name", "FeNone");
   %first.x = "abc";
   %twin.y = "";
   %twin.setFieldValue("y", 0.25);
}
%first.delete();
feShow("deleted", %first);
feShow("twin", %twin);
quit();
