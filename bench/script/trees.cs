// Binary trees of script objects: each node is a ScriptObject holding its two children in
// fields; trees are built, walked to count their nodes and deleted, depth 4 to 12, beside a
// long-lived tree that stays for the whole run. The result is the node count of each depth.
function makeTree(%depth)
{
   %node = new ScriptObject();
   if (%depth > 0)
   {
      %node.left = makeTree(%depth - 1);
      %node.right = makeTree(%depth - 1);
   }
   return %node;
}

function checkTree(%node)
{
   if (%node.left $= "")
      return 1;
   return 1 + checkTree(%node.left) + checkTree(%node.right);
}

function freeTree(%node)
{
   if (%node.left !$= "")
   {
      freeTree(%node.left);
      freeTree(%node.right);
   }
   %node.delete();
}

function run(%maxDepth)
{
   %stretch = makeTree(%maxDepth + 1);
   %result = checkTree(%stretch);
   freeTree(%stretch);
   %longLived = makeTree(%maxDepth);
   for (%depth = 4; %depth <= %maxDepth; %depth += 2)
   {
      %iterations = 1 << (%maxDepth - %depth + 4);
      %sum = 0;
      for (%i = 0; %i < %iterations; %i++)
      {
         %tree = makeTree(%depth);
         %sum = %sum + checkTree(%tree);
         freeTree(%tree);
      }
      %result = %result SPC %sum;
   }
   %result = %result SPC checkTree(%longLived);
   freeTree(%longLived);
   return %result;
}

function onExit()
{
}

$size = $Game::argc > 2 ? $Game::argv2 : 13;
echo("bench-start");
$benchResult = run($size);
echo("bench-end");
echo($benchResult);
quit();
