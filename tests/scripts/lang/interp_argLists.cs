//! mask: (?:\(|')(\d+)(?:\)|')
// Argument lists made of locals (every kind of value, a local not yet set, the list written
// over lines) and call results stored in locals, for script, native and method calls, also
// when the receiver or its methods change between calls.
function four(%a, %b, %c, %d)
{
   return "<" @ %a @ "|" @ %b @ "|" @ %c @ "|" @ %d @ ">" @ (%a + %b + %c + %d);
}
function lists(%v)
{
   %i = %v | 0;
   %f = %v / 2;
   %s = "s" @ %v;
   %n = ~%i;
   %r = four(%i, %f, %s, %n);
   echo(%i, " ", %f, " ", %s, " ", %n, " ", strlen(%i), %r);
   %r = four(%n, %i, %i, %v);
   return %r @ " " @ four(%i,
                          %n,
                          %f,
                          %s);
}
function allLists(%values)
{
   for (%w = 0; %w < getWordCount(%values); %w++)
      echo(lists(getWord(%values, %w)));
}
allLists("0 7 -3 999999 1000000 -1000000 2147483647 0.5 abc 1e3");

$Con::warnUndefinedVariables = true;
function unset(%a)
{
   %r = four(%a, %never, %a, %a);
   %s = four(%a, %a, %never, %a);
   return %r @ " " @ %s;
}
echo(unset(5));
$Con::warnUndefinedVariables = false;

// Call results of every kind stored in a local.
function num() { return 41 + 1; }
function txt() { return "t" @ 1; }
function none() { }
function flt() { return 1 / 4; }
function big() { return 999999 + 1; }
function results()
{
   %a = num();
   %b = txt();
   %c = none();
   %d = flt();
   %e = big();
   %f = strlen("abcd");
   %g = getWordCount("a b c");
   %h = mFloor(2.5);
   %i = echo("void");
   %j = nowhere();
   return %a SPC %b SPC "[" @ %c @ "]" SPC %d SPC %e SPC %f SPC %g SPC %h SPC "[" @ %i @ "]" SPC "[" @ %j @ "]" SPC (%a + %e);
}
echo(results());

// Method calls: the receiver by a local's id, by name and by id text; deleted, given a
// method, given a parent namespace, missing a method.
function Adder::add(%this, %by)
{
   return %by + %this.step;
}
function methods()
{
   %obj = new ScriptObject(TheAdder) { class = Adder; step = 2; };
   %id = %obj.getId();
   %text = "" @ %id;
   %n = 0;
   for (%k = 0; %k < 12; %k++)
   {
      if (%k == 2)
         %n = TheAdder.add(%n);
      else if (%k == 3)
         %n = %text.add(%n);
      else if (%k == 4)
         eval("function Adder::twice(%this, %v) { return %v * 2; }");
      else if (%k == 5)
         %n = %obj.twice(%n);
      else if (%k == 6)
         %n = %obj.missing(%n);
      else if (%k == 7)
      {
         %n = 3;
         %other = new ScriptObject(OtherAdder) { superClass = Adder; step = 10; };
         %n = %other.add(%n);
         %other.delete();
      }
      else if (%k == 9)
         %obj.delete();
      else
         %n = %obj.add(%n);
      echo(%k, ": ", %n);
   }
   return %n;
}
echo("methods " @ methods());

// Loops whose step updates a local by a constant and whose test compares one with a
// constant; the tested local unset, another than the stepped one, a float.
function loops()
{
   %out = "";
   for (%i = 0; %i < 5; %i++) %out = %out @ %i;
   for (%i = 10; %i > 4; %i -= 2) %out = %out SPC %i;
   for (%i = 0; %i <= 1; %i += 0.25) %out = %out SPC %i;
   for (%i = 1; %i != 100; %i *= 3) { %out = %out SPC %i; if (%i > 50) break; }
   for (%i = 0; %j < 3; %i++) { %out = %out SPC "j" @ %j; if (%i > 2) break; }
   for (%i = 0; %j < 3; %i++) { %j = %i * 2; %out = %out SPC %j; }
   for (%k = 0; %k >= 0 && %k < 3; %k++) %out = %out SPC "k" @ %k;
   %n = 0;
   while (%n < 4) %n++;
   return %out SPC %i SPC %j SPC %n;
}
echo(loops());
quit();
