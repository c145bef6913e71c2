for (%i = 0; %i < 4; %i++)
   $grid[%i, %i * 2] = %i;
$name["key"] = "v";
$name[a, b, c] = "abc";
%local[1] = 2;
%local[1] *= 3;
%local[1] /= 2;
%local[1] %= 2;
%local[1] &= 1;
%local[1] |= 4;
%local[1] ^= 1;
%local[1] <<= 2;
%local[1] >>= 1;
echo($grid1_2, $namekey, $namea_b_c, %local1);
