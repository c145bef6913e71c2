for (%i = 0; %i < 10; %i++)
{
   if (%i == 2)
      continue;
   else if (%i > 7)
      break;
   else
      echo(%i);
}
%j = 0;
while (%j < 5)
   %j += 2;
do { %j--; } while (%j > 0)
for (;;) { break; }
for (%k = 0; ; %k++) { if (%k > 3) break; }
