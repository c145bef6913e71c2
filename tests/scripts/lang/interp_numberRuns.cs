// Statements made of numbers only (locals, constants, arithmetic, comparisons, integer
// operations and conversions) give in a function what the same code gives at top level, where
// locals go by name: stored in locals and array elements, taken by conditions and arguments,
// with unset and created locals, texts read as numbers, integer edge cases, deep and long
// expressions (longer than one run takes), and values that calls and array elements leave for
// the numbers beside them.
$body =
   "%a = 7; %b = 2.5; %c = -3; %s = \"12abc\"; %zero = 0;" @
   "%r1 = (%a + %b * 3) % 4; %r2 = %a * %b - %c / 2; %r3 = -%a + %b; %r4 = %s * 2 + 1;" @
   "%r5 = (%a < %b) + (%a == 7) * 2 + (%b != 2.5) * 4 + (%c <= -3) * 8 + (%a >= %b) * 16 + (%c > 0) * 32;" @
   "%r6 = (%a ^ 5) SPC (%a & 6) SPC (%a | 8) SPC (%a << 3) SPC (%a >> 1) SPC (%a << 70) SPC (-%a >> 1);" @
   "%r7 = (%a % %zero) SPC (%a % -1) SPC (-%a % 3) SPC !%a SPC !%zero SPC ~%a SPC !(%b - 2.5);" @
   "%r8 = ((1 << 40) | 0) SPC ((%zero / %zero) | 0) SPC ((1e30 * %a) | 0) SPC ((-1e30 * %a) | 0);" @
   "%r9 = %a / 3; %r10 = 16777217 + %zero; %r11 = %a * 1e-3 + %b;" @
   "for (%i = 0; %i < 5; %i++) $runArr[%i] = %i * %i + %a % 3;" @
   "%r12 = $runArr[0] SPC $runArr[1] SPC $runArr[4];" @
   "%n = 0; for (%i = 0; %i < 20; %i++) { if (%i * 3 % 4 == 1) %n = %n + %i; if (%i - 10.5) %n = %n + 0.5; }" @
   "%m = 0; while (!(%m & 4)) %m = %m + 1;" @
   "%q += %a * 2; %p -= %b - 1;" @
   "%r13 = strlen(%a * %b - %c) SPC mFloor(%a / %b + 0.5);" @
   "%d = 1; %r14 = (%d + (%d + (%d + (%d + (%d + (%d + (%d + (%d + (%d + (%d + (%d + (%d + (%d + (%d + (%d + (%d + (%d + (%d + (%d + (%d + %d))))))))))))))))))));" @
   "%r18 = (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - (%d - %d)))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))); %r19 = %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2 + %d * 2;" @
   "%r15 = %a * 2 + %unset; %r16 = (%a + 1) * (%b + 1) - (%a - 1) * (%b - 1);" @
   "%r17 = $runArr[3] * %a + strlen(\"abcd\") * 2 - getWordCount(\"a b\") / %b;" @
   "if ($runArr[2] * 2 > %a) %r17 = %r17 + 1; if (!(strlen(%a) * 3 + %b)) %r17 = 0;" @
   "return %r1 SPC %r2 SPC %r3 SPC %r4 SPC %r5 SPC \"|\" SPC %r6 SPC \"|\" SPC %r7 SPC \"|\" SPC %r8 SPC \"|\" SPC %r9" @
   "   SPC %r10 SPC %r11 SPC %r12 SPC %n SPC %m SPC %q SPC %p SPC %r13 SPC %r14 SPC %r15 SPC %r16 SPC %r17 SPC %r18 SPC %r19;";
eval("function inFunction() {" @ $body @ "}");
$fromFunction = inFunction();
$atTop = eval($body);
echo($fromFunction);
echo($fromFunction $= $atTop ? "same at top level" : "top level differs: " @ $atTop);

// An unset local read inside a statement warns where it is read, once, and reads as 0.
$Con::warnUndefinedVariables = 1;
function warnsInside(%a)
{
   %r = %a * 2 + %missing * 3 - 1;
   return %r;
}
echo("warns " @ warnsInside(4));
$Con::warnUndefinedVariables = 0;

// Numbers worked out beside an object's fields.
function withFields(%o, %a, %b)
{
   %o.x = %a;
   %t = %a * %b + 1;
   %o.y = %t - %o.x;
   %u = %o.y * 2 + %t % 5 - %o.x * %o.x;
   return %o.x SPC %o.y SPC %t SPC %u;
}
%obj = new ScriptObject();
echo("fields " @ withFields(%obj, 3, 4));
%obj.delete();
function onExit()
{
}
quit();
