%s = "a" @ "b" SPC "c" TAB "d" NL "e";
%t = "quote \" backslash \\ tab \t nl \n hex \x41 colour \c1 \cr \cp \co";
%u = 'tagged' @ 'other';
%eq = %s $= "x";
%ne = %s !$= "y";
echo(%s, %t, %u, %eq, %ne);
