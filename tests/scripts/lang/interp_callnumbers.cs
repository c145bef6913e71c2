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
function onExit() {}
%r = same(12);
%r = %r @ "";
echo(%r SPC same(12) $= "12" SPC same(12) $= "12.0" SPC (same(12) == 12.0));
// Integer results of native functions passed on unchanged.
echo(same(strlen("abcd")) SPC same(getWordCount("a b c")) + 1 SPC same(mFloor(2.7)));
quit();
