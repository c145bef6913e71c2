// Calls: extra and missing arguments, functions defined after their callers, return
// values, wrong argument counts and unknown functions, namespaced functions.
function f(%a)
{
   return "f:" @ %a;
}
echo(f(1, 2, 3) SPC f());
function callsLater(%x)
{
   return later(%x) + 1;
}
function later(%x)
{
   return %x * 2;
}
echo(callsLater(20));
function noReturn() { %z = 1; }
echo("[" @ noReturn() @ "]");
function Math2::twice(%v) { return %v * 2; }
echo(Math2::twice(21));
undefinedFn(1);
Nowhere::fn();
function many(%a, %b, %c, %d, %e, %f, %g, %h, %i, %j, %k, %l, %m, %n, %o, %p, %q, %r, %s, %t, %u)
{
   return %a @ %t @ "[" @ %u @ "]";
}
echo(many(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25));
function redefine() { return "first"; }
function useRedefine() { return redefine(); }
echo(useRedefine());
function redefine() { return "second"; }
echo(useRedefine());
quit();
