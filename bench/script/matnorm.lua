local function evalA(i, j)
   return 1 / ((i + j) * (i + j + 1) / 2 + i + 1)
end

local function multiplyAv(n, from, to)
   for i = 0, n - 1 do
      local sum = 0
      for j = 0, n - 1 do
         sum = sum + evalA(i, j) * from[j]
      end
      to[i] = sum
   end
end

local function multiplyAtv(n, from, to)
   for i = 0, n - 1 do
      local sum = 0
      for j = 0, n - 1 do
         sum = sum + evalA(j, i) * from[j]
      end
      to[i] = sum
   end
end

local function multiplyAtAv(n, from, to, tmp)
   multiplyAv(n, from, tmp)
   multiplyAtv(n, tmp, to)
end

local function run(n)
   local u, v, tmp = {}, {}, {}
   for i = 0, n - 1 do
      u[i] = 1
   end
   for k = 1, 10 do
      multiplyAtAv(n, u, v, tmp)
      multiplyAtAv(n, v, u, tmp)
   end
   local vBv, vv = 0, 0
   for i = 0, n - 1 do
      vBv = vBv + u[i] * v[i]
      vv = vv + v[i] * v[i]
   end
   return string.format("%.4f", math.sqrt(vBv / vv))
end

local size = tonumber(arg[1]) or 400
io.write("bench-start\n") io.stdout:flush()
local benchResult = run(size)
io.write("bench-end\n") io.stdout:flush()
print(benchResult)
