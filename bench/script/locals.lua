local function loop()
   local v = 0
   local i = 0
   while i < 500000 do
      v = v + 1
      i = i + 1
   end
   return v
end

local benchStart = os.clock()
local benchResult = loop()
local benchTime = (os.clock() - benchStart) * 1000
print(benchResult)
print(string.format("time %d", math.floor(benchTime)))
