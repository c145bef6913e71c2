// Fractional, large and tiny numbers written to fields keep their number without text: every
// reader sees the text the number prints as ("%g", six digits) and every arithmetic read the
// number that text reads as, whichever way the field was written (a plain store, a whole
// statement, `+=`, a quick function, a loop, the general interpreter) or read (text, join,
// compare, int operators, getFieldValue, a saved copy, an argument, a result).
function onExit() {}

function show(%tag, %o)
{
   echo(%tag @ ":" SPC %o.a SPC %o.b SPC %o.c SPC %o.d SPC %o.e SPC %o.f SPC %o.g SPC %o.h);
}
// One body twice: as a quick function, and in the general interpreter (an append keeps it
// there). Stores, and whole statements on a constant, a local and another field.
%body = "%o.a = 0.1 + 0.2; %o.b = 1 / 3; %o.c = 0.00001; %o.d = 123456.7; %o.e = 1e21;" @
        "%o.f = -0.0 * 5; %o.g = 999999.5; %o.h = 0.5 / %k;" @
        "%o.a = %o.a + 0.1; %o.b = %o.b * %k; %o.c = %o.c - %o.b; return %o.a + %o.b;";
eval("function qStore(%o, %k) {" @ %body @ "}");
eval("function gStore(%o, %k) { %s = \"\"; %s = %s @ \"g\";" @ %body @ "}");
function half(%x) { return %x / 2; }
function reads(%o)
{
   return (%o.d | 0) SPC (%o.e % 7) SPC (%o.g & 255) SPC (%o.b $= "0.333333") SPC (%o.a == 0.4) SPC
          (%o.c < 0) SPC half(%o.d) SPC half(%o.e) SPC strlen(%o.b) SPC %o.getFieldValue("c");
}

%p = new ScriptObject(Floats);
%q = new ScriptObject();
echo(qStore(%p, 3));
show("quick", %p);
echo(reads(%p));
echo(gStore(%q, 3));
show("general", %q);
echo(reads(%q));

// Updates in a loop: drift of six-digit texts step after step, the same on both paths.
%p.x = 0.1;
%p.v = 1.0 / 7;
for (%i = 0; %i < 50; %i++)
{
   %p.x = %p.x + %p.v * 0.37;
   %p.v += 0.013;
   %p.w = %p.x * %p.x;
}
echo(%p.x SPC %p.v SPC %p.w);

// Whole numbers from a million up print in six digits; ints keep "%d".
%p.i = 1234567;
%p.j = 1234567 * 1.0;
%p.k = 2147483647 + 1;
%p.l = 5 % 3;
%p.m = 1e300 * 1e300;
%p.n = -1e300 * 1e300 * 0;
%p.o = 1e-320;
echo(%p.i SPC %p.j SPC %p.k SPC %p.l SPC %p.m SPC (%p.m + 1) SPC %p.n SPC %p.o SPC (%p.o * 1e300));
echo(%p.j + 3 SPC %p.i + 3);

// Elements of an array field: read as numbers, written with numbers once present.
%p.v[3] = 0.1;
%p.v[3] = %p.v[3] + 1 / 3;
%p.v[3] += 1e6;
%p.v[4] = 7;
%p.v[4] *= 0.3;
echo(%p.v[3] SPC %p.v3 SPC %p.v[3] * 3 SPC (%p.v[3] | 0) SPC %p.v[4] SPC %p.v[4] / 7 SPC %p.v[5] + 1);

// Fractional results used in arithmetic read as their text does, also when a longer or shorter
// text follows the last one made.
function third() { return 1 / 3; }
function tiny(%k) { return 1 / (%k * 100000); }
echo(third() * 3 SPC (third() @ "1") * 3 SPC getSubStr(third(), 0, 5) * 3 SPC tiny(3) * 3e5 SPC third() + tiny(7));

echo(%p.save("floats.cs"));
%p.delete();
exec(".local/share/Belmoth/Orvane/floats.cs");
show("saved", Floats);
echo(Floats.x SPC Floats.w SPC Floats.j);
quit();
