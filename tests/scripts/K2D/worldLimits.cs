// World limits and collision callbacks in a running scene: a body bouncing inside a limit,
// and callbacks that delete objects in the middle of their step.
function onExit() {}
$timeAdvance = 32;

new k2dSceneGraph(Scene);
k2dBeginScene(Scene);

// A body at (10, 7) units/s inside a BOUNCE limit of (-20, -20) to (20, 20).
new k2dSceneObject(Ball) { Size = "2 2"; };
Ball.setLinearVelocity(10, 7);
Ball.setWorldLimit(BOUNCE, "-20 -20", "20 20", true);
echo("limit: " @ Ball.getWorldLimit());
$sides = "";
$calls = 0;
function Ball::onWorldLimit(%this, %mode, %side)
{
   $calls++;
   $count[%side]++;
   if ($calls <= 4)
      $sides = $sides @ %mode @ " " @ %side @ "; ";
}
$worst = 0;
$tick = 0;
function Scene::onUpdateSceneTick(%this)
{
   $tick++;
   if (isObject(Ball))
   {
      %p = Ball.getPosition();
      %x = mAbs(getWord(%p, 0)) + 1 - 20;
      %y = mAbs(getWord(%p, 1)) + 1 - 20;
      if (%x > $worst)
         $worst = %x;
      if (%y > $worst)
         $worst = %y;
   }
   if ($tick == 3)
      startDeletes();
   if ($tick == 1000)
      finish();
}

function finish()
{
   echo("first sides: " @ $sides);
   echo("every side hit: " @ ($count["left"] > 0 && $count["right"] > 0 && $count["top"] > 0 && $count["bottom"] > 0));
   // One tick's travel at 10 units/s is 0.32.
   echo("stayed within one tick's travel: " @ ($worst <= 0.32));
   echo("deleted: A " @ isObject(A) @ ", B " @ isObject(B) @ ", W " @ isObject(W));
   quit();
}

// "onCollision" deletes the other object and then itself; "onWorldLimit" deletes its object.
function startDeletes()
{
   new k2dSceneObject(A) { Size = "2 2"; Position = "100 0"; class = "Killer"; };
   new k2dSceneObject(B) { Size = "2 2"; Position = "104 0"; };
   A.setCollisionActive(true, true);
   B.setCollisionActive(true, true);
   A.setCollisionCallback(true);
   B.setCollisionCallback(true);
   A.setLinearVelocity(50, 0);
   new k2dSceneObject(W) { Size = "2 2"; Position = "200 0"; class = "Leaver"; };
   W.setLinearVelocity(-50, 0);
   W.setWorldLimit(RIGID, "190 -10 210 10", true);
}
function Killer::onCollision(%this, %other, %myPhysics, %otherPhysics, %time, %normal, %count, %points)
{
   echo("A hits " @ %other.getName() @ ": normal " @ %normal @ ", " @ %count @ " contact(s)");
   %other.delete();
   %this.delete();
}
function B::onCollision(%this) { echo("B callback after its deletion"); }
function Leaver::onWorldLimit(%this, %mode, %side)
{
   echo("W reaches the " @ %side @ " limit (" @ %mode @ ")");
   %this.delete();
}
