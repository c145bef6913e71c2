local function sieve(limit)
   local flags = {}
   for i = 2, limit - 1 do
      flags[i] = true
   end
   local count = 0
   for i = 2, limit - 1 do
      if flags[i] then
         count = count + 1
         for k = i + i, limit - 1, i do
            flags[k] = false
         end
      end
   end
   return count
end

local function run(passes)
   local count = 0
   for p = 1, passes do
      count = sieve(20000)
   end
   return count * passes
end

local size = tonumber(arg[1]) or 450
io.write("bench-start\n") io.stdout:flush()
local benchResult = run(size)
io.write("bench-end\n") io.stdout:flush()
print(benchResult)
