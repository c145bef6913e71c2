// The norm (largest singular value) of the infinite matrix A(i, j) = 1 / ((i + j)(i + j + 1) / 2 + i + 1),
// cut to n by n, by the power method: vectors are script objects holding their elements in
// the array field v[i]. The result is the norm to four decimals
// (texts and fields keep six significant digits).
function evalA(%i, %j)
{
   return 1 / ((%i + %j) * (%i + %j + 1) / 2 + %i + 1);
}

function multiplyAv(%n, %from, %to)
{
   for (%i = 0; %i < %n; %i++)
   {
      %sum = 0;
      for (%j = 0; %j < %n; %j++)
         %sum += evalA(%i, %j) * %from.v[%j];
      %to.v[%i] = %sum;
   }
}

function multiplyAtv(%n, %from, %to)
{
   for (%i = 0; %i < %n; %i++)
   {
      %sum = 0;
      for (%j = 0; %j < %n; %j++)
         %sum += evalA(%j, %i) * %from.v[%j];
      %to.v[%i] = %sum;
   }
}

function multiplyAtAv(%n, %from, %to, %tmp)
{
   multiplyAv(%n, %from, %tmp);
   multiplyAtv(%n, %tmp, %to);
}

function run(%n)
{
   %u = new ScriptObject();
   %v = new ScriptObject();
   %tmp = new ScriptObject();
   for (%i = 0; %i < %n; %i++)
      %u.v[%i] = 1;
   for (%k = 0; %k < 10; %k++)
   {
      multiplyAtAv(%n, %u, %v, %tmp);
      multiplyAtAv(%n, %v, %u, %tmp);
   }
   %vBv = 0;
   %vv = 0;
   for (%i = 0; %i < %n; %i++)
   {
      %vBv += %u.v[%i] * %v.v[%i];
      %vv += %v.v[%i] * %v.v[%i];
   }
   return mFloatLength(mSqrt(%vBv / %vv), 4);
}

function onExit()
{
}

$size = $Game::argc > 2 ? $Game::argv2 : 400;
echo("bench-start");
$benchResult = run($size);
echo("bench-end");
echo($benchResult);
quit();
