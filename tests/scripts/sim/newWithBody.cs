// Objects made with a body block inside functions: fields from arguments, expressions and
// calls, array fields, children joining a group and found again by `->`, failures going on
// behind the block, and an unwinding that leaves bodies unfinished (the objects never added
// are deleted, none leaks).
function onExit() {}

function twice(%v) { return %v * 2; }

function make(%x, %other)
{
   %o = new ScriptObject()
   {
      x = %x;
      y = twice(%x) + 0.5;
      label = "made" SPC %x;
      copied = %other.x;
      v[0] = %x;
      v[%x] = "at" @ %x;
   };
   return %o;
}

function makeGroup(%name)
{
   %g = new SimGroup(%name)
   {
      kind = "box";
      new ScriptObject() { n = 1; internalName = "kid"; };
      new ScriptObject() { n = twice(1); };
      new SimSet() { n = 3; };
      new SimGroup() { new ScriptObject() { internalName = "inner"; }; };
   };
   return %g;
}

function makeBad()
{
   %before = 1;
   %o = new NoSuchClass() { x = 1; };
   return %before SPC "[" @ %o @ "]";
}

function makeBadChild()
{
   %g = new SimGroup()
   {
      new NoSuchClass() { x = 1; };
      new ScriptObject() { n = 5; };
   };
   return %g.getCount() SPC %g.getObject(0).n;
}

function makeDeep(%n)
{
   return new ScriptObject() { depth = %n; inner = makeDeep(%n + 1); };
}

function childOf(%g, %deep)
{
   if (%deep)
      return %g-->inner;
   return (%g->kid).n SPC %g->missing;
}

function fieldsOf(%o)
{
   return %o.x SPC %o.y SPC %o.label SPC %o.copied SPC %o.v0 SPC %o.v[%o.x];
}

%first = make(3, "");
%second = make(4, %first);
echo(fieldsOf(%first));
echo(fieldsOf(%second));
echo(%first.getClassName() SPC (%second - %first) SPC (%second.getGroup() == RootGroup.getId()));

for (%i = 0; %i < 3; %i++)
   %made[%i] = make(%i + 5, %second);
echo(fieldsOf(%made[0]) @ "; " @ fieldsOf(%made[2]));

%g = makeGroup("Box");
echo(%g.getName() SPC %g.kind SPC %g.getCount() SPC %g.getObject(0).n SPC %g.getObject(1).n SPC
     %g.getObject(2).getClassName() SPC %g.getObject(2).n);

echo(childOf(%g, false) SPC (childOf(%g, true) > 0) SPC "[" @ childOf(%first, false) @ "]");

%count = RootGroup.getCount();
echo(makeBad());
echo(makeBadChild());
echo(RootGroup.getCount() - %count);

// Calls nested past the deepest the interpreter allows: the whole chain unwinds, each level's
// object unfinished; none of them joins the root group.
%count = RootGroup.getCount();
%deep = makeDeep(0);
echo("[" @ %deep @ "] " @ (RootGroup.getCount() - %count));
echo(make(7, %first).x);
quit();
