// String building and splitting: each record is a line of words built piece by piece, then
// split again into its words; the words are measured, counted and looked for. The result is
// a checksum of the lengths and matches, kept below a million.
function record(%r)
{
   %line = "";
   for (%k = 0; %k < 12; %k++)
   {
      %word = "w" @ (%r * 7 + %k * 13) % 101;
      if (%k == 0)
         %line = %word;
      else
         %line = %line SPC %word;
   }
   return %line;
}

function run(%records)
{
   %sum = 0;
   for (%r = 0; %r < %records; %r++)
   {
      %line = record(%r);
      %count = getWordCount(%line);
      for (%i = 0; %i < %count; %i++)
      {
         %word = getWord(%line, %i);
         %sum += strlen(%word);
         if (%word $= "w42")
            %sum += 1000;
      }
      %sum = (%sum + strlen(strreplace(%line, "w1", "x"))) % 1000000;
   }
   return %sum;
}

function onExit()
{
}

$size = $Game::argc > 2 ? $Game::argv2 : 100000;
echo("bench-start");
$benchResult = run($size);
echo("bench-end");
echo($benchResult);
quit();
