// N-body: five bodies (the sun and four planets, in solar masses, AU and years) as script
// objects whose position, velocity and mass are fields, moved by a simple integrator step
// after step; the result is the system's energy before and after, to three decimals (texts
// and fields keep six significant digits, so later ones differ from double precision).
function makeBody(%x, %y, %z, %vx, %vy, %vz, %mass)
{
   %days = 365.24;
   %solar = 4 * 3.141592653589793 * 3.141592653589793;
   return new ScriptObject() { x = %x; y = %y; z = %z; vx = %vx * %days; vy = %vy * %days; vz = %vz * %days;
                               mass = %mass * %solar; };
}

function makeSystem(%bodies)
{
   %bodies.add(makeBody(0, 0, 0, 0, 0, 0, 1));
   %bodies.add(makeBody(4.84143144246472090, -1.16032004402742839, -0.103622044471123109,
                        0.00166007664274403694, 0.00769901118419740425, -0.0000690460016972063023,
                        0.000954791938424326609));
   %bodies.add(makeBody(8.34336671824457987, 4.12479856412430479, -0.403523417114321381,
                        -0.00276742510726862411, 0.00499852801234917238, 0.0000230417297573763929,
                        0.000285885980666130812));
   %bodies.add(makeBody(12.8943695621391310, -15.1111514016986312, -0.223307578892655734,
                        0.00296460137564761618, 0.00237847173959480950, -0.0000296589568540237556,
                        0.0000436624404335156298));
   %bodies.add(makeBody(15.3796971148509165, -25.9193146099879641, 0.179258772950371181,
                        0.00268067772490389322, 0.00162824170038242295, -0.0000951592254519715870,
                        0.0000515138902046611451));
   // The sun moves so that the total momentum is zero.
   %px = 0;
   %py = 0;
   %pz = 0;
   for (%i = 0; %i < %bodies.getCount(); %i++)
   {
      %b = %bodies.getObject(%i);
      %px += %b.vx * %b.mass;
      %py += %b.vy * %b.mass;
      %pz += %b.vz * %b.mass;
   }
   %sun = %bodies.getObject(0);
   %sun.vx = -%px / %sun.mass;
   %sun.vy = -%py / %sun.mass;
   %sun.vz = -%pz / %sun.mass;
}

function advance(%bodies, %dt)
{
   %count = %bodies.getCount();
   for (%i = 0; %i < %count; %i++)
   {
      %a = %bodies.getObject(%i);
      for (%j = %i + 1; %j < %count; %j++)
      {
         %b = %bodies.getObject(%j);
         %dx = %a.x - %b.x;
         %dy = %a.y - %b.y;
         %dz = %a.z - %b.z;
         %d2 = %dx * %dx + %dy * %dy + %dz * %dz;
         %mag = %dt / (%d2 * mSqrt(%d2));
         %a.vx -= %dx * %b.mass * %mag;
         %a.vy -= %dy * %b.mass * %mag;
         %a.vz -= %dz * %b.mass * %mag;
         %b.vx += %dx * %a.mass * %mag;
         %b.vy += %dy * %a.mass * %mag;
         %b.vz += %dz * %a.mass * %mag;
      }
   }
   for (%i = 0; %i < %count; %i++)
   {
      %b = %bodies.getObject(%i);
      %b.x += %dt * %b.vx;
      %b.y += %dt * %b.vy;
      %b.z += %dt * %b.vz;
   }
}

function energy(%bodies)
{
   %e = 0;
   %count = %bodies.getCount();
   for (%i = 0; %i < %count; %i++)
   {
      %a = %bodies.getObject(%i);
      %e += 0.5 * %a.mass * (%a.vx * %a.vx + %a.vy * %a.vy + %a.vz * %a.vz);
      for (%j = %i + 1; %j < %count; %j++)
      {
         %b = %bodies.getObject(%j);
         %dx = %a.x - %b.x;
         %dy = %a.y - %b.y;
         %dz = %a.z - %b.z;
         %e -= %a.mass * %b.mass / mSqrt(%dx * %dx + %dy * %dy + %dz * %dz);
      }
   }
   return %e;
}

function run(%steps)
{
   %bodies = new SimSet();
   makeSystem(%bodies);
   %before = energy(%bodies);
   for (%s = 0; %s < %steps; %s++)
      advance(%bodies, 0.01);
   return mFloatLength(%before, 3) SPC mFloatLength(energy(%bodies), 3);
}

function onExit()
{
}

$size = $Game::argc > 2 ? $Game::argv2 : 120000;
echo("bench-start");
$benchResult = run($size);
echo("bench-end");
echo($benchResult);
quit();
