// Floats out of the integer range and NaN become integers without undefined behaviour:
// a NaN counts as 0, the rest saturate.
function onExit() {}
$x = 1e20;
echo($x SPC ($x | 0));
%l = 0 / 0;
%l /= 2;
echo((%l | 0) SPC (%l $= "nan" || %l $= "-nan"));
%big = -3e9;
echo(%big SPC (%big | 0));
quit();
