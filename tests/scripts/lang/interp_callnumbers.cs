// Numbers passed to and returned from script functions keep their exact text whatever the
// reader: whole numbers, fractions, -0, numbers past a float's precision, number texts
// given as strings. (Expected output made with ORVANE_UPDATE_EXPECTED=1 tests/scripts/run.py.)
function same(%v) { return %v; }
function show(%v) { return "[" @ %v @ "]" SPC strlen(%v) SPC (%v $= "5") SPC %v + 1; }
function twice(%v) { return same(same(%v)); }
function sum3(%a, %b, %c) { return %a + %b + %c; }
function nothing(%v) { %v = %v * 2; }
%list = "5 -5 0 999999 1000000 -999999 1234567 16777217 0.5 -0.25 0.1234567 1e6 2.50";
for (%i = 0; %i < getWordCount(%list); %i++)
{
   %t = getWord(%list, %i);
   echo(show(%t) SPC show(%t + 0) SPC show(%t * 1) SPC show(same(%t + 0)));
}
echo(same(1 / 3) SPC same(0.1 + 0.2) SPC same(-0) SPC same(0 * -1) SPC same(-1 * 0) SPC twice(7 - 7));
echo(same(2147483647) SPC same(2147483647 + 1) SPC same(1e15) SPC same(-2147483648));
echo(same(3) + same(4) SPC same(10) % same(3) SPC (same(6) & same(3)) SPC same(2) @ same(3));
echo(sum3(1, 2, 3) SPC sum3("1", "2", "3") SPC sum3(1.5, 2, 3) SPC sum3(999998, 1, 1));
echo(twice(twice(123456)) SPC twice(-0.5) SPC strlen(twice(100000)));
// Whole-number arguments change like any local.
function bump(%v) { %v++; %v = %v @ "x"; return %v; }
echo(bump(41) SPC bump(-1) SPC bump(999999));
nothing(5);
same(5);
// Constant results: the texts of whole numbers (`return true;` is "1") and texts that only
// look like them, read as text, as numbers, as a condition, as an argument, compared, from
// native code (call, eval) and with tracing on.
function yes() { return true; }
function no() { return false; }
function minus() { return -42; }
function big() { return 1000000; }
function padded() { return "007"; }
function fraction() { return "1.0"; }
function negZero() { return "-0"; }
function constant(%k)
{
   if (%k == 1)
      return 999999;
   if (%k == 2)
      return "-999999";
   return 0;
}
function constants()
{
   %r = yes() SPC no() SPC minus() SPC big() SPC padded() SPC fraction() SPC negZero();
   %r = %r SPC yes() + 1 SPC minus() * 2 SPC padded() + 1 SPC (fraction() $= "1") SPC (negZero() $= "0");
   %r = %r SPC (yes() ? "t" : "f") SPC (no() ? "t" : "f") SPC !yes() SPC same(minus()) SPC strlen(big());
   %r = %r SPC constant(1) SPC constant(2) - 1 SPC constant(3) @ "x" SPC (minus() $= "-42") SPC (yes() $= 1);
   return %r;
}
echo(constants());
echo(call("minus") SPC call("padded") SPC eval("return yes();") SPC eval("return constant(2);"));
trace(1);
echo(constants());
trace(0);
function onExit() {}
%r = same(12);
%r = %r @ "";
echo(%r SPC same(12) $= "12" SPC same(12) $= "12.0" SPC (same(12) == 12.0));
// Integer results of native functions passed on unchanged.
echo(same(strlen("abcd")) SPC same(getWordCount("a b c")) + 1 SPC same(mFloor(2.7)));
quit();
