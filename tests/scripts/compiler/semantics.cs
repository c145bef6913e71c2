// What compiled code computes for the language's corner cases.
%x = 1 + 2;
echo("x" SPC %x);
$a[1, 2] = 5;
echo("a1_2" SPC $a1_2);
%o = new ScriptObject();
%o.f = {1, 2};
echo("f" SPC %o.f);
echo(1 $= 2 @ 3);
%s = 1 @ %b = 2;
echo(%s SPC %b);
function f(%a) { return %a; }
echo("[" @ f(1, 2, 3) @ "][" @ f() @ "]");
break;
for (%i = 0; %i < 3; %i++) { if (%i == 1) continue; echo("i" SPC %i); }
switch$ ("B") { case "a" or "b": echo("ab"); default: echo("other"); }
echo('tagged' $= "tagged");
echo("\c0x" $= "x");
quit();
