local function loop()
   local v = 0
   for r = 1, 4 do
      v = 0
      local i = 0
      while i < 8000000 do
         v = v + 1
         i = i + 1
      end
   end
   return v
end

io.write("bench-start\n") io.stdout:flush()
local benchResult = loop()
io.write("bench-end\n") io.stdout:flush()
print(benchResult)
