// Fields written from numbers (sums, int variables, whole and fractional floats) read back
// with the same text everywhere: the field itself, getFieldValue, getDynamicField,
// a saved copy, and arithmetic on them.
function onExit() {}

%o = new ScriptObject(Counter) { x = 0; vx = 1; };
for (%i = 0; %i < 5; %i++)
   %o.x = %o.x + %o.vx;
%n = -42;
%o.neg = %n;
%o.half = %o.x / 2;
%o.big = 999999 + 1;
%o.zero = -0.0 * 1;
%o.text = "007";
%o.sum = %o.text + 1;
%o.idx[2] = %n + 1;
echo(%o.x SPC %o.neg SPC %o.half SPC %o.big SPC %o.zero SPC %o.text SPC %o.sum SPC %o.idx2);
echo(%o.getFieldValue("x") SPC %o.getFieldValue("neg") SPC %o.getFieldValue("big"));
echo((%o.x * 2) SPC (%o.neg - 1) SPC (%o.half + 0.5) SPC (%o.x $= "5"));
%names = "x vx neg half big zero text sum idx2";
for (%i = 0; %i < getWordCount(%names); %i++)
   %fields = %fields SPC getWord(%names, %i) @ "=" @ %o.getFieldValue(getWord(%names, %i));
echo(%o.getDynamicFieldCount() @ ":" @ %fields);
echo(%o.save("counter.cs"));
%o.delete();
exec(".local/share/Belmoth/Orvane/counter.cs");
echo(Counter.x SPC Counter.neg SPC Counter.half SPC Counter.big SPC Counter.sum);
// Texts that read as whole numbers but are not how one prints keep their own text, passed on
// to a function, joined, compared or counted, after being written in place or anew.
function shown(%v) { return "[" @ %v @ "]" SPC strlen(%v) SPC (%v $= 12) SPC %v + 1; }
function readBack(%o, %list)
{
   for (%i = 0; %i < getWordCount(%list); %i++)
   {
      %o.f = getWord(%list, %i);
      %line = %line @ shown(%o.f) @ "," @ (%o.f @ "") @ ";";
   }
   return %line;
}
%t = new ScriptObject();
echo(readBack(%t, "12 012 -0 +12 12.0 120000 1200000 -999999 0 0x1 12a"));
%t.delete();
// Integer reads (`%`, `&`, `<<`) of fields written as texts, in new blocks and by stores, and
// as numbers: each reads what its text reads as.
function intReads(%o) { return (%o.f % 7) @ "," @ (%o.f & 255) @ "," @ (%o.f << 1); }
%cases = "5 -3 007 5.7 -5.7 1e3 999999 1000000 2147483647 12abc 0x10";
%i = new ScriptObject() { f = 42; };
%line = intReads(%i);
for (%c = 0; %c < getWordCount(%cases); %c++)
{
   %i.f = getWord(%cases, %c);
   %line = %line SPC intReads(%i);
}
%i.f = 7.5 * 2;
%line = %line SPC intReads(%i);
%i.f = %i.f + 0.25;
%line = %line SPC intReads(%i);
echo(%line);
%i.delete();
quit();
