// Loops inside functions that also do other things (a global, a join, an object): each loop
// below only uses locals, numbers, plain and method calls, and must run exactly as written.
function onExit() {}

function Counter::bump(%this, %by) { return %by + 1; }
function Counter::name(%this) { return "c" @ %this.getId() - %this.getId(); }
function Counter::twice(%this, %x) { return %this.bump(%this.bump(%x)); }
function Part::hit(%this, %a) { echo("  part hit " @ %a); }
function Whole::miss(%this, %a) { echo("  whole miss " @ %a); return "whole"; }
function one() { return 1; }
function show(%a, %b) { echo("  show " @ %a SPC %b); }

// A for loop calling a method on a local object; its locals read after the loop.
function forMethod(%n)
{
   %obj = new ScriptObject() { class = Counter; };
   %s = 0;
   %t = "";
   for (%i = 0; %i < %n; %i++)
   {
      %s = %obj.bump(%s);
      %t = %obj.name();
      %u = %obj.bump(%never);
   }
   %obj.delete();
   return "for " @ %s SPC %i SPC %t SPC %u;
}

// A while loop with break and continue, calls on a name and on an id text.
function whileJumps(%n)
{
   $regionName = new ScriptObject(RegionCounter) { class = Counter; };
   %text = "" @ $regionName;
   %i = 0;
   %t = 0;
   while (%i < %n)
   {
      %i++;
      if (%i % 3 == 0)
         continue;
      if (%i > 10)
         break;
      %t = RegionCounter.bump(%t);
      %t = %text.twice(%t);
   }
   RegionCounter.delete();
   return "while " @ %i SPC %t;
}

// Returns from inside the loop: a number, a text, a local.
function returns(%kind)
{
   $regionLast = %kind;
   for (%i = 0; %i < 100; %i++)
   {
      if (%i == 5 && %kind == 0)
         return %i * 2;
      if (%i == 6 && %kind == 1)
         return "text";
      if (%i == 7 && %kind == 2)
         return %i;
   }
   return "none " @ %i;
}

// Nested loops: the inner one alone, then both, cover only quick instructions.
function nested(%n)
{
   %out = "";
   for (%a = 0; %a < %n; %a++)
   {
      %c = 0;
      for (%b = 0; %b <= %a; %b++)
         %c = %c + %b;
      %out = %out @ %c @ ",";
   }
   %sum = 0;
   for (%a = 0; %a < %n; %a++)
      for (%b = 0; %b < %n; %b++)
         %sum = %sum + %a * %b;
   return "nested " @ %out SPC %sum;
}

// Failing calls inside a loop: a deleted object, a missing method, a missing function.
function failing()
{
   %obj = new ScriptObject() { class = Counter; };
   %gone = new ScriptObject();
   %gone.delete();
   %r = "";
   for (%i = 0; %i < 2; %i++)
   {
      %r = %gone.bump(%i);
      %r = %obj.noSuchMethod(%i);
      %r = noSuchFunction(%i);
   }
   %obj.delete();
   return "failing [" @ %r @ "]";
}

// A receiver whose components handle the method, and one deleted in the loop.
function components()
{
   %w = new DynamicConsoleMethodComponent(RegionWhole) { class = Whole; };
   %p = new DynamicConsoleMethodComponent() { class = Part; };
   %w.addComponents(%p);
   for (%i = 0; %i < 2; %i++)
   {
      %w.hit(%i);
      %r = %w.miss(%i);
   }
   %o = new ScriptObject() { class = Counter; };
   %x = 0;
   for (%i = 0; %i < 3; %i++)
   {
      %x = %o.bump(%x);
      if (%i == 1)
         %o.delete();
   }
   %w.delete();
   return "components " @ %r SPC %x;
}

// eval inside the loop reads and writes its locals; a function the loop calls is redefined
// by eval inside the loop; tracing is switched on and off inside it.
function evals()
{
   $regionSeen = "";
   %x = 0;
   for (%i = 0; %i < 4; %i++)
   {
      eval("%x = %x + %i * 10;");
      %y = one();
      if (%i == 1)
         eval("function one() { return 2; }");
      if (%i == 2)
         trace(true);
      show(%i, %y);
      if (%i == 2)
         trace(false);
   }
   return "evals " @ %x SPC %y SPC %i;
}

// A method's loop calling methods on %this, numbers from a native method.
function Counter::loop(%this, %n)
{
   %this.tag = "t";
   %s = 0;
   for (%i = 0; %i < %n; %i++)
      %s = %s + %this.twice(%i) - %this.getId();
   return "method " @ %s + %n * %this.getId();
}

// Runaway recursion through a loop stops with the message; the script goes on.
function deepLoop(%n)
{
   $regionDepth = %n;
   for (%i = 0; %i < 2; %i++)
      if (%i == 1)
         %r = deepLoop(%n + 1);
   return %r;
}

echo(forMethod(5));
echo(forMethod(0));
echo(whileJumps(20));
echo(returns(0) SPC returns(1) SPC returns(2) SPC returns(3));
echo(nested(4));
echo(failing());
echo(components());
echo(evals());
%c = new ScriptObject() { class = Counter; };
echo(%c.loop(4));
%c.delete();
echo("deep [" @ deepLoop(0) @ "] " @ ($regionDepth > 100));
echo("after " @ forMethod(3));
quit();
