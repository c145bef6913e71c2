-- The peer of bench_particles: one ParticleSystem of an 8x8 white image, lifetime 2 s, its
-- rate set for the asked live count, 8 sizes, 8 colours, spin and a linear acceleration.
--    love bench/particles/love update|frame N
local mode, live

local function makeSystem()
   local data = love.image.newImageData(8, 8)
   data:mapPixel(function() return 1, 1, 1, 1 end)
   local ps = love.graphics.newParticleSystem(love.graphics.newImage(data), live + 1000)
   ps:setParticleLifetime(2, 2)
   ps:setEmissionRate(live / 2)
   ps:setEmitterLifetime(-1)
   ps:setSpeed(50, 50)
   ps:setSpread(2 * math.pi)
   ps:setSizes(1, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3)
   local colours = {}
   for k = 0, 7 do
      local t = k / 7
      for _, c in ipairs({1 - 0.5 * t, 0.5 + 0.5 * t, (k % 2 == 1) and 1 or 0.5, 1 - 0.9 * t}) do
         colours[#colours + 1] = c
      end
   end
   ps:setColors(unpack(colours))
   ps:setSpin(math.pi / 2, math.pi / 2)
   ps:setLinearAcceleration(0, 10, 0, 10)
   ps:setPosition(320, 240)
   ps:start()
   return ps
end

function love.run()
   local args = arg
   mode, live = args[2], tonumber(args[3])
   if love.load then love.load() end
   local ps = makeSystem()
   for _ = 1, 78 do ps:update(0.032) end
   if mode == "update" then
      local total, particles = 0, 0
      for _ = 1, 100 do
         local t = love.timer.getTime()
         ps:update(0.032)
         total = total + (love.timer.getTime() - t)
         particles = particles + ps:getCount()
      end
      print(string.format("update live=%.0f tick_ms=%.4f ns_per_particle=%.2f", particles / 100,
                          total * 1000 / 100, total * 1e9 / particles))
   else
      for _, blend in ipairs({"alpha", "add"}) do
         love.graphics.setBlendMode(blend)
         local total = 0
         for i = 1, 65 do
            local t = love.timer.getTime()
            love.graphics.clear(0, 0, 0, 1)
            love.graphics.draw(ps)
            love.graphics.present()
            if i > 5 then total = total + (love.timer.getTime() - t) end
         end
         print(string.format("frame live=%d %s frame_ms=%.3f", ps:getCount(),
                             blend == "alpha" and "normal" or "additive", total * 1000 / 60))
      end
   end
   io.stdout:flush()
   return function() return 0 end
end
