//! mask: (?<![\d.])(1\d{3})(?![\d.])
// A set's object by a whole-number index as the receiver of the next call
// (`%set.getObject(%i).getName()`), in a small script function called again and again: indexes
// in and out of range, an empty set, an index given as text or computed, wrong argument counts,
// and getObject replaced by a package and by a script method between calls.
function onExit() {}

function nameAt(%set, %i) { return "[" @ %set.getObject(%i).getName() @ "]"; }
function namesOf(%set, %i)
{
   return nameAt(%set, %i) @ "[" @ %set.getObject(%i + 1 - 1).getName() @ "][" @ %set.getObject("1").getName() @ "]";
}
function countsAt(%set, %i) { return "[" @ %set.getObject().getName() @ "|" @ %set.getObject(%i, 1).getName() @ "]"; }

%set = new SimSet();
%set.add(new ScriptObject(First));
%set.add(new ScriptObject(Second));
%empty = new SimSet();
for (%k = 0; %k < 2; %k++)
   echo(namesOf(%set, 0) SPC namesOf(%set, 1) SPC nameAt(%set, 2) SPC nameAt(%set, -1) SPC nameAt(%empty, 0));
echo(countsAt(%set, 0));
echo(countsAt(%set, 0));

package Objects
{
   function SimSet::getObject(%this, %i) { return Parent::getObject(%this, %this.getCount() - 1 - %i); }
};
activatePackage(Objects);
echo(nameAt(%set, 0) SPC nameAt(%set, 1));
deactivatePackage(Objects);
echo(nameAt(%set, 0) SPC nameAt(%set, 1));
function SimSet::getObject(%this, %i) { return First.getId(); }
echo(nameAt(%set, 0) SPC nameAt(%set, 1));

%empty.delete();
First.delete();
Second.delete();
%set.delete();
quit();
