%a = 2147483647;
%b = 99999999999;
%c = 0xFFFFFFFF;
%d = 1e300 * 1e300;
%e = 1.5;
%f = "3abc" + 1;
%g = "true" + "false";
echo(%a, %b, %c, %d, %e, %f, %g);
