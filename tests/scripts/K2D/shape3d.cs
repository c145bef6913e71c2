// 3D shape objects from scripts: refusals and their messages, vectors in script order, the
// fields, and the animation triggers of a cyclic sequence tick by tick. shape3d.d/cube.dts
// is tools/dts/dtsgen.py --cube's cube: sequence "Trig" (cyclic, 1 s) carries trigger 1 at
// 0.1, trigger 3 at 0.5 and trigger 2 at 0.75; "Still" is not cyclic.
function onExit() {}
$timeAdvance = 32;

new k2dSceneGraph(Scene);
k2dBeginScene(Scene);
new k2dShape3D(T) { Size = "10 10"; };

echo("-- without a shape");
echo(T.setShape(""));
echo(T.setShape("missing.dts"));
echo(T.playAnimation("Trig"));
echo(T.playAnimationSequence(0));
echo(T.setDetailLevel(0));
echo(T.setTimeScale(2));
echo(T.setTriggerActive(true));
echo(T.getDetailLevelCount() SPC T.getCurrentDetailLevel() SPC T.getCurrentIntraDetailLevel());
echo(T.setSkin("red", "base"));
echo("[" @ T.getTextureFileList() @ "]");
echo("fields: [" @ T.shape @ "] [" @ T.animation @ "] " @ T.detailLevel SPC T.intraDetailLevel @ " [" @
     T.shapeRotation @ "] [" @ T.shapeOffset @ "] [" @ T.shapeScale @ "] [" @ T.shapeAngularVelocity @ "]");

echo("-- argument forms");
echo(T.setShapeOffset("1 2 3") SPC T.getShapeOffset());
echo(T.setShapeOffset(1, 2, 3) SPC T.getShapeOffset());
echo(T.setShapeOffset("1 2"));
echo(T.setShapeOffset(1, 2));
echo(T.setShapeRotation("1 2"));
echo(T.setShapeRotation(1, 2));
echo(T.setShapeAngularVelocity(4));
echo(T.setShapeAngularVelocity(0, 0, 90) SPC T.getShapeAngularVelocity());
echo(T.setShapeRotation("90 0 0") SPC T.getShapeRotation());
echo(T.getShapeAngularRotation());
echo(T.setShapeScale("1 2 3") SPC T.getShapeScale());
echo(T.setShapeScale(1, 2, 3) SPC T.getShapeScale());
echo(T.setShapeScale(2) SPC T.getShapeScale());
echo(T.setShapeScale("1 0 1") SPC T.getShapeScale());
echo(T.setShapeScale(-1) SPC T.getShapeScale());
echo(T.setShapeScale("1 2"));
T.setShape();
T.setShapeRotation(1, 2, 3, 4);
T.setShapeAngularVelocity(0, 0, 0);

echo("-- with a shape");
echo(T.setShape("cube.dts") SPC T.getDetailLevelCount() SPC T.getCurrentDetailLevel() SPC T.getCurrentIntraDetailLevel());
echo(T.playAnimation("NoSuchSequence"));
echo(T.playAnimationSequence(2));
echo(T.playAnimationSequence(-1));
echo(T.setDetailLevel(-1));
echo(T.setDetailLevel(1));
echo(T.setDetailLevel(0, 1.5));
echo(T.setDetailLevel(0, 0.25) SPC T.detailLevel SPC T.intraDetailLevel);
echo(T.playAnimation("trig", 2));
echo(T.playAnimation("still", -1) SPC T.animation);
echo(T.playAnimationSequence(0, 1.5) SPC T.animation);
echo(T.playAnimation("still", 5));
echo(T.setTimeScale(1));
T.shapeScale = "2 3 4";
T.shapeScale = "2 0 4";
T.shapeRotation = "0 1.5 0";
echo("fields set: " @ T.getShapeScale() @ "; " @ T.getShapeRotation() @ "; " @ T.shapeScale);

echo("-- triggers");
// Tick k moves the position from 0.032 (k - 1) to 0.032 k: trigger 1 fires on tick 4, 3 on
// tick 16, 2 on tick 24; the wrap on tick 32 leaves 0.024 over, so the second lap fires on
// ticks 35, 47 and 55.
function T::onAnimationTrigger(%this, %n)
{
   %tick = mFloor(Scene.getSceneTime() / 0.032 + 0.5);
   echo("tick " @ %tick @ ": trigger " @ %n);
   if (%tick >= 55)
      quit();
}
T.setTriggerActive(true);
T.playAnimation("Trig");
