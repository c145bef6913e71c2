// switch, switch$, loops with break and continue, nested loops, if/else chains.
function classify(%n)
{
   switch (%n)
   {
      case 1:
         return "one";
      case 2 or 3:
         return "two or three";
      default:
         return "other";
   }
}
echo(classify(1) SPC classify(3) SPC classify(9));
function name(%s)
{
   switch$ (%s)
   {
      case "a":
         return "letter a";
      case "B" or "c":
         return "b or c";
      default:
         return "unknown";
   }
}
echo(name("A") SPC "/" SPC name("b") SPC "/" SPC name("zz"));
for (%i = 0; %i < 10; %i++)
{
   if (%i == 2)
      continue;
   if (%i == 5)
      break;
   echo("for " @ %i);
}
%j = 0;
while (%j < 6)
{
   %j++;
   if (%j % 2)
      continue;
   echo("while " @ %j);
}
for (%a = 0; %a < 3; %a++)
   for (%b = 0; %b < 3; %b++)
   {
      if (%b > %a)
         break;
      %pairs = %pairs @ %a @ %b @ " ";
   }
echo(%pairs);
%k = 5;
if (%k < 3)
   echo("small");
else if (%k < 10)
   echo("medium");
else
   echo("large");
quit();
