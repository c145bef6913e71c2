// Field expressions on objects found by id while other objects come and go: a deleted object
// is never read again, an object kept is found through any number of deletions of others.
function onExit() {}

function readAfterDelete()
{
   %o = new ScriptObject();
   %o.f = 5;
   %a = %o.f;
   %o.delete();
   %b = %o.f;
   return %a SPC "[" @ %b @ "]" SPC isObject(%o);
}
echo(readAfterDelete());

// Thousands of objects made, read and deleted between two reads of one kept object (some of
// them share the low bits of its id).
function churnBetween(%n)
{
   %keep = new ScriptObject();
   %keep.v = 7;
   %first = %keep.v;
   %sum = 0;
   for (%i = 0; %i < %n; %i++)
   {
      %t = new ScriptObject();
      %t.v = %i % 10;
      %sum += %t.v;
      %t.delete();
      %again = %t.v;
   }
   %kept = %keep.v;
   %keep.delete();
   return %first SPC %kept SPC %sum SPC "[" @ %again @ "]" SPC "[" @ %keep.v @ "]";
}
echo(churnBetween(5000));

// An object whose making deletes another (its onAdd does) is still found, and the deleted
// one is gone.
package DeleteOnAdd
{
   function ScriptObject::onAdd(%this)
   {
      if (isObject($victim))
         $victim.delete();
   }
};
function madeWhileDeleting()
{
   $victim = new ScriptObject();
   $victim.x = 1;
   %seen = $victim.x;
   activatePackage(DeleteOnAdd);
   %o = new ScriptObject();
   deactivatePackage(DeleteOnAdd);
   %o.x = 3;
   return %seen SPC isObject($victim) SPC %o.x;
}
echo(madeWhileDeleting());
quit();
