local function move()
   local obj = {x = 0, vx = 1}
   for r = 1, 24 do
      obj.x = 0
      for i = 1, 1000000 do
         obj.x = obj.x + obj.vx
      end
   end
   return obj.x
end

io.write("bench-start\n") io.stdout:flush()
local benchResult = move()
io.write("bench-end\n") io.stdout:flush()
print(benchResult)
