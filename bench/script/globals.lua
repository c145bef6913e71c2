local benchStart = os.clock()
g = 0
gi = 0
while gi < 500000 do
   g = g + 1
   gi = gi + 1
end
local benchTime = (os.clock() - benchStart) * 1000
print(g)
print(string.format("time %d", math.floor(benchTime)))
