function f(%n)
{
   %s = "05";
   for (%i = -2; %i < %n; %i++)
   {
      $a[%i] = %i;
      %p[%i, %n] = $a[%i] + 1;
      $g[%i % 3, -%i] += %p[%i, %n];
   }
   return $a[%s] @ %p[1, %n] @ $g[1, -1] @ $a["x"] @ $a[""];
}
echo(f(4));
deleteVariables("$a*");
echo($a[1] @ $g[0, 0]);
