// Copies between variables and elements (`%a = %b;`, `%p[%i] = %q[%j];`) keep the value's kind,
// and every later read sees what copying its text gives: the same text, and as numbers what that
// text reads as (a float's text has six digits, so 1/3 copied reads as 0.333333, and 1234567.0
// prints as 1.23457e+06 and reads as 1 in whole). Each copy is checked against the same value
// joined into a text first. Copies run in a function's quick form, in a function the general
// interpreter runs, and at a file's top level.
function onExit() {}

// A copy and the text it must equal, read every way.
function check(%label, %copy, %text, %copyWhole, %textWhole, %copyNumber, %textNumber)
{
   %same = %copy $= %text && %copyWhole == %textWhole && %copyNumber == %textNumber;
   echo(%label @ ": [" @ %copy @ "] whole " @ %copyWhole @ " number " @ %copyNumber @ (%same ? "" : " DIFFERS from [" @ %text @ "] " @ %textWhole @ " " @ %textNumber));
}

function values()
{
   $value[0] = 5; $value[1] = -7; $value[2] = 999999; $value[3] = 1000000; $value[4] = 2147483647;
   $value[5] = 1 / 3; $value[6] = 0.1 * 0.000001; $value[7] = 1234567.0; $value[8] = 0 * -1.0;
   $value[9] = 2.5; $value[10] = -0.0001; $value[11] = 100000.5; $value[12] = 0.00009999996;
   $value[13] = 999999.7; $value[14] = 3.0; $value[15] = "007"; $value[16] = ""; $value[17] = "12abc";
   $value[18] = "1.5e3"; $value[19] = " 42"; $value[20] = "-0"; $value[21] = "some text";
   $value[22] = 1 / 0; $value[23] = -123.456;
   $valueCount = 24;
}

// The same copies in a function's quick form and in the general interpreter (an append statement
// keeps a function there): a local from a local, an element from an element, a global from an
// element, a local onto itself, and a local holding a number.
$copyBody =
   "%b = %v; %a = %b; %p[1] = %b; %i = 1; %j = 2; %q[%j] = %p[%i]; $copyGlobal = %q[%j]; %t = %b @ \"\";" @
   "check(\"  local\", %a, %t, %a | 0, %t | 0, %a * 1, %t * 1);" @
   "check(\"  element\", %q[%j], %t, %q[2] | 0, %t | 0, %q[%j] * 1, %t * 1);" @
   "check(\"  global\", $copyGlobal, %t, $copyGlobal | 0, %t | 0, $copyGlobal * 1, %t * 1);" @
   "%a = %a; check(\"  itself\", %a, %t, %a | 0, %t | 0, %a * 1, %t * 1);" @
   "%b = %b * 1; %c = %b; %u = %b @ \"\"; check(\"  number\", %c, %u, %c | 0, %u | 0, %c * 1, %u * 1);";
eval("function quickCopies(%v) {" @ $copyBody @ "}");
eval("function generalCopies(%v) { %log = \"\"; %log = %log @ \"x\";" @ $copyBody @ "}");

// A function whose last statement is a copy gives the copied text as its result.
function lastCopy(%v)
{
   %b = %v * 1;
   %a = %b;
}

function lastElementCopy(%v)
{
   %b = %v;
   %i = 3;
   $last[%i] = %b;
}

function swaps()
{
   for (%i = 0; %i < 5; %i++)
      %p[%i] = %i * 1.5;
   %p[5] = "five";
   for (%k = 0; %k < 3; %k++)
   {
      %t = %p[%k];
      %p[%k] = %p[5 - %k];
      %p[5 - %k] = %t;
   }
   %line = "";
   for (%i = 0; %i < 6; %i++)
      %line = %line SPC %p[%i] @ "/" @ (%p[%i] | 0) @ "/" @ (%p[%i] * 2);
   echo("swapped:" @ %line);
}

function unsetSources()
{
   %a = %missing;
   echo("unset local: [" @ %a @ "] " @ (%a | 0));
   %i = 4;
   %p[%i] = %q[%i];
   echo("unset element: [" @ %p[4] @ "] " @ (%p[4] * 1));
   $copyGlobal = $noSuchGlobal;
   echo("unset global: [" @ $copyGlobal @ "]");
}

values();
for ($n = 0; $n < $valueCount; $n++)
{
   echo("value " @ $n @ " [" @ $value[$n] @ "]");
   echo(" quick");
   quickCopies($value[$n]);
   echo(" general");
   generalCopies($value[$n]);
   echo(" top level");
   %b = $value[$n];
   %a = %b;
   $copy[%a] = %a;
   $top = $value[$n];
   $topCopy = $top;
   $i = 7;
   $arr[$i] = $top;
   $arrCopy = $arr[$i];
   $text = $top @ "";
   check("  global", $topCopy, $text, $topCopy | 0, $text | 0, $topCopy * 1, $text * 1);
   check("  element", $arrCopy, $text, $arrCopy | 0, $text | 0, $arrCopy * 1, $text * 1);
   echo(" results [" @ lastCopy($value[$n]) @ "] [" @ lastElementCopy($value[$n]) @ "] [" @ $last[3] @ "]");
}
swaps();
$Con::warnUndefinedVariables = true;
unsetSources();
$Con::warnUndefinedVariables = false;
echo("eval: [" @ eval("%x = 2.5; %y = %x;") @ "]");
quit();
