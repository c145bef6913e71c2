// Groups nest at most 4,096 deep (the root group counts): a deeper add is refused with an
// error and changes nothing, and the deepest chain is deleted from its top.
//! mask: \((\d+)\)
function onExit() {}

function nest(%top, %count)
{
   %g = %top;
   for (%i = 0; %i < %count; %i++)
   {
      %c = new SimGroup();
      %g.add(%c);
      if (%c.getGroup() != %g.getId())
      {
         %c.delete();
         break;
      }
      %g = %c;
   }
   return %i SPC %g;
}

%top = new SimGroup();
%r = nest(%top, 100000);
%deepest = getWord(%r, 1);
echo("added" SPC getWord(%r, 0));
echo(%deepest.getGroup() != 0);

// A chain moved under another group may not make a deeper one either; one level less fits.
%holder = new SimGroup();
%holder.add(%top);
echo(%top.getGroup() == RootGroup.getId());
%parent = %deepest.getGroup();
%deepest.delete();
%holder.add(%top);
echo(%top.getGroup() == %holder.getId());
%holder.delete();
echo(isObject(%top) SPC isObject(%parent) SPC isObject(%holder));
quit();
