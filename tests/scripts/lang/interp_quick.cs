// Small functions of locals, numbers and plain calls run in a compact form: every edge of
// arguments, results, frames, depth limits and redefinition must match the general path.
function same(%x) { return %x; }
function half(%x) { return %x / 2; }
function plus(%a, %b) { return %a + %b; }
function twice(%x) { return plus(%x, %x); }
function thirds(%x) { return half(%x / 3); }
function bits(%a, %b) { return (%a | %b) ^ (%a & %b) << 1; }
function maybe(%x) { if (%x) %y = %x * 10; return %y; }
function count(%n) { %s = 0; for (%i = 0; %i < %n; %i++) %s += %i % 3; return %s; }
function negated(%x) { return -%x; }
function truth(%x) { return !%x; }
function textOf(%x) { %t = "t"; return %t; }
function depth(%n) { if (%n <= 0) return 0; return depth(%n - 1) + 1; }
function ping(%n) { if (%n <= 0) return "ping"; return pong(%n - 1); }
function pong(%n) { if (%n <= 0) return "pong"; return ping(%n - 1); }
function natives(%x) { return mAbs(%x) + strlen(%x) + mFloor(%x); }
function noisy(%x) { backtrace(); return %x @ "!"; }
function viaOther(%x) { return noisy(%x); }
function asNumber(%x) { return noisy(%x) + 1; }
function missing(%x) { return nowhere(%x) + 1; }
function voided(%x) { %y = backtrace(); return %y; }
function tracing(%x) { trace(true); return %x + 0.5; }
function onExit() { }
function show(%label, %v) { echo(%label @ ": [" @ %v @ "] " @ %v + 0); }

// Arguments and results: whole, non-whole, signed zero, huge, texts, missing, extra.
show("same 7", same(7));
show("same 0.1", same(0.1));
show("same 1/3", same(1 / 3));
show("same -0", same(-0));
show("same 1e+06", same(1000000));
show("same 1e20", same(100000000000000000000));
show("same text", same("12abc"));
show("half 0.1", half(0.1));
show("half 1/3", half(1 / 3));
show("half 3", half(3));
show("half -0", half(-0));
show("half huge", half(1e300 * 1e300));
show("half nan", half(1e300 * 1e300 - 1e300 * 1e300));
show("plus texts", plus("12abc", " 5"));
show("plus empty", plus("", ""));
show("plus missing", plus(1));
show("plus extra", plus(1, 2, 3));
show("plus big", plus(999999, 1));
show("plus neg", plus(-999999, -1));
show("twice 0.1", twice(0.1));
show("twice 2.5", twice(2.5));
show("thirds 1", thirds(1));
show("thirds 3", thirds(3));
show("bits", bits(12, 10));
$Con::warnUndefinedVariables = true;
show("maybe 0", maybe(0));
$Con::warnUndefinedVariables = false;
show("maybe 2", maybe(2));
show("count 10", count(10));
show("negated 0", negated(0));
show("negated 4", negated(4));
show("truth 0", truth(0));
show("truth abc", truth("abc"));
show("textOf", textOf());
show("natives -2.5", natives(-2.5));
echo("as text: " @ half(5) @ "|" @ half(4) @ "|" @ plus(0.5, 0.25));
echo("as number: " @ half(5) * 2 + plus(1, 1));

// Calls into general functions and natives, with the frames they see.
show("viaOther", viaOther(3));
show("asNumber", asNumber(3));
show("missing", missing(1));
show("voided", voided(1));

// Depth limits: self and mutual recursion past them unwind to the top level.
show("depth 1000", depth(1000));
show("depth 100000", depth(100000));
show("after", depth(10));
show("ping 1001", ping(1001));
show("ping 100000", ping(100000));
show("after", ping(3));

// Redefined between calls and while running (the running block stays alive).
function redo(%x) { return %x + 1; }
show("redo", redo(1));
eval("function redo(%x) { return %x + 2; }");
show("redo again", redo(1));
eval("function self(%x) { if (%x) eval(\"function self(%x) { return 100; }\"); return self(0) + %x; }");
show("self", self(1));
show("self again", self(1));

// Tracing switched on between calls and inside one.
trace(true);
show("traced", plus(1, 0.5));
trace(false);
show("untraced", plus(1, 0.5));
show("tracing", tracing(1));
trace(false);
quit();
