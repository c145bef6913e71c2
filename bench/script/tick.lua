local Mover = {}
Mover.__index = Mover
function Mover.new(pos) return setmetatable({x = 0, y = 0, hits = 0, pos = pos}, Mover) end
local function getWord(text, index)
   local i = 0
   for word in string.gmatch(text, "%S+") do
      if i == index then return word end
      i = i + 1
   end
   return ""
end
function Mover:tick()
   self.x = self.x + 1
   self.y = self.y + 2
   if getWord(self.pos, 1) == "mid" then
      self.hits = self.hits + 1
   end
end

local movers = {}
for i = 0, 999 do
   local side = (i % 3 == 0) and "mid" or "edge"
   movers[#movers + 1] = Mover.new("p " .. side .. " " .. i)
end

local function run()
   for t = 1, 800 do
      for i = 1, #movers do
         movers[i]:tick()
      end
   end
   local sum = 0
   for i = 1, #movers do
      local obj = movers[i]
      sum = sum + obj.x + obj.y + obj.hits
   end
   return sum
end

io.write("bench-start\n") io.stdout:flush()
local benchResult = run()
io.write("bench-end\n") io.stdout:flush()
print(benchResult)
