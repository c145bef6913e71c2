local function arith()
   local s = 0
   for i = 0, 999999 do
      s = (s + i * 3) % 1000
   end
   return s
end

local benchStart = os.clock()
local benchResult = arith()
local benchTime = (os.clock() - benchStart) * 1000
print(benchResult)
print(string.format("time %d", math.floor(benchTime)))
