%a = "\c0start";
%b = "mid\c0dle";
%c = "\x00\x01\x7f\xff";
%d = collapseEscape("\\n");
%e = expandEscape("\n\t");
echo(strlen(%a), strlen(%b), %d, %e);
