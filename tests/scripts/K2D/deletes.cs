// Deletes from inside the scene's own callbacks: each object leaves once, nothing crashes.
function onExit() {}
$timeAdvance = 32;

function Probe::onRemove(%this) { echo("onRemove " @ %this.getName()); }

new k2dSceneGraph(Scene);
k2dBeginScene(Scene);

// "onSafeDelete" deletes another object whose delete is pending too.
new k2dSceneObject(A) { class = "Probe"; };
new k2dSceneObject(B) { class = "Probe"; };
function Scene::onSafeDelete(%this, %id)
{
   echo("onSafeDelete " @ %id.getName());
   if (%id.getName() $= "A" && isObject(B))
      B.delete();
}
A.safeDelete();
B.safeDelete();
B.safeDelete(); // a second request is ignored

// "onUpdate" deletes its own object and its neighbour.
new k2dSceneObject(C) { class = "Probe"; };
new k2dSceneObject(D) { class = "Probe"; };
function C::onUpdate(%this)
{
   echo("C onUpdate deletes C and D");
   D.delete();
   %this.delete();
}
C.enableUpdateCallback();
D.enableUpdateCallback();
function D::onUpdate(%this) { echo("D onUpdate"); }

// A lifetime ends in a safe delete.
new k2dSceneObject(E) { class = "Probe"; Lifetime = 0.05; };

// "clearScene" from the scene's own tick callback deletes every object once.
new k2dSceneObject(F) { class = "Probe"; };
new k2dSceneObject(G) { class = "Probe"; };
$tick = 0;
function Scene::onUpdateSceneTick(%this)
{
   $tick++;
   echo("tick " @ $tick @ ": " @ %this.getSceneObjectCount() @ " objects");
   if ($tick == 3)
   {
      %this.clearScene();
      echo("cleared: " @ %this.getSceneObjectCount() @ " objects, F " @ isObject(F) @ ", G " @ isObject(G));
   }
   if ($tick == 4)
   {
      // The scene deletes itself from its own callback.
      %this.delete();
      schedule(100, 0, done);
   }
}
function Scene::onRemove(%this) { echo("scene removed"); }
function done() { echo("done: scene " @ isObject(Scene)); quit(); }
