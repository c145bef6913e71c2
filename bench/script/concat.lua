local function build()
   local parts = {}
   for i = 1, 6000000 do
      parts[i] = "ab"
   end
   return #table.concat(parts)
end

io.write("bench-start\n") io.stdout:flush()
local benchResult = build()
io.write("bench-end\n") io.stdout:flush()
print(benchResult)
