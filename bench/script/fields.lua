local function move()
   local obj = {x = 0, vx = 1}
   for i = 1, 500000 do
      obj.x = obj.x + obj.vx
   end
   return obj.x
end

local benchStart = os.clock()
local benchResult = move()
local benchTime = (os.clock() - benchStart) * 1000
print(benchResult)
print(string.format("time %d", math.floor(benchTime)))
