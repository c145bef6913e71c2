local function fib(n)
   if n < 2 then return n end
   return fib(n - 1) + fib(n - 2)
end

local benchStart = os.clock()
local benchResult = fib(27)
local benchTime = (os.clock() - benchStart) * 1000
print(benchResult)
print(string.format("time %d", math.floor(benchTime)))
