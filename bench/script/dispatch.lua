local Monster = {}
Monster.__index = Monster
function Monster:damage(level) return level + 1 end
function Monster:armor() return 2 end

local Goblin = setmetatable({}, Monster)
Goblin.__index = Goblin
function Goblin:damage(level) return Monster.damage(self, level) + 2 end

local Orc = setmetatable({}, Monster)
Orc.__index = Orc
function Orc:damage(level) return Monster.damage(self, level) * 2 end
function Orc:armor() return Monster.armor(self) + 3 end

local Troll = setmetatable({}, Monster)
Troll.__index = Troll
function Troll:armor() return Monster.armor(self) * 4 end

-- The package: Orc's damage wrapped, calling through to the original.
local function enrage()
   local original = Orc.damage
   Orc.damage = function(self, level) return original(self, level) + 5 end
   return function() Orc.damage = original end
end

local function round(monsters, level)
   local sum = 0
   for i = 1, #monsters do
      local m = monsters[i]
      sum = sum + m:damage(level) - m:armor()
   end
   return sum
end

local function run(rounds)
   local monsters = {}
   for i = 1, 30 do
      monsters[#monsters + 1] = setmetatable({}, Goblin)
      monsters[#monsters + 1] = setmetatable({}, Orc)
      monsters[#monsters + 1] = setmetatable({}, Troll)
   end
   local sum, calm = 0, nil
   for r = 0, rounds - 1 do
      if r == rounds / 2 then
         calm = enrage()
      end
      sum = (sum + round(monsters, r % 10)) % 1000000
   end
   if calm then calm() end
   return sum
end

local size = tonumber(arg[1]) or 32000
io.write("bench-start\n") io.stdout:flush()
local benchResult = run(size)
io.write("bench-end\n") io.stdout:flush()
print(benchResult)
