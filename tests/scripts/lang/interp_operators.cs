// Every operator: arithmetic, comparison, logic, bits, strings, assignment forms.
echo((2 + 3) SPC (2 - 3) SPC (2 * 3) SPC (7 / 2) SPC -(3) SPC -"4");
echo((1 == 1.0) SPC (2 > 1) SPC (1 >= 1) SPC (1 < 0) SPC (2 <= 2) SPC (1 != 1));
echo((1 && 0) SPC (1 || 0) SPC (0 || 0) SPC !0 SPC !5 SPC !"" SPC !"a");
echo((6 & 3) SPC (6 | 3) SPC (6 ^ 3) SPC ~0 SPC (1 << 4) SPC (256 >> 2));
echo(("Abc" $= "aBC") SPC ("a" !$= "A") SPC ("a" $= "b") SPC ("" $= ""));
echo("a" @ "b" SPC "c" TAB "d" NL "e");
echo(3 > 2 ? "yes" : "no");
echo(0 ? "yes" : "no");
// Short circuit: the right side runs only when needed.
function side(%v) { echo("side " @ %v); return %v; }
%r = side(0) && side(1);
%r = side(1) || side(2);
%r = side(1) && side(3);
$g = 5;
$g++;
$g += 10;
$g -= 1;
$g *= 2;
$g /= 4;
echo($g);
$i = 7;
$i %= 4;
$i <<= 3;
$i |= 1;
$i &= 13;
$i ^= 2;
$i >>= 1;
$i--;
echo($i);
%x = %y = 4;
echo(%x SPC %y);
quit();
