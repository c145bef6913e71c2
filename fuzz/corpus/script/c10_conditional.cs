%a = 1;
%b = %a ? "yes" : "no";
%c = %a > 0 ? %a < 5 ? "small" : "big" : "neg";
%d = (%a && !%b) || (%a != 2 && %a >= 1 && %a <= 3);
echo(%b, %c, %d);
