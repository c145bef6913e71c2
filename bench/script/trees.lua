-- Binary trees of objects: each node is a table holding its two children; trees are built,
-- walked to count their nodes and dropped, depth 4 to 12, beside a long-lived tree.
-- The result is the node count of each depth.
local function makeTree(depth)
   local node = {}
   if depth > 0 then
      node.left = makeTree(depth - 1)
      node.right = makeTree(depth - 1)
   end
   return node
end

local function checkTree(node)
   if node.left == nil then return 1 end
   return 1 + checkTree(node.left) + checkTree(node.right)
end

local function run(maxDepth)
   local stretch = makeTree(maxDepth + 1)
   local result = tostring(checkTree(stretch))
   stretch = nil
   local longLived = makeTree(maxDepth)
   for depth = 4, maxDepth, 2 do
      local iterations = 1 << (maxDepth - depth + 4)
      local sum = 0
      for i = 1, iterations do
         local tree = makeTree(depth)
         sum = sum + checkTree(tree)
      end
      result = result .. " " .. sum
   end
   return result .. " " .. checkTree(longLived)
end

io.write("bench-start\n") io.stdout:flush()
local benchResult = run(13)
io.write("bench-end\n") io.stdout:flush()
print(benchResult)
