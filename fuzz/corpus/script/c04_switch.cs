function classify(%v)
{
   switch (%v)
   {
      case 1:
         return "one";
      case 2 or 3:
         return "few";
      default:
         return "many";
   }
}
function named(%n)
{
   switch$ (%n)
   {
      case "a" or "b":
         %r = "ab";
      case "c":
         %r = "c";
   }
   return %r;
}
echo(classify(1) SPC classify(3) SPC classify(9) SPC named("B"));
