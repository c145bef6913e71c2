local function fill()
   local arr = {}
   for i = 0, 99999 do
      arr["arr" .. i] = i
   end
   return arr["arr99999"]
end

local benchStart = os.clock()
local benchResult = fill()
local benchTime = (os.clock() - benchStart) * 1000
print(benchResult)
print(string.format("time %d", math.floor(benchTime)))
