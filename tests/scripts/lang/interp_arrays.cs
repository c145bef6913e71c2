// Array elements are the variables their joined names name: `$a[5]` is `$a5`, `$a[1, 2]` is
// `$a1_2`. Each index form writes through the element and reads by name (and back), for
// globals and for a function's locals, again after deleteVariables, and in frames of a
// recursion.
function show(%label, %element, %byName)
{
   echo(%label @ ": [" @ %element @ "] [" @ %byName @ "]");
}

function globals()
{
   %i = 5; %n = -3; %f = 1.0; %h = 1.5; %s = "05"; %t = "7"; %x = 1; %y = 2;
   $a[5] = "int"; show("5", $a[5], $a5);
   $a5 = "byName"; show("5 back", $a[%i], $a5);
   $a[%n] = "neg"; show("-3", $a[-3], $a["-3"]);
   $a[0 - 3] = "neg2"; show("0 - 3", $a[%n], $a["-" @ 3]);
   $a["05"] = "05"; show("05", $a["05"], $a05); show("5 kept", $a[5], $a5);
   $a[%s] = "05 local"; show("05 local", $a05, $a[5]);
   $a["-0"] = "-0"; $a0 = "zero"; show("-0", $a["-0"], $a[0]);
   $a["1.0"] = "1.0"; $a1 = "one"; show("1.0", $a["1.0"], $a[%f]);
   $a[%h] = "1.5"; show("1.5", $a["1.5"], $a[%h]);
   $a[" 3"] = "space"; $a3 = "three"; show("' 3'", $a[" 3"], $a[3]);
   $a["x"] = "text"; show("x", $a["x"], $ax);
   $a[%t] = "seven"; show("7 text", $a7, $a[7]);
   $a[""] = "empty"; show("empty", $a[""], $a);
   $a[1, 2] = "two"; show("1, 2", $a[%x, %y], $a1_2);
   $a1_2 = "two by name"; show("1, 2 back", $a[1, 2], $a["1", "2"]);
   $a[%x, -%y] = "two neg"; show("1, -2", $a1_["-2"], $a[1, 0 - 2]);
   $a[%x, "b"] = "two text"; show("1, b", $a1_b, $a[1, "b"]);
   $a[2147483647] = "max"; show("max", $a2147483647, $a[2147483647]);
   $a["2147483648"] = "past max"; show("past max", $a2147483648, $a["2147483648"]);
   $A[%i] = "case"; show("case", $a5, $A[5]);
   $a1[23] = "joined"; show("$a1[23]", $a123, $a[123]);
   for (%k = 0; %k < 4; %k++)
      $sq[%k] = %k * %k;
   show("loop", $sq[3], $sq0 + $sq1 + $sq2 + $sq3);
   $sq[2]++; $sq[%i - 2] += 10;
   show("ops", $sq2, $sq3);
}

function locals(%p)
{
   %i = 5; %n = -3; %s = "05"; %x = 1; %y = 2;
   %p[5] = "int"; show("%p 5", %p[%i], %p5);
   %p5 = "byName"; show("%p 5 back", %p[5], %p[%i]);
   %p[%n] = "neg"; show("%p -3", %p[-3], %p["-3"]);
   %p[%s] = "05"; show("%p 05", %p05, %p[5]);
   %p[%x, %y] = "two"; show("%p 1, 2", %p1_2, %p[1, 2]);
   %p[""] = "empty"; show("%p empty", %p[""], %p);
   show("%p unset", %p[9], %p[%x, 9]);
}

function depth(%n)
{
   %q[%n] = "frame" @ %n;
   if (%n < 3)
      depth(%n + 1);
   echo("depth " @ %n @ ": [" @ %q[%n] @ "] [" @ %q[%n + 1] @ "]");
}

globals();
locals("arg");
depth(0);

// Deleted globals are gone for element accesses too; made again they are found again.
$d[1] = "one"; $d[2, 3] = "two";
function readD(%i) { return $d[%i] @ "/" @ $d[2, %i + 2]; }
echo("before delete: " @ readD(1));
deleteVariables("$d*");
echo("after delete: " @ readD(1));
$d1 = "again"; $d2_3 = "again2";
echo("made again: " @ readD(1));
// Indexes in globals, at top level.
$gi = 4; $a[$gi] = "global index"; show("$gi", $a4, $a[$gi]);
$gi = "04"; $a04 = "04 by name"; show("$gi 04", $a[$gi], $a[4]);
$gj = 2; $a[$gi, $gj] = "two globals"; show("$gi, $gj", $a04_2, $a["04", 2]);
// One index in a local and one in a global, either way round.
function mixed(%x)
{
   $m[%x, $gj] = "mixed"; $m[$gj, %x] = "mixed2";
   return $m[%x, $gj] SPC $m1_2 SPC $m[$gj, %x] SPC $m2_1;
}
show("mixed", mixed(1), $m["1", $gj]);
// Warnings name the element, and an unset index, as they always did.
function warned(%i)
{
   %v = $a[%i] @ $a[%unset] @ %p[%i, 1];
   return "[" @ %v @ "]";
}
// Constant indexes name the same variables: `%p[0]` is `%p0`, `$c[-1]` is `$c-1`; "007" and
// "1.0" stay names of their own; an element written, read, updated and copied through them,
// in a function with fields too, and with the undefined-variable warning on.
function constants(%o)
{
   %p[0] = 10;
   %p[1] = %p[0] + 1;
   %p[0]++;
   $c[-1] = "neg";
   $c[0] = $c[-1] @ "!";
   %p["007"] = 7;
   %p["1.0"] = "one";
   %copy = %p[1];
   %p[2] = %copy;
   %o.f = %p[2];
   %r = %p0 SPC %p1 SPC %p[2] SPC $c[-1] SPC $c0 SPC %p007 SPC %p[7] @ "|" SPC %p["1.0"] SPC %o.f;
   return %r SPC %p[3] @ "|" SPC $c[5] @ "|";
}
%fieldHolder = new ScriptObject();
show("constants", constants(%fieldHolder), $c0);
$Con::warnUndefinedVariables = true;
show("constants warned", constants(%fieldHolder), $c0);
$Con::warnUndefinedVariables = false;
%fieldHolder.delete();
$Con::warnUndefinedVariables = true;
echo("warned: " @ warned(77));
$Con::warnUndefinedVariables = false;
export("$a1*");
quit();
