local function fill()
   local arr = {}
   for i = 0, 99999 do
      arr["arr" .. i] = i
   end
   return arr["arr99999"]
end
print(fill())
