// Numbers and strings convert both ways as C's %g and %d write them; text is read as a
// decimal number only.
echo(999999 + 1);
echo(123456 + 0 SPC 1234567 + 0 SPC 0.1 + 0.2 SPC 1 / 3 SPC 2e-5 * 1);
echo(1 / 0 SPC -1 / 0 SPC 0 * -1);
echo("0x10" + 1 SPC "12abc" * 2 SPC "1e3" + 1 SPC " 42" + 0 SPC "-.5" * 2 SPC "inf" + 0);
%big = 2147483647;
echo(%big SPC %big + 1 SPC 16777217 + 0);
echo(7 % 3 SPC -7 % 3 SPC 7 % 0 SPC 7.9 % 3);
echo((1 << 33) SPC (-8 >> 1) SPC ~5);
%s = "3.5";
%s++;
echo(%s);
%n = 10;
%n = %n @ "1";
echo(%n + 1);
echo("true" + 0 SPC "" + 0 SPC (5 == "5.0"));
quit();
