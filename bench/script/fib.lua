local function fib(n)
   if n < 2 then return n end
   return fib(n - 1) + fib(n - 2)
end

io.write("bench-start\n") io.stdout:flush()
local benchResult = fib(34)
io.write("bench-end\n") io.stdout:flush()
print(benchResult)
