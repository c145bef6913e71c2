// A joystick pulled out during play: the console says so once, its stick falls back to the
// centre (a last move of 0, so nothing stays pushed) and the game goes on.
function onExit() {}
$enableDirectInput = true;
activateDirectInput();
echo("plugged " @ testSeamPlugJoystick(2, 2) SPC isJoystickDetected());
echo("enabled " @ enableJoystick());
new ActionMap(PadMap);
function onStick(%value)
{
   %x = mFloatLength(%value, 2);
   if (%x !$= $lastX)
      echo("x " @ %x);
   $lastX = %x;
}
PadMap.bind(joystick0, "xaxis", onStick);
PadMap.push();
$step = 0;
function step()
{
   $step++;
   if ($step == 2)
      testSeamSetJoystickAxis(0, 32767);
   else if ($step == 6)
      echo("unplugged " @ testSeamUnplugJoystick());
   else if ($step == 12)
   {
      echo("still running");
      quit();
      return;
   }
   schedule(50, 0, step);
}
step();
