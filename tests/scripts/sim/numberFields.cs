// Fields written with numbers read back with the same text everywhere: by name, by `@`,
// in saved files, copies and field walks; arithmetic on them; text and numbers in turn.
function onExit() {}

function fill(%o)
{
   // Each field exists first, then takes a number through arithmetic (`=` and `+=`).
   %o.whole = %o.whole + 41;
   %o.neg = %o.neg - 8;
   %o.zero = %o.zero * -1;
   %o.frac = %o.frac / 4;
   %o.big = %o.big + 1234566;
   %o.top = %o.top + 999998;
   %o.million = %o.million + 999999;
   %o.tiny = %o.tiny / 10000000;
   %o.count += 5;
   %o.count++;
   %o.sum += 0.25;
}

new ScriptObject(Num) { whole = 1; neg = 1; zero = 0; frac = 2; big = 1; top = 1; million = 1;
                        tiny = 1; count = 1; sum = 1; };
fill(Num);
%names = "whole neg zero frac big top million tiny count sum";
for (%i = 0; %i < getWordCount(%names); %i++)
{
   %f = getWord(%names, %i);
   echo(%f @ "=" @ Num.getFieldValue(%f));
}
fill(Num);   // each reader below meets numbers not yet read as text
echo(Num.whole @ "|" @ Num.neg @ "|" @ Num.zero @ "|" @ Num.frac @ "|" @ Num.count @ "|" @ Num.sum);
fill(Num);
echo(Num.whole + 1 SPC Num.neg * 2 SPC Num.count - 7 SPC (Num.whole $= "42") SPC strlen(Num.top));

// A field walk sees every field with its text (printed in a fixed order).
fill(Num);
for (%i = 0; %i < Num.getDynamicFieldCount(); %i++)
{
   %f = Num.getDynamicField(%i);
   $walked[%f] = Num.getFieldValue(%f);
}
%walk = "";
for (%i = 0; %i < getWordCount(%names); %i++)
   %walk = %walk SPC $walked[getWord(%names, %i)];
echo(Num.getDynamicFieldCount() @ ":" @ %walk);

fill(Num);

// Saved as text and read back.
echo(Num.save("num.cs"));
%file = new FileObject();
%file.openForRead(".local/share/Belmoth/Orvane/num.cs");
while (!%file.isEOF())
{
   %line = %file.readLine();
   if (strstr(%line, " = ") >= 0)
      echo(trim(%line));
}
%file.close();
%file.delete();

// Number, then text, then number again.
function setX(%o, %v) { %o.x = %v + 0; }
new ScriptObject(Turn) { x = 1; };
setX(Turn, 7);
echo(Turn.x SPC Turn.x * 3);
Turn.x = "seven";
echo(Turn.x SPC Turn.x * 3);
setX(Turn, 8);
echo(Turn.x SPC Turn.x * 3 SPC Turn.getFieldValue("x"));
Turn.x = "";
echo("[" @ Turn.x @ "]" SPC Turn.getDynamicFieldCount());
Turn.setFieldValue("x", "1.5");
setX(Turn, Turn.x * 2);
echo(Turn.x);

// Copies and binary streams take the text too.
fill(Num);
new ScriptObject(Copy : Num) {};
echo(Copy.whole SPC Copy.count SPC Copy.tiny);
fill(Num);
echo(saveObject(Num, "data/num.bin"));
Num.delete();
loadObject("data/num.bin");
echo(Num.whole SPC Num.neg SPC Num.big SPC Num.count SPC Num.sum);
Num.delete();
Copy.delete();
Turn.delete();
quit();
