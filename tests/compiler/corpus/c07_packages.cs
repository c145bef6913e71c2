function greet() { return "hello"; }
package Loud
{
   function greet() { return Parent::greet() @ "!"; }
   function shout(%s) { return strupr(%s); }
};
activatePackage(Loud);
echo(greet());
deactivatePackage(Loud);
