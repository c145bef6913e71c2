echo("never runs");
%x = ;
echo("after");
