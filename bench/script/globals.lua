io.write("bench-start\n") io.stdout:flush()
g = 0
gi = 0
while gi < 10000000 do
   g = g + 1
   gi = gi + 1
end
io.write("bench-end\n") io.stdout:flush()
print(g)
