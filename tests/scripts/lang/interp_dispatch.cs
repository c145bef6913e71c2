// Instructions that end early while holding long texts (object creation that fails,
// vector components of long words) run in loops, so a text left behind would show up
// under the leak checker; a run of each kind of instruction ends where its code ends.
function fails(%i)
{
   %name = "AnObjectWithAVeryLongNameThatDoesNotFitInAShortString" @ %i;
   %obj = new NoSuchClassAtAll(%name, "an argument long enough to need memory of its own");
   return %obj $= "" ? "none" : %obj;
}

function component(%i)
{
   %v = "1234567890123456789012345.5 " @ %i @ "98765432109876543210987654321.25 x";
   return %v.y @ "|" @ %v.z;
}

for (%i = 0; %i < 3; %i++)
   echo(fails(%i));
for (%i = 0; %i < 3; %i++)
   echo(component(%i));
%count = 0;
for (%i = 0; %i < 10; %i++)
{
   if (%i % 2)
      continue;
   if (%i > 6)
      break;
   %count += %i;
}
echo("count " @ %count);
echo("end");
quit();
