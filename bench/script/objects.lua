local World = {}
World.__index = World

local Ship = {}
Ship.__index = Ship
local Rock = {}
Rock.__index = Rock
local Bullet = {}
Bullet.__index = Bullet

function Ship:update(world, index)
   self.x = (self.x + self.speed) % 1000
   self.cooldown = self.cooldown - 1
   if self.cooldown <= 0 then
      self.cooldown = 5
      world.objects[#world.objects + 1] = setmetatable({x = self.x, life = 20}, Bullet)
      world.fired = world.fired + 1
   end
end

function Rock:update(world, index)
   self.x = (self.x + 1) % 1000
   self.spin = (self.spin + 7) % 360
end

function Bullet:update(world, index)
   self.x = (self.x + 9) % 1000
   self.life = self.life - 1
   if self.life <= 0 then
      world.checksum = (world.checksum + self.x) % 1000000
      table.remove(world.objects, index)
   end
end

local function run(frames)
   local world = {objects = {}, fired = 0, checksum = 0}
   local objects = world.objects
   for i = 0, 99 do
      objects[#objects + 1] = setmetatable({x = i * 10, speed = i % 4 + 1, cooldown = i % 5}, Ship)
      objects[#objects + 1] = setmetatable({x = i * 3, spin = 0}, Rock)
   end
   for f = 1, frames do
      -- Backwards, so objects removed or added during the frame do not disturb the walk.
      for i = #objects, 1, -1 do
         objects[i]:update(world, i)
      end
   end
   local sum = 0
   for i = 1, #objects do
      sum = (sum + objects[i].x) % 1000000
   end
   return sum .. " " .. #objects .. " " .. world.fired .. " " .. world.checksum
end

local size = tonumber(arg[1]) or 2000
io.write("bench-start\n") io.stdout:flush()
local benchResult = run(size)
io.write("bench-end\n") io.stdout:flush()
print(benchResult)
