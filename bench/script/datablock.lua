-- Datablocks by name; a derived one inherits the fields it does not set.
local datablocks = {}
local function datablock(name, parent, fields)
   local data = {}
   if parent then
      for k, v in pairs(datablocks[parent]) do data[k] = v end
   end
   for k, v in pairs(fields) do data[k] = v end
   datablocks[name] = data
end
datablock("Grunt", nil, {speed = 2, damage = 3, range = 1, faction = "horde"})
datablock("Archer", "Grunt", {damage = 2, range = 5})
datablock("Knight", nil, {speed = 3, damage = 6, range = 1, faction = "realm"})
datablock("Scout", "Knight", {speed = 5, damage = 1})

local function turn(units, t)
   local dealt = 0
   for i = 1, #units do
      local unit = units[i]
      local data = datablocks[unit.datablock]
      unit.x = (unit.x + data.speed) % 1000
      if (unit.x + t) % data.range == 0 then
         if data.faction == "horde" then
            dealt = dealt + data.damage
         else
            dealt = dealt + data.damage * 2
         end
      end
   end
   return dealt
end

local function run(turns)
   local units = {}
   local kinds = {"Grunt", "Archer", "Knight", "Scout"}
   for i = 0, 199 do
      units[#units + 1] = {datablock = kinds[i % 4 + 1], x = i}
   end
   local dealt = 0
   for t = 0, turns - 1 do
      dealt = (dealt + turn(units, t)) % 1000000
   end
   local travel = 0
   for i = 1, #units do
      travel = (travel + units[i].x) % 1000000
   end
   return travel .. " " .. dealt
end

local size = tonumber(arg[1]) or 24000
io.write("bench-start\n") io.stdout:flush()
local benchResult = run(size)
io.write("bench-end\n") io.stdout:flush()
print(benchResult)
