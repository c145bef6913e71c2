local function fill(data, n, seed)
   for i = 0, n - 1 do
      seed = (seed * 421 + 1663) % 999983
      data[i] = seed
   end
end

local function quickSort(data, lo, hi)
   while lo < hi do
      local pivot = data[(lo + hi) // 2]
      local i, j = lo, hi
      while i <= j do
         while data[i] < pivot do
            i = i + 1
         end
         while data[j] > pivot do
            j = j - 1
         end
         if i <= j then
            data[i], data[j] = data[j], data[i]
            i = i + 1
            j = j - 1
         end
      end
      -- The smaller part by recursion, the larger one by the loop.
      if j - lo < hi - i then
         quickSort(data, lo, j)
         lo = i
      else
         quickSort(data, i, hi)
         hi = j
      end
   end
end

local function run(rounds)
   local n = 20000
   local sum = 0
   local data = {}
   for r = 0, rounds - 1 do
      fill(data, n, r + 1)
      quickSort(data, 0, n - 1)
      for i = 0, n - 1, 97 do
         sum = (sum + data[i] % 1000 * (i % 7)) % 1000000
      end
   end
   return sum
end

local size = tonumber(arg[1]) or 40
io.write("bench-start\n") io.stdout:flush()
local benchResult = run(size)
io.write("bench-end\n") io.stdout:flush()
print(benchResult)
