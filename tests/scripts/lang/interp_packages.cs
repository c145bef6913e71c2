// Namespaces and packages with Parent:: calls; call sites see package changes at once.
function f() { return "0"; }
package P
{
   function f() { return "P" @ Parent::f(); }
};
package Q
{
   function f() { return "Q" @ Parent::f(); }
};
function callF() { return f(); }
echo(callF() SPC isPackage(P) SPC isPackage(Nope));
activatePackage(P);
echo(callF() SPC f());
activatePackage(Q);
echo(callF());
deactivatePackage(Q);
echo(callF());
activatePackage(Q);
deactivatePackage(P);
echo(callF());
function noParent() { return Parent::noParent(); }
echo("[" @ noParent() @ "]");
function Animal::speak(%this) { return "..."; }
function Dog::speak(%this) { return "Woof " @ Parent::speak(%this); }
%o = new ScriptObject(Rex) { class = "Dog"; superClass = "Animal"; };
echo(Rex.speak() SPC %o.speak());
package Loud
{
   function Dog::speak(%this) { return "WOOF " @ Parent::speak(%this); }
};
activatePackage(Loud);
echo(Rex.speak());
deactivatePackage(Loud);
echo(Rex.speak());
%o.delete();
quit();
