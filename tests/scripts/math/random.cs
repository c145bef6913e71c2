// The script random generator: seeds, ranges and repeatable sequences.
setRandomSeed(1);
echo(getRandomSeed());
echo(getRandom(100));
echo(getRandomSeed());
setRandomSeed(42);
%a = getRandom() SPC getRandom() SPC getRandom(10) SPC getRandom(-5, 5);
setRandomSeed(42);
%b = getRandom() SPC getRandom() SPC getRandom(10) SPC getRandom(-5, 5);
echo(%a $= %b);
echo(getRandom(-3));
%ok = true;
for (%i = 0; %i < 200; %i++)
{
   %v = getRandom(5, 1);
   if (%v < 1 || %v > 5)
      %ok = false;
   %f = getRandom();
   if (%f < 0 || %f >= 1)
      %ok = false;
}
echo(%ok);
echo(getRandom(7, 7));
quit();
