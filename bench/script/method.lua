local Counter = {}
Counter.__index = Counter
function Counter.new() return setmetatable({}, Counter) end
function Counter:bump(by) return by + 1 end
local function calls()
   local obj = Counter.new()
   local n = 0
   for i = 1, 200000 do
      n = obj:bump(n)
   end
   return n
end

local benchStart = os.clock()
local benchResult = calls()
local benchTime = (os.clock() - benchStart) * 1000
print(benchResult)
print(string.format("time %d", math.floor(benchTime)))
