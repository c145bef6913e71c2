local function arith()
   local s = 0
   for i = 0, 999999 do
      s = (s + i * 3) % 1000
   end
   return s
end
print(arith())
