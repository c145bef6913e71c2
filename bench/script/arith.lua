local function arith()
   local s = 0
   for r = 1, 30 do
      for i = 0, 999999 do
         s = (s + i * 3) % 1000
      end
   end
   return s
end

io.write("bench-start\n") io.stdout:flush()
local benchResult = arith()
io.write("bench-end\n") io.stdout:flush()
print(benchResult)
