local function fill()
   local arr = {}
   for i = 0, 499999 do
      arr["arr" .. i] = i
   end
   return arr["arr499999"]
end

io.write("bench-start\n") io.stdout:flush()
local benchResult = fill()
io.write("bench-end\n") io.stdout:flush()
print(benchResult)
