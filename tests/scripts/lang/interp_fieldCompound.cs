// Compound assignments to fields (`%x.f op= v;`, `%x.f++;`, `%x.f--;`): each reads the field as
// a number, whatever it holds (a number, a text, nothing yet), and stores the result where a
// plain store would: a dynamic field, a class's own field, an element. Objects are named by id,
// by name and not at all; the results are read back as texts and as numbers.
function onExit() {}
function bump(%o, %k)
{
   %o.f++;
   %o.f += 3;
   %o.g *= %o.f;
   %o.h /= 4;
   %o.f -= %k * 0.5;
   %o.text += 1;
   %o.missing--;
   %o.big *= 1e30;
   %o.el[%k] += %k;
   return %o.f SPC %o.g SPC %o.h SPC %o.text SPC %o.missing SPC %o.big SPC %o.el[%k] SPC (%o.f $= %o.f + 0);
}
%o = new ScriptObject() { f = 5; g = 1; h = 100; text = "abc"; big = 1e300; };
new ScriptObject(Named) { f = -2; g = 0.5; h = 1; };
for (%k = 0; %k < 3; %k++)
   echo(bump(%o, %k) SPC "|" SPC bump("Named", %k) SPC "|" SPC %o.getDynamicFieldCount());
echo(bump("NoSuchObject", 1));
%gone = new ScriptObject();
%gone.delete();
echo(bump(%gone, 1));
%p = new FieldTypeProbe();
function probe(%p) { %p.intField++; %p.intField *= 3; %p.floatField += 0.25; return %p.intField SPC %p.floatField; }
echo(probe(%p) SPC probe(%p) SPC %p.getDynamicFieldCount());
%p.delete();
%o.save("compound.cs");
Named.delete();
%o.delete();
%f = new FileObject();
%f.openForRead("compound.cs");
while (!%f.isEOF())
   echo(%f.readLine());
%f.close();
%f.delete();
quit();
