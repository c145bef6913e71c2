local function record(r)
   local words = {}
   for k = 0, 11 do
      words[#words + 1] = "w" .. (r * 7 + k * 13) % 101
   end
   return table.concat(words, " ")
end

local function run(records)
   local sum = 0
   for r = 0, records - 1 do
      local line = record(r)
      for word in string.gmatch(line, "%S+") do
         sum = sum + #word
         if word == "w42" then
            sum = sum + 1000
         end
      end
      sum = (sum + #(line:gsub("w1", "x"))) % 1000000
   end
   return sum
end

local size = tonumber(arg[1]) or 100000
io.write("bench-start\n") io.stdout:flush()
local benchResult = run(size)
io.write("bench-end\n") io.stdout:flush()
print(benchResult)
