// Fractions returned by a script function to another one read the same whatever the caller
// does with them: arithmetic, text, whole-number operators, an argument, a comparison, dropped
// or returned on; numbers written in scientific form, -0, infinity and the six-digit rounding.
function frac(%a, %b) { return %a / %b; }
function scaled(%x) { return %x * 1.5; }
function kept(%a, %b) { %v = %a / %b; return %v; }
function passOn(%a, %b) { return frac(%a, %b); }
function same(%v) { return %v; }
function use(%a, %b)
{
   %f = frac(%a, %b);
   %line = %f SPC frac(%a, %b) * 3 SPC frac(%a, %b) @ "|" SPC (frac(%a, %b) | 0) SPC frac(%a, %b) % 7;
   %line = %line SPC same(frac(%a, %b)) SPC passOn(%a, %b) + 0 SPC (frac(%a, %b) $= %f) SPC (frac(%a, %b) == %f);
   %line = %line SPC strlen(frac(%a, %b)) SPC scaled(%a) SPC scaled(%a) - 1 SPC (scaled(%b) < 1);
   frac(%a, %b);
   %g = 0;
   %g += frac(%a, %b);
   %h[frac(%a, %b)] = 1;
   return %line SPC %g SPC %h[%f] SPC kept(%a, %b) SPC kept(%a, %b) * 2 SPC (kept(%a, %b) | 0);
}
function run()
{
   echo(use(1, 3));
   echo(use(-2, 3));
   echo(use(2469135, 2));
   echo(use(1, 100000));
   echo(use(1e30, 7));
   echo(use(0, -5));
   echo(use(1e300 * 1e300, 2));
   echo(use(7, 2));
   echo(use(1999999, 2));
   echo(use(1000001, 1));
}
function onExit() {}
run();
quit();
