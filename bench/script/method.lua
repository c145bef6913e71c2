local Counter = {}
Counter.__index = Counter
function Counter.new() return setmetatable({}, Counter) end
function Counter:bump(by) return by + 1 end
local function calls()
   local obj = Counter.new()
   local n = 0
   for r = 1, 10 do
      n = 0
      for i = 1, 1000000 do
         n = obj:bump(n)
      end
   end
   return n
end

io.write("bench-start\n") io.stdout:flush()
local benchResult = calls()
io.write("bench-end\n") io.stdout:flush()
print(benchResult)
