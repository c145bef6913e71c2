local function seed(w, h)
   local cell = {}
   local s = 1
   for x = 0, w - 1 do cell[x] = {} end
   for y = 0, h - 1 do
      for x = 0, w - 1 do
         s = (s * 421 + 1663) % 7919
         cell[x][y] = (s % 3 == 0) and 1 or 0
      end
   end
   return cell
end

local function step(cell, w, h)
   local nxt = {}
   for x = 0, w - 1 do nxt[x] = {} end
   for y = 0, h - 1 do
      local up = (y + h - 1) % h
      local down = (y + 1) % h
      for x = 0, w - 1 do
         local left = (x + w - 1) % w
         local right = (x + 1) % w
         local n = cell[left][up] + cell[x][up] + cell[right][up] + cell[left][y] +
                   cell[right][y] + cell[left][down] + cell[x][down] + cell[right][down]
         nxt[x][y] = (n == 3 or (n == 2 and cell[x][y] == 1)) and 1 or 0
      end
   end
   return nxt
end

local function run(generations)
   local w, h = 48, 48
   local cell = seed(w, h)
   for g = 1, generations do
      cell = step(cell, w, h)
   end
   local alive = 0
   for y = 0, h - 1 do
      for x = 0, w - 1 do
         alive = alive + cell[x][y]
      end
   end
   return alive
end

local size = tonumber(arg[1]) or 1200
io.write("bench-start\n") io.stdout:flush()
local benchResult = run(size)
io.write("bench-end\n") io.stdout:flush()
print(benchResult)
