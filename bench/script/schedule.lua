-- Events in a binary heap ordered by time and then by posting order.
local heap, posted, now = {}, 0, 0

local function before(a, b)
   return a.time < b.time or (a.time == b.time and a.seq < b.seq)
end

local function schedule(delay, fn, arg)
   posted = posted + 1
   local event = {time = now + delay, seq = posted, fn = fn, arg = arg}
   heap[#heap + 1] = event
   local i = #heap
   while i > 1 do
      local parent = i // 2
      if not before(heap[i], heap[parent]) then break end
      heap[i], heap[parent] = heap[parent], heap[i]
      i = parent
   end
end

local function pop()
   local top = heap[1]
   local last = table.remove(heap)
   if #heap > 0 then
      heap[1] = last
      local i, n = 1, #heap
      while true do
         local l, r, m = i * 2, i * 2 + 1, i
         if l <= n and before(heap[l], heap[m]) then m = l end
         if r <= n and before(heap[r], heap[m]) then m = r end
         if m == i then break end
         heap[i], heap[m] = heap[m], heap[i]
         i = m
      end
   end
   return top
end

local thinks, endTime = 0, 0

local Actor = {}
Actor.__index = Actor
function Actor:think()
   thinks = thinks + 1
   self.seed = (self.seed * 421 + 1663) % 7919
   self.state = (self.state + self.seed) % 1000
   local delay = self.seed % 50 + 1
   if now + delay <= endTime then
      schedule(delay, Actor.think, self)
   end
end

local function run(span)
   local actors = {}
   for i = 0, 199 do
      actors[#actors + 1] = setmetatable({seed = i + 1, state = 0}, Actor)
   end
   endTime = now + span
   for i = 0, #actors - 1 do
      schedule(i % 50 + 1, Actor.think, actors[i + 1])
   end
   while #heap > 0 do
      local event = pop()
      now = event.time
      event.fn(event.arg)
   end
   local sum = 0
   for i = 1, #actors do
      sum = (sum + actors[i].state) % 1000000
   end
   return thinks .. " " .. sum
end

local size = tonumber(arg[1]) or 40000
io.write("bench-start\n") io.stdout:flush()
local benchResult = run(size)
io.write("bench-end\n") io.stdout:flush()
print(benchResult)
