// Documentation dumpers, limited to script functions so that the output does not change
// as the engine registers more native functions.

function zzFirst(%a, %b)
{
   return %a;
}
/// Adds two things.
function zzSecond()
{
   return 1;
}
/// @class Foo
/// A foo thing.
/// @field int count How many.
function Foo::bar(%this, %x)
{
   return %x;
}
function Foo::empty(%this)
{
}
dumpConsoleFunctions(true, false);
dumpConsoleClasses(true, false);

quit();
