local function build()
   local s = ""
   for i = 1, 20000 do
      s = s .. "ab"
   end
   return #s
end

local benchStart = os.clock()
local benchResult = build()
local benchTime = (os.clock() - benchStart) * 1000
print(benchResult)
print(string.format("time %d", math.floor(benchTime)))
